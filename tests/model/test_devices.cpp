// Devices: the filter decision, link encryptors and their keys, the message
// log, attachment and removal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/config.h"
#include "model/game_clock.h"
#include "objects_support.h"
#include "office/characters.h"
#include "office/entity_list.h"
#include "shell/shell_utils_text.h"

using namespace objtest;

namespace {

class DeviceTest : public ObjectsTest {};

// Sets one bit for each listed attack type, so {0, 1, 2} becomes 7. A repeated type changes
// nothing, and a type must stay below 32 to fit the mask.
uint32_t Blocked(std::initializer_list<int> types)
{
    uint32_t mask = 0;
    for (int t : types)
        mask |= 1u << t;
    return mask;
}

// Rows come in pairs around a limit, so an off-by-one in the rule shows: with sixteen types
// blocked, mode 2 stops 599 and lets 600 through, while mode 1 already gives way at 350.
TEST(FilterRules, StopAttacksUpToTheLevelTheirBlockedTypesAllow)
{
    const uint32_t all = (1u << 17) - 1;
    const uint32_t sixteenWith4 = all & ~(1u << 16);
    // Blocks as many types as sixteenWith4 but leaves type 4 open instead of 16. Level 10 then
    // gets through, so which type is open matters as well as how many are blocked.
    const uint32_t sixteenWithout4 = all & ~(1u << 4);
    const uint32_t fourteen = Blocked({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    const uint32_t thirteen = Blocked({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const uint32_t fourteenMissingKey = Blocked({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    struct Row {
        uint32_t blocked;
        int level, mode;
        bool stops;
    } rows[] = {
        {all, 5000, 1, true},           {all, 5000, 2, true},
        {sixteenWith4, 599, 2, true},   {sixteenWith4, 600, 2, false},
        {sixteenWith4, 349, 1, true},   {sixteenWith4, 350, 1, false},
        {sixteenWithout4, 10, 2, false},
        {fourteen, 149, 2, true},       {fourteen, 150, 2, false},
        {thirteen, 50, 2, true},        {thirteen, 51, 2, false},
        // Type 0 open: L is 13, so 14 blocked types hold up to 149 as well.
        {fourteenMissingKey, 149, 2, true},
        {0, 0, 2, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.blocked << std::dec << " level " << r.level << " mode "
                                        << r.mode);
        EXPECT_EQ(FilterRulesStopAttack(r.blocked, r.level, r.mode), r.stops);
    }
}

TEST_F(DeviceTest, FilterDevicesWithoutRulesAndOtherDevices)
{
    int hub = NewDevice("hub", HW_HUB);
    int router = NewDevice("router", HW_ROUTER);
    int lan = NewNetwork("LAN");
    EXPECT_TRUE(FilterDevicePassesAttack(D(hub), lan, 1000, 0, 2));    // not filter-capable
    EXPECT_FALSE(FilterDevicePassesAttack(D(router), lan, 10, 0, 2));  // blocks nothing
    // Dropping the rules altogether gives the same answer as rules that block nothing, even for
    // level 0, and the router still counts as a filter because that does not depend on the rules
    // pointer.
    D(router)->filterRules = nullptr;
    EXPECT_FALSE(FilterDevicePassesAttack(D(router), lan, 0, 0, 2));
    EXPECT_TRUE(DeviceIsFilter(D(router)));
    EXPECT_FALSE(DeviceIsFilter(D(hub)));
    int vpn = NewDevice("vpn", HW_VPN);
    EXPECT_TRUE(DeviceIsVPNGateway(D(vpn)));
    EXPECT_FALSE(DeviceIsFilter(D(vpn)));
    EXPECT_NE(D(vpn)->vpnLists, nullptr);
}

TEST_F(DeviceTest, LinkEncryptorsPairOnTheSameKeyAndAgeIt)
{
    int plainA = NewNetwork("siteA"), plainB = NewNetwork("siteB"), wan = NewNetwork("WAN");
    int a = NewDevice("encA", HW_ENCRYPTOR), b = NewDevice("encB", HW_ENCRYPTOR);
    StartLog();
    // The first network connected becomes the plain side and the second the encrypted one, so the
    // order of these calls matters. Both encryptors end on the WAN, hence two encryptLink entries
    // for it.
    LinkEncryptorConnectNetwork(D(a), plainA);
    LinkEncryptorConnectNetwork(D(a), wan);
    LinkEncryptorConnectNetwork(D(b), plainB);
    LinkEncryptorConnectNetwork(D(b), wan);
    std::string log = StopLog();
    EXPECT_EQ(D(a)->plainNetwork, plainA);
    EXPECT_EQ(D(a)->encryptedNetwork, wan);
    EXPECT_EQ(Count(log, "<encryptLink>WAN</encryptLink>"), 2);
    EXPECT_EQ(RecordedCallCount("ShowLinkEncryptorPopup"), 2);

    LinkEncryptorSetKey(D(a), 2);
    LinkEncryptorSetKey(D(b), 2);
    GameClock.elapsedSeconds = 60 * 100;
    LinkEncryptorUpdateKeyAge(D(a));   // the first account only remembers the key
    EXPECT_EQ(KeyLifeGet(2), 0);
    GameClock.elapsedSeconds = 60 * 130;
    // No update call stands between the clock change and the 30 read below, so the pairing test is
    // expected to bring the key's age up to date itself.
    EXPECT_TRUE(LinkEncryptorsArePaired(D(a), D(b)));
    EXPECT_EQ(KeyLifeGet(2), 30);
    EXPECT_EQ(LinkEncryptorGetKeyLife(D(a), wan), 30);
    EXPECT_EQ(LinkEncryptorGetKeyLife(D(a), plainA), 0);
    EXPECT_EQ(LinkEncryptorFindPeer(D(a)), D(b));
    // Two ends sharing the key count each minute once.
    LinkEncryptorUpdateKeyAge(D(b));
    EXPECT_EQ(KeyLifeGet(2), 30);
    GameClock.elapsedSeconds = 60 * 140;
    // Whichever end reports first books the ten minutes from 130 to 140; the other end finds them
    // already counted for key 2.
    LinkEncryptorUpdateKeyAge(D(b));
    EXPECT_EQ(KeyLifeGet(2), 40);
    LinkEncryptorUpdateKeyAge(D(a));
    EXPECT_EQ(KeyLifeGet(2), 40);

    LinkEncryptorSetKey(D(b), 1);
    EXPECT_FALSE(LinkEncryptorsArePaired(D(a), D(b)));
    // Keys outside 0..3 are no keys.
    LinkEncryptorSetKey(D(a), 7);
    LinkEncryptorSetKey(D(b), 7);
    EXPECT_FALSE(LinkEncryptorsArePaired(D(a), D(b)));
    EXPECT_EQ(LinkEncryptorGetKeyLife(D(a), wan), 0);
    // Key 4 lies just past the range and key 3 is its last member: the 9 stored for 4 reads back
    // as 0, the one for 3 is kept.
    KeyLifeSet(4, 9);
    EXPECT_EQ(KeyLifeGet(4), 0);
    EXPECT_EQ(KeyLifeGet(-2), 0);
    KeyLifeSet(3, 9);
    EXPECT_EQ(KeyLifeGet(3), 9);
    // The Internet network is never an encrypted link.
    LinkEncryptorSetKey(D(a), 2);
    LinkEncryptorSetKey(D(b), 2);
    // Both ends share valid key 2 again before this, so the network's identity alone can make the
    // pairing fail.
    internetNetworkId = wan;
    EXPECT_FALSE(LinkEncryptorsArePaired(D(a), D(b)));
}

TEST_F(DeviceTest, TheMessageLogKeepsTheLastFiftyOldestFirstAndEscaped)
{
    int router = NewDevice("router", HW_ROUTER);
    for (int i = 1; i <= 51; i++) {
        char text[32];
        // The last message carries an ampersand between angle brackets, so the expected text also
        // shows that the ampersands of the escapes are not escaped a second time.
        snprintf(text, sizeof text, "msg %d <%s>", i, i == 51 ? "a&b" : "x");
        DeviceLogMessage(D(router), text);
    }
    std::string dir = ovtest::MakeTempDir("device-log");
    std::string path = dir + "/log.txt";
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    DeviceWriteLog(file, D(router));
    fclose(file);
    std::string text = ovtest::ReadFile(path);
    char clock[32];
    FormatGameClock(clock, sizeof clock);
    // The space after the number matters: without it the search would also match msg 10 to msg 19.
    EXPECT_EQ(text.find("msg 1 "), std::string::npos);
    std::string first = std::string(clock) + "--msg 2 &lt;x&gt;";
    std::string last = std::string(clock) + "--msg 51 &lt;a&amp;b&gt;";
    EXPECT_EQ(text.find(first), 0u);
    // The last entry must reach the exact end of the file, so a trailing line break after it would
    // fail here.
    EXPECT_EQ(text.rfind(last), text.size() - last.size());
    EXPECT_EQ(Count(text, "--msg "), 50);
    // A device without messages writes nothing.
    int hub = NewDevice("hub", HW_HUB);
    file = fopen(path.c_str(), "w");
    DeviceWriteLog(file, D(hub));
    fclose(file);
    EXPECT_EQ(ovtest::ReadFile(path), "");
}

TEST_F(DeviceTest, DiagnosisTexts)
{
    int router = NewDevice("router", HW_ROUTER);
    EXPECT_FALSE(DeviceDiagnose(D(router), 0));
    D(router)->problemFlags = 0x800;
    EXPECT_TRUE(DeviceDiagnose(D(router), 0));
    EXPECT_STREQ(EntityHintText(D(router)->entity), "This component's operating system has been subverted.");
    // A mask with bit 31 widens over every high flag.
    D(router)->problemFlags = (uint64_t)0x8 << 32;
    EXPECT_TRUE(DeviceDiagnose(D(router), 0x80000000u));
    EXPECT_STREQ(EntityHintText(D(router)->entity),
                 "Installed PKI Root generated a bogus certificate that spoofed this VPN mechanism.");
    D(router)->problemFlags = (uint64_t)0x1 << 40;
    // Mask 0x1000 leaves out bit 40, so there is nothing to report. Mask 0 does not restrict the
    // search: the flag is found but has no text of its own, and the general hint appears.
    EXPECT_FALSE(DeviceDiagnose(D(router), 0x1000));
    EXPECT_TRUE(DeviceDiagnose(D(router), 0));
    EXPECT_STREQ(EntityHintText(D(router)->entity), "Something is not right, but I don't know what...");
    EXPECT_EQ(D(router)->entity->hintSeconds, 10);
}

TEST_F(DeviceTest, ConfigurationNamesAndAttachment)
{
    ConfigRecord config = {};
    snprintf(config.name, sizeof config.name, "Edge Router");
    config.hardwareId = HW_ROUTER;
    config.osId = INVALID_ID;
    config.resale = 77;
    scenarioLoaded = true;
    // The counter supplies the suffix of the unique name and then steps on: 5 goes into Edge
    // Router_5 and leaves 6 for the next device, while hwName keeps the plain name.
    DeviceSetUniqueIDCount(5);
    Device *device = DeviceCreateFromConfig(&config);
    EXPECT_STREQ(device->name, "Edge Router_5");
    EXPECT_STREQ(device->hwName, "Edge Router");
    EXPECT_EQ(device->resale, 77);
    EXPECT_EQ(DeviceGetUniqueIDCount(), 6);

    int a = DeviceGetId(device), b = NewDevice("other", HW_HUB);
    int pc = NewComputer("Desk");
    // Attaching to a device is recorded on both partners, so b must point back to a. Moving a
    // elsewhere has to release b too, or b would keep a stale partner.
    DeviceAttach(D(a), DEVICE_ATTACH_DEVICE, b);
    EXPECT_EQ(D(b)->attachId, a);
    EXPECT_EQ(D(b)->attachKind, DEVICE_ATTACH_DEVICE);
    DeviceAttach(D(a), DEVICE_ATTACH_COMPUTER, pc);   // detaches the partner first
    EXPECT_EQ(D(b)->attachKind, DEVICE_ATTACH_NONE);
    EXPECT_TRUE(IDSetIsMember(C(pc)->attachedDevices, a));
    DeviceDetach(D(a));
    EXPECT_FALSE(IDSetIsMember(C(pc)->attachedDevices, a));
    std::string crash = modeltest::CrashText([&] { DeviceAttach(D(a), 5, pc); });
    EXPECT_NE(crash.find("Error: 0"), std::string::npos);
    EXPECT_NE(crash.find("game\\device"), std::string::npos);
}

}  // namespace
