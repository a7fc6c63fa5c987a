// Least body until the shape cache lands: no shape is loaded.
#include "office/object_shape.h"

#include "base/call_record.h"

ShapeRecord *GetObjectShape(int row)
{
    RecordCall("GetObjectShape");
    return nullptr;
}
