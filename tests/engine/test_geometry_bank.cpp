// The geometry bank: sharing by buffer, records released with both their
// buffers, growth, fatal misuse; the matrix stack's depth and product.
#include <gtest/gtest.h>

#include <set>

#include "scene_support.h"

using namespace scenetest;

namespace {

// Tests the bank that keeps vertex and index buffers under numbered records, and the matrix stack
// used for nested transforms. A buffer is created on the device, registered for an id, and shared
// by counting references; the last release drops both buffers of the record and frees the id for
// the next one. The fixture makes fresh resources before every test, so the tests can rely on the
// starting sizes and on an empty bank. Misuse has to end the program, and ExpectFatal compares the
// reported condition, source name and number.
class GeometryBank : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FreshResources()); }
};

// The result of the creation is not looked at. A failure that leaves the pointer alone comes back
// as null, and the caller sees it when registering.
IDirect3DVertexBuffer9 *NewVB(uint32_t bytes, DWORD usage = 0)
{
    IDirect3DVertexBuffer9 *vb = nullptr;
    gfxCreateVertexBuffer(bytes, usage, 0, D3DPOOL_SYSTEMMEM, &vb);
    return vb;
}

IDirect3DIndexBuffer9 *NewIB(uint32_t bytes)
{
    IDirect3DIndexBuffer9 *ib = nullptr;
    gfxCreateIndexBuffer(bytes, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &ib);
    return ib;
}

gfxMatrix Translation(float x, float y, float z)
{
    gfxMatrix m;
    matTranslation(&m, x, y, z);
    return m;
}

} // namespace

TEST_F(GeometryBank, DeviceResourcesMakeTheBanksLightsAndDeclarations)
{
    EXPECT_TRUE(geoBankReady());
    EXPECT_EQ(geoAllocated, 2003);
    EXPECT_EQ(geoLiveCount, 0);
    EXPECT_EQ(texAllocated, 101);
    EXPECT_EQ(gfxLightCount, 0);
    EXPECT_TRUE(gfxVertexDeclCreated(6));
    EXPECT_TRUE(gfxVertexDeclCreated(GFX_DECL_SHADOW));
    EXPECT_FALSE(gfxGetVertexDecl(nullptr, 7)) << "kind 7 is not defined";
    EXPECT_EQ(stackDepth(), 0);
}

TEST_F(GeometryBank, SameBufferSharesARecordAndItsIndexBufferGoesWithIt)
{
    int live = geoLiveCount;
    IDirect3DVertexBuffer9 *vb = NewVB(48);
    int a, b;
    ASSERT_TRUE(geoAddVertexBuffer(vb, 12, "Block XYZ VB", &a));
    // Registering the same buffer again gives the same id, raises the count to 2 and keeps the
    // first name.
    ASSERT_TRUE(geoAddVertexBuffer(vb, 12, "again", &b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(geoGetRecord(a)->references, 2);
    EXPECT_STREQ(geoGetRecord(a)->name, "Block XYZ VB");
    EXPECT_EQ(geoGetRecord(a)->size, 48u);
    // The capacity is the size over the stride: 48 / 12 = 4.
    EXPECT_EQ(geoVertexCapacity(a), 4u);
    IDirect3DIndexBuffer9 *ib = NewIB(12);
    // Attaching the index buffer takes no reference. The count goes from 2 to 3 only when
    // geoAddIndexBuffer finds the record below.
    ASSERT_TRUE(geoHashAdd(ib, a));
    EXPECT_EQ(geoGetIndexBuffer(a), ib);
    // Ids run from 0, so geoAllocated itself is the first one out of range. This is refused
    // without ending the program.
    EXPECT_FALSE(geoHashAdd(ib, geoAllocated));
    // the index buffer is known by its address: registering it finds the record
    int c;
    geoAddIndexBuffer(ib, "ib", &c);
    EXPECT_EQ(c, a);
    EXPECT_EQ(geoGetRecord(a)->references, 3);
    // Three references were taken, two through the vertex buffer and one through the index buffer,
    // so only the third release returns true and empties the record.
    EXPECT_FALSE(geoRelease(a));
    EXPECT_FALSE(geoRelease(a));
    EXPECT_TRUE(geoRelease(a));
    EXPECT_EQ(geoGetRecord(a)->id, GEO_RELEASED_ID);
    EXPECT_EQ(geoGetVertexBuffer(a), nullptr);
    EXPECT_EQ(geoGetIndexBuffer(a), nullptr);
    EXPECT_EQ(geoLiveCount, live);
    // the id comes back first
    int d;
    geoAddVertexBuffer(NewVB(12), 12, "next", &d);
    EXPECT_EQ(d, a);
    // the character sentinel is skipped by both
    EXPECT_FALSE(geoRelease(GEO_CHARACTER_POSITIONS));
    geoAddRef(GEO_CHARACTER_POSITIONS);
}

TEST_F(GeometryBank, The2004thLiveBufferGrowsTheBankByAThird)
{
    EXPECT_EQ(geoAllocated, 2003);
    int before = geoLiveCount;
    std::set<int> ids;
    // The loop starts at the live count, so it ends with exactly 2004 live buffers, one more than
    // the bank first holds.
    for (int i = before; i < 2004; i++) {
        int id;
        ASSERT_TRUE(geoAddVertexBuffer(NewVB(12), 12, "many", &id));
        ids.insert(id);
    }
    // The growth is a third of the old size in whole numbers: 2003 + 667 = 2670.
    EXPECT_EQ(geoAllocated, 2670);
    // All ids must differ, so growing may neither hand out an id twice nor disturb the ones in
    // use.
    EXPECT_EQ((int)ids.size(), 2004 - before);
    EXPECT_EQ(geoLiveCount, 2004);
}

TEST_F(GeometryBank, StreamsLocksAndTheirCounts)
{
    IDirect3DVertexBuffer9 *vb = NewVB(24, D3DUSAGE_DYNAMIC);
    int id;
    geoAddVertexBuffer(vb, 12, "dyn", &id);
    float *p = (float *)geoLock(id);
    ASSERT_NE(p, nullptr);
    p[0] = 7;
    EXPECT_TRUE(geoUnlock(id));
    float *r = (float *)geoLockRead(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], 7);
    geoUnlock(id);
    // With the counters reset, the bytes below come from this one stream and equal the buffer's
    // full 24.
    gfxResetFrameStats();
    EXPECT_TRUE(geoSetStream(id, 0));
    EXPECT_EQ(gfxFrameStats.vertexBytes, 24);
    // Five bank calls make three uses, which fits one each for geoLock, geoLockRead and
    // geoSetStream and none for the unlocks.
    EXPECT_EQ(geoGetRecord(id)->uses, 3);
}

TEST_F(GeometryBank, MisuseIsFatal)
{
    IDirect3DVertexBuffer9 *vb = NewVB(12, D3DUSAGE_WRITEONLY);
    int id;
    geoAddVertexBuffer(vb, 12, "wo", &id);
    ExpectFatal([] { geoSetStreamAndIndices(0, 0, 0); }, "0", "vostGEO", 579);
    // A buffer created write-only must not be locked for reading.
    ExpectFatal([id] { geoLockRead(id); }, "0", "vostGEO", 615);
    ExpectFatal([] { geoRelease(5000); }, "0", "vostGEO", 372);
    geoAddVertexBuffer(NewVB(12), 12, "once", &id);
    geoRelease(id);
    // The single reference is gone, so neither another release nor a new reference is allowed on
    // the dead record.
    ExpectFatal([id] { geoRelease(id); }, "curr->references > 0", "vostGEO", 372);
    ExpectFatal([id] { geoAddRef(id); }, "curr->references > 0", "vostGEO", 747);
    // one index buffer in two records
    int a, b;
    geoAddVertexBuffer(NewVB(12), 12, "a", &a);
    geoAddVertexBuffer(NewVB(12), 12, "b", &b);
    IDirect3DIndexBuffer9 *ib = NewIB(6);
    geoHashAdd(ib, a);
    // An index buffer is found by its address, so it can belong to one record only, and it already
    // belongs to a.
    ExpectFatal([ib, b] { geoHashAdd(ib, b); }, "0", "vostGEO", 306);
    ExpectFatal([] { geoHashAdd(nullptr, 0); }, "0", "vostGEO", 306);
}

TEST_F(GeometryBank, StackDepthProductAndLimits)
{
    stackInit();
    gfxMatrix id, m = Translation(1, 2, 3), out;
    matIdentity(&id);
    // Asking an empty stack for its top just returns false, while popping or multiplying it is
    // fatal, as the end of this test shows.
    EXPECT_FALSE(stackTop(&out));
    stackPush(&id);
    stackMultiply(&m);
    ASSERT_TRUE(stackTop(&out));
    EXPECT_EQ(0, memcmp(&out, &m, sizeof m));
    // top = m x top: the child's local first, then the parent's matrix
    gfxMatrix rot;
    matRotationY(&rot, 1.5707964f);
    stackMultiply(&rot);
    stackTop(&out);
    // The origin shows the order: the rotation leaves it alone and the translation then carries it
    // to (1, 2, 3). The other way round, the rotation would have turned that point and changed x
    // and z.
    gfxVector o = {0, 0, 0}, p;
    matTransformPoint(&o, &out, &p);
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    stackPop();
    EXPECT_EQ(stackDepth(), 0);
    for (int i = 0; i < MATRIX_STACK_DEPTH; i++)
        ASSERT_TRUE(stackPush(&id));
    EXPECT_EQ(stackDepth(), 256);
    ExpectFatal([&] { stackPush(&id); }, "0", "vostSTACK", 82);
    // The stack is full here and has to be emptied first, so that the pop and the multiplication
    // below meet an empty one.
    stackReset(gfxCurrentStack);
    ExpectFatal([] { stackPop(); }, "0", "vostSTACK", 97);
    ExpectFatal([&] { stackMultiply(&id); }, "0", "vostSTACK", 66);
    ExpectFatal([] { stackReset(nullptr); }, "0", "vostSTACK", 40);
}
