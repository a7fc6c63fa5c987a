// Character drawing.
#include "office/character_draw.h"

#include <cmath>
#include <cstring>

#include "engine/gfx_camera.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/character_slots.h"
#include "office/character_walk.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office_pick.h"
#include "base/fatal.h"

namespace {

// Poses and draws characters from shared slots and works out the laser beam for slot 7.
// DrawCharacter fills one pose array, which the tree drawing and DrawLaserBeam then read, so it
// holds only the character posed last and the beam has to follow its own character's pose. The
// beam is traced against the models of certain entity shapes, and its ends are kept for
// LastLaserBeam.
gfxMatrix pose[ANB_MAX_BONES];
int poseCount = 0;
gfxVector beamStart = {0, 0, 0}, beamEnd = {0, 0, 0};

// The centre of a mesh of the slot's model, in model space.
bool MeshCentre(const ShapeRecord *model, const char *name, gfxVector *out)
{
    for (const HtbMesh &m : model->model.meshes) {
        // Passing over a mesh without vertices also keeps the averages below from dividing by
        // zero.
        if (strcmp(m.name, name) != 0 || m.vertexCount <= 0)
            continue;
        gfxVector c = {0, 0, 0};
        for (int i = 0; i < m.vertexCount; i++) {
            const HtbVertex &v = model->model.vertices[(size_t)(m.firstVertex + i)];
            c.x += v.f[0], c.y += v.f[1], c.z += v.f[2];
        }
        out->x = c.x / (float)m.vertexCount;
        out->y = c.y / (float)m.vertexCount;
        out->z = c.z / (float)m.vertexCount;
        return true;
    }
    return false;
}

// A node's children are searched before its next sibling, so the first match in that order wins
// when names repeat.
const HMLNode *NodeNamed(const HMLNode *n, const char *name)
{
    for (; n; n = n->sibling) {
        if (strcmp(n->name, name) == 0)
            return n;
        if (const HMLNode *c = NodeNamed(n->child, name))
            return c;
    }
    return nullptr;
}

}  // namespace

const gfxMatrix *CurrentPose(int *count)
{
    if (count)
        *count = poseCount;
    return pose;
}

bool DrawCharacter(Character *c, int pass)
{
    if (pass != 0 || !c)
        return true;
    int slot = c->anim.slot;
    if (slot < 0 || slot >= CHARACTER_SLOTS)
        return true;
    CharacterSlot &s = CharacterSlots[slot];
    if (!s.loaded)
        return true;
    // A frame below 1 is drawn as frame 1.
    int frame = c->anim.frame < 1 ? 1 : c->anim.frame;
    if (frame >= s.anim.frameCount)
        FatalError("frame < frameCount", "DrawCharacter", 0);
    float height = SlotHeightOffset(slot) + SlotLowering(slot, c->anim.mode);
    // seated clips sit on the chair: drawn 1.1 units forward
    float at[3];
    CharacterDrawPosition(c, at);
    if (!PoseCharacter(s.anim, frame, at, c->facing, height, pose))
        return false;
    // The count changes only after posing succeeded; BoneMatrixOfNode uses it to turn down bones
    // this clip does not have.
    poseCount = s.anim.boneCount;
    if (!s.base)
        return true;
    // The renderer gets a pointer to the shared array, not a copy, so the next character posed
    // overwrites these matrices.
    renderBoneMatrices = pose;
    renderBoneMatrixCount = poseCount;
    stackReset(gfxCurrentStack);
    bool ok = renderDrawCharacter(s.base->tree, false);
    if (slot == 7)
        DrawLaserBeam(c);
    return ok;
}

int BoneMatrixOfNode(const HMLNode *node, gfxMatrix *out)
{
    int count = 0;
    for (int i = 0; node && i < 4; i++) {
        int b = node->character.bones[i];
        if (b < 0 || b >= poseCount)
            continue;
        *out = pose[b];
        count++;
    }
    // With a count of 0 nothing was written to out, so a caller must check the result before using
    // the matrix.
    return count;
}

float FindLaserHit(const gfxVector *start, const gfxVector *direction)
{
    // distances along the unit direction, in world units
    gfxVector dir = *direction;
    // A zero direction cannot be normalised, so it is answered as no hit.
    if (dir.x == 0 && dir.y == 0 && dir.z == 0)
        return 1000000.0f;
    vecNormalize(&dir);
    // the beam is no pick of the mouse: the mouse's last pick point stays
    float kept[3] = {lastPickPoint[0], lastPickPoint[1], lastPickPoint[2]};
    PickResult r;
    PickResultReset(&r);
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        int shape = e->shape;
        if (shape != 1 && shape != 64 && (shape < 17 || shape > 20))
            continue;
        if (e->hidden || !e->instance || e->instance->hidden)
            continue;
        PickModel(e->instance, start, &dir, &r, nullptr);
    }
    memcpy(lastPickPoint, kept, sizeof kept);
    return r.best;
}

// Leaves without drawing unless the user's job is security and the slot's tree and model both have
// the two marker meshes. The kept beam ends then stay those of an earlier call.
void DrawLaserBeam(Character *c)
{
    if (!c || c->userId < 0 || !Enterprise.users || c->userId >= Enterprise.totalUsers)
        return;
    if (UserGetById(c->userId)->jobDesc != USERJOB_SECURITY)
        return;
    CharacterSlot &s = CharacterSlots[c->anim.slot];
    if (!s.base || !s.model)
        return;
    const HMLNode *startNode = NodeNamed(s.base->tree, "laserstart_EMIT");
    const HMLNode *endNode = NodeNamed(s.base->tree, "laserend_EMIT");
    gfxVector a, b;
    if (!startNode || !endNode || !MeshCentre(s.model, "laserstart_EMIT", &a) ||
        !MeshCentre(s.model, "laserend_EMIT", &b))
        return;
    gfxMatrix ms, me;
    if (!BoneMatrixOfNode(startNode, &ms) || !BoneMatrixOfNode(endNode, &me))
        return;
    gfxVector start, aim, dir;
    // The mesh centres are in model space; the posed bones carry them to where the character is
    // drawn.
    matTransformPoint(&a, &ms, &start);
    matTransformPoint(&b, &me, &aim);
    vecSubtract(&start, &aim, &dir);    // aim - start
    float hit = FindLaserHit(&start, &dir);
    // The beam reaches at most 50 units and stops 0.3 short of the hit: a hit at 20 gives 19.7,
    // none at all gives 49.7.
    float length = (hit < 50 ? hit : 50) - 0.3f;
    // FindLaserHit normalised only its own copy, so dir still has its full length here.
    vecNormalize(&dir);
    gfxVector end = {start.x + dir.x * length, start.y + dir.y * length, start.z + dir.z * length};
    // The ends are kept before the projection, so LastLaserBeam reports them even when no line is
    // queued.
    beamStart = start;
    beamEnd = end;
    gfxVector p0, p1;
    if (gfxProjectSegment(&gfxMainCamera, &start, &end, &p0, &p1))
        renderQueueFadingLine(&p0, &p1);
}

void LastLaserBeam(gfxVector *start, gfxVector *end)
{
    *start = beamStart;
    *end = beamEnd;
}

void HideLightBeam(int userId)
{
    if (userId < 0 || !Enterprise.users || userId >= Enterprise.totalUsers)
        return;
    Character *c = UserGetById(userId)->character;
    // The slot indexes CharacterSlots below, so a character without a valid one is left alone.
    if (!c || c->anim.slot < 0 || c->anim.slot >= CHARACTER_SLOTS)
        return;
    // The beam is a node of the slot's tree, so it goes for every character
    // drawn from that slot.
    HMLInstance *base = CharacterSlots[c->anim.slot].base;
    HMLNode *beam = base ? FindNodeByName(base->tree, "lightbeam_PASS1") : nullptr;
    if (beam)
        beam->hidden = 1;
}
