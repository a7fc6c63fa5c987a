// Model nodes, instances, texture slots, animated textures, the format
// choice and the vertex declarations.
#include "engine/gfx_model.h"

#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/timer.h"
#include "engine/gfx.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"
#include "engine/gfx_utils.h"
#include "base/fatal.h"

// Builds, copies and frees trees of drawable nodes, and creates the vertex declarations they are
// drawn with. A node starts empty and gets its textures and buffers; HML_ChooseNodeFormat then
// derives render mode and declaration from the buffers it finds, so it has to run after they are
// set. An instance owns a copied tree, while the textures and geometry behind it are shared
// through reference counts that cloning raises and freeing lowers. Declarations sit in one table
// by kind, are made on demand and are dropped together.
int HML_LiveInstances = 0;

namespace {

// Null marks a kind that is not created yet or was dropped.
IDirect3DVertexDeclaration9 *decls[GFX_DECL_KINDS];

#define E(stream, offset, type, usage, index) {stream, offset, type, 0, usage, index}
const D3DVERTEXELEMENT9 POS0 = E(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
const D3DVERTEXELEMENT9 END = D3DDECL_END();

// The elements of a kind, END-terminated; false for kind 7 and outside 0..12.
bool Elements(int kind, D3DVERTEXELEMENT9 *e)
{
    // Each of these helpers describes a buffer of its own, so only the stream number varies and
    // the offset is 0. The weights also take an offset because some kinds interleave them with the
    // positions.
    auto normal = [](uint16_t s) { return (D3DVERTEXELEMENT9)E(s, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0); };
    auto colour = [](uint16_t s) { return (D3DVERTEXELEMENT9)E(s, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0); };
    auto uv = [](uint16_t s, uint8_t i) { return (D3DVERTEXELEMENT9)E(s, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, i); };
    auto weights = [](uint16_t s, uint16_t o) {
        return (D3DVERTEXELEMENT9)E(s, o, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BLENDWEIGHT, 0);
    };
    int n = 0;
    e[n++] = POS0;
    // The stream numbers have to agree with those SetExtraStreams in gfx_render.cpp binds: for
    // kind 1, normals are stream 1, colours 2 and coordinates 3. Changing one side alone would
    // feed the wrong buffer to an element.
    switch (kind) {
    case 0: e[n++] = normal(1); e[n++] = uv(2, 0); break;
    case 1: e[n++] = normal(1); e[n++] = colour(2); e[n++] = uv(3, 0); break;
    case 2: e[n++] = uv(1, 0); break;
    case 3: e[n++] = normal(1); break;
    case 4: e[n++] = normal(1); e[n++] = colour(2); break;
    case 5: e[n++] = colour(1); break;
    case 6: break;
    case 8: e[n++] = weights(1, 0); e[n++] = normal(2); e[n++] = uv(3, 0); break;
    // All in stream 0: position at byte 0, weights at 12, normal at 24, coordinates at 36, which
    // makes 36 + 8 = 44 bytes a vertex.
    case 9:
        e[n++] = weights(0, 12);
        e[n++] = E(0, 24, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
        e[n++] = E(0, 36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0);
        break;
    // The interleaved layout without weights, 24 + 8 = 32 bytes a vertex.
    case 10:
        e[n++] = E(0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
        e[n++] = E(0, 24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0);
        break;
    case 11: e[n++] = uv(1, 0); e[n++] = uv(2, 1); break;
    // Position and weights only, 24 bytes a vertex; VisitCharacter uses this kind for the shadow
    // stream.
    case 12: e[n++] = weights(0, 12); break;
    default: return false;
    }
    e[n] = END;
    return true;
}

// Takes the id by pointer so that it can be cleared, and a second release of the same field does
// nothing. GEO_CHARACTER_POSITIONS is cleared without being counted down.
void ReleaseGeo(int *id)
{
    if (*id != UNINITED && *id != GEO_CHARACTER_POSITIONS)
        geoRelease(*id);
    *id = UNINITED;
}

void AddRefGeo(int id)
{
    if (id != UNINITED)
        geoAddRef(id);
}

// On success the caller holds a reference and has to store the id in a slot or release it.
bool TryTexture(const char *stem, const char *ext, uint32_t colourKey, int *outId)
{
    char full[300];
    snprintf(full, sizeof full, "%s%s", stem, ext);
    return texAcquire(outId, full, colourKey);
}

HMLNode *CloneOne(const HMLNode *src, HMLNode *parent);

// Copies src and the siblings after it in their order. link points at the pointer to fill next,
// first the head and then the sibling field of the last copy, so the first node needs no special
// case.
HMLNode *CloneChain(const HMLNode *src, HMLNode *parent)
{
    HMLNode *first = nullptr, **link = &first;
    for (const HMLNode *n = src; n; n = n->sibling) {
        HMLNode *c = CloneOne(n, parent);
        if (!c)
            break;
        *link = c;
        link = &c->sibling;
    }
    return first;
}

HMLNode *CloneOne(const HMLNode *src, HMLNode *parent)
{
    HMLNode *c = (HMLNode *)gfxAlloc(sizeof(HMLNode));
    if (!c)
        return nullptr;
    *c = *src;
    // The struct copy also brought the source's links, count, timer id and texture array. They are
    // replaced at once: with a kept timer id, freeing the copy would remove the source's timer,
    // and a kept array would be freed twice.
    c->references = 1;
    c->animTimer = 0;
    c->sibling = nullptr;
    c->parent = parent;
    c->texID = nullptr;
    if (src->texID && src->numTextures > 0) {
        c->texID = (int *)gfxAlloc(sizeof(int) * (size_t)src->numTextures);
        for (int i = 0; i < src->numTextures; i++) {
            c->texID[i] = src->texID[i];
            // The copy has its own array but the same textures, so each filled slot counts as one
            // more holder.
            if (c->texID[i] != TEXTURE_INVALID_ID)
                texAddRef(c->texID[i]);
        }
        // The copy gets a timer of its own, with itself as the callback's data. Start frame and
        // interval are drawn at random so that copies of one model do not change frames in step.
        int cur = c->currentSlot;
        if ((c->texFlags & HML_TEX_ANIMATED) && cur >= 0 && cur < c->numTextures &&
            c->texID[cur] != TEXTURE_INVALID_ID) {
            const texRecord *t = texGet(c->texID[cur]);
            int count = t->anim[2], period = t->anim[3], extra = t->anim[4];
            if (count > 0) {
                c->frame = gfxRandomInt(count);
                // The random part is skipped when extra is 0, and a sum of zero or less becomes
                // one tick.
                int ticks = period + (extra ? gfxRandomInt(extra) : 0);
                c->animTimer = timerAdd(ticks > 0 ? ticks : 1, 1, HML_AnimTimerTick, c);
            }
        }
    } else {
        c->numTextures = 0;
    }
    // One reference for each of the four buffers HML_FreeModel gives back; a buffer added to one
    // list has to be added to the other.
    AddRefGeo(c->block.positions);
    AddRefGeo(c->block.normals);
    AddRefGeo(c->block.colours);
    AddRefGeo(c->block.uvVB[0]);
    // Passing c makes the copied children name the copy as their parent, not the source.
    c->child = src->child ? CloneChain(src->child, c) : nullptr;
    return c;
}

} // namespace

// ---- nodes ----
HMLNode *HML_CreateNode(const char *name)
{
    HMLNode *n = (HMLNode *)gfxAlloc(sizeof(HMLNode));
    if (!n)
        return nullptr;
    // Zero is the right start for links, flags and the timer id; the fields whose empty value is
    // something else are set below.
    memset(n, 0, sizeof *n);
    snprintf(n->name, sizeof n->name, "%s", name ? name : "");
    n->references = 1;
    n->frame = -1;
    HML_InitBlock(&n->block);
    matIdentity(&n->local);
    n->materialAlphaValue = 1.0f;
    n->character.number = -1;
    n->character.indexBuffer = UNINITED;
    // VisitCharacter skips a bone entry of -1, while 0 would select the first matrix.
    for (int &b : n->character.bones)
        b = -1;
    return n;
}

bool HML_AddTextureToModel(HMLNode *node, const char *name, uint32_t colourKey, int slot)
{
    if (!node || !name || slot < 0)
        return false;
    int id = TEXTURE_INVALID_ID;
    // The new texture is acquired before the old one is let go, so a name that cannot be loaded
    // leaves the node as it was.
    if (!TryTexture(name, ".tga", colourKey, &id) && !TryTexture(name, ".bmp", colourKey, &id)) {
        debugPrint("\nERROR: HML_AddTextureToModel: Failed to Add Texture: %s\n", name);
        return false;
    }
    if (node->texID) {
        if (slot < node->numTextures) {
            if (node->texID[slot] != TEXTURE_INVALID_ID)
                texRelease(node->texID[slot]);
        } else {
            // With numTextures 1 and slot 3 the array grows to 4 entries; 1 to 3 are marked empty,
            // then entry 3 gets the id. Unmarked entries would later be released as if they were
            // textures.
            int *grown = (int *)gfxRealloc(node->texID, sizeof(int) * (size_t)(slot + 1));
            if (!grown) {
                texRelease(id);
                return false;
            }
            for (int i = node->numTextures; i <= slot; i++)
                grown[i] = TEXTURE_INVALID_ID;
            node->texID = grown;
            node->numTextures = slot + 1;
        }
        node->texID[slot] = id;
        if (slot == 0 || slot == 1)
            node->currentSlot = slot;
    } else {
        node->texID = (int *)gfxAlloc(sizeof(int) * (size_t)(slot + 1));
        if (!node->texID) {
            texRelease(id);
            return false;
        }
        for (int i = 0; i <= slot; i++)
            node->texID[i] = TEXTURE_INVALID_ID;
        node->texID[slot] = id;
        node->numTextures = slot + 1;
        if (slot == 0 || slot == 1)
            node->currentSlot = slot;
    }
    // Slots 0, 1 and 2 become the current slot when filled, while 3 and 4 only set their flag and
    // leave the current slot alone.
    if (slot == 2) {
        node->texFlags |= HML_TEX_ANIMATED;
        node->currentSlot = 2;
    } else if (slot == 3) {
        node->texFlags |= HML_TEX_LIGHTMAP;
    } else if (slot == 4) {
        node->texFlags |= HML_TEX_SPECULAR;
    }
    // The prefix is case-sensitive and something has to follow it: "tile1" sets the flag, "tile"
    // and "Tile1" do not.
    if (strlen(name) > 4 && strncmp(name, "tile", 4) == 0)
        node->texFlags |= HML_TEX_TILE;
    return true;
}

bool HML_SetModelTexture(HMLNode *node, const char *name, int slot, uint32_t colourKey)
{
    if (!node)
        FatalError("model != NULL", "vostLOADER", 793);
    // HML_AddTextureToModel already makes slot 0 current. On the other path the given slot becomes
    // current whatever its number, which the add alone does not do for 3 and up.
    if (!node->texID && slot == 0) {
        if (!HML_AddTextureToModel(node, name, colourKey, 0))
            FatalError("0", "vostLOADER", 798);
        return true;
    }
    if (!HML_AddTextureToModel(node, name, colourKey, slot))
        FatalError("0", "vostLOADER", 806);
    node->currentSlot = slot;
    return true;
}

void HML_ReplaceModelTexture(HMLNode *node, const char *name, int slot, uint32_t colourKey)
{
    if (!node)
        FatalError("model != NULL", "vostLOADER", 776);
    if (!node->texID)
        FatalError("model->texID != NULL", "vostLOADER", 777);
    if (slot < 0 || slot >= node->numTextures)
        FatalError("textureIndex < model->numTextures", "vostLOADER", 779);
    // The slot is released and marked empty first, so that HML_AddTextureToModel does not release
    // the old id a second time.
    if (node->texID[slot] != TEXTURE_INVALID_ID)
        texRelease(node->texID[slot]);
    node->texID[slot] = TEXTURE_INVALID_ID;
    HML_SetModelTexture(node, name, slot, colourKey);
}

bool HML_FreeModel(HMLNode *node)
{
    if (!node)
        return false;
    // a shared node keeps its subtree while another holder has it
    if (--node->references > 0)
        return true;
    // The last release takes the following siblings along, each through its own count, so a node
    // to be freed alone has to be unlinked first.
    if (node->sibling)
        HML_FreeModel(node->sibling);
    if (node->child)
        HML_FreeModel(node->child);
    if (node->texID) {
        for (int i = 0; i < node->numTextures; i++)
            if (node->texID[i] != TEXTURE_INVALID_ID)
                texRelease(node->texID[i]);
        gfxFree(node->texID);
    }
    // The timer's callback receives this node as its data, so the timer has to go before the
    // memory does.
    if (node->animTimer)
        timerRemove(node->animTimer);
    ReleaseGeo(&node->block.positions);
    ReleaseGeo(&node->block.normals);
    ReleaseGeo(&node->block.colours);
    ReleaseGeo(&node->block.uvVB[0]);
    gfxFree(node);
    return true;
}

// Forgets texture and geometry ids without releasing them, but does free the arrays and remove the
// timers. The nodes stay, and a later HML_FreeModel finds none of these handles left to give back.
bool HML_DropModelHandles(HMLNode *node)
{
    if (!node)
        return false;
    for (HMLNode *n = node; n; n = n->sibling) {
        if (n->texID)
            gfxFree(n->texID);
        n->texID = nullptr;
        n->numTextures = 0;
        if (n->animTimer)
            timerRemove(n->animTimer);
        n->animTimer = 0;
        n->block.positions = n->block.normals = n->block.colours = n->block.uvVB[0] = UNINITED;
        if (n->child)
            HML_DropModelHandles(n->child);
    }
    return true;
}

HMLNode *HML_CloneModel(const HMLNode *node)
{
    if (!node)
        return nullptr;
    // the copy is a tree of its own: its top level has no parent
    return CloneChain(node, nullptr);
}

// Only the given node and its following siblings count, not their children. The result is at least
// 0, also for null.
int HML_GetMaxRenderPass(const HMLNode *node)
{
    int best = 0;
    for (const HMLNode *n = node; n; n = n->sibling)
        if (n->renderPass > best)
            best = n->renderPass;
    return best;
}

HMLInstance *HML_CreateInstance(const gfxMatrix *matrix, const HMLNode *model)
{
    HMLInstance *inst = (HMLInstance *)gfxAlloc(sizeof(HMLInstance));
    if (!inst)
        return nullptr;
    memset(inst, 0, sizeof *inst);
    if (matrix)
        inst->world = *matrix;
    else
        matIdentity(&inst->world);
    // The instance owns this tree, so moving its nodes leaves the model alone. Without a model it
    // gets the square, whose zeroed renderPass fits the maximum of 0 set below.
    inst->tree = model ? HML_CloneModel(model) : HML_CreateSquare();
    if (!inst->tree) {
        gfxFree(inst);
        return nullptr;
    }
    inst->maxRenderPass = model ? HML_GetMaxRenderPass(model) : 0;
    HML_LiveInstances++;
    return inst;
}

bool HML_FreeInstance(HMLInstance *instance)
{
    if (!instance || !instance->tree)
        return false;
    HML_FreeModel(instance->tree);
    gfxFree(instance);
    HML_LiveInstances--;
    return true;
}

HMLNode *HML_CreateSquare()
{
    HMLNode *n = HML_CreateNode("Square");
    if (!n)
        return nullptr;
    // The four corners appear twice because each side of the square needs its own normals and
    // texture coordinates: vertices 0 to 3 have normals towards -z, 4 to 7 towards +z.
    static const float positions[24] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0,
                                        -0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    // The second face is wound the other way round, so one of the two survives culling from either
    // side.
    static const uint16_t indices[12] = {0, 1, 2, 2, 3, 0, 6, 5, 4, 4, 7, 6};
    static const float normals[24] = {-0.5f, -0.5f, -1, 0.5f, -0.5f, -1, 0.5f, 0.5f, -1, -0.5f, 0.5f, -1,
                                      -0.5f, -0.5f, 1,  0.5f, -0.5f, 1,  0.5f, 0.5f, 1,  -0.5f, 0.5f, 1};
    // u is mirrored on the second face: the corner (-0.5, -0.5) has u 0 as vertex 0 and u 1 as
    // vertex 4, so the picture is not reversed from behind.
    static const float uvs[16] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0};
    HMLBlock *b = &n->block;
    // The positions come before the indices, which take their id, and the format choice comes last
    // because it looks at the finished set of buffers.
    bool ok = HML_SetBlockKind(b, 1) && HML_SetBlockPositions(b, positions, 8) &&
              HML_SetBlockIndices(b, indices, 12, b->positions) && HML_SetBlockMaterial(b, 1, 1, 1, 1) &&
              HML_SetBlockNormals(b, normals, 8) && HML_SetBlockUVs(b, uvs, 0, 8) && HML_ChooseNodeFormat(n, 0);
    if (!ok) {
        HML_FreeModel(n);
        return nullptr;
    }
    return n;
}

// Takes the local matrix apart into angles and translation, adds the given amounts and writes it
// anew. The angles are added one by one, not multiplied on as a rotation, and scale in the matrix
// does not survive. A null offset or angles counts as zero.
bool HML_MoveNode(HMLNode *node, const gfxVector *offset, const gfxVector *angles)
{
    if (!node)
        return false;
    float yaw, pitch, roll;
    matGetAngles(&node->local, &yaw, &pitch, &roll);
    if (angles) {
        yaw += angles->x;
        pitch += angles->y;
        roll += angles->z;
    }
    float x = node->local._41, y = node->local._42, z = node->local._43;
    if (offset) {
        x += offset->x;
        y += offset->y;
        z += offset->z;
    }
    matFromAnglesPosition(&node->local, x, y, z, yaw, pitch, roll);
    return true;
}

bool HML_ChooseNodeFormat(HMLNode *node, int kind)
{
    if (!node)
        return false;
    HMLBlock &b = node->block;
    bool uv0 = b.uvVB[0] != UNINITED, uv3 = b.uvVB[3] != UNINITED;
    bool normals = b.normals != UNINITED, colours = b.colours != UNINITED;
    int mode, decl;
    // Without positions there is nothing to draw; hiding the node also exempts it from the buffer
    // checks in renderVisitTree.
    if (b.positions == UNINITED) {
        node->hidden = 1;
        return true;
    }
    // The first match wins, so the order matters: a block with positions, normals and coordinates
    // gets mode 6 and kind 0, and colours as well make it kind 1, but a second coordinate set is
    // tested earlier and gives kind 11.
    if (b.character != UNINITED) {
        mode = 6, decl = 9;
    } else if (b.interleaved != UNINITED) {
        mode = 6, decl = 10;
    } else if (node->character.number != -1) {
        if (!(uv0 && normals))
            FatalError("0", "vostLOADER", 843);
        mode = 6, decl = 8;
    } else if (uv0 && uv3) {
        mode = kind == 13 ? 13 : 2, decl = 11;
    } else if (uv0 && normals) {
        mode = 6, decl = colours ? 1 : 0;
    } else if (colours && normals) {
        mode = 0, decl = 4;
    } else if (colours && uv0) {
        // No kind in Elements has colours and coordinates without normals.
        FatalError("0", "vostLOADER", 875);
    } else if (uv0) {
        mode = 1, decl = 2;
    } else {
        mode = 0, decl = normals ? 3 : colours ? 5 : 6;
    }
    b.renderMode = mode;
    int made;
    if (gfxGetVertexDecl(&made, decl))
        b.declKind = made;
    return true;
}

void HML_AnimTimerTick(int32_t, void *data)
{
    HMLNode *node = (HMLNode *)data;
    if (!node || !node->texID || node->currentSlot < 0 || node->currentSlot >= node->numTextures)
        return;
    int id = node->texID[node->currentSlot];
    if (id == TEXTURE_INVALID_ID)
        return;
    int count = texGet(id)->anim[2];
    if (count <= 0)
        return;
    // The -1 of a new node becomes 0, and with 4 frames 3 wraps to 0. The test above keeps a count
    // of 0 out of the division.
    node->frame = (node->frame + 1) % count;
}

// ---- vertex declarations ----
bool gfxGetVertexDecl(int *out, int kind)
{
    if (kind < 0 || kind >= GFX_DECL_KINDS)
        return false;
    if (!decls[kind]) {
        // The longest kinds fill five entries, END included.
        D3DVERTEXELEMENT9 e[8];
        if (!Elements(kind, e) || D3D_FAILED(gfxCreateVertexDecl(e, &decls[kind])) || !decls[kind]) {
            decls[kind] = nullptr;
            return false;
        }
    }
    // What comes back is the kind itself, not a handle; on failure out is left untouched.
    if (out)
        *out = kind;
    return true;
}

bool gfxSetVertexDecl(int kind)
{
    // a kind forgotten with the old device is made again on first use
    if (kind < 0 || kind >= GFX_DECL_KINDS || !gfxDevice || (!decls[kind] && !gfxGetVertexDecl(nullptr, kind)))
        return false;
    // Skips the device call when the kind is already set, which holds only while declarations are
    // set through here.
    if (gfxCurrentVertexDecl == kind)
        return true;
    if (D3D_FAILED(gfxDevice->SetVertexDeclaration(decls[kind])))
        return false;
    gfxCurrentVertexDecl = kind;
    gfxFrameStats.declSets++;
    return true;
}

void gfxForgetVertexDecls()
{
    for (IDirect3DVertexDeclaration9 *&d : decls) {
        if (d)
            d->Release();
        d = nullptr;
    }
    // Without this reset, gfxSetVertexDecl would take the released declaration for the current one
    // and skip setting its successor.
    gfxCurrentVertexDecl = -1;
}

bool gfxVertexDeclCreated(int kind) { return kind >= 0 && kind < GFX_DECL_KINDS && decls[kind]; }
