// The simulation's passes and their stamps (see sim_pass.h).
#include "sim/sim_pass.h"

#include "base/java_bridge.h"
#include "model/enterprise.h"

namespace {
int depth = 0;
uint64_t begun = 0;        // passes begun since the start
uint64_t stamp = 0, stampBegun = 0, stampChange = 0;
int stampConfig = 0;
uint64_t issued = 0;       // stamps handed out, of both kinds
// Moves of the change counter that were a booking's own; the walks' stamp
// compares the counter less these.
uint64_t bookedMoves = 0;
uint64_t walkStamp = 0, walkBegun = 0, walkChange = 0;
int walkConfig = 0;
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
        stamp = ++issued;
        stampBegun = begun;
        stampChange = Enterprise.changeCounter;
        stampConfig = configChangeCount;
    }
    return stamp;
}

void SimPassBooked(uint64_t counterBefore)
{
    if (Enterprise.changeCounter == counterBefore + 1)
        bookedMoves++;
}

uint64_t SimPassWalkStamp()
{
    if (depth == 0)
        return 0;
    uint64_t change = Enterprise.changeCounter - bookedMoves;
    if (walkStamp == 0 || walkBegun != begun || walkChange != change || walkConfig != configChangeCount) {
        walkStamp = ++issued;
        walkBegun = begun;
        walkChange = change;
        walkConfig = configChangeCount;
    }
    return walkStamp;
}
