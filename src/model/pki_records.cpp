// Certificate lists and PKI applications, kept in side tables of this
// module keyed by component, device or user record.
#include "model/pki_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/policy.h"
#include "model/user.h"
#include "platform/game_rand.h"

namespace {

// Stores certificates and PKI application records in two growing tables and answers lookups by
// linear search. Component certificate calls mostly first resolve the component to its
// authentication server, so that several components can share one list, while device and user
// lists go by their own ids. Lookups return pointers into the tables, which later additions or
// removals can invalidate. Applications own their id sets, so copying and dropping them goes
// through helpers that clone or destroy those sets. Removing a component also clears references to
// it from the records that remain.
enum { HOLD_COMPONENT = 0, HOLD_DEVICE = 1, HOLD_USER = 2 };

struct CertList {
    int32_t owner;                 // component, device or user id
    // Distinguishes several lists of one component or user. FindList ignores it for devices, which
    // therefore have a single list, stored with key 0.
    int32_t key;
    int32_t holder;                // HOLD_*
    int32_t count, capacity;
    // Heap array owned by this entry; DropList and PKIRecordsReset free it. Append may move it, so
    // a Certificate pointer is good only until the list next grows.
    Certificate *certs;
};

CertList *certLists = nullptr;
int certListCount = 0, certListCapacity = 0;
// An array of pointers rather than of records: growing it moves only the pointers, so a PKIApp
// address stays valid until that application is dropped or the records are reset.
PKIApp **apps = nullptr;
int appCount = 0, appCapacity = 0;

// Linear search on owner, holder and key. Without create a missing list gives null; with create an
// empty one is appended. The result points into certLists, so creating another list may move it
// and DropList may shift a different list under it.
CertList *FindList(int owner, int key, int holder, bool create)
{
    for (int i = 0; i < certListCount; i++) {
        CertList *l = &certLists[i];
        if (l->owner == owner && l->holder == holder && (holder == HOLD_DEVICE || l->key == key))
            return l;
    }
    if (!create)
        return nullptr;
    if (certListCount == certListCapacity) {
        certListCapacity = certListCapacity ? certListCapacity * 2 : 16;
        certLists = (CertList *)realloc(certLists, sizeof(CertList) * (size_t)certListCapacity);
    }
    CertList *l = &certLists[certListCount++];
    memset(l, 0, sizeof *l);
    l->owner = owner;
    l->key = key;
    l->holder = holder;
    return l;
}

// Returns the new count, which is also the 1-based position of the added certificate. The source
// must not lie inside the same list's array, because realloc may release that memory before the
// copy is made.
int Append(CertList *l, const Certificate *cert)
{
    if (l->count == l->capacity) {
        l->capacity = l->capacity ? l->capacity * 2 : 4;
        l->certs = (Certificate *)realloc(l->certs, sizeof(Certificate) * (size_t)l->capacity);
    }
    l->certs[l->count++] = *cert;
    return l->count;
}

// calloc zeroes the record, then the id fields get INVALID_ID, since 0 could be taken for a real
// id. Each application gets its own six sets, which FreeApp later destroys.
PKIApp *NewApp(int kind, int componentId)
{
    if (appCount == appCapacity) {
        appCapacity = appCapacity ? appCapacity * 2 : 16;
        apps = (PKIApp **)realloc(apps, sizeof(PKIApp *) * (size_t)appCapacity);
    }
    PKIApp *app = (PKIApp *)calloc(1, sizeof(PKIApp));
    app->kind = kind;
    app->componentId = componentId;
    app->holderUser = INVALID_ID;
    app->User = INVALID_ID;
    app->softwareType = 34;
    app->root = IDSetCreate(1);
    app->myCA = INVALID_ID;
    app->index = INVALID_ID;
    app->proxyFor = INVALID_ID;
    app->encryptGoals = IDSetCreate(1);
    app->signGoals = IDSetCreate(1);
    app->selfOKGoals = IDSetCreate(1);
    app->crlGoals = IDSetCreate(1);
    app->goal = IDSetCreate(1);
    apps[appCount++] = app;
    return app;
}

// Maps a server software type to the type its client application is stored under: 0 becomes 21, 2
// and 15 both become 22, and any other type stays as it is.
int ClientTypeOf(int serverType)
{
    if (serverType == 0)
        return 21;
    if (serverType == 2 || serverType == 15)
        return 22;
    return serverType;
}

} // namespace

const char *CertKindName(int kind)
{
    switch (kind) {
    case CERT_KIND_EMAIL: return "email";
    case CERT_KIND_IDENTITY: return "identity";
    case CERT_KIND_CODE_SIGNING: return "code signing";
    default: return nullptr;
    }
}

// Tries kinds 0 to 2 through CertKindName, ignoring case, so each of those values needs a name
// there. Null or unknown text gives -1.
int CertKindFromName(const char *text)
{
    for (int kind = 0; kind <= 2; kind++)
        if (text && textStrCompareNoCase(text, CertKindName(kind)) == 0)
            return kind;
    return -1;
}

// A live component, none for an id outside the table.
static Computer *LiveComputer(int id)
{
    // The range is tested before the lookup, so INVALID_ID and other stray ids end here as null.
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer && computer->exists ? computer : nullptr;
}

// Follows the authentication server one step only: if A points to B and B to C, the lists of A are
// kept at B. A missing or dead server, or a component naming itself, leaves the component as
// owner.
int CertListOwner(int componentId)
{
    Computer *computer = LiveComputer(componentId);
    if (computer && computer->authServer != INVALID_ID && computer->authServer != componentId &&
        LiveComputer(computer->authServer))
        return computer->authServer;
    return componentId;
}

int CertAdd(int componentId, int key, const Certificate *cert)
{
    return Append(FindList(CertListOwner(componentId), key, HOLD_COMPONENT, true), cert);
}

// Either out parameter may be null. A missing list gives null and count 0; the array still belongs
// to the table and may move with the next CertAdd to that list.
Certificate *ComputerGetCertList(int componentId, int key, int *count, int *ownerOut)
{
    int owner = CertListOwner(componentId);
    if (ownerOut)
        *ownerOut = owner;
    CertList *l = FindList(owner, key, HOLD_COMPONENT, false);
    if (count)
        *count = l ? l->count : 0;
    return l ? l->certs : nullptr;
}

void CertListCreate(int componentId, int key)
{
    FindList(CertListOwner(componentId), key, HOLD_COMPONENT, true);
}

// Returns the first certificate matching both type and issuer, in the order they were added.
Certificate *CertFind(int componentId, int key, int type, int caId)
{
    CertList *l = FindList(CertListOwner(componentId), key, HOLD_COMPONENT, false);
    for (int i = 0; l && i < l->count; i++)
        if (l->certs[i].Type == type && l->certs[i].CA == caId)
            return &l->certs[i];
    return nullptr;
}

// Positions start at 1, matching what CertAdd returns; 0 or anything past the count gives null.
Certificate *CertListGet(int componentId, int key, int position)
{
    CertList *l = FindList(CertListOwner(componentId), key, HOLD_COMPONENT, false);
    if (!l || position < 1 || position > l->count)
        return nullptr;
    return &l->certs[position - 1];
}

int CertListSize(int componentId, int key)
{
    CertList *l = FindList(CertListOwner(componentId), key, HOLD_COMPONENT, false);
    return l ? l->count : 0;
}

// Takes the id as the stored owner, without going through the authentication server, so a
// component whose lists live at its server yields no keys for them. Stops after max keys.
int CertListKeys(int componentId, int *keys, int max)
{
    int n = 0;
    for (int i = 0; i < certListCount && n < max; i++)
        if (certLists[i].holder == HOLD_COMPONENT && certLists[i].owner == componentId)
            keys[n++] = certLists[i].key;
    return n;
}

// Unlike ComputerGetCertList, reads the list stored under this very id, with no step to the
// authentication server. count must not be null.
Certificate *CertListStored(int componentId, int key, int *count)
{
    CertList *l = FindList(componentId, key, HOLD_COMPONENT, false);
    *count = l ? l->count : 0;
    return l ? l->certs : nullptr;
}

bool CertListHasIssuer(int componentId, int caId)
{
    int owner = CertListOwner(componentId);
    for (int i = 0; i < certListCount; i++) {
        const CertList *l = &certLists[i];
        if (l->holder != HOLD_COMPONENT || l->owner != owner)
            continue;
        for (int c = 0; c < l->count; c++)
            if (l->certs[c].CA == caId)
                return true;
        return false;   // only the first keyed list counts
    }
    return false;
}

// Issuer -2 gives base 0x10000000, -1 gives 0x20000000 and 0 gives 0x30000000. The random part
// stays under 100000, far below that spacing, so neighbouring issuers' ranges do not overlap. The
// mask keeps the number to ten hex digits. The text sits in a static buffer that the next call
// overwrites, so copy it to keep it.
const char *CertMakeSerial(int caId)
{
    static char serial[16];
    // A base per issuer: 0x10000000 apart, self-signed (-2) the first.
    unsigned long long base = 0x10000000ULL * (unsigned long long)(caId + 3);
    snprintf(serial, sizeof serial, "%.10llx", (base + (unsigned long long)(ovRand() % 100000)) & 0xffffffffffULL);
    return serial;
}

int DeviceCertAdd(int deviceId, const Certificate *cert)
{
    return Append(FindList(deviceId, 0, HOLD_DEVICE, true), cert);
}

// -1 means the device has no list at all, as distinct from a list with 0 certificates.
int DeviceCertCount(int deviceId)
{
    CertList *l = FindList(deviceId, 0, HOLD_DEVICE, false);
    return l ? l->count : -1;
}

Certificate *DeviceCertGet(int deviceId, int position)
{
    CertList *l = FindList(deviceId, 0, HOLD_DEVICE, false);
    if (!l || position < 1 || position > l->count)
        return nullptr;
    return &l->certs[position - 1];
}

PKIApp *ClientPKIAppAdd(int componentId) { return NewApp(PKI_APP_CLIENT, componentId); }
PKIApp *ServerPKIAppAdd(int componentId) { return NewApp(PKI_APP_SERVER, componentId); }

PKIApp *EmailProfileCreate(int componentId, int userId)
{
    PKIApp *app = NewApp(PKI_APP_EMAIL, componentId);
    app->User = userId;
    app->softwareType = 22;
    return app;
}

static Computer *HolderComputer(int id)
{
    return LiveComputer(id);
}

// Looks at the authentication server's applications when there is a live one, and componentOut
// reports which component was used. The user's own entry wins at once, then one without a user,
// then another user's, the last only if the holder lacks the "LocalAuthentication:" setting. A new
// entry is made only when all of these fail.
PKIApp *ClientPKIAppGet(int componentId, int userId, int serverType, bool create, int *componentOut)
{
    int holder = componentId;
    Computer *computer = HolderComputer(componentId);
    if (computer && computer->authServer != INVALID_ID && HolderComputer(computer->authServer))
        holder = computer->authServer;
    if (componentOut)
        *componentOut = holder;
    Computer *holderRecord = HolderComputer(holder);
    bool anyEntry = holderRecord && !ComputerHasSetting(holderRecord, "LocalAuthentication:");
    int type = ClientTypeOf(serverType);
    PKIApp *shared = nullptr;
    PKIApp *other = nullptr;
    for (int i = 0; i < appCount; i++) {
        PKIApp *app = apps[i];
        if (app->kind != PKI_APP_CLIENT || app->componentId != holder || app->softwareType != type)
            continue;
        if (app->User == userId)
            return app;
        if (app->User == INVALID_ID)
            shared = app;
        else if (!other)
            other = app;
    }
    // The shared entry can be chosen only after the whole loop, because the user's own entry may
    // come later in the table.
    if (shared)
        return shared;
    if (anyEntry && other)
        return other;
    if (!create)
        return nullptr;
    PKIApp *app = ClientPKIAppAdd(holder);
    app->User = userId;
    app->softwareType = type;
    return app;
}

// Searches the component itself, not its authentication server. A component without software of
// this type gets null even with create set.
PKIApp *ServerPKIAppGet(int componentId, int type, bool create)
{
    Computer *computer = HolderComputer(componentId);
    if (!computer || ComputerGetSoftwareOfType(computer, type) == INVALID_ID)
        return nullptr;
    for (int i = 0; i < appCount; i++) {
        PKIApp *app = apps[i];
        if (app->kind != PKI_APP_SERVER || app->componentId != componentId)
            continue;
        // An application stored as type 6 also answers for types 4, 5 and 8, so asking for 5 can
        // return a record whose softwareType is 6.
        if (app->softwareType == type || (app->softwareType == 6 && (type == 4 || type == 5 || type == 8)))
            return app;
    }
    if (!create)
        return nullptr;
    PKIApp *app = ServerPKIAppAdd(componentId);
    app->softwareType = type;
    return app;
}

// The component is found through the asset. For type 0 the entry must name this asset; for any
// other type the application's first entry stands for all its assets.
SSLAssetEntry *SSLAssetFind(int type, int assetId)
{
    Asset *asset = assetId >= 0 && assetId < Enterprise.totalAssets ? AssetGetById(assetId) : nullptr;
    if (!asset || asset->computerId == INVALID_ID)
        return nullptr;
    PKIApp *app = ServerPKIAppGet(asset->computerId, type, false);
    if (!app || app->sslAssetCount == 0)
        return nullptr;
    if (type != 0)
        return &app->sslAssets[0];
    for (int i = 0; i < app->sslAssetCount; i++)
        if (app->sslAssets[i].asset == assetId)
            return &app->sslAssets[i];
    return nullptr;
}

SSLAssetEntry *ServerPKIAppFirstSSLAsset(int type, int componentId)
{
    PKIApp *app = ServerPKIAppGet(componentId, type, false);
    return app && app->sslAssetCount > 0 ? &app->sslAssets[0] : nullptr;
}

// holderUser must be INVALID_ID, which keeps profiles carried by a user apart from those stored at
// a component.
PKIApp *ComputerGetEmailProfile(int componentId, int userId, bool create)
{
    for (int i = 0; i < appCount; i++) {
        PKIApp *app = apps[i];
        if (app->kind == PKI_APP_EMAIL && app->holderUser == INVALID_ID && app->componentId == componentId &&
            app->User == userId)
            return app;
    }
    return create ? EmailProfileCreate(componentId, userId) : nullptr;
}

int ComputerPKIApps(int componentId, PKIApp **out, int max)
{
    int n = 0;
    for (int i = 0; i < appCount && n < max; i++)
        if (apps[i]->holderUser == INVALID_ID && apps[i]->componentId == componentId)
            out[n++] = apps[i];
    return n;
}

// Domains and groups are parallel arrays filled together at pairCount. Any negative id is stored
// as INVALID_ID; a full entry is left unchanged and gives false.
bool SSLAssetAddPair(SSLAssetEntry *entry, int domain, int group)
{
    if (entry->pairCount >= SSL_PAIR_LIMIT)
        return false;
    entry->domains[entry->pairCount] = domain < 0 ? INVALID_ID : domain;
    entry->groups[entry->pairCount] = group < 0 ? INVALID_ID : group;
    entry->pairCount++;
    return true;
}

static void CopySet(IDSet **destination, IDSet *source)
{
    *destination = source ? IDSetClone(source) : IDSetCreate(1);
}

// The plain assignment also copies the source's set pointers, so each set is then cloned;
// otherwise both records would own the same sets and freeing one would break the other. The
// destination's former sets are not freed here, so free them first if it had any.
void PKIAppFieldsCopy(PKIApp *destination, const PKIApp *source)
{
    *destination = *source;
    CopySet(&destination->root, source->root);
    CopySet(&destination->encryptGoals, source->encryptGoals);
    CopySet(&destination->signGoals, source->signGoals);
    CopySet(&destination->selfOKGoals, source->selfOKGoals);
    CopySet(&destination->crlGoals, source->crlGoals);
    CopySet(&destination->goal, source->goal);
}

// Frees the sets but not the record. The pointers become null, so a second call does no harm.
void PKIAppFieldsFree(PKIApp *copy)
{
    IDSet **sets[] = {&copy->root, &copy->encryptGoals, &copy->signGoals, &copy->selfOKGoals, &copy->crlGoals,
                      &copy->goal};
    for (IDSet **set : sets) {
        if (*set)
            IDSetDestroy(*set);
        *set = nullptr;
    }
}

static void FreeApp(PKIApp *app)
{
    PKIAppFieldsFree(app);
    free(app);
}

// Drops the applications the test selects, keeping the order of the rest.
template <typename Test> static void DropApps(Test test)
{
    // Compacts in place: kept never passes i, so no entry is overwritten before it has been
    // tested.
    int kept = 0;
    for (int i = 0; i < appCount; i++) {
        if (test(apps[i]))
            FreeApp(apps[i]);
        else
            apps[kept++] = apps[i];
    }
    appCount = kept;
}

// Later entries move down by one, which is why callers that drop several lists walk the table from
// the end.
static void DropList(int index)
{
    free(certLists[index].certs);
    for (int i = index; i + 1 < certListCount; i++)
        certLists[i] = certLists[i + 1];
    certListCount--;
}

// A profile held by a user has no component and carries the user's id in both holderUser and User.
PKIApp *UserGetEmailProfile(int userId, bool create)
{
    for (int i = 0; i < appCount; i++)
        if (apps[i]->kind == PKI_APP_EMAIL && apps[i]->holderUser == userId && apps[i]->User == userId)
            return apps[i];
    if (!create)
        return nullptr;
    PKIApp *app = EmailProfileCreate(INVALID_ID, userId);
    app->holderUser = userId;
    return app;
}

int UserCertAdd(int userId, int key, const Certificate *cert)
{
    return Append(FindList(userId, key, HOLD_USER, true), cert);
}

Certificate *UserCertListGet(int userId, int key, int position)
{
    CertList *l = FindList(userId, key, HOLD_USER, false);
    if (!l || position < 1 || position > l->count)
        return nullptr;
    return &l->certs[position - 1];
}

void UserPKIClear(int userId)
{
    DropApps([&](PKIApp *app) { return app->holderUser == userId; });
    for (int i = certListCount - 1; i >= 0; i--)
        if (certLists[i].holder == HOLD_USER && certLists[i].owner == userId)
            DropList(i);
}

// For a user holder, id is itself the user and userId is not consulted; for a component holder
// both are needed.
static PKIApp *HeldProfile(int kind, int id, int userId, bool create)
{
    return kind == PKI_HOLDER_USER ? UserGetEmailProfile(id, create) : ComputerGetEmailProfile(id, userId, create);
}

// Copies the user's email profile between a component and a user's own holding. Nothing happens if
// the source has none or the destination already has one, so an existing profile is never
// overwritten.
void PKIAppCopyUserEntries(int userId, int destinationKind, int destinationId, int sourceKind, int sourceId,
                           bool fullCopy)
{
    PKIApp *source = HeldProfile(sourceKind, sourceId, userId, false);
    if (!source || HeldProfile(destinationKind, destinationId, userId, false))
        return;
    PKIApp *copy = HeldProfile(destinationKind, destinationId, userId, true);
    // The field copy overwrites the whole record, including where it is held, so the destination's
    // place is saved here and put back afterwards. Without that, lookups would find the copy at
    // the source.
    int keepComponent = copy->componentId, keepHolder = copy->holderUser;
    // The new profile already owns six empty sets, which would leak when the copy replaces their
    // pointers.
    PKIAppFieldsFree(copy);
    PKIAppFieldsCopy(copy, source);
    copy->componentId = keepComponent;
    copy->holderUser = keepHolder;
    if (fullCopy) {
        copy->index = INVALID_ID;
        return;
    }
    // The certificate at the card index (0-based) goes along.
    Certificate *cert = nullptr;
    if (source->index >= 0)
        cert = sourceKind == PKI_HOLDER_USER ? UserCertListGet(sourceId, userId, source->index + 1)
                                             : CertListGet(sourceId, userId, source->index + 1);
    if (!cert) {
        copy->index = INVALID_ID;
        return;
    }
    // Copied to a local first, because adding to the destination may reallocate the array that
    // cert points into.
    Certificate moved = *cert;
    int position = destinationKind == PKI_HOLDER_USER ? UserCertAdd(destinationId, userId, &moved)
                                                      : CertAdd(destinationId, userId, &moved);
    // Turns the 1-based position into a 0-based index in the destination's list. For example,
    // source index 2 reads position 3; added to an empty list it lands at position 1, so the
    // copy's index becomes 0.
    copy->index = position - 1;
}

// Removes the goals for which the user's TargetUsage is above 0; goals without a usage record
// stay. Walking from the end keeps the remaining positions valid as members are removed.
void UserDropUsedGoals(IDSet *goalIds, int userId)
{
    if (!goalIds || userId < 0 || userId >= Enterprise.totalUsers)
        return;
    User *user = UserGetById(userId);
    for (int i = IDSetSize(goalIds) - 1; i >= 0; i--) {
        int goalId = IDSetGet(goalIds, i);
        UserAssetUsage *usage = UserGetAssetUsage(user, goalId);
        if (usage && usage->TargetUsage > 0)
            IDSetRemove(goalIds, goalId);
    }
}

void PKIAppListClear(int componentId)
{
    DropApps([&](PKIApp *app) {
        return app->kind == PKI_APP_EMAIL && app->holderUser == INVALID_ID && app->componentId == componentId;
    });
}

// index goes along with myCA, because it selects a certificate that no longer has its issuer on
// record; proxyReached likewise means nothing without proxyFor.
static void ForgetInApp(PKIApp *app, int id)
{
    if (app->root)
        IDSetRemove(app->root, id);
    if (app->myCA == id) {
        app->myCA = INVALID_ID;
        app->index = INVALID_ID;
    }
    if (app->proxyFor == id) {
        app->proxyFor = INVALID_ID;
        app->proxyReached = 0;
    }
}

// The component's own applications and lists go first, then the survivors, including those held by
// users, lose their references to it. Certificates it issued to others are kept, with issuer -1.
void PKIRecordsRemoveComputer(int componentId)
{
    DropApps([&](PKIApp *app) { return app->holderUser == INVALID_ID && app->componentId == componentId; });
    for (int i = certListCount - 1; i >= 0; i--)
        if (certLists[i].holder == HOLD_COMPONENT && certLists[i].owner == componentId)
            DropList(i);
    for (int i = 0; i < appCount; i++)
        ForgetInApp(apps[i], componentId);
    for (int i = 0; i < certListCount; i++)
        for (int c = 0; c < certLists[i].count; c++)
            if (certLists[i].certs[c].CA == componentId)
                certLists[i].certs[c].CA = -1;
}

void PKIRecordsRemoveDevice(int deviceId)
{
    for (int i = certListCount - 1; i >= 0; i--)
        if (certLists[i].holder == HOLD_DEVICE && certLists[i].owner == deviceId)
            DropList(i);
}

// Tests the same kinds of reference that PKIRecordsRemoveComputer clears, so a new field holding a
// component id has to be added to both.
bool PKIRecordsMention(int componentId)
{
    for (int i = 0; i < appCount; i++) {
        const PKIApp *app = apps[i];
        if ((app->holderUser == INVALID_ID && app->componentId == componentId) || app->myCA == componentId ||
            app->proxyFor == componentId || (app->root && IDSetIsMember(app->root, componentId)))
            return true;
    }
    for (int i = 0; i < certListCount; i++) {
        if (certLists[i].holder == HOLD_COMPONENT && certLists[i].owner == componentId)
            return true;
        for (int c = 0; c < certLists[i].count; c++)
            if (certLists[i].certs[c].CA == componentId)
                return true;
    }
    return false;
}

// Applications are released with plain free, not FreeApp, which would destroy their sets a second
// time. The two tables keep their memory and capacity for reuse; only the counts return to 0.
void PKIRecordsReset()
{
    for (int i = 0; i < certListCount; i++)
        free(certLists[i].certs);
    certListCount = 0;
    // The sets went with the model's set pool.
    for (int i = 0; i < appCount; i++)
        free(apps[i]);
    appCount = 0;
}
