// Labels that float over the office for a few seconds: ten slots written in
// turn, each drifting and fading from its first colour to its second.
#pragma once
#include <cstdint>

struct Entity;

enum { FLOATING_LABELS = 10, FLOATING_LABEL_TEXT = 52 };

struct FloatingLabel {
    float time;                       // seconds left, 0 free
    char text[FLOATING_LABEL_TEXT];   // at most 51 characters
    float position[3], velocity[3];
    uint32_t colourA, colourB;
};
extern FloatingLabel FloatingLabels[FLOATING_LABELS];

// A label at the position unless a live one stands exactly there.
void AddFloatingLabel(const char *text, float x, float y, float z, float vx, float vy, float vz, uint32_t colourA,
                      uint32_t colourB, float seconds);
// The theft label over an entity: "STOLEN" half a unit above it, drifting
// up and away, red, for 3 seconds.
void AddTheftLabel(const char *text, const Entity *entity);
void ClearFloatingLabels();
// Draws the live labels and moves them on by the frame's time.
void DrawFloatingLabels();
void AdvanceFloatingLabels(float seconds);
