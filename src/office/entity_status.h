// What the office shows over an entity beside its hint: the status icon of
// a highlighted user or computer, and the end of a timed fire or smoke.
#pragma once

struct Entity;

// Where a status icon goes this pass: the icon's texture rectangle and its
// screen quad.
struct StatusIconQuad {
    const char *icon;
    int textureId;
    float world[3];  // the point over the entity it stands for
    float x, y, depth, width, height;
    float u0, u1, v0, v1;
    bool quad;       // drawn as a screen quad (zoom levels 1 to 4)
    bool label;      // shown as a floating label instead (the stats overlay)
};

// The icon of a highlighted user character or computer without an active
// hint, drawn over it; xOffset moves a computer's icon further left (a
// rack's slot).  A computer without a known icon loses its highlight, and a
// timed highlight ends once its seconds are over.  False when nothing was
// placed.
bool DrawStatusIcon(Entity *entity, int xOffset);
// The same without drawing: what DrawStatusIcon places, for callers that
// check it.
bool PlaceStatusIcon(Entity *entity, int xOffset, StatusIconQuad *out);

// A timed fire or smoke on the entity goes out once more than its seconds
// (real time) have passed: a character's own emitter, or the one just
// above an object.
void ExpireEntityEffect(Entity *entity);
