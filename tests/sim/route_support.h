// Small topologies for the route engine's tests: computers, devices that
// join networks, and networks, built in code.
#pragma once
#include "base/dslist.h"
#include "base/idset.h"
#include "model/computer_access.h"
#include "model/objects_support.h"
#include "office/entity.h"
#include "sim/attack_routes.h"
#include "sim/attacker_computer.h"

namespace routetest {

// Lets a test build a small network in code and ask the route engine for a path through it.
// Networks are made first, because Pc and Router join ids that must already exist; Find then
// searches from a source computer, and Hops turns a found row into a string to compare. The
// searches share one empty ID set, and AttackRoutesDrop runs around each test.
class RouteTest : public objtest::ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        SetAttackerComputer("tempComputer", "");
        AttackRoutesDrop();
        empty = IDSetCreate(1);
    }
    void TearDown() override
    {
        AttackRoutesDrop();
        IDSetDestroy(empty);
        ObjectsTest::TearDown();
    }
    int Lan(const char *name) { return NewNetwork(name); }
    int Internet()
    {
        // Join compares with this global, so a test calls Internet() before joining anything to
        // that network. After a second call the first network's id no longer matches and would go
        // through NetworkAddComputer.
        internetNetworkId = NewNetwork("Internet");
        return internetNetworkId;
    }
    // Joins the network; the Internet network is joined directly.
    static void Join(int computer, int network)
    {
        if (network == internetNetworkId) {
            IDSetAdd(N(network)->computers, computer);
            IDSetAdd(C(computer)->networks, network);
            ComputerAddNetworkAccess(C(computer), network);
        } else {
            NetworkAddComputer(N(network), computer);
        }
    }
    // A device that joins networks (a router unless told).
    int Router(const char *name, std::initializer_list<int> networks, int hardware = objtest::HW_ROUTER)
    {
        int id = NewDevice(name, hardware);
        for (int n : networks) {
            IDSetAdd(N(n)->devices, id);
            IDSetAdd(D(id)->networks, n);
        }
        return id;
    }
    int Pc(const char *name, std::initializer_list<int> networks)
    {
        int id = NewComputer(name, objtest::HW_SERVER, objtest::OS_SERVER);
        for (int n : networks)
            Join(id, n);
        return id;
    }
    AttackRoute *Find(int source, int target, int level, int *count, int mode = 1)
    {
        return AttackRouteFind(C(source), nullptr, target, mode, level, count, empty, INVALID_ID, false, 0,
                               INVALID_ID);
    }
    // "kind:name" of each hop, target end first.
    static std::string Hops(const AttackRoute *row)
    {
        // Only names are written, one space apart: a device hop R1 followed by a computer hop A
        // gives "R1 A", and a row without hops gives an empty string.
        std::string s;
        for (const AttackRouteHop *h : row->hops) {
            if (!s.empty())
                s += " ";
            if (h->kind == ROUTE_KIND_DEVICE)
                s += D(h->componentId)->name;
            else if (h->componentId == ComputerTemporaryId() && !ComputerIsTemporary(h->componentId))
                s += "(temporary)";
            else
                s += C(h->componentId)->name;
        }
        return s;
    }
    IDSet *empty = nullptr;
};

}  // namespace routetest
