// The check reads every model of the shape table from the folder's archive
// (or a loose file beside it), every layout and the workspace lists with
// the game's readers, and says what it found.
#include "officegen_check.h"
#include "officegen_characters.h"
#include "officegen_floorscan.h"
#include "officegen_reach.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <cstdlib>
#include <unistd.h>

#include "gfx_tool_support.h"

#include "base/mem.h"
#include "base/resource.h"
#include "office/object_shape.h"
#include "office/office_layout.h"
#include "office/shape_table.h"
#include "office/workspace_table.h"
#include "shell/paths.h"

// Moves the process into the game folder, so the files here are opened by bare name, and works in
// two stages. First the models, layouts and workspace list are read; a bad model or layout is
// counted and the reading goes on, so one run can report several. Only when that count is zero do
// the floor scans, the character check and the seat reach follow, and each of those runs whatever
// the others returned.
int OfficegenCheck(const char *gameDir)
{
    if (chdir(gameDir) != 0) {
        fprintf(stderr, "officegen: no folder %s\n", gameDir);
        return 1;
    }
    // the floor scans pick through the models' render nodes, which need a
    // device: a headless one is enough
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Without a device the models and layouts are still read; its absence only counts against the
    // result at the end.
    bool device = gfxtool::StartEngine();   // the memory pools either way
    if (resInit("demo.HRF", HM_RES_HRF_DIRECTORY) != 1) {
        fprintf(stderr, "officegen: no demo.HRF in %s\n", gameDir);
        return 1;
    }
    // These three are named by hand so that they are read even when no table row holds them; the
    // set reads a file shared by several rows once.
    std::set<std::string> names = {"office3b.htb", "homeoffice2.htb", "homeoffice3.htb"};
    for (int id = 1; id < SHAPE_TABLE_SIZE; id++)
        names.insert(ShapeTable[id].modelFile);
    int models = 0, buildings = 0, bad = 0;
    for (const std::string &name : names) {
        int id = 0;
        for (int i = 1; i < SHAPE_TABLE_SIZE; i++)
            if (name == ShapeTable[i].modelFile)
                id = i;
        // Only the three names put in by hand can get here: office3b.htb is loaded as shape 18,
        // homeoffice2.htb and homeoffice3.htb as 64.
        if (id == 0)
            id = name == "office3b.htb" ? 18 : 64;
        std::vector<uint8_t> bytes;
        // A loose file wins over the archive's copy.
        if (FILE *f = fopen(name.c_str(), "rb")) {
            int c;
            while ((c = fgetc(f)) != EOF)
                bytes.push_back((uint8_t)c);
            fclose(f);
        } else {
            void *data = nullptr;
            uint32_t size = 0;
            if (!resLoad(&data, &size, name.c_str())) {
                fprintf(stderr, "officegen: %s: not found\n", name.c_str());
                bad++;
                continue;
            }
            bytes.assign((uint8_t *)data, (uint8_t *)data + size);
            resFree(data);
        }
        ShapeRecord record = {};
        char error[160];
        if (!LoadHTBObjectFromImage(name.c_str(), bytes.data(), bytes.size(), &record, id, error, sizeof error)) {
            fprintf(stderr, "officegen: %s: %s\n", name.c_str(), error);
            bad++;
            continue;
        }
        models++;
        if (ShapeTable[id].category == ENTTYPE_BUILDING && (id == 17 || id == 18 || id == 19 || id == 20 || id == 64))
            buildings++;
    }
    static const char *layouts[] = {"ms3office.txt", "ms3base.txt", "smalloffice.txt",
                                    "mainoffice.txt", "homeoffice.txt", "workoffice.txt"};
    int layoutCount = 0;
    for (const char *l : layouts) {
        // Each layout starts from a cleared office, so that it is not read on top of the one
        // before.
        OfficeTypeReset();
        OfficeGridClear();
        if (ReadOfficeLayout(l, 0, 0))
            layoutCount++;
        else {
            fprintf(stderr, "officegen: layout %s missing or without its D record\n", l);
            bad++;
        }
    }
    SetWorkspaceDir("");
    ReadWorkspaceList("workspacelist.txt");   // a missing list ends the program
    if (WorkspaceCount() == 0) {
        fprintf(stderr, "officegen: workspacelist.txt holds no workspace\n");
        bad++;
    }
    if (bad) {
        printf("%d object models (%d buildings), %d layouts, %d problems\n", models, buildings, layoutCount, bad);
        return 1;
    }
    printf("%d object models (%d buildings), %d layouts, workspace lists OK\n", models, buildings, layoutCount);
    int scans = device ? CheckFloorScans() : 1;
    if (!device)
        fprintf(stderr, "officegen: no graphics device for the floor scans\n");
    int characters = CheckCharacters();
    int reach = CheckSeatReach();
    // scans can be a count of problems, so it is folded into 1 here; otherwise the character
    // check's own result is passed on.
    return scans || reach ? 1 : characters;
}
