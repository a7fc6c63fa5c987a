// The loop that reads a section's keys by its field table, the generic value
// readers of a row, and the writer that walks a table.
#include "scenario/section_fields.h"

#include <cstdint>
#include <cstring>

#include "scenario/save_game.h"
#include "scenario/section_helpers.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

// A place with a global ignores the object; otherwise the offset counts bytes from the object's
// start. With neither a global nor an object the result is null, which the typed readers and
// setters below take as "no field".
void *FieldAddress(const FieldPlace *place, void *object)
{
    if (place->global)
        return place->global;
    return object ? (char *)object + place->offset : nullptr;
}

const void *FieldAddress(const FieldPlace *place, const void *object)
{
    if (place->global)
        return place->global;
    return object ? (const char *)object + place->offset : nullptr;
}

int32_t FieldInt(const FieldPlace *place, const void *object)
{
    const void *at = FieldAddress(place, object);
    if (!at)
        return 0;
    // The declared type decides how the bytes are read, so it must match the real member.
    // Fractions are cut towards zero (2.9 gives 2, -2.9 gives -2), and text and set fields give 0.
    switch (place->type) {
    case TYPE_I32: return *(const int32_t *)at;
    case TYPE_U32: return (int32_t)*(const uint32_t *)at;
    case TYPE_U16: return *(const uint16_t *)at;
    case TYPE_U8: return *(const uint8_t *)at;
    case TYPE_BOOL: return *(const bool *)at ? 1 : 0;
    case TYPE_FLOAT: return (int32_t)*(const float *)at;
    case TYPE_DOUBLE: return (int32_t)*(const double *)at;
    default: return 0;
    }
}

float FieldFloat(const FieldPlace *place, const void *object)
{
    const void *at = FieldAddress(place, object);
    if (!at)
        return 0;
    // Floating fields are read directly because FieldInt would cut 0.5 to 0.
    if (place->type == TYPE_FLOAT)
        return *(const float *)at;
    if (place->type == TYPE_DOUBLE)
        return (float)*(const double *)at;
    return (float)FieldInt(place, object);
}

bool FieldFlag(const FieldPlace *place, const void *object)
{
    return FieldInt(place, object) != 0;
}

const char *FieldText(const FieldPlace *place, const void *object)
{
    const void *at = FieldAddress(place, object);
    if (!at)
        return "";
    // A TYPE_CHARS field is the character array itself, while a TYPE_TEXT field holds a pointer to
    // the text and needs one more step. A null pointer becomes "", so callers never get null.
    if (place->type == TYPE_CHARS)
        return (const char *)at;
    if (place->type == TYPE_TEXT) {
        const char *text = *(const char *const *)at;
        return text ? text : "";
    }
    return "";
}

// Returns the pointer stored in the field, not a copy, so changes made through it reach the
// object's own set.
IDSet *FieldSet(const FieldPlace *place, const void *object)
{
    const void *at = FieldAddress(place, object);
    return at && place->type == TYPE_SET ? *(IDSet *const *)at : nullptr;
}

static void SetInt(const FieldPlace *place, void *object, int32_t value)
{
    void *at = FieldAddress(place, object);
    if (!at)
        return;
    // Narrow fields keep the low bits: 300 stored in a TYPE_U8 field becomes 44. Text and set
    // fields are left untouched.
    switch (place->type) {
    case TYPE_I32: *(int32_t *)at = value; break;
    case TYPE_U32: *(uint32_t *)at = (uint32_t)value; break;
    case TYPE_U16: *(uint16_t *)at = (uint16_t)value; break;
    case TYPE_U8: *(uint8_t *)at = (uint8_t)value; break;
    case TYPE_BOOL: *(bool *)at = value != 0; break;
    case TYPE_FLOAT: *(float *)at = (float)value; break;
    case TYPE_DOUBLE: *(double *)at = value; break;
    default: break;
    }
}

static void SetFloat(const FieldPlace *place, void *object, float value)
{
    void *at = FieldAddress(place, object);
    if (!at)
        return;
    if (place->type == TYPE_FLOAT)
        *(float *)at = value;
    else if (place->type == TYPE_DOUBLE)
        *(double *)at = value;
    else
        SetInt(place, object, (int32_t)value);
}

// The keep modes that turn a text into a truth value. WriteSectionField asks this to write such a
// field as a word even when it is stored as an integer, so a new mode of this sort belongs here as
// well as in KeepText.
static bool IsFlagKeep(uint8_t keep)
{
    return keep == KEEP_TRUE || keep == KEEP_SET_TRUE || keep == KEEP_CLEAR_FALSE || keep == KEEP_NOT_FALSE ||
           keep == KEEP_NOT_FALSE_NO;
}

// A text or word value into its field.
static void KeepText(const SectionField *row, void *record, const char *text)
{
    const FieldPlace *place = &row->into;
    // The modes differ in what they do with other words. For "no", KEEP_CLEAR_FALSE leaves the
    // field as it was, while KEEP_NOT_FALSE stores 1. KEEP_SET_TRUE and KEEP_CLEAR_FALSE can each
    // move the field one way only, so a start value survives any other text.
    switch (row->keep) {
    case KEEP_VALUE:
        // Only a character array inside the record takes the text; place->size is handed on as the
        // room it has.
        if (place->type == TYPE_CHARS)
            CopyText((char *)FieldAddress(place, record), place->size, text);
        break;
    case KEEP_TRUE: SetInt(place, record, IsTrueText(text)); break;
    case KEEP_SET_TRUE:
        if (IsTrueText(text))
            SetInt(place, record, 1);
        break;
    case KEEP_CLEAR_FALSE:
        if (TextEqualsNoCase(text, "false"))
            SetInt(place, record, 0);
        break;
    case KEEP_NOT_FALSE: SetInt(place, record, !TextEqualsNoCase(text, "false")); break;
    case KEEP_NOT_FALSE_NO: SetInt(place, record, !IsFalseOrNoText(text)); break;
    default: break;
    }
}

bool ReadFieldValue(TextReader *r, const SectionField *row, void *record)
{
    // KEEP_NOTHING still reads the value, so that the reader moves past it, and the row's then
    // hook still runs.
    bool keep = row->keep != KEEP_NOTHING;
    switch (row->read) {
    case READ_TEXT: {
        char text[VALUE_TEXT_SIZE];
        if (!ReadTextValue(text, r, sdfToken, 1))
            return false;
        if (keep)
            KeepText(row, record, text);
        break;
    }
    case READ_WORD: {
        char word[VALUE_WORD_SIZE];
        if (!ReadStrValue(word, r, sdfToken))
            return false;
        if (keep)
            KeepText(row, record, word);
        break;
    }
    case READ_INT:
    case READ_LONG:
    case READ_UNSIGNED: {
        int32_t value;
        // All three readers deliver into one int32_t; for a TYPE_U32 field SetInt casts it back to
        // unsigned.
        bool read = row->read == READ_INT        ? ReadIntValue(&value, r, sdfToken)
                    : row->read == READ_LONG     ? ReadLongValue(&value, r, sdfToken, false)
                                                 : ReadUnsignedValue(&value, r, sdfToken, false);
        if (!read)
            return false;
        if (keep)
            SetInt(&row->into, record, value);
        break;
    }
    case READ_FLOAT: {
        float value;
        if (!ReadFloatValue(&value, r, sdfToken))
            return false;
        if (keep)
            SetFloat(&row->into, record, value);
        break;
    }
    case READ_CHAR: {
        char c;
        if (!ReadCharValue(&c, r, sdfToken))
            return false;
        // Without the cast a character above 127 would turn negative where char is signed: 0xE9
        // would give -23 instead of 233.
        if (keep)
            SetInt(&row->into, record, (unsigned char)c);
        break;
    }
    case READ_PARAGRAPHS: {
        // One static buffer serves every call and the next paragraph value overwrites it, so
        // KeepText has to copy the text out before then.
        static char paragraphs[PARAGRAPH_TEXT_SIZE];
        char name[TEXT_TOKEN_SIZE];
        // The name is the key without its last character: "Notes:" gives "Notes".
        snprintf(name, sizeof name, "%.*s", (int)(strlen(row->key) - 1), row->key);
        if (!ReadParagraphs(r, paragraphs, name, true))
            return false;
        if (keep)
            KeepText(row, record, paragraphs);
        break;
    }
    case READ_BLOCK:
        // The block fills the same record, so its offsets count from the same start. Its loop
        // stops on the block's end token; NextKey steps past that, or the enclosing loop would
        // take it for its own end.
        if (!ReadSectionFields(r, row->block, record) || !NextKey(r))
            return false;
        break;
    default:
        return false;
    }
    // Runs after the value is stored, so the hook can rely on the field; a failed read returns
    // before reaching it.
    if (row->then)
        row->then(record, row);
    return true;
}

static inline char FirstLower(const char *text)
{
    char c = text[0];
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// The rows a key is looked for among, by the hash of their keys folded to
// lower case: made at the first look-up among a table's rows (every table's
// rows are a constant array; a table itself may be made anew, as the tests
// do, so the index goes by the rows), so that a key is compared with the
// rows of its hash alone, in their order.
namespace {
enum { KEY_SLOTS = 256, KEY_TABLES = 64 };

// An open-addressing table over one rows array. Both rows and count identify it, so a table that
// shares the rows but has another length gets its own index.
struct KeyIndex {
    const SectionField *rows;
    int count;
    uint32_t hash[KEY_SLOTS];
    int16_t row[KEY_SLOTS];   // -1: a free slot
};

// Entries are added and never removed or moved, which keeps lastKeyIndex valid. A look-up changes
// this shared state even though its table is const.
KeyIndex keyIndexes[KEY_TABLES];
int keyIndexCount = 0;
const KeyIndex *lastKeyIndex = nullptr;

// 32-bit FNV-1a over the key with A-Z folded to lower case. Keys that TextEqualsNoCase finds equal
// must hash alike, otherwise the index would miss them.
uint32_t KeyHash(const char *key)
{
    uint32_t h = 2166136261u;
    for (; *key; key++) {
        char c = *key;
        h ^= (uint8_t)((c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c);
        h *= 16777619u;
    }
    return h;
}

// The table's index; null when the table has too many rows for one or no
// index is left (the rows are then walked).
const KeyIndex *KeyIndexOf(const SectionTable *table)
{
    if (lastKeyIndex && lastKeyIndex->rows == table->rows && lastKeyIndex->count == table->count)
        return lastKeyIndex;
    for (int i = 0; i < keyIndexCount; i++)
        if (keyIndexes[i].rows == table->rows && keyIndexes[i].count == table->count)
            return lastKeyIndex = &keyIndexes[i];
    // At most half the slots are filled, so a probe always meets a free one and ends. 128 rows
    // still fit; 129 would need 258 slots and are walked instead.
    if (keyIndexCount == KEY_TABLES || table->count * 2 > KEY_SLOTS)
        return nullptr;
    KeyIndex *x = &keyIndexes[keyIndexCount++];
    x->rows = table->rows;
    x->count = table->count;
    for (int s = 0; s < KEY_SLOTS; s++)
        x->row[s] = -1;
    for (int i = 0; i < table->count; i++) {
        const SectionField *row = &table->rows[i];
        // Rows that are not read stay out of the index, as they do in the plain walk of
        // SectionFieldFind.
        if (row->read == READ_NONE)
            continue;
        uint32_t h = KeyHash(row->key);
        uint32_t s = h % KEY_SLOTS;
        // A taken slot sends the row to the next one, wrapping from 255 to 0. Entering rows in
        // table order keeps repeated keys in that order, so the earliest row is met first.
        while (x->row[s] >= 0)
            s = (s + 1) % KEY_SLOTS;
        x->hash[s] = h;
        x->row[s] = (int16_t)i;
    }
    return lastKeyIndex = x;
}
}   // namespace

const SectionField *SectionFieldFind(const SectionTable *table, const char *key, int kind)
{
    if (const KeyIndex *x = KeyIndexOf(table)) {
        // The rows of one hash lie along its run of slots in their order.
        uint32_t h = KeyHash(key);
        for (uint32_t s = h % KEY_SLOTS; x->row[s] >= 0; s = (s + 1) % KEY_SLOTS) {
            // Different hashes can share a run of slots: 5 and 261 both start at slot 5.
            if (x->hash[s] != h)
                continue;
            const SectionField *row = &table->rows[x->row[s]];
            // kinds is a bit mask, and zero on either side means no restriction. Kind 2 accepts a
            // row with kinds 6 and passes over one with kinds 4; the search then goes on, so one
            // key can have separate rows for separate kinds.
            if (kind && row->kinds && !(row->kinds & kind))
                continue;
            if (TextEqualsNoCase(key, row->key))
                return row;
        }
        return nullptr;
    }
    // Every key of a section is looked for among its rows: the first letter
    // tells most rows apart without a call.
    char first = FirstLower(key);
    // Must choose the same row as the index does: the first one that is read, fits the kind and
    // has the key.
    for (int i = 0; i < table->count; i++) {
        const SectionField *row = &table->rows[i];
        if (row->read == READ_NONE)
            continue;
        if (kind && row->kinds && !(row->kinds & kind))
            continue;
        if (FirstLower(row->key) == first && TextEqualsNoCase(key, row->key))
            return row;
    }
    return nullptr;
}

// The counterpart of SectionFieldFind for writing. It skips rows that are never written instead of
// rows that are never read, so the two can return different rows for one key.
const SectionField *SectionFieldWritten(const SectionTable *table, const char *key, int kind)
{
    for (int i = 0; i < table->count; i++) {
        const SectionField *row = &table->rows[i];
        if (row->write == WRITE_NEVER || !row->key)
            continue;
        if (kind && row->kinds && !(row->kinds & kind))
            continue;
        if (TextEqualsNoCase(key, row->key))
            return row;
    }
    return nullptr;
}

bool ReadSectionFieldsFrom(TextReader *r, const SectionTable *table, void *record, int kind)
{
    // sdfToken must hold a key on entry, and whatever handles a key must leave the next one there,
    // or the loop would see the same key again. On success the end token is still in sdfToken.
    while (!TokenIsEnd(sdfToken)) {
        if (table->other) {
            // The table's hook sees each key before the rows do and can take it over; any result
            // besides failed and consumed passes the key on to the rows.
            int done = table->other(r, record);
            if (done == OTHER_FAILED)
                return false;
            if (done == OTHER_CONSUMED)
                continue;
        }
        if (const SectionField *row = SectionFieldFind(table, sdfToken, kind)) {
            bool read = row->read == READ_OWN ? row->own(r, record, row) : ReadFieldValue(r, row, record);
            if (!read)
                return false;
            continue;
        }
        // Reported before skipping, because the skip replaces the token that the message names.
        if (table->unmatched)
            ReportCounted(table->unmatched, table->unmatchedToken ? table->unmatchedToken : sdfToken);
        if (table->unknown == UNKNOWN_FAILS)
            return false;
        if (!(table->unknown == UNKNOWN_SKIP_KEY ? NextKey(r) : SkipValue(r)))
            return false;
    }
    return true;
}

// For callers that have not yet read the first key; ReadSectionFieldsFrom is for those that have.
bool ReadSectionFields(TextReader *r, const SectionTable *table, void *record, int kind)
{
    if (!NextKey(r))
        return false;
    return ReadSectionFieldsFrom(r, table, record, kind);
}

void WriteFieldLine(FILE *out, const SectionTable *table, const SectionField *row, const char *value)
{
    // The row's indent wins over the table's. Key "Name:" with value "Bob" and no styles gives
    // "Name: Bob :end"; each wide style doubles the space on its side of the value.
    const char *indent = row->indent ? row->indent : table->indent ? table->indent : "";
    fprintf(out, "%s%s%s%s%s:end\n", indent, row->key, (row->style & STYLE_WIDE_KEY) ? "  " : " ", value,
            (row->style & STYLE_WIDE_END) ? "  " : " ");
}

void WriteSectionField(FILE *out, const SectionTable *table, const SectionField *row, const void *object,
                       bool fromRecord)
{
    if (row->write == WRITE_NEVER)
        return;
    // into is the place that reading fills and from is a separate source, so one table can write
    // either kind of object. The caller's flag must match the object passed.
    const FieldPlace *place = fromRecord ? &row->into : &row->from;
    // A row without a key is literal text. fputs adds no line break, so the text has to bring its
    // own, and the test comes first because the code below uses row->key.
    if (!row->key && row->fixed) {
        fputs(row->fixed, out);
        return;
    }
    if (row->write == WRITE_OWN) {
        if (row->writer)
            row->writer(out, table, row, object, place);
        return;
    }
    if (row->read == READ_PARAGRAPHS) {
        char name[TEXT_TOKEN_SIZE];
        // Cuts the key just as READ_PARAGRAPHS does, so writing and reading use the same name.
        snprintf(name, sizeof name, "%.*s", (int)(strlen(row->key) - 1), row->key);
        SaveParagraphText(out, FieldText(place, object), name);
        return;
    }
    char buffer[64];
    const char *text = nullptr;
    if (row->fixed) {
        // A fixed value with a key is written even under WRITE_IF_SET, since there is no field to
        // test.
        text = row->fixed;
    } else if (row->value) {
        // The function may format into buffer or return other text; null drops the line whatever
        // the write mode.
        text = row->value(row, object, place, buffer, sizeof buffer);
        if (!text)
            return;
        if (row->write == WRITE_IF_SET && !text[0])
            return;
    } else {
        bool set;
        // Tested before the numeric types so that an integer field holding a flag comes out as
        // "true" and not "1".
        if (IsFlagKeep(row->keep) || place->type == TYPE_BOOL || (row->style & STYLE_FLAG)) {
            set = FieldFlag(place, object);
            if (row->style & STYLE_CAPITAL)
                text = set ? "True" : "False";
            else
                text = set ? "true" : "false";
        } else if (place->type == TYPE_CHARS || place->type == TYPE_TEXT) {
            text = FieldText(place, object);
            set = text[0] != '\0';
        } else if (place->type == TYPE_DOUBLE) {
            double value = *(const double *)FieldAddress(place, object);
            // "%f" gives six decimals, so 0.5 becomes "0.500000". set looks at the number and not
            // the text, so a tiny non-zero value is still written, as "0.000000".
            snprintf(buffer, sizeof buffer, "%f", value);
            text = buffer;
            set = value != 0;
        } else if (place->type == TYPE_FLOAT) {
            float value = FieldFloat(place, object);
            snprintf(buffer, sizeof buffer, "%f", value);
            text = buffer;
            set = value != 0;
        } else {
            int32_t value = FieldInt(place, object);
            snprintf(buffer, sizeof buffer, "%d", (int)value);
            text = buffer;
            set = value != 0;
        }
        // Leaves out false, zero and empty values. A later read then finds no such key and the
        // field keeps its start value.
        if (row->write == WRITE_IF_SET && !set)
            return;
    }
    WriteFieldLine(out, table, row, text);
}

void WriteSectionFields(FILE *out, const SectionTable *table, const void *object, int kind, bool fromRecord)
{
    // Lines come out in row order, so the table's order is the order in the file. Rows are
    // filtered by kind with the same rule as in the look-ups.
    for (int i = 0; i < table->count; i++) {
        const SectionField *row = &table->rows[i];
        if (kind && row->kinds && !(row->kinds & kind))
            continue;
        WriteSectionField(out, table, row, object, fromRecord);
    }
}
