// The simulation's passes and their stamps (see sim_pass.h).
#include "sim/sim_pass.h"

#include "base/java_bridge.h"
#include "model/enterprise.h"

namespace {
int depth = 0;
uint64_t begun = 0;        // passes begun since the start
uint64_t stamp = 0, stampBegun = 0, stampChange = 0;
int stampConfig = 0;
}  // namespace

void SimPassBegin()
{
    if (depth++ == 0)
        begun++;
}

void SimPassEnd()
{
    if (depth > 0)
        depth--;
}

uint64_t SimPassStamp()
{
    if (depth == 0)
        return 0;
    if (stamp == 0 || stampBegun != begun || stampChange != Enterprise.changeCounter ||
        stampConfig != configChangeCount) {
        static uint64_t issued = 0;
        stamp = ++issued;
        stampBegun = begun;
        stampChange = Enterprise.changeCounter;
        stampConfig = configChangeCount;
    }
    return stamp;
}
