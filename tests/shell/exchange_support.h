// A small office for the exchange-file tests: two networks joined by a
// filter router, a VPN gateway, two CAs (one public), workstations and
// users, with the game data folder in a fresh temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/dslist.h"
#include "base/idset.h"
#include "base/mem.h"
#include "model/domains.h"
#include "model/objects_support.h"
#include "model/pki_records.h"
#include "model/vpn_blocks.h"
#include "scenario/filter_section.h"
#include "shell/exchange_paths.h"
#include "shell/shell_utils_folders.h"
#include "test_support.h"

namespace extest {

using namespace objtest;

inline void SetExchangeFolder(const std::string &folder)
{
    ExchangeFilePathsSet(folder.c_str());
    CertFilePathsSet(folder.c_str());
    SslFilePathsSet(folder.c_str());
    SetVpnExchangePaths(folder.c_str());
}

// The start file copied as the finish file, as a dialog answering OK
// without a change does.
inline void Echo(const char *start, const char *finish)
{
    ovtest::WriteFile(finish, ovtest::ReadFile(start));
}

class ExchangeTest : public ObjectsTest {
protected:
    std::string dir;
    int corp = -1, www = -1, isp = -1;
    int lan = -1, wan = -1;
    int router = -1, gateway = -1, remoteGateway = -1;
    int caOwn = -1, caPublic = -1, desk = -1, laptop = -1, web = -1;
    int ann = -1, bob = -1;

    // The first catalogue row of the service type; a product of its own
    // when the catalogue has none.
    static int SoftwareOfType(int type)
    {
        for (int id = 0; id < softwareCount; id++)
            if (SoftwareGetById(id)->SoftwareType == type)
                return id;
        std::string name = "Test product " + std::to_string(type);
        SoftwareDefinition d = {name.c_str(), 0, 40, "A product of the tests", 0, 0, type, 0xffffffffu, 0};
        EXPECT_TRUE(SoftwareAdd(&d));
        return SoftwareFind(name.c_str());
    }

    // The clock other suites of the program find is left as it was.
    GameClockRecord savedClock{};

    void TearDown() override
    {
        ObjectsTest::TearDown();
        GameClock = savedClock;
    }

    void SetUp() override
    {
        savedClock = GameClock;
        ObjectsTest::SetUp();
        dir = ovtest::MakeTempDir("exchange");
        SetExchangeFolder(dir);
        corp = DomainAdd("corp.test", false, false);
        www = DomainAdd("www", true, false);
        isp = DomainAdd("Hide", true, false);
        lan = NewNetwork("Office LAN");
        wan = NewNetwork("Branch LAN");
        router = NewDevice("Office Router", HW_ROUTER);
        gateway = NewDevice("Office VPN", HW_VPN);
        remoteGateway = NewDevice("Branch VPN", HW_VPN);
        caOwn = Server("Corp CA", {29});
        caPublic = Server("Public CA", {29});
        C(caPublic)->publicCA = 1;
        C(caPublic)->resale = 0;
        web = Server("Web Host", {0});
        desk = NewComputer("Desk");
        laptop = NewComputer("Laptop");
        for (int id : {caOwn, caPublic, web, desk, laptop}) {
            C(id)->domain = corp;
            NetworkAddComputer(N(id == laptop ? wan : lan), id);
        }
        snprintf(C(caOwn)->creationTime, sizeof C(caOwn)->creationTime, "%s", "20260314092653");
        snprintf(C(caPublic)->creationTime, sizeof C(caPublic)->creationTime, "%s", "20251201000000");
        for (int d : {router, gateway, remoteGateway})
            D(d)->domain = corp;
        NetworkAddDevice(N(lan), router);
        NetworkAddDevice(N(wan), router);
        NetworkAddDevice(N(lan), gateway);
        NetworkAddDevice(N(wan), remoteGateway);
        ann = NewUser("Ann");
        bob = NewUser("Bob");
    }

    int Server(const char *name, std::initializer_list<int> types)
    {
        int id = NewComputer(name, HW_SERVER, OS_SERVER);
        for (int type : types)
            ComputerAddSoftware(C(id), SoftwareOfType(type));
        return id;
    }

    std::string Path(const char *name) const { return dir + "/" + name; }
};

}  // namespace extest
