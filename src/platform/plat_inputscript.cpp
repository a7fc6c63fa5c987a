/*
 * Reads the text script named by OV_INPUT_SCRIPT and plays its keyboard, mouse, focus and widget
 * events back into the platform's input functions. PlatInputScriptStart runs ParseLine over the
 * file, and the records reach scriptLines only once every line has parsed. PlatInputScriptPoll
 * then walks scriptLines from scriptNext and hands due lines to Inject, which calls the PlatInput
 * functions, posts a message or runs the widget handler. Widget lines keep their text in
 * widgetLines and refer to it by index. The widget handler must be set before the first widget
 * line comes due.
 */
#include "platform/plat_inputscript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "platform/plat_internal.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_window.h"

namespace {

// EV_WIDGET is the one value without a row in kEvents; ParseLine sets it when the event word is
// found in kWidgetEvents.
enum ScriptEvent {
    EV_KEY, EV_KEYUP, EV_PRESS, EV_CHAR, EV_CTRL, EV_ALT,
    EV_MOVE, EV_LDOWN, EV_LUP, EV_LCLICK, EV_LDBL, EV_RDOWN, EV_RUP, EV_RCLICK, EV_RDBL,
    EV_WHEEL, EV_FOCUS_OUT, EV_FOCUS_IN, EV_CLOSE, EV_POST, EV_WIDGET,
};

// The widget events the game carries out.
const char *const kWidgetEvents[] = {"click", "clickrow", "dbl",  "rclick",    "hover",
                                     "type",  "dump",     "shot", "losedevice"};
// While this is null, Inject treats a widget line as an error and ends the run.
PlatScriptWidgetEvent widgetEventHandler = nullptr;
void (*scriptStopHandler)() = nullptr;
PlatScriptWidgetBusy widgetBusyHandler = nullptr;

// What a value of an event is.
enum ArgKind { ARG_NONE, ARG_KEY, ARG_CHAR, ARG_LETTER, ARG_XY, ARG_NOTCHES, ARG_POST };

// The args value decides both how many words ParseLine demands after the event and which parser
// reads them.
struct EventName {
    const char *name;
    ScriptEvent event;
    ArgKind args;
};
const EventName kEvents[] = {
    {"key", EV_KEY, ARG_KEY}, {"keyup", EV_KEYUP, ARG_KEY}, {"press", EV_PRESS, ARG_KEY},
    {"char", EV_CHAR, ARG_CHAR}, {"ctrl", EV_CTRL, ARG_LETTER}, {"alt", EV_ALT, ARG_CHAR},
    {"move", EV_MOVE, ARG_XY}, {"ldown", EV_LDOWN, ARG_XY}, {"lup", EV_LUP, ARG_XY},
    {"lclick", EV_LCLICK, ARG_XY}, {"ldbl", EV_LDBL, ARG_XY}, {"rdown", EV_RDOWN, ARG_XY},
    {"rup", EV_RUP, ARG_XY}, {"rclick", EV_RCLICK, ARG_XY}, {"rdbl", EV_RDBL, ARG_XY},
    {"wheel", EV_WHEEL, ARG_NOTCHES}, {"focus-out", EV_FOCUS_OUT, ARG_NONE},
    {"focus-in", EV_FOCUS_IN, ARG_NONE}, {"close", EV_CLOSE, ARG_NONE}, {"post", EV_POST, ARG_POST},
};

struct NamedValue {
    const char *name;
    uint32_t value;
};
const NamedValue kKeyNames[] = {
    {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE}, {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN},
    {"TAB", VK_TAB}, {"BACK", VK_BACK}, {"BACKSPACE", VK_BACK}, {"SPACE", VK_SPACE},
    {"SHIFT", VK_SHIFT}, {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL}, {"MENU", VK_MENU},
    {"ALT", VK_MENU}, {"PAUSE", VK_PAUSE}, {"PRIOR", VK_PRIOR}, {"PAGEUP", VK_PRIOR},
    {"NEXT", VK_NEXT}, {"PAGEDOWN", VK_NEXT}, {"END", VK_END}, {"HOME", VK_HOME},
    {"LEFT", VK_LEFT}, {"UP", VK_UP}, {"RIGHT", VK_RIGHT}, {"DOWN", VK_DOWN},
    {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"OEM_2", VK_OEM_2}, {"SLASH", VK_OEM_2},
};
const NamedValue kMessageNames[] = {
    {"WM_NULL", WM_NULL}, {"WM_CREATE", WM_CREATE}, {"WM_DESTROY", WM_DESTROY},
    {"WM_SETFOCUS", WM_SETFOCUS}, {"WM_KILLFOCUS", WM_KILLFOCUS}, {"WM_PAINT", WM_PAINT},
    {"WM_CLOSE", WM_CLOSE}, {"WM_QUIT", WM_QUIT}, {"WM_ERASEBKGND", WM_ERASEBKGND},
    {"WM_ACTIVATEAPP", WM_ACTIVATEAPP}, {"WM_SETCURSOR", WM_SETCURSOR}, {"WM_KEYDOWN", WM_KEYDOWN},
    {"WM_KEYUP", WM_KEYUP}, {"WM_CHAR", WM_CHAR}, {"WM_SYSKEYDOWN", WM_SYSKEYDOWN},
    {"WM_SYSKEYUP", WM_SYSKEYUP}, {"WM_SYSCHAR", WM_SYSCHAR}, {"WM_COMMAND", WM_COMMAND},
    {"WM_TIMER", WM_TIMER}, {"WM_MOUSEMOVE", WM_MOUSEMOVE}, {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {"WM_LBUTTONUP", WM_LBUTTONUP}, {"WM_LBUTTONDBLCLK", WM_LBUTTONDBLCLK},
    {"WM_RBUTTONDOWN", WM_RBUTTONDOWN}, {"WM_RBUTTONUP", WM_RBUTTONUP},
    {"WM_RBUTTONDBLCLK", WM_RBUTTONDBLCLK}, {"WM_MOUSEWHEEL", WM_MOUSEWHEEL}, {"WM_USER", WM_USER},
    {"WM_APP_RAISE", WM_APP_RAISE},
};

struct ScriptLine {
    int lineNumber;
    bool byPass;        // pass N, else at MS
    uint64_t when;
    ScriptEvent event;
    // What the event needs: a holds the key, character, letter or notches, a and b hold X and Y,
    // and a post fills all three with message, WPARAM and LPARAM.
    int64_t a, b, c;
    int widget;         // EV_WIDGET: index of its event name and text
};

struct WidgetLine {
    std::string event, args;
};
// ParseLine appends here while the file is still being read, and ScriptLine.widget indexes it, so
// entries must not be removed or reordered while scriptLines is in use.
std::vector<WidgetLine> widgetLines;

std::vector<ScriptLine> scriptLines;
size_t scriptNext = 0;

// Decimal, or hexadecimal after 0x; a leading '-' when negatives are allowed.
bool ParseNumber(const char *text, bool allowNegative, int64_t *out)
{
    const char *p = text;
    bool negative = false;
    if (*p == '-') {
        if (!allowNegative)
            return false;
        negative = true;
        p++;
    }
    // A leading zero does not mean octal: "065" is 65, and "-0x10" is -16 where negatives are
    // allowed.
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (!*p)
        return false;
    // strtoull reports overflow through errno and does not clear it on success, so a stale value
    // has to go first.
    errno = 0;
    char *end = nullptr;
    unsigned long long v = strtoull(p, &end, base);
    // strtoull takes a sign of its own, so "--5" and "+5" are refused here. Keeping the magnitude
    // within INT64_MAX lets the negation below run without overflow.
    if (errno || *end || *p == '-' || *p == '+' || v > (unsigned long long)INT64_MAX)
        return false;
    *out = negative ? -(int64_t)v : (int64_t)v;
    return true;
}

// One character written as itself (a single ASCII or UTF-8 Latin-1
// character), else a number of two or more digits.
bool ParseChar(const char *text, int64_t *out)
{
    // Blanks split words and a leading '#' starts a comment, so these characters have to be
    // written as numbers, 32 and 35.
    const unsigned char *u = (const unsigned char *)text;
    if (u[0] > 0x20 && u[0] < 0x7F && u[1] == 0) {
        *out = u[0];
        return true;
    }
    // Lead bytes C2 and C3 cover U+0080 to U+00FF. C3 A9 gives (3 << 6) | 0x29 = 233.
    if ((u[0] == 0xC2 || u[0] == 0xC3) && (u[1] & 0xC0) == 0x80 && u[2] == 0) {
        *out = ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
        return true;
    }
    int64_t v;
    // Two digits are required because one digit stands for itself: "7" gives 55, the character,
    // while "07" gives 7.
    if (strlen(text) >= 2 && ParseNumber(text, false, &v) && v >= 1 && v <= 255) {
        *out = v;
        return true;
    }
    return false;
}

bool ParseKey(const char *text, int64_t *out)
{
    // Letter and digit keys use their upper-case ASCII code as key code, so "a" gives 65 and "5"
    // gives 53, not key code 5.
    if (text[0] && !text[1]) {
        char c = text[0];
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 32);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            *out = c;
            return true;
        }
        return false;
    }
    const char *name = strncasecmp(text, "VK_", 3) == 0 ? text + 3 : text;
    for (const NamedValue &k : kKeyNames) {
        if (strcasecmp(name, k.name) == 0) {
            *out = k.value;
            return true;
        }
    }
    // The function keys run on from VK_F1, so F5 is VK_F1 + 4. F25 fails here and again as a
    // number, and is refused.
    if ((name[0] == 'F' || name[0] == 'f') && name[1] >= '1' && name[1] <= '9') {
        int64_t n;
        if (ParseNumber(name + 1, false, &n) && n >= 1 && n <= 24 && name[1] != '0') {
            *out = VK_F1 + (n - 1);
            return true;
        }
    }
    int64_t v;
    if (ParseNumber(text, false, &v) && v >= 1 && v <= 254) {
        *out = v;
        return true;
    }
    return false;
}

bool ParseMessage(const char *text, int64_t *out)
{
    for (const NamedValue &m : kMessageNames) {
        if (strcasecmp(text, m.name) == 0) {
            *out = m.value;
            return true;
        }
    }
    return ParseNumber(text, false, out) && *out <= 0xFFFFFFFFLL;
}

bool ParseCoordinate(const char *text, int64_t *out)
{
    return ParseNumber(text, true, out) && *out >= -32768 && *out <= 32767;
}

// Returns 0 so that ParseLine can report and give its "bad" result in one statement. fmt is a
// printf format with at most one %s, for word.
int Fail(int lineNumber, const char *fmt, const char *word)
{
    fprintf(stderr, "input script line %d: ", lineNumber);
    fprintf(stderr, fmt, word);
    fputc('\n', stderr);
    return 0;
}

// Splits a line into at most max words; '#' at the start of a word begins
// a comment.  Returns the number of words, max + 1 when there are more.
int SplitWords(char *line, char **words, int max)
{
    int n = 0;
    char *p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            p++;
        if (!*p || *p == '#')
            break;
        // The extra word is reported through the count alone and never stored, so an array of max
        // entries is enough.
        if (n == max)
            return max + 1;
        words[n++] = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            p++;
        if (*p)
            *p++ = '\0';
    }
    return n;
}

// Reads one line into rec; 1 done, 0 bad (reported), -1 nothing on it.
int ParseLine(char *text, int lineNumber, ScriptLine *rec)
{
    // Kept because SplitWords writes terminators into text, and widget events need the line with
    // its blanks.
    std::string whole = text;
    char *w[7];
    int n = SplitWords(text, w, 6);
    if (n == 0)
        return -1;
    // Clearing leaves byPass false, which is the "at" form, and zero in the values an event does
    // not use.
    memset(rec, 0, sizeof *rec);
    rec->lineNumber = lineNumber;
    // Widget events are looked for first since their text may run to any number of words; the word
    // limit below is for the other events.
    if (n >= 3 && (strcmp(w[0], "pass") == 0 || strcmp(w[0], "at") == 0)) {
        for (const char *name : kWidgetEvents) {
            if (strcmp(w[2], name) != 0)
                continue;
            // "rclick X Y" is the right click at a pixel, "rclick L:ID" the
            // widget's
            int64_t x, y;
            // Only exactly two valid coordinates make it a pixel click; the break leaves the name
            // loop and lets kEvents handle the line.
            if (strcmp(name, "rclick") == 0 && n == 5 && ParseCoordinate(w[3], &x) && ParseCoordinate(w[4], &y))
                break;
            int64_t when;
            if (!ParseNumber(w[1], false, &when) || (strcmp(w[0], "at") == 0 && when > 0xFFFFFFFFLL))
                return Fail(lineNumber, "bad number '%s'", w[1]);
            rec->byPass = strcmp(w[0], "pass") == 0;
            rec->when = (uint64_t)when;
            rec->event = EV_WIDGET;
            // the text after the event word, as written (a quoted text
            // keeps its blanks and '#'), without a trailing comment
            size_t at = whole.find(name, whole.find(w[1]) + strlen(w[1]));
            std::string args = at == std::string::npos ? "" : whole.substr(at + strlen(name));
            bool quoted = false;
            // A '#' cuts the text only outside quotes and at the start or after a blank: "a #b" #
            // note keeps "a #b", and a#b stays whole.
            for (size_t i = 0; i < args.size(); i++) {
                if (args[i] == '"')
                    quoted = !quoted;
                else if (args[i] == '#' && !quoted && (i == 0 || args[i - 1] == ' ' || args[i - 1] == '\t')) {
                    args.resize(i);
                    break;
                }
            }
            while (!args.empty() && strchr(" \t\r\n", args.back()))
                args.pop_back();
            size_t lead = args.find_first_not_of(" \t");
            args = lead == std::string::npos ? "" : args.substr(lead);
            rec->widget = (int)widgetLines.size();
            widgetLines.push_back({name, args});
            return 1;
        }
    }
    if (strcmp(w[0], "pass") == 0)
        rec->byPass = true;
    else if (strcmp(w[0], "at") != 0)
        return Fail(lineNumber, "expected \"pass N\" or \"at MS\", found '%s'", w[0]);
    if (n < 2)
        return Fail(lineNumber, "%s needs a number", w[0]);
    int64_t when;
    // Ticks are 32 bits wide, so an "at" beyond 0xFFFFFFFF could never come due.
    if (!ParseNumber(w[1], false, &when) || (!rec->byPass && when > 0xFFFFFFFFLL))
        return Fail(lineNumber, "bad number '%s'", w[1]);
    rec->when = (uint64_t)when;
    if (n < 3)
        return Fail(lineNumber, "%s", "missing event");
    const EventName *ev = nullptr;
    for (const EventName &e : kEvents)
        if (strcmp(w[2], e.name) == 0)
            ev = &e;
    if (!ev)
        return Fail(lineNumber, "unknown event '%s'", w[2]);
    rec->event = ev->event;
    int want = 0;
    switch (ev->args) {
    case ARG_NONE: want = 0; break;
    case ARG_KEY: case ARG_CHAR: case ARG_LETTER: case ARG_NOTCHES: want = 1; break;
    case ARG_XY: want = 2; break;
    case ARG_POST: want = 3; break;
    }
    // The words after the event: "pass 3 lclick 512 300" splits into 5, which leaves the 2 that
    // ARG_XY wants.
    int have = n - 3;
    if (n > 6 || have > want)
        return Fail(lineNumber, "extra text after '%s'", w[2]);
    if (have < want) {
        static const char *kNeeds[] = {"", "%s needs a value", "%s needs X and Y", "%s needs MSG WPARAM LPARAM"};
        return Fail(lineNumber, kNeeds[want], w[2]);
    }
    switch (ev->args) {
    case ARG_NONE:
        break;
    case ARG_KEY:
        if (!ParseKey(w[3], &rec->a))
            return Fail(lineNumber, "bad key '%s'", w[3]);
        break;
    case ARG_CHAR:
        if (!ParseChar(w[3], &rec->a))
            return Fail(lineNumber, "bad character '%s'", w[3]);
        break;
    case ARG_LETTER: {
        char c = w[3][0];
        if (w[3][1] || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return Fail(lineNumber, "ctrl needs a letter, found '%s'", w[3]);
        // Stored in upper case because Inject passes it on as the key code.
        rec->a = c >= 'a' ? c - 32 : c;
        break;
    }
    case ARG_XY:
        if (!ParseCoordinate(w[3], &rec->a))
            return Fail(lineNumber, "bad coordinate '%s'", w[3]);
        if (!ParseCoordinate(w[4], &rec->b))
            return Fail(lineNumber, "bad coordinate '%s'", w[4]);
        break;
    case ARG_NOTCHES:
        // Inject multiplies by 120, and a wheel message carries a signed 16-bit delta: 273 * 120 =
        // 32760 fits, 274 * 120 = 32880 does not.
        if (!ParseNumber(w[3], true, &rec->a) || rec->a < -273 || rec->a > 273)
            return Fail(lineNumber, "bad wheel notches '%s'", w[3]);
        break;
    case ARG_POST:
        if (!ParseMessage(w[3], &rec->a))
            return Fail(lineNumber, "bad message '%s'", w[3]);
        if (!ParseNumber(w[4], true, &rec->b))
            return Fail(lineNumber, "bad number '%s'", w[4]);
        if (!ParseNumber(w[5], true, &rec->c))
            return Fail(lineNumber, "bad number '%s'", w[5]);
        break;
    }
    return 1;
}

void ButtonEvents(int button, bool press, bool release, int32_t x, int32_t y)
{
    if (press)
        PlatInputMouseButton(button, true, x, y);
    if (release)
        PlatInputMouseButton(button, false, x, y);
}

void Inject(const ScriptLine &line)
{
    int32_t x = (int32_t)line.a, y = (int32_t)line.b;
    uint32_t key = (uint32_t)line.a;
    switch (line.event) {
    case EV_KEY:
        PlatInputKey(key, true, nullptr, 0);
        break;
    case EV_KEYUP:
        PlatInputKey(key, false, nullptr, 0);
        break;
    case EV_PRESS:
        PlatInputKey(key, true, nullptr, 0);
        PlatInputKey(key, false, nullptr, 0);
        break;
    case EV_CHAR: {
        uint32_t c = key;
        PlatInputKey(VK_PACKET, true, &c, 1);
        PlatInputKey(VK_PACKET, false, nullptr, 0);
        break;
    }
    case EV_CTRL:
        // Control goes down first and up last, so both events of the letter fall while it is held.
        PlatInputKey(VK_CONTROL, true, nullptr, 0);
        PlatInputKey(key, true, nullptr, 0);   // Control held: the char is 1-26
        PlatInputKey(key, false, nullptr, 0);
        PlatInputKey(VK_CONTROL, false, nullptr, 0);
        break;
    case EV_ALT: {
        uint32_t c = key;
        uint32_t vk = PlatCharToVk(c);
        PlatInputKey(VK_MENU, true, nullptr, 0);
        PlatInputKey(vk, true, &c, 1);
        PlatInputKey(vk, false, nullptr, 0);
        PlatInputKey(VK_MENU, false, nullptr, 0);
        break;
    }
    case EV_MOVE:
        PlatInputMouseMove(x, y);
        break;
    case EV_LDOWN: ButtonEvents(0, true, false, x, y); break;
    case EV_LUP: ButtonEvents(0, false, true, x, y); break;
    case EV_LCLICK: ButtonEvents(0, true, true, x, y); break;
    case EV_RDOWN: ButtonEvents(1, true, false, x, y); break;
    case EV_RUP: ButtonEvents(1, false, true, x, y); break;
    case EV_RCLICK: ButtonEvents(1, true, true, x, y); break;
    case EV_LDBL:
    case EV_RDBL: {
        int button = line.event == EV_LDBL ? 0 : 1;
        PlatInputForgetClick();   // the first press is a press whatever came before
        ButtonEvents(button, true, true, x, y);
        ButtonEvents(button, true, true, x, y);   // same time, same spot: the DBLCLK
        break;
    }
    case EV_WHEEL:
        PlatInputWheel((int32_t)line.a * 120);
        break;
    case EV_FOCUS_OUT:
        PlatInputFocus(false);
        break;
    case EV_FOCUS_IN:
        PlatInputFocus(true);
        break;
    case EV_CLOSE:
        PlatInputClose();
        break;
    case EV_POST:
        // Goes straight into the queue, so a posted WM_KEYDOWN does not pass through PlatInputKey
        // as a key line does.
        PlatPostMessage(PlatGetGameWindow(), (uint32_t)line.a, (PlatWParam)line.b, (PlatLParam)line.c);
        break;
    case EV_WIDGET: {
        const WidgetLine &w = widgetLines[(size_t)line.widget];
        const char *error = widgetEventHandler ? widgetEventHandler(line.lineNumber, w.event.c_str(), w.args.c_str())
                                               : "widget events need the game's screens";
        if (error) {
            // The reason is written and flushed before the stop handler runs, so it is out even if
            // that handler does not return.
            fprintf(stderr, "input script line %d: %s\n", line.lineNumber, error);
            fflush(stderr);
            if (scriptStopHandler)
                scriptStopHandler();   // the game closes what it has open
            exit(2);
        }
        break;
    }
    }
}

} // namespace

// Returns true when no script is named, and false when one is named but cannot be opened or
// parsed. Lines of an earlier script are dropped first in either case.
bool PlatInputScriptStart()
{
    PlatInputScriptReset();
    widgetLines.clear();
    const char *path = getenv("OV_INPUT_SCRIPT");
    if (!path || !*path)
        return true;
    FILE *f = fopen(path, "r");
    if (!f) {
        fprintf(stderr, "input script: cannot open %s: %s\n", path, strerror(errno));
        return false;
    }
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        // a folder opens, and reads as an empty script
        fprintf(stderr, "input script: %s is not a file\n", path);
        fclose(f);
        return false;
    }
    // Records gather in a local list, so a bad line late in the file leaves nothing to be
    // injected.
    std::vector<ScriptLine> lines;
    char *text = nullptr;
    size_t capacity = 0;
    int lineNumber = 0;
    bool good = true;
    while (getline(&text, &capacity, f) >= 0) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
        lineNumber++;
        ScriptLine rec;
        int r = ParseLine(text, lineNumber, &rec);
        if (r == 0) {
            good = false;
            break;
        }
        if (r > 0)
            lines.push_back(rec);
    }
    free(text);
    fclose(f);
    if (!good)
        return false;
    scriptLines.swap(lines);
    scriptNext = 0;
    return true;
}

// Lines go strictly in file order: with "pass 5" before "at 100", ticks of 200 inject nothing
// until the fifth idle pass, and then both can go in one call.
void PlatInputScriptPoll(uint64_t idlePasses, uint32_t ticks)
{
    while (scriptNext < scriptLines.size()) {
        // Asked before every line, not once per call, since the line just injected may have
        // started a widget event.
        if (widgetBusyHandler && widgetBusyHandler())
            break;
        const ScriptLine &line = scriptLines[scriptNext];
        // Compared with >=, so a moment that passed while an earlier line was waiting still
        // counts.
        bool due = line.byPass ? idlePasses >= line.when : (uint64_t)ticks >= line.when;
        if (!due)
            break;
        // Moved on before Inject, so a poll made from within it would not run the same line twice.
        scriptNext++;
        Inject(line);
    }
}

// Searches the widget lines whether injected or not, so the answer does not change as the script
// advances.
bool PlatInputScriptShoots()
{
    for (const WidgetLine &w : widgetLines)
        if (w.event == "shot")
            return true;
    return false;
}

// Tells only whether lines are left to inject; the last widget event may still be in hand when
// this turns false.
bool PlatInputScriptPending()
{
    return scriptNext < scriptLines.size();
}

// Drops the remaining lines but keeps the handlers, and the widget texts too, which
// PlatInputScriptStart clears.
void PlatInputScriptReset()
{
    scriptLines.clear();
    scriptNext = 0;
}

void PlatInputScriptSetWidgetHandler(PlatScriptWidgetEvent run, PlatScriptWidgetBusy busy)
{
    widgetEventHandler = run;
    widgetBusyHandler = busy;
}

void PlatInputScriptSetStopHandler(void (*stop)()) { scriptStopHandler = stop; }

void PlatScriptMove(int32_t x, int32_t y) { PlatInputMouseMove(x, y); }

// A widget's click is one step of the screens' scripts: its release comes
// right behind its press, as the frames the script counts expect.
void PlatScriptClick(int button, int32_t x, int32_t y)
{
    // Switched off again afterwards so that the setting covers this click alone, not the button
    // lines of the file.
    PlatInputClicksTogether(true);
    ButtonEvents(button, true, true, x, y);
    PlatInputClicksTogether(false);
}

void PlatScriptDoubleClick(int button, int32_t x, int32_t y)
{
    // A recent click on the same spot could otherwise make the first press the double click.
    PlatInputForgetClick();
    PlatInputClicksTogether(true);
    ButtonEvents(button, true, true, x, y);
    ButtonEvents(button, true, true, x, y);
    PlatInputClicksTogether(false);
}

void PlatScriptChar(uint32_t c)
{
    // The same two events as a char line: the key down carries c, the key up nothing.
    PlatInputKey(VK_PACKET, true, &c, 1);
    PlatInputKey(VK_PACKET, false, nullptr, 0);
}
