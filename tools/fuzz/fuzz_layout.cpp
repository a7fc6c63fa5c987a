// libFuzzer target: the office layout reader and the workspace list reader.
// The first byte chooses the reader (and for a layout its site and offsite
// kind), the rest is the file.  A layout the reader refuses ends the
// program with its own message (source "CreateOffice"); any other fatal
// error, a crash, or a list that leaves more than 50 workspaces or a cell
// beyond the grid is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/mem.h"
#include "base/textstr.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "scenario/parse_errors.h"
#include "base/fatal.h"
#include "shell/paths.h"

namespace {

struct LayoutRefused {};
bool readingLayout = false;

void OnFatal(const char *text, const char *file, int)
{
    if (!readingLayout || !file || std::string(file) != "CreateOffice") {
        fprintf(stderr, "fatal error outside the layout's refusals: %s %s\n", text ? text : "", file ? file : "");
        __builtin_trap();
    }
    throw LayoutRefused();
}

bool started = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!started) {
        memInit(10);
        textStrInit();
        SetWorkspaceDir("");
        SetOutputDir("");
        fatalErrorHook = OnFatal;
        started = true;
    }
    if (size < 1)
        return 0;
    int mode = data[0];
    bool list = mode & 1;
    FILE *f = fopen(list ? "fuzz-list.txt" : "fuzz-layout.txt", "wb");
    if (!f)
        return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    if (list) {
        WorkspaceTableReset();
        ReadWorkspaceList("fuzz-list.txt");
        CloseParseErrorList();
        if (WorkspaceCount() < 0 || WorkspaceCount() > WORKSPACE_TABLE_SIZE)
            __builtin_trap();
        for (int i = 0; i < WorkspaceCount(); i++) {
            const Workspace *w = WorkspaceAt(i);
            if (w->cellX > WORKSPACE_MAX_CELL || w->cellY > WORKSPACE_MAX_CELL)
                __builtin_trap();
            int x = -1, y = -1;
            float direction = 0;
            GetWorkspaceSeatCell(i, &x, &y, &direction);
        }
        return 0;
    }
    int site = (mode >> 1) % 3;
    int kind = 1 + (mode >> 3) % 5;
    OfficeGridClear();
    OfficeTypeReset();
    readingLayout = true;
    try {
        ReadOfficeLayout("fuzz-layout.txt", site, kind);
    } catch (const LayoutRefused &) {
    }
    readingLayout = false;
    return 0;
}
