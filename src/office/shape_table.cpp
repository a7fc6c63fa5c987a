// The office world's shape table: every object of the office is made from
// one of these rows (model file, category, device kind, scale, footprint).
#include "office/shape_table.h"

#include <cstring>

#include "model/hardware.h"

// The hardware catalogue's reader devices take this table's reader category.
static_assert((int)ENTTYPE_NETWORK_DEVICE_ALT == (int)ENTTYPE_READER, "one code for the reader category");

namespace {

// Rows 18 and 64 are renamed at run time (building versions and offsite
// offices); these are the names the table starts with.
const char *const INITIAL_ROW18 = "smalloffice.htb";
// Kept apart from the table because ShapeTableSetName overwrites the table's own copy. Each of the
// two names must match its row below, or the first reset would change the model.
const char *const INITIAL_ROW64 = "homeoffice.htb";

}  // namespace

// Not constant, since file names change at run time. Rows are found by position, so a row's id
// must equal its index and rows can't be reordered; placement code also tests for shapes 6 and 41
// by number. Row 25 reads as category 7, subtype 1, scale 1.1 and a footprint of one cell. Rows 50
// and 51 share a model file and differ only in subtype, so a file name doesn't identify a row.
ShapeDef ShapeTable[SHAPE_TABLE_SIZE] = {
    {0, "", 0, 0, 1.0f, 0, 0},
    {1, "parkinglot.htb", 4, 0, 0.659f, 1, 1},
    {2, "grass.htb", 4, 0, 1.01f, 1, 1},
    {3, "fridge.htb", 3, 0, 1.0f, 1, 1},
    {4, "desk.htb", 3, 0, 1.07f, 2, 1},
    {5, "lamp.htb", 3, 0, 1.0f, 1, 1},
    {6, "workdesk.htb", 3, 0, 1.01f, 3, 3},
    {7, "printer.htb", 7, 0, 1.0f, 1, 1},
    {8, "sofa1.htb", 3, 0, 1.0f, 1, 1},
    {9, "sofa2.htb", 3, 0, 1.0f, 3, 1},
    {10, "copier.htb", 5, 0, 1.0f, 1, 1},
    {11, "coffeetable.htb", 3, 0, 1.3f, 1, 2},
    {12, "bookcase.htb", 3, 0, 1.0f, 1, 1},
    {13, "trashcan.htb", 3, 0, 1.0f, 1, 1},
    {14, "faxmachine.htb", 5, 0, 1.0f, 1, 1},
    {15, "filecabinet.htb", 3, 0, 0.8f, 1, 1},
    {16, "cooler.htb", 3, 0, 1.0f, 1, 1},
    {17, "mainoffice1.htb", 4, 0, 1.0f, 1, 1},
    {18, "smalloffice.htb", 4, 0, 1.0f, 1, 1},
    {19, "office5.htb", 4, 0, 1.0f, 1, 1},
    {20, "office6.htb", 4, 0, 1.0f, 1, 1},
    {21, "ceiling.htb", 4, 0, 1.0f, 1, 1},
    {22, "table.htb", 3, 0, 1.0f, 3, 1},
    {23, "guardpost.htb", 3, 0, 1.0f, 1, 1},
    {24, "cube.htb", 3, 0, 0.9f, 4, 4},
    {25, "router.htb", 7, 1, 1.1f, 1, 1},
    {26, "chair.htb", 3, 0, 1.0f, 1, 1},
    {27, "arm.htb", 4, 0, 1.0f, 1, 1},
    {28, "dell.htb", 1, 0, 1.0f, 1, 1},
    {29, "gateway.htb", 1, 0, 1.0f, 1, 1},
    {30, "hpserver1.htb", 1, 0, 0.95f, 1, 1},
    {31, "mac.htb", 1, 0, 1.0f, 1, 1},
    {32, "sunpc.htb", 1, 0, 1.0f, 1, 1},
    {33, "cray.htb", 1, 0, 0.8f, 2, 2},
    {34, "mainframe.htb", 1, 0, 0.8f, 1, 1},
    {35, "door3.htb", 3, 0, 1.0f, 0, 0},
    {36, "door1.htb", 3, 0, 1.0f, 0, 0},
    {37, "door2.htb", 3, 0, 1.0f, 0, 0},
    {38, "hp.htb", 1, 0, 0.8f, 1, 1},
    {39, "vpngateway.htb", 7, 1, 1.0f, 1, 1},
    {40, "switch.htb", 7, 1, 1.0f, 1, 1},
    {41, "serverrack2.htb", 3, 0, 1.0f, 3, 1},
    {42, "patchpanel.htb", 7, 1, 1.0f, 1, 1},
    {43, "linkencryptor.htb", 7, 2, 1.0f, 1, 1},
    {44, "hub.htb", 7, 1, 1.0f, 1, 1},
    {45, "ids.htb", 7, 0, 1.0f, 1, 1},
    {46, "firewall.htb", 7, 1, 1.0f, 1, 1},
    {47, "thinman.htb", 1, 0, 1.0f, 1, 1},
    {48, "greenserver.htb", 1, 0, 1.0f, 1, 2},
    {49, "greennet.htb", 1, 0, 1.0f, 1, 1},
    {50, "smartcardreader.htb", 8, 5, 1.0f, 1, 2},
    {51, "smartcardreader.htb", 8, 8, 1.0f, 1, 2},
    {52, "enigma2000.htb", 7, 2, 1.0f, 1, 1},
    {53, "nightshade.htb", 7, 2, 1.0f, 1, 1},
    {54, "boxwithwires.htb", 7, 0, 1.0f, 1, 1},
    {55, "swetebait.htb", 7, 0, 1.0f, 1, 1},
    {56, "crackthis.htb", 7, 1, 1.0f, 1, 1},
    {57, "saltshaker.htb", 7, 0, 1.0f, 1, 1},
    {58, "swirlmatcher.htb", 8, 4, 1.0f, 1, 2},
    {59, "handcard.htb", 8, 7, 1.0f, 1, 2},
    {60, "eyescanner.htb", 8, 3, 1.0f, 1, 2},
    {61, "eyecard.htb", 8, 6, 1.0f, 1, 2},
    {62, "dnaScanner.htb", 8, 9, 1.0f, 1, 2},
    {63, "dnaScanner.htb", 8, 10, 1.0f, 1, 2},
    {64, "homeoffice.htb", 4, 0, 1.0f, 1, 1},
    {65, "plug.htb", 10, 0, 1.0f, 1, 2},
    {66, "highlightring.htb", 3, 0, 1.0f, 1, 2},
    {67, "dyn1.htb", 3, 0, 1.0f, 1, 2},
    {68, "dyn2.htb", 3, 0, 1.0f, 1, 1},
    {69, "dyn3.htb", 3, 0, 1.0f, 1, 1},
    {70, "dyn4.htb", 3, 0, 1.0f, 1, 1},
    {71, "dyn5.htb", 3, 0, 1.0f, 1, 1},
    {72, "dyn6.htb", 3, 0, 1.0f, 1, 1},
};

const ShapeDef *ShapeTableRow(int id)
{
    // Ids 0 to 72 pass. Row 0 is a valid answer with an empty file name, so a caller that loads
    // models must expect it. The pointer leads into the live table and shows later renames.
    if (id < 0 || id >= SHAPE_TABLE_SIZE)
        return nullptr;
    return &ShapeTable[id];
}

void ShapeTableResetNames()
{
    // Only these two rows are reset; a new name given to another row stays.
    ShapeTableSetName(18, INITIAL_ROW18);
    ShapeTableSetName(64, INITIAL_ROW64);
}

void ShapeTableSetName(int id, const char *file)
{
    // A bad id or a null name is ignored without a report, and the row keeps its old name.
    if (id < 0 || id >= SHAPE_TABLE_SIZE || !file)
        return;
    // Clearing the whole field and copying at most 31 characters leaves a closing zero; longer
    // names are cut. The name passed in must not point into this same row, as it would be wiped
    // before the copy.
    memset(ShapeTable[id].modelFile, 0, sizeof ShapeTable[id].modelFile);
    strncpy(ShapeTable[id].modelFile, file, sizeof ShapeTable[id].modelFile - 1);
}

bool ShapeEntityKind(int id, int32_t *type, int32_t *subtype)
{
    const ShapeDef *d = ShapeTableRow(id);
    // On failure neither output is written, so the caller's old values stand.
    if (!d)
        return false;
    // Either pointer may be null when only the other value is wanted. Shape 59 gives type 8 and
    // subtype 7.
    if (type)
        *type = d->category;
    if (subtype)
        *subtype = d->subtype;
    return true;
}
