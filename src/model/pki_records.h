// Certificates and the PKI applications of components: certificate lists
// keyed by owner, and the e-mail profiles, client and server PKI
// applications that name their root CAs and own CA.
#pragma once
#include <cstdint>

struct IDSet;

enum {
    CERT_TEXT_SIZE = 64,
    CERT_DATE_SIZE = 128,
    CERT_KIND_EMAIL = 0,
    CERT_KIND_IDENTITY = 1,
    CERT_KIND_CODE_SIGNING = 2,
    PKI_APP_EMAIL = 0,
    PKI_APP_CLIENT = 1,
    PKI_APP_SERVER = 2,
    PKI_SSL_ASSET_LIMIT = 8,
    SSL_PAIR_LIMIT = 16,
};

struct Certificate {
    int32_t CA;                    // issuing component, INVALID_ID self-signed; -1 a bad entry
    int32_t Type;                  // CERT_KIND_*
    char Date[CERT_DATE_SIZE];
    int32_t cost;                  // charged when the issue is booked; 0 when the scenario made it
    char SerialNum[CERT_TEXT_SIZE];
    uint8_t revoked;
    uint8_t exposed;
};

// "0 email", "1 identity", "2 code signing"; null for another kind.
const char *CertKindName(int kind);
// Case-insensitive; -1 for any other text.
int CertKindFromName(const char *text);

// The certificate lists of a component, one per key (a user id, or
// INVALID_ID for the component itself).  A component with an
// authentication server keeps no lists of its own: every operation below
// goes to the server's lists.  CertAdd appends a copy and returns its
// 1-based position.
int CertAdd(int componentId, int key, const Certificate *cert);
// The component whose lists serve the component: its live authentication
// server, else itself.
int CertListOwner(int componentId);
// The certificates of key's list at the component or its authentication
// server (count in *count), the owner in *ownerOut; none when the list is
// missing.
Certificate *ComputerGetCertList(int componentId, int key, int *count, int *ownerOut = nullptr);
// Makes the (empty) list of key at the component or its server.
void CertListCreate(int componentId, int key);
Certificate *CertFind(int componentId, int key, int type, int caId);
Certificate *CertListGet(int componentId, int key, int position);
int CertListSize(int componentId, int key);
// Keys of the lists stored under the component itself (no redirection), in
// order; count lists.
int CertListKeys(int componentId, int *keys, int max);
// The list stored under the component itself (no redirection).
Certificate *CertListStored(int componentId, int key, int *count);
bool CertListHasIssuer(int componentId, int caId);
// Ten hexadecimal digits: a base fixed per issuer plus a random part; the
// text stays until the next call.
const char *CertMakeSerial(int caId);

// The certificate list of a device (created on the first certificate).
int DeviceCertAdd(int deviceId, const Certificate *cert);
// -1 when the device has no list.
int DeviceCertCount(int deviceId);
Certificate *DeviceCertGet(int deviceId, int position);

// An asset a server serves over SSL, with the (domain, group) pairs it
// admits (none: everybody).
struct SSLAssetEntry {
    int32_t asset;                 // INVALID_ID all
    uint8_t useSSL, requiresTLS, userAuthentication;
    char policy[CERT_TEXT_SIZE];
    int32_t domains[SSL_PAIR_LIMIT];   // INVALID_ID "*"
    int32_t groups[SSL_PAIR_LIMIT];    // INVALID_ID "*"
    int32_t pairCount;
};

// Appends a pair; false when the entry is full.
bool SSLAssetAddPair(SSLAssetEntry *entry, int domain, int group);

// One PKI application of a component: an e-mail profile, an SSL client or
// a server.
struct PKIApp {
    int32_t kind;                  // PKI_APP_*
    int32_t componentId;           // INVALID_ID for an entry kept by a user record
    int32_t holderUser;            // the user record keeping it, INVALID_ID for a component's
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

// Deep copies of an application's fields (its sets are the copy's own),
// for dialogs that edit a copy; the copy is freed with PKIAppFieldsFree.
void PKIAppFieldsCopy(PKIApp *destination, const PKIApp *source);
void PKIAppFieldsFree(PKIApp *copy);

// The e-mail client profiles kept by a user record (while the user sits
// at no component) and the certificates they point at.
PKIApp *UserGetEmailProfile(int userId, bool create);
int UserCertAdd(int userId, int key, const Certificate *cert);
// The user record forgets its profiles and certificates.
void UserPKIClear(int userId);
Certificate *UserCertListGet(int userId, int key, int position);

// A user's e-mail client profiles move between a component and the user
// record.  For each profile of the user at the source that the
// destination lacks: a new profile; with fullCopy only its goal and root
// sets (no card index), otherwise all its fields and the certificate at
// its card index, the index becoming the copy's position.  A component
// source or destination is named by its id, a user record by the user.
enum { PKI_HOLDER_COMPONENT = 0, PKI_HOLDER_USER = 1 };
void PKIAppCopyUserEntries(int userId, int destinationKind, int destinationId, int sourceKind, int sourceId,
                           bool fullCopy);
// Removes from the set every asset goal that the user already uses.
void UserDropUsedGoals(IDSet *goalIds, int userId);
// Frees every e-mail client profile of the component and empties its list.
void PKIAppListClear(int componentId);

// A removed component: its certificate lists and applications are
// released; every other application forgets it as root, CA or proxy
// target, and certificates it issued carry CA -1.
void PKIRecordsRemoveComputer(int componentId);
// A removed device: its certificate list goes.
void PKIRecordsRemoveDevice(int deviceId);
// Whether any list or application still names the component (removal checks).
bool PKIRecordsMention(int componentId);

// Everything forgotten (every scenario load).
void PKIRecordsReset();
