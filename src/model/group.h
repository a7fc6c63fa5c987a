// The user groups (source "game\group"); group 0 is always "Public".
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum { GROUP_NAME_SIZE = 64, GROUP_DESCRIPTION_SIZE = 4096 };

struct Group {
    uint8_t exists;
    char name[GROUP_NAME_SIZE];
    char Description[GROUP_DESCRIPTION_SIZE];
    int32_t InitialBackGroundCheck;
    IDSet *members;
    IDSet *actualAssets;
    IDSet *zones;
    char Domain[GROUP_NAME_SIZE];
};

// Allocates the table and creates group 0, "Public", which it returns.
Group *GroupTableAlloc(int capacity);
void GroupTableFree();
Group *GroupCreate();
Group *GroupGetById(int id);
int GroupFind(const char *name);     // -1 when none
int GroupGetId(const Group *group);
void GroupAddUser(Group *group, int userId);
void GroupRemoveUser(Group *group, int userId);
bool GroupHasUser(Group *group, int userId);
bool GroupIsPublic(const Group *group);
