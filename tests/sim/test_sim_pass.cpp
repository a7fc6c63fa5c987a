// The passes of the simulation: the stamp that answers kept for a pass
// are checked against.
#include <gtest/gtest.h>

#include "base/java_bridge.h"
#include "model/enterprise.h"
#include "sim/sim_pass.h"

TEST(SimPass, StampHoldsWithinAPassAndMovesWithTheModel)
{
    EXPECT_EQ(SimPassStamp(), 0u);   // outside a pass nothing is kept
    SimPassBegin();
    uint64_t first = SimPassStamp();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(SimPassStamp(), first);
    // A pass within the pass is the same pass.
    SimPassBegin();
    EXPECT_EQ(SimPassStamp(), first);
    SimPassEnd();
    EXPECT_EQ(SimPassStamp(), first);
    Enterprise.changeCounter++;
    uint64_t changed = SimPassStamp();
    EXPECT_NE(changed, first);
    EXPECT_NE(changed, 0u);
    configChangeCount++;
    uint64_t configured = SimPassStamp();
    EXPECT_NE(configured, changed);
    SimPassEnd();
    EXPECT_EQ(SimPassStamp(), 0u);
    // The next pass on an unchanged model has a stamp of its own.
    SimPassBegin();
    EXPECT_NE(SimPassStamp(), configured);
    SimPassEnd();
    configChangeCount--;
}
