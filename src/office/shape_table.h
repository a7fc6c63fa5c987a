// The office world's shape table: 73 constant rows, indexed by shape id,
// naming each object's model file, its category (the entity type of
// entities made from it), its device kind (the entity subtype), its scale
// and its floor footprint. Shape ids double as the walk grid's object codes.
#pragma once
#include <cstdint>

#include "base/office_calls.h"

enum {
    SHAPE_TABLE_SIZE = 73,
    SHAPE_FILE_SIZE = 32,

    ENTTYPE_NONE = 0,
    // 1 computers and servers, 7 network devices: see model/hardware.h
    ENTTYPE_CHARACTER = 2,       // given by the character creators
    ENTTYPE_FURNITURE = 3,
    ENTTYPE_BUILDING = 4,
    ENTTYPE_OFFICE_MACHINE = 5,
    ENTTYPE_READER = 8,
    ENTTYPE_PLUG = 10,
};

struct ShapeDef {
    int32_t id;                          // equal to the row index
    char modelFile[SHAPE_FILE_SIZE];     // ends in ".htb"; empty for row 0
    int32_t category;                    // becomes Entity.type
    int32_t subtype;                     // device kind, becomes Entity.subtype
    float scale;                         // multiplies every vertex when loaded
    uint8_t footprintW, footprintH;      // floor cells before rotation
};

extern ShapeDef ShapeTable[SHAPE_TABLE_SIZE];

// Row id of the table; none outside 0..72.
const ShapeDef *ShapeTableRow(int id);
// Rows 18 and 64 back to their initial file names (at every office build).
void ShapeTableResetNames();
// Renames a row's model file (rows 18 and 64 change by office version).
void ShapeTableSetName(int id, const char *file);
