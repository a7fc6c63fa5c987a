// Render modes, the material cache and the light list.
#include "engine/gfx_states.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx.h"
#include "engine/gfx_utils.h"

// Records the render modes as device state blocks, skips block and material changes that would
// repeat the last one, and keeps a list of the lights registered on the device. A recorder runs
// one ModeN function between BeginStateBlock and EndStateBlock; gfxFillStateBlockTable then copies
// the slots into the table that gfxGetStateBlock reads. The skipping relies on remembered state,
// which has to be forgotten when the device loses its own. Changes to a single light first find
// its record by device index, so an unregistered index is refused.
IDirect3DStateBlock9 *gfxRecordedStates[GFX_RENDER_MODES];
IDirect3DStateBlock9 *gfxStateBlockTable[GFX_RENDER_MODES];
bool gfxCullTwoSided = false;
int gfxLightCount = 0;

namespace {

// Copy of the material passed in last; gfxCurrentMaterial points here once one is set, and
// gfxForgetMaterial makes it null.
D3DMATERIAL9 lastMaterial;
// True when the device holds lastMaterial with its alpha replaced, so that the copy alone does not
// describe the device.
bool lastWasAlpha = false;
// Each link's data is a lightRecord, and the list should hold gfxLightCount of them.
gfxListLink *lights = nullptr;

enum Blend { BLEND_OFF, BLEND_ALPHA, BLEND_ADD };

// While Record has a state block open, the device captures these calls into the block instead of
// acting on them. Run outside it, a ModeN function would change the live device state.
void RS(D3DRENDERSTATETYPE s, DWORD v) { gfxDevice->SetRenderState(s, v); }
void TSS(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v) { gfxDevice->SetTextureStageState(stage, t, v); }
void ColourOp(DWORD stage, DWORD op, DWORD a1, DWORD a2)
{
    TSS(stage, D3DTSS_COLOROP, op);
    // A disabled stage ends the texture cascade, so its arguments do not matter and are left out
    // of the block.
    if (op != D3DTOP_DISABLE) {
        TSS(stage, D3DTSS_COLORARG1, a1);
        TSS(stage, D3DTSS_COLORARG2, a2);
    }
}
void AlphaOp(DWORD stage, DWORD op, DWORD a1, DWORD a2)
{
    TSS(stage, D3DTSS_ALPHAOP, op);
    if (op != D3DTOP_DISABLE) {
        TSS(stage, D3DTSS_ALPHAARG1, a1);
        TSS(stage, D3DTSS_ALPHAARG2, a2);
    }
}
void Filters(DWORD stage, DWORD minF, DWORD magF)
{
    gfxDevice->SetSamplerState(stage, D3DSAMP_MINFILTER, minF);
    gfxDevice->SetSamplerState(stage, D3DSAMP_MAGFILTER, magF);
}
// What every block of the world's modes sets.
void Common(DWORD vertexBlend)
{
    RS(D3DRS_ZENABLE, D3DZB_TRUE);
    RS(D3DRS_AMBIENT, 0x00111111);
    RS(D3DRS_LIGHTING, 1);
    RS(D3DRS_POINTSPRITEENABLE, 0);
    RS(D3DRS_POINTSCALEENABLE, 0);
    RS(D3DRS_FILLMODE, D3DFILL_SOLID);
    RS(D3DRS_VERTEXBLEND, vertexBlend);
}
// With alphaTest true the block switches the alpha test off; with false it says nothing about it,
// and the setting in force survives when the block is applied.
void Blending(Blend b, bool alphaTest)
{
    if (b == BLEND_OFF) {
        RS(D3DRS_ALPHABLENDENABLE, 0);
    } else {
        RS(D3DRS_ALPHABLENDENABLE, 1);
        RS(D3DRS_SRCBLEND, b == BLEND_ALPHA ? D3DBLEND_SRCALPHA : D3DBLEND_ONE);
        RS(D3DRS_DESTBLEND, b == BLEND_ALPHA ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    }
    if (alphaTest)
        RS(D3DRS_ALPHATESTENABLE, 0);
}

enum { T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, MOD = D3DTOP_MODULATE, S1 = D3DTOP_SELECTARG1,
       S2 = D3DTOP_SELECTARG2, OFF = D3DTOP_DISABLE, P = D3DTEXF_POINT, L = D3DTEXF_LINEAR };

void Mode0() { Common(0); Blending(BLEND_OFF, true); ColourOp(0, S1, D, D); }
// Modes 1 and 7 differ in vertex blending alone: none, or tweening between two sets of vertex
// positions.
void Mode1or7(DWORD blend)
{
    Common(blend);
    Blending(BLEND_OFF, true);
    ColourOp(0, MOD, D, T);
    AlphaOp(0, S1, D, D);
    ColourOp(1, OFF, 0, 0);
    AlphaOp(1, OFF, 0, 0);
    Filters(0, P, P);
}
void Mode1() { Mode1or7(D3DVBF_DISABLE); }
void Mode7() { Mode1or7(D3DVBF_TWEENING); }
// The first texture is taken as it is and multiplied by the second, in colour and alpha alike,
// with no part for the diffuse colour. Alphas of 0.5 and 0.5 blend the surface in at 0.25.
void Mode2()
{
    Common(0);
    Blending(BLEND_ALPHA, true);
    ColourOp(0, S1, T, T);
    AlphaOp(0, S1, T, T);
    ColourOp(1, MOD, C, T);
    AlphaOp(1, MOD, C, T);
    ColourOp(2, OFF, 0, 0);
    Filters(0, P, P);
    Filters(1, P, L);
}
// Colour is the product of both textures and the diffuse colour. Stage 1 selects the diffuse
// alpha, so the alpha product made in stage 0 does not reach the blending.
void Mode3()
{
    Common(0);
    Blending(BLEND_ALPHA, false);
    ColourOp(0, MOD, T, D);
    AlphaOp(0, MOD, T, D);
    ColourOp(1, MOD, T, C);
    AlphaOp(1, S1, D, D);
    ColourOp(2, OFF, 0, 0);
    Filters(0, P, P);
    Filters(1, P, P);
}
// The same colour product as mode 3, but opaque: with blending and alpha test off, the alpha
// result has no effect on the picture.
void Mode5()
{
    Common(0);
    Blending(BLEND_OFF, true);
    ColourOp(0, MOD, T, D);
    AlphaOp(0, S1, D, D);
    ColourOp(1, MOD, T, C);
    ColourOp(2, OFF, 0, 0);
    Filters(0, P, P);
    Filters(1, P, P);
}
void Mode6()
{
    Common(0);
    Blending(BLEND_ALPHA, true);
    ColourOp(0, MOD, T, D);
    // Stage 0 has no stage before it, so the current colour there is the diffuse one and this
    // gives texture alpha times diffuse alpha.
    AlphaOp(0, MOD, T, C);
    ColourOp(1, OFF, 0, 0);
    Filters(0, P, P);
}
// Source and destination both count in full, so the lit texel is added to the frame: 100 over 200
// saturates at 255.
void Mode8()
{
    Common(0);
    Blending(BLEND_ADD, true);
    ColourOp(0, MOD, T, D);
    AlphaOp(0, S1, T, T);
    ColourOp(1, OFF, 0, 0);
    Filters(0, P, P);
}
void Mode9()
{
    RS(D3DRS_POINTSPRITEENABLE, 1);
    RS(D3DRS_POINTSCALEENABLE, 1);
    // The device scales a point by the viewport height times size / sqrt(a + b * d + c * d * d) at
    // distance d. With b = 8 alone, distance 2 divides by 4 and distance 8 by 8, so four times the
    // distance halves the point.
    float size = 0.095f, a = 0, b = 8.0f, c = 0;
    DWORD v;
    // SetRenderState takes a DWORD, so the bits of the float are copied unchanged; a numeric
    // conversion would turn 0.095 into 0.
    memcpy(&v, &size, 4); RS(D3DRS_POINTSIZE, v);
    memcpy(&v, &a, 4); RS(D3DRS_POINTSCALE_A, v);
    memcpy(&v, &b, 4); RS(D3DRS_POINTSCALE_B, v);
    memcpy(&v, &c, 4); RS(D3DRS_POINTSCALE_C, v);
    // Points neither test nor write depth, so geometry drawn before them does not hide them.
    RS(D3DRS_ZENABLE, D3DZB_FALSE);
    RS(D3DRS_LIGHTING, 0);
    RS(D3DRS_FILLMODE, D3DFILL_SOLID);
    RS(D3DRS_VERTEXBLEND, 0);
    Blending(BLEND_ADD, true);
    ColourOp(0, MOD, D, T);
    AlphaOp(0, MOD, D, T);
    ColourOp(1, OFF, 0, 0);
    AlphaOp(1, OFF, 0, 0);
    Filters(0, P, P);
}
// Mode 2 with the diffuse colour multiplied in at stage 0, so that lighting tints the result and
// the diffuse alpha fades it.
void Mode13()
{
    Common(0);
    Blending(BLEND_ALPHA, true);
    ColourOp(0, MOD, T, D);
    AlphaOp(0, MOD, T, D);
    ColourOp(1, MOD, C, T);
    AlphaOp(1, MOD, C, T);
    ColourOp(2, OFF, 0, 0);
    Filters(0, P, P);
    Filters(1, P, L);
}
void Mode14()
{
    Common(0);
    Blending(BLEND_ALPHA, true);
    ColourOp(0, S2, D, D);
    AlphaOp(0, S2, D, D);
    ColourOp(1, OFF, 0, 0);
    Filters(0, P, P);
}

// Fills a slot once: one that already holds a block counts as success and is left alone. To record
// again, the slot must first be emptied, as gfxFreeStateBlocks does.
bool Record(IDirect3DStateBlock9 **slot, void (*states)())
{
    if (!gfxDevice || !slot)
        return false;
    if (*slot)
        return true;
    if (D3D_FAILED(gfxDevice->BeginStateBlock()))
        return false;
    states();
    IDirect3DStateBlock9 *block = nullptr;
    if (D3D_FAILED(gfxDevice->EndStateBlock(&block)) || !block) {
        *slot = nullptr;
        return false;
    }
    *slot = block;
    return true;
}

lightRecord *FindLight(int index)
{
    for (gfxListLink *l = lights; l; l = l->next) {
        lightRecord *r = (lightRecord *)gfxListData(l);
        if (r->index == index)
            return r;
    }
    return nullptr;
}

// Registers a light under an owner. A negative index lets lightFreeIndex choose one, while a given
// index that is already registered is refused.
bool AddLight(int owner, const gfxLightDesc *d, int *outIndex, D3DLIGHTTYPE type, int index = -1)
{
    if (!d || !gfxDevice || (index >= 0 && FindLight(index)))
        return false;
    if (index < 0)
        index = lightFreeIndex();
    D3DLIGHT9 l;
    memset(&l, 0, sizeof l);
    l.Type = type;
    l.Diffuse = {d->red, d->green, d->blue, 0};
    l.Specular = {d->specular, d->specular, d->specular, d->specular};
    l.Ambient = {d->red, d->green, d->blue, 0};
    if (type == D3DLIGHT_DIRECTIONAL) {
        l.Direction = d->vector;
    } else {
        l.Position = d->vector;
        // Brightness falls as 1 / (0.25 * d): full at distance 4, half at 8, and nothing beyond
        // the range.
        l.Attenuation0 = 0;
        l.Attenuation1 = 0.25f;
        l.Attenuation2 = 0;
    }
    l.Range = d->range;
    gfxDevice->SetLight((DWORD)index, &l);
    // A new light starts switched off, until lightEnable or lightEnableOwner turns it on.
    gfxDevice->LightEnable((DWORD)index, 0);
    if (!gfxListPush(&lights, sizeof(lightRecord)))
        return false;
    // The push puts the new link at the head, so the head's data is the record to fill.
    lightRecord *r = (lightRecord *)gfxListData(lights);
    memset(r->name, 0, sizeof r->name);
    // At most 49 bytes go into the 52 just cleared, which keeps the name terminated.
    memcpy(r->name, d->name, strnlen(d->name, 49));
    r->index = index;
    r->owner = owner;
    r->type = type;
    gfxLightCount++;
    if (outIndex)
        *outIndex = index;
    return true;
}

} // namespace

void gfxForgetCullState() { gfxCullTwoSided = false; }

bool gfxRecordStateColour(IDirect3DStateBlock9 **slot) { return Record(slot, Mode0); }
bool gfxRecordStateTexture(IDirect3DStateBlock9 **slot) { return Record(slot, Mode1); }
bool gfxRecordStateOverlay(IDirect3DStateBlock9 **slot) { return Record(slot, Mode2); }
bool gfxRecordStateTwoTexturesAlpha2(IDirect3DStateBlock9 **slot) { return Record(slot, Mode3); }
bool gfxRecordStateTwoTextures(IDirect3DStateBlock9 **slot) { return Record(slot, Mode5); }
bool gfxRecordStateTextureAlpha(IDirect3DStateBlock9 **slot) { return Record(slot, Mode6); }
bool gfxRecordStateTween(IDirect3DStateBlock9 **slot) { return Record(slot, Mode7); }
bool gfxRecordStateTextureAdditive(IDirect3DStateBlock9 **slot) { return Record(slot, Mode8); }
bool gfxRecordStatePointSprites(IDirect3DStateBlock9 **slot) { return Record(slot, Mode9); }
bool gfxRecordStateTwoTexturesAlpha(IDirect3DStateBlock9 **slot) { return Record(slot, Mode13); }
bool gfxRecordStateColourAlpha(IDirect3DStateBlock9 **slot) { return Record(slot, Mode14); }

bool gfxRecordAllStates()
{
    // Slots 4, 10, 11 and 12 get no block here; their table entries are whatever the slots hold,
    // null if nothing filled them.
    IDirect3DStateBlock9 **s = gfxRecordedStates;
    // Every block is recorded, whether or not one before it failed.
    const bool recorded[] = {
        gfxRecordStateColour(&s[0]),          gfxRecordStateTexture(&s[1]),
        gfxRecordStateOverlay(&s[2]),         gfxRecordStateTwoTexturesAlpha2(&s[3]),
        gfxRecordStateTwoTextures(&s[5]),     gfxRecordStateTextureAlpha(&s[6]),
        gfxRecordStateTween(&s[7]),           gfxRecordStateTextureAdditive(&s[8]),
        gfxRecordStatePointSprites(&s[9]),    gfxRecordStateTwoTexturesAlpha(&s[13]),
        gfxRecordStateColourAlpha(&s[14]),
    };
    bool ok = true;
    for (bool one : recorded)
        ok = ok && one;
    gfxFillStateBlockTable();
    return ok;
}

// The pointers are copied without a reference of their own. The recorded slots own the blocks, so
// gfxFreeStateBlocks releases through them and clears both arrays.
void gfxFillStateBlockTable()
{
    for (int i = 0; i < GFX_RENDER_MODES; i++)
        gfxStateBlockTable[i] = gfxRecordedStates[i];
}

IDirect3DStateBlock9 *gfxGetStateBlock(int mode)
{
    if (mode < 0 || mode >= GFX_RENDER_MODES)
        return nullptr;
    return gfxStateBlockTable[mode];
}

bool gfxApplyStateBlock(IDirect3DStateBlock9 *block)
{
    if (!block)
        return false;
    // The current block is noted after the device accepts it, so a failed one is tried again at
    // the next call.
    if (block != gfxCurrentStateBlock) {
        if (D3D_FAILED(gfxApplyStateBlockNow(block)))
            return false;
        gfxCurrentStateBlock = block;
    }
    return true;
}

void gfxFreeStateBlocks()
{
    for (int i = 0; i < GFX_RENDER_MODES; i++) {
        if (gfxRecordedStates[i])
            gfxRecordedStates[i]->Release();
        gfxRecordedStates[i] = nullptr;
        gfxStateBlockTable[i] = nullptr;
    }
    // Without this, a new block that happened to get the address of a released one would pass for
    // already applied.
    gfxCurrentStateBlock = nullptr;
    gfxCullTwoSided = false;
}

bool gfxSetMaterial(const D3DMATERIAL9 *material)
{
    if (!material)
        return false;
    // The device call is skipped just when the same bytes were set last and without an alpha
    // override.
    if (gfxCurrentMaterial && !lastWasAlpha && memcmp(material, &lastMaterial, sizeof lastMaterial) == 0)
        return true;
    if (gfxDevice)
        gfxDevice->SetMaterial(material);
    gfxFrameStats.materialSets++;
    lastMaterial = *material;
    lastWasAlpha = false;
    gfxCurrentMaterial = &lastMaterial;
    return true;
}

bool gfxSetMaterialAlpha(const D3DMATERIAL9 *material, float alpha)
{
    if (!material)
        return false;
    // Values outside 0 to 1 are clamped, so 1.5 draws as fully opaque.
    alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
    D3DMATERIAL9 m = *material;
    m.Diffuse.a = alpha;
    m.Ambient.a = alpha;
    if (gfxDevice)
        gfxDevice->SetMaterial(&m);
    gfxFrameStats.materialSets++;
    // The copy keeps the caller's alpha, not the override. The flag makes the next gfxSetMaterial
    // go to the device even for this same material, which restores its own alpha.
    lastMaterial = *material;
    lastWasAlpha = true;
    gfxCurrentMaterial = &lastMaterial;
    return true;
}

void gfxForgetMaterial()
{
    gfxCurrentMaterial = nullptr;
    lastWasAlpha = false;
}

bool lightAddDirectional(int owner, const gfxLightDesc *description, int *outIndex)
{
    return AddLight(owner, description, outIndex, D3DLIGHT_DIRECTIONAL);
}

bool lightAddPoint(int owner, const gfxLightDesc *description, int *outIndex)
{
    return AddLight(owner, description, outIndex, D3DLIGHT_POINT);
}

bool lightAddPointAt(int owner, const gfxLightDesc *description, int index)
{
    // A negative index is turned away here because AddLight would take it as a request to choose
    // one.
    return index >= 0 && AddLight(owner, description, nullptr, D3DLIGHT_POINT, index);
}

bool lightFree(int index)
{
    for (gfxListLink *l = lights; l; l = l->next)
        if (((lightRecord *)gfxListData(l))->index == index) {
            if (gfxDevice)
                gfxDevice->LightEnable((DWORD)index, 0);
            gfxListRemove(&lights, l);
            gfxLightCount--;
            // Returning at once keeps the loop from stepping on from the link just removed.
            return true;
        }
    return false;
}

static bool Switch(int index, bool on)
{
    if (!FindLight(index) || !gfxDevice)
        return false;
    gfxDevice->LightEnable((DWORD)index, on ? 1 : 0);
    return true;
}

bool lightEnable(int index) { return Switch(index, true); }
bool lightDisable(int index) { return Switch(index, false); }

static void SwitchOwner(int owner, bool on)
{
    for (gfxListLink *l = lights; l; l = l->next) {
        lightRecord *r = (lightRecord *)gfxListData(l);
        if (r->owner == owner && gfxDevice)
            gfxDevice->LightEnable((DWORD)r->index, on ? 1 : 0);
    }
}

// Succeeds even when the owner has no lights or there is no device.
bool lightEnableOwner(int owner)
{
    SwitchOwner(owner, true);
    return true;
}

bool lightDisableOwner(int owner)
{
    SwitchOwner(owner, false);
    return true;
}

bool lightSetColour(int index, float red, float green, float blue)
{
    D3DLIGHT9 l;
    // lightRecord holds no colours, so the light is read back from the device, changed and written
    // again; its specular, range and attenuation are preserved.
    if (!FindLight(index) || !gfxDevice || D3D_FAILED(gfxDevice->GetLight((DWORD)index, &l)))
        return false;
    l.Diffuse.r = l.Ambient.r = red;
    l.Diffuse.g = l.Ambient.g = green;
    l.Diffuse.b = l.Ambient.b = blue;
    return D3D_SUCCEEDED(gfxDevice->SetLight((DWORD)index, &l));
}

static bool MoveLight(int index, int type, float x, float y, float z)
{
    lightRecord *r = FindLight(index);
    D3DLIGHT9 l;
    // The type must match because position and direction are separate fields: a point light is not
    // given a direction, nor a directional light a position.
    if (!r || r->type != type || !gfxDevice || D3D_FAILED(gfxDevice->GetLight((DWORD)index, &l)))
        return false;
    if (type == D3DLIGHT_POINT)
        l.Position = {x, y, z};
    else
        l.Direction = {x, y, z};
    return D3D_SUCCEEDED(gfxDevice->SetLight((DWORD)index, &l));
}

bool lightSetPosition(int index, float x, float y, float z) { return MoveLight(index, D3DLIGHT_POINT, x, y, z); }
bool lightSetDirection(int index, float x, float y, float z)
{
    return MoveLight(index, D3DLIGHT_DIRECTIONAL, x, y, z);
}

bool lightFreeAll()
{
    // The lights go off before the list is freed, since the list is where their indices are kept.
    if (gfxDevice)
        for (gfxListLink *l = lights; l; l = l->next)
            gfxDevice->LightEnable((DWORD)((lightRecord *)gfxListData(l))->index, 0);
    gfxListFree(&lights);
    gfxLightCount = 0;
    return true;
}

int lightFreeIndex()
{
    if (!lights)
        return 0;
    // With n lights registered, the n + 1 indices from 0 to n cannot all be taken, so the search
    // down from n finds a gap. With 0, 1 and 3 in use, n is 3: index 3 is taken and 2 is returned.
    for (int i = gfxLightCount; i >= 0; i--)
        if (!FindLight(i))
            return i;
    return gfxLightCount + 1;
}

const lightRecord *lightFind(int index) { return FindLight(index); }
