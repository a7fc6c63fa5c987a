// Matrix and vector math: angle round trips, the two builders, inverse,
// aliasing, look-at and the ray tests.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/gfx_math.h"

namespace {
// Compares entry by entry and prints the row and column of a mismatch. A tolerance of 0 demands
// equal values, which the aliasing and translation checks rely on.
void ExpectMatrixNear(const gfxMatrix &a, const gfxMatrix &b, float tol)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}
} // namespace

TEST(Math, AnglesRoundTripAndBothBuildersAgree)
{
    const float pi = 3.14159265f;
    // Yaw stays 1e-3 inside plus or minus pi, where the angle would wrap to the other sign. Pitch
    // stops 1e-2 short of a quarter turn, because at exactly pi / 2 yaw and roll turn about the
    // same axis and can't be told apart.
    struct Angles {
        float yaw, pitch, roll;
    } cases[] = {{0.3f, -0.2f, 0.1f}, {0, 0, 0}, {pi - 1e-3f, 0.4f, -0.7f}, {-pi + 1e-3f, -0.3f, 2.5f},
                 {1.0f, pi / 2 - 1e-2f, 0.2f}, {-2.0f, -(pi / 2 - 1e-2f), -0.5f}};
    for (const Angles &a : cases) {
        gfxMatrix m1, m2;
        matFromAnglesPosition(&m1, 1, 2, 3, a.yaw, a.pitch, a.roll);
        matFromPositionAngles(&m2, 1, 2, 3, a.yaw, a.pitch, a.roll);
        ExpectMatrixNear(m1, m2, 1e-6f);
        float y, p, r;
        matGetAngles(&m1, &y, &p, &r);
        // The steep cases shrink the cosine of pitch to about 0.01, which magnifies rounding in
        // the recovered angles, hence the loose bound. The moderate angles after the loop are held
        // to 1e-6.
        EXPECT_NEAR(y, a.yaw, 2e-3) << a.yaw;
        EXPECT_NEAR(p, a.pitch, 2e-3) << a.pitch;
        EXPECT_NEAR(r, a.roll, 2e-3) << a.roll;
        EXPECT_EQ(m1._41, 1.0f);
        EXPECT_EQ(m1._44, 1.0f);
    }
    gfxMatrix m;
    matFromAnglesPosition(&m, 0, 0, 0, 0.3f, -0.2f, 0.1f);
    float y, p, r;
    matGetAngles(&m, &y, &p, &r);
    EXPECT_NEAR(y, 0.3f, 1e-6);
    EXPECT_NEAR(p, -0.2f, 1e-6);
    EXPECT_NEAR(r, 0.1f, 1e-6);
}

TEST(Math, InverseAliasingAndTransforms)
{
    // The fixed seed repeats the same matrices on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3, 3);
    gfxMatrix id;
    matIdentity(&id);
    for (int i = 0; i < 50; i++) {
        gfxMatrix m, inv, prod, scale;
        // Dividing by 3 keeps pitch within one radian, clear of the quarter turn.
        matFromAnglesPosition(&m, u(rng), u(rng), u(rng), u(rng), u(rng) / 3, u(rng));
        matIdentity(&scale);
        // Uneven scaling means a transposed rotation would not pass as the inverse. The
        // determinant is 1.5 * 0.5 * 2 = 1.5, so the matrix can be inverted.
        scale._11 = 1.5f, scale._22 = 0.5f, scale._33 = 2.0f;
        matMultiply(&scale, &m, &m);
        matInverse(&m, &inv);
        matMultiply(&inv, &m, &prod);
        ExpectMatrixNear(prod, id, 1e-4f);
        // aliasing: out may be either input
        gfxMatrix a = m, b = inv, sep;
        matMultiply(&a, &b, &sep);
        matMultiply(&a, &b, &a);
        ExpectMatrixNear(a, sep, 0);
        // The previous call overwrote a, so it is restored before the second input is tried as the
        // output.
        a = m;
        matMultiply(&a, &b, &b);
        ExpectMatrixNear(b, sep, 0);
    }
    gfxMatrix t, ti;
    matTranslation(&t, 1, -2, 3);
    matInverse(&t, &ti);
    gfxMatrix want;
    matTranslation(&want, -1, 2, -3);
    ExpectMatrixNear(ti, want, 0);
    gfxVector p = {1, 1, 1}, out;
    matTransformPoint(&p, &t, &out);
    EXPECT_EQ(out.x, 2.0f);
    EXPECT_EQ(out.y, -1.0f);
    EXPECT_EQ(out.z, 4.0f);
    gfxVector a = {1, 2, 3}, b = {4, 6, 3}, d;
    vecSubtract(&a, &b, &d);   // b - a
    EXPECT_EQ(d.x, 3.0f);
    EXPECT_EQ(d.y, 4.0f);
    // The difference is (3, 4, 0), so the distance is sqrt(9 + 16) = 5.
    EXPECT_EQ(vecDistance(a, b), 5.0f);
    float rx, ry;
    // A positive quarter turn takes +x to -y, which pins the direction of rotation.
    rotate2D(1, 0, 3.14159265f / 2, &rx, &ry);
    EXPECT_NEAR(rx, 0, 1e-6);
    EXPECT_NEAR(ry, -1, 1e-6);
    float f1[4] = {1, 2, 3, 4}, f2[4] = {1, 2, 3, 4 + 5e-8f}, f3[4] = {1, 2, 3, 4.001f};
    EXPECT_TRUE(vec4Equal(f1, f2));
    EXPECT_FALSE(vec4Equal(f1, f3));
}

TEST(Math, LookAt)
{
    gfxVector eye = {1, 2, -5}, target = {4, -2, 7}, up = {0, 1, 0}, out;
    gfxMatrix v;
    EXPECT_TRUE(matLookAt(&v, &eye, &target, &up));
    matTransformPoint(&target, &v, &out);
    EXPECT_NEAR(out.x, 0, 1e-5);
    EXPECT_NEAR(out.y, 0, 1e-5);
    // The target lies (3, -4, 12) from the eye, and sqrt(9 + 16 + 144) = 13, so it must land at
    // (0, 0, 13): straight ahead, with depth growing along +z.
    EXPECT_NEAR(out.z, vecDistance(eye, target), 1e-5);
    matTransformPoint(&eye, &v, &out);
    EXPECT_NEAR(out.z, 0, 1e-5);
    // eye on the target: no division by zero
    EXPECT_TRUE(matLookAt(&v, &eye, &eye, &up));
    for (int i = 0; i < 16; i++)
        EXPECT_FALSE(std::isnan((&v._11)[i])) << i;
    // The third column holds the viewing direction. With no direction to normalise it stays zero,
    // while the call still reports success.
    EXPECT_EQ(v._13, 0.0f);
    EXPECT_EQ(v._23, 0.0f);
    EXPECT_EQ(v._33, 0.0f);
}

TEST(Math, RayTriangleAndSphereTable)
{
    // The triangle lies in the plane z = 0 and covers x >= 0, y >= 0, x + y <= 1. The point (0.8,
    // 0.8) sums to 1.6 and misses.
    gfxVector a = {0, 0, 0}, b = {1, 0, 0}, c = {0, 1, 0};
    struct Case {
        const char *name;
        gfxVector origin, dir;
        bool hit;
        // Measured as a length, not in multiples of dir. The slanted ray reaches the plane after
        // one dir, whose length is sqrt(0.01 + 1), so sqrt(1.01) is expected rather than 1.
        float distance;
    } cases[] = {
        {"inside", {0.25f, 0.25f, -2}, {0, 0, 1}, true, 2},
        {"on an edge", {0.5f, 0, -1}, {0, 0, 1}, true, 1},
        {"on a corner", {0, 0, -3}, {0, 0, 1}, true, 3},
        {"outside", {0.8f, 0.8f, -1}, {0, 0, 1}, false, 0},
        {"parallel", {0.25f, 0.25f, -1}, {1, 0, 0.00005f}, false, 0},
        {"behind", {0.25f, 0.25f, 1}, {0, 0, 1}, false, 0},
        {"slanted", {0.25f, 0.25f, -1}, {0, 0.1f, 1}, true, std::sqrt(1.01f)},
    };
    for (const Case &k : cases) {
        gfxVector hit;
        float dist = -1;
        bool got = rayTriangleIntersect(&k.origin, &k.dir, &a, &b, &c, &hit, &dist);
        EXPECT_EQ(got, k.hit) << k.name;
        if (k.hit) {
            EXPECT_NEAR(dist, k.distance, 1e-5) << k.name;
            EXPECT_NEAR(hit.z, 0, 1e-6) << k.name;
        }
    }
    // The ray runs along the z axis, so a centre 0.5 off the axis is within the radius of 1 and a
    // centre 2 off is not.
    gfxVector o = {0, 0, -5}, d = {0, 0, 1}, centre = {0.5f, 0, 0};
    EXPECT_TRUE(raySphereHit(&o, &d, &centre, 1));
    centre = {2, 0, 0};
    EXPECT_FALSE(raySphereHit(&o, &d, &centre, 1));
    centre = {0, 0, -10};   // behind: the side is not checked
    EXPECT_TRUE(raySphereHit(&o, &d, &centre, 1));
}
