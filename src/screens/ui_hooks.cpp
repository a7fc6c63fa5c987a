// The hooks of headless runs: the widget dump (OV_UI_DUMP) and the input
// script's widget events (click, clickrow, dbl, rclick, hover, type, dump,
// shot), carried out on the frames that follow them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/gfx.h"
#include "hmui/button.h"
#include "hmui/dialog.h"
#include "hmui/hui.h"
#include "hmui/listbox.h"
#include "hmui/menu.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "hmui/window.h"
#include "office/floor_scan.h"
#include "office/floating_label.h"
#include "platform/plat_inputscript.h"
#include "platform/plat_timer.h"
#include "screens/net_view.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/java_bridge.h"

// Lets a script drive the screens and writes their state to a text file. RunWidgetEvent receives
// an event, finds its widget through Named, moves the pointer there and leaves the press or wait
// in the pending variables; UiHooksFrame, called once for each frame, carries it out.
// WidgetEventBusy reports an event as unfinished until the action has run and a settling frame has
// passed, so there is room for just one pending event. UiDumpWrite walks the window registry and
// does nothing unless UiHooksStart opened the dump file.
static FILE *dumpFile = nullptr;
static int dumpCount = 0;

enum PendingKind { PENDING_NONE, PENDING_CLICK, PENDING_DOUBLE, PENDING_RIGHT, PENDING_HOVER, PENDING_SHOT, PENDING_LOSE };
static PendingKind pending = PENDING_NONE;
static int pendingFrames = 0;
static int32_t pendingX = 0, pendingY = 0;
// A hover's milliseconds still to wait, counted down from the ticks that
// pass, so a wait longer than the 32-bit tick counter does not wrap.
static uint64_t hoverLeft = 0;
static uint32_t hoverLast = 0;
static std::string pendingShot;
static int settleFrames = 0;

// Escapes line feeds, quotes and backslashes so that a text stays on its one line of the dump and
// its end can be told; a null text gives an empty pair of quotes.
static std::string Quote(const char *text)
{
    std::string out = "\"";
    for (const char *p = text ? text : ""; *p; p++) {
        if (*p == '\n')
            out += "\\n";
        else if (*p == '"' || *p == '\\')
            out += std::string("\\") + *p;
        else
            out += *p;
    }
    return out + "\"";
}

// isHidden is asked of the widget and of each parent up to the root, so a control in a hidden
// window can have hidden=0 and yet shown=0 in the dump.
static bool Shown(HMUIWidget *w)
{
    for (; w; w = w->getParent())
        if (w->isHidden())
            return false;
    return true;
}

// Writes one line for one widget: the common fields first, then those of its kind. The casts rely
// on getControlType naming the real class.
static void DumpWidget(FILE *f, const char *layout, int id, HMUIWidget *w)
{
    PlatPoint p;
    w->getAbsolutePosition(&p);
    fprintf(f, "%s:%d type=%d hidden=%d shown=%d x=%d y=%d w=%d h=%d", layout, id, w->getControlType(),
            w->isHidden(), Shown(w), p.x, p.y, w->getWidth(), w->getHeight());
    switch (w->getControlType()) {
    case HMUI_CONTROL_BUTTON_TYPE: fprintf(f, " state=%d", ((HMUIButton *)w)->getState()); break;
    case HMUI_CONTROL_TEXTBOX_TYPE: {
        HMUITextBox *t = (HMUITextBox *)w;
        fprintf(f, " colour=0x%08X first=%d lines=%d text=%s", t->textColour, t->getFirstLine(), t->getLineCount(),
                Quote(t->getText()).c_str());
        // laid out to more lines than the box shows
        if (t->overflows())
            fprintf(f, " cut=1");
        break;
    }
    case HMUI_CONTROL_LISTBOX_TYPE: {
        HMUIListBox *l = (HMUIListBox *)w;
        fprintf(f, " selection=%d first=%d items=[", l->getSelection(), l->getFirstVisible());
        for (int i = 0; i < l->getItemCount(); i++)
            fprintf(f, "%s%s", i ? "," : "", Quote(l->getItem(i)).c_str());
        fprintf(f, "]");
        // the shown cells (row.column) whose text does not fit them
        bool any = false;
        for (int row = 0; row < l->getRows(); row++)
            for (int column = 0; column < l->numColumns; column++) {
                HMUITextBox *cell = l->getCell(column, row);
                if (!cell || cell->isHidden() || !cell->getText() || !*cell->getText() || !cell->overflows())
                    continue;
                // The first hit opens the bracket and later ones add a comma, so cells 0.1 and 3.0
                // give " cut=[0.1,3.0]"; without a hit nothing is written.
                fprintf(f, "%s%d.%d", any ? "," : " cut=[", row, column);
                any = true;
            }
        if (any)
            fprintf(f, "]");
        break;
    }
    case HMUI_CONTROL_SCROLLBAR_TYPE:
        fprintf(f, " value=%d thumb=%d", ((HMUIScrollBar *)w)->getValue(), ((HMUIScrollBar *)w)->getThumbLength());
        break;
    default: break;
    }
    fputc('\n', f);
}

void UiDumpWrite(const char *tag)
{
    if (!dumpFile)
        return;
    FILE *f = dumpFile;
    char why[160];
    bool rest = ScreensAtRest(why, sizeof why);
    // The count goes up here, and the closing "end" line repeats it, so a block can be matched
    // with its start. The reason in why is used only when the screens are not at rest.
    fprintf(f, "dump %d %s currentScreen=%d busy=%d focusMode=%d focusDepth=%d atRest=%d%s%s\n", ++dumpCount,
            tag ? tag : "", currentScreen, modalDialogOpen ? 1 : 0, uiGetFocusMode(), uiFocusDepth(), rest ? 1 : 0,
            rest ? "" : " why=", rest ? "" : Quote(why).c_str());
    fprintf(f, "tooltips %d pending=%s\n", uiToolTipCount(), Quote(pendingToolTipText).c_str());
    for (int i = 0; i < ScreenWindowCount(); i++) {
        const char *layout = "";
        HMUIBuildPair *pairs = nullptr;
        int count = 0;
        HMUIWindow *window = ScreenWindowAt(i, &layout, &pairs, &count);
        fprintf(f, "window %s hidden=%d depth=%d\n", layout, window->isHidden(), window->getDepth());
        for (int k = 0; k < count; k++)
            if (pairs[k].widget && *pairs[k].widget)
                DumpWidget(f, layout, pairs[k].id, *pairs[k].widget);
        // the window's own title strip, bound to no id
        if (HMUIWidget *strip = window->getTitleStrip())
            DumpWidget(f, layout, -1, strip);
    }
    NetViewDump(f);
    // the office view's developer menus, once built (-D -P): how many hang
    // under the root, and the states of the tools menu's check entries
    if (HMUIMenu *tools = DebugToolsMenu()) {
        int attached = 0;
        for (HMUIMenu *m : {DebugEntityMenu(), DebugCharacterMenu(), tools})
            attached += m && m->getParent() == uiManager.root ? 1 : 0;
        fprintf(f, "debugmenus %d tools", attached);
        // An entry that the tools menu does not have is written as -1, so the line keeps the same
        // three fields.
        for (int id : {12, 15, 17})
            fprintf(f, " %d=%d", id, tools->findEntry(id) ? (int)tools->findEntry(id)->state : -1);
        fputc('\n', f);
    }
    for (const FloatingLabel &label : FloatingLabels)
        if (label.time > 0)
            fprintf(f, "floatlabel text=%s\n", Quote(label.text).c_str());
    if (HMUIDialogBox *box = uiOpenDialog())
        fprintf(f, "dialog text=%s\n", Quote(box->textBox ? box->textBox->getText() : "").c_str());
    fprintf(f, "end %d\n", dumpCount);
    // Flushing after each block keeps it in the file even if the run is cut short later.
    fflush(f);
}

// "layout:id" to its widget.
static HMUIWidget *Named(const char *text, const char **error)
{
    // The message is handed back by pointer, so the buffer must outlive the call; the next failing
    // call overwrites it.
    static char reason[256];
    const char *colon = strchr(text, ':');
    char *end = nullptr;
    long id = colon ? strtol(colon + 1, &end, 10) : 0;
    bool byName = colon && (!strncmp(text, "net", 3) || !strncmp(text, "dialog:", 7));
    // The id may be followed by a blank and further arguments: "navbar:12 300" gives layout
    // "navbar" and id 12, and the caller reads the 300. "navbar:12x" is refused. Named widgets
    // skip the number test, as a name need not be a number.
    if (!colon || colon == text || (!byName && (!end || end == colon + 1 || (*end && *end != ' ')))) {
        snprintf(reason, sizeof reason, "expected LAYOUT:ID, found '%s'", text);
        *error = reason;
        return nullptr;
    }
    std::string layout(text, colon - text);
    // the network view's own widgets and the open dialog box, by name
    if (layout == "netplug" || layout == "neticon" || layout == "netcloud" || layout == "netlabel" ||
        layout == "dialog") {
        std::string name(colon + 1);
        // Cuts off the arguments after the name, so "dialog:ok 500" looks for "ok"; without a
        // blank the whole rest is the name.
        name = name.substr(0, name.find(' '));
        HMUIWidget *w = layout == "dialog" ? DialogNamedWidget(name.c_str())
                                           : NetViewNamedWidget(layout.c_str(), name.c_str());
        if (!w) {
            snprintf(reason, sizeof reason, "no widget %s:%s", layout.c_str(), name.c_str());
            *error = reason;
        }
        return w;
    }
    HMUIWidget *w = ScreenFindWidget(layout.c_str(), (int)id);
    if (!w) {
        snprintf(reason, sizeof reason, "no widget %s:%ld", layout.c_str(), id);
        *error = reason;
    }
    return w;
}

static void Centre(HMUIWidget *w, int32_t *x, int32_t *y)
{
    PlatPoint p;
    w->getAbsolutePosition(&p);
    *x = p.x + w->getWidth() / 2;
    *y = p.y + w->getHeight() / 2;
}

// Returns null when the event was accepted, otherwise a text that says why not. A dump and typed
// characters are handled before it returns, while the other events wait for UiHooksFrame.
static const char *RunWidgetEvent(int, const char *event, const char *args)
{
    static char reason[256];
    const char *error = nullptr;
    ScreenTrace("script %s %s", event, args);
    if (strcmp(event, "dump") == 0) {
        UiDumpWrite(args);
        return nullptr;
    }
    if (strcmp(event, "shot") == 0) {
        if (!*args)
            return "shot needs a file";
        pending = PENDING_SHOT;
        pendingShot = args;
        pendingFrames = 1;
        return nullptr;
    }
    if (strcmp(event, "losedevice") == 0) {
        // the device answers "lost, ready to be reset" before the next frame
        pending = PENDING_LOSE;
        pendingFrames = 1;
        return nullptr;
    }
    if (strcmp(event, "type") == 0) {
        size_t n = strlen(args);
        // The length test comes first: a lone quote would otherwise pass as both the opening and
        // the closing one.
        if (n < 2 || args[0] != '"' || args[n - 1] != '"')
            return "type needs a quoted text";
        for (size_t i = 1; i + 1 < n; i++) {
            unsigned char c = (unsigned char)args[i];
            // The bound keeps the closing quote from being taken as an escaped character. Typing
            // "a\nb" sends a, a carriage return and b; an escaped character with no case here,
            // such as a quote or a backslash, is sent as itself.
            if (c == '\\' && i + 2 < n) {
                c = (unsigned char)args[++i];
                if (c == 'n')
                    c = '\r';
                else if (c == 'b')
                    c = 8;
                else if (c == 't')
                    c = 9;
            }
            PlatScriptChar(c);
        }
        // The characters have already been sent, so there is nothing pending; one settling frame
        // still holds the script back.
        settleFrames = 1;
        return nullptr;
    }
    HMUIWidget *w = Named(args, &error);
    if (!w)
        return error;
    int32_t x, y;
    Centre(w, &x, &y);
    // Named accepts "LAYOUT:ID" with a blank behind it, so the first blank starts the extra
    // argument: the row for clickrow, the milliseconds for hover.
    const char *rest = strchr(args, ' ');
    if (strcmp(event, "clickrow") == 0) {
        long row = rest ? strtol(rest, nullptr, 10) : -1;
        HMUIListBox *list = w->getControlType() == HMUI_CONTROL_LISTBOX_TYPE ? (HMUIListBox *)w : nullptr;
        // The row counts from the top of the list as it is shown, not from its first item, so it
        // must be below getRows.
        if (!list || row < 0 || row >= list->getRows()) {
            snprintf(reason, sizeof reason, "clickrow needs a list and a shown row, found '%s'", args);
            return reason;
        }
        HMUITextBox *cell = list->getCell(0, (int32_t)row);
        // The cell's centre replaces the list's centre as the target; without a cell the list's
        // centre stays.
        if (cell)
            Centre(cell, &x, &y);
        pending = PENDING_CLICK;
    } else if (strcmp(event, "click") == 0) {
        pending = PENDING_CLICK;
    } else if (strcmp(event, "dbl") == 0) {
        pending = PENDING_DOUBLE;
    } else if (strcmp(event, "rclick") == 0) {
        pending = PENDING_RIGHT;
    } else if (strcmp(event, "hover") == 0) {
        long ms = rest ? strtol(rest, nullptr, 10) : -1;
        if (ms < 0) {
            snprintf(reason, sizeof reason, "hover needs milliseconds, found '%s'", args);
            return reason;
        }
        pending = PENDING_HOVER;
        hoverLeft = (uint64_t)ms;
        hoverLast = PlatGetTicks();
    }
    PlatScriptMove(x, y);
    // The point is kept, so the press lands where the pointer was put even if the widget moves or
    // goes away in between.
    pendingX = x;
    pendingY = y;
    // With 2 the first UiHooksFrame call only counts down and the second acts, so the pointer
    // rests on the widget for a frame before the press.
    pendingFrames = 2;
    return nullptr;
}

static bool WidgetEventBusy() { return pending != PENDING_NONE || settleFrames > 0; }

void UiHooksStart()
{
    const char *path = getenv("OV_UI_DUMP");
    // A second set-up keeps the file that is already open, so earlier dumps are not cut off by the
    // "w" mode.
    if (path && *path && !dumpFile)
        dumpFile = fopen(path, "w");
    PlatInputScriptSetWidgetHandler(RunWidgetEvent, WidgetEventBusy);
}

void UiHooksFrame()
{
    // Settling starts after an action is done; this call uses up the frame, and from then on
    // WidgetEventBusy answers false.
    if (settleFrames > 0 && pending == PENDING_NONE) {
        settleFrames--;
        return;
    }
    if (pending == PENDING_NONE)
        return;
    if (pendingFrames > 0) {
        pendingFrames--;
        if (pendingFrames > 0)
            return;
    }
    switch (pending) {
    case PENDING_CLICK: PlatScriptClick(0, pendingX, pendingY); break;
    case PENDING_DOUBLE: PlatScriptDoubleClick(0, pendingX, pendingY); break;
    case PENDING_RIGHT: PlatScriptClick(1, pendingX, pendingY); break;
    case PENDING_HOVER: {
        uint32_t now = PlatGetTicks(), passed = now - hoverLast;
        hoverLast = now;
        // Returning here leaves the hover pending with less time to go. With 500 ms asked and 32
        // passed, 468 remain for the next frame; a hover of 0 ends at its first check.
        if (passed < hoverLeft) {
            hoverLeft -= passed;
            return;
        }
        break;
    }
    case PENDING_SHOT:
        if (!gfxWriteScreenshot(pendingShot.c_str()))
            fprintf(stderr, "shot: could not write %s\n", pendingShot.c_str());
        break;
    case PENDING_LOSE: gfxDebugSimulateDeviceLoss(3); break;
    default: break;
    }
    // Reached once the action is done; the settling frame lets the screens react before the
    // script's next event.
    pending = PENDING_NONE;
    settleFrames = 1;
}

// Gives null when no dialog is open or the name is neither "ok" nor "cancel"; Named turns that
// into its "no widget" message.
HMUIWidget *DialogNamedWidget(const char *name)
{
    HMUIDialogBox *box = uiOpenDialog();
    if (!box)
        return nullptr;
    if (strcmp(name, "ok") == 0)
        return box->okButton;
    if (strcmp(name, "cancel") == 0)
        return box->cancelButton;
    return nullptr;
}
