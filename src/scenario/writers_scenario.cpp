// Writers of the sections that describe the scenario as a whole: the
// organisation, the site, the game speed, catalogue display names, options,
// condition codes, key lifetimes, briefings and attacker domains.
#include <cmath>
#include <cstring>

#include "model/computer.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/game_clock.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/packet_xform_section.h"
#include "model/os.h"
#include "model/software.h"
#include "office/office_layout.h"
#include "scenario/organization_options.h"
#include "scenario/save_game.h"
#include "scenario/save_writers.h"
#include "scenario/section_tables.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_options.h"
#include "scenario/scenario_state.h"
#include "scenario/software_names.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "triggers/trigger_tables.h"
#include "triggers/triggers.h"

namespace {

const char *MainOfficeName(int kind)
{
    switch (kind) {
    case MAIN_OFFICE_MS3A: return "MS3A";
    case MAIN_OFFICE_MS3B: return "MS3B";
    case MAIN_OFFICE_SMALL: return "small";
    case MAIN_OFFICE_SMALLB: return "smallb";
    default: return "large";
    }
}

// An office of a kind no word names is written with a word the reader does
// not know either, so that it comes back as the same kind.
const char *OffsiteOfficeName(int kind)
{
    switch (kind) {
    case OFFSITE_HOME: return "home";
    case OFFSITE_SMALL_OFFICE: return "small_office";
    case OFFSITE_WWW: return "www";
    case OFFSITE_SMALL: return "small";
    case OFFSITE_SMALLB: return "smallb";
    default: return "other";
    }
}

// The 24-hour hour of the game clock: 12 AM is 0, PM hours below 12 gain 12.
int ClockHour24()
{
    if (GameClock.isAM)
        return GameClock.hour == 12 ? 0 : GameClock.hour;
    return GameClock.hour < 12 ? GameClock.hour + 12 : 12;
}

const char *InternetName()
{
    if (internetNetworkId >= 0) {
        Network *network = NetworkGetById(internetNetworkId);
        if (network && network->name[0])
            return network->name;
    }
    return ScenarioInfo.internetName;
}

void WriteRename(FILE *out, const char *oldName, const char *newName)
{
    fputs("     Rename:\n", out);
    fprintf(out, "          OldName: %s :end\n", oldName);
    fprintf(out, "          NewName: %s :end\n", newName);
    fputs("     :end\n", out);
}

} // namespace

const char *SaveCheckLevelName(int level)
{
    switch (level) {
    case 1: return "Low";
    case 2: return "Medium";
    case 3: return "High";
    default: return "None";
    }
}

FIELD_VALUE(InternetNameValue)
{
    return ScenarioInfo.internetOn ? InternetName() : nullptr;
}

FIELD_VALUE(InternetStaticValue)
{
    if (!ScenarioInfo.internetOn)
        return nullptr;
    Network *internet = internetNetworkId >= 0 ? NetworkGetById(internetNetworkId) : nullptr;
    return SaveBoolCap(internet ? internet->isStatic != 0 : ScenarioInfo.internetStatic);
}

FIELD_WRITER(WriteQuitText)
{
    if (strcmp(ScenarioInfo.quitText, "EmptyCode") != 0)
        SaveParagraphText(out, ScenarioInfo.quitText, "QuitText");
}

FIELD_VALUE(StartMoneyValue)
{
    snprintf(buffer, size, "%lld", (long long)EconomyState.cash);
    return buffer;
}

FIELD_VALUE(StartHourValue)
{
    snprintf(buffer, size, "%d", ClockHour24());
    return buffer;
}

FIELD_VALUE(ProfitSharingValue)
{
    snprintf(buffer, size, "%ld", std::lround(EconomyState.productivityFactor * 100.0));
    return buffer;
}

FIELD_VALUE(MainOfficeValue)
{
    return MainOfficeName(OfficeType.mainOffice);
}

// "OffsiteOfficeVersion:" the first offsite office, "...Version2:" the
// second and so on; "none" for one the office does not have.
FIELD_VALUE(OffsiteOfficeValue)
{
    size_t n = strlen(row->key);
    int index = n >= 2 && row->key[n - 2] >= '2' && row->key[n - 2] <= '9' ? row->key[n - 2] - '1' : 0;
    return index < OfficeType.offsiteCount ? OffsiteOfficeName(OfficeType.offsiteKind[index]) : "none";
}

FIELD_VALUE(UniqueIdCountValue)
{
    bool computer = strcmp(row->key, "ComputerUniqueIDCount:") == 0;
    snprintf(buffer, size, "%d", computer ? ComputerGetUniqueIDCount() : DeviceGetUniqueIDCount());
    return buffer;
}

void WriteOrganization(FILE *out)
{
    fputs("\nOrganization:\n", out);
    WriteSectionFields(out, &kOrganizationTable, nullptr);
    fputs(":end // Organization Block\n\n", out);
}

void WriteSite(FILE *out)
{
    fputs("Site:\n", out);
    WriteSectionFields(out, &kSiteTable, nullptr);
    fputs(":end // Site Block\n\n", out);
}

void WriteTimeCompression(FILE *out)
{
    // The scenario's own speed: the current one goes back to it on pausing.
    fprintf(out, "     TimeCompression: %d :end\n", EconomyState.baseSpeed);
}

void WriteHardwareNames(FILE *out)
{
    fputs("HWNAMES:\n", out);
    for (int id = 0; id < HardwareCount(); id++) {
        HardwareRow *row = HardwareGetById(id);
        WriteRename(out, row->name, row->displayName[0] ? row->displayName : row->name);
    }
    fputs(":end\n\n", out);
}

void WriteOSNames(FILE *out)
{
    fputs("OSNAMES:\n", out);
    for (int id = 0; id < OSCount(); id++) {
        OSRow *row = OSGetById(id);
        WriteRename(out, row->name, row->displayName[0] ? row->displayName : row->name);
    }
    fputs(":end\n\n", out);
}

void WriteSoftwareNames(FILE *out)
{
    bool any = false;
    for (int id = 0; id < softwareCount; id++) {
        SoftwareRow *row = SoftwareGetById(id);
        const char *shown = SoftwareDisplayName(id);
        if (!row || !row->name || strcmp(shown, row->name) == 0)
            continue;
        if (!any)
            fputs("SWNAMES:\n", out);
        any = true;
        WriteRename(out, row->name, shown);
    }
    if (any)
        fputs(":end\n\n", out);
}

void WriteOptions(FILE *out)
{
    fputs("OPTIONS:\n", out);
    WriteSectionFields(out, &kOptionTable, nullptr);
    fputs(":end\n\n", out);
}

FIELD_WRITER(WriteConditionCodeLines)
{
    for (int i = 0; i < 16; i++)
        WriteFieldLine(out, table, row, SaveBoolCap(customConditionFlags[i] != 0));
}

void WriteConditionCodes(FILE *out)
{
    fputs("ConditionCodes:\n", out);
    WriteSectionFields(out, &kConditionCodeTable, nullptr);
    fputs(":end\n\n", out);
}

FIELD_WRITER(WriteKeyLifeLines)
{
    for (int i = 0; i < 4; i++) {
        char value[16];
        snprintf(value, sizeof value, "%d", KeyLifeGet(i));
        WriteFieldLine(out, table, row, value);
    }
}

void WriteKeyLife(FILE *out)
{
    fputs("KeyLife:\n", out);
    WriteSectionFields(out, &kKeyLifeTable, nullptr);
    fputs(":end\n\n", out);
}

void WriteBriefings(FILE *out)
{
    // The text a scenario without a short briefing shows ends in a line
    // feed that no short briefing read from a file can hold: written, it
    // would come back without it.  Left out, the reload shows it as it was.
    static const char *const UNSET_SHORT_BRIEFING = "Please update scenario file\n";
    if (strcmp(ScenarioInfo.shortBriefing, UNSET_SHORT_BRIEFING) != 0)
        SaveParagraphText(out, ScenarioInfo.shortBriefing, "ShortBriefing");
    SaveParagraphText(out, ScenarioInfo.briefing, "Briefing");
}

void WriteAttackerDomains(FILE *out)
{
    for (int id = 0; id < DomainCount(); id++) {
        if (DomainIsAttacker(id))
            fprintf(out, "AttackerDomain: %s :end\n", DomainGetStoredName(id));
    }
}

void WritePacketXform(FILE *out)
{
    if (packetXformCount <= 0)
        return;
    fputs("PACKETXFORM:\n", out);
    const char *name = "";
    for (int i = 0; i < packetXformCount && i < PACKET_XFORM_MAX; i++) {
        const PacketXformEntry *e = &packetXformEntries[i];
        // Every entry takes the name given last.
        if (i == 0 || strcmp(e->Name, name) != 0)
            fprintf(out, "     Name: %s :end\n", e->Name);
        name = e->Name;
        fputs("     Xform:\n", out);
        fprintf(out, "          GenericName: %s :end\n", e->GenericName);
        fprintf(out, "          type: %s :end\n", e->type);
        fprintf(out, "          GameName: %s :end\n", e->GameName);
        fprintf(out, "          SecondGameName: %s :end\n", e->SecondGameName);
        fputs("     :end\n", out);
    }
    fputs(":end\n\n", out);
}
