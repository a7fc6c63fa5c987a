// The widget part of the office-ui benchmark scene, shared by the tools
// that draw it: 150 images cut from 3 atlases in 5 windows, 40 text boxes
// laid out once, and 10 labels in the engine's built-in font each frame.
// The toolkit must be started (uiInit) and the built-in font made.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/gfx_font.h"
#include "hmui/font.h"
#include "hmui/image.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"

namespace uiscenes {

inline void WriteAtlas(const char *name, uint32_t tint)
{
    FILE *f = fopen(name, "wb");
    if (!f)
        return;
    uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 32, 0x08};
    fwrite(head, 1, 18, f);
    for (int y = 255; y >= 0; y--)   // bottom row first
        for (int x = 0; x < 256; x++) {
            // cells of 32 x 32 with a border and a transparent corner
            bool border = x % 32 == 0 || y % 32 == 0 || x % 32 == 31 || y % 32 == 31;
            bool hole = x % 32 > 24 && y % 32 > 24;
            uint32_t p = hole ? 0 : border ? 0xFF000000u : (0xFF000000u | tint) ^ (uint32_t)((x / 32 + y / 32) * 0x080808);
            uint8_t px[4] = {(uint8_t)p, (uint8_t)(p >> 8), (uint8_t)(p >> 16), (uint8_t)(p >> 24)};
            fwrite(px, 1, 4, f);
        }
    fclose(f);
}

struct OfficeUi {
    HMUITextDesc texts[40];
    char textBuffers[40][64];
    char labels[10][32];
};

inline void BuildOfficeUi(OfficeUi *scene)
{
    const char *atlases[3] = {"ui_atlas_a.tga", "ui_atlas_b.tga", "ui_atlas_c.tga"};
    WriteAtlas(atlases[0], 0x3060A0);
    WriteAtlas(atlases[1], 0xA06030);
    WriteAtlas(atlases[2], 0x30A060);
    int image = 0;
    for (int w = 0; w < 5; w++) {
        HMUIWidget *window = new HMUIWidget();
        window->controlType = HMUI_CONTROL_WINDOW_TYPE;
        window->setSize(190, 230);
        window->setPosition(10 + w * 200, 420);
        uiManager.root->addChild(window);
        window->setDepth(uiGetMaxDepth() + 1);
        for (int i = 0; i < 30; i++, image++) {
            int cell = image % 64;
            HMUIWidget *icon = new HMUIWidget(5 + (i % 5) * 36, 5 + (i / 5) * 36, 32, 32, atlases[image % 3],
                                              (cell % 8) * 32, (cell / 8) * 32, (cell % 8) * 32 + 32,
                                              (cell / 8) * 32 + 32, 1);
            window->addChild(icon);
        }
    }
    HMUIFont *font = uiGetFont("Arial", 9, 0, 0, 0);
    memset(scene->texts, 0, sizeof scene->texts);
    for (int t = 0; t < 40; t++) {
        snprintf(scene->textBuffers[t], sizeof scene->textBuffers[t], "Text box %d: status of the office", t + 1);
        HMUITextDesc &d = scene->texts[t];
        font->layout(scene->textBuffers[t], HMUI_ALIGN_LEFT, 0, 0, 120, 30, &d);
        HMUIWidget *box = new HMUIWidget();
        box->setSize(120, 30);
        box->setPosition(10 + (t % 8) * 125, 250 + (t / 8) * 33);
        uiManager.root->addChild(box);
        HMUIImage *im = new HMUIImage();
        PlatPoint at;
        box->getAbsolutePosition(&at);
        im->initText(&d, 0, 0, 120, 30, at.x, at.y);
        box->setImage(im);
    }
    for (int l = 0; l < 10; l++)
        snprintf(scene->labels[l], sizeof scene->labels[l], "Label %d: -$%d", l + 1, 100 * (l + 1));
}

// One frame's share: the labels, then the widget tree.
inline void DrawOfficeUi(OfficeUi *scene)
{
    for (int l = 0; l < 10; l++)
        gfxDrawText(scene->labels[l], 20 + (l % 5) * 200, 40 + (l / 5) * 30, 0xFFFFFF00);
    uiDraw();
}

}  // namespace uiscenes
