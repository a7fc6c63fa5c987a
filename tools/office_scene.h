// The 3D part of the office draw stream built as engine objects: a floor,
// 40 walls and 200 furniture meshes as instances of shared node trees, 8
// characters of 14 skinned parts (shadow and body) over one character
// buffer, and 20 sprites; drawn through the engine's traversal.
#pragma once
#include <cmath>
#include <cstdio>
#include <vector>

#include "scene_objects.h"

namespace officescene {

// Builds an office scene once and redraws it on demand. Build fills the single object returned by
// State with textures, node trees, instances, sprites and room for the bone matrices. Frame reads
// that object, writes the bone matrices anew, draws floor, walls, furniture, characters and
// sprites in that order, and then runs the render queue. Build must come first, since Frame
// indexes eight characters and their matrices without checking.
struct Office {
    std::vector<int> textures;
    std::vector<HMLNode *> models;
    HMLInstance *floor = nullptr;
    std::vector<HMLInstance *> walls, furniture, characters;
    std::vector<HMLSprite *> sprites;
    std::vector<gfxMatrix> bones;   // 14 parts x 4 bones per character
    // Stay UNINITED until the first SkinnedPart call creates the buffers; the later parts are
    // packed into the same two.
    int charVB = UNINITED, shadowVB = UNINITED;
};

// A static inside an inline function is one object for the whole program, so each source file that
// includes this header sees the same scene.
inline Office &State()
{
    static Office o;
    return o;
}

// A grid of n x n cells bent into a bump, as a textured lit node.
inline HMLNode *Grid(const char *name, int n, float size, float bump, const char *texture)
{
    // Indices are 16 bits wide, so n may be at most 255, which gives 256 x 256 = 65536 vertices.
    int count = (n + 1) * (n + 1);
    std::vector<float> p, nrm, uv;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++) {
            float u = (float)i / n, v = (float)j / n;
            // 3.1 is just under pi, so the bump starts at zero on one edge, peaks near the middle
            // and falls back almost to zero. The normals below stay straight up whatever the bump.
            p.insert(p.end(), {(u - 0.5f) * size, bump * size * sinf(u * 3.1f) * sinf(v * 3.1f), (v - 0.5f) * size});
            nrm.insert(nrm.end(), {0, 1, 0});
            uv.insert(uv.end(), {u, v});
        }
    std::vector<uint16_t> idx;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // With n = 2 the first cell has a = 0, b = 1, c = 3, d = 4 and the triangles 0 3 1 and
            // 1 3 4, both wound to face up.
            uint16_t a = (uint16_t)(j * (n + 1) + i), b = (uint16_t)(a + 1), c = (uint16_t)(a + n + 1),
                     d = (uint16_t)(c + 1);
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    HMLNode *node = HML_CreateNode(name);
    HMLBlock *bl = &node->block;
    HML_SetBlockKind(bl, 1);
    HML_SetBlockPositions(bl, p.data(), count);
    // Takes bl->positions, so the positions have to be set before the indices.
    HML_SetBlockIndices(bl, idx.data(), (int)idx.size(), bl->positions);
    HML_SetBlockNormals(bl, nrm.data(), count);
    HML_SetBlockUVs(bl, uv.data(), 0, count);
    HML_ChooseNodeFormat(node, 0);
    HML_SetBlockMaterial(bl, 1, 0.8f, 0.8f, 0.8f);
    node->twoSided = 1;
    if (texture)
        HML_AddTextureToModel(node, texture, 0, 0);
    return node;
}

// A skinned part: a 3 x 3 grid 0.6 wide whose weights run over four bones.
inline HMLNode *SkinnedPart(int part, Office &o, int *base)
{
    std::vector<HMLSourceVertex> corners;
    auto vertex = [](int i, int j) {
        HMLSourceVertex s = {};
        float u = i / 3.0f, v = j / 3.0f;
        s.position[0] = (u - 0.5f) * 0.6f;
        s.position[1] = 0.12f * sinf(u * 3.1f) * sinf(v * 3.1f);
        s.position[2] = (v - 0.5f) * 0.6f;
        s.normal[1] = 1;
        s.u = u, s.v = v;
        // The three weights add up to 1 - v / 4, which leaves v / 4 for the fourth bone: at v = 1
        // they are 0, 0.5 and 0.25, with 0.25 left over.
        s.blend[0] = 1 - v, s.blend[1] = v * 0.5f, s.blend[2] = v * 0.25f;
        return s;
    };
    // Corners are listed per triangle without sharing: 9 cells of 6 corners make 54 for a part and
    // 756 for 14 parts, well within the 8192 asked for below.
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++) {
            HMLSourceVertex a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i, j + 1), d = vertex(i + 1, j + 1);
            for (const HMLSourceVertex *t : {&a, &c, &b, &b, &c, &d})
                corners.push_back(*t);
        }
    if (o.charVB == UNINITED)
        HML_CreateCharacterBuffer(8192, &o.charVB);
    if (o.shadowVB == UNINITED)
        HML_CreateShadowBuffer(8192, &o.shadowVB);
    char name[32];
    snprintf(name, sizeof name, "part%d", part);
    HMLNode *n = HML_CreateNode(name);
    HML_SetBlockKind(&n->block, 1);
    std::vector<uint16_t> idx(corners.size());
    HML_CreateBoneIndexBuffer(&n->block, &n->character, corners.data(), (int)corners.size(), idx.data(),
                              (int)idx.size(), o.charVB, o.shadowVB, *base);
    *base += n->block.vertexCount;
    n->character.number = part;
    // Part 2 uses matrices 8 to 11; Frame fills its table by the same part * 4 + b rule, and the
    // two must agree.
    for (int b = 0; b < 4; b++)
        n->character.bones[b] = part * 4 + b;
    HML_ChooseNodeFormat(n, 0);
    HML_SetBlockMaterial(&n->block, 1, 0.9f, 0.8f, 0.7f);
    return n;
}

inline bool Build()
{
    Office &o = State();
    gfxRecordAllStates();
    gfxSetDefaults(1, false);
    gfxSetCamera(&gfxMainCamera, 0, 60, -90, 0, 0, 0);
    gfxLightDesc l = {};
    snprintf(l.name, sizeof l.name, "sun");
    l.red = 0.7f, l.green = 0.7f, l.blue = 0.65f;
    l.vector = {0.3f, -1, 0.2f};
    l.range = 1000;
    int index;
    lightAddDirectional(1, &l, &index);
    snprintf(l.name, sizeof l.name, "lamp");
    // The descriptor is reused, so vector, a direction for the sun, is now the lamp's position.
    l.red = 0.5f, l.green = 0.4f, l.blue = 0.2f;
    l.vector = {10, 8, 10};
    l.range = 80;
    lightAddPoint(1, &l, &index);
    lightEnableOwner(1);
    char name[32];
    for (int i = 0; i < 25; i++) {
        snprintf(name, sizeof name, "office%02d.tga", i);
        // Counting seeds from 1 keeps the first texture from getting two identical black colours.
        uint32_t seed = (uint32_t)i + 1;
        o.textures.push_back(sceneobj::Texture(name, 64, 64, 0xFF000000 | ((seed * 2654435761u) & 0xFFFFFF),
                                               0xFF000000 | ((seed * 40503u) & 0xFFFFFF), 8));
    }
    HMLNode *floorModel = Grid("floor", 8, 300, 0, "office00");
    o.models.push_back(floorModel);
    o.floor = HML_CreateInstance(nullptr, floorModel);
    HMLNode *wallModels[3];
    for (int w = 0; w < 3; w++) {
        snprintf(name, sizeof name, "office%02d", 1 + w);
        wallModels[w] = Grid("wall", 2, 12, 0.05f, name);
        o.models.push_back(wallModels[w]);
    }
    gfxMatrix m;
    for (int i = 0; i < 40; i++) {
        // Four rows of ten walls: x runs from -70 to 65 in steps of 15, z from -30 to 30 in steps
        // of 20.
        matFromAnglesPosition(&m, (float)(i % 10) * 15 - 70, 5, (float)(i / 10) * 20 - 30, i * 0.5f, 1.5707f, 0);
        o.walls.push_back(HML_CreateInstance(&m, wallModels[i % 3]));
    }
    HMLNode *furniture[25];
    for (int t = 0; t < 25; t++) {
        snprintf(name, sizeof name, "office%02d", t);
        furniture[t] = Grid("desk", 4, 2, 0.2f, name);
        o.models.push_back(furniture[t]);
    }
    for (int i = 0; i < 200; i++) {
        matFromAnglesPosition(&m, (float)(i % 20) * 7 - 66, 1, (float)(i / 20) * 7 - 30, i * 0.3f, 0, 0);
        HMLInstance *inst = HML_CreateInstance(&m, furniture[i % 25]);
        // Red runs from 0.5 to 0.9. As 25 is a multiple of 5, the eight instances of one model get
        // the same tint.
        HML_SetBlockMaterial(&inst->tree->block, 1, 0.5f + (i % 5) * 0.1f, 0.6f, 0.7f);
        o.furniture.push_back(inst);
    }
    // one character tree of 14 parts (siblings), cloned for each of the 8
    int base = 0;
    // link points at the pointer to fill next, first root and then the last part's sibling, so the
    // first part needs no special case.
    HMLNode *root = nullptr, **link = &root;
    for (int part = 0; part < 14; part++) {
        HMLNode *p = SkinnedPart(part, o, &base);
        *link = p;
        link = &p->sibling;
    }
    o.models.push_back(root);
    for (int c = 0; c < 8; c++) {
        // No matrix is given, because the bone tables written in Frame place the character.
        HMLInstance *inst = HML_CreateInstance(nullptr, root);
        snprintf(name, sizeof name, "office%02d", 20 + c % 5);
        for (HMLNode *p = inst->tree; p; p = p->sibling)
            HML_AddTextureToModel(p, name, 0, 0);
        o.characters.push_back(inst);
    }
    // Two tables of 56 matrices for each of 8 characters, 896 in all.
    o.bones.resize(8 * 14 * 4 * 2);
    for (int i = 0; i < 20; i++) {
        HMLSprite *s = HML_CreateBlockNode("puff", 3, 3, 0);
        snprintf(name, sizeof name, "office%02d.tga", 5 + i % 4);
        geoSetSpriteTexture(s, name, 0, 64, 64, 0);
        matTranslation(&s->matrix, i * 5.0f - 50, 6, 0);
        HML_SetBlockMaterial(&s->block, 0.75f, 1, 1, 1);
        o.sprites.push_back(s);
    }
    return true;
}

inline bool Frame()
{
    Office &o = State();
    gfxApplyCamera(&gfxMainCamera);
    stackReset(gfxCurrentStack);
    bool ok = renderDrawModel(o.floor, 0);
    // The draw call stands before && ok, so one failed draw is remembered without skipping the
    // rest.
    for (HMLInstance *w : o.walls)
        ok = renderDrawModel(w, 0) && ok;
    for (HMLInstance *f : o.furniture)
        ok = renderDrawModel(f, 0) && ok;
    renderCurrentPass = 0;
    for (int c = 0; c < 8; c++) {
        for (int pass = 0; pass < 2; pass++) {
            // Each character and pass has its own table, so none is overwritten before
            // renderQueueRun. Character 3 in pass 1 starts at (3 * 2 + 1) * 56 = 392.
            gfxMatrix *table = &o.bones[(size_t)((c * 2 + pass) * 56)];
            // Pass 0 stacks the parts 0.12 apart in height; pass 1 lays them all flat at 0.02.
            for (int part = 0; part < 14; part++)
                for (int b = 0; b < 4; b++)
                    matFromAnglesPosition(&table[part * 4 + b], c * 8.0f - 30, pass ? 0.02f : part * 0.12f,
                                          5.0f + b * 0.1f, part * 0.2f + b * 0.05f, 0, 0);
            renderBoneMatrices = table;
            renderBoneMatrixCount = 56;
            ok = renderDrawCharacter(o.characters[(size_t)c]->tree, pass == 0) && ok;
        }
    }
    for (HMLSprite *s : o.sprites)
        ok = renderDrawBlock(s) && ok;
    renderQueueRun();
    texBind(TEXTURE_INVALID_ID, 0);
    return ok;
}

} // namespace officescene
