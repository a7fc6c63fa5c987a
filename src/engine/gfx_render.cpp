// Render traversal, characters, sprites, line lists and the draw queue.
#include "engine/gfx_render.h"

#include <cstring>

#include "engine/gfx.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_fading_line.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"
#include "engine/gfx_utils.h"
#include "base/fatal.h"

// Draws model trees, skinned characters, sprites and line lists, and keeps a queue of callbacks to
// run later. For a model, a world matrix goes on the matrix stack, the tree walk multiplies in the
// local matrices, and nodes of the current pass are drawn with the stack top. Characters take
// their matrices from the bone array instead. renderDrawModel sets the current pass, while the
// character and sprite paths only compare against it, so it has to be right before they run.
int renderCurrentPass = 0;
// VisitCharacter indexes this array with the bone numbers of a node. Pointer and count have to be
// set before a character is drawn, since a bone outside the range is fatal.
const gfxMatrix *renderBoneMatrices = nullptr;
int renderBoneMatrixCount = 0;
int renderQueueCount = 0;

namespace {

struct QueueEntry {
    uint8_t used;
    void *first, *second;
    renderQueueCallback callback;
};
// Slots are reused in array order, so after the queue has been emptied entries run in the order
// they were added.
QueueEntry queue[RENDER_QUEUE_ENTRIES];

void Fatal(int line) { FatalError("0", "vostRENDER", line); }

// Without a state block for the mode, the device states stay as they are.
void ApplyMode(int mode)
{
    IDirect3DStateBlock9 *b = gfxGetStateBlock(mode);
    if (b)
        gfxApplyStateBlock(b);
}

// gfxCullTwoSided mirrors the device state to save calls, so code that sets the cull mode directly
// has to bring it up to date, as renderDrawCharacter does.
void SetCull(bool twoSided)
{
    if (twoSided == gfxCullTwoSided)
        return;
    gfxDevice->SetRenderState(D3DRS_CULLMODE, twoSided ? D3DCULL_NONE : D3DCULL_CCW);
    gfxCullTwoSided = twoSided;
}

void NodeMaterial(const HMLNode *n)
{
    if (n->materialAlpha)
        gfxSetMaterialAlpha(&n->block.material, n->materialAlphaValue);
    else
        gfxSetMaterial(&n->block.material);
}

// Binds a bank texture (with its palette when it has one).
bool BindTexture(int id, int stage)
{
    if (id == TEXTURE_INVALID_ID)
        return texBind(TEXTURE_INVALID_ID, stage);
    texRecord *r;
    // A record that nobody holds any more is refused.
    if (!texLookup(id, &r) || r->references <= 0)
        return false;
    // The palette is selected before the texture is bound, and only when it differs from the
    // current one.
    if (r->paletted && r->paletteSlot != gfxCurrentPalette) {
        if (!texSetPalette(r->paletteSlot))
            return false;
        gfxCurrentPalette = r->paletteSlot;
    }
    return texBind(id, stage);
}

// A missing array or a slot out of range gives the invalid id, which BindTexture passes on to
// texBind as it is.
int SlotTexture(const HMLNode *n, int slot)
{
    return n->texID && slot >= 0 && slot < n->numTextures ? n->texID[slot] : TEXTURE_INVALID_ID;
}

// Streams 1.. after the positions, by the buffers the block has.
bool SetExtraStreams(const HMLBlock &b)
{
    bool nrm = b.normals != UNINITED, col = b.colours != UNINITED, uv0 = b.uvVB[0] != UNINITED,
         uv3 = b.uvVB[3] != UNINITED;
    // The fullest sets are tested first: if normals with coordinates came earlier, a block that
    // also has colours would lose them and its coordinates would land in stream 2 instead of 3.
    if (nrm && col && uv0)
        return geoSetStream(b.normals, 1) && geoSetStream(b.colours, 2) && geoSetStream(b.uvVB[0], 3);
    if (uv0 && uv3)
        return geoSetStream(b.uvVB[0], 1) && geoSetStream(b.uvVB[3], 2);
    if (nrm && uv0)
        return geoSetStream(b.normals, 1) && geoSetStream(b.uvVB[0], 2);
    if (nrm && col)
        return geoSetStream(b.normals, 1) && geoSetStream(b.colours, 2);
    if (nrm)
        return geoSetStream(b.normals, 1);
    if (col)
        return geoSetStream(b.colours, 1);
    if (uv0)
        return geoSetStream(b.uvVB[0], 1);
    return true;
}

bool SetWorldFromStack()
{
    gfxMatrix top;
    if (!stackTop(&top))
        return false;
    return D3D_SUCCEEDED(gfxDevice->SetTransform(D3DTS_WORLD, &top));
}

bool DrawNode(HMLNode *n)
{
    HMLBlock &b = n->block;
    // The state block goes first so that it cannot overwrite the cull and sampler settings made
    // after it.
    ApplyMode(b.renderMode);
    SetCull(n->twoSided != 0);
    bool tile = (n->texFlags & HML_TEX_TILE) != 0;
    if (tile) {
        gfxSetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        gfxSetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    NodeMaterial(n);
    // From here on failures only clear ok instead of returning, so that the clamp addressing is
    // put back at the end.
    bool ok = SetWorldFromStack();
    if (ok) {
        if (!n->texID) {
            texBind(TEXTURE_INVALID_ID, 0);
        } else if (n->texFlags & HML_TEX_ANIMATED) {
            int id = SlotTexture(n, n->currentSlot);
            ok = BindTexture(id, 0);
            if (ok && id != TEXTURE_INVALID_ID) {
                if (b.uvVB[0] == UNINITED)
                    FatalError("node->block.uvVB[0] != UNINITED", "vostRENDER", 161);
                // Clones share the coordinate buffer but have frames of their own, so the quad is
                // rewritten before each draw. A frame of -1, not yet advanced, shows frame 0.
                float uv[4];
                texFrameUVs(texGet(id), n->frame < 0 ? 0 : n->frame, uv);
                renderWriteQuad(b.uvVB[0], uv);
            }
        } else {
            // Texture slot j goes with coordinate buffer j, but stages are handed out without
            // gaps: with buffers 0 and 3, slot 0 lands on stage 0 and slot 3 on stage 1.
            int stage = 0;
            for (int j = 0; j < HML_UV_SLOTS && ok; j++) {
                if (b.uvVB[j] == UNINITED)
                    continue;
                if (stage > 1)
                    break;   // the bank binds stages 0 and 1 only
                ok = BindTexture(SlotTexture(n, j), stage++);
            }
        }
    }
    ok = ok && geoSetStreamAndIndices(b.positions, b.indices, 0) && gfxSetVertexDecl(b.declKind) &&
         SetExtraStreams(b);
    if (ok) {
        ok = D3D_SUCCEEDED(gfxDrawIndexed(D3DPT_TRIANGLELIST, 0, 0, (uint32_t)b.vertexCount, 0,
                                          (uint32_t)b.triangleCount));
        gfxFrameStats.vertexBytes += 4.0f * (float)b.vertexCount;
    }
    if (tile) {
        gfxSetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        gfxSetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
    return ok;
}

bool VisitCharacter(HMLNode *n, bool shadow)
{
    // Siblings and children are drawn before the node itself. A failure below is fatal here, so
    // only the starting node's own false reaches the caller. Hiding a node does not hide its
    // children.
    if (n->sibling && !VisitCharacter(n->sibling, shadow))
        FatalError("0", "vostRENDER", 673);
    if (n->child && !VisitCharacter(n->child, shadow))
        FatalError("0", "vostRENDER", 679);
    if (n->hidden || n->renderPass != renderCurrentPass)
        return true;
    NodeMaterial(n);
    // Entry i of bones picks the matrix for blend slot i, and the vertex weights refer to these
    // slots. An entry of -1 leaves the slot's matrix unchanged.
    for (int i = 0; i < 4; i++) {
        int bone = n->character.bones[i];
        if (bone == -1)
            continue;
        if (!renderBoneMatrices || bone < 0 || bone >= renderBoneMatrixCount ||
            D3D_FAILED(gfxDevice->SetTransform(D3DTS_WORLDMATRIX(i), &renderBoneMatrices[bone])))
            FatalError("0", "vostRENDER", 723);
    }
    if (!BindTexture(n->texID ? SlotTexture(n, n->currentSlot) : TEXTURE_INVALID_ID, 0))
        return false;
    const HMLBlock &b = n->block;
    bool ok;
    // The shadow uses its own vertex stream with the same indices as the visible part.
    if (shadow)
        ok = geoSetStreamAndIndices(b.shadow, n->character.indexBuffer, 0) && gfxSetVertexDecl(GFX_DECL_SHADOW);
    else
        ok = geoSetStreamAndIndices(b.character, n->character.indexBuffer, 0) && gfxSetVertexDecl(b.declKind);
    if (!ok)
        return false;
    if (D3D_FAILED(gfxDrawIndexed(D3DPT_TRIANGLELIST, n->character.baseVertex, 0, (uint32_t)b.vertexCount, 0,
                                  (uint32_t)n->character.triangleCount)))
        FatalError("0", "vostRENDER", 814);
    return true;
}

// Frees the copies and zeroes the slot, which also marks it unused. A callback therefore only
// borrows its two blocks and must not free or keep them.
void ClearEntry(QueueEntry &e)
{
    if (e.first)
        gfxFree(e.first);
    if (e.second)
        gfxFree(e.second);
    e = QueueEntry{};
}

// Copies the bytes only, so whatever a pointer inside the data refers to has to outlive the queue
// entry. Null or a size of 0 gives null and is no error.
void *CopyBlock(const void *data, size_t size, int line)
{
    if (!data || !size)
        return nullptr;
    void *p = gfxAlloc(size);
    if (!p)
        Fatal(line);
    memcpy(p, data, size);
    return p;
}

} // namespace

bool gfxCreatePickBuffers()
{
    // This drops every declaration, not just the two made below; gfxSetVertexDecl makes the others
    // again when they are needed.
    gfxForgetVertexDecls();
    int kind;
    return gfxGetVertexDecl(&kind, 6) && gfxGetVertexDecl(&kind, GFX_DECL_SHADOW);
}

bool renderDrawModel(const HMLInstance *instance, int pass)
{
    if (!instance)
        return false;
    if (instance->hidden)
        return true;
    // There is no matching pop here: renderVisitTree pops the matrix it was entered with.
    stackPush(&instance->world);
    renderCurrentPass = pass;
    return renderVisitTree(instance->tree);
}

// Expects the parent's matrix on top of the stack and pops it before returning. A recursive call
// therefore needs a push of its own, and the depth is the same after it as before that push.
bool renderVisitTree(HMLNode *node)
{
    gfxMatrix top;
    if (!stackTop(&top))
        Fatal(68);
    if (!node)
        Fatal(70);
    // Holds for nodes of other passes too; only hidden ones may lack positions or indices.
    if (!node->hidden) {
        if (node->block.positions == UNINITED)
            Fatal(73);
        if (node->block.indices == UNINITED)
            Fatal(75);
    }
    bool ok = true;
    // The sibling gets the parent's matrix, so this has to come before the node's local matrix is
    // multiplied in. The call stands left of && so that an earlier failure does not cut the walk
    // short.
    if (node->sibling) {
        stackPush(&top);
        ok = renderVisitTree(node->sibling) && ok;
    }
    stackMultiply(&node->local);
    // top is read again because the child needs the matrix with this node's local part in it.
    if (node->child) {
        stackTop(&top);
        stackPush(&top);
        ok = renderVisitTree(node->child) && ok;
    }
    if (!node->hidden && node->renderPass == renderCurrentPass)
        ok = DrawNode(node) && ok;
    stackPop();
    return ok;
}

bool renderDrawCharacter(HMLNode *node, bool shadow)
{
    if (!node || !gfxDevice)
        return false;
    ApplyMode(node->block.renderMode);
    bool software = gfxBlendMatricesShort && (gfxBehaviourFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                                    D3DCREATE_MIXED_VERTEXPROCESSING));
    if (software)
        gfxSetSoftwareVP(true);
    // With three weights Direct3D blends four matrices, the last weight being 1 minus the others:
    // 0.5, 0.25 and 0.125 leave 0.125.
    gfxDevice->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS);
    DWORD indexed = 0;
    gfxDevice->GetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, &indexed);
    // Culls the opposite winding to DrawNode. The mode is set past SetCull, so the cached flag is
    // corrected after the walk along with the state.
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    bool ok = VisitCharacter(node, shadow);
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    gfxCullTwoSided = false;
    gfxDevice->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    gfxDevice->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, indexed);
    if (software)
        gfxSetSoftwareVP(false);
    return ok;
}

bool renderDrawBlock(HMLSprite *sprite)
{
    if (!sprite)
        Fatal(862);
    const HMLBlock &b = sprite->block;
    if (b.positions == UNINITED)
        Fatal(864);
    if (b.indices == UNINITED)
        Fatal(866);
    if (sprite->renderPass != renderCurrentPass)
        return true;
    // The sprite takes the camera's rotation and keeps only its own position; rotation and scale
    // in its matrix are not used. The fourth column is reset so that the result is a plain affine
    // matrix.
    if (sprite->faceCamera[0] || sprite->faceCamera[1]) {
        gfxMatrix m = gfxMainCamera.rotation;
        m._41 = sprite->matrix._41;
        m._42 = sprite->matrix._42;
        m._43 = sprite->matrix._43;
        m._14 = m._24 = m._34 = 0;
        m._44 = 1;
        stackPush(&m);
    } else {
        stackPush(&sprite->matrix);
    }
    ApplyMode(b.renderMode);
    gfxSetMaterial(&b.material);
    bool ok = SetWorldFromStack() && BindTexture(sprite->textureId, 0);
    // The coordinates are rewritten only after a frame change marked them stale, and a failed
    // update skips the draw.
    if (ok && sprite->animated && sprite->uvsStale)
        ok = renderUpdateSpriteUVs(sprite);
    ok = ok && geoSetStreamAndIndices(b.positions, b.indices, 0) && gfxSetVertexDecl(b.declKind) &&
         SetExtraStreams(b);
    if (ok) {
        ok = D3D_SUCCEEDED(gfxDrawIndexed(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2));
        bool nrm = b.normals != UNINITED, uv = b.uvVB[0] != UNINITED;
        gfxFrameStats.vertexBytes += 12.0f + (nrm && uv ? 128.0f : nrm ? 96.0f : 0.0f);
    }
    stackPop();
    return ok;
}

bool renderUpdateSpriteUVs(HMLSprite *sprite)
{
    if (!sprite || sprite->frameWidth <= 0 || sprite->frameHeight <= 0)
        return false;
    // columns of the sheet; a frame wider than its sheet has none
    int columns = (int)(1.0f / sprite->frameWidth + 1e-3f);
    if (columns <= 0)
        return false;
    float fw = sprite->frameWidth, fh = sprite->frameHeight;
    // With frames 0.25 wide and 0.5 high there are 4 columns; frame 5 is column 1, row 1, giving u
    // 0.25 to 0.5 and v 0.5 to 1. The small addition above keeps a quotient just under 4 from
    // being cut to 3.
    unsigned column = sprite->frame % (unsigned)columns, row = sprite->frame / (unsigned)columns;
    float u0 = column * fw, u1 = (column + 1) * fw, v0 = row * fh, v1 = (row + 1) * fh;
    float uv[8] = {u0, v0, u0, v1, u1, v1, u1, v0};
    float *p = (float *)geoLock(sprite->block.uvVB[0]);
    if (!p)
        return false;
    memcpy(p, uv, sizeof uv);
    geoUnlock(sprite->block.uvVB[0]);
    // Cleared only after the write, so a failed lock is tried again at the next draw.
    sprite->uvsStale = 0;
    return true;
}

// r holds u0, u1, v0, v1. The six pairs are two triangles with the shared corners written twice.
void renderWriteQuad(int geometryId, const float r[4])
{
    float u0 = r[0], u1 = r[1], v0 = r[2], v1 = r[3];
    float uv[12] = {u1, v1, u0, v1, u1, v0, u0, v1, u0, v0, u1, v0};
    float *p = (float *)geoLock(geometryId);
    if (!p)
        Fatal(33);
    // a buffer of fewer than six vertices takes what fits
    uint32_t fit = geoVertexCapacity(geometryId);
    // A pair takes 8 bytes, so a buffer of four vertices receives the first 32.
    memcpy(p, uv, sizeof(float) * 2 * (fit < 6 ? fit : 6));
    geoUnlock(geometryId);
}

// Draws with the matrix the caller has pushed and, once past the first test, pops it whether or
// not the draw worked.
bool renderDrawLineList(const HMLBlock *block)
{
    if (!block || block->positions == UNINITED || !gfxDevice)
        return false;
    ApplyMode(block->renderMode);
    gfxSetMaterial(&block->material);
    bool ok = SetWorldFromStack() && gfxSetVertexDecl(block->declKind) && geoSetStream(block->positions, 0);
    if (ok) {
        ok = D3D_SUCCEEDED(gfxDevice->DrawPrimitive(D3DPT_LINELIST, 0, (uint32_t)block->lineCount));
        gfxFrameStats.drawCalls++;
        gfxFrameStats.primitives += (float)block->lineCount;
    }
    stackPop();
    return ok;
}

// ---- the draw queue ----
void renderQueueAdd(const renderQueueRequest *request)
{
    if (!request)
        return;
    // Tested before anything is copied. One slot always stays free, so the queue holds
    // RENDER_QUEUE_ENTRIES - 1 requests.
    if (renderQueueCount >= RENDER_QUEUE_ENTRIES - 1)
        Fatal(1540);
    void *first = CopyBlock(request->first, request->firstSize, 1528);
    void *second = CopyBlock(request->second, request->secondSize, 1531);
    for (QueueEntry &e : queue) {
        if (e.used)
            continue;
        e.used = 1;
        e.first = first;
        e.second = second;
        e.callback = request->callback;
        renderQueueCount++;
        return;
    }
    Fatal(1540);
}

void renderQueueReset()
{
    // the copies are freed here too: a reset that kept them would leak
    renderQueueDiscard();
}

void renderQueueDiscard()
{
    for (QueueEntry &e : queue)
        if (e.used)
            ClearEntry(e);
    renderQueueCount = 0;
}

void renderQueueRun()
{
    // Each entry is cleared right after its callback; one without a callback is just freed.
    for (QueueEntry &e : queue) {
        if (!e.used)
            continue;
        if (e.callback)
            e.callback(e.first, e.second);
        ClearEntry(e);
    }
    renderQueueCount = 0;
}

void renderQueueFadingLine(const gfxVector *start, const gfxVector *end)
{
    // The queue copies both vectors, so the caller's may go out of scope once this returns.
    renderQueueRequest r = {start, sizeof(gfxVector), end, sizeof(gfxVector), gfxDrawFadingLineQueued};
    renderQueueAdd(&r);
}
