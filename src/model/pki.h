// Certificates and the public-key infrastructure: CA weakness, chains of
// certification and their explanation, revocation lists and the booking of
// issued certificates.
//
// Flags are a pair of 32-bit words (low, high) with the meanings of the
// components' problem flags: low 0x10000000 a subverted CA of the
// organisation, low 0x8000000 a public pay-per-certificate CA, high 0x8 an
// unprotected CA, high 0x10 reached through cross-certification.
// Strengths: lower is weaker, 1000 none found.
#pragma once
#include <cstddef>
#include <cstdint>

struct Computer;
struct Certificate;
struct IDSet;

enum {
    CA_SOFTWARE_TYPE = 29,
    CRL_SOFTWARE_TYPE = 15,
    SMART_CARD_MINTER_TYPE = 30,
    CA_FLAG_OWN_SUBVERTED = 0x10000000,   // low word
    CA_FLAG_PUBLIC = 0x8000000,           // low word
    CA_FLAG_UNPROTECTED = 0x8,            // high word
    CA_FLAG_CROSS_CERT = 0x10,            // high word
    CA_STRENGTH_NONE = 1000,
    CERT_EXPLAIN_SIZE = 4096,
    SUBJECT_USER = 1,
    SUBJECT_COMPONENT = 2,
    SUBJECT_DEVICE = 12,
};

// The component runs certificate-authority software.
bool ComputerIsCA(int componentId);
// The component holds "CM:Moderate" or "CM:Strong".
bool ComputerHasModerateCM(Computer *computer);

// Whether the CA can be abused, with its strength and flags (ORed into
// flags[0..1]); fatal for a component that runs no CA software.
bool isCAVulnerable(int caId, uint32_t *flags, int *strength);
// The weakest vulnerable CA among those that list caId as root; its flags,
// with high 0x10, are ORed in; INVALID_ID none.
int CAFindVulnerable(int caId, uint32_t *flags, int *strength);
// The weakest vulnerable CA of the set (and, unless restrict, of the CAs
// they certified) below both strength and bound; the collected flags go
// into the problem flags of the CA taken last.  domains (may be null)
// restricts the set's members when restrict is on.
bool CertChainWeakestCA(IDSet *caSet, IDSet *domains, int bound, int *strength, uint32_t *flags, bool restrict,
                        int *caId);
bool CertChainWeakestCASimple(IDSet *caSet, IDSet *domains, int bound, int *strength, uint32_t *flags,
                              bool restrict);
// Down the certification tree from caId: a CA of the domain; each CA is
// looked at once.
bool CAFindInChain(int caId, int domain, int *found);
// A root, or a CA certified down from one, in the user's domain, when the
// asset's component lies outside it.
bool CertFindCrossCert(IDSet *roots, int userId, int assetId, int *caId);
// caId's certificate validates by the roots, up through the CAs that
// certified it.  With noCrossCert a direct issuer outside the top-level
// domain is skipped (high 0x10 set).  domain INVALID_ID: the CA's own.
bool CertChainValidates(IDSet *roots, int caId, uint32_t *flags, bool noCrossCert, int domain = -2);
// Some certificate of key's list at the component validates.
bool CertListValidates(IDSet *roots, int key, int componentId);
// Appends to text (of size bytes, at most 4096 used) how the subject's
// certificate signed by signerId validates by the roots.
bool CertChainExplain(int subjectId, int subjectKind, int signerId, IDSet *roots, char *text, size_t size,
                      int domain = -2);

// Books the certificates after position from (1-based) of a list: costs
// are charged, one certificate event each (none for CA -1).  subjectKind
// SUBJECT_COMPONENT names a component, any other a device.
void CertLogIssued(int userId, int subjectId, int subjectKind, const Certificate *list, int count, int from);

// The first CRL asset on a component of the top-level domain; INVALID_ID none.
int CRLAssetFind(int domain);
// A component running the CRL service gets its CRL asset, and the
// exposed certificates of its domain are revoked.
void CRLEnsureAsset(int computerId);
// The same for every live component (after every load).
void CRLEnsureAllAssets();
void CRLRevokeAll(int domain);
void CRLRevokeNotice(const char *caName, const char *subjectName);
// Kind 2 certificates need a route to the domain's CRL server.
bool CertCRLReachable(int componentId, int kind, int domain);
