// Images and the draw context.
#include "hmui/image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/resource.h"
#include "base/textstr.h"
#include "engine/gfx.h"
#include "engine/gfx_font.h"
#include "engine/gfx_screen_draw.h"
#include "engine/gfx_texture.h"
#include "hmui/font.h"
#include "hmui/imagecache.h"
#include "hmui/ui_manager.h"
#include "platform/plat_file.h"

// Draws pictures, text areas and lines as screen-space triangle strips. An init method sets the
// kind and gets the texture and vertex buffer, setPosition and crop write the quad, and draw
// applies the shared state block and, for a clipped context, rewrites the quad and puts it back
// afterwards. The init methods count on the field values that setDefaults leaves. Textures and the
// state block are stamped with texGeneration(), which tells those of the current device from those
// lost in a device restore; after one, createStateBlock and restore make them anew.
static const char *IMAGE_SOURCE = "image";
static uint32_t imageSerial = 0;
static int32_t textImageCounter = 0;
static IDirect3DStateBlock9 *stateBlock = nullptr;
static int stateGeneration = -1;

// Null when there is no device or the block was made under an earlier generation; draw then
// returns without drawing.
IDirect3DStateBlock9 *uiStateBlock()
{
    return gfxDevice && stateGeneration == texGeneration() ? stateBlock : nullptr;
}

// Leaves w and h untouched when the id is not live, so callers that ignore the result set them to
// 1 before dividing by them.
static bool TextureSize(int32_t id, int *w, int *h)
{
    if (!texIsLive(id))
        return false;
    return texGetSize(id, w, h);
}

// Lets go of the image's texture when it belongs to the current bank; a
// device restore took the old bank's textures away already.
static void DropTexture(HMUIImage *im)
{
    if (im->textureId >= 0 && im->textureGeneration == texGeneration() && texIsLive(im->textureId)) {
        // A text image's texture came from the image cache, so it goes back through the cache
        // rather than being released directly.
        if (im->kind == HMUI_IMAGE_TEXT_TYPE)
            imageCacheDeleteTexture(im->textureId);
        else
            texRelease(im->textureId);
    }
    // A second call finds a negative id and does nothing.
    im->textureId = -1;
}

[[noreturn]] static void ImageFatal(const char *line, int number)
{
    debugPrint("%s", line);
    FatalError("0", IMAGE_SOURCE, number);
}

void HMUIDrawContext::init()
{
    clipped = 0;
    srcOffsetX = srcOffsetY = 0;
    screenPt.x = screenPt.y = 0;
    width = height = 0;
    rect = uiManager.uiRect;
    uLeft = uRight = vTop = vBottom = 0;
}

// The result is ordered left, right, top, bottom, unlike the parameters. The rectangle
// 64,32,128,64 in a 256 by 128 texture gives 0.25, 0.5, 0.25, 0.5.
void pixelRectToUV(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height,
                   float out[4])
{
    out[0] = (float)left / (float)width;
    out[1] = (float)right / (float)width;
    out[2] = (float)top / (float)height;
    out[3] = (float)bottom / (float)height;
}

// Takes the same left, right, top, bottom order as pixelRectToUV. The casts drop the fraction, so
// 0.5 of a width of 25 gives 12.
void uvRectToPixels(const float uv[4], int32_t width, int32_t height, PlatRect *out)
{
    out->left = (int32_t)(uv[0] * width);
    out->right = (int32_t)(uv[1] * width);
    out->top = (int32_t)(uv[2] * height);
    out->bottom = (int32_t)(uv[3] * height);
}

void *HMUIImage::operator new(size_t size) { return uiAlloc(size); }
void HMUIImage::operator delete(void *block) { uiFree(block); }

void HMUIImage::setDefaults()
{
    // Pointers are wiped without being freed, so this is for a new image or one already released.
    memset(this, 0, sizeof *this);
    // Zero would pass for a real texture, as DropTexture and loadTexture accept ids from 0 up.
    textureId = -1;
    textureGeneration = -1;
    vertexBuffer = nullptr;
    uLeft = 0;
    uRight = 1;
    vTop = 0;
    vBottom = 1;
    colour = 0xFFFFFFFF;
    // Incremented before use, so the first serial is 1.
    serial = ++imageSerial;
}

// Divides by the size of the texture, not of the image, so the texture must be loaded first.
// Source columns 16 to 48 of a texture 128 wide give 0.125 to 0.375.
static void SetUVs(HMUIImage *im, const PlatRect &src)
{
    int tw = 1, th = 1;
    if (!TextureSize(im->textureId, &tw, &th))
        ImageFatal("HMUI: GFX failed to src texture size.\n", 119);
    im->uLeft = (float)src.left / tw;
    im->uRight = (float)src.right / tw;
    im->vTop = (float)src.top / th;
    im->vBottom = (float)src.bottom / th;
}

// The drawn size is the source rectangle's size, so the picture is not scaled. The order matters:
// SetUVs needs the loaded texture's size, and setPosition comes last because it writes the quad
// from the coordinates and buffer made before it.
void HMUIImage::init(const char *imageName, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t px,
                     int32_t py)
{
    kind = HMUI_IMAGE_QUAD_TYPE;
    name = textStrCopy(imageName);
    width = right - left;
    height = bottom - top;
    loadTexture();
    uiSetRect(left, top, right, bottom, &srcRect);
    initialSrcRect = srcRect;
    SetUVs(this, srcRect);
    setPosition(px, py);
}

// Like init, but the drawn size is given apart from the source rectangle, so a source 32 wide with
// w = 64 is stretched to double width.
void HMUIImage::initFromFile(const char *imageName, int32_t w, int32_t h, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int32_t px, int32_t py)
{
    kind = HMUI_IMAGE_QUAD_TYPE;
    name = textStrCopy(imageName);
    width = w;
    height = h;
    loadTexture();
    uiSetRect(left, top, right, bottom, &srcRect);
    initialSrcRect = srcRect;
    int tw, th;
    if (!TextureSize(textureId, &tw, &th))
        ImageFatal("HMUI: GFX failed to src texture size.\n", 92);
    SetUVs(this, srcRect);
    setPosition(px, py);
}

// The rectangle gives the area reserved in the image cache, while width and height follow the text
// itself. A null desc is allowed: the area is reserved but nothing is drawn into it until
// renderText.
void HMUIImage::initText(HMUITextDesc *desc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t px,
                         int32_t py)
{
    kind = HMUI_IMAGE_TEXT_TYPE;
    textDesc = desc;
    areaWidth = right - left;
    areaHeight = bottom - top;
    width = desc ? desc->width : 0;
    height = desc ? desc->height : 0;
    char label[32];
    snprintf(label, sizeof label, "Text %d", ++textImageCounter);
    name = textStrCopy(label);
    // Needs the area size set above, and supplies the vertex buffer that setPosition writes to.
    restoreText();
    setPosition(px, py);
}

void HMUIImage::initLines(int32_t count, const PlatPoint *pts, uint32_t lineColour, int32_t px, int32_t py,
                          int32_t lineKind)
{
    // The points stay relative to the image: drawing adds its position, so
    // lines follow their widget (adding it here as well moved them twice).
    kind = lineKind;
    colour = lineColour;
    x = px;
    y = py;
    // kind must already be set, because setLines refuses the other kinds and sizes the buffer by
    // it.
    setLines(count, pts, lineColour);
}

// Gives back the buffer, the texture, the name and the points. textDesc is not freed here, so the
// caller that passed it remains responsible for it.
void HMUIImage::release()
{
    gfxReleaseScreenBuffer(&vertexBuffer);
    DropTexture(this);
    if (name)
        uiFree(name), name = nullptr;
    if (points)
        uiFree(points), points = nullptr;
}

// Replaces textureId without releasing the old texture, so restore drops that one first. Failing
// to find the picture is fatal.
void HMUIImage::loadTexture()
{
    if (!name || !name[0])
        ImageFatal("HMUI: Invalid name for image\n", 279);
    // the resource archive first, then a loose file
    int id = TEXTURE_INVALID_ID;
    bool found = (_hmDirectoryLoaded && texLoadResource(name, HMUI_COLOUR_KEY, &id)) ||
                 texLoadFile(name, HMUI_COLOUR_KEY, &id);
    if (!found) {
        // Last try: let the platform layer resolve the name to a path, then load from there.
        char resolved[1024];
        found = PlatFileResolve(resolved, sizeof resolved, name) && texLoadFile(resolved, HMUI_COLOUR_KEY, &id);
    }
    if (!found) {
        debugPrint("HMUI: Cannot find texture: %s\n", name);
        FatalError("texture missing from the archive demo.HRF and the game folder (or not a readable image):",
                   name, 0);
    }
    OV_CHECK(id != TEXTURE_INVALID_ID && id >= 0, "textureId != TEXTURE_INVALID_ID", IMAGE_SOURCE, 295);
    textureId = id;
    // The stamp lets DropTexture see later whether this id still belongs to the current
    // generation.
    textureGeneration = texGeneration();
    createVertexBuffer();
}

void HMUIImage::createVertexBuffer()
{
    gfxReleaseScreenBuffer(&vertexBuffer);
    vertexBuffer = gfxCreateScreenBuffer(4);
    if (!vertexBuffer)
        ImageFatal("HMUI: Failed to create vertex buffer\n", 262);
}

// Replaces the points of a line image, keeping its own copy. pts must not be the image's own
// array, which is freed before the copy is made.
void HMUIImage::setLines(int32_t count, const PlatPoint *pts, uint32_t lineColour)
{
    if (kind != HMUI_IMAGE_LINES_TYPE && kind != HMUI_IMAGE_STRIP_TYPE)
        FatalError("0", IMAGE_SOURCE, 375);
    colour = lineColour;
    // The buffer was sized for the old number of points; with an equal count it is kept, since
    // draw rewrites its vertices anyway.
    if (count != pointCount)
        gfxReleaseScreenBuffer(&vertexBuffer);
    if (!vertexBuffer && count > 0) {
        // The lines kind takes two vertices a point, so 5 points need 10; the strip kind takes
        // one.
        vertexBuffer = gfxCreateScreenBuffer(count * (kind == HMUI_IMAGE_LINES_TYPE ? 2 : 1));
        if (!vertexBuffer)
            ImageFatal("HMUI: Failed to create vertex buffer\n", 397);
    }
    if (points)
        uiFree(points);
    // Room for at least one point, so an empty set does not ask for a block of zero bytes.
    points = (PlatPoint *)uiAlloc(sizeof(PlatPoint) * (size_t)(count > 0 ? count : 1));
    memcpy(points, pts, sizeof(PlatPoint) * (size_t)count);
    pointCount = count;
}

static void WriteQuad(HMUIImage *im)
{
    gfxScreenVertex *v = gfxLockScreenBuffer(im->vertexBuffer);
    if (!v)
        ImageFatal("HMUI: Failed to get a Vertex Buffer back from GFX\n", 668);
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up
    // with pixels. With x = 10 and a width of 32 the quad runs from 9.5 to 41.5.
    float l = im->x - 0.5f, t = im->y - 0.5f, r = im->x + im->width - 0.5f, b = im->y + im->height - 0.5f;
    // Top left, top right, bottom left, bottom right: as a strip this makes two triangles, the
    // first clockwise, which the block's D3DCULL_CCW keeps.
    v[0] = {l, t, 0, 1, im->colour, im->uLeft, im->vTop};
    v[1] = {r, t, 0, 1, im->colour, im->uRight, im->vTop};
    v[2] = {l, b, 0, 1, im->colour, im->uLeft, im->vBottom};
    v[3] = {r, b, 0, 1, im->colour, im->uRight, im->vBottom};
    gfxUnlockScreenBuffer(im->vertexBuffer);
}

void HMUIImage::setPosition(int32_t px, int32_t py)
{
    x = px;
    y = py;
    // Line images need no write here, because draw builds their vertices from x and y each time.
    // Without a buffer only the position is recorded.
    if (kind == HMUI_IMAGE_LINES_TYPE || kind == HMUI_IMAGE_STRIP_TYPE || !vertexBuffer)
        return;
    WriteQuad(this);
}

// Writes a quad trimmed by the given insets, which are in drawn pixels from each edge. Returns 1
// on success, -1 when no source is left and -2 when no drawn size is left; in both failures the
// quad is not rewritten.
int HMUIImage::crop(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int32_t sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    // The scale from drawn to source pixels is taken before either size changes; a zero size gives
    // 0 rather than a division by zero.
    float sx = width ? (float)sw / width : 0, sy = height ? (float)sh / height : 0;
    uiSetRect(left, top, right, bottom, &cropInsets);
    // For an image 100 wide showing 50 source columns the scale is 0.5: insets of 10 and 20 trim 5
    // and 10 source columns and leave a drawn width of 70.
    uiSetRect((int32_t)(left * sx), (int32_t)(top * sy), (int32_t)(right * sx), (int32_t)(bottom * sy), &srcInsets);
    srcRect.left += srcInsets.left;
    srcRect.top += srcInsets.top;
    srcRect.right -= srcInsets.right;
    srcRect.bottom -= srcInsets.bottom;
    x += left;
    y += top;
    width -= left + right;
    height -= top + bottom;
    if (srcRect.right <= srcRect.left || srcRect.bottom <= srcRect.top) {
        undoCrop();
        return -1;
    }
    if (width <= 0 || height <= 0) {
        undoCrop();
        return -2;
    }
    // Makes draw skip its own clipping, which would overwrite the trimmed quad.
    cropped = 1;
    SetUVs(this, srcRect);
    WriteQuad(this);
    // Position, size and srcRect go back to their full values, while the vertex buffer keeps the
    // trimmed quad for drawing.
    undoCrop();
    return 1;
}

// Adds back the very integers crop took off, so rounding in the source insets leaves no drift.
// Clearing the insets makes a second call change nothing.
void HMUIImage::undoCrop()
{
    x -= cropInsets.left;
    y -= cropInsets.top;
    width += cropInsets.left + cropInsets.right;
    height += cropInsets.top + cropInsets.bottom;
    srcRect.left -= srcInsets.left;
    srcRect.top -= srcInsets.top;
    srcRect.right += srcInsets.right;
    srcRect.bottom += srcInsets.bottom;
    memset(&cropInsets, 0, sizeof cropInsets);
    memset(&srcInsets, 0, sizeof srcInsets);
}

// Builds a bitmap of the source rectangle, with bit 0,0 at its left top corner. The mask comes
// from uiAlloc and passes to the caller.
DSBoolMap *HMUIImage::makeHitMask(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int32_t w = right - left, h = bottom - top;
    DSBoolMap *mask = DSBoolMapCreate(w, h, 1, uiAlloc, uiFree);
    int tw = 0, th = 0;
    OV_CHECK(TextureSize(textureId, &tw, &th), "texture != NULL", IMAGE_SOURCE, 803);
    const uint8_t *pixels = (const uint8_t *)texLockRead(textureId);
    if (!pixels) {
        debugPrint("HMUI: Cannot Lock texture: %s\n", name ? name : "");
        FatalError("0", IMAGE_SOURCE, 810);
    }
    bool wide = texTexelBytes(textureId) == 4;
    for (int32_t j = 0; j < h; j++)
        for (int32_t i = 0; i < w; i++) {
            int32_t tx = left + i, ty = top + j;
            // A position outside the texture is not read; its bit stays as the map was created.
            if (tx < 0 || ty < 0 || tx >= tw || ty >= th)
                continue;
            uint32_t p;
            if (wide) {
                // Rows are taken as tw texels with no padding between them.
                memcpy(&p, pixels + ((size_t)ty * tw + tx) * 4, 4);
            } else {
                uint16_t q;
                memcpy(&q, pixels + ((size_t)ty * tw + tx) * 2, 2);
                // Widens four bits to eight: times 17 takes 0 to 0 and 15 to 255. The 16-bit texel
                // 0xF80F becomes 0xFF8800FF, so both formats can share the test below.
                p = ((q >> 12) & 15) * 17u << 24 | ((q >> 8) & 15) * 17u << 16 | ((q >> 4) & 15) * 17u << 8 |
                    (q & 15) * 17u;
            }
            // Fully transparent texels and those of the colour 0xFB00E7 are cleared, whatever the
            // alpha of the latter.
            if ((p >> 24) == 0 || (p & 0xFFFFFF) == 0xFB00E7)
                DSBoolMapClearBit(mask, i, j);
        }
    texUnlock(textureId, 0);
    return mask;
}

// Draws a text into the area already reserved in the cache, so restoreText must have run before.
// Text larger than the area is shown cut to it.
void HMUIImage::renderText(HMUITextDesc *desc)
{
    OV_CHECK(kind == HMUI_IMAGE_TEXT_TYPE, "type == HMUI_IMAGE_TEXT_TYPE", IMAGE_SOURCE, 300);
    OV_CHECK(desc && desc->font != nullptr, "textDesc->font != NULL", IMAGE_SOURCE, 301);
    textDesc = desc;
    width = desc->width < areaWidth ? desc->width : areaWidth;
    height = desc->height < areaHeight ? desc->height : areaHeight;
    // The whole area is cleared, not just the new text's size, so nothing of a longer earlier text
    // remains.
    imageCacheClear(textureId, cachePos.x, cachePos.y, cachePos.x + areaWidth, cachePos.y + areaHeight, 0);
    desc->font->drawText(desc, textureId, cachePos.x, cachePos.y);
    int tw = 1, th = 1;
    TextureSize(textureId, &tw, &th);
    // The coordinates cover only the text's part of the area. At cache position 64 on a page 256
    // wide, a text 120 wide spans 0.25 to 184 / 256 = 0.71875.
    uLeft = (float)cachePos.x / tw;
    uRight = (float)(cachePos.x + width) / tw;
    vTop = (float)cachePos.y / th;
    vBottom = (float)(cachePos.y + height) / th;
    if (vertexBuffer)
        WriteQuad(this);
}

// Reserves a cache area and draws the current text into it; serves both initText and the restore
// after a device loss. It does not give back an area already held.
void HMUIImage::restoreText()
{
    OV_CHECK(kind == HMUI_IMAGE_TEXT_TYPE, "type == HMUI_IMAGE_TEXT_TYPE", IMAGE_SOURCE, 305);
    int32_t texture = -1;
    imageCacheAlloc(0, 0, areaWidth, areaHeight, &texture, &cachePos);
    textureId = texture;
    textureGeneration = texGeneration();
    int tw = 0, th = 0;
    TextureSize(textureId, &tw, &th);   // areas of 1024 and more are cut to the page
    if (areaWidth > tw)
        areaWidth = tw;
    if (areaHeight > th)
        areaHeight = th;
    if (!vertexBuffer)
        createVertexBuffer();
    // Kept relative to the area, not to the page; draw adds cachePos when it clips.
    uiSetRect(0, 0, areaWidth, areaHeight, &initialSrcRect);
    srcRect = initialSrcRect;
    if (textDesc && textDesc->font)
        renderText(textDesc);
}

// Rebuilds what a device restore took away, from the name, the text or the points kept in the
// image. setPosition at the end refills the new buffer of a quad or text.
void HMUIImage::restore()
{
    if (kind == HMUI_IMAGE_QUAD_TYPE) {
        // Releases the texture only if it is of the current generation, so restore also works when
        // no device was lost.
        DropTexture(this);
        gfxReleaseScreenBuffer(&vertexBuffer);
        loadTexture();
        SetUVs(this, cropped ? srcRect : initialSrcRect);
    } else if (kind == HMUI_IMAGE_TEXT_TYPE) {
        // the cache gave its pages back: a new page, the text drawn into it
        // again, and a buffer on the new device
        textureId = -1;
        gfxReleaseScreenBuffer(&vertexBuffer);
        restoreText();
    } else {
        // lines: a buffer on the new device, the points kept
        if (pointCount > 0) {
            gfxReleaseScreenBuffer(&vertexBuffer);
            vertexBuffer = gfxCreateScreenBuffer(pointCount * (kind == HMUI_IMAGE_LINES_TYPE ? 2 : 1));
            if (!vertexBuffer)
                ImageFatal("HMUI: Failed to create vertex buffer\n", 397);
        }
        return;
    }
    setPosition(x, y);
}

void HMUIImage::releaseStateBlock()
{
    // a block of a device since replaced went with that device
    if (stateBlock && gfxDevice && stateGeneration == texGeneration()) {
        // The gfx layer remembers the block in use; forgetting it here keeps that pointer from
        // outliving the block.
        if (gfxCurrentStateBlock == stateBlock)
            gfxCurrentStateBlock = nullptr;
        stateBlock->Release();
    }
    stateBlock = nullptr;
    stateGeneration = -1;
}

// Records the render states that draw relies on. draw changes a few of them for single images and
// puts back these same values, so a change here may need the matching change there.
void HMUIImage::createStateBlock()
{
    if (!gfxDevice)
        ImageFatal("HMUI: D3D Device hasn't been initialized yet\n", 1110);
    if (stateBlock) {
        if (gfxCurrentStateBlock == stateBlock)
            gfxCurrentStateBlock = nullptr;
        stateBlock->Release();
        stateBlock = nullptr;
    }
    IDirect3DDevice9 *d = gfxDevice;
    // Until EndStateBlock the device records the calls below instead of applying them.
    if (D3D_FAILED(d->BeginStateBlock()))
        ImageFatal("HMUI: Cannot make the image state block\n", 1156);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    // With GREATEREQUAL this drops pixels of alpha 0 to 7, which then leave the depth buffer alone
    // too.
    d->SetRenderState(D3DRS_ALPHAREF, 8);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetRenderState(D3DRS_CLIPPING, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
    d->SetRenderState(D3DRS_POINTSCALEENABLE, 0);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
    d->SetRenderState(D3DRS_FOGENABLE, 0);
    // Texture times vertex colour, for colour and alpha alike, so the default colour 0xFFFFFFFF
    // shows the picture unchanged.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    // Point sampling without mip levels keeps unscaled pictures and text sharp.
    gfxSetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    gfxSetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    gfxSetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    IDirect3DStateBlock9 *block = nullptr;
    if (D3D_FAILED(d->EndStateBlock(&block)) || !block)
        ImageFatal("HMUI: Cannot make the image state block\n", 1156);
    stateBlock = block;
    stateGeneration = texGeneration();
}

// Whether every texel the quad's texture coordinates reach (point sampled)
// has full alpha: the whole texture's answer, else that of the part drawn.
static bool ShowsOpaqueTexels(const HMUIImage *im)
{
    // The answer for the whole texture comes first, as it settles the matter without working out a
    // region.
    if (texIsOpaque(im->textureId))
        return true;
    int tw = 0, th = 0;
    if (!texGetSize(im->textureId, &tw, &th) || tw <= 0 || th <= 0)
        return false;
    // min and max put the coordinates in order, so a mirrored quad is measured the same way.
    float u0 = std::min(im->uLeft, im->uRight) * (float)tw, u1 = std::max(im->uLeft, im->uRight) * (float)tw;
    float v0 = std::min(im->vTop, im->vBottom) * (float)th, v1 = std::max(im->vTop, im->vBottom) * (float)th;
    if (!(u0 >= 0 && v0 >= 0 && u1 <= (float)tw && v1 <= (float)th))
        return false;   // wrapped or mirrored coordinates reach other texels
    // Rounded outwards so that partly covered texels count: 10.5 to 20.25 tests columns 10 up to
    // 21.
    return texRegionIsOpaque(im->textureId, (int32_t)floorf(u0), (int32_t)floorf(v0), (int32_t)ceilf(u1),
                             (int32_t)ceilf(v1));
}

void HMUIImage::draw(const HMUIDrawContext &context)
{
    IDirect3DStateBlock9 *block = uiStateBlock();
    if (!block)
        return;
    OV_CHECK(gfxUseStateBlock(block), "!(FAILED(hr))", IMAGE_SOURCE, 926);
    // An empty text has nothing to show, and its quad may still hold an earlier size.
    if (kind == HMUI_IMAGE_TEXT_TYPE && (!textDesc || !textDesc->text || !textDesc->text[0]))
        return;
    if (kind == HMUI_IMAGE_LINES_TYPE || kind == HMUI_IMAGE_STRIP_TYPE) {
        // The comparison counts as 1 or 0, so the lines kind needs at least 2 points and the strip
        // kind at least 3.
        if (!vertexBuffer || pointCount < 3 - (kind == HMUI_IMAGE_LINES_TYPE))
            return;
        gfxScreenVertex *v = gfxLockScreenBuffer(vertexBuffer);
        if (!v)
            ImageFatal("HMUI: Bad Geometry\n", 960);
        if (kind == HMUI_IMAGE_LINES_TYPE) {
            for (int32_t i = 0; i < pointCount; i++) {
                // Each point becomes a pair two pixels up-left and down-right of it, which gives
                // the line its thickness: (100, 50) yields (98, 48) and (102, 52).
                v[2 * i] = {(float)(x + points[i].x - 2), (float)(y + points[i].y - 2), 0, 1, colour, 0, 0};
                v[2 * i + 1] = {(float)(x + points[i].x + 2), (float)(y + points[i].y + 2), 0, 1, colour, 0, 0};
            }
            // A strip of n vertices has n - 2 triangles: 3 points make 6 vertices and 4 triangles.
            primitiveCount = 2 * pointCount - 2;
        } else {
            for (int32_t i = 0; i < pointCount; i++)
                v[i] = {(float)(x + points[i].x), (float)(y + points[i].y), 0, 1, colour, 0, 0};
            primitiveCount = pointCount - 2;
        }
        gfxUnlockScreenBuffer(vertexBuffer);
        // The winding of these triangles depends on which way the points run, so culling is off
        // for this draw and then set back to the block's value.
        gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        bool drawn = gfxDrawScreenTriangles(vertexBuffer, TEXTURE_INVALID_ID, D3DPT_TRIANGLESTRIP, primitiveCount);
        gfxDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        if (!drawn)
            ImageFatal("HMUI: Bad Geometry\n", 960);
        return;
    }
    if (!vertexBuffer)
        return;
    bool clip = context.clipped && !cropped;
    // The clipped quad is made by changing the image's own fields, so the full values are saved
    // here and put back after the draw.
    int32_t keepX = x, keepY = y, keepW = width, keepH = height;
    if (clip) {
        OV_CHECK(x == context.screenPt.x, "position.x == context.screenPt.x", IMAGE_SOURCE, 988);
        OV_CHECK(y == context.screenPt.y, "position.y == context.screenPt.y", IMAGE_SOURCE, 989);
        float fraction[4] = {context.uLeft, context.uRight, context.vTop, context.vBottom};
        PlatRect px;
        // The context's fractions refer to the full source rectangle. With a source from 64 to
        // 192, fractions 0.25 to 0.75 give 32 to 96, and adding the left edge gives 96 to 160.
        uvRectToPixels(fraction, initialSrcRect.right - initialSrcRect.left,
                       initialSrcRect.bottom - initialSrcRect.top, &px);
        px.left += initialSrcRect.left;
        px.right += initialSrcRect.left;
        px.top += initialSrcRect.top;
        px.bottom += initialSrcRect.top;
        // A text's source rectangle starts at 0,0 of its area, so the area's place on the cache
        // page has to be added.
        if (kind == HMUI_IMAGE_TEXT_TYPE) {
            px.left += cachePos.x;
            px.right += cachePos.x;
            px.top += cachePos.y;
            px.bottom += cachePos.y;
        }
        SetUVs(this, px);
        x += context.srcOffsetX;
        y += context.srcOffsetY;
        width = context.width;
        height = context.height;
        WriteQuad(this);
    }
    if (!texIsLive(textureId))
        ImageFatal("HMUI: Bad Texture\n", 1025);
    if (highlight) {
        // A highlighted image leaves the depth buffer alone and takes its alpha from the vertex
        // colour only, so transparent texels of the picture show as well.
        gfxDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        gfxDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    }
    // an opaque picture in an opaque colour covers what is under it: it is
    // drawn without the blend and the alpha test, to the same pixels
    bool solid = kind == HMUI_IMAGE_QUAD_TYPE && !highlight && (colour >> 24) == 0xFF && ShowsOpaqueTexels(this);
    if (solid) {
        gfxDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        gfxDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    }
    bool drawn = gfxDrawScreenTriangles(vertexBuffer, textureId, D3DPT_TRIANGLESTRIP, 2);
    if (solid) {
        // Back to the recorded values, so the next image finds the states its block promises.
        gfxDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        gfxDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    }
    if (highlight) {
        gfxDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        gfxDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
    if (!drawn)
        ImageFatal("HMUI: Bad Geometry\n", 1037);
    if (clip) {
        x = keepX;
        y = keepY;
        width = keepW;
        height = keepH;
        // Text coordinates are worked out from cachePos and the restored width and height, so this
        // must follow the lines above. Writing the quad again lets a later unclipped draw use the
        // buffer as it stands.
        if (kind == HMUI_IMAGE_TEXT_TYPE) {
            int tw = 1, th = 1;
            TextureSize(textureId, &tw, &th);
            uLeft = (float)cachePos.x / tw;
            uRight = (float)(cachePos.x + width) / tw;
            vTop = (float)cachePos.y / th;
            vBottom = (float)(cachePos.y + height) / th;
        } else {
            SetUVs(this, initialSrcRect);
        }
        WriteQuad(this);
    }
}
