// The office world's shape cache as the model reaches it.
#pragma once

struct ShapeRecord;

// The loaded shape of a shape-table row (loaded on first use).
ShapeRecord *GetObjectShape(int row);
