// Developer aids of the office: the in-world debug menus (with -D and -P)
// and the floor plan scanned from the building model.
#pragma once

struct HMUIMenu;

// Builds the entity, character and tools menus and attaches them to the
// root widget.
void BuildDebugMenus();
// The three menus (none before BuildDebugMenus).
HMUIMenu *DebugEntityMenu();
HMUIMenu *DebugCharacterMenu();
HMUIMenu *DebugToolsMenu();
// Carries out a tools-menu entry as its choice does.
void RunDebugTool(int id);

// Scans the first entity of the shape with horizontal rays at height 5
// and writes its walls as a layout to "officeX.txt"; false always (also
// when no entity has the shape or the file cannot be written).
bool ScanFloorplan(int shapeId);
