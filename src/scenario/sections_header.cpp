// The sections that describe the scenario as a whole: identity and
// version, attacker domains, game speed, briefings, the site, the condition
// codes, key lifetimes, attack masks, catalogue display names and options.
#include <cstdio>
#include <cstring>

#include "model/config.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/hardware.h"
#include "model/device.h"
#include "model/os.h"
#include "model/software.h"
#include "scenario/organization_options.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/software_names.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

// Reads the sections that apply to the whole scenario, mostly into globals such as ScenarioInfo,
// the game clock, the condition flags and the options. Each section has a function that returns 0
// on success and -1 on failure. Short sections take their words straight from the reader, with
// sdfToken as the shared current token, while keyed ones pass a table to ReadSectionFields.
// Readers of repeated keys keep their place in static counters, which the section's function must
// reset before it reads.
enum { CONDITION_CODE_COUNT = 16, ATTACK_MASK_LIMIT = 22 };

// The text after the keyword up to ":end"; ":end" stays current.
static bool ReadHeaderText(TextReader *r, char *out, int size)
{
    // On entry the section's keyword is still the current token; this steps to the first word of
    // its text.
    if (!NextKey(r))
        return false;
    return ReadTextValue(out, r, sdfToken, 4, size);
}

static void LogLoadFile(const char *text)
{
    LogEvent event;
    event.type = 10;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = text;
    LogGameEvent(&event);
}

// A domain named by scenario text; a full domain table is a parse error.
static int AddScenarioDomain(const char *name, bool internet, bool attacker)
{
    if (DomainTableFull()) {
        ReportCounted("Scenario Loader: too many domains ", name);
        // Both callers ignore the result, so a full table costs the domain but not the load.
        return INVALID_ID;
    }
    return DomainAdd(name, internet, attacker);
}

int ReadSDFid(TextReader *r)
{
    char text[VALUE_TEXT_SIZE];
    if (!ReadHeaderText(r, text, sizeof text))
        return -1;
    CopyText(ScenarioInfo.sdfId, sizeof ScenarioInfo.sdfId, text);
    LogLoadFile(ScenarioInfo.sdfId);
    return 0;
}

// Stores the version as written, except that 1.1 becomes 01.01; 1.2, for example, stays 1.2. A
// version that doesn't fit is reported but still gives 0, because its text has been read and
// loading can go on.
int ReadSDFVersion(TextReader *r)
{
    char text[VALUE_TEXT_SIZE];
    if (!ReadHeaderText(r, text, sizeof text))
        return -1;
    if (strlen(text) > SDF_VERSION_SIZE - 1) {
        ReportCounted("Header Loader: SDFVERSION: a version too long, the version stays as it was", text);
        return 0;
    }
    if (strcmp(text, "1.1") == 0)
        strcpy(ScenarioInfo.version, "01.01");
    else
        CopyText(ScenarioInfo.version, sizeof ScenarioInfo.version, text);
    return 0;
}

int ReadAttackerDomain(TextReader *r)
{
    char text[VALUE_TEXT_SIZE];
    if (!ReadHeaderText(r, text, sizeof text))
        return -1;
    if (text[0])
        AddScenarioDomain(text, false, true);
    return 0;
}

// Sets the clock and the economy to the same speed. sscanf takes leading digits, so 4x counts as
// 4, while a word that isn't a number changes neither; either way one more step is made past the
// value.
int ReadTimeCompression(TextReader *r)
{
    if (!NextKey(r))
        return -1;
    // A section without its number already stands on its ":end".
    if (TokenIsEnd(sdfToken))
        return 0;
    int value;
    if (sscanf(sdfToken, "%d", &value) == 1) {
        GameClock.timeCompression = value;
        EconomyState.baseSpeed = value;
    }
    return NextKey(r) ? 0 : -1;
}

int ReadBriefing(TextReader *r)
{
    return ReadParagraphs(r, ScenarioInfo.briefing, "Briefing", false) ? 0 : -1;
}

// Joins words with single spaces and turns (PARAGRAPH) into two newlines with no space after them.
// The words Guard (PARAGRAPH) the lab bring the length to 5, 7, 10 and 14. The text is built in a
// local buffer, so a failed or overlong read leaves the old briefing whole.
int ReadShortBriefing(TextReader *r)
{
    char text[SHORT_BRIEFING_SIZE];
    int n = 0;
    bool afterBreak = false;
    text[0] = '\0';
    bool tooLong = false;
    for (;;) {
        if (!NextKey(r))
            return -1;
        if (TokenIsEnd(sdfToken))
            break;
        if (tooLong)
            continue;
        bool isBreak = strcmp(sdfToken, "(PARAGRAPH)") == 0;
        int len = isBreak ? 2 : (int)strlen(sdfToken);
        // The extra one is the space before a word. Its condition must match the one where the
        // space is written below, or the limit test would count wrongly.
        int need = len + ((!isBreak && n > 0 && !afterBreak) ? 1 : 0);
        // The last byte is kept for the terminator, so a text of exactly SHORT_BRIEFING_SIZE - 1
        // characters still fits.
        if (n + need > SHORT_BRIEFING_SIZE - 1) {
            // The old short briefing stays; the rest of the text is passed over.
            ReportCounted("Short Briefing Loader: String Too Long\n");
            tooLong = true;
            continue;
        }
        if (isBreak) {
            text[n++] = '\n';
            text[n++] = '\n';
            afterBreak = true;
        } else {
            if (n > 0 && !afterBreak)
                text[n++] = ' ';
            memcpy(text + n, sdfToken, (size_t)len);
            n += len;
            afterBreak = false;
        }
        text[n] = '\0';
    }
    // The length includes the terminator; a section without words has n at 0 and so empties the
    // briefing.
    if (!tooLong)
        memcpy(ScenarioInfo.shortBriefing, text, (size_t)n + 1);
    return tooLong ? -1 : 0;
}

int SkipDebriefText(TextReader *r)
{
    char text[VALUE_TEXT_SIZE];
    return ReadTextValue(text, r, sdfToken, 5) ? 0 : -1;
}

// The site is also a domain of the scenario.
static FIELD_THEN(SiteNameRead)
{
    // Runs once the row has filled siteName, so the new name is there to test; an empty one makes
    // no domain.
    if (ScenarioInfo.siteName[0])
        AddScenarioDomain(ScenarioInfo.siteName, false, false);
}

static const SectionField kSiteFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_AT(ScenarioInfo.siteName),
     .from = FIELD_AT(ScenarioInfo.siteName), .then = SiteNameRead},
};

const SectionTable kSiteTable = {
    .name = "SITE:",
    SECTION_ROWS(kSiteFields),
    .indent = "     ",
    .unmatched = "Site Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_KEY,
};

int ReadSite(TextReader *r)
{
    return ReadSectionFields(r, &kSiteTable, nullptr) ? 0 : -1;
}

// The next of the 16 custom condition flags to be set.
static int nextConditionCode;

static FIELD_READER(ReadConditionCode)
{
    char word[VALUE_WORD_SIZE];
    if (!ReadStrValue(word, r, sdfToken))
        return false;
    // Flags are set by position: the third Code key sets flag 2. Any word but true, in whatever
    // letter case, gives 0. A word past the 16th has been read already, so the section goes on,
    // but nothing is written beyond the last flag.
    if (nextConditionCode < CONDITION_CODE_COUNT)
        customConditionFlags[nextConditionCode++] = TextEqualsNoCase(word, "true") ? 1 : 0;
    else
        ReportCounted("ConditionCode Loader: more than 16 codes", word);
    return true;
}

static const SectionField kConditionCodeFields[] = {
    {.key = "Code:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadConditionCode, .writer = WriteConditionCodeLines},
};

const SectionTable kConditionCodeTable = {
    .name = "CONDITIONCODES:",
    SECTION_ROWS(kConditionCodeFields),
    .indent = "     ",
    .unmatched = "ConditionCode Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_KEY,
};

int ReadConditionCodes(TextReader *r)
{
    // Without this a second scenario would go on from where the last one stopped. Flags beyond the
    // codes given aren't touched.
    nextConditionCode = 0;
    return ReadSectionFields(r, &kConditionCodeTable, nullptr) ? 0 : -1;
}

// The next of the key lifetimes to be set.
static int nextKeyLife;

static FIELD_READER(ReadKeyLifeDuration)
{
    int32_t value;
    if (!ReadIntValue(&value, r, sdfToken))
        return false;
    // The counter moves only for a number that was read, so the first Duration sets lifetime 0 and
    // the next one lifetime 1.
    KeyLifeSet(nextKeyLife++, value);
    return true;
}

static const SectionField kKeyLifeFields[] = {
    {.key = "Duration:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadKeyLifeDuration, .writer = WriteKeyLifeLines},
};

const SectionTable kKeyLifeTable = {
    .name = "KEYLIFE:",
    SECTION_ROWS(kKeyLifeFields),
    .indent = "     ",
    .unmatched = "KeyLife Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

int ReadKeyLife(TextReader *r)
{
    nextKeyLife = 0;
    return ReadSectionFields(r, &kKeyLifeTable, nullptr) ? 0 : -1;
}

// Masks read so far; they are not kept.
static int attackMaskCount;

static FIELD_READER(ReadAttackMask)
{
    int32_t value;
    // Equality rather than a greater-than test reports just once: the 23rd mask finds the count at
    // 22, the 24th finds 23 and passes in silence.
    if (attackMaskCount == ATTACK_MASK_LIMIT)
        ReportCounted("AttackMasks Loader: more than 22 masks", sdfToken);
    attackMaskCount++;
    return ReadIntValue(&value, r, sdfToken);
}

static const SectionField kAttackMaskFields[] = {
    {.key = "Mask:", .read = READ_OWN, .own = ReadAttackMask},
};

const SectionTable kAttackMaskTable = {
    .name = "ATTACKMASKS:",
    SECTION_ROWS(kAttackMaskFields),
    .unmatched = "AttackMasks Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

int ReadAttackMasks(TextReader *r)
{
    attackMaskCount = 0;
    return ReadSectionFields(r, &kAttackMaskTable, nullptr) ? 0 : -1;
}

enum CatalogueKind { CATALOGUE_OS, CATALOGUE_HW, CATALOGUE_SW };

// Gives a catalogue item a new display name. An old name that isn't found is passed over without a
// report.
static void Rename(CatalogueKind kind, const char *oldName, const char *newName)
{
    switch (kind) {
    case CATALOGUE_OS: {
        int id = OSFind(oldName);
        if (id != INVALID_ID)
            OSSetDisplayName(id, newName);
        break;
    }
    case CATALOGUE_HW: {
        int id = HardwareFind(oldName);
        if (id != INVALID_ID)
            HardwareSetDisplayName(id, newName);
        break;
    }
    case CATALOGUE_SW: {
        // Has to come before the lookup, so that there is a catalogue to search.
        EnsureSoftwareCatalogue();
        int id = SoftwareFind(oldName);
        if (id != INVALID_ID)
            SoftwareSetDisplayName(id, newName);
        break;
    }
    }
}

// "Rename:" "OldName:" text ":end" "NewName:" text ":end" ":end" entries.
static int ReadNames(TextReader *r, CatalogueKind kind, const char *loaderName)
{
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        // An unknown key is reported and skipped, while a Rename entry with its keys out of order
        // ends the reading with -1; names changed before that stay changed.
        if (!TextEqualsNoCase(sdfToken, "Rename:")) {
            char message[64];
            snprintf(message, sizeof message, "%s Loader: Unmatched Token", loaderName);
            ReportCounted(message, sdfToken);
            if (!SkipValue(r))
                return -1;
            continue;
        }
        char oldName[VALUE_TEXT_SIZE], newName[VALUE_TEXT_SIZE];
        if (!NextKey(r) || !TextEqualsNoCase(sdfToken, "OldName:"))
            return -1;
        if (!ReadTextValue(oldName, r, sdfToken, 1))
            return -1;
        // ReadTextValue has already moved past the old name, so the next key is current without a
        // NextKey.
        if (!TextEqualsNoCase(sdfToken, "NewName:"))
            return -1;
        if (!ReadTextValue(newName, r, sdfToken, 1))
            return -1;
        Rename(kind, oldName, newName);
        // The entry's own ":end".
        if (TokenIsEnd(sdfToken) && !NextKey(r))
            return -1;
    }
    return 0;
}

int ReadOSNames(TextReader *r) { return ReadNames(r, CATALOGUE_OS, "OSNames"); }
int ReadHWNames(TextReader *r) { return ReadNames(r, CATALOGUE_HW, "HWNames"); }
int ReadSWNames(TextReader *r) { return ReadNames(r, CATALOGUE_SW, "SWNames"); }

// "True" or "Yes": the built-in catalogue goes, and the scenario's
// templates form the catalogue.
static FIELD_READER(ReadUseScenarioCatalogue)
{
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // Any other word, False included, leaves the flag as it was.
    if (TextEqualsNoCase(text, "True") || TextEqualsNoCase(text, "Yes")) {
        // Only the first True frees the catalogue; a repeated key would otherwise free what the
        // scenario has put there since.
        if (!UseScenarioCatalogItems)
            ConfigFree();
        UseScenarioCatalogItems = true;
    }
    return true;
}

// The values are positional and must follow the member order of SectionField. The flag is named
// twice because it is both where a read value goes and where a written one comes from.
#define OPTION(key, reader, style, flag)                                                                   \
    {                                                                                                      \
        key, reader, KEEP_NOT_FALSE_NO, WRITE_ALWAYS, style, 0, FIELD_AT(flag), FIELD_AT(flag)             \
    }

// The first row has a reader of its own because turning it on must also free the catalogue; the
// others just set a flag.
static const SectionField kOptionFields[] = {
    {.key = "UseScenarioCatalogItems:", .read = READ_OWN, .write = WRITE_ALWAYS,
     .from = FIELD_AT(UseScenarioCatalogItems), .own = ReadUseScenarioCatalogue},
    OPTION("NonServerDefaultPublicAccess:", READ_TEXT, 0, NonServerDefaultPublicAccess),
    OPTION("NetworksEverywhere:", READ_TEXT, 0, NetworksEverywhere),
    OPTION("GuardCostsAtStartup:", READ_TEXT, 0, GuardCostsAtStartup),
    OPTION("HideAssetsWithoutUtil:", READ_TEXT, 0, HideAssetsWithoutUtil),
    OPTION("foreignUsers:", READ_TEXT, STYLE_CAPITAL, foreignUsers),
    OPTION("custom:", READ_TEXT, STYLE_CAPITAL, Custom),
    OPTION("beenUnpaused:", READ_TEXT, STYLE_CAPITAL, beenUnpaused),
    OPTION("HideUsers:", READ_WORD, STYLE_CAPITAL, HideUsers),
    OPTION("HideNight:", READ_WORD, STYLE_CAPITAL, HideNight),
    OPTION("ForceCamera:", READ_WORD, STYLE_CAPITAL, scenarioForceCamera),
};

#undef OPTION

const SectionTable kOptionTable = {
    .name = "OPTIONS:",
    SECTION_ROWS(kOptionFields),
    .indent = "     ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

int ReadOptions(TextReader *r)
{
    // Defaults for a section that lacks these keys, set before the reading so that it can
    // overwrite them. The other options keep the value they had.
    NonServerDefaultPublicAccess = true;
    NetworksEverywhere = true;
    HideAssetsWithoutUtil = false;
    return ReadSectionFields(r, &kOptionTable, nullptr) ? 0 : -1;
}
