// The network view: the wiring diagram of zone boxes, component icons,
// network plugs and routed cables, the selection and connection of
// components, and the sortable connection list.  The pure parts (the zone
// grid, the step cost of the cable search, the cable points, the list
// order) are open to the tests.
#pragma once
#include <cstdint>

#include "base/screen_calls.h"

struct HMUIButton;
struct HMUIScrollBar;
struct HMUIListBox;
struct HMUIWidget;
struct HMUIEvent;

enum {
    NET_ICON_COMPUTER = 2,
    NET_ICON_DEVICE = 12,
    NET_MAX_PLUGS = 10,
    NET_CELL_W = 129,
    NET_CELL_H = 150,
    // a cable search resumed this often without an answer ends in a stub
    NET_ROUTE_MAX_RESUMES = 1000,
};

// Cell side bits of the diagram grid.
enum : int32_t {
    NET_OPEN_UP = 1,
    NET_OPEN_LEFT = 2,
    NET_OPEN_RIGHT = 4,
    NET_HAS_ICON = 8,
    NET_CELL_OPEN = 15,
};

// Rows and columns of a zone box for n components: at most 2 rows.
void NetViewGridSize(int n, int *rows, int *columns);
// The x of the next zone box after one at x with that many columns.
int NetViewNextZoneX(int x, int columns);

// The diagram grid the cable search walks: flags and icons per cell
// (column-major, column * rows + row).
struct NetGrid {
    int32_t columns, rows;
    int32_t *flags;
    int32_t *icon;   // icon index, -1 none
};
// Takes the bits away that the layout closes (a cell without an icon,
// the top row's upward side, the edges).
void NetGridPrepare(NetGrid *grid);
// Cost of one step of the cable search between neighbouring cells.
float NetViewStepCost(const NetGrid *grid, int toColumn, int toRow, int fromColumn, int fromRow);
// The cheapest path on the grid from start to goal: cells from the goal
// (first) back to the start (last).  1 found, -1 none.
struct NetPath {
    int32_t count;
    int32_t column[512];
    int32_t row[512];
};
int NetGridSearch(const NetGrid *grid, int startColumn, int startRow, int goalColumn, int goalRow, NetPath *out);
// The polyline of a cable along the path in lane k, relative to the
// origin of the path's first cell; the number of points (at most max).
int NetCablePoints(const NetPath *path, int lane, int32_t *xs, int32_t *ys, int max);
// The pixel origin of a cell's icon image in the diagram.
void NetCellOrigin(int column, int row, int *x, int *y);

// A row of the connection list as the sort compares it.
struct NetListRow {
    int32_t kind;        // 2 computer, 12 device
    int32_t id;
    int32_t network;     // -2 on no network
    int32_t networkCount;
    const char *name;
    const char *typeName;
    const char *networkName;   // "NONE" for -2
};
// < 0 when a goes first under the sort column (0 name, 1 type, 2 network,
// 3 number of networks, any other value keeps the order).
int NetListCompare(int column, const NetListRow *a, const NetListRow *b);

// The screen.
void BuildNetView();
// The navigation bar's opening: component < 0 none, else the computer.
void OpenNetView(int component);
// The opening on a component of kind 2 or 12 (id < 0 none).
void OpenNetViewOn(int kind, int id);
void HideNetView();
bool IsNetViewOpen();
void ResetNetView();
void BuildNetworkDiagram();
void FreeNetworkDiagram();
void RouteNetworkCables();
// The next selection picks a component for another screen.
void NetViewSetPickMode(bool on);

// Selection, connections and the list.
void SelectComputerIcon(HMUIButton *icon);
void SelectDeviceIcon(HMUIButton *icon);
void ConnectToNetwork(HMUIButton *plug);
void ConfirmNetworkCost();
void DisconnectSelectedFromAll();
void ScrapSelectedComponent();
// A scrap while the view is open: the component selected, taken off every
// network and scrapped from the diagram.
void NetViewScrap(int kind, int id);
void CloudClicked(HMUIButton *cloud);
uint8_t NetIconEvent(HMUIWidget *widget, HMUIEvent *event, void *icon);
void ShowNetDiagram();
void ShowNetList();
void SortNetList(HMUIButton *button);
void FillNetList();
void RefreshNetList();
uint8_t NetListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *);
void ScrollNetLeft(HMUIButton *, void *);
void ScrollNetRight(HMUIButton *, void *);
void ScrollNetUp(HMUIButton *, void *);
void ScrollNetDown(HMUIButton *, void *);
void NetScrollBarMoved(HMUIScrollBar *bar, int32_t percent, void *);

// The script's names of the view's own widgets: "netplug:K" (K from 1),
// "neticon:NAME", "netcloud:NAME"; null when there is none.
HMUIWidget *NetViewNamedWidget(const char *kind, const char *name);
// The view's widgets in the dump.
void NetViewDump(void *file);
// The script's names of the open dialog box: "dialog:ok", "dialog:cancel".
HMUIWidget *DialogNamedWidget(const char *name);
