// Every condition kind and every trigger kind of the dispatch on one small
// model: each condition kind evaluated in a state where it holds and in one
// where it does not, each trigger kind fired once with what it does to the
// model, the log or the office.  A kind the tables know without a row here
// fails the test by its keyword.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "base/mem.h"
#include "office/characters.h"
#include "scenario/filter_section.h"
#include "scenario/scenario_state.h"
#include "office/office_layout.h"
#include "scenario/organization_options.h"
#include "sim/attack_state.h"
#include "model/user_thoughts.h"
#include "sim/attacker_computer.h"
#include "sim/attack_engine.h"
#include "shell/help_viewer.h"
#include "shell/event_names.h"
#include "hmui/hmui.h"
#include "base/call_record.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/os.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "model/config.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/fire_effects.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "scenario/scenario_support.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "sim/it_workload.h"
#include "sim/route_hop_list.h"
#include "triggers/trigger_pass.h"

namespace {

// Runs the condition and trigger kinds of the dispatch against one loaded model, a table row at a
// time. A condition row holds texts, parameters, a function that prepares the model and the truth
// expected; a trigger row holds the trigger's keys, a preparation and a check of its effect.
// Before a row the tests tear the fixture down, set it up and load the model afresh, because the
// kinds change globals. Kinds that passed are collected and compared with the full range of the
// dispatch. Work that needs the Java dialogs is done in a child process.
const char *kModel =
    "SDFID: kinds.test :end\n"
    "NETWORK: Name: Office LAN :end :end\n"
    "ZONE: Name: Office :end ULC: 5 30 :end LRC: 35 5 :end :end\n"
    "ZONE: Name: Lab :end ULC: 40 30 :end LRC: 60 5 :end :end\n"
    "SECRECY: Name: Public :end Level: 0 :end :end\n"
    "SECRECY: Name: Secret :end Level: 2 :end AttackerValue: 10 :end :end\n"
    "ASSET: Name: Memo :end CostList: Access: *.* :end AccessMode: YNNN :end Cost: 100 :end"
    "  AttackerMotive: 5 :end :end :end\n"
    "ASSET: Name: Notes :end :end\n"
    "ASSET: Name: Plans :end :end\n"
    "ASSET: Name: Loose :end :end\n"
    "ASSETGOAL: Name: Mail :end asset: Name: Memo :end AccessMode: YN :end :end :end\n"
    "ASSETGOAL: Name: Post :end asset: Name: Memo :end AccessMode: YY :end :end :end\n"
    "USER: Name: Eve Engineer :end Dept: Engineering :end PosIndex: 0 :end Happiness: 40 :end"
    "  Productivity: 70 :end InitialTraining: 30 :end :end\n"
    "USER: Name: Mo Marketing :end Dept: MARKETING :end PosIndex: 1 :end Happiness: 60 :end"
    "  Productivity: 70 :end :end\n"
    "USER: Name: Gus Guard :end Dept: SECURITY :end PosIndex: 2 :end Happiness: 95 :end :end\n"
    "COMPONENT: Name: Eve PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end"
    "  User: Eve Engineer :end assets: Memo :end assets: Notes :end HasDisk: true :end"
    "  Network: Name: Office LAN :end :end :end\n"
    "COMPONENT: Name: Mo PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 1 :end"
    "  User: Mo Marketing :end Network: Name: Office LAN :end :end :end\n"
    "COMPONENT: Name: Spare PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 5 :end"
    "  assets: Plans :end :end\n"
    "VIEWPOINT: FromX: 10 :end FromY: 20 :end FromZ: 10 :end ToX: 30 :end ToY: 0 :end ToZ: 30 :end :end\n"
    "VIEWPOINT: FromX: 60 :end FromY: 20 :end FromZ: 10 :end ToX: 50 :end ToY: 0 :end ToZ: 30 :end :end\n"
    "PHASES: Phase: TagName: One :end PhaseCompleted: True :end :end Phase: TagName: Two :end :end :end\n"
    "OBJECTIVES: Objective: TagName: Goal :end ObjectiveCompleted: True :end :end"
    "  Objective: TagName: Open :end :end :end\n"
    "CONDITIONS:\n"
    " Condition: Tagname: Always :end ConditionClass: Custom :end Parameter: 0 :end :end\n"
    " Condition: Tagname: Reg :end ConditionClass: Register :end :end\n"
    " Condition: Tagname: Dice :end ConditionClass: RandomValue :end Parameter: 5 :end :end\n"
    " Condition: Tagname: Hit :end ConditionText: Memo :end ConditionClass: AssetAttacked :end"
    "  Parameter: -1 :end Parameter: 1 :end Parameter: 100 :end :end\n"
    " Condition: Tagname: Gate :end ConditionText: Office :end SecondConditionText: Eve Engineer :end"
    "  ConditionClass: CheckPointFail :end :end\n"
    " Condition: Tagname: ThreeOff :end ConditionText: Three :end ConditionClass: TriggerGoneOff :end"
    "  Parameter: 1 :end Parameter: 99 :end :end\n"
    " Condition: Tagname: TwoOff :end ConditionText: Two :end ConditionClass: TriggerGoneOff :end"
    "  Parameter: 1 :end Parameter: 99 :end :end\n"
    ":end\n";

// These two take the indices 0 and 1 of triggerTable, so a trigger added by a test becomes index
// 2, the number that the rows and FireTrigger(2) count on. Their stored counts of 3 and 2 feed
// TriggerGoneOff, CompareTriggerCounts and EventSequence.
const char *kTriggers =
    " Trigger: TriggerName: Three :end TriggerClass: LogTrigger :end ConditionList: Always :end TimesGoneOff: 3 :end :end\n"
    " Trigger: TriggerName: Two :end TriggerClass: LogTrigger :end ConditionList: Always :end TimesGoneOff: 2 :end :end\n";

// The rows are plain lambdas and free functions outside the class, so what they need from the
// fixture is public: the lookups by name and the scenario folder. Set-up and tear-down stay
// protected and are called from the test bodies, once more for each row.
class EveryKind : public scentest::ScenarioTest {
protected:
    void SetUp() override
    {
        scentest::ScenarioTest::SetUp();
        exitAtGameEnd = false;
    }
    // Clears the globals that the rows leave behind, then lets the base class finish. It runs
    // between rows as well as at the end of a test, so a global that a new row changes should be
    // put back here or in the row itself; otherwise the next row starts from it.
    void TearDown() override
    {
        gameOver = false;
        triggerPassesStopped = false;
        javaDialogWait = false;
        gamePaused = true;
        memset(customConditionFlags, 0, sizeof customConditionFlags);
        // Undoes the cash, budget and loan that the rows change.
        EconomyResetState();
        ClearFireEmitters();
        ResetEntityList();
        // The PlayMovie row points this at the test's own folder, which later rows should not
        // inherit.
        scenarioDir[0] = '\0';
        scentest::ScenarioTest::TearDown();
    }
    // The model with the triggers given (after the two counted ones).
    void LoadModel(const std::string &triggers = "", const std::string &after = "")
    {
        // The extra triggers go inside the TRIGGERS section, behind the two counted ones, while
        // the text in after follows the closed section and can open sections of its own. Moving
        // triggers in front of kTriggers would shift index 2.
        Load(std::string(scentest::kPrologue) + kModel + "TRIGGERS:\n" + kTriggers + triggers + ":end\n" + after);
        // A failed assertion leaves LoadModel only, not the test that called it: the caller goes
        // on, with the failure recorded.
        ASSERT_EQ(parseErrorCount, 0) << Errors();
        // Set in SetUp too, and repeated here so that the rows run with it false whatever the load
        // did to it.
        exitAtGameEnd = false;
        // The figures the condition rows are worked out for: cash between the limits 500 and 501,
        // screen 2, and 7200 seconds, which are more than 1 hour and not more than 2. They come
        // after the load, so that they are the values in force when a row's own state function
        // runs.
        EconomyState.cash = 500;
        currentScreen = 2;
        GameClock.elapsedSeconds = 7200;
        // Sends saved games into the test's folder, where the SaveGameTrigger row looks for the
        // file kinds_save.
        snprintf(triggerSaveDir, sizeof triggerSaveDir, "%s", dir.c_str());
    }
public:
    // These look the name up afresh on each use. A row's lambda runs after its own load, so it
    // gets the objects of that load and holds no pointer from an earlier one.
    User *U(const char *name) { return UserGetById(UserFind(name)); }
    Computer *C(const char *name) { return ComputerGetById(ComputerFind(name)); }
    Asset *A(const char *name) { return AssetGetById(AssetFind(name)); }
    Zone *Z(const char *name) { return ZoneGetById(ZoneFind(name)); }
    // Gives the entry in the condition table, which is where triggers such as Question and
    // SetRegister leave their answer.
    Condition *Named(const char *name) { return ConditionGet(ConditionFindByName(name)); }
    // Opens the base class's folder to the free helpers, which have no access to a protected
    // member.
    const std::string &Dir() const { return dir; }
};

// ---- conditions

struct ConditionRow {
    // An empty string, not a null pointer, marks the built-in kind: KindOf and the test both look
    // at the first character.
    const char *keyword;   // the file's class; "" with kind for the built-in one
    int kind;
    const char *t1, *t2, *t3;
    std::vector<int> p;
    // May be empty, as it is with kNone. It gets the condition as well as the fixture, since some
    // kinds depend on the condition's own fields, such as the truth of a Register or the request
    // of a RandomValue.
    std::function<void(EveryKind *, Condition *)> state;   // before the evaluation
    bool truth;
    // The answer of the Java dialogs to the evaluation's one question: the
    // row is evaluated with the virtual machine up
    const char *javaAnswer = nullptr;
};

// The evaluation with the Java dialogs up in their script mode, answering
// from the answers given: in a child process, as the machine outlives any
// test; the truth comes back as its exit code.
bool TruthWithJava(Condition *c, const char *answer, const std::string &dir)
{
    // The answers file has one line, the word inference and the answer in quotes. An empty answer
    // is written as a pair of quotes with nothing between and stands for the case where the Java
    // side has nothing to say.
    std::string answers = dir + "/answers.txt";
    ovtest::WriteFile(answers, std::string("inference \"") + answer + "\"\n");
    // Output still in the buffers would be copied into the child by fork and written twice, once
    // by each process.
    fflush(nullptr);
    // The child works on its own copy of the model and of the condition, so whatever the evaluator
    // writes there is lost to the parent. That is why the truth travels as the exit code: 0 for
    // true, 1 for false.
    pid_t child = fork();
    if (child == 0) {
        // Set after the fork, so the variables exist in the child alone and the parent's later
        // rows see no script mode.
        setenv("OV_JAVA_MODE", "script", 1);
        setenv("OV_JAVA_ANSWERS", answers.c_str(), 1);
        // 3 lies outside the two truth codes, so a virtual machine that does not start is reported
        // as an error and not taken for a false condition.
        if (!StartJava(dir.c_str(), OV_GAME_DIR "/java"))
            _exit(3);
        RunConditionEvaluator(c);
        fflush(nullptr);
        // _exit ends the child at once, without gtest's reporting or any exit handlers running a
        // second time. It does not flush either, hence the fflush before it.
        _exit(c->truth ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Accepts a normal exit with 0 or 1. A crash or code 3 fails here, although the function then
    // returns false and a row that expects false would seem to match.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "the evaluation with Java ended " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the Java dialogs are asked when the model's third trigger fires
// again with the machine up in their script mode (in a child process, as
// the machine outlives any test): the lines of their transcript.
std::string JavaTranscriptOfFiring(const std::string &dir)
{
    // The child writes its dialog calls to this file, and the parent reads it once the child has
    // ended, so the text is complete.
    std::string transcript = dir + "/transcript.txt";
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setenv("OV_JAVA_MODE", "script", 1);
        setenv("OV_JAVA_TRANSCRIPT", transcript.c_str(), 1);
        if (!StartJava(dir.c_str(), OV_GAME_DIR "/java"))
            _exit(3);
        // The parent has already fired this trigger once without Java. The child inherits that
        // state by the fork and fires again, now with dialogs to call; its changes to the count
        // and the log are not seen by the parent.
        FireTrigger(2);
        fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Unlike the truth helper, this one has a single good exit code, 0. The transcript is read
    // even after a failure, so the caller's message can show how far the child came.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the firing with Java ended " << status;
    return ovtest::ReadFile(transcript);
}

// Turns a row into the kind number under which the test files its result.
int KindOf(const ConditionRow &r)
{
    // Without a keyword there is nothing to look up, so the row must carry the number itself, as
    // the two CONDITION_ONE_TIME rows do.
    if (!r.keyword[0])
        return r.kind;
    // The lookup wants a place for the configuration flag. The value is dropped here; the test
    // asks again when it builds the condition.
    char configuration = 0;
    return ConditionKindFromKeyword(r.keyword, &configuration);
}

// An OS with mandatory access control.
int MacOsId()
{
    // Takes the first OS with labels, so the result does not depend on product names. Without one
    // it falls back to 0, an OS without labels, and the AssetComputerHasMAC row that expects true
    // would fail.
    for (int i = 0; i < OSCount(); i++)
        if (OSGetById(i)->supportsLabels)
            return i;
    return 0;
}

// A malware product of the catalogue.
int AnyMalwareId()
{
    // Returns the first match, so repeated calls within a row name the same product: ClearMalware
    // installs it before the firing and asks for it afterwards. The test is by type, at or above
    // MALWARE_TYPE_FIRST, and INVALID_ID means that the catalogue has none.
    for (int i = 0; i < softwareCount; i++)
        if (SoftwareGetById(i)->SoftwareType >= MALWARE_TYPE_FIRST)
            return i;
    return INVALID_ID;
}

// The computer runs a certificate authority in the domain named.
void MakeCA(Computer *computer, const char *domain)
{
    // Uses the domain if it exists and adds it otherwise, so a row may name a domain that it has
    // added before or leave that to this helper.
    int id = DomainFind(domain);
    if (id < 0)
        id = DomainAdd(domain, false, false);
    computer->domain = id;
    // The catalogue has no fixed CA product to rely on, so one is defined, once per catalogue: the
    // check by name avoids a second entry when the helper runs again.
    if (SoftwareFind("Test CA") < 0) {
        SoftwareDefinition d = {"Test CA", 0, 50, "", 0, 0, CA_SOFTWARE_TYPE, 0xffffffffu, 0};
        SoftwareAdd(&d);
    }
    ComputerAddSoftware(computer, SoftwareFind("Test CA"));
}

using K = EveryKind;

// Eve's access to her goal Mail.
void GoalAccessOfEve(EveryKind *k, int level)
{
    // The goal has to be among Eve's goals and have a usage entry before an access entry is looked
    // for. The rows set level 1 and ask for the range 1 to 1, which holds, and 2 to 3, which does
    // not.
    User *eve = k->U("Eve Engineer");
    int goal = AssetGoalFind("Mail");
    IDSetAdd(eve->assetGoals, goal);
    UserAddAssetUsage(eve, goal, 10, 1, 1);
    // The entry may be missing, and then the level is not set. A row that expects true would show
    // it.
    if (UserGoalAccess *entry = UserFindGoalAccess(eve, goal))
        entry->access = level;
}

// Eve works at the goal Mail.
void GoalOfEve(EveryKind *k)
{
    // The link is made from both ends: the goal lists Eve as a user, and Eve has a usage of the
    // goal. This alone gives the goal no server; MailServedByMemo adds that.
    int goal = AssetGoalFind("Mail");
    IDSetAdd(AssetGoalGetById(goal)->users, UserFind("Eve Engineer"));
    UserAddAssetUsage(k->U("Eve Engineer"), goal, 10, 1, 1);
}
// A product of the catalogue of the software type.
int SoftwareOfType(int type)
{
    // The type must match exactly here, unlike the open range of AnyMalwareId. The first product
    // of the catalogue wins.
    for (int i = 0; i < softwareCount; i++)
        if (SoftwareGetById(i)->SoftwareType == type)
            return i;
    return INVALID_ID;
}

// A second network beside the office LAN.
int LabLan()
{
    // Returns the network of that name if there is one, so several callers in one row share it.
    int id = NetworkFind("Lab LAN");
    if (id >= 0)
        return id;
    Network *n = NetworkCreate();
    snprintf(n->name, sizeof n->name, "Lab LAN");
    return NetworkGetId(n);
}

// Two link encryptors between the office LAN (encrypted) and a second
// network, on the key given to each (-1 none); the key has aged 50 minutes.
void LinkEncryptors(int keyA, int keyB)
{
    // Both devices join both networks, plain side on the lab and encrypted side on the office LAN.
    // They differ in place and key alone, so the keys decide the result: 0 and 0 make a pair, 0
    // and 1 leave both without a peer.
    static const float angles[3] = {0, 0, 0};
    int office = NetworkFind("Office LAN"), lab = LabLan();
    int keys[2] = {keyA, keyB};
    for (int i = 0; i < 2; i++) {
        Device *d = DeviceCreate(23, 10 + 2 * i, 10, 0, 0, 1.0f, angles);
        int id = DeviceGetId(d);
        NetworkAddDevice(NetworkGetById(lab), id);
        NetworkAddDevice(NetworkGetById(office), id);
        // The device is looked up again by its id after it has joined the networks, and the link
        // settings go to the one found.
        d = DeviceGetById(id);
        LinkEncryptorSetPlainNetwork(d, lab);
        LinkEncryptorSetEncryptedNetwork(d, office);
        LinkEncryptorSetKey(d, keys[i]);
    }
    // Gives key 0 the age 50. The NetworkKeyLife rows ask for 50 to 50, so no neighbouring value
    // could pass by chance.
    KeyLifeSet(0, 50);
}

// A route of the Internet to the asset for reading, through a tunnel or not.
void InternetRoute(const char *asset, bool tunnel)
{
    // The braces zero the entry, so hops is null unless a tunnel is asked for. The two
    // AssetToInternetNoVPN rows differ in this one member: without hops the condition holds, with
    // a computer hop it does not.
    NetworkRouteEntry e = {};
    e.assetId = AssetFind(asset);
    // Matches the parameter 1 of the rows that use this route.
    e.mode = 1;
    e.value = 3;
    e.userId = UserFind("Eve Engineer");
    e.goalId = INVALID_ID;
    e.componentId = ComputerFind("Eve PC");
    if (tunnel) {
        RouteHopList *hops = new RouteHopList;
        hops->addComputerHop(ComputerFind("Eve PC"), 0, INVALID_ID);
        e.hops = hops;
    }
    NetworkRouteListAppend(NetworkGetById(NetworkFind("Internet")), &e);
}

// The spare computer serves as the ID device of Eve's computer.
void IdDeviceOnEvePC(EveryKind *k)
{
    // The link is stored as a computer id on Eve's computer, so the same state serves the rows
    // that come to it by user, by computer name and by asset. Plans lies on the spare computer
    // itself, which has no device attached, and its row is false.
    k->C("Eve PC")->attachedIdDevice = ComputerFind("Spare PC");
}

// Eve's computer logs in the members of the group only.
void GroupProfileOnEvePC(EveryKind *k, const char *member)
{
    // The profile names a group, and who may log in follows from the group's members. Three cases
    // come out of it: no profile at all, a profile with Mo in the group, and a profile whose group
    // lacks him.
    Computer *pc = k->C("Eve PC");
    int group = GroupFind("Public");
    // Created when absent and extended when present, so a profile the computer already has is not
    // replaced and lost.
    if (!pc->groupProfile)
        pc->groupProfile = IDSetCreate(1);
    IDSetAdd(pc->groupProfile, group);
    Group *g = GroupGetById(group);
    // Mo is taken out first, so that his membership depends on the argument alone and not on the
    // members the group was loaded with.
    IDSetRemove(g->members, UserFind("Mo Marketing"));
    if (member)
        IDSetAdd(g->members, UserFind(member));
}

// Eve's computer serves Memo on the web, with the SSL flags given.
void WebServerOnEvePC(EveryKind *k, bool useSSL, bool requiresTLS)
{
    // Prepares the three things that an SSL row needs: an OS that offers the server, the server
    // installed, and a PKI entry that ties Memo to the flags. The OS comes first, before the
    // software is added.
    int pc = ComputerFind("Eve PC"), server = SoftwareOfType(0);
    // on an OS that runs it
    for (int i = 0; i < OSCount(); i++)
        if (OSGetById(i)->availSoftwareSet && IDSetIsMember(OSGetById(i)->availSoftwareSet, server))
            k->C("Eve PC")->osId = i;
    // The loop above does not stop at a hit, so with several suitable systems the last one stays.
    ComputerAddSoftware(k->C("Eve PC"), server);
    PKIApp *app = ServerPKIAppGet(pc, 0, true);
    // Writes slot 0 and sets the count to 1 below, so Memo is the single asset of this server
    // whatever the table held before. A reference is used because the entry must be changed in
    // place.
    SSLAssetEntry &e = app->sslAssets[0];
    e.asset = AssetFind("Memo");
    e.useSSL = useSSL;
    e.requiresTLS = requiresTLS;
    app->sslAssetCount = 1;
}

// Mail is served by Memo on Eve's computer (web server type), Eve at work
// on it.
void MailServedByMemo(EveryKind *k)
{
    // The rows on certificates and SSL start from here when they need a server: the goal gets Memo
    // as a served asset, Memo lies on Eve's computer, and thereby that computer becomes the goal's
    // server. Rows that call GoalOfEve alone show what happens without one.
    GoalOfEve(k);
    AssetGoalAddFiltered(AssetGoalGetById(AssetGoalFind("Mail")), AssetFind("Memo"), 0);
}

// Memo is the e-mail that Post sends and Mail receives, encrypted or not.
void MemoMailedEncrypted(bool encrypted)
{
    // Both goals list Memo, Mail as the receiver and Post as the sender, since the condition looks
    // at an e-mail with two ends.
    AssetGoal *receiving = AssetGoalGetById(AssetGoalFind("Mail"));
    AssetGoal *sending = AssetGoalGetById(AssetGoalFind("Post"));
    AssetGoalAddFiltered(receiving, AssetFind("Memo"), 2);
    AssetGoalAddFiltered(sending, AssetFind("Memo"), 2);
    // The protection is set on the sending goal and stays on in both cases, so the rows that use
    // this helper differ in the encryption flag alone.
    sending->PKIProtected = 1;
    sending->encrypted = encrypted;
}

// Contents of the assets Memo and Notes in the scenario's asset folder.
void AssetContents(EveryKind *k)
{
    // The asset folder has to be known before the condition is evaluated, and the child process
    // inherits it through the fork.
    AssetDirSet(k->Dir().c_str());
    // The directory must exist before the files can be written. The result is not looked at: if it
    // is there already, that serves as well.
    mkdir((k->Dir() + "/asset").c_str(), 0755);
    ovtest::WriteFile(k->Dir() + "/asset/Memo.tbl", "author\tEve\n");
    ovtest::WriteFile(k->Dir() + "/asset/Notes.tbl", "author\tEve\n");
}

// A filtering router with a rule whose host exception names the computer.
void FilterExceptingHost(const char *host)
{
    // Builds four levels from the outside in: the router's list of entries, an entry for the
    // office LAN, a rule in it, and an exception of that rule. The condition has to go down all of
    // them to find the host's name.
    static const float angles[3] = {0, 0, 0};
    Device *router = DeviceCreate(12, 14, 14, 0, 0, 1.0f, angles);
    // One allocator pair for the three kinds of list, so a node is released by the counterpart of
    // what allocated it.
    auto alloc = [](size_t size) { return GameAlloc(size); };
    auto release = [](void *address) { memFree(address); };
    router->filterRules = DSListCreate(alloc, release);
    FilterEntry entry{};
    entry.networkId = NetworkFind("Office LAN");
    DSListAppend(router->filterRules, DSListNewNodeCopy(router->filterRules, &entry, sizeof entry));
    // The list holds a copy of the entry. The rule list must be hung on that copy, fetched back
    // from the end of the list; setting it on the local entry after the append would leave the
    // router without rules.
    FilterEntry *added = (FilterEntry *)DSListLast(router->filterRules);
    added->rules = DSListCreate(alloc, release);
    FilterRule rule{};
    rule.type = 0;
    DSListAppend(added->rules, DSListNewNodeCopy(added->rules, &rule, sizeof rule));
    // The same step one level down: the exceptions belong to the rule in the list, not to the
    // local one it was copied from.
    FilterRule *blocked = (FilterRule *)DSListLast(added->rules);
    blocked->exceptions = DSListCreate(alloc, release);
    FilterException x{};
    x.kind = FILTER_EXCEPTION_HOST;
    // The name is stored as given. The row that asks for "eve pc" finds "Eve PC", so the
    // comparison ignores case, and the row for Mo PC shows that an exception for another computer
    // does not count.
    snprintf(x.name, sizeof x.name, "%s", host);
    DSListAppend(blocked->exceptions, DSListNewNodeCopy(blocked->exceptions, &x, sizeof x));
}
using S = std::function<void(EveryKind *, Condition *)>;

// An empty function, which the test skips. Such rows judge the model as LoadModel leaves it.
const S kNone = nullptr;
// The model as a started game has it: the attacker among the users, the
// access matrix and a first re-evaluation.
const S kRunning = [](EveryKind *, Condition *) { SimulationStart(0); };

// Builds the table before any model of the test is loaded. What depends on the model therefore
// sits in the lambdas, which run after the load of their row; a lookup written directly into a row
// would be done too early.
std::vector<ConditionRow> ConditionRows()
{
    // Captured by the rows that need it and called when they run. The keywords are spelt with
    // their colon, as in the condition texts next to them.
    auto policy = [](const char *keyword) { return PolicyFind(keyword); };
    return {
        {"MinCashOnHand", 0, "", "", "", {501}, kNone, true},
        {"MinCashOnHand", 0, "", "", "", {500}, kNone, false},
        {"MaxCashOnHand", 0, "", "", "", {500}, kNone, true},
        {"MaxCashOnHand", 0, "", "", "", {501}, kNone, false},
        {"TimeCondition", 0, "", "", "", {1, 0, 0}, kNone, true},
        {"TimeCondition", 0, "", "", "", {2, 0, 0}, kNone, false},
        // "*": staff only; the guard's 95 does not count
        {"UserHappiness", 0, "*", "", "", {1, 60}, kNone, true},
        {"UserHappiness", 0, "*", "", "", {1, 61}, kNone, false},
        {"UserProductivity", 0, "Eve Engineer", "", "", {1, 70}, kNone, true},
        {"UserProductivity", 0, "Eve Engineer", "", "", {1, 71}, kNone, false},
        {"UserTraining", 0, "Eve Engineer", "", "", {30, 40}, kNone, true},
        {"UserTraining", 0, "Eve Engineer", "", "", {31, 40}, kNone, false},
        // the goal's access level: 1 (over the network)
        {"UserAccessToAG", 0, "Eve Engineer", "Mail", "", {1, 1}, [](K *k, Condition *) { GoalAccessOfEve(k, 1); },
         true},
        {"UserAccessToAG", 0, "Eve Engineer", "Mail", "", {2, 3}, [](K *k, Condition *) { GoalAccessOfEve(k, 1); },
         false},
        {"AvgUserHappiness", 0, "", "", "", {1, 50}, kNone, true},
        {"AvgUserHappiness", 0, "", "", "", {0, 49}, kNone, false},
        {"AvgUserProd", 0, "", "", "", {1, 70}, kNone, true},
        {"AvgUserProd", 0, "", "", "", {1, 71}, kNone, false},
        {"AvgCash", 0, "", "", "", {1, 100},
         [](K *, Condition *) {
             // The average comes from closed days, not from the cash in hand: 14 days are closed
             // at 1000, well above the 100 asked for. The row after this one has 500 in hand but
             // no closed day, and is false.
             EconomyState.cash = 1000;
             for (int day = 0; day < 14; day++)
                 EconomyClearDailyTotals();
         },
         true},
        {"AvgCash", 0, "", "", "", {1, 100}, kNone, false},
        {"AllAssetGoalsMeet", 0, "", "", "", {}, kNone, true},
        {"AllAssetGoalsMeet", 0, "", "", "", {},
         [](K *k, Condition *) { IDSetAdd(k->U("Eve Engineer")->failedGoals, AssetGoalFind("Mail")); }, false},
        {"UserFailsGoal", 0, "Eve Engineer", "Mail", "", {0},
         [](K *k, Condition *) { IDSetAdd(k->U("Eve Engineer")->failedGoals, AssetGoalFind("Mail")); }, true},
        {"UserFailsGoal", 0, "Eve Engineer", "Mail", "", {0}, kNone, false},
        {"AssignedComputerHas", 0, "Eve Engineer", "LocalAuthentication:", "", {},
         [policy](K *k, Condition *) { IDSetAdd(k->C("Eve PC")->settings, policy("LocalAuthentication:")); }, true},
        {"AssignedComputerHas", 0, "Eve Engineer", "LocalAuthentication:", "", {}, kNone, false},
        {"CompanyHasComputers", 0, "", "", "", {2, 5}, kNone, true},
        {"CompanyHasComputers", 0, "", "", "", {4, 5}, kNone, false},
        {"CompanyHasDevices", 0, "", "", "", {0, 0}, kNone, true},
        {"CompanyHasDevices", 0, "", "", "", {1, 5}, kNone, false},
        {"CompanyHasMACComputers", 0, "", "", "", {0, 0}, kNone, true},
        {"CompanyHasMACComputers", 0, "", "", "", {1, 9}, kNone, false},
        {"GameOnScreen", 0, "", "", "", {2}, kNone, true},
        {"GameOnScreen", 0, "", "", "", {1}, kNone, false},
        {"AssetAttacked", 0, "Memo", "", "", {-1, 1, 10},
         [](K *k, Condition *) {
             // An attack range of 10 to 20 in column 4. The row asks for 1 to 10, which touches
             // its lower end, so a comparison that left out the ends would fail here.
             k->A("Memo")->attackTable[ATTACK_ROW_LOWEST][4] = 10;
             k->A("Memo")->attackTable[ATTACK_ROW_HIGHEST][4] = 20;
         },
         true},
        {"AssetAttacked", 0, "Memo", "", "", {-1, 1, 10}, kNone, false},
        {"TriggerGoneOff", 0, "Three", "", "", {3, 3}, kNone, true},
        {"TriggerGoneOff", 0, "Two", "", "", {3, 9}, kNone, false},
        {"ObjectiveCompleted", 0, "Goal", "", "", {}, kNone, true},
        {"ObjectiveCompleted", 0, "Open", "", "", {}, kNone, false},
        {"PhaseCompleted", 0, "One", "", "", {}, kNone, true},
        {"PhaseCompleted", 0, "Two", "", "", {}, kNone, false},
        {"ZoneHasSecurityValue", 0, "Office", "", "", {5, 5}, [](K *k, Condition *) { k->Z("Office")->strength = 5; },
         true},
        {"ZoneHasSecurityValue", 0, "Office", "", "", {6, 9}, [](K *k, Condition *) { k->Z("Office")->strength = 5; },
         false},
        {"ZoneHasPolicy", 0, "Office", "GuardAtDoor:", "", {},
         [policy](K *k, Condition *) { IDSetAdd(k->Z("Office")->policySet, policy("GuardAtDoor:")); }, true},
        {"ZoneHasPolicy", 0, "Office", "GuardAtDoor:", "", {}, kNone, false},
        {"NumComputersOnNetwork", 0, "Office LAN", "", "", {2, 2}, kNone, true},
        {"NumComputersOnNetwork", 0, "Office LAN", "", "", {3, 5}, kNone, false},
        {"AssetInZone", 0, "Memo", "Office", "", {}, kNone, true},
        {"AssetInZone", 0, "Loose", "Office", "", {}, kNone, false},
        {"AssetComputerHasPolicy", 0, "Memo", "LocalAuthentication:", "", {},
         [policy](K *k, Condition *) { IDSetAdd(k->C("Eve PC")->settings, policy("LocalAuthentication:")); }, true},
        {"AssetComputerHasPolicy", 0, "Plans", "LocalAuthentication:", "", {},
         [policy](K *k, Condition *) { IDSetAdd(k->C("Eve PC")->settings, policy("LocalAuthentication:")); }, false},
        {"AssetComputerHasMAC", 0, "Memo", "", "", {},
         [](K *k, Condition *) { k->C("Eve PC")->osId = MacOsId(); }, true},
        {"AssetComputerHasMAC", 0, "Memo", "", "", {}, kNone, false},
        {"AssetZoneHasPolicy", 0, "Memo", "GuardAtDoor:", "", {},
         [policy](K *k, Condition *) { IDSetAdd(k->Z("Office")->policySet, policy("GuardAtDoor:")); }, true},
        {"AssetZoneHasPolicy", 0, "Memo", "GuardAtDoor:", "", {}, kNone, false},
        {"AssetZoneHasGuard", 0, "Memo", "", "", {1}, [](K *k, Condition *) { k->Z("Office")->patrolGuardPosted = 1; },
         true},
        {"AssetZoneHasGuard", 0, "Memo", "", "", {0}, [](K *k, Condition *) { k->Z("Office")->patrolGuardPosted = 1; },
         false},
        {"AssignedComputerZoneHasPolicy", 0, "Eve Engineer", "GuardAtDoor:", "", {},
         [policy](K *k, Condition *) { IDSetAdd(k->Z("Office")->policySet, policy("GuardAtDoor:")); }, true},
        {"AssignedComputerZoneHasPolicy", 0, "Gus Guard", "GuardAtDoor:", "", {},
         [policy](K *k, Condition *) { IDSetAdd(k->Z("Office")->policySet, policy("GuardAtDoor:")); }, false},
        {"UserHasAssignedComputer", 0, "Eve Engineer", "", "", {}, kNone, true},
        {"UserHasAssignedComputer", 0, "Gus Guard", "", "", {}, kNone, false},
        {"Custom", 0, "", "", "", {3}, [](K *, Condition *) { customConditionFlags[3] = 1; }, true},
        {"Custom", 0, "", "", "", {4}, [](K *, Condition *) { customConditionFlags[3] = 1; }, false},
        {"GameStateInfo", 0, "", "", "", {}, [](K *, Condition *) { gamePaused = true; }, true},
        {"GameStateInfo", 0, "", "", "", {}, [](K *, Condition *) { gamePaused = false; }, false},
        {"ItSecStatus", 0, "", "", "", {0, 100},
         [](K *, Condition *) {
             // The same workload and staff strength serve both rows, and just the limit changes: 0
             // and 100 hold, 0 and 1000 do not.
             ITWorkload = 50;
             ITStaffStrength = 10;
         },
         true},
        {"ItSecStatus", 0, "", "", "", {0, 1000},
         [](K *, Condition *) {
             ITWorkload = 50;
             ITStaffStrength = 10;
         },
         false},
        {"VirusPresent", 0, "Eve Engineer", "", "", {},
         [](K *k, Condition *) { ComputerAddSoftware(k->C("Eve PC"), AnyMalwareId()); }, true},
        {"VirusPresent", 0, "Eve Engineer", "", "", {}, kNone, false},
        {"VirusPresentAsset", 0, "Memo", "", "", {},
         [](K *k, Condition *) { ComputerAddSoftware(k->C("Eve PC"), AnyMalwareId()); }, true},
        {"VirusPresentAsset", 0, "Plans", "", "", {},
         [](K *k, Condition *) { ComputerAddSoftware(k->C("Eve PC"), AnyMalwareId()); }, false},
        // a register keeps the truth its actions gave it
        {"Register", 0, "", "", "", {}, [](K *, Condition *c) { c->truth = 1; }, true},
        {"Register", 0, "", "", "", {}, kNone, false},
        {"AwaitClick", 0, "", "", "", {}, [](K *, Condition *) { javaDialogWait = true; }, true},
        {"AwaitClick", 0, "", "", "", {}, kNone, false},
        {"ZoneClearanceAccess", 0, "Office", "Secret", "", {},
         [](K *k, Condition *) { IDSetAdd(k->Z("Office")->clearanceSet, ClearanceFind("Secret")); }, true},
        {"ZoneClearanceAccess", 0, "Lab", "Secret", "", {}, kNone, false},
        {"ZoneGroupAccess", 0, "Lab", "Public", "", {},
         [](K *k, Condition *) { IDSetAdd(k->Z("Lab")->groupSet, GroupFind("Public")); }, true},
        {"ZoneGroupAccess", 0, "Lab", "Public", "", {},
         [](K *k, Condition *) { IDSetRemove(k->Z("Lab")->groupSet, GroupFind("Public")); }, false},
        {"ZoneUserAccess", 0, "Lab", "Eve Engineer", "", {},
         [](K *k, Condition *) { IDSetAdd(k->Z("Lab")->allowedUsers, UserFind("Eve Engineer")); }, true},
        {"ZoneUserAccess", 0, "Lab", "Eve Engineer", "", {},
         [](K *k, Condition *) { IDSetRemove(k->Z("Lab")->allowedUsers, UserFind("Eve Engineer")); }, false},
        {"AssetZoneHasSecurity", 0, "Memo", "", "", {5, 5}, [](K *k, Condition *) { k->Z("Office")->strength = 5; },
         true},
        {"AssetZoneHasSecurity", 0, "Memo", "", "", {6, 9}, [](K *k, Condition *) { k->Z("Office")->strength = 5; },
         false},
        {"AssetZoneClearanceAccess", 0, "Memo", "Secret", "", {},
         [](K *k, Condition *) { IDSetAdd(k->Z("Office")->clearanceSet, ClearanceFind("Secret")); }, true},
        {"AssetZoneClearanceAccess", 0, "Loose", "Secret", "", {},
         [](K *k, Condition *) { IDSetAdd(k->Z("Office")->clearanceSet, ClearanceFind("Secret")); }, false},
        {"AssetZoneUserAccess", 0, "Memo", "Eve Engineer", "", {},
         [](K *k, Condition *) { IDSetAdd(k->Z("Office")->allowedUsers, UserFind("Eve Engineer")); }, true},
        {"AssetZoneUserAccess", 0, "Memo", "Eve Engineer", "", {},
         [](K *k, Condition *) { IDSetRemove(k->Z("Office")->allowedUsers, UserFind("Eve Engineer")); }, false},
        {"NumLinkEncryptOnNetwork", 0, "Office LAN", "", "", {0, 0}, kNone, true},
        {"NumLinkEncryptOnNetwork", 0, "Office LAN", "", "", {1, 5}, kNone, false},
        {"NumVPNOnNetwork", 0, "Office LAN", "", "", {0, 0}, kNone, true},
        {"NumVPNOnNetwork", 0, "Office LAN", "", "", {1, 5}, kNone, false},
        {"CompanyHasLinkEncrypt", 0, "", "", "", {0, 0}, kNone, true},
        {"CompanyHasLinkEncrypt", 0, "", "", "", {1, 5}, kNone, false},
        {"CompanyHasVPN", 0, "", "", "", {0, 0}, kNone, true},
        {"CompanyHasVPN", 0, "", "", "", {1, 5}, kNone, false},
        // without a link encryptor the key life is -3; a pair on one key
        // gives the key's age, an encryptor without its peer nothing
        {"NetworkKeyLife", 0, "Office LAN", "", "", {-5, 100}, kNone, false},
        {"NetworkKeyLife", 0, "Office LAN", "", "", {50, 50}, [](K *, Condition *) { LinkEncryptors(0, 0); }, true},
        {"NetworkKeyLife", 0, "Office LAN", "", "", {50, 50}, [](K *, Condition *) { LinkEncryptors(0, 1); },
         false},
        {"GoalSoftware", 0, "Mail", "WordSmyth", "", {},
         [](K *, Condition *) { IDSetAdd(AssetGoalGetById(AssetGoalFind("Mail"))->Software, SoftwareFind("WordSmyth")); },
         true},
        {"GoalSoftware", 0, "Mail", "WordSmyth", "", {}, kNone, false},
        {"UserMeetsUser", 0, "Eve Engineer", "Mo Marketing", "", {},
         [](K *k, Condition *) {
             // The meeting takes three things together: Eve's visit names Mo, her character is in
             // state 4, and she stands near him. The offset of 1 on each axis shows that being
             // close is enough; the same spot is not required.
             User *eve = k->U("Eve Engineer"), *mo = k->U("Mo Marketing");
             snprintf(eve->Visiting, sizeof eve->Visiting, "Mo Marketing");
             eve->character->animState = 4;
             for (int i = 0; i < 3; i++)
                 eve->character->position[i] = mo->character->position[i] + 1;
         },
         true},
        {"UserMeetsUser", 0, "Eve Engineer", "Mo Marketing", "", {}, kNone, false},
        // a draw asked for waits while a trigger of the condition has not
        // seen the last draw; then it draws and the request is over
        {"RandomValue", 0, "", "", "", {5}, kNone, false},
        {"RandomValue", 0, "", "", "", {5},
         [](K *, Condition *c) {
             // The request is truth set to 1, and it is still 1 afterwards because the draw waits.
             // Trigger 0 is tied to the condition, and its evalChange of 0 lies behind the
             // condition's changeStamp, one beyond the enterprise's counter. The row below makes
             // the same request with no trigger tied to it: the draw is made, and truth falls back
             // to 0.
             c->truth = 1;
             c->changeStamp = Enterprise.changeCounter + 1;
             IDSetAdd(c->triggers, 0);
             triggerTable[0].TicksTillValid = -1;
             triggerTable[0].evalChange = 0;
         },
         true},
        {"RandomValue", 0, "", "", "", {5}, [](K *, Condition *c) { c->truth = 1; }, false},
        {"UserAssignedZone", 0, "Eve Engineer", "Office", "", {}, kNone, true},
        {"UserAssignedZone", 0, "Eve Engineer", "Lab", "", {}, kNone, false},
        {"AssetMissingUser", 0, "Memo", "Mo Marketing", "", {},
         [](K *k, Condition *) { IDSetAdd(k->A("Memo")->unreachableUsers, UserFind("Mo Marketing")); }, true},
        {"AssetMissingUser", 0, "Memo", "Mo Marketing", "", {}, kNone, false},
        {"AssetMissingGroup", 0, "Memo", "Public", "", {},
         [](K *k, Condition *) { IDSetAdd(k->A("Memo")->unreachableGroups, GroupFind("Public")); }, true},
        {"AssetMissingGroup", 0, "Memo", "Public", "", {}, kNone, false},
        // any door device with P1 -1; no device is none of the kinds
        {"ZoneHasEquip", 0, "Office", "", "", {-1}, kNone, true},
        {"ZoneHasEquip", 0, "Office", "", "", {3}, kNone, false},
        {"CheckPointFail", 0, "Office", "", "", {2},
         [](K *k, Condition *) {
             // The failure code and the zone go together. The row asks for code 2 at the Office;
             // without this state Eve has no such failure there and the condition is false.
             k->U("Eve Engineer")->CheckPointFail = 2;
             k->U("Eve Engineer")->ZoneEntering = ZoneFind("Office");
         },
         true},
        {"CheckPointFail", 0, "Office", "", "", {2}, kNone, false},
        {"CompareTriggerCounts", 0, "Three", "Two", "", {}, kNone, true},
        {"CompareTriggerCounts", 0, "Two", "Three", "", {}, kNone, false},
        {"UserInZone", 0, "Eve Engineer", "Office", "", {}, kNone, true},
        {"UserInZone", 0, "Eve Engineer", "Lab", "", {}, kNone, false},
        {"UserWsHasIdDevice", 0, "Eve Engineer", "", "", {-1}, kNone, false},
        {"UserWsHasIdDevice", 0, "Eve Engineer", "", "", {-1}, [](K *k, Condition *) { IdDeviceOnEvePC(k); }, true},
        {"UserWsHasIdDevice", 0, "Eve PC", "", "", {-1}, [](K *k, Condition *) { IdDeviceOnEvePC(k); }, true},
        {"AssetWsHasIdDevice", 0, "Memo", "", "", {-1}, kNone, false},
        {"AssetWsHasIdDevice", 0, "Memo", "", "", {-1}, [](K *k, Condition *) { IdDeviceOnEvePC(k); }, true},
        {"AssetWsHasIdDevice", 0, "Plans", "", "", {-1}, [](K *k, Condition *) { IdDeviceOnEvePC(k); }, false},
        {"UnaccountableAssetAccess", 0, "Memo", "Mo Marketing", "", {},
         [](K *k, Condition *) { IDSetAdd(k->U("Mo Marketing")->usedAssets, AssetFind("Memo")); }, true},
        {"UnaccountableAssetAccess", 0, "Memo", "Mo Marketing", "", {}, kNone, false},
        {"UnaccountableWSAccess", 0, "Eve Engineer", "", "", {},
         [](K *k, Condition *) { IDSetAdd(k->Z("Office")->allowedUsers, UserFind("Eve Engineer")); }, true},
        {"UnaccountableWSAccess", 0, "Gus Guard", "", "", {}, kNone, false},
        {"WsUserHasValProfile", 0, "Eve PC", "Mo Marketing", "", {}, kNone, false},
        {"WsUserHasValProfile", 0, "Eve PC", "Mo Marketing", "", {},
         [](K *k, Condition *) { GroupProfileOnEvePC(k, "Mo Marketing"); }, true},
        {"WsUserHasValProfile", 0, "Eve PC", "Mo Marketing", "", {},
         [](K *k, Condition *) { GroupProfileOnEvePC(k, nullptr); }, false},
        // a code of the checkpoint clips (58..63) with P1 -1, the exact code
        // otherwise
        {"UserCheckpointAnim", 0, "Eve Engineer", "", "", {-1},
         [](K *k, Condition *) { k->U("Eve Engineer")->character->animState = 60; }, true},
        {"UserCheckpointAnim", 0, "Eve Engineer", "", "", {-1},
         [](K *k, Condition *) { k->U("Eve Engineer")->character->animState = 64; }, false},
        {"UserCheckpointAnim", 0, "Eve Engineer", "", "", {64},
         [](K *k, Condition *) { k->U("Eve Engineer")->character->animState = 64; }, true},
        // the second trigger went off in the same game second as the first
        // or later; nothing while the first never went off
        {"EventSequence", 0, "ThreeOff", "TwoOff", "", {},
         [](K *, Condition *) {
             // Both conditions are forced to be evaluated in this order while the clock stands
             // still, so the two events fall in the same game second, which counts as being in
             // sequence.
             EvalCondition(ConditionFindByName("ThreeOff"), 1);
             EvalCondition(ConditionFindByName("TwoOff"), 1);
         },
         true},
        {"EventSequence", 0, "TwoOff", "ThreeOff", "", {},
         [](K *, Condition *) { triggerTable[TriggerFindByName("Two")].TimesGoneOff = 0; }, false},
        {"ComputersAreConnected", 0, "Memo", "Mo Marketing", "", {}, kNone, true},
        {"ComputersAreConnected", 0, "Plans", "Mo Marketing", "", {}, kNone, false},
        {"AssetComputerVPNNeedsMeasuredBoot", 0, "Memo", "", "", {},
         [](K *k, Condition *) {
             // The condition follows Memo to Eve's computer and its VPN block. A connection
             // profile is added along with the measured boot flag; the row without them is false.
             VPNBlock *block = ComputerVPNBlock(ComputerGetId(k->C("Eve PC")));
             ConnectionProfile profile = {"*", "*", "EA", "*", "*", "k", ""};
             VPNBlockAddProfile(block, &profile);
             block->VPNMeasuredBoot = 1;
         },
         true},
        {"AssetComputerVPNNeedsMeasuredBoot", 0, "Memo", "", "", {}, kNone, false},
        {"UserAnimation", 0, "Eve Engineer", "", "", {7},
         [](K *k, Condition *) { k->U("Eve Engineer")->character->animState = 7; }, true},
        {"UserAnimation", 0, "Eve Engineer", "", "", {8},
         [](K *k, Condition *) { k->U("Eve Engineer")->character->animState = 7; }, false},
        {"AssetAttackCount", 0, "Hit", "", "", {0}, kNone, true},
        {"AssetAttackCount", 0, "Hit", "", "", {1}, kNone, false},
        {"UserTrust", 0, "Eve Engineer", "", "", {0, 100}, kNone, true},
        {"UserTrust", 0, "Eve Engineer", "", "", {101, 200}, kNone, false},
        {"CompanyHasWorkstations", 0, "", "", "", {3, 3}, kNone, true},
        {"CompanyHasWorkstations", 0, "", "", "", {4, 9}, kNone, false},
        {"AssetComputerSLNet", 0, "Memo", "Mo Marketing", "", {},
         [](K *k, Condition *) {
             // The access entry must exist to be changed; it does, because the model puts Eve's PC
             // on the office LAN. Mo's PC is on the same network, so both ends of the question are
             // connected.
             ComputerFindNetworkAccess(k->C("Eve PC"), NetworkFind("Office LAN"))->connectType = CONNECT_SINGLE_LABEL;
         },
         true},
        {"AssetComputerSLNet", 0, "Memo", "Mo Marketing", "", {},
         [](K *k, Condition *) {
             // Still connected, but by the other label type, so the row fails for its type and not
             // for want of a connection.
             ComputerFindNetworkAccess(k->C("Eve PC"), NetworkFind("Office LAN"))->connectType = CONNECT_LABEL_RANGE;
         },
         false},
        {"AssetComputerMLNet", 0, "Memo", "Mo Marketing", "", {},
         [](K *k, Condition *) {
             // The mirror image of the two rows above: the label range is now what holds, and the
             // single label what fails.
             ComputerFindNetworkAccess(k->C("Eve PC"), NetworkFind("Office LAN"))->connectType = CONNECT_LABEL_RANGE;
         },
         true},
        {"AssetComputerMLNet", 0, "Memo", "Mo Marketing", "", {},
         [](K *k, Condition *) {
             ComputerFindNetworkAccess(k->C("Eve PC"), NetworkFind("Office LAN"))->connectType = CONNECT_SINGLE_LABEL;
         },
         false},
        // a CA of the same domain; with P1 1 also one whose domain ends in
        // the same last part, which P1 0 does not take
        {"DomainHasCA", 0, "a.org.test", "", "", {0},
         [](K *k, Condition *) { MakeCA(k->C("Spare PC"), "a.org.test"); }, true},
        {"DomainHasCA", 0, "a.org.test", "", "", {1},
         [](K *k, Condition *) {
             // MakeCA adds the CA's domain alone, so the domain asked about has to be added
             // separately. a.org.test and b.example.test share the last part, test, and parameter
             // 1 accepts that.
             DomainAdd("a.org.test", false, false);
             MakeCA(k->C("Spare PC"), "b.example.test");
         }, true},
        {"DomainHasCA", 0, "a.org.test", "", "", {0},
         [](K *k, Condition *) {
             // The same two domains as in the row before with parameter 0, which wants the very
             // same domain and so turns the result to false.
             DomainAdd("a.org.test", false, false);
             MakeCA(k->C("Spare PC"), "b.example.test");
         }, false},
        {"DomainHasCA", 0, "a.org.test", "", "", {1},
         [](K *k, Condition *) {
             // Parameter 1 again, but com and test have no last part in common, so the wider rule
             // does not take every CA either.
             DomainAdd("a.org.test", false, false);
             MakeCA(k->C("Spare PC"), "b.example.com");
         }, false},
        {"ComputerDiagnosticUser", 0, "Eve Engineer", "", "", {}, kNone, true},
        {"ComputerDiagnosticUser", 0, "Gus Guard", "", "", {}, kNone, false},
        {"ComputerHasVPNClient", 0, "Eve Engineer", "", "", {},
         [](K *k, Condition *) { k->C("Eve PC")->vpnComponent = ComputerFind("Spare PC"); }, true},
        {"ComputerHasVPNClient", 0, "Eve Engineer", "", "", {}, kNone, false},
        {"AssetsOnSameComputer", 0, "Memo", "Notes", "", {}, kNone, true},
        {"AssetsOnSameComputer", 0, "Memo", "Plans", "", {}, kNone, false},
        {"AssetSuffersDoS", 0, "Memo", "", "", {},
         [](K *k, Condition *) { IDSetAdd(k->A("Memo")->dosComponents, ComputerFind("Eve PC")); }, true},
        {"AssetSuffersDoS", 0, "Memo", "", "", {}, kNone, false},
        {"GoalFailsCRL", 0, "Mail", "", "", {},
         [](K *, Condition *) { AssetGoalGetById(AssetGoalFind("Mail"))->needsCRLServer = 1; }, true},
        {"GoalFailsCRL", 0, "Mail", "", "", {}, kNone, false},
        {"IdsOnNetwork", 0, "Office LAN", "", "", {}, kNone, false},
        {"IdsOnNetwork", 0, "Office LAN", "", "", {},
         [](K *, Condition *) {
             // Unlike the NumVPN and link encryptor rows, this one needs the device on the network
             // itself, not just somewhere in the company, hence the second call.
             static const float angles[3] = {0, 0, 0};
             Device *ids = DeviceCreate(26, 10, 10, 0, 0, 1.0f, angles);
             NetworkAddDevice(NetworkGetById(NetworkFind("Office LAN")), DeviceGetId(ids));
         },
         true},
        {"AssetToInternetNoVPN", 0, "Memo", "", "", {1}, kNone, false},
        {"AssetToInternetNoVPN", 0, "Memo", "", "", {1}, [](K *, Condition *) { InternetRoute("Memo", false); },
         true},
        {"AssetToInternetNoVPN", 0, "Memo", "", "", {1}, [](K *, Condition *) { InternetRoute("Memo", true); },
         false},
        {"UserAtAssetComputer", 0, "Eve Engineer", "Memo", "", {},
         [](K *k, Condition *) {
             // Eve is put into state 4 and onto the exact position of her computer. The row with
             // kNone leaves her as loaded and is false.
             Character *eve = k->U("Eve Engineer")->character;
             eve->animState = 4;
             if (Entity *e = k->C("Eve PC")->entity)
                 for (int i = 0; i < 3; i++)
                     eve->position[i] = e->position[i];
         },
         true},
        {"UserAtAssetComputer", 0, "Eve Engineer", "Memo", "", {}, kNone, false},
        // the entry's there; P1 asks for SSL or TLS, P2 for TLS
        {"SSLProtection", 0, "Memo", "", "", {}, kNone, false},
        {"SSLProtection", 0, "Memo", "Web Server", "", {0, 0},
         [](K *k, Condition *) { WebServerOnEvePC(k, false, false); }, true},
        {"SSLProtection", 0, "Memo", "Web Server", "", {1, 0},
         [](K *k, Condition *) { WebServerOnEvePC(k, false, false); }, false},
        {"SSLProtection", 0, "Memo", "Web Server", "", {1, 0},
         [](K *k, Condition *) { WebServerOnEvePC(k, true, false); }, true},
        {"SSLProtection", 0, "Memo", "Web Server", "", {1, 1},
         [](K *k, Condition *) { WebServerOnEvePC(k, true, false); }, false},
        {"SSLProtection", 0, "Memo", "Web Server", "", {1, 1},
         [](K *k, Condition *) { WebServerOnEvePC(k, false, true); }, true},
        {"FilterNamesComponent", 0, "Eve PC", "", "", {}, kNone, false},
        {"FilterNamesComponent", 0, "eve pc", "", "", {}, [](K *, Condition *) { FilterExceptingHost("Eve PC"); },
         true},
        {"FilterNamesComponent", 0, "Mo PC", "", "", {}, [](K *, Condition *) { FilterExceptingHost("Eve PC"); },
         false},
        {"GoalUsedVPN", 0, "Eve Engineer", "Mail", "", {},
         [](K *k, Condition *) {
             // The route lies on the office LAN and names Eve, the goal Mail and the asset Memo.
             // Its hop list makes it a route through a tunnel, and the row after this one has no
             // route and so no tunnel.
             RouteHopList *tunnel = new RouteHopList;
             tunnel->addComputerHop(ComputerFind("Eve PC"), 0, INVALID_ID);
             NetworkRouteEntry e = {};
             e.assetId = AssetFind("Memo");
             e.userId = UserFind("Eve Engineer");
             e.goalId = AssetGoalFind("Mail");
             e.componentId = ComputerFind("Eve PC");
             e.hops = tunnel;
             NetworkRouteListAppend(NetworkGetById(NetworkFind("Office LAN")), &e);
             (void)k;
         },
         true},
        {"GoalUsedVPN", 0, "Eve Engineer", "Mail", "", {}, kNone, false},
        // the goal's server reaches a CA of another top-level domain that
        // certified it
        {"CrossCert", 0, "Mail", "Eve Engineer", "Spare PC", {},
         [](K *k, Condition *) {
             // The domains differ as the condition wants, but nothing serves the goal yet. The row
             // is false for want of a server.
             GoalOfEve(k);
             k->C("Eve PC")->domain = DomainAdd("a.org.test", false, false);
             k->C("Spare PC")->domain = DomainAdd("far.example", false, false);
         },
         false},
        {"CrossCert", 0, "Mail", "Eve Engineer", "Spare PC", {},
         [](K *k, Condition *) {
             // The direct case: the list of Spare PC, the CA asked about, names Eve PC, which
             // serves the goal. test and example are different top-level domains, as the kind
             // requires.
             MailServedByMemo(k);
             k->C("Eve PC")->domain = DomainAdd("a.org.test", false, false);
             k->C("Spare PC")->domain = DomainAdd("far.example", false, false);
             IDSetAdd(ComputerVPNBlock(ComputerFind("Spare PC"))->VPNRootList, ComputerFind("Eve PC"));
         },
         true},
        // through a computer of the server's top-level domain that the CA
        // holds and the server holds in its turn
        {"CrossCert", 0, "Mail", "Eve Engineer", "Spare PC", {},
         [](K *k, Condition *) {
             // The indirect case. Spare PC and Eve PC do not name each other; both name Mo PC,
             // whose domain ends in test like the server's. Taking either of the two IDSetAdd
             // lines away breaks the chain.
             MailServedByMemo(k);
             k->C("Eve PC")->domain = DomainAdd("a.org.test", false, false);
             k->C("Mo PC")->domain = DomainAdd("b.org.test", false, false);
             k->C("Spare PC")->domain = DomainAdd("far.example", false, false);
             IDSetAdd(ComputerVPNBlock(ComputerFind("Eve PC"))->VPNRootList, ComputerFind("Mo PC"));
             IDSetAdd(ComputerVPNBlock(ComputerFind("Spare PC"))->VPNRootList, ComputerFind("Mo PC"));
         },
         true},
        {"CrossCert", 0, "Mail", "Eve Engineer", "Spare PC", {},
         [](K *k, Condition *) {
             // The direct case turned round: now the server's list names the CA. The direction
             // matters, so this must not count as a certificate from the CA.
             MailServedByMemo(k);
             k->C("Eve PC")->domain = DomainAdd("a.org.test", false, false);
             k->C("Spare PC")->domain = DomainAdd("far.example", false, false);
             IDSetAdd(ComputerVPNBlock(ComputerFind("Eve PC"))->VPNRootList, ComputerFind("Spare PC"));
         },
         false},
        {"GoalUsesSSL", 0, "Mail", "Eve Engineer", "", {}, [](K *k, Condition *) { GoalOfEve(k); }, false},
        {"GoalUsesSSL", 0, "Mail", "Eve Engineer", "", {},
         [](K *k, Condition *) {
             // The goal and its server first, then the SSL entry for the same asset on the same
             // computer. useSSL is what the condition looks for.
             MailServedByMemo(k);
             WebServerOnEvePC(k, true, false);
         },
         true},
        {"GoalUsesSSL", 0, "Mail", "Eve Engineer", "", {},
         [](K *k, Condition *) {
             // The same server and asset with both flags down. An entry in the SSL table is not
             // enough by itself.
             MailServedByMemo(k);
             WebServerOnEvePC(k, false, false);
         },
         false},
        {"GoalHasRoot", 0, "Mail", "Eve Engineer", "a.org.test", {},
         [](K *k, Condition *) {
             // The domain exists, but no browser has a root from it and Eve has no computer to
             // reach the goal from.
             GoalOfEve(k);
             DomainAdd("a.org.test", false, false);
         },
         false},
        // the root installed in Eve's browser on the computer she reaches
        // the goal from
        {"GoalHasRoot", 0, "Mail", "Eve Engineer", "a.org.test", {},
         [](K *k, Condition *) {
             // The chain has four links: Memo serves the goal, the spare computer stands for the
             // domain, Eve's computer is recorded as the one she uses for the goal, and her
             // browser there holds the spare computer as a root. The condition names the domain,
             // so it has to come back from the root's id to the computer's domain.
             MailServedByMemo(k);
             k->C("Spare PC")->domain = DomainAdd("a.org.test", false, false);
             ComputerAddAssetUsage(k->C("Eve PC"), UserFind("Eve Engineer"), AssetGoalFind("Mail"));
             PKIApp *browser = ClientPKIAppGet(ComputerFind("Eve PC"), UserFind("Eve Engineer"), 0, true);
             // The browser's set of roots may not exist yet in a profile just created, and one
             // that exists is kept.
             if (!browser->root)
                 browser->root = IDSetCreate(1);
             IDSetAdd(browser->root, ComputerFind("Spare PC"));
         },
         true},
        {"GoalHasRoot", 0, "Mail", "Eve Engineer", "far.example", {},
         [](K *k, Condition *) {
             // Complete as in the row above, except that the question is about far.example while
             // the root belongs to a.org.test. Having some root is therefore not enough.
             MailServedByMemo(k);
             DomainAdd("far.example", false, false);
             k->C("Spare PC")->domain = DomainAdd("a.org.test", false, false);
             ComputerAddAssetUsage(k->C("Eve PC"), UserFind("Eve Engineer"), AssetGoalFind("Mail"));
             PKIApp *browser = ClientPKIAppGet(ComputerFind("Eve PC"), UserFind("Eve Engineer"), 0, true);
             if (!browser->root)
                 browser->root = IDSetCreate(1);
             IDSetAdd(browser->root, ComputerFind("Spare PC"));
         },
         false},
        // the office LAN reaches Eve's computer, the Internet does not
        {"AssetToNetworkByFilterType", 0, "Memo", "Office LAN", "none", {0, 0}, kRunning, true},
        {"AssetToNetworkByFilterType", 0, "Memo", "Office LAN", "none", {1, 1}, kRunning, true},
        {"AssetToNetworkByFilterType", 0, "Memo", "Internet", "none", {0, 0}, kRunning, false},
        {"AssetToNetworkByFilterType", 0, "Memo", "Internet", "none", {1, 1}, kRunning, false},
        {"AssetToNetworkFilterCount", 0, "Memo", "Office LAN", "", {0, 0}, kRunning, true},
        {"AssetToNetworkFilterCount", 0, "Memo", "Office LAN", "", {0, 17}, kRunning, false},
        {"AssetToNetworkFilterCount", 0, "Memo", "Internet", "", {0, 0}, kRunning, false},
        {"AssetToNetwork", 0, "Memo", "Office LAN", "", {0, 0}, kRunning, true},
        {"AssetToNetwork", 0, "Memo", "Internet", "", {0, 0}, kRunning, false},
        // Memo as the e-mail that Post sends and Mail reads: encrypted it
        // holds against a read while no CA on the way is weaker
        {"EmailProtected", 0, "Memo", "", "", {1, 10, 0}, kNone, false},
        {"EmailProtected", 0, "Memo", "", "", {1, 10, 0}, [](K *, Condition *) { MemoMailedEncrypted(true); }, true},
        {"EmailProtected", 0, "Memo", "", "", {1, 10, 0}, [](K *, Condition *) { MemoMailedEncrypted(false); },
         false},
        // an insider's hack of Memo from a workstation pays at the motive
        // 90, not at its 5
        {"AssetVulnerable", 0, "Memo", "", "", {17, 0},
         [](K *k, Condition *c) {
             // The motive is raised before the start, because the re-evaluation done there has to
             // see 90. Changed afterwards, it would come too late for the results that the
             // condition reads. The row below starts with the model's own 5.
             k->A("Memo")->CostList[0].AttackerMotive = 90;
             kRunning(k, c);
         },
         true},
        {"AssetVulnerable", 0, "Memo", "", "", {17, 0}, kRunning, false},
        // the two assets' contents and the question go to the Java side,
        // whose answer, when there is one, says what they give away
        {"AssetInference", 0, "Memo", "Notes", "Who wrote both?", {}, [](K *k, Condition *) { AssetContents(k); },
         true, "Eve wrote both."},
        {"AssetInference", 0, "Memo", "Notes", "Who wrote both?", {}, [](K *k, Condition *) { AssetContents(k); },
         false, ""},
        // the built-in "OneTime": true until the first pass is over
        {"", CONDITION_ONE_TIME, "", "", "", {}, [](K *, Condition *) { firstPassDone = false; }, true},
        {"", CONDITION_ONE_TIME, "", "", "", {}, [](K *, Condition *) { firstPassDone = true; }, false},
        {"ComputerOff", 0, "Eve Engineer", "", "", {}, [](K *k, Condition *) { k->C("Eve PC")->state = 2; }, true},
        {"ComputerOff", 0, "Eve Engineer", "", "", {}, kNone, false},
        {"ReimageCount", 0, "Eve Engineer", "", "", {0}, kNone, true},
        {"ReimageCount", 0, "Eve Engineer", "", "", {1}, kNone, false},
        {"ReplaceDriveCount", 0, "Eve Engineer", "", "", {1},
         [](K *k, Condition *) { k->C("Eve PC")->replaceDriveCount = 1; }, true},
        {"ReplaceDriveCount", 0, "Eve Engineer", "", "", {1}, kNone, false},
    };
}

}  // namespace

// Evaluates each row on a fresh model and files it under its kind and truth. A kind is covered
// when one row made it true and another made it false, so a condition that ignores its parameters
// and gives the same answer all the time cannot pass.
TEST_F(EveryKind, EveryConditionKindHoldsAndFails)
{
    // Maps a kind to the truths that were seen and were expected. The second loop reads it with
    // the index operator, which yields an empty set for a kind without rows, so that kind fails
    // like any other gap.
    std::map<int, std::set<bool>> seen;
    for (const ConditionRow &r : ConditionRows()) {
        int kind = KindOf(r);
        std::string name = r.keyword[0] ? r.keyword : "OneTime";
        SCOPED_TRACE(name + " " + r.t1 + " " + r.t2 + (r.truth ? " (true)" : " (false)"));
        ASSERT_GT(kind, 0);
        // gtest prepares the fixture once per test, not per row, so it is done by hand. The calls
        // pair up: gtest's set-up is closed by the first TearDown here, and the last SetUp here is
        // closed by gtest's own tear-down.
        TearDown();
        SetUp();
        LoadModel();
        Condition c;
        ConditionInit(&c);
        char configuration = 0;
        c.kind = kind;
        // KindOf has thrown the flag away, so the lookup is repeated for its second result. The
        // built-in kind has no keyword and keeps 0.
        if (r.keyword[0])
            ConditionKindFromKeyword(r.keyword, &configuration);
        c.configuration = configuration;
        snprintf(c.Tagname, sizeof c.Tagname, "Row");
        snprintf(c.ConditionText, sizeof c.ConditionText, "%s", r.t1);
        snprintf(c.SecondConditionText, sizeof c.SecondConditionText, "%s", r.t2);
        snprintf(c.ThirdConditionText, sizeof c.ThirdConditionText, "%s", r.t3);
        // The parameters not listed in the row stay as ConditionInit left them.
        for (size_t i = 0; i < r.p.size(); i++)
            c.Parameter[i] = r.p[i];
        c.EvalAnswer = EVAL_ANSWER_UNSET;
        c.drawnValues = IDSetCreate(0);
        c.triggers = IDSetCreate(0);
        // Runs after the load and after the condition is complete, so it can change both. An empty
        // function tests as false and is passed over.
        if (r.state)
            r.state(this, &c);
        bool truth;
        // A null answer means no Java. An empty string is an answer too, so the pointer is tested
        // and not the text.
        if (r.javaAnswer) {
            truth = TruthWithJava(&c, r.javaAnswer, dir);
        } else {
            // Evaluated directly and not through EvalCondition, whose waiting would keep most rows
            // from being looked at on their first call.
            RunConditionEvaluator(&c);
            truth = c.truth != 0;
        }
        EXPECT_EQ(truth, r.truth);
        // A row with the wrong truth is not filed, so its kind is also missing in the list at the
        // end.
        if (truth == r.truth)
            seen[kind].insert(r.truth);
        // The condition is a local and not in the table, so the test gives back the sets that it
        // made. This comes last, since the evaluator uses them.
        IDSetDestroy(c.drawnValues);
        IDSetDestroy(c.triggers);
    }
    // Every kind of the dispatch, both ways.
    std::string covered;
    // Kinds are numbered from 1, and the count itself is the last one, so both ends are included.
    // A kind added to the dispatch is asked for here without a change to the test.
    for (int kind = 1; kind <= CONDITION_KIND_COUNT; kind++) {
        const char *keyword = ConditionKindKeyword(kind);
        std::string name = keyword && keyword[0] ? keyword : "OneTime";
        EXPECT_EQ(seen[kind].count(true), 1u) << "no state where " << name << " (" << kind << ") holds";
        EXPECT_EQ(seen[kind].count(false), 1u) << "no state where " << name << " (" << kind << ") fails";
        if (seen[kind].size() == 2)
            covered += " " + name;
    }
    // Puts the list of kinds that passed both ways into the test's report.
    RecordProperty("ConditionKindsBothWays", covered);
}

// ---- triggers

namespace {

// The keys become part of the scenario text, so a row goes through the loader as a real scenario
// would. Both functions may be empty: no preparation is needed then, or the general checks of the
// firing are enough.
struct TriggerRow {
    const char *keyword;
    std::string keys;                                    // the trigger's keys after its class
    std::function<void(EveryKind *)> before;             // after the load
    std::function<void(EveryKind *, const std::string &log)> effect;
};

std::vector<TriggerRow> TriggerRows()
{
    // Makes the rows of the kinds that issue certificates. configChangeCount is raised first so
    // that there is a change to react to, and the effect is read from the stamp the trigger keeps.
    // Without the raised counter there would be no outside change to act on.
    auto certificateAction = [](const char *keyword, const char *keys) {
        return TriggerRow{keyword, keys,
                          [](K *) { configChangeCount++; },
                          [](K *, const std::string &) {
                              // done once per outside change: it stamps the change it saw
                              EXPECT_EQ(triggerTable[2].lastCertChange, CertChangeCount());
                          }};
    };
    return {
        {"WinTrigger", "TriggerText: You won. :end", nullptr,
         [](K *, const std::string &log) {
             // The log is closed and read before the effects are checked, so the text passed in is
             // complete. A win and a loss both end the game and differ in the word in the end tag.
             EXPECT_TRUE(gameOver);
             EXPECT_NE(log.find("<end>win</end>"), std::string::npos);
         }},
        {"LoseTrigger", "TriggerText: You lost. :end", nullptr,
         [](K *, const std::string &log) {
             EXPECT_TRUE(gameOver);
             EXPECT_NE(log.find("<end>lose</end>"), std::string::npos);
         }},
        {"AttackTrigger", "TriggerText: Memo :end Parameter: 0 :end Parameter: 40 :end", nullptr,
         [](K *, const std::string &) { EXPECT_EQ(RecordedCallCount("RunAttack"), 1); }},
        {"TickerTrigger", "TriggerText: News. :end", nullptr,
         [](K *, const std::string &) { EXPECT_EQ(RecordedCallCount("TickerPostText"), 1); }},
        {"MessageTrigger", "TriggerText: Hello there. :end", nullptr,
         [](K *k, const std::string &) {
             // The firing of the test proper had no Java, so what a dialog would be asked is seen
             // in a second firing, in a child with the script mode on.
             std::string asked = JavaTranscriptOfFiring(k->Dir());
             EXPECT_NE(asked.find("OVforms.showMessage(\"Hello there.\""), std::string::npos) << asked;
         }},
        {"BudgetTrigger", "Parameter: 700 :end", [](K *) { EconomyState.budget = 100; },
         [](K *, const std::string &) { EXPECT_EQ(EconomyState.budget, 800); }},
        {"LogTrigger", "TriggerText: Noted. :end", nullptr,
         [](K *, const std::string &log) { EXPECT_NE(log.find("<message>Noted.</message>"), std::string::npos); }},
        {"HappyAdjTrigger", "TriggerText: Eve Engineer :end Parameter: -30 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->U("Eve Engineer")->Happiness, 10); }},
        {"TrustAdjTrigger", "TriggerText: Eve Engineer :end Parameter: 12 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->U("Eve Engineer")->Trustworthiness, 12); }},
        {"ProdAdjTrigger", "TriggerText: Eve Engineer :end Parameter: 30 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->U("Eve Engineer")->baseProductivity, 100); }},
        {"QuitGameTrigger", "", nullptr, [](K *, const std::string &) {}},
        {"ChangeEncyloTrigger", "TriggerText: topics/firewalls.html :end", nullptr,
         [](K *, const std::string &) { EXPECT_STREQ(helpTopic, "topics/firewalls.html"); }},
        {"ChangeAssetUsageTrigger", "TriggerText: Eve Engineer :end SecondTriggerText: mail :end Parameter: 40 :end",
         [](K *k) { UserAddAssetUsage(k->U("Eve Engineer"), AssetGoalFind("Mail"), 10, 1, 1); },
         [](K *k, const std::string &) {
             // The trigger spells the goal in lower case and still finds Mail. The target goes
             // from the 10 set before to 40; it is replaced and not added to.
             EXPECT_EQ(UserGetAssetUsage(k->U("Eve Engineer"), AssetGoalFind("Mail"))->TargetUsage, 40);
         }},
        {"UserWhineTrigger", "TriggerText: Eve Engineer :end Parameter: 0 :end Parameter: 4 :end",
         [](K *k) {
             // A complaint needs a reason: Eve uses the goal and fails it.
             User *eve = k->U("Eve Engineer");
             UserAddAssetUsage(eve, AssetGoalFind("Mail"), 10, 1, 1);
             IDSetAdd(eve->failedGoals, AssetGoalFind("Mail"));
         },
         [](K *, const std::string &) { EXPECT_EQ(triggerTable[2].effectSet, 1); }},
        {"MaskAttackTrigger", "", nullptr,
         [](K *, const std::string &log) { EXPECT_NE(log.find("MASK_ATTACK_TRIGGER"), std::string::npos); }},
        {"CashTrigger", "Parameter: -300 :end", [](K *) { EconomyState.cash = 1000; },
         [](K *, const std::string &) { EXPECT_EQ(EconomyState.cash, 700); }},
        {"SaveGameTrigger", "TriggerText: %sdfId_save :end", nullptr,
         [](K *k, const std::string &) { EXPECT_TRUE(ovtest::FileExists(k->Dir() + "/kinds_save")); }},
        {"ResetAssetAttacked", "TriggerText: Hit :end",
         [](K *k) { k->A("Memo")->attackTable[ATTACK_ROW_LOWEST][3] = 4; },
         [](K *k, const std::string &) { EXPECT_EQ(k->A("Memo")->attackTable[ATTACK_ROW_LOWEST][3], -1); }},
        {"HelpTipTrigger", "TriggerText: Look here. :end Parameter: 10 :end Parameter: 20 :end Parameter: 30 :end"
                           " Parameter: 40 :end",
         nullptr,
         [](K *, const std::string &) {
             // The four parameters turn up in their order in the recorded call, between the fixed
             // first number and the last.
             EXPECT_STREQ(uiLastToolTipCall(), "HMUIToolTip(Look here.,0,10,20,30,40,300)");
         }},
        {"SetObjectiveStatus", "TriggerText: Open :end Parameter: 1 :end", nullptr,
         [](K *, const std::string &) { EXPECT_EQ(objectiveTable[ObjectiveFindByName("Open")].completed, 1); }},
        {"ChangeLabelMotive", "TriggerText: secret :end Parameter: 44 :end", nullptr,
         [](K *, const std::string &) { EXPECT_EQ(ClearanceGetById(ClearanceFind("Secret"))->AttackerValue, 44); }},
        {"SetPhase", "TriggerText: Two :end", nullptr, [](K *, const std::string &) { EXPECT_EQ(currentPhase, 1); }},
        {"ChangeUserDesc", "TriggerText: Eve Engineer :end SecondTriggerText: New desc. :end", nullptr,
         [](K *k, const std::string &) { EXPECT_STREQ(k->U("Eve Engineer")->UserDescription, "New desc."); }},
        {"ChangeCostMotive", "TriggerText: Memo :end Parameter: 0 :end Parameter: 77 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->A("Memo")->CostList[0].AttackerMotive, 77); }},
        {"SetUserThought", "TriggerText: Eve Engineer :end SecondTriggerText: Lunch soon. :end Parameter: 90 :end",
         nullptr,
         [](K *k, const std::string &) {
             EXPECT_EQ(triggerTable[2].effectSet, 1);
             EXPECT_STREQ(UserGetBubbleText(k->U("Eve Engineer")), "Lunch soon.");
         }},
        {"ClearTriggeredThoughts", "TriggerText: Eve Engineer :end",
         [](K *k) { UserSay(k->U("Eve Engineer"), "Free words.", 50, 0, -2); },
         [](K *k, const std::string &) {
             // Nothing at all and some other text are both good results; what must be gone is the
             // remark made before the firing.
             const char *left = UserGetBubbleText(k->U("Eve Engineer"));
             EXPECT_TRUE(!left || strcmp(left, "Free words.") != 0) << left;
         }},
        {"Question", "TriggerText: Is the door locked? :end SecondTriggerText: Reg :end", nullptr,
         [](K *k, const std::string &log) {
             // Without Java nobody can answer the question, and the result is n. It goes to the
             // register named in the second text as well as into the log, so both places are
             // checked.
             EXPECT_EQ(k->Named("Reg")->EvalAnswer, 'n');
             EXPECT_NE(log.find("<answer>n</answer>"), std::string::npos);
         }},
        {"SpeakTrigger", "TriggerText: Eve Engineer :end SecondTriggerText: Hello. :end Parameter: 1 :end", nullptr,
         [](K *, const std::string &) {
             // The handle ties the trigger to the speech it has just added, the last one counted.
             EXPECT_EQ(triggerTable[2].effectSet, 1);
             EXPECT_EQ(triggerTable[2].effectHandle, UserSpeechCount());
         }},
        // the scenario folder's program runs with the text's arguments
        {"PlayMovie", "TriggerText: movie.sh played :end",
         [](K *k) {
             // The script makes a file named after its first argument in its own folder. From the
             // text "movie.sh played" comes the file played next to the script, which shows that
             // the program was found in the scenario folder and that the argument arrived.
             snprintf(scenarioDir, sizeof scenarioDir, "%s", k->Dir().c_str());
             ovtest::WriteFile(k->Dir() + "/movie.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/$1\"\n");
             // The script has to be executable to be run as a program.
             chmod((k->Dir() + "/movie.sh").c_str(), 0755);
         },
         [](K *k, const std::string &) {
             // Looked for right after the firing, so the trigger has to wait for the program and
             // not just start it.
             EXPECT_TRUE(ovtest::FileExists(k->Dir() + "/played"));
         }},
        {"ResetEncyclopedia", "", [](K *) { helpTopicSet = true; },
         [](K *, const std::string &) { EXPECT_FALSE(helpTopicSet); }},
        {"ClearMalware", "", [](K *k) { ComputerAddSoftware(k->C("Eve PC"), AnyMalwareId()); },
         [](K *k, const std::string &) { EXPECT_FALSE(ComputerHasSoftware(k->C("Eve PC"), AnyMalwareId())); }},
        {"PauseGame", "", [](K *) { gamePaused = false; }, [](K *, const std::string &) { EXPECT_TRUE(gamePaused); }},
        {"ComputerAvailability", "TriggerText: Eve PC :end Parameter: 30 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->C("Eve PC")->availability, 30); }},
        {"LabManual", "TriggerText: manual.pdf :end", nullptr,
         [](K *, const std::string &) {
             EXPECT_STREQ(helpDocument, "manual.pdf");
             EXPECT_TRUE(helpDocumentSet);
         }},
        {"CatalogueExists", "TriggerText: Blato Server :end Parameter: 0 :end",
         [](K *) { ConfigGetById(ConfigFind("Blato Server"))->listed = 1; },
         [](K *, const std::string &) { EXPECT_EQ(ConfigGetById(ConfigFind("Blato Server"))->listed, 0); }},
        {"HoverComputerAsset", "TriggerText: Memo :end SecondTriggerText: alert :end Parameter: 5 :end", nullptr,
         [](K *k, const std::string &) {
             // Both the icon and the highlight are set on the entity of the computer that holds
             // Memo. The row for a user's computer has parameter 0 and looks at the icon alone.
             EXPECT_STREQ(k->C("Eve PC")->entity->statusIcon, "alert");
             EXPECT_EQ(k->C("Eve PC")->entity->highlighted, 1);
         }},
        {"HoverComputerUser", "TriggerText: Eve Engineer :end SecondTriggerText: alert :end Parameter: 0 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_STREQ(k->C("Eve PC")->entity->statusIcon, "alert"); }},
        {"InstallMalware", "TriggerText: Eve PC :end Parameter: 0 :end", [](K *k) { k->C("Eve PC")->availability = 100; },
         [](K *k, const std::string &) { EXPECT_EQ(k->C("Eve PC")->availability, 60); }},
        {"CameraToUser", "TriggerText: Eve Engineer :end Parameter: 0 :end Parameter: -1 :end Parameter: 3 :end",
         nullptr,
         [](K *, const std::string &) {
             EXPECT_TRUE(CameraState.cameraUserSel);
             EXPECT_EQ(CameraState.currentSelCameraUser, UserFind("Eve Engineer"));
             EXPECT_EQ(CameraState.zoomLevel, 3);
         }},
        {"WalkToUser", "TriggerText: Eve Engineer :end SecondTriggerText: Mo Marketing :end", nullptr,
         [](K *k, const std::string &) { EXPECT_STREQ(k->U("Eve Engineer")->Visiting, "Mo Marketing"); }},
        {"WalkComputerAsset", "TriggerText: Mo Marketing :end SecondTriggerText: Memo :end", nullptr,
         [](K *k, const std::string &) { EXPECT_STREQ(k->U("Mo Marketing")->VisitingComputer, "Eve PC"); }},
        {"WalkComputerUser", "TriggerText: Mo Marketing :end SecondTriggerText: Eve Engineer :end", nullptr,
         [](K *k, const std::string &) { EXPECT_STREQ(k->U("Mo Marketing")->VisitingComputer, "Eve PC"); }},
        {"UserStay", "TriggerText: Eve Engineer :end Parameter: 1 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->U("Eve Engineer")->Stay, 1); }},
        // the last attacker tells what it did, in the first person
        {"DescribeAttack", "TriggerText: Hit :end",
         [](K *k) {
             k->A("Memo")->lastAttacker = UserFind("Mo Marketing");
             AssetSetText(k->A("Memo"), ASSET_TEXT_ATTACK, "Mo Marketing has read the memo.");
         },
         [](K *k, const std::string &) {
             EXPECT_STREQ(CharacterSpeech(k->U("Mo Marketing")->character), "I have read the memo.");
         }},
        {"ResetCheckPointFailure", "TriggerText: Gate :end",
         [](K *k) { k->U("Eve Engineer")->CheckPointFail = 2; },
         [](K *k, const std::string &) { EXPECT_EQ(k->U("Eve Engineer")->CheckPointFail, 0); }},
        {"ResetUser", "TriggerText: Eve Engineer :end",
         [](K *k) {
             // Two traces of a walk under way are laid, a visit and a zone being entered, so that
             // the reset has something to clear in both.
             snprintf(k->U("Eve Engineer")->Visiting, sizeof k->U("Eve Engineer")->Visiting, "Mo Marketing");
             k->U("Eve Engineer")->ZoneEntering = ZoneFind("Lab");
         },
         [](K *k, const std::string &) {
             EXPECT_STREQ(k->U("Eve Engineer")->Visiting, "");
             EXPECT_EQ(k->U("Eve Engineer")->ZoneEntering, INVALID_ID);
         }},
        {"ShowObject", "Parameter: 0 :end Parameter: 10 :end Parameter: 10 :end", nullptr,
         [](K *, const std::string &) {
             // The object shown carries the trigger's name as its hint, and the test names its
             // trigger T. Counting all entities with that hint shows that there is exactly one,
             // not merely one or more.
             int shown = 0;
             for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
                 shown += strcmp(EntityHintText(e), "T") == 0 ? 1 : 0;
             EXPECT_EQ(shown, 1);
         }},
        {"SetCameraToIndex", "Parameter: 1 :end", nullptr,
         [](K *, const std::string &) {
             EXPECT_TRUE(CameraState.cameraViewPointSel);
             EXPECT_EQ(CameraState.currentViewPoint, 1);
         }},
        {"SetZoneBlocked", "TriggerText: Office :end SecondTriggerText: Eve Engineer :end Parameter: 2 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->Z("Office")->zoneBlocked, 2); }},
        // a fire of 5 seconds over the computer
        {"BurnComputerAsset", "TriggerText: Memo :end Parameter: 5 :end", nullptr,
         [](K *k, const std::string &) {
             EXPECT_EQ(k->C("Eve PC")->entity->effectSeconds, 5);
             // Fatal, because the next line reads through the pointer. In a lambda it ends the
             // lambda alone, and the test goes on to the next row.
             ASSERT_NE(FirstFireEmitter(), nullptr);
             EXPECT_EQ(FirstFireEmitter()->position[0], k->C("Eve PC")->entity->position[0]);
         }},
        {"BurnComputerUser", "TriggerText: Eve Engineer :end Parameter: 5 :end", nullptr,
         [](K *k, const std::string &) {
             EXPECT_EQ(k->C("Eve PC")->entity->effectSeconds, 5);
             ASSERT_NE(FirstFireEmitter(), nullptr);
             EXPECT_EQ(FirstFireEmitter()->position[2], k->C("Eve PC")->entity->position[2]);
         }},
        // a fire at the cell's world point
        {"BurnHere", "Parameter: 10 :end Parameter: 0 :end Parameter: 12 :end Parameter: 1 :end", nullptr,
         [](K *, const std::string &) {
             // The cells 10 and 12 give the world points 30 and 36, so a cell is 3 units wide in
             // both directions. Values that differ by axis would also show the two being swapped.
             ASSERT_NE(FirstFireEmitter(), nullptr);
             EXPECT_EQ(FirstFireEmitter()->position[0], 30.0f);
             EXPECT_EQ(FirstFireEmitter()->position[2], 36.0f);
         }},
        {"SetRandom", "TriggerText: Dice :end", nullptr,
         [](K *k, const std::string &) {
             // The value is random, so just the bounds are checked: 0 up to the condition's
             // parameter 5.
             EXPECT_GE(k->Named("Dice")->EvalAnswer, 0);
             EXPECT_LE(k->Named("Dice")->EvalAnswer, 5);
         }},
        {"InternetDown", "Parameter: 1 :end", nullptr,
         [](K *, const std::string &) {
             // Put back on the spot, as the tear-down of this fixture does not touch it and the
             // following rows expect a working Internet.
             EXPECT_FALSE(InternetWorking);
             InternetWorking = true;
         }},
        // the finding shows over the computer
        {"ComputerDiagnostics", "",
         [](K *k) { k->C("Eve PC")->problemFlags = (uint64_t)0x40000 << 32; },
         [](K *k, const std::string &) {
             // The flag set above is the value 0x40000 moved into the upper half of the 64 bits,
             // which is bit 18 + 32 = 50. It is widened before the shift, since a shift by 32
             // needs more than 32 bits. One flag leads to one text, shown as the hint of the
             // computer's entity.
             EXPECT_STREQ(EntityHintText(k->C("Eve PC")->entity),
                          "A denial of service attack has brought this computer to its knees.");
         }},
        {"Loan", "Parameter: 5000 :end", nullptr, [](K *, const std::string &) { EXPECT_EQ(EconomyState.Loan, 5000); }},
        certificateAction("VPNCA", "TriggerText: Eve Engineer :end SecondTriggerText: Memo :end"),
        {"HideSite", "TriggerText: Office :end Parameter: 1 :end", [](K *) { OfficeType.active[0] = 1; },
         [](K *, const std::string &) { EXPECT_EQ(OfficeType.active[0], 1); }},
        {"VPNLimit", "TriggerText: Office :end Parameter: 3 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->Z("Office")->VPNLimit, 3); }},
        certificateAction("VPNXCertCA", "TriggerText: Eve Engineer :end SecondTriggerText: Memo :end"),
        certificateAction("XCertCA", ""),
        certificateAction("EmailInstallRoot", "TriggerText: Mail :end SecondTriggerText: Eve PC :end"),
        {"ClearRegister", "TriggerText: Reg :end", [](K *k) { k->Named("Reg")->EvalAnswer = 1; },
         [](K *k, const std::string &) { EXPECT_EQ(k->Named("Reg")->EvalAnswer, 0); }},
        {"SmokeUser", "TriggerText: Eve Engineer :end Parameter: 5 :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->U("Eve Engineer")->character->effectSeconds, 5); }},
        {"MoveUser", "TriggerText: Eve Engineer :end Parameter: 999 :end", [](K *k) { k->U("Eve Engineer")->Stay = 1; },
         [](K *k, const std::string &) { EXPECT_EQ(k->U("Eve Engineer")->Stay, 0); }},
        {"AddZoneAccess", "TriggerText: Lab :end SecondTriggerText: Eve Engineer :end", nullptr,
         [](K *k, const std::string &) {
             EXPECT_TRUE(IDSetIsMember(k->Z("Lab")->PermittedUsers, UserFind("Eve Engineer")));
         }},
        {"UserSetClearance", "TriggerText: Eve Engineer :end SecondTriggerText: Secret :end", nullptr,
         [](K *k, const std::string &) {
             EXPECT_TRUE(IDSetIsMember(k->U("Eve Engineer")->clearanceSet, ClearanceFind("Secret")));
         }},
        {"RemoveAsset", "TriggerText: yes :end", nullptr,
         [](K *, const std::string &) { EXPECT_LT(AssetFind("Notes"), 0); }},
        {"ObjectTexture", "TriggerText: crate_red :end Parameter: 1 :end", nullptr,
         [](K *, const std::string &) {
             const AlternateTexture *alt = FindAlternateTexture(68);
             ASSERT_NE(alt, nullptr);
             EXPECT_STREQ(alt->name, "crate_red");
         }},
        {"QuestionUser", "TriggerText: Eve Engineer :end SecondTriggerText: Three :end", nullptr,
         [](K *k, const std::string &) {
             EXPECT_EQ(k->U("Eve Engineer")->character->questionTrigger, TriggerFindByName("Three"));
         }},
        {"ViewpointTab", "Parameter: 0 :end Parameter: 1 :end", nullptr,
         [](K *, const std::string &) {
             // The first parameter picks the viewpoint and the second is the value. The second
             // viewpoint is looked at too, so that a trigger that changes both would be noticed.
             EXPECT_EQ(ViewPoints[0].SkipTab, 1);
             EXPECT_EQ(ViewPoints[1].SkipTab, 0);
         }},
        {"ChangeComponentName", "TriggerText: Eve PC :end SecondTriggerText: Eve Laptop :end", nullptr,
         [](K *, const std::string &) { EXPECT_GE(ComputerFind("Eve Laptop"), 0); }},
        {"QuestionMult", "TriggerText: Q7 :end SecondTriggerText: Reg :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->Named("Reg")->EvalAnswer, 'n'); }},
        {"SetRegister", "TriggerText: Reg :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->Named("Reg")->EvalAnswer, 1); }},
        {"AddSoftware", "TriggerText: WordSmyth :end SecondTriggerText: Eve PC :end", nullptr,
         [](K *k, const std::string &) { EXPECT_TRUE(ComputerHasSoftware(k->C("Eve PC"), SoftwareFind("WordSmyth"))); }},
        {"PacketXform", "TriggerText: Set :end SecondTriggerText: Capture :end", nullptr,
         [](K *k, const std::string &) {
             std::string asked = JavaTranscriptOfFiring(k->Dir());
             EXPECT_NE(asked.find("OVforms.packetXform(\"Capture\""), std::string::npos) << asked;
         }},
        {"AttackerName", "TriggerText: evil1 :end SecondTriggerText: bad.example :end", nullptr,
         [](K *, const std::string &) { EXPECT_STREQ(AttackerComputerName(), "evil1"); }},
        // Eve's e-mail profile on the computer of her goal, with a certificate
        {"KeyExposed",
         "TriggerText: Eve Engineer :end SecondTriggerText: Mail :end ThirdTriggerText: eMail Client :end",
         [](K *k) {
             // The key lies in an e-mail profile that belongs to a user on a computer, and the
             // trigger gives just the user and the goal. The usage recorded on Eve's computer is
             // what leads from the goal to that computer.
             GoalOfEve(k);
             ComputerAddAssetUsage(k->C("Eve PC"), UserFind("Eve Engineer"), AssetGoalFind("Mail"));
             ComputerGetEmailProfile(ComputerFind("Eve PC"), UserFind("Eve Engineer"), true)->index = 1;
         },
         [](K *, const std::string &) {
             // Fetched with false where the preparation passed true, and checked for null before
             // the flag is read, so the effect is seen on the profile that was there before.
             PKIApp *profile = ComputerGetEmailProfile(ComputerFind("Eve PC"), UserFind("Eve Engineer"), false);
             ASSERT_NE(profile, nullptr);
             EXPECT_EQ(profile->exposedKey, 1);
         }},
        {"ComputerAddUser", "TriggerText: Eve PC :end SecondTriggerText: Mo Marketing :end", nullptr,
         [](K *k, const std::string &) {
             EXPECT_TRUE(IDSetIsMember(k->C("Eve PC")->localUsers, UserFind("Mo Marketing")));
         }},
        {"DisablePause", "TriggerText: Not now. :end Parameter: 1 :end", nullptr,
         [](K *, const std::string &) {
             // The pause lock is released again at once; left on, it would be in force when the
             // later rows run.
             EXPECT_TRUE(PauseIsDisabled());
             SetPauseDisabled("", false);
         }},
        {"AttackLog", "TriggerText: Line one. :end", nullptr,
         [](K *, const std::string &) {
             EXPECT_NE(std::string(TriggerAttackLogText()).find("Line one.\n"), std::string::npos);
         }},
        {"PowerOff", "TriggerText: Eve PC :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->C("Eve PC")->state, 2); }},
        {"RemoveDisk", "TriggerText: Eve PC :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->C("Eve PC")->hasDisk, 0); }},
        {"CustomTrigger", "TriggerText: one two :end SecondTriggerText: Reg :end", nullptr,
         [](K *k, const std::string &) { EXPECT_EQ(k->Named("Reg")->EvalAnswer, 'n'); }},
    };
}

}  // namespace

// Each kind fired once as the third trigger of the model (after the two
// counted ones): it goes off, logs its firing under its own name, and does
// what the row shows.
TEST_F(EveryKind, EveryTriggerKindFires)
{
    // Collects the kinds whose row went through, for the comparison with the whole dispatch at the
    // end.
    std::set<int> fired;
    for (const TriggerRow &r : TriggerRows()) {
        int kind = TriggerKindFromKeyword(r.keyword);
        SCOPED_TRACE(r.keyword);
        ASSERT_GT(kind, 0);
        // The same hand-made change of fixture as in the condition test. It matters even more
        // here, since the triggers change the office, the camera, the economy and the catalogue.
        TearDown();
        SetUp();
        // RemoveAsset removes the asset its trigger is named after, and
        // XCertCA certifies from the computer it is named after
        const char *name = kind == 68 ? "Notes" : kind == 61 ? "Eve PC" : "T";
        // The row's keys are set between the class and the condition list. Always is a Custom
        // condition of the model; the firing below does not wait for it, because FireTrigger is
        // called directly.
        LoadModel(std::string(" Trigger: TriggerName: ") + name + " :end TriggerClass: " + r.keyword + " :end " +
                  r.keys + " ConditionList: Always :end :end\n");
        if (r.before)
            r.before(this);
        // Cleared after the preparation, so the recorded calls come from the firing alone. The
        // rows for RunAttack and TickerPostText ask for exactly one.
        RecordedCallsClear();
        std::string log = dir + "/kinds.log";
        OpenGameLog(log.c_str());
        // EXPECT_EXIT runs the statement in a child, and the parent's trigger table does not
        // change. The checks after a normal firing would fail here, so the kind is counted and the
        // rest of the loop body is left out.
        if (kind == 11) {
            // the batch game's quit ends the process
            EXPECT_EXIT(FireTrigger(2), ::testing::ExitedWithCode(0), "");
            CloseGameLog();
            fired.insert(kind);
            continue;
        }
        FireTrigger(2);
        // Closing first gets the whole text into the file before it is read.
        CloseGameLog();
        std::string text = ovtest::ReadFile(log);
        // The trigger starts with no count of its own, so 1 means that this firing and no other
        // was carried out.
        EXPECT_EQ(triggerTable[2].TimesGoneOff, 1);
        // Asks for the kind's own name in the log. A dispatch that sent the kind to another's code
        // path under another name would be noticed even for rows without an effect.
        EXPECT_NE(text.find(std::string("<triggerType>") + TriggerKindName(kind) + "</triggerType>"),
                  std::string::npos)
            << text;
        // a row without an effect of its own shows its firing in the log
        if (r.effect)
            r.effect(this, text);
        // HasFailure speaks for the whole test so far. After a first failing row the later kinds
        // are not counted either, so with a long list of missing kinds at the end the earliest
        // message is the one to read.
        if (!HasFailure())
            fired.insert(kind);
        // A win or a loss raises these flags, and they are lowered at once so that the end of the
        // game does not carry over to what follows.
        gameOver = false;
        triggerPassesStopped = false;
    }
    std::string covered;
    // Goes by the dispatch's own count, from 1 to the last kind inclusive, and names a missing one
    // by its keyword and number.
    for (int kind = 1; kind <= TRIGGER_KIND_COUNT; kind++) {
        EXPECT_EQ(fired.count(kind), 1u) << "no firing of " << TriggerKindKeyword(kind) << " (" << kind << ")";
        if (fired.count(kind))
            covered += std::string(" ") + TriggerKindKeyword(kind);
    }
    RecordProperty("TriggerKindsFired", covered);
}
