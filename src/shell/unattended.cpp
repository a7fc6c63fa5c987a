/*
 * Ends batch games that would otherwise wait for an answer in a headless run. The idle-pass check
 * asks WaitReason for a text; null lets the game go on, while a text is printed, sets the exit
 * code and requests the quit. The replay-end call requests a quit too, but leaves the exit code as
 * it is. Both do nothing once quitRequested is set.
 */
#include "shell/unattended.h"

#include <cstdio>

#include "platform/plat_msgqueue.h"
#include "platform/plat_window.h"
#include "scenario/parse_errors.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/replay.h"
#include "sim/game_pause.h"

namespace {

int exitCode = 0;

// Why the game waits for a player, or null when it does not.
const char *WaitReason(char *buffer, int size)
{
    // Tested before the pause, so an interactive game counts as waiting even when it is not
    // paused.
    if (interactiveMode) {
        // Only parse errors turn a batch game into one with a player.
        snprintf(buffer, size,
                 "the scenario has parse errors (listed in ParseErrors.txt), so the batch game became interactive "
                 "and waits for a player to read them");
        return buffer;
    }
    if (!GameIsPaused() || gameOver || replayRunning)
        return nullptr;
    if (ReplayEndKind() == REPLAY_END_BAD_ENTRY)
        return "the replay stopped at an entry it cannot apply (named above), leaving the game paused";
    if (beenUnpaused)
        return "the loaded game is marked as resumed before (beenUnpaused), so the batch game is not resumed "
               "and stands paused";
    return "the game stands paused and nothing in a batch game resumes it";
}

} // namespace

void UnattendedReplayEnded()
{
    // Only a log that ran to its end is handled here; a replay stopped by a bad entry is left to
    // UnattendedCheck, which reports it with the exit code.
    if (interactiveMode || !GameIsPaused() || gameOver || quitRequested || ReplayEndKind() != REPLAY_END_LOG)
        return;
    fprintf(stderr, "ostravelle: the replayed log ends with the game paused: the replay and the game end here\n");
    RequestQuit();
}

void UnattendedCheck()
{
    // Input still pending in the script might yet resume the game, so judgement waits until it is
    // used up.
    if (!batchOption || quitRequested || !PlatIsHeadless() || PlatInputScriptPending())
        return;
    char buffer[256];
    const char *why = WaitReason(buffer, sizeof buffer);
    if (!why)
        return;
    fprintf(stderr, "ostravelle: %s; nobody can answer in a headless run without input: exit code %d\n", why,
            EXIT_NOBODY_TO_ANSWER);
    exitCode = EXIT_NOBODY_TO_ANSWER;
    RequestQuit();
}

int UnattendedExitCode()
{
    return exitCode;
}
