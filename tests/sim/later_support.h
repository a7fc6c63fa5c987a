// The later avenues' office: servers of the main zone, the Internet
// behind a plain router that a test may cut, and the catalogue products of
// a service type.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/call_record.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/network.h"
#include "model/os.h"
#include "model/software.h"
#include "model/user.h"
#include "office/entity.h"
#include "scenario/organization_options.h"
#include "base/event_log.h"
#include "sim/attack_routes.h"
#include "sim/attack_support.h"
#include "sim/attacker_computer.h"
#include "sim/dos_recovery.h"
#include "sim/email_goals.h"
#include "sim/later_avenues.h"
#include "sim/malware_caches.h"

namespace latertest {

using attacktest::AttackTest;

// The first catalogue product of the service type, INVALID_ID none; with
// patches >= 0 only products of that patch class.
inline int ProductOfType(int computerId, int type, int patches = -1)
{
    OSRow *os = ComputerGetOS(ComputerGetById(computerId));
    for (int i = 0; i < softwareCount; i++) {
        SoftwareRow *row = SoftwareGetById(i);
        if (row && row->SoftwareType == type && (patches < 0 || row->Patches == patches) && os &&
            IDSetIsMember(os->availSoftwareSet, i))
            return i;
    }
    return INVALID_ID;
}

class LaterAvenues : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        SetAttackerComputer("tempComputer", "");
        AttackRoutesDrop();
        ExposureCacheForget();
    }
    void TearDown() override
    {
        AttackRoutesDrop();
        ExposureCacheForget();
        AttackTest::TearDown();
    }
    // The Internet network and a plain router between it and the LAN.
    int Internet()
    {
        internetNetworkId = NewNetwork("Internet");
        if (lan < 0)
            lan = NewNetwork("LAN");
        border = NewDevice("Border", objtest::HW_ROUTER);
        for (int n : {lan, internetNetworkId}) {
            IDSetAdd(N(n)->devices, border);
            IDSetAdd(D(border)->networks, n);
        }
        return internetNetworkId;
    }
    void Cut()
    {
        IDSetRemove(N(internetNetworkId)->devices, border);
        IDSetRemove(D(border)->networks, internetNetworkId);
        Enterprise.changeCounter++;
    }
    // A server of the main zone on the LAN.
    int Server(const char *name, int userId = -1)
    {
        int id = NewComputer(name, objtest::HW_SERVER, objtest::OS_SERVER);
        Computer *c = C(id);
        c->zone = zone;
        c->hasDisk = 1;
        c->availability = c->maxAvailability = 100;
        if (lan < 0)
            lan = NewNetwork("LAN");
        NetworkAddComputer(N(lan), id);
        ZoneAddComputer(ZoneGetById(zone), id);
        if (userId >= 0) {
            IDSetAdd(U(userId)->loginComputers, id);
            IDSetAdd(U(userId)->reachableComputers, id);
            c->assignedUser = userId;
            U(userId)->computer = id;
        }
        return id;
    }
    int border = -1;
};

}  // namespace latertest
