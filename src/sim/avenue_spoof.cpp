// The spoofing avenues: a spoofed view of a server that the user's client
// does not authenticate (kind 2), a bogus e-mail that the receiver does
// not authenticate or that carries a misused signing key (kind 10), and the
// reason texts of attacks on e-mail endpoints.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/pki.h"
#include "model/pki_records.h"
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

enum : uint64_t {
    BOGUS_CERT_BIT = 0x10000ull << 32,
    NO_SSL_BIT = 0x4000ull << 32,
    NO_SIGNATURE_BIT = 0x200ull << 32,
    SIGNING_KEY_BIT = 0x100000ull << 32,
    SENDER_ENDPOINT_BIT = 0x40000000ull,
    RECEIVER_ENDPOINT_BIT = 0x80000000ull,
};
enum { NO_CLIENT_TYPE = 39, PKI_APP_LIMIT = 64 };

std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    char buffer[ATTACK_REASON_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void Put(char *text, size_t size, const std::string &s)
{
    if (text && size)
        snprintf(text, size, "%s", s.c_str());
}

Computer *Live(int id)
{
    Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
    return c && c->exists ? c : nullptr;
}

std::vector<int> Members(IDSet *set)
{
    std::vector<int> ids;
    for (int i = 0; set && i < IDSetSize(set); i++)
        ids.push_back(IDSetGet(set, i));
    return ids;
}

bool GoalListsAssetWithType(AssetGoal *goal, int assetId, int type)
{
    for (int i = 0; i < goal->filteredList.count; i++)
        if (goal->filteredList.items[i].assetId == assetId && goal->filteredList.items[i].type == type)
            return true;
    return false;
}

// The Attacker reaches the computer from the Internet for the types; with
// no asset (a user's client) at any level.
bool InternetReaches(Computer *c, Asset *asset, IDSet *types)
{
    if (!c || internetNetworkId < 0 || !NetworkGetById(internetNetworkId))
        return false;
    AttackRoute *rows = nullptr;
    int count = 0;
    bool found =
        AttackRouteFromNetwork(c, asset, internetNetworkId, INVALID_ID, types, 0, !asset, false, &rows, &count);
    if (rows)
        AttackRouteFree(rows);
    return found;
}

int FirstUser(AssetGoal *goal)
{
    return goal && goal->users && IDSetSize(goal->users) > 0 ? IDSetGet(goal->users, 0) : INVALID_ID;
}

}  // namespace

bool AttackSpoofedView(Asset *asset, int mode, int level, User *user, uint64_t *reasons, int *levelOut,
                       int *costOut, char *text, size_t size)
{
    Put(text, size, "");
    (void)user;
    if (!asset || (mode != ATTACK_MODE_READ && mode != ATTACK_MODE_SPOOF))
        return false;
    if (mode == ATTACK_MODE_READ && level <= 30)
        return false;
    Network *internet = internetNetworkId >= 0 ? NetworkGetById(internetNetworkId) : nullptr;
    if (!internet)
        return false;
    int assetId = AssetGetId(asset);
    for (int type : Members(Enterprise.tlsServerTypes)) {
        for (int g = 0; g < Enterprise.numAssetGoals; g++) {
            AssetGoal *goal = AssetGoalGetById(g);
            if (!goal || !goal->exists || !GoalListsAssetWithType(goal, assetId, type))
                continue;
            if (mode == ATTACK_MODE_SPOOF && goal->IntegrityMotive <= 30)
                continue;
            for (int userId : Members(goal->users)) {
                User *victim = UserGetById(userId);
                if (!victim || !victim->exists || (victim->failedGoals && IDSetIsMember(victim->failedGoals, g)) ||
                    !NetworkHasRouteEntry(assetId, internet, g, userId))
                    continue;
                Computer *client = Live(UserGetGoalComputer(victim, g));
                if (!client)
                    continue;
                PKIApp *settings = ClientPKIAppGet(ComputerGetId(client), userId, type, false);
                IDSet *types = AssetGoalGetFilteredTypes(goal, assetId);
                std::string s;
                uint64_t bits = 0;
                if (settings && settings->ssl && !settings->promiscRoots) {
                    int strength = 1000, caId = INVALID_ID;
                    uint32_t flags = 0;
                    bool forgeable = settings->root && CertChainWeakestCA(settings->root, nullptr, goal->IntegrityMotive,
                                                                          &strength, &flags, false, &caId);
                    Computer *ca = Live(caId);
                    if (forgeable && InternetReaches(client, nullptr, types)) {
                        const char *caName = ca ? ca->name : "";
                        s = mode == ATTACK_MODE_SPOOF
                                ? Format("gave %s a spoofed view of %s.  %s issue a bogus cert.\n", victim->Name,
                                         asset->name, caName)
                                : Format("gave %s a spoofed view of %s, leading %s to post secrets to the bogus site.  "
                                         "%s issue a bogus cert.\n",
                                         victim->Name, asset->name, victim->Name, caName);
                        (void)flags;
                    }
                } else if (InternetReaches(client, nullptr, types)) {
                    const char *phrase = "did not require SSL to";
                    if (settings && settings->ssl) {
                        phrase = "accepted a bogus SSL cert to";
                        bits = BOGUS_CERT_BIT;
                    } else if (settings) {
                        bits = NO_SSL_BIT;
                    }
                    s = mode == ATTACK_MODE_SPOOF
                            ? Format("gave %s a spoofed view of %s.  %s %s %s.\n", victim->Name, asset->name,
                                     victim->Name, phrase, goal->name)
                            : Format("gave %s a spoofed view of %s and %s posted secrets at that site.  %s %s %s.\n",
                                     victim->Name, asset->name, victim->Name, victim->Name, phrase, goal->name);
                }
                if (types)
                    IDSetDestroy(types);
                if (s.empty())
                    continue;
                *reasons |= bits;
                if (mode == ATTACK_MODE_SPOOF) {
                    if (levelOut)
                        *levelOut = goal->IntegrityMotive;
                    if (costOut)
                        *costOut = goal->IntegrityCost;
                } else if (levelOut) {
                    *levelOut = level;
                }
                Put(text, size, s);
                return true;
            }
        }
    }
    return false;
}

bool SigningKeyMisuse(AssetGoal *sending, uint64_t *reasons, char *text, size_t size, Asset *email)
{
    int sender = FirstUser(sending);
    User *su = sender >= 0 ? UserGetById(sender) : nullptr;
    Computer *c = su ? Live(su->computer) : nullptr;
    if (!c)
        return false;
    int componentId = ComputerGetId(c);
    PKIApp *profile = ComputerGetEmailProfile(componentId, sender, false);
    if (!profile || !profile->useCard || profile->index == INVALID_ID)
        return false;
    PKIApp *apps[PKI_APP_LIMIT];
    int count = ComputerPKIApps(componentId, apps, PKI_APP_LIMIT);
    int sendingId = AssetGoalGetId(sending);
    for (int u = 0; u < c->usageCount; u++) {
        if (c->usageEntries[u].userId != sender || c->usageEntries[u].goalId == sendingId)
            continue;
        int goalId = c->usageEntries[u].goalId;
        for (int i = 0; i < count; i++) {
            PKIApp *app = apps[i];
            if (!app || app->kind != PKI_APP_CLIENT || app->softwareType == NO_CLIENT_TYPE || !app->goal ||
                !IDSetIsMember(app->goal, goalId) || !app->useCard || app->index != profile->index)
                continue;
            *reasons |= SIGNING_KEY_BIT;
            Put(text, size,
                Format("created a bogus version of %s because %s's TLS on %s uses %s's signing key, which was "
                       "utilized to sign the bogus email. ",
                       email ? email->name : "", su->Name, c->name, su->Name));
            return true;
        }
    }
    return false;
}

bool AttackEmailSpoof(Asset *asset, int mode, int level, User *user, uint64_t *reasons, char *text, size_t size)
{
    Put(text, size, "");
    if (!asset)
        return false;
    AttackMarksReset(asset);
    int assetId = AssetGetId(asset);
    AssetGoal *receiving = GoalOf(AssetReceiveGoal(assetId));
    if (mode != ATTACK_MODE_MODIFY || level <= 20 || !AssetIsEmail(asset) || !receiving || asset->moveInProgress)
        return false;
    int receiver = FirstUser(receiving);
    User *ru = receiver >= 0 ? UserGetById(receiver) : nullptr;
    if (!ru || (ru->failedGoals && IDSetIsMember(ru->failedGoals, AssetGoalGetId(receiving))))
        return false;
    Computer *home = Live(asset->computerId);
    if (!home)
        return false;
    if (!receiving->signedEmail) {
        IDSet *types = IDSetCreate(2);
        IDSetAdd(types, EMAIL_SERVER_TYPE);
        bool way = InternetReaches(home, asset, types);
        IDSetDestroy(types);
        if (!way && user) {
            int stone = INVALID_ID, victim = INVALID_ID;
            char stoneName[ROUTE_TEXT_SIZE] = "";
            uint64_t r = *reasons;
            way = IslandHopSearch(home, level, ATTACK_MODE_MODIFY, asset, user, false, level, &stone, &victim, &r,
                                  stoneName, sizeof stoneName);
            if (way)
                *reasons = r;
        }
        if (!way)
            return false;
        if (receiving->selfSignedAccepted) {
            *reasons |= BOGUS_CERT_BIT;
            Put(text, size,
                Format("spoofed %s with a bogus version of %s, user authenticated email, but did not authenticate "
                       "certificate used to sign the email.",
                       ru->Name, asset->name));
        } else {
            *reasons |= NO_SIGNATURE_BIT;
            Put(text, size,
                Format("spoofed %s with a bogus version of %s, user did not authenticate email signature.", ru->Name,
                       asset->name));
        }
        return true;
    }
    AssetGoal *sending = GoalOf(AssetSendGoal(assetId));
    return sending && SigningKeyMisuse(sending, reasons, text, size, asset);
}

bool EmailAttackReason(Asset *asset, uint64_t reasons, char *out, size_t size, int mode)
{
    Put(out, size, "");
    uint32_t low = (uint32_t)reasons;
    if (!asset || (low & 0x4))
        return false;
    bool sender = (low & SENDER_ENDPOINT_BIT) != 0, receiver = (low & RECEIVER_ENDPOINT_BIT) != 0;
    bool modify = mode & ATTACK_MODE_MODIFY;
    std::string s;
    if (sender && (low & 0x8001b)) {
        char remote[ATTACK_NOTE_SIZE] = "";
        if (Computer *c = Live(asset->computerId))
            RemoteAccessText(c, asset, remote, sizeof remote, mode);
        s = modify ? Format(" maliciously modified %s. %s", asset->name, remote)
                   : Format(" read %s. %s", asset->name, remote);
    } else if (!modify && sender) {
        s = Format("read %s, malware on sender's computer exfiltrated the message in plain text.", asset->name);
    } else if (!modify && receiver) {
        s = Format("read %s, malware on recipient's computer exfiltrated the message in plain text.", asset->name);
    } else if (modify && sender) {
        s = Format("modified %s, malware on sender's computer altered the email for it was signed.", asset->name);
    } else if (modify && receiver) {
        s = Format("altered the view of %s on recipient's computer presenting the receiver with a bogus view of the "
                   "email.",
                   asset->name);
    } else {
        return false;
    }
    // A long text is cut to the room the caller gave.
    Put(out, size, s);
    return true;
}
