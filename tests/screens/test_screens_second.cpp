// The buying, hiring and object screens' rules: word wrapping, the buy
// catalogue's categories on a headless toolkit, background-check prices,
// and a hire with its up-front loan on a loaded scenario.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hmui/button.h"
#include "hmui/controls_support.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "model/config.h"
#include "model/enterprise.h"
#include "model/os.h"
#include "model/user.h"
#include "scenario/hire_pool.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_support.h"
#include "screens/buy_screen.h"
#include "screens/clearances_screen.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/staff_actions.h"
#include "screens/text_wrap.h"
#include "shell/fatal.h"
#include "sim/economy.h"

namespace {

struct WrapCase {
    const char *what;
    std::string text;
    int width;
    std::vector<std::string> lines;   // without the "! " and the line break
};

std::vector<std::string> Bare(const std::vector<std::string> &lines)
{
    std::vector<std::string> out;
    for (const std::string &l : lines) {
        EXPECT_EQ(l.substr(0, 2), "! ") << l;
        EXPECT_EQ(l.back(), '\n') << l;
        out.push_back(l.substr(2, l.size() - 3));
    }
    return out;
}

} // namespace

TEST(TextWrap, WrapsAtBlanksBreaksAndCutsLongWords)
{
    const std::string word60(60, 'w');
    const std::string exactly40(40, 'x');
    const WrapCase cases[] = {
        {"a blank at the cut keeps the next word whole", "abcd efgh", 5, {"abcd ", "efgh"}},
        {"a word over the width moves down with its blank", "hello world", 8, {"hello", " world"}},
        {"the blank after a full piece is dropped", "abcde fghij", 5, {"abcde", "fghij"}},
        {"an embedded line break", "one\ntwo", 40, {"one", "two"}},
        {"a word longer than the width is cut at it", word60, 40, {std::string(40, 'w'), std::string(20, 'w')}},
        {"exactly the width is one line", exactly40, 40, {exactly40}},
        {"a trailing blank stays on its line", "end ", 40, {"end "}},
        {"an empty text adds nothing", "", 40, {}},
    };
    for (const WrapCase &c : cases)
        EXPECT_EQ(Bare(TextWrapLines(c.text.c_str(), c.width)), c.lines) << c.what;
    // forty characters of plain text at 40 with more to come
    std::vector<std::string> plain =
        Bare(TextWrapLines("The quick brown fox jumps over the lazy dog and runs far into the woods.", 40));
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0], "The quick brown fox jumps over the lazy ");
    EXPECT_EQ(plain[1], "dog and runs far into the woods.");
}

TEST(TextWrap, AWidthOf256IsFatal)
{
    EXPECT_EXIT(TextWrapLines("text", 256), ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(TextWrapLines("text", 255).size(), 1u);
}

TEST(BackgroundCheck, PricesRiseWithTheLevelAndTheHolders)
{
    int prices[4];
    BackgroundCheckPrices(0, 3, prices);
    EXPECT_EQ(std::vector<int>(prices, prices + 4), (std::vector<int>{0, 1500, 30000, 90000}));
    BackgroundCheckPrices(2, 3, prices);   // Medium now: High costs the difference
    EXPECT_EQ(std::vector<int>(prices, prices + 4), (std::vector<int>{0, 0, 0, 60000}));
    BackgroundCheckPrices(1, 0, prices);   // nobody holds it
    EXPECT_EQ(std::vector<int>(prices, prices + 4), (std::vector<int>{0, 0, 0, 0}));
}

namespace {

class BuyCatalogue : public ctltest::Controls {
protected:
    void SetUp() override
    {
        ctltest::Controls::SetUp();
        ScreensForget();
        scentest::EnsureBase();
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        OSResetDisplayNames();
    }
    void TearDown() override
    {
        ScreensForget();
        EnterpriseFree();
        ctltest::Controls::TearDown();
    }
    // A scenario catalogue: workstations on row 0 (with "Populos V9
    // Desktop"), servers on row 6; listed ones only.
    void Scenario(int workstations, int servers)
    {
        ConfigFree();
        for (int i = 0; i < workstations + servers; i++) {
            ConfigRecord c;
            memset(&c, 0, sizeof c);
            bool server = i >= workstations;
            snprintf(c.name, sizeof c.name, "%s %d", server ? "Rack" : "Desk", i);
            snprintf(c.description, sizeof c.description, "Item %d.", i);
            c.hardwareId = server ? 6 : 0;
            c.osId = 0;
            c.isServer = server;
            c.price = 1000 + i;
            c.listed = 1;
            ConfigAdd(&c);
        }
        ConfigRecord hidden;
        memset(&hidden, 0, sizeof hidden);
        snprintf(hidden.name, sizeof hidden.name, "Unlisted");
        ConfigAdd(&hidden);
    }
    HMUIWidget *W(int id) { return ScreenFindWidget("buyscreen", id); }
    std::string Text(int id)
    {
        const char *text = ((HMUITextBox *)W(id))->getText();
        return text ? text : "";
    }
};

} // namespace

TEST_F(BuyCatalogue, BuyCategoryScrollsOnlyPastFiveAndAnEmptyCategorySaysSo)
{
    Scenario(6, 1);
    screensBuilt = true;
    BuildBuyScreen(true);
    struct {
        int category, items;
        bool scrolls;
    } rows[] = {{BUY_FURNITURE, 2, false}, {BUY_WORKSTATION, 6, true}, {BUY_SERVER, 1, false},
                {BUY_NETWORK_DEVICE, 0, false}, {BUY_ID_DEVICE, 0, false}};
    for (const auto &r : rows) {
        BuyShowCategory(r.category);
        EXPECT_EQ(BuyVisibleCount(), r.items) << r.category;
        for (int id : {41, 45, 46})
            EXPECT_EQ(W(id)->isHidden(), r.scrolls ? 0 : 1) << r.category << " widget " << id;
        if (r.items == 0) {
            EXPECT_EQ(BuySelectedIndex(), -1) << "an empty category selects nothing";
            EXPECT_EQ(Text(44), "None of these to buy in this scenario.");
            EXPECT_EQ(Text(280), "");
        }
    }
    BuyShowCategory(BUY_WORKSTATION);
    EXPECT_EQ(Text(44), "Desk 0\nItem 0.");
    EXPECT_EQ(Text(280), "Cost: $1000\nOS: Populos V9 Desktop\n");

    // five of a kind show no scroll controls
    BuildBuyScreen(false);
    Scenario(5, 0);
    BuildBuyScreen(false);
    BuyShowCategory(BUY_WORKSTATION);
    EXPECT_EQ(BuyVisibleCount(), 5);
    EXPECT_EQ(W(41)->isHidden(), 1);
    EXPECT_EQ(W(45)->isHidden(), 1);
}

TEST_F(BuyCatalogue, BuyCategoryOfTheBuiltInCatalogueBuysHardwareRowsAtTheirPrice)
{
    // the built-in catalogue lists every network-device hardware row
    std::vector<BuyItem> items((size_t)BuyCatalogueFill(nullptr, 0));
    BuyCatalogueFill(items.data(), (int)items.size());
    const BuyItem *router = nullptr;
    for (const BuyItem &item : items)
        if (item.kind == BUY_KIND_HARDWARE && item.id == 12)
            router = &item;
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->category, BUY_NETWORK_DEVICE);
    EXPECT_EQ(router->price, 850);
    EXPECT_STREQ(router->modelStem, "router");
    for (const BuyItem &item : items) {
        if (item.kind == BUY_KIND_CONFIG) {
            EXPECT_LT(item.id, ConfigGetCount()) << "configuration items name configurations";
        }
    }
}

namespace {

class Hire : public scentest::ScenarioTest {};

const char *kGuardPool = "OPTIONS:\n"
                         "  GuardCostsAtStartup: true :end\n"
                         ":end\n"
                         "USER:\n"
                         "  Name: g1 :end\n"
                         "  Dept: Security :end\n"
                         "  Cost: 5000 :end\n"
                         "  PosIndex: 2 :end\n"
                         "  DaysTillAvailable: 0 :end\n"
                         ":end\n";

} // namespace

TEST_F(Hire, HireStaffBooksTheLoanOfAGuardsUpFrontCost)
{
    // a loan is on offer: cash 1000 against a cost of 5000
    Load(std::string("ORGANIZATION:\n  Name: Test Org :end\n  WorkSpaceFile: workspacelist.txt :end\n"
                     "  StartMoney: 1000 :end\n  Loan: 20000 :end\n  TotalLosses: 50000 :end\n:end\n") +
         scentest::kOfficeZone + kGuardPool);
    ASSERT_TRUE(GuardCostsAtStartup);
    ASSERT_EQ(NumberInHirePool, 1);
    ASSERT_TRUE(EconomyState.loansAllowed);
    int loansBefore = EconomyState.TotalLoans;
    // without a Java machine the loan question is answered yes
    ASSERT_TRUE(HireStaff(0));
    EXPECT_GT(EconomyState.TotalLoans, loansBefore) << "the accepted loan is booked";
    EXPECT_EQ(EconomyState.pendingLoan, 0);
    EXPECT_EQ(HirePool[0].DaysTillAvailable, -1) << "the candidate is marked hired";
    int hired = UserFind("g1");
    ASSERT_GE(hired, 0);
    EXPECT_EQ(UserGetById(hired)->jobDesc, USERJOB_SECURITY);
}

TEST_F(Hire, HireStaffRefusesAGuardWithNoLoanOnOffer)
{
    Load(std::string("ORGANIZATION:\n  Name: Test Org :end\n  WorkSpaceFile: workspacelist.txt :end\n"
                     "  StartMoney: 1000 :end\n:end\n") +
         scentest::kOfficeZone + kGuardPool);
    double cash = EconomyState.cash;
    EXPECT_FALSE(HireStaff(0));
    EXPECT_EQ(UserFind("g1"), -1) << "nobody is made";
    EXPECT_EQ(EconomyState.cash, cash);
    EXPECT_NE(HirePool[0].DaysTillAvailable, -1);
}
