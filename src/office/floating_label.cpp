// The floating labels.
#include "office/floating_label.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx_camera.h"
#include "engine/gfx_font.h"
#include "engine/gfx_utils.h"
#include "model/game_clock.h"
#include "office/entity.h"

// Holds a fixed ring of labels and draws their text at projected world points. AddFloatingLabel
// fills the slot nextLabel names, AdvanceFloatingLabels ages and moves the live ones, and
// DrawFloatingLabels only reads them, so a moving label needs both calls. A slot is live while its
// time is above 0.
FloatingLabel FloatingLabels[FLOATING_LABELS];
static int nextLabel = 0;

void AddFloatingLabel(const char *text, float x, float y, float z, float vx, float vy, float vz, uint32_t colourA,
                      uint32_t colourB, float seconds)
{
    for (const FloatingLabel &l : FloatingLabels)
        if (l.time > 0 && l.position[0] == x && l.position[1] == y && l.position[2] == z)
            return;
    FloatingLabel &l = FloatingLabels[nextLabel];
    // The turn goes on whether or not the next slot is free: the eleventh label added after a
    // clear replaces the first, even one still showing.
    nextLabel = (nextLabel + 1) % FLOATING_LABELS;
    snprintf(l.text, sizeof l.text, "%s", text ? text : "");
    l.position[0] = x, l.position[1] = y, l.position[2] = z;
    l.velocity[0] = vx, l.velocity[1] = vy, l.velocity[2] = vz;
    l.colourA = colourA;
    l.colourB = colourB;
    l.time = seconds;
}

void AddTheftLabel(const char *text, const Entity *entity)
{
    if (!entity)
        return;
    AddFloatingLabel(text, entity->position[0] + 0.5f, entity->position[1] + 0.5f, entity->position[2] + 0.5f, 0.75f,
                     2.0f, -0.75f, 0xFFFF3030, 0xFFFF0000, 3.0f);
}

void ClearFloatingLabels()
{
    memset(FloatingLabels, 0, sizeof FloatingLabels);
    nextLabel = 0;
}

void AdvanceFloatingLabels(float seconds)
{
    for (FloatingLabel &l : FloatingLabels) {
        if (l.time <= 0)
            continue;
        l.time -= seconds;
        if (l.time < 0)
            l.time = 0;
        for (int k = 0; k < 3; k++)
            l.position[k] += l.velocity[k] * seconds;
    }
}

void DrawFloatingLabels()
{
    for (FloatingLabel &l : FloatingLabels) {
        if (l.time <= 0)
            continue;
        // Scaled against 10 seconds: a 3-second label starts at 0.3, and a longer one stays at 1
        // until 10 seconds remain.
        float fade = l.time / 10;
        fade = fade < 0 ? 0 : fade > 1 ? 1 : fade;
        uint32_t colour;
        gfxLerpColour(&colour, l.colourA, l.colourB, fade);
        gfxVector p = {l.position[0], l.position[1], l.position[2]}, s;
        // Centred at 7 units a character: six letters start 21 to the left of the point.
        if (gfxProjectPoint(&gfxMainCamera, &p, &s) && s.z >= 0 && s.z <= 1)
            gfxDrawText(l.text, s.x - (float)(strlen(l.text) * 7) / 2, s.y - 5, colour);
    }
}
