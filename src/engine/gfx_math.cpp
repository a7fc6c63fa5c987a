/*
 * Builds, combines, inverts and takes apart 4 x 4 matrices, and does the vector and ray arithmetic
 * that goes with them. Points are row vectors with the translation in the fourth row, so in a
 * product the left matrix acts first. Angles are in radians: roll about Z is applied first, then
 * pitch about X, then yaw about Y, and matGetAngles undoes that same order. The functions keep no
 * state between calls.
 */
#include "engine/gfx_math.h"

#include <cassert>
#include <cmath>
#include <cstring>

void matIdentity(gfxMatrix *m)
{
    memset(m, 0, sizeof *m);
    m->_11 = m->_22 = m->_33 = m->_44 = 1.0f;
}

gfxMatrix *matTranslation(gfxMatrix *m, float x, float y, float z)
{
    matIdentity(m);
    m->_41 = x;
    m->_42 = y;
    m->_43 = z;
    return m;
}

// A positive angle turns +Y towards +Z; in the same way matRotationY turns +Z towards +X and
// matRotationZ turns +X towards +Y.
void matRotationX(gfxMatrix *m, float a)
{
    matIdentity(m);
    m->_22 = cosf(a);
    m->_23 = sinf(a);
    m->_32 = -sinf(a);
    m->_33 = cosf(a);
}

void matRotationY(gfxMatrix *m, float a)
{
    matIdentity(m);
    m->_11 = cosf(a);
    m->_13 = -sinf(a);
    m->_31 = sinf(a);
    m->_33 = cosf(a);
}

void matRotationZ(gfxMatrix *m, float a)
{
    matIdentity(m);
    m->_11 = cosf(a);
    m->_12 = sinf(a);
    m->_21 = -sinf(a);
    m->_22 = cosf(a);
}

// The product roll x pitch x yaw written out in full, so it gives the rotation of
// matFromPositionAngles without the two multiplications. A change of angle order has to be made in
// both and in matGetAngles.
void matFromAnglesPosition(gfxMatrix *m, float x, float y, float z, float yaw, float pitch, float roll)
{
    float cy = cosf(yaw), sy = sinf(yaw), cp = cosf(pitch), sp = sinf(pitch), cr = cosf(roll), sr = sinf(roll);
    m->_11 = cr * cy + sr * sp * sy;
    m->_12 = sr * cp;
    m->_13 = sr * sp * cy - cr * sy;
    m->_14 = 0;
    m->_21 = cr * sp * sy - sr * cy;
    m->_22 = cr * cp;
    m->_23 = sr * sy + cr * sp * cy;
    m->_24 = 0;
    m->_31 = cp * sy;
    m->_32 = -sp;
    m->_33 = cp * cy;
    m->_34 = 0;
    m->_41 = x;
    m->_42 = y;
    m->_43 = z;
    m->_44 = 1;
}

void matFromPositionAngles(gfxMatrix *m, float x, float y, float z, float yaw, float pitch, float roll)
{
    gfxMatrix r, p, w;
    matRotationZ(&r, roll);
    matRotationX(&p, pitch);
    matRotationY(&w, yaw);
    matMultiply(&r, &p, m);
    matMultiply(m, &w, m);
    m->_14 = m->_24 = m->_34 = 0;
    m->_41 = x;
    m->_42 = y;
    m->_43 = z;
    m->_44 = 1;
}

void matMultiply(const gfxMatrix *a, const gfxMatrix *b, gfxMatrix *out)
{
    // Collected in a local because out may be one of the inputs, as in stackMultiply.
    gfxMatrix r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
}

void matTransformPoint(const gfxVector *p, const gfxMatrix *m, gfxVector *out)
{
    gfxVector r;
    r.x = p->x * m->_11 + p->y * m->_21 + p->z * m->_31 + m->_41;
    r.y = p->x * m->_12 + p->y * m->_22 + p->z * m->_32 + m->_42;
    r.z = p->x * m->_13 + p->y * m->_23 + p->z * m->_33 + m->_43;
    *out = r;
}

// Reads the angles back from the entries matFromAnglesPosition writes: _32 is -sin(pitch), while
// _31 / _33 and _12 / _22 are the tangents of yaw and roll. Pitch comes back within a quarter turn
// either way, so a matrix built with a larger one yields a different but equivalent triple.
void matGetAngles(const gfxMatrix *m, float *yaw, float *pitch, float *roll)
{
    double s = -m->_32;
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    if (s > 1)
        s = 1;
    if (s < -1)
        s = -1;
    *yaw = (float)atan2((double)m->_31, (double)m->_33);
    *pitch = (float)asin(s);
    *roll = (float)atan2((double)m->_12, (double)m->_22);
}

// Builds a left-handed view matrix: the axes fill the columns, and the fourth row moves the eye to
// the origin. From eye (0, 0, -5) to a target at the origin with up (0, 1, 0), z is (0, 0, 1), x
// is (1, 0, 0) and _43 is 5, so the target lands 5 units ahead.
bool matLookAt(gfxMatrix *out, const gfxVector *eye, const gfxVector *target, const gfxVector *up)
{
    gfxVector z, x, y;
    vecSubtract(eye, target, &z);
    float len = sqrtf(z.x * z.x + z.y * z.y + z.z * z.z);
    if (len >= 1e-7f)
        z.x /= len, z.y /= len, z.z /= len;
    vecCross(up, &z, &x);
    len = sqrtf(x.x * x.x + x.y * x.y + x.z * x.z);
    if (len >= 1e-7f)
        x.x /= len, x.y /= len, x.z /= len;
    vecCross(&z, &x, &y);
    out->_11 = x.x, out->_12 = y.x, out->_13 = z.x, out->_14 = 0;
    out->_21 = x.y, out->_22 = y.y, out->_23 = z.y, out->_24 = 0;
    out->_31 = x.z, out->_32 = y.z, out->_33 = z.z, out->_34 = 0;
    out->_41 = -(x.x * eye->x + x.y * eye->y + x.z * eye->z);
    out->_42 = -(y.x * eye->x + y.y * eye->y + y.z * eye->z);
    out->_43 = -(z.x * eye->x + z.y * eye->y + z.z * eye->z);
    out->_44 = 1;
    return true;
}

float matDeterminant(const gfxMatrix *m)
{
    return m->_11 * (m->_22 * m->_33 - m->_23 * m->_32) - m->_12 * (m->_21 * m->_33 - m->_23 * m->_31) +
           m->_13 * (m->_21 * m->_32 - m->_22 * m->_31);
}

// Inverts the 3 x 3 part by cofactors over the determinant, then sends the negated translation
// through that inverse: a scale of 2 with _41 = 10 gives 0.5 and -5. The fourth column is taken to
// be 0, 0, 0, 1 and is not read.
gfxMatrix *matInverse(const gfxMatrix *m, gfxMatrix *out)
{
    float det = matDeterminant(m);
    assert(det != 0.0f);
    float inv = 1.0f / det;
    gfxMatrix r;
    r._11 = (m->_22 * m->_33 - m->_23 * m->_32) * inv;
    r._12 = -(m->_12 * m->_33 - m->_13 * m->_32) * inv;
    r._13 = (m->_12 * m->_23 - m->_13 * m->_22) * inv;
    r._21 = -(m->_21 * m->_33 - m->_23 * m->_31) * inv;
    r._22 = (m->_11 * m->_33 - m->_13 * m->_31) * inv;
    r._23 = -(m->_11 * m->_23 - m->_13 * m->_21) * inv;
    r._31 = (m->_21 * m->_32 - m->_22 * m->_31) * inv;
    r._32 = -(m->_11 * m->_32 - m->_12 * m->_31) * inv;
    r._33 = (m->_11 * m->_22 - m->_12 * m->_21) * inv;
    r._14 = r._24 = r._34 = 0;
    r._44 = 1;
    float tx = m->_41, ty = m->_42, tz = m->_43;
    r._41 = -(tx * r._11 + ty * r._21 + tz * r._31);
    r._42 = -(tx * r._12 + ty * r._22 + tz * r._32);
    r._43 = -(tx * r._13 + ty * r._23 + tz * r._33);
    *out = r;
    return out;
}

void vecCross(const gfxVector *a, const gfxVector *b, gfxVector *out)
{
    gfxVector r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = r;
}

void vecNormalize(gfxVector *v)
{
    float len = sqrtf(v->x * v->x + v->y * v->y + v->z * v->z);
    v->x /= len;
    v->y /= len;
    v->z /= len;
}

// The result is b - a, the second argument minus the first; callers rely on this order for their
// directions.
void vecSubtract(const gfxVector *a, const gfxVector *b, gfxVector *out)
{
    gfxVector r = {b->x - a->x, b->y - a->y, b->z - a->z};
    *out = r;
}

float vecDistance(gfxVector a, gfxVector b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

bool vec4Equal(const float *a, const float *b)
{
    // The tolerance is absolute. Above 1, neighbouring floats lie further apart than 1e-7, so
    // there only identical values match.
    for (int i = 0; i < 4; i++)
        if (fabsf(a[i] - b[i]) > 1e-7f)
            return false;
    return true;
}

// Turns the opposite way to matRotationZ: (1, 0) by a quarter turn becomes (0, -1).
void rotate2D(float x, float y, float angle, float *outX, float *outY)
{
    float c = cosf(angle), s = sinf(angle);
    float rx = x * c + y * s, ry = y * c - x * s;
    *outX = rx;
    *outY = ry;
}

static float Dot(const gfxVector &a, const gfxVector &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool rayTriangleIntersect(const gfxVector *origin, const gfxVector *direction, const gfxVector *a,
                          const gfxVector *b, const gfxVector *c, gfxVector *outHit, float *outDistance)
{
    gfxVector e1, e2, n, ao;
    vecSubtract(a, b, &e1);
    vecSubtract(a, c, &e2);
    vecCross(&e1, &e2, &n);
    float d = Dot(*direction, n);
    // The normal is not of unit length, so this limit for a parallel ray depends on the triangle's
    // size and the direction's length too. Either sign of d passes, so both faces can be hit.
    if (fabsf(d) < 0.0001f)
        return false;
    vecSubtract(a, origin, &ao);   // origin - a
    float s = -Dot(n, ao) / d;
    if (s < 0)
        return false;
    gfxVector hit = {origin->x + s * direction->x, origin->y + s * direction->y, origin->z + s * direction->z};
    // Written before the inside test, so outHit may hold the point on the plane even when the
    // result is false; outDistance is set on a hit only.
    if (outHit)
        *outHit = hit;
    gfxVector w;
    vecSubtract(a, &hit, &w);
    float aa = Dot(e1, e1), bb = Dot(e1, e2), cc = Dot(e2, e2), p = Dot(w, e1), q = Dot(w, e2);
    float den = bb * bb - aa * cc;
    // u and v are the shares of e1 and e2 that lead from a to the hit. Both must be at least 0 and
    // their sum at most 1: u = 0.75 with v = 0.5 lies outside.
    float u = (bb * q - cc * p) / den;
    if (u < 0 || u > 1)
        return false;
    float v = (bb * p - aa * q) / den;
    if (v < 0 || u + v > 1)
        return false;
    if (outDistance)
        *outDistance = vecDistance(*origin, hit);
    return true;
}

// Tests the discriminant of the line-sphere equation, so touching counts, and so does a sphere
// behind the origin. For radius 1 at the origin and a ray from (0, 0, -5) along +Z it is 100 - 4 *
// 24 = 4, a hit; from (2, 0, -5) it is 100 - 4 * 28 = -12, a miss.
bool raySphereHit(const gfxVector *origin, const gfxVector *direction, const gfxVector *centre, float radius)
{
    gfxVector oc = {origin->x - centre->x, origin->y - centre->y, origin->z - centre->z};
    float b = 2 * Dot(*direction, oc);
    return b * b - 4 * Dot(*direction, *direction) * (Dot(oc, oc) - radius * radius) >= 0;
}
