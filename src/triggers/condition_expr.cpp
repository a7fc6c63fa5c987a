// A trigger's condition list: the truth of each slot from its condition,
// the change tracking of the event kinds, the left-to-right combination
// with parentheses, and the list as text.
#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "model/asset.h"
#include "model/user.h"
#include "sim/attack_state.h"
#include "scenario/section_helpers.h"
#include "triggers/condition_list.h"
#include "triggers/trigger_pass.h"

// EvalTriggerExpression fills these arrays slot by slot, so they describe the trigger evaluated
// last. countScratch takes a slot's count only where the change tests store one; its other entries
// keep what an earlier evaluation left.
char slotTruth[MAX_CONDITION_SLOTS];
char slotShown[MAX_CONDITION_SLOTS];
int32_t countScratch[MAX_CONDITION_SLOTS];

// For these kinds a slot treats its parameter as a threshold instead of asking for an exact match.
static bool IsCounterKind(int kind)
{
    switch (kind) {
    case 15: case 16: case 19: case 40: case 49: case 50: case 52: case 75: return true;
    default: return false;
    }
}

static bool IsMaskKind(int kind) { return kind == 18 || kind == 68 || kind == 86; }

bool EvalSlotList(const char *truth, const ConditionSlot *slots, int n)
{
    bool values[MAX_CONDITION_SLOTS];
    // Both the copy and the count passed on stop at MAX_CONDITION_SLOTS, so a longer list cannot
    // overrun values.
    for (int i = 0; i < n && i < MAX_CONDITION_SLOTS; i++)
        values[i] = truth[i] != 0;
    return EvalSlotValues(values, slots, n < MAX_CONDITION_SLOTS ? n : MAX_CONDITION_SLOTS);
}

// Checkpoint failures of kind 61: false when unchanged.
static bool CheckpointChanged(const Condition *c, int slot, int count)
{
    int n = 0, result = 0;
    bool named = c->SecondConditionText[0] != '\0';
    if (named) {
        int id = UserFind(c->SecondConditionText);
        User *u = id >= 0 ? UserGetById(id) : nullptr;
        if (!u)
            return false;
        n = u->CheckPointFailCount;
        result = u->CheckPointFail;
    } else {
        for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
            User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
            if (u)
                n += u->CheckPointFailCount;
        }
    }
    // A total of zero is never taken as unchanged. Without a user name and with a stored count of
    // 3, a total of 3 returns false, while 4 goes to countScratch and returns true.
    if (n != 0 && n == count)
        return false;
    // For a named user the count is kept only if CheckPointFail is set; the total over all users
    // needs only to be nonzero.
    if (named ? result != 0 : n != 0)
        countScratch[slot] = n;
    return true;
}

static int AssetAttackSum(const Asset *a)
{
    int n = 0;
    for (int k = 0; k < ATTACK_KIND_COUNT; k++)
        n += a->attackTable[ATTACK_ROW_COUNT][k];
    return n;
}

// New successes of kind 18: false when nothing new happened.
static bool AttackChanged(const Trigger *t, const Condition *c, int slot, int count)
{
    int p1 = c->Parameter[0];
    bool changed;
    if (!c->ConditionText[0]) {
        int n = 0;
        for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
            Asset *a = AssetGetById(IDSetGet(Enterprise.assetIds, i));
            if (a && a->exists)
                n += AssetAttackSum(a);
        }
        changed = n != count;
        if (changed)
            countScratch[slot] = n;
    } else {
        int id = AssetFind(c->ConditionText);
        Asset *a = id >= 0 ? AssetGetById(id) : nullptr;
        if (!a)
            return false;
        // A Parameter[0] outside the attack kinds selects the sum over all of them.
        if (p1 < 0 || p1 >= ATTACK_KIND_COUNT) {
            int n = AssetAttackSum(a);
            changed = n != count;
            if (changed)
                countScratch[slot] = n;
        } else {
            int n = a->attackTable[ATTACK_ROW_COUNT][p1];
            if (n == 0 || n != count) {
                changed = true;
                countScratch[slot] = n;
            } else {
                int p5 = c->Parameter[4];
                int last = a->attackTable[ATTACK_ROW_TIME][p1];
                // An unchanged count still passes for Parameter[4] seconds after the last attack.
                // With a window of 30 and a last time of 100, second 130 passes and 131 does not;
                // a window of zero or less turns this off.
                changed = p5 > 0 && (int)GameClock.elapsedSeconds - last <= p5;
            }
        }
    }
    // By now a new count may already be in countScratch, so it stays recorded there although the
    // slot becomes false.
    if (changed && t->kind == 3 && t->Parameter[1] <= -3 && t->Parameter[0] == LastAttackKind)
        return false;
    return changed;
}

bool EvalTriggerExpression(int index, int recheck)
{
    Trigger *t = TriggerGet(index);
    if (!t || t->NumConditions <= 0)
        return false;
    int n = t->NumConditions;
    for (int i = 0; i < n; i++) {
        const ConditionSlot &s = t->conditions[i];
        const Condition *c = ConditionGet(s.index);
        if (!c) {
            // A slot without a condition counts as false but keeps its place, because its
            // connective and depth still shape the combination.
            slotTruth[i] = slotShown[i] = 0;
            continue;
        }
        bool truth = c->truth != 0;
        bool checkpointUnchanged = false;
        // A recheck takes the plain truth of these two kinds. Running the change tests would turn
        // a slot false merely because its count had already been seen, and would write to
        // countScratch.
        if (recheck && (c->kind == 18 || c->kind == 61)) {
            slotTruth[i] = slotShown[i] = truth;
            continue;
        }
        if (c->kind == 61 && !recheck && !CheckpointChanged(c, i, s.Count)) {
            checkpointUnchanged = true;
            truth = c->Parameter[0] == 0;
        }
        bool done = false;
        // AttackChanged runs only while the condition holds, so a false condition leaves
        // countScratch alone.
        if (c->kind == 18 && truth && !AttackChanged(t, c, i, s.Count)) {
            truth = false;
            done = true;
        }
        // Parameter -1 with an empty profile means the slot asks for nothing more, and the truth
        // found so far stands.
        if (!done && !(s.ConditionParameter == -1 && s.ConditionProfile == 0)) {
            if (IsCounterKind(c->kind)) {
                bool delayed = false;
                if (c->kind == 19 && s.IntrinsicDelay != -1) {
                    const Trigger *other = TriggerGet(TriggerFindByName(c->ConditionText));
                    // Subtracting as unsigned keeps the difference well defined even if the clock
                    // value wraps.
                    int32_t e = other ? (int32_t)((uint32_t)TriggerRealSeconds() - (uint32_t)other->lastFiredTime)
                                      : 0;
                    int d = s.IntrinsicDelay;
                    // A positive delay holds the slot back until more than that many seconds have
                    // passed since the other trigger fired; one below -1 closes it after that
                    // time. With 30, second 30 is false and 31 goes on to the counter test; with
                    // -30 it is the reverse.
                    if (!other || (d > 0 && e <= d) || (d < -1 && e > -d)) {
                        truth = false;
                        delayed = true;
                    }
                }
                // The threshold is strict: parameter 2 needs an answer of at least 3. A negative
                // parameter compares with TimesGoneOff instead, so the required answer rises as
                // that count grows.
                if (!delayed)
                    truth = s.ConditionParameter >= 0 ? c->EvalAnswer > s.ConditionParameter
                                                      : c->EvalAnswer >= t->TimesGoneOff;
            } else if (IsMaskKind(c->kind)) {
                truth = truth && (s.ConditionProfile & c->mask) != 0;
            } else if (c->kind == 61 && checkpointUnchanged) {
                truth = s.ConditionParameter == 0;
            } else {
                truth = c->EvalAnswer == s.ConditionParameter;
            }
        }
        slotTruth[i] = truth;
        slotShown[i] = truth;
    }
    bool result = EvalSlotList(slotTruth, t->conditions, n);
    // While effectSet is on, a normal pass returns false either way: a list that is still true
    // must not fire again, and one that became false is reported through TriggerTurnedFalse. A
    // recheck skips this and returns the bare result.
    if (!recheck && t->effectSet) {
        if (result)
            return false;
        TriggerTurnedFalse(index);
    }
    return result;
}

void FormatMaskBits(uint64_t mask, char *text, size_t size)
{
    size_t n = 0;
    if (size)
        text[0] = '\0';
    for (int bit = 0; bit < 64; bit++) {
        if (!(mask & ((uint64_t)1 << bit)))
            continue;
        // Bits 5 and 16 give "[5] [16]". Output ends at the first entry that does not fit, and
        // snprintf keeps the text terminated.
        int w = snprintf(text + n, size - n, "%s[%d]", n ? " " : "", bit);
        if (w < 0 || (size_t)w >= size - n)
            return;
        n += (size_t)w;
    }
}

// Appends to a fixed buffer. n is the length so far and stays below size, so text remains
// terminated and further puts do nothing once it is full.
struct TextOut {
    char *text;
    size_t size;
    size_t n;
    void put(const char *s)
    {
        if (n + 1 >= size)
            return;
        int w = snprintf(text + n, size - n, "%s", s);
        // snprintf returns the untruncated length, so n is capped. With size 10 and n 7, a
        // five-letter word adds 2 and n stops at 9.
        n += w > 0 ? ((size_t)w < size - n ? (size_t)w : size - n - 1) : 0;
    }
};

static const char *ConnectiveWord(int slot, int connective)
{
    // The first slot has nothing to its left to join, so only a negation is shown.
    if (slot == 0)
        return connective == CONNECTIVE_AND_NOT ? "not " : "";
    static const char *const words[] = {"and ", "or ", "and_not ", "or_not "};
    return connective >= 0 && connective < 4 ? words[connective] : "and ";
}

static void FormatList(const Trigger *t, TextOut &out, bool withState, bool intrinsicAsReference = false)
{
    int previous = 0;
    for (int i = 0; i < t->NumConditions; i++) {
        const ConditionSlot &s = t->conditions[i];
        const Condition *c = ConditionGet(s.index);
        out.put(ConnectiveWord(i, s.connective));
        // A slot's depth is the level after it: parentheses open before the condition and close
        // behind it. Depths 1 and 0 give "(A and B)".
        for (int k = previous; k < s.depth; k++)
            out.put("(");
        if (c && intrinsicAsReference && IsIntrinsicCondition(c)) {
            out.put("[");
            out.put(c->ConditionText);
            out.put("]");
        } else {
            out.put(c ? c->Tagname : "?");
        }
        if (withState && c) {
            char state[1100];
            if (s.ConditionParameter == -1) {
                if (s.ConditionProfile) {
                    // All 64 bits need 309 characters, so each mask fits its buffer and both fit
                    // in state.
                    char a[520], b[520];
                    FormatMaskBits(s.ConditionProfile, a, sizeof a);
                    FormatMaskBits(c->mask, b, sizeof b);
                    snprintf(state, sizeof state, "%s,%s", a, b);
                } else {
                    CopyText(state, (unsigned)(sizeof state), slotShown[i] ? "(true)" : "(false)");
                }
            } else {
                snprintf(state, sizeof state, "%d,%d", s.ConditionParameter, c->EvalAnswer);
            }
            out.put(state);
        }
        for (int k = s.depth; k < previous; k++)
            out.put(")");
        out.put(" ");
        previous = s.depth;
    }
}

// The "(true)" and "(false)" marks come from slotShown, so evaluate this same trigger first.
void FormatConditionList(const Trigger *t, char *text, size_t size)
{
    TextOut out = {text, size, 0};
    if (size)
        text[0] = '\0';
    out.put("ConditionList: ");
    FormatList(t, out, true);
    out.put(":end");
}

void FormatSavedConditionList(const Trigger *t, char *text, size_t size, bool intrinsicAsReference)
{
    TextOut out = {text, size, 0};
    if (size)
        text[0] = '\0';
    FormatList(t, out, false, intrinsicAsReference);
}
