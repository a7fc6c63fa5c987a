// The IT workload against the IT staff.
//
// Every pass first rebuilds the base protection totals of every component
// and network from their hardware, OS and software, so that the settings
// added afterwards never pile up across passes.  The staff keeps up with
// fewer than 100 workload points and gives every component its maximum
// availability back; beyond that an insufficient staff lets the busy
// components lose availability with the game time that passes.
#include "sim/it_workload.h"

#include "base/call_record.h"
#include "base/idset.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "base/screen_calls.h"
#include "shell/shell_utils_model.h"
#include "sim/economy.h"

int ITStaffStrength = 0;
int ITWorkload = 1;
int SecurityStaffCount = 0;
int SecurityGuardNeed = 0;

namespace {

enum {
    FULL_WORKLOAD = 100,
    BUSY_COMPONENT_WORKLOAD = 10,
    VIRUS_TYPE = 36,
    TECH_THOUGHT_CATEGORY = 3,
};

const char UNDERSTAFFED_TEXT[] = "IT reports they are understaffed and overworked!";

int understaffedTicker = -1;     // the notice on the ticker, -1 none
int understaffedDay = -1;        // game day of the last notice
int noticesPosted = 0;
bool haveLastSeconds = false;
uint32_t lastSeconds = 0;        // game seconds at the last pass
double lossCarry = 0;            // fractions of a point not yet taken

void WithdrawNotice()
{
    if (understaffedTicker != -1)
        TickerCancel(understaffedTicker, true);
    understaffedTicker = -1;
}

bool MayRestore(Computer *computer)
{
    return !ComputerHasSoftwareType(computer, VIRUS_TYPE) && !ComputerIsUnderDoS(computer);
}

void Restore(Computer *computer, int limit)
{
    computer->availability = computer->maxAvailability < limit ? computer->maxAvailability : limit;
    if (computer->dosTicker != -1) {
        TickerCancel(computer->dosTicker, true);
        computer->dosTicker = -1;
    }
}

} // namespace

void ITWorkloadReset()
{
    understaffedTicker = -1;
    understaffedDay = -1;
    noticesPosted = 0;
    haveLastSeconds = false;
    lastSeconds = 0;
    lossCarry = 0;
}

int ITUnderstaffedNotices()
{
    return noticesPosted;
}

void ITWorkloadUpdate()
{
    RecordCall("ITWorkloadUpdate");
    int points = 0;
    if (Enterprise.computerIds)
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
            Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
            if (!computer)
                continue;
            points += computer->workload;
        }
    ProtectionBaseSums();

    SecurityGuardNeed = 0;
    if (Enterprise.zoneIds)
        for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++)
            if (Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i)))
                SecurityGuardNeed += zone->guardNeeded;

    ITStaffStrength = 1;
    SecurityStaffCount = 0;
    if (Enterprise.userIds)
        for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
            User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
            if (!user || !user->exists)
                continue;
            if (user->jobDesc == USERJOB_TECH) {
                ITStaffStrength += user->Productivity;
                UserClearThought(user, TECH_THOUGHT_CATEGORY);
            } else if (user->jobDesc == USERJOB_SECURITY) {
                SecurityStaffCount++;
            }
        }

    // The game time since the last pass scales the loss of availability.
    uint32_t now = GameClock.elapsedSeconds;
    uint32_t elapsed = haveLastSeconds && now >= lastSeconds ? now - lastSeconds : 0;
    haveLastSeconds = true;
    lastSeconds = now;

    if (points < FULL_WORKLOAD) {
        ITWorkload = points < 2 ? 1 : points;
        WithdrawNotice();
        lossCarry = 0;
        if (Enterprise.computerIds)
            for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
                Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
                if (computer && MayRestore(computer))
                    Restore(computer, computer->maxAvailability);
            }
        return;
    }

    ITWorkload = FULL_WORKLOAD;
    bool sufficient = ITStaffSufficient();
    if (sufficient) {
        WithdrawNotice();
    } else if (GameClock.dayCount != understaffedDay) {
        WithdrawNotice();
        understaffedTicker = TickerPostText(UNDERSTAFFED_TEXT);
        understaffedDay = GameClock.dayCount;
        noticesPosted++;
    }
    bool running = !GameIsPaused();
    int loss = 0;
    if (!sufficient && running) {
        lossCarry += (double)IT_OVERWORK_LOSS * (double)elapsed / (double)IT_OVERWORK_SECONDS;
        loss = (int)lossCarry;
        lossCarry -= loss;
    }
    if (!Enterprise.computerIds)
        return;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (!computer || computer->zone == INVALID_ID)
            continue;
        if (sufficient) {
            if (running && MayRestore(computer))
                Restore(computer, FULL_WORKLOAD);
        } else if (computer->workload > BUSY_COMPONENT_WORKLOAD && loss > 0) {
            computer->availability -= loss;
            if (computer->availability < 0)
                computer->availability = 0;
        }
    }
}
