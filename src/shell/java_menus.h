// The Java context menus (OVmenus) and the custom trigger and component
// dialogs (OVcustomClass).
#pragma once
#include <cstddef>
#include <cstdint>

enum {
    JAVA_MENU_ENTRIES = 20,       // entries and their flags
    JAVA_MENU_SUB_ENTRIES = 400,  // sub-entries, their flags, the third list
    JAVA_MENU_ROW_SIZE = 64,
};

// A context menu: the title; entries with their flags (arrays of 20) and
// the entry count; sub-entries with their flags (arrays of 400) and their
// count; the third list (400) and its count; the screen position.  Rows
// past the counts go to Java as null; the flag arrays go as they stand.
void JavaShowMenu(const char *title, const char (*entries)[JAVA_MENU_ROW_SIZE], const int32_t *flags, int n,
                  const char (*subEntries)[JAVA_MENU_ROW_SIZE], const int32_t *subFlags, int m,
                  const char (*thirdList)[JAVA_MENU_ROW_SIZE], int k, int x, int y);
// Waits for the chosen entry ("" without a virtual machine).
void JavaGetMenuSelection(char *out, size_t outSize);

// The custom trigger dialog: n rows at (x, y).
void JavaCustomTrigger(const char (*rows)[JAVA_MENU_ROW_SIZE], int n, int x, int y);
// Waits for its answer character ('a' without a virtual machine).
char JavaGetCustomAnswer();
// The component dialog of the office for the named component.
void JavaDoComponent(const char *componentName, int value);
// Waits for the file the dialog names ("" without a virtual machine).
void JavaGetComponentFile(char *out, size_t outSize);
