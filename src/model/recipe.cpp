// Access recipes and their test against an access list.
#include "model/recipe.h"

#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/rights.h"

// Keeps a recipe as rows of id sets, one set per right, and tests whether an access list meets it.
// The editing calls turn a mask into memberships of the allow and don't-care rows, and the getters
// turn memberships back into a mask. RecipeSatisfiedBy gathers the ids named in those rows and
// compares the mask wanted for each with what the access list holds. A recipe must go through
// RecipeInit, or through RecipeReset on zeroed storage, before its sets are edited or read, and it
// owns those sets until RecipeFree.
static const char *const RECIPE_SOURCE = "game\\recipe";

static void ResetSet(IDSet **set)
{
    if (*set)
        IDSetClear(*set);
    else
        *set = IDSetCreate(1);
}

// Four rows of RIGHTS_COUNT sets plus the two exclusion sets: 4 * 4 + 2 = 18. Callers of
// RecipeSets size their stack arrays with it, so a set added there must be counted here too, or
// the array is overrun.
enum { RECIPE_SET_COUNT = 18 };

// Collects the address of each set pointer, not the set itself, so that init, reset and free can
// share one list and still replace the pointers in the recipe.
static int RecipeSets(Recipe *recipe, IDSet ***sets)
{
    int n = 0;
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &recipe->allowUsers[r];
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &recipe->allowGroups[r];
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &recipe->dontCareUsers[r];
    for (int r = 0; r < RIGHTS_COUNT; r++) sets[n++] = &recipe->dontCareGroups[r];
    sets[n++] = &recipe->excludedUsers;
    sets[n++] = &recipe->excludedGroups;
    return n;
}

static void ResetLabels(Recipe *recipe, int ownerKind)
{
    recipe->minSecrecyLabel = RECIPE_NO_LABEL;
    recipe->maxSecrecyLabel = RECIPE_NO_LABEL;
    recipe->minIntegrityLabel = RECIPE_NO_LABEL;
    recipe->maxIntegrityLabel = RECIPE_NO_LABEL;
    recipe->ownerKind = ownerKind;
}

// For storage that owns no sets yet: the memset drops whatever pointers were there without
// destroying them. A recipe already in use goes through RecipeReset instead.
void RecipeInit(Recipe *recipe, int ownerKind)
{
    OV_CHECK(recipe != nullptr, "recipe != NULL", RECIPE_SOURCE, __LINE__);
    memset(recipe, 0, sizeof *recipe);
    IDSet **sets[RECIPE_SET_COUNT];
    int n = RecipeSets(recipe, sets);
    for (int i = 0; i < n; i++)
        *sets[i] = IDSetCreate(1);
    ResetLabels(recipe, ownerKind);
}

// Empties the existing sets and creates those whose pointer is null, so each pointer must be null
// or a live set; uninitialised storage would be followed as pointers.
void RecipeReset(Recipe *recipe, int ownerKind)
{
    OV_CHECK(recipe != nullptr, "recipe != NULL", RECIPE_SOURCE, __LINE__);
    IDSet **sets[RECIPE_SET_COUNT];
    int n = RecipeSets(recipe, sets);
    for (int i = 0; i < n; i++)
        ResetSet(sets[i]);
    ResetLabels(recipe, ownerKind);
}

void RecipeFree(Recipe *recipe)
{
    if (!recipe)
        return;
    IDSet **sets[RECIPE_SET_COUNT];
    int n = RecipeSets(recipe, sets);
    for (int i = 0; i < n; i++)
        if (*sets[i])
            IDSetDestroy(*sets[i]);
    // With the pointers zeroed a second RecipeFree finds nothing to destroy. The label fields are
    // now 0, not RECIPE_NO_LABEL, so the recipe needs RecipeInit or RecipeReset before it is used
    // again.
    memset(recipe, 0, sizeof *recipe);
}

// Looks at the sets alone: a recipe that has just a label range still counts as empty.
bool RecipeIsEmpty(const Recipe *recipe)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (!IDSetIsEmpty(recipe->allowUsers[r]) || !IDSetIsEmpty(recipe->allowGroups[r]) ||
            !IDSetIsEmpty(recipe->dontCareUsers[r]) || !IDSetIsEmpty(recipe->dontCareGroups[r]))
            return false;
    }
    return IDSetIsEmpty(recipe->excludedUsers) && IDSetIsEmpty(recipe->excludedGroups);
}

// The grant and don't-care halves of a combined mask into a pair of set rows.
static void AddMask(IDSet *const *allow, IDSet *const *dontCare, int id, int mask)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (mask & RightsBit(r))
            IDSetAdd(allow[r], id);
        if (mask & (RightsBit(r) << RIGHTS_DONT_CARE_SHIFT))
            IDSetAdd(dontCare[r], id);
    }
}

// Replaces both halves, where AddMask keeps what is there. For an id allowed right 0, a mask
// granting right 1 gives rights 0 and 1 through AddMask, but right 1 alone through here.
static void SetMask(IDSet *const *allow, IDSet *const *dontCare, int id, int mask)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSetRemove(allow[r], id);
        IDSetRemove(dontCare[r], id);
    }
    AddMask(allow, dontCare, id, mask);
}

// Makes the id's marks equal to the plain (unshifted) mask and leaves the allow rows as they are.
static void SetDontCare(IDSet *const *dontCare, int id, int plainMask)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (plainMask & RightsBit(r))
            IDSetAdd(dontCare[r], id);
        else
            IDSetRemove(dontCare[r], id);
    }
}

static void RemoveFrom(IDSet *const *sets, int id)
{
    for (int r = 0; r < RIGHTS_COUNT; r++)
        IDSetRemove(sets[r], id);
}

// The reverse of AddMask: memberships of the allow rows become the low half, those of the
// don't-care rows the shifted high half.
static int CombinedMask(IDSet *const *allow, IDSet *const *dontCare, int id)
{
    int mask = 0;
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (IDSetIsMember(allow[r], id))
            mask |= RightsBit(r);
        if (IDSetIsMember(dontCare[r], id))
            mask |= RightsBit(r) << RIGHTS_DONT_CARE_SHIFT;
    }
    return mask;
}

// The line is passed in so that a failed check reports the caller's position rather than this
// helper's.
static void CheckDontCareMask(int mask, int line)
{
    OV_CHECK((mask >= 0) && (mask <= RIGHTS_MASK_ALL), "(rightsMask >= 0) && (rightsMask <= RIGHTS_MASK_ALL)",
             RECIPE_SOURCE, line);
}

void RecipeAddGroup(Recipe *recipe, int group, int mask)
{
    OV_CHECK(mask >= 0, "rightsMask >= 0", RECIPE_SOURCE, __LINE__);
    GroupGetById(group);
    // Zero is not "add nothing": it takes the group out of the allow rows. Its don't-care marks
    // stay, since RecipeRemoveGroup touches the allow rows alone.
    if (mask == 0) {
        RecipeRemoveGroup(recipe, group);
        return;
    }
    AddMask(recipe->allowGroups, recipe->dontCareGroups, group, mask);
}

void RecipeSetGroup(Recipe *recipe, int group, int mask)
{
    OV_CHECK(mask >= 0, "rightsMask >= 0", RECIPE_SOURCE, __LINE__);
    GroupGetById(group);
    if (mask == 0) {
        RecipeRemoveGroup(recipe, group);
        return;
    }
    // A nonzero mask replaces the don't-care marks along with the grants, so marks to be kept must
    // be passed in the high half.
    SetMask(recipe->allowGroups, recipe->dontCareGroups, group, mask);
}

void RecipeRemoveGroup(Recipe *recipe, int group)
{
    GroupGetById(group);
    RemoveFrom(recipe->allowGroups, group);
}

void RecipeSetGroupDontCare(Recipe *recipe, int group, int plainMask)
{
    CheckDontCareMask(plainMask, __LINE__);
    if (plainMask == 0) {
        RecipeRemoveGroupDontCare(recipe, group);
        return;
    }
    SetDontCare(recipe->dontCareGroups, group, plainMask);
}

void RecipeRemoveGroupDontCare(Recipe *recipe, int group)
{
    RemoveFrom(recipe->dontCareGroups, group);
}

int RecipeGetGroupMask(const Recipe *recipe, int group)
{
    // A denied group reads as nothing wanted (groups are looked up in the
    // group exclusions, never among the users').
    if (IDSetIsMember(recipe->excludedGroups, group))
        return 0;
    return CombinedMask(recipe->allowGroups, recipe->dontCareGroups, group);
}

void RecipeAddUser(Recipe *recipe, int user, int mask)
{
    OV_CHECK(mask >= 0, "rightsMask >= 0", RECIPE_SOURCE, __LINE__);
    // As for groups, a zero mask withdraws the user's grants and leaves the don't-care marks.
    if (mask == 0) {
        RecipeRemoveUser(recipe, user);
        return;
    }
    AddMask(recipe->allowUsers, recipe->dontCareUsers, user, mask);
}

void RecipeSetUser(Recipe *recipe, int user, int mask)
{
    OV_CHECK(mask >= 0, "rightsMask >= 0", RECIPE_SOURCE, __LINE__);
    if (mask == 0) {
        RecipeRemoveUser(recipe, user);
        return;
    }
    SetMask(recipe->allowUsers, recipe->dontCareUsers, user, mask);
}

void RecipeRemoveUser(Recipe *recipe, int user)
{
    RemoveFrom(recipe->allowUsers, user);
}

void RecipeSetUserDontCare(Recipe *recipe, int user, int plainMask)
{
    CheckDontCareMask(plainMask, __LINE__);
    if (plainMask == 0) {
        RecipeRemoveUserDontCare(recipe, user);
        return;
    }
    SetDontCare(recipe->dontCareUsers, user, plainMask);
}

void RecipeRemoveUserDontCare(Recipe *recipe, int user)
{
    RemoveFrom(recipe->dontCareUsers, user);
}

int RecipeGetUserMask(const Recipe *recipe, int user)
{
    if (IDSetIsMember(recipe->excludedUsers, user))
        return 0;
    return CombinedMask(recipe->allowUsers, recipe->dontCareUsers, user);
}

// Reads the marks straight from the rows, without the exclusion test RecipeGetUserMask makes, and
// returns them in the low bits.
int RecipeGetUserDontCareMask(const Recipe *recipe, int user)
{
    int mask = 0;
    for (int r = 0; r < RIGHTS_COUNT; r++)
        if (IDSetIsMember(recipe->dontCareUsers[r], user))
            mask |= RightsBit(r);
    return mask;
}

void RecipeSetLabelRange(Recipe *recipe, int kind, int minId, int maxId)
{
    if (kind == 0) {
        recipe->minSecrecyLabel = minId;
        recipe->maxSecrecyLabel = maxId;
    } else if (kind == 1) {
        recipe->minIntegrityLabel = minId;
        recipe->maxIntegrityLabel = maxId;
    } else {
        OV_CHECK(false, "0", RECIPE_SOURCE, __LINE__);
    }
}

// The output set is merged into on each pass, so it ends as the union of all rows of a and b, with
// an id listed under several rights appearing once.
static IDSet *UnionOfRows(IDSet *const *a, IDSet *const *b)
{
    IDSet *set = IDSetCreate(1);
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        IDSetUnion(a[r], nullptr, set);
        IDSetUnion(b[r], nullptr, set);
    }
    return set;
}

IDSet *RecipeGetUsers(const Recipe *recipe)
{
    return UnionOfRows(recipe->allowUsers, recipe->dontCareUsers);
}

IDSet *RecipeGetGroups(const Recipe *recipe)
{
    return UnionOfRows(recipe->allowGroups, recipe->dontCareGroups);
}

// A grant wins over a mark on the same right. With a grant on right 0 and a mark on right 2 the
// four letters read YNXN.
static RightsText RightsStringOf(int mask, IDSet *const *dontCare, int id)
{
    RightsText out;
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        if (mask & RightsBit(r))
            out.text[r] = 'Y';
        else if (IDSetIsMember(dontCare[r], id))
            out.text[r] = 'X';
        else
            out.text[r] = 'N';
    }
    out.text[RIGHTS_TEXT_LENGTH] = '\0';
    return out;
}

RightsText RecipeUserRightsString(const Recipe *recipe, int user)
{
    return RightsStringOf(RecipeGetUserMask(recipe, user), recipe->dontCareUsers, user);
}

RightsText RecipeGroupRightsString(const Recipe *recipe, int group)
{
    return RightsStringOf(RecipeGetGroupMask(recipe, group), recipe->dontCareGroups, group);
}

// Group wishes are tested first and user wishes only if those pass; the first mismatch ends the
// test. A recipe naming nobody is satisfied by any record, and the label ranges are not compared
// here.
bool RecipeSatisfiedBy(const Recipe *recipe, const Rights *rights)
{
    bool satisfied = true;
    IDSet *groups = RecipeGetGroups(recipe);
    for (int i = 0; i < IDSetSize(groups) && satisfied; i++) {
        int group = IDSetGet(groups, i);
        if (!RightsMaskMatches(RightsGetGroupMask(rights, group), RecipeGetGroupMask(recipe, group)))
            satisfied = false;
    }
    IDSetDestroy(groups);
    if (!satisfied)
        return false;

    IDSet *users = RecipeGetUsers(recipe);
    for (int i = 0; i < IDSetSize(users) && satisfied; i++) {
        int user = IDSetGet(users, i);
        // Builds the user's combined mask: effective rights low, don't-care marks high. The
        // effective half is as current as the record's last RightsUpdate.
        int have = RightsGetEffectiveMask(rights, user) |
                   (RightsGetUserDontCareMask(rights, user) << RIGHTS_DONT_CARE_SHIFT);
        if (!RightsMaskMatches(have, RecipeGetUserMask(recipe, user)))
            satisfied = false;
    }
    IDSetDestroy(users);
    return satisfied;
}

int RecipeLabelToRightsLabel(int recipeLabel)
{
    // Any negative label becomes INVALID_ID, not just RECIPE_NO_LABEL; zero and up pass through
    // unchanged.
    return recipeLabel < 0 ? INVALID_ID : recipeLabel;
}
