// The users' thought bubbles and daily moods.
#include "model/user_thoughts.h"

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "base/check.h"
#include "base/debug.h"
#include "base/idset.h"
#include "base/mem.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/rights_mask.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "model/physical_access.h"
#include "office/characters.h"
#include "base/office_calls.h"
#include "office/workspace_table.h"
#include "platform/game_rand.h"
#include "scenario/organization_options.h"
#include "base/screen_calls.h"
#include "shell/shell_utils_text.h"

static const char *const USER_SOURCE = "game\\user";

namespace {

enum { MARKER_SHAPE = 66, RANDOM_PICKS = 6, NO_COMPUTER = -1 };

// ---------------------------------------------------------------------------
// Conditions

User *U(int userId)
{
    return UserGetById(userId);
}

template <typename F> bool AnyReachable(int userId, F test)
{
    IDSet *reachable = U(userId)->reachableComputers;
    for (int i = 0; reachable && i < IDSetSize(reachable); i++) {
        Computer *computer = ComputerGetById(IDSetGet(reachable, i));
        if (computer && test(computer))
            return true;
    }
    return false;
}

template <typename F> bool AnyEnterableZone(int userId, F test)
{
    IDSet *zones = U(userId)->zoneSet;
    for (int i = 0; zones && i < IDSetSize(zones); i++) {
        Zone *zone = ZoneGetById(IDSetGet(zones, i));
        if (zone && test(zone))
            return true;
    }
    return false;
}

bool ZoneSettingCondition(int userId, const char *keyword)
{
    return AnyEnterableZone(userId, [&](Zone *z) { return ZoneHasSetting(z, keyword); });
}

bool CondHasAccess(int userId)
{
    IDSet *reachable = U(userId)->reachableComputers;
    return reachable && !IDSetIsEmpty(reachable);
}

bool CondOnNetwork(int userId)
{
    return Enterprise.numNetworks > 0 && AnyReachable(userId, [](Computer *c) { return !IDSetIsEmpty(c->networks); });
}

bool CondHasSoftware(int userId)
{
    return AnyReachable(userId, [](Computer *c) { return !IDSetIsEmpty(c->software); });
}

bool CondGuard(int userId)
{
    int staff = 0;
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (user->exists && user->jobDesc == USERJOB_SECURITY)
            staff++;
    }
    int needed = 0;
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++)
        if (Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i)))
            needed += zone->guardNeeded;
    if (!(staff > needed || 2 * staff > needed))
        return false;
    return AnyEnterableZone(userId, [](Zone *z) {
        return ZoneHasSetting(z, "GuardAtDoor:") || ZoneHasSetting(z, "PatrollingGuard:");
    });
}

bool CondPhones(int userId) { return ZoneSettingCondition(userId, "ProhibitPhoneDevices:"); }
bool CondCameras(int userId) { return ZoneSettingCondition(userId, "SurveillanceCameras:"); }
bool CondXRay(int userId) { return ZoneSettingCondition(userId, "XRayPackages:"); }
bool CondBadges(int userId) { return ZoneSettingCondition(userId, "Badges:"); }
bool CondReceptionist(int userId) { return ZoneSettingCondition(userId, "Receptionist:"); }

bool CondCM(int userId)
{
    return ZoneSettingCondition(userId, "CM:Strong") || ZoneSettingCondition(userId, "CM:Moderate");
}

bool CondPatches(int userId)
{
    return ZoneSettingCondition(userId, "ApplyPatches:") ||
           AnyReachable(userId, [](Computer *c) { return ComputerHasSetting(c, "ApplyPatches:"); });
}

bool EmailClientWith(int userId, const char *keyword)
{
    return CondHasSoftware(userId) && AnyReachable(userId, [&](Computer *c) {
               return ComputerHasSoftwareType(c, 22) && ComputerHasSetting(c, keyword);
           });
}

bool CondStripAttachments(int userId) { return EmailClientWith(userId, "StripEmailAttachments:"); }
bool CondNoAttachmentExecute(int userId) { return EmailClientWith(userId, "NoEmailAttachmentExecute:"); }

bool CondNoWebMail(int userId)
{
    return AnyReachable(userId,
                        [](Computer *c) { return ComputerHasSoftwareType(c, 21) && ComputerHasSetting(c, "NoWebMail:"); });
}

bool CondWebBrowser(int userId)
{
    return CondHasSoftware(userId) && CondOnNetwork(userId) &&
           AnyReachable(userId, [](Computer *c) { return ComputerHasSoftwareType(c, 21); });
}

bool CondSitting(int userId)
{
    Character *character = U(userId)->character;
    return character && character->animState == CHARACTER_STATE_SEATED;
}

// ---------------------------------------------------------------------------
// The tables

struct SourceRow {
    int id;
    const char *text;
    int category;
    int weight;
    ThoughtCondition condition;
};

const SourceRow eventRows[THOUGHT_EVENT_COUNT] = {
    {0, "I like working here.", 0, 3, nullptr},
    {1, "I need #s for my machine.", 6, 80, nullptr},
    {2, "#c is down.", 2, 15, CondHasAccess},
    {3, "#c keeps rebooting.", 2, 15, CondHasAccess},
    {4, "The network is so slow when I use #c.", 2, 15, CondOnNetwork},
    {5, "My software doesn't run on #c.", 2, 15, CondHasSoftware},
    {6, "#c keeps crashing.", 2, 15, CondHasAccess},
    {7, "I can't get into zone #z to fix #c.", 3, 100, nullptr},
    {8, "I can't meet my #g goal", 6, 90, nullptr},
    {9, "I can't login to my own computer!", 6, 100, nullptr},
    {10, "I can't login to my own computer -- I match its authorization profile, but it is not configured to use an "
         "ID Device that will validate my profile.",
     6, 100, nullptr},
    {11, "I can't logon to my computer -- it needs a biometric scanner. ", 6, 100, nullptr},
    {12, "I can't logon to my computer -- it needs a smartcard reader. ", 6, 100, nullptr},
    {13, "Hey, #c does not know who I am, so I can't access #a", 6, 98, nullptr},
    {14, "Hey, #c does not know about the #b group, so I can't access #a", 6, 98, nullptr},
    {15, "I was prevented from entering #z because the policy requires equipment we don't have?", 7, 98, nullptr},
    {16, "I'm authorized to enter, but these jokers can't validate my credentials!", 7, 98, nullptr},
    {17, "#z has an ID Device, but no way to compare my ID to my authorizations.  Missing a database connection?!", 7,
     98, nullptr},
    {18, "I can't get onto the network.", 6, 15, CondOnNetwork},
    {19, "Where is that file?", 6, 3, nullptr},
    {20, "I don't have rights to access the server.", 6, 3, nullptr},
    {21, "IT is our enemy.", 6, 3, nullptr},
    {22, "I hate working here.", 4, 3, nullptr},
    {23, "I wish I were in Utah", 4, 3, nullptr},
    {24, "I can't wait to go home.", 4, 3, nullptr},
    {25, "IT is run by fascists.", 4, 3, nullptr},
    {26, "I wish we had a faster network connection.", 4, 3, CondOnNetwork},
    {27, "I created an asset", 8, 3, CondHasAccess},
    {28, "I wonder if the guard's gun is loaded.", 9, 6, CondGuard},
    {29, "That guard just walks around all day.", 9, 8, CondGuard},
    {30, "I hate having security looking at me.", 9, 8, CondGuard},
    {31, "I really hate not having my cell phone here.", 9, 9, CondPhones},
    {32, "I'm gonna smash that stupid camera one day.", 9, 9, CondCameras},
    {33, "I really hate having my stuff X-Rayed.", 9, 9, CondXRay},
    {34, "I think Iris Scanners are annoying.", 9, 11, nullptr},
    {35, "A badge, yet another nuisance.", 9, 7, CondBadges},
    {36, "I think IT should do backups, not me.", 9, 5, nullptr},
    {37, "I don't like machines without floppys.", 9, 5, nullptr},
    {38, "I don't like apply patches.", 9, 5, CondPatches},
    {39, "Config Management, blah.", 9, 5, CondCM},
    {40, "I hate that receptionist.", 9, 5, CondReceptionist},
    {41, "I like that receptionist.", 9, 5, CondReceptionist},
    {42, "I don't like my email attachments stripped.", 9, 5, CondStripAttachments},
    {43, "Why can't I execute my email attachment?", 9, 5, CondNoAttachmentExecute},
    {44, "Why can't I read my web email account?", 9, 5, CondNoWebMail},
    {45, "I don't like #p", 9, 2, nullptr},
    {46, "Someone stole my computer!!!", 10, 50, nullptr},
    {47, "Someone stole my device!!", 10, 45, nullptr},
    {48, "Uh oh, was it me?", 10, 30, nullptr},
    {49, "Why would IT ask me for my password?", 10, 30, nullptr},
    {50, "Someone's calling to ask for my password?", 10, 30, nullptr},
    {51, "This has got to be a scam...", 10, 30, nullptr},
    {52, "I wonder why they asked for this data...", 10, 30, nullptr},
    {53, "Mmm, my chair is warm.", 10, 10, nullptr},
    {54, "Should I have done that?", 10, 20, nullptr},
    {55, "I've got a Virus!", 10, 100, nullptr},
    {56, "I've discovered a Virus Attempt!", 10, 100, nullptr},
    {57, "Please install our special software? OK.", 10, 30, nullptr},
    {58, "Please install our special software? No!.", 10, 29, nullptr},
    {59, "I think I'll install #s.", 10, 10, nullptr},
};

#define IDLE(category, text, condition) {0, text, category, 3, condition}
const SourceRow idleRows[THOUGHT_IDLE_COUNT] = {
    IDLE(0, "Dum de dum, la la la...", nullptr),
    IDLE(0, "Maybe tomorrow this will make sense.", nullptr),
    IDLE(0, "Should I get a larger TV?", nullptr),
    IDLE(0, "I'd sure like something to come in handy about now.", nullptr),
    IDLE(0, "I like to surf the web.", CondWebBrowser),
    IDLE(0, "How did I get this cushy job?", nullptr),
    IDLE(0, "I wish we had better computers.", nullptr),
    IDLE(0, "The mouse is my friend.", nullptr),
    IDLE(0, "I want to go to lunch.", nullptr),
    IDLE(0, "I wish I were paid more.", nullptr),
    IDLE(0, "Will I be fired?", nullptr),
    IDLE(0, "Will I be promoted?", nullptr),
    IDLE(0, "Wonder whats for dinner tonight...", nullptr),
    IDLE(0, "That new soap is giving me a rash.", nullptr),
    IDLE(0, "Yikes, is that smell from my desk?", CondSitting),
    IDLE(0, "How do you lower this chair?", CondSitting),
    IDLE(0, "Pretty soon I'm gonna take a nap.", nullptr),
    IDLE(0, "Those cheesey poofs in the vending machine are calling me.", nullptr),
    IDLE(0, "I can no longer drink water.  Should I make a dentist appointment?", nullptr),
    IDLE(0, "I really need to see a shrink.", nullptr),
    IDLE(0, "I could use a plate of shrimp.", nullptr),
    IDLE(0, "I would like a cold drink.", nullptr),
    IDLE(0, "You ever feel as if your mind had started to erode?", nullptr),
    IDLE(0, "Did the Maya invent TV?", nullptr),
    IDLE(0, "Gravity is holding me down.", nullptr),
    IDLE(0, "Did I remember to record the game?", nullptr),
    IDLE(0, "I need a job with more tense situations.", nullptr),
    IDLE(0, "Should I start a blog?", nullptr),
    IDLE(0, "I'm gonna leverage some synergy!", nullptr),
    IDLE(0, "I should update my Face-space page.", nullptr),
    IDLE(0, "I need more Face-space friends.", nullptr),
    IDLE(0, "Lately, I've noticed a surge of perfect storms.", nullptr),
    IDLE(0, "Is my ring-tone trite?", nullptr),
    IDLE(0, "It feels like someone is watching me.", nullptr),
    IDLE(0, "Beautiful evening; you can almost see the stars...", nullptr),
    IDLE(0, "I have the right string, but the wrong yoyo.", nullptr),
    IDLE(0, "There is a kink in my slinky.", nullptr),
    IDLE(0, "How come these keys are sticky?", CondSitting),
    IDLE(0, "I am losing touch with reality TV", CondSitting),
    IDLE(0, "My cup is half full of nothing!", CondSitting),
    IDLE(0, "I'm concerned about social network diseases", CondSitting),
    IDLE(0, "My niece says the weather is broken.", CondSitting),
    IDLE(1, "It could be worse I guess.", nullptr),
    IDLE(1, "Yeah, whatever.", nullptr),
    IDLE(1, "Another day, another dollar.", nullptr),
    IDLE(1, "...perhaps, but I have my doubts.", nullptr),
    IDLE(11, "I am so jet-lagged  I can't put two thoughts together.", nullptr),
    IDLE(11, "I wonder if I'm visiting the right person in the right building.", nullptr),
    IDLE(11, "That renta car has ruined my back!", nullptr),
    IDLE(11, "That renta car was really really hot -- I wonder what was in the trunk.", nullptr),
    IDLE(11, "I forgot what kind of renta car I have.", nullptr),
    IDLE(11, "Did you hear that?", nullptr),
    IDLE(11, "Smells like rain -- too bad I left my umbrella at the bar last night.", nullptr),
};
#undef IDLE

ThoughtDef table[THOUGHT_TABLE_SIZE];
bool tablesBuilt = false;

int PlaceholderKind(char letter)
{
    switch (letter | 0x20) {
    case 'u': return THOUGHT_ARG_USER;
    case 'c': return THOUGHT_ARG_COMPUTER;
    case 'n': return THOUGHT_ARG_NETWORK;
    case 'z': return THOUGHT_ARG_ZONE;
    case 'a': return THOUGHT_ARG_ASSET;
    case 'g': return THOUGHT_ARG_GOAL;
    case 's': return THOUGHT_ARG_SOFTWARE;
    case 'h': return THOUGHT_ARG_HARDWARE;
    case 'o': return THOUGHT_ARG_OS;
    case 'b': return THOUGHT_ARG_GROUP;
    case 'r': return THOUGHT_ARG_RIGHTS;
    case 'd': return THOUGHT_ARG_DEVICE;
    case 'p': return THOUGHT_ARG_SETTING;
    default: return 0;
    }
}

void BuildRow(ThoughtDef *row, const SourceRow &source)
{
    memset(row, 0, sizeof *row);
    row->thoughtId = source.id;
    row->category = source.category;
    row->weight = source.weight;
    row->condition = source.condition;
    size_t out = 0;
    for (const char *p = source.text; *p && out + 3 < sizeof row->text; p++) {
        int kind = p[0] == '#' && p[1] ? PlaceholderKind(p[1]) : 0;
        if (kind && row->argCount < THOUGHT_MAX_ARGS) {
            row->argKinds[row->argCount++] = kind;
            row->text[out++] = '%';
            row->text[out++] = 's';
            p++;
        } else if (*p == '%') {
            // A literal percent sign stays one in the formatted text.
            row->text[out++] = '%';
            row->text[out++] = '%';
        } else {
            row->text[out++] = *p;
        }
    }
    row->text[out] = '\0';
}

// The text of one argument.
void ArgumentText(int kind, int id, char *out, size_t size)
{
    const char *text = "";
    switch (kind) {
    case THOUGHT_ARG_USER:
        if (id >= 0 && id < Enterprise.totalUsers)
            text = UserGetById(id)->Name;
        break;
    case THOUGHT_ARG_COMPUTER:
        if (id >= 0 && id < Enterprise.totalComputers)
            if (Computer *c = ComputerGetById(id))
                text = c->name;
        break;
    case THOUGHT_ARG_NETWORK:
        if (id >= 0 && id < Enterprise.totalNetworks)
            if (Network *n = NetworkGetById(id))
                text = n->name;
        break;
    case THOUGHT_ARG_ZONE:
        if (id >= 0 && id < Enterprise.numZones)
            if (Zone *z = ZoneGetById(id))
                text = z->Name;
        break;
    case THOUGHT_ARG_ASSET:
        if (id >= 0 && id < Enterprise.totalAssets)
            if (Asset *a = AssetGetById(id))
                text = a->name;
        break;
    case THOUGHT_ARG_GOAL:
        if (id >= 0 && id < Enterprise.totalAssetGoals)
            if (AssetGoal *g = AssetGoalGetById(id))
                text = g->name;
        break;
    case THOUGHT_ARG_SOFTWARE:
        if (id >= 0 && id < softwareCount)
            text = SoftwareGetById(id)->nameText;
        break;
    case THOUGHT_ARG_HARDWARE:
        if (id >= 0 && id < HARDWARE_COUNT)
            text = HardwareGetById(id)->displayName;
        break;
    case THOUGHT_ARG_OS:
        if (id >= 0 && id < OS_COUNT)
            text = OSGetById(id)->displayName;
        break;
    case THOUGHT_ARG_GROUP:
        if (id >= 0 && id < Enterprise.totalGroups)
            if (Group *g = GroupGetById(id))
                text = g->name;
        break;
    case THOUGHT_ARG_RIGHTS:
        snprintf(out, size, "%s", RightsMaskToString(id).text);
        return;
    case THOUGHT_ARG_DEVICE:
        if (id >= 0 && id < Enterprise.totalDevices)
            if (Device *d = DeviceGetById(id))
                text = d->name;
        break;
    case THOUGHT_ARG_SETTING:
        if (id >= 0 && id < POLICY_COUNT && PolicyGetById(id)->phrase)
            text = PolicyGetById(id)->phrase;
        break;
    case THOUGHT_ARG_NUMBER:
        snprintf(out, size, "%d", id);
        return;
    }
    snprintf(out, size, "%s", text);
}

int CountCategory(int category, int *first)
{
    int count = 0;
    *first = -1;
    for (int i = 0; i < THOUGHT_TABLE_SIZE; i++) {
        if (table[i].category != category)
            continue;
        if (*first < 0)
            *first = i;
        count++;
    }
    return count;
}

bool IsTableText(const char *text)
{
    for (const ThoughtDef &row : table)
        if (strcmp(row.text, text) == 0)
            return true;
    return false;
}

char *CopyText(const char *text)
{
    size_t length = strlen(text);
    char *copy = (char *)GameAlloc(length + 1);
    memcpy(copy, text, length + 1);
    return copy;
}

int FirstUsedSlot(const User *user)
{
    return USER_BUBBLE_COUNT - user->bubbleCount;
}

// A random live software id, -2 when the catalogue is empty.
int RandomSoftwareId()
{
    return softwareCount > 0 ? ovRand() % softwareCount : INVALID_ID;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tables

void ThoughtTablesInit()
{
    if (tablesBuilt)
        return;
    for (int i = 0; i < THOUGHT_EVENT_COUNT; i++)
        BuildRow(&table[i], eventRows[i]);
    for (int i = 0; i < THOUGHT_IDLE_COUNT; i++)
        BuildRow(&table[THOUGHT_EVENT_COUNT + i], idleRows[i]);
    // A stable sort keeps the event rows before the idle rows of a category,
    // so thought 0 is "I like working here.".
    std::stable_sort(table, table + THOUGHT_TABLE_SIZE,
                     [](const ThoughtDef &a, const ThoughtDef &b) { return a.category < b.category; });
    tablesBuilt = true;
}

const ThoughtDef *ThoughtTableRow(int index)
{
    ThoughtTablesInit();
    return index >= 0 && index < THOUGHT_TABLE_SIZE ? &table[index] : nullptr;
}

// ---------------------------------------------------------------------------
// Showing thoughts

static void FormatRow(const ThoughtDef *row, const int *args, char *out, size_t outSize)
{
    char texts[THOUGHT_MAX_ARGS][THOUGHT_TEXT_SIZE];
    for (int i = 0; i < THOUGHT_MAX_ARGS; i++)
        texts[i][0] = '\0';
    for (int i = 0; i < row->argCount; i++)
        ArgumentText(row->argKinds[i], args ? args[i] : INVALID_ID, texts[i], sizeof texts[i]);
    snprintf(out, outSize, row->text, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6],
             texts[7], texts[8], texts[9]);
}

void ThoughtFormatText(const char *text, const int *args, char *out, size_t outSize)
{
    ThoughtDef row;
    SourceRow source = {0, text ? text : "", 0, 0, nullptr};
    BuildRow(&row, source);
    FormatRow(&row, args, out, outSize);
}

bool UserSetThought(User *user, int thoughtId, const int *args)
{
    ThoughtTablesInit();
    const ThoughtDef *row = nullptr;
    for (const ThoughtDef &candidate : table)
        if (candidate.thoughtId == thoughtId) {
            row = &candidate;
            break;
        }
    if (!row) {
        debugPrint("UserSetThought: Error - Couldn't find thought: %d\n", thoughtId);
        return false;
    }
    int userId = UserGetId(user);
    if (row->condition && !row->condition(userId))
        return false;
    OV_CHECK(row->argCount <= THOUGHT_MAX_ARGS, "0", USER_SOURCE, __LINE__);
    char formatted[THOUGHT_TEXT_SIZE * 4];
    FormatRow(row, args, formatted, sizeof formatted);
    UserQueueBubble(formatted, user, row->weight, row->category, NO_COMPUTER);
    return true;
}

bool ThoughtPickRandom(User *user, int category, const int *args)
{
    ThoughtTablesInit();
    int first;
    int count = CountCategory(category, &first);
    if (count == 0)
        return false;
    return UserSetThought(user, table[first + ovRand() % count].thoughtId, args);
}

void UserThinkCategory(User *user, int category)
{
    ThoughtTablesInit();
    int first;
    int count = CountCategory(category, &first);
    if (count == 0)
        return;
    int userId = UserGetId(user);
    const ThoughtDef *row = nullptr;
    for (int pick = 1; pick <= RANDOM_PICKS; pick++) {
        row = &table[first + ovRand() % count];
        // A row whose placeholders cannot be filled is no usable pick.
        bool usable = row->argCount == 0 || row->thoughtId == 1;
        if (usable && (!row->condition || row->condition(userId) || pick == RANDOM_PICKS))
            break;
        if (!usable && pick == RANDOM_PICKS)
            return;
    }
    if (row->argCount > 0) {
        int args[1] = {RandomSoftwareId()};
        UserSetThought(user, 1, args);
        return;
    }
    UserQueueBubble(row->text, user, row->weight, row->category, NO_COMPUTER);
}

void UserSay(User *user, const char *text, int weight, int category, int computerId)
{
    UserQueueBubble(text, user, weight, category, computerId);
}

static void QueueBubble(const char *text, User *user, int weight, int category, int computerId, int triggerTag);

void UserSayForTrigger(User *user, const char *text, int weight, int category, int triggerIndex)
{
    QueueBubble(text, user, weight, category, NO_COMPUTER, triggerIndex + 1);
}

// ---------------------------------------------------------------------------
// The bubble queue

void UserQueueBubble(const char *text, User *user, int weight, int category, int computerId)
{
    QueueBubble(text, user, weight, category, computerId, 0);
}

// first then second into out, cut to size - 1 bytes as snprintf's "%s%s"
// cuts them: every queued bubble is built so, and the format reading cost
// more than the copying.
static void JoinCut(char *out, size_t size, const char *first, const char *second)
{
    size_t at = 0;
    for (const char *part : {first, second})
        for (const char *p = part; *p && at + 1 < size; p++)
            out[at++] = *p;
    out[at] = '\0';
}

static void QueueBubble(const char *text, User *user, int weight, int category, int computerId, int triggerTag)
{
    if (!text || !user)
        return;
    char bubble[THOUGHT_TEXT_SIZE * 4 + USER_NAME_SIZE];
    JoinCut(bubble, sizeof bubble, text, "");
    if (user->Name[0]) {
        char pattern[USER_NAME_SIZE + 32];
        JoinCut(pattern, sizeof pattern, user->Name, " could not reach");
        StringReplaceFirst(bubble, pattern, "I could not reach", sizeof bubble);
        JoinCut(pattern, sizeof pattern, user->Name, " lack");
        StringReplaceFirst(bubble, pattern, "I lack", sizeof bubble);
    }
    // A text already queued adds nothing (and drops nothing).
    for (int i = FirstUsedSlot(user); i < USER_BUBBLE_COUNT; i++)
        if (user->bubbleText[i] && strcmp(user->bubbleText[i], bubble) == 0)
            return;
    if (user->bubbleCount == USER_BUBBLE_COUNT)
        UserDropBubble(user, USER_BUBBLE_COUNT - 1);
    int slot = USER_BUBBLE_COUNT - 1 - user->bubbleCount;
    user->bubbleText[slot] = CopyText(bubble);
    user->bubbleWeight[slot] = weight;
    user->bubbleCategory[slot] = category;
    user->bubbleComputer[slot] = computerId;
    user->bubbleTrigger[slot] = triggerTag;
    user->bubbleCount++;
    UserPickBubble(user);
}

void UserPickBubble(User *user)
{
    const char *before = user->bubbleShown >= 0 ? user->bubbleText[user->bubbleShown] : nullptr;
    int chosen = -1;
    int ties = 0;
    for (int i = USER_BUBBLE_COUNT - 1; i >= FirstUsedSlot(user); i--) {
        if (chosen < 0 || user->bubbleWeight[i] > user->bubbleWeight[chosen]) {
            chosen = i;
            ties = 1;
        } else if (user->bubbleWeight[i] == user->bubbleWeight[chosen]) {
            ties++;
            if (ovRand() % ties == 0)
                chosen = i;
        }
    }
    user->bubbleShown = chosen;
    const char *after = chosen >= 0 ? user->bubbleText[chosen] : nullptr;
    if (after != before)
        RefreshInfoPanel();
}

void UserDropBubble(User *user, int slot)
{
    int first = FirstUsedSlot(user);
    if (slot < first || slot >= USER_BUBBLE_COUNT)
        return;
    if (user->bubbleText[slot])
        memFree(user->bubbleText[slot]);
    // The newer bubbles move one slot back over the gap.
    for (int i = slot; i > first; i--) {
        user->bubbleText[i] = user->bubbleText[i - 1];
        user->bubbleWeight[i] = user->bubbleWeight[i - 1];
        user->bubbleCategory[i] = user->bubbleCategory[i - 1];
        user->bubbleComputer[i] = user->bubbleComputer[i - 1];
        user->bubbleTrigger[i] = user->bubbleTrigger[i - 1];
    }
    user->bubbleText[first] = nullptr;
    user->bubbleWeight[first] = 0;
    user->bubbleCategory[first] = 0;
    user->bubbleComputer[first] = NO_COMPUTER;
    user->bubbleTrigger[first] = 0;
    user->bubbleCount--;
    user->bubbleShown = -1;
}

template <typename F> static void DropWhere(User *user, F test)
{
    bool dropped = false;
    for (int i = USER_BUBBLE_COUNT - 1; i >= FirstUsedSlot(user);) {
        if (test(i)) {
            UserDropBubble(user, i);
            dropped = true;
            // The next newer bubble now stands in slot i.
            continue;
        }
        i--;
    }
    if (dropped)
        UserPickBubble(user);
}

void UserClearThought(User *user, int category)
{
    DropWhere(user, [&](int i) { return user->bubbleCategory[i] == category; });
}

void UserClearComputerThought(User *user, int computerId)
{
    DropWhere(user, [&](int i) { return user->bubbleComputer[i] == computerId; });
}

void UserClearTriggerThought(User *user, int triggerIndex)
{
    DropWhere(user, [&](int i) { return user->bubbleTrigger[i] == triggerIndex + 1; });
}

void UserDropFreeBubbles(User *user)
{
    ThoughtTablesInit();
    DropWhere(user, [&](int i) { return !user->bubbleText[i] || !IsTableText(user->bubbleText[i]); });
}

const char *UserGetBubbleText(User *user)
{
    if (user->bubbleShown < 0 || !user->bubbleText[user->bubbleShown])
        return "hmmmm";
    return user->bubbleText[user->bubbleShown];
}

// ---------------------------------------------------------------------------
// Presence and daily moods

void UserUpdatePresence(User *user)
{
    if (!HideUsers)
        return;
    int64_t usage = 0;   // scenario values may reach the 32-bit limit
    for (int i = 0; i < user->assetUsageCount; i++)
        usage += user->assetUsages[i].TargetUsage;
    int userId = UserGetId(user);
    if (usage == 0 && !user->Visiting[0]) {
        if (!user->exists)
            return;
        user->DaysTillAvailable = 1;
        UserHideCharacter(user);
        return;
    }
    if (user->exists)
        return;
    user->DaysTillAvailable = -1;
    if (user->character) {
        user->character->behaviourOn = true;
        CharacterSetHidden(user->character, false);
    }
    SetInitialPose(userId);
    user->exists = 1;
    if (user->PosIndex >= 0)
        AssignUserToWorkspace(user->PosIndex, userId, false);
    EnterpriseUpdate(1, 0, 0, 0, 1);
}

// The domain of the zone the character stands in; INVALID_ID when it stands
// in none.
static int StandingDomain(User *user)
{
    if (!user->character)
        return INVALID_ID;
    const float *p = user->character->position;
    Zone *zone = ZoneAtPosition(p[0], p[1], p[2]);
    return zone ? zone->Site : INVALID_ID;
}

static void CheckWorkplace(User *user)
{
    static const char *const NO_PLACE = "I have no place to work, how lame is that?";
    int post = user->PosIndex;
    bool atStart = user->StartIndex == -1 || user->StartIndex == post;
    Workspace workspace;
    if (atStart && post >= 0 && GetWorkspace(post, &workspace) && !workspace.furnished) {
        int standing = StandingDomain(user);
        if (standing != INVALID_ID && UserGetDomain(user) == standing)
            UserSay(user, NO_PLACE, WORKPLACE_WEIGHT, THOUGHT_COMPLAINT, NO_COMPUTER);
        return;
    }
    Computer *computer = user->computer != INVALID_ID ? ComputerGetById(user->computer) : nullptr;
    if (!computer) {
        UserSay(user, "It would be nice to have a computer I could work on.", WORKPLACE_WEIGHT, THOUGHT_COMPLAINT,
                NO_COMPUTER);
        return;
    }
    int mainId = ZoneGetMainId();
    Zone *zone = computer->zone != INVALID_ID ? ZoneGetById(computer->zone) : nullptr;
    bool mainOrOffsite = zone && (computer->zone == mainId || ZoneIsOffsite(zone));
    if (mainOrOffsite && !ZoneUserMayEnter(zone, UserGetId(user))) {
        UserSay(user, "I'm not permitted into the zone where my computer is!", WORKPLACE_WEIGHT, THOUGHT_COMPLAINT,
                NO_COMPUTER);
    } else if (zone && !ZoneIsOffsite(zone) && computer->zone != mainId && mainId >= 0 &&
               !IDSetIsMember(user->zoneSet, mainId)) {
        UserSay(user, "I'm not permitted into the main office!", WORKPLACE_WEIGHT, THOUGHT_COMPLAINT, NO_COMPUTER);
    } else if (computer->problemFlags & ProblemHigh(PROBLEM_HIGH_VPN_NO_REMOTE)) {
        UserSay(user, "My VPN client does not see a remote VPN.  Should I even have a VPN client?", WORKPLACE_WEIGHT,
                THOUGHT_COMPLAINT, NO_COMPUTER);
    }
}

void UsersCheckWorkplaces()
{
    RecordCall("UsersCheckWorkplaces");
    ThoughtTablesInit();
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
        // The pseudo-users stand outside every office.
        if (!user->exists || !user->character || user->jobDesc >= USERJOB_ATTACKER)
            continue;
        if (user->jobDesc == USERJOB_VISITOR) {
            UserThinkCategory(user, THOUGHT_VISITOR);
            continue;
        }
        if (user->character->questionTrigger != INVALID_ID)
            continue;
        if (IDSetIsEmpty(user->failedGoals)) {
            if (user->Happiness >= 76)
                UserThinkCategory(user, THOUGHT_CONTENT);
            else if (user->Happiness > 50)
                UserThinkCategory(user, THOUGHT_RESIGNED);
            else if (user->Happiness < 10)
                UserThinkCategory(user, THOUGHT_UNHAPPY);
            if (user->tickerId != 0)
                TickerCancel(user->tickerId, false);
            user->tickerId = 0;
        } else if (IDSetSize(user->failedGoals) == UserActiveGoalCount(user)) {
            CheckWorkplace(user);
        }
    }
}

void UserAttachMarker(User *user)
{
    if (user->marker)
        RemoveEntity(user->marker->id);
    user->marker = nullptr;
    if (!user->character)
        return;
    const float *p = user->character->position;
    float angles[3] = {user->character->facing, 0, 0};
    user->marker = PlaceShapeEntity(MARKER_SHAPE, (int)(p[0] / 3.0f + 0.5f), (int)(p[2] / 3.0f + 0.5f), angles, 0, 0, 0);
}
