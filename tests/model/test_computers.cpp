// Components: the fixed table with its reserved temporary record, creation
// from configurations, asset placement, usage and power.
#include <gtest/gtest.h>

#include <string>

#include "base/idset.h"
#include "model/asset_rights.h"
#include "model/computer_access.h"
#include "model/config.h"
#include "model/domains.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/rights.h"
#include "objects_support.h"
#include "office/characters.h"
#include "office/entity_list.h"

using namespace objtest;

namespace {

// Exercises computers from creation to removal: table slots and the reserved temporary record,
// network access entries, names, software, assets, usage load, power and zones. The tests build
// small offices with the helpers of ObjectsTest, call the model's functions and then compare both
// sides of a link, such as a computer's asset set and the asset's computer id. Several depend on
// global state, above all scenarioLoaded, the unique id counter and the Enterprise totals, so the
// order of steps within a test matters.
class ComputerTest : public ObjectsTest {};

TEST_F(ComputerTest, FiftyComputersThenTheFatalCheckWhileTheTemporaryOneStillComes)
{
    // Slots are handed out in order, so the ids run from 0 to 49 and fill the table exactly.
    for (int i = 0; i < 50; i++) {
        char name[16];
        snprintf(name, sizeof name, "pc%d", i);
        EXPECT_EQ(NewComputer(name), i);
    }
    ASSERT_TRUE(ComputerTableFull());
    std::string crash = modeltest::CrashText([] { NewComputer("pc50"); });
    EXPECT_NE(crash.find("Error: false"), std::string::npos);
    EXPECT_NE(crash.find("game\\computer"), std::string::npos);

    // The route search's temporary computer needs no room.
    scenarioLoaded = true;
    // The counter moves only while scenarioLoaded is set, so without that flag the later check
    // that it stayed put would prove nothing.
    int counter = ComputerGetUniqueIDCount();
    // A copy is needed, since the live set could change along with the computers and would then be
    // compared with itself.
    IDSet *before = IDSetClone(Enterprise.computerIds);
    Computer *temp = ComputerCreateTemporary(OS_DESKTOP, HW_DESKTOP);
    int tempId = ComputerGetId(temp);
    // The reserved record sits right behind the 50 ordinary slots, which is why a full table does
    // not stand in its way.
    EXPECT_EQ(tempId, 50);
    EXPECT_TRUE(ComputerIsTemporary(tempId));
    EXPECT_EQ(temp->entity, nullptr);
    EXPECT_EQ(ComputerGetById(tempId), temp);
    int lan = NewNetwork("LAN");
    EXPECT_TRUE(NetworkAddComputer(N(lan), tempId));
    // The temporary computer can be looked up and joined to a network, but it is not counted among
    // the enterprise's computers.
    EXPECT_EQ(Enterprise.numComputers, 50);
    ComputerRemove(tempId, false);
    EXPECT_EQ(Enterprise.numComputers, 50);
    EXPECT_EQ(ComputerGetUniqueIDCount(), counter);
    // Equal sizes together with containment mean equal sets; either check alone would let a
    // difference through.
    EXPECT_EQ(IDSetSize(Enterprise.computerIds), IDSetSize(before));
    EXPECT_TRUE(IDSetContainsAll(Enterprise.computerIds, before));
    // Removal also has to take the id out of the network's set, or the network would keep an id
    // that no longer resolves.
    EXPECT_FALSE(IDSetIsMember(N(lan)->computers, tempId));
    IDSetDestroy(before);
    // Once removed the reserved record answers no more.
    crash = modeltest::CrashText([] { ComputerGetById(50); });
    EXPECT_NE(crash.find("id < Enterprise.totalComputers"), std::string::npos);
    // And it can be made again.
    EXPECT_EQ(ComputerGetId(ComputerCreateTemporary(OS_DESKTOP, HW_DESKTOP)), 50);
}

// Every set and word of two access records, but the owner's and the
// computer's ids.
void ExpectSameEntry(const Rights *a, const Rights *b)
{
    // A failed ASSERT inside the lambda returns from the lambda only, so the remaining sets are
    // still compared. The trace text tells which set differed.
    auto same = [](IDSet *x, IDSet *y, const char *what) {
        SCOPED_TRACE(what);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(IDSetSize(x), IDSetSize(y));
        EXPECT_TRUE(IDSetContainsAll(x, y));
    };
    same(a->labelSet, b->labelSet, "labels");
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        same(a->grantGroups[r], b->grantGroups[r], "granted groups");
        same(a->grantUsers[r], b->grantUsers[r], "granted users");
        same(a->effectiveUsers[r], b->effectiveUsers[r], "effective users");
        same(a->dontCareUsers[r], b->dontCareUsers[r], "don't-care users");
        same(a->dontCareGroups[r], b->dontCareGroups[r], "don't-care groups");
    }
    same(a->excludedUsers, b->excludedUsers, "excluded users");
    same(a->excludedGroups, b->excludedGroups, "excluded groups");
    same(a->labelSetCopy, b->labelSetCopy, "label copy");
    EXPECT_EQ(a->ownerKind, b->ownerKind);
    // The plain words are listed by hand through member pointers; a word added to Rights is not
    // compared until it is added here.
    for (int32_t Rights::*word : {&Rights::otherMask, &Rights::connectType, &Rights::maxSecrecyLabel,
                                  &Rights::minSecrecyLabel, &Rights::maxIntegrityLabel, &Rights::minIntegrityLabel,
                                  &Rights::secrecyLabel, &Rights::integrityLabel})
        EXPECT_EQ(a->*word, b->*word);
}

// The temporary computer joins a network and leaves it again for every
// search from one; the entry it gets each time reads as a new one, however
// the last one was changed, and the sets of the last one serve it.
TEST_F(ComputerTest, TemporaryComputersNetworkEntryIsNewEveryTime)
{
    int lan = NewNetwork("LAN"), wan = NewNetwork("WAN");
    int plain = NewComputer("plain");
    int u = NewUser("ann"), v = NewUser("bob");
    int g = NewGroup("staff");
    // This untouched entry of an ordinary computer is the pattern for a new one. The pointer taken
    // next stays in use to the end of the test, so this computer must not join another network
    // meanwhile.
    ComputerAddNetworkAccess(C(plain), wan);
    const Rights *fresh = ComputerFindNetworkAccess(C(plain), wan);
    ASSERT_NE(fresh, nullptr);

    // Filled at the end of round 0 and compared in rounds 1 and 2, so the starting value is not
    // used in a comparison.
    int live = -1;
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        Computer *temp = ComputerCreateTemporary(OS_DESKTOP, HW_DESKTOP);
        int tempId = ComputerGetId(temp);
        // The rounds use wan, lan, wan, so an owner id left over from the round before would show
        // up.
        int network = round == 1 ? lan : wan;
        ComputerAddNetworkAccess(temp, network);
        Rights *entry = ComputerFindNetworkAccess(temp, network);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->ownerId, network);
        EXPECT_EQ(entry->ownerKind, RIGHTS_OWNER_NETWORK);
        EXPECT_EQ(entry->computerId, tempId);
        // The comparison has to come before the changes below: it shows that nothing set in the
        // previous round survived.
        ExpectSameEntry(entry, fresh);
        // What a search might leave on it.
        RightsSetUser(entry, u, RIGHTS_MASK_ALL);
        RightsSetUserDontCare(entry, v, 1);
        RightsExcludeUser(entry, v);
        RightsSetGroup(entry, g, 3);
        RightsExcludeGroup(entry, g);
        RightsSetOtherMask(entry, 7);
        entry->connectType = CONNECT_RIGHTS_ONLY + 1;
        entry->secrecyLabel = 2;
        // The entry is given up before the computer itself, as when a search leaves the network;
        // the pointer in entry must not be used after this.
        ComputerRemoveNetworkAccess(temp, network);
        EXPECT_EQ(ComputerFindNetworkAccess(temp, network), nullptr);
        ComputerRemove(tempId, false);
        // No sets made or lost once the first entry's are kept.
        if (round == 0)
            live = IDSetLiveCount();
        else
            EXPECT_EQ(IDSetLiveCount(), live);
    }
    // A computer of the table gets a new record of its own meanwhile
    // (another one: a new entry on the first would move its entries).
    int other = NewComputer("other");
    // The pooled sets were last changed for the temporary computer, and an ordinary entry made now
    // must show none of that.
    ComputerAddNetworkAccess(C(other), lan);
    ExpectSameEntry(ComputerFindNetworkAccess(C(other), lan), fresh);
}

TEST_F(ComputerTest, LookupsByName)
{
    NewComputer("Mail Hub");
    int b = NewComputer("Backup");
    // ComputerFind ignores case, and it answers a null name with -1 just as it does an unknown
    // one.
    EXPECT_EQ(ComputerFind("BACKUP"), b);
    EXPECT_EQ(ComputerFind("nothing"), -1);
    EXPECT_EQ(ComputerGetByName("Backup"), C(b));
    EXPECT_EQ(ComputerGetByName("backup"), nullptr);   // the one exact lookup
    EXPECT_EQ(ComputerFind(nullptr), -1);
}

TEST_F(ComputerTest, ConfigurationNamesCarryTheCounterBeforeTheCreation)
{
    scenarioLoaded = true;
    // A known start makes the suffix predictable: the name takes 3, and only then does the counter
    // move to 4.
    ComputerSetUniqueIDCount(3);
    int configId = ConfigFind("Blato Server");
    ASSERT_GE(configId, 0);
    Computer *computer = ComputerCreateFromConfig(ConfigGetById(configId));
    EXPECT_STREQ(computer->name, "Blato Server_3");
    EXPECT_STREQ(computer->hwName, "Blato Server");
    EXPECT_NE(computer->entity, nullptr);
    EXPECT_EQ(ComputerGetUniqueIDCount(), 4);
    EXPECT_TRUE(computer->hasDisk);
    // A component without an entity leaves the counter alone.
    NewComputer("plain");
    EXPECT_EQ(ComputerGetUniqueIDCount(), 4);
    // Before the scenario is read no creation moves it.
    scenarioLoaded = false;
    computer = ComputerCreateFromConfig(ConfigGetById(configId));
    // The name carries the current counter, 4, but the counter stays there, so the suffix is
    // unique only among creations that advance it.
    EXPECT_STREQ(computer->name, "Blato Server_4");
    EXPECT_EQ(ComputerGetUniqueIDCount(), 4);
}

TEST_F(ComputerTest, ASecondEmailServerReplacesTheFirst)
{
    // Type 2 must carry flag 0 for the replacement below to be tested; should the type table
    // change, the test stops here.
    ASSERT_TRUE(SoftwareTypeFlag0(2));
    int ids[2];
    const char *names[2] = {"Mail One", "Mail Two"};
    for (int i = 0; i < 2; i++) {
        SoftwareDefinition definition = {};
        definition.name = names[i];
        definition.SoftwareType = 2;
        // The mask has one bit for each system, so these programs are offered on the server system
        // alone. The crash check at the end depends on that.
        definition.osMask = 1u << OS_SERVER;
        ASSERT_TRUE(SoftwareAdd(&definition));
        // A new program is appended, so its id is the last index of the table.
        ids[i] = softwareCount - 1;
    }
    int server = NewComputer("srv", HW_SERVER, OS_SERVER);
    ComputerAddSoftware(C(server), ids[0]);
    ComputerAddSoftware(C(server), ids[1]);
    // Adding the second program of the type removes the first without an explicit call, so the
    // lookup by type has one answer.
    EXPECT_FALSE(ComputerHasSoftware(C(server), ids[0]));
    EXPECT_TRUE(ComputerHasSoftware(C(server), ids[1]));
    EXPECT_EQ(ComputerGetSoftwareOfType(C(server), 2), ids[1]);
    EXPECT_EQ(ComputerGetSoftwareOfType(C(server), 9), INVALID_ID);
    // This computer runs a system outside the mask, so the program is missing from the system's
    // available set and adding it is fatal rather than ignored.
    std::string crash = modeltest::CrashText([&] { ComputerAddSoftware(C(NewComputer("pc")), ids[0]); });
    EXPECT_NE(crash.find("IDSetIsMember(os->availSoftwareSet, softwareId)"), std::string::npos);
}

TEST_F(ComputerTest, PuttingAssetsLogsForPlayerAndScenarioOnly)
{
    int pc = NewComputer("Desk");
    int plans = NewAsset("Plans");
    int memo = NewAsset("Memo");
    int ann = NewUser("Ann");
    StartLog();
    // The expected steps are 1 for the scenario's placement, 1 for Ann's, 0 for Ann's removal and
    // 1 for the player's removal, 3 in all.
    uint64_t counter = Enterprise.changeCounter;
    ComputerPutAsset(C(pc), plans, "SCENARIO_FILE");
    EXPECT_EQ(Enterprise.changeCounter, counter + 1);
    ComputerPutAsset(C(pc), memo, "Ann");
    // The string naming who moves the asset decides about the log, not about the counter: Ann's
    // placement is not logged but still counts as a change.
    EXPECT_EQ(Enterprise.changeCounter, counter + 2);
    ComputerRemoveAsset(C(pc), memo, "Ann");
    // A removal by a user leaves the counter alone, unlike the player's removal below.
    EXPECT_EQ(Enterprise.changeCounter, counter + 2);
    ComputerRemoveAsset(C(pc), plans, "PLAYER");
    EXPECT_EQ(Enterprise.changeCounter, counter + 3);
    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<assetEvent>"), 2);
    EXPECT_EQ(Count(log, "<moveType>Add : SCENARIO_FILE</moveType>"), 1);
    EXPECT_EQ(Count(log, "<moveType>Remove : PLAYER</moveType>"), 1);
    EXPECT_EQ(Count(log, "<computerName>Desk</computerName>"), 2);
    // Ann's two moves must leave no trace, which the event count alone would not tie to her name.
    EXPECT_EQ(log.find("Ann"), std::string::npos);
    (void)ann;
    EXPECT_FALSE(AssetIsPlaced(plans));
    EXPECT_EQ(A(plans)->computerId, INVALID_ID);
    // The asset and its rights record each hold a computer id, and both have to be reset when the
    // asset is taken away.
    EXPECT_EQ(A(plans)->rights->computerId, INVALID_ID);
}

TEST_F(ComputerTest, WithoutAclProtectionAPlacedAssetIsPublic)
{
    int pc = NewComputer("Desk");
    int plans = NewAsset("Plans");
    int eng = NewGroup("Engineers");
    // The read right is given before the placement, so that the test can show it has no effect on
    // the actual list.
    AssetSetGroupRights(A(plans), eng, RIGHTS_READ);
    ComputerPutAsset(C(pc), plans, "PLAYER");
    int publicId = GroupFind("Public");
    EXPECT_EQ(RightsGetGroupMask(A(plans)->rights, publicId), RIGHTS_MASK_ALL);
    // The asset keeps two lists, and full public access must appear in both. The Engineers' read
    // right is not carried over to the actual one, hence the 0 below.
    EXPECT_EQ(RightsGetGroupMask(A(plans)->ActualAccessList, publicId), RIGHTS_MASK_ALL);
    EXPECT_EQ(RightsGetGroupMask(A(plans)->ActualAccessList, eng), 0);
    EXPECT_TRUE(AssetIsPlaced(plans));
    EXPECT_TRUE(IDSetIsMember(C(pc)->assets, plans));
    EXPECT_EQ(A(plans)->rights->computerId, pc);
}

TEST_F(ComputerTest, UsageLoadDecidesWhoCanBeServed)
{
    int pc = NewComputer("Shared");
    int ann = NewUser("Ann"), bob = NewUser("Bob");
    int goal = NewGoal("Report");
    // The first number is the goal's TargetUsage for this user, the weight it adds to a computer's
    // load.
    UserAddAssetUsage(U(ann), goal, 60, 0.5f, 0.5f);
    UserAddAssetUsage(U(bob), goal, 40, 0.5f, 0.5f);
    ComputerAddAssetUsage(C(pc), ann, goal);
    EXPECT_EQ(C(pc)->usageLoad, 60);
    // The limit is 100 and may be reached: 60 + 40 is accepted, while 60 + 41 = 101 is refused
    // below.
    EXPECT_TRUE(ComputerCanServeGoal(C(pc), bob, goal));     // 60 + 40
    UserGetAssetUsage(U(bob), goal)->TargetUsage = 41;
    EXPECT_FALSE(ComputerCanServeGoal(C(pc), bob, goal));    // 60 + 41
    // The assigned user is always served; another user's computer only for
    // goals that may use assigned computers.
    C(pc)->assignedUser = ann;
    EXPECT_TRUE(ComputerCanServeGoal(C(pc), ann, goal));
    // With 60 + 10 the load would fit, so the refusal that follows can only come from the computer
    // being assigned to Ann.
    UserGetAssetUsage(U(bob), goal)->TargetUsage = 10;
    EXPECT_FALSE(ComputerCanServeGoal(C(pc), bob, goal));
    AssetGoalGetById(goal)->UseAssignedComputers = 1;
    EXPECT_TRUE(ComputerCanServeGoal(C(pc), bob, goal));
    // A user without the goal is not served.
    int cy = NewUser("Cy");
    EXPECT_FALSE(ComputerCanServeGoal(C(pc), cy, goal));
    // Removing a usage lowers the load by the user's weight and drops it.
    ComputerAddAssetUsage(C(pc), bob, goal);
    // Ann's 60 plus Bob's present 10; the weight is the one he has at the time of adding, not his
    // original 40.
    EXPECT_EQ(C(pc)->usageLoad, 70);
    ComputerRemoveAssetUsage(C(pc), ann, goal);
    // 70 less Ann's 60 leaves Bob's 10, and one usage record remains.
    EXPECT_EQ(C(pc)->usageLoad, 10);
    EXPECT_EQ(C(pc)->usageCount, 1);
    EXPECT_FALSE(IDSetIsMember(C(pc)->usageUsers, ann));
    EXPECT_TRUE(IDSetIsMember(C(pc)->usageUsers, bob));
    // The user's side stores the computer chosen for the goal as well, and the removal has to
    // clear it for Ann but not for Bob.
    EXPECT_EQ(UserGetGoalComputer(U(bob), goal), pc);
    EXPECT_EQ(UserGetGoalComputer(U(ann), goal), INVALID_ID);
    // Adding takes it for granted that the user has the goal; ComputerCanServeGoal answers false
    // for Cy, whereas this call is fatal.
    std::string crash = modeltest::CrashText([&] { ComputerAddAssetUsage(C(pc), cy, goal); });
    EXPECT_NE(crash.find("assetUsage != NULL"), std::string::npos);
}

TEST_F(ComputerTest, PowerAndTheTurnedOffMarker)
{
    int pc = PlacedComputer("Desk", 20, 20);
    // The marker is an entity of its own, so the count taken here shows whether it is created and
    // removed exactly once.
    int entities = EntityListCount();
    // The flag means off: true switches the computer off, false switches it on.
    ComputerSetPower(C(pc), true);
    EXPECT_EQ(C(pc)->state, COMPUTER_STATE_OFF);
    ASSERT_NE(C(pc)->offMarker, nullptr);
    EXPECT_STREQ(EntityHintText(C(pc)->offMarker), "Turned Off");
    EXPECT_EQ(EntityListCount(), entities + 1);
    // Without a disk it stays off.
    C(pc)->hasDisk = 0;
    // Asking for power is not an error without a disk; the call just leaves the state as it was.
    ComputerSetPower(C(pc), false);
    EXPECT_EQ(C(pc)->state, COMPUTER_STATE_OFF);
    C(pc)->hasDisk = 1;
    ComputerSetPower(C(pc), false);
    EXPECT_EQ(C(pc)->state, COMPUTER_STATE_IDLE);
    EXPECT_EQ(C(pc)->offMarker, nullptr);
    ComputerSetPower(C(pc), false);   // the marker goes once
    EXPECT_EQ(EntityListCount(), entities);
    // A component without workspace or entity is switched off all the same.
    int bare = NewComputer("bare");
    // With no place in the office there is nothing to hang a marker on, so only the state changes.
    ComputerSetPower(C(bare), true);
    EXPECT_EQ(C(bare)->state, COMPUTER_STATE_OFF);
    EXPECT_EQ(C(bare)->offMarker, nullptr);
}

TEST_F(ComputerTest, ZoneOfTheNearestWorkspaceOrTheMainZone)
{
    // The first domain gets id 0, the value expected in the computer's domain field below.
    DomainAdd("corp.example", false, false);
    int main = NewZone("Main", 1, 60, 60, 1);
    ZoneGetById(main)->Site = 0;
    ZoneSetMainId(main);
    int pc = PlacedComputer("Desk", 20, 20);
    EXPECT_TRUE(ComputerUpdateZone(C(pc)));
    // The update writes the zone and domain into the computer and enters its id in the zone's set,
    // so the two sides agree.
    EXPECT_EQ(C(pc)->zone, main);
    EXPECT_EQ(C(pc)->domain, 0);
    EXPECT_TRUE(IDSetIsMember(ZoneGetById(main)->computerSet, pc));
    // A place in no zone counts as the main zone.
    int outside = PlacedComputer("Far", 200, 200);
    EXPECT_TRUE(ComputerUpdateZone(C(outside)));
    EXPECT_EQ(C(outside)->zone, main);
    // Without any zone it is the fatal stop.
    ZoneSetMainId(-1);
    // The computer is taken out of the zone's set, the fallback is gone with the main id at -1,
    // and the emptied rectangle leaves no zone to match.
    ZoneRemoveComputer(ZoneGetById(main), outside);
    ZoneGetById(main)->LRC.x = 0;   // the rectangle holds no cell
    std::string crash = modeltest::CrashText([&] { ComputerUpdateZone(C(outside)); });
    EXPECT_NE(crash.find("Computer: Far in undefined zone"), std::string::npos);
}

}  // namespace
