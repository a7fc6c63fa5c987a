// The COMPONENT section: the keys and sub-blocks of one component block,
// gathered into the temporary component record.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/os.h"
#include "model/rights_mask.h"
#include "model/software.h"
#include "model/user.h"
#include "scenario/component_record.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/setting_keys.h"
#include "scenario/software_names.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/shell_utils_text.h"

void InitComponentTags(ComponentRecord *c)
{
    memset(c, 0, sizeof *c);
    c->hardwareId = INVALID_ID;
    c->osId = INVALID_ID;
    c->user = -1;
    c->posIndex = -1;
    c->availability = 100;
}

// A text value into a field of COMPONENT_TEXT_SIZE bytes.
static bool ReadShortText(TextReader *r, char *out)
{
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    CopyText(out, COMPONENT_TEXT_SIZE, text);
    return true;
}

static bool ReadFlagText(TextReader *r, bool *flag)
{
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    *flag = IsTrueText(text);
    return true;
}

// Adds a name to one of the record's name lists; a full list is listed.
static void AddName(char (*list)[COMPONENT_TEXT_SIZE], int *count, const char *name)
{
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

// "ComponentProceduralSettings:"
static bool ReadComponentProcedural(TextReader *r, ComponentRecord *c)
{
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        int setting = ReadProceduralSetting(r, c->settings);
        if (setting == SETTING_FAILED)
            return false;
        if (setting == SETTING_CONSUMED)
            continue;
        if (TextEqualsNoCase(sdfToken, "AccessList:")) {
            char name[VALUE_TEXT_SIZE], rights[VALUE_TEXT_SIZE];
            if (!ReadTextValue(name, r, sdfToken, 1) || !ReadTextValue(rights, r, sdfToken, 1))
                return false;
            if (!RightsStringIsValid(rights)) {
                ReportCounted("ComponentProcedural Loader: bad access mode", rights);
                continue;
            }
            if (c->accessWishCount >= COMPONENT_LIST_LIMIT) {
                ReportCounted("Component Loader: too many names, dropped", name);
                continue;
            }
            ComponentAccessWish *w = Wishes.componentAccess.Add();
            w->serial = Wishes.componentAccess.count - 1;
            w->zoneId = INVALID_ID;
            w->mask = (uint32_t)RightsStringToMask(rights, 0);
            w->denyMask = (uint32_t)RightsStringToDontCareBits(rights);
            CopyText(w->name, sizeof w->name, name);
            w->spare[0] = w->spare[1] = -1;
            c->accessWishes[c->accessWishCount++] = w->serial;
        } else if (TextEqualsNoCase(sdfToken, "MaxSecrecyLabel:")) {
            if (!ReadShortText(r, c->procMaxSecrecy))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "MinSecrecyLabel:")) {
            if (!ReadShortText(r, c->procMinSecrecy))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "MaxIntegrityLabel:")) {
            if (!ReadShortText(r, c->procMaxIntegrity))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "MinIntegrityLabel:")) {
            if (!ReadShortText(r, c->procMinIntegrity))
                return false;
        } else {
            ReportCounted("ComponentProcedural Loader: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                return false;
        }
    }
    return NextKey(r);
}

// A block of keys with short text values up to its ":end"; unknown keys
// are skipped with their values.
struct ShortKey {
    const char *key;
    char *out;
};

// Reads the value of the current key when it is one of keys: 1 read,
// 0 not one of them, -1 the value could not be read.
template <size_t N>
static int ReadShortKey(TextReader *r, const ShortKey (&keys)[N])
{
    for (const ShortKey &k : keys) {
        if (!TextEqualsNoCase(sdfToken, k.key))
            continue;
        char scratch[COMPONENT_TEXT_SIZE];
        return ReadShortText(r, k.out ? k.out : scratch) ? 1 : -1;
    }
    return 0;
}

template <size_t N>
static bool ReadShortBlock(TextReader *r, const ShortKey (&keys)[N])
{
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        int read = ReadShortKey(r, keys);
        if (read < 0 || (read == 0 && !SkipValue(r)))
            return false;
    }
    return NextKey(r);
}

// "Network:"
static bool ReadComponentNetwork(TextReader *r, ComponentRecord *c)
{
    static ComponentNetworkBlock scratch;
    ComponentNetworkBlock *n = &scratch;
    if (c->networkCount < COMPONENT_NETWORK_LIMIT)
        n = &c->networks[c->networkCount];
    memset(n, 0, sizeof *n);
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        if (TextEqualsNoCase(sdfToken, "Name:")) {
            if (!ReadShortText(r, n->name))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "AccessList:")) {
            if (!ReadShortText(r, n->pendingName))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "AccessMode:")) {
            char rights[COMPONENT_TEXT_SIZE];
            if (!ReadShortText(r, rights))
                return false;
            if (!RightsStringIsValid(rights)) {
                ReportCounted("ComponentNetwork Loader: bad access mode", rights);
            } else if (n->entryCount < COMPONENT_LIST_LIMIT) {
                CopyText(n->entries[n->entryCount].name, COMPONENT_TEXT_SIZE, n->pendingName);
                CopyText(n->entries[n->entryCount].rights, COMPONENT_TEXT_SIZE, rights);
                n->entryCount++;
            } else {
                ReportCounted("Component Loader: too many names, dropped", n->pendingName);
            }
        } else if (TextEqualsNoCase(sdfToken, "SLConnection:")) {
            const ShortKey keys[] = {{"SecrecyLabel:", n->slSecrecy}, {"IntegrityLabel:", n->slIntegrity}};
            if (!ReadShortBlock(r, keys))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "MLConnection:")) {
            const ShortKey keys[] = {{"MaxSecrecyLabel:", n->maxSecrecy},
                                     {"MinSecrecyLabel:", n->minSecrecy},
                                     {"MaxIntegrityLabel:", n->maxIntegrity},
                                     {"MinIntegrityLabel:", n->minIntegrity}};
            if (!ReadShortBlock(r, keys))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "UserGroupWorld:")) {
            const ShortKey keys[] = {{"User:", nullptr},
                                     {"UserMode:", nullptr},
                                     {"Group:", nullptr},
                                     {"GroupMode:", nullptr},
                                     {"WorldMode:", nullptr}};
            if (!ReadShortBlock(r, keys))
                return false;
        } else {
            ReportCounted("ComponentNetwork Loader: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                return false;
        }
    }
    if (n == &scratch)
        ReportCounted("Component Loader: too many networks, dropped", n->name);
    else
        c->networkCount++;
    return NextKey(r);
}

// "AuthServerList:" and "VPNRootList:": "Name:" entries.
static bool ReadNameList(TextReader *r, char (*list)[COMPONENT_TEXT_SIZE], int *count)
{
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        if (TextEqualsNoCase(sdfToken, "Name:")) {
            char name[COMPONENT_TEXT_SIZE];
            if (!ReadShortText(r, name))
                return false;
            if (name[0])
                AddName(list, count, name);
        } else if (!SkipValue(r)) {
            return false;
        }
    }
    return NextKey(r);
}

// "CertList:": "User:" owners and "Cert:" blocks.
static bool ReadCertList(TextReader *r, ComponentRecord *c)
{
    int owner = INVALID_ID;
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        if (TextEqualsNoCase(sdfToken, "User:")) {
            char name[COMPONENT_TEXT_SIZE];
            if (!ReadShortText(r, name))
                return false;
            if (name[0]) {
                owner = UserFind(name);
                if (owner < 0) {
                    ReportInteractive("bad user in certlist ", name);
                    owner = INVALID_ID;
                }
            }
        } else if (TextEqualsNoCase(sdfToken, "Cert:")) {
            ComponentCertText cert;
            memset(&cert, 0, sizeof cert);
            cert.owner = owner;
            const ShortKey keys[] = {{"CA:", cert.ca}, {"Type:", cert.type}, {"Date:", cert.date},
                                     {"SerialNum:", cert.serial}};
            if (!NextKey(r))
                return false;
            while (!TokenIsEnd(sdfToken)) {
                int read = ReadShortKey(r, keys);
                if (read < 0)
                    return false;
                if (read > 0)
                    continue;
                if (TextEqualsNoCase(sdfToken, "revoked:")) {
                    if (!ReadFlagText(r, &cert.revoked))
                        return false;
                } else if (TextEqualsNoCase(sdfToken, "exposed:")) {
                    if (!ReadFlagText(r, &cert.exposed))
                        return false;
                } else if (!SkipValue(r)) {
                    return false;
                }
            }
            if (c->certCount < COMPONENT_CERT_LIMIT)
                c->certs[c->certCount++] = cert;
            else
                ReportCounted("Component Loader: too many certificates, dropped", cert.ca);
            if (!NextKey(r))
                return false;
        } else if (!SkipValue(r)) {
            return false;
        }
    }
    return NextKey(r);
}

// An asset goal of a PKIApp key; an unknown one is fatal with the message.
static bool ReadPkiGoal(TextReader *r, ComponentGoalList *list, const char *message, bool emptyAllowed)
{
    char name[COMPONENT_TEXT_SIZE];
    if (!ReadShortText(r, name))
        return false;
    if (!name[0] && emptyAllowed)
        return true;
    int goal = AssetGoalFind(name);
    if (goal < 0) {
        char text[160];
        snprintf(text, sizeof text, "Component Loader: PKIApp: no such asset goal (%.100s), dropped", message);
        ReportCounted(text, name);
        return true;
    }
    if (list->count >= COMPONENT_LIST_LIMIT) {
        ReportCounted("Component Loader: too many names, dropped", name);
        return true;
    }
    list->ids[list->count++] = goal;
    return true;
}

// "sslAsset:" block of a PKIApp.
static bool ReadSSLAsset(TextReader *r, ComponentPKIBlock *p)
{
    ComponentSSLAsset s;
    memset(&s, 0, sizeof s);
    s.asset = INVALID_ID;
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        char text[COMPONENT_TEXT_SIZE];
        if (TextEqualsNoCase(sdfToken, "asset:")) {
            if (!ReadShortText(r, text))
                return false;
            s.asset = AssetFind(text);
        } else if (TextEqualsNoCase(sdfToken, "useSSL:")) {
            if (!ReadFlagText(r, &s.useSSL))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "requiresTLS:")) {
            if (!ReadFlagText(r, &s.requiresTLS))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "userAuthentication:")) {
            if (!ReadFlagText(r, &s.userAuthentication))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "policy:")) {
            if (!ReadShortText(r, s.policy))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "domain:")) {
            if (!ReadShortText(r, text))
                return false;
            int domain = INVALID_ID;
            if (strcmp(text, "*") != 0) {
                domain = DomainFind(text);
                if (domain == INVALID_ID) {
                    ReportCounted("Component Loader: sslAsset: domain: no such domain, dropped", text);
                    continue;
                }
            }
            // Each domain starts a pair; its group follows.
            if (s.pairCount < SSL_PAIR_LIMIT) {
                s.domains[s.pairCount] = domain;
                s.groups[s.pairCount] = INVALID_ID;
                s.groupGiven[s.pairCount] = false;
                s.pairCount++;
            } else {
                ReportCounted("Component Loader: too many SSL asset pairs, dropped", text);
            }
        } else if (TextEqualsNoCase(sdfToken, "group:")) {
            if (!ReadShortText(r, text))
                return false;
            int group = INVALID_ID;
            if (strcmp(text, "*") != 0) {
                group = GroupFind(text);
                if (group < 0) {
                    ReportCounted("Component Loader: sslAsset: group: no such group, dropped", text);
                    continue;
                }
            }
            // The group of the last pair; a group without its domain pairs with "*".
            if (s.pairCount == 0 || s.groupGiven[s.pairCount - 1]) {
                if (s.pairCount < SSL_PAIR_LIMIT) {
                    s.domains[s.pairCount] = INVALID_ID;
                    s.pairCount++;
                } else {
                    ReportCounted("Component Loader: too many SSL asset pairs, dropped", text);
                }
            }
            if (s.pairCount > 0 && !s.groupGiven[s.pairCount - 1]) {
                s.groups[s.pairCount - 1] = group;
                s.groupGiven[s.pairCount - 1] = true;
            }
        } else {
            ReportCounted("Component Loader: sslAsset: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                return false;
        }
    }
    if (p->sslAssetCount < 8)
        p->sslAssets[p->sslAssetCount++] = s;
    else
        ReportCounted("Component Loader: too many SSL assets, dropped", s.policy);
    return NextKey(r);
}

// A key of a PKIApp block that names an asset goal, with its list and the
// fatal text of an unknown goal.
struct GoalKey {
    const char *key;
    ComponentGoalList *list;
    const char *message;
    bool emptyAllowed;
};

template <size_t N>
static const GoalKey *FindGoalKey(const GoalKey (&keys)[N], const char *token)
{
    for (const GoalKey &k : keys)
        if (TextEqualsNoCase(token, k.key))
            return &k;
    return nullptr;
}

// "PKIApp:"; an unknown key fails the block and with it the component.
static bool ReadPKIApp(TextReader *r, ComponentRecord *c, bool *failed)
{
    static ComponentPKIBlock scratch;
    ComponentPKIBlock *p = c->pkiCount < COMPONENT_PKI_LIMIT ? &c->pki[c->pkiCount] : &scratch;
    memset(p, 0, sizeof *p);
    p->user = INVALID_ID;
    p->softwareType = INVALID_ID;
    p->index = INVALID_ID;
    p->proxyFor = INVALID_ID;
    const GoalKey goalKeys[] = {
        {"encrypt:", &p->encrypt, "unknown asset goal in pki app encrypt ", false},
        {"sign:", &p->sign, "unknown asset goal in pki app sign ", false},
        {"selfOK:", &p->selfOK, "unknown asset goal in pki app sign ", false},
        {"crl:", &p->crl, "unknown asset goal in pki app crl ", false},
        {"goal:", &p->goal, "unknown asset goal in pki app goal ", true},
    };
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        char text[COMPONENT_TEXT_SIZE];
        if (TextEqualsNoCase(sdfToken, "User:")) {
            if (!ReadShortText(r, text))
                return false;
            if (text[0]) {
                p->user = UserFind(text);
                if (p->user < 0) {
                    ReportInteractive("bad user in pkiApp ", text);
                    p->user = INVALID_ID;
                }
            }
        } else if (TextEqualsNoCase(sdfToken, "softwareType:")) {
            if (!ReadShortText(r, text))
                return false;
            p->softwareType = SoftwareTypeFind(text);
        } else if (TextEqualsNoCase(sdfToken, "exposedKey:")) {
            if (!ReadFlagText(r, &p->exposedKey))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "ssl:")) {
            if (!ReadFlagText(r, &p->ssl))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "useCard:")) {
            if (!ReadFlagText(r, &p->useCard))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "promiscRoots:")) {
            if (!ReadFlagText(r, &p->promiscRoots))
                return false;
        } else if (const GoalKey *key = FindGoalKey(goalKeys, sdfToken)) {
            if (!ReadPkiGoal(r, key->list, key->message, key->emptyAllowed))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "sslAsset:")) {
            if (!ReadSSLAsset(r, p))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "root:")) {
            if (!ReadShortText(r, text))
                return false;
            if (text[0] && p->rootCount < COMPONENT_LIST_LIMIT)
                CopyText(p->roots[p->rootCount++], COMPONENT_TEXT_SIZE, text);
        } else if (TextEqualsNoCase(sdfToken, "myCA:")) {
            if (!ReadShortText(r, p->myCA))
                return false;
            p->hasMyCA = true;
        } else if (TextEqualsNoCase(sdfToken, "index:")) {
            if (!ReadIntValue(&p->index, r, sdfToken))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "measuredBoot:")) {
            if (!ReadShortText(r, text))
                return false;
            p->measuredBoot = AuthLevelFromName(text);
        } else if (TextEqualsNoCase(sdfToken, "proxyFor:")) {
            if (!ReadShortText(r, text))
                return false;
            if (text[0]) {
                p->proxyFor = ComputerFind(text);
                if (p->proxyFor < 0) {
                    ReportCounted("Component Loader: PKIApp: proxyFor: no computer of this name before it, dropped",
                                  text);
                    p->proxyFor = INVALID_ID;
                }
            }
        } else {
            *failed = true;
            return true;
        }
    }
    if (p == &scratch)
        ReportCounted("Component Loader: too many PKI applications, dropped", sdfToken);
    else
        c->pkiCount++;
    return NextKey(r);
}

// "ConnectionProfile:" into a new pending profile.
static bool ReadConnectionProfile(TextReader *r, ComponentRecord *c)
{
    ConnectionProfile p;
    memset(&p, 0, sizeof p);
    const ShortKey keys[] = {{"lanName:", p.lanName},       {"hostName:", p.hostName},
                             {"protection:", p.protection}, {"domainName:", p.domainName},
                             {"remoteHost:", p.remoteHost}, {"keyID:", p.keyID},
                             {"policyID:", p.policyID}};
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        int read = ReadShortKey(r, keys);
        if (read < 0)
            return false;
        if (read > 0)
            continue;
        ReportListed("ReadConnectionProfile Error", "_tok");
        if (!NextKey(r))
            return false;
    }
    if (c->profileCount < VPN_PROFILE_LIMIT)
        c->profiles[c->profileCount++] = p;
    else
        ReportCounted("Component Loader: too many connection profiles, dropped", p.lanName);
    return NextKey(r);
}

// Reads the keys of the block; false when the text ended, a value failed or
// a sub-block failed.
static bool ReadComponentKeys(TextReader *r, ComponentRecord *c)
{
    struct IntKey {
        const char *key;
        int32_t *out;
    };
    const IntKey ints[] = {
        {"Availability:", &c->availability}, {"Maintenance:", &c->maintenance},
        {"Cost:", &c->cost},                 {"Resale:", &c->resale},
        {"ReimageCount:", &c->reimageCount}, {"ReplaceDrive:", &c->replaceDriveCount},
    };
    struct FlagKey {
        const char *key;
        bool *flag;
    };
    const FlagKey flags[] = {
        {"IsTemplate:", &c->isTemplate}, {"publicCA:", &c->publicCA},       {"packetLogs:", &c->packetLogs},
        {"HasDisk:", &c->hasDisk},       {"InCatalogue:", &c->inCatalogue}, {"TurnedOff:", &c->turnedOff},
    };
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        char text[VALUE_TEXT_SIZE];
        bool flag;
        if (TextEqualsNoCase(sdfToken, "Static:")) {
            if (!ReadFlagText(r, &flag))
                return false;
            if (flag)
                c->isStatic = c->configStatic = true;
        } else if (TextEqualsNoCase(sdfToken, "ConfigStatic:")) {
            if (!ReadFlagText(r, &flag))
                return false;
            if (flag)
                c->configStatic = false;
        } else if (TextEqualsNoCase(sdfToken, "noScrap:")) {
            if (!ReadFlagText(r, &flag))
                return false;
            if (flag)
                c->noScrap = true;
        } else if (TextEqualsNoCase(sdfToken, "Description:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (strlen(text) > 2)
                CopyText(c->description, sizeof c->description, text);
        } else if (TextEqualsNoCase(sdfToken, "Ency:")) {
            if (!ReadShortText(r, c->ency))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "name:")) {
            if (!ReadShortText(r, c->name))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "hwName:")) {
            if (!ReadShortText(r, c->hwName))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "software:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            EnsureSoftwareCatalogue();
            int id = SoftwareFind(text);
            if (id == INVALID_ID) {
                debugPrint("ComputerLoader: invalid software %s for computer %s\n", text, c->name);
                ReportInteractive("ComputerLoader: invalid software for computer", c->name);
            } else if (c->softwareCount < COMPONENT_SOFTWARE_LIMIT) {
                c->software[c->softwareCount++] = id;
            }
        } else if (TextEqualsNoCase(sdfToken, "AuthServerList:")) {
            c->hasAuthServerList = true;
            if (!ReadNameList(r, c->authServers, &c->authServerCount))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "VPNRootList:")) {
            if (!ReadNameList(r, c->vpnRoots, &c->vpnRootCount))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "PKIApp:")) {
            bool failed = false;
            if (!ReadPKIApp(r, c, &failed))
                return false;
            if (failed)
                return false;
        } else if (TextEqualsNoCase(sdfToken, "CertList:")) {
            if (!ReadCertList(r, c))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "Network:")) {
            if (!ReadComponentNetwork(r, c))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "ComponentProceduralSettings:")) {
            if (!ReadComponentProcedural(r, c))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "OS:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            c->osId = OSFind(text);
            c->osNamed = true;
            if (c->osId == INVALID_ID) {
                debugPrint("ComputerLoader: invalid os %s for computer %s\n", text, c->name);
                ReportCounted("ComputerLoader: invalid os for computer", c->name);
            }
        } else if (TextEqualsNoCase(sdfToken, "HW:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            c->hardwareId = HardwareFind(text);
            c->hardwareNamed = true;
            if (c->hardwareId == INVALID_ID) {
                debugPrint("ComputerLoader: invalid hardware %s for computer %s\n", text, c->name);
                ReportCounted("ComputerLoader: invalid hardware for computer", c->name);
            }
        } else if (TextEqualsNoCase(sdfToken, "posindex:")) {
            if (!ReadIntValue(&c->posIndex, r, sdfToken))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "assets:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            int id = AssetFind(text);
            if (id < 0) {
                debugPrint("Component Load Error: Asset %s not found for computer %s\n", text, c->name);
                ReportListed("ComputerLoader: asset not found for computer", c->name);
            } else if (c->assetCount < COMPONENT_LIST_LIMIT) {
                c->assets[c->assetCount++] = id;
            } else {
                ReportCounted("Component Loader: too many names, dropped", text);
            }
        } else if (TextEqualsNoCase(sdfToken, "User:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            c->user = UserFind(text);
            if (c->user < 0) {
                debugPrint("Computer Loader: Invalid UserId [%s] for Computer %s\n", text, c->name);
                ReportListed("ComputerLoader: user not found for computer", c->name);
            }
        } else {
            int setting = ReadTechnicalSetting(r, c->settings);
            if (setting == SETTING_FAILED)
                return false;
            if (setting == SETTING_CONSUMED)
                continue;
            bool done = false;
            for (const IntKey &k : ints) {
                if (!TextEqualsNoCase(sdfToken, k.key))
                    continue;
                if (!ReadIntValue(k.out, r, sdfToken))
                    return false;
                done = true;
                break;
            }
            for (const FlagKey &k : flags) {
                if (done || !TextEqualsNoCase(sdfToken, k.key))
                    continue;
                if (!ReadFlagText(r, k.flag))
                    return false;
                done = true;
            }
            if (done)
                continue;
            char shortText[COMPONENT_TEXT_SIZE];
            int32_t ignored;
            if (TextEqualsNoCase(sdfToken, "GroupProfile:")) {
                if (!ReadShortText(r, shortText))
                    return false;
                AddName(c->groupProfile, &c->groupProfileCount, shortText);
            } else if (TextEqualsNoCase(sdfToken, "SecrecyProfile:") ||
                       TextEqualsNoCase(sdfToken, "IntegrityProfile:")) {
                if (!ReadShortText(r, shortText))
                    return false;
                AddName(c->labelProfile, &c->labelProfileCount, shortText);
            } else if (TextEqualsNoCase(sdfToken, "AccessListLocal:")) {
                if (!ReadShortText(r, shortText))
                    return false;
                AddName(c->localAccounts, &c->localAccountCount, shortText);
            } else if (TextEqualsNoCase(sdfToken, "AccessListRemote:") ||
                       TextEqualsNoCase(sdfToken, "AssetProtection:")) {
                if (!ReadTextValue(text, r, sdfToken, 1))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "LEKey:")) {
                if (!ReadShortText(r, c->leKey))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "lastKey:")) {
                if (!ReadIntValue(&ignored, r, sdfToken))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "lastTime:")) {
                if (!ReadLongValue(&ignored, r, sdfToken, false))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "LEEncryptedNetwork:")) {
                if (!ReadShortText(r, c->leEncrypted))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "LEUnencryptedNetwork:")) {
                if (!ReadShortText(r, c->lePlain))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "VPNProtectedNetwork:")) {
                if (!ReadShortText(r, c->vpnProtected))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "VPNMeasuredBoot:")) {
                if (!ReadShortText(r, shortText))
                    return false;
                c->vpnMeasuredBoot = AuthLevelFromName(shortText);
                c->hasVpnMeasuredBoot = true;
            } else if (TextEqualsNoCase(sdfToken, "VPNMyCA:")) {
                if (!ReadShortText(r, c->vpnMyCA))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "VPNKeyType:")) {
                if (!ReadShortText(r, c->vpnKeyType))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "AttachDevice:")) {
                if (!ReadShortText(r, c->attachDevice))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "ConnectionProfile:")) {
                if (!ReadConnectionProfile(r, c))
                    return false;
            } else if (TextEqualsNoCase(sdfToken, "SelectedAsset:")) {
                if (!ReadTextValue(text, r, sdfToken, 1))
                    return false;
                int id = AssetFind(text);
                if (id < 0)
                    ReportCounted("Component Loader: SelectedAsset: no such asset, dropped", text);
                else if (c->selectedAssetCount < COMPONENT_LIST_LIMIT)
                    c->selectedAssets[c->selectedAssetCount++] = id;
            } else if (TextEqualsNoCase(sdfToken, "MalwareDescription:")) {
                if (!ReadTextValue(text, r, sdfToken, 1))
                    return false;
                CopyText(c->malware, sizeof c->malware, text);
            } else if (TextEqualsNoCase(sdfToken, "DomainName:")) {
                if (!ReadShortText(r, c->domainName))
                    return false;
            } else {
                ReportCounted("Component Loader: Unmatched Token \n", sdfToken);
                if (!SkipValue(r))
                    return false;
            }
        }
    }
    return true;
}

int ReadComputer(TextReader *r)
{
    static ComponentRecord c;
    InitComponentTags(&c);
    if (!ReadComponentKeys(r, &c))
        return -1;
    return BuildComponent(&c);
}
