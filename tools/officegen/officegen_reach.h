// officegen --check's reach test: every seat of every office with seats
// walks to the exit spots and the zones' doors and queues of the shipped
// scenarios.
#pragma once

// Prints the result line; 0 when every seat reaches every place.
int CheckSeatReach();
