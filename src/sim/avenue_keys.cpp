// The key avenue: an attack on a protected e-mail through the private key
// that protects it (the receiver's decryption key for a read, the sender's
// signing key for a modify), through a key its holder exposed, or through
// malware on the sender's or the receiver's computer.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/rights.h"
#include "model/user.h"
#include "scenario/organization_options.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/email_goals.h"
#include "sim/later_avenues.h"

namespace {

// The goal of the id, none for INVALID_ID or an id out of the table.
AssetGoal *GoalOf(int id)
{
    return id >= 0 && id < Enterprise.totalAssetGoals ? AssetGoalGetById(id) : nullptr;
}

const char *const KEY_ASSET_NAME = "internal key asset";

enum : uint64_t {
    KEY_ATTACK_BIT = 0x400ull << 32,
    EXPOSED_KEY_BIT = 0x400000ull << 32,
    SENDER_ENDPOINT_BIT = 0x40000000ull,
    RECEIVER_ENDPOINT_BIT = 0x80000000ull,
};

int FirstUser(AssetGoal *goal)
{
    return goal && goal->users && IDSetSize(goal->users) > 0 ? IDSetGet(goal->users, 0) : INVALID_ID;
}

Computer *UserComponent(int userId)
{
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    Computer *c = user && user->computer >= 0 ? ComputerGetById(user->computer) : nullptr;
    return c && c->exists ? c : nullptr;
}

bool UsesGoal(int userId, int goalId)
{
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    return user && user->assetGoals && IDSetIsMember(user->assetGoals, goalId);
}

// The pseudo-asset placed on the key holder for the length of one attack:
// it carries the e-mail's rights and cost list, and everything it borrowed
// is handed back when it is taken off.
struct KeyAssetPlacement {
    Asset *key = nullptr;
    Computer *holder = nullptr;
    Rights *accessList = nullptr, *rights = nullptr, *actual = nullptr;
    AssetCostEntry *costList = nullptr;
    int costCount = 0, costCapacity = 0;
    int rightsHome = INVALID_ID, actualHome = INVALID_ID, accessHome = INVALID_ID;

    void Place(Asset *keyAsset, Asset *email, Computer *on, const char *holderUser)
    {
        key = keyAsset;
        holder = on;
        accessList = key->AccessList;
        rights = key->rights;
        actual = key->ActualAccessList;
        costList = key->CostList;
        costCount = key->costCount;
        costCapacity = key->costCapacity;
        // The name field holds ASSET_NAME_SIZE - 1 characters: longer
        // holder names are cut.
        KeyAssetName(key->name, sizeof key->name, holderUser, on->name);
        key->AccessList = email->AccessList;
        key->rights = email->rights;
        key->ActualAccessList = email->ActualAccessList;
        key->CostList = email->CostList;
        key->costCount = email->costCount;
        key->costCapacity = email->costCapacity;
        int holderId = ComputerGetId(on);
        if (key->rights) {
            rightsHome = key->rights->computerId;
            key->rights->computerId = holderId;
        }
        if (key->ActualAccessList) {
            actualHome = key->ActualAccessList->computerId;
            key->ActualAccessList->computerId = holderId;
        }
        if (key->AccessList) {
            accessHome = key->AccessList->computerId;
            key->AccessList->computerId = holderId;
        }
        IDSetAdd(on->assets, AssetGetId(key));
        key->computerId = holderId;
        key->placed = 1;
    }
    void Remove()
    {
        if (!key || !holder)
            return;
        IDSetRemove(holder->assets, AssetGetId(key));
        key->computerId = INVALID_ID;
        key->placed = 0;
        if (key->rights)
            key->rights->computerId = rightsHome;
        if (key->ActualAccessList)
            key->ActualAccessList->computerId = actualHome;
        if (key->AccessList)
            key->AccessList->computerId = accessHome;
        key->AccessList = accessList;
        key->rights = rights;
        key->ActualAccessList = actual;
        key->CostList = costList;
        key->costCount = costCount;
        key->costCapacity = costCapacity;
        holder = nullptr;
    }
};

// The e-mail's visits to the endpoints are undone before the avenue
// returns: no change of the model, so the change counter stays as it was.
void TrialPut(Computer *on, int emailId)
{
    const uint64_t counter = Enterprise.changeCounter;
    ComputerPutAsset(on, emailId, "attack");
    Enterprise.changeCounter = counter;
}

void TrialRemove(Computer *from, int emailId)
{
    const uint64_t counter = Enterprise.changeCounter;
    ComputerRemoveAsset(from, emailId, "attack");
    Enterprise.changeCounter = counter;
}

// The e-mail placed on an endpoint for an attack on that computer.
bool AttackEndpoint(Asset *email, Computer *endpoint, uint64_t bit, bool trojans, int mode, int level, User *user,
                    int cost, int kind, bool record, uint64_t *reasons)
{
    int emailId = AssetGetId(email);
    TrialPut(endpoint, emailId);
    uint64_t r = *reasons | bit;
    char text[ATTACK_REASON_SIZE] = "";
    bool ok = trojans ? AttackTrojans(email, mode, level, record, &r)
                      : AttackUserAvenues(email, mode, level, user, cost, kind, false, record, &r, text, sizeof text);
    TrialRemove(endpoint, emailId);
    if (ok)
        *reasons = r & ~bit;
    return ok;
}

}  // namespace

void KeyAssetName(char *out, size_t size, const char *holderUser, const char *holder)
{
    if (!out || !size)
        return;
    std::string name = std::string(holderUser ? holderUser : "") + "'s private key on " + (holder ? holder : "");
    size_t n = name.size() < size - 1 ? name.size() : size - 1;
    memcpy(out, name.data(), n);
    out[n] = '\0';
}

bool AttackKeys(Asset *asset, int mode, int level, User *user, bool record, uint64_t *reasons, int kind)
{
    if (!asset || !user || asset->computerId == INVALID_ID)
        return false;
    int emailId = AssetGetId(asset);
    AssetGoal *receiving = GoalOf(AssetReceiveGoal(emailId));
    AssetGoal *sending = GoalOf(AssetSendGoal(emailId));
    if (!receiving && !sending)
        return false;
    uint32_t words[2] = {(uint32_t)*reasons, (uint32_t)(*reasons >> 32)};
    if (!EmailProtectionTest(asset, mode, level, false, UserGetId(user), words))
        return false;
    int receiver = FirstUser(receiving), sender = FirstUser(sending);
    int userId = UserGetId(user);
    int cost = 0;
    AssetGetMotive(asset, userId, mode, nullptr, nullptr, &cost);
    int issuer = ComputerFindCardIssuer();
    bool read = mode == ATTACK_MODE_READ;

    // 1. Who holds the key.
    Computer *holder = nullptr;
    int holderUser = INVALID_ID, otherUser = INVALID_ID;
    AssetGoal *otherGoal = nullptr;
    if (read) {
        bool fromIssuer = receiving && issuer != INVALID_ID && receiving->EmailEncryptCA == issuer;
        if (receiving && receiving->encrypted && !fromIssuer && UserComponent(receiver)) {
            holder = UserComponent(receiver);
            holderUser = receiver;
            otherUser = sender;
            otherGoal = sending;
        }
    } else {
        bool fromIssuer = sending && issuer != INVALID_ID && sending->EmailSignCA == issuer;
        if (sending && sending->signedEmail && !fromIssuer && UserComponent(sender)) {
            holder = UserComponent(sender);
            holderUser = sender;
            otherUser = receiver;
            otherGoal = receiving;
        }
    }

    int keyId = AssetFind(KEY_ASSET_NAME);
    Asset *key = keyId >= 0 ? AssetGetById(keyId) : nullptr;
    const uint8_t moving = asset->moveInProgress;
    bool ok = false;
    bool endpoints = true;
    if (holder && key && !key->placed) {
        // 2. The key itself.
        User *hu = UserGetById(holderUser);
        KeyAssetPlacement placement;
        placement.Place(key, asset, holder, hu ? hu->Name : "");
        char text[ATTACK_REASON_SIZE] = "";
        uint64_t keyReasons = *reasons;
        bool reached = AttackUserAvenues(key, ATTACK_MODE_READ, level, user, cost, kind, false, record, &keyReasons,
                                         text, sizeof text);
        placement.Remove();
        snprintf(key->name, sizeof key->name, "%s", KEY_ASSET_NAME);

        // 3. A key its holder exposed.
        bool exposed = false;
        if (!reached) {
            PKIApp *mine = ComputerGetEmailProfile(ComputerGetId(holder), holderUser, false);
            Computer *otherComponent = UserComponent(otherUser);
            PKIApp *theirs =
                otherComponent ? ComputerGetEmailProfile(ComputerGetId(otherComponent), otherUser, false) : nullptr;
            exposed = mine && mine->exposedKey && theirs && otherGoal && !EmailProfileCoversGoal(theirs, otherGoal) &&
                      CertListValidates(theirs->root, mine->index, ComputerGetId(holder));
        }
        if (reached || exposed) {
            endpoints = false;
            asset->moveInProgress = 1;
            uint64_t r = (reached ? keyReasons : *reasons) | KEY_ATTACK_BIT;
            bool success;
            char emailText[ATTACK_REASON_SIZE] = "";
            if (read) {
                success = AttackUserAvenues(asset, mode, level, user, cost, kind, false, false, &r, emailText,
                                            sizeof emailText);
            } else {
                IDSet *types = IDSetCreate(2);
                IDSetAdd(types, EMAIL_SERVER_TYPE);
                AttackRoute *rows = nullptr;
                int count = 0;
                success = internetNetworkId >= 0 &&
                          AttackRouteFromNetwork(ComputerGetById(asset->computerId), asset, internetNetworkId,
                                                 INVALID_ID, types, 0, false, false, &rows, &count);
                if (rows)
                    AttackRouteFree(rows);
                IDSetDestroy(types);
            }
            if (success) {
                std::string s;
                if (exposed) {
                    r |= EXPOSED_KEY_BIT;
                    char line[ATTACK_REASON_SIZE];
                    snprintf(line, sizeof line, "obtained an exposed key that was protecting %s.", asset->name);
                    s = line;
                } else {
                    s = reached && text[0] ? text : emailText;
                    s += " The key protecting the asset was compromised.";
                }
                *reasons = r;
                if (record)
                    AttackRecordSuccess(asset, user, mode, r, level, cost, s.c_str(), kind);
                ok = true;
            }
            asset->moveInProgress = moving;
        }
    }

    // 4. The endpoints.
    if (endpoints) {
        Computer *home = ComputerGetById(asset->computerId);
        TrialRemove(home, emailId);
        asset->moveInProgress = 1;
        Computer *senderComponent = UserComponent(sender);
        if (sending && senderComponent && UsesGoal(sender, AssetGoalGetId(sending)) && sending->signedEmail &&
            userId != sender)
            ok = AttackEndpoint(asset, senderComponent, SENDER_ENDPOINT_BIT, kind == 8, mode, level, user, cost,
                                kind, record, reasons);
        Computer *receiverComponent = UserComponent(receiver);
        if (!ok && receiving && receiverComponent && UsesGoal(receiver, AssetGoalGetId(receiving)) &&
            receiving->encrypted && userId != receiver)
            ok = AttackEndpoint(asset, receiverComponent, RECEIVER_ENDPOINT_BIT, false, mode, level, user, cost,
                                kind, record, reasons);
        TrialPut(home, emailId);
        asset->moveInProgress = moving;
    }

    // 5. The pseudo-asset is itself again and nowhere.
    if (key) {
        snprintf(key->name, sizeof key->name, "%s", KEY_ASSET_NAME);
        if (key->placed && key->computerId != INVALID_ID)
            if (Computer *c = ComputerGetById(key->computerId))
                IDSetRemove(c->assets, keyId);
        key->placed = 0;
        key->computerId = INVALID_ID;
    }
    return ok;
}
