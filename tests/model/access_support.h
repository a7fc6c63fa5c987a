// Shared set-up of the access-control tests: users, groups, labels and
// zones made in code, and a capture of the event log.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/idset.h"
#include "model/clearance.h"
#include "model/group.h"
#include "model/user.h"
#include "model/zones.h"
#include "base/event_log.h"
#include "test_support.h"

namespace accesstest {

inline int NewUser(const char *name, int job = USERJOB_ENGINEER)
{
    User *user = UserCreate(job, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
    snprintf(user->Name, sizeof user->Name, "%s", name);
    return UserGetId(user);
}

inline int NewGroup(const char *name)
{
    Group *group = GroupCreate();
    snprintf(group->name, sizeof group->name, "%s", name);
    return GroupGetId(group);
}

// Membership on the group's side only: no rights are recomputed.
inline void AddMember(int groupId, int userId)
{
    IDSetAdd(GroupGetById(groupId)->members, userId);
    IDSetAdd(UserGetById(userId)->DACGroups, groupId);
}

inline int NewLabel(int type, int level, const char *name)
{
    Clearance *c = ClearanceCreate(type);
    c->Level = level;
    snprintf(c->Name, sizeof c->Name, "%s", name);
    return ClearanceGetId(c);
}

// A zone with its cell rectangle (ulc above lrc in y).
inline int NewZone(const char *name, int order, int ulcX, int ulcY, int lrcX, int lrcY)
{
    Zone *zone = ZoneCreate(order);
    snprintf(zone->Name, sizeof zone->Name, "%s", name);
    zone->ULC.x = ulcX;
    zone->ULC.y = ulcY;
    zone->LRC.x = lrcX;
    zone->LRC.y = lrcY;
    return ZoneGetId(zone);
}

inline bool Permitted(int zoneId, int userId)
{
    return IDSetIsMember(ZoneGetById(zoneId)->allowedUsers, userId) &&
           IDSetIsMember(UserGetById(userId)->zoneSet, zoneId);
}

// The event log written between Start and Stop.
class LogCapture {
public:
    void Start()
    {
        dir_ = ovtest::MakeTempDir("access-log");
        path_ = dir_ + "/events.log";
        OpenGameLog(path_.c_str());
    }
    std::string Stop()
    {
        CloseGameLog();
        return ovtest::ReadFile(path_);
    }

private:
    std::string dir_, path_;
};

inline int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

}  // namespace accesstest
