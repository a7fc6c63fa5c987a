// The end of a component block: the catalogue template, the device or the
// computer it describes, placed on its workspace with its networks,
// accounts, recipe, PKI applications, VPN settings and assets; and the
// devices attached to other devices after the whole file.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "base/vector.h"
#include "model/asset.h"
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
#include "model/network_membership.h"
#include "model/os.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/recipe.h"
#include "model/pki.h"
#include "model/rights.h"
#include "model/rights_mask.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "office/entity.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/component_build.h"
#include "scenario/component_record.h"
#include "scenario/organization_options.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"
#include "base/event_log.h"
#include "base/fatal.h"

// Turns one parsed ComponentRecord into a catalogue row, a device or a computer. BuildComponent
// picks the branch, and each placing builder makes its refusing checks first, creates the object,
// then fills it in from the record. Names that may belong to a component read later are kept as
// text, in the Wishes lists or in pendingDevices, instead of being resolved on the spot.
// AttachPendingDevices therefore has to run after the last BuildComponent, and PendingDevicesReset
// before a new file. Objects are held by id and fetched again after calls that change the model.
// PlaceComputerOnWorkspace does the smaller job of setting an existing computer at a workspace.
enum { PENDING_DEVICE_LIMIT = 20 };

// One attachment still to be made. The target stays a name because the device it refers to may
// stand further down in the file and have no id yet.
struct PendingDevice {
    int32_t deviceId;
    char target[COMPONENT_TEXT_SIZE];
};
static PendingDevice pendingDevices[PENDING_DEVICE_LIMIT];
static int pendingDeviceCount = 0;

// Setting the count to 0 is enough: both users of the array go by the count, so old entries are
// overwritten before they can be read.
void PendingDevicesReset()
{
    pendingDeviceCount = 0;
}

// Resolves the names kept by BuildDevice, once all devices exist. An entry that fails is reported
// and the rest still go through. The count ends at 0, so a second call attaches nothing.
void AttachPendingDevices()
{
    for (int i = 0; i < pendingDeviceCount; i++) {
        Device *device = DeviceGetById(pendingDevices[i].deviceId);
        int target = DeviceFind(pendingDevices[i].target);
        // The two lookups fail differently: DeviceGetById gives null, DeviceFind a negative id.
        if (!device || target < 0) {
            ReportCounted("Component Loader: AttachDevice names no device", pendingDevices[i].target);
            continue;
        }
        DeviceAttach(device, DEVICE_ATTACH_DEVICE, target);
    }
    pendingDeviceCount = 0;
}

// Queues a CA or root name for a PKI application of a computer. The name is not looked up here, so
// it may belong to a computer not built yet, and it may be empty: BuildPKIApps passes "" for a
// card user without a named CA.
void AddPkiAppNameWish(int ownerUserId, int computerId, const char *name, int softwareType, bool isMyCA,
                       bool server)
{
    PkiAppWish *w = Wishes.pkiApps.Add();
    w->computerId = computerId;
    w->kind = WISH_KIND_COMPUTER;
    CopyText(w->name, sizeof w->name, name);
    w->isMyCA = isMyCA ? 1 : 0;
    w->ownerUserId = ownerUserId;
    w->softwareType = softwareType;
    w->server = server ? 1 : 0;
}

// A principal text: '*.*' the group Public, '*' and a name after two
// characters that group, anything else a user.  Returns the id, -1 unknown.
static int FindPrincipal(const char *text, bool *group)
{
    *group = text[0] == '*';
    // This test must come before the general group case, which would cut "*.*" down to "*" and
    // look for a group of that name. "*.Staff" goes on to the next test and is looked up as
    // "Staff".
    if (strcmp(text, "*.*") == 0)
        return GroupFind("Public");
    // The length test keeps the pointer inside the text: for a lone "*", text + 2 would lie past
    // the terminating zero. Such a text looks up the empty name instead.
    if (*group)
        return GroupFind(strlen(text) >= 2 ? text + 2 : "");
    return UserFind(text);
}

// A label named by the component; a name that matches no label is listed.
static int FindLabel(const char *name)
{
    // An empty name means the block gave no label, which is normal and goes unreported. Callers
    // see the same -1 as for an unknown label and leave the setting alone.
    if (!name[0])
        return -1;
    int id = ClearanceFind(name);
    if (id < 0)
        ReportCounted("Component Loader: a label name that matches no label", name);
    return id;
}

// Copies each certificate text of the block to the wish list under the component's name. The
// signer stays a name as well, so it can be a computer that comes later in the file. isDevice
// tells whether the component name is that of a device or a computer.
static void QueueCertificates(const ComponentRecord *c, bool isDevice)
{
    for (int i = 0; i < c->certCount; i++) {
        const ComponentCertText *t = &c->certs[i];
        CertWish *w = Wishes.certificates.Add();
        CopyText(w->component, sizeof w->component, c->name);
        w->isDevice = isDevice ? 1 : 0;
        w->ownerUserId = t->owner;
        CopyText(w->ca, sizeof w->ca, t->ca);
        CopyText(w->type, sizeof w->type, t->type);
        CopyText(w->date, sizeof w->date, t->date);
        CopyText(w->serial, sizeof w->serial, t->serial);
        w->revoked = t->revoked;
        w->exposed = t->exposed;
    }
}

// Used with code 15 for a computer and 16 for a device. The event holds the caller's name pointer,
// not a copy, so the name must stay valid during the call.
static void LogCreation(int code, const char *name, int errors)
{
    LogEvent event;
    event.type = 7;
    event.code = code;
    ClearLogEvent(&event);
    event.texts[0] = name;
    event.values[0] = errors;
    LogGameEvent(&event);
}

// The domain named by "DomainName:" (made when missing, an Internet domain
// in the zone "WWW"); INVALID_ID when none was named.
static int NamedDomain(const char *name, int zoneId)
{
    if (!name[0])
        return INVALID_ID;
    // The lookup comes before the check for a full table, so a domain that already exists can
    // still be used when no more can be added.
    int domain = DomainFind(name);
    if (domain != INVALID_ID)
        return domain;
    if (DomainTableFull()) {
        ReportCounted("Scenario Loader: too many domains ", name);
        return INVALID_ID;
    }
    // A zone id outside 0 to numZones - 1 gives no zone, and the new domain is then made as a
    // non-Internet one. Only the component that first names a domain decides this; later ones find
    // it above.
    Zone *zone = zoneId >= 0 && zoneId < Enterprise.numZones ? ZoneGetById(zoneId) : nullptr;
    bool internet = zone && TextEqualsNoCase(zone->Name, "WWW");
    return DomainAdd(name, internet, false);
}

// Makes a catalogue row and places nothing, so no workspace, zone or duplicate name is checked.
// The software is taken as listed, without the test against the OS that BuildComputer makes.
// BuildComponent lets a template through without an OS, so osId can be INVALID_ID here.
static int BuildTemplate(ComponentRecord *c)
{
    ConfigRecord config;
    memset(&config, 0, sizeof config);
    CopyText(config.name, sizeof config.name, c->name);
    CopyText(config.description, sizeof config.description, c->description);
    CopyText(config.ency, sizeof config.ency, c->ency);
    config.osId = c->osId;
    config.hardwareId = c->hardwareId;
    config.isNetworkDevice = HardwareIsNetworkDevice(c->hardwareId);
    config.isIdDevice = HardwareIsIdDevice(c->hardwareId);
    // Relies on isNetworkDevice being set two lines up: network hardware is never marked as a
    // server, whatever HardwareIsServer says.
    config.isServer = !config.isNetworkDevice && HardwareIsServer(c->hardwareId);
    config.hasDisk = c->hasDisk;
    config.software = IDSetCreate(1);
    for (int i = 0; i < c->softwareCount; i++)
        IDSetAdd(config.software, c->software[i]);
    config.price = c->cost;
    config.availability = c->availability;
    config.maintenance = c->maintenance;
    config.resale = c->resale;
    // The size is that of the destination, so the settings array of the record must be at least as
    // large as the one in ConfigRecord.
    memcpy(config.settings, c->settings, sizeof config.settings);
    config.listed = c->inCatalogue;
    ConfigAdd(&config);
    return 0;
}

// Places network hardware. Every refusal comes before DeviceCreate, so a return of -1 leaves no
// half-made device behind. After that point a bad name is skipped, and the device is made all the
// same.
static int BuildDevice(ComponentRecord *c)
{
    Workspace spot;
    if (!WorkspaceAt(c->posIndex)) {
        ReportCounted("ComputerLoader: no workspace for component", c->name);
        return -1;
    }
    if (!GetFreeDeviceSpot(c->posIndex, &spot)) {
        ReportCounted("Component Loader: posindex: too many devices in one place, component not made", c->name);
        return -1;
    }
    if (c->assetCount > 0) {
        ReportCounted("Component Loader: assets: no assets allowed on devices, component not made", c->name);
        return -1;
    }
    if (DeviceFind(c->name) >= 0) {
        ReportCounted("Component Loader: name: a second device of this name, component not made", c->name);
        return -1;
    }

    float orientation[3] = {spot.facing, 0, 0};
    // The device takes its cell and facing from the free spot found above. GetFreeDeviceSpot has
    // to succeed first, since spot has no values before that.
    Device *device = DeviceCreate(c->hardwareId, spot.cellX, spot.cellY, 0, 0, 2.55f, orientation);
    int id = DeviceGetId(device);
    device->resale = c->resale;
    device->isStatic = c->isStatic ? 1 : 0;
    device->configStatic = c->configStatic ? 1 : 0;
    device->packetLogs = c->packetLogs ? 1 : 0;
    device->osId = c->osId;
    CopyText(device->name, sizeof device->name, c->name);
    CopyText(device->hwName, sizeof device->hwName,
             c->hwName[0] ? c->hwName : HardwareGetById(c->hardwareId)->displayName);
    AddDeviceToWorkspace(c->posIndex, id);
    // Its networks join the zone it stands in.
    DeviceUpdateZone(device);
    // The id is the lasting handle. The pointer is fetched again after calls that work on the
    // model, and new code added here should do the same before using device.
    device = DeviceGetById(id);

    for (int i = 0; i < c->networkCount; i++) {
        int network = NetworkFind(c->networks[i].name);
        if (network < 0) {
            debugPrint("ReadComputer device cannot find network: %s\n", c->networks[i].name);
            c->errors++;
            continue;
        }
        NetworkAddDevice(NetworkGetById(network), id);
    }

    device = DeviceGetById(id);
    if (c->vpnKeyType[0])
        DeviceSetVPNKeyType(device, c->vpnKeyType);
    VPNBlock *vpn = nullptr;
    // Roots of a device always go to the wish list, even when the computer exists already.
    // BuildComputer differs: it looks each root up first and queues only the missing ones.
    for (int i = 0; i < c->vpnRootCount; i++) {
        VpnRootWish *w = Wishes.vpnRoots.Add();
        w->componentId = id;
        w->kind = WISH_KIND_DEVICE;
        CopyText(w->name, sizeof w->name, c->vpnRoots[i]);
        w->isMyCA = c->vpnMyCA[0] && TextEqualsNoCase(c->vpnRoots[i], c->vpnMyCA);
    }
    // Only a computer built earlier is found here. For a later one the block stays unset, and the
    // choice is carried by the isMyCA flag of the root wish with the same name, if the CA is also
    // among the roots.
    if (c->vpnMyCA[0]) {
        int ca = ComputerFind(c->vpnMyCA);
        if (ca >= 0) {
            vpn = DeviceVPNBlock(id);
            vpn->VPNMyCA = ca;
        }
    }
    QueueCertificates(c, true);

    LogCreation(16, device->name, c->errors);
    debugPrint("Created a new device %s with %2d errors\n", device->name, c->errors);

    // The target is not looked up now, so two devices may name each other in either order. When 20
    // entries are waiting, a further one is reported and its device stays in place unattached.
    if (c->attachDevice[0]) {
        if (pendingDeviceCount < PENDING_DEVICE_LIMIT) {
            pendingDevices[pendingDeviceCount].deviceId = id;
            CopyText(pendingDevices[pendingDeviceCount].target, COMPONENT_TEXT_SIZE, c->attachDevice);
            pendingDeviceCount++;
        } else {
            ReportCounted("Component Loader: more than 20 attached devices, dropped", c->attachDevice);
        }
    }

    if (DeviceIsLinkEncryptor(device)) {
        // Only the first character counts, in either case: "c" becomes 'C' and sets key 2, and "A"
        // sets key 0. Any other character, or an empty text, sets no key.
        char letter = c->leKey[0];
        if (letter >= 'a' && letter <= 'd')
            letter = (char)(letter - 'a' + 'A');
        if (letter >= 'A' && letter <= 'D')
            LinkEncryptorSetKey(device, letter - 'A');
        // An unknown network name leaves the encryptor's side as it was, without a report. The
        // same goes for the plain side below.
        if (c->leEncrypted[0] && NetworkFind(c->leEncrypted) >= 0)
            LinkEncryptorSetEncryptedNetwork(device, NetworkFind(c->leEncrypted));
        if (c->lePlain[0] && NetworkFind(c->lePlain) >= 0)
            LinkEncryptorSetPlainNetwork(device, NetworkFind(c->lePlain));
    }
    if (DeviceIsVPNGateway(device)) {
        vpn = DeviceVPNBlock(id);
        for (int i = 0; i < c->profileCount; i++)
            VPNBlockAddProfile(vpn, &c->profiles[i]);
        // A named but unknown network is stored as INVALID_ID, while an empty name leaves the
        // field untouched.
        if (c->vpnProtected[0])
            vpn->VPNProtectedNetwork = NetworkFind(c->vpnProtected) >= 0 ? NetworkFind(c->vpnProtected) : INVALID_ID;
    }
    // This needs the zone set by DeviceUpdateZone above, both to decide whether a new domain is an
    // Internet one and to supply the domain when the block names none.
    int domain = NamedDomain(c->domainName, device->zone);
    device = DeviceGetById(id);
    device->domain = domain != INVALID_ID ? domain : ZoneGetDomain(device->zone);
    return 0;
}

// The block's entries become access entries of the network on a computer
// with discretionary access control; otherwise Public gets every right.
static void JoinNetworks(Computer *computer, int id, ComponentRecord *c)
{
    // Looked up once for all networks. If there is no such group, the open grant below is left out
    // and the computer still joins.
    int publicGroup = GroupFind("Public");
    for (int i = 0; i < c->networkCount; i++) {
        const ComponentNetworkBlock *n = &c->networks[i];
        int networkId = NetworkFind(n->name);
        // The first half of the test keeps an unknown name apart: if internetNetworkId were
        // negative too, a failed lookup would match it and be reported as the Internet instead of
        // as not found.
        if (networkId >= 0 && networkId == internetNetworkId) {
            ReportCounted("Component Loader: Network: the Internet cannot attach to a computer directly, network dropped",
                          c->name);
            continue;
        }
        if (networkId < 0) {
            ReportCounted("ReadComputer computer cannot find network:", n->name);
            continue;
        }
        NetworkAddComputer(NetworkGetById(networkId), id);
        computer = ComputerGetById(id);
        // The access entry of a network can be looked up only after the computer has joined it.
        // The index is a place in the computer's access list, not the network id. Entry 0 is the
        // one BuildAccounts writes to. With no entry there is nothing to set rights or labels on.
        int access = ComputerGetNetworkAccessIndex(computer, networkId);
        if (access < 0)
            continue;
        // Without discretionary access control the listed entries are ignored, not merged: Public
        // gets the full mask even when the block names users.
        if (n->entryCount == 0 || !ComputerHasDAC(computer)) {
            if (publicGroup >= 0)
                ComputerSetGroupAccess(computer, publicGroup, access, RIGHTS_MASK_ALL);
        } else {
            for (int e = 0; e < n->entryCount; e++) {
                bool group;
                int principal = FindPrincipal(n->entries[e].name, &group);
                int mask = RightsStringToMask(n->entries[e].rights, 0);
                // An unknown principal costs only its own entry. It raises the error count shown
                // in the creation log, and the remaining entries are still granted.
                if (principal < 0) {
                    ReportListed(group ? "Component Loader Network - Cannot find group for computer"
                                       : "Component Loader Network - Cannot find user for computer",
                                 c->name);
                    c->errors++;
                } else if (group) {
                    ComputerSetGroupAccess(computer, principal, access, mask);
                } else {
                    ComputerSetUserAccess(computer, principal, access, mask);
                }
            }
        }
        // Labels sit on the same entry as the rights just granted. In RightsSetLabel, 0 selects
        // secrecy and 1 integrity.
        Rights *entry = ComputerGetAccessEntry(computer, access);
        if (!entry)
            continue;
        int slSecrecy = FindLabel(n->slSecrecy), slIntegrity = FindLabel(n->slIntegrity);
        if (slSecrecy >= 0)
            RightsSetLabel(entry, 0, slSecrecy);
        if (slIntegrity >= 0)
            RightsSetLabel(entry, 1, slIntegrity);
        int maxS = FindLabel(n->maxSecrecy), minS = FindLabel(n->minSecrecy);
        int maxI = FindLabel(n->maxIntegrity), minI = FindLabel(n->minIntegrity);
        // A range needs both ends. With a maximum but no known minimum, neither is stored and
        // connectType is not changed by this pair. Secrecy and integrity are judged separately,
        // and either full pair is enough to set connectType to 1.
        if (maxS >= 0 && minS >= 0) {
            entry->maxSecrecyLabel = maxS;
            entry->minSecrecyLabel = minS;
            entry->connectType = 1;
        }
        if (maxI >= 0 && minI >= 0) {
            entry->maxIntegrityLabel = maxI;
            entry->minIntegrityLabel = minI;
            entry->connectType = 1;
        }
    }
}

// Creates one application for each PKI block and queues the CA names it refers to. The user,
// software and goal ids in the block are already resolved; only roots and the own CA are still
// names.
static void BuildPKIApps(int id, const ComponentRecord *c)
{
    for (int i = 0; i < c->pkiCount; i++) {
        const ComponentPKIBlock *p = &c->pki[i];
        // The three kinds exclude each other. Type 22 without ssl is an email profile; the same
        // type with ssl falls through to the client test, and whatever is no client becomes a
        // server.
        bool email = p->softwareType == 22 && !p->ssl;
        bool client = !email && SoftwareTypeIsClient(p->softwareType);
        bool server = !email && !client;
        PKIApp *app = email ? EmailProfileCreate(id, p->user) : client ? ClientPKIAppAdd(id) : ServerPKIAppAdd(id);
        app->User = p->user;
        app->softwareType = p->softwareType;
        app->useCard = p->useCard;
        app->exposedKey = p->exposedKey;
        app->ssl = p->ssl;
        app->promiscRoots = p->promiscRoots;
        app->index = p->index;
        app->measuredBoot = p->measuredBoot;
        // Pairs each goal set of the application with its list in the block, so that one loop
        // fills all five. A new goal set needs only another row here.
        const struct {
            IDSet *set;
            const ComponentGoalList *list;
        } goalLists[] = {{app->encryptGoals, &p->encrypt}, {app->signGoals, &p->sign},
                         {app->selfOKGoals, &p->selfOK}, {app->crlGoals, &p->crl}, {app->goal, &p->goal}};
        for (const auto &g : goalLists)
            for (int k = 0; k < g.list->count; k++)
                IDSetAdd(g.set, g.list->ids[k]);
        if (server) {
            app->proxyFor = p->proxyFor;
            // Assets past PKI_SSL_ASSET_LIMIT are left out silently, which keeps the writes inside
            // the array of the application.
            for (int s = 0; s < p->sslAssetCount && s < PKI_SSL_ASSET_LIMIT; s++) {
                SSLAssetEntry *e = &app->sslAssets[app->sslAssetCount++];
                const ComponentSSLAsset *from = &p->sslAssets[s];
                e->asset = from->asset;
                e->useSSL = from->useSSL;
                e->requiresTLS = from->requiresTLS;
                e->userAuthentication = from->userAuthentication;
                CopyText(e->policy, sizeof e->policy, from->policy);
                // The count must be 0 before SSLAssetAddPair adds the domain and group pairs one
                // by one.
                e->pairCount = 0;
                for (int k = 0; k < from->pairCount; k++)
                    SSLAssetAddPair(e, from->domains[k], from->groups[k]);
            }
        }
        for (int r = 0; r < p->rootCount; r++)
            AddPkiAppNameWish(p->user, id, p->roots[r], p->softwareType, false, server);
        // A named CA wins. Without one, a server or email application that uses a card still gets
        // an own-CA wish with an empty name; a client gets none.
        if (p->hasMyCA)
            AddPkiAppNameWish(p->user, id, p->myCA, p->softwareType, true, server);
        else if (p->useCard && (server || email))
            AddPkiAppNameWish(p->user, id, "", p->softwareType, true, server);
    }
}

// Gives the listed accounts access to entry 0 of the computer, then fills its group and label
// profiles. Unknown names are listed and counted, and the loop goes on. JoinNetworks handles the
// access entries of networks; this function leaves those alone.
static void BuildAccounts(Computer *computer, int id, ComponentRecord *c)
{
    for (int i = 0; i < c->localAccountCount; i++) {
        const char *name = c->localAccounts[i];
        // Public is passed over without a report, so listing it gives no access here.
        if (strcmp(name, "*.*") == 0)
            continue;
        bool group;
        int principal = FindPrincipal(name, &group);
        if (principal < 0) {
            ReportListed(group ? "Component Loader Local - Cannot find group for computer"
                               : "Component Loader Local - Cannot find user for computer",
                         c->name);
            c->errors++;
        } else if (group) {
            ComputerSetGroupAccess(computer, principal, 0, 11);
        } else {
            ComputerSetUserAccess(computer, principal, 0, 11);
        }
        computer = ComputerGetById(id);
    }
    for (int i = 0; i < c->groupProfileCount; i++) {
        int group = GroupFind(c->groupProfile[i]);
        if (group < 0) {
            ReportListed("Component Loader Local - Cannot find group for computer", c->name);
            c->errors++;
        } else {
            IDSetAdd(computer->groupProfile, group);
        }
    }
    for (int i = 0; i < c->labelProfileCount; i++) {
        int label = ClearanceFind(c->labelProfile[i]);
        if (label < 0) {
            ReportListed("Component Loader Local - Cannot find clearance for computer", c->name);
            c->errors++;
        } else {
            IDSetAdd(computer->clearanceProfile, label);
        }
    }
    // With this option the computer admits the zone user of every zone that has one, not just of
    // the zone it stands in.
    if (ZoneAccessEquip) {
        for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
            Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
            if (zone && zone->zoneUser >= 0)
                ComputerSetUserAccess(ComputerGetById(id), zone->zoneUser, 0, 11);
        }
    }
}

// The access wishes of the block's procedural settings and its label range.
static void BuildRecipe(Computer *computer, ComponentRecord *c)
{
    // A computer without a recipe takes neither the wishes nor the label range, and nothing is
    // reported.
    Recipe *recipe = (Recipe *)computer->recipe;
    if (!recipe)
        return;
    for (int i = 0; i < c->accessWishCount; i++) {
        // The record holds positions in Wishes.componentAccess, not the wishes themselves. A
        // position outside that list is skipped.
        int serial = c->accessWishes[i];
        if (serial < 0 || serial >= Wishes.componentAccess.count)
            continue;
        const ComponentAccessWish *w = &Wishes.componentAccess.items[serial];
        // The whole text is tried as a user first. "*.Staff" normally matches none and is then
        // looked up as the group "Staff".
        int user = UserFind(w->name);
        if (user >= 0) {
            RecipeAddUser(recipe, user, (int)w->mask);
            // A zero deny mask means nothing was denied, so the don't-care setting of the recipe
            // is not touched.
            if (w->denyMask)
                RecipeSetUserDontCare(recipe, user, (int)w->denyMask);
            continue;
        }
        const char *groupName = strcmp(w->name, "*.*") == 0 ? "Public" : strlen(w->name) >= 2 ? w->name + 2 : "";
        int group = GroupFind(groupName);
        if (group >= 0) {
            RecipeAddGroup(recipe, group, (int)w->mask);
            if (w->denyMask)
                RecipeSetGroupDontCare(recipe, group, (int)w->denyMask);
            continue;
        }
        debugPrint("BAD WISH: %s not valid group or user in computer %s", w->name, c->name);
        c->errors++;
        char message[COMPONENT_TEXT_SIZE + 64];
        snprintf(message, sizeof message, "BAD WISH: not valid group or user in computer %s", c->name);
        ReportCounted(message, w->name);
    }
    int minS = FindLabel(c->procMinSecrecy), maxS = FindLabel(c->procMaxSecrecy);
    int minI = FindLabel(c->procMinIntegrity), maxI = FindLabel(c->procMaxIntegrity);
    // One known end is enough here, and the other is passed on as -1. JoinNetworks is stricter and
    // ignores a range with one end missing.
    if (minS >= 0 || maxS >= 0)
        RecipeSetLabelRange(recipe, 0, minS, maxS);
    if (minI >= 0 || maxI >= 0)
        RecipeSetLabelRange(recipe, 1, minI, maxI);
}

// Places a computer or an id device. The checks up to ComputerCreate refuse the whole component
// with -1 and leave nothing to undo. Later problems cost only the item concerned. Zone, networks,
// policies, accounts and recipe then follow in that order, since later steps read what earlier
// ones set.
static int BuildComputer(ComponentRecord *c)
{
    // The word names a certificate's own signer.
    if (TextEqualsNoCase(c->name, "self-signed")) {
        ReportCounted("Component Loader: name: 'self-signed' is no computer name, component not made", c->name);
        return -1;
    }
    Workspace w;
    if (!GetWorkspace(c->posIndex, &w)) {
        ReportCounted("ComputerLoader: no workspace for component", c->name);
        return -1;
    }
    bool idDevice = HardwareIsIdDevice(c->hardwareId);
    bool checkpoint = w.type == WORKSPACE_TYPE_CHECKPOINT;
    Workspace spot;
    // Id devices, and anything at a checkpoint, use the id-device spot; other computers need the
    // ordinary computer slot. Either call fills spot, which gives the cell and facing used below.
    if (checkpoint || idDevice) {
        if (!GetIdDeviceSpot(c->posIndex, &spot)) {
            ReportCounted("Component Loader: posindex: a second id device in the workspace, component not made",
                          c->name);
            return -1;
        }
    } else if (!WorkspaceHasFreeComputerSlot(c->posIndex, &spot)) {
        ReportCounted("Component Loader: posindex: a second computer in the workspace, component not made", c->name);
        return -1;
    }
    // A computer stands in a zone: the main zone when its spot lies in none,
    // but without any zone read yet it cannot be placed.
    if (ZoneGetMainId() < 0) {
        ReportCounted("Component Loader: no zone read before the component, component not made", c->name);
        return -1;
    }
    if (ComputerFind(c->name) >= 0) {
        ReportCounted("Component Loader: name: a second computer of this name, component not made", c->name);
        return -1;
    }
    // Not a reason to refuse: clearing the count in the record makes JoinNetworks do nothing, and
    // the device is still made.
    if (idDevice && c->networkCount > 0) {
        ReportCounted("Component Loader: Network: an id device joins no network, its networks dropped", c->name);
        c->networkCount = 0;
    }
    if (ComputerTableFull()) {
        ReportCounted("ComputerLoader: no room for more computers", c->name);
        return -1;
    }
    HardwareRow *hardware = HardwareGetById(c->hardwareId);
    // Hardware with no OS set at all is treated like hardware that lacks this OS, so the component
    // is refused.
    if (!hardware->availOSSet || !IDSetIsMember(hardware->availOSSet, c->osId)) {
        ReportCounted("ComputerLoader: the hardware cannot run the os of computer", c->name);
        return -1;
    }

    // The height depends on what the computer stands on. At a furnished place in the MS3B office,
    // position 5 gives 2.3 and position 6 gives 2.35; in other offices both give 2.35. An
    // unfurnished place keeps 0.05, and a checkpoint gives 3.25 whether furnished or not.
    float height = 0.05f;
    if (checkpoint)
        height = 3.25f;
    else if (w.furnished)
        height = (OfficeType.mainOffice == MAIN_OFFICE_MS3B && c->posIndex <= 5) ? 2.3f : 2.35f;
    float orientation[3] = {spot.facing, 0, 0};
    Computer *computer =
        ComputerCreate(c->osId, c->hardwareId, spot.cellX, spot.cellY, 0, 0, height, orientation);
    int id = ComputerGetId(computer);
    CopyText(computer->name, sizeof computer->name, c->name);
    CopyText(computer->hwName, sizeof computer->hwName, c->hwName[0] ? c->hwName : hardware->displayName);
    computer->resale = c->resale;
    computer->availability = c->availability;
    computer->isStatic = c->isStatic ? 1 : 0;
    computer->configStatic = c->configStatic ? 1 : 0;
    computer->noScrap = c->noScrap ? 1 : 0;
    computer->hasDisk = c->hasDisk ? 1 : 0;
    computer->publicCA = c->publicCA ? 1 : 0;
    computer->packetLogs = c->packetLogs ? 1 : 0;
    computer->cost = c->cost;
    CopyText(computer->description, sizeof computer->description, c->description);
    CopyText(computer->creationTime, sizeof computer->creationTime, FormatGameTime());
    if (idDevice)
        AttachIdDeviceToWorkspace(c->posIndex, id);
    else
        AttachComputerToWorkspace(c->posIndex, id, true, false);
    debugPrint("Creating Computer %s (%d)\n", c->name, id);

    computer = ComputerGetById(id);
    OSRow *os = OSGetById(c->osId);
    for (int i = 0; i < c->softwareCount; i++) {
        // Software the OS does not offer is dropped and reported, but the computer is kept. An OS
        // without a software set accepts none.
        if (!os->availSoftwareSet || !IDSetIsMember(os->availSoftwareSet, c->software[i])) {
            ReportCounted("ComputerLoader: software does not run on the os of computer", c->name);
            continue;
        }
        ComputerAddSoftware(computer, c->software[i]);
    }
    // Runs before the networks are joined, and sets the zone that NamedDomain reads near the end.
    ComputerUpdateZone(computer);

    JoinNetworks(computer, id, c);
    computer = ComputerGetById(id);

    for (int i = 0; i < c->authServerCount; i++) {
        // A server built earlier is linked at once, and one not found yet waits in the wish list.
        // The order of components in the file therefore need not follow who relies on whom.
        int server = ComputerFind(c->authServers[i]);
        if (server >= 0) {
            ComputerAddAuthServer(computer, server);
        } else {
            AuthServerWish *wish = Wishes.authServers.Add();
            wish->computerId = id;
            CopyText(wish->name, sizeof wish->name, c->authServers[i]);
        }
    }
    for (int i = 0; i < c->vpnRootCount; i++) {
        int root = ComputerFind(c->vpnRoots[i]);
        bool isMyCA = c->vpnMyCA[0] && TextEqualsNoCase(c->vpnRoots[i], c->vpnMyCA);
        if (root >= 0) {
            VPNBlock *vpn = ComputerVPNBlock(id);
            // For a computer that exists already, the root goes straight into the VPN block,
            // together with the own-CA choice. Otherwise both travel in one wish, marked as coming
            // from a computer because component ids of devices use the same field.
            IDSetAdd(vpn->VPNRootList, root);
            if (isMyCA)
                vpn->VPNMyCA = root;
        } else {
            VpnRootWish *wish = Wishes.vpnRoots.Add();
            wish->componentId = id;
            wish->kind = WISH_KIND_COMPUTER;
            CopyText(wish->name, sizeof wish->name, c->vpnRoots[i]);
            wish->isMyCA = isMyCA ? 1 : 0;
        }
    }
    BuildPKIApps(id, c);
    QueueCertificates(c, false);

    computer = ComputerGetById(id);
    // The index is itself the policy id: a non-zero settings[3] adds policy 3.
    for (int s = 0; s < POLICY_COUNT; s++)
        if (c->settings[s])
            ComputerAddPolicy(computer, s);
    BuildAccounts(computer, id, c);
    computer = ComputerGetById(id);
    BuildRecipe(computer, c);

    // A negative user means nobody is assigned. The full grant on entry 0 is left out when the
    // block has its own list of authentication servers, but the user is assigned in both cases.
    if (c->user >= 0) {
        if (DefaultWSaccounts && !c->hasAuthServerList)
            ComputerSetUserAccess(computer, c->user, 0, RIGHTS_MASK_ALL);
        computer->assignedUser = c->user;
    }
    for (int i = 0; i < c->assetCount; i++)
        ComputerPutAsset(ComputerGetById(id), c->assets[i], "SCENARIO_FILE");

    computer = ComputerGetById(id);
    // The count covers the bad names met so far in networks, accounts and recipe. Problems sent
    // through ReportCounted alone, such as dropped software, do not raise it.
    LogCreation(15, computer->name, c->errors);
    debugPrint("Created a new computer %s with %2d errors\n", computer->name, c->errors);

    computer->workload = c->maintenance;
    ComputerApplyAuthentication(computer);
    AlignWorkspaceComputer(c->posIndex);
    AlignCheckpointDevice(c->posIndex);
    computer = ComputerGetById(id);
    // The VPN block is asked for only when the record has something to put in it.
    if (c->profileCount > 0 || c->vpnProtected[0] || c->hasVpnMeasuredBoot) {
        VPNBlock *vpn = ComputerVPNBlock(id);
        for (int i = 0; i < c->profileCount; i++)
            VPNBlockAddProfile(vpn, &c->profiles[i]);
        if (c->vpnProtected[0])
            vpn->VPNProtectedNetwork = NetworkFind(c->vpnProtected) >= 0 ? NetworkFind(c->vpnProtected) : INVALID_ID;
        if (c->hasVpnMeasuredBoot)
            vpn->VPNMeasuredBoot = (uint8_t)c->vpnMeasuredBoot;
    }
    if (c->vpnKeyType[0])
        ComputerSetVPNKeyType(computer, c->vpnKeyType);
    if (c->selectedAssetCount > 0) {
        if (!computer->selectedDatabases)
            computer->selectedDatabases = VectorCreate(1);
        for (int i = 0; i < c->selectedAssetCount; i++)
            VectorAdd(computer->selectedDatabases, c->selectedAssets[i]);
    }
    CopyText(computer->malwareNote, sizeof computer->malwareNote, c->malware);
    int domain = NamedDomain(c->domainName, computer->zone);
    computer = ComputerGetById(id);
    // Unlike a device, a computer without a named domain keeps the domain it has at this point;
    // the zone's domain is not looked up here.
    if (domain != INVALID_ID)
        computer->domain = domain;
    computer->reimageCount = c->reimageCount;
    computer->replaceDriveCount = c->replaceDriveCount;
    if (c->turnedOff)
        ComputerSetPower(computer, true);
    return 0;
}

// Entry point for a finished component block. Returns 0 when something was made and -1 when the
// component was refused, with the reason reported. The hardware decides between device and
// computer, so its id is tested before anything else.
int BuildComponent(ComponentRecord *c)
{
    // A component needs its hardware, and a computer its OS; an unknown or
    // missing one has been listed and makes nothing.
    if (c->hardwareId == INVALID_ID) {
        // Only a block that names no hardware is reported here. A name that was given but not
        // known is in the list already, and a second report would count it twice.
        if (!c->hardwareNamed)
            ReportCounted("ComputerLoader: no hardware for computer", c->name);
        return -1;
    }
    bool device = HardwareIsNetworkDevice(c->hardwareId);
    // Network devices and templates may lack an OS; only a computer to be placed is refused for
    // it.
    if (!device && c->osId == INVALID_ID && !c->isTemplate) {
        if (!c->osNamed)
            ReportCounted("ComputerLoader: no os for computer", c->name);
        return -1;
    }
    // Tested before the device branch, so that a template of network hardware becomes a catalogue
    // row and is not placed.
    if (c->isTemplate)
        return BuildTemplate(c);
    return device ? BuildDevice(c) : BuildComputer(c);
}

// Sets an existing computer at a workspace. The result tells whether the workspace still has a
// free computer slot afterwards, not whether the placing worked. It is also false when there is no
// entity or computer, and then the name outputs are not written.
bool PlaceComputerOnWorkspace(Entity *entity, int index, Workspace *workspace, bool checkNetworks,
                              const char **name, const char **displayName)
{
    (void)workspace;
    if (!entity)
        return false;
    int id = entity->modelId;
    Computer *computer = ComputerGetById(id);
    if (!computer)
        return false;
    // The caller gets a pointer into the computer's own record, not a copy, so it must not outlive
    // that record.
    if (name)
        *name = computer->name;
    if (displayName)
        *displayName = computer->hwName;
    ComputerUpdateZone(computer);
    computer = ComputerGetById(id);
    if (checkNetworks) {
        Zone *zone = computer->zone >= 0 ? ZoneGetById(computer->zone) : nullptr;
        // Runs from the end because removal shrinks the set. With three networks, removing the one
        // at index 1 leaves index 0 in place for the next round; counting upwards would skip the
        // entry that moved down.
        for (int i = IDSetSize(computer->networks) - 1; i >= 0; i--) {
            int networkId = IDSetGet(computer->networks, i);
            // Outside any zone there is no exclusion list, and only NetworkCanAddComputer decides.
            bool excluded = zone && IDSetIsMember(zone->ExcludeNetwork, networkId);
            if (excluded || !NetworkCanAddComputer(networkId, id))
                NetworkRemoveComputer(NetworkGetById(networkId), id);
            computer = ComputerGetById(id);
        }
    }
    bool isIdDevice = ComputerIsIdDevice(computer);
    // Zone policies are taken over only by an ordinary computer that lies in a zone and is placed
    // without the network check. The other cases are just attached. The zone test also guards the
    // lookup below, which needs a valid zone id.
    if (computer->zone < 0 || checkNetworks || isIdDevice) {
        if (isIdDevice)
            AttachIdDeviceToWorkspace(index, id);
        else
            AttachComputerToWorkspace(index, id, false, true);
    } else {
        Zone *zone = ZoneGetById(computer->zone);
        for (int i = 0; i < IDSetSize(zone->policySet); i++) {
            int setting = IDSetGet(zone->policySet, i);
            const PolicyEffect *effect = PolicyGetById(setting);
            // Settings of the physical class belong to the zone itself and are not copied to the
            // computer.
            if (effect && effect->settingClass != POLICY_CLASS_PHYSICAL)
                ComputerAddPolicy(computer, setting);
        }
        Recipe *recipe = (Recipe *)computer->recipe;
        if (recipe) {
            // Replaces the label ranges of the recipe with those of the zone; a range set earlier
            // from the block does not survive.
            RecipeSetLabelRange(recipe, 0, zone->recipe.minSecrecyLabel, zone->recipe.maxSecrecyLabel);
            RecipeSetLabelRange(recipe, 1, zone->recipe.minIntegrityLabel, zone->recipe.maxIntegrityLabel);
        }
        AttachComputerToWorkspace(index, id, false, true);
        // Comes last, after the policies and label ranges of the zone are in place.
        ComputerSyncUserSettings(ComputerGetById(id));
    }
    // A CRL server placed in play publishes its list at once (a load does
    // it for all once the file is read).
    if (scenarioLoaded)
        CRLEnsureAsset(id);
    return WorkspaceHasFreeComputerSlot(index, nullptr);
}
