// The window (source "uiwindow", control type 0): the frame every screen
// and popup is built in - a stretched frame image, a title, dragging with
// the mouse, raising when shown and a default button fired by Enter; a
// window in the toolkit's frame shows its title in the frame's title strip.
#pragma once
#include <cstdint>

#include "hmui/widget.h"

struct HuiWindowRecord;
struct HMUIBuildPair;
struct HMUITextBox;

struct HMUIWindow : HMUIWidget {
    char *title;
    uint8_t draggable;
    uint8_t neverSet;
    uint8_t dragging;
    uint8_t raiseOnShow;
    int32_t lastX, lastY;
    HMUIWidget *defaultButton;
    HMUITextBox *titleStrip;   // the title shown across the frame's top; none until asked for

    // Builds the window and its controls from a ".hui" file.
    HMUIWindow(const char *path, HMUIBuildPair *pairs, int32_t count);
    HMUIWindow(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, const char *imageName,
               int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t draggable, const char *title);
    explicit HMUIWindow(const HuiWindowRecord &record);
    ~HMUIWindow() override;

    void init(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, const char *imageName, int32_t left,
              int32_t top, int32_t right, int32_t bottom, uint8_t draggable, const char *title);
    HMUIWidget *show();
    void hide() { hidden = 1; }
    void setTitle(const char *text);
    const char *getTitle() const { return title; }
    void setDraggable(uint8_t on) { draggable = on; }
    void setRaiseOnShow(uint8_t on) { raiseOnShow = on; }
    void setDefaultButton(HMUIWidget *button) { defaultButton = button; }
    // A strip across the top of the frame (its last child) that shows the
    // title from now on, white on the dark strip image.
    void showTitleStrip();
    HMUITextBox *getTitleStrip() const { return titleStrip; }
    // A stretched frame image in place of the current one (none for a
    // name that is empty or "none").
    void setFrame(const char *imageName, int32_t left, int32_t top, int32_t right, int32_t bottom);

    uint8_t handleEvent(HMUIEvent *event) override;

private:
    void setDefaults();
    void enterWindowList();
};

void uiAttachToRoot(HMUIWidget *widget);
