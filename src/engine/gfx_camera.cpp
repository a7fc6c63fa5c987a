/*
 * Keeps the view, projection and side planes of two cameras, sends them to the device, and maps
 * world points and segments to pixels and mouse positions back to rays. gfxSetDefaults comes
 * first: it marks both cameras valid, which gfxSetCamera and gfxApplyCamera require. Segments are
 * clipped in camera space with the planes gfxSetProjection derives, while picking reads the main
 * camera's projection and rotation. A change to a camera's eye or target therefore has to go
 * through a function that rebuilds the matrices.
 */
#include "engine/gfx_camera.h"

#include <cmath>
#include <cstring>

#include "engine/gfx.h"
#include "platform/plat_window.h"
#include "base/fatal.h"

gfxCamera gfxMainCamera;
gfxCamera gfxSecondCamera;
gfxCamera *gfxCurrentCamera = nullptr;

// The inverse of the view turns camera directions into world directions. Its translation is
// cleared because gfxPickRayAt adds the eye separately.
static void RebuildRotation(gfxCamera *c)
{
    matInverse(&c->view, &c->rotation);
    c->rotation._41 = c->rotation._42 = c->rotation._43 = 0;
}

static gfxVector Normalised(float x, float y, float z)
{
    gfxVector v = {x, y, z};
    vecNormalize(&v);
    return v;
}

// farDist must differ from nearDist, or the depth terms divide by zero. Depth runs from 0 at
// nearDist to 1 at farDist after division by w, which is the camera-space z.
void gfxSetProjection(gfxCamera *camera, float nearDist, float farDist, float fov, float aspect)
{
    if (nearDist < 0)
        FatalError("0", "vostMATH", 196);
    gfxMatrix &p = camera->projection;
    memset(&p, 0, sizeof p);
    p._11 = 1.0f / tanf(fov / 2);
    // The aspect scales the angle, not its tangent: fov 0.7853982 with aspect 0.75 gives about
    // 2.414 for _11 and 3.297 for _22.
    p._22 = 1.0f / tanf(fov * aspect / 2);
    p._33 = farDist / (farDist - nearDist);
    p._34 = 1;
    p._43 = -nearDist * farDist / (farDist - nearDist);
    p._44 = 0;
    float h = p._11, v = p._22;
    // Side planes pass through the eye, so a normal is enough. h * x + z >= 0 is the same as a
    // projected x of at least -1; the others bound x at 1, y at 1 and y at -1, in that order.
    camera->planes[0] = Normalised(h, 0, 1);
    camera->planes[1] = Normalised(-h, 0, 1);
    camera->planes[2] = Normalised(0, -v, 1);
    camera->planes[3] = Normalised(0, v, 1);
    camera->nearDist = nearDist;
    camera->farDist = farDist;
}

// Mode 1 is 1024 x 768 and mode 2 is 800 x 600. With keepCamera the eye, target and up vectors
// survive while the matrices are rebuilt from them, so they must already hold a usable position:
// the globals start as zeros.
bool gfxSetDefaults(int displayMode, bool keepCamera)
{
    if (!gfxDevice || (displayMode != 1 && displayMode != 2))
        return false;
    gfxMatrix id;
    matIdentity(&id);
    gfxDevice->SetTransform(D3DTS_WORLD, &id);
    gfxCamera *cams[2] = {&gfxSecondCamera, &gfxMainCamera};
    for (gfxCamera *c : cams) {
        if (!keepCamera) {
            c->eye = {0, 0, -2};
            c->target = {0, 0, 0};
            c->up = {0, 1, 0};
        }
        matLookAt(&c->view, &c->eye, &c->target, &c->up);
        RebuildRotation(c);
        c->valid = 1;
        c->displayMode = displayMode;
        if (c == &gfxSecondCamera) {
            DWORD size = displayMode == 1 ? 150 : 100;
            c->viewport = {50, 150, size, size, 0.0f, 1.0f};
            gfxSetProjection(c, 0.5f, 1000.0f, 0.2617994f, 0.75f);
        } else {
            // The main camera's matrices go to the device here; the inset camera's wait for
            // gfxApplyCamera.
            gfxDevice->SetTransform(D3DTS_VIEW, &c->view);
            c->viewport = {0, 0, displayMode == 1 ? 1024u : 800u, displayMode == 1 ? 768u : 600u, 0.0f, 1.0f};
            gfxSetProjection(c, 0.5f, 1000000.0f, 0.7853982f, 0.75f);
            gfxDevice->SetTransform(D3DTS_PROJECTION, &c->projection);
        }
    }
    return true;
}

bool gfxSetCamera(gfxCamera *camera, float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                  float targetZ)
{
    if (!camera || !camera->valid)
        return false;
    camera->eye = {eyeX, eyeY, eyeZ};
    camera->target = {targetX, targetY, targetZ};
    matLookAt(&camera->view, &camera->eye, &camera->target, &camera->up);
    if (!gfxDevice || D3D_FAILED(gfxDevice->SetTransform(D3DTS_VIEW, &gfxMainCamera.view)))
        return false;
    RebuildRotation(camera);
    return true;
}

bool gfxApplyCamera(gfxCamera *camera)
{
    if (!camera || !camera->valid || !gfxDevice)
        return false;
    if (D3D_FAILED(gfxDevice->SetTransform(D3DTS_VIEW, &camera->view)))
        FatalError("0", "vostGFX", 1795);
    if (D3D_FAILED(gfxDevice->SetTransform(D3DTS_PROJECTION, &camera->projection)))
        FatalError("0", "vostGFX", 1798);
    // In a window the device keeps its own viewport, and gfxProjectPoint corrects y for that.
    if (!gfxPresentParams.Windowed && D3D_FAILED(gfxDevice->SetViewport(&camera->viewport)))
        FatalError("0", "vostGFX", 1806);
    gfxCurrentCamera = camera;
    return true;
}

// The device's viewport height: the whole back buffer when windowed.
static float DeviceViewportHeight()
{
    D3DVIEWPORT9 vp;
    if (gfxDevice && D3D_SUCCEEDED(gfxDevice->GetViewport(&vp)) && vp.Height)
        return (float)vp.Height;
    return 768.0f;
}

// x and y count from the viewport's corner, since its X and Y are not added. The depth stays
// undivided by w and so grows with distance: with the main camera's defaults a point 10 units
// ahead gives about 9.5.
bool gfxProjectPoint(const gfxCamera *camera, const gfxVector *point, gfxVector *out)
{
    if (!camera || !point || !out)
        return false;
    gfxMatrix m;
    matMultiply(&camera->view, &camera->projection, &m);
    gfxVector q;
    matTransformPoint(point, &m, &q);
    float w = point->x * m._14 + point->y * m._24 + point->z * m._34 + m._44;
    float width = (float)camera->viewport.Width, height = (float)camera->viewport.Height;
    // Maps -1 ... 1 to 0 ... width, so 0 lands on 512 of 1024; y is negated because pixels count
    // downwards.
    out->x = q.x / w * width / 2 + width / 2;
    out->y = -q.y / w * height / 2 + height / 2;
    if (gfxPresentParams.Windowed) {
        float bb = gfxPresentParams.BackBufferHeight ? (float)gfxPresentParams.BackBufferHeight : 768.0f;
        out->y *= bb / DeviceViewportHeight();
    }
    out->z = q.z;
    return q.z >= 0;
}

// d0 and d1 are signed distances, positive inside. A segment lying in the plane is rejected when
// side is set and kept otherwise.
static bool ClipBy(gfxVector *p0, gfxVector *p1, float d0, float d1, bool side)
{
    if (side ? (d0 <= 0 && d1 <= 0) : (d0 < 0 && d1 <= 0))
        return false;
    if (d0 >= 0 && d1 >= 0)
        return true;
    gfxVector a = *p0, b = *p1;
    if (d1 < 0) {
        // The ends lie on different sides here, so the divisor is positive. d0 = 3 and d1 = -1
        // give t = 0.75: p1 moves to three quarters of the way from p0.
        float t = d0 / (d0 - d1);
        *p1 = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    } else {
        float t = d1 / (d1 - d0);
        *p0 = {b.x + (a.x - b.x) * t, b.y + (a.y - b.y) * t, b.z + (a.z - b.z) * t};
    }
    return true;
}

bool clipSegmentNear(gfxVector *p0, gfxVector *p1, float nearDist)
{
    return ClipBy(p0, p1, p0->z - nearDist, p1->z - nearDist, false);
}

bool clipSegmentFar(gfxVector *p0, gfxVector *p1, float farDist)
{
    // Measured back from the far plane, so that inside is again positive.
    return ClipBy(p0, p1, farDist - p0->z, farDist - p1->z, false);
}

bool clipSegmentPlane(gfxVector *p0, gfxVector *p1, const gfxVector *n)
{
    float d0 = n->x * p0->x + n->y * p0->y + n->z * p0->z;
    float d1 = n->x * p1->x + n->y * p1->y + n->z * p1->z;
    return ClipBy(p0, p1, d0, d1, true);
}

bool gfxProjectSegment(const gfxCamera *camera, const gfxVector *p0, const gfxVector *p1, gfxVector *out0,
                       gfxVector *out1)
{
    if (!camera || !p0 || !p1 || !out0 || !out1)
        return false;
    gfxVector a, b;
    matTransformPoint(p0, &camera->view, &a);
    matTransformPoint(p1, &camera->view, &b);
    if (!clipSegmentNear(&a, &b, camera->nearDist) || !clipSegmentFar(&a, &b, camera->farDist))
        return false;
    static const int order[4] = {2, 3, 0, 1};
    for (int i : order)
        if (!clipSegmentPlane(&a, &b, &camera->planes[i]))
            return false;
    // gfxProjectPoint starts from world space, so the clipped ends are taken back there first. The
    // outputs are untouched when clipping rejects the segment.
    gfxMatrix inv;
    matInverse(&camera->view, &inv);
    gfxVector wa, wb;
    matTransformPoint(&a, &inv, &wa);
    matTransformPoint(&b, &inv, &wb);
    gfxProjectPoint(camera, &wa, out0);
    gfxProjectPoint(camera, &wb, out1);
    return true;
}

bool gfxPickRayAt(float mouseX, float mouseY, float width, float height, gfxVector *outOrigin,
                  gfxVector *outDirection)
{
    const gfxCamera &c = gfxMainCamera;
    if (width <= 0 || height <= 0)
        width = 1024, height = 768;
    // Undoes the projection at camera depth 1: the centre gives 0, and the right edge gives 1 /
    // _11, about 0.414 with the default field of view.
    float a = (2 * mouseX / width - 1) / c.projection._11;
    float b = -(2 * mouseY / height - 1) / c.projection._22;
    const gfxMatrix &r = c.rotation;
    // The direction is not normalised; its forward part is 1, so its length grows towards the
    // screen's edges.
    outDirection->x = a * r._11 + b * r._21 + r._31;
    outDirection->y = a * r._12 + b * r._22 + r._32;
    outDirection->z = a * r._13 + b * r._23 + r._33;
    *outOrigin = c.eye;
    return true;
}

bool gfxPickRay(gfxVector *outOrigin, gfxVector *outDirection)
{
    // the client area of the game window and the cursor in it
    int w = 0, h = 0, x = 0, y = 0;
    // Without a window the size stays 0 and gfxPickRayAt falls back to 1024 x 768.
    PlatHwnd window = PlatGetGameWindow();
    if (window)
        PlatGetClientSize(window, &w, &h);
    PlatGetMousePosition(&x, &y);
    return gfxPickRayAt((float)x, (float)y, (float)w, (float)h, outOrigin, outDirection);
}
