// Drawing model trees pass by pass through the matrix stack, the textured
// square, a two-bone skinned bar and its shadow, and the draw queue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/scene_objects.h"
#include "scene_support.h"

using namespace scenetest;

namespace {

// Each test starts from what FreshResources sets up, and a failure there stops the test body from
// running. The draw helpers are plain functions handed to gfxFrame, so a test first puts its input
// into the file-level variables, then runs the frame, then reads the results back from those
// variables and from ReadFrame.
class RenderTraversal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FreshResources()); }
};
class Skin : public RenderTraversal {};
class DrawQueue : public RenderTraversal {};

// Written as alpha, red, green, blue from the high byte down. Each channel is 0x20 or 0xE0, far
// enough from the black background for a tolerance of 2 to tell them apart.
const uint32_t kRed = 0xFFE02020, kGreen = 0xFF20E020, kBlue = 0xFF2020E0;

// Input of DrawInstance, which takes no arguments; both values must be set before gfxFrame is
// called.
const HMLInstance *drawInstance = nullptr;
int drawPass = 0;
// Read inside the frame callback straight after the draw; 0 means that the matrix pushes and pops
// balanced.
int depthAfter = -1;
bool DrawInstance()
{
    bool ok = renderDrawModel(drawInstance, drawPass);
    depthAfter = stackDepth();
    return ok;
}

// Replaces the node's whole local matrix, so an earlier transform is lost. Returning the node lets
// the call sit inside an assignment to a child or sibling link.
HMLNode *Placed(HMLNode *n, float x, float y)
{
    matTranslation(&n->local, x, y, 0);
    return n;
}

// A bar along x from -0.5 to 0.5, 0.1 high, jointed at 0: the left end
// follows bone 0, the right end bone 1, the joint both by half.  Each
// triangle is given in both windings.
std::vector<HMLSourceVertex> Bar()
{
    // The two weights add up to 1 at each x, so with both bones at identity the vertex stays where
    // it was: x = -0.5 gives 1 and 0, x = 0 gives 0.5 and 0.5.
    auto v = [](float x, float y) {
        HMLSourceVertex s = {};
        s.position[0] = x, s.position[1] = y;
        s.normal[2] = -1;
        float w1 = x + 0.5f;   // 0 at the left end, 0.5 at the joint, 1 at the right end
        s.blend[0] = 1 - w1;
        s.blend[1] = w1;
        return s;
    };
    std::vector<HMLSourceVertex> out;
    // Two quads that share the edge at x = 0. They yield 24 source vertices, but only 6 different
    // ones: three x positions times two heights.
    for (float x0 : {-0.5f, 0.0f}) {
        float x1 = x0 + 0.5f;
        HMLSourceVertex a = v(x0, 0.05f), b = v(x1, 0.05f), c = v(x1, -0.05f), d = v(x0, -0.05f);
        // The first six entries are the triangles a b d and b c d, the last six the same two
        // reversed. Whichever winding is culled, one copy of each triangle remains.
        for (const HMLSourceVertex *t : {&a, &b, &d, &b, &c, &d, &a, &d, &b, &b, &d, &c})
            out.push_back(*t);
    }
    return out;
}

HMLNode *skinNode = nullptr;
bool skinShadow = false;
// The renderer is given a pointer to this array, not a copy, so the array has to outlive the
// frames drawn from it.
gfxMatrix bones[2];
// Taken inside the callback, while the declaration chosen by the draw is still the current one.
int skinDecl = -1;
bool DrawSkin()
{
    bool ok = renderDrawCharacter(skinNode, skinShadow);
    skinDecl = gfxCurrentVertexDecl;
    return ok;
}

std::vector<std::string> queueLog;
// Copies both strings into the log at once, because the arguments are the queue's own copies and
// go back to the pool by the end of the run. A null second argument is logged as "-".
bool LogCallback(void *first, void *second)
{
    queueLog.push_back(std::string((const char *)first) + "/" + (second ? (const char *)second : "-"));
    return true;
}

// Taken before and after queue work; an equal value means that the copied arguments were freed.
int32_t PoolBytes() { return memGetPool(gfxPoolId())->bytes; }

} // namespace

TEST_F(RenderTraversal, OnlyTheCurrentPassIsDrawnAndTheStackEmpties)
{
    HMLNode *a = Placed(FlatSquare("a", 0.3f, kRed, 0), -0.4f, 0);
    // The last argument puts the second square in pass 1, which also makes 1 the highest pass of
    // the instance.
    a->sibling = Placed(FlatSquare("b", 0.3f, kGreen, 1), 0.4f, 0);
    HMLInstance *inst = HML_CreateInstance(nullptr, a);
    EXPECT_EQ(inst->maxRenderPass, 1);
    drawInstance = inst;
    for (int pass = 0; pass < 2; pass++) {
        drawPass = pass;
        // Each pass gets its own frame cleared to black, so the red square of pass 0 can't linger
        // into the check of pass 1.
        ASSERT_TRUE(gfxFrame(0xFF000000, DrawInstance, nullptr));
        EXPECT_EQ(depthAfter, 0);
        Frame f = ReadFrame();
        EXPECT_TRUE(Near(At(f, -0.4f, 0, 0), pass == 0 ? kRed : 0xFF000000, 2)) << Hex(At(f, -0.4f, 0, 0));
        EXPECT_TRUE(Near(At(f, 0.4f, 0, 0), pass == 1 ? kGreen : 0xFF000000, 2)) << Hex(At(f, 0.4f, 0, 0));
    }
    // a hidden instance draws nothing and leaves the stack alone
    inst->hidden = 1;
    EXPECT_TRUE(renderDrawModel(inst, 0));
    EXPECT_EQ(stackDepth(), 0);
    HML_FreeInstance(inst);
    HML_FreeModel(a);
}

TEST_F(RenderTraversal, AHiddenParentPassesItsMatrixOn)
{
    HMLNode *parent = Placed(HML_CreateNode("parent"), 0.4f, 0.2f);
    parent->hidden = 1;
    // The child's world position is the sum of both translations: (0.4, 0.2) plus (0, 0.2) gives
    // (0.4, 0.4).
    parent->child = Placed(FlatSquare("child", 0.2f, kBlue), 0, 0.2f);
    parent->child->parent = parent;
    HMLInstance *inst = HML_CreateInstance(nullptr, parent);
    drawInstance = inst;
    drawPass = 0;
    ASSERT_TRUE(gfxFrame(0xFF000000, DrawInstance, nullptr));
    EXPECT_EQ(depthAfter, 0);
    Frame f = ReadFrame();
    EXPECT_TRUE(Near(At(f, 0.4f, 0.4f, 0), kBlue, 2)) << Hex(At(f, 0.4f, 0.4f, 0));
    EXPECT_TRUE(Near(At(f, 0, 0.2f, 0), 0xFF000000, 2)) << "the child alone would be here";
    HML_FreeInstance(inst);
    HML_FreeModel(parent);
    // a visible node without geometry is a broken invariant
    HMLNode *empty = HML_CreateNode("empty");
    // renderVisitTree is called directly here, so the lambda first puts a base matrix on the
    // stack. The fatal error then comes from the missing geometry and not from an empty stack.
    ExpectFatal([empty] {
        stackReset(gfxCurrentStack);
        gfxMatrix id;
        matIdentity(&id);
        stackPush(&id);
        renderVisitTree(empty);
    }, "0", "vostRENDER", 73);
}

TEST_F(RenderTraversal, TheDefaultSquareShowsItsTexelFacingTheCamera)
{
    int tex;
    texCreate(2, 2, 0, "tileScnTexel.tga", -1, &tex);
    uint32_t *bits = (uint32_t *)texLock(tex, 0);
    // All four texels are equal, so the result doesn't depend on where the square is sampled or
    // how it is filtered.
    for (int i = 0; i < 4; i++)
        bits[i] = 0xFF3399CC;
    texUnlock(tex, 0);
    HMLInstance *inst = HML_CreateInstance(nullptr, nullptr);
    ASSERT_TRUE(HML_AddTextureToModel(inst->tree, "tileScnTexel", 0, 0));
    // No light is enabled in this test; the full emissive colour lets the texel reach the screen
    // unscaled.
    inst->tree->block.material.Emissive = {1, 1, 1, 1};
    drawInstance = inst;
    drawPass = 0;
    ASSERT_TRUE(gfxFrame(0xFF000000, DrawInstance, nullptr));
    Frame f = ReadFrame();
    EXPECT_TRUE(Near(f.at(512, 384), 0xFF3399CC, 2)) << Hex(f.at(512, 384));
    // the tile flag wraps while drawing and clamps afterwards
    DWORD address = 0;
    gfxDevice->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(address, (DWORD)D3DTADDRESS_CLAMP);
    EXPECT_EQ(texGet(tex)->uses > 0, true);
    HML_FreeInstance(inst);
}

TEST_F(RenderTraversal, AnOwnersLightsSwitchTheLitColourOfTheSquare)
{
    // Two lights of one colour point in opposite directions, so exactly one of them faces the
    // square whichever way its normal points.
    gfxLightDesc d = {};
    d.red = 0.5f, d.green = 0.25f, d.blue = 0;
    d.vector = {0, 0, 1};   // along the view
    d.range = 100;
    int index;
    ASSERT_TRUE(lightAddDirectional(3, &d, &index));
    d.vector = {0, 0, -1};
    ASSERT_TRUE(lightAddDirectional(3, &d, &index));
    HMLInstance *inst = HML_CreateInstance(nullptr, nullptr);
    HML_SetBlockMaterial(&inst->tree->block, 1, 1, 1, 1);
    drawInstance = inst;
    drawPass = 0;
    uint32_t seen[2];
    for (int on = 0; on < 2; on++) {
        // The first round draws before the owner is enabled and so records the ambient-only colour
        // for comparison.
        if (on)
            lightEnableOwner(3);
        ASSERT_TRUE(gfxFrame(0xFF000000, DrawInstance, nullptr));
        seen[on] = ReadFrame().at(512, 384);
    }
    lightDisableOwner(3);
    // ambient 0x11 alone; then each light's ambient colour (its own colour)
    // and the diffuse of the one facing the square: 3 x (0.5, 0.25, 0) more
    EXPECT_TRUE(Near(seen[0], 0xFF111111, 2)) << Hex(seen[0]);
    // Red is 3 x 0.5, which saturates at 0xFF. Green is 3 x 0.25 x 255 = 191, plus the ambient 17
    // = 208 = 0xD0. Blue gets the ambient 0x11 alone.
    EXPECT_TRUE(Near(seen[1], 0xFFFFD011, 3)) << Hex(seen[1]);
    HML_FreeInstance(inst);
}

TEST_F(RenderTraversal, AnAnimatedNodeShowsTheFrameItsTimerReached)
{
    sceneobj::Sheet("scnFrames.tga");   // 2 x 2 frames: red, green, blue, yellow
    HMLNode *model = sceneobj::FrameQuad("frames");
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(HML_AddTextureToModel(model, "scnFrames", 0, 2));
    model->block.material.Emissive = {1, 1, 1, 1};
    HMLInstance *inst = HML_CreateInstance(nullptr, model);
    ASSERT_NE(inst->tree->animTimer, 0);
    drawInstance = inst;
    drawPass = 0;
    const uint32_t frames[4] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0xFFFFFF40};
    inst->tree->frame = 0;
    // Five steps over four frames: step 4 must show red again, which proves the wrap. The draw
    // comes before the tick, so step 0 shows frame 0.
    for (int step = 0; step < 5; step++) {
        ASSERT_TRUE(gfxFrame(0xFF000000, DrawInstance, nullptr));
        uint32_t centre = ReadFrame().at(512, 384);
        EXPECT_TRUE(Near(centre, frames[step % 4], 2)) << step << ": " << Hex(centre);
        HML_AnimTimerTick(inst->tree->animTimer, inst->tree);
    }
    HML_FreeInstance(inst);
    HML_FreeModel(model);
}

TEST_F(RenderTraversal, LineListsDrawFromTheStackTopAndPopIt)
{
    HMLBlock b;
    HML_InitBlock(&b);
    HML_SetBlockKind(&b, 1);
    const float p[12] = {-0.5f, 0.2f, 0, 0.5f, 0.2f, 0, -0.5f, -0.2f, 0, 0.5f, -0.2f, 0};
    ASSERT_TRUE(HML_SetBlockPositions(&b, p, 4));
    b.lineCount = 2;
    b.renderMode = GFX_MODE_COLOUR;
    gfxGetVertexDecl(&b.declKind, 6);
    FlatMaterial(&b, kRed);
    // Static, because the lambda passed to gfxFrame has no captures and can't reach the local
    // block otherwise.
    static HMLBlock *lines;
    lines = &b;
    auto draw = [] {
        gfxMatrix m;
        matTranslation(&m, 0, 0.1f, 0);
        // renderDrawLineList takes this matrix off again, so the depth read after it must be 0.
        stackPush(&m);
        bool ok = renderDrawLineList(lines);
        depthAfter = stackDepth();
        return ok;
    };
    ASSERT_TRUE(gfxFrame(0xFF000000, draw, nullptr));
    EXPECT_EQ(depthAfter, 0);
    Frame f = ReadFrame();
    int x, y;
    // The upper line lies at y = 0.2 and the pushed matrix adds 0.1. A thin line may round to a
    // neighbouring row, so three rows are searched.
    PixelOf(0, 0.3f, 0, &x, &y);
    bool hit = false;
    for (int dy = -1; dy <= 1; dy++)
        hit = hit || Near(f.at(x, y + dy), kRed, 2);
    EXPECT_TRUE(hit) << "the upper line, moved up by the stack top";
    EXPECT_TRUE(Near(At(f, 0, 0.1f, 0), 0xFF000000, 2));
    HMLBlock none;
    HML_InitBlock(&none);
    EXPECT_FALSE(renderDrawLineList(&none));
    EXPECT_FALSE(renderDrawLineList(nullptr));
    // The block is a local and belongs to no model, so its position buffer is released by hand.
    geoRelease(b.positions);
}

TEST_F(Skin, ATwoBoneBarBendsAtItsJoint)
{
    int charVB, shadowVB;
    ASSERT_TRUE(HML_CreateCharacterBuffer(64, &charVB));
    ASSERT_TRUE(HML_CreateShadowBuffer(64, &shadowVB));
    skinNode = HML_CreateNode("bar");
    HML_SetBlockKind(&skinNode->block, 1);
    std::vector<HMLSourceVertex> bar = Bar();
    std::vector<uint16_t> idx(bar.size());
    ASSERT_TRUE(HML_CreateBoneIndexBuffer(&skinNode->block, &skinNode->character, bar.data(), (int)bar.size(),
                                          idx.data(), (int)idx.size(), charVB, shadowVB, 3));
    // The 24 source vertices are merged into the 6 different ones.
    EXPECT_EQ(skinNode->block.vertexCount, 6);
    skinNode->character.number = 0;
    // Maps the two blend weights of a vertex to entries 0 and 1 of the bone matrix array.
    skinNode->character.bones[0] = 0;
    skinNode->character.bones[1] = 1;
    ASSERT_TRUE(HML_ChooseNodeFormat(skinNode, 0));
    FlatMaterial(&skinNode->block, kGreen);
    matIdentity(&bones[0]);
    renderBoneMatrices = bones;
    renderBoneMatrixCount = 2;
    for (int bent = 0; bent < 2; bent++) {
        if (bent)
            matRotationZ(&bones[1], 1.5707964f);
        else
            matIdentity(&bones[1]);
        for (int shadow = 0; shadow < 2; shadow++) {
            SCOPED_TRACE(std::string(bent ? "bent" : "straight") + (shadow ? " shadow" : " body"));
            skinShadow = shadow != 0;
            ASSERT_TRUE(gfxFrame(0xFF000000, DrawSkin, nullptr));
            EXPECT_EQ(skinDecl, shadow ? GFX_DECL_SHADOW : 9);
            Frame f = ReadFrame();
            EXPECT_TRUE(Near(At(f, -0.3f, 0, 0), kGreen, 2)) << Hex(At(f, -0.3f, 0, 0));
            EXPECT_TRUE(Near(At(f, 0.3f, 0, 0), bent ? 0xFF000000 : kGreen, 2)) << Hex(At(f, 0.3f, 0, 0));
            EXPECT_TRUE(Near(At(f, 0, 0.3f, 0), bent ? kGreen : 0xFF000000, 2)) << Hex(At(f, 0, 0.3f, 0));
        }
    }
    // Starts at a value other than D3DVBF_DISABLE, so the check passes only if the device really
    // reported that state.
    DWORD blend = 9;
    gfxDevice->GetRenderState(D3DRS_VERTEXBLEND, &blend);
    EXPECT_EQ(blend, (DWORD)D3DVBF_DISABLE);
    // The pointer is global and would otherwise still refer to this test's matrices in later
    // tests.
    renderBoneMatrices = nullptr;
    renderBoneMatrixCount = 0;
    HML_FreeModel(skinNode);
}

TEST_F(DrawQueue, NinetyNineDrawsWaitAndRunInOrder)
{
    int32_t start = PoolBytes();
    queueLog.clear();
    renderQueueRun();
    EXPECT_TRUE(queueLog.empty());
    char a[8], b[8];
    for (int i = 0; i < 99; i++) {
        snprintf(a, sizeof a, "%d", i);
        snprintf(b, sizeof b, "b%d", i);
        // The two buffers are reused on each turn, so the log comes out right only if the queue
        // copies them. The sizes include the terminator, which LogCallback needs. Odd entries pass
        // null with a non-zero size and must arrive as null.
        renderQueueRequest r = {a, strlen(a) + 1, i % 2 ? nullptr : b, strlen(b) + 1, LogCallback};
        renderQueueAdd(&r);
    }
    EXPECT_EQ(renderQueueCount, 99);
    EXPECT_GT(PoolBytes(), start);
    // The queue holds 99 requests; one more is fatal, and the 99 already waiting must still run
    // afterwards.
    ExpectFatal([&] {
        renderQueueRequest r = {a, 2, nullptr, 0, LogCallback};
        renderQueueAdd(&r);
    }, "0", "vostRENDER", 1540);
    renderQueueRun();
    EXPECT_EQ(renderQueueCount, 0);
    ASSERT_EQ(queueLog.size(), 99u);
    EXPECT_EQ(queueLog[0], "0/b0");
    EXPECT_EQ(queueLog[1], "1/-");
    EXPECT_EQ(queueLog[98], "98/b98");
    EXPECT_EQ(PoolBytes(), start);
    // discarded and reset queues free their copies and call nothing
    queueLog.clear();
    // Round 0 discards and round 1 resets; both must empty the queue and return its memory.
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < 10; i++) {
            renderQueueRequest r = {a, 4, b, 4, LogCallback};
            renderQueueAdd(&r);
        }
        if (round)
            renderQueueReset();
        else
            renderQueueDiscard();
        EXPECT_EQ(renderQueueCount, 0);
        EXPECT_EQ(PoolBytes(), start);
    }
    EXPECT_TRUE(queueLog.empty());
}
