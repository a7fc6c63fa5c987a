// The entry avenues: the break-in thresholds, passwords, ID devices, the
// physical candidate zones and the wire tap.
#include <gtest/gtest.h>

#include <string>

#include "base/dslist.h"
#include "model/computer_access.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/problem_marks.h"
#include "office/entity.h"
#include "sim/attack_support.h"

namespace {

using attacktest::AttackTest;
using objtest::Count;

class AttackAvenues : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        owner = Insider("Olga Owner");
        box = Machine("Box", owner);
        // Nothing lets anybody in unless the test says so: a long password,
        // local authentication, an automatic lock with enough IT staff and
        // an enforced password policy.
        Set(box, "PasswordLength:Long");
        Set(box, "LocalAuthentication:");
        Set(box, "AutomaticLockLogout:");
        Set(box, "EnforcePasswordPolicy:");
        ITStaffStrength = 100;
        ITWorkload = 1;
        U(owner)->InitialTraining = 40;
    }
    bool BreakIn(int level, uint64_t *reasons, std::string *note = nullptr)
    {
        char text[ATTACK_NOTE_SIZE] = "";
        *reasons = 0;
        bool ok = ComputerBreakIn(C(box), level, INVALID_ID, 1, U(owner), reasons, text, sizeof text);
        if (note)
            *note = text;
        return ok;
    }
    // The reader kind of the catalogue's ID-device row for the kind, by the
    // shape table's rule (the reader keeps the desktop's OS of the cases).
    static void Rekind(int reader, int kind)
    {
        int row = INVALID_ID;
        for (int h = 0; h < HardwareCount() && row == INVALID_ID; h++) {
            int32_t type = 0, subtype = 0;
            HardwareEntityKind(h, &type, &subtype);
            if (type == ENTTYPE_ID_DEVICE && subtype == kind)
                row = h;
        }
        ASSERT_NE(row, INVALID_ID) << "no reader row of kind " << kind;
        HardwareEntityKind(row, &C(reader)->entity->type, &C(reader)->entity->subtype);
    }
    // An ID device of the kind attached to the box.
    int IdDevice(int kind)
    {
        int id = PlacedComputer("Reader", 2, 2);
        Rekind(id, kind);
        C(box)->attachedIdDevice = id;
        return id;
    }
    int owner = -1, box = -1;
};

struct Threshold {
    const char *setup;     // what opens the box
    int level;
    bool enters;
    uint64_t bit;
};

TEST_F(AttackAvenues, BreakInThresholdsOneLevelOnEachSide)
{
    const Threshold rows[] = {
        {"weak password", 20, false, 0x2},   {"weak password", 21, true, 0x2},
        {"unlocked", 25, false, 0x80000},    {"unlocked", 26, true, 0x80000},
        {"policy", 29, false, 0x8},          {"policy", 30, true, 0x8},
        {"boot media", 50, false, 0x100000}, {"boot media", 51, true, 0x100000},
    };
    for (const Threshold &r : rows) {
        SCOPED_TRACE(std::string(r.setup) + " at " + std::to_string(r.level));
        std::string setup = r.setup;
        Set(box, "PasswordLength:Long", setup != "weak password");
        Set(box, "AutomaticLockLogout:", setup != "unlocked");
        Set(box, "EnforcePasswordPolicy:", setup != "policy");
        // Boot media: the only way in above 50 with everything closed.
        uint64_t reasons = 0;
        std::string note;
        EXPECT_EQ(BreakIn(r.level, &reasons, &note), r.enters);
        if (r.enters) {
            EXPECT_EQ(reasons & r.bit, r.bit) << std::hex << reasons;
            EXPECT_NE(note, "");
        }
    }
}

TEST_F(AttackAvenues, TheMessagesSayHowTheBoxWasEntered)
{
    uint64_t reasons = 0;
    std::string note;
    Set(box, "PasswordLength:Long", false);
    ASSERT_TRUE(BreakIn(21, &reasons, &note));
    EXPECT_EQ(note, "  Access to Box was achieved because no password was required. ");
    Set(box, "PasswordLength:Long");
    ASSERT_TRUE(BreakIn(51, &reasons, &note));
    EXPECT_EQ(note, "Box was booted using the attacker's boot media. ");
    EXPECT_STREQ(ComputerEntryNote(box), note.c_str());
    // Without local authentication the owner simply logs in.
    Set(box, "LocalAuthentication:", false);
    ASSERT_TRUE(BreakIn(10, &reasons, &note));
    EXPECT_EQ(reasons, 0x200000u);
}

TEST_F(AttackAvenues, ADeviceThatHoldsKeepsAWeakPasswordOut)
{
    Set(box, "PasswordLength:Long", false);
    int reader = IdDevice(8);
    (void)reader;
    uint64_t reasons = 0;
    // Card reader of kind 8 with a well trained user: the device holds.
    U(owner)->InitialTraining = 90;
    EXPECT_FALSE(BreakIn(25, &reasons));
    // The stripe of a kind-5 reader is forged above 20.
    Rekind(reader, 5);
    EXPECT_TRUE(BreakIn(25, &reasons));
    EXPECT_EQ(reasons & 0x2, 0x2u);
    EXPECT_EQ(C(box)->problemFlags & 0x400, 0x400u);
}

struct DeviceRow {
    int kind;
    bool loose;
    int training;
    int level;
    int result;
    const char *message;
};

TEST_F(AttackAvenues, IdDeviceThresholds)
{
    EXPECT_EQ(IdDeviceCheck(INVALID_ID, C(box), 90, nullptr, 0), 0);
    int reader = IdDevice(3);
    // The reader's OS has a DAC strength of 60.
    const DeviceRow rows[] = {
        {3, true, 100, 19, 1, ""},
        {3, true, 100, 20, -1, "Weak ID Device was fooled."},
        {5, false, 100, 20, 1, ""},
        {5, false, 100, 21, -1, "Card stripe was easily forged."},
        {8, false, 79, 30, 1, ""},
        {8, false, 79, 31, -1, "Inadequate training led to user leaving card on the desk."},
        {8, false, 80, 31, 1, ""},
        {3, false, 100, 60, 1, ""},
        {3, false, 100, 61, -1, "ID Device O/S was beaten."},
    };
    for (const DeviceRow &r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " at " + std::to_string(r.level));
        Rekind(reader, r.kind);
        int loose = PolicyFind("BrowserSettings:Loose");
        if (r.loose)
            ComputerAddPolicy(C(reader), loose);
        else
            ComputerRemovePolicy(C(reader), loose);
        U(owner)->InitialTraining = r.training;
        char text[256] = "x";
        EXPECT_EQ(IdDeviceCheck(owner, C(box), r.level, text, sizeof text), r.result);
        EXPECT_STREQ(text, r.message);
    }
}

TEST_F(AttackAvenues, PasswordGuessWithAndWithoutTheLanHash)
{
    Set(box, "PasswordCharacterSet:Any");
    char text[256] = "";
    LanPWHash = false;
    EXPECT_FALSE(PasswordGuess(C(box), true, text, sizeof text));
    Set(box, "PasswordLength:Long", false);
    Set(box, "PasswordLength:Short");
    EXPECT_TRUE(PasswordGuess(C(box), true, text, sizeof text));
    EXPECT_STREQ(text, "a short simple password was guessed.");
    Set(box, "PasswordLength:Short", false);
    Set(box, "PasswordLength:Long");
    LanPWHash = true;
    EXPECT_TRUE(PasswordGuess(C(box), true, text, sizeof text));
    EXPECT_STREQ(text, "password hash sniffed on LAN and cracked.");
    Set(box, "UseOneTimePasswordToken:");
    EXPECT_FALSE(PasswordGuess(C(box), true, text, sizeof text));
    // Not strict: a password written down still counts.
    Set(box, "WriteDownPasswords:");
    EXPECT_TRUE(PasswordGuess(C(box), false, text, sizeof text));
    EXPECT_STREQ(text, "password was written on post-it beneath keyboard.");
}

TEST_F(AttackAvenues, PhysicalCandidateZonesAtTheirThresholds)
{
    Zone *z = ZoneGetById(zone);
    z->strength = 40;
    struct Row {
        bool guards;
        int level;
        bool passes;
    } rows[] = {{false, 39, false}, {false, 40, true}, {true, 139, false}, {true, 140, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.level));
        EXPECT_EQ(PhysicalCandidateZones(r.level, 2, U(attacker), r.guards, false), r.passes);
        if (r.passes) {
            ASSERT_EQ(CandidateZoneCount(), 1);
            EXPECT_EQ(CandidateZoneGet(0)->zone, zone);
            EXPECT_FLOAT_EQ(CandidateZoneGet(0)->margin, 0.0f);
        }
    }
    // A patrolling guard adds another 100.
    ZoneAddPolicy(z, PolicyFind("PatrollingGuard:"));
    EXPECT_FALSE(PhysicalCandidateZones(140, 2, U(attacker), true, false));
    EXPECT_TRUE(PhysicalCandidateZones(240, 2, U(attacker), true, false));
    EXPECT_FALSE(PhysicalCandidateZones(240, 3, U(attacker), true, false));
    CandidateZonesFree();
}

TEST_F(AttackAvenues, AWeakZoneIsBrokenInto)
{
    Zone *z = ZoneGetById(zone);
    z->strength = 20;
    int vault = NewZone("Vault Room", 30, 40, 40, 30, 1);
    ZoneGetById(vault)->strength = 35;
    int safe = NewComputer("Safe");
    C(safe)->zone = vault;
    ZoneAddComputer(ZoneGetById(vault), safe);
    int asset = Target("Gold", safe, owner, RIGHTS_READ, 100, 60);
    char text[ATTACK_NOTE_SIZE] = "";
    uint64_t reasons = 0;
    ASSERT_TRUE(AttackLocalAccess(C(safe), 60, asset, 1, U(owner), &reasons, text, sizeof text));
    EXPECT_STREQ(AttackZoneEntered(), "Vault Room");
    EXPECT_EQ(reasons & (0x20ull << 32), 0u);   // broken in, not admitted
    AttackRecordSuccess(A(asset), U(owner), 1, reasons | 0x4, 60, 100, text, 18);
    EXPECT_NE(std::string(AssetText(A(asset), ASSET_TEXT_ATTACK))
                  .find("Olga Owner broke into Vault Room because the zone protection was not at least 60, it was 35"),
              std::string::npos)
        << AssetText(A(asset), ASSET_TEXT_ATTACK);
    // The vault holds at 35.
    EXPECT_FALSE(AttackLocalAccess(C(safe), 35, asset, 1, U(owner), &reasons, text, sizeof text));
}

TEST_F(AttackAvenues, TheCredentialsOfAUserAtTheStoneAreStolen)
{
    int server = Machine("Server");
    int asset = Target("Report", server, owner, RIGHTS_READ, 10, 50);
    int goal = Goal("Write", {asset}, {owner});
    ComputerAddAssetUsage(C(box), owner, goal);
    uint64_t reasons = 0;
    int victim = -1;
    // Passwords, locks and policies hold: the sniffer is what is left.
    ASSERT_TRUE(CredentialTheft(U(attacker), &reasons, A(asset), C(box), C(server), 40, 1, &victim));
    EXPECT_EQ(victim, owner);
    EXPECT_EQ(reasons & 0x1, 0x1u);
    EXPECT_EQ(C(server)->problemFlags & 0x8001b, 0x8001bu);
    EXPECT_STREQ(ComputerEntryNote(server), "accessed by assuming the id of Olga Owner.");
    EXPECT_STREQ(ComputerEntryNote(box), "a password sniffer captured the password. ");
    // The goal only reads the report.
    EXPECT_FALSE(CredentialTheft(U(attacker), &reasons, A(asset), C(box), C(server), 40, 2, &victim));
    // A one-time token on the target defeats the sniffer.
    Set(server, "UseOneTimePasswordToken:");
    EXPECT_FALSE(CredentialTheft(U(attacker), &reasons, A(asset), C(box), C(server), 40, 1, &victim));
    // A weak password on the stone from 21 on.
    Set(box, "PasswordLength:Long", false);
    reasons = 0;
    EXPECT_FALSE(CredentialTheft(U(attacker), &reasons, A(asset), C(box), C(server), 20, 1, &victim));
    EXPECT_TRUE(CredentialTheft(U(attacker), &reasons, A(asset), C(box), C(server), 21, 1, &victim));
    EXPECT_EQ(reasons & 0x2, 0x2u);
}

// The clearing before each try visits only the records written since the
// last one: every mark must be gone from a live record, the two
// denial-of-service bits stay, and a record that was not live at a clearing
// keeps its marks until one finds it live again.
TEST_F(AttackAvenues, TheMarksClearingFindsEveryMarkedRecord)
{
    const uint64_t dos = (0x40000ull | 0x200000ull) << 32;
    int router = NewDevice("Marked Router", objtest::HW_ROUTER);
    ProblemMarkComputer(C(box), 0x10 | dos);
    ProblemMarkDevice(D(router), 0x80);
    ComputerSetEntryNote(box, "a note");
    AttackMarksReset(nullptr);
    EXPECT_EQ(C(box)->problemFlags, dos);
    EXPECT_EQ(D(router)->problemFlags, 0u);
    EXPECT_STRNE(ComputerEntryNote(box), "a note");

    // Out of the live set at one clearing, back in at the next.
    IDSetRemove(Enterprise.computerIds, box);
    IDSetRemove(Enterprise.deviceIds, router);
    ProblemMarkComputer(C(box), 0x1);
    ProblemMarkDevice(D(router), 0x20);
    AttackMarksReset(nullptr);
    EXPECT_EQ(C(box)->problemFlags, dos | 0x1);
    EXPECT_EQ(D(router)->problemFlags, 0x20u);
    IDSetAdd(Enterprise.computerIds, box);
    IDSetAdd(Enterprise.deviceIds, router);
    AttackMarksReset(nullptr);
    EXPECT_EQ(C(box)->problemFlags, dos);
    EXPECT_EQ(D(router)->problemFlags, 0u);
}

// A tap: the asset travels over the office LAN unprotected.
class WireTap : public AttackAvenues {
protected:
    void SetUp() override
    {
        AttackAvenues::SetUp();
        server = Machine("Server");
        asset = Target("Secret", server, owner, RIGHTS_READ, 500, 60);
        ZoneAddNetwork(ZoneGetById(zone), lan);
        NetworkRouteEntry e{};
        e.assetId = asset;
        e.mode = 1;
        e.value = 0;
        e.userId = owner;
        e.goalId = INVALID_ID;
        e.componentId = box;
        NetworkRouteListAppend(N(lan), &e);
        // The tapping user has no desk of his own yet.
        tapper = Insider("Tom Tapper");
    }
    int server = -1, asset = -1, tapper = -1;
};

TEST_F(WireTap, TheLevelRuleOnAZonesNetwork)
{
    uint64_t reasons = 0;
    EXPECT_FALSE(AttackWireTap(A(asset), U(tapper), 1, 55, 500, false, &reasons));
    EXPECT_TRUE(AttackWireTap(A(asset), U(tapper), 1, 56, 500, false, &reasons));
    EXPECT_EQ(reasons & 0x8000, 0x8000u);
    // With his own desk on the LAN, 31 is enough.
    int desk = Machine("Tom Desk", tapper);
    EXPECT_TRUE(AttackWireTap(A(asset), U(tapper), 1, 55, 500, false, &reasons));
    EXPECT_TRUE(AttackWireTap(A(asset), U(tapper), 1, 31, 500, false, &reasons));
    EXPECT_FALSE(AttackWireTap(A(asset), U(tapper), 1, 30, 500, false, &reasons));
    (void)desk;
}

TEST_F(WireTap, TheTapPathSearchFindsWhatTheTapFinds)
{
    uint64_t reasons = 0;
    // A worker taps the LAN of a zone of his own whatever its strength.
    ZoneGetById(zone)->strength = 500;
    EXPECT_TRUE(AttackWireTap(A(asset), U(owner), 1, 60, 500, false, &reasons));
    reasons = 0;
    ASSERT_TRUE(AssetAttackPathBest(A(asset), &reasons));
    EXPECT_EQ(reasons & 0x8000, 0x8000u);

    // The Attacker alone: with guards counted the zone's value is its
    // strength plus 100, against his motive of 60.
    IDSetRemove(U(owner)->zoneSet, zone);
    IDSetRemove(U(tapper)->zoneSet, zone);
    AssetAddCostEntry(A(asset), U(attacker)->Name, COST_ENTRY_USER, RIGHTS_READ, 500, 60);
    AssetResolveCostEntries(A(asset));
    ZoneGetById(zone)->strength = 0;
    EXPECT_FALSE(AttackWireTap(A(asset), U(attacker), 1, 60, 500, false, &reasons));
    EXPECT_FALSE(AssetAttackPathBest(A(asset), &reasons));
    EXPECT_EQ(reasons, 0u);
    ZoneGetById(zone)->strength = -50;
    EXPECT_TRUE(AttackWireTap(A(asset), U(attacker), 1, 60, 500, false, &reasons));
    ASSERT_TRUE(AssetAttackPathBest(A(asset), &reasons));
    EXPECT_EQ(reasons & 0x8000, 0x8000u);

    // A stolen asset has no path at all.
    ComputerRemoveAsset(C(server), asset, "STOLEN");
    EXPECT_FALSE(AssetAttackPathBest(A(asset), &reasons));
}

TEST_F(WireTap, BooksOnlyWhenRecordingAndModeSixteenIsTheAttackers)
{
    uint64_t reasons = 0;
    StartLog();
    ASSERT_TRUE(AttackWireTap(A(asset), U(tapper), 1, 60, 500, false, &reasons));
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<assetAttacked>"), 0);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 10000);

    StartLog();
    ASSERT_TRUE(AttackWireTap(A(asset), U(tapper), 1, 60, 500, true, &reasons));
    log = StopLog();
    EXPECT_EQ(Count(log, "<assetAttacked>"), 1);
    EXPECT_NE(log.find("compromised Secret by tapping LAN in zone Main..  Asset on network unencrypted."),
              std::string::npos)
        << log;
    EXPECT_DOUBLE_EQ(EconomyState.cash, 9500);

    // A spoofed view needs no level but only the Attacker may try it.
    EXPECT_FALSE(AttackWireTap(A(asset), U(tapper), 16, 90, 500, false, &reasons));
}

}  // namespace
