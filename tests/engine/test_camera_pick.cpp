// Cameras: the pick ray through the projected pixel of a point passes the
// point, a marker drawn there reads back at that pixel, segments clip.
#include <gtest/gtest.h>

#include <random>

#include "engine_support.h"
#include "platform/plat_inputscript.h"

using namespace enginetest;

namespace {
// Checks that projecting a point and picking through a pixel undo one another, on a frame of 1024
// by 768. A point is projected to a pixel, the pixel is turned back into a ray that must pass the
// point, and a square drawn at the point must show up at that pixel. The frame callback takes no
// argument, so the test leaves the point in marker before it calls gfxFrame. The tests share the
// device and the two global cameras, so they set the defaults before placing or reading a camera.
gfxVector marker;
bool DrawMarker()
{
    gfxApplyCamera(&gfxMainCamera);
    gfxDevice->SetRenderState(D3DRS_LIGHTING, 0);
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    gfxMatrix world;
    // The corners below are offsets from the marker, so this matrix alone puts the square in its
    // place.
    matTranslation(&world, marker.x, marker.y, marker.z);
    gfxDevice->SetTransform(D3DTS_WORLD, &world);
    // a small camera-facing square: along the camera's right and up rows
    const gfxMatrix &r = gfxMainCamera.rotation;
    float dist = vecDistance(marker, gfxMainCamera.eye);
    // This is half the side, since the corners run from -1 to 1. Growing it with the distance
    // keeps the square about the same size on screen for near and far points.
    float s = dist * 0.004f;   // about 3 pixels across
    struct V {
        float x, y, z;
        uint32_t c;
    } v[4];
    // Strip order: the two triangles share the edge from the second corner to the third, so
    // swapping rows would tear the square.
    float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; i++) {
        float a = corners[i][0] * s, b = corners[i][1] * s;
        v[i] = {a * r._11 + b * r._21, a * r._12 + b * r._22, a * r._13 + b * r._23, 0xFFFF00FF};
    }
    gfxSetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V));
    // The states are put back because later draws on the shared device would otherwise inherit the
    // marker's world matrix, missing light and missing culling.
    gfxMatrix id;
    matIdentity(&id);
    gfxDevice->SetTransform(D3DTS_WORLD, &id);
    gfxDevice->SetRenderState(D3DRS_LIGHTING, 1);
    gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    return true;
}
} // namespace

TEST(CameraPick, APickRayThroughAProjectedPointPassesThePoint)
{
    ASSERT_TRUE(TestDevice());
    gfxSetDefaults(1, false);
    ASSERT_TRUE(gfxSetCamera(&gfxMainCamera, 10, 25, -30, 2, 0, 5));
    // The fixed seed repeats the same points from run to run, so a failing index can be looked up
    // again.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-15, 15);
    int tested = 0;
    for (int i = 0; i < 40 && tested < 12; i++) {
        gfxVector p = {2 + u(rng), u(rng) / 3, 5 + u(rng)}, s;
        // Points near the border are skipped so that the marker lies wholly on the frame. At most
        // 40 tries are made for 12 points, and the count checked after the loop stops the test
        // from passing with nearly all of them skipped.
        if (!gfxProjectPoint(&gfxMainCamera, &p, &s) || s.x < 5 || s.y < 5 || s.x > 1018 || s.y > 762)
            continue;
        tested++;
        // the cursor on that pixel, as the platform reports it
        int px = (int)std::lround(s.x), py = (int)std::lround(s.y);
        gfxVector o, d;
        ASSERT_TRUE(gfxPickRayAt((float)px, (float)py, 1024, 768, &o, &d));
        // distance of p from the ray's line
        gfxVector op = {p.x - o.x, p.y - o.y, p.z - o.z}, cr;
        vecCross(&op, &d, &cr);
        float dd = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The length of the cross product over the length of d is the distance from the line, so d
        // need not be a unit vector here.
        float off = std::sqrt(cr.x * cr.x + cr.y * cr.y + cr.z * cr.z) / dd;
        // Rounding to a whole pixel turns the ray by up to half a pixel, an error that grows with
        // distance, hence a tolerance relative to it.
        EXPECT_LT(off, 1e-3f * vecDistance(o, p)) << i;
        // a marker drawn at p reads back at its pixel
        marker = p;
        gfxFrame(0xFF000000, DrawMarker, nullptr);
        Frame f = ReadFrame();
        EXPECT_EQ(Hex(f.at((int)s.x, (int)s.y)), "FFFF00FF") << s.x << "," << s.y;
    }
    EXPECT_GE(tested, 8);
    // the centre of the client area gives the camera's forward direction
    gfxVector o, d;
    // The direction is compared component by component with the rotation's third row, so here it
    // must have unit length too.
    gfxPickRayAt(512, 384, 1024, 768, &o, &d);
    EXPECT_NEAR(d.x, gfxMainCamera.rotation._31, 1e-6);
    EXPECT_NEAR(d.y, gfxMainCamera.rotation._32, 1e-6);
    EXPECT_NEAR(d.z, gfxMainCamera.rotation._33, 1e-6);
    EXPECT_EQ(o.x, 10.0f);
    // gfxPickRay reads the cursor the platform last saw
    gfxPickRay(&o, &d);
    // The origin is the eye wherever the cursor stands, while the direction would depend on the
    // cursor and is left unchecked.
    EXPECT_EQ(o.y, 25.0f);
}

TEST(CameraPick, PointsBehindAndSegmentClipping)
{
    ASSERT_TRUE(TestDevice());
    gfxSetDefaults(1, false);   // eye (0, 0, -2) looking along +z
    gfxVector behind = {0, 0, -5}, out;
    EXPECT_FALSE(gfxProjectPoint(&gfxMainCamera, &behind, &out));
    EXPECT_LT(out.z, 0);
    gfxVector centre = {0, 0, 3};
    EXPECT_TRUE(gfxProjectPoint(&gfxMainCamera, &centre, &out));
    EXPECT_NEAR(out.x, 512, 1e-3);
    EXPECT_NEAR(out.y, 384, 1e-3);

    struct Case {
        const char *name;
        gfxVector a, b;
        bool visible;
    } cases[] = {
        {"one end behind the near plane", {0, 0, -3}, {0, 0, 10}, true},
        {"wholly left", {-100, 0, 5}, {-50, 1, 10}, false},
        {"wholly behind", {0, 0, -3}, {1, 0, -10}, false},
        {"crossing two planes", {-100, -1, 10}, {100, 2, 10}, true},
        {"inside", {0, 0, 5}, {1, 1, 6}, true},
    };
    for (const Case &c : cases) {
        gfxVector s0, s1;
        bool got = gfxProjectSegment(&gfxMainCamera, &c.a, &c.b, &s0, &s1);
        EXPECT_EQ(got, c.visible) << c.name;
        if (!got)
            continue;
        for (const gfxVector &s : {s0, s1}) {
            // A clipped end lies on the edge of the view, where rounding may push it slightly
            // outside, so half a pixel is allowed.
            EXPECT_GE(s.x, -0.5f) << c.name;
            EXPECT_LE(s.x, 1024.5f) << c.name;
            EXPECT_GE(s.y, -0.5f) << c.name;
            EXPECT_LE(s.y, 768.5f) << c.name;
            EXPECT_GE(s.z, -1e-3f) << c.name;
        }
    }
    // the end behind the near plane lands on it: depth about 0
    gfxVector s0, s1;
    gfxVector a = {0, 0, -3}, b = {0, 0, 10};
    ASSERT_TRUE(gfxProjectSegment(&gfxMainCamera, &a, &b, &s0, &s1));
    EXPECT_NEAR(s0.z, 0, 1e-3);
    // the clip steps on their own
    gfxVector p0 = {0, 0, 0}, p1 = {0, 0, 4};
    // Both steps move an end in place and work on the result of the one before: 0..4 becomes 1..4,
    // then 1..3.
    EXPECT_TRUE(clipSegmentNear(&p0, &p1, 1));
    EXPECT_FLOAT_EQ(p0.z, 1);
    EXPECT_TRUE(clipSegmentFar(&p0, &p1, 3));
    EXPECT_FLOAT_EQ(p1.z, 3);
    // Both ends lie on the side the normal points away from, at -1 and -2, so nothing of the
    // segment is left.
    gfxVector n = {1, 0, 0}, q0 = {-1, 0, 0}, q1 = {-2, 0, 0};
    EXPECT_FALSE(clipSegmentPlane(&q0, &q1, &n));
}

TEST(CameraPick, TheInsetCameraAndTheKeepFlag)
{
    ASSERT_TRUE(TestDevice());
    gfxSetDefaults(2, false);
    EXPECT_EQ(gfxSecondCamera.viewport.Width, 100u);
    EXPECT_EQ(gfxMainCamera.viewport.Width, 800u);
    gfxSetDefaults(1, false);
    EXPECT_EQ(gfxSecondCamera.viewport.X, 50u);
    EXPECT_EQ(gfxSecondCamera.viewport.Y, 150u);
    EXPECT_EQ(gfxSecondCamera.viewport.Width, 150u);
    // The expected value is the cotangent of half the angle: 0.2617994 radians is 15 degrees,
    // which gives about 7.6.
    EXPECT_NEAR(gfxSecondCamera.projection._11, 1 / std::tan(0.2617994f / 2), 1e-5);
    EXPECT_EQ(gfxMainCamera.farDist, 1000000.0f);
    EXPECT_FALSE(gfxSetDefaults(3, false));
    EXPECT_TRUE(gfxApplyCamera(&gfxSecondCamera));
    EXPECT_EQ(gfxCurrentCamera, &gfxSecondCamera);
    // A zeroed camera must be refused both when applied and when placed.
    gfxCamera invalid = {};
    EXPECT_FALSE(gfxApplyCamera(&invalid));
    EXPECT_FALSE(gfxSetCamera(&invalid, 0, 0, 0, 1, 1, 1));
    gfxApplyCamera(&gfxMainCamera);
}
