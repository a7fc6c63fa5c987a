// The ASSET section: one information asset with its labels, switches,
// attack history, access lists and cost list.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/debug.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_rights.h"
#include "model/clearance.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/rights_mask.h"
#include "model/user.h"
#include "scenario/name_index.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"
#include "base/fatal.h"
#include "sim/attack_state.h"

// Reads one asset block and builds the asset from it. ReadAsset clears a static AssetRecord, lets
// the table fill it, with readers of their own for the lists and the attack history, and calls
// CreateAsset only after the closing ":end", so the order of the keys does not matter. CreateAsset
// then copies the plain values, looks up the labels and applies the access lists; principals that
// do not exist yet are left as wishes. Besides the record the functions share the flag
// assetNameReserved, and the history reader also keeps LastAttackTime and LastAttackKind up to
// date.
enum { ASSET_LIST_LIMIT = 20, ASSET_HISTORY_ROWS = 4 };

// An entry as the file gives it: the name still has its "*." when it means a group, and the rights
// are four letters, turned into a mask only when the entry is applied.
struct AssetAccessEntryText {
    char name[WISH_SHORT_NAME_SIZE];
    char rights[8];
};

// Unlike an access entry this one holds its rights as a mask already; the name keeps its "*."
// mark.
struct AssetCostText {
    char name[WISH_SHORT_NAME_SIZE];
    int32_t mask;
    int32_t cost;
    int32_t motive;
};

// What one ASSET: block says, gathered until its ":end".
struct AssetRecord {
    bool blockUserAssign, neverHide, createWhilePaused, crl;
    int32_t dosMotive, availabilityPenalty;
    // First index the ATTACK_ROW_ value, second the attack kind, the same order as the asset's
    // attackTable.
    int32_t history[ASSET_HISTORY_ROWS][ATTACK_KIND_COUNT];
    AssetAccessEntryText actual[ASSET_LIST_LIMIT];
    int actualCount;
    // Set by the key itself, so an empty "ActualAccessList:" differs from none at all, though
    // actualCount is 0 for both.
    bool hasActual;
    AssetAccessEntryText wished[ASSET_LIST_LIMIT];
    int wishedCount;
    AssetCostText costs[ASSET_LIST_LIMIT];
    int costCount;
    // The long texts last (most of the record): each is written only as a
    // whole terminated text (CopyText) and read only as a text, so an empty
    // first letter clears it.
    char name[VALUE_TEXT_SIZE];
    char secrecy[VALUE_TEXT_SIZE];
    char integrity[VALUE_TEXT_SIZE];
    char description[VALUE_TEXT_SIZE];
};
// Only padding may follow description. A member added behind the texts would be missed by the
// memset of InitAssetTags and keep the value of the asset read before.
static_assert(sizeof(AssetRecord) - (offsetof(AssetRecord, description) + sizeof(AssetRecord::description)) < alignof(AssetRecord),
              "the texts end the record");

// InitAssetTags: a cleared record (every text empty) whose attack levels
// are unset.
static void InitAssetTags(AssetRecord *a)
{
    // Clears everything in front of the texts, the list counts included; list entries past their
    // count are not read.
    memset(a, 0, offsetof(AssetRecord, name));
    for (char *text : {a->name, a->secrecy, a->integrity, a->description})
        text[0] = '\0';
    for (int k = 0; k < ATTACK_KIND_COUNT; k++) {
        // Only the lowest and highest levels use -1 for unset; the counts and times stay at 0.
        a->history[ATTACK_ROW_LOWEST][k] = -1;
        a->history[ATTACK_ROW_HIGHEST][k] = -1;
    }
}

// "AttackHistory:" kind, minimum, maximum [count time] ":end"; a token
// that is no number leaves the earlier value.
static FIELD_READER(ReadAttackHistory)
{
    AssetRecord *a = (AssetRecord *)record;
    // The kind starts at -1, so an empty list is reported as out of range and not taken for kind
    // 0.
    int32_t values[5] = {-1, 0, 0, 0, 0};
    int n = 0;
    for (;;) {
        if (!NextKey(r))
            return false;
        if (TokenIsEnd(sdfToken))
            break;
        int v;
        if (n < 5 && sscanf(sdfToken, "%d", &v) == 1)
            values[n] = v;
        // Counts every token, also one that is no number, so that the tokens after it keep their
        // places; a sixth and later ones are dropped.
        n++;
    }
    int kind = values[0];
    if (kind < 0 || kind >= ATTACK_KIND_COUNT) {
        char text[16];
        snprintf(text, sizeof text, "%d", kind);
        ReportCounted("Asset Loader: attack kind out of range", text);
    } else {
        // Only values that were given reach the record: "3 10 20" makes n 3 and sets the lowest
        // and highest level of kind 3, leaving its count and time alone.
        if (n > 1)
            a->history[ATTACK_ROW_LOWEST][kind] = values[1];
        if (n > 2)
            a->history[ATTACK_ROW_HIGHEST][kind] = values[2];
        if (n > 3)
            a->history[ATTACK_ROW_COUNT][kind] = values[3];
        if (n > 4)
            a->history[ATTACK_ROW_TIME][kind] = values[4];
        // Keeps the latest successful attack over all assets read. With LastAttackTime at 100, the
        // entry "3 0 0 2 150" makes it 150 and the kind 3; a count of 0 or an equal time changes
        // nothing.
        if (n > 3 && values[3] > 0 && values[4] > LastAttackTime) {
            LastAttackTime = values[4];
            LastAttackKind = kind;
        }
    }
    return NextKey(r);
}

// Entries "name RIGHTS" up to the list's ":end": every token that is not a
// rights word continues the name.
static bool ReadEntries(TextReader *r, AssetAccessEntryText *entries, int *count)
{
    char name[VALUE_TEXT_SIZE];
    int n = 0;
    name[0] = '\0';
    for (;;) {
        if (!NextKey(r))
            return false;
        if (TokenIsEnd(sdfToken))
            break;
        // A rights word ends an entry: "Web Admins YYNN" gives the name "Web Admins" with the
        // rights "YYNN". A name can therefore have no word that is itself four letters of N, X and
        // Y.
        if (!IsRightsWord(sdfToken)) {
            int len = (int)strlen(sdfToken);
            // The 2 stands for the blank and the terminator. A word that does not fit is left out
            // whole, so the name stays terminated.
            if (n + len + 2 < (int)sizeof name) {
                if (n > 0)
                    name[n++] = ' ';
                memcpy(name + n, sdfToken, (size_t)len + 1);
                n += len;
            }
            continue;
        }
        if (n == 0) {
            ReportCounted("Asset Loader: access rights without a name", sdfToken);
            continue;
        }
        // The count belongs to the record and is not reset here, so a list key given twice in a
        // block adds to the same 20 entries.
        if (*count < ASSET_LIST_LIMIT) {
            CopyText(entries[*count].name, sizeof entries[0].name, name);
            CopyText(entries[*count].rights, sizeof entries[0].rights, sdfToken);
            (*count)++;
        } else {
            ReportCounted("Asset Loader: more than 20 access entries, dropped", name);
        }
        // The name starts afresh after a dropped entry too, or its words would run into the next
        // one.
        n = 0;
        name[0] = '\0';
    }
    // Words left over at the ":end" never met their rights; they are reported and make no entry.
    if (n > 0)
        ReportCounted("Asset Loader: access entry without rights", name);
    return NextKey(r);
}

static FIELD_READER(ReadActualAccessList)
{
    AssetRecord *a = (AssetRecord *)record;
    // Set before the entries are read, so it holds for an empty list as well.
    a->hasActual = true;
    return ReadEntries(r, a->actual, &a->actualCount);
}

// Gathers the wished rights, kept apart from the actual ones because CreateAsset applies them by
// different setters.
static FIELD_READER(ReadAccessList)
{
    AssetRecord *a = (AssetRecord *)record;
    return ReadEntries(r, a->wished, &a->wishedCount);
}

// "CostList:" entries of four values in fixed order, up to its ":end".
static FIELD_READER(ReadCostList)
{
    AssetRecord *a = (AssetRecord *)record;
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        char access[VALUE_TEXT_SIZE];
        char rights[VALUE_WORD_SIZE];
        int32_t cost = 0, motive = 0;
        // Each call takes the current token as the key and moves on to the next. The key's own
        // word is not compared, so the four values must come in this order.
        if (!ReadTextValue(access, r, sdfToken, 1) || !ReadStrValue(rights, r, sdfToken) ||
            !ReadIntValue(&cost, r, sdfToken) || !ReadIntValue(&motive, r, sdfToken))
            return false;
        // Both checks wait until all four values are read, so that continue finds the next entry's
        // first key, or the list's ":end", current.
        if (!IsRightsWord(rights)) {
            ReportCounted("Asset Loader: bad rights in cost entry", rights);
            continue;
        }
        if (a->costCount >= ASSET_LIST_LIMIT) {
            ReportCounted("Asset Loader: more than 20 cost entries, dropped", access);
            continue;
        }
        AssetCostText *c = &a->costs[a->costCount++];
        CopyText(c->name, sizeof c->name, access);
        c->mask = RightsStringToMask(rights, 0);
        c->cost = cost;
        c->motive = motive;
    }
    return NextKey(r);
}

// The asset being read has the name of the attack engine's scratch asset.
static bool assetNameReserved = false;

// Runs after the name is kept in the record. It can only leave a flag, since a FieldThen returns
// nothing; ReadAsset acts on it once the block is read.
static FIELD_THEN(AssetNameRead)
{
    if (TextEqualsNoCase(((AssetRecord *)record)->name, "internal key asset"))
        assetNameReserved = true;
}

// REC names where the reader keeps a value, ASSET where the writer finds it in the finished asset.
// Rows without an ASSET place have a value function or a writer, or are not written.
#define REC(member) FIELD_OF(AssetRecord, member)
#define ASSET(member) FIELD_OF(Asset, member)

// The keys of an asset block in the order a saved game writes them.
static const SectionField kAssetFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(name), .from = ASSET(name),
     .then = AssetNameRead},
    {.key = "Description:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(description),
     .from = ASSET(Description)},
    {.key = "BlockUserAssign:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS,
     .into = REC(blockUserAssign), .from = ASSET(BlockUserAssign)},
    {.key = "CreateWhilePaused:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS,
     .into = REC(createWhilePaused), .from = ASSET(CreateWhilePaused)},
    {.key = "CRL:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_IF_SET, .into = REC(crl), .from = ASSET(CRL),
     .indent = "      "},
    // An asset is placed by the component section that names it.
    {.key = "IsInstantiated:", .read = READ_WORD, .keep = KEEP_NOTHING, .write = WRITE_ALWAYS,
     .value = AssetPlacedValue},
    {.key = "NeverHide:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .style = STYLE_CAPITAL,
     .into = REC(neverHide), .from = ASSET(NeverHide)},
    {.key = "Secrecy:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(secrecy), .value = AssetLabelValue},
    {.key = "Integrity:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(integrity), .value = AssetLabelValue},
    {.key = "DOSMotive:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(dosMotive), .from = ASSET(dosMotive)},
    {.key = "AvailabilityPenalty:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(availabilityPenalty),
     .from = ASSET(availabilityPenalty)},
    {.key = "ActualAccessList:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadActualAccessList,
     .writer = WriteAssetActualAccessList},
    {.key = "AccessList:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadAccessList, .writer = WriteAssetAccessList},
    {.key = "CostList:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadCostList, .writer = WriteAssetCostList},
    {.key = "AttackHistory:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadAttackHistory,
     .writer = WriteAssetAttackHistory},
    {.key = "tagname:", .read = READ_WORD, .keep = KEEP_NOTHING},
    {.key = "checktype:", .read = READ_WORD, .keep = KEEP_NOTHING},
    {.key = "hasdac:", .read = READ_WORD, .keep = KEEP_NOTHING},
    // The success count of attack kind 0.
    {.key = "AttackCounter:", .read = READ_UNSIGNED, .into = REC(history[ATTACK_ROW_COUNT][0])},
};

#undef REC
#undef ASSET

const SectionTable kAssetTable = {
    .name = "ASSET:",
    SECTION_ROWS(kAssetFields),
    .indent = "     ",
    .unmatched = "Asset Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// Applies one access list: principals that exist now at once, the others
// as wishes for post-processing.
static void ApplyAccessEntries(const AssetAccessEntryText *entries, int count, int assetId, bool actual)
{
    for (int i = 0; i < count; i++) {
        int mask = RightsStringToDontCareMask(entries[i].rights);
        const char *text = entries[i].name;
        bool group = text[0] == '*';
        // "*.Staff" is the group "Staff", "*.*" the group "Public", and a name without a leading
        // star is a user. The length test keeps a lone "*" from pointing past its terminator; it
        // gives an empty name.
        const char *name = strcmp(text, "*.*") == 0 ? "Public" : group ? (strlen(text) >= 2 ? text + 2 : "") : text;
        int id = group ? GroupFind(name) : UserFind(name);
        Asset *asset = AssetGetById(assetId);
        if (id >= 0) {
            if (group && actual)
                AssetSetActualGroupRights(asset, id, mask);
            else if (group)
                AssetSetGroupRights(asset, id, mask);
            else if (actual)
                AssetSetActualUserRights(asset, id, mask);
            else
                AssetSetUserRights(asset, id, mask);
            continue;
        }
        // The wish stores the name without its "*." and says by kind whether a group or a user is
        // meant, so the later lookup need not parse it again. List 0 is the actual list, 1 the
        // wished one.
        AssetAccessWish *w = Wishes.assetAccess.Add();
        w->assetId = assetId;
        w->kind = group ? WISH_GROUP : WISH_USER;
        CopyText(w->name, sizeof w->name, name);
        w->mask = (uint32_t)mask;
        w->list = actual ? 0 : 1;
    }
}

// Sets one label by name. An empty name leaves the asset as it was without a word, an unknown one
// does the same but is listed as an error.
static void SetLabel(Asset *asset, const char *name, const char *message)
{
    if (!name[0])
        return;
    int id = ClearanceFind(name);
    if (id < 0) {
        ReportListed(message, name);
        return;
    }
    AssetSetClearance(asset, id);
}

static void CreateAsset(AssetRecord *a)
{
    Asset *asset = AssetCreate();
    int id = AssetGetId(asset);
    // Copies the whole table, so kinds without an "AttackHistory:" pass on their -1 levels and
    // zero counts.
    for (int k = 0; k < ATTACK_KIND_COUNT; k++)
        for (int row = 0; row < ASSET_HISTORY_ROWS; row++)
            asset->attackTable[row][k] = a->history[row][k];
    asset->availabilityPenalty = a->availabilityPenalty;
    asset->dosMotive = a->dosMotive;
    asset->BlockUserAssign = a->blockUserAssign;
    asset->CreateWhilePaused = a->createWhilePaused;
    asset->NeverHide = a->neverHide;
    asset->CRL = a->crl;
    CopyText(asset->name, sizeof asset->name, a->name);
    // Comes after the name is copied, so that the asset already bears it when it is announced.
    LoaderAssetNamed(id);
    // The asset needs a text of its own, as the next asset block overwrites the record's.
    asset->Description = textStrCopy(a->description);

    SetLabel(asset, a->secrecy, "Asset Error cannot find secrecy clearance associated: ");
    SetLabel(asset, a->integrity, "Asset Error cannot find integrity clearance associated: ");

    if (a->hasActual) {
        ApplyAccessEntries(a->actual, a->actualCount, id, true);
        // Marks the list as given even when it had no entries.
        AssetGetById(id)->hasActualAccessList = 1;
    }
    ApplyAccessEntries(a->wished, a->wishedCount, id, false);

    // Descending attacker motive; of equal motives the later entry first.
    int order[ASSET_LIST_LIMIT];
    int n = 0;
    for (int i = a->costCount - 1; i >= 0; i--) {
        int j = n++;
        // Insertion sort of indexes, walked from the last entry to the first. The strict
        // comparison leaves an earlier entry behind a later one of equal motive: motives 5, 9, 5
        // give the order 1, 2, 0.
        while (j > 0 && a->costs[order[j - 1]].motive < a->costs[i].motive) {
            order[j] = order[j - 1];
            j--;
        }
        order[j] = i;
    }
    for (int k = 0; k < n; k++) {
        const AssetCostText *c = &a->costs[order[k]];
        // The same star rule as in ApplyAccessEntries, but the entry is handed on by name and
        // kind, with no lookup here and no wish.
        bool group = c->name[0] == '*';
        const char *name =
            strcmp(c->name, "*.*") == 0 ? "Public" : group ? (strlen(c->name) >= 2 ? c->name + 2 : "") : c->name;
        AssetAddCostEntry(AssetGetById(id), name, group ? COST_ENTRY_GROUP : COST_ENTRY_USER, c->mask, c->cost,
                          c->motive);
    }
    debugPrint("Creating Asset: %s (%d)\n", AssetGetById(id)->name, id);
}

int ReadAsset(TextReader *r)
{
    // Static because the record is large. It keeps its contents between calls, which is why it is
    // cleared for each block, and the function must not be entered again while it reads.
    static AssetRecord a;
    InitAssetTags(&a);
    // The flag is only ever set by AssetNameRead; without this line one reserved name would drop
    // every later asset.
    assetNameReserved = false;
    if (!ReadSectionFields(r, &kAssetTable, &a))
        return -1;
    if (assetNameReserved) {
        ReportCounted("Asset Loader: name: the name of the game's own asset, asset not made", a.name);
        // Returns 0 because the block was read to its ":end" and loading can go on; only this
        // asset is left out.
        return 0;
    }
    CreateAsset(&a);
    return 0;
}
