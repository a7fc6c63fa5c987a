// The status text of the info panel, composed once a frame, and the
// frame's drawing of the widget tree with the headless hooks.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "hmui/ui_manager.h"
#include "model/game_clock.h"
#include "office/office.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "shell/shell_utils_model.h"
#include "sim/economy.h"
#include "sim/it_workload.h"

// Builds the info panel's status text from the clock, the economy, the staffing and the internet
// flag, and runs the frame's drawing. UpdateStatusLine composes the text, hands it to the panel,
// draws the widgets and then steps the hooks and the ticker. ComposeStatusLine changes no game
// state, and lines that do not apply are left out.
bool internetIsDown = false;

// A money amount as the status line prints it: truncated toward zero,
// held inside the range of an int first.
static int Dollars(double v)
{
    if (std::isnan(v))
        return 0;
    // Converting a double outside the int range is undefined in C++, so both ends are caught
    // before the cast.
    if (v >= (double)INT_MAX)
        return INT_MAX;
    if (v <= (double)INT_MIN)
        return INT_MIN;
    return (int)v;
}

void ComposeStatusLine(char *out, size_t size)
{
    static const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = GameClock.month - 1;
    // A month outside 1 to 12 shows as "Jan" and does not index past the table.
    if (month < 0 || month > 11)
        month = 0;
    std::string text;
    char piece[128];
    snprintf(piece, sizeof piece, "%s %d %02d:%02d %s \n", kMonths[month], GameClock.day, GameClock.hour,
             GameClock.minute, GameClock.isAM ? "am" : "pm");
    text += piece;
    // The order sets the priority: the end of the game hides a pause, and a pause hides the speed.
    if (gameOver)
        text += "Game Over\n";
    else if (GameIsPaused())
        text += "Paused\n";
    else if (GameClock.timeCompression == 1)
        text += "Time Normal\n";
    else {
        snprintf(piece, sizeof piece, "Time Comp X%d\n", GameClock.timeCompression);
        text += piece;
    }
    text += CameraState.currentSite != 0 ? "Offsite Office\n" : "Main Office\n";
    snprintf(piece, sizeof piece, "Money: $%d\n", Dollars(EconomyState.cash));
    text += piece;
    int costs = EconomyState.staffCost / 720;
    if (costs > 0) {
        snprintf(piece, sizeof piece, "Costs: $%d/hr\n", costs);
        text += piece;
    }
    if (EconomyState.budget > 0) {
        snprintf(piece, sizeof piece, "Budget: $%d/hr\n", EconomyState.budget / 720);
        text += piece;
    }
    // Dividing by 720.0 keeps the fraction: a goalPenalty of -360 adds -0.5, where whole numbers
    // would give 0.
    double v = EconomyState.goalPenalty / 720.0 + EconomyState.incomePerHour;
    if (beenUnpaused && v != 0) {
        // a penalty's minus sign goes before the dollar sign: "Penalty: -$11/hr"
        if (v > 0)
            snprintf(piece, sizeof piece, "Bonus: $%d/hr\n", Dollars(v));
        else
            snprintf(piece, sizeof piece, "Penalty: -$%d/hr\n", -Dollars(v));
        text += piece;
    }
    // True for a workload of 100 or more; at 99 no IT line appears.
    if ((ITWorkload > 100 ? 100 : ITWorkload) == 100)
        text += ITStaffSufficient() ? "IT Fully Staffed\n" : "IT Under Staffed!\n";
    // The test also guards the division. Two guards for a need of three show 66%.
    if (SecurityGuardNeed > 0) {
        int staffed = SecurityStaffCount * 100 / SecurityGuardNeed;
        snprintf(piece, sizeof piece, "Sec %d%c staffed\n", staffed > 100 ? 100 : staffed, '%');
        text += piece;
    }
    if (internetIsDown)
        text += "\nInternet is DOWN!";
    // Text beyond size - 1 characters is cut off, and the result still ends with a zero.
    snprintf(out, size, "%s", text.c_str());
}

void UpdateStatusLine()
{
    // The text is set before uiDraw so that it shows in this same frame. Drawing, hooks and ticker
    // run even before the screens are built.
    if (screensBuilt) {
        char text[512];
        ComposeStatusLine(text, sizeof text);
        SetInfoPanelStatusText(text);
    }
    uiDraw();
    UiHooksFrame();
    TickerUpdate();
}
