// The APPLICATIONS section: the scenario's own software catalogue.
#include <cstdio>
#include <cstring>

#include "model/enterprise.h"
#include "model/os.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "base/fatal.h"

// Reads the scenario's software products into the catalogue. ReadApplications runs the outer
// table, whose one row hands each block to ReadApplication; that gathers the keys in a local
// ApplicationRecord by the inner table and adds the product only once the whole block is read, so
// the keys may come in any order. A server product also brings a second, secure product. The row
// readers share sdfToken and return with the next key current, and a word they do not know never
// stops the load.
static int PatchesFromText(const char *text, int current)
{
    if (TextEqualsNoCase(text, "None"))
        return PATCHES_NONE;
    if (TextEqualsNoCase(text, "Few"))
        return PATCHES_FEW;
    if (TextEqualsNoCase(text, "Moderate"))
        return PATCHES_MODERATE;
    if (TextEqualsNoCase(text, "Many"))
        return PATCHES_MANY;
    return current;
}

// A product whose name is already in the catalogue (the "-SSL" twin a
// saved game lists after its server product) adds no row, and is not
// counted as one.
static void AddRow(const SoftwareDefinition *definition)
{
    // The result of SoftwareAdd alone does not tell a new row from a name already present, so the
    // row count is compared as well.
    int before = softwareCount;
    if (SoftwareAdd(definition) && softwareCount > before)
        ScenarioInfo.softwareAdded++;
}

// What one "Application:" block says.
struct ApplicationRecord {
    char name[VALUE_TEXT_SIZE];
    char description[VALUE_TEXT_SIZE];
    int32_t cost, assurance;
    uint8_t crypto, no1TimePW;
    int32_t softwareType;          // INVALID_ID until a known one is named
    // One bit per OS index, gathered over all the block's "OS:" keys: indexes 0 and 3 give 1 + 8 =
    // 9.
    uint32_t osMask;
    int32_t patches;
};

// Looks the text up among the software types. An unknown type is counted as an error but still
// returns true, so the rest of the block is read in step.
static FIELD_READER(ReadSoftwareType)
{
    ApplicationRecord *a = (ApplicationRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // The last "SoftwareType:" key decides: an unknown one also replaces a known type read before
    // it.
    a->softwareType = SoftwareTypeFind(text);
    if (a->softwareType == INVALID_ID)
        ReportCounted("Software Loader: unknown software type", text);
    return true;
}

// Adds one system to the mask; a product for several systems repeats the key.
static FIELD_READER(ReadApplicationOS)
{
    ApplicationRecord *a = (ApplicationRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    int os = OSFind(text);
    // The mask has 32 bits, so an index outside 0 to 31 must not reach the shift; a failed lookup
    // takes the same way to the error line.
    if (os >= 0 && os < 32)
        a->osMask |= 1u << os;
    else
        ReportCounted("Software Loader: unknown OS", text);
    return true;
}

// An unknown amount of patches leaves the one before.
static FIELD_READER(ReadPatches)
{
    ApplicationRecord *a = (ApplicationRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    a->patches = PatchesFromText(text, a->patches);
    return true;
}

// The reader fills the block's record while the writer takes its values from the catalogue's row,
// so a table row names a place in each.
#define REC(member) FIELD_OF(ApplicationRecord, member)
#define ROW(member) FIELD_OF(SoftwareRow, member)

// The keys of a product, in the order a saved game writes them (from the
// catalogue's row).
static const SectionField kApplicationFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(name), .from = ROW(name)},
    {.key = "SoftwareType:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = REC(softwareType),
     .from = ROW(SoftwareType), .own = ReadSoftwareType, .value = SoftwareTypeValue},
    {.key = "Description:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(description),
     .from = ROW(Description)},
    {.key = "Crypto:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .style = STYLE_CAPITAL,
     .into = REC(crypto), .from = ROW(Crypto)},
    {.key = "no1TimePW:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .style = STYLE_CAPITAL,
     .into = REC(no1TimePW), .from = ROW(no1TimePW)},
    {.key = "Assurance:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(assurance), .from = ROW(Assurance)},
    {.key = "Cost:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(cost), .from = ROW(Cost)},
    {.key = "Patches:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = REC(patches), .from = ROW(Patches),
     .own = ReadPatches, .value = PatchesValue},
    {.key = "OS:", .read = READ_OWN, .write = WRITE_OWN, .into = REC(osMask), .from = ROW(osMask),
     .own = ReadApplicationOS, .writer = WriteApplicationSystems},
};

#undef REC
#undef ROW

const SectionTable kApplicationTable = {
    .name = "APPLICATIONS: Application:",
    SECTION_ROWS(kApplicationFields),
    .indent = "\t\t",
    .unmatched = "Software Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// One "Application:" block, up to its ":end"; the block keyword is current.
static FIELD_READER(ReadApplication)
{
    (void)record;
    (void)row;
    ApplicationRecord a;
    // A key the block leaves out counts as 0, false or empty, except for the two members set next.
    memset(&a, 0, sizeof a);
    a.patches = PATCHES_MODERATE;
    // The test after the read tells by this value that no known type was named.
    a.softwareType = INVALID_ID;
    if (!ReadSectionFields(r, &kApplicationTable, &a))
        return false;
    // A product of no known type (listed above) is not added.
    if (a.softwareType != INVALID_ID) {
        SoftwareDefinition d;
        memset(&d, 0, sizeof d);
        // The definition borrows both texts from the local record, so they are good only until
        // this function returns.
        d.name = a.name;
        d.Description = a.description;
        d.Cost = a.cost;
        d.Assurance = a.assurance;
        d.Crypto = a.crypto;
        d.no1TimePW = a.no1TimePW;
        d.SoftwareType = a.softwareType;
        d.osMask = a.osMask;
        d.Patches = a.patches;
        AddRow(&d);
        if (SoftwareTypeIsServer(d.SoftwareType)) {
            // The eight spare bytes hold "-SSL" and leave the longest possible name uncut.
            char secureName[VALUE_TEXT_SIZE + 8];
            snprintf(secureName, sizeof secureName, "%s-SSL", a.name);
            // The twin shares description, assurance, systems and patches with its server product
            // and differs in name, type and cost: a server "Web" for 300 also gives "Web-SSL" for
            // 0.
            SoftwareDefinition secure = d;
            secure.name = secureName;
            secure.SoftwareType = SoftwareTypeSecureVariant(d.SoftwareType);
            secure.Cost = 0;
            AddRow(&secure);
        }
        // The first product of a known type lifts version "00.00" to "00.01"; later blocks find it
        // changed. The new text has the same length, so it fits where the old one stood.
        if (strcmp(ScenarioInfo.version, "00.00") == 0)
            strcpy(ScenarioInfo.version, "00.01");
    }
    // The block's ":end" is still current here, and the outer loop expects the token after it.
    return NextKey(r);
}

static const SectionField kApplicationsFields[] = {
    {.key = "Application:", .read = READ_OWN, .own = ReadApplication},
};

const SectionTable kApplicationsTable = {
    .name = "APPLICATIONS:",
    SECTION_ROWS(kApplicationsFields),
    .unmatched = "Applications Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

int ReadApplications(TextReader *r)
{
    // No record is needed at this level, as the table's only row ignores the one it is given.
    if (!ReadSectionFields(r, &kApplicationsTable, nullptr))
        return -1;
    // The built-in products follow the scenario's own and are added only when the section was read
    // to its end.
    SoftwareAddBuiltins();
    return 0;
}
