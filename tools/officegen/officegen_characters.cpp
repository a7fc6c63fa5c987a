// officegen's characters: the skeleton and its boxes become 8 models (one
// per kind, every mesh listing its vertices corner by corner) and the key
// poses become 8 animation sets of F frames, through the game's formats.
#include "officegen_characters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "base/resource.h"
#include "office/anb_format.h"
#include "office/character_pose.h"
#include "office/character_slots.h"
#include "office/clips.h"
#include "office/htb_format.h"

namespace {

// Both constants are shared by every kind. Clip ranges from the game's table index the key vectors
// directly, so each start and end must lie in 0..2047.
const int FRAMES = 2048;
// Bone pivots and the root height are multiplied by the first factor, the per-frame drop of the
// root by the second. The two differ, so they can't be swapped or merged.
const float ORIGIN_UNIT = 30.48f, TRANSLATION_UNIT = 30.77f;

[[noreturn]] void Die(const std::string &where, int line, const std::string &what)
{
    fprintf(stderr, "officegen: %s:%d: %s\n", where.c_str(), line, what.c_str());
    exit(1);
}

struct Bone {
    std::string name;
    // Index into Characters::bones, or -1 for the root. A parent is looked up among the bones
    // already read, so it is always smaller than the bone's own index.
    int parent;
    float origin[3];
};
struct Box {
    std::string mesh;
    int bone;
    float lo[3], hi[3];
    // Picks one of five equal strips of the texture's height, 0 to 4; BoxCorners turns it into the
    // v coordinate.
    int band;
};
struct Kind {
    std::string model, anim, set;
    // The root height is used as given, while scale multiplies the box corners and the bone
    // pivots. Changing scale alone therefore leaves the root's height as it was.
    float rootY, scale;
};
struct Pose {
    float drop = 0;
    // Angles keyed by bone index. A bone left out of a pose counts as 0, 0, 0, not as its angles
    // in "stand".
    std::map<int, std::array<float, 3>> angles;
};
struct ClipKeys {
    std::string set, name;
    std::vector<std::string> poses;
};
struct Characters {
    std::vector<Bone> bones;
    std::vector<Box> boxes;
    std::vector<Kind> kinds;
    // Boxes that only one kind wears, keyed by that kind's model file name.
    std::map<std::string, std::vector<Box>> extras;
    std::map<std::string, Pose> poses;
    std::vector<ClipKeys> clips;
};

// Splits at white space, which also swallows the carriage return of a CRLF file. A # starts a
// comment only where a word would begin, so a#b stays one word. Quotes keep spaces inside a word,
// and an unclosed quote runs to the end of the line.
std::vector<std::string> Words(const std::string &line)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace((unsigned char)line[i]))
            i++;
        if (i >= line.size() || line[i] == '#')
            break;
        if (line[i] == '"') {
            size_t j = line.find('"', i + 1);
            if (j == std::string::npos)
                j = line.size();
            w.push_back(line.substr(i + 1, j - i - 1));
            i = j + 1;
        } else {
            size_t j = i;
            while (j < line.size() && !isspace((unsigned char)line[j]))
                j++;
            w.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return w;
}

float Num(const std::string &s, const std::string &file, int line)
{
    char *end = nullptr;
    float v = strtof(s.c_str(), &end);
    // strtof stops at the first character it can't use, so 1.5x is refused, and so is a word with
    // no number at all, where end stays at its start.
    if (!end || *end)
        Die(file, line, "not a number: " + s);
    return v;
}

// Sees only the bones read so far, so the skeleton must list a parent before its children and a
// bone before the boxes on it. With duplicate names the first one wins.
int BoneIndex(const Characters &c, const std::string &name, const std::string &file, int line)
{
    for (size_t i = 0; i < c.bones.size(); i++)
        if (c.bones[i].name == name)
            return (int)i;
    Die(file, line, "no bone " + name);
}

// Here at is the index of the mesh name: 1 on a box line, 3 on an extra line. Exactly nine words
// must follow from there, so those lines hold 10 and 12 words.
Box ReadBox(const Characters &c, const std::vector<std::string> &w, size_t at, const std::string &file, int line)
{
    if (w.size() != at + 9)
        Die(file, line, "box MESH BONE X0 Y0 Z0 X1 Y1 Z1 BAND");
    Box b;
    b.mesh = w[at];
    b.bone = BoneIndex(c, w[at + 1], file, line);
    for (int k = 0; k < 3; k++) {
        b.lo[k] = Num(w[at + 2 + k], file, line);
        b.hi[k] = Num(w[at + 5 + k], file, line);
    }
    b.band = (int)Num(w[at + 8], file, line);
    if (b.band < 0 || b.band > 4)
        Die(file, line, "band 0..4");
    return b;
}

void ReadSkeleton(const std::string &file, Characters &c)
{
    std::ifstream in(file);
    if (!in)
        Die(file, 0, "cannot read");
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        line++;
        std::vector<std::string> w = Words(text);
        if (w.empty())
            continue;
        if (w[0] == "bone" && w.size() == 6) {
            Bone b;
            b.name = w[1];
            b.parent = w[2] == "-" ? -1 : BoneIndex(c, w[2], file, line);
            for (int k = 0; k < 3; k++)
                b.origin[k] = Num(w[3 + k], file, line);
            // Both sides must agree: the first bone needs "-" as its parent and later bones must
            // not have it. KindModel relies on this when it treats bone 0 as the root.
            if ((b.parent == -1) != c.bones.empty())
                Die(file, line, "the first bone alone is the root");
            c.bones.push_back(b);
        } else if (w[0] == "box") {
            c.boxes.push_back(ReadBox(c, w, 1, file, line));
        } else if (w[0] == "kind" && w.size() == 6) {
            c.kinds.push_back({w[1], w[2], w[5], Num(w[3], file, line), Num(w[4], file, line)});
        } else if (w[0] == "extra" && w.size() > 2 && w[2] == "box") {
            c.extras[w[1]].push_back(ReadBox(c, w, 3, file, line));
        } else {
            Die(file, line, "unknown line");
        }
    }
    if (c.bones.size() != 14 || c.kinds.size() != 8)
        Die(file, 0, "14 bones and 8 kinds expected");
}

// Needs the bones from ReadSkeleton, since poses are stored by bone index. Poses must also stand
// above the clips that use them.
void ReadClips(const std::string &file, Characters &c)
{
    std::ifstream in(file);
    if (!in)
        Die(file, 0, "cannot read");
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        line++;
        std::vector<std::string> w = Words(text);
        if (w.empty())
            continue;
        if (w[0] == "pose" && w.size() >= 2) {
            Pose p;
            size_t i = 2;
            if (w.size() > 3 && w[2] == "drop") {
                p.drop = Num(w[3], file, line);
                i = 4;
            }
            // After the name and the optional drop, words come in fours. "pose P drop 1.5 B 90 0
            // 0" has 8 words and i is 4, which leaves one group.
            if ((w.size() - i) % 4)
                Die(file, line, "pose NAME [drop D] BONE RX RY RZ ...");
            for (; i < w.size(); i += 4)
                p.angles[BoneIndex(c, w[i], file, line)] = {Num(w[i + 1], file, line), Num(w[i + 2], file, line),
                                                            Num(w[i + 3], file, line)};
            // A second pose of the same name replaces the first, also for clips already read,
            // because clips hold names and KindModel looks them up later.
            c.poses[w[1]] = p;
        } else if (w[0] == "clip" && w.size() >= 4) {
            if (FindAnimClip(w[2].c_str()) < 0)
                Die(file, line, "no clip " + w[2] + " in the game's table");
            for (size_t i = 3; i < w.size(); i++)
                if (!c.poses.count(w[i]))
                    Die(file, line, "no pose " + w[i]);
            c.clips.push_back({w[1], w[2], std::vector<std::string>(w.begin() + 3, w.end())});
        } else {
            Die(file, line, "unknown line");
        }
    }
    // KindModel fills each frame with this pose before it lays the clips over it, so it can't do
    // without it.
    if (!c.poses.count("stand"))
        Die(file, 0, "no pose stand");
    // One mapping in any set is enough here. A kind whose own set lacks a clip shows "stand" in
    // those frames, unless another clip of its set covers them.
    for (int i = 0; i < ANIM_CLIP_COUNT; i++) {
        bool found = false;
        for (const ClipKeys &k : c.clips)
            found = found || k.name == g_animClips[i].name;
        if (!found)
            Die(file, 0, std::string("clip not mapped: ") + g_animClips[i].name);
    }
}

// A box as 12 triangles, corner by corner, coloured from its band.
void BoxCorners(const Box &b, float scale, bool mirror, std::vector<HtbVertex> *out)
{
    // Corner numbers are bit sets: 4 takes the high x, 2 the high y, 1 the high z, so corner 5 is
    // high x, low y, high z. With lo below hi, each face's corners run so that their cross product
    // points along the normal in the same row; keep both tables in step.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    static const float normals[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    // The middle of the band's strip: band 0 gives 6.4 / 64 = 0.1, band 2 gives 0.5 and band 4
    // gives 0.9. Sampling the middle keeps away from the neighbouring colours.
    float v = (b.band * 12.8f + 6.4f) / 64.0f;
    for (int f = 0; f < 6; f++) {
        const int *q = faces[f];
        // Splits the four-cornered face along the line from q[0] to q[2]. Six faces of six corners
        // make 36 vertices per box, none of them shared.
        const int order[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        for (int k : order) {
            HtbVertex hv = {};
            float p[3] = {(k & 4) ? b.hi[0] : b.lo[0], (k & 2) ? b.hi[1] : b.lo[1], (k & 1) ? b.hi[2] : b.lo[2]};
            for (int i = 0; i < 3; i++)
                hv.f[i] = p[i] * scale * 10.0f;   // file units
            // A mirrored model is stored with x negated in positions and normals alike, the corner
            // order staying the same. CheckCharacters negates x again when it reads the file.
            if (mirror)
                hv.f[0] = -hv.f[0];
            for (int i = 0; i < 3; i++)
                hv.f[4 + i] = normals[f][i] * (i == 0 && mirror ? -1.0f : 1.0f);
            hv.f[8] = 0.5f;
            hv.f[9] = v;
            out->push_back(hv);
        }
    }
}

// Builds the model and its animation together, because mesh i of one belongs to mesh i of the
// other. Extras come after the common boxes, so the common meshes keep the same indices in every
// kind.
void KindModel(const Characters &c, const Kind &k, HtbModel *model, AnbFile *anb)
{
    std::vector<Box> boxes = c.boxes;
    if (c.extras.count(k.model))
        for (const Box &b : c.extras.at(k.model))
            boxes.push_back(b);
    bool mirror = HtbMirrorsX(k.model.c_str());
    HtbModel h;
    h.format = HTB_FORMAT_NORMAL;
    snprintf(h.name1, sizeof h.name1, "%s", k.model.c_str());
    std::vector<char> tex(HTB_TEXNAME_BYTES, 0);
    snprintf(tex.data(), tex.size(), "maleworker2");
    h.textures.push_back(tex);
    AnbFile a;
    a.boneCount = (int32_t)c.bones.size();
    for (size_t i = 0; i < boxes.size(); i++) {
        HtbMesh m = {};
        snprintf(m.name, sizeof m.name, "%s", boxes[i].mesh.c_str());
        // Meshes form one flat chain: each points to the next, the last holds -1, and none has a
        // parent or child.
        m.sibling = i + 1 < boxes.size() ? (int32_t)i + 1 : -1;
        m.parent = m.child = -1;
        m.firstVertex = (int32_t)h.vertices.size();
        // There is one material entry per triangle, so the length of that list is also the number
        // of triangles so far. The third box starts at vertex 72 and triangle 24.
        m.firstTriangle = (int32_t)h.materials.size();
        BoxCorners(boxes[i], k.scale, mirror, &h.vertices);
        m.vertexCount = (int32_t)h.vertices.size() - m.firstVertex;
        m.triangleCount = m.vertexCount / 3;
        m.textureMask = 1;
        for (int t = 0; t < m.vertexCount; t++)
            h.indices.push_back(m.firstVertex + t);
        h.materials.insert(h.materials.end(), (size_t)m.triangleCount, 0);
        h.meshes.push_back(m);
        AnbMesh am;
        am.triangles = m.triangleCount;
        am.bones[0] = boxes[i].bone;
        // Every corner gets 1, 0, 0 to go with the single bone set above, so a box follows its
        // bone rigidly and doesn't bend at joints.
        for (int t = 0; t < m.vertexCount; t++)
            am.corners.insert(am.corners.end(), {1.0f, 0.0f, 0.0f});
        a.meshes.push_back(am);
    }
    // bone matrices: identity turned, the pivot as the translation
    for (size_t b = 0; b < c.bones.size(); b++) {
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 3; i++)
            m[12 + i] = c.bones[b].origin[i] * k.scale * ORIGIN_UNIT;
        // Replaces the scaled pivot height with the kind's own, which isn't scaled; x and z still
        // come from the skeleton.
        if (b == 0)
            m[13] = k.rootY * ORIGIN_UNIT;
        a.boneMatrices.insert(a.boneMatrices.end(), m, m + 16);
        // Two links per bone: its first child and the next later bone with the same parent, -1
        // where there is none. If bones 1 and 4 hang from bone 0, bone 0 stores 1 and -1, and bone
        // 1 stores 4 as its sibling.
        int child = -1, sibling = -1;
        for (size_t j = 0; j < c.bones.size() && child == -1; j++)
            if (c.bones[j].parent == (int)b)
                child = (int)j;
        for (size_t j = b + 1; j < c.bones.size() && sibling == -1; j++)
            if (c.bones[j].parent == c.bones[b].parent && c.bones[b].parent != -1)
                sibling = (int)j;
        a.links.push_back(child);
        a.links.push_back(sibling);
    }
    // frames: each frame's pose blended between the clip's key poses
    a.frameCount = FRAMES;
    // Frames that no clip of this set covers keep "stand" on both sides with blend 0. The pointers
    // go into c.poses, which stays unchanged while they are in use.
    std::vector<const Pose *> keyA(FRAMES, &c.poses.at("stand")), keyB = keyA;
    std::vector<float> blend(FRAMES, 0);
    for (const ClipKeys &ck : c.clips) {
        if (ck.set != k.set)
            continue;
        const AnimClip &clip = g_animClips[FindAnimClip(ck.name.c_str())];
        int n = (int)ck.poses.size();
        int span = clip.end - clip.start;
        // A clip may run backwards, with end below start; the loop then still counts upwards, and
        // where clips overlap the later line of the file wins.
        for (int f = std::min(clip.start, clip.end); f <= std::max(clip.start, clip.end); f++) {
            // Spreads the poses evenly over the clip. With start 100, end 110 and three poses,
            // frame 107 gives 0.7 * 2 = 1.4, so the second pose blends 0.4 towards the third.
            // Backwards, from 110 to 100, both differences are negative and frame 107 gives 0.6. A
            // single frame or single pose would otherwise divide by zero or blend for nothing.
            float t = span == 0 || n == 1 ? 0 : (float)(f - clip.start) / (float)span * (float)(n - 1);
            int i = std::min((int)t, n - 1);
            keyA[(size_t)f] = &c.poses.at(ck.poses[(size_t)i]);
            // On the last frame i is already the last pose, so the second key is held there too
            // instead of reading past the list.
            keyB[(size_t)f] = &c.poses.at(ck.poses[(size_t)std::min(i + 1, n - 1)]);
            blend[(size_t)f] = t - (float)i;
        }
    }
    a.frames.assign((size_t)FRAMES * c.bones.size() * ANB_FRAME_FLOATS, 0);
    for (size_t b = 0; b < c.bones.size(); b++)
        for (int f = 0; f < FRAMES; f++) {
            // All frames of bone 0 come first, then all of bone 1, and so on. Floats not set below
            // stay 0 from the assign.
            float *o = &a.frames[(b * FRAMES + (size_t)f) * ANB_FRAME_FLOATS];
            const Pose *pa = keyA[(size_t)f], *pb = keyB[(size_t)f];
            float w = blend[(size_t)f];
            for (int k3 = 0; k3 < 3; k3++) {
                float va = pa->angles.count((int)b) ? pa->angles.at((int)b)[k3] : 0;
                float vb = pb->angles.count((int)b) ? pb->angles.at((int)b)[k3] : 0;
                // Each angle is blended on its own in a straight line, with no wrap at a full
                // turn: from -170 to 170 it passes through 0. Key poses should use neighbouring
                // values.
                o[k3] = va + (vb - va) * w;
            }
            if (b == 0)
                o[4] = -(pa->drop + (pb->drop - pa->drop) * w) * TRANSLATION_UNIT;
        }
    *model = h;
    *anb = a;
}

bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may reach the disk only there.
    return fclose(f) == 0 && ok;
}

}  // namespace

// The skeleton has to be read before the clips, which name its bones. Models and animation sets go
// to different directories. Failures exit through Die, so the only value returned is 0, and files
// written before a failure stay on disk.
int GenerateCharacters(const std::string &srcDir, const std::string &modelsDir, const std::string &gameDir)
{
    Characters c;
    ReadSkeleton(srcDir + "/characters/skeleton.txt", c);
    ReadClips(srcDir + "/characters/clips.txt", c);
    std::map<std::string, bool> animWritten;
    for (const Kind &k : c.kinds) {
        HtbModel h;
        AnbFile a;
        KindModel(c, k, &h, &a);
        std::vector<uint8_t> bytes;
        HtbWrite(h, &bytes);
        if (!WriteBytes(modelsDir + "/" + k.model, bytes))
            Die(modelsDir, 0, "cannot write " + k.model);
        AnbWrite(a, &bytes);
        if (!WriteBytes(gameDir + "/" + k.anim, bytes))
            Die(gameDir, 0, "cannot write " + k.anim);
    }
    return 0;
}

// Reads the results back through the game's own loaders, models as resources and animations as
// files, so both must be in place before it runs. Unlike generation it goes on after a bad file,
// to report the rest, and returns 1 at the end.
int CheckCharacters()
{
    static const char *kinds[8][2] = {{"worker.htb", "worker.anb"},       {"sguard.htb", "guard.anb"},
                                      {"aguard.htb", "aguard.anb"},       {"camoguard.htb", "camoguard.anb"},
                                      {"mitworker.htb", "mitworker.anb"}, {"fworker.htb", "fworker.anb"},
                                      {"fworker2.htb", "fworker2.anb"},   {"fworker3.htb", "fworker3.anb"}};
    int bad = 0, models = 0, sets = 0, frames = -1;
    std::map<std::string, CharacterAnimSet> animByFile;
    std::map<std::string, std::vector<std::vector<float>>> meshesByModel;
    for (const auto &k : kinds) {
        char error[160];
        AnbFile a;
        if (!ReadAnimationFile(k[1], &a, error, sizeof error)) {
            fprintf(stderr, "officegen: %s: %s\n", k[1], error);
            bad++;
            continue;
        }
        sets++;
        // -1 means no set read yet and -2 that two sets differ in length. Once at -2 it stays
        // there, and the final test for a negative count fails the run.
        frames = frames == -1 || frames == a.frameCount ? a.frameCount : -2;
        void *data = nullptr;
        uint32_t size = 0;
        HtbModel h;
        if (!resLoad(&data, &size, k[0])) {
            fprintf(stderr, "officegen: %s: not in the archive\n", k[0]);
            bad++;
            continue;
        }
        bool ok = HtbParse((const uint8_t *)data, size, &h, error, sizeof error);
        resFree(data);
        if (!ok || !CharacterModelMatches(h, a.meshes, error, sizeof error)) {
            fprintf(stderr, "officegen: %s: %s\n", k[0], error);
            bad++;
            continue;
        }
        models++;
        CharacterAnimSet set;
        AnimSetFromFile(a, &set);
        animByFile[k[1]] = set;
        bool mirror = HtbMirrorsX(k[0]);
        std::vector<std::vector<float>> meshes;
        for (const HtbMesh &m : h.meshes) {
            std::vector<float> v;
            for (int i = 0; i < m.vertexCount; i++) {
                const HtbVertex &hv = h.vertices[(size_t)(m.firstVertex + i)];
                // Undoes BoxCorners: a tenth of the file value, with x turned back for mirrored
                // models. A corner stored as -15 in such a model becomes 1.5.
                v.insert(v.end(), {hv.f[0] * 0.1f * (mirror ? -1.0f : 1.0f), hv.f[1] * 0.1f, hv.f[2] * 0.1f});
            }
            meshes.push_back(v);
        }
        meshesByModel[k[0]] = meshes;
    }
    // every slot stands on the floor at frame 140; the seated kinds sit at 479
    int poseBad = 0;
    // Skipped if any file failed, because the map lookups below would then quietly create empty
    // entries and pose those.
    for (int slot = 0; slot < CHARACTER_SLOTS && !bad; slot++) {
        const CharacterAnimSet &set = animByFile[SlotAnimationFile(slot)];
        const auto &meshes = meshesByModel[SlotModelFile(slot)];
        std::vector<gfxMatrix> pose((size_t)set.boneCount);
        float at[3] = {30, 0, 30}, lo, hi, seatLo, seatHi;
        PoseCharacter(set, 140, at, 0, SlotHeightOffset(slot) + SlotLowering(slot, ANIM_MODE_IDLE), pose.data());
        PosedExtent(set, pose.data(), meshes, &lo, &hi);
        // The lowest point must be within 0.1 of height 0 and the top between 5.5 and 6.5,
        // whatever kind the slot uses.
        bool ok = fabsf(lo) <= 0.1f && hi >= 5.5f && hi <= 6.5f;
        // Selects worker and the three fworker models by file name; mitworker contains "worker"
        // too, so it has to be excluded by its "mit".
        bool seats = strstr(SlotModelFile(slot), "worker") && !strstr(SlotModelFile(slot), "mit");
        if (seats) {
            PoseCharacter(set, 479, at, 0, SlotHeightOffset(slot) + SlotLowering(slot, ANIM_MODE_SITTING),
                          pose.data());
            PosedExtent(set, pose.data(), meshes, &seatLo, &seatHi);
            // The seated top must be at least 1.0 below the standing one: a figure 6.0 high may
            // reach 5.0 at most when it sits.
            ok = ok && seatHi <= hi - 1.0f;
        }
        if (!ok) {
            fprintf(stderr, "officegen: slot %d posed from %.2f to %.2f%s\n", slot, lo, hi,
                    seats ? " (seated head not 1.0 lower)" : "");
            poseBad++;
        }
    }
    if (bad || poseBad || frames < 0) {
        printf("%d character models, %d animation sets: problems\n", models, sets);
        return 1;
    }
    printf("%d character models, %d animation sets: F=%d, meshes match, pose check OK\n", models, sets, frames);
    return 0;
}
