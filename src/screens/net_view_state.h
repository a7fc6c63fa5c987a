// The network view's state shared by its diagram and its selection and
// list halves.
#pragma once
#include <cstdint>

#include "screens/net_view.h"
#include "screens/screen_services.h"

struct HMUIButton;
struct HMUITextBox;
struct HMUIWindow;
struct HMUIWidget;
struct HMUIListBox;
struct HMUIScrollBar;

enum {
    NET_MAX_ICONS = 256,
    NET_MAX_ZONES = 64,
    NET_MAX_SEGMENTS = 512,
    NET_NAME_SIZE = 64,
    NET_HELP_SIZE = 200,
    // the diagram's place on the screen: the window, its clip area
    NET_VIEW_X = 0,
    NET_VIEW_Y = 80,
    NET_CLIP_X = 0,
    NET_CLIP_Y = 28,
    NET_CLIP_W = 548,
    NET_CLIP_H = 552,
    // the plug panel in the window, the plugs' area in it
    NET_PLUGS_X = 552,
    NET_PLUGS_Y = 28,
    NET_PLUGS_W = 248,
    NET_PLUGS_H = 584,
    NET_PLUG_AREA_X = 26,
    NET_PLUG_AREA_Y = 30,
};

struct NetIcon {
    int32_t kind;              // 2 computer, 12 device
    int32_t id;                // the computer or device
    int32_t column, row;       // its cell
    uint8_t fixed;             // its connections may not change
    HMUIWindow *holder;
    HMUIButton *button;
    HMUITextBox *label;
    HMUIButton *cloud;         // on the Internet network, else null
    char name[NET_NAME_SIZE];
    char edit[NET_NAME_SIZE];
    char help[NET_HELP_SIZE];
};

struct NetPlug {
    int32_t network;
    HMUIButton *button;
    HMUITextBox *label;
    char help[NET_HELP_SIZE];
};

struct NetSegment {
    char key[48];
    HMUIWidget *widget;
};

struct NetViewState {
    ScreenLayout layout;
    HMUIWidget *clip;          // clips the diagram to the window
    HMUIWidget *diagram;       // the zone boxes, cables and clouds
    HMUIWindow *plugPanel;
    bool open;
    bool listMode;
    bool pickMode;
    int32_t sortColumn;
    // the diagram
    NetGrid grid;
    NetIcon icons[NET_MAX_ICONS];
    int32_t iconCount;
    HMUIWindow *zoneBoxes[NET_MAX_ZONES];
    int32_t zoneBoxCount;
    NetPlug plugs[NET_MAX_PLUGS];
    int32_t plugCount;
    NetSegment segments[NET_MAX_SEGMENTS];
    int32_t segmentCount;
    int32_t extentW, extentH;  // the diagram's size
    int32_t scrollX, scrollY;  // how far it is moved left and up
    // the selection
    int32_t selectedComputer;  // -1 none
    int32_t selectedDevice;
    int32_t selectedIcon;      // icon index, -1 none
    char rememberedName[NET_NAME_SIZE];
    int32_t rememberedKind;
    // the cost question waiting for its answer
    int32_t pendingKind;       // 0 none
    int32_t pendingId;
    int32_t pendingNetwork;
};
extern NetViewState netView;

// The widget of the view's layout.
HMUIWidget *NetWidget(int id);
// Every cable and stub widget destroyed.
void NetDropCables();
// Icon index of the component, -1 none.
int NetFindIcon(int kind, int id);
// The plugs shown for the selection (the selection halves).
void NetUpdatePlugsForSelection();
// The icons' pressed states and help texts after a selection.
void NetMarkSelectedIcon(int index);
// The scroll bars after a change of the diagram or the mode.
void NetResetScrollBars();
void NetApplyScroll();
// The component's network set, null when it is gone.
struct IDSet;
IDSet *NetComponentNetworks(int kind, int id);
const char *NetComponentName(int kind, int id);
