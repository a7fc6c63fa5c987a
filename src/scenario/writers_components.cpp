// Writers of the components: computers, ID devices and network devices, the
// filter rules of filtering devices and the catalogue's configurations.
#include <cstring>
#include <initializer_list>

#include "base/dslist.h"
#include "base/idset.h"
#include "base/vector.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/config.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/os.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "office/workspace_table.h"
#include "scenario/filter_section.h"
#include "scenario/organization_options.h"
#include "scenario/save_writers.h"
#include "scenario/section_tables.h"
#include "shell/shell_utils_text.h"

namespace {

// Turns a null text into an empty one, for the places that pass a string on even when a lookup
// found nothing. The lookups below return null instead, which lets their callers drop a line or a
// whole block.
const char *Name(const char *text)
{
    return text ? text : "";
}

// Null for an id outside 0 to totalNetworks - 1, so an unset negative id is stopped before the
// lookup. WriteNetworkEntry, WriteDeviceNetworks and WriteFilterEntry take null as the sign to
// write no block at all.
const char *NetworkName(int id)
{
    Network *network = id >= 0 && id < Enterprise.totalNetworks ? NetworkGetById(id) : nullptr;
    return network ? network->name : nullptr;
}

// Clearances hold secrecy and integrity labels alike, so this one lookup serves both kinds. Null
// means the id is out of range or has no clearance.
const char *LabelName(int id)
{
    if (id < 0 || id >= Enterprise.numClearances)
        return nullptr;
    Clearance *label = ClearanceGetById(id);
    return label ? label->Name : nullptr;
}

// Also serves for CAs and authentication servers, since both are stored as computer ids. Null
// covers an id below 0, one past the last computer and one without a computer.
const char *ComputerName(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer ? computer->name : nullptr;
}

// A user can be named in the output only with a non-empty name and a job other than attacker, zone
// or server. Callers test this before they read the user's Name, so the range check here also
// guards their own UserGetById calls.
bool UserIsWritable(int id)
{
    if (id < 0 || id >= Enterprise.totalUsers)
        return false;
    const User *user = UserGetById(id);
    return user->Name[0] && user->jobDesc != USERJOB_ATTACKER && user->jobDesc != USERJOB_ZONE &&
           user->jobDesc != USERJOB_SERVER;
}

// The workspace that holds the computer (or ID device); -1 none.
int ComputerWorkspace(int id)
{
    // Takes the first workspace with a match, so a lower index wins if an id stood in two. In each
    // workspace the computer slots are searched before the ID device slots.
    for (int w = 0; w < WorkspaceCount(); w++) {
        const Workspace *ws = WorkspaceAt(w);
        if (!ws)
            continue;
        for (int s = 0; s < WORKSPACE_COMPUTER_SLOTS; s++)
            if (ws->computers[s] == id)
                return w;
        for (int s = 0; s < WORKSPACE_ID_DEVICE_SLOTS; s++)
            if (ws->idDevices[s] == id)
                return w;
    }
    return -1;
}

// True when the reload gives the computer its assigned user back without a
// "User:" key, and that key would give the user an account the computer
// does not have: the user sits at the desk that holds the computer (the
// loader assigns a desk's user to a computer put there, without an
// account), has no local account on it, and the key's default account
// applies (DefaultWSaccounts on, no authentication server).
bool DeskGivesUserBack(int id, const Computer *computer)
{
    int user = computer->assignedUser;
    // Each of these cases makes the answer false, so ComputerUserValue writes the key: default
    // accounts are off, an authentication server resolves to a name, or the user already has a
    // local account.
    if (!DefaultWSaccounts || ComputerName(computer->authServer) || IDSetIsMember(computer->localUsers, user))
        return false;
    int index = ComputerWorkspace(id);
    const Workspace *ws = index >= 0 ? WorkspaceAt(index) : nullptr;
    // The user is looked up here without a range check. ComputerUserValue therefore has to call
    // UserIsWritable first, which limits the id to 0 to totalUsers - 1.
    if (!ws || ws->userId != user || !UserGetById(user)->exists)
        return false;
    // ComputerWorkspace also matches ID device slots, so finding the workspace is not enough. Only
    // an id in a computer slot gets the desk's user back; one in an ID device slot ends in false.
    for (int s = 0; s < WORKSPACE_COMPUTER_SLOTS; s++)
        if (ws->computers[s] == id)
            return true;
    return false;
}

// The counterpart of ComputerWorkspace for network devices, which sit in slots of their own. It
// needs a separate search because the same number can be both a computer id and a device id.
int DeviceWorkspace(int id)
{
    for (int w = 0; w < WorkspaceCount(); w++) {
        const Workspace *ws = WorkspaceAt(w);
        if (!ws)
            continue;
        for (int s = 0; s < WORKSPACE_DEVICE_SLOTS; s++)
            if (ws->devices[s] == id)
                return w;
    }
    return -1;
}

// An id without a policy row gives class 0, so a caller that asks for any other class never goes
// on to use a missing row.
int SettingClass(int policyId)
{
    const PolicyEffect *row = PolicyGetById(policyId);
    return row ? row->settingClass : 0;
}

// Takes the settings in one of two forms: an array of flags indexed by policy id, as a catalogue
// configuration has them, or a set of ids, as a computer has them. The array wins if it is given,
// and the set is read only when flags is null.
void WriteSettingsOfClass(FILE *out, const char *indent, const uint8_t *flags, IDSet *set, int settingClass)
{
    // Walks the policy ids and not the set, so the lines come out in ascending id order whatever
    // order the set was filled in. The flags array must have at least POLICY_COUNT entries.
    for (int id = 0; id < POLICY_COUNT; id++) {
        bool on = flags ? flags[id] != 0 : IDSetIsMember(set, id);
        if (on && SettingClass(id) == settingClass)
            SaveWriteSetting(out, indent, PolicyGetById(id)->keyword);
    }
}

// Writes one line per product under the key of the given row. It is shared by computers and
// catalogue configurations, whose software set may be null. Ids without a catalogue row or a name
// are passed over.
void WriteSoftware(FILE *out, const SectionTable *table, const SectionField *row, IDSet *software)
{
    if (!software)
        return;
    for (int i = 0; i < IDSetSize(software); i++) {
        SoftwareRow *entry = SoftwareGetById(IDSetGet(software, i));
        if (entry && entry->name)
            WriteFieldLine(out, table, row, entry->name);
    }
}

void WriteProfiles(FILE *out, const VPNBlock *vpn, bool device)
{
    if (!vpn)
        return;
    // The count is checked against the array limit as well, so a count above VPN_PROFILE_LIMIT
    // cannot read past the profiles.
    for (int i = 0; i < vpn->profileCount && i < VPN_PROFILE_LIMIT; i++) {
        fputs("     ConnectionProfile:\n", out);
        WriteSectionFields(out, &kConnectionProfileTable, &vpn->profiles[i],
                           device ? PROFILE_KIND_GATEWAY : PROFILE_KIND_COMPUTER, true);
        fputs("     :end // ConnectionProfile\n", out);
    }
}

void WriteVpnRoots(FILE *out, const VPNBlock *vpn)
{
    // An absent or empty list writes nothing, not even the block's opening and closing lines.
    if (!vpn || IDSetIsEmpty(vpn->VPNRootList))
        return;
    fputs("     VPNRootList:\n", out);
    for (int i = 0; i < IDSetSize(vpn->VPNRootList); i++)
        if (const char *name = ComputerName(IDSetGet(vpn->VPNRootList, i)))
            fprintf(out, "          name: %s :end\n", name);
    fputs("     :end\n", out);
}

// Writes a computer's connection to one network: the network's name, who may use it with which
// rights, and the labels of the connection. WriteComputerNetworks calls it for each network of the
// computer that is not a smartcard one.
void WriteNetworkEntry(FILE *out, Computer *computer, int networkId)
{
    const char *name = NetworkName(networkId);
    if (!name)
        return;
    const SectionTable *block = &kComponentNetworkTable;
    fputs("     Network:\n", out);
    WriteFieldLine(out, block, SectionFieldFind(block, "Name:"), name);
    // A negative index means the computer has no access entry for this network. The block then
    // holds the name alone, without access lists or labels.
    int access = ComputerGetNetworkAccessIndex(computer, networkId);
    Rights *entry = access >= 0 ? ComputerGetAccessEntry(computer, access) : nullptr;
    if (entry) {
        IDSet *users = RightsGetUsers(entry);
        for (int i = 0; i < IDSetSize(users); i++) {
            int id = IDSetGet(users, i);
            // Users that UserIsWritable rejects get no AccessList line, since the output could not
            // name them in a way that the other sections also use.
            if (UserIsWritable(id))
                fprintf(out, "          AccessList: %s :end AccessMode: %s :end\n", UserGetById(id)->Name,
                        RightsMaskToString(RightsGetUserMask(entry, id)).text);
        }
        // The set from RightsGetUsers belongs to this function and has to be released, but only
        // after the loop that reads it. The same goes for the group set below.
        IDSetDestroy(users);
        IDSet *groups = RightsGetGroups(entry);
        for (int i = 0; i < IDSetSize(groups); i++) {
            int id = IDSetGet(groups, i);
            // The "*." prefix marks a group, so a group and a user of the same name stay apart
            // under the one AccessList key.
            if (Group *group = GroupGetById(id))
                fprintf(out, "          AccessList: *.%s :end AccessMode: %s :end\n", group->name,
                        RightsMaskToString(RightsGetGroupMask(entry, id)).text);
        }
        IDSetDestroy(groups);
        // The connection type decides which label fields count. With a single label, secrecy and
        // integrity are written independently, so one may be missing. Any type other than these
        // two writes no label block.
        if (entry->connectType == CONNECT_SINGLE_LABEL) {
            const SectionTable *labels = &kSLConnectionTable;
            fputs("          SLConnection:\n", out);
            if (const char *label = LabelName(entry->secrecyLabel))
                WriteFieldLine(out, labels, SectionFieldFind(labels, "SecrecyLabel:"), label);
            if (const char *label = LabelName(entry->integrityLabel))
                WriteFieldLine(out, labels, SectionFieldFind(labels, "IntegrityLabel:"), label);
            fputs("          :end\n", out);
        } else if (entry->connectType == CONNECT_LABEL_RANGE) {
            const SectionTable *labels = &kMLConnectionTable;
            fputs("          MLConnection:\n", out);
            const char *maxS = LabelName(entry->maxSecrecyLabel), *minS = LabelName(entry->minSecrecyLabel);
            // A range is written only as a pair. If the maximum resolves and the minimum is unset,
            // neither secrecy line appears, while the integrity pair below is still judged on its
            // own.
            if (maxS && minS) {
                WriteFieldLine(out, labels, SectionFieldFind(labels, "MaxSecrecyLabel:"), maxS);
                WriteFieldLine(out, labels, SectionFieldFind(labels, "MinSecrecyLabel:"), minS);
            }
            const char *maxI = LabelName(entry->maxIntegrityLabel), *minI = LabelName(entry->minIntegrityLabel);
            if (maxI && minI) {
                WriteFieldLine(out, labels, SectionFieldFind(labels, "MaxIntegrityLabel:"), maxI);
                WriteFieldLine(out, labels, SectionFieldFind(labels, "MinIntegrityLabel:"), minI);
            }
            fputs("          :end\n", out);
        }
    }
    fputs("     :end // of network description\n", out);
}

const char *GoalName(int id)
{
    if (id < 0 || id >= Enterprise.numAssetGoals)
        return nullptr;
    AssetGoal *goal = AssetGoalGetById(id);
    return goal ? goal->name : nullptr;
}

// A CA of an application: the component itself is "self-signed".
const char *CaName(int caId, int componentId)
{
    // This comparison has to come before the name lookup, or a computer that is its own CA would
    // be written under its own name.
    if (caId == componentId)
        return "self-signed";
    return ComputerName(caId);
}

// Bundles the application with the id of its component, because the field functions get just one
// object pointer. PkiCAValue, WritePkiRoots and PkiProxyValue need that id to recognise the
// component itself or to compare the order of components.
void WritePkiApp(FILE *out, int id, const PKIApp *app)
{
    const PkiAppWriting writing = {*app, id};
    fputs("      PKIApp:\n", out);
    WriteSectionFields(out, &kPKIAppTable, &writing);
    fputs("      :end\n", out);
}

void WriteCertificate(FILE *out, const Certificate *cert)
{
    fputs("          Cert:\n", out);
    WriteSectionFields(out, &kCertTable, cert);
    fputs("          :end\n", out);
}

// The component's certificate lists, its own and its users'; written so
// that a reload keeps the serial numbers instead of issuing new ones.
void WriteCertificateLists(FILE *out, int id)
{
    int keys[64];
    // At most 64 lists are asked for, which is the size of the array.
    int count = CertListKeys(id, keys, 64);
    for (int k = 0; k < count; k++) {
        int key = keys[k];
        // INVALID_ID is the key of the component's own list and must not be looked up as a user.
        // The other keys are user ids, and a list whose user cannot be written is left out whole.
        if (key != INVALID_ID && !UserIsWritable(key))
            continue;
        fputs("      CertList:\n", out);
        // A list without a "User:" line is the component's own.
        if (key != INVALID_ID)
            fprintf(out, "          User: %s :end\n", UserGetById(key)->Name);
        // Positions in a certificate list start at 1 and the last one equals the size, so a list
        // of 3 is read at 1, 2 and 3. An empty list still writes its block.
        for (int p = 1; p <= CertListSize(id, key); p++)
            if (const Certificate *cert = CertListGet(id, key, p))
                WriteCertificate(out, cert);
        fputs("      :end\n", out);
    }
}

// The component table serves computers, devices and configurations through untyped pointers. The
// cast is right only for rows that are used with a computer, so a new row must match the kind that
// WriteComputer passes.
const Computer *AsComputer(const void *object)
{
    return (const Computer *)object;
}

int ComputerIdOf(const void *object)
{
    return ComputerGetId(AsComputer(object));
}

// The same rule as for AsComputer: valid only where the object came in through WriteDevice.
const Device *AsDevice(const void *object)
{
    return (const Device *)object;
}

int DeviceIdOf(const void *object)
{
    return DeviceGetId(AsDevice(object));
}

// Formats into the caller's buffer and returns that same pointer, so the text lasts no longer than
// the buffer and is overwritten by its next use.
const char *Number(int value, char *buffer, size_t size)
{
    snprintf(buffer, size, "%d", value);
    return buffer;
}

} // namespace

// --- values and lines of any kind

FIELD_VALUE(HardwareNameValue)
{
    int id = FieldInt(place, object);
    HardwareRow *hardware = id >= 0 ? HardwareGetById(id) : nullptr;
    // Missing hardware gives an empty text here, unlike OSNameValue, which gives null for a
    // missing system.
    return Name(hardware ? hardware->name : nullptr);
}

FIELD_VALUE(OSNameValue)
{
    int id = FieldInt(place, object);
    OSRow *os = id >= 0 ? OSGetById(id) : nullptr;
    return os ? os->name : nullptr;
}

FIELD_VALUE(DomainNameValue)
{
    return DomainGetStoredName(FieldInt(place, object));
}

FIELD_VALUE(PositiveNumberValue)
{
    int value = FieldInt(place, object);
    // Zero counts as no value: 5 gives "5", while 0 and -1 give null.
    return value > 0 ? Number(value, buffer, size) : nullptr;
}

// An encyclopedia page of one character is none.
FIELD_VALUE(EncyValue)
{
    const char *ency = FieldText(place, object);
    // The text is measured without a null check, so the field must hold a string. Both "" and a
    // single character give null; two characters are the shortest page name that is written.
    return strlen(ency) > 1 ? ency : nullptr;
}

FIELD_VALUE(ComputerNameValue)
{
    return ComputerName(FieldInt(place, object));
}

FIELD_VALUE(AssetNameValue)
{
    int id = FieldInt(place, object);
    Asset *asset = id >= 0 && id < Enterprise.totalAssets ? AssetGetById(id) : nullptr;
    return asset ? asset->name : nullptr;
}

FIELD_VALUE(UserNameValue)
{
    int id = FieldInt(place, object);
    // Null for the attacker, zone and server pseudo-users as well as for an unset id.
    return UserIsWritable(id) ? UserGetById(id)->Name : nullptr;
}

FIELD_VALUE(AuthLevelValue)
{
    return AuthLevelToName(FieldInt(place, object));
}

FIELD_VALUE(CertKindValue)
{
    return Name(CertKindName(FieldInt(place, object)));
}

// --- the blocks of a PKI application

// Each domain with its group, "*" for any.
FIELD_WRITER(WriteSSLPairs)
{
    const SSLAssetEntry *e = (const SSLAssetEntry *)object;
    // The row passed in is the one for the domain; the group's row is looked up in the same table.
    // Each domain line is followed at once by its group line, so the pairing is carried by the
    // order alone.
    const SectionField *groupRow = SectionFieldFind(table, "group:");
    for (int k = 0; k < e->pairCount && k < SSL_PAIR_LIMIT; k++) {
        // A negative id and an id without a name both become "*". With domains {-1, 4} and groups
        // {2, -1} the lines are "*", the name of group 2, the name of domain 4, "*".
        const char *domain = e->domains[k] >= 0 ? DomainGetStoredName(e->domains[k]) : nullptr;
        WriteFieldLine(out, table, row, domain ? domain : "*");
        Group *group = e->groups[k] >= 0 ? GroupGetById(e->groups[k]) : nullptr;
        WriteFieldLine(out, table, groupRow, group ? group->name : "*");
    }
}

// A card-held key without an own CA comes from the card issuer.
FIELD_VALUE(PkiCAValue)
{
    const PkiAppWriting *w = (const PkiAppWriting *)object;
    const PKIApp *app = &w->app;
    // Only a card together with the issuer's own CA is left out. A card with some other CA still
    // has that CA written, and so does a key without a card whose CA is the issuer.
    if (app->myCA == INVALID_ID || (app->useCard && app->myCA == ComputerFindCardIssuer()))
        return nullptr;
    return CaName(app->myCA, w->componentId);
}

FIELD_VALUE(PkiIndexValue)
{
    int index = FieldInt(place, object);
    // Only INVALID_ID means unset. Index 0 is a real value and is written as "0", which is why
    // PositiveNumberValue would not do here.
    if (index == INVALID_ID)
        return nullptr;
    snprintf(buffer, size, "%d", index);
    return buffer;
}

FIELD_WRITER(WriteGoalNames)
{
    IDSet *goals = FieldSet(place, object);
    for (int k = 0; k < IDSetSize(goals); k++)
        if (const char *name = GoalName(IDSetGet(goals, k)))
            WriteFieldLine(out, table, row, name);
}

FIELD_WRITER(WritePkiSSLAssets)
{
    const PKIApp *app = &((const PkiAppWriting *)object)->app;
    // Bounded by both the count and the array size, as in WriteSSLPairs.
    for (int i = 0; i < app->sslAssetCount && i < PKI_SSL_ASSET_LIMIT; i++) {
        fputs("          SSLAsset:\n", out);
        WriteSectionFields(out, &kSSLAssetTable, &app->sslAssets[i]);
        fputs("          :end\n", out);
    }
}

FIELD_WRITER(WritePkiRoots)
{
    int id = ((const PkiAppWriting *)object)->componentId;
    IDSet *roots = FieldSet(place, object);
    for (int i = 0; i < IDSetSize(roots); i++)
        if (const char *ca = CaName(IDSetGet(roots, i), id))
            WriteFieldLine(out, table, row, ca);
}

// The reader finds the proxied server only when it was read before.
FIELD_VALUE(PkiProxyValue)
{
    const PkiAppWriting *w = (const PkiAppWriting *)object;
    int server = FieldInt(place, object);
    // Components are compared by id. For component 5, server 3 gives its name, while 5 itself, 7
    // and an unset -1 give null.
    return server >= 0 && server < w->componentId ? ComputerName(server) : nullptr;
}

// --- a computer

FIELD_VALUE(ComputerConfigStaticValue)
{
    const Computer *computer = AsComputer(object);
    // Gives "true" only for a computer that is static while configStatic is off. With both flags
    // on, or with isStatic off, there is no value.
    return computer->isStatic && !computer->configStatic ? "true" : nullptr;
}

FIELD_VALUE(ComputerUserValue)
{
    const Computer *computer = AsComputer(object);
    // The order of the two tests matters: DeskGivesUserBack reads the user's record and relies on
    // UserIsWritable having accepted the id.
    if (!UserIsWritable(computer->assignedUser) || DeskGivesUserBack(ComputerIdOf(object), computer))
        return nullptr;
    return UserGetById(computer->assignedUser)->Name;
}

FIELD_VALUE(ComputerPosIndexValue)
{
    // A computer in no workspace is written as -1, not left out.
    return Number(ComputerWorkspace(ComputerIdOf(object)), buffer, size);
}

FIELD_VALUE(ComputerVpnNetworkValue)
{
    const VPNBlock *vpn = ComputerVPNBlockIfAny(ComputerIdOf(object));
    // A computer without a VPN block has no value here. The CA and measured boot fields treat a
    // missing block the same way.
    return vpn ? NetworkName(vpn->VPNProtectedNetwork) : nullptr;
}

FIELD_VALUE(ComputerVpnBootValue)
{
    const VPNBlock *vpn = ComputerVPNBlockIfAny(ComputerIdOf(object));
    return vpn ? AuthLevelToName(vpn->VPNMeasuredBoot) : nullptr;
}

FIELD_VALUE(ComputerVpnCAValue)
{
    const VPNBlock *vpn = ComputerVPNBlockIfAny(ComputerIdOf(object));
    return vpn ? ComputerName(vpn->VPNMyCA) : nullptr;
}

FIELD_VALUE(ComputerVpnKeyTypeValue)
{
    return ComputerGetVPNKeyType((Computer *)AsComputer(object));
}

FIELD_VALUE(ComputerTurnedOffValue)
{
    // Only the off state is written; any other state gives null.
    return FieldInt(place, object) == COMPUTER_STATE_OFF ? "true" : nullptr;
}

FIELD_WRITER(WriteComputerSoftware)
{
    WriteSoftware(out, table, row, AsComputer(object)->software);
}

FIELD_WRITER(WriteComputerTechnicalSettings)
{
    // A computer keeps its settings as a set of ids, so the flags argument is null. Procedural
    // settings are kept out here and written in their own block by WriteComputerProcedural.
    WriteSettingsOfClass(out, "     ", nullptr, AsComputer(object)->settings, POLICY_CLASS_TECHNICAL);
}

FIELD_WRITER(WriteComputerAssets)
{
    const Computer *computer = AsComputer(object);
    for (int i = 0; i < IDSetSize(computer->assets); i++) {
        Asset *asset = AssetGetById(IDSetGet(computer->assets, i));
        if (asset)
            WriteFieldLine(out, table, row, asset->name);
    }
}

FIELD_WRITER(WriteComputerAuthServer)
{
    // The block is opened only once the server's name is known, so an unset server leaves no empty
    // list behind.
    if (const char *server = ComputerName(AsComputer(object)->authServer)) {
        fputs("     AuthServerList:\n", out);
        fprintf(out, "          Name: %s :end\n", server);
        fputs("     :end\n", out);
    }
}

// The local accounts, zone pseudo-users left out (every computer gives
// them one when it is built).
FIELD_WRITER(WriteComputerLocalAccounts)
{
    const Computer *computer = AsComputer(object);
    for (int i = 0; i < IDSetSize(computer->localUsers); i++) {
        int user = IDSetGet(computer->localUsers, i);
        if (UserIsWritable(user))
            WriteFieldLine(out, table, row, UserGetById(user)->Name);
    }
    for (int i = 0; i < IDSetSize(computer->localGroups); i++)
        if (Group *group = GroupGetById(IDSetGet(computer->localGroups, i))) {
            char name[80];
            // Groups go under the same key as users, told apart by the "*." prefix. The 80 bytes
            // hold the prefix, up to 77 characters of the name and the terminator; snprintf cuts
            // anything longer.
            snprintf(name, sizeof name, "*.%s", group->name);
            WriteFieldLine(out, table, row, name);
        }
}

FIELD_WRITER(WriteComputerLabelProfile)
{
    const Computer *computer = AsComputer(object);
    for (int i = 0; i < IDSetSize(computer->clearanceProfile); i++) {
        int label = IDSetGet(computer->clearanceProfile, i);
        Clearance *c = label >= 0 && label < Enterprise.numClearances ? ClearanceGetById(label) : nullptr;
        if (c)
            WriteFieldLine(out, table,
                           c->type == CLEARANCE_SECRECY ? row : SectionFieldFind(table, "IntegrityProfile:"),
                           c->Name);
    }
}

FIELD_WRITER(WriteComputerGroupProfile)
{
    const Computer *computer = AsComputer(object);
    for (int i = 0; i < IDSetSize(computer->groupProfile); i++)
        if (Group *group = GroupGetById(IDSetGet(computer->groupProfile, i)))
            WriteFieldLine(out, table, row, group->name);
}

FIELD_WRITER(WriteComputerNetworks)
{
    Computer *computer = (Computer *)AsComputer(object);
    for (int i = 0; i < IDSetSize(computer->networks); i++) {
        int networkId = IDSetGet(computer->networks, i);
        // Smartcard networks are passed over, so they get no Network block.
        if (!NetworkIsSmartcard(networkId))
            WriteNetworkEntry(out, computer, networkId);
    }
}

// Writes the procedural settings, followed by the default labels and remaining lines from the
// computer's recipe if it has one. The block itself is written even when there is nothing to put
// in it.
FIELD_WRITER(WriteComputerProcedural)
{
    const Computer *computer = AsComputer(object);
    fputs("     ComponentProceduralSettings:\n", out);
    WriteSettingsOfClass(out, "         ", nullptr, computer->settings, POLICY_CLASS_PROCEDURAL);
    if (const Recipe *recipe = (const Recipe *)computer->recipe) {
        const SectionTable *block = &kComponentProceduralTable;
        const struct {
            const char *key;
            int32_t label;
        } labels[] = {{"MaxSecrecyLabel:", recipe->maxSecrecyLabel},
                      {"MinSecrecyLabel:", recipe->minSecrecyLabel},
                      {"MaxIntegrityLabel:", recipe->maxIntegrityLabel},
                      {"MinIntegrityLabel:", recipe->minIntegrityLabel}};
        // All four keys are passed on, with an empty text for a label that is unset or unknown.
        // This differs from the network labels, where such a line is left out.
        for (const auto &l : labels)
            WriteFieldLine(out, block, SectionFieldFind(block, l.key), Name(LabelName(l.label)));
        SaveWriteRecipeLines(out, "     ", recipe);
    }
    fputs("     :end // ComponentProceduralSettings\n", out);
}

FIELD_WRITER(WriteComputerCertificates)
{
    WriteCertificateLists(out, ComputerIdOf(object));
}

FIELD_WRITER(WriteComputerPkiApps)
{
    int id = ComputerIdOf(object);
    PKIApp *apps[32];
    // Up to 32 applications are collected, matching the array, and each is written with the
    // computer's id so that its own CA can be recognised.
    int appCount = ComputerPKIApps(id, apps, 32);
    for (int i = 0; i < appCount; i++)
        WritePkiApp(out, id, apps[i]);
}

FIELD_WRITER(WriteComputerVpnRoots)
{
    WriteVpnRoots(out, ComputerVPNBlockIfAny(ComputerIdOf(object)));
}

FIELD_WRITER(WriteComputerProfiles)
{
    WriteProfiles(out, ComputerVPNBlockIfAny(ComputerIdOf(object)), false);
}

FIELD_WRITER(WriteComputerSelectedAssets)
{
    const Computer *computer = AsComputer(object);
    if (!computer->selectedDatabases)
        return;
    // The selected databases are kept in a vector of asset ids, which may be null. They are
    // written in vector order, without ids that have no asset.
    for (int i = 0; i < VectorSize(computer->selectedDatabases); i++) {
        Asset *asset = AssetGetById(VectorGet(computer->selectedDatabases, i));
        if (asset)
            WriteFieldLine(out, table, row, asset->name);
    }
}

// --- a device

FIELD_VALUE(DeviceConfigStaticValue)
{
    const Device *device = AsDevice(object);
    // The same rule as for a computer: "true" needs isStatic on and configStatic off.
    return device->isStatic && !device->configStatic ? "true" : nullptr;
}

FIELD_VALUE(DevicePosIndexValue)
{
    return Number(DeviceWorkspace(DeviceIdOf(object)), buffer, size);
}

// The link encryptor's key as its letter.
FIELD_VALUE(DeviceKeyValue)
{
    const Device *device = AsDevice(object);
    int key = FieldInt(place, object);
    // Only a link encryptor has such a key, and the index must lie below KEY_INDEX_COUNT before it
    // becomes a letter.
    if (!DeviceIsLinkEncryptor((Device *)device) || key < 0 || key >= KEY_INDEX_COUNT)
        return nullptr;
    // Index 0 gives "A" and index 2 gives "C".
    snprintf(buffer, size, "%c", (char)('A' + key));
    return buffer;
}

FIELD_VALUE(EncryptorNetworkValue)
{
    if (!DeviceIsLinkEncryptor((Device *)AsDevice(object)))
        return nullptr;
    return NetworkName(FieldInt(place, object));
}

FIELD_VALUE(EncryptorNumberValue)
{
    if (!DeviceIsLinkEncryptor((Device *)AsDevice(object)))
        return nullptr;
    return Number(FieldInt(place, object), buffer, size);
}

FIELD_VALUE(DeviceVpnNetworkValue)
{
    const VPNBlock *vpn = DeviceVPNBlockIfAny(DeviceIdOf(object));
    // Both are needed: the device must be a gateway and must have a VPN block. A block on another
    // kind of device writes no protected network.
    if (!DeviceIsVPNGateway((Device *)AsDevice(object)) || !vpn)
        return nullptr;
    return NetworkName(vpn->VPNProtectedNetwork);
}

FIELD_VALUE(DeviceAttachValue)
{
    const Device *device = AsDevice(object);
    // Only an attachment to a device with a lower id is written. For device 4, attachId 2 gives
    // that device's name, while 4 or 6 gives null. Any attachKind other than DEVICE_ATTACH_DEVICE
    // gives null too.
    if (device->attachKind != DEVICE_ATTACH_DEVICE || device->attachId < 0 || device->attachId >= DeviceIdOf(object))
        return nullptr;
    Device *other = DeviceGetById(device->attachId);
    return other ? other->name : nullptr;
}

FIELD_VALUE(DeviceVpnCAValue)
{
    const VPNBlock *vpn = DeviceVPNBlockIfAny(DeviceIdOf(object));
    // A VPN block is enough here; unlike the protected network and the profiles, the CA does not
    // depend on the device being a gateway.
    return vpn ? ComputerName(vpn->VPNMyCA) : nullptr;
}

FIELD_VALUE(DeviceVpnKeyTypeValue)
{
    return DeviceGetVPNKeyType((Device *)AsDevice(object));
}

// A domain the scenario named comes back; the zone's own is found again.
FIELD_VALUE(DeviceDomainValue)
{
    const Device *device = AsDevice(object);
    // The test against the zone's domain means that a domain equal to the zone's is not written,
    // even if it was set on the device itself.
    if (device->domain == INVALID_ID || device->domain == ZoneGetDomain(device->zone))
        return nullptr;
    return DomainGetStoredName(device->domain);
}

FIELD_WRITER(WriteDeviceNetworks)
{
    const Device *device = AsDevice(object);
    for (int i = 0; i < IDSetSize(device->networks); i++) {
        // A device's network block holds only the name. Access lists and labels belong to
        // computers and are written by WriteNetworkEntry.
        if (const char *name = NetworkName(IDSetGet(device->networks, i))) {
            fputs("     Network:\n", out);
            fprintf(out, "          Name: %s :end\n", name);
            fputs("     :end // of network description\n", out);
        }
    }
}

FIELD_WRITER(WriteDeviceProfiles)
{
    if (DeviceIsVPNGateway((Device *)AsDevice(object)))
        WriteProfiles(out, DeviceVPNBlockIfAny(DeviceIdOf(object)), true);
}

FIELD_WRITER(WriteDeviceVpnRoots)
{
    WriteVpnRoots(out, DeviceVPNBlockIfAny(DeviceIdOf(object)));
}

FIELD_WRITER(WriteDeviceCertificates)
{
    int id = DeviceIdOf(object);
    int certs = DeviceCertCount(id);
    // A negative count means no list at all and writes nothing, while a count of 0 still writes an
    // empty CertList block. The two cases must stay apart.
    if (certs < 0)
        return;
    fputs("      CertList:\n", out);
    for (int p = 1; p <= certs; p++)
        if (const Certificate *cert = DeviceCertGet(id, p))
            WriteCertificate(out, cert);
    fputs("      :end\n", out);
}

// --- a configuration of the catalogue

FIELD_WRITER(WriteTemplateSoftware)
{
    WriteSoftware(out, table, row, ((const ConfigRecord *)object)->software);
}

FIELD_WRITER(WriteTemplateTechnicalSettings)
{
    // A configuration holds its settings as flags indexed by policy id, so the array is passed and
    // the set is null.
    WriteSettingsOfClass(out, "     ", ((const ConfigRecord *)object)->settings, nullptr, POLICY_CLASS_TECHNICAL);
}

FIELD_WRITER(WriteTemplateProcedural)
{
    fputs("     ComponentProceduralSettings:\n", out);
    WriteSettingsOfClass(out, "         ", ((const ConfigRecord *)object)->settings, nullptr,
                         POLICY_CLASS_PROCEDURAL);
    fputs("     :end // ComponentProceduralSettings\n", out);
}

namespace {

// Computers, devices and configurations all open with the same "Component:" line and share one
// table. The kind passed along is what tells WriteSectionFields which sort of object the pointer
// leads to.
void WriteComputer(FILE *out, const Computer *computer)
{
    fputs("Component:\n", out);
    WriteSectionFields(out, &kComponentTable, computer, COMPONENT_KIND_COMPUTER);
    fputs(":end //  Component\n\n", out);
}

void WriteDevice(FILE *out, const Device *device)
{
    fputs("Component:\n", out);
    WriteSectionFields(out, &kComponentTable, device, COMPONENT_KIND_DEVICE);
    fputs(":end //  Device\n\n", out);
}

const char *DirectionName(int direction)
{
    // Anything but outbound becomes "BlockIn", so other directions have to be stopped earlier;
    // WriteFilters lets only the two known ones through.
    return direction == FILTER_OUTBOUND ? "BlockOut" : "BlockIn";
}

void WriteFilterEntry(FILE *out, const Device *device, const FilterEntry *entry)
{
    // An entry whose network has no name is dropped whole before the block opens, so
    // FilterNetworkValue has a name to give for each filter written from here.
    if (!NetworkName(entry->networkId))
        return;
    // The table's functions receive one pointer, so the device and the entry travel together; the
    // device is needed for the name on the filter.
    const FilterWriting writing = {device, entry};
    fputs("Filter:\n", out);
    WriteSectionFields(out, &kFilterTable, &writing);
    fputs(":end\n", out);
}

} // namespace

FIELD_VALUE(FilterDeviceValue)
{
    return ((const FilterWriting *)object)->device->name;
}

FIELD_VALUE(FilterDirectionValue)
{
    return DirectionName(((const FilterWriting *)object)->entry->direction);
}

FIELD_VALUE(FilterInternalValue)
{
    return ((const FilterWriting *)object)->entry->internalIP ? "true" : nullptr;
}

// Each blocked type with its exceptions.
FIELD_WRITER(WriteFilterRules)
{
    const FilterEntry *entry = ((const FilterWriting *)object)->entry;
    // A missing rule list is taken as an empty one, and so is a missing exception list below.
    for (FilterRule *rule = entry->rules ? (FilterRule *)DSListFirst(entry->rules) : nullptr; rule;
         rule = (FilterRule *)DSListNext(rule)) {
        const char *type = SoftwareTypeGetName(rule->type);
        if (!type)
            continue;
        WriteFieldLine(out, table, row, type);
        for (FilterException *e = rule->exceptions ? (FilterException *)DSListFirst(rule->exceptions) : nullptr; e;
             e = (FilterException *)DSListNext(e)) {
            // Exceptions come right after the type they belong to, and "BlockJustThis:" right
            // after its exception. Nothing else in the lines ties them together, so this order
            // must be kept.
            WriteFieldLine(out, table,
                           SectionFieldFind(table, e->kind == FILTER_EXCEPTION_DOMAIN ? "DomainException:"
                                                                                     : "HostException:"),
                           e->name);
            if (e->blockJustThis)
                WriteFieldLine(out, table, SectionFieldFind(table, "BlockJustThis:"), "true");
        }
    }
}

FIELD_VALUE(FilterNetworkValue)
{
    return NetworkName(((const FilterWriting *)object)->entry->networkId);
}

// Writes all computers first and then all devices, each in the order of its id set. Temporary
// computers are left out.
void WriteComponents(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *computer = ComputerGetById(id);
        if (computer && !computer->isTemporary)
            WriteComputer(out, computer);
    }
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        int id = IDSetGet(Enterprise.deviceIds, i);
        Device *device = DeviceGetById(id);
        if (device)
            WriteDevice(out, device);
    }
}

void WriteFilters(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        Device *device = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
        // The device is tested first in this expression, so a missing one leaves hardware null and
        // is skipped below. Rules are written only for hardware that can filter.
        HardwareRow *hardware = device && device->hardwareId >= 0 ? HardwareGetById(device->hardwareId) : nullptr;
        if (!device || !hardware || !hardware->filterCapable || !device->filterRules)
            continue;
        // One block per rule of a network of the device, in the device's
        // order: the reader appends them, so a reload has the same list.
        for (FilterEntry *entry = (FilterEntry *)DSListFirst(device->filterRules); entry;
             entry = (FilterEntry *)DSListNext(entry)) {
            // Entries for a network the device is not connected to are skipped, as are those with
            // an unknown direction, which DirectionName would turn into "BlockIn".
            if (entry->networkId >= 0 && IDSetIsMember(device->networks, entry->networkId) &&
                (entry->direction == FILTER_OUTBOUND || entry->direction == FILTER_INBOUND))
                WriteFilterEntry(out, device, entry);
        }
    }
}

void WriteCatalogue(FILE *out)
{
    // Configurations are written only if the scenario uses catalogue items of its own; otherwise
    // the output gets nothing from here.
    if (!UseScenarioCatalogItems)
        return;
    for (int i = 0; i < ConfigGetCount(); i++) {
        ConfigRecord *config = ConfigGetById(i);
        if (!config)
            continue;
        fputs("Component:\n", out);
        WriteSectionFields(out, &kComponentTable, config, COMPONENT_KIND_TEMPLATE);
        fputs(":end //  Component\n\n", out);
    }
}
