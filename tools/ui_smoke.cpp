// ui_smoke: widget scenes in the game's window (headless under SDL's
// offscreen driver), driven by an input script, with the widgets' callback
// log on stdout and the last frame written as a TGA.
//
//   ui_smoke --scene clip|events|text|office-ui [--script FILE] [--frames N] [--shot FILE]
//
// The script has the OV_INPUT_SCRIPT format (--script sets it); frames run
// until N have been drawn (default 5, or until the script closes the
// window).  Scenes:
//   clip    a window at (100, 100), 200 x 100, holding a 64 x 32 colour
//           strip at (170, 20): the strip straddles the window's right edge;
//           the pointer image (32 x 32, hot point 4, 3) follows the mouse
//   events  two windows with buttons; every event a widget gets is logged,
//           'm' makes the second window modal, 'n' ends that
//   text    a text image in DejaVu Sans Condensed and a line in the
//           engine's built-in font
//   office-ui  the widget part of the office-ui benchmark (150 images from
//           3 atlases, 40 text boxes, 10 built-in labels); prints the draw
//           calls of a frame
//   controls   every control on the game's toolkit art, callbacks printed
//   modal   a modal popup with a name box over a button
// --hui FILE builds the window of a ".hui" file under a modal dialog box
// (without --scene, --script controls.script or modal.script picks its scene)
// (tools/ui_control_scenes.h).  The control scenes read the catalogue,
// the art and the build files of the build (tex/ and ui/ beside tools/).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/mem.h"
#include "base/textstr.h"
#include "base/timer.h"
#include "engine/gfx.h"
#include "engine/gfx_font.h"
#include "hmui/cursor.h"
#include "hmui/font.h"
#include "hmui/image.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "platform/plat_file.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_timer.h"
#include "platform/plat_window.h"
#include "base/resource.h"
#include "ui_control_scenes.h"
#include "ui_scenes.h"

#include <filesystem>
#include <unistd.h>

namespace {

bool closing = false;
HMUIWidget *modalWindow = nullptr;

void WriteTga(const char *name, int w, int h, uint32_t (*fn)(int, int))
{
    FILE *f = fopen(name, "wb");
    if (!f) {
        fprintf(stderr, "ui_smoke: cannot write %s\n", name);
        exit(1);
    }
    uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h,
                        (uint8_t)(h >> 8), 32, 0x08};
    fwrite(head, 1, 18, f);
    for (int y = h - 1; y >= 0; y--)   // bottom row first
        for (int x = 0; x < w; x++) {
            uint32_t p = fn(x, y);
            uint8_t px[4] = {(uint8_t)p, (uint8_t)(p >> 8), (uint8_t)(p >> 16), (uint8_t)(p >> 24)};
            fwrite(px, 1, 4, f);
        }
    fclose(f);
}

uint32_t Strip(int x, int) { return 0xFF000000u | (uint32_t)(x * 4) << 16 | 0xFFu; }
uint32_t Panel(int, int) { return 0xFF404850u; }
uint32_t Pointer(int x, int y) { return x == 4 && y == 3 ? 0xFFFF0000u : (x < 12 && y < 12 ? 0xFFFFFFFFu : 0u); }

uint8_t LogEvent(HMUIWidget *widget, HMUIEvent *event, void *user)
{
    static const char *names[] = {"none", "ldown", "lup", "rdown", "rup", "move", "enter", "leave", "keydown",
                                  "keyup", "char"};
    const char *name = event->type <= 10 ? names[event->type] : "?";
    if (event->category == HMUI_CATEGORY_KEYBOARD)
        printf("%s %s %u\n", (const char *)user, name, event->type == HMUI_EVENT_CHAR ? event->character : event->keyCode);
    else
        printf("%s %s %d,%d\n", (const char *)user, name, event->x, event->y);
    if (event->type == HMUI_EVENT_CHAR && event->character == 'm' && modalWindow) {
        uiSetFocusMode(HMUI_FOCUS_MODAL);
        uiPushFocus(modalWindow);
        printf("modal on\n");
    } else if (event->type == HMUI_EVENT_CHAR && event->character == 'n') {
        uiPopFocus();
        printf("modal off\n");
    }
    return event->type != HMUI_EVENT_MOVE;
}

HMUIWidget *Widget(HMUIWidget *parent, int x, int y, int w, int h, const char *image, const char *name,
                   int32_t type = HMUI_CONTROL_WIDGET_TYPE)
{
    HMUIWidget *widget = new HMUIWidget(x, y, h, w, image, 0, 0, w, h, 1);
    widget->controlType = type;
    widget->setUserData((void *)name);
    if (name)
        widget->setEventHandler(LogEvent);
    parent->addChild(widget);
    return widget;
}

void BuildClip()
{
    WriteTga("ui_smoke_strip.tga", 64, 32, Strip);
    WriteTga("ui_smoke_panel.tga", 200, 100, Panel);
    HMUIWidget *window = Widget(uiManager.root, 100, 100, 200, 100, "ui_smoke_panel.tga", "window",
                                HMUI_CONTROL_WINDOW_TYPE);
    Widget(window, 170, 20, 64, 32, "ui_smoke_strip.tga", "strip");
}

void BuildEvents()
{
    WriteTga("ui_smoke_panel.tga", 200, 100, Panel);
    HMUIWidget *first = Widget(uiManager.root, 100, 100, 200, 100, "ui_smoke_panel.tga", "first",
                               HMUI_CONTROL_WINDOW_TYPE);
    Widget(first, 20, 20, 60, 30, nullptr, "first.button");
    modalWindow = Widget(uiManager.root, 500, 300, 200, 100, "ui_smoke_panel.tga", "second",
                         HMUI_CONTROL_WINDOW_TYPE);
    Widget(modalWindow, 20, 20, 60, 30, nullptr, "second.button");
    modalWindow->setDepth(uiGetMaxDepth() + 1);
}

HMUITextDesc textDesc;
char builtinLine[64] = "Built-in font: 0123456789";

void BuildText()
{
    HMUIFont *font = uiGetFont("Arial", 12, 1, 0, 0);
    static char text[] = "The quick brown fox jumps over the lazy dog, twice over.";
    memset(&textDesc, 0, sizeof textDesc);
    font->layout(text, HMUI_ALIGN_LEFT, 0, 0, 300, 200, &textDesc);
    HMUIWidget *holder = Widget(uiManager.root, 100, 100, 300, 200, nullptr, "text");
    HMUIImage *image = new HMUIImage();
    image->initText(&textDesc, 0, 0, 300, 200, 100, 100);
    holder->setImage(image);
    gfxCreateFont();
}

std::string drawScene;
uiscenes::OfficeUi officeUi;

bool DrawScene()
{
    if (drawScene == "office-ui") {
        uiscenes::DrawOfficeUi(&officeUi);
    } else {
        uiDraw();
        if (drawScene == "text")
            gfxDrawText(builtinLine, 100, 320, 0xFFFFFF00);
    }
    return true;
}

PlatLResult WndProc(PlatHwnd window, uint32_t message, PlatWParam w, PlatLParam l)
{
    if (message == WM_CLOSE) {
        closing = true;
        return 0;
    }
    HMUIEvent event;
    event.fromMessage(message, w, l);
    if (event.category != HMUI_CATEGORY_NONE) {
        uiManager.cursor->update();   // the pointer as the message found it
        event.fromMessage(message, w, l);
        uiDispatchEvent(&event);
        return 0;
    }
    return PlatDefWindowProc(window, message, w, l);
}

}  // namespace

int main(int argc, char **argv)
{
    std::string scene = "clip", shot, hui;
    int frames = 5;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--scene" && i + 1 < argc)
            scene = argv[++i];
        else if (a == "--script" && i + 1 < argc)
            setenv("OV_INPUT_SCRIPT", argv[++i], 1);
        else if (a == "--frames" && i + 1 < argc)
            frames = atoi(argv[++i]);
        else if (a == "--shot" && i + 1 < argc)
            shot = argv[++i];
        else if (a == "--hui" && i + 1 < argc) {
            hui = argv[++i];
            scene = "hui";
        }
        else {
            fprintf(stderr, "usage: ui_smoke --scene clip|events|text|office-ui|controls|modal | --hui FILE [--script FILE] [--frames N] [--shot FILE]\n");
            return 2;
        }
    }
    // Without --scene or --hui, a script named for a control scene runs it
    // ("controls.script", "modal.script").
    bool sceneGiven = false;
    for (int i = 1; i < argc; i++)
        sceneGiven |= strcmp(argv[i], "--scene") == 0 || strcmp(argv[i], "--hui") == 0;
    const char *scriptName = getenv("OV_INPUT_SCRIPT");
    if (!sceneGiven && scriptName) {
        std::string base = scriptName;
        base = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
        if (base == "controls.script" || base == "modal.script")
            scene = base.substr(0, base.size() - 7);
    }
    bool controls = scene == "controls" || scene == "modal" || scene == "hui";
    if (scene != "clip" && scene != "events" && scene != "text" && scene != "office-ui" && !controls) {
        fprintf(stderr, "ui_smoke: unknown scene %s\n", scene.c_str());
        return 2;
    }
    if (!PlatVideoInit()) {
        fprintf(stderr, "ui_smoke: no video: %s\n", PlatLastError());
        return 1;
    }
    PlatRegisterWindowClass("ui_smoke", WndProc);
    PlatHwnd window = PlatCreateWindow("ui_smoke", "ui_smoke", 0, 0, 1024, 768, true, false);
    if (!window) {
        fprintf(stderr, "ui_smoke: no window: %s\n", PlatLastError());
        return 1;
    }
    memInit(10);
    textStrInit();
    timerInit(window, 10);
    if (!gfxInit(1, window, true)) {
        fprintf(stderr, "ui_smoke: no graphics device (error %d)\n", gfxGetErrorCode());
        return 1;
    }
    if (controls) {
        // The build's art and catalogue, read as loose files from a folder
        // of links to them; the paths given keep their meaning.
        namespace fs = std::filesystem;
        fs::path tools = fs::canonical("/proc/self/exe").parent_path();
        std::string cwd = fs::current_path().string();
        auto absolute = [&](std::string &p) {
            if (!p.empty() && p[0] != '/')
                p = cwd + "/" + p;
        };
        absolute(shot);
        absolute(hui);
        if (getenv("OV_INPUT_SCRIPT") && getenv("OV_INPUT_SCRIPT")[0]) {
            std::string script = getenv("OV_INPUT_SCRIPT");
            absolute(script);
            setenv("OV_INPUT_SCRIPT", script.c_str(), 1);
        }
        fs::path data = fs::path(cwd) / "ui_smoke-data";
        fs::create_directories(data);
        for (const char *sub : {"tex", "ui"})
            for (const auto &f : fs::directory_iterator(tools.parent_path() / sub)) {
                fs::path link = data / f.path().filename();
                std::error_code ec;
                fs::remove(link, ec);
                fs::create_symlink(f.path(), link, ec);
            }
        if (chdir(data.c_str()) != 0) {
            fprintf(stderr, "ui_smoke: cannot enter %s\n", data.c_str());
            return 1;
        }
        resInit(".", HM_RES_LOOSE_DIRECTORY);
    }
    uiInit(window, HMUI_DISPLAY_1024X768);
    if (controls)
        uiLoadCatalog("Icons.hui");
    WriteTga("ui_smoke_pointer.tga", 32, 32, Pointer);
    HMUIImage *pointer = new HMUIImage();
    pointer->init("ui_smoke_pointer.tga", 0, 0, 32, 32, 0, 0);
    uiManager.cursor->setImage(pointer, 4, 3);
    if (controls)
        uiManager.cursor->setImage(catalogGetImage("pointer.tga"), 1, 1);   // the game's own pointer
    uiManager.cursor->clearTextEntry();
    if (scene == "clip")
        BuildClip();
    else if (scene == "events")
        BuildEvents();
    else if (scene == "text")
        BuildText();
    else if (scene == "controls")
        uicontrols::BuildControls();
    else if (scene == "modal")
        uicontrols::BuildModal();
    else if (scene == "hui")
        uicontrols::BuildFromHui(hui.c_str());
    if (scene == "office-ui") {
        gfxCreateFont();
        uiscenes::BuildOfficeUi(&officeUi);
    }
    if (!PlatInputScriptStart())
        return 1;
    // a script runs until it closes the window
    bool scripted = getenv("OV_INPUT_SCRIPT") && getenv("OV_INPUT_SCRIPT")[0];
    for (int frame = 0; !closing && (scripted || frame < frames); frame++) {
        PlatMsg msg;
        while (PlatPeekMessage(&msg, true)) {
            PlatTranslateMessage(&msg);
            PlatDispatchMessage(&msg);
            if (closing)
                break;
        }
        timerPoll();
        drawScene = scene;
        gfxFrame(0xFF202020, DrawScene, nullptr);
        if (scene == "office-ui" && frame == 0)
            printf("office-ui: %d draw calls, %d triangles a frame\n", gfxFrameStats.drawCalls,
                   (int)gfxFrameStats.primitives);
        if (scripted && frame > 100000)
            break;
        if (!PlatClockIsVirtual())
            PlatSleep(1);
    }
    if (!shot.empty() && shot.find('/') != std::string::npos)
        PlatMakeDir(shot.substr(0, shot.rfind('/')).c_str());   // "out/c.tga": the folder as well
    if (!shot.empty() && !gfxWriteScreenshot(shot.c_str())) {
        fprintf(stderr, "ui_smoke: cannot write %s\n", shot.c_str());
        return 1;
    }
    uiShutdown();
    gfxShutdown();
    PlatDestroyWindow(window);
    PlatVideoShutdown();
    return 0;
}
