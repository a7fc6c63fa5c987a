// The user groups of discretionary access control ("DACGROUPS:") and the
// secrecy and integrity labels ("SECRECY:", "INTEGRITY:").
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "model/clearance.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

// Turns the group and label sections into Group and Clearance objects through key tables that fill
// a temporary record. A group is made or changed as soon as its InitialBackGroundCheck key is
// read, so one section can hold several. A label section makes a single Clearance, created before
// the reading and filled after it. Both use BackgroundCheckFromText, which gives 0 to 2 for None,
// Low and Medium in any letter case and 3 for every other word, misspelt ones included.
int BackgroundCheckFromText(const char *text)
{
    if (TextEqualsNoCase(text, "None"))
        return 0;
    if (TextEqualsNoCase(text, "Low"))
        return 1;
    if (TextEqualsNoCase(text, "Medium"))
        return 2;
    return 3;
}

// Takes exactly four capitals out of N, X and Y, in any order: YNXN passes, while YNX, ynxn and a
// null pointer don't.
bool IsRightsWord(const char *text)
{
    if (!text || strlen(text) != 4)
        return false;
    for (int i = 0; i < 4; i++)
        if (text[i] != 'N' && text[i] != 'X' && text[i] != 'Y')
            return false;
    return true;
}

// What a DACGROUPS: section says of the group being read.
struct GroupRecord {
    // Kept when the check key clears the other two, since the next Group key replaces it.
    char name[VALUE_TEXT_SIZE];
    char description[VALUE_TEXT_SIZE];
    char domain[VALUE_TEXT_SIZE];
};

// "InitialBackGroundCheck:" ends a group's keys: the group is made (a name
// already in use, PUBLIC among them, changes that group).
static FIELD_READER(ReadGroupCheck)
{
    GroupRecord *g = (GroupRecord *)record;
    char level[VALUE_TEXT_SIZE];
    if (!ReadTextValue(level, r, sdfToken, 1))
        return false;
    Group *group = nullptr;
    int existing = GroupFind(g->name);
    if (existing >= 0)
        group = GroupGetById(existing);
    if (!group)
        group = GroupCreate();
    // An existing PUBLIC group keeps the name it has; a new group, or any other existing one,
    // takes the name from the text.
    if (existing < 0 || !TextEqualsNoCase(g->name, "PUBLIC"))
        CopyText(group->name, sizeof group->name, g->name);
    CopyText(group->Description, sizeof group->Description, g->description);
    CopyText(group->Domain, sizeof group->Domain, g->domain);
    group->InitialBackGroundCheck = BackgroundCheckFromText(level);
    // Otherwise a following group without a description or domain would take over those of this
    // one.
    g->description[0] = '\0';
    g->domain[0] = '\0';
    debugPrint("Creating DAC Group: %s (%d)\n", group->name, GroupGetId(group));
    return true;
}

// The check row has no .into because its reader makes the group itself. It has to be the last key
// of a group, as a Description or Domain after it would go to the next one.
static const SectionField kGroupFields[] = {
    {.key = "Group:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_OF(GroupRecord, name),
     .from = FIELD_OF(Group, name)},
    // The reader keeps a description given before the group's last key.
    {.key = "Description:", .read = READ_TEXT, .write = WRITE_IF_SET, .into = FIELD_OF(GroupRecord, description),
     .from = FIELD_OF(Group, Description)},
    {.key = "Domain:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_OF(GroupRecord, domain),
     .from = FIELD_OF(Group, Domain)},
    {.key = "InitialBackGroundCheck:", .read = READ_OWN, .write = WRITE_ALWAYS,
     .from = FIELD_OF(Group, InitialBackGroundCheck), .own = ReadGroupCheck, .value = CheckLevelValue},
};

const SectionTable kGroupTable = {
    .name = "DACGROUPS:",
    SECTION_ROWS(kGroupFields),
    .indent = "     ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

int ReadDACGroups(TextReader *r)
{
    static GroupRecord g;
    // The record is static and still holds the last section's texts, so it has to be cleared on
    // each call.
    memset(&g, 0, sizeof g);
    return ReadSectionFields(r, &kGroupTable, &g) ? 0 : -1;
}

// What a SECRECY: or INTEGRITY: section says.
struct LabelRecord {
    char name[VALUE_TEXT_SIZE];
    char description[VALUE_TEXT_SIZE];
    // SecrecyValue and IntegrityValue both land in value, and their changes in valueChange;
    // ReadClearance picks the members of the label to copy them to.
    int32_t level, value, valueChange, attacker, attackerChange, check;
    // Created and destroyed by ReadClearance; ReadCategory only adds to it.
    IDSet *categories;
};

static FIELD_READER(ReadCategory)
{
    char c;
    if (!ReadCharValue(&c, r, sdfToken))
        return false;
    // A category is stored as its character code, so A is 65. The cast keeps codes over 127
    // positive where char is signed: 233 would otherwise arrive as -23.
    IDSetAdd(((LabelRecord *)record)->categories, (unsigned char)c);
    return true;
}

static FIELD_READER(ReadLabelCheck)
{
    char word[VALUE_WORD_SIZE];
    if (!ReadStrValue(word, r, sdfToken))
        return false;
    ((LabelRecord *)record)->check = BackgroundCheckFromText(word);
    return true;
}

#define LABEL(member) FIELD_OF(LabelRecord, member)
#define CLEARANCE(member) FIELD_OF(Clearance, member)

// SECRECY: and INTEGRITY: share their keys but for the two value names.
static const SectionField kLabelFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = LABEL(name), .from = CLEARANCE(Name)},
    {.key = "Description:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = LABEL(description),
     .from = CLEARANCE(Description)},
    {.key = "Level:", .read = READ_INT, .write = WRITE_ALWAYS, .into = LABEL(level), .from = CLEARANCE(Level)},
    {.key = "Category:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadCategory, .writer = WriteLabelCategories},
    {.key = "SecrecyValue:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = LABEL_KIND_SECRECY,
     .into = LABEL(value), .from = CLEARANCE(SecrecyValue)},
    {.key = "SecrecyValueChange:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = LABEL_KIND_SECRECY,
     .into = LABEL(valueChange), .from = CLEARANCE(SecrecyValueChange)},
    {.key = "IntegrityValue:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = LABEL_KIND_INTEGRITY,
     .into = LABEL(value), .from = CLEARANCE(IntegrityValue)},
    {.key = "IntegrityValueChange:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = LABEL_KIND_INTEGRITY,
     .into = LABEL(valueChange), .from = CLEARANCE(IntegrityValueChange)},
    {.key = "AttackerValue:", .read = READ_INT, .write = WRITE_ALWAYS, .into = LABEL(attacker),
     .from = CLEARANCE(AttackerValue)},
    {.key = "AttackerValueChange:", .read = READ_INT, .write = WRITE_ALWAYS, .into = LABEL(attackerChange),
     .from = CLEARANCE(AttackerValueChange)},
    {.key = "InitialBackGroundCheck:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = LABEL(check),
     .from = CLEARANCE(InitialBackGroundCheck), .own = ReadLabelCheck, .value = CheckLevelValue},
    {.key = "tagname:", .read = READ_WORD, .keep = KEEP_NOTHING, .kinds = LABEL_KIND_INTEGRITY},
};

#undef LABEL
#undef CLEARANCE

// Shares its rows with kIntegrityTable; the rows with .kinds are told apart by the kind that
// ReadClearance passes to ReadSectionFields.
const SectionTable kSecrecyTable = {
    .name = "SECRECY:",
    SECTION_ROWS(kLabelFields),
    .indent = "     ",
    .unmatched = "Secrecy Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// Only the key of an unknown key is passed over: the words of its value are
// read as keys in turn and its ":end" closes the section.
const SectionTable kIntegrityTable = {
    .name = "INTEGRITY:",
    SECTION_ROWS(kLabelFields),
    .indent = "     ",
    .unmatched = "Integrity Loader: Unmatched Token\n",
    .unknown = UNKNOWN_SKIP_KEY,
};

// Makes one label of the given type. It is created before the reading and filled only after all of
// that succeeded, so a broken section leaves a label with the values ClearanceCreate gave it
// rather than a half-read one.
static int ReadClearance(TextReader *r, int type)
{
    Clearance *label = ClearanceCreate(type);
    int id = ClearanceGetId(label);
    bool secrecy = type == CLEARANCE_SECRECY;
    static LabelRecord l;
    memset(&l, 0, sizeof l);
    // Taken from the new label so that a section without this key keeps its default; other values
    // missing from the text become zero or empty.
    l.check = label->InitialBackGroundCheck;
    l.categories = IDSetCreate(1);
    int result = 0;
    if (!ReadSectionFields(r, secrecy ? &kSecrecyTable : &kIntegrityTable, &l,
                           secrecy ? LABEL_KIND_SECRECY : LABEL_KIND_INTEGRITY))
        result = -1;
    if (result == 0) {
        label = ClearanceGetById(id);
        CopyText(label->Name, sizeof label->Name, l.name);
        CopyText(label->Description, sizeof label->Description, l.description);
        label->Level = l.level;
        label->InitialBackGroundCheck = l.check;
        if (secrecy) {
            label->SecrecyValue = l.value;
            label->SecrecyValueChange = l.valueChange;
        } else {
            label->IntegrityValue = l.value;
            label->IntegrityValueChange = l.valueChange;
        }
        label->AttackerValue = l.attacker;
        label->AttackerValueChange = l.attackerChange;
        // Adds to the label's own set instead of handing over the temporary one, which is
        // destroyed below on success and failure alike.
        for (int i = 0; i < IDSetSize(l.categories); i++)
            IDSetAdd(label->categories, IDSetGet(l.categories, i));
        debugPrint(secrecy ? "Creating Secrecy Clearance: %s (%d) \n" : "Creating Integrity Clearance: %s (%d) \n",
                   label->Name, id);
    }
    IDSetDestroy(l.categories);
    return result;
}

int ReadSecrecyClearance(TextReader *r) { return ReadClearance(r, CLEARANCE_SECRECY); }
int ReadIntegrityClearance(TextReader *r) { return ReadClearance(r, CLEARANCE_INTEGRITY); }
