// The credential exposure lists of the goal check: where a user's
// password was left for an attacker to find (on a post-it, to malware on an
// offsite computer, or in the clear on a network).
#include "sim/malware_caches.h"

#include <algorithm>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/zones.h"
#include "sim/email_goals.h"
#include "sim/route_protection.h"

namespace {

enum : uint32_t {
    EXPOSED_TO_MALWARE = 0x1,
    EXPOSED_ON_POSTIT = 0x8,
    EXPOSED_ON_NETWORK = 0x8000,
};

bool HasToken(Computer *c) { return c && ComputerHasSetting(c, "UseOneTimePasswordToken:"); }

// An offsite zone that the Public group may enter.
bool InPublicOffsiteZone(Computer *c)
{
    Zone *zone = c && c->zone != INVALID_ID ? ZoneGetById(c->zone) : nullptr;
    int publicGroup = GroupFind("Public");
    return zone && ZoneIsOffsite(zone) && publicGroup >= 0 && zone->groupSet &&
           IDSetIsMember(zone->groupSet, publicGroup);
}

// Per goal id: some asset's receiving goal is that goal. Built once a
// build (the build changes no goal or asset), not once per usage entry.
std::vector<char> ReceivingGoals()
{
    std::vector<char> receives((size_t)std::max(0, Enterprise.numAssetGoals), 0);
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        int goal = AssetReceiveGoal(IDSetGet(Enterprise.assetIds, i));
        if (goal >= 0 && goal < (int)receives.size())
            receives[(size_t)goal] = 1;
    }
    return receives;
}

Computer *Live(int id)
{
    Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
    return c && c->exists ? c : nullptr;
}

// A component's answers to the tests of the passwords kept at a computer,
// read once a build: each reads the component's own settings and zone,
// which the build does not change.
struct ComponentTests {
    enum : uint8_t { UNREAD = 0, NO = 1, YES = 2 };
    std::vector<uint8_t> token, exposed, postit;

    static bool Read(std::vector<uint8_t> &column, int id, bool (*test)(Computer *), Computer *c)
    {
        if (id < 0 || id >= (int)column.size())
            return test(c);
        if (column[(size_t)id] == UNREAD)
            column[(size_t)id] = test(c) ? YES : NO;
        return column[(size_t)id] == YES;
    }
    void Reset()
    {
        size_t n = (size_t)std::max(0, Enterprise.totalComputers);
        token.assign(n, UNREAD);
        exposed.assign(n, UNREAD);
        postit.assign(n, UNREAD);
    }
};

// The password of a user of the client is open to malware there: an
// offsite zone the Public group may enter, no local authentication.
bool ExposedToMalwareAt(Computer *c)
{
    return InPublicOffsiteZone(c) && !ComputerHasSetting(c, "LocalAuthentication:");
}

bool WritesDownPasswords(Computer *c) { return ComputerHasSetting(c, "WriteDownPasswords:"); }

}  // namespace

int CredentialExposureBuild(bool emailOnly)
{
    int added = 0;
    CredentialExposureClear();
    std::vector<char> receiving;
    bool receivingBuilt = false;
    static ComponentTests tests;
    tests.Reset();
    // 1. Passwords kept at the user's own computer.
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *c = Live(IDSetGet(Enterprise.computerIds, i));
        if (!c)
            continue;
        int where = ComputerGetId(c);
        for (int u = 0; u < c->usageCount; u++) {
            ComputerUsage usage = c->usageEntries[u];
            AssetGoal *goal = AssetGoalGetById(usage.goalId);
            if (emailOnly && !receivingBuilt) {
                receiving = ReceivingGoals();
                receivingBuilt = true;
            }
            if (!goal || !goal->exists ||
                (emailOnly && !(usage.goalId >= 0 && usage.goalId < (int)receiving.size() &&
                                receiving[(size_t)usage.goalId])))
                continue;
            for (int a = 0; goal->assetSet && a < IDSetSize(goal->assetSet); a++) {
                int assetId = IDSetGet(goal->assetSet, a);
                Asset *asset = AssetGetById(assetId);
                if (!asset || !asset->exists || asset->computerId == INVALID_ID ||
                    (asset->unreachableUsers && IDSetIsMember(asset->unreachableUsers, usage.userId)))
                    continue;
                uint32_t kind;
                Computer *holder = Live(asset->computerId);
                bool token = holder && ComponentTests::Read(tests.token, asset->computerId, HasToken, holder);
                if (token || !ComponentTests::Read(tests.exposed, where, ExposedToMalwareAt, c))
                    kind = ComponentTests::Read(tests.postit, where, WritesDownPasswords, c) ? (uint32_t)EXPOSED_ON_POSTIT
                                                                                              : 0u;
                else
                    kind = EXPOSED_TO_MALWARE;
                if (!kind)
                    continue;
                CredentialExposureAdd(asset->computerId, usage.userId, kind, where, usage.goalId, 2, assetId);
                added++;
            }
        }
    }
    // 2. Passwords that cross a network in the clear.
    for (int n = 0; n < IDSetSize(Enterprise.networkIds); n++) {
        int networkId = IDSetGet(Enterprise.networkIds, n);
        Network *network = NetworkGetById(networkId);
        if (!network || !network->routeList)
            continue;
        for (auto *e = (NetworkRouteEntry *)DSListFirst(network->routeList); e;
             e = (NetworkRouteEntry *)DSListNext(e)) {
            User *user = UserGetById(e->userId);
            if (!user || !user->exists || user->jobDesc == USERJOB_SERVER || e->mode != 1 || e->value != 0)
                continue;
            Asset *asset = AssetGetById(e->assetId);
            if (!asset || !asset->exists)
                continue;
            int serving = asset->computerId;
            if (AssetIsSentByUser(e->assetId, e->userId)) {
                int sender = EmailSenderComponent(e->assetId);
                if (sender != INVALID_ID)
                    serving = sender;
            }
            Computer *server = Live(serving);
            Computer *client = Live(e->componentId);
            if (!server || HasToken(server) || !client || client->authServer == INVALID_ID ||
                client->authServer == e->componentId)
                continue;
            int strength = 0;
            if (e->hops) {
                uint32_t reasons[2] = {0, 0};
                RouteProtectionStrength(e, 0, 1, reasons, &strength);
            }
            if (e->hops && strength > 0)
                continue;
            CredentialExposureAdd(serving, e->userId, EXPOSED_ON_NETWORK, networkId, e->goalId, 3, e->assetId);
            added++;
        }
    }
    return added;
}
