// Posing a character's bones.
#include "office/character_pose.h"

#include <cfloat>

namespace {

// Converts an animation set read from its file into the game's units and poses its bones for one
// frame. AnimSetFromFile converts once; PoseCharacter then fills one matrix per bone from the
// result, and PosedCorner and PosedExtent blend mesh corners with those matrices. The caller owns
// the matrix array and must have had it filled by a successful PoseCharacter before asking for a
// corner or an extent. Matrices hold their translation in row 3, so a product applies its left
// factor first.
const float TRANSLATION_UNIT = 30.77f;
const float ORIGIN_UNIT = 30.48f;
const float DEGREES = 3.1415927f / 180.0f;

const float HEIGHT_OFFSETS[16] = {-3.22f, -3.46f, -3.22f, -3.22f, -3.22f, -2.73f, 3.22f,  -3.1f,
                                  3.22f,  -2.73f, -3.22f, 3.22f,  -3.22f, -3.22f, -3.22f, 3.22f};

}  // namespace

void AnimSetBasePose(const AnbFile &file, int bone, gfxMatrix *out)
{
    const float *m = &file.boneMatrices[(size_t)bone * 16];
    matIdentity(out);
    // the rotation part is dropped; the fourth column as the file gives it
    out->m[0][3] = 1;
    out->m[1][3] = 1;
    out->m[2][3] = 1;
    out->m[3][0] = m[12] / ORIGIN_UNIT;
    out->m[3][1] = m[13] / ORIGIN_UNIT;
    out->m[3][2] = m[14] / ORIGIN_UNIT;
    out->m[3][3] = m[15];
}

void AnimSetFromFile(const AnbFile &file, CharacterAnimSet *out)
{
    CharacterAnimSet s;
    s.boneCount = file.boneCount;
    s.frameCount = file.frameCount;
    s.origin.resize((size_t)file.boneCount * 3);
    s.firstChild.resize((size_t)file.boneCount);
    s.nextSibling.resize((size_t)file.boneCount);
    for (int b = 0; b < file.boneCount; b++) {
        const float *m = &file.boneMatrices[(size_t)b * 16];
        for (int k = 0; k < 3; k++)
            s.origin[(size_t)b * 3 + k] = m[12 + k] / ORIGIN_UNIT;
        s.firstChild[(size_t)b] = file.links[(size_t)b * 2];
        s.nextSibling[(size_t)b] = file.links[(size_t)b * 2 + 1];
    }
    s.origin[0] = s.origin[2] = 0;
    s.frames = file.frames;
    // Each run of six floats is three angles, then three translations: 90 degrees becomes about
    // 1.571, and a translation of 61.54 becomes 2.
    for (size_t i = 0; i < s.frames.size(); i += ANB_FRAME_FLOATS) {
        for (int k = 0; k < 3; k++) {
            s.frames[i + (size_t)k] *= DEGREES;
            s.frames[i + 3 + (size_t)k] /= TRANSLATION_UNIT;
        }
    }
    s.meshes = file.meshes;
    *out = std::move(s);
}

float SlotHeightOffset(int slot) { return slot >= 0 && slot < 16 ? HEIGHT_OFFSETS[slot] : 0; }

float SlotLowering(int slot, int mode)
{
    // These four slots are the ones with +3.22 in HEIGHT_OFFSETS, so slot 6 gets 3.22 - 0.42 =
    // 2.80 in all when standing.
    bool woman = slot == 6 || slot == 8 || slot == 11 || slot == 15;
    bool seated = mode == 1 || mode == 2 || mode == 3 || mode == 14;
    return woman && !seated ? -0.42f : 0;
}

bool PoseCharacter(const CharacterAnimSet &set, int frame, const float position[3], float facing, float height,
                   gfxMatrix *out)
{
    if (frame < 1)
        frame = 1;
    if (frame >= set.frameCount || set.boneCount < 1)
        return false;
    std::vector<gfxMatrix> local((size_t)set.boneCount);
    for (int b = 0; b < set.boneCount; b++) {
        // With 100 frames in the set, bone 2 at frame 5 starts at float (2 * 100 + 5) * 6 = 1230.
        const float *f = &set.frames[((size_t)b * (size_t)set.frameCount + (size_t)frame) * ANB_FRAME_FLOATS];
        const float *o = &set.origin[(size_t)b * 3];
        gfxMatrix t, r, m;
        // Origins are in model space, so a bone is moved to zero, turned about X, Y and Z in that
        // order, then moved back; without this first step it would swing round the model's zero
        // point.
        matTranslation(&m, -o[0], -o[1], -o[2]);
        matRotationX(&r, f[0]);
        matMultiply(&m, &r, &m);
        matRotationY(&r, -f[1]);
        matMultiply(&m, &r, &m);
        matRotationZ(&r, -f[2]);
        matMultiply(&m, &r, &m);
        // Only the root takes the facing and the world position; the bones below it inherit both
        // in the walk. Of the frame's translations only the root's y, f[4], is used.
        if (b == 0) {
            matRotationY(&r, facing);
            matMultiply(&m, &r, &m);
            matTranslation(&t, position[0], position[1] + height + f[4], position[2]);
        } else {
            matTranslation(&t, o[0], o[1], o[2]);
        }
        matMultiply(&m, &t, &local[(size_t)b]);
    }
    // each bone under the chain of its ancestors, the tree walked from bone 0
    struct Visit {
        int bone;
        const gfxMatrix *parent;
    };
    std::vector<Visit> stack{{0, nullptr}};
    while (!stack.empty()) {
        Visit v = stack.back();
        stack.pop_back();
        for (int b = v.bone; b != -1; b = set.nextSibling[(size_t)b]) {
            if (v.parent)
                matMultiply(&local[(size_t)b], v.parent, &out[b]);
            else
                out[b] = local[(size_t)b];
            // out[b] is already final here, so the children can point at it. A bone that no link
            // reaches keeps whatever the caller had in out.
            if (set.firstChild[(size_t)b] != -1)
                stack.push_back({set.firstChild[(size_t)b], &out[b]});
        }
    }
    return true;
}

gfxVector PosedCorner(const CharacterAnimSet &set, const gfxMatrix *pose, int mesh, int corner, const float p[3])
{
    const AnbMesh &m = set.meshes[(size_t)mesh];
    const float *w = &m.corners[(size_t)corner * 3];
    // The fourth weight is not stored: 0.5, 0.3 and 0.1 leave 0.1 for it.
    float weights[4] = {w[0], w[1], w[2], 1 - w[0] - w[1] - w[2]};
    gfxVector in = {p[0], p[1], p[2]}, sum = {0, 0, 0};
    for (int i = 0; i < ANB_MESH_BONES; i++) {
        if (m.bones[i] < 0 || weights[i] == 0)
            continue;
        gfxVector q;
        matTransformPoint(&in, &pose[m.bones[i]], &q);
        sum.x += q.x * weights[i];
        sum.y += q.y * weights[i];
        sum.z += q.z * weights[i];
    }
    return sum;
}

void PosedExtent(const CharacterAnimSet &set, const gfxMatrix *pose, const std::vector<std::vector<float>> &meshVertices,
                 float *minY, float *maxY)
{
    // With no corner to measure, these values come back as they are, the minimum above the
    // maximum.
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (size_t m = 0; m < meshVertices.size() && m < set.meshes.size(); m++) {
        const std::vector<float> &v = meshVertices[m];
        for (size_t c = 0; c * 3 + 2 < v.size() && c < (size_t)set.meshes[m].triangles * 3; c++) {
            gfxVector q = PosedCorner(set, pose, (int)m, (int)c, &v[c * 3]);
            lo = q.y < lo ? q.y : lo;
            hi = q.y > hi ? q.y : hi;
        }
    }
    *minY = lo;
    *maxY = hi;
}
