// The shell helpers that read and change the model: the ACL protection of a
// component's assets, the network test of the context menus, the IT staff
// test and the hover hints of the office objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/call_record.h"
#include "base/idset.h"
#include "base/mem.h"
#include "hmui/widget.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/user.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "shell/shell_utils.h"
#include "sim/it_workload.h"

namespace {

class ShellModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!_hmMemInited)
            memInit(10);
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        RecordedCallsClear();
    }
    void TearDown() override
    {
        for (IDSet *set : ownSets)
            IDSetDestroy(set);
        ownSets.clear();
    }
    IDSet *NewSet()
    {
        IDSet *set = IDSetCreate(4);
        ownSets.push_back(set);
        return set;
    }
    // A component record of our own (the model's creation needs the office
    // world): an OS with or without access lists, the setting or not, and
    // two assets, the second with a scenario-given access list.
    Computer MakeComputer(bool acl, bool setting)
    {
        Computer computer;
        memset(&computer, 0, sizeof computer);
        computer.exists = 1;
        computer.authServer = INVALID_ID;
        computer.osId = INVALID_ID;
        for (int os = 0; os < OSCount(); os++)
            if ((OSGetById(os)->supportsACL != 0) == acl) {
                computer.osId = os;
                break;
            }
        EXPECT_NE(INVALID_ID, computer.osId);
        computer.settings = NewSet();
        computer.software = NewSet();
        if (setting)
            IDSetAdd(computer.settings, PolicyFind("ProtectWithACL:"));
        computer.assets = NewSet();
        for (int i = 0; i < 2; i++) {
            Asset *asset = AssetCreate();
            snprintf(asset->name, ASSET_NAME_SIZE, "asset%d", i);
            asset->hasActualAccessList = i == 1;
            IDSetAdd(computer.assets, AssetGetId(asset));
        }
        return computer;
    }
    std::vector<IDSet *> ownSets;
};

TEST_F(ShellModel, ProtectWithACL)
{
    struct Case {
        bool acl, setting;
        int actualLists, effectiveRights, madePublic;
    };
    const Case cases[] = {
        { true, true, 1, 3, 0 },    // only the asset without a given list is rebuilt; both recomputed
        { true, false, 0, 0, 1 },   // no setting: the other asset is made public
        { false, true, 0, 0, 1 },   // no access lists in the OS: the same
    };
    for (const Case &c : cases) {
        Computer computer = MakeComputer(c.acl, c.setting);
        RecordedCallsClear();
        ApplyProtectWithACL(&computer);
        EXPECT_EQ(c.actualLists, RecordedCallCount("AssetUpdateActualAccessList")) << c.acl << c.setting;
        EXPECT_EQ(c.effectiveRights, RecordedCallCount("AssetUpdateEffectiveRights")) << c.acl << c.setting;
        EXPECT_EQ(c.madePublic, RecordedCallCount("AssetMakePublic")) << c.acl << c.setting;
    }
}

TEST_F(ShellModel, CanJoinAnyNetwork)
{
    Device *device = DeviceNewRecord();
    int deviceId = DeviceGetId(device);
    EXPECT_FALSE(CanJoinAnyNetwork(deviceId, 12));   // no network at all
    Network *fixed = NetworkCreate();
    fixed->isStatic = 1;
    EXPECT_FALSE(CanJoinAnyNetwork(deviceId, 12));
    NetworkCreate();
    EXPECT_TRUE(CanJoinAnyNetwork(deviceId, 12));
    DeviceGetById(deviceId)->isStatic = 1;
    EXPECT_FALSE(CanJoinAnyNetwork(deviceId, 12));
}

TEST_F(ShellModel, ITStaffSufficient)
{
    ITStaffStrength = 59;
    EXPECT_FALSE(ITStaffSufficient());
    ITStaffStrength = 60;
    EXPECT_TRUE(ITStaffSufficient());
}

class HoverHints : public ShellModel {
protected:
    void SetUp() override
    {
        ShellModel::SetUp();
        memset(entities, 0, sizeof entities);
        for (int i = 0; i < 3; i++) {
            Entity &entity = entities[i];
            entity.highlighted = 1;
            entity.hintActive = 1;
            entity.hint = &hints[i];   // widgets of no size at (0, 0)
            entity.hintAnchor[0] = 300;
            EntitySetHintText(&entity, "hint");
        }
        // A live user with a character, a live computer and a live device.
        int userId = IDSetGet(Enterprise.userIds, 0);
        UserGetById(userId)->character = &entities[0];
        device = DeviceNewRecord();
        device->entity = &entities[2];
        computer = MakeComputerRecord();
        computer->entity = &entities[1];
    }
    void TearDown() override
    {
        UserGetById(IDSetGet(Enterprise.userIds, 0))->character = nullptr;
        computer->entity = nullptr;
        device->entity = nullptr;
        for (Entity &entity : entities)
            EntityFreeHintText(&entity);
        ShellModel::TearDown();
    }
    // The model's computer table with one record in use.
    Computer *MakeComputerRecord()
    {
        Computer *record = &Enterprise.computers[0];
        record->exists = 1;
        IDSetAdd(Enterprise.computerIds, 0);
        return record;
    }
    Entity &user() { return entities[0]; }
    Entity &comp() { return entities[1]; }
    Entity &dev() { return entities[2]; }
    Character entities[3];   // the user's is a character, the others plain entities
    HMUIWidget hints[3];
    Computer *computer = nullptr;
    Device *device = nullptr;
};

TEST_F(HoverHints, HoverFlagsAndHints)
{
    ClearObjectHoverFlags();
    EXPECT_EQ(0, user().highlighted);
    EXPECT_EQ(0, comp().highlighted);
    EXPECT_EQ(1, dev().highlighted);   // devices keep theirs
    EXPECT_STREQ("hint", EntityHintText(&user()));

    ClearObjectHints();
    EXPECT_STREQ("", EntityHintText(&user()));
    EXPECT_STREQ("", EntityHintText(&comp()));
    EXPECT_STREQ("", EntityHintText(&dev()));
    EXPECT_EQ(0, dev().highlighted);
}

TEST_F(HoverHints, TooltipsAreDestroyed)
{
    ClearObjectTooltips();
    EXPECT_EQ(3, RecordedCallCount("uiDestroyToolTip"));
    for (Entity &entity : entities) {
        EXPECT_EQ(nullptr, entity.hint);
        EXPECT_EQ(-1, entity.hintAnchor[0]);
    }
    ClearObjectTooltips();   // nothing left to destroy
    EXPECT_EQ(3, RecordedCallCount("uiDestroyToolTip"));
}

TEST_F(HoverHints, StatusLabelsOnResume)
{
    comp().hintSeconds = 9;   // a computer with a running duration is left alone
    ResetStatusLabels(4);
    EXPECT_EQ(4, user().hintSeconds);
    EXPECT_EQ(1, user().highlighted);
    EXPECT_STREQ("hint", EntityHintText(&user()));
    EXPECT_EQ(9, comp().hintSeconds);
    EXPECT_STREQ("hint", EntityHintText(&comp()));

    user().hintSeconds = 0;
    comp().hintSeconds = 0;
    ResetStatusLabels(0);
    EXPECT_EQ(0, user().highlighted);
    EXPECT_STREQ("", EntityHintText(&user()));
    EXPECT_EQ(0, comp().highlighted);
    EXPECT_STREQ("", EntityHintText(&comp()));
    EXPECT_STREQ("hint", EntityHintText(&dev()));
}

TEST_F(HoverHints, DismissNeedsAShownHint)
{
    // The widgets have no rectangle yet, so only the point (0, 0) lies on one.
    user().hintActive = 0;
    DismissLabelsAt(5, 5);
    EXPECT_STREQ("hint", EntityHintText(&comp()));
    DismissLabelsAt(0, 0);
    EXPECT_STREQ("", EntityHintText(&comp()));
    EXPECT_STREQ("hint", EntityHintText(&user()));   // its hint is not shown
    EXPECT_STREQ("hint", EntityHintText(&dev()));    // devices are not looked at
}

} // namespace
