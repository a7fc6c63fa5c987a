// The field tables of the scenario file's sections: a table per section
// (or block) with a row per key that says how the key's value is read, where
// it is kept, how a saved game writes it back and where it is found for the
// dump; the one loop that reads a section's keys by its table, the writer
// that walks a table in its order, and the accessors of a row's field.  Keys
// with rules of their own (blocks, lists, names looked up) keep their own
// reader and writer, named by their row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

struct IDSet;
struct TextReader;

// How a key's value is read (the value readers of value_readers.h).
enum FieldRead : uint8_t {
    READ_NONE,        // no key of the reader: the row is written only
    READ_TEXT,        // the joined words (ReadTextValue)
    READ_WORD,        // the first word (ReadStrValue)
    READ_INT,         // ReadIntValue
    READ_LONG,        // ReadLongValue, not quiet
    READ_UNSIGNED,    // ReadUnsignedValue, not quiet
    READ_FLOAT,       // ReadFloatValue
    READ_CHAR,        // ReadCharValue
    READ_PARAGRAPHS,  // ReadParagraphs, on to the token after ":end"
    READ_BLOCK,       // a block of keys by the row's block table into the same
                      // record, on to the token after the block's ":end"
    READ_OWN,         // the row's own reader
};

// What a read value does to its field.
enum FieldKeep : uint8_t {
    KEEP_VALUE,        // the number, or the text cut to the field
    KEEP_NOTHING,      // read and dropped
    KEEP_TRUE,         // "true" (any case) sets, anything else clears
    KEEP_SET_TRUE,     // "true" sets, anything else leaves the field
    KEEP_CLEAR_FALSE,  // "false" clears, anything else leaves the field
    KEEP_NOT_FALSE,    // "false" clears, anything else sets
    KEEP_NOT_FALSE_NO, // "False" or "No" clears, anything else sets
};

// When and how a saved game writes a row.
enum FieldWrite : uint8_t {
    WRITE_NEVER,       // the reader's only (or written by another row's writer)
    WRITE_ALWAYS,      // the value, also 0, empty or false
    WRITE_IF_SET,      // a number not 0, a text not empty, a set flag
    WRITE_OWN,         // the row's own writer
};

// Details of a written line, or-ed.
enum FieldStyle : uint8_t {
    STYLE_CAPITAL = 1,   // a flag as "True"/"False" (else "true"/"false")
    STYLE_WIDE_KEY = 2,  // two blanks after the key
    STYLE_WIDE_END = 4,  // two blanks before ":end"
    STYLE_FLAG = 8,      // a number field written as a flag (the rows only written)
};

// The C type of a field.
enum FieldType : uint8_t {
    TYPE_NONE,
    TYPE_I32,
    TYPE_U32,
    TYPE_U16,
    TYPE_U8,
    TYPE_BOOL,
    TYPE_FLOAT,
    TYPE_DOUBLE,
    TYPE_CHARS,     // a character array of size bytes
    TYPE_TEXT,      // a pointer to a text (NULL is empty)
    TYPE_SET,       // an id set (IDSet *), for its row's own writer
};

template <typename T> constexpr uint8_t FieldTypeOf()
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int32_t>)
        return TYPE_I32;
    else if constexpr (std::is_same_v<U, uint32_t>)
        return TYPE_U32;
    else if constexpr (std::is_same_v<U, uint16_t>)
        return TYPE_U16;
    else if constexpr (std::is_same_v<U, uint8_t>)
        return TYPE_U8;
    else if constexpr (std::is_same_v<U, bool>)
        return TYPE_BOOL;
    else if constexpr (std::is_same_v<U, float>)
        return TYPE_FLOAT;
    else if constexpr (std::is_same_v<U, double>)
        return TYPE_DOUBLE;
    else if constexpr (std::is_array_v<U> && std::is_same_v<std::remove_extent_t<U>, char>)
        return TYPE_CHARS;
    else if constexpr (std::is_same_v<U, char *> || std::is_same_v<U, const char *>)
        return TYPE_TEXT;
    else if constexpr (std::is_same_v<U, IDSet *>)
        return TYPE_SET;
    else
        static_assert(sizeof(T) == 0, "a field of a type the tables do not know");
}

// Where a value is kept: a member of the object handed to the reader or the
// writer (a section record, a model record), or a global.
struct FieldPlace {
    uint8_t type;       // FieldType; TYPE_NONE: nowhere
    uint32_t size;      // bytes of the field
    size_t offset;      // in the object, when global is NULL
    void *global;
};

#define FIELD_OF(Record, member) \
    FieldPlace{FieldTypeOf<decltype(Record::member)>(), (uint32_t)sizeof(Record::member), offsetof(Record, member), nullptr}
#define FIELD_AT(variable) \
    FieldPlace{FieldTypeOf<decltype(variable)>(), (uint32_t)sizeof(variable), 0, (void *)&(variable)}

struct SectionField;
struct SectionTable;

// A row's own reader: called with the key current, returns with the token
// after the value (the next key) current; false when the text ended or the
// value failed.
typedef bool (*FieldReader)(TextReader *r, void *record, const SectionField *row);
// Called after a value of the row was read and kept.
typedef void (*FieldThen)(void *record, const SectionField *row);
// A row's own writer: the whole of its lines for the object; place is where
// the writer of this kind finds the row's value.
typedef void (*FieldWriter)(FILE *out, const SectionTable *table, const SectionField *row, const void *object,
                            const FieldPlace *place);
// The text a row writes for the object into buffer (or a text of its own);
// NULL writes no line.
typedef const char *(*FieldValue)(const SectionField *row, const void *object, const FieldPlace *place,
                                  char *buffer, size_t size);

// Declarations and definitions of the functions above.
#define FIELD_READER(name) bool name(TextReader *r, void *record, const SectionField *row)
#define FIELD_THEN(name) void name(void *record, const SectionField *row)
#define FIELD_WRITER(name) \
    void name(FILE *out, const SectionTable *table, const SectionField *row, const void *object, const FieldPlace *place)
#define FIELD_VALUE(name)                                                                                        \
    const char *name(const SectionField *row, const void *object, const FieldPlace *place, char *buffer,        \
                     size_t size)

struct SectionField {
    const char *key;        // as a saved game writes it (matched without regard to case);
                            // NULL: a written line of no key (fixed) or lines of its writer
    uint8_t read;           // FieldRead
    uint8_t keep;           // FieldKeep
    uint8_t write;          // FieldWrite
    uint8_t style;          // FieldStyle
    uint8_t kinds;          // the record kinds of the table that have the key; 0 all
    FieldPlace into;        // where the reader keeps the value
    FieldPlace from;        // where the writer finds it (and the dump)
    FieldReader own;        // READ_OWN
    FieldThen then;
    FieldWriter writer;     // WRITE_OWN
    FieldValue value;       // the written text, in place of from
    const char *fixed;      // a fixed written value, in place of from
    const char *indent;     // NULL: the table's
    const SectionTable *block;  // READ_BLOCK
};

// A key that no row has.
enum UnknownKey : uint8_t {
    UNKNOWN_SKIP_VALUE,   // skipped with its value
    UNKNOWN_SKIP_KEY,     // only the key is skipped: its words are read as keys in turn
    UNKNOWN_FAILS,        // the block fails (the reader returns false with the key current)
};

// What a table's extra reader did with the current key.
enum { OTHER_NOT_THEIRS = 1, OTHER_CONSUMED = 0, OTHER_FAILED = -1 };

struct SectionTable {
    const char *name;             // for the tests: "USER:", "USER: DACGroups:"
    const SectionField *rows;
    int count;
    const char *indent;           // of the written keys
    const char *unmatched;        // the listed and counted line of an unknown key; NULL: none
    const char *unmatchedToken;   // NULL: the key
    uint8_t unknown;              // UnknownKey
    // Keys that no row has but that the section takes (settings): one of
    // the OTHER_ results; tried before the rows are.
    int (*other)(TextReader *r, void *record);
};

#define SECTION_ROWS(array) .rows = array, .count = (int)(sizeof(array) / sizeof((array)[0]))

// The row of the key among those of the kind (0: any kind); NULL none.
const SectionField *SectionFieldFind(const SectionTable *table, const char *key, int kind = 0);

// The row that writes the key for the kind (0: any kind); NULL none.
const SectionField *SectionFieldWritten(const SectionTable *table, const char *key, int kind = 0);

// Reads the first key and every key after it up to the section's (or
// block's) ":end", which is left current: each key by its row, a key no row
// of the kind has by the table's extra reader, then by its rule for unknown
// keys.  False when the text ended or a value failed.
bool ReadSectionFields(TextReader *r, const SectionTable *table, void *record, int kind = 0);
// The same with the first key already current.
bool ReadSectionFieldsFrom(TextReader *r, const SectionTable *table, void *record, int kind = 0);
// Reads the value of the current key by its row (the generic readers).
bool ReadFieldValue(TextReader *r, const SectionField *row, void *record);

// Writes the rows of the kind (0: every row) in the table's order for the
// object; fromRecord takes the values where the reader keeps them.
void WriteSectionFields(FILE *out, const SectionTable *table, const void *object, int kind = 0,
                        bool fromRecord = false);
// Writes the one row (its rule, its value).
void WriteSectionField(FILE *out, const SectionTable *table, const SectionField *row, const void *object,
                       bool fromRecord = false);
// A key line of the row with a value text: indent, key, value, ":end".
void WriteFieldLine(FILE *out, const SectionTable *table, const SectionField *row, const char *value);

// The field of a place in the object (or the global).
void *FieldAddress(const FieldPlace *place, void *object);
const void *FieldAddress(const FieldPlace *place, const void *object);
// A number field as an int (flags 0 or 1); a float as its int part.
int32_t FieldInt(const FieldPlace *place, const void *object);
float FieldFloat(const FieldPlace *place, const void *object);
bool FieldFlag(const FieldPlace *place, const void *object);
// A text field ("" for none).
const char *FieldText(const FieldPlace *place, const void *object);
// An id set field (NULL for none).
IDSet *FieldSet(const FieldPlace *place, const void *object);
