// The office world's workspace reset and the context menu waiting to open.
#include "office/office.h"

#include <cmath>
#include <cstdio>

#include "base/call_record.h"
#include "engine/gfx.h"
#include "engine/gfx_render.h"
#include "office/workspace_table.h"
#include "platform/plat_window.h"

PendingMenuRec PendingMenu = {0, 0};

void ResetWorkspaces() { WorkspaceTableReset(); }
