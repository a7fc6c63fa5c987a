// Scenario options that other subsystems read.
#pragma once

// "EndOnCompromise:" true: the first successful attack on an asset loses the
// game.  Cleared at every load.
extern bool endOnCompromise;
