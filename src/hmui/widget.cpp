// The widget base and the widget tree.
#include "hmui/widget.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/check.h"
#include "base/debug.h"
#include "base/timer.h"

// Keeps the widget tree and the sorted lists behind it: the children of each widget and one
// module-wide set of event widgets. Positions are relative to the parent, so a move is pushed down
// the subtree to the images, which hold absolute positions. Drawing walks a child list forwards
// and hit testing walks it backwards, so what is drawn last is found first. Events climb from a
// widget to its parents until a callback handles them. Deletion is immediate or waits for a timer;
// either way the widget must be out of its parent's list first, because the destructor does not
// unlink it there.
static const char *WIDGET_SOURCE = "widget";

static HMUIWidgetList *eventWidgets = nullptr;
// Raised by addChild and setDepth and not lowered when widgets go; only widgetForgetAll resets it.
static int32_t maxDepth = 0;
// Widgets waiting for their deletion timer: a timer whose widget went with
// the toolkit finds it no longer here and does nothing.  The list is never
// destroyed, so a widget destroyed at the process's end (a static one)
// still finds it whatever the order of static destruction.
static std::vector<HMUIWidget *> &PendingDeletes()
{
    static std::vector<HMUIWidget *> *list = new std::vector<HMUIWidget *>();
    return *list;
}

// Both setEventHandler and the destructor ask this. The two must agree, or a destroyed widget
// would leave its pointer in the event set.
static bool TakesEventSet(int32_t controlType)
{
    return controlType == HMUI_CONTROL_WINDOW_TYPE || controlType == HMUI_CONTROL_TEXTBOX_TYPE ||
           controlType == HMUI_CONTROL_LISTBOX_TYPE;
}

// Claims a waiting deletion: true once per scheduled widget, false afterwards. It compares
// addresses only, so it may be given a pointer whose widget is already gone.
static bool TakePending(HMUIWidget *widget)
{
    auto it = std::find(PendingDeletes().begin(), PendingDeletes().end(), widget);
    if (it == PendingDeletes().end())
        return false;
    PendingDeletes().erase(it);
    return true;
}

// ---- ordered widget lists ----

static int CompareWidgets(const HMUIWidget *a, const HMUIWidget *b)
{
    // A negative result puts a earlier in the list, which means drawn beneath b and hit-tested
    // after it.
    if (a->depth != b->depth)
        return a->depth < b->depth ? -1 : 1;
    if ((a->image != nullptr) != (b->image != nullptr))
        return a->image ? -1 : 1;
    if (a->image && b->image && a->image->serial != b->image->serial)
        return a->image->serial < b->image->serial ? -1 : 1;
    return 0;
}

// Both blocks come from the "UI" pool. The starting capacity must not be zero, since ListInsert
// grows the array by doubling it: 4, 8, 16.
static HMUIWidgetList *ListCreate()
{
    HMUIWidgetList *list = (HMUIWidgetList *)uiAlloc(sizeof(HMUIWidgetList));
    list->capacity = 4;
    list->count = 0;
    list->items = (HMUIWidget **)uiAlloc(sizeof(HMUIWidget *) * (size_t)list->capacity);
    return list;
}

static void ListFree(HMUIWidgetList *list)
{
    if (!list)
        return;
    uiFree(list->items);
    uiFree(list);
}

// A stable insertion sort: widgets that compare equal keep their order.
static void ListSort(HMUIWidgetList *list)
{
    for (int32_t i = 1; i < list->count; i++) {
        HMUIWidget *w = list->items[i];
        int32_t j = i - 1;
        // The strict comparison stops at an equal widget, which is what keeps the sort stable.
        // With depths 1, 3, 2 the last one passes the 3, stops at the 1 and gives 1, 2, 3.
        while (j >= 0 && CompareWidgets(list->items[j], w) > 0) {
            list->items[j + 1] = list->items[j];
            j--;
        }
        list->items[j + 1] = w;
    }
}

static bool ListInsert(HMUIWidgetList *list, HMUIWidget *w)
{
    if (list->count == list->capacity) {
        int32_t capacity = list->capacity * 2;
        HMUIWidget **items = (HMUIWidget **)uiRealloc(list->items, sizeof(HMUIWidget *) * (size_t)capacity);
        // On failure the old array and capacity are still in place, so the list stays usable and
        // the caller decides what to do.
        if (!items)
            return false;
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count++] = w;
    ListSort(list);
    return true;
}

// A null list counts as empty and gives -1, so callers need no check of their own.
static int32_t ListFind(const HMUIWidgetList *list, const HMUIWidget *w)
{
    for (int32_t i = 0; list && i < list->count; i++)
        if (list->items[i] == w)
            return i;
    return -1;
}

// The index must be a valid one. Removing index 1 of 5 moves the 3 pointers after it down by one;
// the order is kept, so no new sort is needed.
static void ListRemoveAt(HMUIWidgetList *list, int32_t i)
{
    memmove(list->items + i, list->items + i + 1, sizeof(HMUIWidget *) * (size_t)(list->count - i - 1));
    list->count--;
}

// ---- construction ----

HMUIWidget::HMUIWidget()
    : capture(0), x(0), y(0), image(nullptr), id(-1), userData(nullptr), offsetX(0), offsetY(0),
      controlType(HMUI_CONTROL_WIDGET_TYPE), eventCallback(nullptr), drawCallback(nullptr), alwaysDraw(1),
      parent(nullptr), width(0), height(0), children(nullptr), hidden(0), enabled(1), highlight(0), depth(0)
{
}

HMUIWidget::HMUIWidget(int32_t px, int32_t py, int32_t h, int32_t w, const char *imageName, int32_t srcLeft,
                       int32_t srcTop, int32_t srcRight, int32_t srcBottom, uint8_t always)
    : HMUIWidget()
{
    x = px;
    y = py;
    width = w;
    height = h;
    alwaysDraw = always;
    // The image starts at the parent-relative position; addChild later moves it to the absolute
    // one through updatePosition.
    if (imageName && imageName[0] && strcasecmp(imageName, "none") != 0) {
        image = new HMUIImage();
        image->init(imageName, srcLeft, srcTop, srcRight, srcBottom, px, py);
    }
}

HMUIWidget::~HMUIWidget()
{
    if (!PendingDeletes().empty())
        TakePending(this);   // deleted before its timer: the timer finds nothing
    // only windows, text boxes and list boxes enter the event-widget set:
    // another widget with a handler has nothing to take out of it
    if (eventCallback && TakesEventSet(controlType)) {
        if (!eventWidgets) {
            debugPrint("HMUI: Attempting to delete widget from empty tree\n");
            FatalError("0", WIDGET_SOURCE, 80);
        }
        int32_t at = ListFind(eventWidgets, this);
        if (at < 0)
            debugPrint("HMUI: Cannot find widget to remove\n");
        else
            ListRemoveAt(eventWidgets, at);
    }
    // The widget owns its image, so the image goes with it.
    if (image) {
        image->release();
        delete image;
        image = nullptr;
    }
    if (children) {
        HMUIWidgetList *list = children;
        // The list is taken off the widget before the children are destroyed, so nothing run by
        // their destructors can reach a half-destroyed list through this widget.
        children = nullptr;
        for (int32_t i = 0; i < list->count; i++) {
            list->items[i]->parent = nullptr;
            destroyChild(list->items[i]);
        }
        ListFree(list);
    }
    parent = nullptr;
}

// Pool blocks arrive filled with 0xCC, so a field that the constructor leaves out does not start
// as zero or null.
void *HMUIWidget::operator new(size_t size) { return uiAlloc(size); }

void HMUIWidget::operator delete(void *block)
{
    // The manager keeps a bare pointer to the widget under the mouse; clearing it here stops it
    // from outliving the block.
    if (uiManager.hover == block)
        uiManager.hover = nullptr;
    uiFree(block);
}

void HMUIWidget::destroyChild(HMUIWidget *child)
{
    if (!child)
        return;
    // The check relies on the window type being the lowest value and the plain widget type the
    // highest, so a new control type must lie between them.
    if (child->controlType < HMUI_CONTROL_WINDOW_TYPE || child->controlType > HMUI_CONTROL_WIDGET_TYPE)
        FatalError("0", WIDGET_SOURCE, 1011);
    delete child;   // the destructor of its own type, then the hover check and the pool
}

static void WidgetDeleteCallback(int32_t, void *data)
{
    HMUIWidget *widget = (HMUIWidget *)data;
    // The disabled flag is tested first, and the widget is not touched until TakePending has
    // confirmed that it is still waiting.
    if (uiManager.disabled || !TakePending(widget))
        return;   // the pool went with the toolkit, or the widget with it
    delete widget;
}

// Only schedules: the widget stays where it is until the timer fires. The caller detaches it from
// its parent beforehand, as uiDestroyToolTip does.
void uiDeleteLater(HMUIWidget *widget)
{
    if (!widget)
        return;
    if (std::find(PendingDeletes().begin(), PendingDeletes().end(), widget) != PendingDeletes().end())
        return;   // one deletion is waiting already
    PendingDeletes().push_back(widget);
    timerAdd(100, 0, WidgetDeleteCallback, widget);
}

void widgetDeletePending()
{
    // Swapping leaves the shared list empty, so the destructors run below do not erase entries
    // from the vector being walked.
    std::vector<HMUIWidget *> due;
    due.swap(PendingDeletes());
    for (HMUIWidget *widget : due)
        if (!widget->parent)
            delete widget;   // one still in the tree goes with it
}

int32_t uiGetMaxDepth() { return maxDepth; }
HMUIWidgetList *uiEventWidgets() { return eventWidgets; }

// Frees nothing: the event list lives in the "UI" pool, which is released as a whole, so only the
// pointers are dropped.
void widgetForgetAll()
{
    PendingDeletes().clear();
    eventWidgets = nullptr;
    maxDepth = 0;
}

// ---- virtual slots ----

uint8_t HMUIWidget::hasMouseCapture() { return capture; }

void HMUIWidget::setHighlight(uint8_t on)
{
    highlight = on;
    if (image)
        image->setHighlight(on);
}

void HMUIWidget::setEnabled(uint8_t on) { enabled = on; }

void HMUIWidget::updatePosition()
{
    // Children are visited even when this widget has no image, because their absolute positions
    // depend on it too.
    if (image) {
        PlatPoint p;
        getAbsolutePosition(&p);
        image->setPosition(p.x, p.y);
    }
    for (int32_t i = 0; children && i < children->count; i++)
        children->items[i]->updatePosition();
}

// The point is in the parent's coordinates. Only the enabled flag counts here; findWidgetAt tests
// hidden itself.
bool HMUIWidget::hitTest(int32_t px, int32_t py)
{
    if (!enabled)
        return false;
    int32_t left = x + offsetX, top = y + offsetY;
    return pointInRect(px, py, left, top, left + width, top + height);
}

void HMUIWidget::draw(HMUIDrawContext context)
{
    if (hidden == 1)
        return;
    // A draw callback replaces the default drawing entirely: it receives the parent's context, not
    // a clipped one, and the image and children are left to it.
    if (drawCallback) {
        drawCallback(this, context, userData);
        return;
    }
    HMUIDrawContext mine;
    // Initialised first because clipContext can return false without writing anything, and a
    // widget with alwaysDraw set goes on to draw with this context.
    mine.init();
    if (!clipContext(context, &mine) && alwaysDraw == 0)
        return;
    if (image)
        image->draw(mine);
    for (int32_t i = 0; children && i < children->count; i++)
        children->items[i]->draw(mine);
}

uint8_t HMUIWidget::handleEvent(HMUIEvent *event)
{
    if (hidden == 1)
        return 0;
    if (eventCallback && eventCallback(this, event, userData))
        return 1;
    if (!parent)
        return 0;
    // This changes the caller's event in place, so after an unhandled climb its coordinates are no
    // longer the ones passed in.
    event->toLocal(this);
    return parent->handleEvent(event);
}

void HMUIWidget::restore()
{
    if (image)
        image->restore();
    for (int32_t i = 0; children && i < children->count; i++)
        children->items[i]->restore();
}

// ---- the tree ----

void HMUIWidget::getPosition(PlatPoint *out) const
{
    out->x = x + offsetX;
    out->y = y + offsetY;
}

void HMUIWidget::getRect(PlatRect *out) const
{
    out->left = x + offsetX;
    out->top = y + offsetY;
    out->right = out->left + width;
    out->bottom = out->top + height;
}

void HMUIWidget::getAbsolutePosition(PlatPoint *out) const
{
    out->x = 0;
    out->y = 0;
    for (const HMUIWidget *w = this; w; w = w->parent) {
        out->x += w->x + w->offsetX;
        out->y += w->y + w->offsetY;
    }
}

void HMUIWidget::setPosition(int32_t nx, int32_t ny)
{
    x = nx;
    y = ny;
    updatePosition();
}

void HMUIWidget::setOffsetX(int32_t v)
{
    offsetX = v;
    updatePosition();
}

void HMUIWidget::setOffsetY(int32_t v)
{
    offsetY = v;
    updatePosition();
}

void HMUIWidget::clearOffset()
{
    offsetX = offsetY = 0;
    updatePosition();
}

void HMUIWidget::addChild(HMUIWidget *child)
{
    if (!children)
        children = ListCreate();
    if (child->parent == this)
        return;
    // Leaving the old parent first keeps the widget from standing in two child lists, where it
    // would be destroyed twice.
    if (child->parent)
        child->parent->removeChild(child);
    // The depth is set before the insertion because the sort reads it. Under a widget with no
    // parent, such as the root, the child keeps the depth it already has.
    if (parent) {
        child->depth = depth + 1;
        if (child->depth > maxDepth)
            maxDepth = child->depth;
    }
    if (!ListInsert(children, child)) {
        debugPrint("HMUI: Failed to add child to widget\n");
        FatalError("0", WIDGET_SOURCE, 221);
    }
    // The parent link must be set before updatePosition, which adds up positions along that link.
    child->parent = this;
    updatePosition();
}

// Detaches without destroying: the caller then owns the child. The parent link is cleared even if
// the child was not in the list.
void HMUIWidget::removeChild(HMUIWidget *child)
{
    if (!children) {
        debugPrint("HMUI: Attempting to delete widget from empty tree\n");
        FatalError("0", WIDGET_SOURCE, 242);
    }
    int32_t at = ListFind(children, child);
    if (at < 0)
        debugPrint("HMUI: Cannot find child to remove\n");
    else
        ListRemoveAt(children, at);
    if (child)
        child->parent = nullptr;
}

static void SetDepthBelow(HMUIWidget *w)
{
    for (int32_t i = 0; w->children && i < w->children->count; i++) {
        HMUIWidget *c = w->children->items[i];
        c->depth = w->depth + 1;
        if (c->depth > maxDepth)
            maxDepth = c->depth;
        SetDepthBelow(c);
    }
    // Siblings all have the same depth by now, so their images and previous order decide the
    // sequence.
    if (w->children)
        ListSort(w->children);
}

// Renumbers the whole subtree: a widget set to 5 gets children at 6 and grandchildren at 7. The
// parent's list and the event set are sorted by depth as well, so both must be sorted again.
void HMUIWidget::setDepth(int32_t newDepth)
{
    depth = newDepth;
    if (depth > maxDepth)
        maxDepth = depth;
    SetDepthBelow(this);
    if (parent && parent->children)
        ListSort(parent->children);
    if (eventWidgets)
        ListSort(eventWidgets);
}

void HMUIWidget::setEventHandler(HMUIEventCallback callback)
{
    eventCallback = callback;
    // The control type must already be final here, since the base constructor sets the plain
    // widget type, which does not enter the set.
    if (!TakesEventSet(controlType))
        return;
    if (!eventWidgets)
        eventWidgets = ListCreate();
    // Setting a handler again must not add a second entry, as the destructor removes only one.
    if (ListFind(eventWidgets, this) >= 0) {
        ListSort(eventWidgets);
        return;
    }
    if (!ListInsert(eventWidgets, this)) {
        debugPrint("HMUI: Failed to add child to widget\n");
        FatalError("0", WIDGET_SOURCE, 298);
    }
}

HMUIWidget *HMUIWidget::findWidgetAt(int32_t px, int32_t py)
{
    if (uiManager.disabled || hidden || !hitTest(px, py))
        return nullptr;
    if (!children || children->count == 0)
        return this;
    // Children expect the point in this widget's coordinates: with x 100 and offset -20, a px of
    // 130 becomes 50. Going backwards finds the topmost child first, and a point that misses the
    // parent never reaches its children.
    int32_t lx = px - x - offsetX, ly = py - y - offsetY;
    for (int32_t i = children->count - 1; i >= 0; i--) {
        HMUIWidget *hit = children->items[i]->findWidgetAt(lx, ly);
        if (hit)
            return hit;
    }
    return this;
}

// A widget contains itself; null gives false.
bool HMUIWidget::contains(HMUIWidget *widget)
{
    for (HMUIWidget *w = widget; w; w = w->parent)
        if (w == this)
            return true;
    return false;
}

uint8_t HMUIWidget::dispatchToEventWidgets(HMUIEvent *event)
{
    if (!eventWidgets)
        return 0;
    // Starts at the end of the set, so the deepest widgets get the event first, and the first to
    // handle it ends the round.
    for (int32_t i = eventWidgets->count - 1; i >= 0; i--) {
        HMUIWidget *w = eventWidgets->items[i];
        if (w->hidden)
            continue;
        if (w->handleEvent(event))
            return 1;
    }
    return 0;
}

// Turns the parent's context into this widget's: screen position, visible rectangle and, when cut,
// the source offset and texture coordinates of the visible part.
bool HMUIWidget::clipContext(const HMUIDrawContext &p, HMUIDrawContext *c)
{
    int32_t left = p.screenPt.x + x + offsetX, top = p.screenPt.y + y + offsetY;
    int32_t right = left + width, bottom = top + height;
    auto inside = [&](int32_t px, int32_t py) {
        // The edges are inclusive, so a widget that exactly fills its parent counts as fully
        // inside and takes the unclipped path.
        return px >= p.rect.left && px <= p.rect.right && py >= p.rect.top && py <= p.rect.bottom;
    };
    bool topLeftIn = inside(left, top), bottomRightIn = inside(right, bottom);
    if (topLeftIn && bottomRightIn) {
        c->clipped = 0;
        c->srcOffsetX = c->srcOffsetY = 0;
        c->screenPt.x = left;
        c->screenPt.y = top;
        c->width = width;
        c->height = height;
        uiSetRect(left, top, right, bottom, &c->rect);
        return true;
    }
    // A quick rejection for some misses only; the size test after the intersection deals with the
    // rest. Both corners may lie outside while the middle is visible, so that alone is no reason
    // to reject.
    if (!topLeftIn && !bottomRightIn && (right < p.rect.left || top > p.rect.bottom))
        return false;
    PlatRect screen = {left, top, right, bottom}, cut;
    rectIntersect(&screen, &p.rect, &cut);
    c->clipped = 1;
    c->screenPt.x = left;
    c->screenPt.y = top;
    // The offset is how much is cut from the left and top. A widget at 90 with width 50 in a
    // parent starting at 100 shows 100 to 140: offset 10, width 40.
    c->srcOffsetX = cut.left - left;
    c->srcOffsetY = cut.top - top;
    c->width = cut.right - cut.left;
    c->height = cut.bottom - cut.top;
    if (c->width < 1 || c->height < 1)
        return false;
    c->rect = cut;
    OV_CHECK(c->rect.left < c->rect.right, "newContext->rect.left < newContext->rect.right", WIDGET_SOURCE, 854);
    OV_CHECK(c->rect.top < c->rect.bottom, "newContext->rect.top < newContext->rect.bottom", WIDGET_SOURCE, 855);
    float uv[4];
    pixelRectToUV(c->srcOffsetX, c->srcOffsetY, c->srcOffsetX + c->width, c->srcOffsetY + c->height, width,
                  height, uv);
    // The array holds left, right, top, bottom, not the left, top, right, bottom order of the
    // rectangles.
    c->uLeft = uv[0];
    c->uRight = uv[1];
    c->vTop = uv[2];
    c->vBottom = uv[3];
    return true;
}
