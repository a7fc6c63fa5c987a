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

void Line(FILE *out, const char *key, const char *value)
{
    fprintf(out, "     %s %s :end\n", key, value);
}

void LineInt(FILE *out, const char *key, long long value)
{
    fprintf(out, "     %s %lld :end\n", key, value);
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

void WriteOrganization(FILE *out)
{
    fputs("\nOrganization:\n", out);
    Line(out, "Name:", ScenarioInfo.orgName);
    Line(out, "Title:", ScenarioInfo.orgTitle);
    // Kept too, so that a reload shows the same user first.
    if (ScenarioInfo.orgType[0])
        Line(out, "type:", ScenarioInfo.orgType);
    if (ScenarioInfo.initialUser[0])
        Line(out, "InitialUser:", ScenarioInfo.initialUser);
    Line(out, "Internet:", SaveBoolCap(ScenarioInfo.internetOn));
    if (ScenarioInfo.internetOn) {
        Line(out, "InternetName:", InternetName());
        Network *internet = internetNetworkId >= 0 ? NetworkGetById(internetNetworkId) : nullptr;
        Line(out, "InternetStatic:", SaveBoolCap(internet ? internet->isStatic != 0 : ScenarioInfo.internetStatic));
    }
    Line(out, "Tutorial:", ScenarioInfo.tutorial);
    if (strcmp(ScenarioInfo.quitText, "EmptyCode") != 0)
        SaveParagraphText(out, ScenarioInfo.quitText, "QuitText");
    LineInt(out, "StartMoney:", (long long)EconomyState.cash);
    LineInt(out, "Budget:", EconomyState.budget);
    LineInt(out, "StartMonth:", GameClock.month);
    LineInt(out, "StartDay:", GameClock.day);
    LineInt(out, "StartHour:", ClockHour24());
    LineInt(out, "StartMinute:", GameClock.minute);
    LineInt(out, "ActualMinutesSinceStart:", GameClock.elapsedMinutes);
    LineInt(out, "PhaseStartMinutes:", phaseStartClock.elapsedMinutes);
    Line(out, "WorkSpaceFile:", ScenarioInfo.workspaceFile);
    Line(out, "EndOnCompromise:", SaveBool(endOnCompromise));
    Line(out, "EasyTraining:", SaveBool(EasyTraining));
    Line(out, "EasyACLs:", SaveBool(EasyACLs));
    Line(out, "AttackTickers:", SaveBool(AttackTickers));
    Line(out, "AssetTickers:", SaveBool(AssetTickers));
    Line(out, "UserWSNames:", SaveBool(UserWSNames));
    Line(out, "DefaultWSaccounts:", SaveBool(DefaultWSaccounts));
    // The key's flag is whether loans are allowed: "false" clears it.
    Line(out, "NoLoans:", SaveBool(EconomyState.loansAllowed));
    Line(out, "ZoneAccessEquip:", SaveBool(ZoneAccessEquip));
    Line(out, "LanPWHash:", SaveBool(LanPWHash));
    Line(out, "SimpleVPNs:", SaveBool(SimpleVPNs));
    Line(out, "AllowVPNs:", SaveBool(AllowVPNs));
    Line(out, "NeedIDS:", SaveBool(needIDS));
    Line(out, "CASA:", SaveBool(CASA));
    LineInt(out, "ProfitSharing:", std::lround(EconomyState.productivityFactor * 100.0));
    Line(out, "MainOfficeVersion:", MainOfficeName(OfficeType.mainOffice));
    static const char *const offsiteKeys[MAX_OFFSITE_OFFICES] = {
        "OffsiteOfficeVersion:", "OffsiteOfficeVersion2:", "OffsiteOfficeVersion3:", "OffsiteOfficeVersion4:"
    };
    for (int i = 0; i < MAX_OFFSITE_OFFICES; i++)
        Line(out, offsiteKeys[i], i < OfficeType.offsiteCount ? OffsiteOfficeName(OfficeType.offsiteKind[i]) : "none");
    LineInt(out, "ComputerUniqueIDCount:", ComputerGetUniqueIDCount());
    LineInt(out, "DeviceUniqueIDCount:", DeviceGetUniqueIDCount());
    Line(out, "InternetWorking:", SaveBool(InternetWorking));
    LineInt(out, "Loan:", EconomyState.Loan);
    LineInt(out, "TotalLoans:", EconomyState.TotalLoans);
    LineInt(out, "TotalLosses:", EconomyState.TotalLosses);
    fputs(":end // Organization Block\n\n", out);
}

void WriteSite(FILE *out)
{
    fputs("Site:\n", out);
    Line(out, "Name:", ScenarioInfo.siteName);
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
    Line(out, "UseScenarioCatalogItems:", SaveBool(UseScenarioCatalogItems));
    Line(out, "NonServerDefaultPublicAccess:", SaveBool(NonServerDefaultPublicAccess));
    Line(out, "NetworksEverywhere:", SaveBool(NetworksEverywhere));
    Line(out, "GuardCostsAtStartup:", SaveBool(GuardCostsAtStartup));
    Line(out, "HideAssetsWithoutUtil:", SaveBool(HideAssetsWithoutUtil));
    Line(out, "foreignUsers:", SaveBoolCap(foreignUsers));
    Line(out, "custom:", SaveBoolCap(Custom));
    Line(out, "beenUnpaused:", SaveBoolCap(beenUnpaused));
    Line(out, "HideUsers:", SaveBoolCap(HideUsers));
    Line(out, "HideNight:", SaveBoolCap(HideNight));
    Line(out, "ForceCamera:", SaveBoolCap(scenarioForceCamera));
    fputs(":end\n\n", out);
}

void WriteConditionCodes(FILE *out)
{
    fputs("ConditionCodes:\n", out);
    for (int i = 0; i < 16; i++)
        Line(out, "Code:", SaveBoolCap(customConditionFlags[i] != 0));
    fputs(":end\n\n", out);
}

void WriteKeyLife(FILE *out)
{
    fputs("KeyLife:\n", out);
    for (int i = 0; i < 4; i++)
        LineInt(out, "Duration:", KeyLifeGet(i));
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
