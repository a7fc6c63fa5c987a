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

// A bounded text being written: the pieces are copied in turn and the text
// is cut at the buffer's end, as a formatted append of "%s%s..." would cut
// it, without measuring the text again for every piece.
struct TextOut {
    // The buffer belongs to the caller. Between calls text[used] is the terminator, so used is
    // both the text's length and the place where the next piece goes.
    char *text;
    int size;
    int used;
};

// Continues a text already in the buffer. If no terminator lies within size, used becomes size and
// every later Put leaves the buffer alone.
static TextOut TextAt(char *text, int size) { return TextOut{text, size, (int)strnlen(text, (size_t)size)}; }

static void Put(TextOut &out, const char *piece)
{
    // One byte stays reserved for the terminator: with size 8 and used 7 nothing more fits. The
    // test also keeps the subtraction below from going negative before it is cast to size_t.
    if (out.used >= out.size - 1)
        return;
    size_t room = (size_t)(out.size - 1 - out.used);
    size_t n = strlen(piece);
    if (n > room)
        n = room;
    // The piece must not lie inside the buffer being written, since memcpy does not allow overlap.
    memcpy(out.text + out.used, piece, n);
    out.used += (int)n;
    out.text[out.used] = '\0';
}

static void Put(TextOut &out, const char *a, const char *b)
{
    Put(out, a);
    Put(out, b);
}

static void Put(TextOut &out, const char *a, const char *b, const char *c)
{
    Put(out, a);
    Put(out, b);
    Put(out, c);
}

// The text of a fresh buffer holding the pieces, cut to its size.
static void PutNew(char *text, int size, const char *a, const char *b, const char *c = "")
{
    if (size <= 0)
        return;
    // Terminated before any piece is copied, so empty pieces or a size of 1 still leave a valid
    // empty string.
    text[0] = '\0';
    TextOut out{text, size, 0};
    Put(out, a, b, c);
}

// The computer of a hop, none when it is gone (the temporary computer of a
// search from a network is removed before its rows are printed).
static Computer *HopComputer(int id)
{
    // Ids inside the table are looked up directly. Any other id counts only while it names the
    // temporary computer; callers must handle the null this otherwise returns.
    if (id >= 0 && id < Enterprise.totalComputers)
        return ComputerGetById(id);
    return ComputerIsTemporary(id) ? ComputerGetById(id) : nullptr;
}

// The extra row makes the index COMPUTER_TABLE_SIZE valid, which is why both range checks use <=
// rather than <. Rows start out empty, and a later route through the same computer overwrites its
// note.
static char computerNotes[COMPUTER_TABLE_SIZE + 1][ROUTE_TEXT_SIZE];

const char *ComputerRouteNote(int computerId)
{
    return computerId >= 0 && computerId <= COMPUTER_TABLE_SIZE ? computerNotes[computerId] : "";
}

static void SetNote(int computerId, const char *text)
{
    if (computerId >= 0 && computerId <= COMPUTER_TABLE_SIZE)
    {
        // A text that fills its buffer without a terminator is cut at ROUTE_TEXT_SIZE - 1, leaving
        // room for the one added below.
        size_t n = strnlen(text, ROUTE_TEXT_SIZE - 1);
        memmove(computerNotes[computerId], text, n);
        computerNotes[computerId][n] = '\0';
    }
}

void ComputerRouteLabel(const AttackRouteHop *hop, Computer *computer, char *label, int size)
{
    // The marks are tried in order and the first match wins: flags 0x1800 give the SUBVERTED mark,
    // not the O/S one. The hop may be null, as it is for the route's source, and then only the
    // computer's own flags count.
    uint64_t f = computer->problemFlags;
    if (hop && (hop->reasons & 0x20))
        PutNew(label, size, computer->name, "!!vpn island hop!!");
    else if (f & 0x800)
        PutNew(label, size, computer->name, "!!SUBVERTED!!");
    else if (f & 0x1000)
        PutNew(label, size, computer->name, "!!O/S FLAW!!");
    else if (f & 0x10000)
        PutNew(label, size, computer->name, "!!Unpatched Software!!");
    else if (RouteIsAttackerComputer(ComputerGetId(computer))) {
        if (needIDS) {
            PutNew(label, size, "Attackers' computer ", AttackerComputerName(), " in domain ");
            // PutNew takes three pieces at most, so the label is reopened at its end to add the
            // domain, still within size.
            TextOut out = TextAt(label, size);
            Put(out, AttackerDomainName());
        } else {
            PutNew(label, size, "Attacker's computer", "");
        }
    } else
        PutNew(label, size, computer->name, "");
}

static bool SpoofedRoot(uint64_t r)
{
    // Bit 0x10 of the upper half cancels the mark whatever else is set: 0x8 << 32 alone gives
    // true, 0x18 << 32 gives false.
    return ((r & 0x18000000) || (r & (0x8ull << 32))) && !(r & (0x10ull << 32));
}

void FormatComputerHopLine(Computer *computer, const AttackRouteHop *hop, const char *label, uint64_t *reasons,
                           char *line, int size)
{
    *reasons |= computer->problemFlags;
    // The decoration comes from the hop's reasons, while the computer's flags are only gathered
    // into the caller's set. Without a hop r is 0 and the plain bracketed form is used.
    uint64_t r = hop ? hop->reasons : 0;
    if (r & 0x40)
        PutNew(line, size, "\t[", label, "!!island hop!!]");
    else if (SpoofedRoot(r))
        PutNew(line, size, "\t{", label, "!!spoofed PKI root!!}");
    else if ((r & 0x2000) && (r & 0x20000))
        PutNew(line, size, "\t{", label, "!!Net App & No O/S protection!!}");
    else
        PutNew(line, size, "\t[", label, "]");
}

static const char *NetworkName(int id)
{
    Network *n = id >= 0 ? NetworkGetById(id) : nullptr;
    return n ? n->name : "";
}

static void NetworkLine(const AttackRouteHop *hop, TextOut &out)
{
    // Encryption is tested first, so a hop with both strengths is shown as -EA. An unknown network
    // leaves the name blank but keeps the arrow.
    const char *name = NetworkName(hop->networkIn);
    if (hop->encryptStrength > 0)
        Put(out, "\t\t<=== ", name, "-EA ===>\n");
    else if (hop->authStrength > 0)
        Put(out, "\t\t<=== ", name, "-A ===>\n");
    else
        Put(out, "\t\t<=== ", name, " ===>\n");
}

void AttackRoutePrint(AttackRoute *row, Asset *asset, uint64_t *reasons)
{
    // The clock is written only into an IDS line, made when one is.
    char clock[64] = "";
    // Cleared before the early returns, so a route without a usable source leaves no text from an
    // earlier print.
    AssetClearText(asset, ASSET_TEXT_ROUTE);
    AttackRouteHop *sourceHop = row->lastHop;
    if (!sourceHop)
        return;
    Computer *source = HopComputer(sourceHop->componentId);
    if (!source)
        return;
    // Written here and kept in a block that fits it (AssetSetText).
    char text[ASSET_TEXT_SIZE] = "";
    TextOut out{text, (int)sizeof text, 0};
    ProblemMarkComputer(source, row->reasons);
    sourceHop->reasons = row->reasons;
    // The notes copy row and hop texts as they stand now; sentences from
    // RouteServiceCompromiseText appear in them only if it ran before this.
    SetNote(sourceHop->componentId, row->text);
    int idsNetwork = INVALID_ID;
    char label[256], line[512];
    ComputerRouteLabel(nullptr, source, label, sizeof label);
    FormatComputerHopLine(source, nullptr, label, reasons, line, sizeof line);
    Put(out, "<start attack route>\n\tAsset: ", asset->name, " on component:\n");
    Put(out, line, "\n");
    const char *serviceName = "unknown service";
    if (row->services && !IDSetIsEmpty(row->services))
        if (SoftwareRow *s = SoftwareGetById(IDSetGet(row->services, 0)))
            serviceName = s->name;
    int n = (int)row->hops.size();
    // The walk goes from the source's side towards index 0 and leaves out the last entry, as the
    // source was written above. Three hops visit 1, then 0; a single hop visits none.
    for (int i = n - 2; i >= 0; i--) {
        AttackRouteHop *hop = row->hops[i];
        if (hop->networkIn != INVALID_ID) {
            NetworkLine(hop, out);
            // Keeps the first network with an IDS met on the walk; it stays INVALID_ID for log
            // entries made before one is found.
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
            // Only the first matching mark is printed. The X Cert case is reached only when 0x10
            // << 32 is set as well, since SpoofedRoot takes 0x8 << 32 without it.
            const char *name = d->name;
            if (r & 0x20)
                Put(out, "\t{", name, "!!Subverted!!}\n");
            else if (r & 0x40)
                Put(out, "\t{", name, "!!island hop!!}\n");
            else if (SpoofedRoot(r))
                Put(out, "\t{", name, "!!spoofed PKI root!!}\n");
            else if (r & (0x8ull << 32))
                Put(out, "\t{", name, "!!spoofed X Cert!!}\n");
            else if (r & 0x20000000)
                Put(out, "\t{", name, "!!routing Spoofed!!}\n");
            else if (DeviceIsVPNGateway(d)) {
                VPNBlock *block = DeviceVPNBlockIfAny(hop->componentId);
                int protectedNetwork = block ? block->VPNProtectedNetwork : INVALID_ID;
                // Picks the hop whose tunnels must include this gateway: this hop when it was
                // entered from the protected network, otherwise the next one on the walk. At index
                // 0 there is no next hop, so nothing is tested and the plain -vpn- form is
                // printed.
                const AttackRouteHop *tested = hop->networkIn == protectedNetwork ? hop : (i > 0 ? row->hops[i - 1] : nullptr);
                if (tested && (!tested->tunnels || !tested->tunnels->hasDeviceHop(hop->componentId))) {
                    Put(out, "\t{", name, "!!unprotected!!}\n");
                    *reasons |= 0x80;
                    ProblemMarkDevice(d, 0x80);
                } else {
                    Put(out, "\t{", name, "-vpn-}\n");
                }
            } else if (r & 0x400000)
                Put(out, "\t{", name, "!!flawed filter!!}\n");
            else if (r & 0x800000)
                Put(out, "\t{", name, "!!loose filter!!}\n");
            else
                Put(out, "\t{", name, "}\n");
        } else {
            Computer *c = HopComputer(hop->componentId);
            if (!c) {
                // The temporary computer stood for the attacker's.
                if (hop->componentId == ComputerTemporaryId()) {
                    if (needIDS)
                        {
                        Put(out, "\t[Attackers' computer ", AttackerComputerName(), " in domain ");
                        Put(out, AttackerDomainName(), "]\n");
                    }
                    else
                        Put(out, "\t[Attacker's computer]\n");
                }
                // A computer that is gone gets no mark, note or log entry, though its network line
                // is already written.
                continue;
            }
            ProblemMarkComputer(c, hop->reasons);
            SetNote(hop->componentId, hop->text);
            // The set grows along the walk, so the bit may come from the caller, the source or an
            // earlier hop. This computer's own flags are added only by FormatComputerHopLine below
            // and so count from the next hop on. Each computer hop reached with the bit set makes
            // its own entry.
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
            Put(out, line, "\n");
        }
    }
    Put(out, "<end attack route>\n");
    AssetSetText(asset, ASSET_TEXT_ROUTE, text);
}

// Both conditions are needed: a workload of 99 is not weak however short the staff.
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
    // Appends to what the search already wrote in the row, cut at the array's end.
    TextOut text = TextAt(row->text, (int)sizeof row->text);
    if (asset && AssetIsEmail(asset) && ((r & 0x18000000) || (r & (0x18ull << 32)))) {
        Put(text, "the user was fooled by a bogus email address and certificate.");
    } else if ((r & (0x1 | 0x2 | 0x8 | 0x10 | 0x80000 | 0x18000000 | 0x8000 | 0x40000)) ||
               (r & ((0x18ull | 0x8000ull) << 32))) {
        if (r & 0x40000)
            Put(text, "access was permitted.  The ", N, " service was used to access the asset.");
        else
            Put(text, "The ", N, " service was used to access the asset.");
        // The service was used by permission or by one of the other listed reasons, so the hops
        // keep their texts and reasons. The e-mail and compromise branches go on to the hop loop.
        return;
    } else {
        // 0x20000 is added even when the cache holds no reasons for the service; the cached bits
        // only decide whether the unpatched sentence follows.
        uint64_t cached = ComputerServiceCacheReasons(sourceHop->componentId, first);
        row->reasons |= cached | 0x20000;
        Put(text, " The ", N, " service was compromised.");
        if (cached & 0x10000)
            Put(text, " Looks like an unpatched flaw.");
        if (ITWeak())
            Put(text, " And perhaps IT staffing is weak. ");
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
        TextOut hopText = TextAt(hop->text, (int)sizeof hop->text);
        // Cached reasons are merged into the hop itself. Without them only the row gets 0x20000
        // and the hop's reasons stay as they were.
        if (cached) {
            hop->reasons |= cached;
            row->reasons |= 0x20000;
            Put(hopText, " The ", name, " service was compromised");
            if (cached & 0x10000)
                Put(hopText, " Looks like an unpatched flaw.");
            if (ITWeak())
                Put(hopText, " And perhaps IT staffing is weak.");
        } else {
            row->reasons |= 0x20000;
            Put(hopText, " The ", name, " service was compromised and used to access the asset");
        }
    }
}

const char *FormatRouteHops(AttackRoute *row, char *text, int size)
{
    // Appends to the text passed in, so a fresh buffer must start as an empty string. Hops go from
    // index 0 up, the reverse of AttackRoutePrint, which is why the network line follows its hop
    // here.
    TextOut out = TextAt(text, size);
    for (AttackRouteHop *hop : row->hops) {
        if (hop->kind == ROUTE_KIND_DEVICE) {
            Device *d = DeviceGetById(hop->componentId);
            Put(out, "\t{", d ? d->name : "", "}\n");
        } else {
            // A slot reused since the search, or the temporary computer
            // gone, is not named.
            bool gone = hop->componentId < 0 || ComputerIsTemporary(hop->componentId) ||
                        hop->componentId >= Enterprise.totalComputers ||
                        !IDSetIsMember(Enterprise.computerIds, hop->componentId);
            Computer *c = gone ? nullptr : ComputerGetById(hop->componentId);
            if (c)
                Put(out, "\t", c->name, "\n");
            else
                Put(out, "\tScan Source\n");
        }
        if (hop->networkIn != INVALID_ID)
            NetworkLine(hop, out);
    }
    // Escapes the buffer from its start, including anything it held on entry, and only after the
    // last append, since the names are copied in raw.
    XmlEscape(text, (size_t)size);
    return text;
}
