// E-mail assets and their goals.
#include "sim/email_goals.h"

#include <cstdio>
#include <algorithm>
#include <vector>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/physical_access.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/user.h"
#include "model/problem_marks.h"
#include "base/event_log.h"
#include "shell/shell_utils_text.h"
#include "sim/email_goal_kinds.h"
#include "sim/email_goal_profiles.h"
#include "sim/sim_pass.h"

namespace {

// Finds the goals that send and receive each e-mail, checks whether a user's workstations can send
// or read it, and measures its protection against an attack. The send and receive checks narrow
// the caller's workstation set and leave a complaint on the user when nothing suitable remains.
// The protection test relies on the flags, CAs and roots that the profile code stored on the two
// goals. Two pieces of state are shared: the sent-mail sets per server and an index of e-mail
// goals kept within a simulation pass.
enum {
    SLOTS = COMPUTER_TABLE_SIZE + 1,
    READ_BIT = 1,
    WRITE_BIT = 2,
    STRENGTH_START = 700,
    TRAINED = 69,
    REASON_HIGH_WEAKEST_UNSET = 0x1,
    REASON_HIGH_NOT_PROTECTED = 0x4,
    REASON_HIGH_NOT_VALIDATED = 0x200,
    REASON_HIGH_SELF_SIGNED = 0x10000,
};

// A slot stays null until its first e-mail is added, so readers must test it.
IDSet *sentMail[SLOTS];   // per mail server: the e-mails it sends on

int Size(IDSet *set)
{
    return set ? IDSetSize(set) : 0;
}

// Null for an id out of range or a computer that no longer exists. The helpers below lean on this
// and accept unchecked ids.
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

// True only when this goal is among the user's failed goals; a missing user or set counts as not
// failed.
bool UserFailed(AssetGoal *goal, int userId)
{
    if (userId < 0)
        return false;
    User *user = UserGetById(userId);
    return user && user->failedGoals && IDSetIsMember(user->failedGoals, AssetGoalGetId(goal));
}

// A chain against the level: protected when its weakest CA, searched from
// the start value, is not below it.
bool ChainHolds(IDSet *caSet, int level, uint32_t *reasons)
{
    // The start value is also the ceiling. If the call leaves 700 in place, a level of 500 holds,
    // while a level of 800 fails because 700 is below it.
    int weakest = STRENGTH_START;
    uint32_t flags[2] = {0, 0};
    CertChainWeakestCASimple(caSet, nullptr, level, &weakest, flags, false);
    if (weakest < level) {
        // Still at the start value means no weaker CA was found and the level itself lies above
        // 700, so a reason of its own is given. Otherwise the flags of the chain search are passed
        // on.
        if (weakest == STRENGTH_START) {
            reasons[1] |= REASON_HIGH_WEAKEST_UNSET;
        } else {
            reasons[0] |= flags[0];
            reasons[1] |= flags[1];
        }
        return false;
    }
    return true;
}

// Unlike a plain lookup, this accepts a null profile and an id beyond the user table; both lead to
// the fallback user or to training 0.
int Training(const PKIApp *profile, int fallbackUser)
{
    int userId = profile && profile->User >= 0 ? profile->User : fallbackUser;
    User *user = userId >= 0 && userId < Enterprise.totalUsers ? UserGetById(userId) : nullptr;
    return user ? user->InitialTraining : 0;
}

bool Holds(IDSet *set, AssetGoal *goal)
{
    return set && IDSetIsMember(set, AssetGoalGetId(goal));
}

// The reasons for a failed chain are dropped here; callers need only yes or no. A negative CA id
// never validates.
bool Validates(IDSet *roots, int caId)
{
    uint32_t flags[2] = {0, 0};
    return caId >= 0 && CertChainValidates(roots, caId, flags, false);
}

// Replaces an earlier complaint and cuts a text too long for the buffer. Callers that want to keep
// the first complaint must test for it themselves.
void SetComplaint(User *user, const char *text)
{
    if (user)
        snprintf(user->complaint, sizeof user->complaint, "%s", text);
}

// The members from the last to the first (removals never disturb the walk).
std::vector<int> Backwards(IDSet *set)
{
    // The ids are copied out before the caller starts removing, so the walk does not depend on the
    // changing set.
    std::vector<int> ids;
    for (int i = Size(set) - 1; i >= 0; i--)
        ids.push_back(IDSetGet(set, i));
    return ids;
}

// Keeps only the good ones, when there are any.
void NarrowTo(IDSet *workstations, const std::vector<int> &good)
{
    // An empty list means no workstation was preferred, and the set stays as it is. Otherwise ids
    // outside the list go: {1, 2, 3} with good {2} leaves {2}.
    if (good.empty())
        return;
    for (int id : Backwards(workstations))
        if (std::find(good.begin(), good.end(), id) == good.end())
            IDSetRemove(workstations, id);
}

} // namespace

// An asset counts as e-mail once some goal sends it; a goal that only receives it is not enough.
bool AssetIsEmail(Asset *asset)
{
    return asset && AssetSendGoal(AssetGetId(asset)) != INVALID_ID;
}

bool AssetIsEmailOnServer(Asset *asset, int componentId)
{
    return AssetIsEmail(asset) && RunsEmailServer(LiveComputer(componentId));
}

// Which goal sends and which receives each e-mail, from one look at every
// goal: within a pass of the simulation (sim_pass.h) while no goal changes,
// since the route searches and the goal check ask it of nearly every asset.
// An attack's booking writes no goal, so the index is kept across the
// bookings' own moves of the change counter (the walks' stamp).
namespace {
// The stamp, the goal generation and both table sizes together form the key. A change in one of
// them makes the whole index stale.
struct EmailGoalIndex {
    uint64_t stamp = 0, generation = 0;
    int goals = -1, assets = -1;
    std::vector<int> sends, receives;   // per asset id below the bound
};
EmailGoalIndex emailIndex;

// Returns null when no pass is running the index, and callers then scan the goals themselves. The
// pointer leads to the one static index, which a later call may refill, so it should not be kept.
const EmailGoalIndex *EmailGoalsIndexed()
{
    // Stamp 0 is turned away before the comparison, so the zero in a fresh index can never match
    // as valid.
    uint64_t stamp = SimPassWalkStamp();
    if (stamp == 0)
        return nullptr;
    EmailGoalIndex &x = emailIndex;
    if (x.stamp == stamp && x.generation == AssetGoalGeneration() && x.goals == Enterprise.numAssetGoals &&
        x.assets == Enterprise.totalAssets)
        return &x;
    x.stamp = stamp;
    x.generation = AssetGoalGeneration();
    x.goals = Enterprise.numAssetGoals;
    x.assets = Enterprise.totalAssets;
    // Every slot starts at INVALID_ID, so an asset without a goal gives the same answer as a
    // fruitless scan.
    x.sends.assign((size_t)(x.assets > 0 ? x.assets : 0), INVALID_ID);
    x.receives.assign(x.sends.size(), INVALID_ID);
    // The first goal of each, as the scans below find it.
    for (int id = Enterprise.numAssetGoals - 1; id >= 0; id--) {
        AssetGoal *goal = AssetGoalGetById(id);
        if (!goal || !goal->exists)
            continue;
        int sent = AssetGoalGetFilteredAsset(goal, EMAIL_SERVER_TYPE);
        // The ids run downwards, so a lower goal overwrites a higher one. If goals 3 and 7 both
        // send asset 5, slot 5 ends with 3, the goal an upward scan meets first.
        if (sent >= 0 && sent < x.assets && AssetGoalSentEmail(goal) == sent)
            x.sends[(size_t)sent] = id;
        int received = AssetGoalReceivedEmail(goal);
        if (received >= 0 && received < x.assets)
            x.receives[(size_t)received] = id;
    }
    return &x;
}
}  // namespace

int AssetSendGoal(int assetId)
{
    if (assetId == INVALID_ID)
        return INVALID_ID;
    // With an index, its answer is final for ids inside the table, INVALID_ID included. Other ids
    // drop through to the scan.
    if (const EmailGoalIndex *x = EmailGoalsIndexed())
        if (assetId >= 0 && assetId < (int)x->sends.size())
            return x->sends[(size_t)assetId];
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *goal = AssetGoalGetById(id);
        // A goal sends only the e-mail it filters by the mail service: the
        // cheap test first (every route search asks this of every goal).
        if (goal && goal->exists && AssetGoalGetFilteredAsset(goal, EMAIL_SERVER_TYPE) == assetId &&
            AssetGoalSentEmail(goal) == assetId)
            return id;
    }
    return INVALID_ID;
}

// The counterpart of AssetSendGoal, with the same index, the same fallback and the same choice of
// the lowest goal id.
int AssetReceiveGoal(int assetId)
{
    if (assetId == INVALID_ID)
        return INVALID_ID;
    if (const EmailGoalIndex *x = EmailGoalsIndexed())
        if (assetId >= 0 && assetId < (int)x->receives.size())
            return x->receives[(size_t)assetId];
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *goal = AssetGoalGetById(id);
        if (goal && goal->exists && AssetGoalReceivedEmail(goal) == assetId && assetId != INVALID_ID)
            return id;
    }
    return INVALID_ID;
}

// Any user of the sending goal counts here, whereas the account and certificate checks look only
// at the first.
bool AssetIsSentByUser(int assetId, int userId)
{
    int goalId = AssetSendGoal(assetId);
    AssetGoal *goal = goalId >= 0 ? AssetGoalGetById(goalId) : nullptr;
    return goal && goal->users && IDSetIsMember(goal->users, userId);
}

// If several servers hold the e-mail, the lowest computer id wins. Servers that no longer exist
// are passed over even when their set still names it.
int EmailSenderComponent(int assetId)
{
    for (int id = 0; id < SLOTS && id < Enterprise.totalComputers; id++)
        if (sentMail[id] && LiveComputer(id) && IDSetIsMember(sentMail[id], assetId))
            return id;
    return INVALID_ID;
}

// Creates the set on first use; an id outside the table is ignored.
void EmailSentMailAdd(int componentId, int assetId)
{
    if (componentId < 0 || componentId >= SLOTS)
        return;
    if (!sentMail[componentId])
        sentMail[componentId] = IDSetCreate(2);
    IDSetAdd(sentMail[componentId], assetId);
}

// Empties the sets but keeps them for reuse.
void EmailSentMailClear()
{
    for (IDSet *set : sentMail)
        if (set)
            IDSetClear(set);
}

// Drops the pointers without touching the sets, so it also works when the sets themselves are
// already gone. The next add creates a new one.
void EmailSentMailForget()
{
    for (IDSet *&set : sentMail)
        set = nullptr;
}

// Lists the mail servers on which the goal's first user has a local account. The set is newly
// created on every path, so the caller owns it; it is empty when the goal has no user.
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
        // Only pure read access marks a received e-mail; an entry with mode 3 is passed over.
        if (entry.AccessMode != READ_BIT || !AssetGoalIsFiltered(goal, entry.assetId, EMAIL_SERVER_TYPE))
            continue;
        Asset *asset = AssetGetById(entry.assetId);
        // An e-mail that is not placed has no server to hold an account on, so it cannot be the
        // reason for a yes.
        if (asset && AssetIsPlaced(entry.assetId) && !HasLocalAccount(asset->computerId, UserGetId(user)))
            return true;
    }
    return false;
}

// Answers no for a goal that sends nothing, and yes when the given component is not a live mail
// server.
bool EmailRecipientAccountMissing(AssetGoal *goal, int componentId)
{
    int email = AssetGoalSentEmail(goal);
    if (email == INVALID_ID)
        return false;
    Computer *computer = LiveComputer(componentId);
    if (!RunsEmailServer(computer))
        return true;
    int server = componentId;
    // A proxy holds no mailboxes of its own for this test: if server 4 is a proxy for a live
    // server 9, the accounts are looked up on 9. A proxy target that does not exist leaves the
    // check on the component itself.
    if (PKIApp *app = ServerPKIAppGet(componentId, EMAIL_SERVER_TYPE, false))
        if (app->proxyFor >= 0 && LiveComputer(app->proxyFor))
            server = app->proxyFor;
    // Goes on past the first receiving goal, because one recipient without an account is enough to
    // fail the e-mail.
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

// The goal must be in crlGoals in either case. A receiving goal must also be in signGoals, a
// sending one in encryptGoals.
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

// Must come before profiles are applied afresh, because CopyRoots only adds. EmailEncryptCA and
// EmailSignCA keep their old values, so readers look at the flags before they use them.
void EmailGoalReset(AssetGoal *goal)
{
    goal->encrypted = 0;
    goal->signedEmail = 0;
    goal->PKIProtected = 0;
    goal->locked = 0;
    if (goal->emailComponents)
        IDSetClear(goal->emailComponents);
}

// Looks for a certificate of the recipient that the sender's roots validate, first from the
// recipient's own profiles and then from the card issuer. It also has effects: it may mark a
// computer with a problem and set the recipient's complaint. The two outputs let the sender's
// complaint tell no certificate from an unusable one.
int RecipientCertFind(PKIApp *senderProfile, AssetGoal *goal, int emailId, bool *usedCert, bool *selfSigned)
{
    *usedCert = *selfSigned = false;
    Asset *email = emailId >= 0 && emailId < Enterprise.totalAssets ? AssetGetById(emailId) : nullptr;
    AssetGoal *receiving = AssetGoalFindReceiver(goal);
    int receiverId = FirstUser(receiving);
    // A sending goal without a receiver was listed at load: no certificate.
    if (!email || email->computerId == INVALID_ID || receiverId < 0)
        return INVALID_ID;
    User *receiver = UserGetById(receiverId);
    IDSet *roots = senderProfile ? senderProfile->root : nullptr;
    IDSet *reachable = IDSetCreate(4);
    ComputerCollectReachable(email->computerId, reachable);
    int found = INVALID_ID;
    bool cardDevice = false, readerMissing = false;
    for (int i = 0; i < Size(reachable) && found == INVALID_ID; i++) {
        int id = IDSetGet(reachable, i);
        Computer *computer = LiveComputer(id);
        // Only workstations count, and only those where the recipient has an account and may work.
        if (!computer || ComputerIsServer(computer) || !ComputerHasLocalUser(computer, receiverId) ||
            !UserMayWorkAtComputer(receiver, id))
            continue;
        if (ComputerIdDeviceReadsCards(computer))
            cardDevice = true;
        PKIApp *profile = ComputerGetEmailProfile(id, receiverId, false);
        if (!profile)
            continue;
        // Seeing a certificate sets usedCert even if it fails to validate. A CA id equal to the
        // computer's own id means the machine signed its own certificate; this is reported only
        // when the sender's roots do not validate it.
        if (!profile->useCard && profile->myCA != INVALID_ID) {
            *usedCert = true;
            if (Validates(roots, profile->myCA))
                found = profile->myCA;
            else if (profile->myCA == id)
                *selfSigned = true;
        } else if (profile->useCard && !cardDevice) {
            // SmartcardReaderMissing reads this mark later to explain the recipient's trouble.
            ProblemMarkComputer(computer, ProblemHigh(0x2));
            readerMissing = true;
        }
    }
    IDSetDestroy(reachable);
    int issuer = ComputerFindCardIssuer();
    // The card issuer is a second choice, tried only after no profile gave a valid CA and when a
    // card reader was met. It must pass the same root validation.
    if (found == INVALID_ID && cardDevice && issuer != INVALID_ID) {
        *usedCert = true;
        if (Validates(roots, issuer))
            found = issuer;
    }
    // The missing reader is worth a complaint only if no other certificate was found.
    if (found == INVALID_ID && readerMissing)
        SetComplaint(receiver, "Maybe I should have a smartcard reader to match my email settings.");
    return found;
}

// Removes from the caller's set the workstations that cannot send as their profile demands.
// Returns false with the set emptied, or at once when the recipient has no account; a null set
// means only the account is checked.
bool EmailSendCheck(AssetGoal *goal, User *sender, IDSet *workstations)
{
    int email = AssetGoalSentEmail(goal);
    if (email == INVALID_ID)
        return true;
    Asset *asset = AssetGetById(email);
    if (asset && asset->computerId >= 0 && EmailRecipientAccountMissing(goal, asset->computerId)) {
        SetComplaint(sender, "Email recipient has no email account.");
        return false;
    }
    if (!workstations)
        return true;
    int senderId = UserGetId(sender);
    bool encryptWanted = false, signWanted = false, noMinter = false, certTried = false, selfSignedMet = false;
    bool usable = false;
    std::vector<int> good;
    int issuer = ComputerFindCardIssuer();
    for (int id : Backwards(workstations)) {
        if (!HasLocalAccount(id, senderId)) {
            IDSetRemove(workstations, id);
            continue;
        }
        PKIApp *profile = ComputerGetEmailProfile(id, senderId, false);
        bool trained = profile && Training(profile, senderId) > TRAINED;
        if (trained && Holds(profile->encryptGoals, goal)) {
            bool tried = false, selfSigned = false;
            int ca = RecipientCertFind(profile, goal, email, &tried, &selfSigned);
            certTried = certTried || tried;
            selfSignedMet = selfSignedMet || selfSigned;
            // Recorded before the outcome is known. A workstation that asks for encryption and
            // fails still makes the list non-empty, so the narrowing below drops workstations
            // whose profile asks for no protection.
            good.push_back(id);
            if (ca == INVALID_ID) {
                encryptWanted = true;
                IDSetRemove(workstations, id);
                continue;
            }
        }
        if (trained && Holds(profile->signGoals, goal)) {
            // Signing by card needs a card issuer, signing by key needs a CA in the profile.
            // Either lack removes the workstation, but only the first leads to the complaint about
            // a card minter.
            if (profile->useCard && issuer == INVALID_ID) {
                signWanted = noMinter = true;
                IDSetRemove(workstations, id);
                continue;
            }
            if (!profile->useCard && profile->myCA == INVALID_ID) {
                signWanted = true;
                IDSetRemove(workstations, id);
                continue;
            }
            good.push_back(id);
        }
        usable = true;
    }
    if (!IDSetIsEmpty(workstations)) {
        // Workstations that encrypt or sign this goal are preferred to those that merely can send
        // it.
        NarrowTo(workstations, good);
        return true;
    }
    // Encryption trouble is told before signing trouble. Without any certificate met, the
    // recipient has none; with a self-signed one, that is named; otherwise a root is presumed
    // missing.
    if (encryptWanted && !usable) {
        SetComplaint(sender, !certTried      ? "The recipient of this sensitive email has no PKI certificate."
                             : selfSignedMet ? "I should encrypt this email, but I should not use a public key from a "
                                               "self-signed certificate."
                                             : "I should encrypt this email, but no workstation can validate the "
                                               "recipient's certificate.  Is a root installed?");
    } else if (signWanted) {
        SetComplaint(sender, noMinter ? "My email client is configured to sign using a smartcard, but I have no card.  "
                                        "Is there a card minter?"
                                      : "I should sign this email, but I don't have access to the key I need.");
    }
    // If every workstation went for lack of an account, no complaint is set here.
    return false;
}

// Uses only the user; the goal and the set do not matter. It rests on the mark that
// RecipientCertFind leaves on the user's own computer.
bool SmartcardReaderMissing(AssetGoal *, User *user, IDSet *)
{
    Computer *own = user ? LiveComputer(user->computer) : nullptr;
    if (!own || !(own->problemFlags & ProblemHigh(0x2)))
        return false;
    SetComplaint(user, "Maybe I should have a smartcard reader to match my email settings.");
    return true;
}

// Narrows the set to workstations that can decrypt the e-mail and authenticate it as their profile
// demands. Only a sender who failed the goal gives false; otherwise the caller must look at the
// set, as an empty one means failure.
bool EmailReceiveCheck(AssetGoal *goal, User *receiver, IDSet *workstations)
{
    AssetGoal *sending = AssetGoalFindSender(goal);
    if (!sending)
        return true;
    int senderId = FirstUser(sending);
    // The sender must have been checked first, since this reads the sender's failed goals. An
    // earlier complaint of the receiver is kept.
    if (UserFailed(sending, senderId)) {
        if (!receiver->complaint[0] && !SmartcardReaderMissing(goal, receiver, workstations))
            snprintf(receiver->complaint, sizeof receiver->complaint, "%s can't send the email.",
                     UserGetById(senderId)->Name);
        return false;
    }
    if (!workstations)
        return true;
    int receiverId = UserGetId(receiver);
    // True for encrypted mail in general, whether or not a card is involved.
    bool cardEncrypted = sending->PKIProtected && sending->encrypted;
    bool validationWanted = false, wrongCard = false, decryptFailed = false;
    std::vector<int> good;
    int issuer = ComputerFindCardIssuer();
    for (int id : Backwards(workstations)) {
        PKIApp *profile = ComputerGetEmailProfile(id, receiverId, false);
        bool trained = profile && Training(profile, receiverId) > TRAINED;
        bool validates = trained && Holds(profile->signGoals, goal);
        bool selfOK = trained && Holds(profile->selfOKGoals, goal);
        bool decrypts = true;
        if (cardEncrypted) {
            // Without a profile there is no key. A key profile must hold the very CA the mail was
            // encrypted for; a card profile needs a reader at this computer and the issuer must be
            // that CA.
            if (!profile) {
                decrypts = false;
            } else if (!profile->useCard) {
                decrypts = profile->myCA == sending->EmailEncryptCA;
            } else {
                Computer *computer = LiveComputer(id);
                decrypts = computer && ComputerIdDeviceReadsCards(computer) && issuer == sending->EmailEncryptCA;
                if (!decrypts)
                    wrongCard = true;
            }
            if (!decrypts)
                decryptFailed = true;
        }
        if (validates || selfOK) {
            validationWanted = true;
            // Unsigned mail fails in both cases. A signer the roots do not validate is forgiven
            // only when the goal is in selfOKGoals alone; if it is in signGoals too, the stricter
            // rule applies.
            bool fails = !sending->PKIProtected || !sending->signedEmail ||
                         (!Validates(profile->root, sending->EmailSignCA) && (!selfOK || validates));
            // Kept as preferred even if it fails, so once one workstation demands authentication,
            // the narrowing drops those that do not.
            good.push_back(id);
            if (fails || !decrypts)
                IDSetRemove(workstations, id);
        } else if (!decrypts) {
            // This profile asks for no authentication, so only decryption can rule the workstation
            // out.
            IDSetRemove(workstations, id);
        }
    }
    if (!IDSetIsEmpty(workstations)) {
        NarrowTo(workstations, good);
        return true;
    }
    // The emptied set carries the failure; the answer stays yes.
    if (cardEncrypted && decryptFailed) {
        // Unreadable mail is explained first; the signature matters only when decryption was not
        // the trouble.
        SetComplaint(receiver, !wrongCard ? "This email is jibberish!  Is it encrypted?"
                                          : "The workstation is configured to decrypt the email using a smart card, "
                                            "but I don't have one.  Is there a card minter?");
    } else if (validationWanted) {
        // A signing CA equal to the sender's workstation means a self-signed certificate, which
        // gets its own text. Other signed mail points to a missing root, and unsigned mail to a
        // possible fraud.
        SetComplaint(receiver,
                     sending->signedEmail && sending->EmailSignCA == sending->EmailWorkstation &&
                             sending->EmailSignCA != INVALID_ID
                         ? "The sender's certificate is self-signed, and I need to authenticate the signing "
                           "certificate via an installed root."
                     : sending->signedEmail ? "I don't have a root to validate this email signer's public key!"
                                            : "The sender did not sign this email.  It could have come from a fraud.");
    }
    return true;
}

// Encryption guards reading and a validated signature guards modifying. Both sides must have a
// goal for the e-mail, and an asset being moved is not protected. Reasons are added to the
// caller's words with or, so the caller must clear them first.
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
    // A negative level asks for the asset's own motive value for this user and mode. The result
    // may still be negative, which the branches below allow for.
    if (level < 0)
        level = AssetGetMotiveValue(asset, userId, mode);
    bool protectedMail = false;
    if (mode == READ_BIT) {
        // The lock of an earlier answer is no shortcut: every attack is
        // measured against its own level.
        if (sending->PKIProtected && sending->encrypted) {
            // Reading is judged by the sender's roots, because the sender relied on them to choose
            // the recipient's key. Modifying is judged further down by the receiver's roots, which
            // validate the signature.
            protectedMail = ChainHolds(sending->emailComponents, level, words);
            // For a card attack the issuer must also be the CA the receiver decrypts with,
            // otherwise the chain's strength does not count.
            if (protectedMail && useCard)
                protectedMail = cardIssuer == receiving->EmailEncryptCA;
        } else {
            words[1] |= REASON_HIGH_NOT_PROTECTED;
        }
    } else if (sending->signedEmail && sending->PKIProtected) {
        if (receiving->PKIProtected && receiving->signedEmail) {
            protectedMail = ChainHolds(receiving->emailComponents, level, words);
        } else if (receiving->PKIProtected && receiving->selfSignedAccepted) {
            // An accepted self-signed certificate proves no signer, so it protects only against a
            // level below zero. Level 0 already breaks it.
            words[1] |= REASON_HIGH_SELF_SIGNED;
            protectedMail = level < 0;
        } else {
            // A receiver who has already failed the goal does not get the missing validation as a
            // further reason.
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
        // Set on success and not cleared on failure; EmailGoalReset is what takes the locks away.
        sending->locked = 1;
        receiving->locked = 1;
    }
    return protectedMail;
}

namespace {

// The other side of an e-mail goal: the sender of a receiving goal, the
// receiver of a sending one.
AssetGoal *OtherParty(AssetGoal *goal)
{
    // The received e-mail is asked first, so a goal that has both kinds is treated as a receiver.
    if (AssetGoalReceivedEmail(goal) != INVALID_ID)
        return AssetGoalFindSender(goal);
    if (AssetGoalSentEmail(goal) != INVALID_ID)
        return AssetGoalFindReceiver(goal);
    return nullptr;
}

} // namespace

// Gives an e-mail goal read access to the revocation list of the other party's domain, since it is
// the other party's certificate that needs checking. Does nothing for other goals or when no list
// is found.
void EmailGoalAddCRL(AssetGoal *goal)
{
    if (!goal || !AssetGoalIsEmailGoal(goal))
        return;
    // A goal without its other side was listed at load; it has no CRL.
    int userId = FirstUser(OtherParty(goal));
    if (userId < 0 || userId >= Enterprise.totalUsers)
        return;
    int crl = CRLAssetFind(UserGetDomain(UserGetById(userId)));
    // The membership test makes repeated calls harmless: the list is not added twice.
    if (crl == INVALID_ID || (goal->assetSet && IDSetIsMember(goal->assetSet, crl)))
        return;
    AssetGoalAddAsset(goal, crl);
    AssetGoalAddFiltered(goal, crl, CRL_SOFTWARE_TYPE);
    AssetGoalSetAccessMode(goal, crl, READ_BIT, false);
}

// Removes every CRL asset of the goal, not only one added by EmailGoalAddCRL. The ids are copied
// first because each removal may change the asset set.
void EmailGoalDropCRL(AssetGoal *goal)
{
    if (!goal)
        return;
    for (int id : Backwards(goal->assetSet)) {
        Asset *asset = id >= 0 && id < Enterprise.totalAssets ? AssetGetById(id) : nullptr;
        if (asset && asset->CRL)
            AssetGoalRemoveAsset(goal, id);
    }
}

namespace {

// An empty text stands for a missing computer, so the event gets no null name.
const char *ComponentName(int id)
{
    Computer *computer = LiveComputer(id);
    return computer ? computer->name : "";
}

// An index past the end and a goal that is not found both give an empty text, which lets the main
// event ask for member 0 of an empty set.
const char *GoalName(IDSet *set, int i)
{
    if (Size(set) <= i)
        return "";
    AssetGoal *goal = AssetGoalGetById(IDSetGet(set, i));
    return goal ? goal->name : "";
}

// Fills what all e-mail events share: type 49, the component and the user. The code tells the main
// event, 0, from those for further members.
LogEvent EmailEvent(int code, const char *component, const char *user)
{
    LogEvent e;
    e.type = 49;
    e.code = code;
    ClearLogEvent(&e);
    e.texts[0] = component;
    e.texts[1] = user;
    return e;
}

} // namespace

// Writes the settings as one main event with the first member of each set, then one event for each
// member after it. Three roots and one signing goal give three events: the main one and two with
// code 58.
void EmailEventLog(PKIApp *profile, int componentId)
{
    if (!profile)
        return;
    const char *component = ComponentName(componentId);
    const char *user = profile->User >= 0 && profile->User < Enterprise.totalUsers ? UserGetById(profile->User)->Name
                                                                                   : "";
    LogEvent e = EmailEvent(0, component, user);
    e.texts[2] = AuthLevelToName(profile->measuredBoot);
    e.texts[3] = profile->myCA != INVALID_ID ? ComponentName(profile->myCA) : "";
    e.values[0] = profile->index;
    e.texts[4] = profile->useCard ? "useCard" : "";
    e.texts[5] = Size(profile->root) > 0 ? ComponentName(IDSetGet(profile->root, 0)) : "";
    e.texts[6] = GoalName(profile->signGoals, 0);
    e.texts[7] = GoalName(profile->selfOKGoals, 0);
    e.texts[8] = GoalName(profile->encryptGoals, 0);
    e.texts[9] = GoalName(profile->crlGoals, 0);
    LogGameEvent(&e);
    // Roots have their own loop because their ids name computers, while the sets below hold goals.
    for (int i = 1; i < Size(profile->root); i++) {
        LogEvent r = EmailEvent(58, component, user);
        r.texts[5] = ComponentName(IDSetGet(profile->root, i));
        LogGameEvent(&r);
    }
    // Pairs each goal set with its event code. The order of the rows is the order in the log, so
    // 60 comes before 59.
    struct {
        IDSet *set;
        int code;
    } further[] = {{profile->encryptGoals, 60}, {profile->signGoals, 59}, {profile->selfOKGoals, 61},
                   {profile->crlGoals, 62}};
    for (const auto &f : further)
        for (int i = 1; i < Size(f.set); i++) {
            LogEvent g = EmailEvent(f.code, component, user);
            g.texts[5] = GoalName(f.set, i);
            LogGameEvent(&g);
        }
}
