// The scenario loader: the reset before a load, the section table and its
// dispatcher, and the fix-ups after the last section.
#include "scenario/scenario_loader.h"
#include "scenario/section_helpers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/os.h"
#include "model/packet_xform_section.h"
#include "model/pki_records.h"
#include "model/vpn_blocks.h"
#include "model/software.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "office/office.h"
#include "office/character_walk.h"
#include "office/office_layout.h"
#include "office/path_search.h"
#include "office/workspace_table.h"
#include "platform/plat_file.h"
#include "scenario/hire_pool.h"
#include "scenario/name_index.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_options.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario/software_names.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/java_help_link.h"
#include "sim/attack_state.h"
#include "sim/attacker_computer.h"
#include "sim/economy.h"
#include "triggers/trigger_loader.h"

// Goes false early in the reset and true once the sections are read, before the fix-ups at the end
// of LoadScenarioFile, so true does not yet mean that the current phase or the camera is settled.
bool scenarioLoaded = false;
bool scenarioForceCamera = false;

// Keywords carry their trailing colon and are matched without regard to case. The array length is
// SECTION_TABLE_SIZE, so a new row needs that constant raised with it: a constant larger than the
// list would leave rows with a null keyword for FindSection to compare.
static const SectionRow kSectionTable[SECTION_TABLE_SIZE] = {
    {"ASSET:", ReadAsset},
    {"ZONE:", ReadZone},
    {"NETWORK:", ReadNetwork},
    {"COMPONENT:", ReadComputer},
    {"USER:", ReadUser},
    {"DACGROUPS:", ReadDACGroups},
    {"SITE:", ReadSite},
    {"WORKSPACE:", ReadWorkspace},
    {"DEPARTMENT:", ReadDepartment},
    {"TRIGGERS:", LoadTriggersSection},
    {"CONDITIONS:", LoadConditionsSection},
    {"OBJECTIVES:", LoadObjectivesSection},
    {"PHASES:", LoadPhasesSection},
    {"SECRECY:", ReadSecrecyClearance},
    {"INTEGRITY:", ReadIntegrityClearance},
    {"CONDITIONCODES:", ReadConditionCodes},
    {"ASSETGOAL:", ReadAssetGoal},
    {"COMPONENT_CATALOGUE:", ReturnZero},
    {"ORGANIZATION:", ReadOrganization},
    {"SDFID:", ReadSDFid},
    {"SDFVERSION:", ReadSDFVersion},
    {"BRIEFING:", ReadBriefing},
    {"SHORTBRIEFING:", ReadShortBriefing},
    {"DEBRIEFWIN:", SkipDebriefText},
    {"DEBRIEFLOSE:", SkipDebriefText},
    {"CAMERA:", ReadCamera},
    {"FILTER:", FilterRead},
    {"OPTIONS:", ReadOptions},
    {"ATTACKMASKS:", ReadAttackMasks},
    {"OSNAMES:", ReadOSNames},
    {"HWNAMES:", ReadHWNames},
    {"SWNAMES:", ReadSWNames},
    {"VIEWPOINT:", ReadViewpoint},
    {"KEYLIFE:", ReadKeyLife},
    {"APPLICATIONS:", ReadApplications},
    {"CAMERASTATE:", ReadCameraState},
    {"TIMECOMPRESSION:", ReadTimeCompression},
    {"PACKETXFORM:", PacketXformRead},
    {"ATTACKERDOMAIN:", ReadAttackerDomain},
    {"QUITREADING:", QuitReading},
};

// Scans from the top and returns the first match, or null for a word that is no section keyword.
// The pre-check and the real load both use it, so they agree on what counts as a section.
const SectionRow *FindSection(const char *token)
{
    for (const SectionRow &row : kSectionTable)
        if (TextEqualsNoCase(row.keyword, token))
            return &row;
    return nullptr;
}

static char *ReadWholeFile(FILE *f, int32_t *size);

// A dry run over the tokens: no section handler is called and the tokens go to a local buffer, not
// to sdfToken. The reason is written to why only when the result is false.
bool ScenarioFileCheck(const char *path, char *why, int whySize)
{
    FILE *f = PlatFileOpen(path, "rb");
    if (!f) {
        snprintf(why, (size_t)whySize, "it cannot be read");
        return false;
    }
    int32_t size = 0;
    char *text = ReadWholeFile(f, &size);
    fclose(f);
    static TextReader reader;
    TextReaderInit(&reader, text, size);
    char token[TEXT_TOKEN_SIZE], last[TEXT_TOKEN_SIZE] = "";
    // Counts keyword tokens wherever they stand, since without the handlers the scan cannot tell a
    // section's body from its start.
    int sections = 0;
    bool organization = false, ended = false;
    while (NextToken(&reader, token) >= 0) {
        if (TextEqualsNoCase(token, ":EndOfFile")) {
            ended = true;
            break;
        }
        if (FindSection(token))
            sections++;
        if (TextEqualsNoCase(token, "ORGANIZATION:"))
            organization = true;
        // Keeps the token before the end of the text. A file without ":EndOfFile" still passes if
        // this is ":end", meaning its final section was closed.
        snprintf(last, sizeof last, "%s", token);
    }
    free(text);
    // Ordered from the broadest failure to the narrowest, as only one reason is given: an empty
    // file fails all three tests but is reported as holding no section.
    if (sections == 0)
        snprintf(why, (size_t)whySize, "it holds no section: it is empty or not a scenario");
    else if (!organization)
        snprintf(why, (size_t)whySize, "it holds no organization section");
    else if (!ended && !TextEqualsNoCase(last, ":end"))
        snprintf(why, (size_t)whySize, "it ends inside a section: the file was cut short");
    else
        return true;
    return false;
}

// Only raises a flag, which LoadScenarioFile tests after each handler returns. The rest of the
// file is then ignored, but the steps after the loop still run on what was read.
int QuitReading(TextReader *)
{
    debugPrint("Abort reading scenario file\n");
    ScenarioInfo.stopReading = true;
    return 0;
}

// Consumes nothing, so the main loop takes the very next token as a possible section keyword.
// sdfToken still holds the section's own keyword on return, a case the loader's cut-short test
// allows for.
int ReturnZero(TextReader *)
{
    return 0;
}

void AbortPathSearches()
{
    // The suspended search goes; whoever waited for it searches again.
    PathSearchDestroyStore();
    // The table pointer is tested on each pass so that the call does nothing while no user table
    // exists.
    for (int id = 0; Enterprise.users && id < Enterprise.totalUsers; id++) {
        User *user = UserGetById(id);
        if (!user->character)
            continue;
        AnimState *anim = CharacterAnimState(user->character);
        // Only a walker waiting on the destroyed search is changed; any other mode is left alone.
        // Without the switch to retry it would go on waiting for a result that can no longer come.
        if (anim && anim->mode == ANIM_MODE_SEARCH_SUSPENDED)
            anim->mode = ANIM_MODE_SEARCH_RETRY;
    }
}

bool ScenarioHasOffsiteOffices()
{
    return OfficeType.offsiteCount > 0;
}

// Gives -1 when the scenario names no initial user; otherwise the answer is whatever UserFind
// makes of the name.
int ScenarioInitialUser()
{
    if (!ScenarioInfo.initialUser[0])
        return -1;
    return UserFind(ScenarioInfo.initialUser);
}

// Every per-scenario value back to its start (step 2 of a load).
static void ResetForLoad()
{
    ResetViewInteraction();
    scenarioLoaded = false;
    ScenarioStateReset();
    LoaderNamesBegin();
    PendingDevicesReset();
    ComputerSetUniqueIDCount(1);
    DeviceSetUniqueIDCount(1);
    AbortPathSearches();

    GameClock.secondOfDay = 0;
    GameClock.dayFraction = 0;
    GameClock.dayCount = 0;
    GameClock.minutePassed = 0;
    GameClock.elapsedSeconds = 0;
    GameClock.elapsedMinutes = 0;

    CameraState.targetYaw = 0;
    CameraState.cameraAngle = 0;
    CameraState.currentSelCameraUser = INVALID_ID;
    CameraState.cameraUserSel = false;
    CameraState.cameraComputerSel = false;
    CameraState.cameraDeviceSel = false;
    CameraState.autoTurn = false;
    CameraState.cameraZoneSel = false;
    // This default lasts through StartCameraFromViewpoint when the chosen viewpoint has a negative
    // ZoomLevel.
    CameraState.zoomLevel = 2;
    CameraState.currentViewPoint = 0;
    ViewPointCount = 0;

    EconomyState.goalPenalty = 0;
    attackInProgress = false;
    ScenarioOptionsDefaults();
    HirePoolReset();
    SetAttackerComputer("tempComputer", "");

    // The built-in display names again (undoing an earlier load's renames);
    // the hardware catalogue restores its own.
    OSResetDisplayNames();
    HardwareInit();
    SoftwareDisplayNamesReset();

    OfficeGridClear();
    parseErrorCount = 0;
    ParseErrorListBegin();
    ZoneSetMainId(-1);
    gameOver = false;
    triggerPassesStopped = false;
    OfficeTypeReset();
    WorkspaceTableReset();
    WishListsReset();
    packetXformCount = 0;
    PKIRecordsReset();
    VPNBlocksReset();
    // With both at zero, a scenario that defines no phases ends its load with currentPhase at 0.
    NumGamePhasesInSystem = 0;
    currentPhase = 0;
}

// The whole file in one terminated buffer; null when it cannot be read.
// The buffer is made the file's size at once where the file tells it (a
// buffer grown by copies writes pages the next one makes anew); a file
// longer than it said still grows it.
static char *ReadWholeFile(FILE *f, int32_t *size)
{
    size_t cap = 65536, n = 0;
    if (fseek(f, 0, SEEK_END) == 0) {
        long end = ftell(f);
        // The extra byte lets the end be seen without growing the buffer. For a 100-byte file cap
        // is 101: the first read gets 100, the second asks for 1 and gets 0, and the loop ends. An
        // end that is negative or too large for the int32_t size keeps the 64 KB start.
        if (end >= 0 && end < 0x7FFFFFFF)
            cap = (size_t)end + 1;
        if (fseek(f, 0, SEEK_SET) != 0) {
            clearerr(f);
            cap = 65536;
        }
    }
    // One byte beyond cap is kept for the terminator, here and in the realloc, so writing text[n]
    // stays in bounds even when n equals cap.
    char *text = (char *)malloc(cap + 1);
    for (;;) {
        if (n == cap) {
            cap *= 2;
            text = (char *)realloc(text, cap + 1);
        }
        // A short read is not taken as the end; only a read of zero bytes stops the loop.
        size_t got = fread(text + n, 1, cap - n, f);
        if (got == 0)
            break;
        n += got;
    }
    text[n] = '\0';
    *size = (int32_t)n;
    return text;
}

// The camera start from the current viewpoint.
static void StartCameraFromViewpoint()
{
    // With no viewpoint, the camera values already set are left as they are.
    if (ViewPointCount <= 0)
        return;
    int index = CameraState.currentViewPoint;
    // An index that fits no loaded viewpoint falls back to the first one.
    if (index < 0 || index >= ViewPointCount)
        index = 0;
    const ViewPoint *v = &ViewPoints[index];
    CameraState.cameraViewPointSel = true;
    int site = 0;
    // Site 0 is the main office and offsite office n is site n + 1, so office 0 becomes site 1.
    // ToX decides whether the target lies past the main office, and ToZ then picks which offsite
    // office it is in.
    if (OfficeType.offsiteCount > 0 && OfficeType.mainExtentX <= v->ToX) {
        int office = OffsiteOfficeAtX(v->ToZ);
        if (office < 0) {
            // A target beyond every office: show the main office.
            ReportParseError("Viewpoint Loader: the viewpoint's target lies in no office", v->Site);
            parseErrorCount++;
        } else {
            site = office + 1;
        }
    }
    CameraState.currentSite = site;
    // A negative zoom or height means the viewpoint does not set it, and the present value stays.
    if (v->ZoomLevel >= 0)
        CameraState.zoomLevel = v->ZoomLevel;
    if (v->MagicHeight >= 0)
        CameraState.magicHeight = v->MagicHeight;
    // Three viewpoint units make one unit of the start view, with the fraction dropped: a ToX of
    // 100 gives centreX 33.
    CameraStartView.centreX = (int)(v->ToX / 3);
    CameraStartView.centreY = (int)(v->ToZ / 3);
}

// A run of user sections joins each user to its groups and gives it its
// labels one at a time; the effective rights those change are made once,
// when the run ends (nothing in a user section reads them).
static bool usersRunning = false;

static void UsersRunBegins()
{
    // Consecutive user sections share one hold, so each hold is matched by exactly one release in
    // UsersRunEnds.
    if (usersRunning)
        return;
    usersRunning = true;
    GroupRefreshHold();
    ClearanceRefreshHold();
}

// Called before every recognised section that is not a user section and again after the loop. The
// later sections therefore see refreshed rights, and no hold outlives the load.
static void UsersRunEnds()
{
    if (!usersRunning)
        return;
    usersRunning = false;
    GroupRefreshRelease();
    ClearanceRefreshRelease();
}

// The reader of the file LoadScenarioFile is reading, for the line numbers
// an author's tool gives the parse errors.
static const TextReader *readingNow = nullptr;

int32_t ScenarioReadingLine()
{
    if (!readingNow || !readingNow->data)
        return 0;
    int32_t line = 1;
    for (int32_t i = 0; i < readingNow->lineStart && i < readingNow->size; i++)
        if (readingNow->data[i] == '\n')
            line++;
    return line;
}

void LoadScenarioFile(const char *path)
{
    FILE *f = PlatFileOpen(path, "rb");
    if (!f) {
        // errno is handed over first, before the reporting call below has a chance to change it.
        FatalErrorCause(errno);
        ReportParseError("Scenario Loader: no scenario file of that name (a missing file or a folder)", path);
        FatalError("Could not find SDF file ", path, 0);
    }

    // Done only after the file has opened, so a wrong path does not wipe the scenario already in
    // memory.
    ResetForLoad();

    debugPrint("Generating Predefined Entities\n");
    debugPrint("Loading scenario file %s", path);
    LogEvent event;
    event.type = 10;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = path;
    LogGameEvent(&event);

    int32_t size = 0;
    char *text = ReadWholeFile(f, &size);
    fclose(f);
    static TextReader reader;
    TextReaderInit(&reader, text, size);
    readingNow = &reader;

    EconomyState.staffCost = 10000;

    int sections = 0;
    // sdfToken is shared with the handlers: each leaves its last token there, and the loop
    // inspects it afterwards to learn how the section ended.
    if (NextToken(&reader, sdfToken) >= 0) {
        while (!TextEqualsNoCase(sdfToken, ":EndOfFile")) {
            const SectionRow *row = FindSection(sdfToken);
            if (!row) {
                // Only this one token is skipped. The body of an unknown section is therefore
                // tried word by word, with an error counted for each word that is no keyword.
                ReportParseError("Main Loader: Unmatched _kfm Token", sdfToken);
                parseErrorCount++;
            } else {
                sections++;
                // An unknown token between two user sections does not end the run, as this choice
                // is made only for recognised keywords.
                if (row->handler == ReadUser)
                    UsersRunBegins();
                else
                    UsersRunEnds();
                row->handler(&reader);
                // A handler that met the end of the text before its ":end"
                // read a file cut short (a save that stopped part-way).
                if (!TextEqualsNoCase(sdfToken, ":end") && !TextEqualsNoCase(sdfToken, ":EndOfFile") &&
                    !TextEqualsNoCase(sdfToken, row->keyword) && TextReaderAtEnd(&reader))
                    ReportCounted("Scenario Loader: the file ends inside the section", row->keyword);
                if (ScenarioInfo.stopReading)
                    break;
            }
            // A handler may itself have consumed ":EndOfFile"; reading another token would
            // overwrite it and miss the end.
            if (TextEqualsNoCase(sdfToken, ":EndOfFile"))
                break;
            if (NextToken(&reader, sdfToken) < 0)
                break;
        }
    }

    // Needed when the last section read was a user section, since no later section came to release
    // the holds.
    UsersRunEnds();
    // Cleared before the text is freed, so that ScenarioReadingLine returns 0 instead of scanning
    // released memory.
    readingNow = nullptr;
    free(text);
    if (sections == 0)
        ReportCounted("Scenario Loader: the file holds no section (empty, or not a scenario)", path);
    scenarioLoaded = true;
    ReportParseSummary(path);

    // The attack engine's scratch asset.
    Asset *key = AssetCreate();
    snprintf(key->name, sizeof key->name, "%s", "internal key asset");
    LoaderAssetNamed(AssetGetId(key));
    // Left unplaced because it has no computer; otherwise the asset check further down would
    // report it as a scenario error.
    key->placed = 0;
    key->computerId = INVALID_ID;
    key->CostList = nullptr;

    // The built-in software is a fallback for a scenario that defined none, so this has to wait
    // until all sections are read.
    if (softwareCount == 0)
        SoftwareAddBuiltins();
    AttachPendingDevices();
    UsersCheckWorkplaces();

    // Counts the leading phases that have a tag and stops at the first empty one: tags "a", "b",
    // "", "d" give 2.
    ScenarioInfo.definedPhaseCount = 0;
    while (ScenarioInfo.definedPhaseCount < NumGamePhasesInSystem &&
           GamePhaseTagName(ScenarioInfo.definedPhaseCount)[0])
        ScenarioInfo.definedPhaseCount++;
    // The current phase is the first one not completed. With four phases and 0 and 1 completed it
    // is 2; when all are completed it stays at 4, one past the last.
    currentPhase = NumGamePhasesInSystem;
    for (int i = 0; i < NumGamePhasesInSystem; i++) {
        if (!GamePhaseCompleted(i)) {
            currentPhase = i;
            break;
        }
    }

    // Waits until the sections are read, because it needs both the viewpoints and the office
    // extents.
    StartCameraFromViewpoint();

    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (asset && asset->placed && asset->computerId == INVALID_ID) {
            // Its computer was not made: the asset stays unplaced.
            ReportCounted("Asset Loader: placed: the asset is on no computer, left unplaced", asset->name);
            asset->placed = 0;
        }
    }

    JavaSetHelpLink("Ostravelle_Encyclopedia.html");
    // Closes what LoaderNamesBegin opened in the reset, after the last step that registers a name,
    // the scratch asset's, is done.
    LoaderNamesEnd();
}
