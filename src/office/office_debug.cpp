// The walk grid printout of the debug tools menu.
#include "office/office_debug.h"

#include <cstdio>

#include "office/office_layout.h"

// Writes the walk grid as text, rows 100 down to 0 so that y grows upward, with two characters per
// cell: the low-x wall, then the object's mark, which hides a low-y wall.
bool WriteGridPrintoutTo(const char *path)
{
    FILE *f = fopen(path, "w");
    if (!f)
        return false;
    for (int n = 100; n >= 0; n--) {
        fprintf(f, "%3d>", n);
        for (int x = 0; x <= 105; x++) {
            int32_t wall = OfficeGridWall(x, n), w = OfficeGridObject(x, n);
            fputc((wall & GRID_WALL_LOW_X) ? '|' : '.', f);
            char c = w > 0x800000 ? 'D' : w > 4095 ? 'i' : w != 0 ? 'X' : (wall & GRID_WALL_LOW_Y) ? '_' : '.';
            fputc(c, f);
        }
        fputc('\n', f);
    }
    return fclose(f) == 0;
}

bool WriteGridPrintout()
{
    WriteGridPrintoutTo("officeC.txt");
    return false;
}
