// SSL/TLS configuration of applications: which asset an SSL server serves
// how, whether a user's client and a server agree on TLS (with the
// complaint codes 1-12 when they do not), the weaknesses attackers use,
// proxies and the e-mail path through them.
#pragma once
#include <cstddef>
#include <cstdint>

struct AssetGoal;
struct IDSet;
struct PKIApp;
struct SSLAssetEntry;

enum {
    TLS_CODE_NO_LOCK = 1,
    TLS_CODE_NO_CLIENT_CERT = 2,
    TLS_CODE_CLIENT_CERT_INVALID = 3,
    TLS_CODE_SERVER_CERT_INVALID = 4,
    TLS_CODE_NO_SERVER_CERT = 5,
    TLS_CODE_GROUP_REJECTED = 6,
    TLS_CODE_NO_ACCOUNT = 7,
    TLS_CODE_NEW_CERT = 8,
    TLS_CODE_CROSS_CERT = 9,
    TLS_CODE_SHARED_REJECTED = 10,
    TLS_CODE_NO_CARD = 11,
    TLS_CODE_NO_CLIENT = 12,
    SERVICE_TYPE_NONE = 39,
};

// The first of the goal's service types that is a client type; 39 none.
int AssetGoalGetClientType(int goalId);
// The goal's filtered list names the service (client types count as their
// servers).
bool AssetGoalUsesService(AssetGoal *goal, int type);

// The asset's SSL entry for the server type (false for a missing entry or
// asset INVALID_ID).
bool SSLAssetUsesSSL(int assetId, int type);
bool SSLAssetRequiresTLS(int assetId, int type);
bool SSLAssetNeedsUserAuth(int assetId, int type);
// Some TLS server type (Web, eMail, SSH) of the asset requires TLS.
bool AssetRequiresTLS(int assetId);
// The entry requires TLS and the user's client on the component uses a card.
bool ClientMeetsServerTLS(int assetId, int userId, int componentId, int type);

// The user's complaint for the code ("" for another code).
const char *TLSFailureText(int code);
// The entry's (domain, group) pairs admit the user's domain and group.
bool SSLAssetAdmitsUser(int domain, int group, const SSLAssetEntry *entry);

// The server's view of a client; false with the code on failure.
bool TLSServerCheck(int serverComponentId, PKIApp *serverApp, const SSLAssetEntry *entry, PKIApp *clientApp,
                    int userId, int *code, uint32_t *flags);
bool ServerAccessTLSCheck(int userId, int assetId, int clientComponentId, int type);
// A candidate client component of an e-mail or web goal; removed from
// candidates on failure.
bool TLSCheckEmail(int serverComponentId, IDSet *candidates, PKIApp *serverApp, const SSLAssetEntry *entry,
                   PKIApp *clientApp, bool requiresTLS, int componentId, int userId, int *code, uint32_t *flags);
// A root of the server that accepts the user's certificate: a public CA,
// or one of the user's domain for a user with a post.
bool TLSClientCertCheck(const SSLAssetEntry *entry, PKIApp *serverApp, int userId, int *caId);
// How a foreign certificate gets accepted by the asset's server of the type.
bool TLSCheckCrossDomain(int assetId, int userId, int bound, int type, bool *needsAuth, bool *requiresTLS,
                         bool *accepted, bool *crossFound, bool *weakFound, uint32_t *flags, int *caId,
                         int *strength, char *text, size_t size);
// The same over the TLS server types; the secure variant of the type that
// reported something in *secureType.
bool TLSCheckAllServers(int assetId, int userId, int bound, bool *needsAuth, bool *requiresTLS, bool *accepted,
                        bool *crossFound, bool *weakFound, uint32_t *flags, int *caId, int *strength, char *text,
                        size_t size, int *secureType);
// Server to server and client to server agreement on the server's
// certificate; strength the weaker software's.
// A subversion text of either software goes into the goal (the second only
// while the goal's text is empty); subversionFlags gains both's flags.
bool TLSCheckServerPair(int componentA, int componentB, int type, uint32_t *flags, bool *ok, int *strength,
                        AssetGoal *goal = nullptr);
bool TLSCheckClientServer(int clientComponentId, int userId, int serverComponentId, int type, uint32_t *flags,
                          bool *ok, int *strength, uint64_t *subversionFlags = nullptr, AssetGoal *goal = nullptr);
// Sets proxyReached of every proxy server application of the component.
void ServerPKIAppsCheckProxies(int componentId);
// Replaces the asset's server types by their secure variants where the
// servers use SSL (all of 4, 5 and 8 by SSH with switchAll).
void AssetServersSwitchSecure(int assetId, IDSet *types, bool switchAll, int userId);
// The e-mail proxy of the goal's sent e-mail; INVALID_ID none.
int GoalGetServerComputer(AssetGoal *goal, int *assetId, bool *disabledProxy);
// How the servers of the goal's first server entry (and, for a TLS entry,
// the client's Web Browser) were subverted: the goal's subversion text and
// their reason words ORed into flags (two words, may be none). A secured
// entry marks the goal's traffic encrypted and lowers its weakest crypto
// strength to theirs.
void GoalServerSubversionText(AssetGoal *goal, int clientComponentId, uint32_t *flags);
// Removes from candidates the client components whose path to the goal's
// servers fails TLS; code gets the failure when none is left.
bool EmailProxyCheck(AssetGoal *goal, int userId, IDSet *candidates, int *code, IDSet *proxied);
