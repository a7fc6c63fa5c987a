// The character slots, the character models and the start-up files of the
// office world.
#include "office/character_slots.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "base/resource.h"
#include "engine/gfx.h"
#include "engine/gfx_block.h"
#include "engine/gfx_model.h"
#include "engine/gfx_texture.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/characters.h"
#include "office/clips.h"
#include "office/entity_list.h"
#include "office/htb_format.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "base/fatal.h"
#include "shell/paths.h"
#include "platform/plat_file.h"

// Fills the character slots from a table of file names and gives the users' characters their first
// clip and place. InitWorldGrid sends each slot through LoadCharacterModel: the animation set
// first, then the model, which on its first load is checked against that set and takes bones and
// weights from it, then the skin, and last the instance made from the skinned nodes. Slots naming
// the same model file share one shape record; set, poses and instance are their own. The entry
// past the last slot has no files, only identity poses. UpdateSysInfo stands apart and rewrites a
// small text file.
CharacterSlot CharacterSlots[CHARACTER_SLOTS + 1];

namespace {

const uint32_t SKIN_KEY = 0xFFFE00F5;
const uint32_t LASER_KEY = 0xFFFF00E7;

// Rows with the same htb must also name the same anb, as the worker rows do: the shared model is
// checked and given bones and weights once, from the set of the slot that loads it first.
struct SlotRow {
    const char *anb, *htb, *skin, *altSkin;
};
// the alternative skin dresses MS3B, small and smallb offices (rows 0..4
// and 6), or MS3B alone (rows 5, 7, 9)
const SlotRow SLOT_ROWS[CHARACTER_SLOTS] = {
    {"worker.anb", "worker.htb", "maleworker2", "maleworkernavy"},
    {"guard.anb", "sguard.htb", "maleworker2", "maleworkernavyk"},
    {"worker.anb", "worker.htb", "maleworker2a", "maleworkernavy2b"},
    {"worker.anb", "worker.htb", "maleworker2b", "maleworkernavyk"},
    {"worker.anb", "worker.htb", "maleworker2c", "maleworkernavy2a1"},
    {"mitworker.anb", "mitworker.htb", "itguy", "itguy_c"},
    {"fworker2.anb", "fworker2.htb", "femworker3", "femaleworkernavy"},
    {"aguard.anb", "aguard.htb", "armedguard_01", "camoguard"},
    {"fworker.anb", "fworker.htb", "femworker2", nullptr},
    {"mitworker.anb", "mitworker.htb", "alt_itguy", "itguy_c"},
    {"camoguard.anb", "camoguard.htb", "camoguard", nullptr},
    {"fworker3.anb", "fworker3.htb", "femworker2a", nullptr},
    {"worker.anb", "worker.htb", "maleworker2a", nullptr},
    {"worker.anb", "worker.htb", "maleworker2b", nullptr},
    {"worker.anb", "worker.htb", "maleworker2c", nullptr},
    {"fworker2.anb", "fworker2.htb", "femworker3", nullptr},
};

int meshPosition = 0;     // of InitCharacterNodes along a model's chain
int nodeCounter = 0;      // process-wide
int laserTexture = TEXTURE_INVALID_ID;

[[noreturn]] void BadFile(const char *kind, const char *name, const char *reason)
{
    static char text[512];
    snprintf(text, sizeof text, "Office: bad %s file: [%s] (%s)", kind, name, reason);
    FatalError(text, kind[0] == 'm' ? "LoadHTB" : "InitCharacter", 0);
}

bool ReadWhole(FILE *f, std::vector<uint8_t> *out)
{
    uint8_t buffer[8192];
    size_t n;
    out->clear();
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out->insert(out->end(), buffer, buffer + n);
    return !ferror(f);
}

// Position comes from floats 0 to 2, the normal from 4 to 6, u and v from 8 and 9. corner counts
// within the mesh, so corner 5 takes weights 15 to 17 of the entry; without an entry, or past its
// end, the weights are 0.
HMLSourceVertex SourceVertex(const HtbVertex &v, const AnbMesh *entry, int corner)
{
    HMLSourceVertex s = {};
    for (int k = 0; k < 3; k++) {
        s.position[k] = v.f[k];
        s.normal[k] = v.f[4 + k];
        s.blend[k] = entry && (size_t)corner * 3 + 2 < entry->corners.size() ? entry->corners[(size_t)corner * 3 + k] : 0;
    }
    s.u = v.f[8];
    s.v = v.f[9];
    return s;
}

// A cell outside the grid counts as occupied, so FindFreeCellNear can probe past the edges. Only
// the low 12 bits tell of an object: a word of 0x3000 is an empty cell.
bool CellHasObject(int x, int y)
{
    if (!OfficeCellInGrid(x, y))
        return true;
    return (OfficeGrid.objects[OfficeGridIndex(x, y)] & 0xFFF) != 0;
}

}  // namespace

const char *SlotModelFile(int slot) { return slot >= 0 && slot < CHARACTER_SLOTS ? SLOT_ROWS[slot].htb : ""; }
const char *SlotAnimationFile(int slot) { return slot >= 0 && slot < CHARACTER_SLOTS ? SLOT_ROWS[slot].anb : ""; }

// In a small office slot 0 wears "maleworkernavy" while slot 5 keeps "itguy", which changes to
// "itguy_c" in MS3B alone. A row without a second skin keeps its first in every office.
const char *SlotSkin(int slot, int mainOffice)
{
    if (slot < 0 || slot >= CHARACTER_SLOTS)
        return "";
    const SlotRow &r = SLOT_ROWS[slot];
    bool ms3b = mainOffice == MAIN_OFFICE_MS3B;
    bool navy = ms3b || mainOffice == MAIN_OFFICE_SMALL || mainOffice == MAIN_OFFICE_SMALLB;
    if (r.altSkin && (slot == 5 || slot == 7 || slot == 9 ? ms3b : navy))
        return r.altSkin;
    return r.skin;
}

// Frees each slot's own instance but only lets go of the model, because several slots can point at
// the same record. The poses keep their old values until the next load.
void ResetCharacterSlots()
{
    for (CharacterSlot &s : CharacterSlots) {
        if (s.base)
            HML_FreeInstance(s.base);
        s.base = nullptr;
        s.model = nullptr;
        s.file = AnbFile();
        s.anim = CharacterAnimSet();
        s.loaded = false;
    }
}

void ForgetCharacterSlotHandles()
{
    laserTexture = TEXTURE_INVALID_ID;
    // the slots' first poses were copied from models of the old device
    for (int slot = 0; slot < CHARACTER_SLOTS; slot++) {
        CharacterSlot &s = CharacterSlots[slot];
        if (!s.base)
            continue;
        // The handles are dropped before the instance is freed, so that freeing has none of the
        // lost device's left to release.
        HML_DropModelHandles(s.base->tree);
        HML_FreeInstance(s.base);
        s.base = nullptr;
    }
}

void InitWorldGrid(int)
{
    if (!gfxDevice)
        return;
    if (!BuildGridCross())
        FatalError("0", "InitWorld", 1053);
    for (int slot = 0; slot < CHARACTER_SLOTS; slot++)
        LoadCharacterModel(slot, CHARACTER_BUFFER_NONE, CHARACTER_BUFFER_NONE);
    for (gfxMatrix &m : CharacterSlots[CHARACTER_SLOTS].poses)
        matIdentity(&m);
}

bool ReadAnimationFile(const char *name, AnbFile *out, char *error, size_t errorSize)
{
    FILE *f = PlatFileOpen(name, "rb");
    if (!f) {
        snprintf(error, errorSize, "not found");
        return false;
    }
    std::vector<uint8_t> bytes;
    bool ok = ReadWhole(f, &bytes);
    fclose(f);
    if (!ok) {
        snprintf(error, errorSize, "unreadable");
        return false;
    }
    return AnbParse(bytes.data(), bytes.size(), out, error, errorSize);
}

void LoadCharacterAnimations(int slot)
{
    CharacterSlot &s = CharacterSlots[slot];
    const char *name = SLOT_ROWS[slot].anb;
    char error[160];
    if (!ReadAnimationFile(name, &s.file, error, sizeof error))
        BadFile("animation", name, error);
    AnimSetFromFile(s.file, &s.anim);
    for (int b = 0; b < s.file.boneCount; b++)
        AnimSetBasePose(s.file, b, &s.poses[b]);
}

void LoadCharacterModel(int slot, int characterBuffer, int shadowBuffer)
{
    meshPosition = 0;
    if (slot < 0 || slot >= CHARACTER_SLOTS)
        FatalError("charIndex < GFX_MAX_CHARACTERS_SUPPORTED", "InitCharacter", 192);
    CharacterSlot &s = CharacterSlots[slot];
    for (gfxMatrix &m : s.poses)
        matIdentity(&m);
    // Must come before GetCharacterShape, which reads the meshes of this slot's set to check a new
    // model and to weight its vertices.
    LoadCharacterAnimations(slot);
    s.model = GetCharacterShape(SLOT_ROWS[slot].htb, slot, characterBuffer, shadowBuffer);
    if (slot == 7 && laserTexture == TEXTURE_INVALID_ID && !texAcquire(&laserTexture, "laserScope4.tga", LASER_KEY))
        FatalError("0", "InitCharacter", 218);
    char skin[64];
    snprintf(skin, sizeof skin, "%s", SlotSkin(slot, OfficeType.mainOffice));
    // The worker slots share these nodes but not their skins, so the skin has to go on before this
    // slot's instance is made from them; the record is left with the skin of the slot loaded last.
    // Entries can be null, and nodes without a texture are passed over.
    for (HMLNode *n : s.model->nodes)
        if (n && n->texID && n->numTextures > 0)
            HML_ReplaceModelTexture(n, skin, 0, SKIN_KEY);
    if (s.base)
        HML_FreeInstance(s.base);
    s.base = nullptr;
    if (!s.model->nodes.empty()) {
        gfxMatrix identity;
        matIdentity(&identity);
        s.base = HML_CreateInstance(&identity, s.model->nodes[0]);
        if (s.base)
            s.base->maxRenderPass = HML_GetMaxRenderPass(s.base->tree);
    }
    s.loaded = true;
}

// Gives the node at position k of the sibling chain the bones of mesh k of the set, so the chain
// must run in the order of the set's meshes. meshPosition goes on from call to call until
// LoadCharacterModel sets it to 0; the node numbers are not restarted.
void InitCharacterNodes(HMLNode *root, int slot)
{
    const std::vector<AnbMesh> &meshes = CharacterSlots[slot].anim.meshes;
    for (HMLNode *n = root; n; n = n->sibling) {
        if (n->child)
            FatalError("!node->child", "InitCharacter", 41);
        n->character.number = nodeCounter++;
        if ((size_t)meshPosition < meshes.size())
            memcpy(n->character.bones, meshes[(size_t)meshPosition].bones, sizeof n->character.bones);
        meshPosition++;
        HML_ChooseNodeFormat(n, 0);
    }
}

// Builds the model only when the lookup by name finds nothing. A new record goes to the shape
// table even when the archive had no such model, so callers must expect a record without nodes;
// the slot then has no instance but still counts as loaded.
ShapeRecord *GetCharacterShape(const char *name, int slot, int characterBuffer, int shadowBuffer)
{
    if (ShapeRecord *r = FindShape(name))
        return r;
    ShapeRecord *r = new ShapeRecord();
    snprintf(r->name, sizeof r->name, "%s", name);
    r->tableId = 0;
    r->next = nullptr;
    LoadHTBCharacter(name, r, CharacterSlots[slot].anim.meshes, characterBuffer, shadowBuffer);
    snprintf(r->name, sizeof r->name, "%s", name);
    r->isCharacter = 1;
    AppendShape(r);
    if (!r->nodes.empty())
        InitCharacterNodes(r->nodes[0], slot);
    return r;
}

// Weights and vertices are paired by position in LoadHTBCharacter, so a mesh of 100 triangles must
// bring 300 unshared vertices, and equal mesh counts keep meshes[i] in range there. Children are
// refused because the nodes are linked as one flat sibling chain.
bool CharacterModelMatches(const HtbModel &model, const std::vector<AnbMesh> &meshes, char *error, size_t errorSize)
{
    if (model.meshes.size() != meshes.size()) {
        snprintf(error, errorSize, "%zu meshes, its animation set has %zu", model.meshes.size(), meshes.size());
        return false;
    }
    for (size_t i = 0; i < meshes.size(); i++) {
        const HtbMesh &m = model.meshes[i];
        if (m.triangleCount != meshes[i].triangles || m.vertexCount != 3 * m.triangleCount) {
            snprintf(error, errorSize, "mesh %s: %d triangles of %d vertices, its animation set has %d", m.name,
                     m.triangleCount, m.vertexCount, meshes[i].triangles);
            return false;
        }
        if (!m.textureMask) {
            snprintf(error, errorSize, "mesh %s has no texture", m.name);
            return false;
        }
        if (m.child != -1) {
            snprintf(error, errorSize, "mesh %s has a child", m.name);
            return false;
        }
    }
    return true;
}

// Welds the mesh only to learn how many vertices remain; the welded list is thrown away. It must
// use the same SourceVertex values, weights included, as BuildCharacterNode, or the places
// reserved in the shared buffers would not fit.
int CountDistinctVertices(const std::vector<HtbVertex> &vertices, const HtbMesh &mesh, const AnbMesh *entry)
{
    int n = mesh.vertexCount;
    if (n <= 0)
        return 0;
    std::vector<HMLSourceVertex> source((size_t)n);
    for (int i = 0; i < n; i++)
        source[(size_t)i] = SourceVertex(vertices[(size_t)(mesh.firstVertex + i)], entry, i);
    std::vector<uint16_t> welded((size_t)n);
    return HML_WeldVertices(source.data(), n, welded.data(), nullptr);
}

HMLNode *BuildCharacterNode(const std::vector<std::vector<char>> *names, const HtbModel &model, int vertexBase,
                            const HtbMesh &mesh, ShapeRecord *record, const AnbMesh *entry, int characterBuffer,
                            int shadowBuffer)
{
    HMLNode *node = HML_CreateNode(mesh.name);
    if (!node)
        return nullptr;
    int n = mesh.vertexCount;
    std::vector<HMLSourceVertex> source((size_t)n);
    std::vector<uint16_t> indices((size_t)n);
    matFromPositionAngles(&node->local, mesh.origin[0], mesh.origin[1], mesh.origin[2], mesh.angles[0],
                          mesh.angles[1], mesh.angles[2]);
    for (int i = 0; i < n; i++) {
        const HtbVertex &v = model.vertices[(size_t)(mesh.firstVertex + i)];
        source[(size_t)i] = SourceVertex(v, entry, i);
        // The radius is the largest over all meshes, so the caller sets it to 0 once per model. It
        // is measured on the bare vertices, without node->local: a vertex at (3, 0, 4) gives 5.
        float d = sqrtf(v.f[0] * v.f[0] + v.f[1] * v.f[1] + v.f[2] * v.f[2]);
        if (d > record->boundingRadius)
            record->boundingRadius = d;
    }
    if (!HML_SetBlockKind(&node->block, 6))
        FatalError("0", "objectLoad", 504);
    if (!HML_CreateBoneIndexBuffer(&node->block, &node->character, source.data(), n, indices.data(), n,
                                   characterBuffer, shadowBuffer, vertexBase))
        FatalError("0", "objectLoad", 511);
    if (!HML_SetBlockMaterial(&node->block, 1, 1, 1, 1))
        FatalError("0", "objectLoad", 517);
    if (names && !SetNodeTextures(node, mesh, *names, nullptr))
        FatalError("0", "objectLoad", 520);
    return node;
}

void LoadHTBCharacter(const char *name, ShapeRecord *record, const std::vector<AnbMesh> &meshes, int characterBuffer,
                      int shadowBuffer)
{
    ShapeLoadCount++;
    record->next = nullptr;
    // A loose file of this name ends the program, whereas a name missing from the archive only
    // leaves the record without nodes.
    if (FILE *f = PlatFileOpen(name, "rb")) {
        fclose(f);
        BadFile("model", name, "a character model is read from the archive only");
    }
    void *data = nullptr;
    uint32_t size = 0;
    if (!resLoad(&data, &size, name)) {
        debugPrint("LoadHTB: %s is not in the archive, the character has no model\n", name);
        return;
    }
    HtbModel &m = record->model;
    char error[160];
    bool ok = HtbParse((const uint8_t *)data, size, &m, error, sizeof error);
    resFree(data);
    if (!ok)
        BadFile("model", name, error);
    if (!CharacterModelMatches(m, meshes, error, sizeof error))
        BadFile("model", name, error);
    bool mirror = HtbMirrorsX(name);
    for (HtbMesh &h : m.meshes)
        for (float &o : h.origin)
            o *= 0.1f;
    // Scaling and mirroring must be done before the vertices are counted, since counting and
    // building have to see the same numbers. In a mirrored model an x of 25 becomes -2.5.
    for (HtbVertex &v : m.vertices) {
        for (int i = 0; i < 3; i++)
            v.f[i] *= 0.1f;
        if (mirror)
            v.f[0] = -v.f[0];
    }
    record->boundingRadius = 0;
    std::vector<int> counts;
    int sum = 0;
    // The buffers are made once for the whole model, so their size is needed before any node is
    // built. With 120, 80 and 50 distinct vertices they hold 250, and the meshes begin at 0, 120
    // and 200.
    for (size_t i = 0; i < m.meshes.size(); i++) {
        counts.push_back(CountDistinctVertices(m.vertices, m.meshes[i], &meshes[i]));
        sum += counts.back();
    }
    if (!HML_CreateCharacterBuffer(sum, &characterBuffer) || !HML_CreateShadowBuffer(sum, &shadowBuffer))
        FatalError("Ostravelle cannot run with this video configuration.  Try updating your video driver.  If your "
                   "video device is an Intel chipset, try getting a driver from the computer vendor (e.g., Dell). "
                   "Video devices must be DirectX 9 compliant and have at least 64MB of video RAM.",
                   "", 0);
    int base = 0;
    record->nodes.clear();
    for (size_t i = 0; i < m.meshes.size(); i++) {
        const HtbMesh &h = m.meshes[i];
        record->nodes.push_back(BuildCharacterNode(h.textureMask ? &m.textures : nullptr, m, base, h, record,
                                                   &meshes[i], characterBuffer, shadowBuffer));
        base += counts[i];
    }
    // Linked in a pass of its own because a sibling index may point at a later mesh, whose node
    // would not exist yet in the loop above.
    for (size_t i = 0; i < m.meshes.size(); i++) {
        HMLNode *n = record->nodes[i];
        n->sibling = m.meshes[i].sibling >= 0 ? record->nodes[(size_t)m.meshes[i].sibling] : nullptr;
        n->child = nullptr;
        n->parent = nullptr;
    }
    record->frameCount = 0;
    record->frameMatrices.clear();
}

int CharacterAnimFrameCount(int slot)
{
    if (slot < 0 || slot >= CHARACTER_SLOTS || !CharacterSlots[slot].loaded)
        return 0;
    return CharacterSlots[slot].anim.frameCount;
}

// --- first poses ---------------------------------------------------------------

static void FirstPose(User *u, bool initial)
{
    Character *c = u->character;
    if (!c)
        return;
    AnimState &s = c->anim;
    int job = u->jobDesc;
    int x = WorldToCell(c->position[0]), y = WorldToCell(c->position[2]);
    if (job == USERJOB_SECURITY || job == USERJOB_TECH) {
        // The pointer difference is the user's number, as the users lie in one array. If no free
        // cell is found the character stays where it is and still gets its clip.
        if (CellHasObject(x, y))
            FindFreeCellNear(x, y, (int)(u - UserGetById(0)));
        StartClip(job == USERJOB_SECURITY ? "idle guard 1" : "fidget1 IT", &s);
        s.mode = ANIM_MODE_IDLE;
        s.finished = 0;
        return;
    }
    if (job == USERJOB_ATTACKER)
        return;
    // PlaceInitialPoses passes true and so reaches only users already present, SetInitialPose
    // passes false and reaches only the others: with DaysTillAvailable at 0 the first skips the
    // user and the second does not. Guards and IT staff are handled above and get their clip
    // either way.
    bool present = u->DaysTillAvailable < 0;
    if (present != initial)
        return;
    bool female = u->sex == USER_FEMALE;
    if (CellHasObject(x, y)) {
        StartClip(female ? "typing girl" : "typing guy", &s);
        s.mode = ANIM_MODE_TYPING;
    } else {
        if (female)
            StartIdleClipFemale(&s);
        else
            StartIdleClipMale(&s);
        s.mode = initial ? ANIM_MODE_IDLE : ANIM_MODE_SPECIAL_IDLE;
    }
    s.finished = 0;
}

void PlaceInitialPoses()
{
    IDSet *ids = Enterprise.userIds;
    if (!ids)
        return;
    for (int i = 0; i < IDSetSize(ids); i++)
        FirstPose(UserGetById(IDSetGet(ids, i)), true);
}

void SetInitialPose(int userId)
{
    User *u = UserGetById(userId);
    if (u && u->exists)
        FirstPose(u, false);
}

// Searches square rings outwards, r cells from the start, which itself is not tried. From (10, 10)
// the order is (9, 9), (9, 11), (10, 9) and so on, so a diagonal cell can win over one straight
// beside it. Each ring takes its two full rows first, then the side columns. The character's
// height is left as it was.
bool FindFreeCellNear(int x, int y, int userId)
{
    User *u = UserGetById(userId);
    Character *c = u ? u->character : nullptr;
    if (!c)
        return false;
    auto take = [&](int cx, int cy) {
        if (!OfficeCellInGrid(cx, cy) || CellHasObject(cx, cy))
            return false;
        c->position[0] = CellToWorld(cx);
        c->position[2] = CellToWorld(cy);
        UpdateEntityInstance(c);
        return true;
    };
    for (int r = 1; r < OFFICE_GRID_SIZE; r++) {
        for (int i = x - r; i <= x + r; i++)
            if (take(i, y - r) || take(i, y + r))
                return true;
        for (int j = y - r; j <= y + r - 1; j++)
            if (take(x - r, j) || take(x + r, j))
                return true;
    }
    return false;
}

// --- sysinfo.txt ---------------------------------------------------------------

std::string SysInfoPath()
{
    const char *dir = GetOutputDir();
    if (dir && *dir) {
        std::string p = dir;
        if (p.back() != '/')
            p += '/';
        return p + "sysinfo.txt";
    }
    return "sysinfo.txt";
}

void UpdateSysInfo()
{
    std::string path = SysInfoPath();
    int count = 0, width = 0, hour = 3, minute = 13;
    std::string second = " 0  768 VID FS510 ";
    bool fresh = true;
    if (FILE *f = PlatFileOpen(path.c_str(), "r")) {
        char line[512];
        if (fgets(line, sizeof line, f) && sscanf(line, "%d %d %d:%d", &count, &width, &hour, &minute) == 4 &&
            count >= 0 && hour >= 0 && minute >= 0) {
            fresh = false;
            if (fgets(line, sizeof line, f)) {
                line[strcspn(line, "\r\n")] = 0;
                if (strncmp(line, "game path:", 10) != 0)
                    second = line;
            }
        }
        fclose(f);
    }
    // A failed sscanf may have filled some of the values, so the starting ones are set again.
    if (fresh) {
        count = 0;
        hour = 3;
        minute = 13;
    } else {
        // The minute uses the new hour and the old count, so the order matters: count 4 at 5:20
        // becomes hour 6, minute 20 + 4 + 6 = 30, then count 5. Past 12 the hour returns to 1,
        // past 59 the minute to 0, and after 99 the count to 0.
        hour = hour + 1 > 12 ? 1 : hour + 1;
        minute = minute + count + hour;
        if (minute > 59)
            minute = 0;
        count = (count + 1) % 100;
    }
    FILE *f = fopen(path.c_str(), "w");
    if (!f)
        return;
    fprintf(f, "%2d 1024 %1d:%2d SYSINFO.TXT\n%s\n", count, hour, minute, second.c_str());
    char exe[1024];
    PlatProgramPath(exe, sizeof exe);
    fprintf(f, "game path: %s", exe);
    fclose(f);
}
