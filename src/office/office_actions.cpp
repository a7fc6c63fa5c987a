// The trigger actions that act in the office world: what characters say,
// think and do, where they walk, fire and smoke, the objects and textures a
// scenario shows, the status icons over computers and the camera.
#include "office/office_actions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/debug.h"
#include "base/idset.h"
#include "engine/gfx_model.h"
#include "engine/gfx_texture.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "office/camera_state.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/fire_effects.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_state.h"
#include "base/screen_calls.h"
#include "base/fatal.h"
#include "shell/game_window.h"
#include "sim/game_pause.h"
#include "triggers/trigger_tables.h"
#include "triggers/triggers.h"

namespace {

// Carries out trigger actions by kind: OfficeTriggerAction fetches the trigger, switches on the
// kind and hands the work to the helpers above it. They turn the trigger's texts into users,
// assets or computer entities and read the numeric parameters, called P1, P2 and so on in these
// comments. Results go into user fields, entities, fire emitters and the shared CameraState. A
// lasting effect is noted on the trigger in effectHandle and effectSet, and
// OfficeTriggerTurnedFalse later takes the office side of some of those effects back.
const float PI_F = 3.14159265f;
const int FIRST_DYN_SHAPE = 67;
const int DYN_SHAPES = 6;            // shapes 67..72
const int ALTERNATE_SHAPES = 5;      // ObjectTexture reaches shapes 67..71
const uint32_t DYN_COLOUR_KEY = 0xFFFE00F5;
const int THOUGHT_FROM_TRIGGER = 13;

// A null or empty name skips the lookup and counts as unknown. Callers use the result without a
// null check, so they rely on FatalError not returning.
User *UserOrFatal(const char *name)
{
    int id = name && name[0] ? UserFind(name) : -1;
    User *u = id >= 0 ? UserGetById(id) : nullptr;
    if (!u || !u->slotTaken)
        FatalError("Bad user name: ", name ? name : "", 0);
    return u;
}

// A text of one character counts as absent just like an empty one, so actions guarded by this do
// nothing for it. The pointer must not be null.
bool ShortText(const char *text) { return strlen(text) < 2; }

// The message carries the trigger's name rather than the asset's, so the scenario entry at fault
// can be found.
Asset *AssetOrFatal(const char *name, const Trigger *t)
{
    int id = name && name[0] ? AssetFind(name) : -1;
    Asset *a = id >= 0 ? AssetGetById(id) : nullptr;
    if (!a)
        FatalError("Bad asset name in trigger ", t->TriggerName, 0);
    return a;
}

// The id is checked against totalComputers before the lookup, so callers may pass an asset's or
// user's computerId even when it names no computer; they get null.
Computer *LiveComputer(int id)
{
    Computer *c = id >= 0 && id < Enterprise.totalComputers ? ComputerGetById(id) : nullptr;
    return c && c->exists ? c : nullptr;
}

// A computer's entity is found by the computer's own id together with entity type 1; null when the
// computer is not live or has no entity.
Entity *ComputerEntity(int computerId) { return LiveComputer(computerId) ? FindEntityOfType(computerId, 1) : nullptr; }

void SelectCharacter(User *u)
{
    if (u->character)
        InfoPanelSelect(1, u->character->id);
}

// Fire over a computer's entity, raised by 1; kinds 50 and 51.
void FireOverComputer(Trigger *t, int computerId)
{
    Entity *e = ComputerEntity(computerId);
    if (!e)
        return;
    float x = e->position[0], y = e->position[1] + 1.0f, z = e->position[2];
    int p1 = t->Parameter[0];
    // P1 = 0 puts the fire out by position, so x, y and z must be worked out as they were when it
    // was lit, the raise by 1 included.
    if (p1 == 0) {
        RemoveFireEmitterAt(x, y, z);
        e->effectSeconds = 0;
    } else if (p1 == 1) {
        // P1 = 1 burns with no duration; effectSeconds of 0 also drops a duration left by an
        // earlier trigger.
        CreateFireEmitter(x, y, z, false, false, false, e);
        e->effectSeconds = 0;
    } else if (p1 > 1) {
        // Above 1, P1 is the duration: 30 stores 30 seconds, counted from the trigger clock's
        // present reading.
        e->effectSeconds = p1;
        e->effectStart = TriggerRealSeconds();
        CreateFireEmitter(x, y, z, false, false, false, e);
    } else if (!t->effectSet) {
        CreateFireEmitter(x, y, z, false, false, false, e);
        e->effectSeconds = 0;
        t->effectHandle = computerId;
        t->effectSet = 1;
    }
}

// Smoke over a character's head; kind 64.
void SmokeOverUser(Trigger *t, User *u)
{
    Character *c = u->character;
    if (!c)
        return;
    int p1 = t->Parameter[0];
    // The smoke starts at the top of the figure: its floor position plus the height kept in its
    // animation state.
    float x = c->position[0], y = c->position[1] + c->anim.height, z = c->position[2];
    if (p1 >= 1) {
        CreateFireEmitter(x, y, z, false, false, true, c);
        // P1 = 1 smokes without a duration, while 2 or more is the number of seconds.
        if (p1 >= 2) {
            c->effectSeconds = p1;
            c->effectStart = TriggerRealSeconds();
        } else {
            c->effectSeconds = 0;
        }
    } else if (p1 == 0) {
        // Removed by owner, not by position as over a computer, since a character may have walked
        // on after the smoke was made.
        RemoveFireEmitterOf(c);
        c->effectSeconds = 0;
    } else if (!t->effectSet) {
        CreateFireEmitter(x, y, z, false, false, true, c);
        c->effectSeconds = 0;
        t->effectHandle = UserGetId(u);
        t->effectSet = 1;
    }
}

// Status icon over the computer's entity; kinds 36 and 37.
void StatusIcon(const Trigger *t, int computerId)
{
    Entity *e = ComputerEntity(computerId);
    if (!e)
        return;
    int p1 = t->Parameter[0];
    // Negative P1 takes both icon and highlight away. Zero sets the icon and leaves the highlight
    // as it was, and a positive P1 also highlights for that many seconds of the view clock.
    if (p1 < 0) {
        e->statusIcon[0] = '\0';
        e->highlighted = 0;
        return;
    }
    // the icon's name, cut to the field
    size_t n = strnlen(t->SecondTriggerText, sizeof e->statusIcon - 1);
    memcpy(e->statusIcon, t->SecondTriggerText, n);
    e->statusIcon[n] = '\0';
    if (p1 > 0) {
        e->highlighted = 1;
        e->hintStart = GetViewClock();
        e->hintSeconds = p1;
    }
}

// The callbacks run inside this call, so the destination fields (Visiting, VisitingComputer) must
// be filled or cleared before it.
void WalkOn(User *u)
{
    u->AIHI_MODE = 5;
    RunCharacterCallbacks();
}

// Gives INVALID_ID when the user's computer is not live, so callers need only compare with that or
// pass it on to LiveComputer.
int UserComputer(const User *u) { return LiveComputer(u->computer) ? u->computer : INVALID_ID; }

// Speaks one complaint about how the user reaches an asset goal. The first usage whose access
// value lies in P1..P2, both ends included, and that yields a text wins; P1 = 2 and P2 = 3 pass
// over values 1 and 4. With no match nothing is said and the trigger gets no lasting effect.
void UserWhine(Trigger *t)
{
    User *u = UserOrFatal(t->TriggerText);
    bool female = u->sex == USER_FEMALE;
    const char *pronoun = female ? "she" : "he", *possessive = female ? "her" : "his";
    bool unmet = u->failedGoals && IDSetSize(u->failedGoals) > 0;
    char text[USER_COMPLAINT_SIZE + 1024] = "";
    // The length test ends the loop as soon as a usage has produced a text, so later usages cannot
    // overwrite it.
    for (int i = 0; i < u->assetUsageCount && strlen(text) <= 1; i++) {
        int goalId = u->assetUsages[i].goalId;
        int a = UserGetGoalAccess(u, goalId);
        if (a < t->Parameter[0] || a > t->Parameter[1])
            continue;
        AssetGoal *g = AssetGoalGetById(goalId);
        const char *goal = g ? g->name : "";
        const char *form = nullptr;
        if (a == 1)
            form = "%s has filed a complaint because %s has to use the network for %s asset goal: %s.\n\n";
        else if (a == 2)
            form = "%s has filed a complaint because %s has walk to another computer in their zone to accomplish %s "
                   "asset goal: %s.\n\n";
        else if (a == 3)
            form = "%s has filed a complaint because %s has walk to another zone to accomplish %s asset goal: %s.\n\n";
        else if (a == 4 && unmet) {
            // The user's own complaint, when there is one, takes the place of the standard
            // sentence.
            if (u->complaint[0]) {
                snprintf(text, sizeof text, "%s", u->complaint);
                continue;
            }
            form = "%s has filed a complaint because %s has no way to accomplish %s asset goal: %s.\n\n";
        }
        if (form)
            snprintf(text, sizeof text, form, u->Name, pronoun, possessive, goal);
    }
    if (strlen(text) > 1) {
        UserSpeak(u, text, 1, false);
        // Read after UserSpeak so that the count includes this speech; it serves as the trigger's
        // handle.
        t->effectHandle = UserSpeechCount();
        t->effectSet = 1;
    }
}

// The first occurrence of from in text becomes to, within size.
void ReplaceFirst(char *text, size_t size, const char *from, const char *to)
{
    char *at = strstr(text, from);
    // An empty search text would match at the very start and insert the replacement there, so it
    // is refused.
    if (!at || !from[0])
        return;
    // The replacement may be longer than what it replaces, so the splice is done in a growing copy
    // and then cut to the buffer's size.
    std::string s(text);
    s.replace((size_t)(at - text), strlen(from), to);
    snprintf(text, size, "%s", s.c_str());
}

// Lets the last attacker of a condition's asset tell of the attack in the first person. False
// comes back only when the condition names an asset that does not exist; no condition, no asset or
// no fitting speaker is true with nothing said.
bool DescribeAttack(Trigger *t)
{
    int d, f;
    Condition *c = ConditionGet(FindCondition(t->TriggerText, &d, &f));
    if (!c)
        return true;
    Asset *a = nullptr;
    if (c->ConditionText[0]) {
        int id = AssetFind(c->ConditionText);
        a = id >= 0 ? AssetGetById(id) : nullptr;
        if (!a)
            return false;
    } else if (c->EvalAnswer >= 0 && c->EvalAnswer < IDSetSize(Enterprise.assetIds)) {
        a = AssetGetById(IDSetGet(Enterprise.assetIds, c->EvalAnswer));
    }
    if (!a)
        return true;
    int describer = a->lastAttacker;
    User *u = describer >= 0 && describer < Enterprise.totalUsers ? UserGetById(describer) : nullptr;
    // Users whose jobDesc is 7 never speak here, nor do users who no longer exist.
    if (!u || !u->exists || u->jobDesc == 7)
        return true;
    // the asset keeps its own text: the speech is a copy in the first person
    static char said[ASSET_TEXT_SIZE + 64];
    snprintf(said, sizeof said, "%s", AssetText(a, ASSET_TEXT_ATTACK));
    char from[USER_NAME_SIZE + 16];
    snprintf(from, sizeof from, "%s has", u->Name);
    ReplaceFirst(said, sizeof said, from, "I have");
    snprintf(from, sizeof from, "permit %s", u->Name);
    ReplaceFirst(said, sizeof said, from, "permit me");
    int p1 = t->Parameter[0];
    // A negative P1 is no duration to pass on, so 1 takes its place.
    UserSpeak(u, said, p1 < 0 ? 1 : p1, false);
    return true;
}

// Puts a user back at the start: the camera lets go, the game is held, walk and visit state is
// cleared, the character is seated again and the enterprise is updated before the game runs on.
void ResetUser(Trigger *t)
{
    User *u = UserOrFatal(t->TriggerText);
    int id = UserGetId(u);
    // Only a camera following this very user is released; one on another user is left alone.
    if (CameraState.cameraUserSel && CameraState.currentSelCameraUser == id) {
        CameraState.cameraUserSel = false;
        CameraState.autoTurn = true;
        InfoPanelSelect(101, -1);
        InfoPanelSelect(3, -1);
    }
    bool wasPaused = GameIsPaused();
    // a pause sets the clock back to the scenario's speed: the resume below
    // gives the game the speed it ran at (a batch game's 128, the player's)
    int32_t speed = GameClock.timeCompression;
    // Held while the walk is taken apart, unless the game is paused already.
    if (!wasPaused)
        GamePause(true);
    u->ZoneEntering = INVALID_ID;
    u->Good2Go = INVALID_ID;
    u->Visiting[0] = '\0';
    u->VisitingComputer[0] = '\0';
    // the checkpoint animation code: no device clip is owed any more
    u->AIdest = 0;
    if (Character *c = u->character) {
        AnimState &s = c->anim;
        // a path search suspended for this character would hold the one
        // search of the office for a walk nobody waits for any more
        if (s.mode == ANIM_MODE_SEARCH_SUSPENDED)
            AbortPathSearches();
        // All of the walk goes together: clip, speed, path and goal. A path or goal left behind
        // could carry the character off from the seat set below.
        s.frame = s.endFrame = 0;
        s.walkSpeed = 0;
        s.walkFrames = 0;
        s.pathLeft = 0;
        s.path.count = 0;
        s.detours = 0;
        s.finished = 0;
        s.clip = -1;
        s.nextMode = 0;
        s.goalX = s.goalY = -1;
        s.retryTimer = 0;
        c->velocity[0] = c->velocity[1] = c->velocity[2] = 0;
        // The starting workspace comes first and the present one is used when there is none.
        // Without a valid seat the character stays where it stands, with its walk cleared.
        int ws = u->StartIndex >= 0 ? u->StartIndex : u->PosIndex;
        Workspace seat;
        if (ws >= 0 && GetWorkspaceSeat(ws, &seat)) {
            c->position[0] = CellToWorld(seat.cellX);
            c->position[2] = CellToWorld(seat.cellY);
            // SetInitialPose is to see 0 days till available; the real count is put back straight
            // after, so the reset does not change when the user becomes available.
            int32_t days = u->DaysTillAvailable;
            u->DaysTillAvailable = 0;
            SetInitialPose(id);
            u->DaysTillAvailable = days;
            // Comes last, once position and pose are both final.
            UpdateEntityInstance(c);
        }
    }
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 0, 0, 1);
    // the pause the action found stays: a game the player paused is not resumed
    if (!wasPaused) {
        GamePause(false);
        // The speed is written back only if the game really runs again; a game still paused keeps
        // the clock the pause gave it.
        if (!GameIsPaused())
            GameClock.timeCompression = speed;
    }
}

// Sets the alternate texture of the shape on every textured node of the tree.
void RetextureTree(HMLNode *node, const char *file)
{
    // Siblings are taken by the loop and children by recursion, so a null child ends a branch.
    // Only the first texture, slot 0, is replaced.
    for (; node; node = node->sibling) {
        if (node->texID && node->numTextures > 0)
            HML_ReplaceModelTexture(node, file, 0, DYN_COLOUR_KEY);
        RetextureTree(node->child, file);
    }
}

// Brings a hidden object back and gives it the shape's alternate texture, which may have been set
// since it was placed. With no alternate or no instance it is shown as it is.
void ShowAgain(Entity *e, int shape)
{
    ShowEntity(e);
    const AlternateTexture *alt = FindAlternateTexture(shape);
    if (!alt || !e->instance)
        return;
    char file[ALTERNATE_TEXTURE_NAME + 8];
    snprintf(file, sizeof file, "%s.tga", alt->name);
    // a texture that cannot be read leaves the model as it is
    int probe = TEXTURE_INVALID_ID;
    // A trial load, so that a bad file is found before any node is touched. The hold it takes is
    // given back only after the tree has been retextured.
    if (!texAcquire(&probe, file, DYN_COLOUR_KEY)) {
        debugPrint("ShowObject: no texture %s\n", file);
        return;
    }
    RetextureTree(e->instance->tree, file);
    texRelease(probe);
}

// Places, shows or hides one of the objects of shapes 67..72; P1 = 2 is shape 69. The slots are
// searched in order until one is free or holds this shape with this trigger's name as hint text. A
// negative P2 hides, and places nothing when the object is not there. With every slot taken by
// other objects nothing happens.
void ShowObject(const Trigger *t)
{
    int p1 = t->Parameter[0];
    if (p1 < 0 || p1 >= DYN_SHAPES)
        return;
    int shape = FIRST_DYN_SHAPE + p1;
    for (int i = 0; i < SHOW_OBJECT_SLOTS; i++) {
        // 0 is an empty slot: entity 0 is the ground, never placed here
        Entity *e = showObjectSlots[i] > 0 ? FindEntity(showObjectSlots[i]) : nullptr;
        if (!e) {
            // An entity that can no longer be found frees its slot here, which the new object may
            // then take.
            showObjectSlots[i] = 0;
            if (t->Parameter[1] < 0)
                return;
            // facings 0..3 as the file gives them; another value faces as 0
            static const float FACINGS[4] = {PI_F, -PI_F / 2, 0, PI_F / 2};
            int p4 = t->Parameter[3];
            // P4 = 1 faces -PI/2, while 4 or -1 falls back to the first facing, PI.
            float angles[3] = {p4 >= 0 && p4 < 4 ? FACINGS[p4] : FACINGS[0], 0, 0};
            Entity *placed = PlaceShapeEntity(shape, t->Parameter[1], t->Parameter[2], angles, (float)t->Parameter[4],
                                              (float)t->Parameter[5], (float)t->Parameter[6]);
            if (!placed)
                return;
            showObjectSlots[i] = placed->id;
            // The trigger's name as hint text is what a later firing matches the object by, so
            // changing the text would make it place a second one.
            EntitySetHintText(placed, t->TriggerName);
            return;
        }
        if (e->shape == shape && strcmp(EntityHintText(e), t->TriggerName) == 0) {
            if (t->Parameter[1] < 0)
                HideEntity(e);
            else
                ShowAgain(e, shape);
            return;
        }
    }
}

void CameraToUser(const Trigger *t)
{
    User *u = UserOrFatal(t->TriggerText);
    bool seated = t->Parameter[0] == 1;
    // P2 is the angle handed to the follow. Any value but -1 also stops the automatic turning,
    // which would otherwise move the yaw away from it.
    if (t->Parameter[1] != -1)
        CameraState.autoTurn = false;
    CameraFollowUser(u, seated, (float)t->Parameter[1]);
    // The follow starts at its closest zoom; the trigger's own zoom level
    // comes after it, or it would never hold.
    if (t->Parameter[2] != -1)
        CameraState.zoomLevel = ClampZoomLevel(t->Parameter[2]);
    SetPendingCameraUser(UserGetId(u));
    SelectCharacter(u);
}

// The camera to viewpoint index; an index that names no viewpoint moves nothing.
bool CameraToViewPoint(int index, int userId)
{
    if (!ViewPointIndexValid(index))
        return false;
    CameraFollowOff();
    CameraState.cameraViewPointSel = true;
    CameraState.currentViewPoint = index;
    SetPendingCameraViewPoint(index, userId);
    ApplyViewPoint(false);
    return true;
}

}  // namespace

// Speaks for the trigger and may move the camera. P1 below -1 means modal with its sign dropped:
// -5 gives a duration of 5. P2 is the viewpoint to show.
void SpeakText(int triggerIndex, User *user, const char *text)
{
    Trigger *t = TriggerGet(triggerIndex);
    if (!t || !user)
        return;
    int p1 = t->Parameter[0], p2 = t->Parameter[1];
    bool modal = p1 < -1;
    int n = modal ? -p1 : p1;
    // Without a viewpoint, or with P1 = 1, the camera stays put, and a modal speech is given 1
    // instead of its own duration.
    if (p2 < 0 || p1 == 1) {
        UserSpeak(user, text, modal ? 1 : n, false);
        t->effectHandle = UserSpeechCount();
        t->effectSet = 1;
        return;
    }
    UserSpeak(user, text, n, false);
    t->effectHandle = UserSpeechCount();
    t->effectSet = 1;
    CameraToViewPoint(p2, UserGetId(user));
    // The speech is timed from here, after the camera has been sent to its viewpoint.
    if (user->character)
        user->character->speechStart = GetViewClock();
    if (modal)
        SelectCharacter(user);
}

// Runs one action. A trigger that is not found and kinds without a case here return true, as do
// actions that find nothing to do; only kind 44 can return false.
bool OfficeTriggerAction(int kind, int triggerIndex)
{
    Trigger *t = TriggerGet(triggerIndex);
    if (!t)
        return true;
    const char *text = t->TriggerText, *text2 = t->SecondTriggerText;
    switch (kind) {
    case 14: UserWhine(t); break;
    case 25: {
        User *u = UserOrFatal(text);
        UserSayForTrigger(u, text2, t->Parameter[0], THOUGHT_FROM_TRIGGER, triggerIndex);
        // The handle is just a mark: the thought is taken back by trigger index, not by this
        // value.
        t->effectHandle = 1;
        t->effectSet = 1;
        RefreshInfoPanel();
        break;
    }
    case 26:
        // Without a name the bubbles go from every existing user with a character; a named user
        // needs no character but must exist, or the program ends.
        if (ShortText(text)) {
            for (int i = 0; Enterprise.userIds && i < IDSetSize(Enterprise.userIds); i++) {
                User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
                if (u && u->exists && u->character)
                    UserDropFreeBubbles(u);
            }
        } else {
            UserDropFreeBubbles(UserOrFatal(text));
        }
        RefreshInfoPanel();
        break;
    case 28: {
        User *u = UserOrFatal(text);
        SpeakText(triggerIndex, u, text2);
        UserClearThought(u, THOUGHT_COMPLAINT);
        break;
    }
    case 36:
        if (!ShortText(text)) {
            Asset *a = AssetOrFatal(text, t);
            StatusIcon(t, a->computerId);
        }
        break;
    case 37:
        if (!ShortText(text))
            StatusIcon(t, UserComputer(UserOrFatal(text)));
        break;
    case 39:
        if (!ShortText(text))
            CameraToUser(t);
        break;
    case 40: {
        if (ShortText(text) || ShortText(text2))
            break;
        User *u = UserOrFatal(text);
        // A visit already under way to the same person, compared without regard to case, is left
        // alone, so a repeated trigger does not restart the walk.
        if (strcasecmp(u->Visiting, text2) == 0)
            break;
        // A new visit lifts an earlier order to stay and drops a computer visit, as a user has one
        // destination at a time.
        u->Stay = 0;
        u->VisitingComputer[0] = '\0';
        size_t n = strnlen(text2, sizeof u->Visiting - 1);   // cut to the field
        memcpy(u->Visiting, text2, n);
        u->Visiting[n] = '\0';
        UserUpdatePresence(u);
        WalkOn(u);
        break;
    }
    case 41: {
        if (ShortText(text) || ShortText(text2))
            break;
        User *u = UserOrFatal(text);
        Asset *a = AssetOrFatal(text2, t);
        Computer *c = LiveComputer(a->computerId);
        if (!c)
            break;
        u->Stay = 0;
        // The opposite of kind 40: the visit to a person is dropped in favour of the computer that
        // holds the asset.
        u->Visiting[0] = '\0';
        u->AIHI_MODE = 5;
        snprintf(u->VisitingComputer, sizeof u->VisitingComputer, "%s", c->name);
        RunCharacterCallbacks();
        break;
    }
    case 42: {
        if (ShortText(text) || ShortText(text2))
            break;
        User *u = UserOrFatal(text);
        // The second text names a user, whose own computer becomes the goal; without a live one
        // the walk is not started.
        Computer *c = LiveComputer(UserComputer(UserOrFatal(text2)));
        if (!c)
            break;
        u->Visiting[0] = '\0';
        snprintf(u->VisitingComputer, sizeof u->VisitingComputer, "%s", c->name);
        WalkOn(u);
        break;
    }
    case 43: {
        if (ShortText(text))
            break;
        User *u = UserOrFatal(text);
        // P1 = 1 keeps the user in place. Any other value lifts that and clears both destinations
        // before the walk state is run.
        u->Stay = t->Parameter[0] == 1;
        if (t->Parameter[0] != 1) {
            u->Visiting[0] = '\0';
            u->VisitingComputer[0] = '\0';
            WalkOn(u);
        }
        break;
    }
    case 44: return DescribeAttack(t);
    case 46: ResetUser(t); break;
    case 47: ShowObject(t); break;
    // The -2 stands for no user, as in currentSelCameraUser.
    case 48: CameraToViewPoint(t->Parameter[0], -2); break;
    case 50: {
        if (ShortText(text))
            FatalError("BurnComputerAsset trigger lacking text field", t->TriggerName, 0);
        Asset *a = AssetOrFatal(text, t);
        if (LiveComputer(a->computerId))
            FireOverComputer(t, a->computerId);
        break;
    }
    case 51:
        if (!ShortText(text)) {
            int c = UserComputer(UserOrFatal(text));
            if (c != INVALID_ID)
                FireOverComputer(t, c);
        }
        break;
    case 52: {
        // P1 and P3 are scaled by 3 and P2 is the height as given: 10, 1, 4 means x 30, y 1, z 12.
        // Putting the fire out needs the same three numbers that lit it.
        float x = 3.0f * (float)t->Parameter[0], y = (float)t->Parameter[1], z = 3.0f * (float)t->Parameter[2];
        if (t->Parameter[3] == 1)
            CreateFireEmitter(x, y, z, false, false, false, nullptr);
        else
            RemoveFireEmitterAt(x, y, z);
        break;
    }
    case 64:
        if (!ShortText(text))
            SmokeOverUser(t, UserOrFatal(text));
        break;
    case 65: {
        if (ShortText(text))
            break;
        User *u = UserOrFatal(text);
        u->Stay = 0;
        // a workspace the office does not have leaves the user where it is
        if (WorkspaceAt(t->Parameter[0]))
            UserAssignWorkspace(u, t->Parameter[0], t->Parameter[1] != 1);
        break;
    }
    case 69:
        // One shape fewer than ShowObject can place: P1 of 0..4 reaches 67..71, which matches the
        // five alternates that can be kept.
        if (t->Parameter[0] < 0 || t->Parameter[0] >= ALTERNATE_SHAPES)
            FatalError("bad shape index in trigger ", t->TriggerName, 0);
        SetAlternateTexture(t->Parameter[0] + FIRST_DYN_SHAPE, text);
        break;
    case 71:
        // Checked against the viewpoints loaded and the size of the array, so the write stays
        // inside both.
        if (t->Parameter[0] >= 0 && t->Parameter[0] < ViewPointCount && t->Parameter[0] < MAX_VIEWPOINTS)
            ViewPoints[t->Parameter[0]].SkipTab = t->Parameter[1] != 0;
        break;
    default: break;
    }
    return true;
}

// Names are looked up without the fatal check used when acting: a user or asset that is gone is
// simply passed over.
void OfficeTriggerTurnedFalse(int triggerIndex)
{
    Trigger *t = TriggerGet(triggerIndex);
    if (!t)
        return;
    switch (t->kind) {
    case 25:
        // The thought is withdrawn only when P2 is at least 1; otherwise it stays after the
        // trigger turns false.
        if (t->Parameter[1] >= 1) {
            int id = t->TriggerText[0] ? UserFind(t->TriggerText) : -1;
            if (User *u = id >= 0 ? UserGetById(id) : nullptr)
                UserClearTriggerThought(u, triggerIndex);
        }
        break;
    case 50: {
        int id = t->TriggerText[0] ? AssetFind(t->TriggerText) : -1;
        Asset *a = id >= 0 ? AssetGetById(id) : nullptr;
        if (Entity *e = a ? ComputerEntity(a->computerId) : nullptr) {
            // the lasting fire goes out with its duration
            RemoveFireEmitterOf(e);
            e->effectSeconds = 0;
        }
        break;
    }
    case 51: {
        int id = t->TriggerText[0] ? UserFind(t->TriggerText) : -1;
        User *u = id >= 0 ? UserGetById(id) : nullptr;
        // Works by owner, because each fire over a computer is made with its entity as owner, and
        // whatever P1 was.
        if (Entity *e = u ? ComputerEntity(UserComputer(u)) : nullptr) {
            RemoveFireEmitterOf(e);
            e->effectSeconds = 0;
        }
        break;
    }
    case 64:
        // Only the lasting smoke of a negative P1 ends with the trigger; smoke started with P1 of
        // 1 or more is not touched here.
        if (t->Parameter[0] < 0) {
            int id = t->TriggerText[0] ? UserFind(t->TriggerText) : -1;
            User *u = id >= 0 ? UserGetById(id) : nullptr;
            if (Character *c = u ? u->character : nullptr) {
                RemoveFireEmitterOf(c);
                c->effectSeconds = 0;
            }
        }
        break;
    default: break;
    }
}
