// Render modes (recorded device state blocks named by number), the material
// in force with its cache, and the engine's light list, each light under an
// owner value so that groups of lights switch together.
#pragma once
#include <cstdint>

#include "engine/gfx_math.h"
#include "platform/plat_gfx.h"

enum {
    GFX_MODE_COLOUR = 0, GFX_MODE_TEXTURE = 1, GFX_MODE_OVERLAY = 2, GFX_MODE_TWO_TEXTURES_ALPHA2 = 3,
    GFX_MODE_TWO_TEXTURES = 5, GFX_MODE_TEXTURE_ALPHA = 6, GFX_MODE_TWEEN = 7, GFX_MODE_TEXTURE_ADDITIVE = 8,
    GFX_MODE_POINT_SPRITES = 9, GFX_MODE_TEXT = 11, GFX_MODE_TEXT_DEPTH = 12, GFX_MODE_TWO_TEXTURES_ALPHA = 13,
    GFX_MODE_COLOUR_ALPHA = 14, GFX_RENDER_MODES = 15,
};

// The slots the recorders fill (one per mode; the text part records 11 and
// 12 into its own) and the table drawing reads, filled from them.
extern IDirect3DStateBlock9 *gfxRecordedStates[GFX_RENDER_MODES];
extern IDirect3DStateBlock9 *gfxStateBlockTable[GFX_RENDER_MODES];
// The cull state node drawing set last: true when two-sided.  Applying a
// text state makes it one-sided again (gfxForgetCullState).
extern bool gfxCullTwoSided;
void gfxForgetCullState();

bool gfxRecordStateColour(IDirect3DStateBlock9 **slot);
bool gfxRecordStateTexture(IDirect3DStateBlock9 **slot);
bool gfxRecordStateOverlay(IDirect3DStateBlock9 **slot);
bool gfxRecordStateTwoTexturesAlpha2(IDirect3DStateBlock9 **slot);
bool gfxRecordStateTwoTextures(IDirect3DStateBlock9 **slot);
bool gfxRecordStateTextureAlpha(IDirect3DStateBlock9 **slot);
bool gfxRecordStateTween(IDirect3DStateBlock9 **slot);
bool gfxRecordStateTextureAdditive(IDirect3DStateBlock9 **slot);
bool gfxRecordStatePointSprites(IDirect3DStateBlock9 **slot);
bool gfxRecordStateTwoTexturesAlpha(IDirect3DStateBlock9 **slot);
bool gfxRecordStateColourAlpha(IDirect3DStateBlock9 **slot);
// Every recorder of the engine's modes into gfxRecordedStates, then the
// table; false when any recording fails.
bool gfxRecordAllStates();
void gfxFillStateBlockTable();
IDirect3DStateBlock9 *gfxGetStateBlock(int mode);
bool gfxApplyStateBlock(IDirect3DStateBlock9 *block);
// The blocks belong to the device: released before it goes.
void gfxFreeStateBlocks();

bool gfxSetMaterial(const D3DMATERIAL9 *material);
bool gfxSetMaterialAlpha(const D3DMATERIAL9 *material, float alpha);
// The cache forgets the material set last (the device was reset).
void gfxForgetMaterial();

struct lightRecord {
    char name[52];
    int index;
    int owner;
    int type;                // D3DLIGHT_DIRECTIONAL or D3DLIGHT_POINT
};
struct gfxLightDesc {
    char name[52];
    float red, green, blue;
    float specular;
    gfxVector vector;        // direction or position
    float range;
};
extern int gfxLightCount;

bool lightAddDirectional(int owner, const gfxLightDesc *description, int *outIndex);
bool lightAddPoint(int owner, const gfxLightDesc *description, int *outIndex);
bool lightEnable(int index);
bool lightDisable(int index);
bool lightEnableOwner(int owner);
bool lightDisableOwner(int owner);
bool lightSetColour(int index, float red, float green, float blue);
bool lightSetPosition(int index, float x, float y, float z);
bool lightSetDirection(int index, float x, float y, float z);
// A point light at a given device index; false when the index is taken.
bool lightAddPointAt(int owner, const gfxLightDesc *description, int index);
// The light goes off and its index is free again.
bool lightFree(int index);
bool lightFreeAll();
int lightFreeIndex();
// The registered light of a device index (none when not registered).
const lightRecord *lightFind(int index);
