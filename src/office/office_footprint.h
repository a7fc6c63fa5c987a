// Where an object stands on the walk grid: the cells its footprint covers
// by its facing, the use cell in front of some objects, the marks a
// workdesk, a cube and a doorway leave, and the show/hide of a rack's or
// desk's computer places.
#pragma once
#include <cstdint>

struct Entity;
struct HMLNode;

struct FootprintCells {
    int32_t minX, minY, maxX, maxY;
};
struct UseCell {
    int32_t x, y;
    int32_t value;    // 0: the object has none
};

// The cells of the entity's footprint and, when use is given, its use cell.
void FootprintRect(const Entity *entity, FootprintCells *rect, UseCell *use);
// Any cell of the footprint holds an object, or a wall crosses the inside
// of the footprint.  Cells outside the grid count as blocked.
bool FootprintIsBlocked(const Entity *entity);
// Writes the shape id on the footprint's cells and the use value on the use cell.
void MarkFootprint(const Entity *entity);
void MarkWorkdesk(int x, int y, float facing);
void MarkCubeWalls(int x, int y, float facing);
// The approach cells of a doorway at (x, y); code GRID_DOORWAY_X or _Y.
void MarkDoorApproach(int x, int y, int code);
// Shows the "computer1" / "screen_PASS1" .. "computer9" places of a tree
// whose slot holds a computer, hides those of free slots (-1).
void FindComputerNodes(HMLNode *node, const int32_t computerIds[9]);
