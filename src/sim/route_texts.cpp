// A found route as text: the asset's route text with the components'
// marks, the sentences on how a service was used, and the plain hop list of
// the discovery exchange. Every append is bounded: long routes are cut.
#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/software.h"
#include "model/vpn_blocks.h"
#include "model/problem_marks.h"
#include "scenario/organization_options.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_model.h"
#include "shell/shell_utils_text.h"
#include "sim/attack_routes.h"
#include "sim/attacker_computer.h"
#include "sim/email_goals.h"
#include "sim/it_workload.h"
#include "sim/malware_caches.h"

// The computer of a hop, none when it is gone (the temporary computer of a
// search from a network is removed before its rows are printed).
static Computer *HopComputer(int id)
{
    if (id >= 0 && id < Enterprise.totalComputers)
        return ComputerGetById(id);
    return ComputerIsTemporary(id) ? ComputerGetById(id) : nullptr;
}

static char computerNotes[COMPUTER_TABLE_SIZE + 1][ROUTE_TEXT_SIZE];

const char *ComputerRouteNote(int computerId)
{
    return computerId >= 0 && computerId <= COMPUTER_TABLE_SIZE ? computerNotes[computerId] : "";
}

static void SetNote(int computerId, const char *text)
{
    if (computerId >= 0 && computerId <= COMPUTER_TABLE_SIZE)
        snprintf(computerNotes[computerId], ROUTE_TEXT_SIZE, "%s", text);
}

void ComputerRouteLabel(const AttackRouteHop *hop, Computer *computer, char *label, int size)
{
    uint64_t f = computer->problemFlags;
    if (hop && (hop->reasons & 0x20))
        snprintf(label, (size_t)size, "%s!!vpn island hop!!", computer->name);
    else if (f & 0x800)
        snprintf(label, (size_t)size, "%s!!SUBVERTED!!", computer->name);
    else if (f & 0x1000)
        snprintf(label, (size_t)size, "%s!!O/S FLAW!!", computer->name);
    else if (f & 0x10000)
        snprintf(label, (size_t)size, "%s!!Unpatched Software!!", computer->name);
    else if (RouteIsAttackerComputer(ComputerGetId(computer)))
        needIDS ? snprintf(label, (size_t)size, "Attackers' computer %s in domain %s", AttackerComputerName(),
                           AttackerDomainName())
                : snprintf(label, (size_t)size, "Attacker's computer");
    else
        snprintf(label, (size_t)size, "%s", computer->name);
}

static bool SpoofedRoot(uint64_t r)
{
    return ((r & 0x18000000) || (r & (0x8ull << 32))) && !(r & (0x10ull << 32));
}

void FormatComputerHopLine(Computer *computer, const AttackRouteHop *hop, const char *label, uint64_t *reasons,
                           char *line, int size)
{
    *reasons |= computer->problemFlags;
    uint64_t r = hop ? hop->reasons : 0;
    if (r & 0x40)
        snprintf(line, (size_t)size, "\t[%s!!island hop!!]", label);
    else if (SpoofedRoot(r))
        snprintf(line, (size_t)size, "\t{%s!!spoofed PKI root!!}", label);
    else if ((r & 0x2000) && (r & 0x20000))
        snprintf(line, (size_t)size, "\t{%s!!Net App & No O/S protection!!}", label);
    else
        snprintf(line, (size_t)size, "\t[%s]", label);
}

static const char *NetworkName(int id)
{
    Network *n = id >= 0 ? NetworkGetById(id) : nullptr;
    return n ? n->name : "";
}

static void NetworkLine(const AttackRouteHop *hop, char *text, int size)
{
    if (hop->encryptStrength > 0)
        RouteTextAppend(text, size, "\t\t<=== %s-EA ===>\n", NetworkName(hop->networkIn));
    else if (hop->authStrength > 0)
        RouteTextAppend(text, size, "\t\t<=== %s-A ===>\n", NetworkName(hop->networkIn));
    else
        RouteTextAppend(text, size, "\t\t<=== %s ===>\n", NetworkName(hop->networkIn));
}

void AttackRoutePrint(AttackRoute *row, Asset *asset, uint64_t *reasons)
{
    // The clock is written only into an IDS line, made when one is.
    char clock[64] = "";
    AssetClearText(asset, ASSET_TEXT_ROUTE);
    AttackRouteHop *sourceHop = row->lastHop;
    if (!sourceHop)
        return;
    Computer *source = HopComputer(sourceHop->componentId);
    if (!source)
        return;
    // Written here and kept in a block that fits it (AssetSetText).
    char out[ASSET_TEXT_SIZE] = "";
    const int size = (int)sizeof out;
    ProblemMarkComputer(source, row->reasons);
    sourceHop->reasons = row->reasons;
    SetNote(sourceHop->componentId, row->text);
    int idsNetwork = INVALID_ID;
    char label[256], line[512];
    ComputerRouteLabel(nullptr, source, label, sizeof label);
    FormatComputerHopLine(source, nullptr, label, reasons, line, sizeof line);
    RouteTextAppend(out, size, "<start attack route>\n\tAsset: %s on component:\n%s\n", asset->name, line);
    const char *serviceName = "unknown service";
    if (row->services && !IDSetIsEmpty(row->services))
        if (SoftwareRow *s = SoftwareGetById(IDSetGet(row->services, 0)))
            serviceName = s->name;
    int n = (int)row->hops.size();
    for (int i = n - 2; i >= 0; i--) {
        AttackRouteHop *hop = row->hops[i];
        if (hop->networkIn != INVALID_ID) {
            NetworkLine(hop, out, size);
            if (idsNetwork == INVALID_ID && NetworkHasIDS(hop->networkIn))
                idsNetwork = hop->networkIn;
        }
        if (hop->kind == ROUTE_KIND_DEVICE) {
            Device *d = DeviceGetById(hop->componentId);
            if (!d)
                continue;
            uint64_t r = hop->reasons;
            ProblemMarkDevice(d, r);
            *reasons |= r;
            const char *name = d->name;
            if (r & 0x20)
                RouteTextAppend(out, size, "\t{%s!!Subverted!!}\n", name);
            else if (r & 0x40)
                RouteTextAppend(out, size, "\t{%s!!island hop!!}\n", name);
            else if (SpoofedRoot(r))
                RouteTextAppend(out, size, "\t{%s!!spoofed PKI root!!}\n", name);
            else if (r & (0x8ull << 32))
                RouteTextAppend(out, size, "\t{%s!!spoofed X Cert!!}\n", name);
            else if (r & 0x20000000)
                RouteTextAppend(out, size, "\t{%s!!routing Spoofed!!}\n", name);
            else if (DeviceIsVPNGateway(d)) {
                VPNBlock *block = DeviceVPNBlockIfAny(hop->componentId);
                int protectedNetwork = block ? block->VPNProtectedNetwork : INVALID_ID;
                const AttackRouteHop *tested = hop->networkIn == protectedNetwork ? hop : (i > 0 ? row->hops[i - 1] : nullptr);
                if (tested && (!tested->tunnels || !tested->tunnels->hasDeviceHop(hop->componentId))) {
                    RouteTextAppend(out, size, "\t{%s!!unprotected!!}\n", name);
                    *reasons |= 0x80;
                    ProblemMarkDevice(d, 0x80);
                } else {
                    RouteTextAppend(out, size, "\t{%s-vpn-}\n", name);
                }
            } else if (r & 0x400000)
                RouteTextAppend(out, size, "\t{%s!!flawed filter!!}\n", name);
            else if (r & 0x800000)
                RouteTextAppend(out, size, "\t{%s!!loose filter!!}\n", name);
            else
                RouteTextAppend(out, size, "\t{%s}\n", name);
        } else {
            Computer *c = HopComputer(hop->componentId);
            if (!c) {
                // The temporary computer stood for the attacker's.
                if (hop->componentId == ComputerTemporaryId()) {
                    if (needIDS)
                        RouteTextAppend(out, size, "\t[Attackers' computer %s in domain %s]\n", AttackerComputerName(),
                                        AttackerDomainName());
                    else
                        RouteTextAppend(out, size, "\t[Attacker's computer]\n");
                }
                continue;
            }
            ProblemMarkComputer(c, hop->reasons);
            SetNote(hop->componentId, hop->text);
            if (needIDS && (*reasons & (0x40000ull << 32))) {
                if (!clock[0])
                    FormatGameClock(clock, sizeof clock);
                char ids[1024];
                snprintf(ids, sizeof ids, "%s-- %s under Dos attack from computer <%s> in domain <%s> exploiting %s\n",
                         clock, source->name, AttackerComputerName(), AttackerDomainName(), serviceName);
                JavaAddIDSLogEntry(ids, idsNetwork);
            }
            ComputerRouteLabel(hop, c, label, sizeof label);
            FormatComputerHopLine(c, hop, label, reasons, line, sizeof line);
            RouteTextAppend(out, size, "%s\n", line);
        }
    }
    RouteTextAppend(out, size, "<end attack route>\n");
    AssetSetText(asset, ASSET_TEXT_ROUTE, out);
}

static bool ITWeak() { return ITWorkload > 99 && !ITStaffSufficient(); }

void RouteServiceCompromiseText(AttackRoute *row, Asset *asset)
{
    AttackRouteHop *sourceHop = row->lastHop;
    if (!sourceHop || sourceHop->kind != ROUTE_KIND_COMPUTER || !row->services || IDSetIsEmpty(row->services))
        return;
    int first = IDSetGet(row->services, 0);
    SoftwareRow *software = SoftwareGetById(first);
    const char *N = software ? software->name : "";
    uint64_t r = row->reasons;
    const int size = (int)sizeof row->text;
    if (asset && AssetIsEmail(asset) && ((r & 0x18000000) || (r & (0x18ull << 32)))) {
        RouteTextAppend(row->text, size, "the user was fooled by a bogus email address and certificate.");
    } else if ((r & (0x1 | 0x2 | 0x8 | 0x10 | 0x80000 | 0x18000000 | 0x8000 | 0x40000)) ||
               (r & ((0x18ull | 0x8000ull) << 32))) {
        if (r & 0x40000)
            RouteTextAppend(row->text, size, "access was permitted.  The %s service was used to access the asset.", N);
        else
            RouteTextAppend(row->text, size, "The %s service was used to access the asset.", N);
        return;
    } else {
        uint64_t cached = ComputerServiceCacheReasons(sourceHop->componentId, first);
        row->reasons |= cached | 0x20000;
        RouteTextAppend(row->text, size, " The %s service was compromised.", N);
        if (cached & 0x10000)
            RouteTextAppend(row->text, size, " Looks like an unpatched flaw.");
        if (ITWeak())
            RouteTextAppend(row->text, size, " And perhaps IT staffing is weak. ");
    }
    int n = (int)row->hops.size();
    for (int i = n - 2; i >= 0; i--) {
        AttackRouteHop *hop = row->hops[i];
        if (hop->kind != ROUTE_KIND_COMPUTER || !hop->services || IDSetIsEmpty(hop->services))
            continue;
        int id = IDSetGet(hop->services, 0);
        SoftwareRow *s = SoftwareGetById(id);
        const char *name = s ? s->name : "";
        uint64_t cached = ComputerServiceCacheReasons(hop->componentId, id);
        const int hsize = (int)sizeof hop->text;
        if (cached) {
            hop->reasons |= cached;
            row->reasons |= 0x20000;
            RouteTextAppend(hop->text, hsize, " The %s service was compromised", name);
            if (cached & 0x10000)
                RouteTextAppend(hop->text, hsize, " Looks like an unpatched flaw.");
            if (ITWeak())
                RouteTextAppend(hop->text, hsize, " And perhaps IT staffing is weak.");
        } else {
            row->reasons |= 0x20000;
            RouteTextAppend(hop->text, hsize, " The %s service was compromised and used to access the asset", name);
        }
    }
}

const char *FormatRouteHops(AttackRoute *row, char *text, int size)
{
    for (AttackRouteHop *hop : row->hops) {
        if (hop->kind == ROUTE_KIND_DEVICE) {
            Device *d = DeviceGetById(hop->componentId);
            RouteTextAppend(text, size, "\t{%s}\n", d ? d->name : "");
        } else {
            // A slot reused since the search, or the temporary computer
            // gone, is not named.
            bool gone = hop->componentId < 0 || ComputerIsTemporary(hop->componentId) ||
                        hop->componentId >= Enterprise.totalComputers ||
                        !IDSetIsMember(Enterprise.computerIds, hop->componentId);
            Computer *c = gone ? nullptr : ComputerGetById(hop->componentId);
            if (c)
                RouteTextAppend(text, size, "\t%s\n", c->name);
            else
                RouteTextAppend(text, size, "\tScan Source\n");
        }
        if (hop->networkIn != INVALID_ID)
            NetworkLine(hop, text, size);
    }
    XmlEscape(text, (size_t)size);
    return text;
}
