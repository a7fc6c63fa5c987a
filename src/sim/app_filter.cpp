// Least body until the application filter lands.
#include "sim/app_filter.h"

#include "base/call_record.h"

void ShowAppFilterDialog(int) { RecordCall("ShowAppFilterDialog"); }
