// Building a window and its controls from a ".hui" build file (source
// "huibuild"), binding the built widgets to a screen's table of pairs.
#pragma once
#include <cstdint>

struct HMUIWidget;
struct HMUIWindow;

// One row of a screen's table: the record's instance id, the control type
// it must have and the screen's global that receives the widget.
struct HMUIBuildPair {
    int32_t id;
    int32_t type;
    HMUIWidget **widget;
};

// Builds the window from the file; every failure is fatal (a malformed
// file is refused before anything is built).  Leaves the file open until
// huiFree.
bool uiBuildFromFile(const char *path, HMUIWindow *window, HMUIBuildPair *pairs, int32_t count);
// Builds every record of one control type of the open file.
void huiConstruct(HMUIWindow *window, HMUIBuildPair *pairs, int32_t count, int32_t type);
void huiFree();
bool huiFileOpen();
