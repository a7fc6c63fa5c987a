// huic: ".hui" build files from their text (content/ui/*.hui.txt), and back.
//
//   huic [--catalog FILE] IN.hui.txt -o OUT.hui
//   huic [--catalog FILE] --dump IN.hui        the canonical text on stdout
//   huic [--catalog FILE] --check TABLE IN.hui.txt -o OUT.hui
//                       also holds the layout to the rows of the bindings
//                       table (tests/screens/bindings.tsv) that name it
//   huic ... --bindings DIR IN.hui.txt -o OUT.hui
//                       also writes DIR/hui_<name>.h and .cpp: a global
//                       for each record with bind=NAME and the table of
//                       build pairs that fills them, one row a record
//
// The text is a "header" line, then one record a line:
//   window|button|textbox|listbox|scrollbar|menu ID key=value ...
// Values are integers, colours 0xAARRGGBB, rectangles L,T,R,B, "quoted
// strings" (\n, \" and \\ inside) and catalogue entry names.  img=ENTRY
// takes the texture and the first rectangle from the catalogue (or
// tex="FILE" src=L,T,R,B); the further rectangles (down, src2, thumb, sep,
// src3, src4) take an entry of the same texture or L,T,R,B.  Keys left out
// are 0 (parent: none, the file's own window).  The catalogue is
// --catalog, else ../ui/Icons.hui beside this program, else Icons.hui.
// "scrolllist ID bar= up= down= KEYS" and "scrolltext ..." stand for a
// list or text box with its scroll bar and up and down buttons (see
// ExpandScroll).  Any record but the header may carry bind=NAME (a C name, each once): the
// build file does not hold it, so --dump gives it back without.
//
// The keys of each record, their values and their canonical order (the
// order of --dump) are the record's field table in hmui/hui_fields.h, the
// one the game's reader and writer use.
// Refused, with the line: over-long fields, values outside their
// enumerations, columns wider than the box, parents that are not window
// records of the file, repeated ids, a button rectangle unlike its up
// rectangle, text boxes or list rows lower than the font's line height,
// scroll bars without a texture or with a thumb of 4 pixels or less, bad
// menu entries.  Exit 1 on a refusal.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "hmui/hui_fields.h"
#include "hmui/hui_format.h"
#include "platform/plat_font.h"

namespace {

std::vector<HuiCatalogRecord> catalog;
std::string source;
int errors = 0;

// The records bound to a screen's globals (bind=NAME), in file order.
struct Bound {
    int32_t id;
    int type;
    std::string global;
};
std::vector<Bound> bound;

void Refuse(int line, const std::string &text)
{
    fprintf(stderr, "huic: %s:%d: %s\n", source.c_str(), line, text.c_str());
    errors++;
}

bool LoadCatalog(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    const char *why = "";
    if (!catalogParse((const uint8_t *)bytes.data(), bytes.size(), &catalog, &why)) {
        fprintf(stderr, "huic: %s: bad catalogue (%s)\n", path.c_str(), why);
        exit(1);
    }
    return true;
}

const HuiCatalogRecord *FindEntry(const std::string &name)
{
    for (const HuiCatalogRecord &c : catalog)
        if (name == c.name)
            return &c;
    return nullptr;
}

bool SameRect(const HuiRect &a, const HuiRect &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool ZeroRect(const HuiRect &r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

const HuiCatalogRecord *EntryFor(const char *texture, const HuiRect &r)
{
    for (const HuiCatalogRecord &c : catalog)
        if (strcmp(c.texture, texture) == 0 && SameRect(c.rect, r))
            return &c;
    return nullptr;
}

// The line height of a font as the game will measure it.
int LineHeight(const char *face, int size, bool bold, bool underline, bool italic)
{
    static std::map<std::string, int> known;
    std::string key = std::string(face) + "/" + std::to_string(size) + (bold ? "b" : "") + (underline ? "u" : "") +
                      (italic ? "i" : "");
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    int h = 0;
    PlatFont *font = PlatCreateFont(PlatFontHeightForPoints(size), bold ? 700 : 400, italic, underline, face);
    if (font) {
        int w = 0;
        PlatFontTextExtent(font, "A", &w, &h);
        PlatDeleteFont(font);
    }
    known[key] = h;
    return h;
}

// ---- the text form ----

struct Line {
    int number = 0;
    std::string kind;
    int32_t id = 0;
    std::map<std::string, std::string> keys;
    std::set<std::string> used;
};

bool Tokenise(const std::string &text, int number, Line *out)
{
    size_t i = 0, n = text.size();
    std::vector<std::string> words;
    while (i < n) {
        while (i < n && isspace((unsigned char)text[i]))
            i++;
        if (i >= n)
            break;
        std::string word;
        while (i < n && !isspace((unsigned char)text[i])) {
            if (text[i] == '"') {
                i++;
                word += '\x01';   // marks a quoted value
                while (i < n && text[i] != '"') {
                    if (text[i] == '\\' && i + 1 < n) {
                        char c = text[i + 1];
                        word += c == 'n' ? '\n' : c;
                        i += 2;
                        continue;
                    }
                    word += text[i++];
                }
                if (i >= n) {
                    Refuse(number, "unended string");
                    return false;
                }
                i++;
                continue;
            }
            word += text[i++];
        }
        words.push_back(word);
    }
    if (words.empty())
        return false;
    out->number = number;
    out->kind = words[0];
    size_t first = 1;
    if (out->kind != "header") {
        if (words.size() < 2) {
            Refuse(number, out->kind + " needs an id");
            return false;
        }
        char *end = nullptr;
        long id = strtol(words[1].c_str(), &end, 10);
        if (*end || words[1].empty()) {
            Refuse(number, "bad id " + words[1]);
            return false;
        }
        out->id = (int32_t)id;
        first = 2;
    }
    for (size_t w = first; w < words.size(); w++) {
        size_t eq = words[w].find('=');
        if (eq == std::string::npos || eq == 0) {
            Refuse(number, "expected key=value: " + words[w]);
            return false;
        }
        std::string key = words[w].substr(0, eq);
        if (out->keys.count(key)) {
            Refuse(number, "key " + key + " given twice");
            return false;
        }
        out->keys[key] = words[w].substr(eq + 1);
    }
    return true;
}

struct Fields {
    Line &line;
    bool ok = true;

    bool has(const char *key) { return line.keys.count(key) != 0; }
    std::string raw(const char *key)
    {
        line.used.insert(key);
        auto it = line.keys.find(key);
        return it == line.keys.end() ? std::string() : it->second;
    }
    int32_t integer(const char *key, int32_t fallback = 0, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX)
    {
        if (!has(key)) {
            line.used.insert(key);
            return fallback;
        }
        std::string v = raw(key);
        char *end = nullptr;
        long long n = strtoll(v.c_str(), &end, 0);
        if (v.empty() || *end) {
            Refuse(line.number, std::string("bad number for ") + key + ": " + v);
            ok = false;
            return fallback;
        }
        if (n < lo || n > hi) {
            Refuse(line.number, std::string(key) + "=" + v + " outside " + std::to_string(lo) + ".." +
                                    std::to_string(hi));
            ok = false;
            return fallback;
        }
        return (int32_t)n;
    }
    uint32_t colour(const char *key)
    {
        if (!has(key)) {
            line.used.insert(key);
            return 0;
        }
        std::string v = raw(key);
        char *end = nullptr;
        unsigned long long n = strtoull(v.c_str(), &end, 16);
        if (v.size() != 10 || v.compare(0, 2, "0x") != 0 || *end || n > 0xFFFFFFFFull) {
            Refuse(line.number, std::string("bad colour for ") + key + " (0xAARRGGBB): " + v);
            ok = false;
            return 0;
        }
        return (uint32_t)n;
    }
    void text(const char *key, char *out, size_t width)
    {
        memset(out, 0, width);
        if (!has(key)) {
            line.used.insert(key);
            return;
        }
        std::string v = raw(key);
        if (v.empty() || v[0] != '\x01') {
            Refuse(line.number, std::string(key) + " needs a quoted string");
            ok = false;
            return;
        }
        v.erase(0, 1);
        if (v.size() > width - 1) {
            Refuse(line.number, std::string(key) + " longer than " + std::to_string(width - 1) + " characters");
            ok = false;
            return;
        }
        memcpy(out, v.data(), v.size());
    }
    bool numbers(const std::string &v, int32_t *out, int count)
    {
        const char *p = v.c_str();
        for (int i = 0; i < count; i++) {
            char *end = nullptr;
            long n = strtol(p, &end, 10);
            if (end == p)
                return false;
            out[i] = (int32_t)n;
            p = end;
            if (i + 1 < count) {
                if (*p != ',')
                    return false;
                p++;
            }
        }
        return *p == 0;
    }
    HuiRect rect(const char *key)
    {
        HuiRect r = {0, 0, 0, 0};
        if (!has(key)) {
            line.used.insert(key);
            return r;
        }
        std::string v = raw(key);
        int32_t n[4];
        if (!numbers(v, n, 4)) {
            Refuse(line.number, std::string("bad rectangle for ") + key + " (L,T,R,B): " + v);
            ok = false;
            return r;
        }
        return HuiRect{n[0], n[1], n[2], n[3]};
    }
    // img=ENTRY or tex="FILE" src=L,T,R,B.
    void image(char *texture, HuiRect *r)
    {
        memset(texture, 0, 64);
        *r = HuiRect{0, 0, 0, 0};
        if (has("img")) {
            std::string name = raw("img");
            const HuiCatalogRecord *e = FindEntry(name);
            if (!e) {
                Refuse(line.number, "no catalogue entry " + name);
                ok = false;
                return;
            }
            if (has("tex") || has("src")) {
                Refuse(line.number, "img= with tex= or src=");
                ok = false;
            }
            snprintf(texture, 64, "%s", e->texture);
            *r = e->rect;
            return;
        }
        text("tex", texture, 64);
        *r = rect("src");
    }
    // A further rectangle of the record's texture: an entry name or L,T,R,B.
    HuiRect part(const char *key, const char *texture)
    {
        HuiRect r = {0, 0, 0, 0};
        if (!has(key)) {
            line.used.insert(key);
            return r;
        }
        std::string v = raw(key);
        if (!v.empty() && (isdigit((unsigned char)v[0]) || v[0] == '-'))
            return rect(key);
        const HuiCatalogRecord *e = FindEntry(v);
        if (!e) {
            Refuse(line.number, "no catalogue entry " + v);
            ok = false;
            return r;
        }
        if (strcmp(e->texture, texture) != 0) {
            Refuse(line.number, std::string(key) + "=" + v + " is in the texture " + e->texture + ", not " + texture);
            ok = false;
            return r;
        }
        return e->rect;
    }
    void finish()
    {
        for (auto &k : line.keys)
            if (!line.used.count(k.first)) {
                Refuse(line.number, "unknown key " + k.first + " for " + line.kind);
                ok = false;
            }
    }
};

// Fills a record from its line by the record's field table: the id from
// the line's id word, every key of the table but those with rules of their
// own (HUI_TEXT_SPECIAL), which the caller reads.
void FieldsFromText(const HuiRecordLayout &layout, Fields &f, int32_t id, void *record)
{
    uint8_t *base = static_cast<uint8_t *>(record);
    const char *texture = "";
    for (size_t i = 0; i < layout.count; i++) {
        const HuiField &row = layout.fields[i];
        uint8_t *m = base + row.member;
        switch (row.text) {
        case HUI_TEXT_ID:
            memcpy(m, &id, sizeof id);
            break;
        case HUI_TEXT_INT: {
            int32_t v = f.integer(row.key, row.fallback, row.lo, row.hi);
            if (row.kind == HUI_FIELD_BYTE)
                *m = (uint8_t)v;
            else
                memcpy(m, &v, sizeof v);
            break;
        }
        case HUI_TEXT_COLOUR: {
            uint32_t v = f.colour(row.key);
            memcpy(m, &v, sizeof v);
            break;
        }
        case HUI_TEXT_STRING:
            f.text(row.key, reinterpret_cast<char *>(m), row.count);
            break;
        case HUI_TEXT_RECT: {
            HuiRect r = f.rect(row.key);
            memcpy(m, &r, sizeof r);
            break;
        }
        case HUI_TEXT_IMAGE: {
            // the rectangle is the next row's
            HuiRect r;
            f.image(reinterpret_cast<char *>(m), &r);
            memcpy(base + layout.fields[i + 1].member, &r, sizeof r);
            texture = reinterpret_cast<const char *>(m);
            break;
        }
        case HUI_TEXT_PART: {
            HuiRect r = f.part(row.key, texture);
            memcpy(m, &r, sizeof r);
            break;
        }
        default:
            break;
        }
    }
}

// Menu entries as the menu reads them.
bool CheckEntries(const char *text, int number)
{
    std::string all = text;
    std::istringstream lines(all);
    std::string l;
    int k = 0;
    while (std::getline(lines, l)) {
        k++;
        if (l == "---")
            continue;
        size_t a = l.find('|'), b = a == std::string::npos ? a : l.find('|', a + 1);
        std::string why;
        if (b == std::string::npos)
            why = "needs id|state|label";
        else {
            std::string id = l.substr(0, a), state = l.substr(a + 1, b - a - 1), label = l.substr(b + 1);
            char *end = nullptr;
            strtol(id.c_str(), &end, 10);
            bool idOk = !id.empty() && !*end;
            long st = strtol(state.c_str(), &end, 10);
            bool stateOk = !state.empty() && !*end && st >= 0 && st <= 2;
            if (!idOk)
                why = "bad id";
            else if (!stateOk)
                why = "state outside 0..2";
            else if (label.empty())
                why = "empty label";
            else if (label.find('|') != std::string::npos)
                why = "label with |";
        }
        if (!why.empty()) {
            Refuse(number, "menu entry " + std::to_string(k) + ": " + why);
            return false;
        }
    }
    return true;
}

// A value as the text form writes it.
std::string TextValue(const std::string &value)
{
    if (value.empty() || value[0] != '\x01')
        return value;
    std::string out = "\"";
    for (size_t i = 1; i < value.size(); i++) {
        char c = value[i];
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

bool Integer(const std::string &text, long *out)
{
    char *end = nullptr;
    *out = strtol(text.c_str(), &end, 10);
    return !text.empty() && !*end;
}

// "scrolllist ID bar=B up=U down=D KEYS" and "scrolltext ...": the list or
// text box of KEYS with its column at the right: the up button level with
// the box's top, the bar 26 pixels lower, 16 wide and 52 shorter than the
// box, the down button 24 above the box's bottom.  barbind, upbind and
// downbind bind the three.  True when the line was a macro.
bool ExpandScroll(const std::string &text, int number, std::deque<std::string> *out)
{
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos || (text.compare(start, 11, "scrolllist ") != 0 &&
                                       text.compare(start, 11, "scrolltext ") != 0))
        return false;
    Line line;
    if (!Tokenise(text, number, &line))
        return true;
    std::string box = line.kind == "scrolllist" ? "listbox" : "textbox";
    long ids[3], x = 0, y = 0, r[4] = {0, 0, 0, 0};
    const char *idKeys[] = {"bar", "up", "down"};
    for (int i = 0; i < 3; i++)
        if (!line.keys.count(idKeys[i]) || !Integer(line.keys[idKeys[i]], &ids[i])) {
            Refuse(number, line.kind + " needs an id in " + idKeys[i]);
            return true;
        }
    if ((line.keys.count("x") && !Integer(line.keys["x"], &x)) || (line.keys.count("y") && !Integer(line.keys["y"], &y)) ||
        !line.keys.count("rect") ||
        sscanf(line.keys["rect"].c_str(), "%ld,%ld,%ld,%ld", &r[0], &r[1], &r[2], &r[3]) != 4) {
        Refuse(number, line.kind + " needs x, y and rect=L,T,R,B");
        return true;
    }
    long w = r[2] - r[0], h = r[3] - r[1];
    std::string parent = line.keys.count("parent") ? " parent=" + line.keys["parent"] : "";
    auto bind = [&](const char *key) {
        return line.keys.count(key) ? " bind=" + line.keys[key] : std::string();
    };
    std::string first = box + " " + std::to_string(line.id);
    for (auto &k : line.keys) {
        bool column = false;
        for (const char *own : {"bar", "up", "down", "barbind", "upbind", "downbind"})
            column = column || k.first == own;
        if (!column)
            first += " " + k.first + "=" + TextValue(k.second);
    }
    out->push_back(first);
    out->push_back("scrollbar " + std::to_string(ids[0]) + bind("barbind") + parent + " x=" + std::to_string(x + w + 8) +
                   " y=" + std::to_string(y + 26) + " rect=0,0,16," + std::to_string(h - 52) +
                   " img=scroll_track.tga thumb=scroll_thumb.tga max=100");
    out->push_back("button " + std::to_string(ids[1]) + bind("upbind") + parent + " style=3 x=" +
                   std::to_string(x + w + 4) + " y=" + std::to_string(y) +
                   " img=cam_scrup_up.tga down=cam_scrup_down.tga");
    out->push_back("button " + std::to_string(ids[2]) + bind("downbind") + parent + " style=3 x=" +
                   std::to_string(x + w + 4) + " y=" + std::to_string(y + h - 24) +
                   " img=cam_scrdown_up.tga down=cam_scrdown_down.tga");
    return true;
}

int Compile(const std::string &in, const std::string &out)
{
    source = in;
    std::ifstream file(in);
    if (!file) {
        fprintf(stderr, "huic: cannot read %s\n", in.c_str());
        return 1;
    }
    HuiFile hui;
    memset(&hui.header, 0, sizeof hui.header);
    bool haveHeader = false;
    int32_t controls = -1;
    std::map<int32_t, int> ids;          // id -> line
    std::set<int32_t> windows;           // window ids so far
    std::vector<std::pair<int32_t, int>> laterParents;   // non-window records: checked at the end
    std::string text;
    int number = 0;
    std::deque<std::string> expanded;   // the records a scroll macro stands for
    for (;;) {
        if (!expanded.empty()) {
            text = expanded.front();
            expanded.pop_front();
        } else if (std::getline(file, text)) {
            number++;
            if (ExpandScroll(text, number, &expanded))
                continue;
        } else
            break;
        std::string trimmed = text;
        size_t start = trimmed.find_first_not_of(" \t\r");
        if (start == std::string::npos || trimmed[start] == '#')
            continue;
        Line line;
        if (!Tokenise(text, number, &line))
            continue;
        Fields f{line};
        if (line.kind == "header") {
            if (haveHeader) {
                Refuse(number, "a second header");
                continue;
            }
            haveHeader = true;
            HuiHeader &h = hui.header;
            FieldsFromText(huiHeaderLayout, f, 0, &h);
            h.version = HMUI_BUILD_VERSION;
            controls = f.integer("controls", -1, 0, 1);
            f.finish();
            continue;
        }
        if (!haveHeader) {
            Refuse(number, "records come after the header line");
            continue;
        }
        int type = -1;
        for (int t = 0; t < (int)HUI_CONTROL_TYPES; t++)
            if (line.kind == huiControlLayouts[t].word)
                type = t;
        if (type < 0) {
            Refuse(number, "unknown record " + line.kind);
            continue;
        }
        if (ids.count(line.id)) {
            Refuse(number, "id " + std::to_string(line.id) + " repeats line " + std::to_string(ids[line.id]));
            continue;
        }
        ids[line.id] = number;
        if (line.keys.count("bind")) {
            std::string global = line.keys["bind"];
            line.keys.erase("bind");
            bool name = !global.empty() && (isalpha((unsigned char)global[0]) || global[0] == '_');
            for (char c : global)
                name = name && (isalnum((unsigned char)c) || c == '_');
            if (!name)
                Refuse(number, "bind needs a C name, found " + global);
            else {
                bool again = false;
                for (const Bound &b : bound)
                    again = again || b.global == global;
                if (again)
                    Refuse(number, "global " + global + " is bound twice");
                else
                    bound.push_back({line.id, type, global});
            }
        }
        const HuiRecordLayout &layout = huiControlLayouts[type];
        auto checkParent = [&](int32_t parent) {
            if (parent == -1)
                return;
            if (type == 0 && !windows.count(parent))
                Refuse(number, "parent " + std::to_string(parent) + " is not an earlier window record");
            else if (type != 0)
                laterParents.push_back({parent, number});
        };
        // Each record: the table's keys, then the keys with rules of their
        // own, then what the game needs of the record as a whole.
        switch (type) {
        case 0: {
            HuiWindowRecord r;
            memset(&r, 0, sizeof r);
            FieldsFromText(layout, f, line.id, &r);
            checkParent(r.parentId);
            f.finish();
            windows.insert(line.id);
            hui.windows.push_back(r);
            break;
        }
        case 1: {
            HuiButtonRecord r;
            memset(&r, 0, sizeof r);
            FieldsFromText(layout, f, line.id, &r);
            checkParent(r.parentId);
            if (!f.has("style"))
                Refuse(number, "button needs style=1..3");
            if (!r.texture[0])
                Refuse(number, "button needs img= or tex= and src=");
            r.rect = f.has("rect") ? f.rect("rect") : r.up;
            f.raw("rect");
            f.finish();
            if (r.rect.right - r.rect.left != r.up.right - r.up.left ||
                r.rect.bottom - r.rect.top != r.up.bottom - r.up.top)
                Refuse(number, "button rectangle unlike its up rectangle");
            if (ZeroRect(r.down))
                Refuse(number, "button needs down=");
            hui.buttons.push_back(r);
            break;
        }
        case 2: {
            HuiTextBoxRecord r;
            memset(&r, 0, sizeof r);
            FieldsFromText(layout, f, line.id, &r);
            checkParent(r.parentId);
            f.finish();
            if (!r.font[0] || r.size <= 0)
                Refuse(number, "text box needs font= and size=");
            else if (r.display.right <= r.display.left ||
                     r.display.bottom - r.display.top < LineHeight(r.font, r.size, r.bold, r.underline, r.italic))
                Refuse(number, "text box lower than its font's line height (" +
                                   std::to_string(LineHeight(r.font, r.size, r.bold, r.underline, r.italic)) + ")");
            hui.textBoxes.push_back(r);
            break;
        }
        case 3: {
            HuiListBoxRecord r;
            memset(&r, 0, sizeof r);
            FieldsFromText(layout, f, line.id, &r);
            checkParent(r.parentId);
            std::string cols = f.raw("cols");
            std::istringstream widths(cols);
            std::string w;
            int sum = 0;
            bool colsOk = true;
            while (std::getline(widths, w, ',')) {
                char *end = nullptr;
                long n = strtol(w.c_str(), &end, 10);
                if (w.empty() || *end || n <= 0) {
                    Refuse(number, "bad column width " + w);
                    colsOk = false;
                    break;
                }
                if (r.columns >= (int)HUI_MAX_LISTBOX_COLUMNS - 1) {
                    Refuse(number, "more than 19 columns");
                    colsOk = false;
                    break;
                }
                r.widths[r.columns++] = (int32_t)n;
                sum += (int)n;
            }
            f.finish();
            if (colsOk && r.columns == 0)
                Refuse(number, "list box needs cols=W,...");
            if (colsOk && sum > r.rect.right - r.rect.left)
                Refuse(number, "columns (" + std::to_string(sum) + ") wider than the box (" +
                                   std::to_string(r.rect.right - r.rect.left) + ")");
            if (!r.font[0] || r.size <= 0)
                Refuse(number, "list box needs font= and size=");
            else {
                int lh = LineHeight(r.font, r.size, r.bold, r.underline, r.italic);
                int rows = lh > 0 ? (r.rect.bottom - r.rect.top) / lh - (r.hasHeader ? 1 : 0) : 0;
                if (rows < 1)
                    Refuse(number, "list rows lower than the font's line height (" + std::to_string(lh) + ")");
            }
            hui.listBoxes.push_back(r);
            break;
        }
        case 4: {
            HuiScrollBarRecord r;
            memset(&r, 0, sizeof r);
            FieldsFromText(layout, f, line.id, &r);
            checkParent(r.parentId);
            f.finish();
            int thumbLength = r.orientation == 1 ? r.thumb.right - r.thumb.left : r.thumb.bottom - r.thumb.top;
            if (!r.texture[0])
                Refuse(number, "scroll bar without a texture");
            else if (thumbLength <= 4)
                Refuse(number, "scroll bar thumb of 4 pixels or less along the bar");
            if (r.rect.right <= r.rect.left || r.rect.bottom <= r.rect.top)
                Refuse(number, "scroll bar needs rect=");
            hui.scrollBars.push_back(r);
            break;
        }
        case 5: {
            HuiMenuRecord r;
            memset(&r, 0, sizeof r);
            FieldsFromText(layout, f, line.id, &r);
            checkParent(r.parentId);
            f.finish();
            if (!r.texture[0])
                Refuse(number, "menu without a texture");
            if (!r.font[0] || r.size <= 0)
                Refuse(number, "menu needs font= and size=");
            CheckEntries(r.entries, number);
            hui.menus.push_back(r);
            break;
        }
        }
    }
    for (auto &p : laterParents)
        if (!windows.count(p.first))
            Refuse(p.second, "parent " + std::to_string(p.first) + " is not a window record of the file");
    if (!haveHeader)
        Refuse(number, "no header line");
    if (errors)
        return 1;
    bool any = !hui.windows.empty() || !hui.buttons.empty() || !hui.textBoxes.empty() || !hui.listBoxes.empty() ||
               !hui.scrollBars.empty() || !hui.menus.empty();
    hui.header.hasControls = controls >= 0 ? controls : any ? 1 : 0;
    std::string bytes = huiWrite(hui);
    for (size_t at = out.find('/', 1); at != std::string::npos; at = out.find('/', at + 1))
        mkdir(out.substr(0, at).c_str(), 0755);   // "out/d.hui": the folder as well
    FILE *o = fopen(out.c_str(), "wb");
    if (!o || fwrite(bytes.data(), 1, bytes.size(), o) != bytes.size() || fclose(o) != 0) {
        fprintf(stderr, "huic: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// ---- the dump ----

struct Out {
    std::string s;
    void key(const char *k, const std::string &v) { s += std::string(" ") + k + "=" + v; }
    void integer(const char *k, int32_t v, int32_t skip = 0)
    {
        if (v != skip)
            key(k, std::to_string(v));
    }
    void colour(const char *k, uint32_t v)
    {
        if (!v)
            return;
        char b[16];
        snprintf(b, sizeof b, "0x%08X", v);
        key(k, b);
    }
    static std::string quote(const char *t)
    {
        std::string q = "\"";
        for (const char *p = t; *p; p++) {
            if (*p == '\n')
                q += "\\n";
            else if (*p == '"' || *p == '\\')
                q += std::string("\\") + *p;
            else
                q += *p;
        }
        return q + "\"";
    }
    void text(const char *k, const char *t)
    {
        if (t[0])
            key(k, quote(t));
    }
    static std::string rectText(const HuiRect &r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    void rect(const char *k, const HuiRect &r)
    {
        if (!ZeroRect(r))
            key(k, rectText(r));
    }
    void image(const char *texture, const HuiRect &r)
    {
        if (!texture[0])
            return;
        if (const HuiCatalogRecord *e = EntryFor(texture, r)) {
            key("img", e->name);
            return;
        }
        text("tex", texture);
        rect("src", r);
    }
    void part(const char *k, const char *texture, const HuiRect &r)
    {
        if (ZeroRect(r))
            return;
        if (const HuiCatalogRecord *e = EntryFor(texture, r))
            key(k, e->name);
        else
            key(k, rectText(r));
    }
};

// A record's keys by its field table, in the table's order, after the
// line's start (the record's word and id); special(row) writes the keys
// with rules of their own.
template <typename Special>
std::string FieldsText(const HuiRecordLayout &layout, const void *record, std::string start, Special special)
{
    const uint8_t *base = static_cast<const uint8_t *>(record);
    Out o;
    o.s = std::move(start);
    const char *texture = "";
    for (size_t i = 0; i < layout.count; i++) {
        const HuiField &row = layout.fields[i];
        const uint8_t *m = base + row.member;
        int32_t v = 0;
        HuiRect r = {0, 0, 0, 0};
        if (row.kind == HUI_FIELD_INT)
            memcpy(&v, m, sizeof v);
        else if (row.kind == HUI_FIELD_BYTE)
            v = *m;
        else if (row.kind == HUI_FIELD_INTS && row.count == 4)
            memcpy(&r, m, sizeof r);
        switch (row.text) {
        case HUI_TEXT_INT:
            o.integer(row.key, v, row.fallback);
            break;
        case HUI_TEXT_COLOUR:
            o.colour(row.key, (uint32_t)v);
            break;
        case HUI_TEXT_STRING:
            o.text(row.key, reinterpret_cast<const char *>(m));
            break;
        case HUI_TEXT_RECT:
            o.rect(row.key, r);
            break;
        case HUI_TEXT_IMAGE:
            texture = reinterpret_cast<const char *>(m);
            memcpy(&r, base + layout.fields[i + 1].member, sizeof r);
            o.image(texture, r);
            break;
        case HUI_TEXT_PART:
            o.part(row.key, texture, r);
            break;
        case HUI_TEXT_SPECIAL:
            special(o, row);
            break;
        default:
            break;
        }
    }
    return o.s;
}

// The line of a control record: its word and id, then its keys.
template <typename T, typename Special> void PrintRecords(int type, const std::vector<T> &records, Special special)
{
    const HuiRecordLayout &layout = huiControlLayouts[type];
    for (const T &r : records)
        printf("%s\n",
               FieldsText(layout, &r, std::string(layout.word) + " " + std::to_string(r.id),
                          [&](Out &o, const HuiField &row) { special(o, row, r); })
                   .c_str());
}

int Dump(const std::string &in)
{
    FILE *f = fopen(in.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "huic: cannot read %s\n", in.c_str());
        return 1;
    }
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    HuiFile hui;
    const char *why = "";
    if (!huiParse((const uint8_t *)bytes.data(), bytes.size(), &hui, &why)) {
        fprintf(stderr, "huic: %s: bad hui file (%s)\n", in.c_str(), why);
        return 1;
    }
    const HuiHeader &h = hui.header;
    bool any = h.count[0] || h.count[1] || h.count[2] || h.count[3] || h.count[4] || h.count[5];
    // controls=0 only where records would say otherwise
    printf("%s\n", FieldsText(huiHeaderLayout, &h, "header", [&](Out &o, const HuiField &row) {
                       if (any && !h.hasControls)
                           o.key(row.key, "0");
                   }).c_str());
    // records in the order the file lists them: windows first, as built
    auto none = [](Out &, const HuiField &, const auto &) {};
    PrintRecords(0, hui.windows, none);
    // a button's rect only when unlike its up rectangle
    PrintRecords(1, hui.buttons, [](Out &o, const HuiField &row, const HuiButtonRecord &r) {
        if (!SameRect(r.rect, r.up))
            o.rect(row.key, r.rect);
    });
    PrintRecords(2, hui.textBoxes, none);
    // a list's column widths as many as it has columns
    PrintRecords(3, hui.listBoxes, [](Out &o, const HuiField &row, const HuiListBoxRecord &r) {
        std::string cols;
        for (int i = 0; i < r.columns && i < (int)HUI_MAX_LISTBOX_COLUMNS; i++) {
            if (i)
                cols += ',';
            cols += std::to_string(r.widths[i]);
        }
        if (!cols.empty())
            o.key(row.key, cols);
    });
    PrintRecords(4, hui.scrollBars, none);
    PrintRecords(5, hui.menus, none);
    return 0;
}

std::string SelfDir()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = 0;
    std::string s = path;
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : s.substr(0, slash);
}

// ---- the bindings check ----

// Holds the compiled file to the rows of the bindings table that name its
// layout: every row's id must be there with the row's control type, a
// scroll bar must run 0..100 with a thumb of 5 pixels or more, a list whose
// role says "(N columns)" must have N.  Refusals
// name the table's line.  0 when it holds.
int CheckBindings(const std::string &table, const std::string &in, const std::string &out)
{
    std::string layout = in.substr(in.rfind('/') == std::string::npos ? 0 : in.rfind('/') + 1);
    if (layout.size() > 4 && layout.compare(layout.size() - 4, 4, ".txt") == 0)
        layout.resize(layout.size() - 4);
    FILE *f = fopen(out.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "huic: cannot read %s\n", out.c_str());
        return 1;
    }
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    HuiFile file;
    const char *why = "";
    if (!huiParse((const uint8_t *)bytes.data(), bytes.size(), &file, &why)) {
        fprintf(stderr, "huic: %s: %s\n", out.c_str(), why);
        return 1;
    }
    std::ifstream rows(table);
    if (!rows) {
        fprintf(stderr, "huic: cannot read the bindings %s\n", table.c_str());
        return 1;
    }
    int failures = 0, matched = 0, number = 0;
    std::string line;
    auto refuse = [&](const std::string &text) {
        fprintf(stderr, "huic: %s:%d: %s\n", table.c_str(), number, text.c_str());
        failures++;
    };
    while (std::getline(rows, line)) {
        number++;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cols;
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            cols.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (cols.size() != 4) {
            refuse("expected 4 columns (layout, id, type, role), found " + std::to_string(cols.size()));
            continue;
        }
        if (cols[0] != layout)
            continue;
        matched++;
        char *end = nullptr;
        long id = strtol(cols[1].c_str(), &end, 10);
        int want = -1;
        for (int t = 0; t < 6; t++)
            if (cols[2] == huiControlLayouts[t].word)
                want = t;
        if (!end || *end || cols[1].empty() || want < 0) {
            refuse("bad id or type '" + cols[1] + "' '" + cols[2] + "'");
            continue;
        }
        int have = -1;
        const HuiScrollBarRecord *bar = nullptr;
        const HuiListBoxRecord *list = nullptr;
        for (const auto &r : file.windows)
            if (r.id == id)
                have = 0;
        for (const auto &r : file.buttons)
            if (r.id == id)
                have = 1;
        for (const auto &r : file.textBoxes)
            if (r.id == id)
                have = 2;
        for (const auto &r : file.listBoxes)
            if (r.id == id) {
                have = 3;
                list = &r;
            }
        for (const auto &r : file.scrollBars)
            if (r.id == id) {
                have = 4;
                bar = &r;
            }
        for (const auto &r : file.menus)
            if (r.id == id)
                have = 5;
        std::string name = "id " + std::to_string(id) + ": ";
        if (have < 0) {
            refuse(name + "not in the layout");
        } else if (have != want) {
            refuse(name + "layout type " + std::to_string(have) + ", binding type " + std::to_string(want));
        } else if (bar) {
            int thumb = bar->orientation == 1 ? bar->thumb.right - bar->thumb.left : bar->thumb.bottom - bar->thumb.top;
            if (bar->minimum != 0 || bar->maximum != 100)
                refuse(name + "scroll bar runs " + std::to_string(bar->minimum) + ".." + std::to_string(bar->maximum) +
                       ", not 0..100");
            if (thumb < 5)
                refuse(name + "thumb of " + std::to_string(thumb) + " pixels, under 5");
        } else if (list) {
            // a role "(N columns)" holds the list to N columns
            size_t at = cols[3].find('(');
            int wanted = 0;
            if (at != std::string::npos && sscanf(cols[3].c_str() + at, "(%d columns)", &wanted) == 1 &&
                list->columns != wanted)
                refuse(name + "list of " + std::to_string(list->columns) + " columns, binding " +
                       std::to_string(wanted));
        }
    }
    if (matched == 0) {
        fprintf(stderr, "huic: %s: no rows for %s\n", table.c_str(), layout.c_str());
        failures++;
    }
    return failures ? 1 : 0;
}

// The layout's name: the file name without its folder and ".hui.txt".
std::string LayoutName(const std::string &in)
{
    std::string name = in.substr(in.find_last_of('/') + 1);
    for (const char *ending : {".hui.txt", ".txt"})
        if (name.size() > strlen(ending) && name.compare(name.size() - strlen(ending), std::string::npos, ending) == 0) {
            name.resize(name.size() - strlen(ending));
            break;
        }
    for (char &c : name)
        if (!isalnum((unsigned char)c))
            c = '_';
    return name;
}

bool WriteText(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && fclose(f) != 0)
        ok = false;
    if (!ok)
        fprintf(stderr, "huic: cannot write %s\n", path.c_str());
    return ok;
}

// gen/hui_<name>.h and .cpp: the bound globals and the screen's table of
// build pairs, one row a bound record.
int WriteBindings(const std::string &dir, const std::string &in)
{
    static const char *classes[] = {"HMUIWindow", "HMUIButton", "HMUITextBox", "HMUIListBox", "HMUIScrollBar",
                                    "HMUIMenu"};
    static const char *types[] = {"HMUI_CONTROL_WINDOW_TYPE", "HMUI_CONTROL_BUTTON_TYPE", "HMUI_CONTROL_TEXTBOX_TYPE",
                                  "HMUI_CONTROL_LISTBOX_TYPE", "HMUI_CONTROL_SCROLLBAR_TYPE", "HMUI_CONTROL_MENU_TYPE"};
    std::string name = LayoutName(in);
    std::string h = "// Made by huic from " + in.substr(in.find_last_of('/') + 1) + "; do not edit.\n#pragma once\n"
                    "#include <cstdint>\n\nstruct HMUIBuildPair;\n";
    for (const char *c : classes)
        h += std::string("struct ") + c + ";\n";
    h += "\n";
    for (const Bound &b : bound)
        h += std::string("extern ") + classes[b.type] + " *" + b.global + ";\n";
    h += "\nextern HMUIBuildPair hui_" + name + "_pairs[];\nextern const int32_t hui_" + name + "_pairCount;\n";
    std::string c = "// Made by huic from " + in.substr(in.find_last_of('/') + 1) + "; do not edit.\n#include \"hui_" +
                    name + ".h\"\n\n#include \"hmui/button.h\"\n#include \"hmui/hui.h\"\n"
                    "#include \"hmui/listbox.h\"\n#include \"hmui/menu.h\"\n#include \"hmui/scrollbar.h\"\n"
                    "#include \"hmui/textbox.h\"\n#include \"hmui/window.h\"\n\n";
    for (const Bound &b : bound)
        c += std::string(classes[b.type]) + " *" + b.global + " = nullptr;\n";
    c += "\nHMUIBuildPair hui_" + name + "_pairs[] = {\n";
    for (const Bound &b : bound)
        c += "    {" + std::to_string(b.id) + ", " + types[b.type] + ", (HMUIWidget **)&" + b.global + "},\n";
    if (bound.empty())
        c += "    {0, 0, nullptr},\n";
    c += "};\nconst int32_t hui_" + name + "_pairCount = " + std::to_string(bound.size()) + ";\n";
    mkdir(dir.c_str(), 0777);
    return WriteText(dir + "/hui_" + name + ".h", h) && WriteText(dir + "/hui_" + name + ".cpp", c) ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string catalogPath, in, out, bindings, genDir;
    bool dump = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--catalog" && i + 1 < argc)
            catalogPath = argv[++i];
        else if (a == "--dump")
            dump = true;
        else if (a == "--check" && i + 1 < argc)
            bindings = argv[++i];
        else if (a == "--bindings" && i + 1 < argc)
            genDir = argv[++i];
        else if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else if (in.empty() && a[0] != '-')
            in = a;
        else {
            in.clear();
            break;
        }
    }
    if (in.empty() || (!dump && out.empty())) {
        fprintf(stderr, "usage: huic [--catalog FILE] IN.hui.txt -o OUT.hui | huic [--catalog FILE] --dump IN.hui\n");
        return 2;
    }
    if (!catalogPath.empty()) {
        if (!LoadCatalog(catalogPath)) {
            fprintf(stderr, "huic: cannot read the catalogue %s\n", catalogPath.c_str());
            return 1;
        }
    } else if (!LoadCatalog(SelfDir() + "/../ui/Icons.hui")) {
        LoadCatalog("Icons.hui");
    }
    if (dump)
        return Dump(in);
    int result = Compile(in, out);
    if (result == 0 && !bindings.empty())
        result = CheckBindings(bindings, in, out);
    if (result == 0 && !genDir.empty())
        result = WriteBindings(genDir, in);
    return result;
}
