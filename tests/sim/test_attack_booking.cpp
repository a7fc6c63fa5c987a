// The booking of a success: the event, the money, the ticker, the attack
// log and its texts.
#include <gtest/gtest.h>

#include <string>

#include "base/java_bridge.h"
#include "sim/attack_support.h"
#include "hmui/hmui.h"
#include "sim/it_alert.h"

namespace {

using attacktest::AttackTest;
using objtest::Count;

// Calls AttackRecordSuccess directly with chosen modes, reason bits, costs and kinds, then reads
// back what the booking left: the logged event, cash and losses, recorded ticker calls, the attack
// log and the asset's own texts and table. The booking fixture puts one asset on one server with
// an insider as its thief, and StartLog and StopLog bracket the calls whose events are counted. A
// second fixture covers the alert and pop-up boxes, which open here only while interactiveMode and
// uiEnabled are both set.
class AttackBooking : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        thief = Insider("Wendy Wolf");
        server = Machine("Vault");
        asset = Target("Ledger", server, thief, RIGHTS_READ, 100, 50);
    }
    int thief = -1, server = -1, asset = -1;
};

struct BookingCase {
    int cost;
    int mode;
    int code;             // of the event
    bool ticker;          // a ticker line is posted
    bool pending;         // the attack-log entry waits for the game's end
};

TEST_F(AttackBooking, OneSuccessIsBookedOnceWithItsCostModeAndTexts)
{
    // For modes 1 and 2 the ticker starts between cost 10 and 11, mode 64 posts at each cost
    // tried, even 0, and mode 16 stays silent at 11. The pending entry goes with cost 0 whatever
    // the mode.
    const BookingCase cases[] = {
        {0, 1, 1, false, true},   {1, 1, 1, false, false}, {10, 1, 1, false, false}, {11, 1, 1, true, false},
        {0, 2, 2, false, true},   {11, 2, 2, true, false}, {10, 16, 0, false, false}, {11, 16, 0, false, false},
        {0, 64, 3, true, true},   {1, 64, 3, true, false}, {11, 64, 3, true, false},
    };
    for (const BookingCase &k : cases) {
        SCOPED_TRACE("cost " + std::to_string(k.cost) + " mode " + std::to_string(k.mode));
        Asset *a = A(asset);
        // The asset is shared by all cases, so the pending text of a cost 0 case would otherwise
        // still be there when the next case expects none.
        AssetClearText(a, ASSET_TEXT_PENDING_LOG);
        AssetSetText(a, ASSET_TEXT_ROUTE, "route of the test");
        // A component that already has a ticker line gets no second one at cost 0, so the mode 64
        // case with that cost needs this back at -1.
        C(server)->dosTicker = -1;
        double cash = EconomyState.cash;
        int losses = EconomyState.TotalLosses;
        uint64_t counter = Enterprise.changeCounter;
        int count = AttackCount;
        RecordedCallsClear();
        StartLog();
        AttackRecordSuccess(a, U(thief), k.mode, 0x5 | (0x1ull << 32), 70, k.cost, "the reason.", 17);
        std::string log = StopLog();

        EXPECT_EQ(Count(log, "<assetAttacked>"), 1) << log;
        EXPECT_NE(log.find("<name>Ledger</name>"), std::string::npos);
        EXPECT_NE(log.find("<attackType>ATTACK_INSIDER_HACKING</attackType>"), std::string::npos);
        // The index lists the positions of the set reason bits: 0x5 is bits 0 and 2, and 0x1
        // shifted by 32 is bit 32.
        EXPECT_NE(log.find("<attackIndex>[0][2][32]</attackIndex>"), std::string::npos);
        EXPECT_NE(log.find("<attacker>Wendy Wolf</attacker>"), std::string::npos);
        EXPECT_NE(log.find("<motive>70</motive>"), std::string::npos);
        EXPECT_NE(log.find("<route>route of the test</route>"), std::string::npos);
        // The text must match the log exactly, trailing blank included. Mode 16 has code 0 and
        // expects an empty motive type.
        const char *motive = k.code == 1 ? "Dislosure " : k.code == 2 ? "Modification" : k.code == 3 ? "DOS" : "";
        EXPECT_NE(log.find(std::string("<motiveType>") + motive + "</motiveType>"), std::string::npos);
        EXPECT_DOUBLE_EQ(EconomyState.cash, cash - k.cost);
        EXPECT_EQ(EconomyState.TotalLosses, losses + k.cost);
        EXPECT_EQ(RecordedCallCount("TickerPostText"), k.ticker ? 1 : 0);
        EXPECT_EQ(AssetText(a, ASSET_TEXT_PENDING_LOG)[0] != '\0', k.pending);
        if (k.pending) {
            EXPECT_NE(std::string(AssetText(a, ASSET_TEXT_PENDING_LOG)).find("route of the test"), std::string::npos);
        }
        EXPECT_EQ(Enterprise.changeCounter, counter + 1);
        EXPECT_EQ(AttackCount, count + 1);
        EXPECT_EQ(LastAttackKind, 17);
        EXPECT_EQ(a->attackTable[ATTACK_ROW_EFFECT][17], k.mode);
        EXPECT_NE(std::string(AttackLogText()).find("-- Wendy Wolf the reason."), std::string::npos)
            << AttackLogText();
    }
    // The count row adds up over the loop, one for each of the eleven cases, while the effect row
    // checked above holds just the latest mode.
    EXPECT_EQ(A(asset)->attackTable[ATTACK_ROW_COUNT][17], 11);
}

TEST_F(AttackBooking, ADenialOfServiceIsTickeredOncePerComponent)
{
    // The component already has its ticker line: cost 0 posts none.
    C(server)->dosTicker = 7;
    RecordedCallsClear();
    AttackRecordSuccess(A(asset), U(thief), 64, 0, 70, 0, "flood", 15);
    EXPECT_EQ(RecordedCallCount("TickerPostText"), 0);
    EXPECT_EQ(C(server)->dosTicker, 7);
    // No attack text for a denial of service.
    EXPECT_STREQ(AssetText(A(asset), ASSET_TEXT_ATTACK), "");
}

TEST_F(AttackBooking, TheAttackerIsTheUserOfANullUserAndTheKeyAttackLogLineHasNoName)
{
    // With a null user the booking falls back to the Attacker as lastAttacker. Kind 8 also drops
    // the name from the log line, where kind 17 writes "-- Wendy Wolf" before the reason.
    AttackRecordSuccess(A(asset), nullptr, 1, 0, 60, 5, "stolen key.", 8);
    EXPECT_EQ(A(asset)->lastAttacker, attacker);
    EXPECT_NE(std::string(AttackLogText()).find("-- stolen key.\n"), std::string::npos) << AttackLogText();
    EXPECT_STREQ(AssetText(A(asset), ASSET_TEXT_ATTACK), "I stolen key.");
}

TEST_F(AttackBooking, AnAssetWithoutUtilityIsNotBooked)
{
    // Switching the server off is what takes the asset's utility away. The cost of 50 is there so
    // that a wrong booking would show in the losses as well as in the event count.
    C(server)->state = COMPUTER_STATE_OFF;
    StartLog();
    AttackRecordSuccess(A(asset), U(thief), 1, 0, 60, 50, "r", 17);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<assetAttacked>"), 0);
    EXPECT_EQ(EconomyState.TotalLosses, 0);
    EXPECT_EQ(AttackCount, 0);
}

TEST_F(AttackBooking, LongReasonsAndRoutesAreCutNotFatal)
{
    std::string reason(6000, 'r');
    std::string route(4095, 'x');
    AssetSetText(A(asset), ASSET_TEXT_ROUTE, route.c_str());
    StartLog();
    // Cost 0 makes the booking fill the pending log too, so one call puts the long reason and the
    // long route through each text buffer. Bit 0x20 asks for the VPN assurance sentence.
    AttackRecordSuccess(A(asset), U(thief), 1, 0x20, 60, 0, reason.c_str(), 17);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<assetAttacked>"), 1);
    EXPECT_LT(strlen(AttackLogText()), (size_t)ATTACK_LOG_TEXT_SIZE);
    // The pending text fills its buffer to the last character before the terminator.
    EXPECT_EQ(strlen(AssetText(A(asset), ASSET_TEXT_PENDING_LOG)), (size_t)ASSET_TEXT_SIZE - 1);
    // The reason is cut to 3596 characters; its sentence still follows.
    std::string text = AssetText(A(asset), ASSET_TEXT_ATTACK);
    EXPECT_EQ(text, "I " + std::string(3596, 'r') + " A VPN mechanism was subverted due to inadaquate assurance.");
}

TEST_F(AttackBooking, APhysicalEntryNamesTheZoneAndItsStrength)
{
    ZoneGetById(zone)->strength = 35;
    // Bit 0x4 selects the break-in sentence, which quotes the level passed here, 60, and the
    // zone's strength, 35.
    AttackRecordSuccess(A(asset), U(thief), 1, 0x4, 60, 0, "Reason.", 18);
    EXPECT_NE(std::string(AssetText(A(asset), ASSET_TEXT_ATTACK))
                  .find("Reason. Wendy Wolf broke into Main because the zone protection was not at least 60, it was 35"),
              std::string::npos)
        << AssetText(A(asset), ASSET_TEXT_ATTACK);
    // Admitted by the zone's lists: no break-in.
    AttackRecordSuccess(A(asset), U(thief), 1, 0x4 | (0x20ull << 32), 60, 0, "Reason.", 18);
    // The exact match also shows that a new booking replaces the earlier attack text and does not
    // append to it.
    EXPECT_STREQ(AssetText(A(asset), ASSET_TEXT_ATTACK), "I Reason. Zone access lists permit Wendy Wolf.");
}

TEST_F(AttackBooking, TheMechanismSentenceIsTheFirstThatApplies)
{
    // Three reason bits are set but only two sentences come out, one on the VPN and one on email:
    // the VPN causes exclude each other, while the email sentence is added on its own.
    AttackRecordSuccess(A(asset), U(thief), 1, 0x40 | 0x80 | (0x4ull << 32), 60, 0, "R.", 17);
    EXPECT_STREQ(AssetText(A(asset), ASSET_TEXT_ATTACK),
                 "I R. A VPN mechanism was by-passed via island hopping on a workstation. Email was unprotected.");
}

TEST_F(AttackBooking, PopUpsOfASuccessWaitForAPlayer)
{
    infoPopUpsEnabled = true;
    RecordedCallsClear();
    AttackRecordSuccess(A(asset), U(thief), 1, 0, 60, 0, "R.", 17);
    // Batch mode: no box that nobody would close.
    EXPECT_FALSE(modalDialogOpen);
}

}  // namespace

namespace {

class ITAlert : public attacktest::AttackTest {};

TEST_F(ITAlert, WaitsForAPlayerAndLeavesTheCallersTextAlone)
{
    // Enabling pop-ups is not enough by itself; without interactiveMode and uiEnabled no dialog is
    // created.
    infoPopUpsEnabled = true;
    char text[64] = "Plans stolen.";
    ShowITAlert(text);
    EXPECT_FALSE(ITAlertIsShown());
    EXPECT_EQ(RecordedCallCount("HMUIDialogBox"), 0);

    interactiveMode = uiEnabled = true;
    // Cleared first, so that the pause seen below can only come from the alert, and the OK press
    // has a running game to return to.
    gamePaused = false;
    ShowITAlert(text);
    // An alert that arrives while one is open creates no second dialog, hence the single recorded
    // call.
    ShowITAlert("a second one");
    EXPECT_TRUE(ITAlertIsShown());
    EXPECT_TRUE(gamePaused);
    EXPECT_EQ(RecordedCallCount("HMUIDialogBox"), 1);
    EXPECT_STREQ(text, "Plans stolen.");
    uiPressDialogOk();
    EXPECT_FALSE(ITAlertIsShown());
    EXPECT_FALSE(gamePaused);
    // These are globals, so they go back to batch mode for the tests that follow. The checks above
    // are EXPECTs, which carry on after a failure and still reach this line.
    interactiveMode = uiEnabled = false;
}

TEST_F(ITAlert, ASuccessPopUpStopsTheClockUntilClosed)
{
    interactiveMode = uiEnabled = true;
    // The flags are the same for both calls, so it is the text that decides: "x" opens nothing,
    // while the sentence about a disclosed asset does.
    InfoPopUpShow("x");
    EXPECT_EQ(RecordedCallCount("HMUIDialogBox"), 0);
    InfoPopUpShow("Ann has disclosed asset Plans.");
    EXPECT_TRUE(modalDialogOpen);
    uiPressDialogOk();
    EXPECT_FALSE(modalDialogOpen);
    EXPECT_FALSE(javaDialogOpen);
    interactiveMode = uiEnabled = false;
}

}  // namespace
