// What the player's staff decisions cost: training bought on the user
// screen, and firing from the info panel.
#pragma once
#include <cstddef>

struct User;

// Training bought at level 1, 5 or 10: charged even when the training is
// already at its cap of 95; nothing at 96 or more.
void EconomyTrain(int level, User *user);
// Fires a guard or IT support user whose monthly cost is cost; a posted
// guard's zone gets another free guard, never the one being fired.  The
// caller then removes the user.
void EconomyFire(const char *name, int cost, const char *jobName);
// The report of a firing: the hourly saving and the new hourly staff cost.
void EconomyFireReport(char *out, size_t size, const char *name, int cost, const char *jobName);
// Everybody but guards and IT staff: the refusal.
void EconomyRefuseFire(const char *name);
