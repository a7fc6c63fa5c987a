// The e-mail client dialog's files: the start file of a user's e-mail
// client profile with its companion and certificate documents, and the
// finish file read back into the profile.
#include <cstring>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/user.h"
#include "base/event_log.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "shell/exchange_paths.h"
#include "shell/shell_utils_text.h"
#include "sim/email_goal_profiles.h"

namespace {

// Carries a user's e-mail client profile to the dialog and back. The writer fills two files side
// by side, the profile itself and the choices the dialog may offer, and then has the certificate
// documents written. The reader refuses a bad answer before touching the profile, then resets the
// profile, rebuilds it element by element and books the new certificates last. Goals and computers
// travel as names, so reading has to turn them back into ids.
void GoalLines(FILE *file, const char *tag, IDSet *goals)
{
    for (int i = 0; i < IDSetSize(goals); i++)
        fprintf(file, "\t<%s>%s</%s>\n", tag, GoalNameOf(IDSetGet(goals, i)), tag);
}

// Writes the goals for which this user has e-mail to send or to receive, one direction per call.
// Usages with a target of zero or less, with a goal id out of range or with a goal that no longer
// exists are passed over. A null user writes nothing, because the loop condition tests it.
void EmailGoalLines(FILE *file, User *user, bool sending)
{
    for (int i = 0; user && i < user->assetUsageCount; i++) {
        const UserAssetUsage *usage = &user->assetUsages[i];
        if (usage->TargetUsage <= 0 || usage->goalId < 0 || usage->goalId >= Enterprise.totalAssetGoals)
            continue;
        AssetGoal *goal = AssetGoalGetById(usage->goalId);
        if (!goal || !goal->exists)
            continue;
        // The result serves only as a test: INVALID_ID means the goal has no e-mail in this
        // direction. The name written is that of the goal itself.
        int other = sending ? AssetGoalSentEmail(goal) : AssetGoalReceivedEmail(goal);
        if (other != INVALID_ID)
            fprintf(file, sending ? "\t<outgoingGoal>%s</outgoingGoal>\n" : "\t<incomingGoal>%s</incomingGoal>\n",
                    goal->name);
    }
}

// The range is checked before the lookup, and a user marked as not existing counts as none. The
// caller therefore has one null case to handle.
User *KnownUser(int userId)
{
    if (userId < 0 || userId >= Enterprise.totalUsers)
        return nullptr;
    User *u = UserGetById(userId);
    return u && u->exists ? u : nullptr;
}

} // namespace

// Returns false before any file is made when the computer is not live. Once the two files are open
// they are always completed and closed, even if a certificate document fails; that failure shows
// only in the result.
bool WriteEmailData(int computerId, int userId)
{
    Computer *computer = ExchangeComputer(computerId);
    if (!computer)
        return false;
    FILE *data, *potentials;
    if (!StartFilesOpen(EmailStartPath(), "emailData", "EMAIL_INFO.dtd", &data, &potentials))
        return false;
    PKIApp *profile = ComputerGetEmailProfile(CertListOwner(computerId), userId, true);
    const char *level = AuthLevelToName(profile->measuredBoot);
    fprintf(data, "\t<emailName>%s</emailName>\n", computer->name);
    fprintf(data, "\t<user>%s</user>\n", UserNameOf(profile->User));
    fprintf(data, "\t<measuredBoot>%s</measuredBoot>\n", level ? level : "");
    if (profile->useCard) {
        fputs("\t<useCard></useCard>\n", data);
        fprintf(data, "\t<index>%d</index>\n", profile->index);
    }
    // A certificate authority equal to the computer itself is written as the word self-signed and
    // not as a name. With computer 7 and myCA 7 the file says self-signed, and ReadEmailData turns
    // that word back into 7.
    if (profile->myCA != INVALID_ID) {
        if (profile->myCA == computerId) {
            fputs("\t<myCA>self-signed</myCA>\n", data);
        } else {
            fprintf(data, "\t<myCA>%s</myCA>\n", ComputerNameOf(profile->myCA));
            fprintf(data, "\t<index>%d</index>\n", profile->index);
        }
    }
    WriteRootsBlock(data, profile->root);
    GoalLines(data, "sign", profile->signGoals);
    GoalLines(data, "selfOK", profile->selfOKGoals);
    GoalLines(data, "encrypt", profile->encryptGoals);
    GoalLines(data, "crl", profile->crlGoals);
    if (computer->isStatic)
        fputs("\t<statComponent>yes</statComponent>\n", data);
    CertListRef list = {false, computerId, userId};
    // The certificates of all owners are written only if the user's own list succeeded, since the
    // second call is skipped after a failure.
    bool ok = WriteMyCerts(list, computerId, SUBJECT_COMPONENT, userId) && WriteAllCerts(computerId, SUBJECT_COMPONENT);
    // The user may be null here; the goal lines are then left out and the domain name is looked up
    // for INVALID_ID.
    User *user = KnownUser(userId);
    WritePotentialRoots(potentials);
    WritePotentialCAs(potentials, computer->domain, INVALID_ID);
    EmailGoalLines(potentials, user, true);
    EmailGoalLines(potentials, user, false);
    fprintf(potentials, "\t<dtimeGame>%s</dtimeGame>\n", FormatGameTime());
    WriteCardMinter(potentials);
    fprintf(potentials, "\t<domainName>%s</domainName>\n", DomainNameOf(user ? UserGetDomain(user) : INVALID_ID));
    ExchangeClose(data, "emailData");
    PotentialsClose(potentials);
    return ok;
}

// Fills the profile from the dialog's answer. A false result means the profile was left as it was;
// true means the old settings were replaced, so elements missing from the answer stay at their
// reset values.
bool ReadEmailData(PKIApp *profile, int computerId, int userId)
{
    if (!profile)
        return false;
    // The answer is checked as a whole, the certificates with it, before
    // the profile is reset.
    TextReader reader;
    // The certificate answer is tested only after the main one has opened. The reader is released
    // on either failure, because it may already be open when the certificates are refused.
    if (!ExchangeOpenFinish(EmailFinishPath(), "emailData", &reader) || !ExchangeCertAnswerAcceptable()) {
        ExchangeRelease(&reader);
        return false;
    }
    // The loop below only adds to the sets and only switches the card flag on, so old values must
    // go first. The roots are cleared outright, while the goal sets are reduced for this user
    // through UserDropUsedGoals.
    profile->useCard = 0;
    IDSetClear(profile->root);
    UserDropUsedGoals(profile->signGoals, userId);
    UserDropUsedGoals(profile->encryptGoals, userId);
    UserDropUsedGoals(profile->crlGoals, userId);
    UserDropUsedGoals(profile->selfOKGoals, userId);
    profile->myCA = INVALID_ID;
    profile->measuredBoot = 0;
    // This walker is made over an empty text just for its element-sized buffer; its Next is not
    // called, and the loop reads from the finish file's reader.
    ChildWalker w("");
    char label[TEXT_LABEL_MAX + 1];
    while (NextElement(&reader, label, w.text)) {
        if (strcmp(label, "measuredBoot") == 0) {
            profile->measuredBoot = AuthLevelFromName(w.text);
        } else if (strcmp(label, "useCard") == 0) {
            profile->useCard = 1;
        } else if (strcmp(label, "sign") == 0) {
            AddGoalByName(profile->signGoals, w.text, "e-mail answer");
        } else if (strcmp(label, "selfOK") == 0) {
            AddGoalByName(profile->selfOKGoals, w.text, "e-mail answer");
        } else if (strcmp(label, "encrypt") == 0) {
            AddGoalByName(profile->encryptGoals, w.text, "e-mail answer");
        } else if (strcmp(label, "crl") == 0) {
            AddGoalByName(profile->crlGoals, w.text, "e-mail answer");
        } else if (strcmp(label, "myCA") == 0) {
            // Three forms are told apart: empty text means no authority, self-signed in any case
            // means this computer, and other text is looked up as a computer name.
            if (!w.text[0])
                profile->myCA = INVALID_ID;
            else if (textStrCompareNoCase(w.text, "self-signed") == 0)
                profile->myCA = computerId;
            else
                profile->myCA = ComputerByName(w.text, "e-mail answer");
        } else if (strcmp(label, "roots") == 0) {
            // A second walker with its own label and buffer steps through the children, so the
            // outer text stays intact while its parts are read.
            ChildWalker roots(w.text);
            while (roots.Next())
                if (strcmp(roots.label, "hostName") == 0)
                    AddComputerByName(profile->root, roots.text, "e-mail answer");
        }
    }
    ExchangeRelease(&reader);
    CertListRef list = {false, computerId, userId};
    // The old index is passed as the fallback, so a certificate answer that names no index leaves
    // the profile's choice unchanged. This runs after the main reader has been released.
    profile->index = ReadAndBookCerts(list, userId, computerId, SUBJECT_COMPONENT, profile->index);
    return true;
}
