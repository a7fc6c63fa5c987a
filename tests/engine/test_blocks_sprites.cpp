// Geometry blocks: welding, the character writer's refusals, count checks;
// sprites: sheet frames, their coordinates and camera facing on screen.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "scene_support.h"

using namespace scenetest;

namespace {

// Exercises vertex welding, the shared character buffers, the block builders and sheet sprites on
// the headless test device. Results are read back from geometry records, locked buffers, texture
// reference counts or the pixels of a drawn frame. Both fixtures rebuild the banks before each
// test, and a failed rebuild keeps the test body from running. Sprite tests create their sheet
// first, because a sprite looks it up by name, and rendering tests hand the sprite to the draw
// callback through the shared pointer drawn.
class Weld : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FreshResources()); }
};
class Sprite : public Weld {};

// Everything not set here stays zero, so vertices made by this helper differ in position and u
// alone and a weld result depends on nothing else.
HMLSourceVertex V(float x, float y, float z = 0, float u = 0)
{
    HMLSourceVertex v = {};
    v.position[0] = x, v.position[1] = y, v.position[2] = z;
    v.normal[2] = -1;
    v.u = u;
    v.blend[0] = 1;
    return v;
}

// The walk as written: each vertex against every distinct one so far.
int NaiveWeld(const std::vector<HMLSourceVertex> &in, std::vector<uint16_t> &out)
{
    // Holds positions in the input rather than vertices; an entry's place in this list is its
    // welded vertex number.
    std::vector<int> distinct;
    out.assign(in.size(), 0);
    for (size_t i = 0; i < in.size(); i++) {
        int m = -1;
        // The search stops at the first match. Equality has a tolerance and so is not transitive:
        // a vertex may match two distinct ones, and the earliest must win for the indices to be
        // comparable.
        for (size_t d = 0; d < distinct.size() && m < 0; d++)
            if (HML_VertexEqual(&in[(size_t)distinct[d]], &in[i]))
                m = (int)d;
        if (m < 0) {
            m = (int)distinct.size();
            distinct.push_back((int)i);
        }
        out[i] = (uint16_t)m;
    }
    return (int)distinct.size();
}

int SheetTexture(const char *name, int w, int h)
{
    int id;
    texCreate(w, h, 0, name, -1, &id);
    uint32_t *bits = (uint32_t *)texLock(id, 0);
    // Opaque white everywhere, so whatever frame is cut from the sheet, the sprite's shape shows
    // up whole against a black background.
    for (int i = 0; i < w * h; i++)
        bits[i] = 0xFFFFFFFF;
    texUnlock(id, 0);
    return id;
}

// Inclusive pixel bounds that start inverted, so a box nothing was added to reports 0 for both
// sizes. With x0 = 10 and x1 = 12 the width is 3.
struct Box {
    int x0 = 99999, y0 = 99999, x1 = -1, y1 = -1;
    int Width() const { return x1 < 0 ? 0 : x1 - x0 + 1; }
    int Height() const { return y1 < 0 ? 0 : y1 - y0 + 1; }
};
Box Covered(const Frame &f)
{
    Box b;
    // Only the green channel is tested, which is enough to tell a white sprite from the black
    // clear colour.
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++)
            if (Channel(f.at(x, y), 8) > 0x80) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// DrawSprite takes no arguments, so this must point at a live sprite before gfxFrame runs.
HMLSprite *drawn = nullptr;
bool DrawSprite() { return renderDrawBlock(drawn); }

} // namespace

TEST_F(Weld, SharedCornersBecomeOneVertex)
{
    // indices has one entry per input vertex, and distinct vertices are numbered in order of first
    // appearance. In the first row the fourth corner repeats the third (2), the fifth repeats the
    // second (1) and the last is new (3).
    struct Row {
        std::vector<HMLSourceVertex> in;
        int distinct;
        std::vector<uint16_t> indices;
    } rows[] = {
        {{V(0, 0), V(1, 0), V(0, 1), V(0, 1), V(1, 0), V(1, 1)}, 4, {0, 1, 2, 2, 1, 3}},
        {{V(0, 0), V(1, 0), V(0, 1), V(2, 0), V(3, 0), V(2, 1)}, 6, {0, 1, 2, 3, 4, 5}},
        // within the tolerance in position and in a coordinate, then just outside
        {{V(0, 0), V(1e-7f, 0), V(0, 0, 0, 1e-7f), V(3e-7f, 0), V(0, 0, 0, 3e-7f), V(0, 0)}, 3, {0, 0, 0, 1, 2, 0}},
        // neighbours across a rounding boundary still meet
        {{V(0.0009765625f, 0), V(0.0009765625f - 5e-8f, 0), V(0.5f, 0.5f)}, 2, {0, 0, 1}},
    };
    for (const Row &r : rows) {
        std::vector<uint16_t> idx(r.in.size());
        EXPECT_EQ(HML_WeldVertices(r.in.data(), (int)r.in.size(), idx.data(), nullptr), r.distinct);
        EXPECT_EQ(idx, r.indices);
    }
}

TEST_F(Weld, BucketedWalkGivesTheNaiveWalksResult)
{
    // A fixed seed keeps the input the same from run to run, so a mismatch can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 40);
    std::vector<HMLSourceVertex> in;
    for (int i = 0; i < 3000; i++) {
        int k = pick(rng);
        float jitter = (float)(pick(rng) % 3) * 6e-8f;   // some within the tolerance, some not
        // y and u follow from k, so vertices with the same k differ by their jitter alone. For k =
        // 5 that is x near 0.00488, y = 2 and u = 1.
        in.push_back(V(k * 0.0009765625f + jitter, (float)(k % 3), 0, (float)(k % 2)));
    }
    in[100].position[1] = NAN;   // matches like the walk does
    in[2000].position[0] = NAN;
    std::vector<uint16_t> fast(in.size()), slow;
    int n = HML_WeldVertices(in.data(), (int)in.size(), fast.data(), nullptr);
    // The expected result comes from HML_VertexEqual itself, so the test assumes neither the exact
    // tolerance nor what a NaN compares equal to.
    EXPECT_EQ(n, NaiveWeld(in, slow));
    EXPECT_EQ(fast, slow);
}

TEST_F(Weld, CharacterWriterRefusesCountsThatDisagree)
{
    int charVB, shadowVB;
    ASSERT_TRUE(HML_CreateCharacterBuffer(8, &charVB));
    ASSERT_TRUE(HML_CreateShadowBuffer(8, &shadowVB));
    EXPECT_STREQ(geoGetRecord(charVB)->name, "Block Character VB");
    EXPECT_EQ(geoGetRecord(charVB)->stride, 44u);
    EXPECT_EQ(geoGetRecord(shadowVB)->stride, 24u);
    std::vector<HMLSourceVertex> tri = {V(0, 0), V(1, 0), V(0, 1), V(0, 1), V(1, 0), V(1, 1)};
    // 77 is no index this weld could give, so it shows whether a refused call wrote to the output.
    std::vector<uint16_t> idx(6, 77);
    HMLBlock b;
    HML_InitBlock(&b);
    HML_SetBlockKind(&b, 1);
    HMLCharacterPart part = {};
    part.indexBuffer = UNINITED;
    // Compared after the refusals: a refused call must not leave a new buffer behind.
    int live = geoLiveCount;
    EXPECT_FALSE(HML_CreateBoneIndexBuffer(&b, &part, tri.data(), 6, idx.data(), 5, charVB, shadowVB, 0));
    // Here the two counts agree, but five corners do not make whole triangles.
    EXPECT_FALSE(HML_CreateBoneIndexBuffer(&b, &part, tri.data(), 5, idx.data(), 5, charVB, shadowVB, 0));
    // four distinct from vertex 5 on overflow a buffer of 8
    EXPECT_FALSE(HML_CreateBoneIndexBuffer(&b, &part, tri.data(), 6, idx.data(), 6, charVB, shadowVB, 5));
    EXPECT_EQ(geoLiveCount, live);
    EXPECT_EQ(idx[0], 77) << "nothing written";
    // more distinct vertices than 16-bit indices reach
    std::vector<HMLSourceVertex> many;
    // 65538 is divisible by three, so the refusal cannot come from a partial triangle; 16-bit
    // indices reach 65536 vertices.
    for (int i = 0; i < 65538; i++)
        many.push_back(V((float)i, 0));
    std::vector<uint16_t> manyIdx(many.size());
    EXPECT_FALSE(HML_CreateBoneIndexBuffer(&b, &part, many.data(), 65538, manyIdx.data(), 65538, charVB, shadowVB, 0));
    // accepted: welded, written from the base vertex, the block pointing at the shared buffers
    ASSERT_TRUE(HML_CreateBoneIndexBuffer(&b, &part, tri.data(), 6, idx.data(), 6, charVB, shadowVB, 4));
    EXPECT_EQ(b.positions, GEO_CHARACTER_POSITIONS);
    EXPECT_EQ(b.character, charVB);
    EXPECT_EQ(b.shadow, shadowVB);
    EXPECT_EQ(b.vertexCount, 4);
    EXPECT_EQ(b.triangleCount, 2);
    EXPECT_EQ(part.baseVertex, 4);
    // The indices stay relative to the base vertex: they start at 0, not at 4.
    EXPECT_EQ(idx, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_NE(strstr(geoGetRecord(part.indexBuffer)->name, "Bone Index Buffer"), nullptr);
    const HMLCharacterVertex *cv = (const HMLCharacterVertex *)geoLockRead(charVB);
    ASSERT_NE(cv, nullptr);
    // Slot 7 is base 4 plus welded vertex 3, the corner (1, 1).
    EXPECT_EQ(cv[7].x, 1.0f);
    EXPECT_EQ(cv[7].y, 1.0f);
    EXPECT_EQ(cv[5].blend[0], 1.0f);
    EXPECT_EQ(cv[5].nz, -1.0f);
    geoUnlock(charVB);
    HMLNode *n = HML_CreateNode("part");
    n->block = b;
    HML_ChooseNodeFormat(n, 0);
    EXPECT_EQ(n->block.declKind, 9);
    HML_FreeModel(n);   // the sentinel is skipped
}

TEST_F(Weld, BlockBuildersCheckTheirCounts)
{
    HMLBlock b;
    HML_InitBlock(&b);
    EXPECT_FALSE(HML_SetBlockKind(&b, 0));
    EXPECT_FALSE(HML_SetBlockKind(&b, 7));
    ASSERT_TRUE(HML_SetBlockKind(&b, 4));
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ASSERT_TRUE(HML_SetBlockPositions(&b, p, 3));
    EXPECT_STREQ(geoGetRecord(b.positions)->name, "Block XYZ VB");
    EXPECT_EQ(geoGetRecord(b.positions)->usage, (DWORD)(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
    int live = geoLiveCount;
    // The block has three positions, so two normals are refused, as are four coordinates below.
    EXPECT_FALSE(HML_SetBlockNormals(&b, p, 2));
    EXPECT_FALSE(HML_SetBlockUVs(&b, p, 0, 4));
    // The count of three is right this time, so it is the 8 that is refused.
    EXPECT_FALSE(HML_SetBlockUVs(&b, p, 8, 3));
    EXPECT_EQ(geoLiveCount, live);
    // outside names vertex 3 where only 0 to 2 exist; partial stops short of a triangle.
    const uint16_t outside[3] = {0, 1, 3}, partial[2] = {0, 1}, fine[3] = {0, 1, 2};
    EXPECT_FALSE(HML_SetBlockIndices(&b, outside, 3, b.positions));
    EXPECT_FALSE(HML_SetBlockIndices(&b, partial, 2, b.positions));
    ASSERT_TRUE(HML_SetBlockIndices(&b, fine, 3, b.positions));
    EXPECT_EQ(b.triangleCount, 1);
    ASSERT_TRUE(HML_SetBlockNormals(&b, p, 3));
    EXPECT_STREQ(geoGetRecord(b.normals)->name, "GFXNode norm VB");
    HML_SetBlockMaterial(&b, 0.5f, 1, 0.5f, 0.25f);
    EXPECT_EQ(b.material.Ambient.a, 0.5f);
    EXPECT_EQ(b.material.Specular.b, 0.07f);
    EXPECT_EQ(b.material.Power, 7.0f);
}

TEST_F(Sprite, SheetFramesTheirCoordinatesAndBounds)
{
    SheetTexture("scnSheet.tga", 64, 32);
    HMLSpriteDesc d = {};
    snprintf(d.name, sizeof d.name, "smoke");
    snprintf(d.textureName, sizeof d.textureName, "scnSheet.tga");
    d.width = d.height = 1;
    // Cells of 16 on a 64 x 32 sheet give four columns and two rows, so frames 0 to 7 exist.
    d.frameWidth = d.frameHeight = 16;
    d.frame = 5;
    d.facingKind = 1;
    HMLSprite *s = HML_CreateNodeFromMesh(&d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->faceCamera[0], 1);
    EXPECT_EQ(s->faceCamera[1], 0);
    EXPECT_EQ(s->animated, 1);
    EXPECT_EQ(s->block.renderMode, 6);
    EXPECT_FLOAT_EQ(s->frameWidth, 0.25f);
    const float *uv = (const float *)geoLockRead(s->block.uvVB[0]);
    ASSERT_NE(uv, nullptr);
    // frame 5 of four columns: column 1, row 1
    const float want[8] = {0.25f, 0.5f, 0.25f, 1, 0.5f, 1, 0.5f, 0.5f};
    // Frame 5 starts at u = 1 * 16/64 = 0.25 and v = 1 * 16/32 = 0.5. The corners run top left,
    // bottom left, bottom right, top right.
    for (int i = 0; i < 8; i++)
        EXPECT_FLOAT_EQ(uv[i], want[i]) << i;
    geoUnlock(s->block.uvVB[0]);
    // the last cell is accepted, one past it is not
    EXPECT_TRUE(geoSetSpriteTexture(s, "scnSheet.tga", 0, 16, 16, 7));
    // The fatal call runs in a child process, so s is unchanged here and can be used again.
    ExpectFatal([s] { geoSetSpriteTexture(s, "scnSheet.tga", 0, 16, 16, 8); }, "0", "vostGEO", 869);
    ExpectFatal([s] { geoSetSpriteTexture(s, "scnSheet.tga", 0, 0, 16, 0); }, "0", "vostGEO", 869);
    ExpectFatal([s] { geoSetSpriteTexture(s, "scnSheet.tga", 0, 128, 16, 0); }, "0", "vostGEO", 869);
    // A missing sheet is named with the reason.
    ExpectFatal([s] { geoSetSpriteTexture(s, "scnMissing.tga", 0, 16, 16, 0); },
                "sprite texture missing from the archive demo.HRF and the game folder (or not a readable image):",
                "scnMissing.tga", 0);
    // a frame wider than its sheet has no columns
    s->frameWidth = 2;
    EXPECT_FALSE(renderUpdateSpriteUVs(s));
    // refilled: facing kind 2 clears the first byte only
    d.facingKind = 2;
    d.frame = 0;
    ASSERT_TRUE(HML_FillNodeFromMesh(s, &d));
    EXPECT_EQ(s->faceCamera[0], 0);
    EXPECT_EQ(s->faceCamera[1], 1);
    // Taken before the free, which sets s to null; afterwards the sheet must have lost exactly the
    // sprite's one reference.
    int sheet = s->textureId, refs = texGet(sheet)->references;
    HML_FreeBlock(&s);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(texGet(sheet)->references, refs - 1);
}

TEST_F(Sprite, AFacingSpriteKeepsItsScreenBoxWhenTheCameraTurns)
{
    SheetTexture("scnWhite.tga", 16, 16);
    // First index: 0 for the sprite that faces the camera, 1 for kind 3; second index: 0 before
    // the camera turns, 1 after.
    Box boxes[2][2];
    for (int kind : {0, 3}) {
        HMLSprite *s = HML_CreateBlockNode("face", 0.5f, 0.5f, kind);
        ASSERT_NE(s, nullptr);
        geoSetSpriteTexture(s, "scnWhite.tga", 0, 16, 16, 0);
        // Emissive white makes the sprite bright without relying on any light.
        s->block.material.Emissive = {1, 1, 1, 1};
        drawn = s;
        for (int turn = 0; turn < 2; turn++) {
            // Puts the camera back first, so the unturned picture of the second sprite does not
            // inherit the turn made for the first.
            gfxSetDefaults(1, false);
            if (turn)
                gfxSetCamera(&gfxMainCamera, 2, 0, 0, 0, 0, 0);   // 90 degrees about the sprite
            gfxApplyCamera(&gfxMainCamera);
            ASSERT_TRUE(gfxFrame(0xFF000000, DrawSprite, nullptr));
            boxes[kind == 3][turn] = Covered(ReadFrame());
        }
        HML_FreeBlock(&s);
    }
    const Box &a = boxes[0][0], &b = boxes[0][1];
    // Two empty boxes would pass the comparisons below, so the sprite must first be shown to be
    // visible.
    EXPECT_GT(a.Width(), 50);
    EXPECT_NEAR(a.x0, b.x0, 1);
    EXPECT_NEAR(a.x1, b.x1, 1);
    EXPECT_NEAR(a.y0, b.y0, 1);
    EXPECT_NEAR(a.y1, b.y1, 1);
    // its own orientation: seen edge on after the turn
    EXPECT_NEAR(boxes[1][0].Width(), a.Width(), 1);
    // The check before it proves this sprite was drawn at full width unturned, so a narrow box
    // here means edge on, not missing.
    EXPECT_LT(boxes[1][1].Width(), 3);
    // The main camera is shared with the program's other tests, so the turn is undone.
    gfxSetDefaults(1, false);
}
