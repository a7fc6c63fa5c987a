// The buying, hiring and object screens' rules: word wrapping, the buy
// catalogue's categories on a headless toolkit, background-check prices,
// and a hire with its up-front loan on a loaded scenario.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "base/fatal.h"
#include "sim/economy.h"

namespace {

struct WrapCase {
    const char *what;
    std::string text;
    int width;
    std::vector<std::string> lines;   // without the "! " and the line break
};

// Checks the frame that TextWrapLines puts round each line, a leading "! " and a closing line
// break, and returns the lines without it, so the tables below hold plain text. The checks are
// non-fatal: a bad line is reported with its content and the comparison still goes on.
std::vector<std::string> Bare(const std::vector<std::string> &lines)
{
    std::vector<std::string> out;
    for (const std::string &l : lines) {
        EXPECT_EQ(l.substr(0, 2), "! ") << l;
        EXPECT_EQ(l.back(), '\n') << l;
        // Two characters go from the front and one from the end, hence size minus 3: "! abcd \n"
        // has 8 characters and leaves the 5 of "abcd ", with its trailing blank kept.
        out.push_back(l.substr(2, l.size() - 3));
    }
    return out;
}

} // namespace

TEST(TextWrap, WrapsAtBlanksBreaksAndCutsLongWords)
{
    const std::string word60(60, 'w');
    const std::string exactly40(40, 'x');
    // The blank at a break ends up in one of three places, and the first three rows pin each. At
    // width 5 "abcd " fits with its blank, so the blank stays. At width 8 the cut falls inside
    // "world", so the break moves back and the blank leads the next line. At width 5 "abcde" fills
    // the line by itself and the blank after it vanishes.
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
    // Fatal, because the two lines are indexed next. The first piece is exactly 40 characters,
    // counting the blank after "lazy", so the break falls just before "dog".
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0], "The quick brown fox jumps over the lazy ");
    EXPECT_EQ(plain[1], "dog and runs far into the woods.");
}

TEST(TextWrap, AWidthOf256IsFatal)
{
    // The call ends the process, so gtest runs it in a child and compares the exit status with
    // 255. The next line shows that 255 is still accepted as a width, which makes it the largest
    // one allowed.
    EXPECT_EXIT(TextWrapLines("text", 256), ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(TextWrapLines("text", 255).size(), 1u);
}

TEST(BackgroundCheck, PricesRiseWithTheLevelAndTheHolders)
{
    // One price for each target level, 0 to 3. A level at or below the present one costs nothing,
    // and a higher one costs the gap between the two prices: from level 2 to level 3 for three
    // holders that is 90000 - 30000 = 60000.
    int prices[4];
    BackgroundCheckPrices(0, 3, prices);
    EXPECT_EQ(std::vector<int>(prices, prices + 4), (std::vector<int>{0, 1500, 30000, 90000}));
    BackgroundCheckPrices(2, 3, prices);   // Medium now: High costs the difference
    EXPECT_EQ(std::vector<int>(prices, prices + 4), (std::vector<int>{0, 0, 0, 60000}));
    BackgroundCheckPrices(1, 0, prices);   // nobody holds it
    EXPECT_EQ(std::vector<int>(prices, prices + 4), (std::vector<int>{0, 0, 0, 0}));
}

namespace {

// Gives each test the headless toolkit and a newly made enterprise, with helpers to fill the
// configuration catalogue and to read the buy screen's widgets by id.
class BuyCatalogue : public ctltest::Controls {
protected:
    void SetUp() override
    {
        ctltest::Controls::SetUp();
        ScreensForget();
        scentest::EnsureBase();
        // The enterprise is global and one may be left from an earlier test in the same process,
        // so it is freed before a new one is made.
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        OSResetDisplayNames();
    }
    void TearDown() override
    {
        // The toolkit was set up first and so goes last, after the screens built on it have been
        // forgotten.
        ScreensForget();
        EnterpriseFree();
        ctltest::Controls::TearDown();
    }
    // A scenario catalogue: workstations on row 0 (with "Populos V9
    // Desktop"), servers on row 6; listed ones only.
    void Scenario(int workstations, int servers)
    {
        // Emptying the list first means a second call replaces the catalogue instead of adding to
        // it, which the five-of-a-kind case relies on.
        ConfigFree();
        // One index runs through both kinds, so names and prices do not repeat: Scenario(6, 1)
        // makes "Desk 0" to "Desk 5" at 1000 to 1005 and "Rack 6" at 1006.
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
        // Left zeroed apart from its name, this record has the same hardware row as the
        // workstations but listed is 0. If the screen ignored that flag, the workstation count
        // would come out one too high.
        ConfigRecord hidden;
        memset(&hidden, 0, sizeof hidden);
        snprintf(hidden.name, sizeof hidden.name, "Unlisted");
        ConfigAdd(&hidden);
    }
    HMUIWidget *W(int id) { return ScreenFindWidget("buyscreen", id); }
    std::string Text(int id)
    {
        // A text box may return null, and a std::string must not be built from a null pointer, so
        // null is turned into an empty string.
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
    // Expected item count for each category after Scenario(6, 1). Furniture has two although the
    // scenario adds none, so those items do not come from the configurations. Six workstations are
    // the only group above five, and so the only one expected to show the scroll widgets.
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
        // With nothing to select, the index is -1, the description box carries the notice, and the
        // price box must not keep the text of the category shown before.
        if (r.items == 0) {
            EXPECT_EQ(BuySelectedIndex(), -1) << "an empty category selects nothing";
            EXPECT_EQ(Text(44), "None of these to buy in this scenario.");
            EXPECT_EQ(Text(280), "");
        }
    }
    BuyShowCategory(BUY_WORKSTATION);
    // Coming back to a category selects its first item again: name and description share one box,
    // and the price is 1000 + 0 for index 0.
    EXPECT_EQ(Text(44), "Desk 0\nItem 0.");
    EXPECT_EQ(Text(280), "Cost: $1000\nOS: Populos V9 Desktop\n");

    // five of a kind show no scroll controls
    BuildBuyScreen(false);
    // Five is the edge of the rule: the seven earlier records are dropped, and the screen is built
    // again so that it shows the new list.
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
    // Filling takes two calls: the one with a null buffer returned the number of items, which
    // sized the vector, and this one writes them.
    BuyCatalogueFill(items.data(), (int)items.size());
    // Points into the vector, so items must not be resized while it is in use.
    const BuyItem *router = nullptr;
    for (const BuyItem &item : items)
        if (item.kind == BUY_KIND_HARDWARE && item.id == 12)
            router = &item;
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->category, BUY_NETWORK_DEVICE);
    EXPECT_EQ(router->price, 850);
    EXPECT_STREQ(router->modelStem, "router");
    for (const BuyItem &item : items) {
        // An item's id is read according to its kind. For a hardware item it is a hardware row, so
        // the bound on the number of configurations applies to configuration items alone.
        if (item.kind == BUY_KIND_CONFIG) {
            EXPECT_LT(item.id, ConfigGetCount()) << "configuration items name configurations";
        }
    }
}

namespace {

class Hire : public scentest::ScenarioTest {};

// The scenario text for a single security candidate, appended to an organization and an office
// zone. GuardCostsAtStartup makes the 5000 due at the moment of hiring, and 0 days till available
// means the guard can be hired at once.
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
    // These preconditions are fatal: without the startup cost, the candidate or the loan offer,
    // the hire would not go through the loan path and the checks below would prove nothing.
    ASSERT_TRUE(GuardCostsAtStartup);
    ASSERT_EQ(NumberInHirePool, 1);
    ASSERT_TRUE(EconomyState.loansAllowed);
    int loansBefore = EconomyState.TotalLoans;
    // without a Java machine the loan question is answered yes
    ASSERT_TRUE(HireStaff(0));
    EXPECT_GT(EconomyState.TotalLoans, loansBefore) << "the accepted loan is booked";
    // Once the hire is done, the amount must have moved into the booked loans and not be left
    // pending.
    EXPECT_EQ(EconomyState.pendingLoan, 0);
    EXPECT_EQ(HirePool[0].DaysTillAvailable, -1) << "the candidate is marked hired";
    int hired = UserFind("g1");
    // UserFind gives -1 for an unknown name, so the id is checked before it is used to fetch the
    // user.
    ASSERT_GE(hired, 0);
    EXPECT_EQ(UserGetById(hired)->jobDesc, USERJOB_SECURITY);
}

TEST_F(Hire, HireStaffRefusesAGuardWithNoLoanOnOffer)
{
    // The same organization without the Loan and TotalLosses entries, so the 5000 cannot be
    // covered by the 1000 in cash. The refusal must leave no trace: no user, the cash unchanged
    // and the candidate still open for hire.
    Load(std::string("ORGANIZATION:\n  Name: Test Org :end\n  WorkSpaceFile: workspacelist.txt :end\n"
                     "  StartMoney: 1000 :end\n:end\n") +
         scentest::kOfficeZone + kGuardPool);
    double cash = EconomyState.cash;
    EXPECT_FALSE(HireStaff(0));
    EXPECT_EQ(UserFind("g1"), -1) << "nobody is made";
    EXPECT_EQ(EconomyState.cash, cash);
    EXPECT_NE(HirePool[0].DaysTillAvailable, -1);
}

// ---- the popups of one computer, on the screens' test scenario ----

#include "base/idset.h"
#include "hmui/listbox.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/software.h"
#include "platform/game_rand.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "screens/assign_asset_popup.h"
#include "screens/buy_software.h"
#include "sim/email_goals.h"
#include "base/game_flags.h"
#include "shell/paths.h"
#include "office/office.h"
#include "triggers/triggers.h"

namespace {

// Loads the full test scenario and builds the software and asset popups over it, so tests can
// press real widgets and then read the result from the model.
class ComputerPopups : public ctltest::Controls {
protected:
    void SetUp() override
    {
        // the scenario first: its loader reads no resources before the
        // toolkit's folder is set up
        scentest::EnsureBase();
        scenarioDir = ovtest::MakeTempDir("popups");
        char cwd[4096];
        // Kept so that the working directory can be put back after the load, which has to run from
        // the game's folder.
        startDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        ASSERT_EQ(chdir(OV_GAME_DIR), 0);   // the office layout files
        SetWorkspaceDir(OV_GAME_DIR);
        SetOutputDir(scenarioDir.c_str());
        CloseParseErrorList();
        // The error count is global, so it is cleared here to make the check after loading speak
        // for this scenario only.
        parseErrorCount = 0;
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        TriggerSystemInit("", scenarioDir.c_str(), 1, "", 0);
        // A fixed seed, so that random choices during the load come out the same on each run.
        ovSrand(1);
        LoadScenarioFile(OV_SOURCE_DIR "/tests/screens/screens.sdf");
        PostProcessScenario();
        ASSERT_EQ(parseErrorCount, 0);
        // the toolkit's own folder is made beside the tests, not in the game's
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        ctltest::Controls::SetUp();
        ScreensForget();
        uiEnabled = false;   // no info panel here
        screensBuilt = true;
        BuildBuySoftwarePopup();
        BuildAssignAssetPopup();
    }
    void TearDown() override
    {
        ScreensForget();
        CloseParseErrorList();
        EnterpriseFree();
        SetOutputDir("");
        SetWorkspaceDir("");
        ctltest::Controls::TearDown();
    }
    HMUIListBox *List(const char *layout, int id) { return (HMUIListBox *)ScreenFindWidget(layout, id); }
    HMUIButton *Button(const char *layout, int id) { return (HMUIButton *)ScreenFindWidget(layout, id); }
    std::string Text(const char *layout, int id)
    {
        const char *text = ((HMUITextBox *)ScreenFindWidget(layout, id))->getText();
        return text ? text : "";
    }
    // Returns a copy of the rows as they are now. Call it again after an action, since an earlier
    // result does not follow the list.
    std::vector<std::string> Items(HMUIListBox *list)
    {
        std::vector<std::string> items;
        for (int i = 0; i < list->getItemCount(); i++)
            items.push_back(list->getItem(i));
        return items;
    }
    // A left press on the row with that text, as the list reports it.
    void Pick(HMUIListBox *list, const std::string &text)
    {
        for (int i = 0; i < list->getItemCount(); i++)
            if (text == list->getItem(i)) {
                HMUIEvent e;
                e.clear();
                e.type = HMUI_EVENT_LEFT_DOWN;
                list->fireCallback(&e, i, list->getUserData());
                // Stops at the first matching row, and leaves before the loop could go on over
                // rows the callback has changed.
                return;
            }
        ADD_FAILURE() << "no row " << text;
    }
    bool Installed(int computer, const char *software)
    {
        // The id must be valid, as the computer is used unchecked. A computer with no software set
        // counts as having nothing installed.
        Computer *c = ComputerGetById(computer);
        return c->software && IDSetIsMember(c->software, SoftwareFind(software));
    }
    bool Shown(const char *layout, int id) { return !ScreenFindWidget(layout, id)->isHidden(); }
    std::string scenarioDir, startDir;
};

bool Contains(const std::vector<std::string> &items, const std::string &item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

TEST_F(ComputerPopups, BuySoftwareInstallsAFreeProductAtNoCashAndOffersRowsPast44)
{
    int alice = ComputerFind("Alice Workstation");
    ASSERT_GE(alice, 0);
    // Makes sure the product really lies past row 44. Otherwise finding it among the offers would
    // not show that the list reaches beyond that row.
    ASSERT_GT(SoftwareFind("Palm Client"), 44) << "a built-in row past 44";
    std::vector<std::string> offered = BuySoftwareOffered(alice, false);
    EXPECT_TRUE(Contains(offered, "Palm Client"));
    EXPECT_FALSE(Contains(offered, "WordSmyth")) << "installed already";
    for (const std::string &name : offered) {
        SoftwareRow *row = SoftwareGetById(SoftwareFind(name.c_str()));
        EXPECT_LT(row->SoftwareType, 34) << name << ": no malware";
        EXPECT_GE(row->Cost, 0) << name;
    }
    EXPECT_EQ(BuySoftwarePriceText(0), "Free");
    EXPECT_EQ(BuySoftwarePriceText(30), "30");

    // With no cash at all, a charge for the free product would show up as a refusal or as a
    // balance other than 0.
    EconomyState.cash = 0;
    int before = currentScreen;
    OpenBuySoftware(alice);
    EXPECT_EQ(currentScreen, SCREEN_BUY_SOFTWARE);
    HMUIListBox *list = List("BuySoftware", 147);
    Pick(list, "Populos SPF 30");
    EXPECT_EQ(Text("BuySoftware", 143), "Free");
    Button("BuySoftware", 145)->fireClick();
    EXPECT_TRUE(Installed(alice, "Populos SPF 30"));
    EXPECT_EQ(EconomyState.cash, 0);
    EXPECT_FALSE(Contains(Items(list), "Populos SPF 30")) << "bought: off the Buy list";

    // the Remove tab lists it; Remove gives nothing back
    Button("BuySoftware", 643)->fireClick();
    EXPECT_TRUE(Shown("BuySoftware", 644));
    EXPECT_FALSE(Shown("BuySoftware", 145));
    EXPECT_TRUE(Contains(Items(list), "Populos SPF 30"));
    Pick(list, "Populos SPF 30");
    Button("BuySoftware", 644)->fireClick();
    EXPECT_FALSE(Installed(alice, "Populos SPF 30"));
    EXPECT_EQ(EconomyState.cash, 0);
    Button("BuySoftware", 146)->fireClick();
    EXPECT_EQ(currentScreen, before) << "the screen it was opened on";
}

TEST_F(ComputerPopups, BuySoftwareRefusesAStaticComputer)
{
    int vault = ComputerFind("Vault Server");
    OpenBuySoftware(vault);
    Button("BuySoftware", 642)->fireClick();
    HMUIListBox *list = List("BuySoftware", 147);
    ASSERT_GT(list->getItemCount(), 0);
    // Copied into a string, so the name stays valid for the final check even if the list is
    // refilled.
    std::string first = list->getItem(0);
    Pick(list, first);
    Button("BuySoftware", 145)->fireClick();
    EXPECT_FALSE(Installed(vault, first.c_str()));
    EXPECT_TRUE(Shown("BuySoftware", 136)) << "the popup stays open after a refusal";
}

TEST_F(ComputerPopups, AssignAssetPutsAnUnplacedAssetAndClosesAfterRefusals)
{
    int alice = ComputerFind("Alice Workstation"), vault = ComputerFind("Vault Server");
    int notes = AssetFind("Draft Notes"), records = AssetFind("Client Records"), memo = AssetFind("Weekly Memo");
    ASSERT_EQ(AssetGetById(notes)->computerId, INVALID_ID);
    int mail = ComputerFind("Mail Server");
    // The memo must be on its mail server before the test starts, because the e-mail refusal below
    // depends on it.
    if (AssetGetById(memo)->computerId != mail)   // the e-mail sits on its mail server
        ComputerPutAsset(ComputerGetById(mail), memo, "SCENARIO_FILE");
    ASSERT_TRUE(AssetIsEmail(AssetGetById(memo)));
    HMUIListBox *list = List("AssignAssetScreen", 488);
    HMUIWidget *popup = ScreenFindWidget("AssignAssetScreen", 481);

    OpenAssignAssetScreen(alice);
    EXPECT_TRUE(Contains(Items(list), "Draft Notes"));
    Pick(list, "Draft Notes");
    EXPECT_EQ(Text("AssignAssetScreen", 504), "Asset is not currently assigned to a component.\n\n");
    Button("AssignAssetScreen", 499)->fireClick();
    EXPECT_EQ(AssetGetById(notes)->computerId, alice) << "an unplaced asset is put on the target";
    // Placement is stored on both sides, as the asset's computerId and in the computer's asset
    // set, and the two must agree.
    EXPECT_TRUE(IDSetIsMember(ComputerGetById(alice)->assets, notes));

    // The second row builds on the step above: the notes now sit on Alice's machine, so only the
    // static target can be the reason for refusing. Each row names the asset, the target and the
    // list text to pick.
    struct {
        const char *what;
        int target, asset;
        const char *row;
    } refusals[] = {{"from a static computer", alice, records, "Client Records"},
                    {"onto a static computer", vault, notes, "Draft Notes"},
                    {"an e-mail", alice, memo, "Weekly Memo"}};
    for (const auto &r : refusals) {
        // the goal check of each update takes the e-mail off: sent again
        if (r.asset == memo && AssetGetById(memo)->computerId != mail)
            ComputerPutAsset(ComputerGetById(mail), memo, "SCENARIO_FILE");
        // A refusal closes the popup, so it is opened again for each case.
        OpenAssignAssetScreen(r.target);
        ASSERT_FALSE(popup->getParent()->isHidden()) << r.what;
        Pick(list, r.row);
        Button("AssignAssetScreen", 499)->fireClick();
        EXPECT_NE(AssetGetById(r.asset)->computerId, r.target) << r.what << ": not assigned";
        EXPECT_FALSE(IDSetIsMember(ComputerGetById(r.target)->assets, r.asset)) << r.what;
        EXPECT_TRUE(popup->getParent()->isHidden()) << r.what << ": the popup closes";
    }
}

TEST_F(ComputerPopups, BuyCategoryItemsMakeTheirObjectOrRefuseTheFifty)
{
    // Buying ends in placing the object, and the cancel key used below belongs to the info panel,
    // which SetUp does not build.
    BuildInfoPanel();
    BuildBuyScreen(true);
    std::vector<BuyItem> items((size_t)BuyCatalogueFill(nullptr, 0));
    BuyCatalogueFill(items.data(), (int)items.size());
    // The loop keeps the last network device but the first workstation. The price of 300 expected
    // below is therefore that of the last device in the catalogue.
    const BuyItem *device = nullptr, *desktop = nullptr;
    for (const BuyItem &item : items) {
        if (item.category == BUY_NETWORK_DEVICE)
            device = &item;
        if (item.category == BUY_WORKSTATION && !desktop)
            desktop = &item;
    }
    ASSERT_TRUE(device && desktop);
    // a network-device item makes its device
    int devices = Enterprise.numDevices;
    ASSERT_TRUE(BuySelectedItem(device));
    // The device exists as soon as it is bought, while it is still waiting to be placed.
    EXPECT_EQ(Enterprise.numDevices, devices + 1);
    EXPECT_EQ(buyPrice, 300);
    EXPECT_GE(PlacingEntityId(), 0);
    // Placement has to end here, so that the -1 at the end of the test shows that the refused
    // purchase started none.
    InfoPanelCancelKey();
    EXPECT_EQ(PlacingEntityId(), -1);

    // with 50 computers in use nothing more is made
    while (Enterprise.numComputers < 50)
        ASSERT_NE(ComputerCreateFromConfig(ConfigGetById(desktop->id)), nullptr);
    // The computers were made directly from a configuration, so this is the first purchase to meet
    // the full house of 50. It must fail without making a computer or starting a placement.
    EXPECT_FALSE(BuySelectedItem(desktop));
    EXPECT_EQ(Enterprise.numComputers, 50);
    EXPECT_EQ(PlacingEntityId(), -1);
}

TEST_F(ComputerPopups, HireStaffCalledAsTheReplayDoesStarsTheCandidate)
{
    BuildStaffScreen(0);
    HMUIListBox *list = List("IT_ManageScreen", 51);
    // The candidate at pool index 0 stands in list row 2, so the two numbers are not
    // interchangeable.
    ASSERT_EQ(Items(list)[2], "  it1");
    ASSERT_TRUE(HireStaff(0));   // no button: the replay's call
    // The rows are read afresh: no widget was pressed, so the star shows that HireStaff itself
    // brings the open staff list up to date.
    EXPECT_EQ(Items(list)[2], "  *it1");
    EXPECT_EQ(HirePool[0].DaysTillAvailable, -1);
    EXPECT_GE(UserFind("it1"), 0);
}
