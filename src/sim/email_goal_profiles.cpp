// E-mail goals: which goal sends or receives which e-mail, and what the
// sender's and receiver's e-mail profiles make of it.
#include "sim/email_goal_profiles.h"

#include "base/idset.h"
#include "model/asset_goal.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/pki_records.h"
#include "model/user.h"
#include "sim/email_goals.h"

namespace {

// Pairs sending goals with receiving goals through the e-mail they share, and writes the effect of
// each side's client profile onto the goals. A goal's role comes from its access mode to the
// e-mail. Applying the sender's profile also applies the receiver's when that user has a goal
// computer, and in that order, because the receiving goal copies its encryption state from the
// sending one.
enum { READ_BIT = 1, WRITE_BIT = 2, TRAINED = 69 };

// Any mode with the write bit sends, but only a mode of exactly 1 receives. Mode 3 therefore
// counts as sending and not as receiving, so one access entry never gives a goal both roles.
int GoalEmail(AssetGoal *goal, bool sending)
{
    if (!goal)
        return INVALID_ID;
    int asset = AssetGoalGetFilteredAsset(goal, EMAIL_SERVER_TYPE);
    if (asset == INVALID_ID)
        return INVALID_ID;
    const AssetGoalAccess *entry = AssetGoalFindAccess(goal, asset);
    if (!entry)
        return INVALID_ID;
    if (sending ? (entry->AccessMode & WRITE_BIT) != 0 : entry->AccessMode == READ_BIT)
        return asset;
    return INVALID_ID;
}

// Returns the match with the lowest id. The goal's own e-mail only proves that it has the wanted
// role; the link to this e-mail comes from the filter test.
AssetGoal *FindGoalFor(int email, bool sending)
{
    if (email == INVALID_ID)
        return nullptr;
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *other = AssetGoalGetById(id);
        if (!other || !other->exists)
            continue;
        int own = sending ? AssetGoalSentEmail(other) : AssetGoalReceivedEmail(other);
        if (own != INVALID_ID && AssetGoalIsFiltered(other, email, EMAIL_SERVER_TYPE))
            return other;
    }
    return nullptr;
}

// The profile's own user goes before the caller's. A missing user counts as training 0, which
// fails the test for more than 69, so no PKI setting takes effect.
int Training(const PKIApp *profile, int fallbackUser)
{
    int userId = profile->User >= 0 ? profile->User : fallbackUser;
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    return user ? user->InitialTraining : 0;
}

bool Holds(IDSet *set, AssetGoal *goal)
{
    return set && IDSetIsMember(set, AssetGoalGetId(goal));
}

// Adds to the roots already on the goal and clears nothing; EmailGoalReset empties the set.
void CopyRoots(AssetGoal *goal, const PKIApp *profile)
{
    if (!goal->emailComponents || !profile->root)
        return;
    for (int i = 0; i < IDSetSize(profile->root); i++)
        IDSetAdd(goal->emailComponents, IDSetGet(profile->root, i));
}

int SigningCA(const PKIApp *profile)
{
    return profile->useCard ? ComputerFindCardIssuer() : profile->myCA;
}

} // namespace

int AssetGoalSentEmail(AssetGoal *goal)
{
    return GoalEmail(goal, true);
}

int AssetGoalReceivedEmail(AssetGoal *goal)
{
    return GoalEmail(goal, false);
}

AssetGoal *AssetGoalFindReceiver(AssetGoal *goal)
{
    return FindGoalFor(AssetGoalSentEmail(goal), false);
}

AssetGoal *AssetGoalFindSender(AssetGoal *goal)
{
    return FindGoalFor(AssetGoalReceivedEmail(goal), true);
}

void EmailGoalApplySenderProfile(AssetGoal *goal, int componentId, int userId)
{
    if (!goal || componentId < 0)
        return;
    PKIApp *profile = ComputerGetEmailProfile(componentId, userId, false);
    if (profile) {
        int training = Training(profile, userId);
        // Encryption uses the recipient's certificate that the sender's
        // roots validate; the send check has already refused a sender for
        // whom there is none, so none here leaves the e-mail unencrypted.
        if (training > TRAINED && Holds(profile->encryptGoals, goal)) {
            bool tried = false, selfSigned = false;
            int ca = RecipientCertFind(profile, goal, AssetGoalSentEmail(goal), &tried, &selfSigned);
            if (ca != INVALID_ID) {
                goal->PKIProtected = 1;
                goal->encrypted = 1;
                // Both fields get the recipient's CA here. If the e-mail is signed as well, the
                // block below replaces EmailSignCA with the sender's own CA.
                goal->EmailEncryptCA = goal->EmailSignCA = ca;
                CopyRoots(goal, profile);
            }
        }
        if (training > TRAINED && Holds(profile->signGoals, goal) &&
            (profile->useCard || profile->myCA != INVALID_ID)) {
            goal->PKIProtected = 1;
            goal->signedEmail = 1;
            goal->EmailSignCA = SigningCA(profile);
            CopyRoots(goal, profile);
        }
    }
    // Must follow the sender's part, since the receiver's profile reads PKIProtected and encrypted
    // from the sending goal. It runs even when the sender has no profile.
    if (AssetGoal *receiving = AssetGoalFindReceiver(goal)) {
        int receiver = receiving->users && IDSetSize(receiving->users) ? IDSetGet(receiving->users, 0) : INVALID_ID;
        User *user = receiver >= 0 ? UserGetById(receiver) : nullptr;
        int workstation = user ? UserGetGoalComputer(user, AssetGoalGetId(receiving)) : INVALID_ID;
        if (workstation >= 0)
            EmailGoalApplyReceiverProfile(receiving, workstation, receiver);
    }
    goal->EmailWorkstation = componentId;
}

void EmailGoalApplyReceiverProfile(AssetGoal *goal, int componentId, int userId)
{
    if (!goal)
        return;
    // Cleared before the profile lookup, so a receiver without a workstation or profile ends up
    // unprotected and unsigned.
    goal->PKIProtected = 0;
    goal->signedEmail = 0;
    PKIApp *profile = componentId >= 0 ? ComputerGetEmailProfile(componentId, userId, false) : nullptr;
    if (profile) {
        AssetGoal *sending = AssetGoalFindSender(goal);
        if (sending && sending->PKIProtected && sending->encrypted) {
            goal->PKIProtected = 1;
            goal->encrypted = 1;
            goal->EmailEncryptCA = sending->EmailEncryptCA;
            CopyRoots(goal, profile);
        }
        int training = Training(profile, userId);
        // Full validation wins over accepting self-signed mail when the goal is in both sets.
        if (training > TRAINED && Holds(profile->signGoals, goal)) {
            goal->PKIProtected = 1;
            goal->signedEmail = 1;
            goal->EmailSignCA = SigningCA(profile);
            CopyRoots(goal, profile);
        } else if (training > TRAINED && Holds(profile->selfOKGoals, goal)) {
            goal->PKIProtected = 1;
            goal->selfSignedAccepted = 1;
            goal->EmailSignCA = profile->myCA;
            CopyRoots(goal, profile);
        }
    }
    goal->EmailWorkstation = componentId;
}
