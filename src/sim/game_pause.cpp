// The pause switch and the pausing pop-ups.
#include "sim/game_pause.h"

#include "base/call_record.h"
#include "hmui/hmui.h"
#include "model/game_clock.h"
#include "office/office.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "shell/ini_file.h"
#include "shell/shell_utils_hover.h"
#include "sim/economy.h"

bool gamePaused = true;
bool beenUnpaused = false;

namespace {

enum { REPLAY_LABEL_SECONDS = 4 };

// Pop-ups may stack: the pause state before the first one is what the last
// one to close restores.
int popUpsOpen = 0;
bool pausedBeforePopUps = false;

// Example: with the game running, pop-up A opens and then B. Closing B lowers the count from 2 to
// 1 and the game stays paused; closing A reaches 0 and resumes it.
void PopUpClosed()
{
    if (popUpsOpen <= 0)
        return;
    if (--popUpsOpen == 0)
        GamePause(pausedBeforePopUps);
}

void ShowPopUp(const char *text)
{
    // Saved before the pause below overwrites gamePaused, and only for the first pop-up; a second
    // one would save the pause that the first caused.
    if (popUpsOpen++ == 0)
        pausedBeforePopUps = gamePaused;
    GamePause(true);
    HMUIDialogBox(text, PopUpClosed, HMUI_DIALOG_OK_CENTRED, nullptr);
}

} // namespace

bool GameIsPaused()
{
    return gamePaused;
}

// Sets the bare flag, without the screen test, clock, pause look or enterprise update of
// GamePause.
void GameSetPausedFlag()
{
    gamePaused = true;
}

void GamePause(bool pause)
{
    RecordCall(pause ? "GamePause(1)" : "GamePause(0)");
    if (!pause && currentScreen == SCREEN_USER)
        return;
    // A request that fails this test is dropped, not kept for later.
    if (gameOver || gamePaused == pause || currentScreen != SCREEN_OFFICE)
        return;
    if (!pause) {
        ApplyPendingCamera();
        ResetStatusLabels(replayResumeRequest ? REPLAY_LABEL_SECONDS : 0);
    } else {
        // Pausing puts the speed back to the base speed, so a faster setting does not outlast the
        // pause.
        GameClock.timeCompression = EconomyState.baseSpeed;
    }
    gamePaused = pause;
    if (uiEnabled)
        SetPauseLook(pause);
    if (!pause)
        beenUnpaused = true;
    EnterpriseUpdate(1, 0, 1, 0, 1);
}

void GameTogglePause()
{
    GamePause(!gamePaused);
}

void PurchasePopUp(const char *text)
{
    if (!infoPopUpsEnabled)
        return;
    ShowPopUp(text);
}

void MessagePopUp(const char *text)
{
    ShowPopUp(text);
}
