// The engine's two cameras (main and inset), their defaults, look-at and
// projection with side planes, point and segment projection with clipping,
// and the mouse pick ray.
#pragma once
#include "engine/gfx_math.h"

struct gfxCamera {
    uint8_t valid;
    gfxVector eye;
    int displayMode;
    gfxVector target;
    gfxVector up;
    gfxMatrix view;
    gfxMatrix projection;
    gfxMatrix rotation;       // inverse of view without translation: rows right, up, forward
    D3DVIEWPORT9 viewport;
    gfxVector planes[4];      // camera space; inside when normal . p >= 0
    float nearDist;
    float farDist;
};

extern gfxCamera gfxMainCamera;
extern gfxCamera gfxSecondCamera;
extern gfxCamera *gfxCurrentCamera;

bool gfxSetDefaults(int displayMode, bool keepCamera);
void gfxSetProjection(gfxCamera *camera, float nearDist, float farDist, float fov, float aspect);
bool gfxSetCamera(gfxCamera *camera, float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                  float targetZ);
bool gfxApplyCamera(gfxCamera *camera);
// Screen x, y in pixels and the projected depth; true when the depth is at
// least 0 (x and y are written either way).
bool gfxProjectPoint(const gfxCamera *camera, const gfxVector *point, gfxVector *out);
bool gfxProjectSegment(const gfxCamera *camera, const gfxVector *p0, const gfxVector *p1, gfxVector *out0,
                       gfxVector *out1);
// The ray from the main camera's eye through the mouse position.
bool gfxPickRay(gfxVector *outOrigin, gfxVector *outDirection);
// The same through a given point of a client area of the given size.
bool gfxPickRayAt(float mouseX, float mouseY, float width, float height, gfxVector *outOrigin,
                  gfxVector *outDirection);
// The clipping steps (camera space): false when the segment is rejected.
bool clipSegmentNear(gfxVector *p0, gfxVector *p1, float nearDist);
bool clipSegmentFar(gfxVector *p0, gfxVector *p1, float farDist);
bool clipSegmentPlane(gfxVector *p0, gfxVector *p1, const gfxVector *normal);
