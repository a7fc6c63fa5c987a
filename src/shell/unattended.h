// Batch games that no one attends: a game left waiting for a player that a
// headless run cannot have ends with its reason, and a replayed batch game
// ends with its log.
#pragma once

enum { EXIT_NOBODY_TO_ANSWER = 3 };

// Called once the command-line replay has ended: a batch game that the log
// leaves paused has ended with it.
void UnattendedReplayEnded();
// Called at the end of every idle pass: a batch game (-B) that waits for a
// player, in a headless run whose input script has nothing left to inject,
// prints why and quits with EXIT_NOBODY_TO_ANSWER.  With a display it
// waits.
void UnattendedCheck();
// 0, or EXIT_NOBODY_TO_ANSWER once an unattended game was ended.
int UnattendedExitCode();
