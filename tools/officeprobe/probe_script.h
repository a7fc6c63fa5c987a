// officeprobe script: the real game in batch mode under an input script.
#pragma once
#include <string>

// Runs the game on the scenario (mini.sdf when none is named) with the
// input script played into its message queue, until the script closes the
// window or the game quits, then prints the dumps asked for, in this order:
// placement (the placing, moving and dragged ids and every workspace's
// computers and user), events (the records of the game's log, one a line)
// and cash (at the start and at the end).  Exit 0 when the game ran to its
// end, 1 when it did not start or a dump could not be made, 2 for a bad
// dump name.
int ProbeScript(const char *script, const char *scenario, const std::string &dumps);
