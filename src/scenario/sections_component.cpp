// The COMPONENT section: the keys and sub-blocks of one component block,
// gathered into the temporary component record.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/config.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/os.h"
#include "model/rights_mask.h"
#include "model/software.h"
#include "model/user.h"
#include "scenario/name_index.h"
#include "scenario/component_record.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/setting_keys.h"
#include "scenario/software_names.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/shell_utils_text.h"

// Reads one COMPONENT block into a reused ComponentRecord and hands it to BuildComponent. The
// tables tie keys to record members, reader functions or nested blocks, and the same rows tell how
// computers, devices and configurations are written back. Networks, certificates and PKI
// applications are read one block at a time, and their count rises only after the block was read
// in full. Many names become ids on the way, so what they refer to must be known by then. Between
// blocks the long lists are cleared only as far as the last block may have filled them.
static void SetComponentDefaults(ComponentRecord *c)
{
    // These members need a value other than zero for "not given", since zero would pass for a real
    // id or position. Availability starts at 100, so a block without that key gets full
    // availability.
    c->hardwareId = INVALID_ID;
    c->osId = INVALID_ID;
    c->user = -1;
    c->posIndex = -1;
    c->availability = 100;
}

// Clears the whole record without regard to how much of it was used. ResetComponentTags gives the
// same result for less work, but needs to know how far the lists were filled.
void InitComponentTags(ComponentRecord *c)
{
    memset(c, 0, sizeof *c);
    SetComponentDefaults(c);
}

// Each long list is followed by its count, so that the record's other
// members lie in the spans between the lists.
#define LIST_BEFORE_COUNT(list, count)                                                                         \
    static_assert(offsetof(ComponentRecord, count) == offsetof(ComponentRecord, list) + sizeof(ComponentRecord::list), \
                  #list " is not followed by " #count)
// ResetComponentTags clears a list up to the used element and resumes at its count. A member or
// padding between the two would be skipped by both steps and keep the value of the block before,
// so the build stops instead.
LIST_BEFORE_COUNT(networks, networkCount);
LIST_BEFORE_COUNT(pki, pkiCount);
LIST_BEFORE_COUNT(certs, certCount);
LIST_BEFORE_COUNT(profiles, profileCount);
// ClearSpan subtracts its two offsets as size_t. With the lists in another order the difference
// would wrap to a huge length and memset would run far past the record.
static_assert(offsetof(ComponentRecord, networks) < offsetof(ComponentRecord, pki) &&
                  offsetof(ComponentRecord, pki) < offsetof(ComponentRecord, certs) &&
                  offsetof(ComponentRecord, certs) < offsetof(ComponentRecord, profiles),
              "the lists in the order ResetComponentTags clears between them");
#undef LIST_BEFORE_COUNT

// Stands for lists whose contents are unknown, so that the next reset clears them to their limits.
// ReadComputer starts from it, before a block has told how far the lists were filled.
ComponentListsUsed ComponentListsWhole()
{
    return {COMPONENT_NETWORK_LIMIT, COMPONENT_PKI_LIMIT, COMPONENT_CERT_LIMIT, VPN_PROFILE_LIMIT};
}

// How many elements of a list may hold data, given its count. One more than the count is taken,
// because a block that failed halfway has written into the next element without raising the count.
// With two networks read and a third broken off, the count is 2 and three elements are cleared.
static int UsedOf(int count, int limit)
{
    // A negative count tells nothing about the list, so the whole of it is taken as used.
    if (count < 0)
        return limit;
    // At the limit there is no further element to add: the readers send what comes after it
    // elsewhere, and the result must stay within the array.
    return count < limit ? count + 1 : limit;
}

// Must be asked before the record is cleared, as the counts it works from are cleared with it. It
// covers both a finished block and one that failed on the way.
ComponentListsUsed ComponentListsUsedBy(const ComponentRecord *c)
{
    return {UsedOf(c->networkCount, COMPONENT_NETWORK_LIMIT), UsedOf(c->pkiCount, COMPONENT_PKI_LIMIT),
            UsedOf(c->certCount, COMPONENT_CERT_LIMIT), UsedOf(c->profileCount, VPN_PROFILE_LIMIT)};
}

// Clears the bytes from the first offset up to, but not including, the second. Equal offsets clear
// nothing; from must not be greater than to.
static void ClearSpan(ComponentRecord *c, size_t from, size_t to)
{
    memset((char *)c + from, 0, to - from);
}

// Brings a used number into the range of its list, 0 to limit, before it becomes a size_t length.
// A negative number would turn into a huge one, and one above the limit would clear beyond the
// list.
static int Capped(int used, int limit)
{
    return used < 0 ? 0 : used > limit ? limit : used;
}

// Leaves the record as InitComponentTags does, provided that the elements beyond the used ones are
// still zero. That holds if used comes from ComponentListsUsedBy after the last block, or from
// ComponentListsWhole. A number that is too small lets data of an earlier component show through.
void ResetComponentTags(ComponentRecord *c, const ComponentListsUsed &used)
{
    // Spans between the lists and the used parts of the lists alternate from here to the end of
    // the record. A new long list needs a pair of steps of its own, its assertion above and a
    // place in ComponentListsUsed.
    ClearSpan(c, 0, offsetof(ComponentRecord, networks));
    memset(c->networks, 0, sizeof c->networks[0] * (size_t)Capped(used.networks, COMPONENT_NETWORK_LIMIT));
    ClearSpan(c, offsetof(ComponentRecord, networkCount), offsetof(ComponentRecord, pki));
    memset(c->pki, 0, sizeof c->pki[0] * (size_t)Capped(used.pki, COMPONENT_PKI_LIMIT));
    ClearSpan(c, offsetof(ComponentRecord, pkiCount), offsetof(ComponentRecord, certs));
    memset(c->certs, 0, sizeof c->certs[0] * (size_t)Capped(used.certs, COMPONENT_CERT_LIMIT));
    ClearSpan(c, offsetof(ComponentRecord, certCount), offsetof(ComponentRecord, profiles));
    memset(c->profiles, 0, sizeof c->profiles[0] * (size_t)Capped(used.profiles, VPN_PROFILE_LIMIT));
    ClearSpan(c, offsetof(ComponentRecord, profileCount), sizeof *c);
    // Has to follow the clearing, which sets these members to zero as well.
    SetComponentDefaults(c);
}

// A text value into a field of COMPONENT_TEXT_SIZE bytes.
static bool ReadShortText(TextReader *r, char *out)
{
    // The value is read at full length first and then cut to the field. The whole value is thus
    // taken from the input, however short the field is, and out must have room for
    // COMPONENT_TEXT_SIZE bytes.
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    CopyText(out, COMPONENT_TEXT_SIZE, text);
    return true;
}

// Adds a name to one of the record's name lists; a full list is listed.
static void AddName(char (*list)[COMPONENT_TEXT_SIZE], int *count, const char *name)
{
    // The check comes before the count is raised, so the count never exceeds the limit here and
    // the names already held stay as they are.
    if (*count >= COMPONENT_LIST_LIMIT) {
        ReportCounted("Component Loader: too many names, dropped", name);
        return;
    }
    CopyText(list[(*count)++], COMPONENT_TEXT_SIZE, name);
}

// Once counted only in an interactive game; every listed line counts now,
// so that a load with such a line is never taken for a clean one.
static void ReportInteractive(const char *message, const char *token)
{
    ReportCounted(message, token);
}

// REC to PROFILE name the structures that a value is read into, PC to APP those of the model it is
// written from. PROFILE serves both ways, because a pending connection profile has the same type
// as a written one.
#define REC(member) FIELD_OF(ComponentRecord, member)
#define NET(member) FIELD_OF(ComponentNetworkBlock, member)
#define PKI(member) FIELD_OF(ComponentPKIBlock, member)
#define SSL(member) FIELD_OF(ComponentSSLAsset, member)
#define CERT(member) FIELD_OF(ComponentCertText, member)
#define PROFILE(member) FIELD_OF(ConnectionProfile, member)
#define PC(member) FIELD_OF(Computer, member)
#define DEV(member) FIELD_OF(Device, member)
#define CFG(member) FIELD_OF(ConfigRecord, member)
#define CERTIFICATE(member) FIELD_OF(Certificate, member)
#define ENTRY(member) FIELD_OF(SSLAssetEntry, member)
#define APP(member) FIELD_OF(PkiAppWriting, app.member)

// --- "ComponentProceduralSettings:"

static int ReadProceduralKey(TextReader *r, void *record)
{
    // Asked about keys that have no row in the table. The settings are an array in the component
    // record, shared with the technical settings that ReadComponentSetting reads.
    return ReadProceduralSetting(r, ((ComponentRecord *)record)->settings);
}

// "AccessList:" name and rights: an access wish of the component.
static FIELD_READER(ReadAccessWish)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char name[VALUE_TEXT_SIZE], rights[VALUE_TEXT_SIZE];
    // Both values are taken from the input before either is judged, so a wrong entry that is
    // dropped doesn't leave its rights behind to be read as a key.
    if (!ReadTextValue(name, r, sdfToken, 1) || !ReadTextValue(rights, r, sdfToken, 1))
        return false;
    if (!RightsStringIsValid(rights)) {
        ReportCounted("ComponentProcedural Loader: bad access mode", rights);
        return true;
    }
    // Tested before the wish is added. A wish added first would stay in the shared list without a
    // component that refers to it.
    if (c->accessWishCount >= COMPONENT_LIST_LIMIT) {
        ReportCounted("Component Loader: too many names, dropped", name);
        return true;
    }
    // The wish lives in the list shared by the whole load; the component keeps only its serial.
    // The name is stored as text and not looked up here.
    ComponentAccessWish *w = Wishes.componentAccess.Add();
    // The index of the wish just added, which is why it is taken after Add: for the first wish the
    // count is 1 and the serial 0.
    w->serial = Wishes.componentAccess.count - 1;
    w->zoneId = INVALID_ID;
    // One rights text gives two masks, the rights themselves and the don't-care bits, and the wish
    // carries both. No zone is given, as this entry belongs to a component.
    w->mask = (uint32_t)RightsStringToMask(rights, 0);
    w->denyMask = (uint32_t)RightsStringToDontCareBits(rights);
    CopyText(w->name, sizeof w->name, name);
    w->spare[0] = w->spare[1] = -1;
    c->accessWishes[c->accessWishCount++] = w->serial;
    return true;
}

// The procedural settings themselves are the extra reader's; the writers
// write the block of each kind.
static const SectionField kComponentProceduralFields[] = {
    {.key = "AccessList:", .read = READ_OWN, .own = ReadAccessWish},
    {.key = "MaxSecrecyLabel:", .read = READ_TEXT, .into = REC(procMaxSecrecy)},
    {.key = "MinSecrecyLabel:", .read = READ_TEXT, .into = REC(procMinSecrecy)},
    {.key = "MaxIntegrityLabel:", .read = READ_TEXT, .into = REC(procMaxIntegrity)},
    {.key = "MinIntegrityLabel:", .read = READ_TEXT, .into = REC(procMinIntegrity)},
};

// ReadProceduralKey takes the keys without a row, which covers the settings proper. The label rows
// write straight into the component record, as the block has no record of its own.
const SectionTable kComponentProceduralTable = {
    .name = "COMPONENT: ComponentProceduralSettings:",
    SECTION_ROWS(kComponentProceduralFields),
    .indent = "         ",
    .unmatched = "ComponentProcedural Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
    .other = ReadProceduralKey,
};

// --- "Network:" and its connection blocks

static const SectionField kSLConnectionFields[] = {
    {.key = "SecrecyLabel:", .read = READ_TEXT, .into = NET(slSecrecy)},
    {.key = "IntegrityLabel:", .read = READ_TEXT, .into = NET(slIntegrity)},
};

// Writes into the network block that contains it, not into a record of its own. The single-level
// labels go to members apart from the ranges of MLConnection:, so a network can be told by which
// of them were filled.
const SectionTable kSLConnectionTable = {
    .name = "COMPONENT: Network: SLConnection:",
    SECTION_ROWS(kSLConnectionFields),
    .indent = "               ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

static const SectionField kMLConnectionFields[] = {
    {.key = "MaxSecrecyLabel:", .read = READ_TEXT, .into = NET(maxSecrecy)},
    {.key = "MinSecrecyLabel:", .read = READ_TEXT, .into = NET(minSecrecy)},
    {.key = "MaxIntegrityLabel:", .read = READ_TEXT, .into = NET(maxIntegrity)},
    {.key = "MinIntegrityLabel:", .read = READ_TEXT, .into = NET(minIntegrity)},
};

// Gives the highest and lowest label for secrecy and for integrity as texts. They are kept as
// read, without a lookup or a check that the lowest lies below the highest.
const SectionTable kMLConnectionTable = {
    .name = "COMPONENT: Network: MLConnection:",
    SECTION_ROWS(kMLConnectionFields),
    .indent = "               ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// Read and dropped: the rights come from the access entries.
static const SectionField kUserGroupWorldFields[] = {
    {.key = "User:", .read = READ_TEXT, .keep = KEEP_NOTHING},
    {.key = "UserMode:", .read = READ_TEXT, .keep = KEEP_NOTHING},
    {.key = "Group:", .read = READ_TEXT, .keep = KEEP_NOTHING},
    {.key = "GroupMode:", .read = READ_TEXT, .keep = KEEP_NOTHING},
    {.key = "WorldMode:", .read = READ_TEXT, .keep = KEEP_NOTHING},
};

// The rows are there so that the keys are recognised and their values consumed; KEEP_NOTHING
// stores none of them. Without the rows they would be met as unknown keys.
const SectionTable kUserGroupWorldTable = {
    .name = "COMPONENT: Network: UserGroupWorld:",
    SECTION_ROWS(kUserGroupWorldFields),
    .unknown = UNKNOWN_SKIP_VALUE,
};

// "AccessMode:": the rights of the "AccessList:" name before it.
static FIELD_READER(ReadAccessMode)
{
    // Completes an access entry from two keys. AccessList: leaves its name in pendingName, and
    // this reader joins it with the rights: after "AccessList: A" and a valid AccessMode:, one
    // entry holds A and those rights. A name without a mode makes no entry.
    ComponentNetworkBlock *n = (ComponentNetworkBlock *)record;
    char rights[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, rights))
        return false;
    // A bad mode is listed and adds nothing, and the block goes on. The rights are kept as text
    // here, after the check, and not turned into a mask.
    if (!RightsStringIsValid(rights)) {
        ReportCounted("ComponentNetwork Loader: bad access mode", rights);
    } else if (n->entryCount < COMPONENT_LIST_LIMIT) {
        CopyText(n->entries[n->entryCount].name, COMPONENT_TEXT_SIZE, n->pendingName);
        CopyText(n->entries[n->entryCount].rights, COMPONENT_TEXT_SIZE, rights);
        n->entryCount++;
    } else {
        ReportCounted("Component Loader: too many names, dropped", n->pendingName);
    }
    return true;
}

static const SectionField kComponentNetworkFields[] = {
    {.key = "Name:", .read = READ_TEXT, .into = NET(name)},
    {.key = "AccessList:", .read = READ_TEXT, .into = NET(pendingName)},
    {.key = "AccessMode:", .read = READ_OWN, .own = ReadAccessMode},
    {.key = "SLConnection:", .read = READ_BLOCK, .block = &kSLConnectionTable},
    {.key = "MLConnection:", .read = READ_BLOCK, .block = &kMLConnectionTable},
    {.key = "UserGroupWorld:", .read = READ_BLOCK, .block = &kUserGroupWorldTable},
};

// Three nested blocks share the network block as their record. A key without a row is listed as
// unmatched, and its value is skipped so that the network can still be read.
const SectionTable kComponentNetworkTable = {
    .name = "COMPONENT: Network:",
    SECTION_ROWS(kComponentNetworkFields),
    .indent = "          ",
    .unmatched = "ComponentNetwork Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// Reads directly into the next free element of the list, or into scratch when the list is full.
// The block is consumed in both cases, so the keys after it are still found, and the surplus
// network can be listed by its name.
static FIELD_READER(ReadComponentNetwork)
{
    ComponentRecord *c = (ComponentRecord *)record;
    static ComponentNetworkBlock scratch;
    ComponentNetworkBlock *n = &scratch;
    if (c->networkCount < COMPONENT_NETWORK_LIMIT)
        n = &c->networks[c->networkCount];
    // Clears the element before filling it, as scratch may still hold the surplus network before
    // this one.
    memset(n, 0, sizeof *n);
    // A failure leaves the element partly filled and the count unchanged. That is the element for
    // which UsedOf adds one.
    if (!ReadSectionFields(r, &kComponentNetworkTable, n))
        return false;
    if (n == &scratch)
        ReportCounted("Component Loader: too many networks, dropped", n->name);
    else
        c->networkCount++;
    // The nested block has its own end, so the reader must be moved to the component's next key;
    // if that fails, the component fails too.
    return NextKey(r);
}

// --- "AuthServerList:" and "VPNRootList:": "Name:" entries

struct NameListRecord {
    char (*names)[COMPONENT_TEXT_SIZE];
    int *count;
};

// Adds one name to whichever list the record points at. Empty names are passed over, so a "Name:"
// without a value doesn't use up one of the places.
static FIELD_READER(ReadListName)
{
    NameListRecord *list = (NameListRecord *)record;
    char name[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, name))
        return false;
    if (name[0])
        AddName(list->names, list->count, name);
    return true;
}

static const SectionField kNameListFields[] = {
    {.key = "Name:", .read = READ_OWN, .own = ReadListName},
};

// Used for VPNRootList: as well; ReadNameList decides by its record which list is filled, and the
// table knows nothing of it.
const SectionTable kNameListTable = {
    .name = "COMPONENT: AuthServerList:",
    SECTION_ROWS(kNameListFields),
    .indent = "          ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

static bool ReadNameList(TextReader *r, char (*names)[COMPONENT_TEXT_SIZE], int *count)
{
    NameListRecord list = {names, count};
    return ReadSectionFields(r, &kNameListTable, &list) && NextKey(r);
}

static FIELD_READER(ReadAuthServerList)
{
    ComponentRecord *c = (ComponentRecord *)record;
    // Set before the names are read, so that a list that is present but empty differs from no list
    // at all. The count alone would be zero in both cases.
    c->hasAuthServerList = true;
    return ReadNameList(r, c->authServers, &c->authServerCount);
}

static FIELD_READER(ReadVpnRootList)
{
    ComponentRecord *c = (ComponentRecord *)record;
    return ReadNameList(r, c->vpnRoots, &c->vpnRootCount);
}

// --- "CertList:": "User:" owners and "Cert:" blocks

// Written from a certificate of the model.
static const SectionField kCertFields[] = {
    {.key = "CA:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = CERT(ca), .from = CERTIFICATE(CA),
     .value = ComputerNameValue},
    {.key = "Type:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = CERT(type), .from = CERTIFICATE(Type),
     .value = CertKindValue},
    {.key = "Date:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = CERT(date), .from = CERTIFICATE(Date)},
    {.key = "SerialNum:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = CERT(serial),
     .from = CERTIFICATE(SerialNum)},
    {.key = "revoked:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_IF_SET, .into = CERT(revoked),
     .from = CERTIFICATE(revoked)},
    {.key = "exposed:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_IF_SET, .into = CERT(exposed),
     .from = CERTIFICATE(exposed)},
};

// The rows read into texts of a ComponentCertText and write from a Certificate of the model. CA
// and type stay texts while reading; for writing, value functions turn the model's members back
// into names.
const SectionTable kCertTable = {
    .name = "COMPONENT: CertList: Cert:",
    SECTION_ROWS(kCertFields),
    .indent = "             ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// State carried from one key of a certificate list to the next. The list belongs to a component,
// but the owner can change on the way.
struct CertListRecord {
    ComponentRecord *component;
    int32_t owner;                 // of the certificates that follow; INVALID_ID the component
};

// Changes the owner for the certificates that follow, until the next User: key. In the order Cert,
// "User: A", Cert, Cert, the first belongs to the component and the other two to A. An empty name
// leaves the owner as it is.
static FIELD_READER(ReadCertOwner)
{
    CertListRecord *list = (CertListRecord *)record;
    char name[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, name))
        return false;
    if (name[0]) {
        list->owner = UserFind(name);
        if (list->owner < 0) {
            ReportInteractive("bad user in certlist ", name);
            // An unknown user falls back to the component as owner. The certificates after it are
            // still read and kept, and do not go to the user named before.
            list->owner = INVALID_ID;
        }
    }
    return true;
}

// Builds the certificate aside and copies it into the list only when it was read in full. It takes
// the owner in force at this moment, so User: must come before the certificates it is meant for.
static FIELD_READER(ReadCert)
{
    CertListRecord *list = (CertListRecord *)record;
    ComponentRecord *c = list->component;
    ComponentCertText cert;
    memset(&cert, 0, sizeof cert);
    cert.owner = list->owner;
    if (!ReadSectionFields(r, &kCertTable, &cert))
        return false;
    // The limit is tested after the reading, so a surplus certificate is consumed, listed by its
    // CA and dropped without disturbing the next one.
    if (c->certCount < COMPONENT_CERT_LIMIT)
        c->certs[c->certCount++] = cert;
    else
        ReportCounted("Component Loader: too many certificates, dropped", cert.ca);
    return NextKey(r);
}

static const SectionField kCertListFields[] = {
    {.key = "User:", .read = READ_OWN, .own = ReadCertOwner},
    {.key = "Cert:", .read = READ_OWN, .own = ReadCert},
};

const SectionTable kCertListTable = {
    .name = "COMPONENT: CertList:",
    SECTION_ROWS(kCertListFields),
    .indent = "          ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// Each CertList: block starts again with the component as owner; a user named in an earlier block
// has no effect here.
static FIELD_READER(ReadCertList)
{
    CertListRecord list = {(ComponentRecord *)record, INVALID_ID};
    return ReadSectionFields(r, &kCertListTable, &list) && NextKey(r);
}

// --- "PKIApp:" and its "sslAsset:" blocks

static FIELD_READER(ReadSSLAssetName)
{
    // Stores the id of the asset, where a negative value means not found. WriteOut goes the other
    // way through the table's AssetNameValue.
    ComponentSSLAsset *s = (ComponentSSLAsset *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    s->asset = LoaderAssetFind(text);
    return true;
}

// Each domain starts a pair; its group follows.
static FIELD_READER(ReadSSLDomain)
{
    // "*" is stored as INVALID_ID and stands for any domain, so it must be told apart from a name
    // that isn't found. The latter is listed and makes no pair.
    ComponentSSLAsset *s = (ComponentSSLAsset *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    int domain = INVALID_ID;
    if (strcmp(text, "*") != 0) {
        domain = DomainFind(text);
        if (domain == INVALID_ID) {
            ReportCounted("Component Loader: sslAsset: domain: no such domain, dropped", text);
            return true;
        }
    }
    if (s->pairCount < SSL_PAIR_LIMIT) {
        s->domains[s->pairCount] = domain;
        // A domain may stand without a group. INVALID_ID is the value a group of "*" gives too,
        // and groupGiven tells whether a group key was read, so that the next one knows whether it
        // belongs here.
        s->groups[s->pairCount] = INVALID_ID;
        s->groupGiven[s->pairCount] = false;
        s->pairCount++;
    } else {
        ReportCounted("Component Loader: too many SSL asset pairs, dropped", text);
    }
    return true;
}

// The group of the last pair; a group without its domain pairs with "*".
static FIELD_READER(ReadSSLGroup)
{
    // Fills the open pair or starts a new one. "domain: D", "group: G", "group: H" gives two
    // pairs: D with G, and then any domain with H, because the first pair already has its group.
    ComponentSSLAsset *s = (ComponentSSLAsset *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    int group = INVALID_ID;
    if (strcmp(text, "*") != 0) {
        group = GroupFind(text);
        if (group < 0) {
            ReportCounted("Component Loader: sslAsset: group: no such group, dropped", text);
            return true;
        }
    }
    // A new pair is needed when there is none or the last has its group. The new element's
    // groupGiven is still false from the clearing in ReadSSLAsset, which the step below relies on.
    if (s->pairCount == 0 || s->groupGiven[s->pairCount - 1]) {
        if (s->pairCount < SSL_PAIR_LIMIT) {
            s->domains[s->pairCount] = INVALID_ID;
            s->pairCount++;
        } else {
            ReportCounted("Component Loader: too many SSL asset pairs, dropped", text);
        }
    }
    // The test is repeated because a full list gets no new pair. Its last pair already has a
    // group, which must not be overwritten by the surplus one.
    if (s->pairCount > 0 && !s->groupGiven[s->pairCount - 1]) {
        s->groups[s->pairCount - 1] = group;
        s->groupGiven[s->pairCount - 1] = true;
    }
    return true;
}

// Written from an SSL asset entry of the model; the domain row writes the
// pairs.
static const SectionField kSSLAssetFields[] = {
    {.key = "Asset:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = SSL(asset), .from = ENTRY(asset),
     .own = ReadSSLAssetName, .value = AssetNameValue},
    {.key = "UseSSL:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .into = SSL(useSSL),
     .from = ENTRY(useSSL)},
    {.key = "RequiresTLS:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .into = SSL(requiresTLS),
     .from = ENTRY(requiresTLS)},
    {.key = "UserAuthentication:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS,
     .into = SSL(userAuthentication), .from = ENTRY(userAuthentication)},
    {.key = "Policy:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = SSL(policy), .from = ENTRY(policy)},
    {.key = "domain:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadSSLDomain, .writer = WriteSSLPairs},
    {.key = "group:", .read = READ_OWN, .own = ReadSSLGroup},
};

// The domain: row writes the pairs through WriteSSLPairs, so group: has only a reader. On reading,
// the order of both keys counts, since a group joins the domain before it.
const SectionTable kSSLAssetTable = {
    .name = "COMPONENT: PKIApp: sslAsset:",
    SECTION_ROWS(kSSLAssetFields),
    .indent = "                ",
    .unmatched = "Component Loader: sslAsset: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

static FIELD_READER(ReadSSLAsset)
{
    ComponentPKIBlock *p = (ComponentPKIBlock *)record;
    ComponentSSLAsset s;
    memset(&s, 0, sizeof s);
    // The cleared value zero would count as an asset, so a block without an Asset: key must get
    // INVALID_ID explicitly.
    s.asset = INVALID_ID;
    if (!ReadSectionFields(r, &kSSLAssetTable, &s))
        return false;
    // At most eight are kept for one application. A further block is still read to its end and
    // then listed by its policy text, the member of it that is a readable name.
    if (p->sslAssetCount < 8)
        p->sslAssets[p->sslAssetCount++] = s;
    else
        ReportCounted("Component Loader: too many SSL assets, dropped", s.policy);
    return NextKey(r);
}

static FIELD_READER(ReadPkiUser)
{
    ComponentPKIBlock *p = (ComponentPKIBlock *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    // An empty value leaves the user as it is, which is INVALID_ID from ReadPKIApp unless an
    // earlier key set it. An unknown name is listed and also ends as INVALID_ID, so only one value
    // means no user.
    if (text[0]) {
        p->user = UserFind(text);
        if (p->user < 0) {
            ReportInteractive("bad user in pkiApp ", text);
            p->user = INVALID_ID;
        }
    }
    return true;
}

static FIELD_READER(ReadPkiSoftwareType)
{
    ComponentPKIBlock *p = (ComponentPKIBlock *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    // An unknown type gives INVALID_ID, the same as a block without this key.
    p->softwareType = SoftwareTypeFind(text);
    return true;
}

// An asset goal of a goal key: an unknown one is listed and dropped; an
// empty "goal:" names none.
static FIELD_READER(ReadPkiGoal)
{
    // One reader for five keys: the key of the matched row picks the list and the words for the
    // message. A new goal key needs a row in the table and an entry here; with only the row, its
    // value would be read and thrown away.
    ComponentPKIBlock *p = (ComponentPKIBlock *)record;
    const struct {
        const char *key;
        ComponentGoalList *list;
        const char *message;
    } lists[] = {
        {"encrypt:", &p->encrypt, "unknown asset goal in pki app encrypt "},
        {"sign:", &p->sign, "unknown asset goal in pki app sign "},
        {"selfOK:", &p->selfOK, "unknown asset goal in pki app sign "},
        {"crl:", &p->crl, "unknown asset goal in pki app crl "},
        {"goal:", &p->goal, "unknown asset goal in pki app goal "},
    };
    ComponentGoalList *list = nullptr;
    const char *message = "";
    for (const auto &l : lists)
        if (TextEqualsNoCase(row->key, l.key)) {
            list = l.list;
            message = l.message;
        }
    char name[COMPONENT_TEXT_SIZE];
    // Read before the list is tested, so the value leaves the input even when nothing is done with
    // it.
    if (!ReadShortText(r, name))
        return false;
    // Only goal: may be empty without a message. For the other four keys an empty name goes on to
    // the lookup like any other name.
    if (!list || (!name[0] && list == &p->goal))
        return true;
    int goal = LoaderGoalFind(name);
    if (goal < 0) {
        char text[160];
        // The fixed words take 56 characters and the part in brackets at most 100, which with the
        // closing zero makes 157 of the 160 bytes.
        snprintf(text, sizeof text, "Component Loader: PKIApp: no such asset goal (%.100s), dropped", message);
        ReportCounted(text, name);
        return true;
    }
    // Each of the five lists has its own count and limit, so a full sign list doesn't keep a goal
    // out of the encrypt list.
    if (list->count >= COMPONENT_LIST_LIMIT) {
        ReportCounted("Component Loader: too many names, dropped", name);
        return true;
    }
    list->ids[list->count++] = goal;
    return true;
}

static FIELD_READER(ReadPkiRoot)
{
    ComponentPKIBlock *p = (ComponentPKIBlock *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    if (text[0] && p->rootCount < COMPONENT_LIST_LIMIT)
        CopyText(p->roots[p->rootCount++], COMPONENT_TEXT_SIZE, text);
    return true;
}

// Runs once the myCA: value is stored and notes that the key was present. An empty text and a
// missing key would otherwise look alike, as the block starts cleared.
static FIELD_THEN(PkiCARead)
{
    ((ComponentPKIBlock *)record)->hasMyCA = true;
}

static FIELD_READER(ReadPkiMeasuredBoot)
{
    ComponentPKIBlock *p = (ComponentPKIBlock *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    // The name is turned into a level here; the row's AuthLevelValue gives the name again on
    // writing.
    p->measuredBoot = AuthLevelFromName(text);
    return true;
}

static FIELD_READER(ReadPkiProxyFor)
{
    ComponentPKIBlock *p = (ComponentPKIBlock *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    if (text[0]) {
        // Finds only a computer that already exists, so a proxy must come after the computer it
        // stands for. An unknown name is listed and replaced by INVALID_ID, and the application
        // itself is kept.
        p->proxyFor = ComputerFind(text);
        if (p->proxyFor < 0) {
            ReportCounted("Component Loader: PKIApp: proxyFor: no computer of this name before it, dropped", text);
            p->proxyFor = INVALID_ID;
        }
    }
    return true;
}

// In the order a saved game writes them, from the application of the model.
static const SectionField kPKIAppFields[] = {
    {.key = "ssl:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_IF_SET, .into = PKI(ssl), .from = APP(ssl)},
    {.key = "myCA:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = PKI(myCA), .from = APP(myCA),
     .then = PkiCARead, .value = PkiCAValue},
    {.key = "index:", .read = READ_INT, .write = WRITE_ALWAYS, .into = PKI(index), .from = APP(index),
     .value = PkiIndexValue},
    {.key = "useCard:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .into = PKI(useCard),
     .from = APP(useCard)},
    {.key = "measuredBoot:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = PKI(measuredBoot),
     .from = APP(measuredBoot), .own = ReadPkiMeasuredBoot, .value = AuthLevelValue},
    {.key = "user:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = PKI(user), .from = APP(User),
     .own = ReadPkiUser, .value = UserNameValue},
    {.key = "softwareType:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = PKI(softwareType),
     .from = APP(softwareType), .own = ReadPkiSoftwareType, .value = SoftwareTypeValue},
    {.key = "exposedKey:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_IF_SET, .into = PKI(exposedKey),
     .from = APP(exposedKey), .indent = "\t\t\t"},
    {.key = "promiscRoots:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_IF_SET, .into = PKI(promiscRoots),
     .from = APP(promiscRoots)},
    {.key = "sign:", .read = READ_OWN, .write = WRITE_OWN, .from = APP(signGoals), .own = ReadPkiGoal,
     .writer = WriteGoalNames},
    {.key = "selfOK:", .read = READ_OWN, .write = WRITE_OWN, .from = APP(selfOKGoals), .own = ReadPkiGoal,
     .writer = WriteGoalNames},
    {.key = "encrypt:", .read = READ_OWN, .write = WRITE_OWN, .from = APP(encryptGoals), .own = ReadPkiGoal,
     .writer = WriteGoalNames},
    {.key = "crl:", .read = READ_OWN, .write = WRITE_OWN, .from = APP(crlGoals), .own = ReadPkiGoal,
     .writer = WriteGoalNames},
    {.key = "goal:", .read = READ_OWN, .write = WRITE_OWN, .from = APP(goal), .own = ReadPkiGoal,
     .writer = WriteGoalNames},
    {.key = "SSLAsset:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadSSLAsset, .writer = WritePkiSSLAssets},
    {.key = "root:", .read = READ_OWN, .write = WRITE_OWN, .from = APP(root), .own = ReadPkiRoot,
     .writer = WritePkiRoots},
    {.key = "proxyFor:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = PKI(proxyFor), .from = APP(proxyFor),
     .own = ReadPkiProxyFor, .value = PkiProxyValue},
};

// An unknown key fails the block and with it the component.
const SectionTable kPKIAppTable = {
    .name = "COMPONENT: PKIApp:",
    SECTION_ROWS(kPKIAppFields),
    .indent = "          ",
    .unknown = UNKNOWN_FAILS,
};

// Works like ReadComponentNetwork: the block goes into the next free element, or into scratch when
// the list is full, and counts only when it was read in full. A failure also fails the component,
// and UsedOf covers the element it left behind.
static FIELD_READER(ReadPKIApp)
{
    ComponentRecord *c = (ComponentRecord *)record;
    static ComponentPKIBlock scratch;
    ComponentPKIBlock *p = c->pkiCount < COMPONENT_PKI_LIMIT ? &c->pki[c->pkiCount] : &scratch;
    memset(p, 0, sizeof *p);
    // These four must not start at zero, which would be taken for a user, a type, an index or a
    // computer. The goal lists and counts are right as cleared.
    p->user = INVALID_ID;
    p->softwareType = INVALID_ID;
    p->index = INVALID_ID;
    p->proxyFor = INVALID_ID;
    if (!ReadSectionFields(r, &kPKIAppTable, p))
        return false;
    if (p == &scratch)
        ReportCounted("Component Loader: too many PKI applications, dropped", sdfToken);
    else
        c->pkiCount++;
    return NextKey(r);
}

// --- "ConnectionProfile:" into a new pending profile

// In the order a saved game writes them; the names of the LAN and the host
// only for a gateway's profile.
static const SectionField kConnectionProfileFields[] = {
    {.key = "lanName:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = PROFILE_KIND_GATEWAY,
     .into = PROFILE(lanName)},
    {.key = "hostName:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = PROFILE_KIND_GATEWAY,
     .into = PROFILE(hostName)},
    {.key = "domainName:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = PROFILE(domainName)},
    {.key = "remoteHost:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = PROFILE(remoteHost)},
    {.key = "protection:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = PROFILE(protection)},
    {.key = "keyID:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = PROFILE(keyID)},
    {.key = "policyID:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = PROFILE(policyID)},
};

// An unknown key is listed and only it is skipped.
const SectionTable kConnectionProfileTable = {
    .name = "COMPONENT: ConnectionProfile:",
    SECTION_ROWS(kConnectionProfileFields),
    .indent = "          ",
    .unmatched = "ReadConnectionProfile Error",
    .unmatchedToken = "_tok",
    .unknown = UNKNOWN_SKIP_KEY,
};

// The profile is read into a local record and copied at the end, so the list holds only complete
// profiles. The names stay texts; nothing is looked up here.
static FIELD_READER(ReadConnectionProfile)
{
    ComponentRecord *c = (ComponentRecord *)record;
    ConnectionProfile p;
    memset(&p, 0, sizeof p);
    if (!ReadSectionFields(r, &kConnectionProfileTable, &p))
        return false;
    // Surplus profiles are read, listed by their LAN name and dropped, and the input stays in
    // step.
    if (c->profileCount < VPN_PROFILE_LIMIT)
        c->profiles[c->profileCount++] = p;
    else
        ReportCounted("Component Loader: too many connection profiles, dropped", p.lanName);
    return NextKey(r);
}

// --- the component's own keys

static int ReadComponentSetting(TextReader *r, void *record)
{
    // Asked about component keys without a row in kComponentTable. It fills the same settings
    // array as the procedural block, each reader with its own kind of setting.
    return ReadTechnicalSetting(r, ((ComponentRecord *)record)->settings);
}

// "Static: true" makes the configuration static too; "Static: false" leaves both.
static FIELD_READER(ReadStatic)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // Sets both flags at once, so ConfigStatic: must come after it, as a saved game writes them.
    // "Static: true" and then "ConfigStatic: true" ends with a static component whose
    // configuration may change; in the opposite order both flags would end up true.
    if (IsTrueText(text))
        c->isStatic = c->configStatic = true;
    return true;
}

// "ConfigStatic: true" on a static component lets its configuration change.
static FIELD_READER(ReadConfigStatic)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // The flag is cleared on true, the reverse of the key's wording. False changes nothing: the
    // configuration then stays as Static: left it.
    if (IsTrueText(text))
        c->configStatic = false;
    return true;
}

// A description of two characters or fewer is none.
static FIELD_READER(ReadDescription)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // "ab" is ignored and "abc" is kept. An ignored text leaves the member alone, so it is empty
    // unless an earlier Description: key filled it.
    if (strlen(text) > 2)
        CopyText(c->description, sizeof c->description, text);
    return true;
}

static FIELD_READER(ReadSoftware)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    EnsureSoftwareCatalogue();
    int id = SoftwareFind(text);
    if (id == INVALID_ID) {
        // The messages of this reader and of the ones below take the computer's name from the
        // record. It is empty until Name: was read, which saved games write first.
        debugPrint("ComputerLoader: invalid software %s for computer %s\n", text, c->name);
        ReportInteractive("ComputerLoader: invalid software for computer", c->name);
    } else if (c->softwareCount < COMPONENT_SOFTWARE_LIMIT) {
        // Stores the id in the order of the keys; a name that was not found takes no place in the
        // list.
        c->software[c->softwareCount++] = id;
    }
    return true;
}

static FIELD_READER(ReadOS)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    c->osId = OSFind(text);
    // Set for an unknown name as well. An osId of INVALID_ID can thus be told apart as "named but
    // not found" or "no OS: key", and both cases are left to the code that builds the component.
    c->osNamed = true;
    if (c->osId == INVALID_ID) {
        debugPrint("ComputerLoader: invalid os %s for computer %s\n", text, c->name);
        ReportCounted("ComputerLoader: invalid os for computer", c->name);
    }
    return true;
}

static FIELD_READER(ReadHardware)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    c->hardwareId = HardwareFind(text);
    // The same pair as for the OS: the id says whether the hardware was found, this flag whether
    // the block named any.
    c->hardwareNamed = true;
    if (c->hardwareId == INVALID_ID) {
        debugPrint("ComputerLoader: invalid hardware %s for computer %s\n", text, c->name);
        ReportCounted("ComputerLoader: invalid hardware for computer", c->name);
    }
    return true;
}

static FIELD_READER(ReadAsset)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // Only ids of known assets enter the list, so the assets must be loaded before the components
    // that hold them. An unknown one is listed under the computer's name and left out.
    int id = LoaderAssetFind(text);
    if (id < 0) {
        debugPrint("Component Load Error: Asset %s not found for computer %s\n", text, c->name);
        ReportListed("ComputerLoader: asset not found for computer", c->name);
    } else if (c->assetCount < COMPONENT_LIST_LIMIT) {
        c->assets[c->assetCount++] = id;
    } else {
        ReportCounted("Component Loader: too many names, dropped", text);
    }
    return true;
}

static FIELD_READER(ReadUser)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    c->user = UserFind(text);
    // The negative result stays in the record and equals the state without a User: key, apart from
    // the line that was listed.
    if (c->user < 0) {
        debugPrint("Computer Loader: Invalid UserId [%s] for Computer %s\n", text, c->name);
        ReportListed("ComputerLoader: user not found for computer", c->name);
    }
    return true;
}

static FIELD_READER(ReadGroupProfile)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char name[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, name))
        return false;
    // The names are kept as texts in the order read, and AddName watches over the limit.
    AddName(c->groupProfile, &c->groupProfileCount, name);
    return true;
}

// "SecrecyProfile:" and "IntegrityProfile:" fill the one label list.
static FIELD_READER(ReadLabelProfile)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char name[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, name))
        return false;
    // Both keys add to the same list, so secrecy and integrity labels stay in the order of the
    // block and share one limit. WriteComputerLabelProfile writes them back from one list too.
    AddName(c->labelProfile, &c->labelProfileCount, name);
    return true;
}

static FIELD_READER(ReadLocalAccount)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char name[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, name))
        return false;
    AddName(c->localAccounts, &c->localAccountCount, name);
    return true;
}

static FIELD_READER(ReadVpnMeasuredBoot)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, text))
        return false;
    // The flag beside the level is needed because a level read from the block could equal the
    // cleared value; without the flag a missing key would look like that level.
    c->vpnMeasuredBoot = AuthLevelFromName(text);
    c->hasVpnMeasuredBoot = true;
    return true;
}

static FIELD_READER(ReadSelectedAsset)
{
    ComponentRecord *c = (ComponentRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // A lookup among the assets already loaded, as in ReadAsset, but for a list of its own. Being
    // selected doesn't add the asset to those the component holds.
    int id = LoaderAssetFind(text);
    if (id < 0)
        ReportCounted("Component Loader: SelectedAsset: no such asset, dropped", text);
    else if (c->selectedAssetCount < COMPONENT_LIST_LIMIT)
        c->selectedAssets[c->selectedAssetCount++] = id;
    return true;
}

// Short names for the kinds column of the table below. A row with a kind is written only for that
// kind, while reading pays no regard to it: one record takes the keys of all three.
enum {
    COMPUTER = COMPONENT_KIND_COMPUTER,
    DEVICE = COMPONENT_KIND_DEVICE,
    TEMPLATE = COMPONENT_KIND_TEMPLATE,
};

// One table for the three kinds a block makes: the reader takes every key
// of any kind into the component record; a computer is written by the rows
// that read (in their order), a device and a configuration by rows of
// their own.  The technical settings are the extra reader's.
static const SectionField kComponentFields[] = {
    // The computer's keys, in the order a saved game writes them.
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(name), .from = PC(name)},
    {.key = "IsTemplate:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .kinds = COMPUTER,
     .into = REC(isTemplate), .fixed = "false"},
    {.key = "HW:", .read = READ_OWN, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(hardwareId),
     .from = PC(hardwareId), .own = ReadHardware, .value = HardwareNameValue},
    {.key = "hwName:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(hwName),
     .from = PC(hwName)},
    {.key = "Static:", .read = READ_OWN, .write = WRITE_ALWAYS, .style = STYLE_FLAG, .kinds = COMPUTER,
     .into = REC(isStatic), .from = PC(isStatic), .own = ReadStatic},
    {.key = "ConfigStatic:", .read = READ_OWN, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(configStatic),
     .from = PC(configStatic), .own = ReadConfigStatic, .value = ComputerConfigStaticValue},
    {.key = "noScrap:", .read = READ_TEXT, .keep = KEEP_SET_TRUE, .write = WRITE_ALWAYS, .kinds = COMPUTER,
     .into = REC(noScrap), .from = PC(noScrap)},
    {.key = "publicCA:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .kinds = COMPUTER,
     .into = REC(publicCA), .from = PC(publicCA)},
    {.key = "packetLogs:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_IF_SET, .kinds = COMPUTER,
     .into = REC(packetLogs), .from = PC(packetLogs)},
    {.key = "HasDisk:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .kinds = COMPUTER,
     .into = REC(hasDisk), .from = PC(hasDisk)},
    {.key = "Availability:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(availability),
     .from = PC(availability)},
    {.key = "Maintenance:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(maintenance),
     .from = PC(workload)},
    {.key = "Cost:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(cost), .from = PC(cost)},
    {.key = "Resale:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(resale),
     .from = PC(resale)},
    {.key = "Description:", .read = READ_OWN, .write = WRITE_IF_SET, .kinds = COMPUTER, .into = REC(description),
     .from = PC(description), .own = ReadDescription},
    {.key = "OS:", .read = READ_OWN, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(osId), .from = PC(osId),
     .own = ReadOS, .value = OSNameValue},
    {.key = "Software:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadSoftware,
     .writer = WriteComputerSoftware},
    {.key = nullptr, .write = WRITE_OWN, .kinds = COMPUTER, .writer = WriteComputerTechnicalSettings},
    {.key = "User:", .read = READ_OWN, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(user),
     .from = PC(assignedUser), .own = ReadUser, .value = ComputerUserValue},
    {.key = "PosIndex:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(posIndex),
     .value = ComputerPosIndexValue},
    {.key = "Assets:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadAsset,
     .writer = WriteComputerAssets},
    {.key = "AuthServerList:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadAuthServerList,
     .writer = WriteComputerAuthServer},
    {.key = "AccessListLocal:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadLocalAccount,
     .writer = WriteComputerLocalAccounts},
    // The label profile in its order: both keys are the first row's lines.
    {.key = "SecrecyProfile:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadLabelProfile,
     .writer = WriteComputerLabelProfile},
    {.key = "IntegrityProfile:", .read = READ_OWN, .kinds = COMPUTER, .own = ReadLabelProfile},
    {.key = "GroupProfile:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadGroupProfile,
     .writer = WriteComputerGroupProfile},
    {.key = "Network:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadComponentNetwork,
     .writer = WriteComputerNetworks},
    {.key = "ComponentProceduralSettings:", .read = READ_BLOCK, .write = WRITE_OWN, .kinds = COMPUTER,
     .writer = WriteComputerProcedural, .block = &kComponentProceduralTable},
    {.key = "VPNProtectedNetwork:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = COMPUTER,
     .into = REC(vpnProtected), .value = ComputerVpnNetworkValue, .indent = "          "},
    {.key = "VPNMeasuredBoot:", .read = READ_OWN, .write = WRITE_ALWAYS, .kinds = COMPUTER,
     .into = REC(vpnMeasuredBoot), .own = ReadVpnMeasuredBoot, .value = ComputerVpnBootValue, .indent = "\t\t"},
    {.key = "VPNMyCA:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(vpnMyCA),
     .value = ComputerVpnCAValue},
    {.key = "CertList:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadCertList,
     .writer = WriteComputerCertificates, .indent = "      "},
    {.key = "PKIApp:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadPKIApp,
     .writer = WriteComputerPkiApps, .indent = "      "},
    {.key = "VPNKeyType:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(vpnKeyType),
     .value = ComputerVpnKeyTypeValue},
    {.key = "VPNRootList:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadVpnRootList,
     .writer = WriteComputerVpnRoots},
    {.key = "ConnectionProfile:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER,
     .own = ReadConnectionProfile, .writer = WriteComputerProfiles},
    {.key = "SelectedAsset:", .read = READ_OWN, .write = WRITE_OWN, .kinds = COMPUTER, .own = ReadSelectedAsset,
     .writer = WriteComputerSelectedAssets},
    {.key = "MalwareDescription:", .read = READ_TEXT, .write = WRITE_IF_SET, .kinds = COMPUTER, .into = REC(malware),
     .from = PC(malwareNote)},
    {.key = "DomainName:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(domainName),
     .from = PC(domain), .value = DomainNameValue},
    // A switched-off computer stays off, and both counters come back.
    {.key = "TurnedOff:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .kinds = COMPUTER,
     .into = REC(turnedOff), .from = PC(state), .value = ComputerTurnedOffValue, .indent = "    "},
    {.key = "ReimageCount:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = COMPUTER, .into = REC(reimageCount),
     .from = PC(reimageCount), .value = PositiveNumberValue, .indent = "    "},
    {.key = "ReplaceDrive:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = COMPUTER,
     .into = REC(replaceDriveCount), .from = PC(replaceDriveCount), .value = PositiveNumberValue, .indent = "    "},
    // Keys of the other kinds (written by their rows below), and keys read
    // and dropped.
    {.key = "Ency:", .read = READ_TEXT, .into = REC(ency)},
    {.key = "InCatalogue:", .read = READ_TEXT, .keep = KEEP_TRUE, .into = REC(inCatalogue)},
    {.key = "LEKey:", .read = READ_TEXT, .into = REC(leKey)},
    {.key = "LEEncryptedNetwork:", .read = READ_TEXT, .into = REC(leEncrypted)},
    {.key = "LEUnencryptedNetwork:", .read = READ_TEXT, .into = REC(lePlain)},
    {.key = "lastKey:", .read = READ_INT, .keep = KEEP_NOTHING},
    {.key = "lastTime:", .read = READ_LONG, .keep = KEEP_NOTHING},
    {.key = "AttachDevice:", .read = READ_TEXT, .into = REC(attachDevice)},
    {.key = "AccessListRemote:", .read = READ_TEXT, .keep = KEEP_NOTHING},
    {.key = "AssetProtection:", .read = READ_TEXT, .keep = KEEP_NOTHING},

    // A device's keys, in its order.
    {.key = "Name:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(name)},
    {.key = "IsTemplate:", .write = WRITE_ALWAYS, .kinds = DEVICE, .fixed = "false"},
    {.key = "Resale:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(resale)},
    {.key = "HW:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(hardwareId), .value = HardwareNameValue},
    {.key = "hwName:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(hwName)},
    {.key = "Static:", .write = WRITE_ALWAYS, .style = STYLE_FLAG, .kinds = DEVICE, .from = DEV(isStatic)},
    {.key = "ConfigStatic:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(configStatic),
     .value = DeviceConfigStaticValue},
    {.key = "OS:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(osId), .value = OSNameValue},
    {.key = "PosIndex:", .write = WRITE_ALWAYS, .kinds = DEVICE, .value = DevicePosIndexValue},
    {.key = "Network:", .write = WRITE_OWN, .kinds = DEVICE, .writer = WriteDeviceNetworks},
    {.key = "LEKey:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(keyIndex), .value = DeviceKeyValue,
     .indent = "          "},
    {.key = "LEEncryptedNetwork:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(encryptedNetwork),
     .value = EncryptorNetworkValue},
    {.key = "LEUnencryptedNetwork:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(plainNetwork),
     .value = EncryptorNetworkValue},
    {.key = "lastKey:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(lastKey), .value = EncryptorNumberValue},
    {.key = "lastTime:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(lastTime), .value = EncryptorNumberValue},
    {.key = "VPNProtectedNetwork:", .write = WRITE_ALWAYS, .kinds = DEVICE, .value = DeviceVpnNetworkValue},
    // Attachment holds both ways: the later of the two names the other.
    {.key = "AttachDevice:", .write = WRITE_ALWAYS, .style = STYLE_WIDE_END, .kinds = DEVICE,
     .value = DeviceAttachValue, .indent = ""},
    {.key = "ConnectionProfile:", .write = WRITE_OWN, .kinds = DEVICE, .writer = WriteDeviceProfiles},
    {.key = "VPNMyCA:", .write = WRITE_ALWAYS, .kinds = DEVICE, .value = DeviceVpnCAValue},
    {.key = "VPNKeyType:", .write = WRITE_ALWAYS, .kinds = DEVICE, .value = DeviceVpnKeyTypeValue},
    {.key = "VPNRootList:", .write = WRITE_OWN, .kinds = DEVICE, .writer = WriteDeviceVpnRoots},
    {.key = "CertList:", .write = WRITE_OWN, .kinds = DEVICE, .writer = WriteDeviceCertificates,
     .indent = "      "},
    {.key = "packetLogs:", .write = WRITE_IF_SET, .style = STYLE_FLAG, .kinds = DEVICE, .from = DEV(packetLogs)},
    {.key = "DomainName:", .write = WRITE_ALWAYS, .kinds = DEVICE, .from = DEV(domain), .value = DeviceDomainValue},

    // A configuration of the catalogue, in its order.
    {.key = "Name:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(name)},
    {.key = "IsTemplate:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .fixed = "true"},
    {.key = "Description:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(description)},
    {.key = "Ency:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(ency), .value = EncyValue},
    {.key = "Cost:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(price)},
    {.key = "Resale:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(resale)},
    {.key = "Availability:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(availability)},
    {.key = "Maintenance:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(maintenance)},
    {.key = "HasDisk:", .write = WRITE_ALWAYS, .style = STYLE_FLAG, .kinds = TEMPLATE, .from = CFG(hasDisk)},
    {.key = "InCatalogue:", .write = WRITE_ALWAYS, .style = STYLE_FLAG, .kinds = TEMPLATE, .from = CFG(listed)},
    {.key = "HW:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(hardwareId), .value = HardwareNameValue},
    {.key = "OS:", .write = WRITE_ALWAYS, .kinds = TEMPLATE, .from = CFG(osId), .value = OSNameValue},
    {.key = "Software:", .write = WRITE_OWN, .kinds = TEMPLATE, .writer = WriteTemplateSoftware},
    {.key = nullptr, .write = WRITE_OWN, .kinds = TEMPLATE, .writer = WriteTemplateTechnicalSettings},
    {.key = "ComponentProceduralSettings:", .write = WRITE_OWN, .kinds = TEMPLATE,
     .writer = WriteTemplateProcedural},
};

// The reader meets several rows with the same key, one for each kind that writes it; only the
// computer's rows and the shared ones carry a read action. Keys without a row go to
// ReadComponentSetting, and what that doesn't know is listed and its value skipped.
const SectionTable kComponentTable = {
    .name = "COMPONENT:",
    SECTION_ROWS(kComponentFields),
    .indent = "     ",
    .unmatched = "Component Loader: Unmatched Token \n",
    .unknown = UNKNOWN_SKIP_VALUE,
    .other = ReadComponentSetting,
};

#undef REC
#undef NET
#undef PKI
#undef SSL
#undef CERT
#undef PROFILE
#undef PC
#undef DEV
#undef CFG
#undef CERTIFICATE
#undef ENTRY
#undef APP

// Reads one block, whichever of the three kinds it describes, and returns -1 when it can't be
// read, or else the result of BuildComponent. A failed block builds nothing, as the record may be
// half filled.
int ReadComputer(TextReader *r)
{
    // One record for every block: an entry writes a list's elements only
    // as it begins each (the block's readers clear it first), so the next
    // entry clears no further than this one reached.
    static ComponentRecord c;
    // Begins with the lists taken as full and afterwards holds the reach of the block read last.
    // It must stay static like the record it describes; the two are only right together.
    static ComponentListsUsed used = ComponentListsWhole();
    ResetComponentTags(&c, used);
    bool read = ReadSectionFields(r, &kComponentTable, &c);
    // Taken before the result is tested, so a block that failed is covered too. After the return
    // below, the next call would otherwise clear by the numbers of an older block and leave parts
    // of the failed one in the lists.
    used = ComponentListsUsedBy(&c);
    if (!read)
        return -1;
    return BuildComponent(&c);
}
