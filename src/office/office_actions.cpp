// Least body until the office world's trigger actions land: the action is
// noted and its slaves follow.
#include "office/office_actions.h"

#include "base/call_record.h"

bool OfficeTriggerAction(int, int)
{
    RecordCall("OfficeTriggerAction");
    return true;
}
