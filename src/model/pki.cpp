// Certificates and the public-key infrastructure: which CAs are weak, how
// chains of certification climb to an installed root, the revocation lists
// of CRL servers and the booking of issued certificates.
#include "model/pki.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "model/problem_marks.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "sim/attack.h"
#include "sim/attack_routes.h"
#include "sim/economy.h"

namespace {

// The gate for component ids in this code: negative ids such as INVALID_ID, ids past the table and
// computers that no longer exist all give null.
Computer *Live(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer && computer->exists ? computer : nullptr;
}

// INVALID_ID for a dead component, a value CertChainWeakestCA can also find in its domain set.
int DomainOf(int componentId)
{
    Computer *computer = Live(componentId);
    return computer ? computer->domain : INVALID_ID;
}

// The list is read in two ways: on a verifying machine as its installed roots, on a CA as the CAs
// that certified it. It stays owned by the VPN block, and null means there is no block.
IDSet *RootsOf(int componentId)
{
    VPNBlock *block = ComputerVPNBlockIfAny(componentId);
    return block ? block->VPNRootList : nullptr;
}

// The live CAs that list caId among their roots (certified by it), in
// ascending id order.
std::vector<int> CertifiedBy(int caId)
{
    // Walks downward by scanning the whole computer set, as no CA stores whom it certified. A CA
    // that lists itself appears in its own result, so the recursive search relies on Visited.
    std::vector<int> out;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        IDSet *roots = RootsOf(id);
        if (roots && IDSetIsMember(roots, caId) && ComputerIsCA(id))
            out.push_back(id);
    }
    return out;
}

// Marks of the CAs seen by one search, started by its first call.
struct Visited {
    // One byte per computer id, sized when the search starts. It is passed by reference through
    // the recursion, so CAs that certify each other in a ring end the search instead of looping.
    std::vector<char> seen;
    Visited() : seen((size_t)(Enterprise.totalComputers > 0 ? Enterprise.totalComputers : 0), 0) {}
    // True the first time for an id of the table.
    bool Mark(int id)
    {
        // An id outside the table is refused like one already seen, so callers skip both in the
        // same way.
        if (id < 0 || (size_t)id >= seen.size() || seen[(size_t)id])
            return false;
        seen[(size_t)id] = 1;
        return true;
    }
    // True for an id outside the table as well, which makes Validates and Explain pass over it.
    bool Has(int id) const { return id < 0 || (size_t)id >= seen.size() || seen[(size_t)id]; }
};

// Goes depth first down the certified CAs and stops at the first whose domain id equals the wanted
// one; sharing a top level is not enough. found is written only on success.
bool FindInChain(int caId, int domain, int *found, Visited &visited)
{
    for (int id : CertifiedBy(caId)) {
        if (!visited.Mark(id))
            continue;
        if (DomainOf(id) == domain) {
            *found = id;
            return true;
        }
        if (FindInChain(id, domain, found, visited))
            return true;
    }
    return false;
}

// Climbs from a CA to those that certified it until one is in roots. With a null roots list no
// climb can succeed. Flags set on the way stay set even if another branch validates.
bool Validates(IDSet *roots, int caId, uint32_t *flags, bool noCrossCert, int domain, Visited &visited)
{
    if (caId < 0)
        return false;
    if (roots && IDSetIsMember(roots, caId))
        return true;
    IDSet *issuers = RootsOf(caId);
    if (!issuers)
        return false;
    for (int i = 0; i < IDSetSize(issuers); i++) {
        int id = IDSetGet(issuers, i);
        // A CA may list itself; following that entry would lead nowhere.
        if (id == caId || visited.Has(id))
            continue;
        // Marked before the domain test, so an issuer turned down for its domain is not tried
        // again in this search.
        visited.Mark(id);
        if (noCrossCert && !DomainSameTopLevel(DomainOf(id), domain)) {
            flags[1] |= CA_FLAG_CROSS_CERT;
            continue;
        }
        // Passing false means that the domain test covers only the first step up from the starting
        // CA.
        if (Validates(roots, id, flags, false, domain, visited))
            return true;
    }
    return false;
}

// Appends to a text of at most CERT_EXPLAIN_SIZE characters; what does
// not fit is dropped.
void Append(char *text, size_t size, const char *format, ...)
{
    // The buffer size and CERT_EXPLAIN_SIZE both bound the text, terminator included.
    size_t limit = size < (size_t)CERT_EXPLAIN_SIZE ? size : (size_t)CERT_EXPLAIN_SIZE;
    size_t used = strnlen(text, limit);
    // Leaves when there is no room for one more character and the terminator: with limit 10, a
    // text of 9 stays as it is, while one of 8 can take a single character.
    if (used + 1 >= limit)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(text + used, limit - used, format, args);
    va_end(args);
}

// Keeps null out of the %s arguments, where it would be undefined behaviour.
const char *Text(const char *text)
{
    return text ? text : "";
}

// Gives empty strings when the subject cannot be found, so callers can print without a test. A
// kind that is neither component nor device is taken as a user. The pointers lead into the records
// and are not copies.
void SubjectNames(int subjectId, int subjectKind, const char **name, const char **organisation)
{
    *name = "";
    *organisation = "";
    if (subjectKind == SUBJECT_COMPONENT) {
        if (Computer *computer = Live(subjectId)) {
            *name = computer->name;
            *organisation = Text(DomainGetName(computer->domain));
        }
    } else if (subjectKind == SUBJECT_DEVICE) {
        Device *device = subjectId >= 0 && subjectId < Enterprise.totalDevices ? DeviceGetById(subjectId) : nullptr;
        if (device) {
            *name = device->name;
            *organisation = Text(DomainGetName(device->domain));
        }
    } else if (subjectId >= 0 && subjectId < Enterprise.totalUsers) {
        User *user = UserGetById(subjectId);
        *name = user->Name;
        *organisation = Text(DomainGetName(UserGetDomain(user)));
    }
}

// Writes one block per certificate and climbs by making the signer the next subject. For a server
// signed by B, where B is certified by root R, it writes the server's block, then B's block signed
// by R, then R's root block. Returns true only when an installed root is reached.
bool Explain(int subjectId, int subjectKind, int signerId, IDSet *roots, char *text, size_t size, int domain,
             Visited &visited)
{
    const char *subject, *organisation;
    SubjectNames(subjectId, subjectKind, &subject, &organisation);
    if (signerId == INVALID_ID || !Live(signerId)) {
        // A component without a living signer is acceptable only as an installed root itself. The
        // text is emptied first, so this sentence replaces what was gathered before.
        if (subjectKind == SUBJECT_COMPONENT && roots && IDSetIsMember(roots, subjectId)) {
            text[0] = '\0';
            Append(text, size, "Self signed certificate from %s is one of the installed roots.", subject);
            return true;
        }
        Append(text, size, "Certificate Subject: %s\n\tNo such certificate has been issued by any CA! \n", subject);
        return false;
    }
    visited.Mark(signerId);
    Computer *signer = Live(signerId);
    bool isRoot = roots && IDSetIsMember(roots, signerId);
    // The first call may come without a domain; the signer's is then taken and handed up, so each
    // higher CA is compared with that first signer.
    if (domain != INVALID_ID) {
        if (!DomainSameTopLevel(signer->domain, domain))
            Append(text, size, "NOTE: Cross certification of CAs, would fail NO X Cert policy.\n");
    } else {
        domain = signer->domain;
    }
    if (isRoot)
        Append(text, size, "Certificate Subject: %s\n\tSigned by CA: %s (Installed Root)\n", subject, signer->name);
    else
        Append(text, size, "Certificate Subject: %s\n\tSigned by CA: %s \n", subject, signer->name);
    Append(text, size, "\ton: 01/01/09\n\texpires: 01/01/21\n\tOrganization: %s\n", organisation);
    if (isRoot) {
        Append(text, size, "Installed Root Certificate: %s \n", signer->name);
        Append(text, size, "\tSelf Signed on: 01/01/09\n\texpires: 01/01/21\n\tdomain name: %s\n",
               Text(DomainGetName(signer->domain)));
        return true;
    }
    if (IDSet *issuers = RootsOf(signerId)) {
        for (int i = 0; i < IDSetSize(issuers); i++) {
            int id = IDSetGet(issuers, i);
            if (id == signerId || visited.Has(id))
                continue;
            // The first issuer that leads to a root ends the climb. Text from branches that failed
            // before it is not taken back.
            if (Explain(signerId, SUBJECT_COMPONENT, id, roots, text, size, domain, visited))
                return true;
        }
    }
    Append(text, size, "\nCertificate: %s not signed by any of the installed roots \nor by any validated CA.",
           signer->name);
    return false;
}

// A dump for callers that pass no flags. It is shared by all calls, so nothing may be read from it
// later.
uint32_t scratchFlags[2];

// Lets the methods below write flags without testing for null. A caller's own array is returned as
// it is, with its earlier bits kept.
uint32_t *FlagsOr(uint32_t *flags)
{
    if (flags)
        return flags;
    scratchFlags[0] = scratchFlags[1] = 0;
    return scratchFlags;
}

} // namespace

// False also for an id with no living computer, so it serves as the test before isCAVulnerable,
// which treats a non-CA as fatal.
bool ComputerIsCA(int componentId)
{
    Computer *computer = Live(componentId);
    return computer && ComputerHasSoftwareType(computer, CA_SOFTWARE_TYPE);
}

bool ComputerHasModerateCM(Computer *computer)
{
    return computer && (ComputerHasSetting(computer, "CM:Moderate") || ComputerHasSetting(computer, "CM:Strong"));
}

// Judges one CA in three steps: the organisation's own, then public ones, then all others.
// strength may be written even when the result is false, so it counts only after true. The flags
// are added to, not reset.
bool isCAVulnerable(int caId, uint32_t *flags, int *strength)
{
    Computer *ca = Live(caId);
    if (!ca || !ComputerHasSoftwareType(ca, CA_SOFTWARE_TYPE))
        FatalError("isCAVulnerable given component not a CA ", ca ? ca->name : "", 0);
    flags = FlagsOr(flags);
    // The organisation's own CA falls only once subverted.
    if (DomainSameTopLevel(ca->domain, ZoneGetDomain(ZoneGetMainId()))) {
        // An own CA that has not been subverted is never reported, whatever its software, network
        // or trust; once subverted it has the fixed strength 10.
        if (!ca->caCompromise)
            return false;
        *strength = 10;
        flags[0] |= CA_FLAG_OWN_SUBVERTED;
        return true;
    }
    int software = ComputerGetSoftwareOfType(ca, CA_SOFTWARE_TYPE);
    // The CA is as strong as the weaker of its software and its operating system: assurance 50
    // with OS protection 30 gives 30.
    int value = software != INVALID_ID ? SoftwareGetById(software)->Assurance : 0;
    int os = ComputerGetOSProtection(ca);
    *strength = value < os ? value : os;
    // A public CA is reported without a look at its network, trust or configuration management;
    // only its strength varies.
    if (ca->publicCA) {
        flags[0] |= CA_FLAG_PUBLIC;
        return true;
    }
    // All three conditions must hold for a CA to pass: no shared network, trust of at least 70 and
    // moderate or strong configuration management. Trust 69 alone is enough to fail it.
    if (!ComputerOnSharedNetwork(ca) && ComputerGetTrust(ca) >= 70 && ComputerHasModerateCM(ca))
        return false;
    flags[1] |= CA_FLAG_UNPROTECTED;
    return true;
}

// Looks one level down, at the CAs that caId certified directly. strength is both input and
// output: the caller must set it, and only a CA weaker than it is taken. If none is found,
// strength and flags stay as they were.
int CAFindVulnerable(int caId, uint32_t *flags, int *strength)
{
    flags = FlagsOr(flags);
    int found = INVALID_ID;
    uint32_t foundFlags[2] = {0, 0};
    for (int id : CertifiedBy(caId)) {
        uint32_t f[2] = {0, 0};
        int s = CA_STRENGTH_NONE;
        // Strictly weaker, so of two equally weak CAs the one with the lower id is kept.
        if (isCAVulnerable(id, f, &s) && s < *strength) {
            found = id;
            *strength = s;
            foundFlags[0] = f[0];
            foundFlags[1] = f[1];
        }
    }
    if (found != INVALID_ID) {
        flags[0] |= foundFlags[0];
        // A weak CA found here is reached through another CA's certification, hence the added
        // cross-certification flag.
        flags[1] |= foundFlags[1] | CA_FLAG_CROSS_CERT;
    }
    return found;
}

// Finds the weakest CA in the set and, when restrict is off, also among those its CAs certified
// directly. strength has to be set on entry and only ever goes down. On false, the flags, strength
// and caId are left as they were.
bool CertChainWeakestCA(IDSet *caSet, IDSet *domains, int bound, int *strength, uint32_t *flags, bool restrict,
                        int *caId)
{
    if (!caSet || IDSetIsEmpty(caSet))
        return false;
    flags = FlagsOr(flags);
    int taken = INVALID_ID;
    uint32_t collected[2] = {0, 0};
    for (int i = 0; i < IDSetSize(caSet); i++) {
        int ca = IDSetGet(caSet, i);
        // Roots need not be CAs (a self-signed server); only CAs are judged.
        if (!ComputerIsCA(ca))
            continue;
        // The domain filter works only with restrict on and a set that is not empty. INVALID_ID as
        // a member of that set lets every domain through.
        bool admitted = !restrict || !domains || IDSetIsEmpty(domains) || IDSetIsMember(domains, DomainOf(ca)) ||
                        IDSetIsMember(domains, INVALID_ID);
        uint32_t f[2] = {0, 0};
        int s = CA_STRENGTH_NONE;
        // Has to be weaker than both the best so far and the bound: with strength 100 and bound
        // 50, a CA of 40 is taken and one of 50 is not.
        if (admitted && isCAVulnerable(ca, f, &s) && s < *strength && s < bound) {
            *strength = s;
            collected[0] |= f[0];
            collected[1] |= f[1];
            taken = ca;
        }
        if (!restrict) {
            uint32_t g[2] = {0, 0};
            // strength is handed on directly, so a certified CA is taken only if it is weaker than
            // the CAs judged so far.
            int hit = CAFindVulnerable(ca, g, strength);
            if (hit != INVALID_ID) {
                collected[0] |= g[0];
                collected[1] |= g[1];
                taken = hit;
            }
        }
    }
    if (taken == INVALID_ID)
        return false;
    flags[0] |= collected[0];
    flags[1] |= collected[1];
    // The mark goes on the CA taken last, which is the weakest one, and carries all flags
    // collected on the way to it.
    ProblemMarkComputer(Live(taken), ProblemLow(collected[0]) | ProblemHigh(collected[1]));
    if (caId)
        *caId = taken;
    return true;
}

bool CertChainWeakestCASimple(IDSet *caSet, IDSet *domains, int bound, int *strength, uint32_t *flags,
                              bool restrict)
{
    return CertChainWeakestCA(caSet, domains, bound, strength, flags, restrict, nullptr);
}

// Marking the start first keeps a ring of certifications from reporting caId itself; only CAs
// below it can be found. found is left alone on false.
bool CAFindInChain(int caId, int domain, int *found)
{
    Visited visited;
    visited.Mark(caId);
    return FindInChain(caId, domain, found, visited);
}

// Looks for a CA of the user's own domain among the installed roots or below them. caId is written
// only on success.
bool CertFindCrossCert(IDSet *roots, int userId, int assetId, int *caId)
{
    if (!roots || userId < 0 || userId >= Enterprise.totalUsers)
        return false;
    User *user = UserGetById(userId);
    if (user->jobDesc == USERJOB_ATTACKER)
        return false;
    int userDomain = UserGetDomain(user);
    Asset *asset = assetId >= 0 && assetId < Enterprise.totalAssets ? AssetGetById(assetId) : nullptr;
    // An asset in the user's own domain needs no cross-certification. An asset that is unknown or
    // on no computer skips this test and the search goes on.
    if (asset && asset->computerId != INVALID_ID && DomainOf(asset->computerId) == userDomain)
        return false;
    for (int i = 0; i < IDSetSize(roots); i++) {
        int root = IDSetGet(roots, i);
        if (!Live(root))
            continue;
        if (DomainOf(root) == userDomain) {
            *caId = root;
            return true;
        }
        int found;
        if (CAFindInChain(root, userDomain, &found)) {
            *caId = found;
            return true;
        }
    }
    return false;
}

// True at once if caId is itself an installed root; otherwise Validates climbs from it. Marking
// caId beforehand keeps a ring from leading back to the start.
bool CertChainValidates(IDSet *roots, int caId, uint32_t *flags, bool noCrossCert, int domain)
{
    if (caId < 0)
        return false;
    flags = FlagsOr(flags);
    Visited visited;
    visited.Mark(caId);
    // Without a domain from the caller, the starting CA's own domain is the one its issuers are
    // compared with.
    if (domain == INVALID_ID)
        domain = DomainOf(caId);
    return Validates(roots, caId, flags, noCrossCert, domain, visited);
}

// One certificate that validates is enough. Self-signed and bad entries have negative CAs and are
// skipped, and the flags of the attempts are dropped.
bool CertListValidates(IDSet *roots, int key, int componentId)
{
    int count = 0;
    Certificate *certs = ComputerGetCertList(componentId, key, &count);
    for (int i = 0; i < count; i++) {
        uint32_t flags[2] = {0, 0};
        if (certs[i].CA >= 0 && CertChainValidates(roots, certs[i].CA, flags, false))
            return true;
    }
    return false;
}

// Adds to what text already holds, so a caller who wants a fresh explanation must hand in an empty
// string. The result tells whether the chain reaches an installed root.
bool CertChainExplain(int subjectId, int subjectKind, int signerId, IDSet *roots, char *text, size_t size,
                      int domain)
{
    if (!text || size == 0)
        return false;
    Visited visited;
    return Explain(subjectId, subjectKind, signerId, roots, text, size, domain, visited);
}

// Books the entries of the list from index from to the end: with count 5 and from 3, entries 3 and
// 4 are paid for and logged. Passing the old count as from keeps earlier certificates from being
// charged again.
void CertLogIssued(int userId, int subjectId, int subjectKind, const Certificate *list, int count, int from)
{
    const char *subject = "";
    if (subjectKind == SUBJECT_COMPONENT) {
        if (Computer *computer = Live(subjectId))
            subject = computer->name;
    } else if (subjectId >= 0 && subjectId < Enterprise.totalDevices) {
        if (Device *device = DeviceGetById(subjectId))
            subject = device->name;
    }
    // Stays null when the certificate belongs to no known user, and the event then carries null as
    // its fifth text.
    const char *userName = nullptr;
    if (userId != INVALID_ID && userId >= 0 && userId < Enterprise.totalUsers)
        userName = UserGetById(userId)->Name;
    for (int i = from < 0 ? 0 : from; list && i < count; i++) {
        const Certificate *cert = &list[i];
        if (cert->CA == -1)
            continue;   // a bad entry
        if (cert->cost > 0) {
            // The cost leaves the cash and is added to TotalLosses in the same step, so both
            // figures move by the same amount.
            EconomyState.cash -= cert->cost;
            EconomyState.TotalLosses += cert->cost;
        }
        const char *caName = "self-signed";
        // INVALID_ID as the CA means self-signed and keeps that label. A CA that no longer exists
        // gives an empty name instead.
        if (cert->CA != INVALID_ID) {
            Computer *ca = Live(cert->CA);
            caName = ca ? ca->name : "";
        }
        LogEvent e;
        e.type = 55;
        e.code = 0;
        ClearLogEvent(&e);
        e.texts[0] = subject;
        e.texts[1] = caName;
        e.texts[2] = Text(CertKindName(cert->Type));
        e.texts[3] = cert->Date;
        e.texts[4] = userName;
        e.texts[5] = cert->SerialNum;
        e.amount = (float)cert->cost;
        LogGameEvent(&e);
    }
}

// Takes the first CRL asset, in id order, whose computer shares the top-level domain. Assets on no
// computer are passed over.
int CRLAssetFind(int domain)
{
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        int id = IDSetGet(Enterprise.assetIds, i);
        Asset *asset = AssetGetById(id);
        if (asset && asset->CRL && asset->computerId != INVALID_ID &&
            DomainSameTopLevel(DomainOf(asset->computerId), domain))
            return id;
    }
    return INVALID_ID;
}

// Gives a computer with CRL software the revocation list of its top-level domain, by moving the
// existing asset or creating one, and then revokes what is already exposed. A computer that holds
// a CRL asset is left alone, and nothing is revoked for it.
void CRLEnsureAsset(int computerId)
{
    Computer *computer = Live(computerId);
    if (!computer || !ComputerHasSoftwareType(computer, CRL_SOFTWARE_TYPE) || computer->domain == INVALID_ID)
        return;
    for (int i = 0; i < IDSetSize(computer->assets); i++) {
        Asset *asset = AssetGetById(IDSetGet(computer->assets, i));
        if (asset && asset->CRL)
            return;
    }
    const char *topLevel = DomainGetTopLevelNameFromId(computer->domain);
    if (strlen(topLevel) > 60)
        FatalError("domain name too long: ", topLevel, 0);
    char name[ASSET_NAME_SIZE + 8];
    snprintf(name, sizeof name, "CRL-%s", topLevel);

    int existing = INVALID_ID;
    for (int i = 0; i < IDSetSize(Enterprise.assetIds) && existing == INVALID_ID; i++) {
        int id = IDSetGet(Enterprise.assetIds, i);
        Asset *asset = AssetGetById(id);
        // Compared by name without regard to case, so there is one list per top-level domain name.
        if (asset && asset->CRL && textStrCompareNoCase(asset->name, name) == 0)
            existing = id;
    }
    int domain = computer->domain;
    // The list is taken from its holder before it is given on. If computers 3 and 7 both run CRL
    // software under one top level, 3 gets the list first and 7 takes it over.
    if (existing != INVALID_ID) {
        Asset *asset = AssetGetById(existing);
        if (Computer *holder = Live(asset->computerId))
            ComputerRemoveAsset(holder, existing, "CRL REPLACE");
        ComputerPutAsset(ComputerGetById(computerId), existing, "CRL REPLACE");
    } else {
        Asset *asset = AssetCreate();
        int id = AssetGetId(asset);
        snprintf(asset->name, sizeof asset->name, "%.*s", (int)sizeof asset->name - 1, name);
        asset->CRL = 1;
        char description[160];
        snprintf(description, sizeof description, "Certificate revocation list for %s", Text(DomainGetName(domain)));
        // The description is built in a local buffer, so the asset needs a copy that outlasts this
        // call.
        asset->Description = textStrCopy(description);
        ComputerPutAsset(ComputerGetById(computerId), id, "CRL");
        AttackOrderAssets();
    }
    CRLRevokeAll(domain);
}

void CRLEnsureAllAssets()
{
    for (int32_t id = 0; id < Enterprise.totalComputers; id++)
        if (Enterprise.computerIds && IDSetIsMember(Enterprise.computerIds, id))
            CRLEnsureAsset(id);
}

// The notice names the first living technician in the user set and is posted once; without a
// technician nothing is posted.
void CRLRevokeNotice(const char *caName, const char *subjectName)
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (!user || !user->exists || !user->Name[0] || user->jobDesc != USERJOB_TECH)
            continue;
        char text[512];
        snprintf(text, sizeof text,
                 "%s has updated the CRL Server to revoke the certificate issued by %s for %s, and a new certificate "
                 "was issued.",
                 user->Name, Text(caName), Text(subjectName));
        TickerPostText(text);
        return;
    }
}

// Revokes the exposed certificates issued by CAs under the given top-level domain, on every living
// computer.
void CRLRevokeAll(int domain)
{
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *computer = Live(id);
        if (!computer)
            continue;
        int keys[64];
        int keyCount = CertListKeys(id, keys, 64);
        for (int k = 0; k < keyCount; k++) {
            int count = 0;
            Certificate *certs = CertListStored(id, keys[k], &count);
            for (int c = 0; c < count; c++) {
                Certificate *cert = &certs[c];
                // Self-signed (-2) and bad entries (-1) have no CA to revoke them.
                if (cert->CA < 0 || !cert->exposed || cert->revoked)
                    continue;
                Computer *ca = Live(cert->CA);
                // What counts is the CA's domain, not that of the computer holding the
                // certificate, so a foreign holder's certificate is revoked too.
                if (!ca || !DomainSameTopLevel(ca->domain, domain))
                    continue;
                // The mark also makes later calls skip this certificate, so its notice comes only
                // once.
                cert->revoked = 1;
                const char *subject = computer->name;
                // A key that is a valid user id names that user as the subject; with any other key
                // it is the computer itself.
                if (keys[k] != INVALID_ID && keys[k] >= 0 && keys[k] < Enterprise.totalUsers)
                    subject = UserGetById(keys[k])->Name;
                CRLRevokeNotice(ca->name, subject);
            }
        }
    }
}

// Only kind 2 needs a revocation list; every other kind passes at once. For kind 2 the domain must
// have a list on a living server, and a route has to exist between that server and the component.
bool CertCRLReachable(int componentId, int kind, int domain)
{
    if (kind != 2)
        return true;
    int assetId = CRLAssetFind(domain);
    if (assetId == INVALID_ID)
        return false;
    Asset *asset = AssetGetById(assetId);
    Computer *server = Live(asset->computerId);
    if (!server)
        return false;
    // The route search is limited to the CRL service through this set, which is owned here and
    // destroyed after the search.
    IDSet *services = IDSetCreate(1);
    IDSetAdd(services, CRL_SOFTWARE_TYPE);
    int count = 0;
    AttackRoute *rows =
        AttackRouteFind(server, asset, componentId, 1, 0, &count, services, INVALID_ID, true, 0, INVALID_ID);
    // Decided before the rows are freed; only the existence of a route matters, not its content.
    bool reached = rows && count > 0;
    if (rows)
        AttackRouteFree(rows);
    IDSetDestroy(services);
    return reached;
}
