// Model nodes: the format choice, the texture slot rules, clones with their
// own animation timers, shared subtrees and dropped handles.
#include <gtest/gtest.h>

#include <cstring>

#include "scene_support.h"

using namespace scenetest;

namespace {

class NodeFormat : public ::testing::Test {
protected:
    // Resources are rebuilt before each test, so textures and buffers left by one can't satisfy a
    // lookup in another. A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(FreshResources()); }
};
class Clone : public NodeFormat {};

// Returns the id of a newly registered buffer. Its contents are never filled in, because these
// tests depend only on which ids a node holds.
int Buffer()
{
    IDirect3DVertexBuffer9 *vb = nullptr;
    gfxCreateVertexBuffer(48, 0, 0, D3DPOOL_SYSTEMMEM, &vb);
    int id;
    geoAddVertexBuffer(vb, 12, "format", &id);
    return id;
}

// One bit per input, so a table row can combine them with |. NUM is the exception among them: it
// sets character.number instead of attaching a buffer.
enum { P = 1, N = 2, C = 4, U0 = 8, U3 = 16, CH = 32, IL = 64, NUM = 128 };

// Builds a node with just the inputs named in the mask; the others keep what HML_CreateNode gave
// them. The caller frees the node.
HMLNode *WithBuffers(int mask)
{
    HMLNode *n = HML_CreateNode("format");
    HMLBlock &b = n->block;
    if (mask & P)
        b.positions = Buffer();
    if (mask & N)
        b.normals = Buffer();
    if (mask & C)
        b.colours = Buffer();
    if (mask & U0)
        b.uvVB[0] = Buffer();
    if (mask & U3)
        b.uvVB[3] = Buffer();
    if (mask & CH)
        b.character = Buffer();
    if (mask & IL)
        b.interleaved = Buffer();
    if (mask & NUM)
        n->character.number = 4;
    return n;
}

// A bank texture under the name a stem resolves to.
int BankTexture(const char *name, int frames = 0)
{
    int id;
    texCreate(4, 4, 0, name, -1, &id);
    texGet(id)->anim[0] = 2;
    texGet(id)->anim[1] = 2;
    texGet(id)->anim[2] = frames;
    texGet(id)->anim[3] = 6;
    texGet(id)->anim[4] = 3;
    texGet(id)->anim[5] = 2;
    return id;
}

} // namespace

TEST_F(NodeFormat, BuffersChooseModeAndDeclaration)
{
    // The mask alone doesn't settle the mode: positions with uv sets 0 and 3 give mode 2 for kind
    // 0 but mode 13 for kind 13, with declaration 11 both times.
    struct Row {
        int mask, kind, mode, decl;
    } rows[] = {
        {P, 0, 0, 6},           {P | N, 0, 0, 3},          {P | U0, 0, 1, 2},
        {P | U0 | N, 0, 6, 0},  {P | U0 | N | C, 0, 6, 1}, {P | U0 | U3, 0, 2, 11},
        {P | U0 | U3, 13, 13, 11}, {P | U0 | N | NUM, 0, 6, 8}, {P | CH, 0, 6, 9},
        {P | IL | N, 0, 6, 10}, {P | C | N, 0, 0, 4},      {P | C, 0, 0, 5},
    };
    for (const Row &r : rows) {
        HMLNode *n = WithBuffers(r.mask);
        ASSERT_TRUE(HML_ChooseNodeFormat(n, r.kind));
        EXPECT_EQ(n->block.renderMode, r.mode) << "mask " << r.mask;
        EXPECT_EQ(n->block.declKind, r.decl) << "mask " << r.mask;
        EXPECT_TRUE(gfxVertexDeclCreated(r.decl));
        EXPECT_EQ(n->hidden, 0);
        HML_FreeModel(n);
    }
    // A node without buffers is hidden instead of being treated as fatal.
    HMLNode *none = HML_CreateNode("empty");
    HML_ChooseNodeFormat(none, 0);
    EXPECT_EQ(none->hidden, 1);
    HML_FreeModel(none);
    EXPECT_FALSE(HML_ChooseNodeFormat(nullptr, 0));
    // Both fatal masks lack normals. Adding N turns them into rows of the table above that are
    // accepted, with declarations 1 and 8.
    ExpectFatal([] { HML_ChooseNodeFormat(WithBuffers(P | C | U0), 0); }, "0", "vostLOADER", 875);
    ExpectFatal([] { HML_ChooseNodeFormat(WithBuffers(P | U0 | NUM), 0); }, "0", "vostLOADER", 843);
}

TEST_F(NodeFormat, TextureSlotsFlagsAndTheTileRule)
{
    int wall = BankTexture("scnWall.tga");
    HMLNode *n = HML_CreateNode("slots");
    ASSERT_TRUE(HML_AddTextureToModel(n, "scnWall", 0, 0));
    EXPECT_EQ(n->numTextures, 1);
    // One reference belongs to the bank and one to the node.
    EXPECT_EQ(texGet(wall)->references, 2);
    BankTexture("scnLight.bmp");   // no TGA of that stem: the BMP is found
    ASSERT_TRUE(HML_AddTextureToModel(n, "scnLight", 0, 3));
    // numTextures is the highest used slot plus one, not the number of textures. Filling slot 3
    // after slot 0 gives 4, and the gap at 1 and 2 is marked invalid.
    ASSERT_EQ(n->numTextures, 4);
    EXPECT_EQ(n->texID[1], TEXTURE_INVALID_ID);
    EXPECT_EQ(n->texID[2], TEXTURE_INVALID_ID);
    EXPECT_EQ(n->texFlags, HML_TEX_LIGHTMAP);
    // The light map in slot 3 doesn't become the current slot, whereas textures added to slots 1
    // and 2 in these tests do.
    EXPECT_EQ(n->currentSlot, 0);
    // A stem that resolves to nothing fails without changing the slot count.
    EXPECT_FALSE(HML_AddTextureToModel(n, "scnNowhere", 0, 0));
    EXPECT_EQ(n->numTextures, 4);
    // replacing slot 0 releases the old texture
    BankTexture("tileScnFloor.tga");
    HML_ReplaceModelTexture(n, "tileScnFloor", 0, 0);
    EXPECT_EQ(texGet(wall)->references, 1);
    EXPECT_TRUE(n->texFlags & HML_TEX_TILE);
    HMLNode *plain = HML_CreateNode("tile");
    BankTexture("tile.tga");
    ASSERT_TRUE(HML_AddTextureToModel(plain, "tile", 0, 1));
    EXPECT_EQ(plain->numTextures, 2);
    EXPECT_EQ(plain->currentSlot, 1);
    EXPECT_EQ(plain->texFlags & HML_TEX_TILE, 0) << "the name tile alone";
    // Taken before the nodes are freed, to show that freeing gives back their references without
    // destroying the bank's textures.
    int liveBefore = texLiveCount;
    HML_FreeModel(n);
    HML_FreeModel(plain);
    EXPECT_EQ(texLiveCount, liveBefore) << "the bank still holds its own reference";
    EXPECT_EQ(texGet(wall)->references, 1);
    // Replacing needs an existing slot array; a new node has none, so the call is fatal rather
    // than acting as an add.
    ExpectFatal([] { HML_ReplaceModelTexture(HML_CreateNode("x"), "scnWall", 0, 0); }, "model->texID != NULL",
                "vostLOADER", 777);
}

TEST_F(Clone, ClonesOfAnAnimatedNodeRunTheirOwnTimers)
{
    BankTexture("scnSheet.tga", 4);
    BankTexture("scnBase.tga");
    HMLNode *src = FlatSquare("anim", 1, 0xFFFFFFFF);
    HML_AddTextureToModel(src, "scnBase", 0, 0);
    ASSERT_TRUE(HML_AddTextureToModel(src, "scnSheet", 0, 2));
    EXPECT_EQ(src->currentSlot, 2);
    EXPECT_TRUE(src->texFlags & HML_TEX_ANIMATED);
    src->references = 1;
    HMLNode *a = HML_CloneModel(src), *b = HML_CloneModel(src);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->references, 1);
    EXPECT_NE(a->animTimer, 0);
    EXPECT_NE(b->animTimer, 0);
    EXPECT_NE(a->animTimer, b->animTimer);
    // Cloning starts the timers; the source node gets none, though it carries the animated flag.
    EXPECT_EQ(src->animTimer, 0);
    EXPECT_GE(a->frame, 0);
    EXPECT_LT(a->frame, 4);
    // The starting frame may be any of 0 to 3, so it is read rather than assumed. The modulo
    // covers the wrap from 3 to 0.
    int f = b->frame;
    HML_AnimTimerTick(b->animTimer, b);
    EXPECT_EQ(b->frame, (f + 1) % 4);
    // The ids are copied out first because a can't be read after it is freed.
    int aTimer = a->animTimer, bTimer = b->animTimer;
    HML_FreeModel(a);
    EXPECT_EQ(timerRemove(aTimer), 0) << "a's timer went with it";
    EXPECT_EQ(timerRemove(bTimer), 1) << "b's timer is still queued";
    // The timer was just removed by hand, so the node must stop naming it before it is cloned and
    // freed.
    b->animTimer = 0;
    // a texture without frames: no timer, and a tick leaves the frame alone
    BankTexture("scnStill.tga", 0);
    // The slot is the third argument here, while HML_AddTextureToModel takes it fourth. This
    // replaces the animated sheet in slot 2.
    HML_ReplaceModelTexture(b, "scnStill", 2, 0);
    b->frame = 3;
    HML_AnimTimerTick(0, b);
    EXPECT_EQ(b->frame, 3);
    HMLNode *c = HML_CloneModel(b);
    EXPECT_EQ(c->animTimer, 0);
    HML_FreeModel(c);
    HML_FreeModel(b);
    HML_FreeModel(src);
}

TEST_F(Clone, TreesCopySharedSubtreesStayAndDroppedHandlesAreSkipped)
{
    int geoBefore = geoLiveCount;
    BankTexture("scnSkin.tga");
    HMLNode *root = FlatSquare("root", 1, 0xFF0000FF);
    root->child = FlatSquare("child", 1, 0xFF00FF00, 1);
    // The tree is linked by hand, so the back pointer is set here. The clone must point its child
    // at the copy, not at this root.
    root->child->parent = root;
    root->sibling = FlatSquare("sibling", 1, 0xFFFF0000, 2);
    HML_AddTextureToModel(root->child, "scnSkin", 0, 0);
    int positions = root->block.positions;
    HMLNode *copy = HML_CloneModel(root);
    ASSERT_TRUE(copy && copy->child && copy->sibling);
    EXPECT_STREQ(copy->child->name, "child");
    EXPECT_EQ(copy->child->parent, copy);
    // Each node has its own slot array, but geometry is shared: the clone adds a reference to the
    // same buffer, taking its count to 2.
    EXPECT_NE(copy->child->texID, root->child->texID);
    EXPECT_EQ(geoGetRecord(positions)->references, 2);
    // The highest pass, 2, sits on the sibling, so the search has to follow siblings as well as
    // children.
    EXPECT_EQ(HML_GetMaxRenderPass(copy), 2);
    // a shared node keeps its subtree while another holder has it
    copy->references = 2;
    EXPECT_TRUE(HML_FreeModel(copy));
    EXPECT_STREQ(copy->child->name, "child");
    EXPECT_STREQ(copy->sibling->name, "sibling");
    HML_FreeModel(copy);
    EXPECT_EQ(geoGetRecord(positions)->references, 1);
    // dropped handles: nothing released, nothing left to release
    int skin = root->child->texID[0];
    int refs = texGet(skin)->references;
    ASSERT_TRUE(HML_DropModelHandles(root));
    EXPECT_EQ(root->child->texID, nullptr);
    EXPECT_EQ(root->child->numTextures, 0);
    // The drop reaches the whole tree, siblings included.
    EXPECT_EQ(root->sibling->block.positions, UNINITED);
    EXPECT_TRUE(HML_FreeModel(root));
    EXPECT_EQ(texGet(skin)->references, refs);
    EXPECT_EQ(geoGetRecord(positions)->references, 1) << "the dropped id was not released";
    (void)geoBefore;
    EXPECT_FALSE(HML_FreeModel(nullptr));
}

TEST_F(Clone, InstancesCountAndDefaultToTheSquare)
{
    int live = HML_LiveInstances;
    // A null matrix means identity and a null tree means the built-in square. Its mode 6 with
    // declaration 0 is what the format table gives for positions, uv set 0 and normals.
    HMLInstance *sq = HML_CreateInstance(nullptr, nullptr);
    ASSERT_NE(sq, nullptr);
    EXPECT_STREQ(sq->tree->name, "Square");
    EXPECT_EQ(sq->tree->block.vertexCount, 8);
    EXPECT_EQ(sq->tree->block.triangleCount, 4);
    EXPECT_EQ(sq->tree->block.renderMode, 6);
    EXPECT_EQ(sq->tree->block.declKind, 0);
    EXPECT_EQ(sq->world._11, 1.0f);
    EXPECT_EQ(HML_LiveInstances, live + 1);
    gfxMatrix m;
    matTranslation(&m, 1, 2, 3);
    HMLNode *tree = FlatSquare("t", 1, 0xFFFFFFFF, 2);
    HMLInstance *inst = HML_CreateInstance(&m, tree);
    EXPECT_EQ(inst->world._42, 2.0f);
    EXPECT_EQ(inst->maxRenderPass, 2);
    // The instance holds a clone, so the caller still owns tree and frees it at the end.
    EXPECT_NE(inst->tree, tree);
    EXPECT_TRUE(HML_FreeInstance(inst));
    EXPECT_TRUE(HML_FreeInstance(sq));
    EXPECT_EQ(HML_LiveInstances, live);
    EXPECT_FALSE(HML_FreeInstance(nullptr));
    // moving a node keeps its angles and adds the offset
    gfxVector off = {1, 0, 0}, turn = {0.5f, 0, 0};
    HML_MoveNode(tree, &off, &turn);
    // The offset is added along unturned axes: 1 + 1 = 2. Had the node's yaw of 0.5 turned the
    // second step, x would end near 1.88. A null turn leaves the angles alone.
    HML_MoveNode(tree, &off, nullptr);
    float yaw, pitch, roll;
    matGetAngles(&tree->local, &yaw, &pitch, &roll);
    EXPECT_NEAR(yaw, 0.5f, 1e-5);
    EXPECT_NEAR(tree->local._41, 2.0f, 1e-5);
    HML_FreeModel(tree);
}
