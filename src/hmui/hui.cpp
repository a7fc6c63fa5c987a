// Building windows from ".hui" files.
#include "hmui/hui.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/check.h"
#include "base/debug.h"
#include "base/resource.h"
#include "hmui/button.h"
#include "hmui/hui_format.h"
#include "hmui/listbox.h"
#include "hmui/menu.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"

// Loads a window description, parses it into one shared record set and builds the widgets it lists
// under a given window. uiBuildFromFile sets up the window itself, then runs huiConstruct once per
// control type, which attaches each widget to its parent and stores it through the caller's id
// table. The loaded buffer, the parsed records and the open flag are static, so one build can be
// open at a time, and huiFree must close it before the next.
static const char *HUI_SOURCE = "huibuild";

// Set once the file is loaded and cleared by huiFree; huiConstruct checks it before it reads the
// records.
bool _hmuiBuildFileOpened = false;
static void *huiBuffer = nullptr;
static HuiFile huiFile;
static const char *huiPath = "";

bool huiFileOpen() { return _hmuiBuildFileOpened; }

// Serves only the warning about widgets that were not created.
static const char *KindName(int32_t type)
{
    switch (type) {
    case 0: return "HMUI Window Control";
    case 1:
    case 2: return "HMUI TextBox Control";
    case 3: return "HMUI ListBox Control";
    case 4: return "HMUI Scrollbar Control";
    case 5: return "HMUI Menu Control";
    case 6: return "HMUI Generic Widget Control";
    default: return "HMUI Invalid ControL";
    }
}

// A file that cannot be read or parsed ends in FatalError, while a listed widget that the file
// lacks is only warned about, so true does not mean that all the pointers are filled. The build
// stays open on return.
bool uiBuildFromFile(const char *path, HMUIWindow *window, HMUIBuildPair *pairs, int32_t count)
{
    OV_CHECK(!_hmuiBuildFileOpened, "_hmuiBuildFileOpened == false", HUI_SOURCE, 243);
    uint32_t size = 0;
    if (!resLoad(&huiBuffer, &size, path)) {
        debugPrint("HMUI: Cannot read hui file: [%s]\n", path);
        FatalError("0", HUI_SOURCE, 248);
    }
    _hmuiBuildFileOpened = true;
    huiPath = path;
    const char *reason = "";
    if (!huiParse((const uint8_t *)huiBuffer, size, &huiFile, &reason)) {
        static char refusal[512];
        snprintf(refusal, sizeof refusal, "HMUI: Bad hui file: [%s] (%s)\n", path, reason);
        debugPrint("%s", refusal);
        FatalError(refusal, HUI_SOURCE, 255);   // the reason reaches crash.txt
    }
    const HuiHeader &h = huiFile.header;
    window->setSize(h.width, h.height);
    window->setPosition(h.x, h.y);
    // An empty frame name leaves the window's frame as it is.
    if (h.frame[0])
        window->setFrame(h.frame, h.frameRect.left, h.frameRect.top, h.frameRect.right, h.frameRect.bottom);
    window->setDraggable(h.draggable);
    window->setTitle(h.title);
    // Cleared first, so that pointers from an earlier build are neither taken for parents nor hide
    // a missing widget from the warning below.
    for (int32_t i = 0; i < count; i++)
        if (pairs[i].widget)
            *pairs[i].widget = nullptr;
    // Windows come first because the other controls look up their parents among the windows
    // already bound.
    if (h.hasControls)
        for (int32_t type = HMUI_CONTROL_WINDOW_TYPE; type <= HMUI_CONTROL_MENU_TYPE; type++)
            huiConstruct(window, pairs, count, type);
    // A screen in the toolkit's own frame carries its title in the frame's strip.
    if (h.title[0] && strcasecmp(h.frame, "window.tga") == 0)
        window->showTitleStrip();
    for (int32_t i = 0; i < count; i++)
        if (!pairs[i].widget || !*pairs[i].widget)
            debugPrint("HMUI Warning: %s File Failed to create %s instance: %d\n", path, KindName(pairs[i].type),
                       pairs[i].id);
    return true;
}

// Finds a parent only if its window has an entry in the table and is already built. Otherwise the
// outer window takes the child, as happens to a nested window whose parent comes later in the
// file.
static HMUIWidget *ParentFor(HMUIWindow *window, HMUIBuildPair *pairs, int32_t count, int32_t parentId)
{
    for (int32_t i = 0; i < count; i++)
        if (pairs[i].id == parentId && pairs[i].type == HMUI_CONTROL_WINDOW_TYPE && pairs[i].widget &&
            *pairs[i].widget)
            return *pairs[i].widget;
    return window;
}

// The first entry with the id decides, and its type must match, so an id should not serve two
// control types in one table. A widget without an entry is still attached to its parent; the
// caller just gets no pointer to it. The type also indexes both arrays, whose order must follow
// the type values.
static void Bind(HMUIBuildPair *pairs, int32_t count, int32_t id, int32_t type, HMUIWidget *widget)
{
    static const char *checks[] = {
        "pairPtr->type == HMUI_CONTROL_WINDOW_TYPE",    "pairPtr->type == HMUI_CONTROL_BUTTON_TYPE",
        "pairPtr->type == HMUI_CONTROL_TEXTBOX_TYPE",   "pairPtr->type == HMUI_CONTROL_LISTBOX_TYPE",
        "pairPtr->type == HMUI_CONTROL_SCROLLBAR_TYPE", "pairPtr->type == HMUI_CONTROL_MENU_TYPE"};
    static const int lines[] = {175, 182, 189, 196, 203, 210};
    for (int32_t i = 0; i < count; i++) {
        if (pairs[i].id != id)
            continue;
        OV_CHECK(pairs[i].type == type, checks[type], HUI_SOURCE, lines[type]);
        if (pairs[i].widget)
            *pairs[i].widget = widget;
        return;
    }
}

// Builds the records of one type in file order. The first switch refuses unknown types, so the
// second needs no handling for them.
void huiConstruct(HMUIWindow *window, HMUIBuildPair *pairs, int32_t count, int32_t type)
{
    OV_CHECK(_hmuiBuildFileOpened, "_hmuiBuildFileOpened", HUI_SOURCE, 98);
    size_t n = 0;
    switch (type) {
    case HMUI_CONTROL_WINDOW_TYPE: n = huiFile.windows.size(); break;
    case HMUI_CONTROL_BUTTON_TYPE: n = huiFile.buttons.size(); break;
    case HMUI_CONTROL_TEXTBOX_TYPE: n = huiFile.textBoxes.size(); break;
    case HMUI_CONTROL_LISTBOX_TYPE: n = huiFile.listBoxes.size(); break;
    case HMUI_CONTROL_SCROLLBAR_TYPE: n = huiFile.scrollBars.size(); break;
    case HMUI_CONTROL_MENU_TYPE: n = huiFile.menus.size(); break;
    default:
        debugPrint("HMUI: Unsupported types attempting to be constructed\n");
        FatalError("0", HUI_SOURCE, 144);
    }
    for (size_t i = 0; i < n; i++) {
        HMUIWidget *widget = nullptr;
        int32_t parentId = 0, id = 0;
        switch (type) {
        case HMUI_CONTROL_WINDOW_TYPE: {
            const HuiWindowRecord &r = huiFile.windows[i];
            // The record is only lent to the constructor: huiFree empties huiFile, so a widget
            // must not keep a reference into it.
            widget = new HMUIWindow(r);
            parentId = r.parentId;
            id = r.id;
            break;
        }
        case HMUI_CONTROL_BUTTON_TYPE: {
            const HuiButtonRecord &r = huiFile.buttons[i];
            widget = new HMUIButton(r);
            parentId = r.parentId;
            id = r.id;
            break;
        }
        case HMUI_CONTROL_TEXTBOX_TYPE: {
            const HuiTextBoxRecord &r = huiFile.textBoxes[i];
            widget = new HMUITextBox(r);
            parentId = r.parentId;
            id = r.id;
            break;
        }
        case HMUI_CONTROL_LISTBOX_TYPE: {
            const HuiListBoxRecord &r = huiFile.listBoxes[i];
            widget = new HMUIListBox(r);
            parentId = r.parentId;
            id = r.id;
            break;
        }
        case HMUI_CONTROL_SCROLLBAR_TYPE: {
            const HuiScrollBarRecord &r = huiFile.scrollBars[i];
            widget = new HMUIScrollBar(r);
            parentId = r.parentId;
            id = r.id;
            break;
        }
        case HMUI_CONTROL_MENU_TYPE: {
            const HuiMenuRecord &r = huiFile.menus[i];
            widget = new HMUIMenu(r);
            parentId = r.parentId;
            id = r.id;
            break;
        }
        default: break;
        }
        HMUIWidget *parent = ParentFor(window, pairs, count, parentId);
        parent->addChild(widget);
        // A button goes one deeper than its parent, so a parent at depth 3 puts it at 4; the other
        // types get no depth here.
        if (type == HMUI_CONTROL_BUTTON_TYPE)
            widget->setDepth(parent->getDepth() + 1);
        Bind(pairs, count, id, type, widget);
    }
}

// With no buffer loaded it only resets the state, so a repeated call does no harm.
void huiFree()
{
    if (huiBuffer && !resFree(huiBuffer)) {
        debugPrint("HMUI: Cannot free memory for hui file\n");
        FatalError("0", HUI_SOURCE, 310);
    }
    huiBuffer = nullptr;
    // Assigning an empty HuiFile drops the parsed records, so none carry over into the next build.
    huiFile = HuiFile();
    _hmuiBuildFileOpened = false;
}
