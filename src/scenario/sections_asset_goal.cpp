// The ASSETGOAL section: what users must do with which assets, through
// which software and hardware, and the e-mail the goal may send.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/debug.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/enterprise.h"
#include "model/hardware.h"
#include "model/rights_mask.h"
#include "model/software.h"
#include "scenario/name_index.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/software_names.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"
#include "base/fatal.h"

// Reads one ASSETGOAL block into a temporary GoalRecord and then makes an asset goal of the model
// from it. The tables tie a key to a member, a reader function or a nested block, and
// ReadAssetGoal runs them through ReadSectionFields. The readers keep state between keys: the
// asset last named and the filtered asset decide what later keys attach to. A wrong asset or type
// name inside the Asset: block marks the goal as dropped but lets the reading go on. CreateGoal
// runs only after a full read without such a mark.
enum { GOAL_LIST_LIMIT = 32 };

// One goal while its block is read. The goal's own keys and the nested Asset: block both write
// here, so a reader of the nested block can see what an earlier key left. The order of the members
// matters: ClearGoalRecord zeroes by offset up to name and treats what follows as texts.
struct GoalRecord {
    bool shared, useAssigned, promisc, visitor, activityLog;
    int32_t availabilityPenalty, integrityMotive, integrityCost;
    bool pkiProtected, locked;
    bool modeReported;             // a bad or dropped access mode was listed already
    char dropKey[32];              // a mistake that drops the goal: its key and value
    // Created and destroyed by ReadAssetGoal for each block; the goal receives the contents
    // through CreateGoal and never these sets themselves.
    IDSet *assets, *software, *types, *hardware;
    AssetGoalAccess access[GOAL_LIST_LIMIT];
    int accessCount;
    // type is the software type; the filtered id stays INVALID_ID here, since the entry's own
    // asset is the filtered one. In the backEnd list that id instead names the filtered asset
    // known when the entry was read.
    AssetGoalEntry filtered[GOAL_LIST_LIMIT];
    int filteredCount;
    AssetGoalEntry backEnd[GOAL_LIST_LIMIT];
    int backEndCount;
    // The asset of the latest Name: in an Asset: block, negative before the first one or after an
    // unknown name. The mode, filtered and back-end readers take it as their asset, so Name: has
    // to come before them.
    int currentAsset;
    // Set by filtered: and kept for the rest of the goal, beyond the Asset: block that set it,
    // because back-end entries of later assets and FilteredSoftwareType: refer to it. It is
    // negative while none was named.
    int filteredAsset;
    // The long texts last (nearly all of the record): each is written only
    // as a whole terminated text (CopyText) and read only as a text, so an
    // empty first letter clears it.
    char name[VALUE_TEXT_SIZE];
    char description[VALUE_TEXT_SIZE];
    char dropValue[VALUE_TEXT_SIZE];
    char emailUser[VALUE_TEXT_SIZE], emailWorkstation[VALUE_TEXT_SIZE];
    char encryptCA[VALUE_TEXT_SIZE], signCA[VALUE_TEXT_SIZE];
};

// A record as cleared whole, in the texts' sense: every member before the
// texts zero, every text empty.
static void ClearGoalRecord(GoalRecord *g)
{
    // The length is the offset of the first text, so a new flag, count or pointer belongs before
    // name to be zeroed here, and a new text belongs after it and in the list below.
    memset(g, 0, offsetof(GoalRecord, name));
    for (char *text : {g->name, g->description, g->dropValue, g->emailUser, g->emailWorkstation, g->encryptCA,
                       g->signCA})
        text[0] = '\0';
}
// Only tail padding may follow signCA: what is left after it has to be smaller than the record's
// alignment. A larger member placed there would be missed by ClearGoalRecord and carry its value
// over from the goal read before.
static_assert(sizeof(GoalRecord) - (offsetof(GoalRecord, signCA) + sizeof(GoalRecord::signCA)) < alignof(GoalRecord),
              "the texts end the record");

// Appends to the filtered or the back-end list, which share the limit. A full list keeps its first
// 32 entries and lists the extra one with the token at hand, so the goal is still made, only
// without that entry.
static void AddEntry(AssetGoalEntry *list, int *count, int asset, int type, int filtered)
{
    if (*count >= GOAL_LIST_LIMIT) {
        ReportCounted("Asset Goal Loader: too many entries, dropped", sdfToken);
        return;
    }
    list[*count].assetId = asset;
    list[*count].type = type;
    list[*count].filteredAssetId = filtered;
    (*count)++;
}

// A mistake that leaves the goal without its asset or software: the goal is
// not made (the first such mistake is listed at the goal's end).
static void DropGoal(GoalRecord *g, const char *key, const char *value)
{
    // An empty dropKey means that no mistake was met. Only the first one is kept, so a goal with
    // an unknown asset and then an unknown back-end type is listed once, for the asset.
    if (g->dropKey[0])
        return;
    CopyText(g->dropKey, sizeof g->dropKey, key);
    CopyText(g->dropValue, sizeof g->dropValue, value);
}

static FIELD_READER(ReadGoalAssetName)
{
    // Starts a new asset within the goal. An unknown name leaves currentAsset negative and marks
    // the goal as dropped, yet true is returned so that the rest of the block is still read and
    // the next goal starts at the right place.
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    g->currentAsset = LoaderAssetFind(text);
    if (g->currentAsset < 0)
        DropGoal(g, "asset: Name:", text);
    else
        IDSetAdd(g->assets, g->currentAsset);
    return true;
}

// A two-letter mode is extended by "XX".
static FIELD_READER(ReadGoalAccessMode)
{
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    char rights[VALUE_TEXT_SIZE];
    // Only a text of exactly two characters is extended: "YN" becomes "YNXX", while "YNY" goes on
    // unchanged to the check below. The check must see the extended text, as must the conversion
    // to a mask.
    if (strlen(text) == 2) {
        rights[0] = text[0];
        rights[1] = text[1];
        rights[2] = 'X';
        rights[3] = 'X';
        rights[4] = '\0';
    } else {
        // At most 4,095 characters, as the format always cut them.
        CopyText(rights, sizeof rights < 4096 ? (unsigned)sizeof rights : 4096u, text);
    }
    // A mode that is refused or finds the list full sets modeReported. CreateGoal then still fills
    // in a mode for an asset left without one, but doesn't list the same trouble a second time.
    if (!IsRightsWord(rights)) {
        ReportCounted("Asset Goal Loader: bad access mode", text);
        g->modeReported = true;
    } else if (g->accessCount >= GOAL_LIST_LIMIT) {
        ReportCounted("Asset Goal Loader: too many entries, dropped", text);
        g->modeReported = true;
    } else {
        AssetGoalAccess *a = &g->access[g->accessCount++];
        // The mode belongs to the asset named last. Shared is off until a Shared: key of the same
        // block turns it on through the newest entry.
        a->assetId = g->currentAsset;
        a->AccessMode = RightsStringToMask(rights, 0);
        a->shared = 0;
    }
    return true;
}

static FIELD_READER(ReadGoalAssetShared)
{
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // Works on the newest access entry, so within the block it has to follow AccessMode:. Without
    // an entry the key has no effect, and a text other than true leaves the flag as it was.
    if (IsTrueText(text) && g->accessCount > 0)
        g->access[g->accessCount - 1].shared = 1;
    return true;
}

// "true" only makes the asset the filtered one; a type name also lists it.
static FIELD_READER(ReadGoalFiltered)
{
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // Three cases: true makes the asset the filtered one without an entry, an empty text or false
    // does nothing, and other text must be a software type. After "filtered: true", a later
    // FilteredSoftwareType: key supplies the type and adds the entry for this asset.
    if (IsTrueText(text)) {
        g->filteredAsset = g->currentAsset;
    } else if (text[0] && !TextEqualsNoCase(text, "false")) {
        int type = SoftwareTypeFind(text);
        if (type == INVALID_ID) {
            // Unlike an unknown type under SoftwareType: or FilteredSoftwareType:, which is only
            // listed, one in the Asset: block costs the whole goal.
            DropGoal(g, "filtered:", text);
            return true;
        }
        AddEntry(g->filtered, &g->filteredCount, g->currentAsset, type, INVALID_ID);
        g->filteredAsset = g->currentAsset;
    }
    return true;
}

static FIELD_READER(ReadGoalBackEnd)
{
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    if (text[0]) {
        int type = SoftwareTypeFind(text);
        if (type == INVALID_ID) {
            DropGoal(g, "backEnd:", text);
            return true;
        }
        // The entry takes the filtered asset as it stands now. With filtered asset 4 named first,
        // a back end of type 7 on asset 5 is stored as 5, 7, 4; a filtered: key read later doesn't
        // change it.
        AddEntry(g->backEnd, &g->backEndCount, g->currentAsset, type, g->filteredAsset);
    }
    return true;
}

// The keys of a goal's "Asset:" block; the goal's writer writes the block.
static const SectionField kGoalAssetFields[] = {
    {.key = "Name:", .read = READ_OWN, .own = ReadGoalAssetName},
    {.key = "filtered:", .read = READ_OWN, .own = ReadGoalFiltered},
    {.key = "backEnd:", .read = READ_OWN, .own = ReadGoalBackEnd},
    {.key = "AccessMode:", .read = READ_OWN, .own = ReadGoalAccessMode},
    {.key = "Shared:", .read = READ_OWN, .own = ReadGoalAssetShared},
};

const SectionTable kGoalAssetTable = {
    .name = "ASSETGOAL: Asset:",
    SECTION_ROWS(kGoalAssetFields),
    .indent = "          ",
    .unmatched = "Asset Goal Loader: Unmatched Token\n",
    .unknown = UNKNOWN_SKIP_VALUE,
};

static FIELD_THEN(GoalNameRead)
{
    debugPrint("Reading Asset Goal: %s\n", ((GoalRecord *)record)->name);
}

static FIELD_READER(ReadGoalSoftware)
{
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // The catalogue has to be there before the lookup. An unknown name is listed and left out, and
    // the goal is made without it.
    EnsureSoftwareCatalogue();
    int id = SoftwareFind(text);
    if (id == INVALID_ID) {
        ReportCounted("Asset Goal Loader: unknown software", text);
    } else {
        IDSetAdd(g->software, id);
        // The type of each software named joins the goal's types too, so a goal that only names
        // software still has types. A negative type means none and is not added.
        int type = SoftwareGetById(id)->SoftwareType;
        if (type >= 0)
            IDSetAdd(g->types, type);
    }
    return true;
}

static FIELD_READER(ReadGoalSoftwareType)
{
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    int type = SoftwareTypeFind(text);
    if (type == INVALID_ID)
        ReportCounted("Asset Goal Loader: unknown software type", text);
    else
        IDSetAdd(g->types, type);
    return true;
}

// Joins the filtered list with the filtered asset named before.
static FIELD_READER(ReadGoalFilteredType)
{
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    int type = SoftwareTypeFind(text);
    // The order of the tests lists an unknown type even if no filtered asset was named. A known
    // type without a filtered asset has nothing to join and is passed over.
    if (type == INVALID_ID)
        ReportCounted("Asset Goal Loader: unknown software type", text);
    else if (g->filteredAsset >= 0)
        AddEntry(g->filtered, &g->filteredCount, g->filteredAsset, type, INVALID_ID);
    return true;
}

static FIELD_READER(ReadGoalHardware)
{
    GoalRecord *g = (GoalRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    int id = HardwareFind(text);
    if (id == INVALID_ID)
        ReportCounted("Asset Goal Loader: unknown hardware", text);
    else
        IDSetAdd(g->hardware, id);
    return true;
}

// REC is where a value read goes, GOAL is where the writer takes it from. A row with both moves
// one key between the file, the record and the model.
#define REC(member) FIELD_OF(GoalRecord, member)
#define GOAL(member) FIELD_OF(AssetGoal, member)

// The keys of an asset goal block in the order a saved game writes them.
static const SectionField kGoalFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(name), .from = GOAL(name),
     .then = GoalNameRead},
    {.key = "Description:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(description),
     .from = GOAL(Description)},
    {.key = "Asset:", .read = READ_BLOCK, .write = WRITE_OWN, .writer = WriteGoalAssets,
     .block = &kGoalAssetTable},
    {.key = "Software:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadGoalSoftware, .writer = WriteGoalSoftware},
    {.key = "SoftwareType:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadGoalSoftwareType,
     .writer = WriteGoalSoftwareTypes},
    {.key = "HwBase:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadGoalHardware, .writer = WriteGoalHardware},
    {.key = "UseAssignedComputers:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS,
     .into = REC(useAssigned), .from = GOAL(UseAssignedComputers)},
    {.key = "Shared:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .into = REC(shared),
     .from = GOAL(Shared)},
    {.key = "PromiscDocs:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .into = REC(promisc),
     .from = GOAL(PromiscDocs)},
    {.key = "Visitor:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .into = REC(visitor),
     .from = GOAL(Visitor)},
    {.key = "ActivityLog:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .into = REC(activityLog),
     .from = GOAL(ActivityLog)},
    {.key = "AvailabilityCostPenalty:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(availabilityPenalty),
     .from = GOAL(AvailabilityCostPenalty)},
    {.key = "IntegrityCost:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(integrityCost),
     .from = GOAL(IntegrityCost)},
    {.key = "IntegrityMotive:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(integrityMotive),
     .from = GOAL(IntegrityMotive)},
    // The e-mail of a goal protected by certificates (or locked).
    {.key = "PKIProtected:", .read = READ_WORD, .keep = KEEP_SET_TRUE, .write = WRITE_ALWAYS,
     .into = REC(pkiProtected), .value = GoalEmailValue},
    {.key = "EmailUser:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(emailUser), .value = GoalEmailValue},
    {.key = "EmailWorkstation:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(emailWorkstation),
     .value = GoalEmailValue},
    {.key = "EmailEncryptCA:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(encryptCA),
     .value = GoalEmailValue},
    {.key = "EmailSignCA:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(signCA), .value = GoalEmailValue,
     .indent = "    "},
    {.key = "locked:", .read = READ_WORD, .keep = KEEP_SET_TRUE, .write = WRITE_ALWAYS, .into = REC(locked),
     .value = GoalEmailValue, .indent = "    "},
    {.key = "FilteredSoftwareType:", .read = READ_OWN, .own = ReadGoalFilteredType},
};

#undef REC
#undef GOAL

// Rows are matched for reading and followed in order for writing. The Asset: row passes on the
// same GoalRecord, which is how the nested readers reach the lists and flags of the goal.
const SectionTable kGoalTable = {
    .name = "ASSETGOAL:",
    SECTION_ROWS(kGoalFields),
    .indent = "     ",
    .unmatched = "Asset Goal Loader: Unmatched Token\n",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// AssetGoalFillAssetSet: every type of the filtered list joins the goal's
// software-type set.
static void AssetGoalFillAssetSet(AssetGoal *goal)
{
    // Runs last in CreateGoal, after the filtered list and the type set of the goal are both
    // filled. Negative types are skipped, as they are no ids.
    for (int i = 0; i < goal->filteredList.count; i++)
        if (goal->filteredList.items[i].type >= 0)
            IDSetAdd(goal->SoftwareType, goal->filteredList.items[i].type);
}

// Moves a complete record into a new goal. The steps build on each other: assets come before their
// access modes, both before the search for missing modes, and the filtered list before the types
// drawn from it. Called only when no mistake dropped the goal, so the goal is not created and then
// taken back.
static void CreateGoal(GoalRecord *g)
{
    AssetGoal *goal = AssetGoalCreate();
    int id = AssetGoalGetId(goal);
    CopyText(goal->name, sizeof goal->name, g->name);
    // Only the id is passed, so the name must already be in the goal at this point.
    LoaderGoalNamed(id);
    goal->Description = textStrCopy(g->description);
    goal->Shared = g->shared;
    goal->UseAssignedComputers = g->useAssigned;
    goal->PromiscDocs = g->promisc;
    goal->Visitor = g->visitor;
    goal->ActivityLog = g->activityLog;
    goal->AvailabilityCostPenalty = g->availabilityPenalty;
    goal->IntegrityMotive = g->integrityMotive;
    goal->IntegrityCost = g->integrityCost;
    for (int i = 0; i < IDSetSize(g->assets); i++)
        AssetGoalAddAsset(goal, IDSetGet(g->assets, i));
    for (int i = 0; i < g->accessCount; i++)
        AssetGoalSetAccessMode(goal, g->access[i].assetId, g->access[i].AccessMode, g->access[i].shared != 0);
    // The goal check needs the access mode of every asset of the goal: one
    // without (listed) is asked for read access, as the goal check asks it.
    int modeless = AssetGoalMissingAccessMode(goal);
    if (modeless != INVALID_ID && !g->modeReported)
        ReportCounted("Asset Goal Loader: no AccessMode for asset", AssetGetById(modeless)->name);
    // Each round gives read access to the asset found and asks again. The loop ends because
    // setting a mode closes the gap just reported; only the first such asset is listed by name.
    for (; modeless != INVALID_ID; modeless = AssetGoalMissingAccessMode(goal))
        AssetGoalSetAccessMode(goal, modeless, RIGHTS_READ, false);
    for (int i = 0; i < g->filteredCount; i++)
        AssetGoalAddFiltered(goal, g->filtered[i].assetId, g->filtered[i].type);
    for (int i = 0; i < g->backEndCount; i++)
        AssetGoalAddBackEnd(goal, g->backEnd[i].assetId, g->backEnd[i].type, g->backEnd[i].filteredAssetId);
    goal->EmailEncryptCA = INVALID_ID;
    goal->EmailSignCA = INVALID_ID;
    goal->EmailWorkstation = INVALID_ID;
    goal->locked = 0;
    if (goal->emailComponents)
        IDSetClear(goal->emailComponents);
    // Without PKIProtected: true the e-mail keys and locked: have no effect on the goal. With it
    // the goal is marked as protected even when no workstation is named, but then no wish is
    // added.
    if (g->pkiProtected) {
        goal->PKIProtected = 1;
        // A locked goal keeps its lock also without a user.
        if ((g->emailUser[0] || g->locked) && g->emailWorkstation[0]) {
            // The wish keeps names, not ids, together with the id of the goal they belong to. An
            // empty user can only occur with a lock: a workstation and "locked: true" are enough
            // for a wish.
            EmailGoalWish *w = Wishes.emailGoals.Add();
            w->goalId = id;
            CopyText(w->user, sizeof w->user, g->emailUser);
            CopyText(w->workstation, sizeof w->workstation, g->emailWorkstation);
            CopyText(w->encryptCA, sizeof w->encryptCA, g->encryptCA);
            CopyText(w->signCA, sizeof w->signCA, g->signCA);
            w->locked = g->locked ? 1 : 0;
        }
    }
    IDSetUnion(g->software, nullptr, goal->Software);
    IDSetUnion(g->types, nullptr, goal->SoftwareType);
    IDSetUnion(g->hardware, nullptr, goal->HwBase);
    AssetGoalFillAssetSet(goal);
    debugPrint("done reading asset goal\n");
}

// Reads one block and returns 0, or -1 when the block itself can't be read. A dropped goal also
// returns 0, because it was read to its end and listed, so the caller can go on with the next
// block.
int ReadAssetGoal(TextReader *r)
{
    // Shared by successive calls, so it must be cleared before use. The sets are created after the
    // clearing, which would otherwise wipe their pointers.
    static GoalRecord g;
    ClearGoalRecord(&g);
    g.assets = IDSetCreate(1);
    g.software = IDSetCreate(1);
    g.types = IDSetCreate(1);
    g.hardware = IDSetCreate(1);
    // Zero counts as a found asset, so the cleared value can't stand for none and both are set to
    // -1.
    g.currentAsset = -1;
    g.filteredAsset = -1;
    bool ok = ReadSectionFields(r, &kGoalTable, &g);
    if (ok && g.dropKey[0]) {
        // The fixed words and the key take at most 73 characters, as with "filtered:", so the 96
        // extra bytes leave room for the name and the closing zero.
        char message[VALUE_TEXT_SIZE + 96];
        // The text chosen depends on the exact key that ReadGoalAssetName passes to DropGoal; the
        // other two keys, filtered: and backEnd:, both stand for an unknown software type.
        snprintf(message, sizeof message, "Asset Goal Loader: %s %s in goal %.2000s, goal dropped",
                 g.dropKey, strcmp(g.dropKey, "asset: Name:") == 0 ? "no such asset" : "no such software type",
                 g.name);
        ReportCounted(message, g.dropValue);
    } else if (ok) {
        CreateGoal(&g);
    }
    // Reached on each of the three outcomes, read failure, drop and creation. An early return
    // added above would leak the four sets.
    IDSetDestroy(g.assets);
    IDSetDestroy(g.software);
    IDSetDestroy(g.types);
    IDSetDestroy(g.hardware);
    return ok ? 0 : -1;
}
