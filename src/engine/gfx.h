// The graphics engine's device and frame: the one Direct3D-shaped device
// drawn into the game window (or headless), its choice and creation, loss
// and restore, one frame, the engine error code and its box, the "HW Status"
// lines and the per-frame counters.  The rest of the engine, the toolkit and
// the office world draw through gfxDevice and the wrappers below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx_camera.h"
#include "engine/gfx_math.h"
#include "engine/gfx_utils.h"
#include "platform/plat_gfx.h"
#include "platform/plat_types.h"

// Engine error codes (gfxErrorCode); the texts are gfxErrorText's.
enum {
    VOSTERR_NONE = 0, VOSTERR_NOCREATED3D = 1, VOSTERR_MEMORY = 2, VOSTERR_NOELEMENTLINK = 3,
    VOSTERR_NODEVICEFOUND = 4, VOSTERR_DEVICETOOWEAK = 5, VOSTERR_NOCREATEDEVICE = 6, VOSTERR_NOZBUFFER = 7,
    VOSTERR_DEVICELOST = 8, VOSTERR_BADRENDER1 = 9, VOSTERR_BADRENDER2 = 10, VOSTERR_BADRENDER3 = 11,
    VOSTERR_NOFONT = 12, VOSTERR_NOVERTEXSHADERS = 13, VOSTERR_BADGEOMETRY = 14, VOSTERR_NODEALLOCATE = 15,
    VOSTERR_UNKNOWN16 = 16, VOSTERR_DEBUG1 = 17, VOSTERR_WORLDTEXTURE = 23,
};
// The shell's name for a start-up step that failed without a code of its own.
enum { GFX_ERROR_STARTUP = VOSTERR_NOCREATED3D };

// The engine's display modes (the UI manager has its own).
enum gfxDisplayModeId { GFX_MODE_1024x768 = 1, GFX_MODE_800x600 = 2 };

extern int gfxErrorCode;
extern uint32_t gfxCapsFlags;
// 0 none yet, 1 ready, 2 lost, 3 lost and ready to be reset
extern int gfxDeviceState;
extern IDirect3D9 *gfxD3D;
extern IDirect3DDevice9 *gfxDevice;
extern D3DPRESENT_PARAMETERS gfxPresentParams;
extern DWORD gfxBehaviourFlags;
extern DWORD gfxUsageExtra;            // 0, or the software-processing usage bit
extern bool gfxBlendMatricesShort;
extern bool gfxNonSquareTextures;
extern D3DFORMAT gfxDepthFormat;
extern char gfxModeDescription[64];
extern bool gfxDeviceCreated;
extern double gfxTextureMemory;        // bytes of every texture created
// Current device objects of the engine's caches, -1 / none after a release.
extern int gfxCurrentTexture[2];
extern int gfxCurrentVertexDecl;
extern int gfxCurrentPalette;
extern void *gfxCurrentStateBlock;
extern const void *gfxCurrentMaterial;

// Counted per frame, zeroed at the start of every frame.
struct gfxFrameStatsRec {
    float primitives;
    float officeValue;             // accumulated by the office frame
    float textureBytes;
    float vertexBytes;
    int stateBlockApplies;
    int textureSets;
    int materialSets;
    int paletteSets;
    int declSets;
    int readLocks;
    int bufferFills;
    int textureLocks;
    int drawCalls;
};
extern gfxFrameStatsRec gfxFrameStats;
void gfxResetFrameStats();

// Adapters and their modes as listed at start-up, newest first.
struct gfxDisplayMode {
    gfxDisplayMode *next;
    uint32_t width, height, refresh;
    D3DFORMAT format;
    uint8_t hardwareOk, referenceOk;
};
struct gfxAdapter {
    gfxAdapter *next;
    D3DADAPTER_IDENTIFIER9 identifier;
    uint32_t ordinal;
    gfxDisplayMode *modes;
    D3DDEVTYPE deviceType;
    D3DCAPS9 caps;
};
extern gfxAdapter *gfxAdapters;
extern int gfxAdapterCount;

// The choice of adapter and mode from a list (gfxCreateDevice's steps 1-3):
// false and code 4 when nothing fits the display mode.
bool gfxChooseAdapter(gfxAdapter *adapters, int displayMode, gfxAdapter **outAdapter, gfxDisplayMode **outMode,
                      D3DDEVTYPE *outType);
// Behaviour flags, usage extra and blend-matrices-short from capabilities.
void gfxChooseBehaviour(const D3DCAPS9 &caps, DWORD *behaviour, DWORD *usageExtra, bool *blendShort);
// The engine capability bits a device's capabilities give.
uint32_t gfxCapsFromDevice(const D3DCAPS9 &caps, bool dxt5, bool p8);

// mode is not used: the engine starts in display mode 1.
bool gfxInit(int mode, PlatHwnd window, bool windowed);
bool gfxShutdown();
bool gfxCheckDevice();
typedef bool (*gfxCallback)();
// Tests the device, clears, begins, calls draw, ends and presents; the
// draw callback's result.
bool gfxFrame(uint32_t clearColour, gfxCallback draw, gfxCallback restore);
// Shows the current code in a box: 0 a warning, 1-23 an error that then
// closes the game window; other codes nothing.
void gfxReportError();
// The code's text as the box shows it.
std::string gfxErrorText(int code);
// The "HW Status" lines (each without its newline), written to the debug
// output by gfxDrawHardwareStatus.
void gfxHardwareStatusLines(std::vector<std::string> &lines);
void gfxDrawHardwareStatus();
void gfxSpyBreak();
bool gfxCreateDevice(PlatHwnd window, int displayMode, bool windowed);
bool gfxCreateResources(int displayMode, bool keepCamera);
bool gfxReleaseDevice();

int gfxGetErrorCode();
void gfxSetErrorCode(int code);

// Device wrappers
HRESULT gfxCreateVertexBuffer(uint32_t length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9 **out);
HRESULT gfxCreateIndexBuffer(uint32_t length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             IDirect3DIndexBuffer9 **out);
HRESULT gfxCreateVertexDecl(const D3DVERTEXELEMENT9 *elements, IDirect3DVertexDeclaration9 **out);
bool gfxSetFVF(DWORD fvf);
HRESULT gfxSetIndices(IDirect3DIndexBuffer9 *buffer);
HRESULT gfxSetStreamSource(uint32_t stream, IDirect3DVertexBuffer9 *buffer, uint32_t stride);
HRESULT gfxDrawIndexed(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                       uint32_t startIndex, uint32_t primitiveCount);
HRESULT gfxApplyStateBlockNow(IDirect3DStateBlock9 *block);
HRESULT gfxCaptureStateBlock(IDirect3DStateBlock9 *block);
HRESULT gfxSetSoftwareVP(bool on);
HRESULT gfxSetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
HRESULT gfxCreateTexture(uint32_t width, uint32_t height, uint32_t levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool, IDirect3DTexture9 **out);
// Bytes of a width x height level; an unknown format is fatal.
uint32_t gfxBytesPerPixel(D3DFORMAT format, uint32_t width, uint32_t height);

// ---- test hooks and read-back ----
// Forces the device's answer: 1 usable, 2 lost, 3 lost and ready to be reset.
void gfxDebugSimulateDeviceLoss(int state);
// The last frame, ARGB, top row first; false without a device.
bool gfxReadBack(std::vector<uint32_t> &argb, int *width, int *height);
// Writes the last frame as a TGA file.
bool gfxWriteScreenshot(const char *path);
// Frames nobody reads (a headless game that writes no screenshot): the
// device keeps every state and answer but draws nothing (see
// Gl9Device::SetFramesUnseen).  OV_SCREENSHOT, or OV_DRAW_UNSEEN set to
// anything but 0, keeps every frame drawn.  A read-back while frames are
// unseen gets no frame and turns drawing back on.
void gfxSetFramesUnseen(bool unseen);
bool gfxFramesUnseen();
// Frames presented since the device was created.
uint64_t gfxFramesPresented();

// Failures to simulate (tests of the start-up's error paths).
extern bool gfxSimulateInitFailure;
extern bool gfxSimulateFontFailure;

// ---- the text part and the draw queue (gfx_font.h, gfx_render.h) ----
bool gfxCreateFont();
void renderQueueReset();
