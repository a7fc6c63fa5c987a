// The office view's mouse pass on the mini office: clicks on a worker
// select, follow and stop following it; a press on a computer that hardly
// moves selects it and one that moves carries it; a right click on the
// floor asks for the zone's menu, unless the right button turned the
// camera or a Java dialog is up; clicks outside the window change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/resource.h"
#include "engine/engine_support.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_model.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/mouse_camera.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/office_pick.h"
#include "office/placement.h"
#include "office/placement_cancel.h"
#include "office/view_mouse.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "platform/plat_internal.h"
#include "platform/plat_window.h"
#include "scenario/scenario_support.h"
#include "screens/screens.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "shell/paths.h"
#include "test_support.h"

namespace {

// The mini office loaded, everything in it hidden but Alice, her
// workstation and a floor square under them, seen from close above.
class MousePass : public ::testing::Test {
protected:
    // Builds the scene in a fixed order: working directory, resources, scenario, then the hiding
    // loops, and the floor entity last so that the loop that hides entities can't reach it. A
    // failed ASSERT leaves only SetUp; gtest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        // A skip here leaves `moved` false, so TearDown returns before it touches anything that
        // was never set up.
        if (!enginetest::TestDevice())
            GTEST_SKIP() << "no graphics device";
        scentest::EnsureBase();
        dir = ovtest::MakeTempDir("mouse-pass");
        char cwd[4096];
        // The directory to return to; if getcwd fails, "." makes the later chdir stay where it is.
        startDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        ASSERT_EQ(chdir(OV_GAME_DIR), 0);
        // Set only once chdir has worked; from here on TearDown has state to undo.
        moved = true;
        resShutdown();
        ASSERT_EQ(resInit("demo.HRF", HM_RES_HRF_DIRECTORY), 1);
        ReleaseAllShapes();
        ResetEntityList();
        SetWorkspaceDir(OV_GAME_DIR);
        SetOutputDir(dir.c_str());
        CloseParseErrorList();
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        TriggerSystemInit("", dir.c_str(), 1, "", 0);
        LoadScenarioFile(OV_SOURCE_DIR "/content/game/mini.sdf");
        PostProcessScenario();
        ResetViewInteraction();
        ResetViewMouse();
        currentScreen = 2;
        // These flags are globals shared by all the tests, so a button left down by an earlier one
        // would otherwise act on the first pass here.
        leftButtonDown = leftReleased = rightButtonDown = rightReleased = false;
        controlDown = deviceDialogRequested = javaDialogOpen = false;
        PendingMenu.kind = 0;

        alice = UserFind("Alice Archer");
        ASSERT_GE(alice, 0);
        int computer = ComputerFind("Alice Workstation");
        ASSERT_GE(computer, 0);
        pc = ComputerGetById(computer)->entity;
        ASSERT_NE(pc, nullptr);
        int desk;
        ASSERT_TRUE(FindWorkspaceOfUser(alice, &desk));
        cx = CellToWorld(WorkspaceAt(desk)->cellX);
        cz = CellToWorld(WorkspaceAt(desk)->cellY);
        // -2 marks a position with no zone; the menu test asserts against it before it compares
        // ids.
        zone = ZoneAtPosition(cx, 0, cz) ? ZoneGetId(ZoneAtPosition(cx, 0, cz)) : -2;

        for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
            if (e != pc)
                e->hidden = 1;
        for (int i = 0; i < Enterprise.totalUsers; i++)
            if (User *u = UserGetById(i); u && u->character)
                u->character->hidden = i != alice;
        Character *c = UserGetById(alice)->character;
        ASSERT_NE(c, nullptr);
        c->hidden = false;
        // Alice stands 6 units to one side of the desk and the computer 4 to the other. With radii
        // 3 and 2 they cover cx-9 to cx-3 and cx+2 to cx+6, which leaves a gap of 5, so a click
        // aimed at one doesn't fall on the other.
        c->position[0] = cx - 6, c->position[1] = 0, c->position[2] = cz;
        c->radius = 3;
        pc->hidden = 0;
        pc->position[0] = cx + 4, pc->position[1] = 0.5f, pc->position[2] = cz;
        pc->radius = 2;
        // An instance is made only if the computer has none, and `ownInstance` records that so
        // TearDown frees just the one made here.
        if (!pc->instance) {
            gfxMatrix at;
            matTranslation(&at, pc->position[0], pc->position[1], pc->position[2]);
            HMLNode *square = HML_CreateSquare();
            pc->instance = HML_CreateInstance(&at, square);
            HML_FreeModel(square);
            ownInstance = true;
        }
        // the floor: a flat square 200 units wide
        HMLNode *root = HML_CreateNode("root");
        HMLNode *square = HML_CreateSquare();
        // The quarter turn sits on the child's local matrix, while the size and place come from
        // the instance's world matrix below.
        matRotationX(&square->local, 1.5707963f);
        root->child = square;
        square->parent = root;
        gfxMatrix world;
        matIdentity(&world);
        world._11 = world._22 = world._33 = 200;
        world._41 = cx, world._43 = cz;
        Entity floor{};
        floor.type = 4;
        floor.shape = 17;
        floor.modelId = -2;
        floor.hintAnchor[0] = -1;
        floor.position[0] = cx, floor.position[2] = cz;
        floor.radius = 200;
        floor.instance = HML_CreateInstance(&world, root);
        HML_FreeModel(root);
        // AddEntity is given a local variable, so the id is what the fixture keeps; TearDown looks
        // the entity up again by it.
        floorId = AddEntity(floor)->id;

        ASSERT_TRUE(gfxSetDefaults(2, false));
        // The eye is 25 up and 12 back from the desk, looking down at about 64 degrees, so pick
        // rays through the middle of the window meet the floor.
        gfxSetCamera(&gfxMainCamera, cx, 25, cz - 12, cx, 0, cz);
        CameraState.cameraUserSel = false;
        CameraState.currentSelCameraUser = -2;
    }
    // Drops any placement first, then the instances made by SetUp while their entities still
    // exist, then the enterprise, the entity list and the shapes. The working directory is
    // restored last.
    void TearDown() override
    {
        if (!moved)
            return;
        leftButtonDown = leftReleased = rightButtonDown = rightReleased = false;
        javaDialogOpen = false;
        CancelPlacement();
        if (Entity *f = FindEntity(floorId)) {
            HMLInstance *inst = f->instance;
            // The instance is detached before the entity is removed and freed afterwards through
            // the saved pointer, so the test alone releases it, once.
            f->instance = nullptr;
            RemoveEntity(floorId);
            HML_FreeInstance(inst);
        }
        if (ownInstance && pc) {
            HML_FreeInstance(pc->instance);
            pc->instance = nullptr;
        }
        CloseParseErrorList();
        if (EnterpriseExists())
            EnterpriseFree();
        SetOutputDir("");
        SetWorkspaceDir("");
        ResetEntityList();
        ReleaseAllShapes();
        EXPECT_EQ(chdir(startDir.c_str()), 0);
    }
    // The pixel whose pick ray passes nearest to a world point: the ray
    // follows the game window's client size, found coarse to fine.
    static void MouseAt(float x, float y, float z)
    {
        int w = 0, h = 0;
        if (PlatHwnd window = PlatGetGameWindow())
            PlatGetClientSize(window, &w, &h);
        // Squared horizontal distance between the target and the point where the pixel's ray
        // crosses the plane at height y. With the eye at 25 and y at 1.5, t is -23.5 / d.y,
        // positive for a ray going down. A failed pick or a nearly level ray counts as 1e9, so the
        // search moves away from it.
        auto miss = [&](int px, int py) {
            gfxVector o, d;
            if (!gfxPickRayAt((float)px, (float)py, (float)w, (float)h, &o, &d) || fabsf(d.y) < 1e-6f)
                return 1e9f;
            float t = (y - o.y) / d.y;
            float dx = o.x + t * d.x - x, dz = o.z + t * d.z - z;
            return dx * dx + dz * dz;
        };
        int bx = (w > 0 ? w : 1024) / 2, by = (h > 0 ? h : 768) / 2;
        // At each step size the point moves to a better neighbour until none of the eight
        // improves, then the step halves, from 256 down to 1. Only a strictly smaller miss moves
        // it, so equal pixels can't make the loop run forever.
        for (int step = 256; step >= 1; step /= 2) {
            bool better = true;
            while (better) {
                better = false;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        if (miss(bx + dx * step, by + dy * step) < miss(bx, by)) {
                            bx += dx * step, by += dy * step;
                            better = true;
                        }
            }
        }
        PlatWindowNoteMouse(bx, by);
    }
    // One pass of the frame, the window procedure's flags then cleared as
    // the main loop clears them.
    static void Pass()
    {
        // Cleared before the pass, so a request found afterwards comes from this pass and not an
        // earlier one.
        PendingMenu.kind = 0;
        HandleViewMouse(nullptr);
        // A release lasts one pass; if it stayed set, the next pass would see a second click. The
        // button-down flags are left for the test to change.
        leftReleased = rightReleased = false;
    }
    // Three passes: button held, button released, and one with neither flag set, so the effects of
    // the click have a further frame to settle before the checks.
    static void LeftClick()
    {
        leftButtonDown = true;
        Pass();
        leftButtonDown = false;
        leftReleased = true;
        Pass();
        Pass();
    }
    std::string dir, startDir;
    int alice = -1, zone = -2, floorId = -1;
    float cx = 0, cz = 0;
    Entity *pc = nullptr;
    bool ownInstance = false;
    bool moved = false;
};

// The same click is repeated without a reset, so each step depends on the one before: the third
// ends the following but keeps Alice selected.
TEST_F(MousePass, ThreeClicksOnAWorkerSelectFollowAndStop)
{
    Character *c = UserGetById(alice)->character;
    MouseAt(c->position[0], 1.5f, c->position[2]);
    InfoPanelSelect(1, -1);
    InfoPanelSelect(2, -1);
    struct Step {
        bool selected, following, highlighted;
    } steps[] = {{true, false, false}, {true, true, true}, {true, false, false}};
    for (const Step &s : steps) {
        LeftClick();
        EXPECT_EQ(InfoPanelUser() == alice, s.selected);
        // Following needs both the flag and the right user; either alone would let a stale id or
        // another user's camera pass.
        EXPECT_EQ(CameraState.cameraUserSel && CameraState.currentSelCameraUser == alice, s.following);
        EXPECT_EQ(c->highlighted != 0, s.highlighted);
    }
}

TEST_F(MousePass, APressOnAComputerSelectsItAndOnlyAMoveOverATenthCarriesIt)
{
    struct Case {
        float dx;
        bool carried;
    } cases[] = {{0.0f, false}, {-0.04f, false}, {-1.5f, true}};
    for (const Case &k : cases) {
        // The cases share global state, so each one starts with no placement, an empty selection
        // and the same camera. The computer's position is also read afresh, as a carry may change
        // it.
        CancelPlacement();
        ResetViewMouse();
        InfoPanelSelect(1, -1);
        InfoPanelSelect(2, -1);
        gfxSetCamera(&gfxMainCamera, cx, 25, cz - 12, cx, 0, cz);
        float x = pc->position[0], z = pc->position[2];
        MouseAt(x, 0, z);
        // A pass with the button still up comes first, so the press is seen as a change at this
        // pixel.
        Pass();
        leftButtonDown = true;
        Pass();
        // Checked while the button is still held: the press itself selects, without waiting for
        // the release.
        EXPECT_EQ(InfoPanelComputer(), pc->modelId) << k.dx;
        // MouseAt works in whole pixels, so a shift of 0.04 may come out as the same pixel, while
        // 1.5 is a clear move.
        MouseAt(x + k.dx, 0, z);
        Pass();
        Pass();
        EXPECT_EQ(movingEntityId == pc->id, k.carried) << k.dx;
        leftButtonDown = false;
        leftReleased = true;
        Pass();
        // A press that carried nothing must leave the computer in its workspace. After a carry the
        // resting place is not checked.
        if (!k.carried) {
            int ws;
            EXPECT_TRUE(FindComputerWorkspace(pc->modelId, &ws)) << k.dx;
        }
    }
}

TEST_F(MousePass, ARightClickOnTheFloorAsksForItsZonesMenuUnlessTheCameraTurned)
{
    ASSERT_NE(zone, -2);
    // This floor point is about 5.7 units from the computer and 7.2 from Alice in plan, outside
    // their radii of 2 and 3, so the click meets the floor.
    MouseAt(cx, 0, cz + 4);
    // a plain right click
    rightButtonDown = true;
    Pass();
    rightButtonDown = false;
    rightReleased = true;
    PendingMenu.kind = 0;
    HandleViewMouse(nullptr);
    EXPECT_EQ(PendingMenu.kind, 4);
    EXPECT_EQ(PendingMenu.id, zone);
    rightReleased = false;

    // a right drag of 10 pixels turns the camera and takes the menu away
    int x, y;
    GetMousePosition(&x, &y);
    rightButtonDown = true;
    // The press gets its own pass at the old pixel, which gives the 10-pixel move a starting point
    // to be measured from.
    Pass();
    PlatWindowNoteMouse(x + 10, y);
    Pass();
    rightButtonDown = false;
    rightReleased = true;
    PendingMenu.kind = 0;
    HandleViewMouse(nullptr);
    EXPECT_EQ(PendingMenu.kind, 0);
    rightReleased = false;

    // with a Java dialog up the window procedure raises no request
    PlatWindowNoteMouse(x, y);
    ResetViewMouse();
    javaDialogOpen = true;
    // Here the messages go through the window procedure instead of setting the flags by hand,
    // because it is the procedure that must ignore them while the dialog is open.
    GameWndProc(nullptr, WM_RBUTTONDOWN, MK_RBUTTON, PlatMakeLParam(x, y));
    Pass();
    GameWndProc(nullptr, WM_RBUTTONUP, 0, PlatMakeLParam(x, y));
    PendingMenu.kind = 0;
    HandleViewMouse(nullptr);
    EXPECT_EQ(PendingMenu.kind, 0);
    javaDialogOpen = false;
}

// A click far outside the window leaves the selection, the camera, the
// placement and the menu as they were; a right drag that leaves the window
// turns the camera while it runs but asks for no menu and selects nothing.
TEST_F(MousePass, ClicksAndDragsOutsideTheWindowChangeNothing)
{
    InfoPanelSelect(1, -1);
    InfoPanelSelect(2, -1);
    // Copies for a byte-for-byte comparison, made before the right drag, which is allowed to turn
    // the camera.
    gfxVector eye = gfxMainCamera.eye, target = gfxMainCamera.target;
    PlatWindowNoteMouse(-5, 900);
    LeftClick();
    EXPECT_EQ(memcmp(&gfxMainCamera.target, &target, sizeof target), 0);
    EXPECT_EQ(memcmp(&gfxMainCamera.eye, &eye, sizeof eye), 0);
    rightButtonDown = true;
    Pass();
    rightButtonDown = false;
    rightReleased = true;
    PendingMenu.kind = 0;
    HandleViewMouse(nullptr);
    EXPECT_EQ(PendingMenu.kind, 0);
    rightReleased = false;
    // This drag starts on the floor inside the window, and the pointer leaves only while the
    // button is held, unlike the click before it, which was outside throughout.
    MouseAt(cx, 0, cz + 4);
    rightButtonDown = true;
    Pass();
    PlatWindowNoteMouse(-400, 2000);
    Pass();
    rightButtonDown = false;
    rightReleased = true;
    PendingMenu.kind = 0;
    HandleViewMouse(nullptr);
    EXPECT_EQ(PendingMenu.kind, 0);
    rightReleased = false;
    // Checked once at the end, so these cover the outside clicks and the drag together; -1 means
    // nothing selected, placed, moved or dragged.
    EXPECT_EQ(InfoPanelUser(), -1);
    EXPECT_EQ(InfoPanelComputer(), -1);
    EXPECT_EQ(placingEntityId, -1);
    EXPECT_EQ(movingEntityId, -1);
    EXPECT_EQ(draggedUserId, -1);
}

}  // namespace
