// Model nodes and instances: trees of nodes (local matrix, texture slots,
// one geometry block, render pass, drawing flags, character part), shared
// by reference count and copied into instances with a world matrix; the
// texture slot rules, animated textures, and the choice of a node's vertex
// declaration and render mode from the buffers its block has.
#pragma once
#include <cstdint>

#include "engine/gfx_block.h"
#include "engine/gfx_math.h"

// Texture flags of a node.
enum {
    HML_TEX_ANIMATED = 1,    // slot 2 holds an animated texture
    HML_TEX_LIGHTMAP = 2,    // slot 3
    HML_TEX_SPECULAR = 4,    // slot 4
    HML_TEX_TILE = 8,        // the texture repeats
};

struct HMLNode {
    HMLNode *sibling, *child, *parent;
    char name[52];
    int references;
    int numTextures;
    int texFlags;
    int currentSlot;
    int frame;               // animation frame, -1 at creation
    int animTimer;           // timer-queue id, 0 for none
    int *texID;              // numTextures ids, TEXTURE_INVALID_ID in empty slots
    HMLBlock block;
    gfxMatrix local;
    int renderPass;
    uint8_t twoSided, hidden, materialAlpha;
    float materialAlphaValue;
    HMLCharacterPart character;
};

struct HMLInstance {
    gfxMatrix world;
    HMLNode *tree;
    uint8_t hidden;
    int maxRenderPass;
};

extern int HML_LiveInstances;

HMLNode *HML_CreateNode(const char *name);
bool HML_AddTextureToModel(HMLNode *node, const char *name, uint32_t colourKey, int slot);
bool HML_SetModelTexture(HMLNode *node, const char *name, int slot, uint32_t colourKey);
void HML_ReplaceModelTexture(HMLNode *node, const char *name, int slot, uint32_t colourKey);
bool HML_FreeModel(HMLNode *node);
bool HML_DropModelHandles(HMLNode *node);
HMLNode *HML_CloneModel(const HMLNode *node);
int HML_GetMaxRenderPass(const HMLNode *node);
HMLInstance *HML_CreateInstance(const gfxMatrix *matrix, const HMLNode *model);
bool HML_FreeInstance(HMLInstance *instance);
HMLNode *HML_CreateSquare();
// angles: x yaw, y pitch, z roll
bool HML_MoveNode(HMLNode *node, const gfxVector *offset, const gfxVector *angles);
bool HML_ChooseNodeFormat(HMLNode *node, int kind);
// The timer-queue callback of an animated node (data is the node).
void HML_AnimTimerTick(int32_t timer, void *node);

enum { GFX_DECL_KINDS = 13, GFX_DECL_SHADOW = 12 };
bool gfxGetVertexDecl(int *out, int kind);
bool gfxSetVertexDecl(int kind);
// Every kind not created; the declarations are released (before the device goes).
void gfxForgetVertexDecls();
bool gfxVertexDeclCreated(int kind);
