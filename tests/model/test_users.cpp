// Users and groups: the slot rules, characters, trust, the login and
// server-access decisions, membership and the rights that follow it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "model/computer_access.h"
#include "model/domains.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/user_queries.h"
#include "objects_support.h"
#include "office/characters.h"

using namespace objtest;

namespace {

// These tests follow user and group records from creation through removal and reuse to the
// decisions based on them. The base fixture already holds the two server pseudo-users in slots 0
// and 1 and the Public group in slot 0, so new ids and counts build on those. Membership is kept
// on both sides, in the group's members and the user's DACGroups, and GroupAddUser and
// GroupRemoveUser also bring the computed rights up to date. ServerAccessTest adds a server, a
// client and an asset for the login and access decisions.
class UserTest : public ObjectsTest {};

TEST_F(UserTest, SlotRules)
{
    // Two creations before either is named take two slots.
    User *first = UserCreate(USERJOB_ADMIN, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
    // The id is taken before the next creation: ids hold when the table grows, which a record
    // pointer need not.
    int firstId = UserGetId(first);
    User *second = UserCreate(USERJOB_ADMIN, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
    EXPECT_NE(UserGetId(second), firstId);
    // Two users stood in the table already, and the two unnamed ones make four.
    EXPECT_EQ(Enterprise.numUsers, 4);
    EXPECT_EQ(IDSetSize(Enterprise.userIds), 4);

    // A full table grows by exactly one record and keeps every id.
    while (Enterprise.numUsers < Enterprise.totalUsers) {
        char name[16];
        snprintf(name, sizeof name, "u%d", Enterprise.numUsers);
        NewUser(name);
    }
    // With, say, 16 full slots the ids are 0 to 15, so the next user gets id 16 and the total
    // becomes 17.
    int total = Enterprise.totalUsers;
    int named = UserFind("u10");
    int grown = NewUser("grown");
    EXPECT_EQ(grown, total);
    EXPECT_EQ(Enterprise.totalUsers, total + 1);
    EXPECT_EQ(UserFind("u10"), named);
    // Names are matched without regard to case.
    EXPECT_EQ(UserFind("GROWN"), grown);
    EXPECT_EQ(UserFind("nobody"), -1);

    // A reused slot starts afresh.
    User *old = U(named);
    // The fields are filled with values that differ from their starting ones, so anything left
    // over in the reused slot would show.
    old->PosIndex = 7;
    old->StartIndex = 3;
    old->postZone = 2;
    old->DaysTillAvailable = 4;
    old->HWSupportSkill = 80;
    snprintf(old->Visiting, sizeof old->Visiting, "Bob");
    UserAddAssetUsage(old, NewGoal("g"), 50, 0, 0);
    UserRemove(named);
    EXPECT_EQ(UserFind("u10"), -1);
    int again = NewUser("again");
    // The table was full, so the slot just given up is the free one.
    EXPECT_EQ(again, named);
    User *fresh = U(again);
    // Several starting values are -1 or INVALID_ID, so zeroing the record would not be enough.
    EXPECT_EQ(fresh->PosIndex, -1);
    EXPECT_EQ(fresh->StartIndex, -1);
    EXPECT_EQ(fresh->postZone, INVALID_ID);
    EXPECT_EQ(fresh->DaysTillAvailable, -1);
    EXPECT_EQ(fresh->HWSupportSkill, 0);
    EXPECT_EQ(fresh->Visiting[0], '\0');
    EXPECT_EQ(fresh->assetUsageCount, 0);
    EXPECT_EQ(fresh->goalAccessCount, 0);
    EXPECT_TRUE(IDSetIsEmpty(fresh->assetGoals));
    // The new user has to join Public again, since the slot's earlier membership belonged to the
    // removed user.
    EXPECT_TRUE(GroupHasUser(GroupGetById(0), again));
}

TEST_F(UserTest, EveryUserIsInPublicWhichComesBackWhenMissing)
{
    int ann = NewUser("Ann");
    // Both sides are checked because each is stored separately.
    EXPECT_TRUE(IDSetIsMember(GroupGetById(0)->members, ann));
    EXPECT_TRUE(IDSetIsMember(U(ann)->DACGroups, 0));
    // Public is recognised by name, so renaming group 0 makes it missing. Creating the next user
    // then makes a new group of that name.
    snprintf(GroupGetById(0)->name, sizeof GroupGetById(0)->name, "Former");
    int bob = NewUser("Bob");
    int publicId = GroupFind("public");
    // This rules out both the renamed group 0 and the -1 for not found, before the id is used to
    // fetch the record.
    ASSERT_GE(publicId, 1);
    EXPECT_STREQ(GroupGetById(publicId)->name, "Public");
    EXPECT_TRUE(GroupHasUser(GroupGetById(publicId), bob));
}

TEST_F(UserTest, CharactersAndSexByJob)
{
    User *tech = UserCreate(USERJOB_TECH, USER_FEMALE, 3, 3, 0, 0, 0, 0, 0, INVALID_ID);
    // The requested sex is overridden for a tech, as it is for the guard below; an admin keeps
    // hers.
    EXPECT_EQ(tech->sex, USER_MALE);
    ASSERT_NE(tech->character, nullptr);
    EXPECT_STREQ(tech->character->model, "mitworker.htb");
    tech->sex = USER_FEMALE;   // as the user section stores it
    // The model was chosen at creation, so a later change of sex does not replace it.
    EXPECT_STREQ(tech->character->model, "mitworker.htb");
    User *admin = UserCreate(USERJOB_ADMIN, USER_FEMALE, 3, 3, 0, 0, 0, 0, 0, INVALID_ID);
    EXPECT_EQ(admin->sex, USER_FEMALE);
    EXPECT_STREQ(admin->character->model, "fworker.htb");
    User *guard = UserCreate(USERJOB_SECURITY, USER_FEMALE, 3, 3, 0, 0, 0, 0, 1, INVALID_ID);
    EXPECT_STREQ(guard->character->model, "guard.htb");
    EXPECT_EQ(guard->sex, USER_MALE);
    User *zoneUser = UserCreate(USERJOB_ZONE, USER_MALE, 200000, 200000, 0, 0, 0, 0, 0, INVALID_ID);
    // A zone pseudo-user does get a character, but one that is hidden and does not act.
    EXPECT_TRUE(zoneUser->character->hidden);
    EXPECT_FALSE(zoneUser->character->behaviourOn);
    User *server = UserCreate(USERJOB_SERVER, USER_MALE, 0, 0, 0, 0, 0, 0, 0, INVALID_ID);
    // This job gets no character at all, so code that goes from a user to the character must allow
    // for null.
    EXPECT_EQ(server->character, nullptr);
    // A server pseudo-user has no character to remove.
    snprintf(server->Name, sizeof server->Name, "Extra Server");
    UserRemove(UserGetId(server));
    EXPECT_EQ(UserFind("Extra Server"), -1);
    // Job 10 fails the range assertion, and the text of the crash is caught for the two checks
    // below.
    std::string crash = modeltest::CrashText([] { UserCreate(10, USER_MALE, 0, 0, 0, 0, 0, 0, 0, INVALID_ID); });
    EXPECT_NE(crash.find("jobDesc < USERJOB_MAXJOBS"), std::string::npos);
    // The line number is part of the expected message, so it must stay 1485 wherever the assertion
    // stands in the source.
    EXPECT_NE(crash.find("Line: 1485"), std::string::npos);
    EXPECT_STREQ(UserJobName(USERJOB_TECH), "Tech");
    EXPECT_STREQ(UserJobName(USERJOB_MARKETING), "Marketing");
}

TEST_F(UserTest, TrustFollowsTheHighestBackgroundCheck)
{
    int ann = NewUser("Ann");
    U(ann)->Trustworthiness = 40;
    int group = NewGroup("Checked");
    GroupAddUser(GroupGetById(group), ann);
    // Indexed by level. The base trust of 40 is set once and not touched again, so each pass has
    // to work from it and not from the previous result.
    const int expected[] = {40, 90, 220, 600};
    for (int level = 0; level <= 3; level++) {
        GroupGetById(group)->InitialBackGroundCheck = level;
        // Trust does not follow a change of the group's level by itself; it has to be updated.
        UserUpdateTrust(U(ann));
        EXPECT_EQ(U(ann)->backgroundCheck, level);
        EXPECT_EQ(U(ann)->effectiveTrust, expected[level]) << "level " << level;
    }
}

TEST_F(UserTest, QueriesTheShellAsks)
{
    int guard = NewUser("Guard", USERJOB_SECURITY);
    int worker = NewUser("Worker", USERJOB_MARKETING);
    EXPECT_FALSE(UserIsWorker(guard));
    EXPECT_TRUE(UserIsWorker(worker));
    // A negative id gets false instead of being used as an index.
    EXPECT_FALSE(UserIsWorker(-2));
    EXPECT_EQ(FirstLiveUserId(), 0);          // "Email Server"
    // The two server users and the guard come earlier in the table and are passed over.
    EXPECT_EQ(FirstLiveWorkerId(), worker);
    EXPECT_TRUE(UserIsEmailServer(U(0)));
    EXPECT_TRUE(UserIsWebServer(U(1)));
    snprintf(U(1)->Name, sizeof U(1)->Name, "web server");
    // Unlike UserFind, this test of the name minds the case.
    EXPECT_FALSE(UserIsWebServer(U(1)));
    // Visiting lookups.
    int visitor = NewUser("Guest", USERJOB_VISITOR);
    // Two different answers mean nobody: INVALID_ID when no visit has been set, and -1 when the
    // name given matches no user. Callers must expect both.
    EXPECT_EQ(UserGetVisitingUser(U(visitor)), INVALID_ID);
    snprintf(U(visitor)->Visiting, sizeof U(visitor)->Visiting, "nobody");
    EXPECT_EQ(UserGetVisitingUser(U(visitor)), -1);
    snprintf(U(visitor)->Visiting, sizeof U(visitor)->Visiting, "worker");
    EXPECT_EQ(UserGetVisitingUser(U(visitor)), worker);
}

// The server-access decision over a server S, a client C and an asset on S.
class ServerAccessTest : public UserTest {
public:
    // Public, because the table's functions reach these through a ServerAccessTest pointer, which
    // protected members would not allow from inside a test.
    int server = 0, client = 0, asset = 0, ann = 0, publicId = 0, web = 0, mail = 0, zoneUser = 0;
    void SetUp() override
    {
        UserTest::SetUp();
        server = NewComputer("S", HW_SERVER, OS_SERVER);
        client = NewComputer("C");
        asset = NewAsset("Ledger");
        // The placement is recorded on both sides, in the asset and in the server's asset set, and
        // the two must agree.
        A(asset)->computerId = server;
        A(asset)->placed = 1;
        IDSetAdd(C(server)->assets, asset);
        ann = NewUser("Ann");
        zoneUser = NewUser("ZoneA", USERJOB_ZONE);
        publicId = GroupFind("Public");
        web = NewGoal("Web");
        // The two goals are told apart by different means: this one has a software type, while the
        // mail goal has none and lists the asset with 2.
        IDSetAdd(AssetGoalGetById(web)->SoftwareType, 0);
        mail = NewGoal("Mail");
        AssetGoalAddFiltered(AssetGoalGetById(mail), asset, 2);
    }

    // The keyword includes its colon, as PolicyFind is given it in the rows below.
    void Setting(int computer, const char *keyword) { IDSetAdd(C(computer)->settings, PolicyFind(keyword)); }
    Rights *Actual() { return A(asset)->ActualAccessList; }
};

TEST_F(ServerAccessTest, DecisionTable)
{
    struct Row {
        const char *label;
        std::function<void(ServerAccessTest *)> arrange;
        int user;       // 0 Ann, 1 zone pseudo-user
        bool local;
        int goal;       // -2, 0 web, 1 mail
        // Kept apart because they can differ either way: a public asset is opened without
        // authentication, and an authenticated user can still be refused.
        bool result, authenticated;
        int where;
        const char *complaint;
    };
    // Each row changes just what its label names, starting from an empty access list, no settings
    // and no accounts. An expected -7 means that the place was not written.
    const Row rows[] = {
        {"zone pseudo-user", [](ServerAccessTest *) {}, 1, false, -2, true, true, -7, ""},
        {"local, no LocalAuthentication, public",
         [](ServerAccessTest *t) { RightsAddGroup(t->Actual(), t->publicId, RIGHTS_READ); }, 0, true, -2, true, false, 3,
         ""},
        {"local, LocalAuthentication, no account",
         [](ServerAccessTest *t) {
             // Public may read, yet Ann is refused: with LocalAuthentication on, the missing
             // account decides first.
             RightsAddGroup(t->Actual(), t->publicId, RIGHTS_READ);
             t->Setting(t->server, "LocalAuthentication:");
         },
         0, true, -2, false, false, -7, ""},
        {"local, account and right, own computer",
         [](ServerAccessTest *t) {
             t->Setting(t->server, "LocalAuthentication:");
             IDSetAdd(C(t->server)->localUsers, t->ann);
             RightsAddUser(t->Actual(), t->ann, RIGHTS_READ);
             // The computer being Ann's own is what this row adds; it is the one row that expects
             // place 0.
             C(t->server)->assignedUser = t->ann;
         },
         0, true, -2, true, true, 0, ""},
        {"remote, public", [](ServerAccessTest *t) { RightsAddGroup(t->Actual(), t->publicId, RIGHTS_READ); }, 0, false,
         -2, true, false, 1, ""},
        {"remote, RemoteAuthentication, no account",
         [](ServerAccessTest *t) { t->Setting(t->server, "RemoteAuthentication:"); }, 0, false, -2, false, false, -7,
         "The server wants a password?  Do I have an account?"},
        {"remote, RemoteAuthentication, account without right",
         [](ServerAccessTest *t) {
             t->Setting(t->server, "RemoteAuthentication:");
             // An account without a right is refused and does not count as authenticated here. In
             // the later row with the account on the client she is refused too, but does count.
             IDSetAdd(C(t->server)->localUsers, t->ann);
         },
         0, false, -2, false, false, -7, "Is there a problem with the ACL?"},
        {"remote, RemoteAuthentication, account and right",
         [](ServerAccessTest *t) {
             t->Setting(t->server, "RemoteAuthentication:");
             IDSetAdd(C(t->server)->localUsers, t->ann);
             RightsAddUser(t->Actual(), t->ann, RIGHTS_READ);
         },
         0, false, -2, true, true, 1, ""},
        {"remote, account on the client and right",
         [](ServerAccessTest *t) {
             // The server does not ask for authentication of its own, so an account on the client
             // is enough to establish who Ann is; the right on the asset then decides.
             IDSetAdd(C(t->client)->localUsers, t->ann);
             RightsAddUser(t->Actual(), t->ann, RIGHTS_READ);
         },
         0, false, -2, true, true, 1, ""},
        {"remote, account on the client, no right",
         [](ServerAccessTest *t) { IDSetAdd(C(t->client)->localUsers, t->ann); }, 0, false, -2, false, true, -7,
         "Is there a problem with the ACL?"},
        {"remote, nothing", [](ServerAccessTest *) {}, 0, false, -2, false, false, -7, ""},
        {"web goal, public", [](ServerAccessTest *t) { RightsAddGroup(t->Actual(), t->publicId, RIGHTS_READ); }, 0,
         false, 0, true, false, 1, ""},
        {"web goal, the Web Server holds the right",
         [](ServerAccessTest *t) { RightsAddUser(t->Actual(), UserFind("Web Server"), RIGHTS_READ); }, 0, false, 0,
         true, false, 1, ""},
        {"web goal, nobody", [](ServerAccessTest *) {}, 0, false, 0, false, false, -7, ""},
        {"mail goal", [](ServerAccessTest *) {}, 0, false, 1, true, true, 1, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        // The rows share one fixture, so whatever the row before arranged is taken back first.
        RightsClear(Actual());
        IDSetClear(C(server)->settings);
        IDSetClear(C(server)->localUsers);
        IDSetClear(C(client)->localUsers);
        C(server)->assignedUser = INVALID_ID;
        User *user = U(r.user == 0 ? ann : zoneUser);
        // Several refusals are expected to say nothing, and an older complaint would otherwise
        // still be there.
        user->complaint[0] = '\0';
        r.arrange(this);
        // token starts true because each row expects it to be written false, and where starts at a
        // value that no row expects to be written.
        bool authenticated = false, token = true;
        int where = -7;
        // Anything but 0 or 1 stands for no goal.
        int goal = r.goal == 0 ? web : (r.goal == 1 ? mail : INVALID_ID);
        // In a local row the user sits at the server itself, so the server is passed as the client
        // too.
        bool result = UserCheckServerAccess(user, asset, RIGHTS_READ, r.local ? server : client, goal,
                                            &authenticated, &where, &token);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(authenticated, r.authenticated);
        EXPECT_EQ(where, r.where);
        EXPECT_STREQ(user->complaint, r.complaint);
        EXPECT_FALSE(token);
    }
}

TEST_F(ServerAccessTest, LoginsAndAssetRights)
{
    // Without the setting no account is needed; with it, only users on the computer's list get in.
    EXPECT_TRUE(UserCanLogInLocally(U(ann), client));
    Setting(client, "LocalAuthentication:");
    EXPECT_FALSE(UserCanLogInLocally(U(ann), client));
    IDSetAdd(C(client)->localUsers, ann);
    EXPECT_TRUE(UserCanLogInLocally(U(ann), client));

    EXPECT_TRUE(UserCanLogInRemotely(U(zoneUser), server, INVALID_ID));
    // With no client given there is no account to vouch for Ann, and she has none on the server.
    EXPECT_FALSE(UserCanLogInRemotely(U(ann), server, INVALID_ID));
    EXPECT_TRUE(UserCanLogInRemotely(U(ann), server, client));   // account on the client
    Setting(server, "RemoteAuthentication:");
    // Once the server asks for authentication itself, the account on the client no longer counts.
    EXPECT_FALSE(UserCanLogInRemotely(U(ann), server, client));
    IDSetAdd(C(server)->localUsers, ann);
    EXPECT_TRUE(UserCanLogInRemotely(U(ann), server, INVALID_ID));

    // Rights on the actual list: explicit grants, group accounts, Public.
    int eng = NewGroup("Eng");
    GroupAddUser(GroupGetById(eng), ann);
    RightsAddGroup(Actual(), eng, RIGHTS_WRITE);
    // Belonging to a group with the right is not enough; the group also needs an account on the
    // server that holds the asset.
    EXPECT_FALSE(UserHasAssetRight(ann, server, asset, RIGHTS_WRITE));   // no group account there
    IDSetAdd(C(server)->localGroups, eng);
    EXPECT_TRUE(UserHasAssetRight(ann, server, asset, RIGHTS_WRITE));
    // From here on Ann has an entry of her own, which grants reading and says nothing of writing.
    // That hides the write right she had through Eng until the don't-care mark lets the group's
    // answer through again.
    RightsAddUser(Actual(), ann, RIGHTS_READ);
    EXPECT_TRUE(UserHasAssetRight(ann, server, asset, RIGHTS_READ));
    EXPECT_FALSE(UserHasAssetRight(ann, server, asset, RIGHTS_WRITE));   // the explicit entry decides
    RightsSetUserDontCare(Actual(), ann, RIGHTS_WRITE);
    EXPECT_TRUE(UserHasAssetRight(ann, server, asset, RIGHTS_WRITE));    // ... except where it does not care
    // No line here grants 16, and the answer is still true, so a true result is not proof of a
    // grant.
    EXPECT_TRUE(UserHasAssetRight(ann, server, asset, 16));
}

TEST_F(UserTest, GroupsMembershipAndDependentRights)
{
    EXPECT_EQ(Enterprise.numGroups, 1);
    EXPECT_EQ(GroupFind("PUBLIC"), 0);
    EXPECT_EQ(GroupFind("public"), 0);
    EXPECT_EQ(GroupFind("nobody"), -1);
    EXPECT_TRUE(GroupIsPublic(GroupGetById(0)));
    int eng = NewGroup("Eng");
    int ann = NewUser("Ann");
    GroupAddUser(GroupGetById(eng), ann);
    GroupAddUser(GroupGetById(eng), ann);
    // Adding a member a second time changes nothing.
    EXPECT_EQ(IDSetSize(GroupGetById(eng)->members), 1);
    EXPECT_EQ(IDSetSize(U(ann)->DACGroups), 2);   // Public and Eng
    int bob = NewUser("Bob");
    // Bob was never in the group, so removing him must leave Ann's membership alone.
    GroupRemoveUser(GroupGetById(eng), bob);
    EXPECT_EQ(IDSetSize(GroupGetById(eng)->members), 1);
    EXPECT_TRUE(GroupIsInUse(GroupGetById(eng)));

    // Only records that grant the group anything change.
    int granting = NewComputer("granting"), other = NewComputer("other");
    Rights *g0 = ComputerGetAccessEntry(C(granting), 0);
    Rights *o0 = ComputerGetAccessEntry(C(other), 0);
    RightsAddGroup(g0, eng, RIGHTS_READ);
    RightsAddUser(o0, bob, RIGHTS_WRITE);
    // Membership added behind the rights' back shows only after the update.
    IDSetAdd(GroupGetById(eng)->members, bob);
    IDSetAdd(U(bob)->DACGroups, eng);
    // The effective mask is a stored result. Editing the sets directly does not recompute it,
    // which is why membership should change through the group functions.
    EXPECT_EQ(RightsGetEffectiveMask(g0, bob), 0);
    // Both sides are undone, so that GroupAddUser below meets a user who is not yet a member.
    IDSetRemove(GroupGetById(eng)->members, bob);
    IDSetRemove(U(bob)->DACGroups, eng);
    GroupAddUser(GroupGetById(eng), bob);
    EXPECT_EQ(RightsGetEffectiveMask(g0, bob), RIGHTS_READ);
    // Bob's right here was granted to him directly, so the change of group must not disturb it.
    EXPECT_EQ(RightsGetEffectiveMask(o0, bob), RIGHTS_WRITE);
    GroupRemoveUser(GroupGetById(eng), bob);
    EXPECT_EQ(RightsGetEffectiveMask(g0, bob), 0);

    // Guards alone do not put a group in use.
    int guards = NewGroup("Guards");
    GroupAddUser(GroupGetById(guards), NewUser("g1", USERJOB_SECURITY));
    GroupAddUser(GroupGetById(guards), NewUser("v1", USERJOB_VISITOR));
    // The group has two members, but neither a guard nor a visitor counts, so being in use is not
    // the same as having members.
    EXPECT_FALSE(GroupIsInUse(GroupGetById(guards)));
}

TEST_F(UserTest, DomainsOfGroupsAndUsers)
{
    int corp = DomainAdd("corp.example", false, false);
    int lab = DomainAdd("lab.example", false, false);
    int main = NewZone("Main", 1, 60, 60, 1);
    // The main zone's site serves as the default: a group that names no domain gets corp.
    ZoneGetById(main)->Site = corp;
    ZoneSetMainId(main);
    int eng = NewGroup("Eng");
    EXPECT_EQ(GroupGetDomain(GroupGetById(eng)), corp);
    snprintf(GroupGetById(eng)->Domain, sizeof GroupGetById(eng)->Domain, "LAB.example");
    // The domain name is matched without regard to case.
    EXPECT_EQ(GroupGetDomain(GroupGetById(eng)), lab);
    snprintf(GroupGetById(eng)->Domain, sizeof GroupGetById(eng)->Domain, "elsewhere");
    // A name that matches no domain gives INVALID_ID and does not fall back to the main zone.
    EXPECT_EQ(GroupGetDomain(GroupGetById(eng)), INVALID_ID);

    int ann = NewUser("Ann");
    EXPECT_EQ(UserGetDomain(U(ann)), corp);   // no post: the main zone
    // The default group's domain now outranks the zone's. The text has to be set again first, as
    // it still names an unknown domain.
    U(ann)->DefaultDAC = eng;
    snprintf(GroupGetById(eng)->Domain, sizeof GroupGetById(eng)->Domain, "lab.example");
    EXPECT_EQ(UserGetDomain(U(ann)), lab);
    // A guard has no domain, not even the main zone's.
    EXPECT_EQ(UserGetDomain(U(NewUser("Guard", USERJOB_SECURITY))), INVALID_ID);
}

TEST_F(UserTest, SpeechKeepsItsTerminator)
{
    int ann = NewUser("Ann");
    // Longer than the speech buffer, to force the cut. One byte is kept for the terminator, hence
    // the expected length of the size less one.
    std::string text(5000, 's');
    // The count runs over all speeches made so far, so it is compared with its earlier value. The
    // user keeps the number of the latest speech.
    int before = UserSpeechCount();
    UserSpeak(U(ann), text.c_str(), 5, false);
    EXPECT_EQ(UserSpeechCount(), before + 1);
    EXPECT_EQ(U(ann)->speechCounter, before + 1);
    EXPECT_EQ(strlen(CharacterSpeech(U(ann)->character)), (size_t)CHARACTER_SPEECH_SIZE - 1);
    EXPECT_TRUE(U(ann)->character->speaking);
    EXPECT_EQ(U(ann)->character->speechSeconds, 5);
}

}  // namespace
