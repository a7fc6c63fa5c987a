// Training and firing staff.
#include "sim/staff_economy.h"

#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/user.h"
#include "model/zone_guard_policies.h"
#include "model/zones.h"
#include "office/office.h"
#include "scenario/hire_pool.h"
#include "screens/post_guard.h"
#include "base/event_log.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "shell/java_dialogs.h"
#include "sim/economy.h"

namespace {

// Carries out two staff decisions of the player: buying training for a user, and firing a guard or
// IT support user. Training changes the user and the cash at once. A firing takes the guard off
// his zone, lets RepostWithout seek a substitute, and picks its dialog by how that search ended.
// Both end with a dialog to the player and a log event.
enum {
    LOG_TYPE_FIRE = 3,
    LOG_TYPE_TRAIN = 20,
    TRAINING_CAP = 95,
    TRAINING_DOLLARS_PER_LEVEL = 250,
    HOURS_PER_MONTH = 720,
    GUARD_POST_DOOR = 1,
    GUARD_POST_PATROL = 2,
    MESSAGE_SIZE = 2048,
};

// Re-posts a guard to the zone while the fired guard cannot be chosen: he
// still stands in the user table until the caller removes him, and posting
// him again would leave the zone with a guard id that names nobody.
void RepostWithout(Zone *zone, int kind, int firedId)
{
    // A firedId below 0, or one without a record, hides nobody and the zone is posted as usual.
    // Otherwise the job is saved here and changed just for the PostGuard call.
    User *fired = firedId >= 0 ? UserGetById(firedId) : nullptr;
    uint16_t job = fired ? fired->jobDesc : 0;
    if (fired)
        fired->jobDesc = USERJOB_TECH;
    PostGuard(zone, kind);
    if (fired)
        UserGetById(firedId)->jobDesc = job;
}

} // namespace

void EconomyTrain(int level, User *user)
{
    if (!user || user->InitialTraining >= TRAINING_CAP + 1)
        return;
    int old = user->InitialTraining;
    int cost = level * TRAINING_DOLLARS_PER_LEVEL;
    // A level is worth 4 points, a step is at least 5, and below 50 it counts twice. Level 1 takes
    // 30 to 40; level 10 would take 60 to 100, which the cap cuts to 95.
    int step = 4 * level > 5 ? 4 * level : 5;
    int training = old < 50 ? old + 2 * step : old + step;
    if (training > TRAINING_CAP)
        training = TRAINING_CAP;
    user->InitialTraining = training;
    EconomyState.cash -= cost;

    LogEvent event;
    event.type = LOG_TYPE_TRAIN;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = user->Name;
    event.values[0] = old;
    event.values[1] = training;
    event.amount = (float)cost;
    LogGameEvent(&event);

    gameWindowFocused = false;
    char text[MESSAGE_SIZE];
    snprintf(text, sizeof text, "$%d is being spent to train %s.\n\nYou have $%d left.\n", cost,
             user->Name, (int)EconomyState.cash);
    JavaShowMessage(text, 0);
}

void EconomyRefuseFire(const char *name)
{
    StaffCostUpdate();
    char text[MESSAGE_SIZE];
    snprintf(text, sizeof text,
             "You can not fire this user because %s is not a member of your support staff.\n", name ? name : "");
    MessagePopUp(text);
}

void EconomyFireReport(char *out, size_t size, const char *name, int cost, const char *jobName)
{
    // Whole-number division drops fractions: a cost of 3600 out of 14400 reads $5/Hour saved and
    // $15/Hour left. The cost is subtracted here, so staffCost must still include the fired user.
    snprintf(out, size,
             "You just fired user %s (job description: %s) saving yourself $%d/Hour.\n\n"
             "New total staff costs are $%d/Hour\n",
             name ? name : "", jobName ? jobName : "", cost / HOURS_PER_MONTH,
             (EconomyState.staffCost - cost) / HOURS_PER_MONTH);
}

void EconomyFire(const char *name, int cost, const char *jobName)
{
    if (!name)
        name = "";
    HirePoolRemoveName(name);

    CameraState.cameraUserSel = false;
    CameraState.autoTurn = true;

    // An empty or unknown name finds no user: the zones stay as they are, but the report and the
    // log event still come out.
    int userId = name[0] ? UserFind(name) : -1;
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    Zone *doorZone = nullptr;
    if (user && user->jobDesc == USERJOB_SECURITY && Enterprise.zones) {
        for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
            Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
            if (!zone)
                continue;
            // The assignment is cleared before RepostWithout so that the post is vacant when a
            // substitute is sought. Only a door post sets doorZone and so changes the dialog
            // below.
            if (zone->doorGuard == userId) {
                zone->doorGuardPosted = 0;
                zone->doorGuard = INVALID_ID;
                UserGetById(userId)->guardZone = -1;
                RepostWithout(zone, GUARD_POST_DOOR, userId);
                doorZone = zone;
            } else if (zone->patrolGuard == userId && zone->patrolGuardPosted) {
                zone->patrolGuardPosted = 0;
                zone->patrolGuard = INVALID_ID;
                UserGetById(userId)->guardZone = -1;
                RepostWithout(zone, GUARD_POST_PATROL, userId);
            }
        }
    }

    char text[MESSAGE_SIZE];
    EconomyFireReport(text, sizeof text, name, cost, jobName);

    // Without a door post the plain report is shown. A new door guard other than the fired one is
    // named; a door left empty makes the player choose between dropping the zone's guard policies
    // and hiring later.
    if (!doorZone) {
        JavaShowMessage(text, 0);
    } else if (doorZone->doorGuardPosted && doorZone->doorGuard >= 0 && doorZone->doorGuard != userId) {
        char replaced[MESSAGE_SIZE + 128];
        snprintf(replaced, sizeof replaced, "%s\n%s was assiged as a replacement.", text,
                 UserGetById(doorZone->doorGuard)->Name);
        JavaShowMessage(replaced, 0);
    } else {
        char question[MESSAGE_SIZE + 256];
        snprintf(question, sizeof question,
                 "%s\nThe guard was assiged to a zone's door.  Would you like to clear that zone's guard "
                 "requirments, or do you expect to hire a new guard?",
                 text);
        JavaShowYesNo(question, "Clear zone guard settings", "I'll hire another later");
        if (JavaGetYesNoResponse())
            ZoneDropGuardPolicies(doorZone);
    }

    LogEvent event;
    event.type = LOG_TYPE_FIRE;
    event.code = 0;
    ClearLogEvent(&event);
    event.amount = (float)cost;
    event.texts[0] = name;
    LogGameEvent(&event);
    EnterpriseUpdate(1, 0, 0, 0, 1);
}
