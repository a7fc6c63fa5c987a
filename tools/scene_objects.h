// Scene objects built through the engine for the graphics tools: textures
// made in memory, a jointed bar as a skinned character, and the "skin"
// smoke scene (a tiled floor, an animated clone, a character with its
// shadow and a sprite), which drops its handles before a device restore
// and builds itself again afterwards.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/timer.h"
#include "engine/gfx.h"
#include "engine/gfx_block.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"

namespace sceneobj {

// A w x h texture in the bank: a checker of two colours in cells of cell
// pixels (cell 0: one colour).
inline int Texture(const char *name, int w, int h, uint32_t a, uint32_t b, int cell)
{
    texRecord *found;
    if (texFindByName(name, &found)) {
        texAddRef(found->textureId);
        return found->textureId;
    }
    int id;
    if (!texCreate(w, h, 0, name, -1, &id))
        return TEXTURE_INVALID_ID;
    uint32_t *bits = (uint32_t *)texLock(id, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            bits[y * w + x] = cell && ((x / cell + y / cell) & 1) ? b : a;
    texUnlock(id, 0);
    return id;
}

// A sheet of 2 x 2 frames of 32 pixels, each frame its own colour, with the
// animation data a TGA footer would give.
inline int Sheet(const char *name)
{
    int id = Texture(name, 64, 64, 0xFFFFFFFF, 0xFFFFFFFF, 0);
    uint32_t *bits = (uint32_t *)texLock(id, 0);
    const uint32_t colours[4] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0xFFFFFF40};
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            bits[y * 64 + x] = colours[(y / 32) * 2 + x / 32];
    texUnlock(id, 0);
    texRecord *r = texGet(id);
    const int32_t anim[6] = {32, 32, 4, 8, 4, 2};
    memcpy(r->anim, anim, sizeof anim);
    return id;
}

// A bar of segments along x (length 1 each), jointed so that vertex
// weights run from bone 0 at the left end to bone 1 at the right end.
inline std::vector<HMLSourceVertex> Bar(int segments, float height)
{
    auto v = [&](float x, float y, float z) {
        HMLSourceVertex s = {};
        s.position[0] = x, s.position[1] = y, s.position[2] = z;
        s.normal[2] = -1;
        s.u = x / segments;
        s.v = y > 0 ? 0.0f : 1.0f;
        float w1 = x / segments;
        s.blend[0] = 1 - w1;
        s.blend[1] = w1;
        return s;
    };
    std::vector<HMLSourceVertex> out;
    for (int i = 0; i < segments; i++) {
        float x0 = (float)i, x1 = (float)(i + 1);
        HMLSourceVertex a = v(x0, height, 0), b = v(x1, height, 0), c = v(x1, 0, 0), d = v(x0, 0, 0);
        for (const HMLSourceVertex *t : {&a, &b, &d, &b, &c, &d, &a, &d, &b, &b, &d, &c})
            out.push_back(*t);
    }
    return out;
}

// A character part over shared buffers (made when the ids are UNINITED).
inline HMLNode *CharacterPart(const char *name, int segments, float height, int *charVB, int *shadowVB,
                              int *nextBase, const char *skin)
{
    if (*charVB == UNINITED && !HML_CreateCharacterBuffer(4096, charVB))
        return nullptr;
    if (*shadowVB == UNINITED && !HML_CreateShadowBuffer(4096, shadowVB))
        return nullptr;
    HMLNode *n = HML_CreateNode(name);
    HML_SetBlockKind(&n->block, 1);
    std::vector<HMLSourceVertex> bar = Bar(segments, height);
    std::vector<uint16_t> idx(bar.size());
    if (!HML_CreateBoneIndexBuffer(&n->block, &n->character, bar.data(), (int)bar.size(), idx.data(),
                                   (int)idx.size(), *charVB, *shadowVB, *nextBase)) {
        HML_FreeModel(n);
        return nullptr;
    }
    *nextBase += n->block.vertexCount;
    n->character.number = 0;
    n->character.bones[0] = 0;
    n->character.bones[1] = 1;
    HML_ChooseNodeFormat(n, 0);
    HML_SetBlockMaterial(&n->block, 1, 0.9f, 0.8f, 0.7f);
    if (skin)
        HML_AddTextureToModel(n, skin, 0, 0);
    return n;
}

// A square of six vertices in the order the animated-frame coordinates are
// written (two triangles, nothing shared), facing -z.
inline HMLNode *FrameQuad(const char *name)
{
    HMLNode *n = HML_CreateNode(name);
    const float p[18] = {0.5f, -0.5f, 0, -0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0};
    const float nrm[18] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    const float uv[12] = {1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0};
    const uint16_t idx[6] = {0, 1, 2, 3, 4, 5};
    HMLBlock *b = &n->block;
    if (!HML_SetBlockKind(b, 1) || !HML_SetBlockPositions(b, p, 6) || !HML_SetBlockIndices(b, idx, 6, b->positions) ||
        !HML_SetBlockNormals(b, nrm, 6) || !HML_SetBlockUVs(b, uv, 0, 6) || !HML_ChooseNodeFormat(n, 0)) {
        HML_FreeModel(n);
        return nullptr;
    }
    HML_SetBlockMaterial(b, 1, 1, 1, 1);
    return n;
}

inline void Scale(gfxMatrix *m, float s)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m->m[r][c] *= s;
}

// ---- the "skin" smoke scene ----
struct SkinScene {
    bool built = false;
    HMLNode *floorModel = nullptr, *animModel = nullptr, *charModel = nullptr;
    HMLInstance *floor = nullptr, *anim = nullptr, *character = nullptr;
    HMLSprite *sprite = nullptr;
    int charVB = UNINITED, shadowVB = UNINITED;
    gfxMatrix bones[2], shadowBones[2];
};

inline SkinScene &Skin()
{
    static SkinScene s;
    return s;
}

inline bool BuildSkin()
{
    SkinScene &s = Skin();
    if (!_HmTimerQueue)
        timerInit(nullptr, 10);
    gfxRecordAllStates();
    gfxSetCamera(&gfxMainCamera, 0.5f, 1.6f, -3.2f, 0.5f, 0.3f, 0);
    gfxLightDesc sun = {};
    snprintf(sun.name, sizeof sun.name, "sun");
    sun.red = sun.green = sun.blue = 0.8f;
    sun.vector = {0.3f, -0.8f, 0.5f};
    sun.range = 1000;
    int index;
    lightAddDirectional(1, &sun, &index);
    lightEnableOwner(1);
    Texture("tileSmokeFloor.tga", 64, 64, 0xFF8A8070, 0xFF5A5048, 16);
    Texture("smokeBase.tga", 16, 16, 0xFFFFFFFF, 0xFFFFFFFF, 0);
    Sheet("smokeSheet.tga");
    Texture("smokeSkin.tga", 64, 64, 0xFFD0A080, 0xFF905030, 8);
    // the floor: the square laid flat, four units wide, tiled
    s.floorModel = HML_CreateSquare();
    HML_AddTextureToModel(s.floorModel, "tileSmokeFloor", 0, 0);
    gfxMatrix m;
    matFromAnglesPosition(&m, 0.5f, 0, 0, 0, 1.5707964f, 0);
    Scale(&m, 4);
    s.floor = HML_CreateInstance(&m, s.floorModel);
    // an animated square: its clone runs its own timer, its frame set here
    s.animModel = FrameQuad("smokeFrames");
    HML_AddTextureToModel(s.animModel, "smokeBase", 0, 0);
    HML_AddTextureToModel(s.animModel, "smokeSheet", 0, 2);
    matTranslation(&m, -0.9f, 0.6f, 0.5f);
    s.anim = HML_CreateInstance(&m, s.animModel);
    if (s.anim)
        s.anim->tree->frame = 1;
    // a two-bone character, its clone sharing the character buffer
    int base = 0;
    s.charModel = CharacterPart("arm", 2, 0.3f, &s.charVB, &s.shadowVB, &base, "smokeSkin");
    s.character = s.charModel ? HML_CreateInstance(nullptr, s.charModel) : nullptr;
    matTranslation(&s.bones[0], 0, 0.05f, 0);
    gfxMatrix rot, back, fwd;
    matTranslation(&back, -1, 0, 0);
    matRotationZ(&rot, 0.7853982f);
    matTranslation(&fwd, 1, 0.05f, 0);
    matMultiply(&back, &rot, &s.bones[1]);
    matMultiply(&s.bones[1], &fwd, &s.bones[1]);
    for (int i = 0; i < 2; i++) {   // cast onto the floor, away from the light
        gfxMatrix flat;
        matIdentity(&flat);
        flat._22 = 0;
        flat._21 = 0.3f;
        flat._23 = 0.6f;
        flat._42 = 0.002f;
        matMultiply(&s.bones[i], &flat, &s.shadowBones[i]);
    }
    // a sprite showing frame 2 of the sheet, facing the camera
    s.sprite = HML_CreateBlockNode("smokePuff", 0.6f, 0.6f, 0);
    if (s.sprite) {
        geoSetSpriteTexture(s.sprite, "smokeSheet.tga", 0, 32, 32, 2);
        s.sprite->animated = 1;
        s.sprite->block.material.Emissive = {1, 1, 1, 1};
        matTranslation(&s.sprite->matrix, 1.8f, 0.8f, 0.2f);
    }
    s.built = s.floor && s.anim && s.character && s.sprite;
    return s.built;
}

// Before the device goes: every handle dropped (the banks go as a whole),
// then the records freed.
inline void LoseSkin()
{
    SkinScene &s = Skin();
    for (HMLInstance **i : {&s.floor, &s.anim, &s.character}) {
        if (*i) {
            HML_DropModelHandles((*i)->tree);
            HML_FreeInstance(*i);
        }
        *i = nullptr;
    }
    for (HMLNode **n : {&s.floorModel, &s.animModel, &s.charModel}) {
        if (*n) {
            HML_DropModelHandles(*n);
            HML_FreeModel(*n);
        }
        *n = nullptr;
    }
    if (s.sprite) {
        HMLBlock &b = s.sprite->block;
        b.positions = b.normals = b.colours = b.uvVB[0] = UNINITED;
        s.sprite->textureId = TEXTURE_INVALID_ID;
        HML_FreeBlock(&s.sprite);
    }
    s.charVB = s.shadowVB = UNINITED;
    s.built = false;
}

inline void DrawSkin()
{
    SkinScene &s = Skin();
    if (!s.built && !BuildSkin())
        return;
    gfxApplyCamera(&gfxMainCamera);
    stackReset(gfxCurrentStack);
    renderDrawModel(s.floor, 0);
    renderDrawModel(s.anim, 0);
    renderCurrentPass = 0;
    renderBoneMatrices = s.shadowBones;
    renderBoneMatrixCount = 2;
    renderDrawCharacter(s.character->tree, true);
    renderBoneMatrices = s.bones;
    renderDrawCharacter(s.character->tree, false);
    renderDrawBlock(s.sprite);
    renderQueueRun();
    renderBoneMatrices = nullptr;
    renderBoneMatrixCount = 0;
}

} // namespace sceneobj
