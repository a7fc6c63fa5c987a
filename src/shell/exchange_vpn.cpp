// The VPN dialogs' files: the vpnData start and finish files of a VPN
// gateway or a VPN client, and the blocks of the vpnPotentials companion
// document that the e-mail, filter and SSL dialogs share.
#include <cstring>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/vpn_blocks.h"
#include "scenario/organization_options.h"
#include "base/event_log.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "shell/exchange_paths.h"
#include "shell/shell_utils_folders.h"
#include "shell/shell_utils_text.h"

namespace {

const char *LevelName(int level)
{
    // Turns a level without a name into an empty string, since the result is printed with %s,
    // where a null pointer is not allowed.
    const char *name = AuthLevelToName(level);
    return name ? name : "";
}

void LogVpn(int type, int code, const char *subject, const char *second = nullptr)
{
    LogEvent e;
    e.type = type;
    e.code = code;
    ClearLogEvent(&e);
    e.texts[0] = subject;
    e.texts[1] = second;
    LogGameEvent(&e);
}

// Logs one connection profile with all its fields. Without withPlace the LAN and host texts are
// blanked, because for a client ReadProfile fills these two with stars that the answer never
// contained.
void LogProfile(const char *subject, const ConnectionProfile *p, bool withPlace)
{
    LogEvent e;
    e.type = 45;
    e.code = 51;
    ClearLogEvent(&e);
    e.texts[0] = subject;
    e.texts[1] = withPlace ? p->lanName : "";
    e.texts[2] = withPlace ? p->hostName : "";
    e.texts[3] = p->protection;
    e.texts[4] = p->domainName;
    e.texts[5] = p->remoteHost;
    e.texts[6] = p->keyID;
    e.texts[7] = p->policyID;
    LogGameEvent(&e);
}

// Writes the profiles in stored order. LAN and host name a place behind a gateway, so they are
// left out for a client; ReadProfile takes the same flag and has to be called with the same value
// for the same kind of VPN.
void WriteProfiles(FILE *file, const VPNBlock *block, bool gateway)
{
    for (int i = 0; i < block->profileCount && i < VPN_PROFILE_LIMIT; i++) {
        const ConnectionProfile *p = &block->profiles[i];
        fputs("\t<profile>\n", file);
        if (gateway) {
            fprintf(file, "\t\t<lanName>%s</lanName>\n", p->lanName);
            fprintf(file, "\t\t<hostName>%s</hostName>\n", p->hostName);
        }
        fprintf(file, "\t\t<protection>%s</protection>\n", p->protection);
        fprintf(file, "\t\t<domainName>%s</domainName>\n", p->domainName);
        fprintf(file, "\t\t<remoteHost>%s</remoteHost>\n", p->remoteHost);
        fprintf(file, "\t\t<keyId>%s</keyId>\n", p->keyID);
        fprintf(file, "\t\t<policyId>%s</policyId>\n", p->policyID);
        fputs("\t</profile>\n", file);
    }
}

void ReadProfile(const char *text, ConnectionProfile *p, bool gateway)
{
    // Clears the whole record first, so that no stack contents remain in a field the answer leaves
    // out.
    memset(p, 0, sizeof *p);
    if (gateway) {
        ChildText(text, "lanName", p->lanName, sizeof p->lanName);
        ChildText(text, "hostName", p->hostName, sizeof p->hostName);
    } else {
        // A client's answer has no LAN or host of its own, so both are stored as stars and the
        // record has the same shape as a gateway's.
        CopyField(p->lanName, sizeof p->lanName, "*");
        CopyField(p->hostName, sizeof p->hostName, "*");
    }
    ChildText(text, "protection", p->protection, sizeof p->protection);
    ChildText(text, "domainName", p->domainName, sizeof p->domainName);
    ChildText(text, "remoteHost", p->remoteHost, sizeof p->remoteHost);
    ChildText(text, "keyId", p->keyID, sizeof p->keyID);
    ChildText(text, "policyId", p->policyID, sizeof p->policyID);
}

void ReadRoots(const char *text, IDSet *roots, const char *subject)
{
    ChildWalker w(text);
    while (w.Next()) {
        if (strcmp(w.label, "hostName") != 0)
            continue;
        int id = ComputerByName(w.text, "VPN answer");
        // A name that matches no computer is neither added nor logged, so the log holds just the
        // roots that were really taken over.
        if (id == INVALID_ID)
            continue;
        IDSetAdd(roots, id);
        LogVpn(46, 54, subject, w.text);
    }
}

// "Simple" is what the key type reads while every VPN agrees on keys; it
// keeps the stored type.
bool KeyTypeKept(const char *text) { return textStrCompareNoCase(text, "Simple") == 0; }


void Tail(FILE *potentials, int domain)
{
    fprintf(potentials, "\t<dtimeGame>%s</dtimeGame>\n", FormatGameTime());
    WriteCardMinter(potentials);
    fprintf(potentials, "\t<domainName>%s</domainName>\n", DomainNameOf(domain));
}

} // namespace

// Opens the companion document that the SSL start files use as well. It returns null when the file
// can't be created, and PotentialsClose is the matching close with the same root element name.
FILE *PotentialsOpen() { return ExchangeCreate(VpnPotentialsPath(), "vpnPotentials", "VPN_GUI_POTENTIALS.dtd"); }

bool StartFilesOpen(const char *path, const char *root, const char *dtd, FILE **data, FILE **potentials)
{
    *data = ExchangeCreate(path, root, dtd);
    if (!*data)
        return false;
    *potentials = PotentialsOpen();
    if (!*potentials) {
        // Undoes the first open, so that after a false result the caller has no file to close and
        // holds no stale pointer.
        fclose(*data);
        *data = nullptr;
        return false;
    }
    return true;
}

void PotentialsClose(FILE *file) { ExchangeClose(file, "vpnPotentials"); }

// Lists each CA computer that isn't a placeholder, whatever its domain and with the card issuer
// included. This is wider than WritePotentialCAs: a computer may be trusted as a root without
// being one that can issue to the subject.
void WritePotentialRoots(FILE *file)
{
    fputs("\t<potentialRoots>\n", file);
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ExchangeComputer(id);
        if (c && !IsPlaceholder(c->name) && ComputerHasSoftwareType(c, CA_SOFTWARE_TYPE))
            fprintf(file, "\t\t<hostName>%s</hostName>\n", c->name);
    }
    fputs("\t</potentialRoots>\n", file);
}

// Lists the CAs a subject may get its certificate from: public ones from anywhere, others only
// when they share the subject's top-level domain or lie in the extra domain. Callers without an
// extra domain pass INVALID_ID.
void WritePotentialCAs(FILE *file, int domainId, int extraDomainId)
{
    int issuer = ComputerFindCardIssuer();
    fputs("\t<potentialCAs>\n", file);
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ExchangeComputer(id);
        // The card issuer is kept out of this list; it is announced separately by the cardMinter
        // line that ends the document.
        if (!c || IsPlaceholder(c->name) || id == issuer || !ComputerHasSoftwareType(c, CA_SOFTWARE_TYPE))
            continue;
        if (c->publicCA) {
            // The cost element appears for a public CA with a price above zero. A resale value of
            // 500 gives a cost of 500, while zero gives the name alone, as for a private CA.
            if (c->resale > 0)
                fprintf(file, "\t\t<ca><hostName>%s</hostName><cost>%d</cost></ca>\n", c->name, c->resale);
            else
                fprintf(file, "\t\t<ca><hostName>%s</hostName></ca>\n", c->name);
        } else if (DomainSameTopLevel(c->domain, domainId) ||
                   (extraDomainId != INVALID_ID && extraDomainId == c->domain)) {
            fprintf(file, "\t\t<ca><hostName>%s</hostName></ca>\n", c->name);
        }
    }
    fputs("\t</potentialCAs>\n", file);
}

void WriteVpnClientsList(FILE *file)
{
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ExchangeComputer(id);
        if (c && !IsPlaceholder(c->name))
            fprintf(file, "\t<client>%s</client>\n", c->name);
    }
}

// Writes one lanHosts block per network of the device, with the computers reachable from it. The
// indent lets the same block stand at the top level for the gateway being edited or one step
// deeper inside a vpnGateway element.
void WriteLanHosts(FILE *file, int deviceId, const char *indent)
{
    Device *device = ExchangeDevice(deviceId);
    if (!device)
        return;
    for (int n = 0; n < IDSetSize(device->networks); n++) {
        int networkId = IDSetGet(device->networks, n);
        fprintf(file, "%s<lanHosts>\n%s\t<lanName>%s</lanName>\n", indent, indent, NetworkNameOf(networkId));
        // Fresh sets for each network, so hosts reached through one network don't appear under the
        // next. Both are destroyed at the end of the same pass.
        IDSet *hosts = IDSetCreate(4);
        IDSet *devices = IDSetCreate(4);
        IDSetAdd(devices, deviceId);
        // An ID that matches no network skips the search, but its lanHosts block is still opened
        // and closed, with no hosts in it.
        if (NetworkGetById(networkId))
            NetworkReachableComputers(networkId, hosts, devices);
        IDSetSort(hosts);
        for (int h = 0; h < IDSetSize(hosts); h++) {
            Computer *c = ExchangeComputer(IDSetGet(hosts, h));
            // Reachability alone isn't enough: the search may lead to computers of other domains,
            // and those are left out of this gateway's list.
            if (c && !IsPlaceholder(c->name) && c->domain == device->domain)
                fprintf(file, "%s\t<hostName>%s</hostName>\n", indent, c->name);
        }
        IDSetDestroy(hosts);
        IDSetDestroy(devices);
        fprintf(file, "%s</lanHosts>\n", indent);
    }
}

// Lists the VPN gateways with their LAN hosts as possible far ends of a connection. A gateway
// passes its own ID to be left out of its own list; a client passes INVALID_ID, as it isn't a
// device.
void WriteVpnGatewaysList(FILE *file, int exceptDeviceId)
{
    for (int id = 0; id < Enterprise.totalDevices; id++) {
        Device *d = ExchangeDevice(id);
        if (!d || id == exceptDeviceId || IsPlaceholder(d->name) || !DeviceIsVPNGateway(d))
            continue;
        fputs("\t<vpnGateway>\n", file);
        fprintf(file, "\t\t<vpnName>%s</vpnName>\n", d->name);
        WriteLanHosts(file, id, "\t\t");
        fputs("\t</vpnGateway>\n", file);
    }
}

static void DomainHostsBlock(FILE *file, int domain)
{
    const char *name = DomainNameOf(domain);
    fprintf(file, "\t<domainHosts>\n\t\t<domainName>%s</domainName>\n", name);
    // One domain is singled out by its exact name. It gets a block with the domain name but no
    // hosts, so it can still be chosen without its computers being shown.
    if (strcmp(name, "Dorevev ISP") != 0)
        for (int id = 0; id < Enterprise.totalComputers; id++) {
            Computer *c = ExchangeComputer(id);
            if (c && !IsPlaceholder(c->name) && c->domain == domain)
                fprintf(file, "\t\t<hostName>%s</hostName>\n", c->name);
        }
    fputs("\t</domainHosts>\n", file);
}

// Domain 0 is always written, even if its office is inactive. Other domains need an active office
// and must not be an attacker's. The domain called "www" is held back for the end and written only
// on request.
void WriteDomainHosts(FILE *file, bool withWww)
{
    int www = INVALID_ID;
    for (int d = 0; d < DomainCount(); d++) {
        const char *name = DomainNameOf(d);
        bool isWww = textStrCompareNoCase(name, "www") == 0;
        // Keeps the first match, so a later domain with the same name is neither listed in the
        // loop nor written at the end.
        if (isWww && www == INVALID_ID)
            www = d;
        if (d == 0 || (!isWww && DomainOfficeIsActive(d) && !DomainIsAttacker(d)))
            DomainHostsBlock(file, d);
    }
    // If "www" is domain 0, the loop has already written it, and the test against zero prevents a
    // second block. With "www" at index 3 the loop passes over it and it comes last.
    if (withWww && www != INVALID_ID && www != 0)
        DomainHostsBlock(file, www);
}

void WriteCardMinter(FILE *file)
{
    int issuer = ComputerFindCardIssuer();
    // Without a card issuer the element is missing altogether, which readers of the document have
    // to take as "no cards available".
    if (issuer != INVALID_ID)
        fprintf(file, "\t<cardMinter>%s</cardMinter>\n", ComputerNameOf(issuer));
}

// Adds a profile to the block, returning false for a null argument or when the block doesn't take
// the row. Both readers go through here, so the rule about key IDs holds for dialog answers of
// gateways and clients alike.
bool VpnProfileListAppend(VPNBlock *block, const ConnectionProfile *row)
{
    if (!block || !row)
        return false;
    // Works on a copy, so the caller's row keeps its key ID. With protection "N" or "B", in either
    // case, the stored row has an empty key ID whatever the dialog sent.
    ConnectionProfile copy = *row;
    if (textStrCompareNoCase(copy.protection, "N") == 0 || textStrCompareNoCase(copy.protection, "B") == 0)
        copy.keyID[0] = '\0';
    return VPNBlockAddProfile(block, &copy);
}

bool WriteVpnGatewayData(int deviceId)
{
    Device *device = ExchangeDevice(deviceId);
    if (!device)
        return false;
    FILE *data, *potentials;
    // Nothing has been written to either file when this fails, and StartFilesOpen has closed what
    // it opened, so a plain return is enough.
    if (!StartFilesOpen(VpnStartFilePath(), "vpnData", "VPN_INFO.dtd", &data, &potentials))
        return false;
    VPNBlock *block = DeviceVPNBlock(deviceId);
    fprintf(data, "\t<vpnName>%s</vpnName>\n", device->name);
    fprintf(potentials, "\t<vpnName>%s</vpnName>\n", device->name);
    if (block->VPNProtectedNetwork != INVALID_ID)
        fprintf(data, "\t<protectedNetwork>%s</protectedNetwork>\n", NetworkNameOf(block->VPNProtectedNetwork));
    fprintf(data, "\t<keyType>%s</keyType>\n", DeviceGetVPNKeyType(device));
    if (block->VPNMyCA != INVALID_ID)
        fprintf(data, "\t<myCA>%s</myCA>\n", ComputerNameOf(block->VPNMyCA));
    if (device->isStatic)
        fputs("\t<statComponent>dum</statComponent>\n", data);
    WriteRootsBlock(data, block->VPNRootList);
    CertListRef list = {true, deviceId, INVALID_ID};
    // A failure here doesn't stop the function: the remaining blocks are written and both files
    // closed before the result is returned. The second call is skipped when the first fails.
    bool ok = WriteMyCerts(list, deviceId, SUBJECT_DEVICE, INVALID_ID) && WriteAllCerts(deviceId, SUBJECT_DEVICE);
    WritePotentialRoots(potentials);
    WritePotentialCAs(potentials, device->domain, INVALID_ID);
    // The gateway's own LANs go in with their hosts, because its profiles name a LAN and a host on
    // the near side. WriteVpnClientData lists bare LAN names instead.
    WriteLanHosts(potentials, deviceId, "\t");
    WriteDomainHosts(potentials, false);
    WriteProfiles(data, block, true);
    WriteVpnClientsList(potentials);
    WriteVpnGatewaysList(potentials, deviceId);
    Tail(potentials, device->domain);
    ExchangeClose(data, "vpnData");
    PotentialsClose(potentials);
    return ok;
}

// The client counterpart of WriteVpnGatewayData. It adds the measured boot level, leaves LAN and
// host out of the profiles, and books its certificates under a component key rather than a device
// key.
bool WriteVpnClientData(int computerId)
{
    Computer *computer = ExchangeComputer(computerId);
    if (!computer)
        return false;
    FILE *data, *potentials;
    if (!StartFilesOpen(VpnStartFilePath(), "vpnData", "VPN_INFO.dtd", &data, &potentials))
        return false;
    VPNBlock *block = ComputerVPNBlock(computerId);
    fprintf(data, "\t<vpnName>%s</vpnName>\n", computer->name);
    fprintf(potentials, "\t<vpnName>%s</vpnName>\n", computer->name);
    if (computer->isStatic)
        fputs("\t<statComponent></statComponent>\n", data);
    if (block->VPNProtectedNetwork != INVALID_ID)
        fprintf(data, "\t<protectedNetwork>%s</protectedNetwork>\n", NetworkNameOf(block->VPNProtectedNetwork));
    fprintf(data, "\t<measuredBoot>%s</measuredBoot>\n", LevelName(block->VPNMeasuredBoot));
    fprintf(data, "\t<keyType>%s</keyType>\n", ComputerGetVPNKeyType(computer));
    if (block->VPNMyCA != INVALID_ID)
        fprintf(data, "\t<myCA>%s</myCA>\n", ComputerNameOf(block->VPNMyCA));
    WriteRootsBlock(data, block->VPNRootList);
    CertListRef list = {false, computerId, INVALID_ID};
    bool ok = WriteMyCerts(list, computerId, SUBJECT_COMPONENT, INVALID_ID) &&
              WriteAllCerts(computerId, SUBJECT_COMPONENT);
    WritePotentialRoots(potentials);
    WritePotentialCAs(potentials, computer->domain, INVALID_ID);
    for (int n = 0; n < IDSetSize(computer->networks); n++)
        fprintf(potentials, "\t<lanName>%s</lanName>\n", NetworkNameOf(IDSetGet(computer->networks, n)));
    WriteDomainHosts(potentials, false);
    WriteProfiles(data, block, false);
    WriteVpnClientsList(potentials);
    WriteVpnGatewaysList(potentials, INVALID_ID);
    Tail(potentials, computer->domain);
    ExchangeClose(data, "vpnData");
    PotentialsClose(potentials);
    return ok;
}

bool ReadVpnGatewayData(int deviceId)
{
    Device *device = ExchangeDevice(deviceId);
    if (!device)
        return false;
    // The answer is checked as a whole, the certificates with it, before
    // anything is cleared.
    TextReader reader;
    // The profile count is checked here as well, against the size of the block's table, so an
    // oversized answer is rejected while the old profiles are still intact.
    if (!ExchangeOpenFinish(VpnFinishFilePath(), "vpnData", &reader) || !ExchangeCertAnswerAcceptable() ||
        !ExchangeAnswerFits(VpnFinishFilePath(), "vpnData", "profile", VPN_PROFILE_LIMIT, "connection profiles")) {
        ExchangeRelease(&reader);
        return false;
    }
    VPNBlock *block = DeviceVPNBlock(deviceId);
    // Profiles and roots are lists and are rebuilt from nothing. The protected network, key type
    // and CA are single values that change when their element appears, so an answer without them
    // keeps the old ones.
    block->profileCount = 0;
    IDSetClear(block->VPNRootList);
    // Both records are logged before the elements are read, so in the log they come ahead of the
    // new profiles and settings that belong to this answer.
    LogVpn(45, 52, device->name);
    LogVpn(46, 55, device->name);
    ChildWalker w("");
    char label[TEXT_LABEL_MAX + 1];
    while (NextElement(&reader, label, w.text)) {
        if (strcmp(label, "profile") == 0) {
            ConnectionProfile p;
            ReadProfile(w.text, &p, true);
            // Logs the row as stored, not the one read, so a key ID removed by
            // VpnProfileListAppend isn't reported. The index relies on a successful append putting
            // the new row last.
            if (VpnProfileListAppend(block, &p))
                LogProfile(device->name, &block->profiles[block->profileCount - 1], true);
        } else if (strcmp(label, "protectedNetwork") == 0) {
            block->VPNProtectedNetwork = NetworkByName(w.text);
            LogVpn(46, 40, device->name, w.text);
        } else if (strcmp(label, "keyType") == 0) {
            // The key type is set through the device and then copied into the block, so the two
            // agree. For "Simple" the set is skipped and the copy takes over whatever type the
            // device already has.
            if (!KeyTypeKept(w.text))
                DeviceSetVPNKeyType(device, w.text);
            block->keyType = device->vpnKeyType;
            LogVpn(46, 56, device->name, w.text);
        } else if (strcmp(label, "myCA") == 0) {
            // An empty element removes the CA, but a name that matches no computer leaves the
            // present one in place. The log line follows in both cases and shows the text
            // received.
            if (!w.text[0]) {
                block->VPNMyCA = INVALID_ID;
            } else {
                int ca = ComputerByName(w.text, "VPN answer");
                if (ca != INVALID_ID)
                    block->VPNMyCA = ca;
            }
            LogVpn(46, 57, device->name, w.text);
        } else if (strcmp(label, "roots") == 0) {
            ReadRoots(w.text, block->VPNRootList, device->name);
        }
    }
    ExchangeRelease(&reader);
    // The true flag marks the list as a device's. Device and computer IDs are separate number
    // ranges that both start at 0, so without it gateway 5 and computer 5 would share a key.
    CertListRef list = {true, deviceId, INVALID_ID};
    // Booked after the finish file is released. The old index goes in and the returned one is
    // stored, so the block points into the list as it stands after the answer.
    block->myCertIndex = ReadAndBookCerts(list, INVALID_ID, deviceId, SUBJECT_DEVICE, block->myCertIndex);
    return true;
}

bool ReadVpnClientData(int computerId)
{
    Computer *computer = ExchangeComputer(computerId);
    if (!computer)
        return false;
    TextReader reader;
    // The same three tests as for a gateway, made before the block is touched. The && order means
    // the later ones run only when the finish file could be opened.
    if (!ExchangeOpenFinish(VpnFinishFilePath(), "vpnData", &reader) || !ExchangeCertAnswerAcceptable() ||
        !ExchangeAnswerFits(VpnFinishFilePath(), "vpnData", "profile", VPN_PROFILE_LIMIT, "connection profiles")) {
        ExchangeRelease(&reader);
        return false;
    }
    VPNBlock *block = ComputerVPNBlock(computerId);
    block->profileCount = 0;
    IDSetClear(block->VPNRootList);
    LogVpn(45, 52, computer->name);
    LogVpn(46, 55, computer->name);
    ChildWalker w("");
    char label[TEXT_LABEL_MAX + 1];
    while (NextElement(&reader, label, w.text)) {
        if (strcmp(label, "profile") == 0) {
            ConnectionProfile p;
            // The false flag must match the one WriteVpnClientData passes to WriteProfiles: it
            // fills LAN and host with stars, and LogProfile below is told to leave them out.
            ReadProfile(w.text, &p, false);
            if (VpnProfileListAppend(block, &p))
                LogProfile(computer->name, &block->profiles[block->profileCount - 1], false);
        } else if (strcmp(label, "protectedNetwork") == 0) {
            block->VPNProtectedNetwork = NetworkByName(w.text);
            LogVpn(46, 40, computer->name, w.text);
        } else if (strcmp(label, "measuredBoot") == 0) {
            // The block keeps the level in a single byte, hence the cast; LevelName turns it back
            // into text for the next start file.
            block->VPNMeasuredBoot = (uint8_t)AuthLevelFromName(w.text);
            LogVpn(46, 53, computer->name, w.text);
        } else if (strcmp(label, "keyType") == 0) {
            if (!KeyTypeKept(w.text))
                ComputerSetVPNKeyType(computer, w.text);
            block->keyType = computer->vpnKeyType;
            LogVpn(46, 56, computer->name, w.text);
        } else if (strcmp(label, "myCA") == 0) {
            // Unlike the gateway reader, this one stores the lookup result as it comes, so the
            // previous CA isn't kept when the name matches no computer.
            block->VPNMyCA = w.text[0] ? ComputerByName(w.text, "VPN answer") : INVALID_ID;
            LogVpn(46, 57, computer->name, w.text);
        } else if (strcmp(label, "roots") == 0) {
            ReadRoots(w.text, block->VPNRootList, computer->name);
        }
    }
    ExchangeRelease(&reader);
    CertListRef list = {false, computerId, INVALID_ID};
    block->myCertIndex = ReadAndBookCerts(list, INVALID_ID, computerId, SUBJECT_COMPONENT, block->myCertIndex);
    return true;
}
