// The character clip table and the clip starters.
#include "office/clips.h"

#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "engine/gfx_utils.h"
#include "base/fatal.h"

// Finds a clip by name in a fixed table and plays it frame by frame in a character's AnimState.
// The starters copy a row's start, end and step into the state, and AdvanceClip then works from
// the state alone without going back to the table. A start therefore has to come before the first
// advance, and it is also what clears the finished flag. The idle starters choose a name from the
// state's mode and a random draw, then go through StartClip. Names are the link between callers
// and rows, so renaming a row means changing the strings that ask for it.
const AnimClip g_animClips[ANIM_CLIP_COUNT] = {
    {"start walk guard", 1, 12, 1, 0, 5, 0},
    {"walking guard 1", 13, 28, 1, 0, 11, 0},
    {"walking guard 2", 29, 44, 1, 0, 12, 0},
    {"end walk guard 1", 46, 56, 1, 0, 6, 0},
    {"end walk guard 2", 57, 68, 1, 0, 13, 0},
    {"start walk nite guard", 69, 80, 1, 0, 5, 0},
    {"walking nite guard 1", 81, 96, 1, 0, 11, 0},
    {"walking nite guard 2", 97, 112, 1, 0, 12, 0},
    {"end walk nite guard 1", 113, 124, 1, 0, 6, 0},
    {"end walk nite guard 2", 125, 136, 1, 0, 13, 0},
    {"idle guard 1", 137, 206, 1, 0, 4, 0},
    {"guard threaten", 207, 276, 1, 0, 4, 0},
    {"guard deny", 308, 370, 1, 0, 4, 0},
    {"idle guard scratch", 390, 580, 1, 0, 4, 0},
    {"start walk girl", 1, 12, 1, 0, 5, 0},
    {"walking girl 1", 13, 28, 1, 0, 11, 0},
    {"walking girl 2", 29, 44, 1, 0, 12, 0},
    {"end walk girl 1", 46, 57, 1, 0, 6, 0},
    {"end walk girl 2", 58, 69, 1, 0, 13, 0},
    {"fidget girl", 70, 139, 1, 0, 4, 0},
    {"copier girl", 330, 449, 1, 0, 4, 0},
    {"cooler girl", 210, 329, 1, 0, 4, 0},
    {"standing girl", 479, 450, -1, 0, 2, 0},
    {"sitting girl", 450, 479, 1, 0, 1, 0},
    {"typing girl", 480, 509, 1, 0, 3, 0},
    {"frustrated girl", 510, 539, 1, 0, 14, 0},
    {"eye1 girl", 540, 569, 1, 0, 14, 0},
    {"phone girl", 570, 750, 1, 0, 4, 0},
    {"hand girl", 760, 885, 1, 0, 4, 0},
    {"eye girl", 900, 1085, 1, 0, 4, 0},
    {"card girl", 1100, 1225, 1, 0, 4, 0},
    {"head scratch girl", 1260, 1380, 1, 0, 4, 0},
    {"fingernail girl", 1580, 1745, 1, 0, 4, 0},
    {"sneeze girl", 1760, 1900, 1, 0, 4, 0},
    {"watch girl", 1910, 2040, 1, 0, 4, 0},
    {"hips girl", 1400, 1550, 1, 0, 4, 0},
    {"start walk guy", 1, 12, 1, 0, 5, 0},
    {"walking guy 1", 13, 28, 1, 0, 11, 0},
    {"walking guy 2", 29, 44, 1, 0, 12, 0},
    {"end walk guy 1", 46, 57, 1, 0, 6, 0},
    {"end walk guy 2", 58, 69, 1, 0, 13, 0},
    {"fidget guy", 70, 139, 1, 0, 4, 0},
    {"idle guy", 140, 209, 1, 0, 4, 0},
    {"copier guy", 330, 449, 1, 0, 4, 0},
    {"cooler guy", 210, 329, 1, 0, 4, 0},
    {"standing guy", 479, 450, -1, 0, 2, 0},
    {"sitting guy", 450, 479, 1, 0, 1, 0},
    {"typing guy", 480, 509, 1, 0, 3, 0},
    {"frustrated guy", 510, 539, 1, 0, 14, 0},
    {"eye1 guy", 540, 575, 1, 0, 14, 0},
    {"hand guy", 580, 695, 1, 0, 4, 0},
    {"eye guy", 700, 840, 1, 0, 4, 0},
    {"card guy", 850, 990, 1, 0, 4, 0},
    {"start walk IT", 1, 12, 1, 0, 5, 0},
    {"walking IT 1", 13, 28, 1, 0, 11, 0},
    {"walking IT 2", 29, 44, 1, 0, 12, 0},
    {"end walk IT 1", 45, 56, 1, 0, 6, 0},
    {"end walk IT 2", 57, 68, 1, 0, 13, 0},
    {"fidget1 IT", 69, 139, 1, 0, 4, 0},
    {"fidget2 IT", 140, 210, 1, 0, 4, 0},
    {"fidget3 IT", 211, 270, 1, 0, 4, 0},
    {"fidget4 IT", 271, 330, 1, 0, 4, 0},
};

// Scans from the first row and compares the whole name, case included, so "eye girl" and "eye1
// girl" stay distinct. A null name gives -1 before strcmp could read it.
int FindAnimClip(const char *name)
{
    if (!name)
        return -1;
    for (int i = 0; i < ANIM_CLIP_COUNT; i++)
        if (strcmp(g_animClips[i].name, name) == 0)
            return i;
    return -1;
}

// Turns a name into its row for StartClip. The row is used right after the check, so this counts
// on FatalError not coming back for an unknown name.
static const AnimClip *ClipOrFail(const char *name)
{
    int row = FindAnimClip(name);
    if (row < 0) {
        debugPrint("Cant find %s\n", name ? name : "(null)");
        char text[96];
        snprintf(text, sizeof text, "Cant find %s", name ? name : "(null)");
        FatalError(text, __FILE__, __LINE__);
    }
    return &g_animClips[row];
}

void StartClip(const char *name, AnimState *state)
{
    // Only the frame range, step, finished flag and row are set. The mode, the walk and the idle
    // counters stay as they were, so a caller that changes the activity sets the mode itself.
    const AnimClip *clip = ClipOrFail(name);
    state->frame = clip->start;
    state->endFrame = clip->end;
    state->step = clip->step;
    state->finished = 0;
    state->clip = (int32_t)(clip - g_animClips);
}

void StartClipRandom(const char *name, AnimState *state)
{
    // StartClip goes first because it stores the row that the next line reads back, and the random
    // frame then replaces its start frame.
    StartClip(name, state);
    const AnimClip *clip = &g_animClips[state->clip];
    // The range is counted along the clip's own direction, so a clip that
    // plays backwards starts inside its range too.
    int span = (clip->end - clip->start) * clip->step;
    // For "standing girl", 479 down to 450 with step -1, the span is (450 - 479) * -1 = 29, and a
    // draw of 10 starts at 479 - 10 = 469.
    state->frame = clip->start + clip->step * gfxRandomInt(span > 0 ? span : 0);
}

void StartIdleClipFemale(AnimState *state)
{
    // The special idle mode takes one fixed clip and makes no random draw.
    if (state->mode == ANIM_MODE_SPECIAL_IDLE) {
        StartClip("fidget girl", state);
        return;
    }
    int r = gfxRandomInt(100);
    // The limits are cumulative: 30 of 100 values give the fidget, 30 the hips, 10 each the watch,
    // fingernail and head scratch, and the rest the sneeze.
    const char *name = r < 30 ? "fidget girl"
                     : r < 60 ? "hips girl"
                     : r < 70 ? "watch girl"
                     : r < 80 ? "fingernail girl"
                     : r < 90 ? "head scratch girl"
                              : "sneeze girl";
    StartClip(name, state);
}

void StartIdleClipMale(AnimState *state)
{
    if (state->mode == ANIM_MODE_SPECIAL_IDLE) {
        StartClip("idle guy", state);
        return;
    }
    StartClip(gfxRandomInt(100) >= 20 ? "idle guy" : "fidget guy", state);
}

void StartIdleClipIT(AnimState *state)
{
    if (state->mode == ANIM_MODE_SPECIAL_IDLE) {
        StartClip("fidget1 IT", state);
        return;
    }
    int r = gfxRandomInt(100);
    // Cumulative limits again: the four clips get 70, 5, 10 and 15 of 100 values, so a draw of 72
    // starts "fidget2 IT".
    const char *name = r < 70 ? "fidget1 IT" : r < 75 ? "fidget2 IT" : r < 85 ? "fidget3 IT" : "fidget4 IT";
    StartClip(name, state);
}

void AdvanceClip(AnimState *state)
{
    // A frame already past the end in the clip's direction (no clip was
    // started, or the state was set by hand) takes the end: it never runs
    // on beyond the animation set.
    bool past = state->step > 0 ? state->frame > state->endFrame
              : state->step < 0 ? state->frame < state->endFrame
                                : state->frame != state->endFrame;
    if (past)
        state->frame = state->endFrame;
    // The end is tested again after the step, so the tick that reaches the last frame also sets
    // finished. "sitting girl" goes from 450 to 479 in 29 ticks and is finished on the 29th.
    if (state->frame != state->endFrame)
        state->frame += state->step;
    if (state->frame == state->endFrame)
        state->finished = 1;
}
