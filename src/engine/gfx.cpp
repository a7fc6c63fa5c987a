// The device and the frame: adapters and their modes, the choice of adapter,
// mode, depth format and vertex processing, device creation and release,
// loss and restore, one frame, the error code and its box, the hardware
// status lines, the per-frame counters and the device wrappers.
#include "engine/gfx.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/call_record.h"
#include "base/debug.h"
#include "base/idstack.h"
#include "base/mem.h"
#include "platform/plat_file.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_window.h"
#include "base/fatal.h"

// Brings up a Direct3D 9 style device and runs its frames. gfxInit lists adapters and modes,
// gfxCreateDevice picks from those lists and creates the device, and gfxCreateResources then fills
// the banks and defaults; gfxShutdown undoes this with the device released before the lists and
// the interface. gfxFrame tests the device, restores it if needed, clears, calls the draw callback
// and presents. The globals here are shared state: failures leave their reason in gfxErrorCode for
// gfxReportError, and the gfxCurrent values remember what is set on the device.
int gfxErrorCode = 0;
uint32_t gfxCapsFlags = 0;
int gfxDeviceState = 0;
IDirect3D9 *gfxD3D = nullptr;
IDirect3DDevice9 *gfxDevice = nullptr;
D3DPRESENT_PARAMETERS gfxPresentParams;
DWORD gfxBehaviourFlags = 0;
DWORD gfxUsageExtra = 0;
bool gfxBlendMatricesShort = false;
bool gfxNonSquareTextures = false;
D3DFORMAT gfxDepthFormat = D3DFMT_UNKNOWN;
char gfxModeDescription[64];
bool gfxDeviceCreated = false;
double gfxTextureMemory = 0;
// -1, or null for the two pointers below, means that nothing is known to be set. ResetGlobals
// returns to this, since a new device has none of the old bindings.
int gfxCurrentTexture[2] = {-1, -1};
int gfxCurrentVertexDecl = -1;
int gfxCurrentPalette = -1;
void *gfxCurrentStateBlock = nullptr;
const void *gfxCurrentMaterial = nullptr;
gfxFrameStatsRec gfxFrameStats;
gfxAdapter *gfxAdapters = nullptr;
int gfxAdapterCount = 0;
bool gfxSimulateInitFailure = false;
bool gfxSimulateFontFailure = false;

static PlatHwnd gfxWindow = nullptr;
// Used for windowed back buffers and texture format checks; this default stays when the desktop
// mode cannot be read.
static D3DFORMAT desktopFormat = D3DFMT_X8R8G8B8;
static uint64_t framesPresented = 0;
static std::string screenshotPath;
// Counted from 1, so 0 means that no screenshot is wanted.
static uint64_t screenshotFrame = 0;
static bool framesUnseen = false;

void gfxResetFrameStats() { memset(&gfxFrameStats, 0, sizeof gfxFrameStats); }
int gfxGetErrorCode() { return gfxErrorCode; }
void gfxSetErrorCode(int code) { gfxErrorCode = code; }
uint64_t gfxFramesPresented() { return framesPresented; }

static void Beep() { PlatBeep(); }

// OV_SCREENSHOT=<file>:<frame>: the frame (counted from 1) is written as a TGA.
static void ReadScreenshotSetting()
{
    // Cleared first, so that a second gfxInit does not keep the request of the first.
    screenshotPath.clear();
    screenshotFrame = 0;
    const char *v = getenv("OV_SCREENSHOT");
    if (!v || !*v)
        return;
    // The last colon splits the setting, so the path may hold colons itself: "C:/a.tga:12" gives
    // the path "C:/a.tga" and frame 12.
    const char *colon = strrchr(v, ':');
    char *end = nullptr;
    long long n = colon ? strtoll(colon + 1, &end, 10) : 0;
    // Refuses an empty path, a missing number, text behind the number and frames below 1.
    if (!colon || colon == v || !end || end == colon + 1 || *end || n <= 0) {
        fprintf(stderr, "OV_SCREENSHOT ignored: \"%s\" is not <file>:<frame>\n", v);
        return;
    }
    screenshotPath.assign(v, colon - v);
    screenshotFrame = (uint64_t)n;
}

// ---- adapters ----
static void FreeAdapters()
{
    // The mode lists hang off the adapters, so they must go while the adapter nodes still exist.
    for (gfxAdapter *a = gfxAdapters; a; a = a->next)
        gfxListFree((gfxListLink **)&a->modes);
    gfxListFree((gfxListLink **)&gfxAdapters);
    gfxAdapterCount = 0;
}

static bool EnumAdapters()
{
    FreeAdapters();
    D3DDISPLAYMODE desktop;
    if (D3D_SUCCEEDED(gfxD3D->GetAdapterDisplayMode(0, &desktop)))
        desktopFormat = desktop.Format;
    static const D3DFORMAT formats[6] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A2R10G10B10,
                                         D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};
    uint32_t count = gfxD3D->GetAdapterCount();
    for (uint32_t ordinal = 0; ordinal < count; ordinal++) {
        if (!gfxListPush((gfxListLink **)&gfxAdapters, sizeof(gfxAdapter) - sizeof(gfxListLink))) {
            gfxErrorCode = VOSTERR_NOELEMENTLINK;
            return false;
        }
        // The node just pushed is at the head, so adapters end up listed in reverse order of their
        // ordinals.
        gfxAdapter *a = gfxAdapters;
        if (D3D_FAILED(gfxD3D->GetAdapterIdentifier(ordinal, 0, &a->identifier))) {
            Beep();
            continue;
        }
        a->ordinal = ordinal;
        gfxAdapterCount++;
        bool anyHardware = false, anyMode = false;
        // Points at the link to fill next, first the list head and then the next field of the last
        // mode, so modes are appended without walking the list.
        gfxDisplayMode **tail = &a->modes;
        for (D3DFORMAT f : formats) {
            uint32_t modes = gfxD3D->GetAdapterModeCount(ordinal, f);
            for (uint32_t m = 0; m < modes; m++) {
                D3DDISPLAYMODE mode;
                if (D3D_FAILED(gfxD3D->EnumAdapterModes(ordinal, f, m, &mode))) {
                    Beep();
                    continue;
                }
                // One unsigned test for widths from 640 to 1024: 800 gives 160 and passes, while
                // 320 wraps round to a huge number and is skipped.
                if (mode.Width - 640u > 384u)
                    continue;
                // kept in the order listed
                gfxListLink *link = nullptr;
                // Pushing onto an empty link gives a single node, which is then hung on the tail.
                if (!gfxListPush(&link, sizeof(gfxDisplayMode) - sizeof(gfxListLink))) {
                    gfxErrorCode = VOSTERR_NOELEMENTLINK;
                    return false;
                }
                gfxDisplayMode *dm = (gfxDisplayMode *)link;
                dm->width = mode.Width;
                dm->height = mode.Height;
                dm->refresh = mode.RefreshRate;
                dm->format = f;
                // Display and back buffer use the same format, and the final 0 asks about full
                // screen.
                dm->hardwareOk = D3D_SUCCEEDED(gfxD3D->CheckDeviceType(ordinal, D3DDEVTYPE_HAL, f, f, 0));
                dm->referenceOk = D3D_SUCCEEDED(gfxD3D->CheckDeviceType(ordinal, D3DDEVTYPE_REF, f, f, 0));
                *tail = dm;
                tail = &dm->next;
                anyMode = true;
                anyHardware = anyHardware || dm->hardwareOk;
            }
        }
        bool caps = false;
        // The hardware caps count only if some listed mode works in hardware; otherwise the
        // reference device is asked.
        if (anyHardware && D3D_SUCCEEDED(gfxD3D->GetDeviceCaps(ordinal, D3DDEVTYPE_HAL, &a->caps))) {
            a->deviceType = D3DDEVTYPE_HAL;
            caps = true;
        } else if (D3D_SUCCEEDED(gfxD3D->GetDeviceCaps(ordinal, D3DDEVTYPE_REF, &a->caps))) {
            a->deviceType = D3DDEVTYPE_REF;
            caps = true;
        }
        // Such an adapter stays in the list and only drops out of the count, so gfxAdapterCount
        // can be smaller than the number of nodes.
        if (!caps || !anyMode)
            gfxAdapterCount--;
    }
    if (gfxAdapterCount <= 0) {
        gfxErrorCode = VOSTERR_NODEVICEFOUND;
        return false;
    }
    return true;
}

// Picks the adapter with the numerically highest DevCaps among those with a fitting hardware mode.
// The outputs are written only on success.
bool gfxChooseAdapter(gfxAdapter *adapters, int displayMode, gfxAdapter **outAdapter, gfxDisplayMode **outMode,
                      D3DDEVTYPE *outType)
{
    gfxAdapter *chosen = nullptr;
    gfxDisplayMode *chosenMode = nullptr;
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    // Only modes 1 and 2 have a size. Any other value leaves 0, which the test on w below refuses,
    // so the search ends with VOSTERR_NODEVICEFOUND.
    uint32_t w = displayMode == 1 ? 1024 : displayMode == 2 ? 800 : 0;
    uint32_t h = displayMode == 1 ? 768 : displayMode == 2 ? 600 : 0;
    for (gfxAdapter *a = adapters; a; a = a->next) {
        // Looks at the adapter chosen in an earlier pass, so it takes effect only when another
        // adapter follows in the list. That adapter is then kept, with the reference type.
        if (chosen && strcmp(chosen->identifier.Description, "NVIDIA NVPerfHUD") == 0) {
            type = D3DDEVTYPE_REF;
            break;
        }
        // On equal DevCaps the earlier adapter stays.
        if (chosen && a->caps.DevCaps <= chosen->caps.DevCaps)
            continue;
        for (gfxDisplayMode *m = a->modes; m; m = m->next) {
            // The first match wins, so among several refresh rates of one size the one listed
            // first is used.
            if (m->hardwareOk && (m->format == D3DFMT_X8R8G8B8 || m->format == D3DFMT_A8R8G8B8) && w &&
                m->width == w && m->height == h) {
                chosen = a;
                chosenMode = m;
                break;
            }
        }
    }
    if (!chosen) {
        gfxErrorCode = VOSTERR_NODEVICEFOUND;
        return false;
    }
    *outAdapter = chosen;
    *outMode = chosenMode;
    *outType = type;
    return true;
}

void gfxChooseBehaviour(const D3DCAPS9 &caps, DWORD *behaviour, DWORD *usageExtra, bool *blendShort)
{
    bool hwtl = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    // The low word of the version holds major and minor, so 0x0101 is 1.1. Below that, a card with
    // hardware transform gets mixed processing; without hardware transform the CPU does all of it.
    if (hwtl && (caps.VertexShaderVersion & 0xFFFF) >= 0x0101) {
        *behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        *usageExtra = 0;
        *blendShort = caps.MaxVertexBlendMatrices < 3;
    } else if (hwtl) {
        *behaviour = D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        *usageExtra = 0;
        *blendShort = caps.MaxVertexBlendMatrices < 3;
    } else {
        *behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        *usageExtra = D3DUSAGE_SOFTWAREPROCESSING;
        *blendShort = true;
    }
}

// Packs what the renderer asks about into one word. Shader bits add up: vertex and pixel shaders
// of 1.1 with DXT5 give 0x10 + 0x20 + 0x40 + 0x80 + 0x100 + 0x200 = 0x3F0.
uint32_t gfxCapsFromDevice(const D3DCAPS9 &caps, bool dxt5, bool p8)
{
    uint32_t f = 0;
    if (caps.DevCaps & D3DDEVCAPS_DRAWPRIMTLVERTEX)
        f |= 0x1;
    if (caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP)
        f |= 0x2;
    // Set only if the card has a comparison besides NEVER and ALWAYS, as those two alone cannot
    // test alpha.
    if (caps.AlphaCmpCaps & ~(DWORD)(D3DPCMPCAPS_NEVER | D3DPCMPCAPS_ALWAYS))
        f |= 0x4;
    if (caps.VertexProcessingCaps & D3DVTXPCAPS_TWEENING)
        f |= 0x8;
    uint32_t vs = caps.VertexShaderVersion & 0xFFFF, ps = caps.PixelShaderVersion & 0xFFFF;
    f |= 0x10;
    if (vs >= 0x0100)
        f |= 0x20;
    if (vs >= 0x0101)
        f |= 0x40;
    if (ps >= 0x0100)
        f |= 0x80;
    if (ps >= 0x0101)
        f |= 0x100;
    if (dxt5)
        f |= 0x200;
    if (p8)
        f |= 0x400;
    return f;
}

static bool ChooseDepthFormat(gfxAdapter *a, D3DDEVTYPE type, D3DFORMAT format)
{
    // 16 bits are tried before 32. The format must exist as a depth surface and also work with
    // this colour format; gfxDepthFormat changes only when both hold.
    for (D3DFORMAT depth : {D3DFMT_D16, D3DFMT_D32}) {
        if (D3D_SUCCEEDED(gfxD3D->CheckDeviceFormat(a->ordinal, type, format, D3DUSAGE_DEPTHSTENCIL,
                                                    D3DRTYPE_SURFACE, depth)) &&
            D3D_SUCCEEDED(gfxD3D->CheckDepthStencilMatch(a->ordinal, type, format, format, depth))) {
            gfxDepthFormat = depth;
            return true;
        }
    }
    gfxErrorCode = VOSTERR_NOZBUFFER;
    return false;
}

// Needs gfxD3D and the adapter list from gfxInit. Device parameters, behaviour flags and caps are
// left in globals for the rest of the engine.
bool gfxCreateDevice(PlatHwnd window, int displayMode, bool windowed)
{
    if (!gfxD3D || !gfxAdapters) {
        gfxErrorCode = VOSTERR_NODEVICEFOUND;
        return false;
    }
    gfxAdapter *adapter;
    gfxDisplayMode *mode;
    D3DDEVTYPE type;
    // The reason for a failure is already in gfxErrorCode, here and for the depth format.
    if (!gfxChooseAdapter(gfxAdapters, displayMode, &adapter, &mode, &type))
        return false;
    if (!ChooseDepthFormat(adapter, type, mode->format))
        return false;
    gfxChooseBehaviour(adapter->caps, &gfxBehaviourFlags, &gfxUsageExtra, &gfxBlendMatricesShort);
    gfxNonSquareTextures = (adapter->caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) == 0;
    D3DPRESENT_PARAMETERS &pp = gfxPresentParams;
    memset(&pp, 0, sizeof pp);
    pp.BackBufferFormat = mode->format;
    pp.hDeviceWindow = window;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = gfxDepthFormat;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.FullScreen_RefreshRateInHz = mode->refresh;
    D3DDEVTYPE createType = type;
    // In a window the back buffer follows the desktop format, its zero size means the size of the
    // window, and Direct3D requires a refresh rate of 0. Full screen takes size and rate from the
    // chosen mode and asks for the hardware type whatever gfxChooseAdapter returned.
    if (windowed) {
        pp.BackBufferCount = 1;
        pp.Windowed = 1;
        pp.BackBufferFormat = desktopFormat;
        pp.FullScreen_RefreshRateInHz = 0;
    } else {
        pp.BackBufferCount = 2;
        pp.BackBufferWidth = mode->width;
        pp.BackBufferHeight = mode->height;
        createType = D3DDEVTYPE_HAL;
    }
    Gl9Device *dev = nullptr;
    if (D3D_FAILED(gfxD3D->CreateDevice(adapter->ordinal, createType, window, gfxBehaviourFlags, &pp, &dev))) {
        gfxErrorCode = VOSTERR_NOCREATEDEVICE;
        debugPrint("GFX:VOSTERR_NOCREATEDEVICE\n");
        return false;
    }
    gfxDevice = dev;
    // The setting may have been made before there was a device, so each new one is told.
    gfxDevice->SetFramesUnseen(framesUnseen);
    D3DCAPS9 caps;
    if (D3D_FAILED(gfxDevice->GetDeviceCaps(&caps))) {
        gfxErrorCode = VOSTERR_NOCREATEDEVICE;
        return false;
    }
    // the layer's own parameters: the back buffer it made
    if (!pp.BackBufferWidth) {
        // Gives readers of gfxPresentParams a size even when the device filled in none.
        pp.BackBufferWidth = 1024;
        pp.BackBufferHeight = 768;
    }
    // Full screen at 1024 x 768 in X8R8G8B8 with D16 reads "(1024x768x32  Z16 B3)": the last
    // number is the two back buffers plus the front buffer.
    snprintf(gfxModeDescription, sizeof gfxModeDescription, "(%dx%dx%d  Z%d B%d)", (int)mode->width,
             (int)mode->height, mode->format == D3DFMT_X8R8G8B8 ? 32 : 0,
             gfxDepthFormat == D3DFMT_D16 ? 16 : gfxDepthFormat == D3DFMT_D32 ? 32 : 0, (int)pp.BackBufferCount + 1);
    bool dxt5 = D3D_SUCCEEDED(gfxD3D->CheckDeviceFormat(adapter->ordinal, type, desktopFormat, 0,
                                                        D3DRTYPE_TEXTURE, D3DFMT_DXT5));
    bool p8 = D3D_SUCCEEDED(
        gfxD3D->CheckDeviceFormat(adapter->ordinal, type, desktopFormat, 0, D3DRTYPE_TEXTURE, D3DFMT_P8));
    // Built from the caps of the created device, not from those stored with the adapter.
    gfxCapsFlags = gfxCapsFromDevice(caps, dxt5, p8);
    gfxDeviceCreated = true;
    return true;
}

static void ResetGlobals()
{
    gfxCapsFlags = 0;
    gfxDeviceCreated = false;
    gfxCurrentTexture[0] = gfxCurrentTexture[1] = -1;
    gfxCurrentStateBlock = nullptr;
    gfxCurrentVertexDecl = -1;
    gfxCurrentPalette = -1;
    gfxCurrentMaterial = nullptr;
}

// The geometry and texture banks, the light list, the pick buffers and
// default declarations, then the cameras and default states.
bool gfxCreateResources(int displayMode, bool keepCamera)
{
    // Evaluated left to right and stopped at the first failure, so the later steps do not run
    // without the earlier ones.
    if (!geoBankInit() || !texBankInit() || !lightFreeAll() || !gfxCreatePickBuffers())
        return false;
    stackInit();
    return gfxSetDefaults(displayMode, keepCamera);
}

// Releases what lives on the device and then the device. False means that a bank could not be
// freed or that references remain; gfxDevice is then still set.
bool gfxReleaseDevice()
{
    bool banks = true;
    // The free call stands before "&& banks", so the texture bank is freed even if the geometry
    // bank failed.
    if (geoBankReady())
        banks = geoBankFree() && banks;
    if (texAllocated)
        banks = texBankFree() && banks;
    // what lives on the device goes with it
    renderQueueDiscard();
    gfxForgetVertexDecls();
    gfxFreeStateBlocks();
    if (!banks)
        return false;
    gfxErrorCode = VOSTERR_NODEALLOCATE;
    if (gfxDevice) {
        // Release returns the references left. If there are some, the pointer is kept so that
        // gfxShutdown can drop them.
        if (gfxDevice->Release() != 0)
            return false;
        gfxDevice = nullptr;
    }
    ResetGlobals();
    return true;
}

bool gfxInit(int, PlatHwnd window, bool windowed)
{
    RecordCall("gfxInit");
    // Refused before anything is created, so there is nothing to undo.
    if (!window || gfxSimulateInitFailure)
        return false;
    gfxWindow = window;
    ReadScreenshotSetting();
    framesPresented = 0;
    gfxD3D = Gl9Create(window, D3D_SDK_VERSION);
    if (!gfxD3D) {
        gfxErrorCode = VOSTERR_NOCREATED3D;
        return false;
    }
    if (!gfxPoolCreate()) {
        gfxErrorCode = VOSTERR_MEMORY;
        return false;
    }
    IDStackPoolInit();
    if (!EnumAdapters())
        return false;
    // Mode 1 is 1024 x 768, the size gfxChooseAdapter looks for.
    if (gfxCreateDevice(window, 1, windowed))
        gfxCreateResources(1, false);
    // True says that a device exists; the result of gfxCreateResources is not part of it.
    return gfxDevice != nullptr;
}

bool gfxShutdown()
{
    RecordCall("gfxShutdown");
    gfxReleaseDevice();
    if (gfxDevice) {   // still referenced elsewhere: let it go all the same
        while (gfxDevice->Release() != 0) {
        }
        gfxDevice = nullptr;
        ResetGlobals();
    }
    FreeAdapters();
    // The memory system or the pool may already be gone by now, so each step down to the created
    // flag is tested before the pool is destroyed.
    if (gfxPoolId() >= 0 && _hmMemInited && gfxPoolId() < _hmMemMaxPools && _hmMemPools[gfxPoolId()].created)
        memDestroyPool(gfxPoolId());
    // Forgets the id in either case, so that a later gfxInit starts with a new pool.
    gfxPoolForget();
    if (gfxD3D) {
        gfxD3D->Release();
        gfxD3D = nullptr;
    }
    gfxDeviceState = 0;
    gfxErrorCode = VOSTERR_DEBUG1;
    gfxWindow = nullptr;
    framesUnseen = false;
    return true;
}

void gfxDebugSimulateDeviceLoss(int state)
{
    if (gfxDevice)
        gfxDevice->SimulateState(state);
}

// Sets gfxDeviceState to 1 for a working device, 2 for a lost one and 3 for one that can be reset.
// With no device, or on another error, it returns true and leaves the state alone.
bool gfxCheckDevice()
{
    if (!gfxDevice)
        return true;
    HRESULT hr = gfxDevice->TestCooperativeLevel();
    if (hr == D3D_OK) {
        gfxDeviceState = 1;
        return true;
    }
    if (hr == D3DERR_DEVICELOST) {
        gfxDeviceState = 2;
        return false;
    }
    if (hr == D3DERR_DEVICENOTRESET) {
        gfxDeviceState = 3;
        return false;
    }
    return true;
}

// False when the frame could not be drawn or presented, or when draw itself returned false. The
// restore callback runs only once the device can be reset, not while it is still lost.
bool gfxFrame(uint32_t clearColour, gfxCallback draw, gfxCallback restore)
{
    // Without a device the result is an error that matches none of the named cases, so the last
    // state decides below: 0 and 2 give up, 3 tries the restore again.
    HRESULT hr = gfxDevice ? gfxDevice->TestCooperativeLevel() : D3DERR_INVALIDCALL;
    bool restoreNow = false;
    if (hr == D3DERR_DEVICELOST) {
        gfxDeviceState = 2;
        return false;
    } else if (hr == D3DERR_DEVICENOTRESET) {
        gfxDeviceState = 3;
        restoreNow = true;
    } else if (hr == D3D_OK) {
        gfxDeviceState = 1;
    } else if (gfxDeviceState == 0 || gfxDeviceState == 2) {
        return false;
    } else if (gfxDeviceState == 3) {
        restoreNow = true;
    }
    if (restoreNow && restore && !restore())
        return false;
    // Tested after the restore, which may have replaced or dropped the device.
    if (!gfxDevice)
        return false;
    gfxResetFrameStats();
    if (D3D_FAILED(gfxDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0)) ||
        D3D_FAILED(gfxDevice->BeginScene())) {
        gfxErrorCode = VOSTERR_BADRENDER1;
        return false;
    }
    // A false result does not end the frame early: EndScene must still match BeginScene, and what
    // was drawn is presented.
    bool result = draw ? draw() : true;
    if (D3D_FAILED(gfxDevice->EndScene()) || D3D_FAILED(gfxDevice->Present(nullptr, nullptr, nullptr, nullptr))) {
        gfxErrorCode = VOSTERR_BADRENDER1;
        return false;
    }
    framesPresented++;
    // The count has just gone up, so frame 1 is the first one presented. A failed write is
    // reported but does not fail the frame.
    if (screenshotFrame && framesPresented == screenshotFrame && !gfxWriteScreenshot(screenshotPath.c_str()))
        fprintf(stderr, "OV_SCREENSHOT: could not write %s\n", screenshotPath.c_str());
    // Makes the next frame set its vertex declaration again instead of taking the old one as still
    // set.
    gfxCurrentVertexDecl = -1;
    // a failed frame always ends with a box
    if (!result && (gfxErrorCode == 0 || gfxErrorCode == 16 || gfxErrorCode == 22 || gfxErrorCode > 23))
        gfxErrorCode = VOSTERR_BADRENDER2;
    // A specific code left by draw is kept. The codes replaced above are those for which
    // gfxReportError would show no box or only a warning.
    return result;
}

std::string gfxErrorText(int code)
{
    // Indexed by the error code. Entry 13 holds a %s, which is why that code has its own branch
    // below.
    static const char *texts[24] = {
        "No Error\n", "Cant Create D3D\n", "Memory Error", "Cant Add Element Link (Memory Err)\n",
        "Cant Find Suitable Graphics Device, try updating video driver.\n",
        "Graphics Device Too Weak, try updating video driver.\n",
        "Cant Create D3DDevice, try updating video driver.\n", "Cant Create Z Buffer\n", "Device Lost\n",
        "Bad Render 1\n", "Bad Render 2\n", "Bad Render 3\n", "Cant Create Standard Font\n",
        "Cant Create Vertex Shaders v%s\n", "Bad Geometry\n", "Cant Deallocate\n", "Unknown Error\n",
        "Debug Error 1\n", "Debug Error 2\n", "Debug Error 3\n", "Debug Error 4\n", "Debug Error 5\n",
        "Unknown Error\n", "World Texture Create Fails, try updating video driver.\n"};
    char buf[100];
    if (code < 0 || code > 23)
        snprintf(buf, sizeof buf, "Unknown Error\n");
    else if (code == 13)
        snprintf(buf, sizeof buf, "Cant Create Vertex Shaders v%.70s\n", gfxAdapters ? gfxAdapters->identifier.Description : "");
    else
        snprintf(buf, sizeof buf, "%s", texts[code]);
    return buf;
}

void gfxReportError()
{
    RecordCall("gfxReportError");
    // Codes 16, 22 and those outside 0 to 23 get no more than this beep.
    Beep();
    std::string text = gfxErrorText(gfxErrorCode);
    // (the reset to full screen before the box has nothing to do under GL)
    int code = gfxErrorCode;
    // Code 0 only warns; the codes in the branch below also ask the game to close.
    if (code == 0) {
        PlatMessageBox("Error", text.c_str(), PLAT_MB_OK | PLAT_MB_ICONWARNING);
    } else if (code >= 1 && code <= 23 && code != 16 && code != 22) {
        PlatMessageBox("Error", text.c_str(), PLAT_MB_OK | PLAT_MB_ICONERROR);
        // Before gfxInit has stored a window, and after gfxShutdown has cleared it, the game's own
        // window is used.
        PlatHwnd window = gfxWindow ? gfxWindow : PlatGetGameWindow();
        if (window)
            PlatPostMessage(window, WM_CLOSE, 0, 0);
    }
}

// Walks the whole list, including adapters that EnumAdapters left out of gfxAdapterCount.
void gfxHardwareStatusLines(std::vector<std::string> &lines)
{
    char buf[640];
    lines.clear();
    lines.push_back("HW Status");
    if (!gfxAdapters) {
        lines.push_back("No Adapters Found");
        return;
    }
    for (gfxAdapter *a = gfxAdapters; a; a = a->next) {
        lines.push_back(a->identifier.Driver);
        lines.push_back(a->identifier.Description);
        // Depth is the number of the D3DFORMAT, not a bit count: D16 shows as 80.
        snprintf(buf, sizeof buf, "DevCaps %x Depth %d", (unsigned)a->caps.DevCaps, (int)gfxDepthFormat);
        lines.push_back(buf);
        for (gfxDisplayMode *m = a->modes; m; m = m->next) {
            snprintf(buf, sizeof buf, "%4d %4d %d %3d    HW %1d SW %1d", (int)m->width, (int)m->height,
                     (int)m->format, (int)m->refresh, m->hardwareOk, m->referenceOk);
            lines.push_back(buf);
        }
    }
}

void gfxDrawHardwareStatus()
{
    std::vector<std::string> lines;
    gfxHardwareStatusLines(lines);
    // The line goes in as an argument, so a percent sign in a driver name is not read as a format.
    for (const std::string &l : lines)
        debugPrint("%s\n", l.c_str());
}

// The debugger hook of Direct3D has no counterpart under GL.
void gfxSpyBreak() {}

// ---- device wrappers ----
HRESULT gfxCreateVertexBuffer(uint32_t length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9 **out)
{
    // Like the other wrappers, this gives D3DERR_INVALIDCALL when there is no device, so callers
    // need no test of their own.
    return gfxDevice ? gfxDevice->CreateVertexBuffer(length, usage, fvf, pool, out, nullptr) : D3DERR_INVALIDCALL;
}

HRESULT gfxCreateIndexBuffer(uint32_t length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             IDirect3DIndexBuffer9 **out)
{
    return gfxDevice ? gfxDevice->CreateIndexBuffer(length, usage, format, pool, out, nullptr) : D3DERR_INVALIDCALL;
}

HRESULT gfxCreateVertexDecl(const D3DVERTEXELEMENT9 *elements, IDirect3DVertexDeclaration9 **out)
{
    return gfxDevice ? gfxDevice->CreateVertexDeclaration(elements, out) : D3DERR_INVALIDCALL;
}

bool gfxSetFVF(DWORD fvf)
{
    if (!gfxDevice)
        return false;
    // A vertex shader would take precedence over the fixed pipeline that an FVF describes. The FVF
    // also replaces the declaration, so the remembered one is dropped.
    HRESULT a = gfxDevice->SetVertexShader(nullptr);
    gfxCurrentVertexDecl = -1;
    HRESULT b = gfxDevice->SetFVF(fvf);
    gfxFrameStats.declSets++;
    return D3D_SUCCEEDED(a) && D3D_SUCCEEDED(b);
}

HRESULT gfxSetIndices(IDirect3DIndexBuffer9 *buffer)
{
    return gfxDevice ? gfxDevice->SetIndices(buffer) : D3DERR_INVALIDCALL;
}

HRESULT gfxSetStreamSource(uint32_t stream, IDirect3DVertexBuffer9 *buffer, uint32_t stride)
{
    if (!gfxDevice)
        return D3DERR_INVALIDCALL;
    // Counts the size of the whole buffer at each binding, not the part drawn from it. Null
    // unbinds the stream and adds nothing.
    if (buffer)
        gfxFrameStats.vertexBytes += (float)buffer->desc.Size;
    return gfxDevice->SetStreamSource(stream, buffer, 0, stride);
}

HRESULT gfxDrawIndexed(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                       uint32_t startIndex, uint32_t primitiveCount)
{
    if (!gfxDevice)
        return D3DERR_INVALIDCALL;
    // Counted before the call, so failed draws are included.
    gfxFrameStats.drawCalls++;
    gfxFrameStats.primitives += (float)primitiveCount;
    return gfxDevice->DrawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
}

HRESULT gfxApplyStateBlockNow(IDirect3DStateBlock9 *block)
{
    if (!block)
        return D3DERR_INVALIDCALL;
    gfxFrameStats.stateBlockApplies++;
    return block->Apply();
}

HRESULT gfxCaptureStateBlock(IDirect3DStateBlock9 *block) { return block ? block->Capture() : D3DERR_INVALIDCALL; }

HRESULT gfxSetSoftwareVP(bool on)
{
    return gfxDevice ? gfxDevice->SetSoftwareVertexProcessing(on) : D3DERR_INVALIDCALL;
}

HRESULT gfxSetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    return gfxDevice ? gfxDevice->SetSamplerState(sampler, type, value) : D3DERR_INVALIDCALL;
}

HRESULT gfxCreateTexture(uint32_t width, uint32_t height, uint32_t levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool, IDirect3DTexture9 **out)
{
    if (!gfxDevice)
        return D3DERR_INVALIDCALL;
    // Adds the top level only: 256 x 256 at 4 bytes per pixel adds 262144, whatever the number of
    // levels.
    gfxTextureMemory += gfxBytesPerPixel(format, width, height);
    return gfxDevice->CreateTexture(width, height, levels, usage, format, pool, out, nullptr);
}

// Returns the bytes of the whole surface, not of one pixel: 640 x 480 in format 23 (R5G6B5) gives
// 614400.
uint32_t gfxBytesPerPixel(D3DFORMAT format, uint32_t width, uint32_t height)
{
    uint32_t bpp;
    switch ((uint32_t)format) {
    case 20: bpp = 3; break;
    case 21: case 22: case 31: case 32: case 33: case 34: case 35: bpp = 4; break;
    case 23: case 24: case 25: case 26: case 29: case 30: case 51: case 81: bpp = 2; break;
    case 27: case 28: case 40: case 41: case 50: case 52: bpp = 1; break;
    case 36: bpp = 8; break;
    // Block-compressed formats have four-character codes as values and end up here as well. bpp is
    // not set on this path, so the code relies on FatalError not returning.
    default: FatalError("0", "gfxdx", 279);
    }
    return bpp * width * height;
}

bool gfxReadBack(std::vector<uint32_t> &argb, int *width, int *height)
{
    // With drawing off there is no picture to copy. This call fails, but it turns drawing on, so a
    // read after the next frame can succeed.
    if (framesUnseen) {
        // whoever reads now was not foreseen: no frame to give, but the
        // frames from here on are drawn
        fprintf(stderr, "gfx: a frame was read that was not drawn; drawing from the next frame\n");
        gfxSetFramesUnseen(false);
        return false;
    }
    return gfxDevice && gfxDevice->ReadBack(argb, width, height);
}

void gfxSetFramesUnseen(bool unseen)
{
    const char *shot = getenv("OV_SCREENSHOT");
    const char *force = getenv("OV_DRAW_UNSEEN");
    // A wanted screenshot, or OV_DRAW_UNSEEN with a value other than "0", overrules the caller,
    // since both need frames that are really drawn.
    if ((shot && *shot) || (force && *force && strcmp(force, "0") != 0))
        unseen = false;
    // Printed only on the change from drawn to unseen, not at repeated calls.
    if (unseen && !framesUnseen)
        debugPrint("GFX:frames unseen: not drawn\n");
    framesUnseen = unseen;
    // Without a device the flag waits in framesUnseen until gfxCreateDevice passes it on.
    if (gfxDevice)
        gfxDevice->SetFramesUnseen(unseen);
}

bool gfxFramesUnseen() { return framesUnseen; }

bool gfxWriteScreenshot(const char *path)
{
    std::vector<uint32_t> px;
    int w, h;
    // w and h have no value until the read succeeds, so this must come before they are used.
    if (!path || !*path || !gfxReadBack(px, &w, &h))
        return false;
    // the folders of the path are made as needed
    std::string p = path;
    size_t cut = p.rfind('/');
    // A slash at position 0, as in "/a.tga", is the root folder, which need not be made.
    if (cut != std::string::npos && cut > 0)
        PlatMakeDirs(p.substr(0, cut).c_str());
    return Gl9WriteTga(path, px.data(), w, h);
}

