// The security settings: lookups, predicates, protection sums and purchases.
#include "model/policy.h"

#include <algorithm>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "engine/sound.h"
#include "engine/sound_effects.h"
#include "model/computer.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/device.h"
#include "model/os.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "base/event_log.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_money.h"
#include "sim/economy.h"
#include "sim/it_workload.h"

#include "model/policy_table.inc"

// Looks settings up by keyword, tells whether a component has one, charges for switching one and
// adds up protection totals. Keywords resolve to row ids of the constant table through a sorted
// index built on first use. A purchase books the cash, runs the enterprise update and then logs an
// event; the holder's set of settings is not changed here. Protection is built in two passes:
// ProtectionBaseSums overwrites the totals, then ProtectionRecomputeAll adds the settings on top,
// so the second pass must follow a fresh run of the first.
static const char *const POLICY_SOURCE = "game\\policy";
static const char *const COMPUTER_SOURCE = "game\\computer";

enum { LOG_TYPE_SETTING = 11, LOG_CODE_ZONE_SETTING = 29, LOG_CODE_COMPUTER_SETTING = 30, CASH_VOLUME = 255 };

// Puts each row id into the set, the end marker and the empty rows included. The set is created
// once and reused by later calls.
void PolicyAllIdsInit()
{
    if (!Enterprise.policyIds)
        Enterprise.policyIds = IDSetCreate(POLICY_COUNT);
    for (int id = 0; id < POLICY_COUNT; id++)
        IDSetAdd(Enterprise.policyIds, id);
}

const PolicyEffect *PolicyGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", POLICY_SOURCE, __LINE__);
    OV_CHECK(id < (int)(sizeof(_policyEffect) / sizeof(_policyEffect[0])),
             "id < sizeof(_policyEffect)/sizeof(_policyEffect[0])", POLICY_SOURCE, __LINE__);
    return &_policyEffect[id];
}

namespace {

inline unsigned char LowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : c;
}

// An ordering of keywords that ignores case (the program runs in the "C"
// locale, where only ASCII letters have a case).
int OrderNoCase(const char *a, const char *b)
{
    // Ends at the first difference or where both texts end together. A text that is a prefix of
    // another meets its terminator (0) first and so sorts before it.
    for (;; a++, b++) {
        unsigned char ca = LowerAscii((unsigned char)*a), cb = LowerAscii((unsigned char)*b);
        if (ca != cb || !ca)
            return (int)ca - (int)cb;
    }
}

// The table's keywords sorted without case (equal ones by row id, so the
// first match is the first row), and the classes of the rows, built once.
struct PolicyIndex {
    int count;
    int16_t ids[POLICY_COUNT];
    bool authentication[POLICY_COUNT];
    // Row ids, not positions in ids. Both ends belong to the range, so the user-level rows must
    // stay together in the table.
    int userLevelFirst, userLevelLast;
};

// Lower-bound search: narrows to the first position whose keyword is not less than the wanted one,
// then checks it for equality. Since an equal keyword moves hi and not lo, duplicates resolve to
// the first of them in the index.
int FindInIndex(const PolicyIndex &index, const char *keyword)
{
    int lo = 0, hi = index.count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (OrderNoCase(_policyEffect[index.ids[mid]].keyword, keyword) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < index.count && OrderNoCase(_policyEffect[index.ids[lo]].keyword, keyword) == 0)
        return index.ids[lo];
    return -1;
}

const PolicyIndex &Index()
{
    static PolicyIndex index;
    static bool built = false;
    if (built)
        return index;
    index.count = 0;
    // Empty rows stay out of the index because OrderNoCase reads through the keyword pointer.
    for (int id = 0; id < POLICY_COUNT; id++)
        if (_policyEffect[id].keyword)
            index.ids[index.count++] = (int16_t)id;
    std::stable_sort(index.ids, index.ids + index.count, [](int16_t a, int16_t b) {
        return OrderNoCase(_policyEffect[a].keyword, _policyEffect[b].keyword) < 0;
    });
    // Searches the index directly: PolicyFind would call Index() again while built is still false
    // and never come back.
    auto find = [](const char *keyword) { return FindInIndex(index, keyword); };
    index.userLevelFirst = find("ProtectWithACL:");
    index.userLevelLast = find("HoldsUserAsset:");
    int longPassword = find("PasswordLength:Long"), neverChange = find("PasswordChangeFrequency:never");
    // A keyword that is not found gives -1, which equals no row id and so marks nothing.
    int single[] = {find("ModerateIrisScanner:"), find("HandScanner:"), find("CardReader:"),
                    find("PasswordLength:None"), find("UseOneTimePasswordToken:"), find("EnforcePasswordPolicy:")};
    for (int id = 0; id < POLICY_COUNT; id++) {
        // Membership goes by table position, both ends included, so a row inserted between these
        // two becomes an authentication setting too.
        bool yes = longPassword <= id && id <= neverChange;
        for (int one : single)
            yes = yes || id == one;
        index.authentication[id] = yes;
    }
    built = true;
    return index;
}

}  // namespace

int PolicyFind(const char *keyword)
{
    if (!keyword)
        return -1;
    // The callers name a setting by a literal, the same few many times a
    // re-evaluation: the row last found from each address is kept with the
    // text it was found for, and taken only while the address still reads
    // that text (one plain comparison instead of the search; a buffer read
    // anew is searched again).
    struct Seen {
        const char *address;
        int id;
        char text[48];
    };
    static Seen seen[64];
    // Drops the low three address bits and keeps six, giving slots 0 to 63. Two addresses that
    // share a slot just replace each other's entry. Unused slots hold a null address, which cannot
    // match because null was turned away above.
    Seen &slot = seen[((uintptr_t)keyword >> 3) & 63];
    if (slot.address == keyword && strcmp(slot.text, keyword) == 0)
        return slot.id;
    int id = FindInIndex(Index(), keyword);
    size_t length = strlen(keyword);
    // Misses are not kept, and neither are texts of 48 characters or more, which would not fit
    // with their terminator; both are searched anew on each call.
    if (id >= 0 && length < sizeof slot.text) {
        slot.address = keyword;
        slot.id = id;
        memcpy(slot.text, keyword, length + 1);
    }
    return id;
}

bool PolicyIsUserLevel(int id)
{
    const PolicyIndex &index = Index();
    return index.userLevelFirst <= id && id <= index.userLevelLast;
}

bool PolicyIsAuthentication(int id)
{
    if (id < 0 || id >= POLICY_COUNT)
        return false;
    return Index().authentication[id];
}

bool ComputerHasSetting(Computer *computer, const char *keyword)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    OV_CHECK(keyword != nullptr, "policy != NULL", COMPUTER_SOURCE, __LINE__);
    int id = PolicyFind(keyword);
    // The two pseudo-keywords are not rows of the table.
    if (id < 0) {
        // These two hold when the component has no patch or antivirus policy at all, which is read
        // from the policy value instead of the settings set.
        if (textStrCompareNoCase(keyword, "UpdatePatches:None") == 0)
            return ComputerGetPatchPolicy(computer) == INVALID_ID;
        if (textStrCompareNoCase(keyword, "UpdateAntivirus:None") == 0)
            return ComputerGetAntivirusPolicy(computer) == INVALID_ID;
        return false;
    }
    return ComputerHasSettingId(computer, id);
}

// Authentication settings are read from the component's authentication server while that record
// exists, otherwise from the component itself. Only one step is taken: the server's own authServer
// is not followed.
bool ComputerHasSettingId(Computer *computer, int id)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    if (id < 0)
        return false;
    IDSet *settings = computer->settings;
    if (PolicyIsAuthentication(id) && computer->authServer != INVALID_ID) {
        Computer *server = ComputerGetById(computer->authServer);
        if (server)
            settings = server->settings;
    }
    return settings && IDSetIsMember(settings, id);
}

bool ComputerProtectsWithACL(Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return ComputerHasDAC(computer) && ComputerHasSetting(computer, "ProtectWithACL:");
}

// The sign of the amount decides the booking: positive costs cash, negative pays it back. For a
// row costing 100, switching on takes 100, or 0 with noCharge; switching off takes 50 with
// chargeHalf, pays back 100 with noCharge alone, and is free with neither. chargeHalf has no
// effect when switching on and wins over noCharge when switching off.
bool ZoneChangePolicy(int id, bool on, Zone *zone, bool chargeHalf, bool noCharge)
{
    if (id < 0 || id >= POLICY_COUNT || !zone)
        return false;
    const PolicyEffect *row = PolicyGetById(id);
    int amount;
    if (on)
        amount = noCharge ? 0 : row->cost;
    else if (chargeHalf)
        amount = row->cost / 2;
    else if (noCharge)
        amount = -row->cost;
    else
        amount = 0;

    // The loan is offered only when the cash falls short and loans are allowed. Answers -1 and 0
    // both cancel before anything is booked or logged, and only -1 shows the message; another
    // answer lets the purchase go on.
    if (amount > 0 && amount > EconomyState.cash && EconomyState.loansAllowed) {
        int answer = OfferLoan(amount);
        EconomyState.pendingLoan = 0;
        if (answer == -1)
            JavaShowMessage("You don't have the cash for that!", 0);
        if (answer == -1 || answer == 0)
            return false;
    }
    EconomyState.cash -= amount;
    soundPlayEffect(_sfxKaching, CASH_VOLUME);

    // Comes before the event is filled in, since the event reports the zone's strength.
    ZoneUpdateStrength(zone);
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 1, 1);

    LogEvent event;
    ClearLogEvent(&event);
    event.type = LOG_TYPE_SETTING;
    event.code = LOG_CODE_ZONE_SETTING;
    event.texts[0] = row->keyword;
    event.texts[1] = zone->Name;
    event.values[0] = on ? 1 : 0;
    event.values[1] = zone->strength;
    event.values[2] = row->settingClass;
    event.amount = (float)amount;
    LogGameEvent(&event);
    return true;
}

bool ZoneBuyPolicy(int id, bool on, Zone *zone)
{
    return ZoneChangePolicy(id, on, zone, true, false);
}

// Prices a switch by its direction: the full cost for the stricter state, half for the laxer one.
// Writing passwords down is the lax state, so its prices are swapped: at cost 100 it takes 50 to
// allow and 100 to forbid, while other settings take 100 on and 50 off. Halves round down, so 25
// gives 12.
void ComputerBuyPolicy(int id, bool on, Computer *computer)
{
    if (id < 0 || id >= POLICY_COUNT || !computer)
        return;
    const PolicyEffect *row = PolicyGetById(id);
    bool weakening = id == PolicyFind("WriteDownPasswords:");
    int amount;
    if (weakening)
        amount = on ? row->cost / 2 : row->cost;
    else
        amount = on ? row->cost : row->cost / 2;

    computer->settingsChanged = 1;
    EconomyState.cash -= amount;
    soundPlayEffect(_sfxKaching, CASH_VOLUME);

    // Taken before the update so that the record can be looked up again afterwards.
    int computerId = ComputerGetId(computer);
    ComputerSumProtection(computer);
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 1, 1);
    // The pass may have moved nothing, but never keep a record across it.
    computer = ComputerGetById(computerId);

    LogEvent event;
    ClearLogEvent(&event);
    event.type = LOG_TYPE_SETTING;
    event.code = LOG_CODE_COMPUTER_SETTING;
    event.texts[0] = row->keyword;
    event.texts[1] = computer ? computer->name : "";
    event.values[0] = on ? 1 : 0;
    // The zone event carries the zone's strength in this slot; a component event has none.
    event.values[1] = -1;
    event.values[2] = row->settingClass;
    event.amount = (float)amount;
    LogGameEvent(&event);
}

// Overwrites the totals with hardware, OS and software, so repeated calls give the same result.
// Settings are not included; ComputerAddPolicyProtection adds them.
void ComputerSumProtection(Computer *computer)
{
    const HardwareRow *hardware = HardwareGetById(computer->hardwareId);
    const OSRow *os = computer->osId >= 0 ? OSGetById(computer->osId) : nullptr;
    for (int i = 0; i < PROTECTION_COUNT; i++) {
        int total = hardware->protection[i] + (os ? os->protection[i] : 0);
        if (computer->software)
            for (int s = 0; s < IDSetSize(computer->software); s++)
                total += SoftwareGetById(IDSetGet(computer->software, s))->protection[i];
        computer->protection[i] = total;
    }
}

// The training behind a component's procedural settings: its user's, else
// the average of the users permitted in its zone, else the IT ratio.
static float ComputerTraining(const Computer *computer, float itRatio)
{
    if (computer->assignedUser != INVALID_ID)
        return (float)UserGetById(computer->assignedUser)->InitialTraining;
    if (computer->zone != INVALID_ID) {
        const Zone *zone = ZoneGetById(computer->zone);
        // An empty set falls through to the IT ratio, which also keeps the average from dividing
        // by zero.
        if (zone && zone->allowedUsers && !IDSetIsEmpty(zone->allowedUsers)) {
            int count = IDSetSize(zone->allowedUsers);
            float sum = 0;
            for (int i = 0; i < count; i++)
                sum += (float)UserGetById(IDSetGet(zone->allowedUsers, i))->InitialTraining;
            return sum / (float)count;
        }
    }
    return itRatio;
}

// Turns a percentage into a multiplier that rewards good values twice. With boost 1.6, 30 stays
// 0.3, 40 becomes 0.64, and 50 becomes 0.8 and then 1.28; 100 gives 2.56.
static float ScaleFactor(float value, float boost)
{
    float factor = value / 100.0f;
    if (factor > 1.0f)
        factor = 1.0f;
    if (factor > 0.35f)
        factor *= boost;
    // Tests the factor already boosted above, not the plain ratio, so the order of the two steps
    // matters.
    if (factor > 0.7f)
        factor *= boost;
    return factor;
}

// Adds to the totals in place, so a second call without ComputerSumProtection in between would
// count the settings twice. The set read is the component's own, even for authentication settings.
void ComputerAddPolicyProtection(Computer *computer)
{
    // At least 1, as it is the divisor below. Strength 30 against workload 40 gives a ratio of 75
    // and an IT factor of 0.75 * 1.3 * 1.3, about 1.27.
    int workload = ITWorkload > 1 ? ITWorkload : 1;
    float itRatio = (float)(ITStaffStrength * 100 / workload);
    if (itRatio > 100.0f)
        itRatio = 100.0f;
    float userFactor = ScaleFactor(ComputerTraining(computer, itRatio), 1.6f);
    float itFactor = ScaleFactor(itRatio, 1.3f);
    if (!computer->settings)
        return;
    for (int s = 0; s < IDSetSize(computer->settings); s++) {
        const PolicyEffect *row = PolicyGetById(IDSetGet(computer->settings, s));
        float factor = row->settingClass == POLICY_CLASS_TECHNICAL ? itFactor : userFactor;
        for (int i = 0; i < PROTECTION_COUNT; i++) {
            int value = row->protection[i];
            // Only gains are scaled; penalties count in full however good or poor the training is.
            // The result is cut to a whole number: 5 at factor 0.3 adds 1.
            if (value > 0)
                value = (int)((float)value * factor);
            computer->protection[i] += value;
        }
    }
}

// The weakest component sets the base and the devices add to it. Starting from 0 means components
// can only pull the value down: members at 20, -10 and -30 give -30, and a device with 15 raises
// that to -15.
void NetworkUpdateProtection(Network *network)
{
    for (int i = 0; i < PROTECTION_COUNT; i++) {
        int value = 0;
        if (network->computers)
            for (int c = 0; c < IDSetSize(network->computers); c++) {
                const Computer *computer = ComputerGetById(IDSetGet(network->computers, c));
                if (computer && computer->protection[i] < value)
                    value = computer->protection[i];
            }
        if (network->devices)
            for (int d = 0; d < IDSetSize(network->devices); d++) {
                const Device *device = DeviceGetById(IDSetGet(network->devices, d));
                if (device)
                    value += device->protection[i];
            }
        network->protection[i] = value;
    }
}

// Unlike a component's settings, these count at face value, without a training or IT factor.
void NetworkAddPolicyProtection(Network *network)
{
    if (!network->policySet)
        return;
    for (int s = 0; s < IDSetSize(network->policySet); s++) {
        const PolicyEffect *row = PolicyGetById(IDSetGet(network->policySet, s));
        for (int i = 0; i < PROTECTION_COUNT; i++)
            network->protection[i] += row->protection[i];
    }
}

// Components come first because each network reads its members' totals. Those must still be free
// of settings here, so this whole pass has to end before ProtectionRecomputeAll starts.
void ProtectionBaseSums()
{
    if (Enterprise.computerIds)
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++)
            if (Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i)))
                ComputerSumProtection(computer);
    if (Enterprise.networkIds)
        for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++)
            if (Network *network = NetworkGetById(IDSetGet(Enterprise.networkIds, i)))
                NetworkUpdateProtection(network);
}

void ProtectionRecomputeAll()
{
    if (Enterprise.computerIds)
        for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++)
            if (Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i)))
                ComputerAddPolicyProtection(computer);
    if (Enterprise.networkIds)
        for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++)
            if (Network *network = NetworkGetById(IDSetGet(Enterprise.networkIds, i)))
                NetworkAddPolicyProtection(network);
}
