// The VPN configuration and tester dialogs and the certificate signing and
// validation dialogs.
#include "model/vpn_dialogs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/vpn_profiles.h"
#include "model/zones.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "shell/java_dialogs.h"

namespace {

// Runs the VPN and certificate dialogs with the Java side and works out the texts they show.
// VPNClientDialog writes the block out, waits for an answer, reads the edits back into the model
// and may open the tester or the root validation before it waits again. The tester functions turn
// chosen names into ids, then run VPNConfigCompatible, VPNConnectionCheck and
// displayProtectionType in that order; a check that fails ends the run with its reason in the
// shared text buffer. The certificate dialogs build lists whose row order must match the numbers
// Java answers with.
enum { VPN_SCREEN = 17, KIND_COMPONENT = 2, KIND_DEVICE = 12, SUFFIX_LIMIT = 3840, EMAIL_CLIENT_TYPE = 22 };

void Say(char *text, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void Say(char *text, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // Cuts the message to the buffer and terminates it, so long names shorten a sentence instead
    // of running past the end.
    vsnprintf(text, size, format, args);
    va_end(args);
}

// The %s conversion needs a real string, so a null name is printed as nothing.
const char *Or(const char *text) { return text ? text : ""; }

// Looks up the owner before asking for its block, because the block accessors would create an
// entry even for an id without an owner. Returns null when the owner is not found.
VPNBlock *BlockOf(int id, bool device)
{
    if (device)
        return ExchangeDevice(id) ? DeviceVPNBlock(id) : nullptr;
    return ExchangeComputer(id) ? ComputerVPNBlock(id) : nullptr;
}

// Turns a name picked in a dialog into an id. An empty or unknown name, a placeholder and a
// component that ExchangeComputer does not return all give INVALID_ID, so callers need only one
// test.
int LiveComputerNamed(const char *name)
{
    if (!name || !name[0])
        return INVALID_ID;
    int id = ComputerFind(name);
    return id >= 0 && ExchangeComputer(id) && !IsPlaceholder(name) ? id : INVALID_ID;
}

int LiveDeviceNamed(const char *name)
{
    if (!name || !name[0])
        return INVALID_ID;
    int id = DeviceFind(name);
    return id >= 0 && ExchangeDevice(id) && !IsPlaceholder(name) ? id : INVALID_ID;
}

// The zone whose key set a VPN end's keys join: its own, the main zone for
// a zone of the main office.
int KeyZone(int id, bool device)
{
    int zone = INVALID_ID;
    if (device) {
        if (Device *d = ExchangeDevice(id))
            zone = d->zone;
    } else if (Computer *c = ExchangeComputer(id)) {
        zone = c->zone;
    }
    // A zone without an offsite office counts as part of the main office, as does an owner with no
    // zone, so they share the key set of the main zone.
    if (zone < 0 || ZoneGetOffsiteOffice(zone) == INVALID_ID)
        zone = ZoneGetMainId();
    // Folds any negative result into INVALID_ID.
    return zone >= 0 ? zone : INVALID_ID;
}

// Merges the key ids of the block's profiles into the zone's set, which is created on first need.
// Keys are only added here; one that a profile no longer uses stays in the zone's set.
void AddKeysToZone(int id, bool device, const VPNBlock *block)
{
    int zoneId = KeyZone(id, device);
    Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    if (!zone || !block)
        return;
    if (!zone->KeySet)
        zone->KeySet = IDSetCreate(4);
    IDSet *keys = VPNProfileGetKeyIds(block);
    // The zone's set is both an input and the result, so the keys it already holds are kept.
    IDSetUnion(zone->KeySet, keys, zone->KeySet);
    IDSetDestroy(keys);
}

bool WriteStart(int id, bool device)
{
    return device ? WriteVpnGatewayData(id) : WriteVpnClientData(id);
}

// A star in the profile accepts any LAN; otherwise the names must be equal, including case.
bool LanPasses(const char *profileLan, const char *lan) { return strcmp(profileLan, "*") == 0 || strcmp(profileLan, lan) == 0; }

// The star is tested first, so it passes even when the host id has no component; a named host
// needs a live component to compare with.
bool HostPasses(const char *profileHost, int host)
{
    return strcmp(profileHost, "*") == 0 || (ExchangeComputer(host) && strcmp(profileHost, ComputerNameOf(host)) == 0);
}

} // namespace

// Tests what can be judged from the two blocks alone, before any host or LAN matters. The first
// failing test writes its sentence and returns false, so the order decides which of several
// problems the player sees. When a block is null the result is false with an empty text.
bool VPNConfigCompatible(const VPNBlock *a, const char *nameA, const VPNBlock *b, const char *nameB, char *text,
                         size_t size)
{
    text[0] = '\0';
    if (!a || !b)
        return false;
    // Roots are needed only for public key management; a block with a shared secret passes with an
    // empty list.
    if (a->keyType == 1 && IDSetSize(a->VPNRootList) == 0) {
        Say(text, size, "%s configured to use public key management but it has no installed roots.", Or(nameA));
        return false;
    }
    if (b->keyType == 1 && IDSetSize(b->VPNRootList) == 0) {
        Say(text, size, "%s configured to use public key management but it has no installed roots.", Or(nameB));
        return false;
    }
    // From here on both ends have the same key type, so the CA tests below apply either to both or
    // to neither.
    if (a->keyType != b->keyType) {
        Say(text, size, "One component configured for symmetric key while the other is configured for public key.");
        return false;
    }
    if (a->profileCount == 0) {
        Say(text, size, "%s has no defined connection profiles.", Or(nameA));
        return false;
    }
    if (b->profileCount == 0) {
        Say(text, size, "%s has no defined connection profiles.", Or(nameB));
        return false;
    }
    // Having roots is not enough: they let this end validate others, while its own CA is what the
    // other end must be able to validate.
    if (a->keyType == 1 && a->VPNMyCA == INVALID_ID) {
        Say(text, size, "%s configured to use public key management but no CA has been selected to issue it a certificate",
            Or(nameA));
        return false;
    }
    if (b->keyType == 1 && b->VPNMyCA == INVALID_ID) {
        Say(text, size, "%s configured to use public key management but no CA has been selected to issue it a certificate",
            Or(nameB));
        return false;
    }
    return true;
}

// Picks A's first profile that fits the local and remote host, then walks B's profiles for one
// that fits in the other direction and agrees in protection and keys. A null LAN marks an end that
// is itself the VPN client, so its place tests are skipped. Returns true with the protection in
// kind, which may be null; on failure kind is 0 and the text says why, or is empty if a block is
// null.
bool VPNConnectionCheck(const VPNBlock *a, const char *nameA, const char *lanA, const VPNBlock *b,
                        const char *nameB, int hostA, int hostB, const char *lanB, char *text, size_t size,
                        int *kind)
{
    text[0] = '\0';
    if (kind)
        *kind = 0;
    if (!a || !b)
        return false;
    // An end without a protected network counts as switched off, whatever its profiles say.
    if (a->VPNProtectedNetwork == INVALID_ID) {
        Say(text, size, "VPN not enabled in %s (no encrypted network).", Or(nameA));
        return false;
    }
    if (b->VPNProtectedNetwork == INVALID_ID) {
        Say(text, size, "VPN not enabled in %s (no encrypted network).", Or(nameB));
        return false;
    }
    const char *hostAName = ComputerNameOf(hostA);
    const char *hostBName = ComputerNameOf(hostB);
    // A's first profile that passes its own tests.
    const ConnectionProfile *pa = nullptr;
    // These remember whether the two halves of the test were ever met, perhaps by different
    // profiles. If profile 0 fits only the local host and profile 1 only the remote one, both
    // flags are true while no profile is chosen, which leads to the message with AND.
    bool suitableA = false, matchedB = false;
    for (int i = 0; i < a->profileCount && i < VPN_PROFILE_LIMIT && !pa; i++) {
        const ConnectionProfile *p = &a->profiles[i];
        // Both LAN and host must pass. For a client end there is no LAN behind it, so any profile
        // is in the right place.
        bool place = !lanA || (LanPasses(p->lanName, lanA) && HostPasses(p->hostName, hostA));
        bool matches = VPNProfileMatches(p, hostB);
        suitableA = suitableA || place;
        matchedB = matchedB || matches;
        if (place && matches)
            pa = p;
    }
    if (!pa) {
        // The local side is reported first: a failure there is named even if some profile does
        // match the remote host.
        if (!suitableA)
            Say(text, size, "%s has no protection profiles that permit any communication with %s over %s.", Or(nameA),
                hostAName, Or(lanA));
        else if (matchedB)
            Say(text, size, "%s has no protection profiles that permit communication with %s over %s AND with %s.",
                Or(nameA), hostAName, Or(lanA), hostBName);
        else
            Say(text, size, "%s has no protection profiles that permit any communication with remote computer %s.",
                Or(nameA), hostBName);
        return false;
    }
    int k = VPNProtectionKind(pa);
    bool isProtected = false;
    bool suitableB = false, matchedA = false;
    for (int i = 0; i < b->profileCount && i < VPN_PROFILE_LIMIT; i++) {
        const ConnectionProfile *p = &b->profiles[i];
        bool place = !lanB || (LanPasses(p->lanName, lanB) && HostPasses(p->hostName, hostB));
        // For a client as B both tests pass at once, so its first profile is compared with A's
        // choice straight away, without a look at the host it names.
        bool matches = !lanB || VPNProfileMatches(p, hostA);
        suitableB = suitableB || place;
        matchedA = matchedA || matches;
        if (!place || !matches)
            continue;
        int kb = VPNProtectionKind(p);
        // Kind B on either side ends the search without protection. If no text has been written by
        // then, the general messages after the loop supply one.
        if (kb == VPN_KIND_B || k == VPN_KIND_B)
            break;
        // Equal kinds settle the matter whether or not the keys agree, because the loop ends after
        // this branch. Only a difference in kind lets the search go on to B's next profile.
        if (kb == k) {
            if (VPNKeysMatch(a, b, pa, p)) {
                isProtected = true;
            } else if (a->keyType == 1) {
                uint32_t flags[2] = {0, 0};
                // Finds the end to blame for a public key failure. If A's roots do validate B's
                // CA, the trouble must lie in the other direction, so B's roots are named;
                // otherwise A's are.
                if (CertChainValidates(a->VPNRootList, b->VPNMyCA, flags, false))
                    Say(text, size, "Roots installed in %s cannot validate certificate used by %s.", Or(nameB), Or(nameA));
                else
                    Say(text, size, "Roots installed in %s cannot validate certificate used by %s.", Or(nameA), Or(nameB));
            } else {
                Say(text, size, "Symmetric keys for first matching connection profile don't match.");
            }
            break;
        }
        Say(text, size, "Protection type mismatch in local and remote profiles.  Remote requires %s", p->protection);
    }
    // A more exact reason from the loop is kept; these sentences only fill an empty text, with the
    // same three cases as for A above.
    if (!isProtected && !text[0]) {
        if (!suitableB)
            Say(text, size, "%s has no protection profiles that permit any communication with %s over %s.", Or(nameB),
                hostBName, Or(lanB));
        else if (matchedA)
            Say(text, size, "%s has no protection profiles that permits communication with %s over %s AND with %s.",
                Or(nameB), hostBName, Or(lanB), hostAName);
        else
            Say(text, size, "%s has no protection profiles that permit any communication with remote computer %s.",
                Or(nameB), hostAName);
    }
    // Reports A's kind, which equals that of the B profile that was accepted.
    if (isProtected && kind)
        *kind = k;
    return isProtected;
}

// Tells whether the block's owner would itself protect traffic to the component. The first
// matching profile decides alone: if it is clear, the answer is false even when a later match
// would encrypt.
bool VPNProfilesCoverComponent(const VPNBlock *block, int componentId)
{
    if (!block || block->VPNProtectedNetwork == INVALID_ID)
        return false;
    for (int i = 0; i < block->profileCount && i < VPN_PROFILE_LIMIT; i++)
        if (VPNProfileMatches(&block->profiles[i], componentId)) {
            int k = VPNProtectionKind(&block->profiles[i]);
            return k == VPN_KIND_EA || k == VPN_KIND_A || k == VPN_KIND_B;
        }
    return false;
}

// Writes the final sentence for a connection that passed the checks. A clear connection is
// reported as unprotected and drops the suffix; a kind not listed here leaves the text empty.
void displayProtectionType(int kind, const char *nameA, const char *nameB, const char *suffix, char *text,
                           size_t size)
{
    char cut[SUFFIX_LIMIT + 1];
    // The suffix is copied before the text is emptied, so a suffix lying in the text buffer would
    // still be read whole. At most 3840 characters of it are kept.
    snprintf(cut, sizeof cut, "%s", Or(suffix));
    text[0] = '\0';
    if (kind == VPN_KIND_EA)
        Say(text, size, "Connection between %s and %s protected via encryption and authentication %s", Or(nameA),
            Or(nameB), cut);
    else if (kind == VPN_KIND_A)
        Say(text, size, "Connection between %s and %s protected via authentication %s", Or(nameA), Or(nameB), cut);
    else if (kind == VPN_KIND_CLEAR)
        Say(text, size, "Connection between %s and %s is unprotected.", Or(nameA), Or(nameB));
}

// Tests a host behind this gateway against a component that runs its own VPN client. The client
// serves as both the remote end and the remote host, so its id is passed for hostB and the remote
// LAN is null.
void VPNTesterGatewayClient(int gatewayId, const char *lan, const char *host, const char *client, char *text,
                            size_t size)
{
    int hostId = LiveComputerNamed(host);
    int clientId = LiveComputerNamed(client);
    if (hostId == INVALID_ID || clientId == INVALID_ID) {
        Say(text, size, "No local host selected.");
        return;
    }
    const char *gateway = DeviceNameOf(gatewayId);
    const VPNBlock *a = BlockOf(gatewayId, true), *b = BlockOf(clientId, false);
    int kind = 0;
    // The evaluation order matters: the profile check runs only when the blocks are compatible,
    // and a failing check has already put its reason in the text.
    if (!VPNConfigCompatible(a, gateway, b, client, text, size) ||
        !VPNConnectionCheck(a, gateway, lan, b, client, hostId, clientId, nullptr, text, size, &kind))
        return;
    char suffix[SUFFIX_LIMIT];
    Say(suffix, sizeof suffix, " by VPN gateway %s and the VPN client in %s.", gateway, client);
    displayProtectionType(kind, host, client, suffix, text, size);
}

// Tests two hosts that each sit behind a gateway. Here both ends can have a LAN to match, and the
// hosts differ from the owners of the two blocks.
void VPNTesterTwoGateways(int gatewayId, const char *lan, const char *host, const char *remoteGateway,
                          const char *remoteLan, const char *remoteHost, char *text, size_t size)
{
    int hostId = LiveComputerNamed(host);
    int remoteHostId = LiveComputerNamed(remoteHost);
    int remoteId = LiveDeviceNamed(remoteGateway);
    if (hostId == INVALID_ID || remoteHostId == INVALID_ID || remoteId == INVALID_ID) {
        Say(text, size, "You must select a local and remote host.");
        return;
    }
    const char *gateway = DeviceNameOf(gatewayId);
    const VPNBlock *a = BlockOf(gatewayId, true), *b = BlockOf(remoteId, true);
    int kind = 0;
    if (!VPNConfigCompatible(a, gateway, b, remoteGateway, text, size) ||
        !VPNConnectionCheck(a, gateway, lan, b, remoteGateway, hostId, remoteHostId, remoteLan, text, size, &kind))
        return;
    // The verdict's own text so far, then the sentence about a host that
    // protects its traffic itself.
    char caseText[VPN_TEST_TEXT_SIZE];
    // Kept aside because displayProtectionType empties the text and writes its own sentence there.
    snprintf(caseText, sizeof caseText, "%s", text);
    if (kind != VPN_KIND_CLEAR) {
        const char *blocker = nullptr;
        // A host whose own VPN also covers the other host gets in the way of the gateways. The
        // local host is tried first, and the remote one is named only if the local one is clear of
        // this. Looking up with IfAny keeps a mere test from creating blocks for the hosts.
        if (VPNProfilesCoverComponent(ComputerVPNBlockIfAny(hostId), remoteHostId))
            blocker = host;
        else if (VPNProfilesCoverComponent(ComputerVPNBlockIfAny(remoteHostId), hostId))
            blocker = remoteHost;
        if (blocker) {
            char before[VPN_TEST_TEXT_SIZE];
            // Formatting a buffer into itself is undefined, so the earlier text is read from a
            // second copy.
            snprintf(before, sizeof before, "%s", caseText);
            Say(caseText, sizeof caseText,
                "%s But %s is also configured to protect traffic, thereby preventing communications.", before, blocker);
        }
    }
    char suffix[SUFFIX_LIMIT];
    Say(suffix, sizeof suffix, " by the two gateways. %s", caseText);
    displayProtectionType(kind, host, remoteHost, suffix, text, size);
}

// Mirror of the gateway and client case: the component is the local end and the local host in one,
// so it is passed for hostA with a null LAN, and the gateway has the remote LAN and host.
void VPNTesterClientGateway(int componentId, const char *gateway, const char *remoteLan, const char *remoteHost,
                            char *text, size_t size)
{
    int remoteHostId = LiveComputerNamed(remoteHost);
    int gatewayId = LiveDeviceNamed(gateway);
    if (remoteHostId == INVALID_ID || gatewayId == INVALID_ID) {
        Say(text, size, " You must select a remote host.");
        return;
    }
    const char *component = ComputerNameOf(componentId);
    const VPNBlock *a = BlockOf(componentId, false), *b = BlockOf(gatewayId, true);
    int kind = 0;
    if (!VPNConfigCompatible(a, component, b, gateway, text, size) ||
        !VPNConnectionCheck(a, component, nullptr, b, gateway, componentId, remoteHostId, remoteLan, text, size,
                            &kind))
        return;
    char suffix[SUFFIX_LIMIT];
    Say(suffix, sizeof suffix, " by VPN gateway %s and the vpn client in %s.", gateway, component);
    displayProtectionType(kind, component, remoteHost, suffix, text, size);
}

// Both ends are their own hosts, so neither has a LAN and the two component ids stand for ends and
// hosts alike.
void VPNTesterTwoClients(int componentId, const char *client, char *text, size_t size)
{
    int clientId = LiveComputerNamed(client);
    if (clientId == INVALID_ID) {
        Say(text, size, " You must select a remote client.");
        return;
    }
    const char *component = ComputerNameOf(componentId);
    const VPNBlock *a = BlockOf(componentId, false), *b = BlockOf(clientId, false);
    int kind = 0;
    if (!VPNConfigCompatible(a, component, b, client, text, size) ||
        !VPNConnectionCheck(a, component, nullptr, b, client, componentId, clientId, nullptr, text, size, &kind))
        return;
    char suffix[SUFFIX_LIMIT];
    Say(suffix, sizeof suffix, " by VPN client  %s and the vpn client in %s.", client, component);
    displayProtectionType(kind, component, client, suffix, text, size);
}

// Sorts the shared secret keys of the other VPN ends by how their domain and office relate to this
// one, then adds the key set of its own zone. The result sets belong to the caller and are added
// to, not emptied.
void VPNTesterCollectHosts(int id, int kind, IDSet *zoneKeys, IDSet *sameDomain, IDSet *foreign,
                           IDSet *sameDomainStatic)
{
    bool device = kind == KIND_DEVICE;
    int domain = INVALID_ID;
    int zoneId = KeyZone(id, device);
    if (device) {
        if (Device *d = ExchangeDevice(id))
            domain = d->domain;
    } else if (Computer *c = ExchangeComputer(id)) {
        domain = c->domain;
    }
    int subjectOffice = zoneId >= 0 ? ZoneGetOffsiteOffice(zoneId) : INVALID_ID;
    // Takes one other end. A foreign domain wins over the office test; in the same top-level
    // domain only an end at a different office counts, and isStatic picks between the two sets for
    // it. An end at the same office goes into none of the three.
    auto sort = [&](const VPNBlock *block, int otherDomain, int otherZone, bool isStatic) {
        // Ends with public key management have no shared secret to offer.
        if (!block || block->keyType != 0)
            return;
        IDSet *keys = VPNProfileGetKeyIds(block);
        IDSet *into = nullptr;
        if (!DomainSameTopLevel(otherDomain, domain))
            into = foreign;
        else if ((otherZone >= 0 ? ZoneGetOffsiteOffice(otherZone) : INVALID_ID) != subjectOffice)
            into = isStatic ? sameDomainStatic : sameDomain;
        // A null result set simply means that the caller does not want that group.
        if (into)
            IDSetUnion(into, keys, into);
        IDSetDestroy(keys);
    };
    for (int c = 0; c < Enterprise.totalComputers; c++) {
        Computer *computer = ExchangeComputer(c);
        // Components and devices are numbered separately, so the subject is left out only in its
        // own table. With device 3 as the subject, component 3 must still be sorted.
        if (computer && !IsPlaceholder(computer->name) && (device || c != id))
            sort(ComputerVPNBlockIfAny(c), computer->domain, computer->zone, computer->isStatic);
    }
    for (int d = 0; d < Enterprise.totalDevices; d++) {
        Device *dev = ExchangeDevice(d);
        if (dev && !IsPlaceholder(dev->name) && DeviceIsVPNGateway(dev) && (!device || d != id))
            sort(DeviceVPNBlockIfAny(d), dev->domain, dev->zone, dev->isStatic);
    }
    Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    if (zone && zone->KeySet && zoneKeys)
        IDSetUnion(zoneKeys, zone->KeySet, zoneKeys);
}

// Lets the player edit the block of a component or gateway. The edits enter the model each time a
// round is read, not at the end, and the sub-dialogs therefore work on what the player has just
// entered.
void VPNClientDialog(int id, int kind)
{
    bool device = kind == KIND_DEVICE;
    VPNBlock *block = BlockOf(id, device);
    if (!block)
        return;
    int savedScreen = currentScreen;
    currentScreen = VPN_SCREEN;
    // The block as the dialog found it, with its key ids.  The Java side
    // configures profiles against any host by name, so no placeholder
    // component or device is made in the model's tables.
    VPNBlock copy;
    VPNBlockCopy(&copy, block);
    IDSet *keptKeys = VPNProfileGetKeyIds(&copy);
    bool read = false;
    if (WriteStart(id, device)) {
        if (device)
            JavaShowVPNConfigure();
        else
            JavaShowVPNClient();
        for (;;) {
            int answer = JavaWaitDialogResponse("VPNClient");
            // Leaves without reading this round. Edits from earlier rounds stay in the model:
            // after a visit to the tester and then answer 1, the first round is still committed
            // below.
            if (answer == 1)
                break;
            bool ok = device ? ReadVpnGatewayData(id) : ReadVpnClientData(id);
            if (!ok)
                break;
            read = true;
            // Fetched again because reading may have created blocks and moved the array, which
            // would leave the old pointer stale.
            block = BlockOf(id, device);
            // The old copy's root set must be released before the next copy overwrites the pointer
            // to it.
            VPNBlockCopyFree(&copy);
            VPNBlockCopy(&copy, block);
            AddKeysToZone(id, device, &copy);
            if (answer != 0) {
                IDSetDestroy(keptKeys);
                keptKeys = VPNProfileGetKeyIds(&copy);
            }
            // Writes the accepted state out again, so that the files agree with the model before a
            // sub-dialog opens or the dialog ends.
            if (!WriteStart(id, device))
                break;
            // Answer -1 opens the root validation and -3 the tester, after which the loop waits
            // for the VPN dialog again; any other answer ends it with the edits kept.
            if (answer == -1)
                CertValidateRootsDialog(id, kind);
            else if (answer == -3)
                VPNTesterDialog(id, kind);
            else
                break;
        }
    }
    IDSetDestroy(keptKeys);
    VPNBlockCopyFree(&copy);
    // One commit covers all rounds, and none is made if nothing was read.
    if (read)
        DialogChangeCommit();
    currentScreen = savedScreen;
}

// Polls the tester window and recomputes its text from the current choices until Java reports that
// it has closed. The model's profiles are not changed here.
void VPNTesterDialog(int id, int kind)
{
    bool device = kind == KIND_DEVICE;
    // Must come before the dialogs are disabled, since an early return afterwards would leave them
    // so.
    if (!javaRunning || !BlockOf(id, device))
        return;
    JavaDisableDialogs();
    const char *protectedNetwork = nullptr;
    if (device) {
        VPNBlock *block = DeviceVPNBlock(id);
        if (block->VPNProtectedNetwork != INVALID_ID)
            protectedNetwork = NetworkNameOf(block->VPNProtectedNetwork);
    }
    JavaShowVPNTester(!device, protectedNetwork);
    for (;;) {
        // While the window is open the poll gives -1, and any other value ends the loop.
        if (JavaPollIntMethod("getVPNTesterresponse") != -1)
            break;
        // Only a gateway has a local LAN and host to ask for, so these two start empty for a
        // component.
        char lan[JAVA_CERT_ROW_SIZE * 4] = "", host[JAVA_CERT_ROW_SIZE * 4] = "";
        char gateway[JAVA_CERT_ROW_SIZE * 4], client[JAVA_CERT_ROW_SIZE * 4];
        char remoteLan[JAVA_CERT_ROW_SIZE * 4], remoteHost[JAVA_CERT_ROW_SIZE * 4];
        if (device) {
            JavaCallStringGetter("vpnTesterGetLAN", lan, sizeof lan);
            JavaCallStringGetter("vpnTesterGetHost", host, sizeof host);
        }
        JavaCallStringGetter("vpnTesterGetVPNGatway", gateway, sizeof gateway);
        JavaCallStringGetter("vpnTesterGetVPNClient", client, sizeof client);
        JavaCallStringGetter("vpnTesterGetRemoteLAN", remoteLan, sizeof remoteLan);
        JavaCallStringGetter("vpnTesterGetRemoteHost", remoteHost, sizeof remoteHost);
        char text[VPN_TEST_TEXT_SIZE] = "";
        // The checks treat a null LAN as no restriction, whereas an empty string would be compared
        // with the profile's LAN name and fail against all but a star.
        const char *lanOrNone = lan[0] ? lan : nullptr;
        const char *remoteLanOrNone = remoteLan[0] ? remoteLan : nullptr;
        // The remote choice selects the test. With both a client and a gateway filled in, a
        // gateway tests the client while a component tests the gateway; with neither, the text
        // shown is left as it was.
        if (device && client[0])
            VPNTesterGatewayClient(id, lanOrNone, host, client, text, sizeof text);
        else if (device && gateway[0])
            VPNTesterTwoGateways(id, lanOrNone, host, gateway, remoteLanOrNone, remoteHost, text, sizeof text);
        else if (!device && gateway[0])
            VPNTesterClientGateway(id, gateway, remoteLanOrNone, remoteHost, text, sizeof text);
        else if (!device && client[0])
            VPNTesterTwoClients(id, client, text, sizeof text);
        else
            continue;
        JavaCallStringMethod("vpnTesterSetText", text);
    }
    JavaEnableDialogs();
}

// Lets the signer issue an identity certificate to a chosen CA component. The chosen component
// also takes the signer into its roots.
void CertSignDialog(int signerId)
{
    Computer *signer = ExchangeComputer(signerId);
    if (!signer)
        return;
    // Static because of their size; both lists are filled afresh on each call up to their counts.
    static char all[VPN_DIALOG_LIST_LIMIT][JAVA_CERT_ROW_SIZE];
    static char holding[VPN_DIALOG_LIST_LIMIT][JAVA_CERT_ROW_SIZE];
    int ids[VPN_DIALOG_LIST_LIMIT];
    int countAll = 0, countHolding = 0;
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ExchangeComputer(id);
        if (!c || IsPlaceholder(c->name) || !ComputerHasSoftwareType(c, CA_SOFTWARE_TYPE))
            continue;
        if (countAll < VPN_DIALOG_LIST_LIMIT) {
            // Kept in step with the names, as Java answers with a row and not an id. If components
            // 4 and 9 are the first two listed, answer 1 gives ids[1], which is 9.
            ids[countAll] = id;
            snprintf(all[countAll++], JAVA_CERT_ROW_SIZE, "%s", c->name);
        }
        VPNBlock *block = ComputerVPNBlockIfAny(id);
        // The second list shows which of these components already have the signer among their
        // roots; it is not used to interpret the answer.
        if (block && IDSetIsMember(block->VPNRootList, signerId) && countHolding < VPN_DIALOG_LIST_LIMIT)
            snprintf(holding[countHolding++], JAVA_CERT_ROW_SIZE, "%s", c->name);
    }
    JavaShowCertSign(signer->name, all, countAll, holding, countHolding);
    int answer = JavaPollIntMethod("getCertSignresponse");
    // A negative answer or one past the list means no choice, and nothing has been changed yet.
    if (answer < 0 || answer >= countAll)
        return;
    int chosen = ids[answer];
    // A CA component may have no block so far, so this accessor creates one with an empty root set
    // to add to.
    VPNBlock *block = ComputerVPNBlock(chosen);
    IDSetAdd(block->VPNRootList, signerId);
    Certificate cert;
    // Fields that are not filled in below stay zero instead of holding stack contents.
    memset(&cert, 0, sizeof cert);
    cert.CA = signerId;
    cert.Type = CERT_KIND_IDENTITY;
    snprintf(cert.Date, sizeof cert.Date, "%s", FormatGameTime());
    snprintf(cert.SerialNum, sizeof cert.SerialNum, "%s", CertMakeSerial(signerId));
    CertAdd(chosen, INVALID_ID, &cert);
    LogEvent e;
    e.type = 50;
    e.code = 0;
    ClearLogEvent(&e);
    e.texts[0] = signer->name;
    e.texts[1] = ComputerNameOf(chosen);
    LogGameEvent(&e);
    DialogChangeCommit();
}

namespace {

const char *const NO_ROOTS_TEXT = "This component has no installed roots \nand therefore cannot validate certificates.";

// One row of a validation list: the certificate's subject and its issuer.
struct ValidationRow {
    // An id alone is ambiguous, since components, devices and users are numbered separately;
    // subjectKind tells which table it refers to.
    int subject;
    int subjectKind;
    int signer;
};

// Names for Java and rows for the explanation, held in parallel: names[i] is the label of rows[i].
// The count must be set to 0 before a list is filled, as the static lists keep their contents
// between calls.
struct ValidationList {
    char names[VPN_DIALOG_LIST_LIMIT][JAVA_CERT_ROW_SIZE];
    ValidationRow rows[VPN_DIALOG_LIST_LIMIT];
    int count;

    // Appends a row unless the list is full or already has the same subject, kind and signer. The
    // name is not compared, and one subject with two different signers gets two rows.
    void Add(const char *name, int subject, int subjectKind, int signer)
    {
        if (count >= VPN_DIALOG_LIST_LIMIT)
            return;
        for (int i = 0; i < count; i++)
            if (rows[i].subject == subject && rows[i].subjectKind == subjectKind && rows[i].signer == signer)
                return;
        snprintf(names[count], JAVA_CERT_ROW_SIZE, "%s", name);
        rows[count++] = ValidationRow{subject, subjectKind, signer};
    }
};

// Shows the list and explains each chosen entry against the roots.
void ExplainLoop(const char *title, ValidationList *list, IDSet *roots)
{
    JavaShowCertVal(title, list->names, list->count);
    // With no roots nothing can be validated, so the fixed text stays up and choices are merely
    // consumed until the window closes.
    if (IDSetSize(roots) == 0) {
        JavaSetCertValText(NO_ROOTS_TEXT);
        while (JavaPollIntMethod("getCertValresponse") >= 1) {
        }
        return;
    }
    for (;;) {
        int d = JavaPollIntMethod("getCertValresponse");
        if (d < 1)
            break;
        // Java counts rows from 1, so with 5 rows answers 1 to 5 are valid and 6 is ignored;
        // anything below 1 has already ended the loop.
        if (d > list->count)
            continue;
        const ValidationRow &row = list->rows[d - 1];
        static char text[CERT_EXPLAIN_SIZE];
        text[0] = '\0';
        CertChainExplain(row.subject, row.subjectKind, row.signer, roots, text, sizeof text);
        JavaSetCertValText(text);
    }
}

} // namespace

// Lists the certificates of the CA components and VPN ends, and explains each chosen one against
// the roots installed in this component or gateway.
void CertValidateRootsDialog(int id, int kind)
{
    bool device = kind == KIND_DEVICE;
    VPNBlock *block = BlockOf(id, device);
    if (!block)
        return;
    static ValidationList list;
    list.count = 0;
    for (int c = 0; c < Enterprise.totalComputers; c++) {
        Computer *computer = ExchangeComputer(c);
        if (!computer || IsPlaceholder(computer->name))
            continue;
        // IfAny creates no entries, so the block pointer fetched above stays good through both
        // loops.
        VPNBlock *b = ComputerVPNBlockIfAny(c);
        int ca = b ? b->VPNMyCA : INVALID_ID;
        // A component with CA software is listed even without an issuer of its own; others appear
        // only once a CA has been selected for them.
        if (ca != INVALID_ID || ComputerHasSoftwareType(computer, CA_SOFTWARE_TYPE))
            list.Add(computer->name, c, SUBJECT_COMPONENT, ca);
    }
    for (int d = 0; d < Enterprise.totalDevices; d++) {
        Device *dev = ExchangeDevice(d);
        VPNBlock *b = dev && DeviceIsVPNGateway(dev) && !IsPlaceholder(dev->name) ? DeviceVPNBlockIfAny(d) : nullptr;
        if (b && b->VPNMyCA != INVALID_ID)
            list.Add(dev->name, d, SUBJECT_DEVICE, b->VPNMyCA);
    }
    // The explanations work on a private copy of the roots, which is destroyed once the window
    // closes.
    IDSet *roots = IDSetClone(block->VPNRootList);
    ExplainLoop(device ? DeviceNameOf(id) : ComputerNameOf(id), &list, roots);
    IDSetDestroy(roots);
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 1, 1);
}

// Explains certificates against the roots of one application: a server, a user's client or a
// shared client. The list gathers CA components, servers, card holders and clients in that order,
// and Add drops repeats between the groups.
void CertValidateDialog(int componentId, int userId, int type, bool fromSslDialog)
{
    Computer *computer = ExchangeComputer(componentId);
    if (!computer)
        return;
    JavaDisableDialogs();
    bool server = SoftwareTypeIsServer(type);
    char title[256];
    // The server test comes first, so a user id passed along with a server type has no effect on
    // the title.
    if (server)
        snprintf(title, sizeof title, "server on %s", computer->name);
    else if (userId == INVALID_ID)
        snprintf(title, sizeof title, "shared client on %s", computer->name);
    else
        snprintf(title, sizeof title, "%s's client on %s", UserNameOf(userId), computer->name);
    IDSet *source = nullptr;
    // An email client opened outside the SSL dialog takes its roots from the email profile; from
    // the SSL dialog the same type falls through to the ordinary client record.
    if (type == EMAIL_CLIENT_TYPE && !fromSslDialog) {
        PKIApp *profile = ComputerGetEmailProfile(CertListOwner(componentId), userId, false);
        source = profile ? profile->root : nullptr;
    } else if (!server) {
        PKIApp *app = ClientPKIAppGet(componentId, userId, type, true);
        source = app ? app->root : nullptr;
    } else {
        PKIApp *app = ServerPKIAppGet(componentId, type, true);
        source = app ? app->root : nullptr;
    }
    // Without a source an empty set is made, so ExplainLoop has a set to measure and shows the
    // text about having no roots. Either way the set belongs to this function.
    IDSet *roots = source ? IDSetClone(source) : IDSetCreate(1);
    static ValidationList list;
    list.count = 0;
    for (int c = 0; c < Enterprise.totalComputers; c++) {
        Computer *ca = ExchangeComputer(c);
        if (ca && !IsPlaceholder(ca->name) && ComputerHasSoftwareType(ca, CA_SOFTWARE_TYPE)) {
            VPNBlock *b = ComputerVPNBlockIfAny(c);
            list.Add(ca->name, c, SUBJECT_COMPONENT, b ? b->VPNMyCA : INVALID_ID);
        }
    }
    PKIApp *apps[64];
    for (int c = 0; c < Enterprise.totalComputers; c++) {
        Computer *placed = ExchangeComputer(c);
        if (!placed || IsPlaceholder(placed->name) || !ComputerOfficeIsActive(placed))
            continue;
        // At most 64 applications of a component are considered, the size of the array.
        int n = ComputerPKIApps(c, apps, 64);
        for (int i = 0; i < n; i++)
            if (apps[i]->kind == PKI_APP_SERVER && apps[i]->myCA != INVALID_ID)
                list.Add(placed->name, c, SUBJECT_COMPONENT, apps[i]->myCA);
    }
    // Workers in the issuer's domain are listed as if the card issuer had signed for them; with no
    // issuer this group is left out.
    int issuer = ComputerFindCardIssuer();
    if (issuer != INVALID_ID) {
        int domain = ExchangeComputer(issuer)->domain;
        for (int u = 0; u < Enterprise.totalUsers; u++) {
            User *user = UserGetById(u);
            if (user && user->exists && UserIsWorker(user) && UserGetDomain(user) == domain)
                list.Add(user->Name, u, SUBJECT_USER, issuer);
        }
    }
    for (int c = 0; c < Enterprise.totalComputers; c++) {
        Computer *placed = ExchangeComputer(c);
        if (!placed || IsPlaceholder(placed->name) || !ComputerOfficeIsActive(placed))
            continue;
        // A second pass over the components puts the client and email certificates after the
        // servers and card holders.
        int n = ComputerPKIApps(c, apps, 64);
        for (int i = 0; i < n; i++) {
            PKIApp *app = apps[i];
            if (app->myCA == INVALID_ID)
                continue;
            // Certificates tied to a user are listed under the user, and a shared client under its
            // component. A user with email and client certificates from the same CA gets one row,
            // as the subject, kind and signer are equal.
            if (app->kind == PKI_APP_EMAIL && app->User != INVALID_ID)
                list.Add(UserNameOf(app->User), app->User, SUBJECT_USER, app->myCA);
            else if (app->kind == PKI_APP_CLIENT && app->User != INVALID_ID)
                list.Add(UserNameOf(app->User), app->User, SUBJECT_USER, app->myCA);
            else if (app->kind == PKI_APP_CLIENT)
                list.Add(placed->name, c, SUBJECT_COMPONENT, app->myCA);
        }
    }
    ExplainLoop(title, &list, roots);
    IDSetDestroy(roots);
    JavaEnableDialogs();
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 1, 1);
}
