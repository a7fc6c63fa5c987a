// The engine's 3D math: row-vector, left-handed 4 x 4 matrices (translation
// in the fourth row, p' = p x M), angles in radians, vectors and the two ray
// tests of mouse picking.  The records are the device layer's, so matrices
// go to the device as they are.
#pragma once
#include "platform/plat_gfx.h"

typedef D3DMATRIX gfxMatrix;
typedef D3DVECTOR gfxVector;

void matIdentity(gfxMatrix *m);
gfxMatrix *matTranslation(gfxMatrix *m, float x, float y, float z);
void matRotationX(gfxMatrix *m, float a);
void matRotationY(gfxMatrix *m, float a);
void matRotationZ(gfxMatrix *m, float a);
// Rotation roll about z, then pitch about x, then yaw about y, and the
// translation (x, y, z).  The first writes the formula, the second multiplies
// the three rotations; both give the same matrix.
void matFromAnglesPosition(gfxMatrix *m, float x, float y, float z, float yaw, float pitch, float roll);
void matFromPositionAngles(gfxMatrix *m, float x, float y, float z, float yaw, float pitch, float roll);
// out = a x b; out may be a or b.
void matMultiply(const gfxMatrix *a, const gfxMatrix *b, gfxMatrix *out);
// out = (p, 1) x m, not divided by w.
void matTransformPoint(const gfxVector *p, const gfxMatrix *m, gfxVector *out);
// Reads back what the yaw-pitch-roll builders wrote.
void matGetAngles(const gfxMatrix *m, float *yaw, float *pitch, float *roll);
// The left-handed view matrix; true.
bool matLookAt(gfxMatrix *out, const gfxVector *eye, const gfxVector *target, const gfxVector *up);
// Determinant of the upper-left 3 x 3 part.
float matDeterminant(const gfxMatrix *m);
// Inverse of an affine matrix (callers pass non-singular ones).
gfxMatrix *matInverse(const gfxMatrix *m, gfxMatrix *out);

void vecCross(const gfxVector *a, const gfxVector *b, gfxVector *out);
void vecNormalize(gfxVector *v);
// out = b - a (mind the order).
void vecSubtract(const gfxVector *a, const gfxVector *b, gfxVector *out);
float vecDistance(gfxVector a, gfxVector b);
// Each of four floats within 1e-7 of its partner.
bool vec4Equal(const float *a, const float *b);
// outX = x cos + y sin, outY = y cos - x sin: a turn by -angle.
void rotate2D(float x, float y, float angle, float *outX, float *outY);
// Ray against triangle ABC: the hit point and its distance from the origin.
// A ray within 0.0001 of the plane's direction misses, so does a plane
// behind the origin; a hit on an edge counts.
bool rayTriangleIntersect(const gfxVector *origin, const gfxVector *direction, const gfxVector *a,
                          const gfxVector *b, const gfxVector *c, gfxVector *outHit, float *outDistance);
// The ray's line meets the sphere (the side of the origin is not checked).
bool raySphereHit(const gfxVector *origin, const gfxVector *direction, const gfxVector *centre, float radius);
