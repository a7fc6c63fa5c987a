// Build files and the image catalogue, field by field.
#include "hmui/hui_format.h"

#include <cstring>

namespace {

// Reads fields from one record of a buffer already known to hold it.
struct Reader {
    const uint8_t *p;
    bool ok = true;

    int32_t i32()
    {
        uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        p += 4;
        return (int32_t)v;
    }
    uint32_t u32() { return (uint32_t)i32(); }
    uint8_t u8() { return *p++; }
    void rect(HuiRect *r)
    {
        r->left = i32();
        r->top = i32();
        r->right = i32();
        r->bottom = i32();
    }
    // A name must end inside its width; the copy is always ended.
    void name(char *out, size_t width)
    {
        const void *end = memchr(p, 0, width);
        if (!end)
            ok = false;
        size_t n = end ? (size_t)((const uint8_t *)end - p) : width - 1;
        memcpy(out, p, n);
        memset(out + n, 0, width - n);
        p += width;
    }
};

struct Writer {
    std::string out;
    void i32(int32_t v)
    {
        uint32_t u = (uint32_t)v;
        for (int s = 0; s < 32; s += 8)
            out += (char)((u >> s) & 0xFF);
    }
    void u8(uint8_t v) { out += (char)v; }
    void rect(const HuiRect &r)
    {
        i32(r.left);
        i32(r.top);
        i32(r.right);
        i32(r.bottom);
    }
    void name(const char *text, size_t width)
    {
        size_t n = strnlen(text, width - 1);
        out.append(text, n);
        out.append(width - n, '\0');
    }
};

void ReadWindow(Reader &r, HuiWindowRecord *w)
{
    w->parentId = r.i32();
    w->id = r.i32();
    w->x = r.i32();
    w->y = r.i32();
    w->height = r.i32();
    w->width = r.i32();
    r.name(w->texture, 64);
    r.rect(&w->rect);
    w->draggable = r.u8();
    r.name(w->title, 67);
}

void ReadButton(Reader &r, HuiButtonRecord *b)
{
    b->style = r.i32();
    b->x = r.i32();
    b->y = r.i32();
    r.rect(&b->rect);
    r.name(b->texture, 64);
    r.rect(&b->up);
    r.rect(&b->down);
    b->parentId = r.i32();
    b->id = r.i32();
    b->value1 = r.i32();
    b->value2 = r.i32();
    b->repeatInterval = r.i32();
}

void ReadTextBox(Reader &r, HuiTextBoxRecord *t)
{
    t->x = r.i32();
    t->y = r.i32();
    r.rect(&t->display);
    t->editColour = r.u32();
    t->textColour = r.u32();
    r.name(t->font, 64);
    t->size = r.i32();
    t->bold = r.u8();
    t->underline = r.u8();
    t->italic = r.u8();
    t->editable = r.u8();
    t->alignment = r.i32();
    r.name(t->texture, 64);
    r.rect(&t->background);
    r.rect(&t->background2);
    t->parentId = r.i32();
    t->id = r.i32();
    t->unused1 = r.i32();
    t->unused2 = r.i32();
}

void ReadListBox(Reader &r, HuiListBoxRecord *l)
{
    l->x = r.i32();
    l->y = r.i32();
    r.rect(&l->rect);
    l->headerEditColour = r.u32();
    l->cellColour = r.u32();
    l->unused1 = r.i32();
    r.name(l->font, 64);
    l->size = r.i32();
    l->bold = r.u8();
    l->underline = r.u8();
    l->italic = r.u8();
    l->unused2 = r.u8();
    l->unused3 = r.i32();
    l->hasHeader = r.u8();
    r.name(l->texture, 64);
    r.p += 3;   // the background rectangle starts at 180
    r.rect(&l->background);
    l->columns = r.i32();
    for (int i = 0; i < (int)HUI_MAX_LISTBOX_COLUMNS; i++)
        l->widths[i] = r.i32();
    l->parentId = r.i32();
    l->id = r.i32();
    l->value1 = r.i32();
    l->value2 = r.i32();
}

void ReadScrollBar(Reader &r, HuiScrollBarRecord *s)
{
    s->orientation = r.i32();
    s->x = r.i32();
    s->y = r.i32();
    r.rect(&s->rect);
    r.name(s->texture, 64);
    r.rect(&s->track);
    r.rect(&s->thumb);
    s->parentId = r.i32();
    s->minimum = r.i32();
    s->maximum = r.i32();
    s->id = r.i32();
    s->unused1 = r.i32();
    s->unused2 = r.i32();
}

void ReadMenu(Reader &r, HuiMenuRecord *m)
{
    m->x = r.i32();
    m->y = r.i32();
    r.rect(&m->frame);
    for (int i = 0; i < 3; i++)
        m->unused[i] = r.i32();
    r.name(m->font, 64);
    m->size = r.i32();
    m->bold = r.u8();
    m->underline = r.u8();
    m->italic = r.u8();
    m->stored = r.u8();
    m->alignment = r.i32();
    r.name(m->entries, 1024);
    r.name(m->texture, 64);
    r.rect(&m->separator);
    r.rect(&m->third);
    r.rect(&m->fourth);
    m->leftMargin = r.i32();
    m->rightMargin = r.i32();
    m->parentId = r.i32();
    m->id = r.i32();
    m->value1 = r.i32();
    m->value2 = r.i32();
}

template <typename T>
bool ReadArray(const uint8_t *data, size_t size, int32_t count, int32_t offset, size_t recordSize,
               void (*readOne)(Reader &, T *), std::vector<T> *out, const char **reason)
{
    out->clear();
    if (count < 0) {
        *reason = "negative count";
        return false;
    }
    if (count == 0)
        return true;
    if (offset < 0 || (uint64_t)offset + (uint64_t)count * recordSize > (uint64_t)size) {
        *reason = "records past the end of the file";
        return false;
    }
    out->resize((size_t)count);
    for (int32_t i = 0; i < count; i++) {
        Reader r{data + (size_t)offset + (size_t)i * recordSize};
        readOne(r, &(*out)[(size_t)i]);
        if (!r.ok) {
            *reason = "unended name";
            return false;
        }
    }
    return true;
}

}  // namespace

size_t huiRecordSize(int type)
{
    static const size_t sizes[HUI_CONTROL_TYPES] = {HUI_WINDOW_RECORD_SIZE,  HUI_BUTTON_RECORD_SIZE,
                                                    HUI_TEXTBOX_RECORD_SIZE, HUI_LISTBOX_RECORD_SIZE,
                                                    HUI_SCROLLBAR_RECORD_SIZE, HUI_MENU_RECORD_SIZE};
    return type >= 0 && type < (int)HUI_CONTROL_TYPES ? sizes[type] : 0;
}

bool huiParse(const uint8_t *data, size_t size, HuiFile *out, const char **reason)
{
    static const char *dummy;
    if (!reason)
        reason = &dummy;
    *out = HuiFile();
    if (!data || size < HUI_HEADER_SIZE) {
        *reason = "shorter than its header";
        return false;
    }
    Reader r{data};
    HuiHeader &h = out->header;
    h.version = r.i32();
    h.unused1 = r.i32();
    h.unused2 = r.i32();
    h.x = r.i32();
    h.y = r.i32();
    h.height = r.i32();
    h.width = r.i32();
    r.name(h.frame, 64);
    r.rect(&h.frameRect);
    h.draggable = r.u8();
    r.name(h.title, 67);
    h.hasControls = r.i32();
    for (int t = 0; t < (int)HUI_CONTROL_TYPES; t++) {
        h.count[t] = r.i32();
        h.offset[t] = r.i32();
    }
    if (h.version != HMUI_BUILD_VERSION) {
        *reason = "wrong version";
        return false;
    }
    if (!r.ok) {
        *reason = "unended name";
        return false;
    }
    if (!h.hasControls)
        return true;
    return ReadArray(data, size, h.count[0], h.offset[0], HUI_WINDOW_RECORD_SIZE, ReadWindow, &out->windows, reason) &&
           ReadArray(data, size, h.count[1], h.offset[1], HUI_BUTTON_RECORD_SIZE, ReadButton, &out->buttons, reason) &&
           ReadArray(data, size, h.count[2], h.offset[2], HUI_TEXTBOX_RECORD_SIZE, ReadTextBox, &out->textBoxes,
                     reason) &&
           ReadArray(data, size, h.count[3], h.offset[3], HUI_LISTBOX_RECORD_SIZE, ReadListBox, &out->listBoxes,
                     reason) &&
           ReadArray(data, size, h.count[4], h.offset[4], HUI_SCROLLBAR_RECORD_SIZE, ReadScrollBar,
                     &out->scrollBars, reason) &&
           ReadArray(data, size, h.count[5], h.offset[5], HUI_MENU_RECORD_SIZE, ReadMenu, &out->menus, reason);
}

std::string huiWrite(const HuiFile &f)
{
    Writer body;
    int32_t counts[HUI_CONTROL_TYPES] = {(int32_t)f.windows.size(),   (int32_t)f.buttons.size(),
                                         (int32_t)f.textBoxes.size(), (int32_t)f.listBoxes.size(),
                                         (int32_t)f.scrollBars.size(), (int32_t)f.menus.size()};
    int32_t offsets[HUI_CONTROL_TYPES];
    size_t at = HUI_HEADER_SIZE;
    for (int t = 0; t < (int)HUI_CONTROL_TYPES; t++) {
        offsets[t] = counts[t] ? (int32_t)at : 0;
        at += (size_t)counts[t] * huiRecordSize(t);
    }
    for (const HuiWindowRecord &w : f.windows) {
        body.i32(w.parentId);
        body.i32(w.id);
        body.i32(w.x);
        body.i32(w.y);
        body.i32(w.height);
        body.i32(w.width);
        body.name(w.texture, 64);
        body.rect(w.rect);
        body.u8(w.draggable);
        body.name(w.title, 67);
    }
    for (const HuiButtonRecord &b : f.buttons) {
        body.i32(b.style);
        body.i32(b.x);
        body.i32(b.y);
        body.rect(b.rect);
        body.name(b.texture, 64);
        body.rect(b.up);
        body.rect(b.down);
        body.i32(b.parentId);
        body.i32(b.id);
        body.i32(b.value1);
        body.i32(b.value2);
        body.i32(b.repeatInterval);
    }
    for (const HuiTextBoxRecord &t : f.textBoxes) {
        body.i32(t.x);
        body.i32(t.y);
        body.rect(t.display);
        body.i32((int32_t)t.editColour);
        body.i32((int32_t)t.textColour);
        body.name(t.font, 64);
        body.i32(t.size);
        body.u8(t.bold);
        body.u8(t.underline);
        body.u8(t.italic);
        body.u8(t.editable);
        body.i32(t.alignment);
        body.name(t.texture, 64);
        body.rect(t.background);
        body.rect(t.background2);
        body.i32(t.parentId);
        body.i32(t.id);
        body.i32(t.unused1);
        body.i32(t.unused2);
    }
    for (const HuiListBoxRecord &l : f.listBoxes) {
        body.i32(l.x);
        body.i32(l.y);
        body.rect(l.rect);
        body.i32((int32_t)l.headerEditColour);
        body.i32((int32_t)l.cellColour);
        body.i32(l.unused1);
        body.name(l.font, 64);
        body.i32(l.size);
        body.u8(l.bold);
        body.u8(l.underline);
        body.u8(l.italic);
        body.u8(l.unused2);
        body.i32(l.unused3);
        body.u8(l.hasHeader);
        body.name(l.texture, 64);
        body.out.append(3, '\0');
        body.rect(l.background);
        body.i32(l.columns);
        for (int i = 0; i < (int)HUI_MAX_LISTBOX_COLUMNS; i++)
            body.i32(l.widths[i]);
        body.i32(l.parentId);
        body.i32(l.id);
        body.i32(l.value1);
        body.i32(l.value2);
    }
    for (const HuiScrollBarRecord &s : f.scrollBars) {
        body.i32(s.orientation);
        body.i32(s.x);
        body.i32(s.y);
        body.rect(s.rect);
        body.name(s.texture, 64);
        body.rect(s.track);
        body.rect(s.thumb);
        body.i32(s.parentId);
        body.i32(s.minimum);
        body.i32(s.maximum);
        body.i32(s.id);
        body.i32(s.unused1);
        body.i32(s.unused2);
    }
    for (const HuiMenuRecord &m : f.menus) {
        body.i32(m.x);
        body.i32(m.y);
        body.rect(m.frame);
        for (int i = 0; i < 3; i++)
            body.i32(m.unused[i]);
        body.name(m.font, 64);
        body.i32(m.size);
        body.u8(m.bold);
        body.u8(m.underline);
        body.u8(m.italic);
        body.u8(m.stored);
        body.i32(m.alignment);
        body.name(m.entries, 1024);
        body.name(m.texture, 64);
        body.rect(m.separator);
        body.rect(m.third);
        body.rect(m.fourth);
        body.i32(m.leftMargin);
        body.i32(m.rightMargin);
        body.i32(m.parentId);
        body.i32(m.id);
        body.i32(m.value1);
        body.i32(m.value2);
    }
    Writer head;
    const HuiHeader &h = f.header;
    head.i32(HMUI_BUILD_VERSION);
    head.i32(0);
    head.i32(0);
    head.i32(h.x);
    head.i32(h.y);
    head.i32(h.height);
    head.i32(h.width);
    head.name(h.frame, 64);
    head.rect(h.frameRect);
    head.u8(h.draggable);
    head.name(h.title, 67);
    head.i32(h.hasControls);
    for (int t = 0; t < (int)HUI_CONTROL_TYPES; t++) {
        head.i32(counts[t]);
        head.i32(offsets[t]);
    }
    return head.out + body.out;
}

bool catalogParse(const uint8_t *data, size_t size, std::vector<HuiCatalogRecord> *out, const char **reason)
{
    static const char *dummy;
    if (!reason)
        reason = &dummy;
    out->clear();
    if (!data || size < 4) {
        *reason = "shorter than its count";
        return false;
    }
    Reader head{data};
    int32_t n = head.i32();
    if (n < 0) {
        *reason = "negative count";
        return false;
    }
    if (4 + (uint64_t)n * HUI_CATALOG_RECORD_SIZE > (uint64_t)size) {
        *reason = "records past the end of the file";
        return false;
    }
    out->resize((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        Reader r{data + 4 + (size_t)i * HUI_CATALOG_RECORD_SIZE};
        HuiCatalogRecord &c = (*out)[(size_t)i];
        r.name(c.name, 64);
        r.rect(&c.rect);
        r.name(c.texture, 64);
        if (!r.ok) {
            *reason = "unended name";
            return false;
        }
    }
    return true;
}

std::string catalogWrite(const std::vector<HuiCatalogRecord> &records)
{
    Writer w;
    w.i32((int32_t)records.size());
    for (const HuiCatalogRecord &c : records) {
        w.name(c.name, 64);
        w.rect(c.rect);
        w.name(c.texture, 64);
    }
    return w.out;
}
