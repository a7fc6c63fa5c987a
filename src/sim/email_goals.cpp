// E-mail assets and their goals.
#include "sim/email_goals.h"

#include <cstdio>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/pki_records.h"
#include "model/user.h"
#include "sim/email_goal_kinds.h"
#include "sim/email_goal_profiles.h"

namespace {

enum {
    SLOTS = COMPUTER_TABLE_SIZE + 1,
    READ_BIT = 1,
    WRITE_BIT = 2,
    STRENGTH_START = 700,
    REASON_HIGH_WEAKEST_UNSET = 0x1,
    REASON_HIGH_NOT_PROTECTED = 0x4,
    REASON_HIGH_NOT_VALIDATED = 0x200,
    REASON_HIGH_SELF_SIGNED = 0x10000,
};

IDSet *sentMail[SLOTS];   // per mail server: the e-mails it sends on

int Size(IDSet *set)
{
    return set ? IDSetSize(set) : 0;
}

Computer *LiveComputer(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer && computer->exists ? computer : nullptr;
}

bool RunsEmailServer(Computer *computer)
{
    return computer && ComputerHasSoftwareType(computer, EMAIL_SERVER_TYPE);
}

int FirstUser(AssetGoal *goal)
{
    return goal && Size(goal->users) > 0 ? IDSetGet(goal->users, 0) : INVALID_ID;
}

bool HasLocalAccount(int componentId, int userId)
{
    Computer *computer = LiveComputer(componentId);
    return computer && userId >= 0 && ComputerHasLocalUser(computer, userId);
}

bool UserFailed(AssetGoal *goal, int userId)
{
    if (userId < 0)
        return false;
    User *user = UserGetById(userId);
    return user && user->failedGoals && IDSetIsMember(user->failedGoals, AssetGoalGetId(goal));
}

// Least rule until the certificate chains land: no CA of the set is known
// to be weaker than the start value.
int ChainWeakest(IDSet *caSet, uint32_t *high)
{
    (void)caSet;
    (void)high;
    return STRENGTH_START;
}

// A chain against the level: protected when its weakest CA is not below it.
bool ChainHolds(IDSet *caSet, int level, uint32_t *reasons)
{
    uint32_t high = 0;
    int weakest = ChainWeakest(caSet, &high);
    if (weakest < level) {
        reasons[1] |= weakest == STRENGTH_START ? (uint32_t)REASON_HIGH_WEAKEST_UNSET : high;
        return false;
    }
    return true;
}

} // namespace

bool AssetIsEmail(Asset *asset)
{
    return asset && AssetSendGoal(AssetGetId(asset)) != INVALID_ID;
}

bool AssetIsEmailOnServer(Asset *asset, int componentId)
{
    return AssetIsEmail(asset) && RunsEmailServer(LiveComputer(componentId));
}

int AssetSendGoal(int assetId)
{
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *goal = AssetGoalGetById(id);
        if (goal && goal->exists && AssetGoalSentEmail(goal) == assetId && assetId != INVALID_ID)
            return id;
    }
    return INVALID_ID;
}

int AssetReceiveGoal(int assetId)
{
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *goal = AssetGoalGetById(id);
        if (goal && goal->exists && AssetGoalReceivedEmail(goal) == assetId && assetId != INVALID_ID)
            return id;
    }
    return INVALID_ID;
}

bool AssetIsSentByUser(int assetId, int userId)
{
    int goalId = AssetSendGoal(assetId);
    AssetGoal *goal = goalId >= 0 ? AssetGoalGetById(goalId) : nullptr;
    return goal && goal->users && IDSetIsMember(goal->users, userId);
}

int EmailSenderComponent(int assetId)
{
    for (int id = 0; id < SLOTS && id < Enterprise.totalComputers; id++)
        if (sentMail[id] && LiveComputer(id) && IDSetIsMember(sentMail[id], assetId))
            return id;
    return INVALID_ID;
}

void EmailSentMailAdd(int componentId, int assetId)
{
    if (componentId < 0 || componentId >= SLOTS)
        return;
    if (!sentMail[componentId])
        sentMail[componentId] = IDSetCreate(2);
    IDSetAdd(sentMail[componentId], assetId);
}

void EmailSentMailClear()
{
    for (IDSet *set : sentMail)
        if (set)
            IDSetClear(set);
}

void EmailSentMailForget()
{
    for (IDSet *&set : sentMail)
        set = nullptr;
}

IDSet *ReceiverMailServers(AssetGoal *goal)
{
    IDSet *servers = IDSetCreate(2);
    int receiver = FirstUser(goal);
    if (receiver < 0)
        return servers;
    for (int i = 0; i < Size(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        if (RunsEmailServer(LiveComputer(id)) && HasLocalAccount(id, receiver))
            IDSetAdd(servers, id);
    }
    return servers;
}

bool EmailReceiverLacksAccount(AssetGoal *goal, User *user)
{
    if (!AssetGoalHasFilteredType(goal, EMAIL_SERVER_TYPE))
        return false;
    for (int i = 0; i < goal->assetList.count; i++) {
        const AssetGoalAccess &entry = goal->assetList.items[i];
        if (entry.AccessMode != READ_BIT || !AssetGoalIsFiltered(goal, entry.assetId, EMAIL_SERVER_TYPE))
            continue;
        Asset *asset = AssetGetById(entry.assetId);
        if (asset && AssetIsPlaced(entry.assetId) && !HasLocalAccount(asset->computerId, UserGetId(user)))
            return true;
    }
    return false;
}

bool EmailRecipientAccountMissing(AssetGoal *goal, int componentId)
{
    int email = AssetGoalSentEmail(goal);
    if (email == INVALID_ID)
        return false;
    Computer *computer = LiveComputer(componentId);
    if (!RunsEmailServer(computer))
        return true;
    int server = componentId;
    if (PKIApp *app = ServerPKIAppGet(componentId, EMAIL_SERVER_TYPE, false))
        if (app->proxyFor >= 0 && LiveComputer(app->proxyFor))
            server = app->proxyFor;
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *other = AssetGoalGetById(id);
        if (!other || !other->exists || AssetGoalReceivedEmail(other) == INVALID_ID ||
            !AssetGoalIsFiltered(other, email, EMAIL_SERVER_TYPE))
            continue;
        int receiver = FirstUser(other);
        if (receiver >= 0 && !HasLocalAccount(server, receiver))
            return true;
    }
    return false;
}

bool EmailProfileCoversGoal(PKIApp *profile, AssetGoal *goal)
{
    if (!profile || !goal)
        return false;
    int id = AssetGoalGetId(goal);
    if (!profile->crlGoals || !IDSetIsMember(profile->crlGoals, id))
        return false;
    IDSet *other = AssetGoalReceivedEmail(goal) != INVALID_ID ? profile->signGoals : profile->encryptGoals;
    return other && IDSetIsMember(other, id);
}

void EmailGoalReset(AssetGoal *goal)
{
    goal->encrypted = 0;
    goal->signedEmail = 0;
    goal->PKIProtected = 0;
    goal->locked = 0;
    if (goal->emailComponents)
        IDSetClear(goal->emailComponents);
}

bool EmailSendCheck(AssetGoal *goal, User *sender, IDSet *workstations)
{
    (void)workstations;
    int email = AssetGoalSentEmail(goal);
    if (email == INVALID_ID)
        return true;
    Asset *asset = AssetGetById(email);
    if (asset && asset->computerId >= 0 && EmailRecipientAccountMissing(goal, asset->computerId)) {
        snprintf(sender->complaint, sizeof sender->complaint, "%s", "Email recipient has no email account.");
        return false;
    }
    return true;
}

bool EmailReceiveCheck(AssetGoal *goal, User *receiver, IDSet *workstations)
{
    (void)workstations;
    AssetGoal *sending = AssetGoalFindSender(goal);
    if (!sending)
        return true;
    int senderId = FirstUser(sending);
    if (UserFailed(sending, senderId)) {
        if (!receiver->complaint[0])
            snprintf(receiver->complaint, sizeof receiver->complaint, "%s can't send the email.",
                     UserGetById(senderId)->Name);
        return false;
    }
    return true;
}

bool EmailProtectionTest(Asset *asset, int mode, int level, bool useCard, int userId, uint32_t *reasons)
{
    // Only reads and modifies are asked of an e-mail; a mixed or unknown
    // mode (a spoofed view asks 16) is not protected.
    if (mode != READ_BIT && mode != WRITE_BIT)
        return false;
    if (!asset || asset->moveInProgress)
        return false;
    int assetId = AssetGetId(asset);
    int receivingId = AssetReceiveGoal(assetId);
    if (receivingId == INVALID_ID)
        return false;
    AssetGoal *receiving = AssetGoalGetById(receivingId);
    AssetGoal *sending = AssetGoalFindSender(receiving);
    if (!sending)
        return false;
    uint32_t scratch[2] = {0, 0};
    uint32_t *words = reasons ? reasons : scratch;
    int cardIssuer = useCard ? ComputerFindCardIssuer() : INVALID_ID;
    if (level < 0)
        level = AssetGetMotiveValue(asset, userId, mode);
    bool protectedMail = false;
    if (mode == READ_BIT) {
        // The lock of an earlier answer is no shortcut: every attack is
        // measured against its own level.
        if (sending->PKIProtected && sending->encrypted) {
            protectedMail = ChainHolds(sending->emailComponents, level, words);
            if (protectedMail && useCard)
                protectedMail = cardIssuer == receiving->EmailEncryptCA;
        } else {
            words[1] |= REASON_HIGH_NOT_PROTECTED;
        }
    } else if (sending->signedEmail && sending->PKIProtected) {
        if (receiving->PKIProtected && receiving->signedEmail) {
            protectedMail = ChainHolds(receiving->emailComponents, level, words);
        } else if (receiving->PKIProtected && receiving->selfSignedAccepted) {
            words[1] |= REASON_HIGH_SELF_SIGNED;
            protectedMail = level < 0;
        } else {
            if (!UserFailed(receiving, FirstUser(receiving)))
                words[1] |= REASON_HIGH_NOT_VALIDATED;
            protectedMail = level < 0;
        }
        if (protectedMail && useCard)
            protectedMail = cardIssuer == sending->EmailSignCA;
    } else {
        words[1] |= REASON_HIGH_NOT_PROTECTED;
    }
    if (protectedMail) {
        sending->locked = 1;
        receiving->locked = 1;
    }
    return protectedMail;
}
