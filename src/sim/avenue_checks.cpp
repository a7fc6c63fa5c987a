// The entry tests of the attack avenues on one component: boot media,
// self-administration, passwords, locks and policies, ID devices, and the
// theft of another user's credentials.
#include "sim/avenue_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/os.h"
#include "model/pki_records.h"
#include "model/ssl_tls.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "model/zones.h"
#include "model/problem_marks.h"
#include "scenario/organization_options.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/it_workload.h"
#include "sim/malware_caches.h"
#include "sim/user_goals.h"

namespace {

// A null buffer or a size of 0 means the caller wants just the verdict, so nothing is written. The
// message replaces what the buffer held and is cut to fit, while Append below adds to it.
void Put(char *text, size_t size, const char *message)
{
    if (text && size)
        snprintf(text, size, "%s", message);
}

// A null component counts as lacking the setting. Tests that look for a missing protection
// therefore succeed on null: WeakPassword(nullptr, ...) is true.
bool Has(Computer *c, const char *keyword) { return c && ComputerHasSetting(c, keyword); }

// The training that decides: the given user's, else the component's users'.
int TrainingOf(Computer *c, int userId)
{
    // A negative id, or the id of a user who does not exist, falls through to the training of the
    // component's users, so callers without a particular user pass INVALID_ID.
    if (userId >= 0) {
        User *user = UserGetById(userId);
        if (user && user->exists)
            return user->InitialTraining;
    }
    return ComputerGetUsersTrainingEx(c, 0);
}

// The authentication server that the component uses, none when none.
Computer *UsedAuthServer(Computer *c)
{
    // A server that is set but not reachable counts as none, so its password settings can neither
    // help nor harm the component at that moment.
    if (!c || c->authServer == INVALID_ID || !c->authServerReachable)
        return nullptr;
    Computer *server = ComputerGetById(c->authServer);
    return server && server->exists ? server : nullptr;
}

void Append(char *text, size_t size, const char *message)
{
    if (!text || !size)
        return;
    // The search stops at size - 1, which leaves at least one byte for the terminator even if the
    // buffer came in without one. With size 8 and no terminator, used is 7 and snprintf writes
    // just the closing zero.
    size_t used = strnlen(text, size - 1);
    snprintf(text + used, size - used, "%s", message);
}

// Brings a component's protection into 0 to 1000 before ComputerBreakIn compares it with the
// strengths of the operating system.
int Clamp1000(int v) { return v < 0 ? 0 : v > 1000 ? 1000 : v; }

}  // namespace

int ITRatio()
{
    // A workload below 1 counts as 1, which keeps the division below from dividing by zero. The
    // result is a whole percentage, rounded toward zero: strength 30 against workload 40 gives 75.
    int workload = ITWorkload > 1 ? ITWorkload : 1;
    return ITStaffStrength * 100 / workload;
}

// Weak means that no password length is set and no one-time token is used. A short password is not
// weak in this sense; PasswordGuess deals with it. The text is left as it was when the result is
// false.
bool WeakPassword(Computer *c, char *text, size_t size)
{
    if (Has(c, "PasswordLength:Long") || Has(c, "PasswordLength:Medium") || Has(c, "PasswordLength:Short") ||
        Has(c, "UseOneTimePasswordToken:"))
        return false;
    Put(text, size, "no password was required.");
    return true;
}

bool WrittenPassword(Computer *c, char *text, size_t size)
{
    if (Has(c, "WriteDownPasswords:")) {
        Put(text, size, "password was written on post-it beneath keyboard.");
        return true;
    }
    if (TrainingOf(c, INVALID_ID) < 60)
        Put(text, size, "poorly trained user lost the memo on writing passwords on post-its.");
    return false;
}

// A missing password succeeds at once. After that the character set decides, and a one-time token
// defeats both remaining guesses. Without LanPWHash, "PasswordCharacterSet:Any" has to come with a
// short length; with it, the length no longer matters, so a long password of that set falls too.
// With strict set, passwords written down do not count.
bool PasswordGuess(Computer *c, bool strict, char *text, size_t size)
{
    if (WeakPassword(c, text, size))
        return true;
    bool token = Has(c, "UseOneTimePasswordToken:");
    bool anySet = Has(c, "PasswordCharacterSet:Any");
    if (!LanPWHash) {
        if (Has(c, "PasswordLength:Short") && anySet && !token) {
            Put(text, size, "a short simple password was guessed.");
            return true;
        }
    } else if (anySet && !token) {
        Put(text, size, "password hash sniffed on LAN and cracked.");
        return true;
    }
    return !strict && WrittenPassword(c, text, size);
}

// True means that the attacker finds the session open. The user's habit protects from training 60
// up, the automatic lock from an ITRatio of 71 up, and either one is enough. With both set,
// training 50 and ratio 80 hold, but training 50 and ratio 70 fail with the message about the
// untrained user.
bool UnlockedWorkstation(Computer *c, int userId, char *text, size_t size)
{
    int training = TrainingOf(c, userId);
    bool lockOrLogoff = Has(c, "LockorLogoff:");
    bool automatic = Has(c, "AutomaticLockLogout:");
    if (lockOrLogoff && training >= 60)
        return false;
    if (automatic && ITRatio() > 70)
        return false;
    if (lockOrLogoff)
        Put(text, size,
            "the untrained user walked away without locking the computer.  Train the user, or configure the "
            "workstation to automatiacally lock if unattended.");
    else if (automatic)
        Put(text, size, "no tech support to manage configuration of workstations to lock when unattended.");
    else
        Put(text, size, "user walked away from workstation without locking it.");
    return true;
}

bool PolicyViolation(Computer *c, int userId, bool strict, char *text, size_t size)
{
    // Training splits into three bands. Above 95 nothing is violated; from 60 to 95 just a
    // guessable password counts; at 59 or below the policy itself is broken as well, unless it is
    // enforced with enough support.
    int training = TrainingOf(c, userId);
    if (training <= 95 && PasswordGuess(c, strict, text, size))
        return true;
    if (training > 59)
        return false;
    if (Has(c, "EnforcePasswordPolicy:")) {
        // Enforcement needs staff behind it: with training 50, a ratio of 40 keeps the policy
        // standing and a ratio of 39 lets it fail.
        if (ITRatio() > 39)
            return false;
        Put(text, size, "Lacking IT support and poorly trained users.");
        return true;
    }
    Put(text, size,
        "the untrained user thinks policies are like serving suggestions and the computer is not configured to "
        "enforce the password policy.");
    return true;
}

// Repeats WeakPassword on the authentication server when the component itself passes, so one weak
// place of the two is enough. The unnamed user id plays no part in the result.
bool WeakPasswordEx(Computer *computer, int, char *text, int textSize)
{
    char message[512] = "";
    bool weak = WeakPassword(computer, message, sizeof message);
    if (!weak)
        if (Computer *server = UsedAuthServer(computer))
            weak = WeakPassword(server, message, sizeof message);
    // The caller's text is emptied even when nothing was found, so no sentence from an earlier
    // check survives.
    if (text && textSize > 0) {
        text[0] = '\0';
        if (weak)
            Append(text, (size_t)textSize, message);
    }
    return weak;
}

bool PolicyViolationEx(Computer *computer, int userId, bool strict, char *text, int textSize)
{
    char message[512] = "";
    bool violated = PolicyViolation(computer, userId, strict, message, sizeof message);
    if (!violated)
        if (Computer *server = UsedAuthServer(computer))
            violated = PolicyViolation(server, userId, strict, message, sizeof message);
    // The local message can hold a sentence although the check came out false, since
    // WrittenPassword may write one and still return false. It is therefore handed on just when a
    // violation was found.
    if (text && textSize > 0) {
        text[0] = '\0';
        if (violated)
            Append(text, (size_t)textSize, message);
    }
    return violated;
}

// Asks whether taking over a local user's identity would be enough: one local user with the right
// in this mode makes it true. Negative ids in the set are skipped.
bool LocalUserHasAssetRight(Computer *computer, int assetId, int mode)
{
    if (!computer || !computer->localUsers)
        return false;
    int id = ComputerGetId(computer);
    for (int i = 0; i < IDSetSize(computer->localUsers); i++) {
        int user = IDSetGet(computer->localUsers, i);
        if (user >= 0 && UserHasAssetRight(user, id, assetId, mode))
            return true;
    }
    return false;
}

// Returns 0 for no usable device, 1 for a device that holds and -1 for one that was beaten. The
// callers' test "device != 1" thus treats a missing device like a beaten one. The text is left
// alone on 0, emptied on 1 and filled with the cause on -1.
int IdDeviceCheck(int userId, Computer *c, int level, char *text, size_t size)
{
    if (!c || c->attachedIdDevice == INVALID_ID)
        return 0;
    Computer *device = c->attachedIdDevice >= 0 ? ComputerGetById(c->attachedIdDevice) : nullptr;
    if (!device || !device->exists)
        return 0;
    const char *message = "";
    int result = 1;
    // Loose browser settings on the device itself beat it from level 20 on, before its operating
    // system is looked at.
    if (level >= 20 && ComputerHasSetting(device, "BrowserSettings:Loose")) {
        message = "Weak ID Device was fooled.";
        result = -1;
    } else {
        OSRow *os = ComputerGetOS(device);
        // The stronger of the two mechanisms counts, and a device without an operating system has
        // strength 0. With strengths 0 and 300, level 300 is still withstood and level 301 is not.
        // The tests by kind below are reached just when this one held.
        int strength = os ? std::max(os->macStrength, os->dacStrength) : 0;
        int kind = ComputerGetIdDeviceKind(device);
        if (strength < level) {
            message = "ID Device O/S was beaten.";
            result = -1;
        } else if (kind == 5 && level > 20) {
            // The mark goes on the component the device is attached to, not on the device.
            ProblemMarkComputer(c, 0x400);
            message = "Card stripe was easily forged.";
            result = -1;
        } else if (kind == 8 && level > 30 && TrainingOf(c, userId) < 80) {
            message = "Inadequate training led to user leaving card on the desk.";
            result = -1;
        }
    }
    Put(text, size, message);
    return result;
}

// Works in two stages: first a way onto the component, then, if an asset is named and the way was
// a login, a way from that login to the asset. Reasons, note and entry note are written after both
// stages succeed, so a false result leaves them untouched. The reasons pointer must not be null,
// while the note may be.
bool ComputerBreakIn(Computer *c, int level, int assetId, int mode, User *user, uint64_t *reasons, char *note,
                     size_t size)
{
    OSRow *os = c ? ComputerGetOS(c) : nullptr;
    if (!os)
        return false;
    int cid = ComputerGetId(c);
    int userId = user ? UserGetId(user) : INVALID_ID;
    std::string noteText = note ? note : "";
    std::string step;
    uint64_t bits = 0;
    enum { NONE, BOOT, ADMIN, CREDENTIALS, LOCAL_LOGIN } how = NONE;
    char buffer[1024];

    // Booting needs level 51 or more and an operating system under its threshold: macStrength 400
    // with labels, dacStrength 900 without. At level 60 an unlabelled system of 800 is booted and
    // one of 900 is not. BOOT and ADMIN both skip the asset stage below.
    if (level > 50 && ((os->supportsLabels && os->macStrength < 400) || (!os->supportsLabels && os->dacStrength < 900))) {
        bits |= 0x100000;
        snprintf(buffer, sizeof buffer, "%s was booted using the attacker's boot media. ", c->name);
        noteText = buffer;
        how = BOOT;
    } else if (user && ComputerHasSetting(c, "SelfAdminister:") && ComputerHasLocalUser(c, userId)) {
        // The constant is 64 bits wide because the shift moves it into the upper half of the
        // reasons, to bit 40; a 32-bit value could not be shifted that far.
        bits |= 0x100ull << 32;
        snprintf(buffer, sizeof buffer, " %s has admin access to %s.", user->Name, c->name);
        step = buffer;
        how = ADMIN;
    } else {
        char scratch[256];
        int device = IdDeviceCheck(INVALID_ID, c, level, scratch, sizeof scratch);
        char message[512] = "";
        bool weak = WeakPasswordEx(c, userId, message, sizeof message);
        // The order matters for the asset stage. A weak password yields CREDENTIALS, under which
        // another local user's rights to the asset count, while a plain LOCAL_LOGIN has to beat
        // the operating system. Below level 21 a weak password is passed over, but a user who may
        // log in locally still gets in.
        if (weak && device != 1 && level >= 21) {
            bits |= 0x2;
            step = message;
            how = CREDENTIALS;
        } else if (!(weak && device == 1) && device != 1 && user && UserCanLogInLocally(user, cid)) {
            step = " access to the computer was permitted.";
            bits |= 0x200000;
            how = LOCAL_LOGIN;
        } else if (UnlockedWorkstation(c, INVALID_ID, message, sizeof message) && level > 25) {
            bits |= 0x80000;
            step = message;
            how = CREDENTIALS;
        } else if (device != 1 && level >= 30 && PolicyViolationEx(c, INVALID_ID, false, message, sizeof message)) {
            bits |= 0x8;
            step = message;
            how = CREDENTIALS;
        } else {
            return false;
        }
    }

    // Being logged in is not yet having the asset. A negative assetId asks just about access to
    // the component, and the login is then enough.
    if (assetId >= 0 && (how == CREDENTIALS || how == LOCAL_LOGIN)) {
        Asset *asset = AssetGetById(assetId);
        if (how == CREDENTIALS && LocalUserHasAssetRight(c, assetId, mode)) {
            noteText = "Another user's ID was assumed, and that user had access to the asset. ";
        } else {
            // The weakest of three strengths decides, with the set chosen by whether the system
            // supports labels. For macStrength 500, a component protection of 1200 (clamped to
            // 1000) and an operating system protection of 300, the lowest is 300: level 301 roots
            // the component, level 300 does not.
            int lowest = os->supportsLabels ? std::min({os->macStrength, Clamp1000(c->protection[4]), os->protection[4]})
                                            : std::min({os->dacStrength, Clamp1000(c->protection[3]), os->protection[3]});
            if (lowest < level) {
                bits |= 0x1000;
                snprintf(buffer, sizeof buffer, "The operating system had a flaw that let the attacker root %s.",
                         c->name);
                noteText = buffer;
            } else if (level >= 51 && TrojanCheck(c, level, false)) {
                bits |= 0x200;
                snprintf(buffer, sizeof buffer,
                         (mode & 2) ? "Malicious software modified %s using instructions provided by the attacker. "
                                    : "Malicious software put %s into a location accessible to the attacker. ",
                         asset ? asset->name : "");
                noteText = buffer;
            } else {
                return false;
            }
        }
    }

    *reasons |= bits;
    // Step is empty after a boot, whose sentence is already complete in noteText. Otherwise the
    // explanation is joined to the caller's earlier note, or to the sentence about the asset that
    // replaced it.
    if (!step.empty()) {
        std::string joined = noteText + "  Access to " + c->name + " was achieved because " + step + " ";
        noteText = joined;
    }
    if (note && size)
        snprintf(note, size, "%s", noteText.c_str());
    // The component keeps the full text even when the caller passed no note buffer or one too
    // small for it.
    ComputerSetEntryNote(cid, noteText.c_str());
    return true;
}

// Whether a password of the entry user on the stone can be sniffed: the
// target asks no one-time token, and the last goal check had the user
// type a password for the asset.
static bool PasswordSniffable(Computer *target, int entryId, int assetId)
{
    return !Has(target, "UseOneTimePasswordToken:") && !GoalCheckSetAside(entryId, assetId);
}

// Whether the keys of the entry user on the stone may be taken: a public
// workstation offsite without local authentication, or a stone of the
// attacker's domain used from another domain.
static bool DomainStealable(Computer *stone, User *entry, int level)
{
    if (level < 30)
        return false;
    Zone *zone = stone->zone != INVALID_ID ? ZoneGetById(stone->zone) : nullptr;
    if (zone && !ComputerIsServer(stone) && ZoneIsOffsite(zone) && ZoneAdmitsPublic(zone) &&
        !Has(stone, "LocalAuthentication:"))
        return true;
    // The check for a domain of 0 or more comes first, so a stone without a domain is not mistaken
    // for one of the attacker's.
    return stone->domain >= 0 && UserGetDomain(entry) != stone->domain && DomainIsAttacker(stone->domain);
}

namespace {

// How the entry user's client stands with the TLS server of the goal.
struct TLSSituation {
    int type = INVALID_ID;         // the goal's filtered TLS server type, INVALID_ID none
    bool validClient = false;      // the client meets the server's TLS (its key on a card)
    bool bogus = false;            // a weak or cross-certified CA lets a bogus certificate pass
    uint64_t flags = 0;            // the CA's problem flags behind the bogus certificate
    std::string text;              // the sentence of the bogus certificate
};

// The first server type in the set that the goal uses is the one examined; later matches are
// ignored. Without a match the defaults stand: no type, no valid client, nothing bogus.
TLSSituation GoalTLSSituation(AssetGoal *goal, int assetId, int entryId, int stoneId, User *attacker, int level)
{
    TLSSituation out;
    for (int i = 0; Enterprise.tlsServerTypes && i < IDSetSize(Enterprise.tlsServerTypes); i++) {
        int type = IDSetGet(Enterprise.tlsServerTypes, i);
        // SSH secures the remote tools (Telnet, FTP, Database).
        bool uses = type == 6 ? AssetGoalUsesService(goal, 4) || AssetGoalUsesService(goal, 5) ||
                                    AssetGoalUsesService(goal, 8)
                              : AssetGoalUsesService(goal, type);
        if (uses) {
            out.type = type;
            break;
        }
    }
    if (out.type == INVALID_ID)
        return out;
    out.validClient = ClientMeetsServerTLS(assetId, entryId, stoneId, out.type);
    bool needsAuth = false, requiresTLS = false, accepted = false, cross = false, weak = false;
    uint32_t flags[2] = {0, 0};
    int ca = INVALID_ID, strength = 1000;
    char scratch[256] = "";
    TLSCheckCrossDomain(assetId, entryId, level, out.type, &needsAuth, &requiresTLS, &accepted, &cross, &weak, flags,
                        &ca, &strength, scratch, sizeof scratch);
    // A weak or cross-certified authority is not enough by itself; the check must also have left
    // accepted false.
    out.bogus = (weak || cross) && !accepted;
    if (!out.bogus)
        return out;
    // The second word fills the upper 32 bits and is widened before the shift. The words 0x2 and
    // 0x100 become 0x10000000002.
    out.flags = flags[0] | ((uint64_t)flags[1] << 32);
    Computer *caComputer = ca >= 0 ? ComputerGetById(ca) : nullptr;
    const char *protocol = SoftwareTypeGetName(SoftwareTypeSecureVariant(out.type));
    char text[512];
    snprintf(text, sizeof text, "%s issued a bogus certificate and %s used it for the TLS protocol %s. ",
             caComputer ? caComputer->name : "", attacker ? attacker->Name : "Attacker", protocol ? protocol : "");
    out.text = text;
    return out;
}

}  // namespace

// Goes through the recorded uses of the stone and takes the first whose user can be impersonated
// toward the asset in the wanted mode. The reasons pointer must not be null. It gathers the
// stone's problem flags for each use examined, even if no way in is found, so a caller who needs
// the old value on failure passes a copy. The victim is written on success alone.
bool CredentialTheft(User *attacker, uint64_t *reasons, Asset *asset, Computer *stone, Computer *target, int level,
                     int mode, int *victimOut)
{
    if (!stone || !target || !asset)
        return false;
    int stoneId = ComputerGetId(stone);
    int assetId = AssetGetId(asset);
    for (int i = 0; i < stone->usageCount; i++) {
        const ComputerUsage &usage = stone->usageEntries[i];
        AssetGoal *goal = AssetGoalGetById(usage.goalId);
        User *entry = usage.userId >= 0 && usage.userId < Enterprise.totalUsers ? UserGetById(usage.userId) : nullptr;
        if (!goal || !entry || !entry->exists || !IDSetIsMember(goal->assetSet, assetId))
            continue;
        // One shared mode bit is enough: a goal with access mode 2 still serves a wanted mode of
        // 3.
        if (!(AssetGoalGetAccessMode(goal, assetId) & mode))
            continue;
        int entryId = usage.userId;
        // 1. The TLS situation of the entry user on the goal's service.
        TLSSituation tls = GoalTLSSituation(goal, assetId, entryId, stoneId, attacker, level);
        // 2. The ID device, where a login needs it.
        bool local = ComputerHasLocalUser(stone, entryId);
        bool admits = ComputerProfileAdmitsUser(stone, entryId);
        // Stays 0 when no login calls for the device. That does not block the ways below that ask
        // for "device != 1", but it does not satisfy the first one, which needs a device actually
        // beaten (-1).
        int device = 0;
        char scratch[256];
        if (((Has(stone, "UseBiometrics:") || Has(stone, "UseSmartcard:")) && local) || tls.validClient ||
            (!local && admits))
            device = IdDeviceCheck(entryId, stone, level, scratch, sizeof scratch);
        // 3. The first way in that holds.
        RouteFlagsRead(stone);
        *reasons |= stone->problemFlags;
        // The pointer how may point into this buffer, so its text must not change between the
        // choice of a way and the building of the note.
        char message[512] = "";
        uint64_t bits = 0;
        const char *how = nullptr;
        if (admits && ComputerIdDeviceReadsCards(stone) && level > 20 && device == -1) {
            how = "the workstation authorization profile was satisfied.";
            bits = 0x10;
            ProblemMarkComputer(stone, 0x10);
        } else if (level >= 21 && device != 1 && WeakPasswordEx(stone, entryId, message, sizeof message)) {
            how = message;
            bits = 0x2;
        } else if (level > 30 && device != 1 && PolicyViolationEx(stone, entryId, false, message, sizeof message)) {
            how = message;
            bits = 0x8;
        } else if (level > 20 && device != 1 && UnlockedWorkstation(stone, entryId, message, sizeof message)) {
            how = message;
            bits = 0x80000;
        } else {
            // The client's TLS key (the entry requires TLS, that is client
            // certificates, and no password), then the sniffer.
            SSLAssetEntry *ssl = SSLAssetFind(tls.type != INVALID_ID ? tls.type : 0, assetId);
            bool clientKey = ssl && ssl->requiresTLS;
            // Without an SSL entry for the asset a password is assumed, so the sniffer stays
            // possible and the route by the key alone is closed.
            bool password = !ssl || ssl->userAuthentication;
            bool stealable = DomainStealable(stone, entry, level);
            // The key alone opens the target just when the entry asks for no user authentication
            // and the client does not meet the server's TLS. Where a password is needed too, the
            // sniffer below must succeed, and its sentence then mentions the stolen key as well.
            if (stealable && clientKey && !ssl->userAuthentication &&
                !(tls.type != INVALID_ID ? tls.validClient : ClientMeetsServerTLS(assetId, entryId, stoneId, 0))) {
                how = "the TLS private key was read from the client application. ";
            } else if (password && PasswordSniffable(target, entryId, assetId)) {
                snprintf(message, sizeof message, "%sa password sniffer captured the password. ",
                         stealable && clientKey ? "the private key was read from the client & " : "");
                how = message;
                bits = 0x1;
                ProblemMarkComputer(stone, 0x1);
            }
        }
        if (!how)
            continue;
        *reasons |= bits;
        // The flags of the bogus certificate count just together with a way in; alone they do not
        // let the attacker through.
        if (tls.bogus)
            *reasons |= tls.flags;
        std::string note = tls.bogus ? tls.text + how : std::string(how);
        ComputerSetEntryNote(stoneId, note.c_str());
        // 4. The target is entered as the entry user.
        ProblemMarkComputer(target, 0x8001b);
        // If the stone is itself the target, it keeps the more precise note set just above.
        if (target != stone) {
            char assumed[256];
            snprintf(assumed, sizeof assumed, "accessed by assuming the id of %s.", entry->Name);
            ComputerSetEntryNote(ComputerGetId(target), assumed);
        }
        if (victimOut)
            *victimOut = entryId;
        return true;
    }
    return false;
}
