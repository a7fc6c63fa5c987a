// Drops on the mini office: a bought computer on a free desk, on a full
// one and on the checkpoint; a bought desk on a furnished and on a free
// workspace; a worker on its own, another's and a free desk; a scenario
// without workspaces refusing every drop; the replay's recorded purchases
// and moves through the same drops; a cancelled purchase's loan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/idset.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/network.h"
#include "model/config.h"
#include "scenario/organization_options.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/anim_sprites.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/floating_label.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/office_pick.h"
#include "office/placement.h"
#include "office/placement_cancel.h"
#include "office/context_menus.h"
#include "office/view_mouse.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/scenario_support.h"
#include "screens/buy_screen.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "shell/game_window.h"
#include "shell/paths.h"
#include "shell/replay_placement.h"
#include "sim/economy.h"
#include "test_support.h"

namespace {

// Runs drops, placements and menus against a freshly loaded mini scenario and checks what they
// leave in global state: workspace slots, cash, the ids of the entities being placed or moved, the
// last drop sound, floating labels and the last menu sent. SetUp builds that world and TearDown
// takes it down, because the simulation's state is shared by the tests. A typical drop test gets
// an entity in hand, puts its position over a workspace, calls the drop function and compares the
// globals with values saved beforehand. The replay fixture adds helpers for recorded actions, and
// the menu tests supply answers through menuAnswerHook.
class MiniOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        scentest::EnsureBase();
        dir = ovtest::MakeTempDir("drops");
        char cwd[4096];
        // Kept so that the directory change around loading can be undone. If getcwd fails, "."
        // makes the later chdir a no-op and the process stays in the game directory.
        startDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        ASSERT_EQ(chdir(OV_GAME_DIR), 0);   // the office layout files
        SetWorkspaceDir(OV_GAME_DIR);
        SetOutputDir(dir.c_str());
        CloseParseErrorList();
        // The enterprise is global, so one left by an earlier test has to go before a new one is
        // built.
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        TriggerSystemInit("", dir.c_str(), 1, "", 0);
        // A fixed seed gives each test the same random draws while its scenario loads.
        ovSrand(1);
        LoadScenarioFile(OV_SOURCE_DIR "/content/game/mini.sdf");
        PostProcessScenario();
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        // Drag, screen and drop sound are globals that outlive a test. They are set here so that
        // later checks see what this test did.
        ResetViewInteraction();
        // The tests run on screen 2; the test of unfinished moves switches to 3 to show that
        // leaving it ends a carry.
        currentScreen = 2;
        lastDropSound = {0, 0, 0};
    }
    void TearDown() override
    {
        // A placement still under way refers to an entity of this enterprise, so it is ended while
        // the enterprise still exists.
        CancelPlacement();
        CloseParseErrorList();
        if (EnterpriseExists())
            EnterpriseFree();
        SetOutputDir("");
        SetWorkspaceDir("");
    }
    // A workstation bought as the buy screen buys it: its entity waits.
    Entity *BuyWorkstation()
    {
        BuildBuyScreen(true);
        // The first call, without a buffer, returns the number of items and sizes the vector; the
        // second call fills it.
        std::vector<BuyItem> items((size_t)BuyCatalogueFill(nullptr, 0));
        BuyCatalogueFill(items.data(), (int)items.size());
        // An item whose purchase is turned down is passed over for the next one. The caller gets
        // the entity now waiting to be placed, or nullptr if no workstation could be bought.
        for (const BuyItem &item : items)
            if (item.category == BUY_WORKSTATION && BuySelectedItem(&item))
                return FindEntity(PlacingEntityId());
        return nullptr;
    }
    // The drop functions are given no target, so the entity's position decides which workspace is
    // meant. x and z come from the workspace's cell and the height stays as it was. The index must
    // be valid, as the result of WorkspaceAt is used unchecked.
    static void PutAt(Entity *e, int workspace)
    {
        const Workspace *w = WorkspaceAt(workspace);
        e->position[0] = CellToWorld(w->cellX);
        e->position[2] = CellToWorld(w->cellY);
    }
    // A furnished desk whose computer slots are free, -1 none.
    static int FreeDesk()
    {
        // Slot 0 has to be free because the purchase tests look for the new computer there. The
        // lowest matching index wins, so repeated calls name the same desk until it is filled.
        for (int i = 0; i < WorkspaceCount(); i++) {
            const Workspace *w = WorkspaceAt(i);
            if (w->type != WORKSPACE_TYPE_CHECKPOINT && w->type != WORKSPACE_TYPE_SERVER && w->furnished &&
                w->computerSlots > 0 && w->computers[0] == -1)
                return i;
        }
        return -1;
    }
    std::string dir, startDir;
};

TEST_F(MiniOffice, ABoughtComputerDroppedOnAFreeDeskTakesSlotZeroAndIsCharged)
{
    int desk = FreeDesk();
    ASSERT_GE(desk, 0);
    Entity *e = BuyWorkstation();
    ASSERT_NE(e, nullptr);
    // For a workstation entity modelId is the computer's id, the value its desk slot will hold.
    int computerId = e->modelId;
    // Read after the purchase but before the drop, so the later comparison shows that the drop
    // itself takes the money.
    double cash = EconomyState.cash;
    // Belongs to the purchase in progress, so it is copied while that still waits.
    int price = buyPrice;
    ASSERT_GT(price, 0);
    PutAt(e, desk);
    // Without this a label from earlier activity could pass for the charge.
    ClearFloatingLabels();
    // The log is open around the drop alone, so that its records are the ones searched, and closed
    // before it is read.
    std::string log = dir + "/buy.log";
    OpenGameLog(log.c_str());
    EXPECT_TRUE(DropComponentOnWorkspace(e));
    CloseGameLog();
    EXPECT_EQ(WorkspaceAt(desk)->computers[0], computerId);
    EXPECT_NEAR(EconomyState.cash, cash - price, 0.01);
    std::string text = ovtest::ReadFile(log);
    // Exactly one purchase record is wanted: one hit, then none from the next character on.
    size_t buy = text.find("<buy>");
    EXPECT_NE(buy, std::string::npos);
    EXPECT_EQ(text.find("<buy>", buy + 1), std::string::npos);
    // A price of 1200, for example, has to float up as "-$1200".
    std::string charge = "-$" + std::to_string(price);
    bool labelled = false;
    // Entries whose time has run out do not count, even if their text matches.
    for (const FloatingLabel &l : FloatingLabels)
        labelled = labelled || (l.time > 0 && charge == l.text);
    EXPECT_TRUE(labelled) << charge;
    // -1 means that no entity is waiting to be placed.
    EXPECT_EQ(placingEntityId, -1);
    EXPECT_FALSE(placingBoughtObject);
    // Kind 2 at volume 255 marks an accepted drop; the refusals in the next test give kind 1 at
    // 230.
    EXPECT_EQ(lastDropSound.kind, 2);
    EXPECT_EQ(lastDropSound.volume, 255);
}

TEST_F(MiniOffice, DropsOnTakenSlotsCheckpointsAndAnEmptyTableAreRefusedWithoutACharge)
{
    struct Case {
        const char *what;
        int workspace;   // -1: the table emptied
    };
    // a desk whose slots are all taken
    int full = -1;
    // The scenario need not contain a full desk; full then stays -1 and that case is left out.
    for (int i = 0; i < WorkspaceCount() && full < 0; i++) {
        const Workspace *w = WorkspaceAt(i);
        if (w->type == WORKSPACE_TYPE_DESK || w->type == WORKSPACE_TYPE_NONE) {
            // Becomes true on a free slot. The slot count is tested as well below, since a
            // workspace with no slots would otherwise pass for a full one.
            bool any = false;
            for (uint32_t s = 0; s < w->computerSlots; s++)
                any = any || w->computers[s] == -1;
            if (!any && w->computerSlots > 0)
                full = i;
        }
    }
    int checkpoint = -1;
    for (int i = 0; i < WorkspaceCount(); i++)
        if (WorkspaceAt(i)->type == WORKSPACE_TYPE_CHECKPOINT)
            checkpoint = i;
    ASSERT_GE(checkpoint, 0);
    std::vector<Case> cases = {{"checkpoint", checkpoint}, {"no workspaces", -1}};
    // Inserted at the front because the emptied table has to be the last case: after the reset
    // PutAt would have no workspace to look up.
    if (full >= 0)
        cases.insert(cases.begin(), {"full desk", full});
    // One bought computer serves every case, since a refusal leaves it in hand.
    Entity *e = BuyWorkstation();
    ASSERT_NE(e, nullptr);
    int id = e->id;
    for (const Case &c : cases) {
        if (c.workspace >= 0)
            PutAt(e, c.workspace);
        else
            WorkspaceTableReset();
        double cash = EconomyState.cash;
        // Cleared for each case, or the refusal before it would satisfy the sound checks.
        lastDropSound = {0, 0, 0};
        EXPECT_FALSE(DropComponentOnWorkspace(e)) << c.what;
        // A refused drop does not end the placement; the same entity still waits for another try.
        EXPECT_EQ(placingEntityId, id) << c.what;
        EXPECT_EQ(EconomyState.cash, cash) << c.what;
        EXPECT_EQ(lastDropSound.kind, 1) << c.what;
        EXPECT_EQ(lastDropSound.volume, 230) << c.what;
    }
}

TEST_F(MiniOffice, ADeskDropsOnlyOnAFreeWorkspaceForFiveHundredAndWalkersReplan)
{
    int furnished = FreeDesk();
    ASSERT_GE(furnished, 0);
    // A bare workspace at cell (60, 60); the walkers' ways below are laid out against that cell.
    int free = AddWorkspace(0, 60, 60);
    ASSERT_GE(free, 0);
    Entity *desk = CreateEntity(6, 0, 0.05f, 0, (float)M_PI / 2, 0, 0);
    ASSERT_NE(desk, nullptr);
    desk->type = 3;
    // The desk is created directly rather than through the buy screen, so it is made the waiting
    // entity by hand.
    placingEntityId = desk->id;
    double cash = EconomyState.cash;
    // The refusal comes first, because an accepted drop uses the desk entity up.
    PutAt(desk, furnished);
    EXPECT_FALSE(DropFurnitureOnWorkspace(desk));
    EXPECT_EQ(lastDropSound.volume, 230);
    EXPECT_EQ(EconomyState.cash, cash);
    PutAt(desk, free);
    // The accepted drop removes the entity, so its id is copied while the pointer can still be
    // read.
    int deskId = desk->id;
    // one walker's way crosses the new desk, another's keeps away
    std::vector<Character *> walkers;
    // One walker is needed for each way below, and the loop stops once it has two.
    for (int i = 0; i < Enterprise.totalUsers && walkers.size() < 2; i++)
        if (User *u = UserGetById(i); u && u->exists && u->character && u->DaysTillAvailable < 0)
            walkers.push_back(u->character);
    ASSERT_EQ(walkers.size(), 2u);
    // Walker 0 heads for (56, 60) through (60, 60), the new desk's own cell. Walker 1 goes through
    // (20, 24) to (20, 20), at least 36 cells away from the desk along either axis.
    struct Way {
        int goalX, goalY, throughX, throughY;
    } ways[] = {{56, 60, 60, 60}, {20, 20, 20, 24}};
    for (int k = 0; k < 2; k++) {
        AnimState *s = &walkers[k]->anim;
        // The path is stored from its end: index 0 holds the goal and index 1 the cell crossed
        // before it.
        s->path.count = 2;
        s->path.x[0] = CellToWorld(ways[k].goalX), s->path.z[0] = CellToWorld(ways[k].goalY);
        s->path.x[1] = CellToWorld(ways[k].throughX), s->path.z[1] = CellToWorld(ways[k].throughY);
        s->pathLeft = 1;
        s->mode = ANIM_MODE_WALKING_1;
        // Cleared so that a goal found here after the drop must have been set by replanning.
        s->goalX = s->goalY = -1;
    }
    // A whole copy, so that the comparison after the drop notices a change to any point of the
    // path.
    CharacterPath kept = walkers[1]->anim.path;
    EXPECT_TRUE(DropFurnitureOnWorkspace(desk));
    // The desk costs 500, charged at the drop and not for the refused attempt before it.
    EXPECT_NEAR(EconomyState.cash, cash - 500, 0.01);
    const AnimState &rerouted = walkers[0]->anim;
    // The shape of the new route is left open, so one of three signs is enough: a different number
    // of points, a second point off column 60, or the old goal (56, 60) set again.
    bool replanned = rerouted.path.count != 2 || rerouted.path.x[1] != CellToWorld(60) ||
                     (rerouted.goalX == 56 && rerouted.goalY == 60);
    EXPECT_TRUE(replanned);
    EXPECT_EQ(memcmp(&walkers[1]->anim.path, &kept, sizeof kept), 0);
    EXPECT_EQ(walkers[1]->anim.goalX, -1);
    EXPECT_TRUE(WorkspaceAt(free)->furnished);
    // The carried desk is gone as an entity of its own; the workspace being furnished is what
    // remains of it.
    EXPECT_EQ(FindEntity(deskId), nullptr);
    EXPECT_EQ(placingEntityId, -1);
}

TEST_F(MiniOffice, AWorkerDroppedOnItsOwnAnothersAndAFreeDesk)
{
    // two users with desks of their own and a furnished desk of nobody's
    int a = -1, b = -1, wa = -1, wb = -1;
    for (int32_t i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        User *u = UserGetById(id);
        int w;
        if (!u || !u->character || !UserIsWorker(u) || !FindWorkspaceOfUser(id, &w))
            continue;
        // The first worker found is the one to be dragged. The second must sit at a different
        // workspace, or its desk could not stand for another's.
        if (a < 0) {
            a = id;
            wa = w;
        } else if (w != wa && b < 0) {
            b = id;
            wb = w;
        }
    }
    // b is filled only after a, so this one check covers both.
    ASSERT_GE(b, 0);
    int free = -1;
    for (int i = 0; i < WorkspaceCount(); i++) {
        const Workspace *w = WorkspaceAt(i);
        // A desk of nobody's has a negative userId. Racks and checkpoints are ruled out because
        // they are not workers' desks.
        if (w->furnished && w->userId < 0 && w->type != WORKSPACE_TYPE_SERVER && w->type != WORKSPACE_TYPE_CHECKPOINT)
            free = i;
    }
    ASSERT_GE(free, 0);
    Character *c = UserGetById(a)->character;
    // The free desk comes last because it moves the worker: after it, wa would no longer be the
    // worker's own desk and the other expectations would not hold.
    struct Case {
        const char *what;
        int workspace;
        int sound;   // 0 silent, 1 refusal, 2 accepted
        int endsAt;
    } cases[] = {{"own desk", wa, 0, wa}, {"another's desk", wb, 1, wa}, {"free desk", free, 2, free}};
    for (const Case &k : cases) {
        // Copied because the character itself is moved during the drag; a drop that changes
        // nothing must bring it back to exactly this spot.
        float start[3] = {c->position[0], c->position[1], c->position[2]};
        ASSERT_TRUE(StartUserDrag(a));
        // Cleared after the drag has begun, so that a sound found later comes from the drop.
        lastDropSound = {0, 0, 0};
        PutAt(c, k.workspace);
        // Stands in for the player letting go of the left button. The replay's drop below passes
        // true instead and sets no release beforehand.
        leftReleased = true;
        DropUserOnWorkspace(nullptr, false);
        leftReleased = false;
        EXPECT_EQ(lastDropSound.kind, k.sound) << k.what;
        int w = -1;
        EXPECT_TRUE(FindWorkspaceOfUser(a, &w));
        EXPECT_EQ(w, k.endsAt) << k.what;
        // After an accepted drop the worker belongs to a new desk, so its old position is no
        // longer expected.
        if (k.sound != 2) {
            EXPECT_EQ(c->position[0], start[0]) << k.what;
            EXPECT_EQ(c->position[2], start[2]) << k.what;
        }
        EXPECT_FALSE(userDragActive);
    }
}

TEST_F(MiniOffice, TheReplaysUserDropSeatsTheWorkerAtTheNearestDesk)
{
    int a = -1, wa = -1;
    // The workspace lookup is the last condition, so when a is set, wa holds that same worker's
    // desk.
    for (int32_t i = 0; i < IDSetSize(Enterprise.userIds) && a < 0; i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        User *u = UserGetById(id);
        if (u && u->character && UserIsWorker(u) && FindWorkspaceOfUser(id, &wa))
            a = id;
    }
    ASSERT_GE(a, 0);
    int free = AddWorkspace(0, 70, 70);
    ASSERT_GE(free, 0);
    // The added workspace starts bare; it is given a desk so that a worker can be seated there.
    SetWorkspaceFurnished(free);
    StartUserDrop(a);
    PutAt(UserGetById(a)->character, free);
    DropUserOnWorkspace(nullptr, true);
    int w = -1;
    EXPECT_TRUE(FindWorkspaceOfUser(a, &w));
    EXPECT_EQ(w, free);
    // Seating the worker at the new desk must free the old one, or the worker would hold two.
    EXPECT_EQ(WorkspaceAt(wa)->userId, -1);
    // The flag is global, so it is cleared to keep a release from outlasting this test.
    leftReleased = false;
}


// The replay's recorded purchases and moves go through the same drop.
class ReplayDrops : public MiniOffice {
protected:
    // A workstation configuration of the buy catalogue and its price.
    static std::string Workstation(int *price)
    {
        std::vector<BuyItem> items((size_t)BuyCatalogueFill(nullptr, 0));
        BuyCatalogueFill(items.data(), (int)items.size());
        // For this kind the item's id is that of a configuration, which supplies both the name a
        // replay records and the price.
        for (const BuyItem &item : items)
            if (item.category == BUY_WORKSTATION && item.kind == BUY_KIND_CONFIG) {
                *price = ConfigGetById(item.id)->price;
                return ConfigGetById(item.id)->name;
            }
        // The price is left untouched here, so callers must check for an empty name before using
        // it.
        return "";
    }
    static int Checkpoint()
    {
        for (int i = 0; i < WorkspaceCount(); i++)
            if (WorkspaceAt(i)->type == WORKSPACE_TYPE_CHECKPOINT)
                return i;
        return -1;
    }
    static bool HasLabel(const std::string &text)
    {
        for (const FloatingLabel &l : FloatingLabels)
            if (l.time > 0 && text == l.text)
                return true;
        return false;
    }
};

TEST_F(ReplayDrops, APurchaseIsDroppedAsThePlayersAndARefusedOneLeavesNothingBehind)
{
    int price = 0;
    std::string config = Workstation(&price);
    ASSERT_FALSE(config.empty());
    int desk = FreeDesk(), checkpoint = Checkpoint();
    ASSERT_GE(desk, 0);
    ASSERT_GE(checkpoint, 0);
    ClearFloatingLabels();
    double cash = EconomyState.cash;
    // Buying, naming and dropping happen in this one call. The workspace is passed as an index, so
    // no entity has to be positioned first.
    ReplayBuyComponent(config.c_str(), desk, "Replayed PC");
    int id = ComputerFind("Replayed PC");
    ASSERT_GE(id, 0);
    EXPECT_EQ(WorkspaceAt(desk)->computers[0], id);
    EXPECT_NEAR(EconomyState.cash, cash - price, 0.01);
    EXPECT_TRUE(HasLabel("-$" + std::to_string(price)));
    EXPECT_EQ(placingEntityId, -1);
    EXPECT_EQ(lastDropSound.kind, 2);

    // the checkpoint takes no workstation: nothing is bought and nothing waits
    cash = EconomyState.cash;
    // A player's refused computer stays in hand, but a replay has nobody to try another desk, so
    // the purchase must be undone completely. The two counts would show a computer or an entity
    // left over.
    int computers = Enterprise.numComputers, entities = EntityListCount();
    lastDropSound = {0, 0, 0};
    ReplayBuyComponent(config.c_str(), checkpoint, "Refused PC");
    EXPECT_LT(ComputerFind("Refused PC"), 0);
    EXPECT_EQ(Enterprise.numComputers, computers);
    EXPECT_EQ(EntityListCount(), entities);
    EXPECT_EQ(EconomyState.cash, cash);
    EXPECT_EQ(placingEntityId, -1);
    EXPECT_FALSE(placingBoughtObject);
}

TEST_F(ReplayDrops, AMoveToAFreeDeskIsTakenAndOneToTheCheckpointGoesHome)
{
    // The first desk with a computer in slot 0 provides both the thing to move and the place a
    // refused move must return it to.
    int home = -1, computer = -1;
    for (int i = 0; i < WorkspaceCount() && computer < 0; i++)
        if (WorkspaceAt(i)->type == WORKSPACE_TYPE_DESK && WorkspaceAt(i)->computers[0] >= 0) {
            home = i;
            computer = WorkspaceAt(i)->computers[0];
        }
    ASSERT_GE(computer, 0);
    int desk = FreeDesk(), checkpoint = Checkpoint();
    ASSERT_GE(desk, 0);
    double cash = EconomyState.cash;
    // The checkpoint comes first: its refusal sends the computer home, so the second move starts
    // from the same desk.
    struct Case {
        const char *what;
        int to, endsAt, sound;
    } cases[] = {{"checkpoint", checkpoint, home, 1}, {"free desk", desk, desk, 2}};
    for (const Case &c : cases) {
        lastDropSound = {0, 0, 0};
        ReplayMoveComponent(computer, -1, c.to);
        int w = -1;
        EXPECT_TRUE(FindComputerWorkspace(computer, &w)) << c.what;
        EXPECT_EQ(w, c.endsAt) << c.what;
        EXPECT_EQ(lastDropSound.kind, c.sound) << c.what;
        EXPECT_EQ(movingEntityId, -1) << c.what;
    }
    // One comparison covers both moves, since neither the refused nor the accepted one costs
    // anything.
    EXPECT_EQ(EconomyState.cash, cash);
}

TEST_F(MiniOffice, MarkersFollowTheCarriedObjectAndEndWithItThoughFiresFillThePool)
{
    CreateSpritePool(SPRITE_POOL_SIZE, 1.0f / 16);
    const float origin[3] = {0, 0, 0}, eye[3] = {0, 100, 0};
    // Ends when the pool has no room for another fire, so the markers created after this must find
    // a place despite a full pool.
    while (CreateAnimInstance("fire", origin, nullptr, nullptr, 3, 2)) {
    }
    int desk = FreeDesk();
    ASSERT_GE(desk, 0);
    Entity *e = BuyWorkstation();
    ASSERT_NE(e, nullptr);
    AnimInstance *marker = FindAnimInstance("workspace");
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(FindAnimInstance("gloshadow"), nullptr);
    PutAt(e, desk);
    // A tick of no time updates the markers without ageing them. Frame 0 means that the workspace
    // under the object would take it.
    TickAnimInstancesBy(0, eye);
    EXPECT_EQ(marker->frame, 0);
    // the same desk with its slots taken refuses
    Workspace *w = WorkspaceAt(desk);
    std::vector<int32_t> slots(w->computers, w->computers + w->computerSlots);
    // Free slots hold -1, so 0 makes them taken. Just the marker is tested in this state; the real
    // contents are restored before the drop.
    for (uint32_t k = 0; k < w->computerSlots; k++)
        w->computers[k] = 0;
    TickAnimInstancesBy(0, eye);
    EXPECT_EQ(marker->frame, 1);
    std::copy(slots.begin(), slots.end(), w->computers);
    EXPECT_TRUE(DropComponentOnWorkspace(e));
    // The markers are looked for again after a tick, which lets their animations end.
    TickAnimInstancesBy(100, eye);
    EXPECT_EQ(FindAnimInstance("workspace"), nullptr);
    EXPECT_EQ(FindAnimInstance("gloshadow"), nullptr);

    // a worker carried over its own desk shows frame 2
    int user = -1;
    for (int32_t i = 0; i < IDSetSize(Enterprise.userIds) && user < 0; i++) {
        int id = IDSetGet(Enterprise.userIds, i), own;
        User *u = UserGetById(id);
        if (u && u->character && UserIsWorker(u) && FindWorkspaceOfUser(id, &own))
            user = id;
    }
    ASSERT_GE(user, 0);
    ASSERT_TRUE(StartUserDrag(user));
    marker = FindAnimInstance("workspace");
    ASSERT_NE(marker, nullptr);
    // The worker has not been moved since it was picked up, so the marker judges it against its
    // own desk.
    TickAnimInstancesBy(0, eye);
    EXPECT_EQ(marker->frame, 2);
    ResetViewInteraction();
    TickAnimInstancesBy(100, eye);
    EXPECT_EQ(FindAnimInstance("workspace"), nullptr);
    // A pool of size 0 takes the fires away, so that later tests do not inherit a full one.
    CreateSpritePool(0, 1.0f / 16);
}

TEST_F(MiniOffice, TheRacksPickedNodeNamesTheComputerOfItsSlot)
{
    int server = -1;
    for (int i = 0; i < WorkspaceCount(); i++)
        if (WorkspaceAt(i)->type == WORKSPACE_TYPE_SERVER)
            server = i;
    ASSERT_GE(server, 0);
    const Workspace *w = WorkspaceAt(server);
    Entity *rack = FindEntity(w->deskEntityId);
    ASSERT_NE(rack, nullptr);
    ASSERT_GE(w->computers[0], 0);
    ASSERT_GE(w->computers[1], 0);
    int empty = -1;
    // Slots 0 and 1 were just required to be taken, so the search starts at 2. Stopping below 9
    // keeps the node's number to one digit, as "computer10" is tested separately as a name that
    // matches nothing.
    for (uint32_t k = 2; k < w->computerSlots && k < 9 && empty < 0; k++)
        if (w->computers[k] < 0)
            empty = (int)k;
    ASSERT_GE(empty, 0);
    Entity *first = ComputerGetById(w->computers[0])->entity, *second = ComputerGetById(w->computers[1])->entity;
    // Node numbers count from 1 and slots from 0: a free slot 4 gives "computer5". The string is a
    // variable of its own because the table below keeps a pointer into it.
    std::string emptyNode = "computer" + std::to_string(empty + 1);
    // Both spellings of the screen node lead to the computer in slot 0. A free slot, a two-digit
    // number, a missing number and the rack itself name no computer.
    struct Case {
        const char *node;
        Entity *computer;
    } cases[] = {{"computer1", first},         {"screen_PASS1", first}, {"screen_Pass1", first},
                 {"computer2", second},        {emptyNode.c_str(), nullptr}, {"computer10", nullptr},
                 {"computer", nullptr},        {"rack", nullptr}};
    for (const Case &c : cases) {
        PickResult r;
        PickResultReset(&r);
        snprintf(r.node, sizeof r.node, "%s", c.node);
        EXPECT_EQ(RackComputer(rack, &r), c.computer) << c.node;
    }
}

// The second-level entries of a top entry of the menu sent last.
std::vector<std::string> SubsOf(const char *top)
{
    // Sub-entries of all top entries lie in one flat array, so the counts of the tops before are
    // summed to find where a top's own begin. With counts 2 and 3, the second top's entries are
    // sub[2] to sub[4]. An unknown top gives an empty list.
    std::vector<std::string> subs;
    int first = 0;
    for (int i = 0; i < lastMenuSent.topCount; i++) {
        if (strcmp(lastMenuSent.top[i], top) == 0)
            for (int k = 0; k < lastMenuSent.topSubs[i]; k++)
                subs.push_back(lastMenuSent.sub[first + k]);
        first += lastMenuSent.topSubs[i];
    }
    return subs;
}

// An empty answer chooses nothing, so a menu can be built and read from lastMenuSent without an
// action following.
const char *NoAnswer(const MenuBuild *) { return ""; }

TEST_F(MiniOffice, MenuContentsOfAWorkstationFollowItsSoftwareAndOptions)
{
    int id = ComputerFind("Alice Workstation");
    ASSERT_GE(id, 0);
    Computer *c = ComputerGetById(id);
    menuAnswerHook = NoAnswer;
    // CASA is a global option; it is saved here and put back after both settings have been tried.
    bool casa = CASA;
    for (bool on : {false, true}) {
        CASA = on;
        ShowComputerMenu(id);
        int power = 0;
        // The matches are counted rather than searched for, so an entry listed twice would fail
        // too. The wording expected depends on the computer's state, with 2 meaning switched off.
        for (int i = 0; i < lastMenuSent.topCount; i++)
            power += strcmp(lastMenuSent.top[i], c->state == 2 ? "Turn On Computer" : "Turn Off Computer") == 0;
        EXPECT_EQ(power, on ? 1 : 0);
    }
    CASA = casa;
    // Reads the menu sent last, which is the one built with CASA on.
    std::vector<std::string> apps = SubsOf("Applications");
    ASSERT_FALSE(apps.empty());
    EXPECT_EQ(apps[0], "Add/Remove Software");
    auto has = [&](const char *entry) { return std::find(apps.begin(), apps.end(), entry) != apps.end(); };
    // its browser is configured from the menu; servers it does not run are not
    ASSERT_TRUE(ComputerHasSoftwareType(c, 21));
    EXPECT_TRUE(has("Configure Browser Application"));
    // Compared with the computer's own software, so the check holds whether or not it runs this
    // server.
    EXPECT_EQ(has("Configure SSH Server"), ComputerHasSoftwareType(c, 6));
    EXPECT_FALSE(has("Configure Web Server Application"));
    menuAnswerHook = nullptr;
}

// The third-level entries under a sub-entry of a top entry of the menu
// sent last.
std::vector<std::string> ThirdsOf(const char *top, const char *sub)
{
    // s numbers the sub-entries across all tops and t is where the current one's thirds begin.
    // With third-level counts 0, 2 and 3, the last sub-entry's thirds start at third[2]. t has to
    // advance past sub-entries that do not match as well.
    std::vector<std::string> thirds;
    int s = 0, t = 0;
    for (int i = 0; i < lastMenuSent.topCount; i++)
        for (int k = 0; k < lastMenuSent.topSubs[i]; k++, s++) {
            if (strcmp(lastMenuSent.top[i], top) == 0 && strcmp(lastMenuSent.sub[s], sub) == 0)
                for (int j = 0; j < lastMenuSent.subThirds[s]; j++)
                    thirds.push_back(lastMenuSent.third[t + j]);
            t += lastMenuSent.subThirds[s];
        }
    return thirds;
}

// The computer menu's networks entries follow the computer's networks and
// the VPN option: none asks for nothing to scan or disconnect, one scans
// without a third level, two list both; an attached ID device offers only
// its scrapping.
TEST_F(MiniOffice, MenuContentsOfTheNetworksEntriesAndAnAttachedIdDevice)
{
    int id = ComputerFind("Alice Workstation");
    ASSERT_GE(id, 0);
    Computer *c = ComputerGetById(id);
    ASSERT_TRUE(c->networks && IDSetSize(c->networks) >= 1);
    std::vector<int> all;
    for (int32_t i = 0; i < IDSetSize(Enterprise.networkIds); i++)
        all.push_back(IDSetGet(Enterprise.networkIds, i));
    // The largest case connects the computer to two networks.
    ASSERT_GE(all.size(), 2u);
    // The computer's own set is put aside while each case lends it a temporary one.
    IDSet *own = c->networks;
    bool vpns = AllowVPNs;
    menuAnswerHook = NoAnswer;
    // An empty scan list means that the entry has no third level, as with a single network.
    struct Case {
        int networks;
        bool vpn;
        std::vector<std::string> scan, disconnect;   // disconnect: with none
    } cases[] = {
        {0, false, {"No networks to scan"}, {"No networks to disconnect"}},
        {1, true, {}, {}},
        {2, false, {NetworkGetById(all[0])->name, NetworkGetById(all[1])->name}, {}},
    };
    for (const Case &k : cases) {
        IDSet *set = IDSetCreate(4);
        for (int i = 0; i < k.networks; i++)
            IDSetAdd(set, all[(size_t)i]);
        c->networks = set;
        AllowVPNs = k.vpn;
        ShowComputerMenu(id);
        std::vector<std::string> subs = SubsOf("Networks");
        auto has = [&](const char *entry) { return std::find(subs.begin(), subs.end(), entry) != subs.end(); };
        EXPECT_TRUE(has("Discover/Scan")) << k.networks;
        EXPECT_EQ(ThirdsOf("Networks", "Discover/Scan"), k.scan) << k.networks;
        EXPECT_EQ(has("VPN Connections"), k.vpn) << k.networks;
        // The other rows leave their disconnect list empty and are not compared with it.
        if (k.networks == 0) {
            EXPECT_EQ(ThirdsOf("Networks", "Disconnect"), k.disconnect);
        }
        // The own set goes back before the temporary one is destroyed, so the computer never
        // points to a freed set.
        c->networks = own;
        IDSetDestroy(set);
    }
    AllowVPNs = vpns;

    int idDevice = -1;
    for (int32_t i = 0; i < IDSetSize(Enterprise.computerIds) && idDevice < 0; i++) {
        Computer *d = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (d && d->exists && ComputerIsIdDevice(d))
            idDevice = IDSetGet(Enterprise.computerIds, i);
    }
    // Checked only if the scenario has an ID device.
    if (idDevice >= 0) {
        int attached = c->attachedIdDevice;
        // Attached by hand for the length of the menu; the previous value is restored below.
        c->attachedIdDevice = idDevice;
        ShowComputerMenu(idDevice);
        std::vector<std::string> tops;
        // Blank top entries are skipped, so that the comparison is with the named ones.
        for (int i = 0; i < lastMenuSent.topCount; i++)
            if (lastMenuSent.top[i][0])
                tops.push_back(lastMenuSent.top[i]);
        EXPECT_EQ(tops, std::vector<std::string>{"Scrap"});
        c->attachedIdDevice = attached;
    }
    menuAnswerHook = nullptr;
}

TEST_F(MiniOffice, CancellingAPurchaseGivesBackItsLoan)
{
    Entity *e = BuyWorkstation();
    ASSERT_NE(e, nullptr);
    // Taken before the loan is added, as this is the sum that cancelling has to lead back to.
    double cash = EconomyState.cash;
    // the loan the buy screen took for it
    EconomyState.pendingLoan = 3000;
    // The loan counts as cash at once, so cancelling must take the 3000 out again and clear
    // pendingLoan; clearing just one of them would leave the books wrong.
    EconomyState.cash += 3000;
    CancelPlacement();
    EXPECT_EQ(EconomyState.cash, cash);
    EXPECT_EQ(EconomyState.pendingLoan, 0);
    EXPECT_EQ(placingEntityId, -1);
}

// A placed computer being moved that is never dropped (a purchase begun
// while it is carried, the placement cancelled, another screen taken) goes
// back to the desk it was taken from: left off every workspace, it was saved
// with no position and the save did not load.
TEST_F(MiniOffice, AMoveEndedWithoutADropPutsTheComputerBackOnItsDesk)
{
    int home = -1, computer = -1;
    for (int i = 0; i < WorkspaceCount() && computer < 0; i++)
        if (WorkspaceAt(i)->type == WORKSPACE_TYPE_DESK && WorkspaceAt(i)->computers[0] >= 0) {
            home = i;
            computer = WorkspaceAt(i)->computers[0];
        }
    ASSERT_GE(computer, 0);
    Entity *carried = ComputerGetById(computer)->entity;
    ASSERT_NE(carried, nullptr);
    enum { PURCHASE, CANCEL, SCREEN };
    struct Case {
        const char *what;
        int end;
        bool purchaseWaits;
    } cases[] = {{"a purchase begun", PURCHASE, true},
                 {"the placement cancelled", CANCEL, false},
                 {"another screen", SCREEN, false}};
    for (const Case &c : cases) {
        // The last case leaves another screen set, so each case chooses its own start.
        currentScreen = 2;
        // taken from its desk as a drag in the view takes it
        RemoveComputerFromWorkspace(home, computer);
        // The desk is passed along because the computer has already left its slot and no workspace
        // records it any more.
        ASSERT_TRUE(StartComponentPlacement(carried, home)) << c.what;
        // Moved off its desk, so that its return cannot come from merely lying where it was.
        carried->position[0] += 20;
        if (c.end == PURCHASE) {
            // Beginning a purchase needs the single placing slot, so the move has to be ended
            // first.
            ASSERT_NE(BuyWorkstation(), nullptr);
        } else if (c.end == CANCEL) {
            CancelPlacement();
        } else {
            // Changing the screen does not end the carry by itself; the next mouse handling
            // notices that the view has been left.
            currentScreen = 3;
            HandleViewMouse(nullptr);
        }
        int w = -1;
        EXPECT_TRUE(FindComputerWorkspace(computer, &w)) << c.what;
        EXPECT_EQ(w, home) << c.what;
        EXPECT_EQ(movingEntityId, -1) << c.what;
        EXPECT_EQ(carried->moving, 0) << c.what;
        EXPECT_EQ(placingEntityId >= 0, c.purchaseWaits) << c.what;
        // The waiting entity must be the newly bought one and not the computer that was carried.
        // It is cancelled so that the next case starts with nothing in hand.
        if (c.purchaseWaits) {
            EXPECT_NE(placingEntityId, carried->id) << c.what;
            CancelPendingPurchase();
        }
    }
    currentScreen = 2;
}

// The hook is a plain function that receives just the menu, so the answer reaches it through this
// variable, which must be set before a menu is shown.
const char *givenMenuAnswer = "";
const char *GivenMenuAnswer(const MenuBuild *) { return givenMenuAnswer; }

// The computer menu's and the floor menu's answers: a malware scan is
// logged, "Find user" selects and follows the user, and an empty, a barless
// or an overlong answer changes nothing but the re-evaluation.
TEST_F(MiniOffice, MenuAnswersCarryOutTheChoiceAndOthersChangeNothing)
{
    int pc = ComputerFind("Alice Workstation"), alice = UserFind("Alice Archer");
    ASSERT_GE(pc, 0);
    ASSERT_GE(alice, 0);
    std::string overlong(3000, 'a');
    // Replaces as many characters as it inserts, 14, so the answer keeps its 3000 characters but
    // begins like a valid choice.
    overlong.replace(0, 14, "Trouble Shoot|");
    struct Case {
        const char *answer;
        bool floor;
        const char *logged;     // the record the choice logs, none
        bool findsAlice;
    } cases[] = {
        {"Trouble Shoot|Malware Scan|", false, "<scan>", false},
        {"Find user|Alice Archer|", true, nullptr, true},
        {"", false, nullptr, false},
        {"Trouble Shoot", false, nullptr, false},
        {overlong.c_str(), false, nullptr, false},
        {"", true, nullptr, false},
    };
    menuAnswerHook = GivenMenuAnswer;
    for (const Case &k : cases) {
        // Selection and camera are cleared for each case, so finding Alice there later means that
        // this answer selected her. -2 matches no user.
        InfoPanelSelect(1, -1);
        InfoPanelSelect(2, -1);
        CameraState.cameraUserSel = false;
        CameraState.currentSelCameraUser = -2;
        double cash = EconomyState.cash;
        std::string log = dir + "/menu.log";
        OpenGameLog(log.c_str());
        givenMenuAnswer = k.answer;
        if (k.floor)
            ShowFloorMenu(-2);
        else
            ShowComputerMenu(pc);
        CloseGameLog();
        std::string text = ovtest::ReadFile(log);
        // Shortened, or a failure of the overlong case would print thousands of characters.
        std::string label = std::string(k.answer).substr(0, 40);
        // Without a record, the first closing tag after the log's opening tag is the log's own, so
        // the first and last hits coincide. A record would put its closing tag before it.
        if (k.logged)
            EXPECT_NE(text.find(k.logged), std::string::npos) << label;
        else
            EXPECT_EQ(text.find("</", text.find("<OstravelleeventLog>")), text.rfind("</OstravelleeventLog>"))
                << label;
        // Comparing truth values tests both directions: Alice is selected when she was asked for,
        // and not otherwise.
        EXPECT_EQ(InfoPanelUser() == alice, k.findsAlice) << label;
        EXPECT_EQ(CameraState.cameraUserSel && CameraState.currentSelCameraUser == alice, k.findsAlice) << label;
        EXPECT_EQ(EconomyState.cash, cash) << label;
    }
    menuAnswerHook = nullptr;
}

}  // namespace
