// Certificates and the PKI applications of components: certificate lists
// keyed by owner, and the e-mail profiles, client and server PKI
// applications that name their root CAs and own CA.
#pragma once
#include <cstdint>

struct IDSet;

enum {
    CERT_TEXT_SIZE = 64,
    CERT_KIND_EMAIL = 0,
    CERT_KIND_IDENTITY = 1,
    CERT_KIND_CODE_SIGNING = 2,
    PKI_APP_EMAIL = 0,
    PKI_APP_CLIENT = 1,
    PKI_APP_SERVER = 2,
    PKI_SSL_ASSET_LIMIT = 8,
};

struct Certificate {
    int32_t Type;                  // CERT_KIND_*
    int32_t CA;                    // issuing component, INVALID_ID self-signed or none
    char Date[CERT_TEXT_SIZE];
    char SerialNum[CERT_TEXT_SIZE];
    uint8_t revoked;
    uint8_t exposed;
};

// "0 email", "1 identity", "2 code signing"; null for another kind.
const char *CertKindName(int kind);
// Case-insensitive; -1 for any other text.
int CertKindFromName(const char *text);

// The certificate lists of a component, one per key (a user id, or
// INVALID_ID for the component itself).  CertAdd appends a copy and
// returns its 1-based position.
int CertAdd(int componentId, int key, const Certificate *cert);
Certificate *CertFind(int componentId, int key, int type, int caId);
Certificate *CertListGet(int componentId, int key, int position);
int CertListSize(int componentId, int key);
// Keys of the component's lists in order; count lists.
int CertListKeys(int componentId, int *keys, int max);
bool CertListHasIssuer(int componentId, int caId);
// Ten hexadecimal digits: a base fixed per issuer plus a random part.
const char *CertMakeSerial(int caId);

// The certificate list of a device (created on the first certificate).
int DeviceCertAdd(int deviceId, const Certificate *cert);
// -1 when the device has no list.
int DeviceCertCount(int deviceId);
Certificate *DeviceCertGet(int deviceId, int position);

struct SSLAssetEntry {
    int32_t asset;
    uint8_t useSSL, requiresTLS, userAuthentication;
    char policy[CERT_TEXT_SIZE];
    int32_t domain;                // -1 any
    int32_t group;                 // -1 any
};

// One PKI application of a component: an e-mail profile, an SSL client or
// a server.
struct PKIApp {
    int32_t kind;                  // PKI_APP_*
    int32_t componentId;
    int32_t User;                  // owner, INVALID_ID shared
    int32_t softwareType;
    uint8_t useCard, exposedKey, ssl, promiscRoots;
    IDSet *root;                   // installed root CAs
    int32_t myCA;                  // INVALID_ID none
    int32_t index;                 // position of its certificate, INVALID_ID none
    int32_t measuredBoot;
    int32_t proxyFor;              // server: the proxied server, INVALID_ID none
    uint8_t proxyReached;          // server: a route to proxyFor exists (the proxy is enabled)
    // asset goals: an e-mail profile's encrypt, sign, self-signed-OK and
    // revocation-check lists; the goals a client application serves
    IDSet *encryptGoals, *signGoals, *selfOKGoals, *crlGoals, *goal;
    SSLAssetEntry sslAssets[PKI_SSL_ASSET_LIMIT];
    int32_t sslAssetCount;
};

// Appends a new application of the kind to the component's list.
PKIApp *ClientPKIAppAdd(int componentId);
PKIApp *ServerPKIAppAdd(int componentId);
PKIApp *EmailProfileCreate(int componentId, int userId);
// The user's client application of the server type's client type (Web
// Server 0 gives Web Browser 21, eMail Server 2 and LDAP 15 give eMail Client
// 22).  A component with an authentication server keeps its clients in that
// server's list; componentOut (when given) tells which component that is.
// The user's own entry wins, then the last shared one, then, on a component
// without local authentication, any entry of the type; with create a new
// entry for the user.
PKIApp *ClientPKIAppGet(int componentId, int userId, int serverType, bool create, int *componentOut = nullptr);
// The component's server application of the type (an SSH entry also serves
// Telnet, FTP and Database); none when the component runs no software of
// the type.  With create a missing entry is added.
PKIApp *ServerPKIAppGet(int componentId, int type, bool create);
// The SSL asset entry of the server application of the type on the asset's
// computer: for Web Server (0) the entry of that asset, for other types the
// first entry.  None when missing.
SSLAssetEntry *SSLAssetFind(int type, int assetId);
// The first SSL asset entry of the component's server application of the type.
SSLAssetEntry *ServerPKIAppFirstSSLAsset(int type, int componentId);
PKIApp *ComputerGetEmailProfile(int componentId, int userId, bool create);
// The component's applications in order (count of them, at most max).
int ComputerPKIApps(int componentId, PKIApp **out, int max);

// Everything forgotten (every scenario load).
void PKIRecordsReset();
