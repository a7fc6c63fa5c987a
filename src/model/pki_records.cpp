// Least body until certificates and PKI land: certificate lists and PKI
// applications kept in side tables of this module, keyed by component
// and device id, with the lookups the scenario loader needs.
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
#include "platform/game_rand.h"

namespace {

struct CertList {
    int32_t owner;                 // component or device id
    int32_t key;
    bool device;
    int32_t count, capacity;
    Certificate *certs;
};

CertList *certLists = nullptr;
int certListCount = 0, certListCapacity = 0;
PKIApp **apps = nullptr;
int appCount = 0, appCapacity = 0;

CertList *FindList(int owner, int key, bool device, bool create)
{
    for (int i = 0; i < certListCount; i++) {
        CertList *l = &certLists[i];
        if (l->owner == owner && l->device == device && (device || l->key == key))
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
    l->device = device;
    return l;
}

int Append(CertList *l, const Certificate *cert)
{
    if (l->count == l->capacity) {
        l->capacity = l->capacity ? l->capacity * 2 : 4;
        l->certs = (Certificate *)realloc(l->certs, sizeof(Certificate) * (size_t)l->capacity);
    }
    l->certs[l->count++] = *cert;
    return l->count;
}

PKIApp *NewApp(int kind, int componentId)
{
    if (appCount == appCapacity) {
        appCapacity = appCapacity ? appCapacity * 2 : 16;
        apps = (PKIApp **)realloc(apps, sizeof(PKIApp *) * (size_t)appCapacity);
    }
    PKIApp *app = (PKIApp *)calloc(1, sizeof(PKIApp));
    app->kind = kind;
    app->componentId = componentId;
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

int CertKindFromName(const char *text)
{
    for (int kind = 0; kind <= 2; kind++)
        if (text && textStrCompareNoCase(text, CertKindName(kind)) == 0)
            return kind;
    return -1;
}

int CertAdd(int componentId, int key, const Certificate *cert)
{
    return Append(FindList(componentId, key, false, true), cert);
}

Certificate *CertFind(int componentId, int key, int type, int caId)
{
    CertList *l = FindList(componentId, key, false, false);
    for (int i = 0; l && i < l->count; i++)
        if (l->certs[i].Type == type && l->certs[i].CA == caId)
            return &l->certs[i];
    return nullptr;
}

Certificate *CertListGet(int componentId, int key, int position)
{
    CertList *l = FindList(componentId, key, false, false);
    if (!l || position < 1 || position > l->count)
        return nullptr;
    return &l->certs[position - 1];
}

int CertListSize(int componentId, int key)
{
    CertList *l = FindList(componentId, key, false, false);
    return l ? l->count : 0;
}

int CertListKeys(int componentId, int *keys, int max)
{
    int n = 0;
    for (int i = 0; i < certListCount && n < max; i++)
        if (!certLists[i].device && certLists[i].owner == componentId)
            keys[n++] = certLists[i].key;
    return n;
}

bool CertListHasIssuer(int componentId, int caId)
{
    for (int i = 0; i < certListCount; i++) {
        const CertList *l = &certLists[i];
        if (l->device || l->owner != componentId)
            continue;
        for (int c = 0; c < l->count; c++)
            if (l->certs[c].CA == caId)
                return true;
        return false;   // only the first keyed list counts
    }
    return false;
}

const char *CertMakeSerial(int caId)
{
    static char serial[16];
    unsigned long base = 0x10000000UL * (unsigned long)(caId + 3);
    snprintf(serial, sizeof serial, "%.10lx", base + (unsigned long)(ovRand() % 100000));
    return serial;
}

int DeviceCertAdd(int deviceId, const Certificate *cert)
{
    return Append(FindList(deviceId, 0, true, true), cert);
}

int DeviceCertCount(int deviceId)
{
    CertList *l = FindList(deviceId, 0, true, false);
    return l ? l->count : -1;
}

Certificate *DeviceCertGet(int deviceId, int position)
{
    CertList *l = FindList(deviceId, 0, true, false);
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

// A live component, none for an id outside the table.
static Computer *HolderComputer(int id)
{
    return id >= 0 && id < Enterprise.totalComputers ? ComputerGetById(id) : nullptr;
}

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

PKIApp *ServerPKIAppGet(int componentId, int type, bool create)
{
    Computer *computer = HolderComputer(componentId);
    if (!computer || ComputerGetSoftwareOfType(computer, type) == INVALID_ID)
        return nullptr;
    for (int i = 0; i < appCount; i++) {
        PKIApp *app = apps[i];
        if (app->kind != PKI_APP_SERVER || app->componentId != componentId)
            continue;
        if (app->softwareType == type || (app->softwareType == 6 && (type == 4 || type == 5 || type == 8)))
            return app;
    }
    if (!create)
        return nullptr;
    PKIApp *app = ServerPKIAppAdd(componentId);
    app->softwareType = type;
    return app;
}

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

PKIApp *ComputerGetEmailProfile(int componentId, int userId, bool create)
{
    for (int i = 0; i < appCount; i++) {
        PKIApp *app = apps[i];
        if (app->kind == PKI_APP_EMAIL && app->componentId == componentId && app->User == userId)
            return app;
    }
    return create ? EmailProfileCreate(componentId, userId) : nullptr;
}

int ComputerPKIApps(int componentId, PKIApp **out, int max)
{
    int n = 0;
    for (int i = 0; i < appCount && n < max; i++)
        if (apps[i]->componentId == componentId)
            out[n++] = apps[i];
    return n;
}

void PKIRecordsReset()
{
    for (int i = 0; i < certListCount; i++)
        free(certLists[i].certs);
    certListCount = 0;
    // The root sets went with the model's set pool.
    for (int i = 0; i < appCount; i++)
        free(apps[i]);
    appCount = 0;
}
