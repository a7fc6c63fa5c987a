// The network view's screen and diagram: the window from "netview.hui",
// one box of component icons per zone, the network plugs, and the cables
// routed between the boxes on a coarse grid of cells, each network in its
// own lane and colour.
#include "screens/net_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/call_record.h"
#include "base/idset.h"
#include "base/timer.h"
#include "hmui/button.h"
#include "hmui/catalog.h"
#include "hmui/font.h"
#include "hmui/image.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/tooltip.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "hmui/window.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/packet_xform.h"
#include "model/zones.h"
#include "office/entity.h"
#include "platform/plat_timer.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_loader.h"
#include "screens/net_view_state.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/fatal.h"

// Builds the network view's window, then rebuilds its diagram on each opening from the zones,
// components and networks of the model. BuildNetworkDiagram measures the zones, fills a grid of
// cells with icons and open gap columns and makes the plugs; NetGridPrepare and RouteNetworkCables
// then turn the grid into cables. Widgets keep pointers into the icon and plug arrays of netView,
// so FreeNetworkDiagram must detach them before those arrays are filled again. A name edited under
// an icon goes back to the model through LabelCommitted.
NetViewState netView;

// As BuildNetView casts them, 539 and 541 are scroll bars, 543 to 546 the scroll arrows, 631 the
// list and 635 to 638 the sort buttons; 639 is the strip that takes the headings.
static const ScreenRow kRows[] = {{539, 4}, {541, 4}, {545, 1}, {546, 1}, {544, 1}, {543, 1}, {631, 3},
                                  {635, 1}, {636, 1}, {637, 1}, {638, 1}, {639, 0}, {640, 0}, {641, 0}};

// Indexed by the plug's position, not by the network's id, with alpha in the top byte. When an
// earlier network goes away, the later ones move up a place and change colour at the next rebuild.
static const uint32_t kCableColours[NET_MAX_PLUGS] = {0xFFFF0000, 0xFF00FF00, 0xFFFF7F00, 0xFF0000FF, 0xFFFF00FF,
                                                      0xFFFFFF00, 0xFF000000, 0xFF808080, 0xFF2134AB, 0xFF19A577};

static const char kFixedHelp[] = "You cannot alter this component's network connections.";
static const char kIconHelp[] = "Click on a component to select it.  Then click on one of the network buttons on the "
                                "right to connect or disconnect the component to/from the network.";
static const char kPlugHelp[] = "First select a computer or network device on the left, then use these buttons to "
                                "connect or disconnect that component to/from a network.";

// ---- the pure parts ----

void NetViewGridSize(int n, int *rows, int *columns)
{
    // Grows from one cell until n fit. The first step adds a row, and from two rows on just
    // columns are added, so there are at most two rows: 2 gives 2 rows by 1 column, 5 gives 2 by 3
    // and 7 gives 2 by 4. Zero or less still gives one cell.
    int r = 1, c = 1;
    while (r * c < n) {
        if (c != r || r == 2)
            c++;
        else
            r++;
    }
    *rows = r;
    *columns = c;
}

// The extra cell is the gap column between two boxes, through which cables can pass.
// BuildNetworkDiagram counts the same extra column in the grid, so the two must change together.
int NetViewNextZoneX(int x, int columns) { return x + columns * NET_CELL_W + NET_CELL_W; }

void NetCellOrigin(int column, int row, int *x, int *y)
{
    *x = column * NET_CELL_W + 45;
    *y = row * NET_CELL_H + 120;
}

// Cells are stored column by column: with 2 rows, column 3 row 1 is index 7. The icon array uses
// the same order.
static int32_t &Flags(NetGrid *g, int c, int r) { return g->flags[c * g->rows + r]; }
static int32_t FlagsAt(const NetGrid *g, int c, int r) { return g->flags[c * g->rows + r]; }

// Closes openings that lead nowhere, so that NetViewStepCost can judge a step from the flags of
// its two cells. The walk goes down each column from left to right, so the cells above and to the
// left have been trimmed already, while the column to the right still has its first values.
void NetGridPrepare(NetGrid *g)
{
    for (int c = 0; c < g->columns; c++) {
        for (int r = 0; r < g->rows; r++) {
            int32_t &f = Flags(g, c, r);
            if (!(f & NET_HAS_ICON))
                continue;
            // Gap cells were opened with the same flags as icon cells; their icon index of -1
            // tells them apart here. The tests further down rely on the flag being cleared first.
            if (g->icon[c * g->rows + r] < 0)
                f &= ~NET_HAS_ICON;
            if (r == 0) {
                f &= ~NET_OPEN_UP;
            } else {
                int32_t above = FlagsAt(g, c, r - 1);
                // The upward opening stays if the cell above opens up or right, or if the cell to
                // the right of that one opens left.
                bool keep = (above & (NET_OPEN_UP | NET_OPEN_RIGHT)) ||
                            (c < g->columns - 1 && (FlagsAt(g, c + 1, r - 1) & NET_OPEN_LEFT));
                if (!keep)
                    f &= ~NET_OPEN_UP;
            }
            // The last column is the gap after the last zone. It leads to no further box, so its
            // cells lose left and right and no cable is drawn towards it by choice.
            if (c == g->columns - 1 && c != 0) {
                f &= ~NET_OPEN_RIGHT;
                if (!(f & NET_HAS_ICON))
                    f &= ~NET_OPEN_LEFT;
            } else if (c == 0 || !(FlagsAt(g, c - 1, r) & NET_OPEN_RIGHT)) {
                // Without an opening on the left neighbour's right side there is nothing to join.
                // A gap cell then loses its right side too, while an icon cell keeps it.
                f &= ~NET_OPEN_LEFT;
                if (!(f & NET_HAS_ICON))
                    f &= ~NET_OPEN_RIGHT;
            }
        }
    }
}

// The target cell comes first in the arguments and the origin second. An open step to a neighbour
// costs 1; a closed one, a diagonal one or one that leaves the grid costs 1000.
float NetViewStepCost(const NetGrid *g, int tc, int tr, int fc, int fr)
{
    if (tc < 0 || tr < 0 || tc >= g->columns || tr >= g->rows || fc < 0 || fr < 0 || fc >= g->columns ||
        fr >= g->rows)
        return 1000;
    int dc = tc - fc, dr = tr - fr;
    // Cables run along rows and columns, so a step that changes both is priced as closed.
    if (dc && dr)
        return 1000;
    int32_t to = FlagsAt(g, tc, tr), from = FlagsAt(g, fc, fr);
    const int32_t upOrRight = NET_OPEN_UP | NET_OPEN_RIGHT;
    bool ok = false;
    if (dc > 0)
        ok = (to & NET_OPEN_LEFT) && (from & upOrRight);
    else if (dc < 0)
        ok = (to & upOrRight) && (from & NET_OPEN_LEFT);
    else if (dr > 0)
        ok = (to & NET_OPEN_UP) && (from & upOrRight);
    else if (dr < 0)
        ok = (to & upOrRight) && (from & NET_OPEN_UP);
    // A closed step is dear but not forbidden, so the search still finds an answer in a badly
    // joined grid. Any detour of fewer than 1000 open steps beats one closed step.
    return ok ? 1 : 1000;
}

// Dijkstra on the small grid: every cell is reachable, at some cost.
int NetGridSearch(const NetGrid *g, int sc, int sr, int gc, int gr, NetPath *out)
{
    // The work arrays hold 4096 cells, so a larger grid is refused, as is an end outside the grid.
    // The arrays are static, which keeps them off the stack but means two searches must not run at
    // once.
    int n = g->columns * g->rows;
    if (n <= 0 || n > 4096 || sc < 0 || sc >= g->columns || gc < 0 || gc >= g->columns || sr < 0 ||
        sr >= g->rows || gr < 0 || gr >= g->rows)
        return -1;
    static float cost[4096];
    static int32_t parent[4096];
    static uint8_t done[4096];
    for (int i = 0; i < n; i++) {
        cost[i] = 1e30f;
        parent[i] = -1;
        done[i] = 0;
    }
    int start = sc * g->rows + sr, goal = gc * g->rows + gr;
    cost[start] = 0;
    for (;;) {
        int best = -1;
        // A plain scan takes the place of a priority queue. On equal costs the lower index wins,
        // that is the column further left and then the upper row, so the same grid gives the same
        // route each time.
        for (int i = 0; i < n; i++)
            if (!done[i] && cost[i] < 1e29f && (best < 0 || cost[i] < cost[best]))
                best = i;
        if (best < 0)
            return -1;
        // A cell's cost is final once it is picked, so the search can stop as soon as the goal
        // comes up.
        if (best == goal)
            break;
        done[best] = 1;
        int bc = best / g->rows, br = best % g->rows;
        static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &s : kSteps) {
            int c = bc + s[0], r = br + s[1];
            if (c < 0 || r < 0 || c >= g->columns || r >= g->rows)
                continue;
            int k = c * g->rows + r;
            float step = NetViewStepCost(g, c, r, bc, br);
            // The strict comparison keeps the first parent found when two routes cost the same.
            if (!done[k] && cost[best] + step < cost[k]) {
                cost[k] = cost[best] + step;
                parent[k] = best;
            }
        }
    }
    out->count = 0;
    // The parents lead from the goal back to the start, so entry 0 of the path is the goal cell
    // and the last entry is the start. DrawCable depends on this order when it takes the first
    // cell as its origin.
    for (int k = goal; k >= 0; k = parent[k]) {
        // A route longer than the path can hold counts as a failure, and RouteMember then draws a
        // stub.
        if (out->count >= (int)(sizeof out->column / sizeof out->column[0]))
            return -1;
        out->column[out->count] = k / g->rows;
        out->row[out->count] = k % g->rows;
        out->count++;
    }
    return 1;
}

enum Move { MOVE_NONE, MOVE_RIGHT, MOVE_LEFT, MOVE_DOWN, MOVE_UP };

// Neighbouring entries of a path differ by one step along a row or a column, so at most one of the
// two differences is set. Rows count downwards.
static Move MoveOf(const NetPath *p, int from, int to)
{
    int dc = p->column[to] - p->column[from], dr = p->row[to] - p->row[from];
    if (dc > 0)
        return MOVE_RIGHT;
    if (dc < 0)
        return MOVE_LEFT;
    if (dr > 0)
        return MOVE_DOWN;
    if (dr < 0)
        return MOVE_UP;
    return MOVE_NONE;
}

int NetCablePoints(const NetPath *p, int k, int32_t *xs, int32_t *ys, int max)
{
    // Positions are relative to the first cell's origin. Lane k starts 4 pixels further right and
    // runs 3 pixels lower than the lane before, which keeps networks apart: lane 0 starts at 16,99
    // and drops to 112, lane 2 starts at 24,99 and drops to 118.
    int n = 0;
    int32_t x = 4 * k + 16, y = 99;
    auto add = [&](int dx, int dy) {
        x += dx;
        y += dy;
        // Points past max are left out of the arrays, but the position still moves on.
        if (n < max) {
            xs[n] = x;
            ys[n] = y;
            n++;
        }
    };
    add(0, 0);
    add(0, 3 * k + 13);
    // A path of one cell has no move, so just the drop below the icon remains.
    if (p->count < 2)
        return n;
    // The first move goes 61 pixels right or 68 left into the space beside the icon, and the last
    // switch adds the rest of the 129 pixel column. One step right is 61 + 68 = 129, and one step
    // left is -68 - 61 = -129.
    switch (MoveOf(p, 0, 1)) {
    case MOVE_RIGHT:
    case MOVE_DOWN: add(61, 0); break;
    case MOVE_LEFT: add(-68, 0); break;
    case MOVE_UP:
        add(61, 0);
        add(0, -150);
        break;
    default: break;
    }
    // Moves right and down are added on entering a cell, moves up and left on leaving it. Up then
    // right therefore adds nothing here, as the opening switch has already climbed 150 and the
    // closing one adds the 68.
    for (int i = 1; i < p->count - 1; i++) {
        Move in = MoveOf(p, i - 1, i), out = MoveOf(p, i, i + 1);
        if (in == MOVE_RIGHT) {
            add(129, 0);
            if (out == MOVE_UP)
                add(0, -150);
        } else if (in == MOVE_DOWN) {
            add(0, 150);
            if (out == MOVE_LEFT)
                add(-129, 0);
        } else if (out == MOVE_UP) {
            add(0, -150);
        } else if (out == MOVE_LEFT) {
            add(-129, 0);
        }
    }
    switch (MoveOf(p, p->count - 2, p->count - 1)) {
    case MOVE_LEFT:
    case MOVE_UP: add(-61, 0); break;
    case MOVE_RIGHT: add(68, 0); break;
    case MOVE_DOWN:
        add(0, 150);
        // Coming from above, the cable ends 3 * k further right than it started, so lanes that
        // arrive this way are spread wider.
        add(3 * k - 61, 0);
        break;
    default: break;
    }
    // Undoes the drop made at the start, so the cable rises from its lane to the foot of the last
    // icon.
    add(0, -3 * k - 13);
    return n;
}

// ---- components ----

static bool LiveComputerId(int id)
{
    // The id is tested before the lookup, so -1 can stand for no computer throughout.
    Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
    return c && c->exists;
}

static Computer *NetComputer(int id) { return LiveComputerId(id) ? ComputerGetById(id) : nullptr; }

static Device *NetDevice(int id)
{
    Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
    return d && d->exists ? d : nullptr;
}

// The rule of the view's members: computers without an ID device, devices
// of a network type.
static bool ComputerShown(Computer *c)
{
    return c && !LiveComputerId(c->attachedIdDevice) && !HardwareIsIdDevice(c->hardwareId);
}
// The entity is tested as well, because its type decides whether the device is drawn.
static bool DeviceShown(Device *d) { return d && d->entity && d->entity->type == ENTTYPE_NETWORK_DEVICE; }

// Returns the component's own set, not a copy, so a change made through it reaches the model. It
// is null when the component is gone.
IDSet *NetComponentNetworks(int kind, int id)
{
    if (kind == NET_ICON_COMPUTER) {
        Computer *c = NetComputer(id);
        return c ? c->networks : nullptr;
    }
    Device *d = NetDevice(id);
    return d ? d->networks : nullptr;
}

// For a live component this points at the model's own name, so copy it before renaming. For a
// missing one it is an empty string, never null.
const char *NetComponentName(int kind, int id)
{
    if (kind == NET_ICON_COMPUTER) {
        Computer *c = NetComputer(id);
        return c ? c->name : "";
    }
    Device *d = NetDevice(id);
    return d ? d->name : "";
}

static const char *StemOf(int kind, int id)
{
    HardwareRow *row = nullptr;
    if (kind == NET_ICON_COMPUTER) {
        if (Computer *c = NetComputer(id))
            row = ComputerGetHardware(c);
    } else if (Device *d = NetDevice(id)) {
        row = DeviceGetHardware(d);
    }
    // A missing component, hardware row or stem falls back to a fixed stem, so AddIcon still has
    // image names to ask for.
    return row && row->modelStem ? row->modelStem : "dell";
}

// ---- the window ----

HMUIWidget *NetWidget(int id) { return ScreenWidget(&netView.layout, id); }

// A button takes one texture and two rectangles in it, so both looks have to come from the same
// atlas. A missing image or two different atlases is fatal.
static HMUIButton *ImageButton(int style, int x, int y, const char *up, const char *down)
{
    PlatRect a, b;
    char texA[HMUI_CATALOG_NAME], texB[HMUI_CATALOG_NAME];
    if (!catalogGetEntry(up, &a, texA) || !catalogGetEntry(down, &b, texB) || strcmp(texA, texB) != 0) {
        char text[160];
        snprintf(text, sizeof text, "%s and %s are not one atlas", up, down);
        FatalError(text, "UISCREEN\\netview", 300);
    }
    return new HMUIButton(style, x, y, 0, 0, a.right - a.left, a.bottom - a.top, texA, a.left, a.top, a.right,
                          a.bottom, b.left, b.top, b.right, b.bottom, -1, 0, 0, 0);
}

static void SortClicked(HMUIButton *button, void *) { SortNetList(button); }

void BuildNetView()
{
    RecordCall("BuildNetView");
    // Wipes the pointers and counts of the whole state, so the layout can be filled in just after
    // this line and nothing of an earlier diagram may still be needed.
    memset(&netView, 0, sizeof netView);
    netView.layout = {"netview.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};
    HMUIWindow *window = ScreenBuild(&netView.layout);
    netView.clip = new HMUIWidget(NET_CLIP_X, NET_CLIP_Y, NET_CLIP_H, NET_CLIP_W, nullptr, 0, 0, 0, 0, 0);
    window->addChild(netView.clip);
    // The clip's own offset cancels out, which leaves the diagram NET_VIEW_X to the left of the
    // window's origin and NET_VIEW_Y above it. Positions in the diagram can then stay the same if
    // the clip is moved.
    netView.diagram = new HMUIWidget(-NET_VIEW_X - NET_CLIP_X, -NET_VIEW_Y - NET_CLIP_Y, 1, 1, nullptr, 0, 0, 0, 0, 1);
    netView.clip->addChild(netView.diagram);
    netView.clip->setDepth(-10);
    // the plug panel covers what of the diagram runs past the clip (frames
    // and lines are not cut by it); the scroll controls stay above it
    PlatRect frame;
    char tex[HMUI_CATALOG_NAME];
    if (!catalogGetEntry("panel.tga", &frame, tex))
        FatalError("panel.tga", "UISCREEN\\netview", 330);
    netView.plugPanel = new HMUIWindow(-1, NET_PLUGS_X, NET_PLUGS_Y, NET_PLUGS_W, NET_PLUGS_H, tex, frame.left,
                                       frame.top, frame.right, frame.bottom, 0, "");
    window->addChild(netView.plugPanel);
    netView.plugPanel->setDepth(-5);
    const struct {
        int id;
        void (*fn)(HMUIButton *, void *);
    } arrows[] = {{545, ScrollNetLeft}, {546, ScrollNetRight}, {544, ScrollNetUp}, {543, ScrollNetDown}};
    for (const auto &a : arrows) {
        HMUIButton *b = (HMUIButton *)NetWidget(a.id);
        b->setClickCallback(a.fn);
        b->setRepeatInterval(10);
    }
    for (int id : {539, 541})
        ((HMUIScrollBar *)NetWidget(id))->setMovedCallback(NetScrollBarMoved);
    for (int i = 0; i < 4; i++) {
        HMUIButton *b = (HMUIButton *)NetWidget(635 + i);
        // The column number 0 to 3 travels in the pointer itself, so there is no storage behind it
        // to free.
        b->setUserData((void *)(intptr_t)i);
        b->setClickCallback(SortClicked);
    }
    HMUIListBox *list = (HMUIListBox *)NetWidget(631);
    list->setCallback(NetListEvent);
    // the headings of the columns the list is not sorted by, over their
    // columns in the sort buttons' strip
    HMUIWidget *strip = NetWidget(639);
    HMUIFont *heading = uiGetFont("Arial", 9, 1, 0, 0);
    const char *const headings[] = {"Assets", "User", "Access"};
    // Headings start at the list's fifth column and stop when the list has no more. With six
    // columns two headings are made, and the second runs to the list's edge because there is no
    // next column.
    for (int k = 0; k < 3 && 4 + k < list->numColumns; k++) {
        HMUITextBox *column = list->getCell(4 + k, 0);
        HMUITextBox *next = 5 + k < list->numColumns ? list->getCell(5 + k, 0) : nullptr;
        if (!column || !heading)
            break;
        int width = (next ? next->x : list->getWidth()) - column->x;
        // Cell positions are relative to the list and the label's to the strip, so the difference
        // of the two origins is added. The 2 lines the heading up just inside its column.
        HMUITextBox *label = new HMUITextBox(list->x - strip->x + column->x + 2, 5, heading, width - 2, HMUI_ALIGN_LEFT, 1);
        label->setColour(0xFFFFFFFF);
        label->setText(headings[k]);
        strip->addChild(label);
    }
    // Here and in the selections, -1 means none. The memset left them at 0, which would be a real
    // index.
    netView.sortColumn = -1;
    netView.selectedComputer = netView.selectedDevice = netView.selectedIcon = -1;
    ShowNetDiagram();
}

bool IsNetViewOpen() { return netView.open; }

void NetViewSetPickMode(bool on) { netView.pickMode = on; }

void OpenNetView(int component) { OpenNetViewOn(NET_ICON_COMPUTER, component); }

void OpenNetViewOn(int kind, int id)
{
    if (!screensBuilt)
        return;
    RecordCall("OpenNetView");
    ScreenTrace("netview open %d %d", kind, id);
    // The name doubles as the test that the component exists: an id of -1 or a missing component
    // gives an empty name, and the view opens with nothing selected.
    const char *name = id >= 0 ? NetComponentName(kind, id) : "";
    if (name[0]) {
        snprintf(netView.rememberedName, sizeof netView.rememberedName, "%s", name);
        netView.rememberedKind = kind;
    }
    // The list and the diagram are both rebuilt before the window is shown, whichever mode is on,
    // so a later switch of mode finds them filled.
    RefreshNetList();
    BuildNetworkDiagram();
    netView.layout.window->show();
    netView.open = true;
    if (netView.listMode)
        ShowNetList();
    else
        ShowNetDiagram();
    if (name[0]) {
        // A live component may still have no icon, for instance one in an office that is not
        // active, and is then left unselected.
        int icon = NetFindIcon(kind, id);
        if (icon >= 0) {
            netView.icons[icon].kind == NET_ICON_COMPUTER ? SelectComputerIcon(netView.icons[icon].button)
                                                          : SelectDeviceIcon(netView.icons[icon].button);
            int x, y;
            NetCellOrigin(netView.icons[icon].column, netView.icons[icon].row, &x, &y);
            // Scrolls just far enough right to bring the icon's 90 pixels into the clip. If the
            // clip were 600 wide and x were 720, scrollX would become 210. A diagram that fits the
            // clip is left alone.
            if (x + 90 > NET_CLIP_W + netView.scrollX && netView.extentW > NET_CLIP_W)
                netView.scrollX = x + 90 - NET_CLIP_W;
            NetApplyScroll();
        }
    }
    ScreenLogEvent(43, 0, "network");
}

void HideNetView()
{
    if (!screensBuilt || !netView.layout.window)
        return;
    // Tests both the screen and the flag, so the diagram is freed when either says that the view
    // is up.
    if (currentScreen == SCREEN_NETWORK || netView.open) {
        FreeNetworkDiagram();
        netView.layout.window->hide();
    }
    netView.open = false;
}

// Forgets the selection, the remembered component and the modes. The diagram and its widgets are
// untouched, so the caller still has to hide or rebuild the view.
void ResetNetView()
{
    if (!screensBuilt)
        return;
    netView.selectedComputer = netView.selectedDevice = netView.selectedIcon = -1;
    netView.rememberedName[0] = '\0';
    netView.rememberedKind = 0;
    netView.pendingKind = 0;
    netView.pickMode = false;
    netView.listMode = false;
    netView.sortColumn = -1;
}

// Searches by kind as well as id, since a computer and a device may carry the same number.
int NetFindIcon(int kind, int id)
{
    for (int i = 0; i < netView.iconCount; i++)
        if (netView.icons[i].kind == kind && netView.icons[i].id == id)
            return i;
    return -1;
}

void GetNetViewIconPos(int id, int kind, int *x, int *y)
{
    // With the view closed or no such icon, x and y keep their old values, so the caller should
    // set them beforehand. The id comes before the kind here, the reverse of NetFindIcon.
    int i = netView.open ? NetFindIcon(kind, id) : -1;
    if (i < 0 || !netView.icons[i].button)
        return;
    PlatPoint p;
    netView.icons[i].button->getAbsolutePosition(&p);
    *x = p.x;
    *y = p.y;
}

// ---- icons ----

static bool ComponentFixed(int kind, int id)
{
    // A component is fixed if it is static itself or stands in a static zone. One that no longer
    // exists counts as fixed too, so its label cannot be edited.
    if (kind == NET_ICON_COMPUTER) {
        Computer *c = NetComputer(id);
        Zone *z = c && c->zone >= 0 ? ZoneGetById(c->zone) : nullptr;
        return !c || c->isStatic || (z && z->Static);
    }
    Device *d = NetDevice(id);
    Zone *z = d && d->zone >= 0 ? ZoneGetById(d->zone) : nullptr;
    return !d || d->isStatic || (z && z->Static);
}

// A name other components do not carry, without characters of paths.
static bool NameAcceptable(const char *name, int kind, int id)
{
    if (!name || !name[0] || strlen(name) >= NET_NAME_SIZE)
        return false;
    bool blank = true;
    for (const char *p = name; *p; p++) {
        // The cast matters where char is signed: without it, bytes from 128 up would look negative
        // and be refused as control characters.
        if (*p == '/' || *p == '\\' || *p == ':' || (unsigned char)*p < 32)
            return false;
        if (*p != ' ')
            blank = false;
    }
    // Two dots in a row are refused anywhere in the name, a single dot just when it is the whole
    // name: "a.b" passes, "a..b" does not.
    if (blank || strcmp(name, ".") == 0 || strstr(name, "..") != nullptr)
        return false;
    // Computers and devices share one set of names. A match with the component being renamed is
    // allowed, so changing just the case of its own name is not taken for a clash.
    int c = ComputerFind(name), d = DeviceFind(name);
    if ((c >= 0 && !(kind == NET_ICON_COMPUTER && c == id)) || (d >= 0 && !(kind == NET_ICON_DEVICE && d == id)))
        return false;
    return true;
}

static void EditAgain(int32_t, void *data)
{
    HMUITextBox *box = (HMUITextBox *)data;
    // The diagram may have been rebuilt since the timer was set, so the box is just compared as an
    // address until it is found among the present icons.
    for (int i = 0; i < netView.iconCount; i++) {
        NetIcon &icon = netView.icons[i];
        if (icon.label != box)
            continue;
        // The buffer still holds the refused text, so the old name is copied back before the box
        // may be edited again.
        size_t n = strnlen(icon.name, sizeof icon.edit - 1);
        memcpy(icon.edit, icon.name, n);
        icon.edit[n] = '\0';
        box->setEditBuffer(icon.edit, NET_NAME_SIZE - 1);
        box->setEditable(1);
        ScreenTrace("netview label editable again");
    }
}

static void LabelCommitted(HMUITextBox *box, const char *, const char *newText)
{
    NetIcon *icon = (NetIcon *)box->getUserData();
    if (!icon)
        return;
    char wanted[NET_NAME_SIZE];
    snprintf(wanted, sizeof wanted, "%s", newText ? newText : "");
    // The committed text may end in a line break from the Enter key, which must not become part of
    // the name: "Web 1\r\n" becomes "Web 1".
    size_t n = strlen(wanted);
    while (n > 0 && (wanted[n - 1] == '\n' || wanted[n - 1] == '\r'))
        wanted[--n] = '\0';
    const char *old = NetComponentName(icon->kind, icon->id);
    // An unchanged name stops here, so it causes no log entry and no refresh of the list.
    if (strcmp(old, wanted) == 0) {
        box->setText(old);
        return;
    }
    if (!NameAcceptable(wanted, icon->kind, icon->id)) {
        ScreenTrace("netview rename refused \"%s\"", wanted);
        ScreenClink();
        // without an edit buffer the box keeps the old text; editing comes
        // back on the next tick
        box->setEditable(0);
        box->setText(old);
        timerAdd(1, 0, EditAgain, box);
        return;
    }
    // The old name points into the buffer that is about to be overwritten, so a copy is kept for
    // the log, the packet log and the trace.
    char before[NET_NAME_SIZE];
    snprintf(before, sizeof before, "%s", old);
    if (icon->kind == NET_ICON_COMPUTER)
        snprintf(ComputerGetById(icon->id)->name, COMPUTER_NAME_SIZE, "%s", wanted);
    else
        snprintf(DeviceGetById(icon->id)->name, DEVICE_NAME_SIZE, "%s", wanted);
    // The icon keeps its own copy, which EditAgain and NetViewNamedWidget read, so it has to
    // follow the model.
    snprintf(icon->name, sizeof icon->name, "%s", wanted);
    box->setText(wanted);
    LogEvent record;
    record.type = 33;
    record.code = 0;
    ClearLogEvent(&record);
    record.texts[0] = before;
    record.texts[1] = wanted;
    LogGameEvent(&record);
    PacketLogRename(before, wanted);
    Enterprise.changeCounter++;
    ScreenTrace("netview rename \"%s\" \"%s\"", before, wanted);
    RefreshNetList();
}

static void IconClicked(HMUIButton *button, void *data)
{
    NetIcon *icon = (NetIcon *)data;
    icon->kind == NET_ICON_COMPUTER ? SelectComputerIcon(button) : SelectDeviceIcon(button);
}

static void AddIcon(HMUIWindow *box, int kind, int id, int column, int row, int boxColumn, int boxRow,
                    HMUIFont *font)
{
    // Components past the limit get no icon, and CellOfIcon then reports them as not shown, so no
    // cable is drawn to them.
    if (netView.iconCount >= NET_MAX_ICONS)
        return;
    // The button and the label keep the address of this entry as user data. The array must
    // therefore not move or be repacked while the diagram stands.
    NetIcon &icon = netView.icons[netView.iconCount];
    memset(&icon, 0, sizeof icon);
    icon.kind = kind;
    icon.id = id;
    icon.column = column;
    icon.row = row;
    icon.fixed = ComponentFixed(kind, id);
    snprintf(icon.name, sizeof icon.name, "%s", NetComponentName(kind, id));
    snprintf(icon.help, sizeof icon.help, "%s", icon.fixed ? kFixedHelp : kIconHelp);
    // The holder is placed by the column inside its own box, while the grid below uses the column
    // across all zones.
    icon.holder = new HMUIWindow(-1, 7 + boxColumn * NET_CELL_W, 7 + boxRow * NET_CELL_H, NET_CELL_W, NET_CELL_H,
                                 "none", 0, 0, 0, 0, 0, "");
    char up[80], down[80];
    const char *stem = StemOf(kind, id);
    snprintf(up, sizeof up, "%s64.tga", stem);
    snprintf(down, sizeof down, "%s64d.tga", stem);
    icon.button = ImageButton(HMUI_BUTTON_TOGGLE, 13, 10, up, down);
    icon.button->setUserData(&icon);
    icon.button->setClickCallback(IconClicked);
    icon.button->setEventHandler(NetIconEvent);
    icon.holder->addChild(icon.button);
    icon.label = new HMUITextBox(3, 76, font, 90, HMUI_ALIGN_LEFT, 2);
    char text[NET_NAME_SIZE + 2];
    snprintf(text, sizeof text, "%s\n", icon.name);
    icon.label->setText(text);
    if (!icon.fixed) {
        // Typing goes into a buffer of its own, so the icon's name stays as it was until
        // LabelCommitted accepts the new one.
        memcpy(icon.edit, icon.name, sizeof icon.edit);
        icon.label->setText(icon.name);
        icon.label->setEditBuffer(icon.edit, NET_NAME_SIZE - 1);
        icon.label->setEditable(1);
        icon.label->setUserData(&icon);
        icon.label->setCommitCallback(LabelCommitted);
    }
    icon.holder->addChild(icon.label);
    box->addChild(icon.holder);
    // The count rises after the entry is filled. The grid cell records the index, which is how
    // NetGridPrepare tells an icon cell from a gap.
    int index = netView.iconCount++;
    netView.grid.icon[column * netView.grid.rows + row] = index;
    netView.grid.flags[column * netView.grid.rows + row] = NET_CELL_OPEN;
}

// ---- the diagram ----

static bool FastView()
{
    // Setting the variable to exactly "1" skips the pauses in Wait; nothing else depends on it.
    const char *fast = getenv("OV_NETVIEW_FAST");
    return fast && strcmp(fast, "1") == 0;
}

static void Wait(uint32_t ms)
{
    if (!FastView())
        PlatSleep(ms);
}

struct ZoneMembers {
    int zone;
    int count;
    int rows, columns;
};

// BuildNetworkDiagram calls this twice, to measure and to place, so both calls must give the same
// members in the same order. Entries past max are dropped.
static void ZoneMemberList(Zone *zone, int *kinds, int *ids, int *n, int max)
{
    *n = 0;
    auto computers = [&]() {
        for (int i = 0; i < IDSetSize(zone->computerSet); i++) {
            Computer *c = NetComputer(IDSetGet(zone->computerSet, i));
            if (ComputerShown(c) && *n < max)
                kinds[*n] = NET_ICON_COMPUTER, ids[(*n)++] = ComputerGetId(c);
        }
    };
    auto devices = [&]() {
        for (int i = 0; i < IDSetSize(zone->deviceSet); i++) {
            Device *d = NetDevice(IDSetGet(zone->deviceSet, i));
            if (DeviceShown(d) && *n < max)
                kinds[*n] = NET_ICON_DEVICE, ids[(*n)++] = DeviceGetId(d);
        }
    };
    // The order decides the cells: an off-site zone puts its devices in the first ones, other
    // zones their computers.
    if (ZoneIsOffsite(zone)) {
        devices();
        computers();
    } else {
        computers();
        devices();
    }
}

static void PlugClicked(HMUIButton *plug, void *) { ConnectToNetwork(plug); }

static void CreatePlugs(HMUIFont *font)
{
    netView.plugCount = 0;
    int shown = 0;
    // Networks that are gone are skipped without using up a plug, so k counts the plugs shown and
    // not the position in the set. The same k later picks the cable's lane and colour.
    for (int i = 0; i < IDSetSize(Enterprise.networkIds) && shown < NET_MAX_PLUGS; i++) {
        int id = IDSetGet(Enterprise.networkIds, i);
        Network *network = id >= 0 ? NetworkGetById(id) : nullptr;
        if (!network || !network->exists)
            continue;
        int k = shown++;
        NetPlug &plug = netView.plugs[k];
        memset(&plug, 0, sizeof plug);
        plug.network = id;
        char up[32], down[32];
        snprintf(up, sizeof up, "netplug%1d.tga", k + 1);
        snprintf(down, sizeof down, "netplug%1dd.tga", k + 1);
        PlatRect r;
        char tex[HMUI_CATALOG_NAME];
        if (!catalogGetEntry(up, &r, tex))
            FatalError("netplug image", "UISCREEN\\netview", 520);
        // Three plugs to a row, 66 pixels apart, with rows 92 apart. Plug k = 4 is the second in
        // the second row, at 80,110 from the area's corner.
        int x = NET_PLUG_AREA_X + 14 + 66 * (k % 3), y = NET_PLUG_AREA_Y + 18 + 92 * (k / 3);
        plug.button = ImageButton(HMUI_BUTTON_PUSH, x, y, up, down);
        plug.button->setUserData(&plug);
        plug.button->setClickCallback(PlugClicked);
        plug.button->setEventHandler(NetIconEvent);
        snprintf(plug.help, sizeof plug.help, "%s", kPlugHelp);
        plug.label = new HMUITextBox(x, y + 58, font, 64, HMUI_ALIGN_CENTRE, 2);
        plug.label->setColour(0xFFFFFFFF);
        plug.label->setText(network->name);
        netView.plugPanel->addChild(plug.button);
        netView.plugPanel->addChild(plug.label);
        netView.plugCount++;
    }
}

void BuildNetworkDiagram()
{
    if (!screensBuilt)
        return;
    // Must come first: the icon and plug arrays are about to be reused while the old widgets still
    // point into them.
    FreeNetworkDiagram();
    Wait(100);
    HMUIFont *bold = uiGetFont("Arial", 12, 1, 0, 0);
    HMUIFont *small = uiGetFont("Arial", 9, 0, 0, 0);
    static ZoneMembers zones[NET_MAX_ZONES];
    int zoneCount = 0, columns = 0, rows = 1, total = 0;
    // The first pass just measures, because the grid has to be allocated at its full size before
    // an icon can be entered. Zones that are empty or belong to an inactive office take no space.
    for (int i = 0; i < ZoneOrderCount() && zoneCount < NET_MAX_ZONES; i++) {
        Zone *zone = ZoneGetByIndex(i);
        if (!zone || !zone->exists || !ZoneOfficeIsActive(zone))
            continue;
        int kinds[NET_MAX_ICONS], ids[NET_MAX_ICONS], n;
        ZoneMemberList(zone, kinds, ids, &n, NET_MAX_ICONS);
        if (n <= 0)
            continue;
        ZoneMembers &z = zones[zoneCount++];
        z.zone = ZoneGetId(zone);
        z.count = n;
        NetViewGridSize(n, &z.rows, &z.columns);
        // Each zone takes its own columns plus a gap. Zones of 5 and 1 members need 3 + 1 and 1 +
        // 1 columns, so the grid is 6 wide and 2 high.
        columns += z.columns + 1;
        if (z.rows > rows)
            rows = z.rows;
        total += n;
    }
    netView.grid.columns = columns;
    netView.grid.rows = rows;
    // With no zones at all one column is still allocated, since RouteNetworkCables takes null
    // flags to mean that there is no diagram. calloc leaves the cells closed until they are opened
    // below.
    netView.grid.flags = (int32_t *)calloc((size_t)(columns > 0 ? columns : 1) * rows, sizeof(int32_t));
    netView.grid.icon = (int32_t *)malloc((size_t)(columns > 0 ? columns : 1) * rows * sizeof(int32_t));
    for (int i = 0; i < columns * rows; i++)
        netView.grid.icon[i] = -1;
    int x = 25, column = 0;
    netView.extentW = netView.extentH = 0;
    for (int zi = 0; zi < zoneCount; zi++) {
        ZoneMembers &z = zones[zi];
        Zone *zone = ZoneGetById(z.zone);
        PlatRect frame;
        char tex[HMUI_CATALOG_NAME];
        if (!catalogGetEntry("window.tga", &frame, tex))
            FatalError("window.tga", "UISCREEN\\netview", 560);
        int w = z.columns * NET_CELL_W + 20, h = z.rows * NET_CELL_H + 40;
        HMUIWindow *box = new HMUIWindow(-1, x, 105, w, h, tex, frame.left, frame.top, frame.right, frame.bottom, 0,
                                         "");
        netView.diagram->addChild(box);
        netView.zoneBoxes[netView.zoneBoxCount++] = box;
        int kinds[NET_MAX_ICONS], ids[NET_MAX_ICONS], n;
        ZoneMemberList(zone, kinds, ids, &n, NET_MAX_ICONS);
        for (int i = 0; i < n; i++) {
            // Members fill the box row by row: in a box of three columns, member 4 goes to column
            // 1 of row 1.
            int bc = i % z.columns, br = i / z.columns;
            AddIcon(box, kinds[i], ids[i], column + bc, br, bc, br, small);
        }
        // Opens the gap column to the zone's own height. Beside a zone of one row in a grid of
        // two, the lower gap cell stays closed.
        for (int r = 0; r < z.rows; r++)
            netView.grid.flags[(column + z.columns) * rows + r] = NET_CELL_OPEN;
        HMUITextBox *label = new HMUITextBox(0, z.rows * NET_CELL_H + 10, bold, z.columns * NET_CELL_W + 10,
                                             HMUI_ALIGN_CENTRE, 1);
        label->setText(zone->Name);
        box->addChild(label);
        if (x + w > netView.extentW)
            netView.extentW = x + w;
        if (105 + h > netView.extentH)
            netView.extentH = 105 + h;
        column += z.columns + 1;
        x = NetViewNextZoneX(x, z.columns);
    }
    // Plugs come before routing, which walks them for its networks, and the grid is trimmed before
    // the first search reads it.
    CreatePlugs(small);
    NetGridPrepare(&netView.grid);
    RouteNetworkCables();
    // The size is set after routing. While the diagram is still 1 wide, RouteNetworkCables leaves
    // the scrolling alone, and the scroll bars are then reset from the new extent.
    netView.diagram->setSize(netView.extentW + 25, netView.extentH + 100);
    netView.layout.window->updatePosition();
    NetResetScrollBars();
    (void)total;
}

void NetDropCables()
{
    // Cable widgets take no input and are deleted at once. A cloud can be clicked, so it goes
    // through uiDeleteLater, which lets a click handler still running on it finish.
    for (int i = 0; i < netView.segmentCount; i++) {
        HMUIWidget *w = netView.segments[i].widget;
        if (w) {
            if (w->getParent())
                w->getParent()->removeChild(w);
            delete w;
        }
    }
    netView.segmentCount = 0;
    for (int i = 0; i < netView.iconCount; i++) {
        HMUIButton *cloud = netView.icons[i].cloud;
        if (cloud) {
            if (cloud->getParent())
                cloud->getParent()->removeChild(cloud);
            uiDeleteLater(cloud);
            netView.icons[i].cloud = nullptr;
        }
    }
}

// Takes the widget out of the tree now, so it is no longer drawn, and leaves its deletion to the
// toolkit.
static void DetachLater(HMUIWidget *w)
{
    if (!w)
        return;
    if (w->getParent())
        w->getParent()->removeChild(w);
    uiDeleteLater(w);
}

void FreeNetworkDiagram()
{
    if (!screensBuilt || !netView.diagram)
        return;
    // Has to run while iconCount is still right, since it walks the icons to find their clouds.
    NetDropCables();
    // Icons, labels and holders are children of the zone boxes and leave the diagram with them, so
    // just the boxes are detached here.
    for (int i = 0; i < netView.zoneBoxCount; i++)
        DetachLater(netView.zoneBoxes[i]);
    netView.zoneBoxCount = 0;
    netView.iconCount = 0;
    for (int i = 0; i < netView.plugCount; i++) {
        DetachLater(netView.plugs[i].button);
        DetachLater(netView.plugs[i].label);
    }
    netView.plugCount = 0;
    free(netView.grid.flags);
    free(netView.grid.icon);
    // Null pointers make a second call harmless, as free accepts them, and keep RouteNetworkCables
    // from running without a grid.
    netView.grid = {0, 0, nullptr, nullptr};
    netView.selectedIcon = -1;
    // A tip may belong to one of the widgets just detached, so it is dropped with them.
    if (pendingToolTipWidget)
        uiRemoveAllToolTips();
    pendingToolTipWidget = nullptr;
    pendingToolTipText[0] = '\0';
}

static bool CellOfIcon(int kind, int id, int *column, int *row)
{
    int i = NetFindIcon(kind, id);
    if (i < 0)
        return false;
    *column = netView.icons[i].column;
    *row = netView.icons[i].row;
    return true;
}

static void SegmentKey(char *key, size_t size, int memberKind, int member, int network, int anchorKind, int anchor)
{
    // The key names the member, the network and the anchor: "c12-3-d7" is computer 12 on network
    // 3, joined to device 7. A stub uses the member as its own anchor, as in "c12-3-c12".
    snprintf(key, size, "%c%d-%d-%c%d", memberKind == NET_ICON_COMPUTER ? 'c' : 'd', member, network,
             anchorKind == NET_ICON_COMPUTER ? 'c' : 'd', anchor);
}

static void CreateCableSegment(const char *key, int ox, int oy, const int32_t *xs, const int32_t *ys, int n,
                               uint32_t colour)
{
    // The widget covers the bounding box of the points plus a margin of 2 on each side. Points
    // from x 16 to 77 give a width of 61 + 5 = 66 and are drawn from 2 to 63 inside it.
    int minX = xs[0], minY = ys[0], maxX = xs[0], maxY = ys[0];
    for (int i = 1; i < n; i++) {
        minX = xs[i] < minX ? xs[i] : minX;
        minY = ys[i] < minY ? ys[i] : minY;
        maxX = xs[i] > maxX ? xs[i] : maxX;
        maxY = ys[i] > maxY ? ys[i] : maxY;
    }
    PlatPoint pts[64];
    if (n > 64)
        n = 64;
    for (int i = 0; i < n; i++)
        pts[i] = {xs[i] - minX + 2, ys[i] - minY + 2};
    HMUIWidget *w = nullptr;
    // A cable that is already there under the same key gets new points and a new place, so routing
    // again does not pile up widgets.
    for (int i = 0; i < netView.segmentCount; i++)
        if (strcmp(netView.segments[i].key, key) == 0)
            w = netView.segments[i].widget;
    if (w) {
        w->getImage()->setLines(n, pts, colour);
        w->setPosition(ox + minX - 2, oy + minY - 2);
    } else {
        // With the table full the cable is left out; an existing one can still be updated.
        if (netView.segmentCount >= NET_MAX_SEGMENTS)
            return;
        w = new HMUIWidget(ox + minX - 2, oy + minY - 2, maxY - minY + 5, maxX - minX + 5, nullptr, 0, 0, 0, 0, 1);
        HMUIImage *lines = new HMUIImage();
        lines->initLines(n, pts, colour, 0, 0, HMUI_IMAGE_LINES_TYPE);
        w->setImage(lines);
        w->setEnabled(0);   // a cable takes no clicks from the icons under it
        netView.diagram->addChild(w);
        NetSegment &s = netView.segments[netView.segmentCount++];
        snprintf(s.key, sizeof s.key, "%s", key);
        s.widget = w;
    }
}

static void DrawCable(int memberKind, int member, int network, const NetPath *path, int lane, uint32_t colour,
                      int anchorKind, int anchor)
{
    int ox, oy;
    // Entry 0 of the path is the goal of the search, and the points are relative to that cell.
    NetCellOrigin(path->column[0], path->row[0], &ox, &oy);
    int32_t xs[600], ys[600];
    int n = NetCablePoints(path, lane, xs, ys, 600);
    char key[48];
    SegmentKey(key, sizeof key, memberKind, member, network, anchorKind, anchor);
    CreateCableSegment(key, ox, oy, xs, ys, n, colour);
}

static void CloudClickedCallback(HMUIButton *cloud, void *) { CloudClicked(cloud); }

static void CreateCloud(int icon, int x, int y)
{
    NetIcon &i = netView.icons[icon];
    // An icon has at most one cloud, so routing again keeps the one it has.
    if (i.cloud)
        return;
    PlatRect r;
    char tex[HMUI_CATALOG_NAME];
    if (!catalogGetEntry("cloud.tga", &r, tex))
        FatalError("cloud.tga", "UISCREEN\\netview", 700);
    i.cloud = new HMUIButton(HMUI_BUTTON_PUSH, x, y, 0, 0, r.right - r.left, r.bottom - r.top, tex, r.left, r.top,
                             r.right, r.bottom, r.left, r.top, r.right, r.bottom, -1, 0, 0, 0);
    i.cloud->setUserData(&i);
    i.cloud->setClickCallback(CloudClickedCallback);
    i.cloud->setEventHandler(NetIconEvent);
    netView.diagram->addChild(i.cloud);
}

static void DrawStub(int column, int row, int network, uint32_t colour, int kind, int id, bool wide)
{
    // A wide stub lies 3 pixels further out, so it can be seen around a normal one on the same
    // icon.
    int e = wide ? 3 : 0, ox, oy;
    NetCellOrigin(column, row, &ox, &oy);
    char key[48];
    SegmentKey(key, sizeof key, kind, id, network, kind, id);
    if (network == internetNetworkId) {
        int32_t xs[2], ys[2];
        int icon = NetFindIcon(kind, id);
        // The line to the cloud leads away from the other row: the top row's cloud stands above
        // its icon, the lower row's below it.
        if (row == 0) {
            xs[0] = xs[1] = 32 - e;
            ys[0] = 2 - e;
            ys[1] = -30 - e;
            if (icon >= 0)
                CreateCloud(icon, ox, oy - 76);
        } else {
            xs[0] = xs[1] = 32 - e;
            ys[0] = 86 + e;
            ys[1] = 194 + e;
            if (icon >= 0)
                CreateCloud(icon, ox, oy + 192);
        }
        CreateCableSegment(key, ox, oy, xs, ys, 2, colour);
        return;
    }
    // Five points close the square round the icon, from 2 to 64, or from -1 to 67 when wide.
    const int32_t xs[5] = {2 - e, 64 + e, 64 + e, 2 - e, 2 - e};
    const int32_t ys[5] = {2 - e, 2 - e, 64 + e, 64 + e, 2 - e};
    CreateCableSegment(key, ox, oy, xs, ys, 5, colour);
}

// A member's cable to the anchor: searched on the grid, resumed until it
// answers (bounded), else a stub round the member.
static void RouteMember(int k, int network, int kind, int id, int anchorKind, int anchor, int ac, int ar)
{
    int mc, mr;
    if (!CellOfIcon(kind, id, &mc, &mr))
        return;   // no icon (an office not shown, an ID device)
    // The path begins at the search's goal, so normally the cable is drawn from the member to the
    // anchor. For a device left of the anchor the ends change places and it is drawn from the
    // anchor.
    bool swap = kind == NET_ICON_DEVICE && mc < ac;
    NetPath path;
    int result = 0;
    // NetGridSearch answers 1 or -1, and either one ends the loop on the first round.
    for (int resumes = 0; resumes < NET_ROUTE_MAX_RESUMES; resumes++) {
        result = swap ? NetGridSearch(&netView.grid, mc, mr, ac, ar, &path)
                      : NetGridSearch(&netView.grid, ac, ar, mc, mr, &path);
        if (result == 1 || result == -1)
            break;
        Wait(20);
    }
    if (result != 1) {
        DrawStub(mc, mr, network, kCableColours[k], kind, id, false);
        return;
    }
    DrawCable(kind, id, network, &path, k, kCableColours[k], anchorKind, anchor);
}

void RouteNetworkCables()
{
    if (!screensBuilt || !netView.grid.flags)
        return;
    AbortPathSearches();
    for (int k = 0; k < netView.plugCount; k++) {
        int id = netView.plugs[k].network;
        Network *network = NetworkGetById(id);
        if (!network || !network->exists)
            continue;
        // The internet has no anchor: each of its devices in an active office gets its own line to
        // a cloud.
        if (id == internetNetworkId) {
            for (int i = 0; i < IDSetSize(network->devices); i++) {
                Device *d = NetDevice(IDSetGet(network->devices, i));
                int c, r;
                if (d && DeviceOfficeIsActive(d) && CellOfIcon(NET_ICON_DEVICE, DeviceGetId(d), &c, &r))
                    DrawStub(c, r, id, kCableColours[k], NET_ICON_DEVICE, DeviceGetId(d), true);
            }
            continue;
        }
        // A network without a running member gets no cables, though its plug is still shown.
        if (!NetworkHasRunningMember(network))
            continue;
        // the anchor: the first member with an icon, computers first
        int anchorKind = 0, anchor = -1, ac = 0, ar = 0, members = 0;
        for (int pass = 0; pass < 2; pass++) {
            IDSet *set = pass == 0 ? network->computers : network->devices;
            int kind = pass == 0 ? NET_ICON_COMPUTER : NET_ICON_DEVICE;
            for (int i = 0; i < IDSetSize(set); i++) {
                int member = IDSetGet(set, i);
                int c, r;
                if (member < 0 || !CellOfIcon(kind, member, &c, &r))
                    continue;
                members++;
                if (anchor < 0)
                    anchorKind = kind, anchor = member, ac = c, ar = r;
            }
        }
        if (anchor < 0)
            continue;
        // A lone member has nothing to be joined to, so its icon gets a square in the network's
        // colour instead.
        if (members == 1) {
            DrawStub(ac, ar, id, kCableColours[k], anchorKind, anchor, false);
            continue;
        }
        for (int pass = 0; pass < 2; pass++) {
            IDSet *set = pass == 0 ? network->computers : network->devices;
            int kind = pass == 0 ? NET_ICON_COMPUTER : NET_ICON_DEVICE;
            for (int i = 0; i < IDSetSize(set); i++) {
                int member = IDSetGet(set, i);
                // The members are joined as a star, each to the anchor, so the anchor itself is
                // skipped. A network with four icons gets three cables.
                if (member < 0 || (kind == anchorKind && member == anchor))
                    continue;
                RouteMember(k, id, kind, member, anchorKind, anchor, ac, ar);
            }
        }
    }
    // During a build the diagram is still 1 wide and is scrolled later; on a later call the scroll
    // position has to be applied to the new cables.
    if (netView.diagram->getWidth() > 1)
        NetApplyScroll();
    netView.layout.window->updatePosition();
}

// ---- the script's names and the dump ----

HMUIWidget *NetViewNamedWidget(const char *kind, const char *name)
{
    if (!screensBuilt)
        return nullptr;
    if (strcmp(kind, "netplug") == 0) {
        // Plugs count from 1 here, as in their image names. Text that is not a number becomes 0
        // and finds nothing.
        int k = atoi(name);
        return k >= 1 && k <= netView.plugCount ? netView.plugs[k - 1].button : nullptr;
    }
    // '_' stands for a blank in a script's name
    char wanted[NET_NAME_SIZE];
    snprintf(wanted, sizeof wanted, "%s", name);
    for (char *p = wanted; *p; p++)
        if (*p == '_')
            *p = ' ';
    for (int i = 0; i < netView.iconCount; i++) {
        // Names match without regard to case, so a script's "web_1" finds the icon "Web 1". Asking
        // for the cloud of an icon that has none gives null.
        if (strcasecmp(netView.icons[i].name, wanted) != 0)
            continue;
        if (strcmp(kind, "neticon") == 0)
            return netView.icons[i].button;
        if (strcmp(kind, "netlabel") == 0)
            return netView.icons[i].label;
        if (strcmp(kind, "netcloud") == 0)
            return netView.icons[i].cloud;
    }
    return nullptr;
}

void NetViewDump(void *file)
{
    // The caller must pass an open FILE; it is written to but not closed here. A closed view
    // writes nothing.
    FILE *f = (FILE *)file;
    if (!screensBuilt || !netView.open)
        return;
    // The cable count is that of the segments, so squares and cloud lines are included.
    fprintf(f, "netview grid=%dx%d zones=%d icons=%d plugs=%d cables=%d list=%d scroll=%d,%d\n", netView.grid.columns,
            netView.grid.rows, netView.zoneBoxCount, netView.iconCount, netView.plugCount, netView.segmentCount,
            netView.listMode ? 1 : 0, netView.scrollX, netView.scrollY);
    for (int i = 0; i < netView.iconCount; i++) {
        const NetIcon &icon = netView.icons[i];
        PlatPoint p;
        icon.button->getAbsolutePosition(&p);
        fprintf(f, "neticon %s kind=%d cell=%d,%d x=%d y=%d state=%d fixed=%d cloud=%d\n", icon.name, icon.kind,
                icon.column, icon.row, p.x, p.y, icon.button->getState(), icon.fixed, icon.cloud ? 1 : 0);
    }
    for (int k = 0; k < netView.plugCount; k++) {
        const NetPlug &plug = netView.plugs[k];
        Network *network = NetworkGetById(plug.network);
        fprintf(f, "netplug %d %s hidden=%d state=%d\n", k + 1, network ? network->name : "?",
                plug.button->isHidden(), plug.button->getState());
    }
    for (int i = 0; i < netView.segmentCount; i++)
        fprintf(f, "netcable %s\n", netView.segments[i].key);
}
