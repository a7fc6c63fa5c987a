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

// The walks' stamp stays across a booking's own move of the change counter
// and moves with any other move, a booking's included when something within
// it moved the counter too.
TEST(SimPass, WalkStampHoldsAcrossABookingsOwnMoveOnly)
{
    EXPECT_EQ(SimPassWalkStamp(), 0u);
    SimPassBegin();
    uint64_t first = SimPassWalkStamp(), pass = SimPassStamp();
    EXPECT_NE(first, 0u);

    uint64_t before = Enterprise.changeCounter;
    Enterprise.changeCounter++;   // the booking's own move
    SimPassBooked(before);
    EXPECT_EQ(SimPassWalkStamp(), first);
    EXPECT_NE(SimPassStamp(), pass);   // the pass's stamp follows every move

    before = Enterprise.changeCounter;
    Enterprise.changeCounter += 2;   // something within the booking moved it too
    SimPassBooked(before);
    uint64_t afterMixed = SimPassWalkStamp();
    EXPECT_NE(afterMixed, first);

    Enterprise.changeCounter++;   // a model change outside any booking
    uint64_t afterChange = SimPassWalkStamp();
    EXPECT_NE(afterChange, afterMixed);

    configChangeCount++;
    EXPECT_NE(SimPassWalkStamp(), afterChange);
    configChangeCount--;
    uint64_t last = SimPassWalkStamp();
    SimPassEnd();
    EXPECT_EQ(SimPassWalkStamp(), 0u);
    SimPassBegin();
    EXPECT_NE(SimPassWalkStamp(), last);   // a new pass
    SimPassEnd();
}
