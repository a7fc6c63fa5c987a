// The office view's debug menus (built with -D -P): the tools menu's check
// marks.
#include <gtest/gtest.h>

#include "hmui/controls_support.h"
#include "hmui/menu.h"
#include "office/floor_scan.h"

namespace {

// The toolkit started on the game's art, where the menus' skin is.
class DebugMenus : public ctltest::Controls {};

TEST_F(DebugMenus, TheToolsMenuStartsWithTheOffEntriesCheckedAndPairsSwap)
{
    BuildDebugMenus();
    HMUIMenu *tools = DebugToolsMenu();
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(DebugEntityMenu(), nullptr);
    ASSERT_NE(DebugCharacterMenu(), nullptr);
    auto state = [tools](int id) { return tools->findEntry(id) ? tools->findEntry(id)->state : -1; };
    for (int id : {12, 15, 17})
        EXPECT_EQ(state(id), 2) << id;
    for (int id : {10, 11, 13, 14, 16})
        EXPECT_EQ(state(id), 0) << id;
    RunDebugTool(11);
    EXPECT_EQ(state(11), 2);
    EXPECT_EQ(state(12), 0);
    // the other pairs keep their marks
    EXPECT_EQ(state(15), 2);
    EXPECT_EQ(state(17), 2);
    EXPECT_EQ(state(14), 0);
}

}  // namespace
