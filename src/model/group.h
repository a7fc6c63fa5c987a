// The user groups (source "game\group"); group 0 is always "Public".
// Groups are never deleted.
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum { GROUP_NAME_SIZE = 64, GROUP_DESCRIPTION_SIZE = 4096 };

struct Group {
    uint8_t exists;
    char name[GROUP_NAME_SIZE];
    char Description[GROUP_DESCRIPTION_SIZE];
    int32_t InitialBackGroundCheck;    // 0 None .. 3 High
    IDSet *members;                    // in step with the members' DACGroups
    IDSet *actualAssets;               // assets whose actual list grants the group
    IDSet *zones;                      // zones whose access list holds the group
    char Domain[GROUP_NAME_SIZE];      // empty: the main zone's domain
};

// Allocates the table and creates group 0, "Public", which it returns.
Group *GroupTableAlloc(int capacity);
void GroupTableFree();
// A new group (the table may move); the caller fills the name and texts.
Group *GroupCreate();
Group *GroupGetById(int id);
int GroupFind(const char *name);     // -1 when none
int GroupGetId(const Group *group);
// Membership on both sides, then the dependent rights are recomputed.
void GroupAddUser(Group *group, int userId);
void GroupRemoveUser(Group *group, int userId);
bool GroupHasUser(Group *group, int userId);
// Some live worker is a member.
bool GroupIsInUse(Group *group);
bool GroupIsPublic(const Group *group);
// DomainFind of the group's domain name, or the main zone's site when empty.
int GroupGetDomain(Group *group);
// Recomputes the effective rights of every access entry and every asset
// that grants the group something.
void GroupUpdateDependentRights(Group *group);
// Between Hold and Release the recomputation of each group waits, and is
// done once for every group asked (in id order) at Release: for the
// loader's run of users, who join their groups one at a time while
// nothing reads those effective rights. The effective rights are made from
// the grants and the members alone, so once is as good as each time.
void GroupRefreshHold();
void GroupRefreshRelease();
