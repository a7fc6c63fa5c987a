// Least body of the path search's cell and segment tests until the path
// search lands: walls and bare doorways only, no characters.
#include <cmath>

#include "office/camera_state.h"
#include "office/office_layout.h"

bool CellIsFree(int x, int y, bool)
{
    if (x < 0 || y < 0 || x >= OFFICE_GRID_SIZE || y >= OFFICE_GRID_SIZE)
        return false;
    int i = x * OFFICE_GRID_SIZE + y;
    if (OfficeGrid.walls[i])
        return false;
    int doors = OfficeGrid.objects[i] & (GRID_DOOR_NORTH | GRID_DOOR_SOUTH | GRID_DOOR_EAST | GRID_DOOR_WEST);
    return !(OfficeGrid.objects[i] == doors && doors && (doors & (doors - 1)) == 0);
}

bool SegmentBlocked(float x0, float z0, float x1, float z1)
{
    float dx = x1 - x0, dz = z1 - z0;
    float length = sqrtf(dx * dx + dz * dz + 0.05f);
    float ux = dx / length, uz = dz / length;
    int lastX = 0, lastY = 0;
    for (float t = 0; t < length; t += 0.5f) {
        int cx = WorldToCell(x0 + ux * t), cy = WorldToCell(z0 + uz * t);
        if (cx == lastX && cy == lastY)
            continue;
        lastX = cx;
        lastY = cy;
        if (!CellIsFree(cx, cy, t >= 1.0f))
            return true;
    }
    return false;
}
