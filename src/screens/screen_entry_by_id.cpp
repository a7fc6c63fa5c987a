// The screens as the office's mouse and menus reach them: by the ids the
// world keeps. Each entry records its call and first argument, then opens
// the screen on the record the id names (nothing for an id that names none).
#include "screens/screen_entry_by_id.h"

#include "base/call_record.h"
#include "model/computer.h"
#include "model/network.h"
#include "model/zones.h"
#include "screens/label_popups.h"
#include "model/enterprise.h"
#include "screens/policy_screen.h"

static Zone *ZoneLookup(int id)
{
    return id >= 0 && id < Enterprise.numZones ? ZoneGetById(id) : nullptr;
}
static Computer *ComputerLookup(int id)
{
    return id >= 0 && id < Enterprise.totalComputers ? ComputerGetById(id) : nullptr;
}
static Network *NetworkLookup(int id)
{
    return id >= 0 && id < Enterprise.totalNetworks ? NetworkGetById(id) : nullptr;
}

int lastScreenCallArgument = 0;

static void Record(const char *name, int value)
{
    lastScreenCallArgument = value;
    RecordCall(name);
}

void OpenZonePolicy(int zoneId)
{
    Record("OpenZonePolicy", zoneId);
    if (Zone *zone = ZoneLookup(zoneId))
        OpenZonePolicy(zone);
}

void OpenComponentPolicy(int computerId)
{
    Record("OpenComponentPolicy", computerId);
    if (Computer *computer = ComputerLookup(computerId))
        OpenComponentPolicy(computer);
}

void OpenSingleLevelLabelPopup(int computerId, int networkId)
{
    Record("OpenSingleLevelLabelPopup", computerId);
    Computer *computer = ComputerLookup(computerId);
    Network *network = NetworkLookup(networkId);
    if (Rights *entry = network ? ComputerNetworkEntry(computer, networkId, nullptr) : nullptr)
        OpenSingleLevelLabelPopup(entry, computer->name, network->name);
}

void OpenMultilevelLabelPopup(int computerId, int networkId, const char *title)
{
    Record("OpenMultilevelLabelPopup", computerId);
    Computer *computer = ComputerLookup(computerId);
    Network *network = NetworkLookup(networkId);
    if (Rights *entry = network ? ComputerNetworkEntry(computer, networkId, nullptr) : nullptr)
        OpenMultilevelLabelPopup(entry, computer->name, title, network->name);
}

void ShowNetworkViewHint(const char *) { Record("ShowNetworkViewHint", 0); }
