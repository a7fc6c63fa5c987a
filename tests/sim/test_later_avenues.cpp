// The later avenues: the exposure cache, the malware and key avenues,
// denial of service and its recovery, and the bribed insider.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/later_support.h"

namespace {

using latertest::LaterAvenues;
using latertest::ProductOfType;

// --- the exposure cache

class ExposureCache : public LaterAvenues {
protected:
    // One server carries three ordinary products and three kinds of malware, so a single refresh
    // shows which of them get an entry and how each strength is cut.
    void SetUp() override
    {
        LaterAvenues::SetUp();
        owner = Insider("Alice");
        server = Server("Server1", owner);
        web = ProductOfType(server, 0);     // three patch classes, strength 30
        ssh = ProductOfType(server, 6, 1);  // one patch class, strength 25
        client = ProductOfType(server, 22);
        ASSERT_GE(web, 0);
        ASSERT_GE(ssh, 0);
        ASSERT_GE(client, 0);
        for (int sw : {web, ssh, client})
            ComputerAddSoftware(C(server), sw);
        for (int type : {35, 36, 37}) {
            int sw = ProductOfType(server, type);
            ASSERT_GE(sw, 0) << type;
            ComputerAddSoftware(C(server), sw);
            malware.push_back(sw);
        }
        // AttackExposureRefresh rebuilds only when this counter has moved. Without the step the
        // refresh could keep a cache made before the software was added.
        Enterprise.changeCounter++;
    }
    int owner = -1, server = -1, web = -1, ssh = -1, client = -1;
    std::vector<int> malware;
};

TEST_F(ExposureCache, MalwareHasNoEntryAndServersReachedFromTheInternetArePatchHalved)
{
    Internet();
    AttackExposureRefresh();
    int count = 0;
    const ServiceExposure *cache = ComputerServiceCache(server, &count);
    for (int i = 0; i < count; i++)
        EXPECT_LT(SoftwareGetById(cache[i].softwareId)->SoftwareType, 34) << cache[i].softwareId;
    for (int sw : malware) {
        // A value other than 0 shows that the getter overwrites the reasons even when it finds no
        // entry.
        uint64_t reasons = 99;
        EXPECT_EQ(ComputerServiceCacheGet(server, sw, &reasons), 0);
        EXPECT_EQ(reasons, 0u);
    }
    // Behind on patches, web and ssh are both halved: 30 / 2 = 15, and 25 / 2 = 12 with the
    // fraction dropped. With current patches ssh is back at its full 25, while web with its three
    // patch classes stays at 15 under a different reason bit. The client keeps 30 in both states.
    struct Case {
        const char *what;
        bool current;
        int software;
        int value;
        uint64_t reasons;
    } cases[] = {
        {"many patches, behind", false, web, 15, 0x10000},
        {"one patch, behind", false, ssh, 12, 0x10000},
        {"a client is never searched", false, client, 30, 0},
        {"many patches, current", true, web, 15, 0x20000},
        {"one patch, current", true, ssh, 25, 0},
        {"a client, current", true, client, 30, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rows are sorted by patch state, so the setting flips just once, before the fourth
        // row. The flip needs the counter and a refresh, or the cache would still answer for the
        // old state.
        if (c.current != ComputerPatchesCurrent(C(server))) {
            Set(server, "UpdatePatches:Regular", c.current);
            Enterprise.changeCounter++;
            AttackExposureRefresh();
        }
        // Guards the row itself: if the setting did not take effect, the values below would be
        // compared with the wrong state.
        ASSERT_EQ(ComputerPatchesCurrent(C(server)), c.current);
        uint64_t reasons = 0;
        EXPECT_EQ(ComputerServiceCacheGet(server, c.software, &reasons), c.value);
        EXPECT_EQ(reasons, c.reasons);
        EXPECT_EQ(ComputerServiceCacheReasons(server, c.software), c.reasons);
    }
    EXPECT_TRUE(ComputerReachableFromInternet(server));
    EXPECT_TRUE(ExposureUserReachable(owner));
}

TEST_F(ExposureCache, WithoutARouteFromTheInternetTheStrengthStands)
{
    // No Internet network has been set up yet, so nothing reaches the server and web keeps its
    // full strength.
    AttackExposureRefresh();
    EXPECT_EQ(ComputerServiceCacheGet(server, web, nullptr), SoftwareGetById(web)->Assurance);
    EXPECT_EQ(ComputerServiceCacheReasons(server, web), 0u);
    EXPECT_FALSE(ComputerReachableFromInternet(server));
    Internet();
    // The Internet came without a change of the counter: nothing is rebuilt.
    AttackExposureRefresh();
    // Still the full 30 and not the halved 15, although a route now exists. Whoever changes the
    // model must move the counter for the cache to follow.
    EXPECT_EQ(ComputerServiceCacheGet(server, web, nullptr), SoftwareGetById(web)->Assurance);
}

TEST_F(ExposureCache, NoRebuildWhileTheChangeCounterStands)
{
    Internet();
    AttackExposureRefresh();
    // The number of route searches shows whether a refresh did any work: it stands still when the
    // cache is kept and grows when it is rebuilt.
    uint64_t searches = AttackRouteSearchCount();
    int mail = ProductOfType(server, 2);
    ASSERT_GE(mail, 0);
    uint64_t counter = Enterprise.changeCounter;
    ComputerAddSoftware(C(server), mail);
    // Puts the counter back to its value before the software was added, so the change is hidden
    // from the refresh.
    Enterprise.changeCounter = counter;
    AttackExposureRefresh();
    EXPECT_EQ(AttackRouteSearchCount(), searches);
    // A product missing from the cache reads as 0, the same answer that malware gets.
    EXPECT_EQ(ComputerServiceCacheGet(server, mail, nullptr), 0);
    Enterprise.changeCounter++;
    AttackExposureRefresh();
    EXPECT_GT(AttackRouteSearchCount(), searches);
    EXPECT_GT(ComputerServiceCacheGet(server, mail, nullptr), 0);
}

TEST_F(LaterAvenues, AFullComponentTableIsRefreshedFromTheInternet)
{
    int owner = Insider("Alice");
    Internet();
    int first = INVALID_ID;
    // Fills the table to its last slot. The loop ends because each new server raises numComputers,
    // and the same number keeps the names distinct.
    while (Enterprise.numComputers < COMPUTER_TABLE_SIZE) {
        char name[16];
        snprintf(name, sizeof name, "PC%02d", Enterprise.numComputers);
        int id = Server(name, owner);
        if (first == INVALID_ID)
            first = id;
    }
    AttackExposureRefresh();
    EXPECT_EQ(Enterprise.numComputers, COMPUTER_TABLE_SIZE);
    EXPECT_TRUE(ComputerReachableFromInternet(first));
    // The first and the last entry are both checked, so a refresh that stopped short of the
    // table's end would show up here.
    EXPECT_TRUE(ComputerReachableFromInternet(IDSetGet(Enterprise.computerIds, COMPUTER_TABLE_SIZE - 1)));
}

// --- credential exposure

TEST_F(LaterAvenues, PostItPasswordsAreExposedOnTheServerAndItsBackEnds)
{
    int owner = Insider("Alice");
    int desk = Machine("Desk", owner);
    int server = Server("Server1");
    int backServer = Server("Server2");
    int asset = PlacedAsset("Plans", server);
    int backEnd = PlacedAsset("Plans Index", backServer);
    int goal = Goal("Use Plans", {asset}, {owner});
    // The goal is now served by two components: Server1 holds the asset and Server2 the back end.
    // A password for the goal is therefore worth something on both.
    AssetGoalAddBackEnd(G(goal), backEnd, 13, asset);
    // Ties the owner's use of the goal to his desk, which is where the build looks for
    // written-down passwords.
    ComputerAddAssetUsage(C(desk), owner, goal);
    int count = -1;
    // Before the setting is made the build counts 0, and a component without exposures answers
    // with a null list.
    EXPECT_EQ(CredentialExposureBuild(false), 0);
    EXPECT_EQ(ComputerCredentialExposures(server, &count), nullptr);
    Set(desk, "WriteDownPasswords:");
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        // Each build starts afresh: the lists never grow by themselves.
        EXPECT_EQ(CredentialExposureBuild(false), 1);
        // The build returned 1, yet the entry stands on both servers: the count is not the sum of
        // the list lengths.
        for (int holder : {server, backServer}) {
            const CredentialExposure *list = ComputerCredentialExposures(holder, &count);
            ASSERT_EQ(count, 1);
            EXPECT_EQ(list[0].userId, owner);
            EXPECT_EQ(list[0].kind, 0x8u);
            // The place is the desk where the note hangs, not the server that the password opens.
            EXPECT_EQ(list[0].place, desk);
            EXPECT_EQ(list[0].code, 2);
        }
    }
    // Only e-mail goals: this goal receives none.
    EXPECT_EQ(CredentialExposureBuild(true), 0);
}

// The tests of a build are read per component: of two users of one server,
// only the one whose desk writes passwords down leaves his on a post-it,
// and a swap of the settings between builds is read by the next.
TEST_F(LaterAvenues, PostItExposuresFollowEachDeskAcrossBuilds)
{
    int alice = Insider("Alice");
    int bob = Insider("Bob");
    int aliceDesk = Machine("Desk1", alice);
    int bobDesk = Machine("Desk2", bob);
    int server = Server("Server1");
    int asset = PlacedAsset("Plans", server);
    int goal = Goal("Use Plans", {asset}, {alice, bob});
    ComputerAddAssetUsage(C(aliceDesk), alice, goal);
    ComputerAddAssetUsage(C(bobDesk), bob, goal);
    struct Step {
        bool aliceWrites, bobWrites;
        int user, place;   // the one exposure's, INVALID_ID for none
    };
    // Between the steps the setting moves from one desk to the other and then disappears. A result
    // kept from an earlier build would name the wrong user or leave an entry in the last step.
    const Step steps[] = {
        {true, false, alice, aliceDesk},
        {false, true, bob, bobDesk},
        {false, false, INVALID_ID, INVALID_ID},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.user);
        // Both desks are set in each step, because they keep their settings from the step before.
        Set(aliceDesk, "WriteDownPasswords:", step.aliceWrites);
        Set(bobDesk, "WriteDownPasswords:", step.bobWrites);
        int count = -1;
        EXPECT_EQ(CredentialExposureBuild(false), step.user == INVALID_ID ? 0 : 1);
        const CredentialExposure *list = ComputerCredentialExposures(server, &count);
        if (step.user == INVALID_ID) {
            EXPECT_EQ(list, nullptr);
            // With a null list there is no first entry to look at.
            continue;
        }
        ASSERT_EQ(count, 1);
        EXPECT_EQ(list[0].userId, step.user);
        EXPECT_EQ(list[0].place, step.place);
        EXPECT_EQ(list[0].kind, 0x8u);
    }
}

// --- trojans and malware

class Trojans : public LaterAvenues {
protected:
    void SetUp() override
    {
        LaterAvenues::SetUp();
        owner = Insider("Alice");
        server = Server("Server1", owner);
        asset = Target("Plans", server, owner, 2, 500, 90);
    }
    // Adds a product of the given type and moves the change counter, so a refresh after it sees
    // the software. EXPECT is used because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    int Install(int computer, int type)
    {
        int sw = ProductOfType(computer, type);
        EXPECT_GE(sw, 0) << type;
        ComputerAddSoftware(C(computer), sw);
        Enterprise.changeCounter++;
        return sw;
    }
    int owner = -1, server = -1, asset = -1;
};

TEST_F(Trojans, AModifyOnAnUnreachableTrapdoorBooksOnceAndTriesNoRelay)
{
    Install(server, 37);
    // A trojan elsewhere in the domain would relay; it must not be asked.
    int other = Server("Server2");
    Install(other, 35);
    AttackExposureRefresh();
    // The bits set here must be gone after the call, since this attack gives no reasons.
    uint64_t reasons = 0x5;
    uint64_t searches = AttackRouteSearchCount();
    // With false as the fourth argument the attack only reports whether it would succeed; nothing
    // is booked. The same call with true books it once.
    EXPECT_TRUE(AttackTrojans(A(asset), ATTACK_MODE_MODIFY, 100, false, &reasons));
    EXPECT_EQ(Bookings(asset, 8), 0);
    EXPECT_EQ(reasons, 0u);
    reasons = 0;
    ASSERT_TRUE(AttackTrojans(A(asset), ATTACK_MODE_MODIFY, 100, true, &reasons));
    EXPECT_EQ(Bookings(asset, 8), 1);
    // Unchanged since before both attacks: the trapdoor on the server itself needed no route.
    EXPECT_EQ(AttackRouteSearchCount(), searches);
    std::string text = AssetText(A(asset), ASSET_TEXT_ATTACK);
    EXPECT_NE(text.find("Malicious software on computer Server1 has corrupted Plans."), std::string::npos) << text;
    // The relay's texts begin with these words, so their absence shows that the trojan on Server2
    // was not used.
    EXPECT_EQ(text.find("Malware on"), std::string::npos) << text;
    // A read has no such way out.
    reasons = 0;
    // Fails with the same software in place, and the number of bookings stays at 1.
    EXPECT_FALSE(AttackTrojans(A(asset), ATTACK_MODE_READ, 100, true, &reasons));
    EXPECT_EQ(Bookings(asset, 8), 1);
}

TEST_F(Trojans, TheRelayUsesATrojanOfTheDomainOnlyWhenTheComponentRunsNone)
{
    int other = Server("Server2");
    Install(other, 35);
    AttackExposureRefresh();
    uint64_t reasons = 0;
    char text[ATTACK_REASON_SIZE] = "";
    // The relay is first called directly to see its text, then reached through AttackTrojans,
    // which must end in the same words because Server1 has no malware of its own.
    ASSERT_TRUE(MalwareRelay(C(server), 100, A(asset), &reasons, text, sizeof text));
    EXPECT_STREQ(text, "Malware on Server2 corrupted Plans.");
    ASSERT_TRUE(AttackTrojans(A(asset), ATTACK_MODE_MODIFY, 100, true, &reasons));
    EXPECT_NE(std::string(AssetText(A(asset), ASSET_TEXT_ATTACK)).find("Malware on Server2 corrupted Plans."), std::string::npos)
        << AssetText(A(asset), ASSET_TEXT_ATTACK);
}

TEST_F(Trojans, ATrojanReachedFromTheInternetSendsTheAsset)
{
    Internet();
    Install(server, 35);
    AttackExposureRefresh();
    uint64_t reasons = 0;
    // A level of 0 or less never attacks.
    EXPECT_FALSE(AttackTrojans(A(asset), ATTACK_MODE_READ, 0, true, &reasons));
    // A given strength replaces the motive.
    EXPECT_TRUE(AttackTrojans(A(asset), ATTACK_MODE_READ, 0, false, &reasons, 151));
    // The other way round, a given strength of 0 loses even though the level is 151.
    EXPECT_FALSE(AttackTrojans(A(asset), ATTACK_MODE_READ, 151, false, &reasons, 0));
    EXPECT_EQ(Bookings(asset, 8), 0);
    // The server's operating system (150) is weaker than the attack.
    EXPECT_FALSE(ServiceWeakness(C(server), A(asset), 150, ATTACK_MODE_READ, false));
    // The attack must be strictly stronger: 150 against 150 fails, 151 succeeds.
    ASSERT_TRUE(ServiceWeakness(C(server), A(asset), 151, ATTACK_MODE_READ, false));
    // No strength is given here, so the level of 151 itself has to beat the 150.
    ASSERT_TRUE(AttackTrojans(A(asset), ATTACK_MODE_READ, 151, true, &reasons));
    std::string text = AssetText(A(asset), ASSET_TEXT_ATTACK);
    EXPECT_NE(text.find("A Trojan horse on computer Server1 has sent Plans to the Internet."), std::string::npos)
        << text;
}

TEST_F(Trojans, TheTrojanCheckLeavesItsNoteOnce)
{
    AttackExposureRefresh();
    Computer *c = C(server);
    // Emptied first, so that the check below proves the call wrote nothing into it.
    c->malwareNote[0] = '\0';
    // An installed trojan always answers.
    EXPECT_FALSE(TrojanCheck(c, 0, false));
    Install(server, 35);
    EXPECT_TRUE(TrojanCheck(c, 0, false));
    EXPECT_STREQ(c->malwareNote, "");
    // Random draws need a level above 0 and never leave a note.
    EXPECT_FALSE(TrojanCheck(C(Server("Server3")), 0, true));
    EXPECT_FALSE(TrojanCheck(C(Server("Server4")), -5, true));
}

// --- keys

TEST(KeyAssetNames, ALongHolderAndUserAreCutToTheField)
{
    char name[ASSET_NAME_SIZE];
    KeyAssetName(name, sizeof name, "Ann", "DeskB");
    EXPECT_STREQ(name, "Ann's private key on DeskB");
    // The full name would be 60 + 18 + 63 = 141 characters. The field keeps ASSET_NAME_SIZE - 1 of
    // them and the closing zero.
    std::string user(60, 'u'), holder(63, 'h');
    KeyAssetName(name, sizeof name, user.c_str(), holder.c_str());
    EXPECT_EQ(strlen(name), (size_t)ASSET_NAME_SIZE - 1);
    EXPECT_EQ(std::string(name), (user + "'s private key on " + holder).substr(0, ASSET_NAME_SIZE - 1));
}

// A protected memo goes from Ann to Bob, and a spare asset stands in for the private key.
// AttackKeys lends that asset a name and a place during the attack, and the tests check that
// everything is given back whatever the outcome.
class Keys : public LaterAvenues {
protected:
    void SetUp() override
    {
        LaterAvenues::SetUp();
        ann = Insider("Ann");
        // Long enough that the key's name is cut inside the field, which makes the borrowed name
        // predictable in the success test.
        std::string longName(60, 'B');
        bob = Insider(longName.c_str());
        deskA = Server("DeskA", ann);
        deskB = Server("DeskB-with-a-rather-long-name-for-a-workstation", bob);
        mail = Target("Memo", deskA, ann, 3, 500, 90);
        send = Goal("Send Memo", {mail}, {ann});
        AssetGoalSetAccessMode(G(send), mail, 3, false);
        AssetGoalAddFiltered(G(send), mail, EMAIL_SERVER_TYPE);
        receive = Goal("Read Memo", {mail}, {bob});
        AssetGoalAddFiltered(G(receive), mail, EMAIL_SERVER_TYPE);
        G(send)->PKIProtected = 1;
        // Both goals are marked as encrypted, the sending and the receiving one; only the sending
        // goal carries the PKI flag.
        G(send)->encrypted = G(receive)->encrypted = 1;
        key = NewAsset("internal key asset");
        A(key)->placed = 0;
        // At rest the key asset is on no component. ExpectKeyAtRest compares against exactly this
        // state.
        A(key)->computerId = INVALID_ID;
    }
    // The state that must hold after each AttackKeys call: the key asset has its own name and no
    // place, Bob's desk does not list it, and the memo is still on Ann's desk and not marked as
    // moving.
    void ExpectKeyAtRest()
    {
        EXPECT_STREQ(A(key)->name, "internal key asset");
        EXPECT_EQ(A(key)->placed, 0);
        EXPECT_EQ(A(key)->computerId, INVALID_ID);
        EXPECT_FALSE(IDSetIsMember(C(deskB)->assets, key));
        EXPECT_EQ(A(mail)->computerId, deskA);
        EXPECT_TRUE(IDSetIsMember(C(deskA)->assets, mail));
        EXPECT_EQ(A(mail)->moveInProgress, 0);
    }
    int ann = -1, bob = -1, deskA = -1, deskB = -1, mail = -1, send = -1, receive = -1, key = -1;
};

TEST_F(Keys, TheKeyAssetIsItselfAgainAfterAFailedAttack)
{
    uint64_t reasons = 0;
    // There is no Internet in this test, so both attacks fail. The restore is checked after each,
    // for a read and for a modify.
    EXPECT_FALSE(AttackKeys(A(mail), ATTACK_MODE_READ, 600, U(attacker), true, &reasons, 9));
    ExpectKeyAtRest();
    EXPECT_FALSE(AttackKeys(A(mail), ATTACK_MODE_MODIFY, 600, U(attacker), true, &reasons, 8));
    ExpectKeyAtRest();
}

TEST_F(Keys, TheKeyAssetIsItselfAgainAfterASuccess)
{
    Internet();
    AttackExposureRefresh();
    uint64_t reasons = 0;
    ASSERT_TRUE(AttackKeys(A(mail), ATTACK_MODE_READ, 600, U(attacker), true, &reasons, 19));
    // The key was attacked under its borrowed name, cut to the field.
    std::string keyName = std::string(60, 'B') + "'s ";
    // Sixty letters and three more characters fill the field of 63 exactly, so the rest of the
    // name, from "private key" on, is cut off.
    ASSERT_EQ(keyName.size(), (size_t)ASSET_NAME_SIZE - 1);
    std::string text = AssetText(A(mail), ASSET_TEXT_ATTACK);
    // The memo's text quotes the key under its borrowed name, so the name must be used before the
    // asset gets its own back.
    EXPECT_NE(text.find(" read " + keyName + " via some zombie computer on the Internet."), std::string::npos) << text;
    EXPECT_NE(text.find("The key protecting the asset was compromised."), std::string::npos) << text;
    // The flag lies in the upper half of the 64-bit reasons; a 32-bit variable would lose it.
    EXPECT_TRUE(reasons & (0x400ull << 32));
    ExpectKeyAtRest();
}

// --- denial of service

class DenialOfService : public LaterAvenues {
protected:
    void SetUp() override
    {
        LaterAvenues::SetUp();
        owner = Insider("Alice");
        server = Server("Server1", owner);
        int web = ProductOfType(server, 0);
        ASSERT_GE(web, 0);
        ComputerAddSoftware(C(server), web);
        asset = Target("Plans", server, owner, 2, 500, 90);
        // The motive that denial of service goes by; at 0 neither of the two attacks starts.
        A(asset)->dosMotive = 80;
        Internet();
    }
    int owner = -1, server = -1, asset = -1;
};

TEST_F(DenialOfService, TheAttackHoldsTheComponentUntilTheRouteIsCut)
{
    StartLog();
    ASSERT_TRUE(AttackDoS(A(asset), ATTACK_NO_STRENGTH, true));
    Computer *c = C(server);
    EXPECT_EQ(c->availability, 10);
    EXPECT_TRUE(c->problemFlags & (0x40000ull << 32));
    // The asset remembers which component is held on its account. After the recovery this set must
    // be empty again.
    EXPECT_TRUE(IDSetIsMember(A(asset)->dosComponents, server));
    EXPECT_EQ(Bookings(asset, 15), 1);
    EXPECT_TRUE(ComputerIsUnderDoS(c));
    // A second attack finds the denial of service still holding.
    EXPECT_FALSE(AttackDoS(A(asset), ATTACK_NO_STRENGTH, true));
    // The flood is refused as well, so the two kinds of attack do not pile up on one component.
    EXPECT_FALSE(AttackDoSFlood(A(asset), true));
    EXPECT_EQ(Bookings(asset, 15), 1);
    // While the attacker still reaches it nothing changes.
    EXPECT_FALSE(DoSRecoveryPass());
    EXPECT_EQ(c->availability, 10);
    Cut();
    // With the route gone the pass reports a change, gives back the availability from 10 to 100
    // and clears both the flag and the asset's set.
    EXPECT_TRUE(DoSRecoveryPass());
    EXPECT_EQ(c->availability, 100);
    EXPECT_FALSE(c->problemFlags & (0x40000ull << 32));
    EXPECT_TRUE(IDSetIsEmpty(A(asset)->dosComponents));
    // Nothing is held any more, so a further pass reports no change.
    EXPECT_FALSE(DoSRecoveryPass());
    std::string log = StopLog();
    size_t first = log.find("<dosUndo>");
    ASSERT_NE(first, std::string::npos) << log;
    // Three passes ran, but only the one that released the component may log an undo.
    EXPECT_EQ(log.find("<dosUndo>", first + 1), std::string::npos) << log;
}

TEST_F(DenialOfService, AVirusKeepsTheAvailabilityDown)
{
    ComputerAddSoftware(C(server), ProductOfType(server, 36));
    ASSERT_TRUE(AttackDoS(A(asset), ATTACK_NO_STRENGTH, true));
    Cut();
    EXPECT_TRUE(DoSRecoveryPass());
    // The attack is over and its flag is gone, but the availability stays at 10 while the virus is
    // installed.
    EXPECT_EQ(C(server)->availability, 10);
    EXPECT_FALSE(C(server)->problemFlags & (0x40000ull << 32));
}

TEST_F(DenialOfService, NoMotiveNoComponentOrNoInternetDoNothing)
{
    // Takes away one condition at a time, first the motive, then the Internet, then the component
    // that holds the asset, and puts the first two back before the next is tried.
    A(asset)->dosMotive = 0;
    EXPECT_FALSE(AttackDoS(A(asset), ATTACK_NO_STRENGTH, true));
    EXPECT_FALSE(AttackDoSFlood(A(asset), true));
    A(asset)->dosMotive = 80;
    // A global, so it is saved and restored here; otherwise the last case would fail for lack of
    // the Internet and not of a component.
    int saved = internetNetworkId;
    internetNetworkId = -1;
    EXPECT_FALSE(AttackDoS(A(asset), ATTACK_NO_STRENGTH, true));
    internetNetworkId = saved;
    ComputerRemoveAsset(C(server), asset, "attack");
    EXPECT_FALSE(AttackDoS(A(asset), ATTACK_NO_STRENGTH, true));
    // None of the refused attacks may leave a trace, neither in the availability nor as a booking.
    EXPECT_EQ(C(server)->availability, 100);
    EXPECT_EQ(Bookings(asset, 15), 0);
}

TEST_F(DenialOfService, TheFloodFollowsTheRoutesOfTheAssetsGoals)
{
    int g = Goal("Browse Plans", {asset}, {owner});
    // The goal alone gives the flood nothing to follow; it needs the filtered entry added in the
    // next step.
    EXPECT_FALSE(AttackDoSFlood(A(asset), false));
    AssetGoalAddFiltered(G(g), asset, 0);
    // A trial run: it reports success but leaves the availability at 100.
    EXPECT_TRUE(AttackDoSFlood(A(asset), false));
    EXPECT_EQ(C(server)->availability, 100);
    ASSERT_TRUE(AttackDoSFlood(A(asset), true));
    EXPECT_EQ(C(server)->availability, 10);
    // The flood has its own problem flag and is booked as 21, where the other attack uses 15, yet
    // the same recovery pass undoes both.
    EXPECT_TRUE(C(server)->problemFlags & (0x200000ull << 32));
    EXPECT_EQ(Bookings(asset, 21), 1);
    Cut();
    EXPECT_TRUE(DoSRecoveryPass());
    EXPECT_EQ(C(server)->availability, 100);
    EXPECT_FALSE(C(server)->problemFlags & (0x200000ull << 32));
}

// --- insiders

class Insiders : public LaterAvenues {
protected:
    // Two users share one asset, one through a reading goal and one through a writing goal. The
    // attacker's motive of 60 stands against their trust of 50, so at first either could be
    // bribed.
    void SetUp() override
    {
        LaterAvenues::SetUp();
        reader = Insider("Reader");
        writer = Insider("Writer");
        server = Server("Server1");
        asset = PlacedAsset("Plans", server);
        AssetAddCostEntry(A(asset), "Attacker", COST_ENTRY_USER, 3, 700, 60);
        AssetResolveCostEntries(A(asset));
        readGoal = Goal("Read Plans", {asset}, {reader});
        writeGoal = Goal("Edit Plans", {asset}, {writer});
        AssetGoalSetAccessMode(G(writeGoal), asset, 2, false);
        U(reader)->effectiveTrust = U(writer)->effectiveTrust = 50;
    }
    int reader = -1, writer = -1, server = -1, asset = -1, readGoal = -1, writeGoal = -1;
};

TEST_F(Insiders, WhoIsBribedForWhat)
{
    // A bribe needs a motive strictly above the trust. With 60 against 60 and 50 the writer is
    // taken, with 50 and 60 the reader, and with 60 for both nobody. In user, 0 is the reader and
    // 1 the writer.
    struct Case {
        const char *what;
        int readerTrust, writerTrust;
        bool readerWorks, writerFailed;
        bool ok;
        int user, mode;
    } cases[] = {
        {"the writer's goal writes: the read pass bribes him and ends", 60, 50, true, false, true, 1, 1},
        {"a trusty writer: the reader is bribed to read", 50, 60, true, false, true, 0, 1},
        {"a motive not above the trust bribes nobody", 60, 60, true, false, false, -1, 0},
        {"a non-worker is never bribed", 50, 60, false, false, false, -1, 0},
        {"a failed writing goal still serves a read", 60, 50, true, true, true, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        U(reader)->effectiveTrust = c.readerTrust;
        U(writer)->effectiveTrust = c.writerTrust;
        // A visitor is the non-worker of the table: at trust 50 he would otherwise be bribed.
        U(reader)->jobDesc = c.readerWorks ? USERJOB_ENGINEER : USERJOB_VISITOR;
        // The rows share one writer, so a failed goal from an earlier row must not stay behind.
        IDSetClear(U(writer)->failedGoals);
        if (c.writerFailed)
            IDSetAdd(U(writer)->failedGoals, writeGoal);
        // Bookings add up over the rows, so each row is measured against the count before its own
        // attack.
        int before = Bookings(asset, 16);
        EXPECT_EQ(AttackInsider(A(asset), ATTACK_NO_STRENGTH, true), c.ok);
        EXPECT_EQ(Bookings(asset, 16), before + (c.ok ? 1 : 0));
        if (c.ok) {
            int who = c.user == 0 ? reader : writer;
            EXPECT_EQ(A(asset)->lastAttacker, who);
            std::string text = AssetText(A(asset), ASSET_TEXT_ATTACK);
            EXPECT_NE(text.find(c.mode == 1 ? "was bribed to copy and disclose Plans." : "was bribed to modify Plans."),
                      std::string::npos)
                << text;
        }
    }
}

TEST_F(Insiders, TheModifyPassRunsOnlyWhenNoOneWasBribedToRead)
{
    // Nobody may read: only the writer's modify pass is left, and his goal
    // must not have failed.
    AssetGoalSetAccessMode(G(readGoal), asset, 0, false);
    // With neither goal giving access nobody is worth bribing, although both users still have a
    // trust of 50.
    AssetGoalSetAccessMode(G(writeGoal), asset, 0, false);
    EXPECT_FALSE(AttackInsider(A(asset), ATTACK_NO_STRENGTH, true));
    AssetGoalSetAccessMode(G(writeGoal), asset, 2, false);
    IDSetAdd(U(writer)->failedGoals, writeGoal);
    U(writer)->effectiveTrust = 50;
    // Trust 90 is above the motive of 60, so the reader is ruled out a second time and only the
    // writer can be taken.
    U(reader)->effectiveTrust = 90;
    EXPECT_TRUE(AttackInsider(A(asset), ATTACK_NO_STRENGTH, true));
    // The text is that of a read: the writer's failed goal did not keep him from being bribed to
    // copy, as in the last row of the table above.
    EXPECT_NE(std::string(AssetText(A(asset), ASSET_TEXT_ATTACK)).find("copy and disclose"), std::string::npos);
}

}  // namespace
