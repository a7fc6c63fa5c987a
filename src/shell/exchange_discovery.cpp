// The start files of the network discovery and IDS dialogs, and the
// attack-target text.
#include <cstring>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/os.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "base/event_log.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "shell/exchange_paths.h"
#include "sim/attack_routes.h"

// Writes the start files for two dialogs, network discovery and IDS, and formats the shared
// attack-target text. For discovery, the domains are walked, then the live computers in each, then
// the software on each computer; a computer or program is listed only when the attack route search
// reaches it from the chosen network. The IDS file needs no routes: it lists the trojan and virus
// rows found on the network's member computers. Both writers open their file first, give up if
// that fails, and log an event once the file is closed.
char attackTargetText[256];

namespace {

// Software types 0 to LAST_DISCOVERED_TYPE are the ones discovery lists, so the bound is
// inclusive.
enum { SSH_TYPE = 6, LAST_DISCOVERED_TYPE = 16, ROUTE_TEXT = 8192 };

// A route from the network (through the given computer, or from a place on
// the network) to the computer for the services; its hop text in text when
// one is wanted.
bool RouteTo(Computer *computer, int networkId, int viaComputer, IDSet *services, bool fullSearch, char *text,
             int size)
{
    // The search hands back an array of routes that this function must free; only the first route
    // is turned into text.
    AttackRoute *rows = nullptr;
    int count = 0;
    bool found = AttackRouteFromNetwork(computer, nullptr, networkId, viaComputer, services, fullSearch ? 1 : 0, true,
                                        true, &rows, &count);
    // The text is emptied before the result is looked at, so after a failed search the caller
    // finds an empty string and not the hops of an earlier program.
    if (text && size > 0) {
        text[0] = '\0';
        if (found && rows)
            FormatRouteHops(&rows[0], text, size);
    }
    // The rows are released whether or not a route was found, and only after the hop text has been
    // taken from them.
    if (rows)
        AttackRouteFree(rows);
    return found;
}

// Lists the programs on one computer that can be reached. Each program is tried with its own
// service type first; a server type that fails is tried once more with its secure variant.
// Programs that fail both tries are left out.
void WriteApps(FILE *file, Computer *computer, int networkId, int viaComputer)
{
    // One static buffer serves every call, which keeps 8192 bytes off the stack. Its content is
    // valid only until the next RouteTo call that is given it.
    static char route[ROUTE_TEXT];
    for (int s = 0; s < IDSetSize(computer->software); s++) {
        int softwareId = IDSetGet(computer->software, s);
        SoftwareRow *row = SoftwareGetById(softwareId);
        if (!row || row->SoftwareType < 0 || row->SoftwareType > LAST_DISCOVERED_TYPE)
            continue;
        // This is the type that was actually reached. It starts as the installed type and changes
        // only when the secure variant succeeds; the type name written below still comes from the
        // row.
        int used = row->SoftwareType;
        const char *description = row->Description;
        IDSet *services = IDSetCreate(1);
        IDSetAdd(services, used);
        bool reached = RouteTo(computer, networkId, viaComputer, services, false, route, sizeof route);
        if (!reached) {
            if (SoftwareTypeIsServer(used)) {
                int secure = SoftwareTypeSecureVariant(used);
                // A variant that is missing (negative) or equal to the type already tried would
                // add nothing, so no second search is made.
                if (secure >= 0 && secure != used) {
                    // The set must hold just the variant; with the first type left in it the
                    // search would again ask for the service that failed.
                    IDSetClear(services);
                    IDSetAdd(services, secure);
                    reached = RouteTo(computer, networkId, viaComputer, services, false, route, sizeof route);
                    if (reached) {
                        used = secure;
                        if (secure == SSH_TYPE)
                            description = "SSH Service";
                    }
                }
            }
        }
        IDSetDestroy(services);
        if (!reached)
            continue;
        uint64_t reasons = 0;
        ApplyPatchLevel(computer, softwareId, &reasons);
        // A program reached through its SSH variant shows its patches as unknown; for the others
        // the text comes from the reasons filled in by the call above.
        const char *patches = used == SSH_TYPE ? " Unknown" : PatchLevelText(reasons);
        const char *typeName = SoftwareTypeGetName(row->SoftwareType);
        fprintf(file, "\t\t\t\t<appEntry><appName>%s</appName>\n", row->name);
        // The trace route part is written only when there is hop text, so a reached program
        // without hops gets no empty heading.
        if (route[0])
            fprintf(file,
                    "\t\t\t\t\t<description>Type: %s  \nDescription: %s\nPatches: %s\nTrace Route: \n%s</description>\n",
                    typeName ? typeName : "", description, patches, route);
        else
            fprintf(file, "\t\t\t\t\t<description>Type: %s  \nDescription: %s\nPatches: %s</description>\n",
                    typeName ? typeName : "", description, patches);
        fputs("\t\t\t</appEntry>\n", file);
    }
}

// Logs an event about a network and, optionally, a computer; the computer may be null. The texts
// are filled in after ClearLogEvent, so that call cannot wipe them. The pointers are the caller's
// and must stay valid during the call.
void LogNetworkEvent(int type, const char *network, const char *computer)
{
    LogEvent e;
    e.type = type;
    e.code = 0;
    ClearLogEvent(&e);
    e.texts[0] = network;
    e.texts[1] = computer;
    LogGameEvent(&e);
}

} // namespace

// Returns false only when the start file cannot be created; a network from which nothing is
// reached still gives a complete file with its domains.
bool WriteDiscoverData(int networkId, int computerId)
{
    FILE *file = ExchangeCreate(DiscoverStartPath(), "discover", "Discover.dtd");
    if (!file)
        return false;
    const char *network = NetworkNameOf(networkId);
    fprintf(file, "\t<networkName>%s</networkName>\n", network);
    // An id that names no live computer becomes INVALID_ID, so the same value tells both the route
    // search and the log event below that no computer was given.
    int via = ExchangeComputer(computerId) ? computerId : INVALID_ID;
    for (int d = 0; d < DomainCount(); d++) {
        const char *name = DomainNameOf(d);
        if (textStrCompareNoCase(name, "www") == 0 || !DomainOfficeIsActive(d) || DomainIsAttacker(d))
            continue;
        fprintf(file, "\t<domainComputers><domainName>%s</domainName>\n", name);
        // This domain still gets its element with its name, but its computers are never searched
        // or listed.
        if (strcmp(name, "Dorevev ISP") != 0) {
            for (int id = 0; id < Enterprise.totalComputers; id++) {
                Computer *computer = ExchangeComputer(id);
                if (!computer || computer->domain != d || IsPlaceholder(computer->name))
                    continue;
                // The first search only asks whether the computer can be reached at all, so it
                // passes an empty service set, asks for the full search and wants no hop text.
                // WriteApps then repeats the search for each service.
                IDSet *none = IDSetCreate(1);
                bool reached = RouteTo(computer, networkId, via, none, true, nullptr, 0);
                IDSetDestroy(none);
                if (!reached)
                    continue;
                OSRow *os = ComputerGetOS(computer);
                fputs("\t\t<computerApps>\n", file);
                fprintf(file, "\t\t\t<computerName>%s</computerName>\n", computer->name);
                fprintf(file, "\t\t\t<osDescription>%s. %s</osDescription>\n", os && os->name ? os->name : "",
                        ComputerPatchesCurrent(computer) ? "Patches up to date." : "Missing recent patches!");
                WriteApps(file, computer, networkId, via);
                fputs("\t\t</computerApps>\n", file);
            }
        }
        fputs("\t</domainComputers>\n", file);
    }
    ExchangeClose(file, "discover");
    LogNetworkEvent(54, network, via != INVALID_ID ? ComputerNameOf(via) : nullptr);
    return true;
}

bool WriteIdsDataStart(int networkId)
{
    FILE *file = ExchangeCreate(IdsStartPath(), "ids", "IDS.dtd");
    if (!file)
        return false;
    const char *network = NetworkNameOf(networkId);
    fprintf(file, "\t<networkName>%s</networkName>\n", network);
    Network *net = networkId >= 0 && networkId < Enterprise.totalNetworks ? NetworkGetById(networkId) : nullptr;
    // The members are copied into a set of their own, so sorting them does not reorder the
    // network's set. For an id out of range or a network that does not exist the set stays empty
    // and the file holds no computers.
    IDSet *members = IDSetCreate(4);
    if (net && net->exists)
        IDSetCopy(members, net->computers);
    IDSetSort(members);
    for (int i = 0; i < IDSetSize(members); i++) {
        Computer *computer = ExchangeComputer(IDSetGet(members, i));
        if (!computer || IsPlaceholder(computer->name))
            continue;
        // The computer's element is opened at its first matching program and closed only if it was
        // opened, so computers with nothing to report leave no empty element.
        bool opened = false;
        for (int s = 0; s < IDSetSize(computer->software); s++) {
            SoftwareRow *row = SoftwareGetById(IDSetGet(computer->software, s));
            if (!row || (row->SoftwareType != SOFTWARE_TYPE_ATTACKER_TROJAN &&
                         row->SoftwareType != SOFTWARE_TYPE_ATTACKER_VIRUS) || row->no1TimePW)
                continue;
            if (!opened) {
                fputs("\t<networkComputer>\n", file);
                fprintf(file, "\t\t<computerName>%s</computerName>\n", computer->name);
                opened = true;
            }
            fprintf(file, "<malwareEntry><malwareName>%s</malwareName><description>%s</description></malwareEntry>",
                    row->name, row->Description);
        }
        if (opened)
            fputs("\t</networkComputer>\n", file);
    }
    IDSetDestroy(members);
    ExchangeClose(file, "ids");
    LogNetworkEvent(57, network, nullptr);
    return true;
}

// Null parts become empty text, and a result longer than the buffer is cut to 255 characters. The
// returned pointer is the shared buffer, so the next call overwrites it. For example, "Virus",
// "Server" and "Plans" give "Virus on Server targeting Plans" and a line end.
const char *FormatAttackTarget(const char *attack, const char *computer, const char *target)
{
    snprintf(attackTargetText, sizeof attackTargetText, "%s on %s targeting %s\n", attack ? attack : "",
             computer ? computer : "", target ? target : "");
    return attackTargetText;
}
