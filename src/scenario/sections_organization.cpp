// The ORGANIZATION section: the organisation, its offices, money, start
// date and switches; at its ":end" the office is built, the workspace list
// read and the Internet network created.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/hardware.h"
#include "model/network.h"
#include "office/office_furnishing.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "platform/plat_file.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_options.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "sim/attack_state.h"
#include "shell/paths.h"
#include "sim/economy.h"
#include "triggers/trigger_tables.h"

int OfficeVersionFromText(const char *word)
{
    if (TextEqualsNoCase(word, "home"))
        return OFFSITE_HOME;
    if (TextEqualsNoCase(word, "small_office"))
        return OFFSITE_SMALL_OFFICE;
    if (TextEqualsNoCase(word, "www"))
        return OFFSITE_WWW;
    if (TextEqualsNoCase(word, "small"))
        return OFFSITE_SMALL;
    if (TextEqualsNoCase(word, "smallb"))
        return OFFSITE_SMALLB;
    return 0;
}

static int MainOfficeFromText(const char *word)
{
    if (TextEqualsNoCase(word, "MS3A"))
        return MAIN_OFFICE_MS3A;
    if (TextEqualsNoCase(word, "MS3B"))
        return MAIN_OFFICE_MS3B;
    if (TextEqualsNoCase(word, "small"))
        return MAIN_OFFICE_SMALL;
    if (TextEqualsNoCase(word, "smallb"))
        return MAIN_OFFICE_SMALLB;
    return MAIN_OFFICE_LARGE;
}

// The 24-hour start hour on the game clock's 12-hour face: 0 is 12 AM,
// 12 and 24 are 12 PM.
static void SetStartHour(int hour24)
{
    if (hour24 == 0) {
        GameClock.hour = 12;
        GameClock.isAM = 1;
    } else if (hour24 < 12) {
        GameClock.hour = hour24;
        GameClock.isAM = 1;
    } else if (hour24 == 12 || hour24 == 24) {
        GameClock.hour = 12;
        GameClock.isAM = 0;
    } else {
        GameClock.hour = hour24 - 12;
        GameClock.isAM = 0;
    }
}

// The office and its furniture, the workspace list and the Internet network.
static void FinishOrganization()
{
    BuildOffice(17, CameraStartView.centreX, CameraStartView.centreY);
    // Without its workspace list the office cannot be laid out: the load
    // ends, and the list names the key first.
    char path[512];
    const char *folder = GetWorkspaceDir();
    if (!folder || !folder[0])
        snprintf(path, sizeof path, "%s", ScenarioInfo.workspaceFile);
    else
        PathJoin(path, sizeof path, folder, ScenarioInfo.workspaceFile);
    if (FILE *f = PlatFileOpen(path, "r"))
        fclose(f);
    else
        ScenarioFatal("Organization Loader: WorkSpaceFile: no such file", ScenarioInfo.workspaceFile,
                      "workspace file not found ", ScenarioInfo.workspaceFile, 0);
    ReadWorkspaceList(ScenarioInfo.workspaceFile);
    if (ScenarioInfo.internetOn) {
        Network *network = NetworkCreate();
        CopyText(network->name, sizeof network->name, ScenarioInfo.internetName);
        network->isStatic = ScenarioInfo.internetStatic ? 1 : 0;
        internetNetworkId = NetworkGetId(network);
        debugPrint("Creating Network: %s (%d)\n", network->name, internetNetworkId);
    }
    HardwareInit();
    FurnishOffice();
}

int ReadOrganization(TextReader *r)
{
    ScenarioInfo.internetOn = true;
    strcpy(ScenarioInfo.internetName, "Internet");
    ScenarioInfo.internetStatic = false;
    int startHour = -1;

    struct TextKey {
        const char *key;
        char *out;
        unsigned size;
    };
    const TextKey textKeys[] = {
        {"Name:", ScenarioInfo.orgName, sizeof ScenarioInfo.orgName},
        {"title:", ScenarioInfo.orgTitle, sizeof ScenarioInfo.orgTitle},
        {"InitialUser:", ScenarioInfo.initialUser, sizeof ScenarioInfo.initialUser},
        {"Tutorial:", ScenarioInfo.tutorial, sizeof ScenarioInfo.tutorial},
    };
    const TextKey wordKeys[] = {
        {"type:", ScenarioInfo.orgType, sizeof ScenarioInfo.orgType},
        {"WorkSpaceFile:", ScenarioInfo.workspaceFile, sizeof ScenarioInfo.workspaceFile},
        {"InternetName:", ScenarioInfo.internetName, sizeof ScenarioInfo.internetName},
    };
    struct FlagKey {
        const char *key;
        bool *flag;
    };
    // "true" sets these; they start cleared at every load.
    const FlagKey setKeys[] = {
        {"EasyTraining:", &EasyTraining}, {"needIDS:", &needIDS},     {"CASA:", &CASA},
        {"ZoneAccessEquip:", &ZoneAccessEquip}, {"LanPWHash:", &LanPWHash},
        {"EndOnCompromise:", &endOnCompromise},
    };
    // "false" clears these; they start set.
    const FlagKey clearKeys[] = {
        {"EasyACLs:", &EasyACLs},           {"AttackTickers:", &AttackTickers},
        {"UserWSNames:", &UserWSNames},     {"DefaultWSaccounts:", &DefaultWSaccounts},
        {"NoLoans:", &EconomyState.loansAllowed}, {"SimpleVPNs:", &SimpleVPNs},
        {"allowVPNs:", &AllowVPNs},         {"InternetWorking:", &InternetWorking},
    };

    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        char text[VALUE_TEXT_SIZE];
        char word[VALUE_WORD_SIZE];
        int32_t value;
        bool done = false;
        for (const TextKey &k : textKeys) {
            if (!TextEqualsNoCase(sdfToken, k.key))
                continue;
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
            CopyText(k.out, k.size, text);
            done = true;
            break;
        }
        if (!done) {
            for (const TextKey &k : wordKeys) {
                if (!TextEqualsNoCase(sdfToken, k.key))
                    continue;
                if (!ReadStrValue(word, r, sdfToken))
                    return -1;
                CopyText(k.out, k.size, word);
                done = true;
                break;
            }
        }
        if (!done) {
            for (const FlagKey &k : setKeys) {
                if (!TextEqualsNoCase(sdfToken, k.key))
                    continue;
                if (!ReadStrValue(word, r, sdfToken))
                    return -1;
                if (IsTrueText(word))
                    *k.flag = true;
                done = true;
                break;
            }
        }
        if (!done) {
            for (const FlagKey &k : clearKeys) {
                if (!TextEqualsNoCase(sdfToken, k.key))
                    continue;
                if (!ReadStrValue(word, r, sdfToken))
                    return -1;
                if (TextEqualsNoCase(word, "false"))
                    *k.flag = false;
                done = true;
                break;
            }
        }
        if (done)
            continue;

        if (TextEqualsNoCase(sdfToken, "QuitText:")) {
            static char paragraphs[PARAGRAPH_TEXT_SIZE];
            if (!ReadParagraphs(r, paragraphs, "QuitText", true))
                return -1;
            CopyText(ScenarioInfo.quitText, sizeof ScenarioInfo.quitText, paragraphs);
        } else if (TextEqualsNoCase(sdfToken, "StartMonth:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            GameClock.month = value;
        } else if (TextEqualsNoCase(sdfToken, "StartDay:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            GameClock.day = value;
        } else if (TextEqualsNoCase(sdfToken, "StartHour:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            startHour = value;
        } else if (TextEqualsNoCase(sdfToken, "StartMinute:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            GameClock.minute = value;
        } else if (TextEqualsNoCase(sdfToken, "ActualMinutesSinceStart:")) {
            if (!ReadLongValue(&value, r, sdfToken, false))
                return -1;
            GameClock.elapsedMinutes = value;
            GameClock.elapsedSeconds = (uint32_t)value * 60u;
        } else if (TextEqualsNoCase(sdfToken, "PhaseStartMinutes:")) {
            if (!ReadLongValue(&value, r, sdfToken, false))
                return -1;
            loadedPhaseStartMinutes = value;
        } else if (TextEqualsNoCase(sdfToken, "StartMoney:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            EconomyState.cash = value;
        } else if (TextEqualsNoCase(sdfToken, "Budget:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            EconomyState.budget = value;
        } else if (TextEqualsNoCase(sdfToken, "ProfitSharing:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            EconomyState.productivityFactor = value / 100.0;
        } else if (TextEqualsNoCase(sdfToken, "Loan:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            EconomyState.Loan = value;
        } else if (TextEqualsNoCase(sdfToken, "TotalLoans:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            EconomyState.TotalLoans = value;
        } else if (TextEqualsNoCase(sdfToken, "TotalLosses:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            EconomyState.TotalLosses = value;
        } else if (TextEqualsNoCase(sdfToken, "ComputerUniqueIDCount:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            ComputerSetUniqueIDCount(value);
        } else if (TextEqualsNoCase(sdfToken, "DeviceUniqueIDCount:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            DeviceSetUniqueIDCount(value);
        } else if (TextEqualsNoCase(sdfToken, "Internet:")) {
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
            ScenarioInfo.internetOn = !TextEqualsNoCase(word, "false");
        } else if (TextEqualsNoCase(sdfToken, "InternetStatic:")) {
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
            ScenarioInfo.internetStatic = IsTrueText(word);
        } else if (TextEqualsNoCase(sdfToken, "MainOfficeVersion:")) {
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
            OfficeType.mainOffice = MainOfficeFromText(word);
            OfficeType.ms3b = OfficeType.mainOffice == MAIN_OFFICE_MS3B;
        } else if (TextEqualsNoCase(sdfToken, "OffsiteOfficeVersion:") ||
                   TextEqualsNoCase(sdfToken, "OffsiteOfficeVersion2:") ||
                   TextEqualsNoCase(sdfToken, "OffsiteOfficeVersion3:") ||
                   TextEqualsNoCase(sdfToken, "OffsiteOfficeVersion4:")) {
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
            if (!TextEqualsNoCase(word, "none"))
                OfficeTypeAddOffsite(OfficeVersionFromText(word));
        } else if (TextEqualsNoCase(sdfToken, "AssetTickers:")) {
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
            AssetTickers = !TextEqualsNoCase(word, "false");
        } else if (TextEqualsNoCase(sdfToken, "TutorialAttacks:")) {
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
        } else {
            ReportCounted("Enterprise Loader: Unmatched Token ", sdfToken);
            if (!NextKey(r))
                return -1;
        }
    }

    tutorialMode = strlen(ScenarioInfo.tutorial) > 2;
    if (startHour >= 0)
        SetStartHour(startHour);
    FinishOrganization();
    return 0;
}
