// The keys of the four story records in the scenario sections CONDITIONS:,
// OBJECTIVES:, PHASES: and TRIGGERS:, one table per record.  The loader
// (trigger_loader.cpp), the save writer (trigger_writers.cpp) and the dump
// (trigger_dump.cpp) walk the same tables: a row names the file's key, the
// record's field and the form of its value, when and how a saved game
// writes it, and its label and place in the dump's line.  Rows stand in
// the order a saved game writes them.  A key with rules of its own names
// its rule; each walker keeps the code of the rules it has beside its walk,
// and takes the value's form for a rule it does not name.
#pragma once
#include <cstdint>

enum StoryValue : uint8_t {
    STORY_TEXT,         // the tokens up to ":end" joined by blanks, cut to the field
    STORY_PARAGRAPHS,   // paragraph text: "(PARAGRAPH)" marks a blank line
    STORY_INT,          // an int32; an unreadable value leaves the field as it was
    STORY_LONG,         // an int64, read as a long and saved as its low 32 bits
    STORY_FLOAT,        // saved as "%.9g", which reads back as the same float
    STORY_FLAG,         // a char: "true" in any case sets it; saved "True" or "False"
    STORY_MASK,         // a 64-bit attack mask as "[n]" items
    STORY_PARAMETERS,   // int32[8]: "Parameter:" up to 8 times, P1..P8 in order, -1 unreadable
};

// How a saved game writes the key (bits; 0: always, on a line of its own
// after ten blanks).
enum StorySave : uint8_t {
    SAVE_IF_TEXT = 1,       // only a text that is not empty and does not begin with a line feed
    SAVE_IF_SET = 2,        // only a text that is not empty, a mask with bits
    SAVE_IF_POSITIVE = 4,   // only a number above 0
    SAVE_TABBED = 8,        // the line begins with three tabs and a blank
    SAVE_BLOCK = 16,        // paragraphs as a block: "     Key:", the text, "     :end //  Key"
    SAVE_NEVER = 32,        // not in the file: the dump's only
};

enum StoryRule : uint8_t {
    RULE_NONE,
    RULE_ZERO_WHEN_BAD,      // an unreadable number stores 0
    RULE_CONDITION_CLASS,    // the kind by its class keyword; "Register" fills P1 with 0
    RULE_TRIGGER_CLASS,      // the kind by its class keyword; "ShowObject" sets P5..P8 to 0
    RULE_FIXED_DELAY,        // kept positive with a mark; saved negated when marked
    RULE_TICKS_TILL_VALID,   // read and dropped: the registration derives it
    RULE_TICKS_TILL_GO_OFF,  // a trigger without it draws its delay when registered
    RULE_VALID,              // "false" clears pending; saved only as "false"
    RULE_SLAVE,              // one name a key, up to 10
    RULE_CONDITION_COUNTS,   // "Index:" and "Count:" pairs up to ":end"
    RULE_INTRINSIC_DELAYS,   // "Index:" and "IntrinsicDelay:" pairs up to ":end"
    RULE_CONDITION_LIST,     // the condition slots: names, connectives, parentheses
    RULE_TRIGGER_PARAMETER,  // kind 55: an attack mask into Profile; kind 70: a character
    RULE_SLOT_PARAMETER,     // "ConditionParameterN:" (N 1..25) of slot N-1; a key
                             // holding the text anywhere is one
    RULE_SLOT_PROFILE,       // "ConditionProfileN:", the same way
};

struct StoryKey {
    const char *key;         // the file's key without its colon; null: the dump's only
    uint8_t value;           // StoryValue
    uint8_t save;            // StorySave bits
    uint8_t rule;            // StoryRule
    uint32_t member;         // offset of the field in the record
    uint16_t size;           // bytes of a text field
    uint8_t dumpAt;          // place in the dump's line, from 1; 0: not dumped
    const char *dumpLabel;   // written before the value in the dump
};

struct StoryRecord {
    const char *item;        // the item's keyword without its colon, the dump's line start
    const StoryKey *keys;
    int count;
};

extern const StoryRecord phaseKeys;
extern const StoryRecord objectiveKeys;
extern const StoryRecord conditionKeys;
extern const StoryRecord triggerKeys;

// The row of a key as a file gives it (the token with its colon, any
// case); a slot key is matched by the text it holds, after every other
// key.  Null for a key of no row.
const StoryKey *StoryKeyFind(const StoryRecord &record, const char *token);
// The row that holds rule (the first), null none.
const StoryKey *StoryKeyWithRule(const StoryRecord &record, int rule);
