// The device and the frame: clear and read-back, the callback's result, the
// loss states and the restore, the error box per code, the adapter choice
// and the synthesized adapter's outcome.
#include <gtest/gtest.h>

#include <cstring>

#include "base/call_record.h"
#include "engine_support.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_msgqueue.h"

using namespace enginetest;

namespace {

// Runs whole frames through clearing, simulated loss and rebuilding of the device, then checks
// error reports and the choice of adapter. Draw and Restore stand in for the program's callbacks:
// a test sets their results and zeroes their counters, calls gfxFrame, and reads from the counters
// which of them ran. The error code and the simulated loss state are global and outlast a test, so
// the tests that change them put them back at the end. The choice rules are tried on hand-made
// lists and need no device, while the last device test looks at what the real choice left in the
// globals.
int drawCalls = 0, restoreCalls = 0;
bool drawResult = true, restoreResult = true;
bool Draw()
{
    drawCalls++;
    return drawResult;
}
bool Restore()
{
    restoreCalls++;
    return restoreResult;
}

} // namespace

TEST(DeviceFrame, AFrameClearsEveryPixelAndReturnsTheCallbacksResult)
{
    ASSERT_TRUE(TestDevice());
    // The failing result comes last on purpose: the error code checked after the loop is the one
    // left by that frame.
    for (bool result : {true, false}) {
        drawCalls = 0;
        drawResult = result;
        // The code must be clear beforehand, because a code already set is kept, as the
        // BADGEOMETRY frame below shows.
        gfxErrorCode = 0;
        EXPECT_EQ(gfxFrame(0xFF353523, Draw, Restore), result);
        EXPECT_EQ(drawCalls, 1);
        Frame f = ReadFrame();
        ASSERT_EQ(f.w, 1024);
        ASSERT_EQ(f.h, 768);
        // Wrong pixels are counted and checked once, so a bad clear gives one failure and not up
        // to 786432 of them.
        size_t wrong = 0;
        for (uint32_t p : f.px)
            wrong += p != 0xFF353523;
        EXPECT_EQ(wrong, 0u);
    }
    // a failed callback that leaves no shown code ends with a box
    EXPECT_EQ(gfxErrorCode, VOSTERR_BADRENDER2);
    gfxErrorCode = VOSTERR_BADGEOMETRY;
    gfxFrame(0xFF000000, Draw, Restore);
    EXPECT_EQ(gfxErrorCode, VOSTERR_BADGEOMETRY);
    drawResult = true;
    gfxErrorCode = 0;
}

TEST(DeviceFrame, LossStatesDriveTheCallbackAndTheRestore)
{
    ASSERT_TRUE(TestDevice());
    // State 1 draws and state 2 fails without calling either callback. State 3 calls the restore
    // first and draws only if that succeeded. The state stays 3 even then, because the Restore
    // used here rebuilds nothing.
    struct Case {
        int state;
        bool restoreOk;
        bool frameResult;
        int draws, restores, deviceState;
    } cases[] = {
        {1, true, true, 1, 0, 1},
        {2, true, false, 0, 0, 2},
        {3, false, false, 0, 1, 3},
        {3, true, true, 1, 1, 3},
    };
    for (const Case &c : cases) {
        gfxDebugSimulateDeviceLoss(c.state);
        drawCalls = restoreCalls = 0;
        drawResult = true;
        restoreResult = c.restoreOk;
        EXPECT_EQ(gfxFrame(0xFF101010, Draw, Restore), c.frameResult) << c.state;
        EXPECT_EQ(drawCalls, c.draws) << c.state;
        EXPECT_EQ(restoreCalls, c.restores) << c.state;
        EXPECT_EQ(gfxDeviceState, c.deviceState) << c.state;
        // the main loop's check sees the same
        EXPECT_EQ(gfxCheckDevice(), c.state == 1) << c.state;
        // Read a second time because the check in between must leave the state as the frame found
        // it.
        EXPECT_EQ(gfxDeviceState, c.deviceState) << c.state;
    }
    // The simulated loss has to be lifted, or the tests that follow would run on a lost device.
    gfxDebugSimulateDeviceLoss(1);
    EXPECT_TRUE(gfxCheckDevice());
    EXPECT_EQ(gfxDeviceState, 1);
}

TEST(DeviceFrame, TheRestoreRebuildsTheDeviceAndTheCamerasKeepTheirPlace)
{
    ASSERT_TRUE(TestDevice());
    gfxSetCamera(&gfxMainCamera, 3, 4, -10, 1, 0, 2);
    gfxSetCamera(&gfxSecondCamera, -3, 2, -5, 0, 1, 0);
    // These are copies by value, taken before the rebuild, so later changes to the global cameras
    // do not reach them.
    gfxCamera mainBefore = gfxMainCamera, secondBefore = gfxSecondCamera;
    gfxDebugSimulateDeviceLoss(3);
    // The order matters: the old device goes before the new one is made, and the resources are
    // created on the new one. The && chain stops at the first failing step and hands its false to
    // gfxFrame as the restore's result.
    auto rebuild = []() {
        return gfxReleaseDevice() && gfxCreateDevice(PlatGetGameWindow(), 1, true) && gfxCreateResources(1, true);
    };
    EXPECT_TRUE(gfxFrame(0xFF202020, Draw, rebuild));
    EXPECT_TRUE(gfxCheckDevice());   // a new device answers usable
    for (auto pair : {std::make_pair(&mainBefore, &gfxMainCamera), std::make_pair(&secondBefore, &gfxSecondCamera)}) {
        // The comparison is bit for bit, so a place recomputed to merely close values would fail.
        EXPECT_EQ(memcmp(&pair.first->eye, &pair.second->eye, sizeof(gfxVector)), 0);
        EXPECT_EQ(memcmp(&pair.first->target, &pair.second->target, sizeof(gfxVector)), 0);
        EXPECT_EQ(memcmp(&pair.first->up, &pair.second->up, sizeof(gfxVector)), 0);
    }
    // Draw paints nothing, so the clear colour in the middle shows that the rebuilt device really
    // rendered this frame.
    EXPECT_EQ(ReadFrame().at(512, 384), 0xFF202020u);
    // without the keep flag the defaults come back
    gfxSetDefaults(1, false);
    // The eye was placed at z = -10 above, so -2 can only come from the defaults.
    EXPECT_EQ(gfxMainCamera.eye.z, -2.0f);
}

TEST(ErrorBox, EachCodeShowsItsBoxAndClosesOrNot)
{
    ASSERT_TRUE(TestDevice());
    // Three outcomes occur: a box that closes the program, a box alone for code 0, and a bare beep
    // for 16, 22 and 24.
    struct Case {
        int code;
        const char *text;   // nullptr: no box
        bool closes;
    } cases[] = {
        {0, "No Error\n", false},
        {1, "Cant Create D3D\n", true},
        {2, "Memory Error\n", true},
        {6, "Cant Create D3DDevice, try updating video driver.\n", true},
        {10, "Bad Render 2\n", true},
        {15, "Cant Deallocate\n", true},
        {16, nullptr, false},
        {17, "Debug Error 1\n", true},
        {21, "Debug Error 5\n", true},
        {22, nullptr, false},
        {23, "World Texture Create Fails, try updating video driver.\n", true},
        {24, nullptr, false},
    };
    for (const Case &c : cases) {
        // Emptied for every case, or a WM_CLOSE left by the case before would count for this one.
        PlatMsgQueueReset();
        gfxErrorCode = c.code;
        int beeps = PlatBeepCount();
        std::string err = CaptureStderr([] { gfxReportError(); });
        EXPECT_EQ(PlatBeepCount(), beeps + 1) << "every report beeps first: " << c.code;
        // Without a box the captured output must be wholly empty. Code 2, for example, must give
        // "[msgbox] Error: Memory Error" and a line end.
        std::string want = c.text ? std::string("[msgbox] Error: ") + c.text : std::string();
        EXPECT_EQ(err, want) << c.code;
        bool closed = false;
        PlatMsg m;
        // The queue is drained to its end, since the close message may stand behind others.
        while (PlatPeekMessage(&m, true))
            closed = closed || m.message == WM_CLOSE;
        EXPECT_EQ(closed, c.closes) << c.code;
    }
    // every known code has its text, the unknown ones one text
    for (int code = 1; code <= 23; code++) {
        if (code != 16 && code != 22) {
            EXPECT_NE(gfxErrorText(code), "Unknown Error\n") << code;
        }
    }
    EXPECT_EQ(gfxErrorText(16), "Unknown Error\n");
    EXPECT_EQ(gfxErrorText(99), "Unknown Error\n");
    // A result of 0 from rfind with start 0 means the text begins with this prefix. What follows
    // the v is left open.
    EXPECT_EQ(gfxErrorText(13).rfind("Cant Create Vertex Shaders v", 0), 0u);
    gfxErrorCode = 0;
}

namespace {

// A short description that MakeList turns into a gfxAdapter. The finished list points into modes,
// so the description has to outlive the list.
struct FakeAdapter {
    const char *description;
    DWORD devCaps;
    std::vector<gfxDisplayMode> modes;
};

// A list newest first, as the listing builds it: the last given stands first.
gfxAdapter *MakeList(std::vector<FakeAdapter> &fakes, std::vector<gfxAdapter> &store)
{
    // The store gets its full size before any address is taken. Growing it later would move the
    // elements and leave the next pointers dangling.
    store.assign(fakes.size(), gfxAdapter{});
    for (size_t i = 0; i < fakes.size(); i++) {
        gfxAdapter &a = store[i];
        snprintf(a.identifier.Description, sizeof a.identifier.Description, "%s", fakes[i].description);
        a.caps.DevCaps = fakes[i].devCaps;
        // Position i is the same in fakes, in store and in ordinal, which lets a case name the
        // adapter it expects by its index.
        a.ordinal = (uint32_t)i;
        // Written as m + 1 < size because the size is unsigned: with no modes, size - 1 would wrap
        // round to a huge number. The last mode keeps a null next pointer and ends the chain.
        for (size_t m = 0; m + 1 < fakes[i].modes.size(); m++)
            fakes[i].modes[m].next = &fakes[i].modes[m + 1];
        a.modes = fakes[i].modes.empty() ? nullptr : &fakes[i].modes[0];
        a.next = i + 1 < fakes.size() ? &store[i + 1] : nullptr;
    }
    return store.empty() ? nullptr : &store[0];
}

// The next pointer starts null and is filled in by MakeList. Passing hw as false builds the mode
// that the "not hardware-ok" case must reject.
gfxDisplayMode Mode(uint32_t w, uint32_t h, D3DFORMAT f, bool hw = true)
{
    return gfxDisplayMode{nullptr, w, h, 60, f, (uint8_t)hw, 1};
}

} // namespace

TEST(AdapterChoice, TheRulesOfTheChoice)
{
    // Display mode 1 wants a 32-bit mode 1024 wide and mode 2 one 800 wide; with or without alpha
    // both pass. Among adapters the greater DevCaps wins, but only with a fitting mode: 0xFFFFF
    // loses to 0x10400 when it offers just 800x600, and wins once it has 1024x768.
    struct Case {
        const char *name;
        std::vector<FakeAdapter> adapters;
        int displayMode;
        int chosen;          // index in adapters, -1 none
        D3DDEVTYPE type;
        uint32_t width;
    } cases[] = {
        {"16-bit only at 1024", {{"A", 0x10400, {Mode(1024, 768, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_X8R8G8B8)}}}, 1, -1,
         D3DDEVTYPE_HAL, 0},
        {"same list, mode 2", {{"A", 0x10400, {Mode(1024, 768, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_X8R8G8B8)}}}, 2, 0,
         D3DDEVTYPE_HAL, 800},
        {"PerfHUD first", {{"NVIDIA NVPerfHUD", 0x10400, {Mode(1024, 768, D3DFMT_X8R8G8B8)}},
                           {"B", 0x10400, {Mode(1024, 768, D3DFMT_X8R8G8B8)}}}, 1, 0, D3DDEVTYPE_REF, 1024},
        {"greater caps without a mode",
         {{"A", 0x10400, {Mode(1024, 768, D3DFMT_A8R8G8B8)}}, {"B", 0xFFFFF, {Mode(800, 600, D3DFMT_X8R8G8B8)}}}, 1, 0,
         D3DDEVTYPE_HAL, 1024},
        {"greater caps with a mode",
         {{"A", 0x10400, {Mode(1024, 768, D3DFMT_A8R8G8B8)}}, {"B", 0xFFFFF, {Mode(1024, 768, D3DFMT_X8R8G8B8)}}}, 1, 1,
         D3DDEVTYPE_HAL, 1024},
        {"not hardware-ok", {{"A", 0x10400, {Mode(1024, 768, D3DFMT_X8R8G8B8, false)}}}, 1, -1, D3DDEVTYPE_HAL, 0},
        {"unknown display mode", {{"A", 0x10400, {Mode(1024, 768, D3DFMT_X8R8G8B8)}}}, 3, -1, D3DDEVTYPE_HAL, 0},
        {"no adapters", {}, 1, -1, D3DDEVTYPE_HAL, 0},
    };
    // The cases are not const because MakeList writes the links into their mode lists.
    for (Case &c : cases) {
        std::vector<gfxAdapter> store;
        gfxAdapter *list = MakeList(c.adapters, store);
        gfxAdapter *a = nullptr;
        gfxDisplayMode *m = nullptr;
        // No case expects this type, so a successful choice that forgot to set it would be
        // noticed.
        D3DDEVTYPE type = D3DDEVTYPE_SW;
        gfxErrorCode = 0;
        bool ok = gfxChooseAdapter(list, c.displayMode, &a, &m, &type);
        EXPECT_EQ(ok, c.chosen >= 0) << c.name;
        if (c.chosen < 0) {
            EXPECT_EQ(gfxErrorCode, VOSTERR_NODEVICEFOUND) << c.name;
            continue;
        }
        // Addresses are compared, so the choice must return the list's own element and not a copy.
        EXPECT_EQ(a, &store[c.chosen]) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(m->width, c.width) << c.name;
    }
    gfxErrorCode = 0;
}

TEST(AdapterChoice, BehaviourAndCapabilityBits)
{
    D3DCAPS9 caps = {};
    DWORD behaviour, usage;
    bool shortBlend;
    // Each row changes little against the first. Two blend matrices for four sets just the short
    // flag, and shader version 1.0 for 1.1 changes just the behaviour. Without the 0x10000
    // capability all three results change, the short flag even with four matrices.
    struct Case {
        DWORD devCaps, vs, blend, behaviour, usage;
        bool blendShort;
    } cases[] = {
        {0x10400, D3DVS_VERSION(1, 1), 4, 0x44, 0, false},
        {0x10400, D3DVS_VERSION(1, 1), 2, 0x44, 0, true},
        {0x10400, D3DVS_VERSION(1, 0), 4, 0x84, 0, false},
        {0x00400, D3DVS_VERSION(1, 1), 4, 0x24, 16, true},
    };
    for (const Case &c : cases) {
        caps.DevCaps = c.devCaps;
        caps.VertexShaderVersion = c.vs;
        caps.MaxVertexBlendMatrices = c.blend;
        gfxChooseBehaviour(caps, &behaviour, &usage, &shortBlend);
        EXPECT_EQ(behaviour, c.behaviour);
        EXPECT_EQ(usage, c.usage);
        EXPECT_EQ(shortBlend, c.blendShort);
    }
}

TEST(AdapterChoice, TheGLAdapterGivesTheDeviceTheGameExpects)
{
    ASSERT_TRUE(TestDevice());
    EXPECT_EQ(gfxCapsFlags, 0x1F7u);
    EXPECT_STREQ(gfxModeDescription, "(1024x768x32  Z16 B2)");
    EXPECT_EQ(gfxBehaviourFlags, 0x44u);
    EXPECT_EQ(gfxDepthFormat, D3DFMT_D16);
    EXPECT_FALSE(gfxBlendMatricesShort);
    EXPECT_TRUE(gfxNonSquareTextures);
    EXPECT_EQ(gfxPresentParams.BackBufferFormat, D3DFMT_X8R8G8B8);
    ASSERT_NE(gfxAdapters, nullptr);
    EXPECT_EQ(gfxAdapterCount, 1);
    EXPECT_STREQ(gfxAdapters->identifier.Driver, "OpenGL");
    std::vector<std::string> lines;
    gfxHardwareStatusLines(lines);
    ASSERT_EQ(lines.size(), 4u + 6u);
    EXPECT_EQ(lines[0], "HW Status");
    EXPECT_EQ(lines[3], "DevCaps 10400 Depth 80");
    EXPECT_EQ(lines[4], " 640  480 22  60    HW 1 SW 1");
    EXPECT_EQ(lines[9], "1024  768 21  60    HW 1 SW 1");
}

TEST(AdapterChoice, BytesPerPixelTable)
{
    struct Case {
        D3DFORMAT f;
        uint32_t bytes;
    } cases[] = {{D3DFMT_R8G8B8, 3}, {D3DFMT_A8R8G8B8, 4}, {D3DFMT_X8R8G8B8, 4}, {D3DFMT_A2R10G10B10, 4},
                 {D3DFMT_R5G6B5, 2}, {D3DFMT_A4R4G4B4, 2}, {D3DFMT_A8L8, 2},      {(D3DFORMAT)81, 2},
                 {D3DFMT_P8, 1},     {D3DFMT_L8, 1},       {D3DFMT_A16B16G16R16, 8}};
    // Despite its name the function gives the bytes of a whole area: 3 by 5 is 15 pixels, so
    // R8G8B8 must give 45.
    for (const Case &c : cases)
        EXPECT_EQ(gfxBytesPerPixel(c.f, 3, 5), c.bytes * 15) << c.f;
}
