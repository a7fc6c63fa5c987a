// SSL/TLS configuration of applications: the asset entries of SSL servers,
// the agreement checks between clients and servers with their complaint
// codes, the cross-domain weaknesses attacks use, proxies and the e-mail
// path through them.
#include "model/ssl_tls.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "model/problem_marks.h"
#include "sim/attack_routes.h"
#include "sim/email_goal_profiles.h"
#include "sim/email_goals.h"
#include "sim/malware_caches.h"

namespace {

// Turns an id into a record that may be used, or null for an id out of range or a computer no
// longer marked as existing. The checks in this file go through it, so a missing computer shows up
// as null and not as a bad lookup.
Computer *Live(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer && computer->exists ? computer : nullptr;
}

Asset *LiveAsset(int id)
{
    return id >= 0 && id < Enterprise.totalAssets ? AssetGetById(id) : nullptr;
}

User *LiveUser(int id)
{
    return id >= 0 && id < Enterprise.totalUsers ? UserGetById(id) : nullptr;
}

// Note the order of the arguments: this helper takes the asset first, while SSLAssetFind takes the
// type first. A null result means the asset has no entry for the type.
SSLAssetEntry *Entry(int assetId, int type)
{
    return assetId < 0 ? nullptr : SSLAssetFind(type, assetId);
}

// The client type of a server type.
int ClientTypeOf(int serverType)
{
    // Types 4, 5 and 8 come back unchanged, so here they stand for both ends. AssetGoalUsesService
    // uses a different pairing, in which they belong to 31, 32 and 33.
    if (serverType == 0)
        return 21;
    if (serverType == 2 || serverType == 15)
        return 22;
    return serverType;
}

// The server's certificate validates by the roots (a self-signed server
// when it is one of the roots).
bool ServerCertValidates(IDSet *roots, const PKIApp *server)
{
    // A server without a CA has no certificate and fails before the chain is looked at. The chain
    // flags are thrown away, because callers need only yes or no.
    uint32_t flags[2] = {0, 0};
    return server->myCA != INVALID_ID && CertChainValidates(roots, server->myCA, flags, false);
}

// The strength of the component's software of the type as the exposure
// cache values it, the software's own strength when the cache has no entry;
// the cached reasons are the software's subversion flags.
int ServiceStrength(int componentId, int type, uint64_t *reasons, int *softwareId)
{
    *reasons = 0;
    // Both outputs are set on every path, so callers may pass uninitialised variables. A missing
    // computer or software gives strength 0, no reasons and INVALID_ID.
    Computer *computer = Live(componentId);
    *softwareId = computer ? ComputerGetSoftwareOfType(computer, type) : INVALID_ID;
    if (*softwareId == INVALID_ID)
        return 0;
    int count = 0;
    const ServiceExposure *cache = ComputerServiceCache(componentId, &count);
    // A cached value wins over the software's own Assurance and is the only source of reasons.
    // Without a matching entry the strength is the plain Assurance and the reasons stay 0.
    for (int i = 0; cache && i < count; i++)
        if (cache[i].softwareId == *softwareId) {
            *reasons = cache[i].reasons;
            return cache[i].value;
        }
    return SoftwareGetById(*softwareId)->Assurance;
}

// How the server software was subverted, into the goal's text; only while
// the text is empty unless first.
void PutSubversionText(AssetGoal *goal, int componentId, int softwareId, uint64_t reasons, bool first)
{
    // Callers name one end with first set and the other without it. The first may replace an older
    // text; the second is written only if the text is still empty. An end with no reasons writes
    // nothing, so the other end's text can take its place.
    if (!goal || !reasons || softwareId == INVALID_ID || (!first && goal->subversionText[0]))
        return;
    SoftwareRow *row = SoftwareGetById(softwareId);
    // The 64 reason bits are handed over as two 32-bit halves, low half first, the same split as
    // flags[0] and flags[1] elsewhere in this file.
    SubversionText((uint32_t)reasons, (uint32_t)(reasons >> 32), goal, row ? row->name : "",
                   Live(componentId) ? Live(componentId)->name : "");
}

void Remove(IDSet *candidates, int id)
{
    if (candidates)
        IDSetRemove(candidates, id);
}

} // namespace

int AssetGoalGetClientType(int goalId)
{
    AssetGoal *goal = goalId >= 0 && goalId < Enterprise.numAssetGoals ? AssetGoalGetById(goalId) : nullptr;
    // The first client type in the set's order wins. A goal out of range or without a client type
    // gives SERVICE_TYPE_NONE.
    for (int i = 0; goal && i < IDSetSize(goal->SoftwareType); i++) {
        int type = IDSetGet(goal->SoftwareType, i);
        if (SoftwareTypeIsClient(type))
            return type;
    }
    return SERVICE_TYPE_NONE;
}

bool AssetGoalUsesService(AssetGoal *goal, int type)
{
    static const int clients[] = {21, 22, 31, 32, 33};
    static const int servers[] = {0, 2, 4, 5, 8};
    // Maps a client type to its server by position, so 22 becomes 2 and 33 becomes 8. No mapped
    // value is itself in the client list, so the loop cannot map twice. Type 15 has no row and is
    // asked for under its own number.
    for (int i = 0; i < 5; i++)
        if (type == clients[i])
            type = servers[i];
    if (!goal || !SoftwareTypeIsServer(type))
        return false;
    return AssetGoalHasFilteredType(goal, type);
}

bool SSLAssetUsesSSL(int assetId, int type)
{
    SSLAssetEntry *e = Entry(assetId, type);
    // Requiring TLS implies SSL, so an entry with only requiresTLS set counts too. Use this test
    // and not useSSL alone to ask whether traffic is encrypted.
    return e && (e->useSSL || e->requiresTLS);
}

bool SSLAssetRequiresTLS(int assetId, int type)
{
    SSLAssetEntry *e = Entry(assetId, type);
    return e && e->requiresTLS;
}

bool SSLAssetNeedsUserAuth(int assetId, int type)
{
    SSLAssetEntry *e = Entry(assetId, type);
    return e && e->userAuthentication;
}

bool AssetRequiresTLS(int assetId)
{
    // One server type that requires TLS is enough. Without a list of server types the loop does
    // not run and the answer is false.
    for (int i = 0; Enterprise.tlsServerTypes && i < IDSetSize(Enterprise.tlsServerTypes); i++)
        if (SSLAssetRequiresTLS(assetId, IDSetGet(Enterprise.tlsServerTypes, i)))
            return true;
    return false;
}

bool ClientMeetsServerTLS(int assetId, int userId, int componentId, int type)
{
    // False also means that the server asks for no TLS, so a caller must not read it as a failed
    // check. True needs both the requirement and a client application that uses a card.
    if (!SSLAssetRequiresTLS(assetId, type))
        return false;
    PKIApp *client = ClientPKIAppGet(componentId, userId, type, false);
    return client && client->useCard;
}

const char *TLSFailureText(int code)
{
    // The order of the texts is fixed by the code numbers, which start at 1: code 3 reads
    // texts[2], the complaint that the server can't validate the client certificate. Adding a text
    // means changing the upper bound below too. Code 0 and unknown codes give an empty text.
    static const char *const texts[] = {
        "I need to see that little lock, but it is not there.",
        "The server requires TLS, but the workstations don't have client certificates.",
        "The server says it can't validate my client certificate.",
        "My application says it can't validate the server's certificate.",
        "My application says the server has no SSL certificate.",
        "The server does not like my certificate's group or organization.",
        "I don't have a username/password account on the server.",
        "The server wants me to install a new certificate.  No way!",
        "The server says it won't accept my cross certified certificate.",
        "The server does not like this workstation's certificate organization.",
        "My client requires smart cards, but I don't have any.  Is there a smart card minter (server)?.",
        "Where is my client?.",
    };
    return code >= 1 && code <= 12 ? texts[code - 1] : "";
}

bool SSLAssetAdmitsUser(int domain, int group, const SSLAssetEntry *entry)
{
    if (!entry || entry->pairCount == 0)
        return true;
    // Both halves must match within the same pair, and one matching pair is enough. With the pairs
    // (3, any) and (any, 7), a user of domain 3 and group 2 gets in by the first and one of domain
    // 4 and group 7 by the second, but domain 4 with group 2 is refused. No entry or no pairs
    // admits everybody.
    for (int i = 0; i < entry->pairCount; i++) {
        bool domainOk = entry->domains[i] < 0 || entry->domains[i] == domain;
        bool groupOk = entry->groups[i] < 0 || entry->groups[i] == group;
        if (domainOk && groupOk)
            return true;
    }
    return false;
}

// Checks the client's certificate from the server's side, step by step: that there is one, that
// its CA validates by the server's roots, that the entry admits the user, and then the account or
// the policy. The first step that fails sets the code. On success the code is left as it was, so
// callers start it at 0.
bool TLSServerCheck(int serverComponentId, PKIApp *serverApp, const SSLAssetEntry *entry, PKIApp *clientApp,
                    int userId, int *code, uint32_t *flags)
{
    uint32_t scratch[2] = {0, 0};
    if (!flags)
        flags = scratch;
    if (!clientApp || (!clientApp->useCard && clientApp->myCA == INVALID_ID)) {
        *code = TLS_CODE_NO_CLIENT_CERT;
        return false;
    }
    int ca = clientApp->myCA;
    // With a card the certificate comes from the card issuer, so the client's own CA is replaced
    // and may even be unset. Only a game without a card issuer fails here.
    if (clientApp->useCard) {
        ca = ComputerFindCardIssuer();
        if (ca == INVALID_ID || ca < 0) {
            *code = TLS_CODE_NO_CARD;
            return false;
        }
    }
    uint32_t chainFlags[2] = {0, 0};
    if (!serverApp || !CertChainValidates(serverApp->root, ca, chainFlags, false)) {
        *code = TLS_CODE_CLIENT_CERT_INVALID;
        return false;
    }
    User *user = LiveUser(userId);
    // An unknown user has no domain or group to offer, which a pair open to any domain and group
    // still admits.
    int domain = user ? UserGetDomain(user) : INVALID_ID;
    int group = user ? user->DefaultDAC : INVALID_ID;
    if (!SSLAssetAdmitsUser(domain, group, entry)) {
        *code = clientApp->User == INVALID_ID ? TLS_CODE_SHARED_REJECTED : TLS_CODE_GROUP_REJECTED;
        // The code depends on whose certificate it is: an application without a user holds a
        // shared one, as set by SettleOwnership.
        return false;
    }
    if (entry && entry->userAuthentication) {
        Computer *server = Live(serverComponentId);
        if (!server || !ComputerHasLocalUser(server, userId)) {
            *code = TLS_CODE_NO_ACCOUNT;
            return false;
        }
    } else if (entry && entry->policy[0] && textStrCompareNoCase(entry->policy, "No XCert") == 0 &&
               (flags[1] & CA_FLAG_CROSS_CERT)) {
        *code = TLS_CODE_CROSS_CERT;
        return false;
    }
    return true;
}

bool ServerAccessTLSCheck(int userId, int assetId, int clientComponentId, int type)
{
    SSLAssetEntry *entry = Entry(assetId, type);
    // Without an entry that requires TLS there is nothing to check and access is allowed.
    if (!entry || !entry->requiresTLS)
        return true;
    Asset *asset = LiveAsset(assetId);
    PKIApp *server = ServerPKIAppGet(asset->computerId, type, false);
    PKIApp *client = ClientPKIAppGet(clientComponentId, userId, type, false);
    uint32_t flags[2] = {0, 0};
    int code = 0;
    // The caller needs only yes or no, so the code and flags are filled in and dropped.
    return TLSServerCheck(asset->computerId, server, entry, client, userId, &code, flags);
}

// Tests one candidate component: first the server's certificate as the client sees it, then, if
// TLS is required, the client's certificate as the server sees it. Each failure sets a code and
// also takes the component out of the candidates. A caller that walks the candidates must
// therefore walk a copy of the ids, as EmailProxyCheck does. The candidates may be null when only
// the result matters.
bool TLSCheckEmail(int serverComponentId, IDSet *candidates, PKIApp *serverApp, const SSLAssetEntry *entry,
                   PKIApp *clientApp, bool requiresTLS, int componentId, int userId, int *code, uint32_t *flags)
{
    if (!serverApp || serverApp->myCA == INVALID_ID) {
        *code = TLS_CODE_NO_SERVER_CERT;
        Remove(candidates, componentId);
        return false;
    }
    Computer *candidate = Live(componentId);
    if (clientApp) {
        // A client with promiscRoots accepts a certificate from any CA, so its roots are not
        // asked. The server still needs some CA, which the test above has made sure of.
        if (!clientApp->promiscRoots && !ServerCertValidates(clientApp->root, serverApp)) {
            *code = candidate && candidate->isStatic ? TLS_CODE_NEW_CERT : TLS_CODE_SERVER_CERT_INVALID;
            Remove(candidates, componentId);
            return false;
        }
        if (requiresTLS && !TLSServerCheck(serverComponentId, serverApp, entry, clientApp, userId, code, flags)) {
            Remove(candidates, componentId);
            return false;
        }
        return true;
    }
    // Without a client application the check fails in any case; the software only decides which
    // complaint fits. A component that has the matching client software gets the certificate
    // complaint, one without it the complaint about the missing client.
    int clientType = ClientTypeOf(serverApp->softwareType);
    *code = candidate && ComputerHasSoftwareType(candidate, clientType) ? TLS_CODE_SERVER_CERT_INVALID
                                                                        : TLS_CODE_NO_CLIENT;
    Remove(candidates, componentId);
    return false;
}

// Asks whether the user could rightly hold a certificate the server accepts. The entry must admit
// the user, and one of the server's own roots must be a public CA or a CA of the user's domain,
// the latter only for a user with a postZone. The first such root goes to caId, which is untouched
// on failure.
bool TLSClientCertCheck(const SSLAssetEntry *entry, PKIApp *serverApp, int userId, int *caId)
{
    User *user = LiveUser(userId);
    if (!user || !serverApp)
        return false;
    int domain = UserGetDomain(user);
    if (!SSLAssetAdmitsUser(domain, user->DefaultDAC, entry))
        return false;
    for (int i = 0; i < IDSetSize(serverApp->root); i++) {
        int root = IDSetGet(serverApp->root, i);
        Computer *ca = Live(root);
        if (ca && (ca->publicCA || (ca->domain == domain && user->postZone != INVALID_ID))) {
            *caId = root;
            return true;
        }
    }
    return false;
}

bool TLSCheckCrossDomain(int assetId, int userId, int bound, int type, bool *needsAuth, bool *requiresTLS,
                         bool *accepted, bool *crossFound, bool *weakFound, uint32_t *flags, int *caId,
                         int *strength, char *text, size_t size)
{
    // Answers which way a certificate could be had for this asset, trying the rightful one first,
    // then a cross certificate, then the weakest CA. accepted and crossFound are only ever set to
    // true here, and early returns leave weakFound alone, so the caller must start the three at
    // false.
    SSLAssetEntry *entry = Entry(assetId, type);
    if (!entry)
        return false;
    *needsAuth = entry->userAuthentication;
    *requiresTLS = entry->requiresTLS;
    // needsAuth and requiresTLS are already filled in at this point, so they are valid even when
    // the function returns false because no TLS is required.
    if (!entry->requiresTLS)
        return false;
    PKIApp *server = ServerPKIAppGet(LiveAsset(assetId)->computerId, type, false);
    if (!server)
        return false;
    if (TLSClientCertCheck(entry, server, userId, caId)) {
        *accepted = true;
        return true;
    }
    // The entry's domains restrict which CAs count; a "*" domain admits
    // every CA, as an empty set does.
    IDSet *domains = IDSetCreate(1);
    for (int i = 0; i < entry->pairCount; i++) {
        // Stopping at the first "*" matters: a later pair would otherwise add its domain to the
        // cleared set and restrict the CAs again. Domains 2 and 5 give a set of both, while 2, "*"
        // and 5 give an empty set, which admits every CA.
        if (entry->domains[i] < 0) {
            IDSetClear(domains);
            break;
        }
        IDSetAdd(domains, entry->domains[i]);
    }
    bool noXCert = textStrCompareNoCase(entry->policy, "No XCert") == 0;
    bool found = false;
    // A "No XCert" policy skips this step, and the same setting is passed on to the search for the
    // weakest CA below.
    if (!noXCert && CertFindCrossCert(server->root, userId, assetId, caId)) {
        flags[1] |= CA_FLAG_CROSS_CERT;
        *crossFound = true;
        if (text && size)
            snprintf(text, size, "%s",
                     "and the TLS policy does not require the certificate signer to be in same domain as the subject");
        found = true;
    } else {
        found = CertChainWeakestCA(server->root, domains, bound, strength, flags, noXCert, caId);
        *weakFound = found;
    }
    IDSetDestroy(domains);
    return found;
}

bool TLSCheckAllServers(int assetId, int userId, int bound, bool *needsAuth, bool *requiresTLS, bool *accepted,
                        bool *crossFound, bool *weakFound, uint32_t *flags, int *caId, int *strength, char *text,
                        size_t size, int *secureType)
{
    for (int i = 0; Enterprise.tlsServerTypes && i < IDSetSize(Enterprise.tlsServerTypes); i++) {
        int type = IDSetGet(Enterprise.tlsServerTypes, i);
        // The return value is not needed, since the three outputs tested below tell more. They are
        // read after each type, including types without an entry, so they must be false on the way
        // in.
        TLSCheckCrossDomain(assetId, userId, bound, type, needsAuth, requiresTLS, accepted, crossFound, weakFound,
                            flags, caId, strength, text, size);
        // The search ends at the first type with a result, and only then is secureType written:
        // type 2 gives 3. The other outputs then belong to that same type.
        if (*weakFound || *crossFound || *accepted) {
            *secureType = SoftwareTypeSecureVariant(type);
            return true;
        }
    }
    return false;
}

// Checks the link between two servers of one type, where B must validate A's certificate. True
// with ok untouched means that A's first SSL asset asks for no encryption, so there was nothing to
// check. True with ok set means the link is encrypted, and false means it fails. The caller must
// start ok at false.
bool TLSCheckServerPair(int componentA, int componentB, int type, uint32_t *flags, bool *ok, int *strength,
                        AssetGoal *goal)
{
    PKIApp *a = ServerPKIAppGet(componentA, type, false);
    SSLAssetEntry *first = ServerPKIAppFirstSSLAsset(type, componentA);
    if (!a || !first || !(first->useSSL || first->requiresTLS))
        return true;
    PKIApp *b = ServerPKIAppGet(componentB, type, false);
    if (!b) {
        flags[0] |= 4;
        return false;
    }
    if (!ServerCertValidates(b->root, a))
        return false;
    uint64_t ra, rb;
    int ida, idb;
    // A link is as strong as its weaker end: strengths 60 and 40 give 40.
    int sa = ServiceStrength(componentA, type, &ra, &ida), sb = ServiceStrength(componentB, type, &rb, &idb);
    *strength = sa < sb ? sa : sb;
    PutSubversionText(goal, componentA, ida, ra, true);
    PutSubversionText(goal, componentB, idb, rb, false);
    *ok = true;
    return true;
}

// The client and server form of TLSCheckServerPair, with the same meaning of the result and ok.
// Encryption is expected if the server's first SSL asset asks for it or if the client application
// has goals. If neither holds, the plain connection passes and ok stays as it was.
bool TLSCheckClientServer(int clientComponentId, int userId, int serverComponentId, int type, uint32_t *flags,
                          bool *ok, int *strength, uint64_t *subversionFlags, AssetGoal *goal)
{
    PKIApp *client = ClientPKIAppGet(clientComponentId, userId, type, false);
    bool served = client && !IDSetIsEmpty(client->goal);
    PKIApp *server = ServerPKIAppGet(serverComponentId, type, false);
    SSLAssetEntry *first = ServerPKIAppFirstSSLAsset(type, serverComponentId);
    // A server that is not set up for SSL is a failure only for a client that has goals and so
    // expects encryption.
    if (!server || !first) {
        if (!served)
            return true;
        flags[0] |= 5;
        return false;
    }
    if (!(first->useSSL || first->requiresTLS) && !served)
        return true;
    if (!client) {
        flags[0] |= 4;
        return false;
    }
    // A client with promiscRoots takes whatever certificate the server has. If the server has
    // none, the test below runs and fails too, because ServerCertValidates needs a CA.
    bool accepted = client->promiscRoots && server->myCA != INVALID_ID;
    if (!accepted && !ServerCertValidates(client->root, server))
        return false;
    uint64_t rs, rc;
    int ids, idc;
    int ss = ServiceStrength(serverComponentId, type, &rs, &ids);
    int cs = ServiceStrength(clientComponentId, ClientTypeOf(type), &rc, &idc);
    *strength = ss < cs ? ss : cs;
    // The reasons of both ends are added to what the caller already collected, so one variable can
    // serve several calls. It may be null.
    if (subversionFlags)
        *subversionFlags |= rs | rc;
    PutSubversionText(goal, serverComponentId, ids, rs, true);
    PutSubversionText(goal, clientComponentId, idc, rc, false);
    *ok = true;
    return true;
}

void ServerPKIAppsCheckProxies(int componentId)
{
    Computer *proxy = Live(componentId);
    if (!proxy)
        return;
    PKIApp *apps[64];
    // At most 64 applications of the component are looked at, the size of the array.
    int count = ComputerPKIApps(componentId, apps, 64);
    for (int i = 0; i < count; i++) {
        PKIApp *app = apps[i];
        if (app->kind != PKI_APP_SERVER || app->proxyFor == INVALID_ID)
            continue;
        // Cleared first, so each continue below leaves the proxy marked as not reached.
        app->proxyReached = 0;
        Computer *target = Live(app->proxyFor);
        if (!target)
            continue;
        int type = app->softwareType;
        PKIApp *targetApp = ServerPKIAppGet(app->proxyFor, type, false);
        SSLAssetEntry *first = ServerPKIAppFirstSSLAsset(type, app->proxyFor);
        // A target that uses no SSL has no certificate to check, and a route to it is enough.
        // Otherwise the proxy's own roots must validate the target's certificate before a route is
        // looked for.
        bool plain = !targetApp || !first || !(first->useSSL || first->requiresTLS);
        if (!plain && !ServerCertValidates(app->root, targetApp))
            continue;
        IDSet *services = IDSetCreate(1);
        // The route search is limited to the one service this application stands in for, so a
        // route by another service does not count.
        IDSetAdd(services, type);
        int routes = 0;
        AttackRoute *rows = AttackRouteFind(target, nullptr, componentId, 1, 0, &routes, services, INVALID_ID, true,
                                            0, INVALID_ID);
        if (rows && routes > 0)
            app->proxyReached = 1;
        // The rows are freed even when the route count is 0; the set is freed after the search
        // that used it.
        if (rows)
            AttackRouteFree(rows);
        IDSetDestroy(services);
    }
}

void AssetServersSwitchSecure(int assetId, IDSet *types, bool switchAll, int userId)
{
    Asset *asset = LiveAsset(assetId);
    // The user's own sent e-mail keeps its plain mail service.
    if (!asset || !types || asset->computerId == INVALID_ID || AssetIsSentByUser(assetId, userId))
        return;
    // The ids are copied first because the loop below removes from the set and adds to it. Types
    // added on the way are not visited, so a secure type is not converted a second time.
    std::vector<int> before;
    for (int i = 0; i < IDSetSize(types); i++)
        before.push_back(IDSetGet(types, i));
    for (int type : before) {
        if (!ServerPKIAppGet(asset->computerId, type, false))
            continue;
        // With switchAll, 4, 5 and 8 all become 6 whatever the asset's entry says, and other types
        // stay. Without it, a type changes only if this asset uses SSL for it, for example 0 to 1.
        if (switchAll) {
            if (type == 4 || type == 5 || type == 8) {
                IDSetRemove(types, type);
                IDSetAdd(types, 6);
            }
        } else if (SSLAssetUsesSSL(assetId, type)) {
            IDSetRemove(types, type);
            IDSetAdd(types, SoftwareTypeSecureVariant(type));
        }
    }
}

int GoalGetServerComputer(AssetGoal *goal, int *assetId, bool *disabledProxy)
{
    // Cleared before any test, so on an early return the caller does not see an old asset.
    if (assetId)
        *assetId = INVALID_ID;
    if (!goal)
        return INVALID_ID;
    int email = AssetGoalSentEmail(goal);
    Asset *asset = LiveAsset(email);
    if (!asset || asset->computerId == INVALID_ID || !Live(asset->computerId))
        return INVALID_ID;
    if (assetId)
        *assetId = email;
    // The e-mail's asset id is already set here, whether or not a proxy is found. A caller has to
    // test the returned computer separately.
    return ComputerFindProxy(Live(asset->computerId), 2, disabledProxy);
}

// Looks at the first server type in the goal's filtered list and stops there, whether or not it
// has an asset and an entry. It lowers the goal's weakestCrypto to the weaker end and names
// subverted software in the goal's text.
void GoalServerSubversionText(AssetGoal *goal, int clientComponentId, uint32_t *flags)
{
    if (!goal)
        return;
    for (int f = 0; f < goal->filteredList.count; f++) {
        const AssetGoalEntry *item = &goal->filteredList.items[f];
        if (!SoftwareTypeIsServer(item->type))
            continue;
        Asset *asset = LiveAsset(item->assetId);
        SSLAssetEntry *entry = Entry(item->assetId, item->type);
        if (!asset || !entry || asset->computerId == INVALID_ID)
            return;
        if (entry->useSSL || entry->requiresTLS) {
            // The goal's traffic is encrypted: its route entries carry the
            // strength of the weakest end.
            uint64_t reasons;
            int software;
            int strength = ServiceStrength(asset->computerId, item->type, &reasons, &software);
            goal->cryptoOnly = 1;
            // The value only goes down, so a weaker link found earlier is kept. Server software
            // that is missing counts as strength 0.
            if (strength < goal->weakestCrypto)
                goal->weakestCrypto = strength;
            PutSubversionText(goal, asset->computerId, software, reasons, true);
            if (flags) {
                flags[0] |= (uint32_t)reasons;
                flags[1] |= (uint32_t)(reasons >> 32);
            }
        }
        if (entry->requiresTLS) {
            uint64_t reasons;
            int browser;
            int strength = ServiceStrength(clientComponentId, 21, &reasons, &browser);
            // A missing browser also has strength 0, so the id is tested first; otherwise a
            // component without one would pull the value down to 0.
            if (browser != INVALID_ID && strength < goal->weakestCrypto)
                goal->weakestCrypto = strength;
            if (browser != INVALID_ID && reasons) {
                SoftwareRow *row = SoftwareGetById(browser);
                // A subverted browser replaces the text about the server. The bit 0x10000 selects
                // the sentence that blames patch management.
                snprintf(goal->subversionText, sizeof goal->subversionText,
                         (reasons & 0x10000) ? "%s was subverted because of poor patch managment."
                                             : "%s was subverted.",
                         row ? row->name : "");
                if (flags) {
                    flags[0] |= (uint32_t)reasons;
                    flags[1] |= (uint32_t)(reasons >> 32);
                }
            }
        }
        return;
    }
}

// Narrows the candidates to the components from which the user can reach each entry of the goal
// under its SSL and TLS settings. The result is in the candidates and the code, as the return
// value is true on every path. The code is written only when no candidate is left.
bool EmailProxyCheck(AssetGoal *goal, int userId, IDSet *candidates, int *code, IDSet *proxied)
{
    if (!goal || !candidates || IDSetIsEmpty(candidates) || goal->filteredList.count == 0)
        return true;
    int goalId = AssetGoalGetId(goal);
    int clientType = AssetGoalGetClientType(goalId);
    int email = INVALID_ID;
    bool disabled = false;
    int proxy = GoalGetServerComputer(goal, &email, &disabled);
    uint32_t flags[2] = {0, 0};
    for (int f = 0; f < goal->filteredList.count; f++) {
        const AssetGoalEntry *item = &goal->filteredList.items[f];
        int type = item->type;
        bool web = type == 0, ldap = type == 15, tool = type == 4 || type == 5 || type == 8;
        bool other = !web && !ldap && !tool;
        Asset *asset = LiveAsset(item->assetId);
        int holder = asset ? asset->computerId : INVALID_ID;
        PKIApp *serverApp = holder != INVALID_ID ? ServerPKIAppGet(holder, type, false) : nullptr;
        SSLAssetEntry *entry = Entry(item->assetId, type);
        bool secured = entry && (entry->useSSL || entry->requiresTLS);
        bool requiresTLS = entry && entry->requiresTLS;
        int entryCode = 0;
        bool cardFlag = false, servingSeen = false;
        std::vector<int> pending;

        // From the highest id down: a removal never disturbs the rest.
        std::vector<int> ids;
        // The ids are copied because the checks below remove components from the candidates while
        // the loop runs.
        for (int i = IDSetSize(candidates) - 1; i >= 0; i--)
            ids.push_back(IDSetGet(candidates, i));
        for (int cand : ids) {
            if (!IDSetIsMember(candidates, cand))
                continue;
            Computer *candidate = Live(cand);
            PKIApp *client = ClientPKIAppGet(cand, userId, clientType, false);

            // The e-mail goes to the proxy for this candidate's test, as a
            // move in progress: its access list and the change counter stay.
            Asset *moved = nullptr;
            Computer *movedFrom = nullptr;
            // Saved before the asset moves, so that the trial move can be undone without counting
            // as a change.
            uint64_t counter = Enterprise.changeCounter;
            if (proxied && IDSetIsMember(proxied, cand) && proxy != INVALID_ID && LiveAsset(email) &&
                Live(LiveAsset(email)->computerId) && Live(proxy)) {
                moved = LiveAsset(email);
                movedFrom = Live(moved->computerId);
                // The old mark is put back after each move, so an asset that was already being
                // moved keeps its mark.
                uint8_t mark = moved->moveInProgress;
                moved->moveInProgress = 1;
                ComputerMoveAsset(movedFrom, email, Live(proxy), "Email toProxy");
                moved->moveInProgress = mark;
            }

            // A client set to use a card on a component without a card device cannot work, so the
            // component is marked and dropped without looking at certificates.
            if (client && client->useCard && candidate && ComputerGetCardIdDevice(candidate) == INVALID_ID) {
                ProblemMarkComputer(candidate, ProblemHigh(0x2));
                cardFlag = true;
                IDSetRemove(candidates, cand);
            } else {
                // What counts as serving depends on the type: for 0 the client must list this very
                // goal, for 15 it is false in every case, and for the other types any goal of the
                // client is enough.
                bool serves = client && (web ? IDSetIsMember(client->goal, goalId)
                                             : (tool || other) ? !IDSetIsEmpty(client->goal) : false);
                if ((tool || other) && secured) {
                    if (serves) {
                        TLSCheckEmail(holder, candidates, serverApp, entry, client, requiresTLS, cand, userId,
                                      &entryCode, flags);
                    } else if (other) {
                        entryCode = TLS_CODE_SERVER_CERT_INVALID;
                        IDSetRemove(candidates, cand);
                    }
                } else if (serves) {
                    // Candidates that do not serve are held back until the first one that serves
                    // turns up, and are then dropped together. If none turns up, they are not
                    // dropped for that reason.
                    if (!servingSeen) {
                        for (int p : pending)
                            IDSetRemove(candidates, p);
                        pending.clear();
                        servingSeen = true;
                    }
                    // The user expects a secure page for this goal, but the entry offers no SSL,
                    // so the complaint is about the missing lock and no certificate is checked.
                    if (web && !secured) {
                        entryCode = TLS_CODE_NO_LOCK;
                        IDSetRemove(candidates, cand);
                    } else {
                        TLSCheckEmail(holder, candidates, serverApp, entry, client, requiresTLS, cand, userId,
                                      &entryCode, flags);
                    }
                } else {
                    if (!servingSeen)
                        pending.push_back(cand);
                    // A secured entry of type 0 or 15 is still checked for a client that does not
                    // serve the goal, and a failure drops the candidate here too.
                    if ((web || ldap) && secured)
                        TLSCheckEmail(holder, candidates, serverApp, entry, client, requiresTLS, cand, userId,
                                      &entryCode, flags);
                }
            }

            // The asset must go back before the next candidate is tried. The branches above have
            // no exit from the loop, so each trial move reaches this point.
            if (moved) {
                uint8_t mark = moved->moveInProgress;
                moved->moveInProgress = 1;
                ComputerMoveAsset(Live(proxy), email, movedFrom, "Email from Proxy");
                moved->moveInProgress = mark;
                // Restored after the second move, so that neither move shows in the counter.
                Enterprise.changeCounter = counter;
            }
        }
        if (IDSetIsEmpty(candidates)) {
            *code = entryCode;
            // The hint about a card reader goes straight into the user's complaint, and only when
            // no candidate is left and a missing card device cost at least one of them.
            if (cardFlag)
                if (User *user = LiveUser(userId))
                    snprintf(user->complaint, sizeof user->complaint, "%s",
                             "Maybe I should have a smartcard reader to match my browser settings.");
        }
    }
    return true;
}
