// Drawing of the scene objects inside the office frame: model instances and
// their trees one render pass at a time through the matrix stack, skinned
// characters (optionally as shadows), sprites and line lists, and the queue
// of deferred draws run after the scene.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/gfx_block.h"
#include "engine/gfx_model.h"

// The pass being drawn: a node or sprite draws only when its pass equals it.
extern int renderCurrentPass;
// The office world's bone matrices, indexed by a character part's bones.
extern const gfxMatrix *renderBoneMatrices;
extern int renderBoneMatrixCount;

bool gfxCreatePickBuffers();
bool renderDrawModel(const HMLInstance *instance, int pass);
bool renderVisitTree(HMLNode *node);
bool renderDrawCharacter(HMLNode *node, bool shadow);
bool renderDrawBlock(HMLSprite *sprite);
bool renderUpdateSpriteUVs(HMLSprite *sprite);
// rectangle: u0, u1, v0, v1
void renderWriteQuad(int geometryId, const float rectangle[4]);
bool renderDrawLineList(const HMLBlock *block);

// A deferred draw: both blocks are copied into the queue, which hands the
// copies to the callback when it runs and frees them afterwards.
typedef bool (*renderQueueCallback)(void *first, void *second);
struct renderQueueRequest {
    const void *first;
    size_t firstSize;
    const void *second;
    size_t secondSize;
    renderQueueCallback callback;
};
enum { RENDER_QUEUE_ENTRIES = 100 };
extern int renderQueueCount;

void renderQueueAdd(const renderQueueRequest *request);
void renderQueueReset();
void renderQueueDiscard();
void renderQueueRun();
// Queues a fading line between two screen points (x, y pixels and the
// depth), drawn by gfxDrawFadingLine when the queue runs.
void renderQueueFadingLine(const gfxVector *start, const gfxVector *end);
