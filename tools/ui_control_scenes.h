// The control scenes of ui_smoke: the game's own toolkit art and
// catalogue, controls whose callbacks print what they get, a modal popup
// with a name box, and a window built from a ".hui" file under a modal
// dialog box.  Keys typed into the scenes' windows print state:
//   s  the focus stack's depth and the focus mode
//   t  five tool tips around a box, each with the side it points from
//   p  the built window's and its first button's positions
//   b  the "UI" pool's block count
//   c  (modal scene) closes the popup
//   m  (controls scene) shows the menu again and gives it the focus
//   x  (controls scene) destroys the push button 300 ms later
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/mem.h"
#include "base/timer.h"
#include "hmui/button.h"
#include "hmui/catalog.h"
#include "hmui/dialog.h"
#include "hmui/hmui.h"
#include "hmui/hui.h"
#include "hmui/hui_format.h"
#include "hmui/listbox.h"
#include "hmui/menu.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/tooltip.h"
#include "hmui/window.h"

namespace uicontrols {

inline HMUIWindow *builtWindow = nullptr;
inline HMUIMenu *menu = nullptr;
inline HMUIWidget *pushButton = nullptr;
inline HMUIWidget *builtButton = nullptr;
inline HMUIWindow *popup = nullptr;
inline char nameBuffer[16] = "name";
inline char editBuffer[16] = "edit";

inline void PrintState()
{
    printf("stack %d mode %d\n", uiFocusDepth(), uiGetFocusMode());
}

inline void ToolTips()
{
    struct {
        const char *name;
        int ax, ay;
    } anchors[] = {{"right", 800, 420}, {"left", 100, 420}, {"above", 550, 250}, {"below", 550, 700},
                   {"inside", 550, 410}};
    for (auto &a : anchors) {
        int side = 0;
        HMUIToolTip(a.name, 0, 400, 400, a.ax, a.ay, 300, &side);
        printf("tooltip %s side %d\n", a.name, side);
        uiRemoveAllToolTips();
    }
}

inline uint8_t Keys(HMUIWidget *, HMUIEvent *e, void *)
{
    if (e->type != HMUI_EVENT_CHAR)
        return 0;
    switch (e->character) {
    case 's': PrintState(); return 1;
    case 't': ToolTips(); return 1;
    case 'b': printf("blocks %d\n", memGetPool(uiManager.pool)->blocks); return 1;
    case 'p':
        if (builtWindow && builtButton) {
            PlatPoint b;
            builtButton->getAbsolutePosition(&b);
            printf("window %d,%d button %d,%d\n", builtWindow->x, builtWindow->y, b.x, b.y);
        }
        return 1;
    case 'm':
        if (menu) {
            menu->setHidden(0);
            uiPushFocus(menu);
            printf("menu open\n");
        }
        return 1;
    case 'x':
        if (pushButton) {
            timerAdd(30, 0, [](int32_t, void *b) {
                HMUIWidget *button = (HMUIWidget *)b;
                button->getParent()->removeChild(button);
                delete button;
                printf("button 3 destroyed\n");
            }, pushButton);
            pushButton = nullptr;
        }
        return 1;
    case 'c':
        if (popup) {
            uiPopFocusOf(popup);
            popup->hide();
            printf("popup closed\n");
            PrintState();
        }
        return 1;
    default: return 0;
    }
}

inline void Clicked(HMUIButton *b, void *) { printf("button %d fired\n", b->id); }

inline uint8_t Behind(HMUIWidget *, HMUIEvent *e, void *name)
{
    if (e->type == HMUI_EVENT_LEFT_DOWN)
        printf("%s pressed\n", (const char *)name);
    return e->category == HMUI_CATEGORY_MOUSE;
}

inline void Committed(HMUITextBox *box, const char *oldText, const char *newText)
{
    printf("textbox %d commit %s -> %s\n", box->id, oldText ? oldText : "(none)", newText);
}

inline uint8_t ListEvent(HMUIListBox *list, HMUIEvent *e, int32_t item, void *)
{
    if (e->type == HMUI_EVENT_LEFT_DOWN) {
        printf("list cell item %d column %d\n", item, list->getClickedColumn());
        list->setSelection(item);
    }
    return 1;
}

inline void Moved(HMUIScrollBar *, int32_t v, void *)
{
    static int last = -99999;
    if (v != last)
        printf("scroll %d\n", v);
    last = v;
}

inline void MenuChosen(HMUIMenu *, int32_t id, void *) { printf("menu chosen %d\n", id); }
inline void MenuHover(HMUIMenu *, int32_t id, void *) { printf("menu hover %d\n", id); }
inline void MenuClosed(HMUIMenu *, void *) { printf("menu closed\n"); }

inline HMUIButton *Button(HMUIWidget *parent, int style, int x, int y, int id, const char *up, const char *down,
                          int repeat = 0)
{
    PlatRect u, d;
    char tex[64];
    catalogGetEntry(up, &u, tex);
    catalogGetEntry(down, &d, nullptr);
    HMUIButton *b = new HMUIButton(style, x, y, u.left, u.top, u.right, u.bottom, tex, u.left, u.top, u.right,
                                   u.bottom, d.left, d.top, d.right, d.bottom, id, 0, 0, repeat);
    b->setClickCallback(Clicked);
    parent->addChild(b);
    return b;
}

inline HMUIWindow *Frame(int x, int y, int w, int h)
{
    PlatRect r;
    char tex[64];
    catalogGetEntry("window.tga", &r, tex);
    HMUIWindow *window = new HMUIWindow(1, x, y, w, h, tex, r.left, r.top, r.right, r.bottom, 0, "Controls");
    window->setEventHandler(Keys);
    uiAttachToRoot(window);
    return window;
}

// Text box at (20,20) of a window at (100,100); buttons: toggle 1 at
// (20,60), roll-over 2 at (100,60), push 3 with repeat 10 at (180,60),
// round toggle 4 at (260,60) over a plain widget "behind"; a list box at
// (20,120) of 5 rows; a scroll bar at (20,260), 200 long, 0..100; a menu
// at (400,60) shown and focused.
inline void BuildControls()
{
    HMUIWindow *window = Frame(100, 100, 700, 500);
    HMUITextBox *box = new HMUITextBox(20, 20, uiGetFont("Arial", 9, 0, 0, 0), 200, 2, 1);
    box->id = 7;
    box->setEditable(1);
    box->setEditBuffer(editBuffer, 8);
    box->setCommitCallback(Committed);
    box->setText(editBuffer);
    window->addChild(box);
    Button(window, 1, 20, 60, 1, "button_up.tga", "button_down.tga");
    Button(window, 2, 100, 60, 2, "button_up.tga", "button_down.tga");
    pushButton = Button(window, 3, 180, 60, 3, "button_up.tga", "button_down.tga", 10);
    HMUIWidget *behind = new HMUIWidget();
    behind->setSize(40, 40);
    behind->setPosition(256, 56);
    behind->controlType = HMUI_CONTROL_WINDOW_TYPE;
    behind->setUserData((void *)"behind");
    behind->setEventHandler(Behind);
    window->addChild(behind);
    HMUIButton *round = Button(window, 1, 260, 60, 4, "roundbutton_up.tga", "roundbutton_down.tga");
    round->setDepth(behind->getDepth() + 1);

    HuiListBoxRecord l;
    memset(&l, 0, sizeof l);
    l.x = 20;
    l.y = 120;
    strcpy(l.font, "Arial");
    l.size = 9;
    int lh = uiGetFont("Arial", 9, 0, 0, 0)->getHeight();
    l.rect = {0, 0, 300, 5 * lh + 2};
    l.cellColour = 0xFF0D3146;
    l.columns = 2;
    l.widths[0] = 200;
    l.widths[1] = 100;
    strcpy(l.texture, "none");
    HMUIListBox *list = new HMUIListBox(l);
    list->setCallback(ListEvent);
    window->addChild(list);
    for (int i = 0; i < 7; i++) {
        char item[32];
        snprintf(item, sizeof item, "item %d|%d", i, i * 10);
        list->addItem(item);
    }
    list->scrollDown();
    list->scrollDown();
    printf("list first %d of %d\n", list->getFirstVisible(), list->getItemCount());

    HuiScrollBarRecord s;
    memset(&s, 0, sizeof s);
    PlatRect track, thumb;
    catalogGetEntry("scroll_track.tga", &track, s.texture);
    catalogGetEntry("scroll_thumb.tga", &thumb, nullptr);
    s.orientation = 1;
    s.x = 20;
    s.y = 260;
    s.rect = {0, 0, 200, 16};
    s.track = {track.left, track.top, track.right, track.bottom};
    s.thumb = {thumb.left, thumb.top, thumb.right, thumb.bottom};
    s.maximum = 100;
    HMUIScrollBar *bar = new HMUIScrollBar(s);
    bar->setThumbFraction(0.1f);
    bar->setMovedCallback(Moved);
    window->addChild(bar);

    HuiMenuRecord m;
    memset(&m, 0, sizeof m);
    PlatRect frame, sep;
    catalogGetEntry("menu_frame.tga", &frame, m.texture);
    catalogGetEntry("menu_sep.tga", &sep, nullptr);
    m.frame = {frame.left, frame.top, frame.right, frame.bottom};
    m.separator = {sep.left, sep.top, sep.right, sep.bottom};
    strcpy(m.font, "Arial");
    m.size = 9;
    m.alignment = 2;
    m.leftMargin = m.rightMargin = 6;
    m.x = 400;
    m.y = 60;
    strcpy(m.entries, "10|0|Open\n---\n11|1|Delete\n12|2|Hidden");
    menu = new HMUIMenu(m);
    menu->setCallback(MenuChosen);
    menu->setHoverCallback(MenuHover);
    menu->setCloseCallback(MenuClosed);
    window->addChild(menu);
    menu->setHidden(0);
}

// A button "behind" at (600,100) and a modal popup at (100,100), 400 x 300,
// holding an editable name box at (20,20).
inline void BuildModal()
{
    HMUIWidget *behind = new HMUIWidget();
    behind->setSize(100, 60);
    behind->setPosition(600, 100);
    behind->controlType = HMUI_CONTROL_WINDOW_TYPE;
    behind->setUserData((void *)"behind");
    behind->setEventHandler(Behind);
    uiAttachToRoot(behind);
    popup = Frame(100, 100, 400, 300);
    popup->setDepth(uiGetMaxDepth() + 1);
    HMUITextBox *name = new HMUITextBox(20, 20, uiGetFont("Arial", 9, 0, 0, 0), 200, 2, 1);
    name->id = 8;
    name->setEditable(1);
    name->setEditBuffer(nameBuffer, 12);
    name->setCommitCallback(Committed);
    name->setText(nameBuffer);
    popup->addChild(name);
    uiPushFocus(popup);
    uiSetFocusMode(HMUI_FOCUS_MODAL);
}

inline void DialogOk() { printf("dialog ok\n"); }

// The window of a ".hui" file (for the demo, ids as in
// content/ui/demo.hui.txt, its buttons printing when they fire), under a
// modal dialog box.
inline void BuildFromHui(const char *path)
{
    HMUIWidget *inner = nullptr, *push = nullptr, *round = nullptr, *roll = nullptr;
    HMUIBuildPair pairs[] = {{10, HMUI_CONTROL_WINDOW_TYPE, &inner},
                             {20, HMUI_CONTROL_BUTTON_TYPE, &push},
                             {21, HMUI_CONTROL_BUTTON_TYPE, &round},
                             {22, HMUI_CONTROL_BUTTON_TYPE, &roll}};
    // other layouts give those ids to controls of their own kinds: they are
    // built with a table of their own window records instead, so that
    // windows nest inside their parents as the screens build them
    bool demo = strstr(path, "demo.hui") != nullptr;
    static std::vector<HMUIWidget *> windows;
    static std::vector<HMUIBuildPair> windowPairs;
    windows.clear();
    windowPairs.clear();
    if (!demo)
        if (FILE *f = fopen(path, "rb")) {
            std::string bytes;
            char buf[65536];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0)
                bytes.append(buf, n);
            fclose(f);
            HuiFile file;
            const char *why = "";
            if (huiParse((const uint8_t *)bytes.data(), bytes.size(), &file, &why)) {
                windows.assign(file.windows.size(), nullptr);
                for (size_t i = 0; i < file.windows.size(); i++)
                    windowPairs.push_back({file.windows[i].id, HMUI_CONTROL_WINDOW_TYPE, &windows[i]});
            }
        }
    builtWindow = demo ? new HMUIWindow(path, pairs, 4)
                       : new HMUIWindow(path, windowPairs.data(), (int32_t)windowPairs.size());
    builtWindow->setEventHandler(Keys);
    uiAttachToRoot(builtWindow);
    for (HMUIWidget *b : {push, round, roll})
        if (b)
            static_cast<HMUIButton *>(b)->setClickCallback(Clicked);
    builtButton = push;
    HMUIDialogBox("The window is built.", DialogOk, HMUI_DIALOG_OK_CENTRED | HMUI_DIALOG_MODAL, nullptr);
    if (struct HMUIDialogBox *d = uiOpenDialog()) {
        PlatPoint ok;
        d->okButton->getAbsolutePosition(&ok);
        printf("dialog at %d,%d ok at %d,%d\n", d->x, d->y, ok.x, ok.y);
    }
}

}  // namespace uicontrols
