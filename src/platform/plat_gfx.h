// The Direct3D 9 device as the engine uses it, drawn with OpenGL.
//
// Only the enums and records the engine needs are defined, with their
// Direct3D values, so engine code reads as written for Direct3D 9.  Objects
// are reference counted (Release frees at zero).  The device draws into a
// 1024 x 768 framebuffer object with Direct3D's conventions (top-left
// origin, depth 0..1, row-vector matrices passed unchanged, clockwise front
// faces); Present blits it to the window.  The fixed-function pipeline is
// emulated by GLSL programs generated from the current state and cached.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_types.h"

typedef int32_t HRESULT;
typedef uint32_t DWORD;
typedef uint32_t D3DCOLOR;

#define D3D_OK ((HRESULT)0)
#define D3DERR_DEVICELOST ((HRESULT)0x88760868u)
#define D3DERR_DEVICENOTRESET ((HRESULT)0x88760869u)
#define D3DERR_NOTAVAILABLE ((HRESULT)0x8876086Au)
#define D3DERR_INVALIDCALL ((HRESULT)0x8876086Cu)
#define D3DERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017Cu)
#define D3DERR_NOTFOUND ((HRESULT)0x88760866u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define D3D_SDK_VERSION 32
#define D3DADAPTER_DEFAULT 0
#define D3D_FAILED(hr) ((HRESULT)(hr) < 0)
#define D3D_SUCCEEDED(hr) ((HRESULT)(hr) >= 0)

#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)((((a) & 0xff) << 24) | (((r) & 0xff) << 16) | (((g) & 0xff) << 8) | ((b) & 0xff)))
#define D3DMAKEFOURCC(a, b, c, d) ((DWORD)(uint8_t)(a) | ((DWORD)(uint8_t)(b) << 8) | ((DWORD)(uint8_t)(c) << 16) | ((DWORD)(uint8_t)(d) << 24))
#define D3DVS_VERSION(major, minor) (0xFFFE0000u | ((major) << 8) | (minor))
#define D3DPS_VERSION(major, minor) (0xFFFF0000u | ((major) << 8) | (minor))

enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20, D3DFMT_A8R8G8B8 = 21, D3DFMT_X8R8G8B8 = 22, D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24, D3DFMT_A1R5G5B5 = 25, D3DFMT_A4R4G4B4 = 26, D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28, D3DFMT_A8R3G3B2 = 29, D3DFMT_X4R4G4B4 = 30, D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32, D3DFMT_X8B8G8R8 = 33, D3DFMT_G16R16 = 34, D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36, D3DFMT_A8P8 = 40, D3DFMT_P8 = 41, D3DFMT_L8 = 50, D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52, D3DFMT_D32 = 71, D3DFMT_D24S8 = 75, D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101, D3DFMT_INDEX32 = 102,
    D3DFMT_DXT5 = 0x35545844u,   // 'DXT5'
};

enum D3DDEVTYPE { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
enum D3DPOOL { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };
enum D3DRESOURCETYPE { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3, D3DRTYPE_VERTEXBUFFER = 6, D3DRTYPE_INDEXBUFFER = 7 };
enum D3DSWAPEFFECT { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };

// Usage, lock, clear, creation flags
enum : DWORD {
    D3DUSAGE_RENDERTARGET = 0x1, D3DUSAGE_DEPTHSTENCIL = 0x2, D3DUSAGE_WRITEONLY = 0x8,
    D3DUSAGE_SOFTWAREPROCESSING = 0x10, D3DUSAGE_DONOTCLIP = 0x20, D3DUSAGE_POINTS = 0x40,
    D3DUSAGE_DYNAMIC = 0x200,
    D3DLOCK_READONLY = 0x10, D3DLOCK_NOSYSLOCK = 0x800, D3DLOCK_NOOVERWRITE = 0x1000, D3DLOCK_DISCARD = 0x2000,
    D3DCLEAR_TARGET = 0x1, D3DCLEAR_ZBUFFER = 0x2, D3DCLEAR_STENCIL = 0x4,
    D3DCREATE_MULTITHREADED = 0x4, D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40, D3DCREATE_MIXED_VERTEXPROCESSING = 0x80,
    D3DPRESENT_INTERVAL_DEFAULT = 0, D3DPRESENT_INTERVAL_ONE = 1, D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u,
};

// Capability bits the engine reads
enum : DWORD {
    D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x40, D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x400,
    D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    D3DPMISCCAPS_BLENDOP = 0x800,
    D3DPTEXTURECAPS_POW2 = 0x2, D3DPTEXTURECAPS_ALPHA = 0x4, D3DPTEXTURECAPS_SQUAREONLY = 0x20,
    D3DPTEXTURECAPS_ALPHAPALETTE = 0x80, D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100,
    D3DPCMPCAPS_NEVER = 0x1, D3DPCMPCAPS_ALWAYS = 0x80,
    D3DVTXPCAPS_TEXGEN = 0x1, D3DVTXPCAPS_MATERIALSOURCE7 = 0x2, D3DVTXPCAPS_DIRECTIONALLIGHTS = 0x8,
    D3DVTXPCAPS_POSITIONALLIGHTS = 0x10, D3DVTXPCAPS_LOCALVIEWER = 0x20, D3DVTXPCAPS_TWEENING = 0x40,
};

enum D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1, D3DPT_LINELIST = 2, D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4, D3DPT_TRIANGLESTRIP = 5, D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_TEXTURE0 = 16,
    D3DTS_WORLD = 256, D3DTS_WORLD1 = 257, D3DTS_WORLD2 = 258, D3DTS_WORLD3 = 259,
};
#define D3DTS_WORLDMATRIX(index) ((D3DTRANSFORMSTATETYPE)((index) + 256))

enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7, D3DRS_FILLMODE = 8, D3DRS_SHADEMODE = 9, D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15, D3DRS_LASTPIXEL = 16, D3DRS_SRCBLEND = 19, D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22, D3DRS_ZFUNC = 23, D3DRS_ALPHAREF = 24, D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26, D3DRS_ALPHABLENDENABLE = 27, D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29, D3DRS_FOGCOLOR = 34, D3DRS_FOGTABLEMODE = 35, D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37, D3DRS_FOGDENSITY = 38, D3DRS_RANGEFOGENABLE = 48, D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53, D3DRS_STENCILZFAIL = 54, D3DRS_STENCILPASS = 55, D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57, D3DRS_STENCILMASK = 58, D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60, D3DRS_WRAP0 = 128, D3DRS_CLIPPING = 136, D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139, D3DRS_FOGVERTEXMODE = 140, D3DRS_COLORVERTEX = 141, D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143, D3DRS_DIFFUSEMATERIALSOURCE = 145, D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147, D3DRS_EMISSIVEMATERIALSOURCE = 148, D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152, D3DRS_POINTSIZE = 154, D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156, D3DRS_POINTSCALEENABLE = 157, D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159, D3DRS_POINTSCALE_C = 160, D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162, D3DRS_POINTSIZE_MAX = 166, D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168, D3DRS_TWEENFACTOR = 170, D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174, D3DRS_SLOPESCALEDEPTHBIAS = 175, D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_TWOSIDEDSTENCILMODE = 185, D3DRS_BLENDFACTOR = 193, D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195, D3DRS_SEPARATEALPHABLENDENABLE = 206, D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208, D3DRS_BLENDOPALPHA = 209,
};
enum { GL9_RENDER_STATES = 210 };

enum D3DZBUFFERTYPE { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DFILLMODE { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
enum D3DCULL { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DCMPFUNC {
    D3DCMP_NEVER = 1, D3DCMP_LESS = 2, D3DCMP_EQUAL = 3, D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5, D3DCMP_NOTEQUAL = 6, D3DCMP_GREATEREQUAL = 7, D3DCMP_ALWAYS = 8,
};
enum D3DBLEND {
    D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCCOLOR = 3, D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6, D3DBLEND_DESTALPHA = 7, D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9, D3DBLEND_INVDESTCOLOR = 10, D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12, D3DBLEND_BOTHINVSRCALPHA = 13, D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};
enum D3DBLENDOP { D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT = 2, D3DBLENDOP_REVSUBTRACT = 3, D3DBLENDOP_MIN = 4, D3DBLENDOP_MAX = 5 };
enum D3DSTENCILOP {
    D3DSTENCILOP_KEEP = 1, D3DSTENCILOP_ZERO = 2, D3DSTENCILOP_REPLACE = 3, D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5, D3DSTENCILOP_INVERT = 6, D3DSTENCILOP_INCR = 7, D3DSTENCILOP_DECR = 8,
};
enum D3DMATERIALCOLORSOURCE { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };
enum D3DVERTEXBLENDFLAGS {
    D3DVBF_DISABLE = 0, D3DVBF_1WEIGHTS = 1, D3DVBF_2WEIGHTS = 2, D3DVBF_3WEIGHTS = 3,
    D3DVBF_TWEENING = 255, D3DVBF_0WEIGHTS = 256,
};

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1, D3DTSS_COLORARG1 = 2, D3DTSS_COLORARG2 = 3, D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5, D3DTSS_ALPHAARG2 = 6, D3DTSS_BUMPENVMAT00 = 7, D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24, D3DTSS_COLORARG0 = 26, D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28, D3DTSS_CONSTANT = 32,
};
enum { GL9_STAGE_STATES = 33, GL9_STAGES = 8 };
enum D3DTEXTUREOP {
    D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5, D3DTOP_MODULATE4X = 6, D3DTOP_ADD = 7, D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9, D3DTOP_SUBTRACT = 10, D3DTOP_ADDSMOOTH = 11, D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13, D3DTOP_BLENDFACTORALPHA = 14, D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16, D3DTOP_PREMODULATE = 17, D3DTOP_DOTPRODUCT3 = 24,
    D3DTOP_MULTIPLYADD = 25, D3DTOP_LERP = 26,
};
enum : DWORD {
    D3DTA_SELECTMASK = 0xF, D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2, D3DTA_TFACTOR = 3,
    D3DTA_SPECULAR = 4, D3DTA_TEMP = 5, D3DTA_CONSTANT = 6, D3DTA_COMPLEMENT = 0x10, D3DTA_ALPHAREPLICATE = 0x20,
};

enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1, D3DSAMP_ADDRESSV = 2, D3DSAMP_ADDRESSW = 3, D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5, D3DSAMP_MINFILTER = 6, D3DSAMP_MIPFILTER = 7, D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9, D3DSAMP_MAXANISOTROPY = 10,
};
enum { GL9_SAMPLER_STATES = 14 };
enum D3DTEXTUREADDRESS { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3, D3DTADDRESS_BORDER = 4, D3DTADDRESS_MIRRORONCE = 5 };
enum D3DTEXTUREFILTERTYPE { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3 };

// Flexible vertex format bits
enum : DWORD {
    D3DFVF_XYZ = 0x002, D3DFVF_XYZRHW = 0x004, D3DFVF_XYZB1 = 0x006, D3DFVF_XYZB2 = 0x008,
    D3DFVF_XYZB3 = 0x00a, D3DFVF_XYZB4 = 0x00c, D3DFVF_XYZB5 = 0x00e, D3DFVF_XYZW = 0x4002,
    D3DFVF_POSITION_MASK = 0x400E, D3DFVF_NORMAL = 0x010, D3DFVF_PSIZE = 0x020,
    D3DFVF_DIFFUSE = 0x040, D3DFVF_SPECULAR = 0x080, D3DFVF_TEXCOUNT_MASK = 0xf00,
    D3DFVF_TEXCOUNT_SHIFT = 8, D3DFVF_TEX0 = 0, D3DFVF_TEX1 = 0x100, D3DFVF_TEX2 = 0x200,
    D3DFVF_TEX3 = 0x300, D3DFVF_TEX4 = 0x400, D3DFVF_LASTBETA_UBYTE4 = 0x1000,
    D3DFVF_LASTBETA_D3DCOLOR = 0x8000,
};
// Size of texture coordinate set i: 1..4 floats (2 when the bits are 0).
#define D3DFVF_TEXCOORDSIZE1(i) (3u << ((i) * 2 + 16))
#define D3DFVF_TEXCOORDSIZE3(i) (1u << ((i) * 2 + 16))
#define D3DFVF_TEXCOORDSIZE4(i) (2u << ((i) * 2 + 16))

enum D3DDECLTYPE {
    D3DDECLTYPE_FLOAT1 = 0, D3DDECLTYPE_FLOAT2 = 1, D3DDECLTYPE_FLOAT3 = 2, D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4, D3DDECLTYPE_UBYTE4 = 5, D3DDECLTYPE_SHORT2 = 6, D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8, D3DDECLTYPE_UNUSED = 17,
};
enum D3DDECLUSAGE {
    D3DDECLUSAGE_POSITION = 0, D3DDECLUSAGE_BLENDWEIGHT = 1, D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3, D3DDECLUSAGE_PSIZE = 4, D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6, D3DDECLUSAGE_BINORMAL = 7, D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10, D3DDECLUSAGE_FOG = 11,
};
enum { D3DDECLMETHOD_DEFAULT = 0 };

enum D3DLIGHTTYPE { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };
enum D3DSTATEBLOCKTYPE { D3DSBT_ALL = 1, D3DSBT_PIXELSTATE = 2, D3DSBT_VERTEXSTATE = 3 };

struct D3DVECTOR { float x, y, z; };
struct D3DCOLORVALUE { float r, g, b, a; };
struct D3DRECT { int32_t x1, y1, x2, y2; };
struct RECT { int32_t left, top, right, bottom; };

struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power;
};

struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};

struct D3DVIEWPORT9 { DWORD X, Y, Width, Height; float MinZ, MaxZ; };

struct D3DVERTEXELEMENT9 {
    uint16_t Stream, Offset;
    uint8_t Type, Method, Usage, UsageIndex;
};
#define D3DDECL_END() { 0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0 }
enum { MAXD3DDECLLENGTH = 64 };

struct D3DDISPLAYMODE { uint32_t Width, Height, RefreshRate; D3DFORMAT Format; };

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    int64_t DriverVersion;
    DWORD VendorId, DeviceId, SubSysId, Revision;
    uint8_t DeviceIdentifier[16];
    DWORD WHQLLevel;
};

struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    uint32_t AdapterOrdinal;
    DWORD Caps, Caps2, Caps3, PresentationIntervals, CursorCaps, DevCaps;
    DWORD PrimitiveMiscCaps, RasterCaps, ZCmpCaps, SrcBlendCaps, DestBlendCaps, AlphaCmpCaps;
    DWORD ShadeCaps, TextureCaps, TextureFilterCaps, TextureAddressCaps;
    DWORD MaxTextureWidth, MaxTextureHeight;
    DWORD StencilCaps, FVFCaps, TextureOpCaps;
    DWORD MaxTextureBlendStages, MaxSimultaneousTextures;
    DWORD VertexProcessingCaps, MaxActiveLights, MaxUserClipPlanes;
    DWORD MaxVertexBlendMatrices, MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    DWORD MaxPrimitiveCount, MaxVertexIndex, MaxStreams, MaxStreamStride;
    DWORD VertexShaderVersion, MaxVertexShaderConst, PixelShaderVersion;
};

struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth, BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    uint32_t BackBufferCount;
    uint32_t MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    PlatHwnd hDeviceWindow;
    int32_t Windowed;
    int32_t EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t PresentationInterval;
};

struct D3DLOCKED_RECT { int32_t Pitch; void *pBits; };
struct D3DSURFACE_DESC {
    D3DFORMAT Format; D3DRESOURCETYPE Type; DWORD Usage; D3DPOOL Pool;
    uint32_t MultiSampleType; DWORD MultiSampleQuality; uint32_t Width, Height;
};
struct D3DVERTEXBUFFER_DESC { D3DFORMAT Format; D3DRESOURCETYPE Type; DWORD Usage; D3DPOOL Pool; uint32_t Size; DWORD FVF; };
struct D3DINDEXBUFFER_DESC { D3DFORMAT Format; D3DRESOURCETYPE Type; DWORD Usage; D3DPOOL Pool; uint32_t Size; };

struct PALETTEENTRY { uint8_t peRed, peGreen, peBlue, peFlags; };

class Gl9Device;

// Shared base of the device's objects: a reference count.
class Gl9Object {
public:
    uint32_t AddRef() { return ++refs; }
    uint32_t Release();
    virtual ~Gl9Object() {}
protected:
    uint32_t refs = 1;
};

class Gl9Texture : public Gl9Object {
public:
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC *out);
    // The whole level 0 or a rectangle of it; the pitch is the width times
    // the bytes of a pixel.  The bytes are the layer's own copy, kept while
    // the texture lives; Unlock sends them to GL.
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT *out, const RECT *rect, DWORD flags);
    HRESULT UnlockRect(uint32_t level);
    uint32_t GetLevelCount() { return levels; }

    // layer side
    uint32_t width = 0, height = 0, levels = 1, bpp = 4;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD usage = 0;
    D3DPOOL pool = D3DPOOL_MANAGED;
    std::vector<uint8_t> bits;
    uint32_t glName = 0;
    bool locked = false, lockedReadOnly = false;
    // whether every texel reads alpha 1; found again after a write lock
    bool opaque = false, opaqueKnown = false;
    Gl9Device *device = nullptr;
    ~Gl9Texture() override;
};

class Gl9VertexBuffer : public Gl9Object {
public:
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC *out);
    HRESULT Lock(uint32_t offset, uint32_t size, void **out, DWORD flags);
    HRESULT Unlock();

    D3DVERTEXBUFFER_DESC desc = {};
    std::vector<uint8_t> bits;
    uint32_t glName = 0;
    bool dirty = true;
    uint64_t ringFrame = ~0ull;   // frame of the ring copy (dynamic buffers)
    size_t ringOffset = 0;
    Gl9Device *device = nullptr;
    ~Gl9VertexBuffer() override;
};

class Gl9IndexBuffer : public Gl9Object {
public:
    HRESULT GetDesc(D3DINDEXBUFFER_DESC *out);
    HRESULT Lock(uint32_t offset, uint32_t size, void **out, DWORD flags);
    HRESULT Unlock();

    D3DINDEXBUFFER_DESC desc = {};
    std::vector<uint8_t> bits;
    uint32_t glName = 0;
    bool dirty = true;
    uint64_t ringFrame = ~0ull;
    size_t ringOffset = 0;
    Gl9Device *device = nullptr;
    ~Gl9IndexBuffer() override;
};

class Gl9VertexDeclaration : public Gl9Object {
public:
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 *out, uint32_t *count);
    std::vector<D3DVERTEXELEMENT9> elements;   // without the end marker
    // layer side: the vertex array of this layout and what it was last given
    uint32_t vao = 0;
    uint8_t streamMask = 0;
    uint32_t vaoBuffer[4] = {}, vaoStride[4] = {}, vaoElements = 0;
    size_t vaoOffset[4] = {};
    uint8_t layout[24] = {};   // the generator's view of it (Gl9VertexLayout)
    Gl9Device *device = nullptr;
    ~Gl9VertexDeclaration() override;
};

struct Gl9StateRecord;
class Gl9StateBlock : public Gl9Object {
public:
    // Sets on the device exactly the states recorded, with the recorded values.
    HRESULT Apply();
    // Refreshes the recorded states from the device's current values.
    HRESULT Capture();
    Gl9StateRecord *record = nullptr;
    Gl9Device *device = nullptr;
    ~Gl9StateBlock() override;
};

// Counters of what the layer did since the last ResetCounters.
struct Gl9Counters {
    uint64_t draws, triangles, programSwitches, programsBuilt, textureBinds, samplerBinds;
    uint64_t uniformUploads, stateChanges, redundantStates, ringBytes, bufferUploads, setTextureCalls;
    uint64_t setMaterialCalls, presents;
    uint64_t blendsDropped;   // blended draws sent unblended: their alpha is 1 on every pixel
    uint64_t depthTestsSkipped;   // depth-tested draws sent untested: every fragment passes
    uint64_t depthWritesReplayed; // of those, draws whose depth was written later, before a depth test
};

struct Gl9DeviceImpl;
class Gl9Device : public Gl9Object {
public:
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS *params);
    HRESULT GetDeviceCaps(D3DCAPS9 *out);
    HRESULT Clear(DWORD count, const D3DRECT *rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present(const RECT *src, const RECT *dst, PlatHwnd window, const void *dirty);

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD *value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD *value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD *value);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX *m);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX *m);
    HRESULT SetViewport(const D3DVIEWPORT9 *vp);
    HRESULT GetViewport(D3DVIEWPORT9 *vp);
    HRESULT SetScissorRect(const RECT *r);
    HRESULT SetMaterial(const D3DMATERIAL9 *m);
    HRESULT GetMaterial(D3DMATERIAL9 *m);
    // Lights are unbounded; a draw uses the eight lowest enabled indices.
    HRESULT SetLight(DWORD index, const D3DLIGHT9 *light);
    HRESULT GetLight(DWORD index, D3DLIGHT9 *light);
    HRESULT LightEnable(DWORD index, int32_t enable);
    HRESULT GetLightEnable(DWORD index, int32_t *enable);
    HRESULT SetTexture(DWORD stage, Gl9Texture *texture);
    HRESULT GetTexture(DWORD stage, Gl9Texture **texture);
    // Paletted textures are not offered.
    HRESULT SetPaletteEntries(uint32_t palette, const PALETTEENTRY *entries);
    HRESULT SetCurrentTexturePalette(uint32_t palette);

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, Gl9Texture **out, void *shared);
    HRESULT CreateVertexBuffer(uint32_t length, DWORD usage, DWORD fvf, D3DPOOL pool, Gl9VertexBuffer **out,
                               void *shared);
    HRESULT CreateIndexBuffer(uint32_t length, DWORD usage, D3DFORMAT format, D3DPOOL pool, Gl9IndexBuffer **out,
                              void *shared);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9 *elements, Gl9VertexDeclaration **out);
    HRESULT SetVertexDeclaration(Gl9VertexDeclaration *decl);
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD *fvf);
    HRESULT SetVertexShader(void *shader);   // only none: the fixed function
    HRESULT SetStreamSource(uint32_t stream, Gl9VertexBuffer *vb, uint32_t offset, uint32_t stride);
    HRESULT SetIndices(Gl9IndexBuffer *ib);
    HRESULT SetSoftwareVertexProcessing(int32_t on);
    HRESULT ValidateDevice(DWORD *passes);

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                 uint32_t startIndex, uint32_t primitiveCount);
    // Vertices (and indices) from memory go through the streaming ring.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void *vertices, uint32_t stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                                   uint32_t primitiveCount, const void *indices, D3DFORMAT indexFormat,
                                   const void *vertices, uint32_t stride);

    HRESULT BeginStateBlock();
    HRESULT EndStateBlock(Gl9StateBlock **out);
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, Gl9StateBlock **out);

    // ---- layer extras ----
    // The back buffer, ARGB, top row first (width x height values).
    bool ReadBack(std::vector<uint32_t> &argb, int *width, int *height);
    // Forces TestCooperativeLevel's answer: 1 usable, 2 lost, 3 lost and
    // ready to be reset (tests of the restore path).
    void SimulateState(int state);
    // Frames nobody reads (the null renderer): while unseen, Clear, the draws
    // and Present check their arguments, keep every state, reference and the
    // draw and present counters as a drawn frame does and answer the same,
    // but give GL no drawing; ReadBack has no frame then and answers false.
    void SetFramesUnseen(bool unseen);
    bool FramesUnseen();
    // Blended draws whose alpha is 1 on every pixel go unblended (the same
    // pixels, less work); off, every blend is sent as asked (for comparing).
    void SetOpaqueDrawsUnblended(bool on);
    // Depth-tested draws that every fragment passes (pre-transformed at z 0
    // over a depth range from 0, less-or-equal or always) go without the
    // depth test; the depth they write is written before the next draw that
    // tests depth or a clear of part of it.  Off, every depth test is sent.
    void SetPassingDepthTestsSkipped(bool on);
    const Gl9Counters &Counters();
    void ResetCounters();
    // The bits of the depth buffer's depth and stencil, as GL made them.
    void DepthBufferBits(int *depth, int *stencil);

    Gl9DeviceImpl *impl = nullptr;
    ~Gl9Device() override;
};

// The Direct3D object: one synthesized adapter over the GL context.
class Gl9Direct3D : public Gl9Object {
public:
    uint32_t GetAdapterCount();
    HRESULT GetAdapterIdentifier(uint32_t adapter, DWORD flags, D3DADAPTER_IDENTIFIER9 *out);
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE *out);
    uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format);
    HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t mode, D3DDISPLAYMODE *out);
    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT backBuffer,
                            int32_t windowed);
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9 *out);
    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE rtype, D3DFORMAT format);
    HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTarget, D3DFORMAT depth);
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, PlatHwnd window, DWORD behaviour,
                         D3DPRESENT_PARAMETERS *params, Gl9Device **out);

    PlatHwnd window = nullptr;
    std::string renderer, version;
};

// Direct3DCreate9: needs the window's GL 4.5 compatibility context; none
// when there is no such context.
Gl9Direct3D *Gl9Create(PlatHwnd window, uint32_t sdkVersion);

// Writes width x height ARGB pixels (top row first) as an uncompressed
// 32-bit TGA.  false when the file cannot be written.
bool Gl9WriteTga(const char *path, const uint32_t *argb, int width, int height);

typedef Gl9Direct3D IDirect3D9;
typedef Gl9Device IDirect3DDevice9;
typedef Gl9Texture IDirect3DTexture9;
typedef Gl9VertexBuffer IDirect3DVertexBuffer9;
typedef Gl9IndexBuffer IDirect3DIndexBuffer9;
typedef Gl9VertexDeclaration IDirect3DVertexDeclaration9;
typedef Gl9StateBlock IDirect3DStateBlock9;
