// Build files and the image catalogue: every record read and written by
// walking its field table (hmui/hui_fields.h).
#include "hmui/hui_format.h"

#include <cstring>

#include "hmui/hui_fields.h"

namespace {

// Turns the bytes of build files and of the image catalogue into record structs and back, with one
// decoder and one encoder that follow the field tables. The parsers check the bounds of a record
// array before DecodeRecord touches it, because DecodeRecord makes no bounds check of its own. The
// writers work out or store the counts first and then append the records in that same order.
// ReadArray and WriteArray pick the layout by control type, so the type number and the struct
// passed with it must belong together.
uint32_t ReadU32(const uint8_t *p)
{
    // The casts come before the shifts because a byte would otherwise be promoted to int, which
    // cannot hold a high byte of 0x80 or more shifted by 24. Bytes 01 02 00 00 give 1 + 2 * 256 =
    // 513.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void PutU32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

// Fills the record's struct from its bytes (a buffer known to hold the
// record); false when a name does not end inside its width (the copy is
// ended all the same).
bool DecodeRecord(const HuiRecordLayout &layout, const uint8_t *raw, void *record)
{
    uint8_t *out = static_cast<uint8_t *>(record);
    bool ok = true;
    for (size_t i = 0; i < layout.count; i++) {
        const HuiField &f = layout.fields[i];
        const uint8_t *p = raw + f.at;
        uint8_t *m = out + f.member;
        switch (f.kind) {
        case HUI_FIELD_INT: {
            uint32_t v = ReadU32(p);
            // memcpy carries the bits over unchanged, so signed numbers and colours share this
            // path.
            memcpy(m, &v, 4);
            break;
        }
        case HUI_FIELD_BYTE:
            *m = *p;
            break;
        case HUI_FIELD_INTS:
            for (int k = 0; k < f.count; k++) {
                uint32_t v = ReadU32(p + 4 * k);
                memcpy(m + 4 * k, &v, 4);
            }
            break;
        case HUI_FIELD_NAME: {
            const void *end = memchr(p, 0, f.count);
            if (!end)
                ok = false;
            // Without a terminator the first count - 1 bytes are kept, 63 of a 64-byte name, so
            // the memset below still has a byte to end the copy with. It also clears whatever
            // followed the terminator in the file.
            size_t n = end ? (size_t)((const uint8_t *)end - p) : (size_t)f.count - 1;
            memcpy(m, p, n);
            memset(m + n, 0, f.count - n);
            break;
        }
        default:
            break;   // a pad holds nothing
        }
    }
    return ok;
}

// Appends the record's bytes: names are cut to their width less one and
// padded with zeros, pads are zeros.
void EncodeRecord(const HuiRecordLayout &layout, const void *record, std::string *out)
{
    const uint8_t *in = static_cast<const uint8_t *>(record);
    size_t start = out->size();
    // Growing with zeros first leaves pads and name tails already written. The raw pointer is
    // taken afterwards because the append can move the string's storage.
    out->append(layout.size, '\0');
    uint8_t *raw = reinterpret_cast<uint8_t *>(out->data()) + start;
    for (size_t i = 0; i < layout.count; i++) {
        const HuiField &f = layout.fields[i];
        uint8_t *p = raw + f.at;
        const uint8_t *m = in + f.member;
        switch (f.kind) {
        case HUI_FIELD_INT: {
            uint32_t v;
            memcpy(&v, m, 4);
            PutU32(p, v);
            break;
        }
        case HUI_FIELD_BYTE:
            *p = *m;
            break;
        case HUI_FIELD_INTS:
            for (int k = 0; k < f.count; k++) {
                uint32_t v;
                memcpy(&v, m + 4 * k, 4);
                PutU32(p + 4 * k, v);
            }
            break;
        case HUI_FIELD_NAME:
            // Stopping one short of the width keeps the last byte zero, as DecodeRecord demands: a
            // 67-byte title holds at most 66 characters.
            memcpy(p, m, strnlen((const char *)m, (size_t)f.count - 1));
            break;
        default:
            break;
        }
    }
}

// T must be the struct that huiControlLayouts[type] describes, since fields are stored at byte
// offsets inside it. A failure on a name leaves the records decoded so far in out.
template <typename T>
bool ReadArray(const uint8_t *data, size_t size, const HuiHeader &h, int type, std::vector<T> *out,
               const char **reason)
{
    const HuiRecordLayout &layout = huiControlLayouts[type];
    int32_t count = h.count[type], offset = h.offset[type];
    out->clear();
    if (count < 0) {
        *reason = "negative count";
        return false;
    }
    // The offset of an empty array is not looked at; huiWrite stores 0 there.
    if (count == 0)
        return true;
    // The sum is made in 64 bits: 2,000,000,000 menu records of 1272 bytes come to
    // 2,544,000,000,000, which would wrap in 32. Testing before the resize also keeps a false
    // count from allocating anything.
    if (offset < 0 || (uint64_t)offset + (uint64_t)count * layout.size > (uint64_t)size) {
        *reason = "records past the end of the file";
        return false;
    }
    out->resize((size_t)count);
    for (int32_t i = 0; i < count; i++)
        if (!DecodeRecord(layout, data + (size_t)offset + (size_t)i * layout.size, &(*out)[(size_t)i])) {
            *reason = "unended name";
            return false;
        }
    return true;
}

template <typename T> void WriteArray(int type, const std::vector<T> &records, std::string *out)
{
    for (const T &r : records)
        EncodeRecord(huiControlLayouts[type], &r, out);
}

}  // namespace

size_t huiRecordSize(int type)
{
    return type >= 0 && type < (int)HUI_CONTROL_TYPES ? huiControlLayouts[type].size : 0;
}

bool huiParse(const uint8_t *data, size_t size, HuiFile *out, const char **reason)
{
    // Gives the helpers somewhere to write when the caller wants no reason, so they can store
    // through the pointer without a test.
    static const char *dummy;
    if (!reason)
        reason = &dummy;
    *out = HuiFile();
    if (!data || size < HUI_HEADER_SIZE) {
        *reason = "shorter than its header";
        return false;
    }
    HuiHeader &h = out->header;
    bool named = DecodeRecord(huiHeaderLayout, data, &h);
    // Tested before the names, so a file of another version is reported as that even if its name
    // fields do not end.
    if (h.version != HMUI_BUILD_VERSION) {
        *reason = "wrong version";
        return false;
    }
    if (!named) {
        *reason = "unended name";
        return false;
    }
    // With the flag at 0 the stored counts and offsets are ignored and the vectors stay empty.
    if (!h.hasControls)
        return true;
    // The chain stops at the first array that fails, so the reason belongs to that one and the
    // later vectors stay empty.
    return ReadArray(data, size, h, 0, &out->windows, reason) && ReadArray(data, size, h, 1, &out->buttons, reason) &&
           ReadArray(data, size, h, 2, &out->textBoxes, reason) &&
           ReadArray(data, size, h, 3, &out->listBoxes, reason) &&
           ReadArray(data, size, h, 4, &out->scrollBars, reason) && ReadArray(data, size, h, 5, &out->menus, reason);
}

// Works on a copy of the header, whose stored counts and offsets are replaced. hasControls is
// written as the caller set it, and huiParse skips the arrays when it is 0.
std::string huiWrite(const HuiFile &f)
{
    HuiHeader h = f.header;
    h.version = HMUI_BUILD_VERSION;
    h.unused1 = 0;
    h.unused2 = 0;
    const size_t counts[HUI_CONTROL_TYPES] = {f.windows.size(),   f.buttons.size(),    f.textBoxes.size(),
                                              f.listBoxes.size(), f.scrollBars.size(), f.menus.size()};
    // the arrays follow the header in type order
    size_t at = HUI_HEADER_SIZE;
    for (int t = 0; t < (int)HUI_CONTROL_TYPES; t++) {
        h.count[t] = (int32_t)counts[t];
        // Two windows and one button give windows at 228 and buttons at 228 + 2 * 172 = 572, with
        // the file ending at 716.
        h.offset[t] = counts[t] ? (int32_t)at : 0;
        at += counts[t] * huiRecordSize(t);
    }
    std::string out;
    out.reserve(at);
    EncodeRecord(huiHeaderLayout, &h, &out);
    WriteArray(0, f.windows, &out);
    WriteArray(1, f.buttons, &out);
    WriteArray(2, f.textBoxes, &out);
    WriteArray(3, f.listBoxes, &out);
    WriteArray(4, f.scrollBars, &out);
    WriteArray(5, f.menus, &out);
    return out;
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
    // Read as signed, so a stored count of 0x80000000 or more turns negative and is refused below.
    int32_t n = (int32_t)ReadU32(data);
    if (n < 0) {
        *reason = "negative count";
        return false;
    }
    // Three records need 4 + 3 * 144 = 436 bytes; bytes beyond the last record are accepted.
    if (4 + (uint64_t)n * HUI_CATALOG_RECORD_SIZE > (uint64_t)size) {
        *reason = "records past the end of the file";
        return false;
    }
    out->resize((size_t)n);
    for (int32_t i = 0; i < n; i++)
        if (!DecodeRecord(huiCatalogLayout, data + 4 + (size_t)i * HUI_CATALOG_RECORD_SIZE, &(*out)[(size_t)i])) {
            *reason = "unended name";
            return false;
        }
    return true;
}

std::string catalogWrite(const std::vector<HuiCatalogRecord> &records)
{
    std::string out(4, '\0');
    PutU32(reinterpret_cast<uint8_t *>(out.data()), (uint32_t)records.size());
    for (const HuiCatalogRecord &c : records)
        EncodeRecord(huiCatalogLayout, &c, &out);
    return out;
}
