// What the modules of the graphics layer share.  Only src/platform/plat_gfx*
// includes this header.
#pragma once
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/plat_gfx.h"

enum { GL9_STREAMS = 4, GL9_WORLDS = 4, GL9_MAX_DRAW_LIGHTS = 8 };

// Generic attribute locations of the generated programs.
enum {
    GL9_ATTR_POSITION = 0, GL9_ATTR_WEIGHT = 1, GL9_ATTR_INDICES = 2, GL9_ATTR_NORMAL = 3,
    GL9_ATTR_COLOR0 = 4, GL9_ATTR_COLOR1 = 5, GL9_ATTR_PSIZE = 6, GL9_ATTR_TEX0 = 7,
};

struct Gl9LightSlot {
    D3DLIGHT9 light;
    bool enabled;
};

// Everything a state block can hold: the states set while it was recorded,
// the last value of each.
struct Gl9StateRecord {
    std::map<uint32_t, DWORD> rs, tss, samp;      // tss/samp key: stage << 8 | type
    std::map<uint32_t, D3DMATRIX> transforms;
    bool hasMaterial = false;
    D3DMATERIAL9 material = {};
    std::map<DWORD, D3DLIGHT9> lights;
    std::map<DWORD, int32_t> lightEnables;
    std::map<DWORD, Gl9Texture *> textures;       // each holds a reference
    bool hasViewport = false;
    D3DVIEWPORT9 viewport = {};
    bool hasFvf = false;
    DWORD fvf = 0;
    bool hasDecl = false;
    Gl9VertexDeclaration *decl = nullptr;         // holds a reference
    ~Gl9StateRecord();
};

// The description of a vertex layout the program generator needs.
struct Gl9VertexLayout {
    uint8_t hasPosition, pretransformed, weights, hasIndices, indicesAreColour;
    uint8_t hasNormal, hasColour0, hasColour1, hasPsize;
    uint8_t texDims[8];
};

// The key of a generated program: everything its source depends on.
struct Gl9ProgramKey {
    Gl9VertexLayout layout;
    uint8_t blendMatrices;     // 0: no blending; else 2..4 matrices
    uint8_t indexedBlend;
    uint8_t lighting;
    uint8_t lightTypes[GL9_MAX_DRAW_LIGHTS];   // 0 none
    uint8_t diffuseSrc, ambientSrc, specularSrc, emissiveSrc;   // 0 material, 1 colour 0, 2 colour 1
    uint8_t specular, localViewer, normalize, flat;
    uint8_t alphaFunc;         // 0 no alpha test
    uint8_t pointSprite, pointScale;
    struct Stage {
        uint8_t colorOp, colorArg0, colorArg1, colorArg2;
        uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
        uint8_t resultArg, texCoord, hasTexture, pad;
    } stages[GL9_STAGES];
    bool operator==(const Gl9ProgramKey &o) const { return memcmp(this, &o, sizeof *this) == 0; }
};

struct Gl9ProgramKeyHash {
    size_t operator()(const Gl9ProgramKey &k) const
    {
        const uint8_t *p = (const uint8_t *)&k;
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof k; i++)
            h = (h ^ p[i]) * 1099511628211ull;
        return (size_t)h;
    }
};

struct Gl9Program {
    uint32_t name = 0;
    int uWV, uNM, uProj, uViewport, uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive, uMatPower;
    int uAmbient, uLDiffuse, uLSpecular, uLAmbient, uLPos, uLDir, uLAtt, uLSpot, uPoint, uPointScale;
    int uTFactor, uAlphaRef;
    // generations of the uniform groups last uploaded
    uint64_t genTransform = 0, genLights = 0, genMaterial = 0, genMisc = 0, genViewport = 0;
};

// What a draw's output alpha depends on beyond its key: which inputs read
// alpha 1 on every pixel.
struct Gl9AlphaInputs {
    bool materialDiffuse;           // the material's diffuse alpha is at least 1
    bool vertexColour;              // every vertex of the draw has colour 0 of alpha 255
    bool textureFactor;             // the texture factor's alpha is 255
    bool texture[GL9_STAGES];       // the stage's texture reads alpha 1 everywhere
};

// Whether the program of a key writes alpha 1 on every pixel with those
// inputs: then source-alpha blending leaves the source colour as it is.
bool Gl9OutputAlphaIsOne(const Gl9ProgramKey &key, const Gl9AlphaInputs &in);

// Builds the program of a key (linked, locations looked up); name 0 on failure
// with the reason in log.
bool Gl9BuildProgram(const Gl9ProgramKey &key, Gl9Program *out, std::string *log);

// The streaming ring: one persistently mapped buffer of three fenced regions.
struct Gl9Ring {
    uint32_t buffer = 0;
    uint8_t *mapped = nullptr;
    size_t regionSize = 0;
    int region = 0;
    size_t used = 0;
    void *fences[3] = {nullptr, nullptr, nullptr};
    uint64_t serial = 1;         // changes whenever the ring moves to another region
};

struct Gl9DeviceImpl {
    Gl9Direct3D *d3d = nullptr;
    PlatHwnd window = nullptr;
    D3DPRESENT_PARAMETERS params = {};
    DWORD behaviour = 0;
    int simulatedState = 1;
    bool inScene = false;
    bool unseen = false;          // frames nobody reads: no drawing goes to GL
    bool dropOpaqueBlends = true; // see SetOpaqueDrawsUnblended
    bool blendDropped = false;    // the draw's blend is left off: its alpha is 1
    bool drawVertexAlphaOne = false;   // the next draw's vertices all have colour 0 of alpha 255
    bool skipPassingDepth = true;  // see SetPassingDepthTestsSkipped
    bool depthSkipped = false;     // the draw's depth test is left off: every fragment passes it
    bool drawDepthZero = false;    // the next draw's pre-transformed vertices all have z 0
    Gl9Program *drawProgram = nullptr;   // the program of the draw being sent
    // The depth writes of draws sent without the depth test, owed to the
    // next draw that tests depth: each one's vertices, program (no discard)
    // and what places its fragments.
    struct OwedDepth {
        Gl9VertexDeclaration *decl;   // held
        Gl9Program *program;
        std::vector<uint8_t> bytes;
        uint32_t stride, count, mode;
        int cull;
        D3DVIEWPORT9 vp;
        RECT sc;
    };
    std::vector<OwedDepth> owedDepth;
    uint32_t fbo = 0, colourRb = 0, depthRb = 0;
    int width = 1024, height = 768;

    // current state
    DWORD rs[GL9_RENDER_STATES];
    DWORD tss[GL9_STAGES][GL9_STAGE_STATES];
    DWORD samp[GL9_STAGES][GL9_SAMPLER_STATES];
    D3DMATRIX world[GL9_WORLDS], view, proj, texTransform[GL9_STAGES];
    D3DMATERIAL9 material;
    std::map<DWORD, Gl9LightSlot> lights;
    Gl9Texture *textures[GL9_STAGES] = {};
    D3DVIEWPORT9 viewport;
    RECT scissor;
    Gl9VertexDeclaration *decl = nullptr;
    DWORD fvf = 0;
    struct Stream { Gl9VertexBuffer *vb; uint32_t offset, stride; } streams[GL9_STREAMS] = {};
    Gl9IndexBuffer *indices = nullptr;
    Gl9StateRecord *recording = nullptr;

    // what GL was last given
    uint32_t boundTex[GL9_STAGES] = {};
    uint32_t boundSampler[GL9_STAGES] = {};
    uint32_t currentProgram = 0;
    uint32_t currentVao = 0;
    bool fixedDirty = true;       // blend, depth, cull, ... need another look
    struct Fixed {
        int depthTest = -1, depthWrite = -1, depthFunc = -1, cull = -1, fill = -1, blend = -1;
        int src = -1, dst = -1, op = -1, srcA = -1, dstA = -1, opA = -1, stencil = -1, scissor = -1;
        int colourMask = -1, polyOffset = -1;
        uint32_t stencilFunc = 0, stencilRef = 0, stencilMask = 0, stencilWrite = 0, stencilOps = 0;
        uint32_t blendFactor = 0;   // GL's start value: transparent black
        float offSlope = 0, offBias = 0;
        D3DVIEWPORT9 vp = {};
        RECT sc = {-1, -1, -1, -1};
        bool vpValid = false;
    } fixed;

    // uniform groups: a generation each, raised by every change
    uint64_t genTransform = 1, genLights = 1, genMaterial = 1, genMisc = 1, genViewport = 1;
    D3DMATRIX worldView[GL9_WORLDS];
    float normalMat[GL9_WORLDS][9];
    uint64_t worldViewGen = 0;
    // the lights of the next draw (view space), by the eight lowest enabled indices
    int drawLightCount = 0;
    uint8_t drawLightTypes[GL9_MAX_DRAW_LIGHTS];
    float lDiffuse[8][4], lSpecular[8][4], lAmbient[8][4], lPos[8][3], lDir[8][3], lAtt[8][4], lSpot[8][3];
    uint64_t drawLightsGen = 0;

    std::unordered_map<Gl9ProgramKey, Gl9Program, Gl9ProgramKeyHash> programs;
    std::map<uint64_t, uint32_t> samplers;
    std::map<DWORD, Gl9VertexDeclaration *> fvfDecls;
    Gl9Ring ring;
    Gl9Counters counters = {};
    uint64_t frame = 0;
};
