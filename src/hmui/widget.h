// The widget base (source "widget"): position and scroll offset, size,
// image, depth ordering, callbacks with user data, hidden / enabled /
// highlight / capture, children sorted by depth, clipped drawing, event
// climbing and deferred deletion.  Widgets live in the "UI" pool.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hmui/image.h"
#include "hmui/ui_manager.h"
#include "platform/plat_types.h"

enum HMUIControlType : int32_t {
    HMUI_CONTROL_WINDOW_TYPE = 0,
    HMUI_CONTROL_BUTTON_TYPE = 1,
    HMUI_CONTROL_TEXTBOX_TYPE = 2,
    HMUI_CONTROL_LISTBOX_TYPE = 3,
    HMUI_CONTROL_SCROLLBAR_TYPE = 4,
    HMUI_CONTROL_MENU_TYPE = 5,
    HMUI_CONTROL_WIDGET_TYPE = 6,
};

struct HMUIWidget;
typedef uint8_t (*HMUIEventCallback)(HMUIWidget *widget, HMUIEvent *event, void *userData);
typedef void (*HMUIDrawCallback)(HMUIWidget *widget, HMUIDrawContext context, void *userData);

// Widget pointers kept in order: ascending depth; at equal depth one with
// an image before one without, two with images by their images' creation
// numbers; otherwise in the order they came (a stable sort).
struct HMUIWidgetList {
    HMUIWidget **items;
    int32_t count;
    int32_t capacity;
};

struct HMUIWidget {
    uint8_t capture;
    int32_t x, y;
    HMUIImage *image;
    int32_t id;
    void *userData;
    int32_t offsetX, offsetY;
    int32_t controlType;
    HMUIEventCallback eventCallback;
    HMUIDrawCallback drawCallback;
    int32_t alwaysDraw;
    HMUIWidget *parent;
    int32_t width, height;
    HMUIWidgetList *children;
    uint8_t hidden;
    uint8_t enabled;
    uint8_t highlight;
    int32_t depth;

    HMUIWidget();
    // Height before width, as the layouts give them; the image (unless the
    // name is absent or "none") from the source rectangle at (x, y).
    HMUIWidget(int32_t x, int32_t y, int32_t height, int32_t width, const char *imageName, int32_t srcLeft,
               int32_t srcTop, int32_t srcRight, int32_t srcBottom, uint8_t alwaysDraw);
    virtual ~HMUIWidget();

    static void *operator new(size_t size);
    static void operator delete(void *block);

    // slots 0..10
    virtual uint8_t hasMouseCapture();
    virtual void setHighlight(uint8_t on);
    virtual void setEnabled(uint8_t on);
    virtual void updatePosition();
    virtual bool hitTest(int32_t px, int32_t py);
    virtual void draw(HMUIDrawContext context);
    virtual uint8_t handleEvent(HMUIEvent *event);
    virtual void restore();
    virtual void fire() {}
    virtual void fireHover() {}
    virtual void fireUnhover() {}

    int32_t getControlType() const { return controlType; }
    HMUIWidget *getParent() const { return parent; }
    HMUIWidgetList *getChildren() const { return children; }
    void setUserData(void *data) { userData = data; }
    void *getUserData() const { return userData; }
    HMUIImage *getImage() const { return image; }
    void setImage(HMUIImage *newImage) { image = newImage; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    void setSize(int32_t w, int32_t h) { width = w; height = h; }
    void setHidden(uint8_t on) { hidden = on; }
    uint8_t isHidden() const { return hidden; }
    int32_t getDepth() const { return depth; }
    int32_t getOffsetX() const { return offsetX; }
    int32_t getOffsetY() const { return offsetY; }
    void setDrawCallback(HMUIDrawCallback callback) { drawCallback = callback; }

    void getPosition(PlatPoint *out) const;
    // In the parent's coordinates.
    void getRect(PlatRect *out) const;
    void getAbsolutePosition(PlatPoint *out) const;
    void setPosition(int32_t nx, int32_t ny);
    void setOffsetX(int32_t v);
    void setOffsetY(int32_t v);
    void clearOffset();
    void addChild(HMUIWidget *child);
    void removeChild(HMUIWidget *child);
    void setDepth(int32_t newDepth);
    void setEventHandler(HMUIEventCallback callback);
    HMUIWidget *findWidgetAt(int32_t px, int32_t py);
    bool contains(HMUIWidget *widget);
    uint8_t dispatchToEventWidgets(HMUIEvent *event);
    // false when the widget is invisible in the parent's context.
    bool clipContext(const HMUIDrawContext &parentContext, HMUIDrawContext *out);
    static void destroyChild(HMUIWidget *child);
};

// Schedules the widget's destruction 100 timer ticks from now.
void uiDeleteLater(HMUIWidget *widget);
int32_t uiGetMaxDepth();
// The event-widget set (windows, text boxes and list boxes with an event
// callback), highest depth last.
HMUIWidgetList *uiEventWidgets();
// Forgets the module's state when the pool goes (uiShutdown).
void widgetForgetAll();
// Destroys at once the widgets waiting for uiDeleteLater that are out of
// the tree (uiShutdown: their images hold device buffers and textures).
void widgetDeletePending();
