// The office camera: commands, following, flights, the yaw search and the
// guards on viewpoint indices from files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/mem.h"
#include "engine/gfx_camera.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/hardware.h"
#include "model/user.h"
#include "office/camera_commands.h"
#include "office/camera_flights.h"
#include "office/camera_state.h"
#include "office/characters.h"
#include "office/entity_list.h"
#include "office/workspace_table.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_state.h"
#include "screens/screens.h"
#include "shell/game_window.h"
#include "sim/game_pause.h"

static const float DEG = 3.14159265f / 180.0f;

class Camera : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!_hmMemInited)
            memInit(HM_MEM_MAX_POOLS - 1);
        ResetEntityList();
        WorkspaceTableReset();
        EnterpriseFree();
        EnterpriseInit();
        OfficeGridClear();
        OfficeTypeReset();
        OfficeType.site[0] = {0, 240, 300, 0};
        memset(ViewPoints, 0, sizeof ViewPoints);
        ViewPointCount = 0;
        CameraState = {false, false, false, false, false, false, -2, -2, -2, 2, 0, 0, 0, 10, 0, {50, 60, 150}, {50, 0, 80}};
        CameraResetFollowState();
        cameraFrameMs = 41.7f;
        scenarioForceCamera = false;
        shiftDown = controlDown = false;
        currentScreen = 2;
    }
    void TearDown() override { shiftDown = controlDown = false; }

    User *AddUser(int job, int cellX, int cellY, float facing)
    {
        User *u = UserCreate(job, USER_MALE, cellX, cellY, facing, 0, 0, 0, 0, INVALID_ID);
        u->DaysTillAvailable = -1;
        return u;
    }
    void AddViewPoint(float toX, float toZ, bool skip = false, int zoom = 2, float magic = 5)
    {
        ViewPoint &v = ViewPoints[ViewPointCount++];
        v.FromX = toX + 10, v.FromY = 40, v.FromZ = toZ + 60;
        v.ToX = toX, v.ToY = 0, v.ToZ = toZ;
        v.SkipTab = skip;
        v.ZoomLevel = zoom;
        v.MagicHeight = magic;
    }
};

TEST_F(Camera, CameraCommandsChangeZoomHeightAndYawWithinTheirBounds)
{
    struct Case {
        const char *name;
        void (*command)();
        int zoom;
        float magic;
        int zoomAfter;
        float magicAfter;
    };
    const Case cases[] = {
        {"zoom out clamps the height", ZoomOut, 2, 150, 1, 120},
        {"zoom out at the farthest", ZoomOut, 0, 50, 0, 50},
        {"zoom in at the closest", ZoomIn, 4, 50, 4, 50},
        {"zoom in clamps the height", ZoomIn, 2, 150, 3, 111},
        {"zoom in raises to the lower bound", ZoomIn, 3, -30, 4, -9},
        {"raise below the bound", RaiseCamera, 0, 71.5f, 0, 72.5f},
        {"raise at the bound", RaiseCamera, 0, 72, 0, 72},
        {"lower above the bound", LowerCamera, 1, -60.5f, 1, -61.5f},
        {"lower at the bound", LowerCamera, 1, -61, 1, -61},
    };
    for (const Case &c : cases) {
        CameraState.zoomLevel = c.zoom;
        CameraState.magicHeight = c.magic;
        CameraState.cameraViewPointSel = true;
        c.command();
        EXPECT_EQ(CameraState.zoomLevel, c.zoomAfter) << c.name;
        EXPECT_FLOAT_EQ(CameraState.magicHeight, c.magicAfter) << c.name;
    }

    CameraState.targetYaw = 0;
    CameraState.autoTurn = true;
    CameraState.cameraViewPointSel = true;
    RotateCameraLeft();
    EXPECT_NEAR(CameraState.targetYaw, 359 * DEG, 1e-4);
    EXPECT_FALSE(CameraState.autoTurn);
    EXPECT_FALSE(CameraState.cameraViewPointSel);
    RotateCameraRight();
    RotateCameraRight();
    EXPECT_NEAR(CameraState.targetYaw, 1 * DEG, 1e-4);
}

// The office's start view stands at the farthest level's height and
// distance while the state still carries the default level: the zoom keys
// step one level from what is on the screen, out and back the same way.
TEST_F(Camera, ZoomStepsOneLevelFromTheViewOnTheScreen)
{
    gfxCamera saved = gfxMainCamera;
    gfxMainCamera.valid = 1;
    gfxSetCamera(&gfxMainCamera, 50 + 201.5f, 105, 80, 50, 0, 80);
    CameraState.magicHeight = 0;
    UpdateCamera();
    ASSERT_EQ(CameraState.zoomLevel, 2);
    auto distance = [] {
        float dx = CameraState.eye[0] - CameraState.target[0], dz = CameraState.eye[2] - CameraState.target[2];
        return sqrtf(dx * dx + dz * dz);
    };
    EXPECT_NEAR(distance(), 201.5f, 0.01f);
    struct Step {
        void (*command)();
        int level;
        float distance, height;
    };
    const Step steps[] = {{ZoomIn, 1, 123.5f, 63},  {ZoomIn, 2, 78, 38.5f},   {ZoomIn, 3, 39, 19.25f},
                          {ZoomOut, 2, 78, 38.5f},  {ZoomOut, 1, 123.5f, 63}, {ZoomOut, 0, 201.5f, 105},
                          {ZoomOut, 0, 201.5f, 105}};
    for (const Step &s : steps) {
        s.command();
        for (int i = 0; i < 300; i++)
            UpdateCamera();
        EXPECT_EQ(CameraState.zoomLevel, s.level);
        EXPECT_NEAR(distance(), s.distance, 0.05f) << s.level;
        EXPECT_NEAR(CameraState.eye[1] - CameraState.target[1], s.height, 0.05f) << s.level;
        // the office under the view's centre stays there
        EXPECT_NEAR(CameraState.target[0], 50, 1e-3f);
        EXPECT_NEAR(CameraState.target[2], 80, 1e-3f);
    }
    gfxMainCamera = saved;
}

TEST_F(Camera, CameraCommandsPanAlongTheViewAndNeverOutOfTheSite)
{
    // looking along -z: 'w' moves the pair toward -z
    PanCamera('w', 0.5f);
    EXPECT_NEAR(CameraState.target[2], 79.5f, 1e-4);
    EXPECT_NEAR(CameraState.eye[2], 149.5f, 1e-4);
    EXPECT_NEAR(CameraState.target[0], 50.0f, 1e-4);
    controlDown = true;
    PanCamera('d', 0.5f);
    controlDown = false;
    EXPECT_NEAR(CameraState.target[0], 49.9f, 1e-4);

    // a target beyond the site's x bound leaves both points as they were
    CameraState.target[0] = 239.8f;
    CameraState.eye[0] = 239.8f;
    float eye[3], target[3];
    memcpy(eye, CameraState.eye, sizeof eye);
    memcpy(target, CameraState.target, sizeof target);
    CameraState.cameraUserSel = true;
    PanCamera('a', 0.5f);
    EXPECT_EQ(memcmp(eye, CameraState.eye, sizeof eye), 0);
    EXPECT_EQ(memcmp(target, CameraState.target, sizeof target), 0);
    EXPECT_TRUE(CameraState.cameraUserSel);
}

TEST_F(Camera, CameraCommandsTabWrapsBothWaysAndPassesOverSkipTab)
{
    AddViewPoint(30, 30);
    AddViewPoint(60, 30, true);
    AddViewPoint(90, 30);
    CameraState.currentViewPoint = 0;
    NextViewPoint();
    EXPECT_EQ(CameraState.currentViewPoint, 2);
    EXPECT_TRUE(CameraState.cameraViewPointSel);
    NextViewPoint();
    EXPECT_EQ(CameraState.currentViewPoint, 0);
    shiftDown = true;
    NextViewPoint();
    EXPECT_EQ(CameraState.currentViewPoint, 2);
    NextViewPoint();
    EXPECT_EQ(CameraState.currentViewPoint, 0);
    shiftDown = false;

    // when every viewpoint is skipped the round ends on one of them
    for (int i = 0; i < 3; i++)
        ViewPoints[i].SkipTab = 1;
    NextViewPoint();
    EXPECT_EQ(CameraState.currentViewPoint, 1);
}

TEST_F(Camera, CameraCommandsNextSiteWithoutOffsiteOfficesOnlyResetsHeightAndZoom)
{
    AddViewPoint(30, 30);
    CameraState.magicHeight = 40;
    CameraState.zoomLevel = 4;
    CameraState.cameraUserSel = true;
    CameraState.currentViewPoint = 0;
    NextSite();
    EXPECT_FLOAT_EQ(CameraState.magicHeight, 0);
    EXPECT_EQ(CameraState.zoomLevel, 2);
    EXPECT_TRUE(CameraState.cameraUserSel);
    EXPECT_EQ(CameraState.currentSite, 0);
    EXPECT_FLOAT_EQ(CameraState.target[0], 50);
}

TEST_F(Camera, CameraCommandsNextUserVisitsStaffOrWorkersOnly)
{
    User *guard = AddUser(USERJOB_SECURITY, 10, 10, 0);
    User *worker1 = AddUser(USERJOB_ENGINEER, 12, 10, 0);
    User *tech = AddUser(USERJOB_TECH, 14, 10, 0);
    User *worker2 = AddUser(USERJOB_ADMIN, 16, 10, 0);
    User *away = AddUser(USERJOB_MARKETING, 18, 10, 0);
    away->DaysTillAvailable = 3;
    int staff[4], workers[4];
    for (int i = 0; i < 4; i++) {
        CameraNextUser(true, true);
        staff[i] = CameraState.currentSelCameraUser;
    }
    EXPECT_EQ(staff[0], UserGetId(guard));
    EXPECT_EQ(staff[1], UserGetId(tech));
    EXPECT_EQ(staff[2], UserGetId(guard));
    EXPECT_EQ(staff[3], UserGetId(tech));
    EXPECT_TRUE(CameraState.cameraUserSel);
    EXPECT_TRUE(CameraState.autoTurn);
    EXPECT_EQ(CameraState.zoomLevel, 4);
    for (int i = 0; i < 4; i++) {
        CameraNextUser(i < 2, false);
        workers[i] = CameraState.currentSelCameraUser;
    }
    // from the technician on: forward, forward round, back, back
    EXPECT_EQ(workers[0], UserGetId(worker2));
    EXPECT_EQ(workers[1], UserGetId(worker1));
    EXPECT_EQ(workers[2], UserGetId(worker2));
    EXPECT_EQ(workers[3], UserGetId(worker1));

    // not on the office screen: nothing
    currentScreen = 3;
    CameraNextUser(true, false);
    EXPECT_EQ(CameraState.currentSelCameraUser, UserGetId(worker1));
}

TEST_F(Camera, CameraCommandsFocusFirstUserWithNobodyChangesNothing)
{
    CameraState.cameraViewPointSel = true;
    FocusFirstUser();
    EXPECT_TRUE(CameraState.cameraViewPointSel);
    EXPECT_FALSE(CameraState.cameraUserSel);
    User *attacker = AddUser(USERJOB_ATTACKER, 10, 10, 0);
    (void)attacker;
    FocusFirstUser();
    EXPECT_FALSE(CameraState.cameraUserSel);
    User *worker = AddUser(USERJOB_ENGINEER, 12, 10, 0);
    FocusFirstUser();
    EXPECT_TRUE(CameraState.cameraUserSel);
    EXPECT_FALSE(CameraState.cameraViewPointSel);
    // the request waits for the resume (the scenario forces the camera)
    scenarioForceCamera = true;
    ApplyPendingCamera();
    EXPECT_EQ(CameraState.currentSelCameraUser, UserGetId(worker));
}

TEST_F(Camera, CameraFollowTurnsOffTheHeadingByTheClipKind)
{
    const float heading = 30 * DEG;
    struct Case {
        int clipKind;
        float offsetDegrees;
    };
    const Case cases[] = {{4, 20}, {3, 195}, {11, 195}};
    for (const Case &c : cases) {
        User *u = AddUser(USERJOB_ENGINEER, 20, 20, heading);
        u->character->animState = c.clipKind;
        CameraState.zoomLevel = 1;
        CameraFlyToUser(UserGetId(u));
        EXPECT_NEAR(CameraState.targetYaw, heading + c.offsetDegrees * DEG, 1e-4) << c.clipKind;
        EXPECT_EQ(CameraState.zoomLevel, 4);
        EXPECT_TRUE(CameraState.cameraUserSel);
        EXPECT_EQ(CameraState.currentSelCameraUser, UserGetId(u));
    }

    // the target closes on the user's head, frame by frame
    User *u = UserGetById(CameraState.currentSelCameraUser);
    for (int i = 0; i < 200; i++)
        UpdateCamera();
    EXPECT_NEAR(CameraState.target[0], u->character->position[0], 0.01f);
    EXPECT_NEAR(CameraState.target[1], u->character->position[1] + 4, 0.01f);
    EXPECT_NEAR(CameraState.target[2], u->character->position[2], 0.01f);

    // a held user keeps the camera still until it leaves its place
    float before = CameraState.target[0];
    SelectCameraUser(UserGetId(u), 1);
    u->character->position[0] += 0;
    for (int i = 0; i < 5; i++)
        UpdateCamera();
    EXPECT_FLOAT_EQ(CameraState.target[0], before);
}

// A follow begun before the office's first frame (a trigger at the start,
// or while another screen had the player's attention) starts from the view
// on the screen, not from a camera state that never held it: the target
// leaves the start view's target toward the user and closes on its head.
TEST_F(Camera, CameraFollowStartsFromTheViewOnTheScreen)
{
    gfxCamera saved = gfxMainCamera;
    gfxMainCamera.valid = 1;
    const float start[3] = {140, 0, 115};
    gfxSetCamera(&gfxMainCamera, start[0] + 201.5f, 105, start[2], start[0], start[1], start[2]);
    CameraState.eye[0] = CameraState.eye[1] = CameraState.eye[2] = 0;
    CameraState.target[0] = CameraState.target[1] = CameraState.target[2] = 0;
    User *u = AddUser(USERJOB_ENGINEER, 34, 24, 0);
    const float *p = u->character->position;
    CameraFlyToUser(UserGetId(u));
    auto gap = [](const float *a, const float *b) {
        return sqrtf((a[0] - b[0]) * (a[0] - b[0]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    // one smoothed step from the start view's target toward the user
    EXPECT_LT(gap(CameraState.target, start), gap(p, start));
    EXPECT_LT(gap(CameraState.target, p), gap(p, start));
    EXPECT_NEAR(gfxMainCamera.target.x, CameraState.target[0], 1e-3f);
    for (int i = 0; i < 200; i++)
        UpdateCamera();
    EXPECT_NEAR(CameraState.target[0], p[0], 0.01f);
    EXPECT_NEAR(CameraState.target[2], p[2], 0.01f);
    EXPECT_NEAR(gfxMainCamera.target.z, p[2], 0.01f);
    gfxMainCamera = saved;
}

// The follow's smoothing goes by the game clock: at speed 128 a frame of
// 20 ms (a batch game's, where a trigger's follow lasts a few frames) brings
// the camera onto a walking user within two frames and holds it there; at
// speed 1, and paused at any speed, a frame smooths by frame ms / 300 as in
// play.
TEST_F(Camera, CameraFollowKeepsUpWithTheGameClockAtAnySpeed)
{
    bool paused = gamePaused;
    cameraFrameMs = 20;
    struct Case {
        int speed;
        bool paused;
        float firstStep;   // the share of the way the first frame goes
    };
    const Case cases[] = {{128, false, 1.0f}, {1, false, 20.0f / 300}, {128, true, 20.0f / 300}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        GameClock.timeCompression = c.speed;
        gamePaused = c.paused;
        CameraState.target[0] = 50, CameraState.target[1] = 0, CameraState.target[2] = 80;
        User *u = AddUser(USERJOB_ENGINEER, 34, 24, 0);
        float *p = u->character->position;
        const float from = CameraState.target[0];
        CameraFlyToUser(UserGetId(u));
        EXPECT_NEAR((CameraState.target[0] - from) / (p[0] - from), c.firstStep, 1e-3f);
        if (c.speed == 1 || c.paused)
            continue;
        // a walk of one step a frame, the camera's target on the user's head
        for (int i = 0; i < 30; i++) {
            p[0] += 0.4f;
            UpdateCamera();
            EXPECT_NEAR(CameraState.target[0], p[0], 0.01f) << i;
            EXPECT_NEAR(CameraState.target[2], p[2], 0.01f) << i;
        }
    }
    gamePaused = paused;
    GameClock.timeCompression = 1;
}

TEST_F(Camera, ViewPointFlightConvergesAndTakesTheViewpointsZoomAndHeight)
{
    AddViewPoint(120, 90, false, 1, 33);
    CameraState.currentViewPoint = 0;
    CameraState.cameraViewPointSel = true;
    CameraState.zoomLevel = 3;
    int frames = 0;
    bool magicTaken = false;
    while (CameraState.cameraViewPointSel && frames < 1000) {
        UpdateCamera();
        if (CameraState.magicHeight == 33)
            magicTaken = true;
        frames++;
    }
    EXPECT_FALSE(CameraState.cameraViewPointSel);
    EXPECT_LT(frames, 1000);
    EXPECT_TRUE(magicTaken);
    EXPECT_EQ(CameraState.zoomLevel, 1);
    const ViewPoint &v = ViewPoints[0];
    EXPECT_NEAR(CameraState.eye[0], v.FromX, 0.001f);
    EXPECT_NEAR(CameraState.eye[1], v.FromY, 0.001f);
    EXPECT_NEAR(CameraState.eye[2], v.FromZ, 0.001f);
    EXPECT_NEAR(CameraState.target[0], v.ToX, 0.001f);
    EXPECT_NEAR(CameraState.target[2], v.ToZ, 0.001f);
    // the yaw of the last pair: the eye stands toward +x, +z of the target
    EXPECT_NEAR(CameraState.cameraAngle, atan2f(10, 60), 0.01f);
}

TEST_F(Camera, ViewPointFlightIndicesFromFilesOutsideTheViewpointsMoveNothing)
{
    AddViewPoint(120, 90);
    AddViewPoint(150, 90);
    float eye[3];
    memcpy(eye, CameraState.eye, sizeof eye);

    // a saved game's current viewpoint 12
    CameraState.currentViewPoint = 12;
    CameraState.cameraViewPointSel = true;
    UpdateCamera();
    EXPECT_FALSE(CameraState.cameraViewPointSel);
    EXPECT_EQ(memcmp(eye, CameraState.eye, sizeof eye), 0);
    ApplyViewPoint(true);
    EXPECT_EQ(CameraState.zoomLevel, 2);

    scenarioForceCamera = true;
    SetPendingCameraViewPoint(12, -2);
    ApplyPendingCamera();
    EXPECT_FALSE(CameraState.cameraViewPointSel);

    GoToViewPoint(12);
    GoToViewPoint(-1);
    EXPECT_EQ(CameraState.currentViewPoint, 12);
    EXPECT_FALSE(CameraState.cameraViewPointSel);

    // Tab from the bad index starts again at the first viewpoint
    NextViewPoint();
    EXPECT_EQ(CameraState.currentViewPoint, 1);
}

TEST_F(Camera, CameraFollowApplyPendingNeedsForceCamera)
{
    User *u = AddUser(USERJOB_ENGINEER, 20, 20, 0);
    SetPendingCameraUser(UserGetId(u));
    ApplyPendingCamera();
    EXPECT_FALSE(CameraState.cameraUserSel);
    scenarioForceCamera = true;
    ApplyPendingCamera();
    EXPECT_TRUE(CameraState.cameraUserSel);
}

// Walls in every cell whose centre lies between inner and outer world
// units of (x, z).
static void WallRing(float x, float z, float inner, float outer)
{
    for (int cx = 0; cx < OFFICE_GRID_SIZE; cx++)
        for (int cy = 0; cy < OFFICE_GRID_SIZE; cy++) {
            float dx = CellToWorld(cx) - x, dz = CellToWorld(cy) - z;
            float d = sqrtf(dx * dx + dz * dz);
            if (d >= inner && d <= outer)
                OfficeGridSetWall(cx, cy, GRID_WALL_LOW_X);
        }
}

TEST_F(Camera, YawSearchTurnsByWholeDegreesUntilTheWallIsClear)
{
    User *u = AddUser(USERJOB_ENGINEER, 30, 30, 0);
    u->character->animState = 3;
    const float x = u->character->position[0], z = u->character->position[2];
    // a wall row behind the user (yaw 195 degrees from heading 0 looks
    // toward -z, slightly toward -x)
    for (int cx = 20; cx <= 40; cx++)
        OfficeGridSetWall(cx, 26, GRID_WALL_LOW_Y);
    const float start = 195 * DEG;
    ASSERT_TRUE(SegmentBlocked(x, z, x + sinf(start) * 18, z + cosf(start) * 18));
    CameraState.autoTurn = true;
    CameraFlyToUser(UserGetId(u));
    float yaw = CameraState.targetYaw;
    EXPECT_FALSE(SegmentBlocked(x, z, x + sinf(yaw) * 18, z + cosf(yaw) * 18));
    float steps = (start - yaw) / DEG;
    if (steps < -180)
        steps += 360;
    if (steps > 180)
        steps -= 360;
    EXPECT_NEAR(steps, roundf(steps), 0.01f);
    EXPECT_GE(fabsf(steps), 1.0f);
    EXPECT_FLOAT_EQ(CameraState.magicHeight, 5);
    EXPECT_EQ(CameraState.zoomLevel, 4);

    // walls all round between 9 and 18 units: only the halved radius clears
    OfficeGridClear();
    WallRing(x, z, 12, 16);
    CameraFlyToUser(UserGetId(u));
    EXPECT_FLOAT_EQ(CameraState.magicHeight, 20);
}

TEST_F(Camera, CameraCommandsRefuseAFlightToAComputerOnNoWorkspace)
{
    HardwareInit();
    static const float angles[3] = {0, 0, 0};
    Computer *c = ComputerCreate(0, 0, 20, 20, 0, 0, 0, angles);
    ASSERT_NE(c, nullptr);
    CameraState.cameraComputerSel = true;
    EXPECT_FALSE(CameraToComputer(c));
    EXPECT_FALSE(CameraState.cameraComputerSel);
    EXPECT_EQ(CameraState.currentSelCameraComputer, -2);
    CameraNextComputer(true);
    EXPECT_FALSE(CameraState.cameraComputerSel);
}

TEST_F(Camera, TurnCameraAngleStepsSmallTurnsAndJumpsLargeOnes)
{
    struct Case {
        float angle, target, after;
    };
    const Case cases[] = {
        {1.0f, 1.005f, 1.0f},                  // within 0.01: nothing
        {1.0f, 1.1f, 1.005f},                  // small: a step toward it
        {1.1f, 1.0f, 1.095f},
        {0.002f, 6.27f, 6.28318530718f - 0.003f}, // across 0, the short way down
        {1.0f, 2.0f, 2.0f},                    // 15 degrees or more: at once
    };
    for (const Case &c : cases) {
        CameraState.cameraAngle = c.angle;
        CameraState.targetYaw = c.target;
        TurnCameraAngle();
        EXPECT_NEAR(CameraState.cameraAngle, c.after, 1e-4) << c.angle << " -> " << c.target;
    }
}
