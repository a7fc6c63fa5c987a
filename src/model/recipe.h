// Access recipes: the wanted access of a computer or a zone (source
// "game\recipe"): per right the users and groups allowed it or marked don't
// care, and a secrecy and an integrity label range. Masks are combined
// masks (grants low, don't-care marks high) unless said otherwise.
#pragma once
#include <cstdint>

#include "model/rights_mask.h"

struct IDSet;
struct Rights;

enum {
    RECIPE_OWNER_COMPUTER = 2,
    RECIPE_OWNER_ZONE = 4,
    RECIPE_NO_LABEL = -1,          // label fields of a recipe
};

struct Recipe {
    IDSet *allowUsers[RIGHTS_COUNT];
    IDSet *allowGroups[RIGHTS_COUNT];
    IDSet *dontCareUsers[RIGHTS_COUNT];
    IDSet *dontCareGroups[RIGHTS_COUNT];
    IDSet *excludedUsers;          // nothing fills it
    IDSet *excludedGroups;         // nothing fills it
    int32_t minSecrecyLabel;
    int32_t maxSecrecyLabel;
    int32_t minIntegrityLabel;
    int32_t maxIntegrityLabel;
    int32_t ownerKind;
};

void RecipeInit(Recipe *recipe, int ownerKind);
void RecipeReset(Recipe *recipe, int ownerKind);
// Releases the sets (the owner's record is going away).
void RecipeFree(Recipe *recipe);
bool RecipeIsEmpty(const Recipe *recipe);

void RecipeAddGroup(Recipe *recipe, int group, int mask);
void RecipeSetGroup(Recipe *recipe, int group, int mask);
void RecipeRemoveGroup(Recipe *recipe, int group);
void RecipeSetGroupDontCare(Recipe *recipe, int group, int plainMask);
void RecipeRemoveGroupDontCare(Recipe *recipe, int group);
int RecipeGetGroupMask(const Recipe *recipe, int group);

void RecipeAddUser(Recipe *recipe, int user, int mask);
void RecipeSetUser(Recipe *recipe, int user, int mask);
void RecipeRemoveUser(Recipe *recipe, int user);
void RecipeSetUserDontCare(Recipe *recipe, int user, int plainMask);
void RecipeRemoveUserDontCare(Recipe *recipe, int user);
int RecipeGetUserMask(const Recipe *recipe, int user);
int RecipeGetUserDontCareMask(const Recipe *recipe, int user);   // unshifted

// kind 0 secrecy, 1 integrity; any other kind is fatal.
void RecipeSetLabelRange(Recipe *recipe, int kind, int minId, int maxId);
// New sets the caller frees.
IDSet *RecipeGetUsers(const Recipe *recipe);
IDSet *RecipeGetGroups(const Recipe *recipe);
RightsText RecipeUserRightsString(const Recipe *recipe, int user);
RightsText RecipeGroupRightsString(const Recipe *recipe, int group);
// Every principal the recipe names holds what it wants in the record.
bool RecipeSatisfiedBy(const Recipe *recipe, const Rights *rights);

// A recipe label id as a rights-record label: the two use different
// values for "none" (-1 here, INVALID_ID there).
int RecipeLabelToRightsLabel(int recipeLabel);

// The access-list screens name the don't-care marks "deny"; these are the
// same operations under those names.
inline void RecipeSetUserDeny(Recipe *recipe, int user, int mask) { RecipeSetUserDontCare(recipe, user, mask); }
inline void RecipeSetGroupDeny(Recipe *recipe, int group, int mask) { RecipeSetGroupDontCare(recipe, group, mask); }
inline void RecipeRemoveUserDeny(Recipe *recipe, int user) { RecipeRemoveUserDontCare(recipe, user); }
inline void RecipeRemoveGroupDeny(Recipe *recipe, int group) { RecipeRemoveGroupDontCare(recipe, group); }
inline int RecipeGetUserDenyMask(const Recipe *recipe, int user) { return RecipeGetUserDontCareMask(recipe, user); }
