// The characters: the animation-set reader and its refusals, the poses of
// the built content (feet on the floor, the head's height, the seated
// drop), the kinds' slots and tables, the first poses, the free cell next
// to a blocked one and the run counter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "base/resource.h"
#include "engine/engine_support.h"
#include "engine/gfx_model.h"
#include "engine/gfx_texture.h"
#include "model/model_support.h"
#include "office/character_draw.h"
#include "office/object_shape.h"
#include "office/office_frame.h"
#include "model/physical_access.h"
#include "model/user.h"
#include "office/anb_format.h"
#include "office/character_pose.h"
#include "office/character_slots.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/clips.h"
#include "office/entity_list.h"
#include "office/htb_format.h"
#include "office/office_layout.h"
#include "shell/paths.h"
#include "sim/game_pause.h"
#include "test_support.h"

namespace {

// A small good set: a root with one child, 4 frames, one mesh of one
// triangle bound to bone 1.
AnbFile SmallSet()
{
    AnbFile f;
    f.boneCount = 2;
    for (int b = 0; b < 2; b++) {
        // The matrix is row-major with the translation in elements 12 to 14, so element 13 is the
        // height: bone 0 stays at 0 and bone 1 stands 30.48 above it.
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 30.48f * (float)b, 0, 1};
        f.boneMatrices.insert(f.boneMatrices.end(), m, m + 16);
    }
    // Two links per bone, -1 for none. Bone 0's first link leads to bone 1 and bone 1 leads
    // nowhere, so a walk from the root meets both bones once.
    f.links = {1, -1, -1, -1};
    f.frameCount = 4;
    // Six floats for each bone and frame, with a bone's frames kept together: the value sits at
    // (bone * 4 + frame) * 6 + channel. The tests below index by this rule, so the frame count of
    // 4 is built into their sums.
    f.frames.assign(2 * 4 * 6, 0);
    AnbMesh m;
    m.triangles = 1;
    m.bones[0] = 1;
    // Nine values for the one triangle make three per corner; the first of each three is set to 1
    // and the other two stay 0.
    m.corners.assign(9, 0);
    m.corners[0] = m.corners[3] = m.corners[6] = 1;
    f.meshes.push_back(m);
    return f;
}

TEST(AnbReader, AGoodSetReadsBackAsWritten)
{
    std::vector<uint8_t> bytes;
    AnbWrite(SmallSet(), &bytes);
    AnbFile back;
    char error[160] = "";
    ASSERT_TRUE(AnbParse(bytes.data(), bytes.size(), &back, error, sizeof error)) << error;
    EXPECT_EQ(back.boneCount, 2);
    EXPECT_EQ(back.frameCount, 4);
    ASSERT_EQ(back.meshes.size(), 1u);
    EXPECT_EQ(back.meshes[0].bones[0], 1);
    // The matrices lie end to end, 16 floats each, so 16 + 13 is the height in bone 1's matrix. It
    // is the one value that tells the two matrices apart, and so shows that the second was read
    // from its own place.
    EXPECT_FLOAT_EQ(back.boneMatrices[16 + 13], 30.48f);
}

// Game texts name the set files in any case: the file is found without
// regard to the case of its name and of its folder's.
TEST(AnbReader, TheFileIsFoundWhateverTheCaseOfItsName)
{
    std::vector<uint8_t> bytes;
    AnbWrite(SmallSet(), &bytes);
    std::string dir = ovtest::MakeTempDir("anbcase");
    // Both the folder and the file are written in another case than the one asked for below, so a
    // lookup that folds the case of the last name alone would fail.
    ASSERT_EQ(mkdir((dir + "/Game").c_str(), 0755), 0);
    ovtest::WriteFile(dir + "/Game/Worker.ANB", std::string(bytes.begin(), bytes.end()));
    AnbFile back;
    char error[160] = "";
    ASSERT_TRUE(ReadAnimationFile((dir + "/game/worker.anb").c_str(), &back, error, sizeof error)) << error;
    EXPECT_EQ(back.frameCount, 4);
    // The folder exists and the file does not. The exact text matters here: it tells a missing
    // file from one that was found and refused.
    EXPECT_FALSE(ReadAnimationFile((dir + "/game/other.anb").c_str(), &back, error, sizeof error));
    EXPECT_STREQ(error, "not found");
}

TEST(AnbReader, RefusesWhatItsCountsDoNotHold)
{
    struct Case {
        const char *what;
        // Gets the good set and the bytes already written from it. A case either damages the bytes
        // directly or changes the set and writes it again into the same buffer.
        void (*spoil)(AnbFile &f, std::vector<uint8_t> &bytes);
    };
    const Case cases[] = {
        {"cut short", [](AnbFile &, std::vector<uint8_t> &b) { b.resize(100); }},
        {"a byte too many", [](AnbFile &, std::vector<uint8_t> &b) { b.push_back(0); }},
        {"no bones", [](AnbFile &f, std::vector<uint8_t> &b) { f.boneCount = 0; AnbWrite(f, &b); }},
        {"257 bones",
         [](AnbFile &f, std::vector<uint8_t> &b) {
             // Only the count changes; the matrices, links and frames still belong to two bones.
             f.boneCount = 257;
             AnbWrite(f, &b);
         }},
        {"a link past the bones", [](AnbFile &f, std::vector<uint8_t> &b) { f.links[0] = 2; AnbWrite(f, &b); }},
        {"a tree that meets a bone twice",
         [](AnbFile &f, std::vector<uint8_t> &b) {
             // The second pair belongs to bone 1 and now points back to the root. Each index is
             // within range, so a range check passes it, yet a walk would go 0, 1, 0 and never
             // end.
             f.links = {1, -1, 0, -1};
             AnbWrite(f, &b);
         }},
        {"a mesh bound past the bones",
         [](AnbFile &f, std::vector<uint8_t> &b) {
             // With two bones the valid indices are 0 and 1, so 2 is the first one past them.
             f.meshes[0].bones[1] = 2;
             AnbWrite(f, &b);
         }},
        {"no frames",
         [](AnbFile &f, std::vector<uint8_t> &b) {
             // The frames are emptied along with the count, so the two agree and it is the count
             // of zero itself that has to be refused.
             f.frameCount = 0;
             f.frames.clear();
             AnbWrite(f, &b);
         }},
        {"a triangle count beyond the file",
         [](AnbFile &f, std::vector<uint8_t> &b) {
             // The corners still hold one triangle. The reader has to compare the count with the
             // bytes that are left before it relies on it.
             f.meshes[0].triangles = 1000000;
             AnbWrite(f, &b);
         }},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh set and fresh bytes, so one case's damage can't be the
        // reason another is refused.
        AnbFile f = SmallSet();
        std::vector<uint8_t> bytes;
        AnbWrite(f, &bytes);
        c.spoil(f, bytes);
        char error[160] = "";
        // A null result asks for the verdict alone: the parser has to run its checks and fill in
        // the error without a set to write to.
        EXPECT_FALSE(AnbParse(bytes.data(), bytes.size(), nullptr, error, sizeof error)) << c.what;
        // The buffer starts empty, so a first character other than 0 shows that the refusal also
        // gave a reason.
        EXPECT_NE(error[0], 0) << c.what;
    }
}

TEST(AnbReader, TheGameUnitsOfASet)
{
    AnbFile f = SmallSet();
    // The index is (1 * 4 + 2) * 6 + 0 = 36. Channel 0 is a rotation, held in degrees in the file
    // and in radians in the game's set, so 90 becomes half of pi.
    f.frames[(1 * 4 + 2) * 6 + 0] = 90;       // bone 1, frame 2: rx 90 degrees
    f.frames[(0 * 4 + 2) * 6 + 4] = 30.77f;   // root, frame 2: ty 1 unit
    CharacterAnimSet s;
    AnimSetFromFile(f, &s);
    // Origins are three floats per bone, so 3 + 1 is bone 1's height. Note the two scales: 30.48
    // in a base matrix and 30.77 in a frame's translation each make one game unit, so the two
    // conversions can't share one divisor.
    EXPECT_FLOAT_EQ(s.origin[3 + 1], 1.0f);   // 30.48 / 30.48
    EXPECT_NEAR(s.frames[(1 * 4 + 2) * 6 + 0], 3.1415927f / 2, 1e-6);
    EXPECT_FLOAT_EQ(s.frames[(0 * 4 + 2) * 6 + 4], 1.0f);
    // The base pose is built from the file's set, not from the converted one, and brings the
    // matrix's translation into game units itself: 30.48 in row 3 becomes 1.
    gfxMatrix base;
    AnimSetBasePose(f, 1, &base);
    EXPECT_FLOAT_EQ(base.m[3][1], 1.0f);
    EXPECT_FLOAT_EQ(base.m[0][3], 1.0f);
}

TEST(Pose, FrameZeroIsFrameOneAndFramesPastTheSetAreRefused)
{
    AnbFile f = SmallSet();
    // Frame 1 turns bone 1 by 45 degrees while frame 0 stays all zero. Without this difference the
    // two poses would match even if frame 0 were used as it stands.
    f.frames[(1 * 4 + 1) * 6 + 0] = 45;
    CharacterAnimSet s;
    AnimSetFromFile(f, &s);
    float at[3] = {0, 0, 0};
    gfxMatrix zero[2], one[2];
    ASSERT_TRUE(PoseCharacter(s, 0, at, 0, 0, zero));
    ASSERT_TRUE(PoseCharacter(s, 1, at, 0, 0, one));
    // Compared byte by byte, with no tolerance: asking for frame 0 has to run the very same sums
    // on the same numbers as asking for frame 1.
    EXPECT_EQ(memcmp(zero, one, sizeof zero), 0);
    // Four frames are numbered 0 to 3, so 3 is the last one that can be posed and 4 is the first
    // to be refused.
    EXPECT_TRUE(PoseCharacter(s, 3, at, 0, 0, one));
    EXPECT_FALSE(PoseCharacter(s, 4, at, 0, 0, one));
}

// The built content, read the way the game reads it.
struct Kind {
    CharacterAnimSet set;
    // One inner list per mesh, in the model's mesh order, holding x, y, z triples end to end in
    // game units.
    std::vector<std::vector<float>> meshes;
};
bool LoadKind(int slot, Kind *k)
{
    // Answers false when a file can't be read or parsed, which the callers turn into a skipped
    // test. A model that reads well but doesn't fit its animation set is a recorded failure
    // instead.
    std::string built = OV_BINARY_DIR;
    AnbFile a;
    char error[160];
    if (!ReadAnimationFile((built + "/office/game/" + SlotAnimationFile(slot)).c_str(), &a, error, sizeof error))
        return false;
    AnimSetFromFile(a, &k->set);
    std::string bytes = ovtest::ReadFile(built + "/office/characters/" + SlotModelFile(slot));
    HtbModel h;
    if (!HtbParse((const uint8_t *)bytes.data(), bytes.size(), &h, error, sizeof error))
        return false;
    EXPECT_TRUE(CharacterModelMatches(h, a.meshes, error, sizeof error)) << error;
    // Decided by the model file's name, once for the whole model, since the flip must apply to
    // each of its meshes alike.
    bool mirror = HtbMirrorsX(SlotModelFile(slot));
    for (const HtbMesh &m : h.meshes) {
        std::vector<float> v;
        for (int i = 0; i < m.vertexCount; i++) {
            // A mesh's vertices are a run in the model's shared list, starting at firstVertex.
            // Positions are scaled by a tenth, and x changes sign for a mirrored model: an x of 25
            // becomes 2.5, or -2.5 when mirrored.
            const HtbVertex &hv = h.vertices[(size_t)(m.firstVertex + i)];
            v.insert(v.end(), {hv.f[0] * 0.1f * (mirror ? -1.0f : 1.0f), hv.f[1] * 0.1f, hv.f[2] * 0.1f});
        }
        k->meshes.push_back(v);
    }
    return true;
}

void Extent(const Kind &k, int slot, int frame, int mode, float *lo, float *hi)
{
    // PoseCharacter fills one matrix per bone, so the list has to be sized from the set first. The
    // results come back through lo and hi because ASSERT_TRUE can only be used in a function
    // returning void.
    std::vector<gfxMatrix> pose((size_t)k.set.boneCount);
    // The height is 0, so lo and hi read directly as heights above the floor.
    float at[3] = {30, 0, 30};
    // The height handed over is the slot's own offset plus the lowering for the mode. The mode
    // doesn't choose the frame, so callers must pass a frame and a mode that belong together.
    ASSERT_TRUE(PoseCharacter(k.set, frame, at, 0, SlotHeightOffset(slot) + SlotLowering(slot, mode), pose.data()));
    PosedExtent(k.set, pose.data(), k.meshes, lo, hi);
}

TEST(Pose, StandingFeetOnTheFloorAndTheSeatedHeadLower)
{
    // One man and one woman: 0 is the first slot worker.htb takes and 6 the first fworker.htb
    // takes.
    for (int slot : {0, 6}) {
        Kind k;
        if (!LoadKind(slot, &k))
            GTEST_SKIP() << "officegen has not run";
        EXPECT_EQ(k.set.frameCount, 2048);
        float lo, hi, seatLo, seatHi;
        // Frame 140 is where "idle guy" starts. The feet may miss the floor by a tenth of a unit,
        // and the top of the head has to lie between 5.5 and 6.5.
        Extent(k, slot, 140, ANIM_MODE_IDLE, &lo, &hi);
        EXPECT_NEAR(lo, 0.0f, 0.1f) << slot;
        EXPECT_GE(hi, 5.5f) << slot;
        EXPECT_LE(hi, 6.5f) << slot;
        // Frame 479 is the last one of "sitting guy", the settled seat. With the sitting mode's
        // lowering the head has to come out at least one unit lower: standing at 6.0 allows 5.0 at
        // most.
        Extent(k, slot, 479, ANIM_MODE_SITTING, &seatLo, &seatHi);
        EXPECT_LE(seatHi, hi - 1.0f) << slot;
    }
}

TEST(Pose, WalkingFramesDiffer)
{
    Kind k;
    if (!LoadKind(6, &k))
        GTEST_SKIP() << "officegen has not run";
    // a is complete before b is initialised from it, so b has the same size and the comparison
    // below can span both.
    std::vector<gfxMatrix> a((size_t)k.set.boneCount), b = a;
    float at[3] = {30, 0, 30};
    ASSERT_TRUE(PoseCharacter(k.set, 13, at, 0, 0, a.data()));
    ASSERT_TRUE(PoseCharacter(k.set, 21, at, 0, 0, b.data()));
    // One differing bone is enough. The place and height are the same in both calls, so a
    // difference can only come from the frame.
    EXPECT_NE(memcmp(a.data(), b.data(), a.size() * sizeof(gfxMatrix)), 0);
}

TEST(CharacterModel, ChecksAgainstItsSet)
{
    // The smallest model that fits: one mesh with one triangle, three vertices of its own and a
    // texture. It has to be accepted first, or the refusals below would prove nothing.
    HtbModel h;
    HtbMesh m = {};
    m.triangleCount = 1;
    m.vertexCount = 3;
    m.textureMask = 1;
    m.child = -1;
    h.meshes.push_back(m);
    std::vector<AnbMesh> meshes(1);
    meshes[0].triangles = 1;
    char error[160];
    EXPECT_TRUE(CharacterModelMatches(h, meshes, error, sizeof error)) << error;
    struct Case {
        const char *what;
        void (*spoil)(HtbModel &, std::vector<AnbMesh> &);
    };
    // Each case breaks one condition. For the shared corners, one triangle needs 3 * 1 = 3
    // vertices and is given 2, so corners can't be shared between or within triangles.
    const Case cases[] = {
        {"another mesh count", [](HtbModel &, std::vector<AnbMesh> &a) { a.push_back(a[0]); }},
        {"another triangle count", [](HtbModel &, std::vector<AnbMesh> &a) { a[0].triangles = 2; }},
        {"shared corners", [](HtbModel &m, std::vector<AnbMesh> &) { m.meshes[0].vertexCount = 2; }},
        {"no texture", [](HtbModel &m, std::vector<AnbMesh> &) { m.meshes[0].textureMask = 0; }},
    };
    for (const Case &c : cases) {
        // The model and the meshes are copied for each case, which keeps the good pair good.
        HtbModel hh = h;
        std::vector<AnbMesh> aa = meshes;
        c.spoil(hh, aa);
        EXPECT_FALSE(CharacterModelMatches(hh, aa, error, sizeof error)) << c.what;
    }
}

// Slots, tables and the office type are global and outlive a test, so this fixture empties them on
// both sides. Without that, the slot numbers and list counts expected below would depend on which
// tests ran before.
class Characters : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ResetEntityList();
        OfficeGridClear();
        OfficeTypeReset();
    }
    void TearDown() override
    {
        ModelTest::TearDown();
        ResetEntityList();
        OfficeTypeReset();
    }
};

TEST_F(Characters, KindsTakeTheirSlotsAndAreEntitiesOfType2)
{
    const float a[3] = {0, 0, 0};
    std::vector<int> male, female, it;
    // -2 asks for a slot to be chosen. Men go round 0, 2, 3, 4, so the fifth gets 0 again; women
    // alternate between 6 and 8, and IT workers between 5 and 9. Making one kind doesn't move
    // another kind's turn.
    for (int i = 0; i < 5; i++)
        male.push_back(CreateWorkerEntity("worker.htb", 0, 0, 0, a, -2)->anim.slot);
    for (int i = 0; i < 3; i++)
        female.push_back(CreateWorkerEntity("fworker.htb", 0, 0, 0, a, -2)->anim.slot);
    for (int i = 0; i < 3; i++)
        it.push_back(CreateITWorkerEntity("mitworker.htb", 0, 0, 0, a)->anim.slot);
    EXPECT_EQ(male, (std::vector<int>{0, 2, 3, 4, 0}));
    EXPECT_EQ(female, (std::vector<int>{6, 8, 6}));
    EXPECT_EQ(it, (std::vector<int>{5, 9, 5}));
    // Guards take no turns here: the model name decides, 10 for camoguard.htb and 7 for guard.htb.
    Character *g = CreateGuardEntity("camoguard.htb", 0, 0, 0, a, 1);
    EXPECT_EQ(g->anim.slot, 10);
    EXPECT_EQ(CreateGuardEntity("guard.htb", 0, 0, 0, a, 0)->anim.slot, 7);
    EXPECT_EQ(g->type, 2);
    // As made, a character has no clip to play: the end frame is -1 and finished is already set,
    // so an update has nothing to move on.
    EXPECT_EQ(g->anim.endFrame, -1);
    EXPECT_EQ(g->anim.finished, 1);
    EXPECT_FLOAT_EQ(g->radius, 3.3f);
    EXPECT_EQ(FindEntity(g->id), g);
    // a slot given is used as given
    EXPECT_EQ(CreateWorkerEntity("worker.htb", 0, 0, 0, a, 13)->anim.slot, 13);
}

TEST_F(Characters, EachFrameMovesEveryKindByItsWalkerAndItsClipOn)
{
    const float a[3] = {0, 0, 0};
    Character *worker = CreateWorkerEntity("worker.htb", 30, 0, 30, a, -2);
    Character *guard = CreateGuardEntity("guard.htb", 60, 0, 30, a, 0);
    Character *it = CreateITWorkerEntity("mitworker.htb", 90, 0, 30, a);
    EXPECT_EQ(worker->update, UpdateWorkerCharacter);
    EXPECT_EQ(guard->update, UpdateGuardCharacter);
    // IT workers share the guards' update function; only office workers have one of their own. A
    // change to the guards' walker therefore reaches both.
    EXPECT_EQ(it->update, UpdateGuardCharacter);
    // StartClip leaves the mode alone, so the caller sets it on the next line.
    StartClip("idle guy", &worker->anim);
    worker->anim.mode = ANIM_MODE_IDLE;
    StartClip("fidget1 IT", &it->anim);
    it->anim.mode = ANIM_MODE_IDLE;
    // the guard plays no clip yet (as made): it never runs on past its end
    bool paused = gamePaused;
    // The frames after each update. The clips start at 140 and 69, and a step needs both an
    // unpaused game and a tick of 1, so only the first and the last row move them.
    struct Step {
        bool paused;
        int tick, workerFrame, itFrame;
    } steps[] = {{false, 1, 141, 70}, {false, 0, 141, 70}, {true, 1, 141, 70}, {false, 1, 142, 71}};
    for (const Step &st : steps) {
        gamePaused = st.paused;
        animTick = st.tick;
        // Pause and tick are globals that the update functions read, so both have to be set before
        // this call.
        RunEntityUpdates();
        EXPECT_EQ(worker->anim.frame, st.workerFrame) << st.paused << st.tick;
        EXPECT_EQ(it->anim.frame, st.itFrame) << st.paused << st.tick;
        EXPECT_LE(guard->anim.frame, 1);
    }
    // a clip at its end stays there
    gamePaused = false;
    animTick = 1;
    // The worker stands at 142 and needs 67 more steps to reach 209. A hundred updates leave
    // plenty over, which would show if the frame ran past the end.
    for (int i = 0; i < 100; i++)
        RunEntityUpdates();
    EXPECT_EQ(worker->anim.frame, 209);
    EXPECT_EQ(worker->anim.finished, 1);
    // a hidden character's entity is not drawn; the worker's walker shows
    // it again once it leaves the hidden mode
    CharacterSetHidden(worker, true);
    RunEntityUpdates();
    // The cast makes sure that the hidden flag of the Entity part is the one read, even if a
    // derived type uses the same name.
    EXPECT_EQ(static_cast<Entity *>(worker)->hidden, 1);
    worker->anim.mode = ANIM_MODE_IDLE;
    RunEntityUpdates();
    EXPECT_EQ(static_cast<Entity *>(worker)->hidden, 0);
    // The pause state found at the start is put back, because no fixture here resets it.
    gamePaused = paused;
    animTick = 0;
}

TEST_F(Characters, WomenOfTheMs3bOfficeAllTakeSlot6AndTheTablesGrow)
{
    // The office has to be set before the women are made, since the slot is chosen at creation. In
    // this office the turn between 6 and 8 is off.
    OfficeType.mainOffice = MAIN_OFFICE_MS3B;
    const float a[3] = {0, 0, 0};
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(CreateWorkerEntity("fworker.htb", 0, 0, 0, a, -2)->anim.slot, 6);
    // Each worker is entered in two tables, the workers' and the entities', and both have to grow
    // past their starting size without losing one.
    EXPECT_EQ(WorkerCount(), 40);
    EXPECT_EQ(EntityListCount(), 40);
}

TEST_F(Characters, CellCreatorsPlaceAtTheCellsWorldPointWithOffsets)
{
    // After the cell and the 1.0 come the offsets in the order x, z, height, then the slot: 0.5
    // goes to position[0], -0.25 to position[2] and 0.75 to position[1].
    Character *c = CreateWorkerAt("worker.htb", 10, 20, 1.0f, 0.5f, -0.25f, 0.75f, 3);
    EXPECT_FLOAT_EQ(c->position[0], CellToWorld(10) + 0.5f);
    EXPECT_FLOAT_EQ(c->position[1], 0.75f);
    EXPECT_FLOAT_EQ(c->position[2], CellToWorld(20) - 0.25f);
    EXPECT_EQ(c->anim.slot, 3);
    // another value than a slot takes the automatic one
    EXPECT_EQ(CreateWorkerAt("worker.htb", 1, 1, 0, 0, 0, 0, 16)->anim.slot, 0);
    // Two characters were made in this test and one goes, so the entity list must come down to 1.
    RemoveCharacter(c);
    EXPECT_EQ(EntityListCount(), 1);
}

TEST_F(Characters, FirstPosesByJobAndPlace)
{
    // a guard on a desk cell: to the nearest free cell, idling
    OfficeGridSetObject(10, 10, 4);
    User *g = UserCreate(USERJOB_SECURITY, USER_MALE, 10, 10, 0, 0, 0, 0, GUARD_MODE_DOOR, INVALID_ID);
    // a worker on a chair: typing
    OfficeGridSetObject(20, 20, 26);
    User *w = UserCreate(USERJOB_ENGINEER, USER_MALE, 20, 20, 0, 0, 0, 0, 0, INVALID_ID);
    // Checked before the characters are used below; a user without a character would otherwise
    // bring the whole test program down.
    ASSERT_TRUE(g && g->character && w && w->character);
    PlaceInitialPoses();
    Character *gc = g->character, *wc = w->character;
    // Both coordinates are packed into one number, x * 1000 + y, so a move along either axis makes
    // it differ from 10010.
    EXPECT_NE(WorldToCell(gc->position[0]) * 1000 + WorldToCell(gc->position[2]), 10 * 1000 + 10);
    EXPECT_EQ(gc->anim.clip, FindAnimClip("idle guard 1"));
    EXPECT_EQ(gc->anim.mode, ANIM_MODE_IDLE);
    EXPECT_EQ(wc->anim.clip, FindAnimClip("typing guy"));
    EXPECT_EQ(wc->anim.mode, ANIM_MODE_TYPING);
    // a present worker is left as it is
    AnimState before = wc->anim;
    SetInitialPose(UserGetId(w));
    // The whole state is compared, frame and mode included, so even restarting the same clip would
    // be noticed.
    EXPECT_EQ(memcmp(&before, &wc->anim, sizeof before), 0);
}

TEST_F(Characters, TheFreeCellSearchStaysInTheGridAndEnds)
{
    User *g = UserCreate(USERJOB_SECURITY, USER_MALE, 0, 0, 0, 0, 0, 0, GUARD_MODE_DOOR, INVALID_ID);
    ASSERT_TRUE(g && g->character);
    int id = UserGetId(g);
    // at the grid's corner with its neighbours taken: the free cell beyond
    OfficeGridSetObject(0, 0, 4);
    // In the corner these three are the only neighbours inside the grid, so the first ring round
    // the start holds no free cell and the search has to widen.
    OfficeGridSetObject(1, 0, 4);
    OfficeGridSetObject(0, 1, 4);
    OfficeGridSetObject(1, 1, 4);
    ASSERT_TRUE(FindFreeCellNear(0, 0, id));
    // The search answers only yes or no. The cell it found is read from the guard, whom it has
    // moved there.
    int x = WorldToCell(g->character->position[0]), y = WorldToCell(g->character->position[2]);
    // Cells 0 and 1 are taken in both directions, so the nearest free cell has a 2 in at least one
    // coordinate.
    EXPECT_TRUE(x == 2 || y == 2) << x << "," << y;
    // with every cell taken there is none, and the search ends
    for (int cx = 0; cx < OFFICE_GRID_SIZE; cx++)
        for (int cy = 0; cy < OFFICE_GRID_SIZE; cy++)
            OfficeGridSetObject(cx, cy, 4);
    // The answer has to be false rather than a loop without end: once its rings have covered the
    // grid, the search must give up.
    EXPECT_FALSE(FindFreeCellNear(299, 299, id));
}

// Each test gets a fresh output folder, where UpdateSysInfo keeps sysinfo.txt. The tests either
// start with no file or write one, call it, and compare the lines.
class SysInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = ovtest::MakeTempDir("sysinfo");
        SetOutputDir(dir.c_str());
        path = dir + "/sysinfo.txt";
    }
    void TearDown() override { SetOutputDir(""); }
    // Splits at newlines and keeps what follows the last one. A file ending in a newline would
    // give an extra empty line, so a count of 3 also says that the third line ends the file
    // without one.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        std::string text = ovtest::ReadFile(path), line;
        for (char ch : text) {
            if (ch == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += ch;
            }
        }
        out.push_back(line);
        return out;
    }
    std::string dir, path;
};

TEST_F(SysInfo, ANewFileThenEachRunCounts)
{
    UpdateSysInfo();
    std::vector<std::string> l = Lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], " 0 1024 3:13 SYSINFO.TXT");
    EXPECT_EQ(l[1], " 0  768 VID FS510 ");
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the path open.
    EXPECT_EQ(l[2].rfind("game path: /", 0), 0u) << l[2];
    UpdateSysInfo();
    l = Lines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], " 1 1024 4:17 SYSINFO.TXT");   // 13 + 0 + 4
    EXPECT_EQ(l[1], " 0  768 VID FS510 ");
}

TEST_F(SysInfo, TheHourWrapsTheCountWrapsAndTheSecondLineStays)
{
    struct Case {
        const char *before;
        const char *first;
        const char *second;
    };
    // The first row wraps the hour from 12 to 1, the second the count from 99 to 0. Both keep the
    // second line found in the file. The third has no readable first line, so the file starts
    // afresh, second line included. Numbers below ten are padded with a space, as in "4: 0".
    const Case cases[] = {
        {" 5 1024 12:10 SYSINFO.TXT\nmy own line\ngame path: /a/very/long/path/that/is/longer\n",
         " 6 1024 1:16 SYSINFO.TXT", "my own line"},
        {"99 1024 3:50 SYSINFO.TXT\nx\n", " 0 1024 4: 0 SYSINFO.TXT", "x"},
        {"garbage\n", " 0 1024 3:13 SYSINFO.TXT", " 0  768 VID FS510 "},
    };
    for (const Case &c : cases) {
        ovtest::WriteFile(path, c.before);
        UpdateSysInfo();
        std::vector<std::string> l = Lines();
        ASSERT_EQ(l.size(), 3u) << c.before;
        EXPECT_EQ(l[0], c.first) << c.before;
        EXPECT_EQ(l[1], c.second) << c.before;
        // The first case's old path is a long one. Nothing of it may be left behind the new third
        // line, so the file has to be replaced and not merely written over.
        EXPECT_EQ(l[2].find("longer"), std::string::npos);
    }
}

// The slots loaded with a device from the game folder (its archive and
// animation sets).
class SlotsDrawn : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        // A skip ends SetUp here, but TearDown still runs. That is why the moved flag exists.
        if (!enginetest::TestDevice())
            GTEST_SKIP() << "no graphics device";
        if (!ovtest::FileExists(std::string(OV_GAME_DIR) + "/worker.anb"))
            GTEST_SKIP() << "officegen has not run";
        ModelTest::SetUp();
        // The old folder is noted before the change, as TearDown has to return to it.
        ASSERT_TRUE(getcwd(old, sizeof old));
        ASSERT_EQ(chdir(OV_GAME_DIR), 0);
        // Set once the folder has really changed. From here on TearDown has something to undo.
        moved = true;
        // The archive is opened by a relative name, so this has to come after chdir. Resources an
        // earlier test left open are shut first.
        resShutdown();
        ASSERT_EQ(resInit("demo.HRF", HM_RES_HRF_DIRECTORY), 1);
        ReleaseAllShapes();
        ResetEntityList();
        ResetCharacterSlots();
        OfficeTypeReset();
    }
    void TearDown() override
    {
        if (!moved)
            return;
        // Entities go first, then the slots they draw from, then the shapes; the resources are
        // shut only after all of these.
        ResetEntityList();
        ResetCharacterSlots();
        ReleaseAllShapes();
        OfficeTypeReset();
        resShutdown();
        ModelTest::TearDown();
        EXPECT_EQ(chdir(old), 0);
    }
    // the stem of the texture on slot 0 of the tree a slot's characters draw from
    static std::string DrawnSkin(int slot)
    {
        // Each pointer on the way to the texture is tested, so an empty slot gives "(none)" and a
        // readable mismatch instead of a crash.
        const HMLInstance *base = CharacterSlots[slot].base;
        if (!base || !base->tree || !base->tree->texID)
            return "(none)";
        std::string name = texGet(base->tree->texID[0])->name;
        // Cuts at the last dot, so "itguy.tga" gives "itguy". Without a dot, rfind answers npos
        // and the whole name stays.
        return name.substr(0, name.rfind('.'));
    }
    char old[512] = "";
    bool moved = false;
};

TEST_F(SlotsDrawn, EverySlotDrawsWithItsOwnSkin)
{
    struct Office {
        int version;
        // Indexed by slot number, so the order of the names below is the order of the slots.
        const char *skins[CHARACTER_SLOTS];
    };
    // Slot 8 and slots 10 to 15 have the same skins in both offices; the others change with the
    // office.
    const Office offices[] = {
        {MAIN_OFFICE_LARGE,
         {"maleworker2", "maleworker2", "maleworker2a", "maleworker2b", "maleworker2c", "itguy", "femworker3",
          "armedguard_01", "femworker2", "alt_itguy", "camoguard", "femworker2a", "maleworker2a", "maleworker2b",
          "maleworker2c", "femworker3"}},
        {MAIN_OFFICE_MS3B,
         {"maleworkernavy", "maleworkernavyk", "maleworkernavy2b", "maleworkernavyk", "maleworkernavy2a1", "itguy_c",
          "femaleworkernavy", "camoguard", "femworker2", "itguy_c", "camoguard", "femworker2a", "maleworker2a",
          "maleworker2b", "maleworker2c", "femworker3"}},
    };
    for (const Office &o : offices) {
        ReleaseAllShapes();
        ResetCharacterSlots();
        // The office has to be set before InitWorldGrid, as the skins loaded there depend on it.
        // The releases above come first, or the second round would find the first office's models
        // still loaded.
        OfficeType.mainOffice = o.version;
        InitWorldGrid(0);
        for (int slot = 0; slot < CHARACTER_SLOTS; slot++) {
            EXPECT_STREQ(CharacterSlots[slot].model->name, SlotModelFile(slot)) << slot;
            EXPECT_EQ(DrawnSkin(slot), o.skins[slot]) << "office " << o.version << " slot " << slot;
        }
    }
}

TEST_F(SlotsDrawn, AGuardsBeamWithNothingInFrontIs49Point7Long)
{
    InitWorldGrid(0);
    User *g = UserCreate(USERJOB_SECURITY, USER_MALE, 20, 20, 0, 0, 0, 0, GUARD_MODE_DOOR, INVALID_ID);
    ASSERT_TRUE(g && g->character);
    Character *c = g->character;
    EXPECT_EQ(c->anim.slot, 7);
    StartClip("idle guard 1", &c->anim);
    ASSERT_TRUE(gfxFrame(0xFF353523, [] { return true; }, nullptr));
    // Drawing works out the beam and LastLaserBeam only reports the latest one, so the character
    // has to be drawn before each reading.
    ASSERT_TRUE(DrawCharacter(c, 0));
    gfxVector a, b;
    LastLaserBeam(&a, &b);
    EXPECT_NEAR(vecDistance(a, b), 49.7f, 1e-3f);
    // it points where the guard faces (+z at facing 0), from the gun
    EXPECT_GT(b.z - a.z, 45.0f);
    // The gun is held near the body, so the beam may start up to two units to the side of the
    // guard's middle.
    EXPECT_NEAR(a.x, c->position[0], 2.0f);
    // a building's wall across it ten units ahead: the beam ends 0.3 before
    HMLNode *root = HML_CreateNode("root");
    HMLNode *wall = HML_CreateSquare();
    ASSERT_TRUE(root && wall);
    // The square starts from identity and is then stretched by 100 in x and y. It has no depth
    // along z, so it stands as a wall across the beam.
    matIdentity(&wall->local);
    wall->local._11 = wall->local._22 = 100;
    // The tree is linked by hand, so both directions have to be set: the child below the root and
    // the parent above the wall.
    root->child = wall;
    wall->parent = root;
    gfxMatrix at;
    matTranslation(&at, a.x, a.y, a.z + 10);
    Entity e{};
    e.type = 4;
    e.shape = 19;
    e.modelId = -2;
    e.position[0] = a.x, e.position[1] = a.y, e.position[2] = a.z + 10;
    e.instance = HML_CreateInstance(&at, root);
    // The rest of the test uses only the instance, so the model it was made from can go now.
    HML_FreeModel(root);
    ASSERT_NE(e.instance, nullptr);
    Entity *building = AddEntity(e);
    ASSERT_TRUE(DrawCharacter(c, 0));
    LastLaserBeam(&a, &b);
    // The gap of 0.3 is measured along the beam, so its share in z is 0.3 * dz / length. For a
    // beam running straight along z that is all of it, and the beam ends 9.7 ahead of the gun.
    EXPECT_NEAR(b.z, e.position[2] - 0.3f * (b.z - a.z) / vecDistance(a, b), 0.05f);
    HMLInstance *inst = building->instance;
    // The instance was made by the test and is freed by it. Detaching it before the entity is
    // removed leaves removal nothing to free, so it is released exactly once.
    building->instance = nullptr;
    RemoveEntity(building->id);
    HML_FreeInstance(inst);
    // the characters still draw from their slots after the world's device
    // objects are made again
    ASSERT_TRUE(CreateWorldDeviceObjects());
    ASSERT_NE(CharacterSlots[7].base, nullptr);
    EXPECT_TRUE(DrawCharacter(c, 0));
}

}  // namespace
