// The buy screen: the scenario's catalogue as picture buttons in five
// categories, and the purchase that creates the object at once and hands
// it to the office view to be placed.
#include "screens/buy_screen.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hmui/button.h"
#include "hmui/catalog.h"
#include "hmui/hmui.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/window.h"
#include "model/computer.h"
#include "model/config.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/hardware.h"
#include "model/os.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office.h"
#include "office/placement_cancel.h"
#include "platform/plat_types.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/fatal.h"
#include "shell/help_viewer.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_hover.h"
#include "shell/shell_utils_money.h"
#include "sim/economy.h"

// A flat catalogue of BuyItem records is built from furniture, hardware rows and configurations,
// and one picture button is made for each record. Choosing a category fills the list of visible
// indices, selects its first item and lays the buttons out in a scrolling strip. The Buy button
// hides the window and hands the selected record to BuySelectedItem, which creates the object and
// starts its placement; Undo or CancelPendingPurchase takes it back. BuildBuyScreen has to run
// with firstTime set before the window can be opened, and later calls only replace the items.
int32_t buyPrice = 0;
// Raised by the Buy button before the purchase is tried and lowered again if it is refused.
// BuildBuyScreen also clears it.
bool placingBoughtObject = false;
static char boughtItemName[128] = "";
const char *BoughtItemName() { return boughtItemName; }

void SetBoughtItem(const char *name, int price)
{
    // A null name is stored as an empty one, and a long name is cut to 127 characters.
    snprintf(boughtItemName, sizeof boughtItemName, "%s", name ? name : "");
    buyPrice = price;
}

enum { MAX_COMPUTERS_IN_USE = 50, STRIP_ITEMS_SHOWN = 5, ITEM_GAP = 5 };

// Pairs of widget id and kind, with 1 used as a button, 2 as a text box and 4 as the scroll bar.
// The layout's count of 20 must follow the number of rows.
static const ScreenRow kRows[] = {{32, 0},  {33, 0},  {31, 0}, {37, 0}, {38, 0}, {42, 0},  {44, 2},
                                  {280, 2}, {41, 4},  {39, 1}, {40, 1}, {327, 1}, {170, 1}, {34, 1},
                                  {35, 1},  {36, 1},  {744, 1}, {45, 1}, {46, 1}, {47, 1}};
static ScreenLayout buy = {"buyscreen.hui", kRows, 20, nullptr, {}};
// The position in this table is the category number, which is also the user data given to the
// button, so the order must match the BUY_ category values.
static const int kCategoryButtons[5] = {170, 34, 35, 36, 744};

// Runs parallel to itemButtons: the same index names a record and its button. The values in
// visible and selected are indices into both, so the lists are filled and emptied together.
static std::vector<BuyItem> items;
static std::vector<HMUIButton *> itemButtons;
static std::vector<int> visible;          // indices of the items of the category shown
static int selected = -1;                 // item index, -1 none
static int shownCategory = -1;
// Pixels the strip moves between scroll values 0 and 100; it is 0 when the category fits.
static float scrollRange = 0;
// Taken from the template button 47 at the first build. Left and top are 0, so right and bottom
// are the width and height of an item button.
static PlatRect templateRect = {0, 0, 128, 128};
static int templateTop = 0;
static int buildCount = 0;

static HMUIButton *B(int id) { return (HMUIButton *)ScreenWidget(&buy, id); }
static HMUITextBox *T(int id) { return (HMUITextBox *)ScreenWidget(&buy, id); }
static HMUIScrollBar *Bar() { return (HMUIScrollBar *)ScreenWidget(&buy, 41); }

int BuyScreenBuildCount() { return buildCount; }
int BuyShownCategory() { return shownCategory; }
int BuyVisibleCount() { return (int)visible.size(); }
int BuySelectedIndex() { return selected; }

// ---- the catalogue ----

static const char *OsName(int osId)
{
    // The range is checked before the lookup, so an id that is negative or too large gives an
    // empty name.
    OSRow *os = osId >= 0 && osId < OSCount() ? OSGetById(osId) : nullptr;
    return os ? os->displayName : "";
}

// Counts every item but stores only those that fit. This lets the same fill code run once with a
// null buffer to learn the size and again to write the records.
static void Add(BuyItem *out, int capacity, int *n, const BuyItem &item)
{
    if (*n < capacity && out)
        out[*n] = item;
    (*n)++;
}

static BuyItem Furniture(int id, const char *text, const char *stem)
{
    BuyItem item;
    memset(&item, 0, sizeof item);
    item.category = BUY_FURNITURE;
    item.kind = BUY_KIND_FURNITURE;
    // The kind decides how an id is read: a furniture code such as -10, a hardware row, or a
    // configuration index. BuySelectedItem tells the furniture pieces apart by these codes.
    item.id = id;
    item.price = 500;
    snprintf(item.text, sizeof item.text, "%s", text);
    snprintf(item.costText, sizeof item.costText, "Cost: $%d\n", 500);
    item.modelStem = stem;
    return item;
}

// Returns the number of items in the catalogue, which can be larger than capacity. Both passes
// must see the same scenario data, or the counts would differ.
int BuyCatalogueFill(BuyItem *out, int capacity)
{
    int n = 0;
    Add(out, capacity, &n,
        Furniture(-10,
                  "Cubicle Furniture\nCombining the distinctive look of veneer and plastic with cutting edge "
                  "ergonomics, this workspace performs like no other.",
                  "workstation"));
    Add(out, capacity, &n,
        Furniture(-11,
                  "Server Room\nSynergize your operational motivators with co-locational data storage and "
                  "exchange.  Translation: an out of the way place for unsightly computers.",
                  "serverrack"));
    // Built-in network devices are offered straight from the hardware table only when the
    // configuration is not custom. The listed configurations below are added in either case.
    if (!ConfigIsCustom()) {
        for (int row = 0; row < HardwareCount(); row++) {
            if (!HardwareIsNetworkDevice(row))
                continue;
            HardwareRow *hw = HardwareGetById(row);
            BuyItem item;
            memset(&item, 0, sizeof item);
            item.category = BUY_NETWORK_DEVICE;
            item.kind = BUY_KIND_HARDWARE;
            item.id = row;
            item.price = hw->price;
            snprintf(item.text, sizeof item.text, "%s\n%s", hw->displayName, hw->description);
            // A default OS of -1 leaves the OS line out of the cost text.
            if (hw->defaultOS == -1)
                snprintf(item.costText, sizeof item.costText, "Cost: $%d\n", hw->price);
            else
                snprintf(item.costText, sizeof item.costText, "Cost: $%d\nOS: %s\n", hw->price,
                         OsName(hw->defaultOS));
            // Only the pointer is kept, so the hardware rows have to outlive the items made from
            // them.
            item.modelStem = hw->modelStem;
            Add(out, capacity, &n, item);
        }
    }
    for (int i = 0; i < ConfigGetCount(); i++) {
        ConfigRecord *config = ConfigGetById(i);
        if (!config || !config->listed)
            continue;
        HardwareRow *hw = HardwareGetById(config->hardwareId);
        BuyItem item;
        memset(&item, 0, sizeof item);
        item.kind = BUY_KIND_CONFIG;
        item.id = i;
        item.price = config->price;
        snprintf(item.text, sizeof item.text, "%s\n%s", config->name, config->description);
        // INVALID_ID makes the item take the OS of its hardware. Without a hardware row the
        // configuration's own value stays, and OsName turns an id out of range into an empty
        // string.
        int osId = config->osId == INVALID_ID && hw ? hw->defaultOS : config->osId;
        if (config->isNetworkDevice) {
            item.category = BUY_NETWORK_DEVICE;
            // For a network device, -2 or any negative result drops the OS line. Computers keep
            // the line even if the name is empty.
            if (config->osId == -2 || osId < 0)
                snprintf(item.costText, sizeof item.costText, "Cost: $%d\n", config->price);
            else
                snprintf(item.costText, sizeof item.costText, "Cost: $%d\nOS: %s\n", config->price, OsName(osId));
        } else {
            // The server flag is tested first, so a configuration marked both as server and as ID
            // device is listed as a server.
            item.category = config->isServer ? BUY_SERVER : config->isIdDevice ? BUY_ID_DEVICE : BUY_WORKSTATION;
            snprintf(item.costText, sizeof item.costText, "Cost: $%d\nOS: %s\n", config->price, OsName(osId));
        }
        item.modelStem = hw ? hw->modelStem : "workstation";
        Add(out, capacity, &n, item);
    }
    return n;
}

// ---- showing ----

static void PlaceVisible(int offset)
{
    int step = templateRect.right + ITEM_GAP;
    for (size_t i = 0; i < visible.size(); i++) {
        HMUIButton *button = itemButtons[(size_t)visible[i]];
        // With a template 128 wide the step is 133, so at offset 0 the buttons stand at 10, 143
        // and 276. At offset 266 the first is at -256 and hidden, the second at -123 and still
        // partly in view, and the third at 10.
        int x = 10 - offset + (int)i * step;
        button->setPosition(x, templateTop);
        button->setHidden(x <= -templateRect.right ? 1 : 0);
    }
}

static void ScrollMoved(HMUIScrollBar *, int32_t value, void *)
{
    // The bar's value is a percentage of scrollRange: with a range of 266, the value 50 gives an
    // offset of 133, exactly one item.
    int offset = (int)(scrollRange * (float)value / 100.0f);
    PlaceVisible(offset);
}

static void ShowItemText(int index)
{
    // An index of -1 stands for an empty category and shows a notice with no cost text.
    if (index < 0) {
        T(44)->setText("None of these to buy in this scenario.");
        T(280)->setText("");
        return;
    }
    T(44)->setText(items[(size_t)index].text);
    T(280)->setText(items[(size_t)index].costText);
}

void BuyShowCategory(int category)
{
    if (!screensBuilt || category < 0 || category > 4)
        return;
    // The category shown already keeps its selection and scroll position. Its toggle button is
    // pressed down again, since a click may have released it.
    if (category == shownCategory) {
        B(kCategoryButtons[category])->setState(HMUI_BUTTON_DOWN);
        return;
    }
    ScreenBwing();
    if (shownCategory >= 0)
        B(kCategoryButtons[shownCategory])->setState(HMUI_BUTTON_UP);
    B(kCategoryButtons[category])->setState(HMUI_BUTTON_DOWN);
    shownCategory = category;
    Bar()->setValue(0, 0);
    visible.clear();
    // an empty category leaves nothing selected: Buy then buys nothing
    selected = -1;
    // Puts up the notice for an empty category first; the loop overwrites it as soon as it finds
    // an item.
    ShowItemText(-1);
    for (size_t i = 0; i < items.size(); i++) {
        HMUIButton *button = itemButtons[i];
        if (items[i].category != category) {
            button->setHidden(1);
            continue;
        }
        button->setHidden(0);
        visible.push_back((int)i);
        // Only the first match finds selected still at -1, so it alone is pressed and described.
        // Any later match is released, which clears a press left from an earlier visit.
        if (selected < 0) {
            selected = (int)i;
            button->setState(HMUI_BUTTON_DOWN);
            ShowItemText(selected);
        } else {
            button->setState(HMUI_BUTTON_UP);
        }
    }
    bool scrolls = visible.size() > STRIP_ITEMS_SHOWN;
    Bar()->setHidden(scrolls ? 0 : 1);
    B(45)->setHidden(scrolls ? 0 : 1);
    B(46)->setHidden(scrolls ? 0 : 1);
    // items stand template width + gap apart
    scrollRange = scrolls ? (float)(visible.size() - STRIP_ITEMS_SHOWN) * (float)(templateRect.right + ITEM_GAP) : 0;
    PlaceVisible(0);
    ScreenTrace("buy category %d items %d", category, (int)visible.size());
}

static void ItemClicked(HMUIButton *button, void *data)
{
    int index = (int)(intptr_t)data;
    // Clicking the selected item must not release it, because one item stays pressed as long as
    // the category has any.
    if (index == selected) {
        button->setState(HMUI_BUTTON_DOWN);
        return;
    }
    if (selected >= 0)
        itemButtons[(size_t)selected]->setState(HMUI_BUTTON_UP);
    button->setState(HMUI_BUTTON_DOWN);
    selected = index;
    ShowItemText(index);
    ScreenTrace("buy item %d", index);
}

static void CategoryClicked(HMUIButton *, void *data) { BuyShowCategory((int)(intptr_t)data); }

static void ScrollStep(HMUIButton *, void *data)
{
    int step = (int)(intptr_t)data;
    int value = Bar()->getValue();
    // The limits keep the value between 0 and 100 for steps of 20: 80 may still go up to 100, and
    // 20 may still go down to 0.
    if ((step > 0 && value <= 80) || (step < 0 && value >= 20))
        Bar()->setValue(value + step, 1);
}

static void HelpClicked(HMUIButton *, void *)
{
    bool idDevice = selected >= 0 && items[(size_t)selected].category == BUY_ID_DEVICE;
    ShowHelpPage(idDevice ? 11 : 1);
}

// ---- items ----

static void DropItems()
{
    HMUIWidget *strip = ScreenWidget(&buy, 42);
    for (HMUIButton *button : itemButtons) {
        // The button is taken out of the strip before it is deleted, so the strip keeps no pointer
        // to freed memory.
        strip->removeChild(button);
        delete button;
    }
    itemButtons.clear();
    items.clear();
    visible.clear();
    // The old index would point into an emptied list, so it is reset with the lists.
    selected = -1;
}

static void MakeItems()
{
    // The first pass only counts. The second fills a list of exactly that size.
    int n = BuyCatalogueFill(nullptr, 0);
    items.resize((size_t)n);
    BuyCatalogueFill(items.data(), n);
    HMUIWidget *strip = ScreenWidget(&buy, 42);
    for (int i = 0; i < n; i++) {
        char upName[96], downName[96], texture[HMUI_CATALOG_NAME] = "", downTexture[HMUI_CATALOG_NAME] = "";
        snprintf(upName, sizeof upName, "%s128.tga", items[(size_t)i].modelStem);
        snprintf(downName, sizeof downName, "%s128d.tga", items[(size_t)i].modelStem);
        PlatRect up = {0, 0, 0, 0}, down = {0, 0, 0, 0};
        // If either picture is missing, both are replaced, so the raised and pressed images always
        // belong together.
        if (!catalogGetEntry(upName, &up, texture) || !catalogGetEntry(downName, &down, downTexture)) {
            // a picture we do not ship: the cubicle's stands in
            catalogGetEntry("workstation128.tga", &up, texture);
            catalogGetEntry("workstation128d.tga", &down, downTexture);
        }
        HMUIButton *button =
            new HMUIButton(HMUI_BUTTON_TOGGLE, 0, templateTop, templateRect.left, templateRect.top, templateRect.right,
                           templateRect.bottom, texture, up.left, up.top, up.right, up.bottom, down.left, down.top,
                           down.right, down.bottom, 1000 + i, 0, 0, 0);
        // The item's index travels as the user data, and ItemClicked turns it back into a number.
        button->setUserData((void *)(intptr_t)i);
        button->setClickCallback(ItemClicked);
        // Buttons start hidden. BuyShowCategory reveals those of the chosen category.
        button->setHidden(1);
        strip->addChild(button);
        itemButtons.push_back(button);
    }
}

void BuildBuyScreen(bool firstTime)
{
    // Counted and cleared even when the screens are not built.
    buildCount++;
    placingBoughtObject = false;
    if (!screensBuilt)
        return;
    // The window and its callbacks are set up once. A later call goes to the other branch, which
    // needs the window to exist already, closes the screen if it is open and drops the old items.
    if (firstTime && !buy.window) {
        HMUIWindow *window = ScreenBuild(&buy);
        T(44)->setAlignment(2);
        T(44)->setColour(0xFFFFFFFFu);
        T(280)->setAlignment(2);
        T(280)->setColour(0xFFFFFFFFu);
        window->setDepth(3);
        Bar()->setMovedCallback(ScrollMoved);
        B(327)->setClickCallback(HelpClicked);
        for (int k = 0; k < 5; k++) {
            B(kCategoryButtons[k])->setUserData((void *)(intptr_t)k);
            B(kCategoryButtons[k])->setClickCallback(CategoryClicked);
        }
        B(45)->setUserData((void *)(intptr_t)20);
        B(46)->setUserData((void *)(intptr_t)-20);
        B(45)->setClickCallback(ScrollStep);
        B(46)->setClickCallback(ScrollStep);
        B(45)->setRepeatInterval(10);
        B(46)->setRepeatInterval(10);
        B(40)->setClickCallback([](HMUIButton *, void *) { CloseBuyScreen(); });
        B(39)->setClickCallback([](HMUIButton *, void *) {
            if (selected < 0) {
                // an empty category: nothing to buy
                ScreenClink();
                return;
            }
            // The window is hidden and the office made current before the purchase is tried, so
            // any message or placement comes up over the office. The focus is given back
            // afterwards whether the purchase succeeded or not.
            placingBoughtObject = true;
            buy.window->hide();
            currentScreen = SCREEN_OFFICE;
            bool bought = BuySelectedItem(&items[(size_t)selected]);
            if (!bought)
                placingBoughtObject = false;
            uiSetFocusMode(HMUI_FOCUS_NORMAL);
            uiPopFocusOf(buy.window);
            ScreenTrace("buy %s", bought ? "placing" : "refused");
        });
        HMUIButton *tmpl = B(47);
        templateRect = {0, 0, tmpl->getWidth(), tmpl->getHeight()};
        templateTop = tmpl->y;
    } else {
        if (IsBuyScreenOpen())
            CloseBuyScreen();
        buy.window->hide();
        DropItems();
    }
    // Button 47 only supplies the size and the row height of the strip, so it is never shown as an
    // item.
    B(47)->setHidden(1);
    for (int k = 0; k < 5; k++)
        B(kCategoryButtons[k])->setState(HMUI_BUTTON_UP);
    MakeItems();
    // Without this reset BuyShowCategory could take furniture for already shown and return early,
    // leaving the new buttons hidden. The category buttons were all released just above because
    // the reset also forgets which one was pressed.
    shownCategory = -1;
    BuyShowCategory(BUY_FURNITURE);
}

void DestroyBuyItems()
{
    // a purchase still under the mouse goes back before its model is freed
    CancelPendingPurchase();
    if (!screensBuilt || !buy.window)
        return;
    if (!buy.window->isHidden())
        buy.window->hide();
    DropItems();
}

// ---- opening and closing ----

void OpenBuyScreen()
{
    // An open window stops here, so the focus is pushed once for each opening and the single pop
    // in CloseBuyScreen matches it.
    if (!screensBuilt || !buy.window || !buy.window->isHidden())
        return;
    buy.window->show();
    buy.window->setDepth(uiGetMaxDepth());
    currentScreen = SCREEN_BUY;
    ClearObjectTooltips();
    uiSetFocusMode(HMUI_FOCUS_MODAL);
    uiPushFocus(buy.window);
    modalDialogOpen = true;
    ScreenTrace("buy open %d", shownCategory);
}

static void OpenOn(int category)
{
    if (!screensBuilt)
        return;
    // The category is chosen while the window may still be hidden, so it opens with the right
    // items. If the screen is open already, only the category changes.
    BuyShowCategory(category);
    OpenBuyScreen();
}

void OpenBuyFurniture() { OpenOn(BUY_FURNITURE); }
void OpenBuyWorkstation() { OpenOn(BUY_WORKSTATION); }
void OpenBuyServer() { OpenOn(BUY_SERVER); }
void OpenBuyNetworkDevice() { OpenOn(BUY_NETWORK_DEVICE); }
void OpenBuyIdDevice() { OpenOn(BUY_ID_DEVICE); }

void CloseBuyScreen()
{
    if (!screensBuilt || !buy.window)
        return;
    // Has to be read before the hide, which would make every call look like a close of a closed
    // window.
    bool wasOpen = !buy.window->isHidden();
    buy.window->hide();
    currentScreen = SCREEN_OFFICE;
    modalDialogOpen = false;
    if (!wasOpen)
        return;   // the focus belongs to whatever is up, not to a closed buy screen
    uiPopFocusOf(buy.window);
    // Normal focus returns only when no other window is left on the stack; otherwise the one below
    // keeps the modal mode.
    if (uiFocusDepth() == 0)
        uiSetFocusMode(HMUI_FOCUS_NORMAL);
    ScreenTrace("buy close");
}

bool IsBuyScreenOpen() { return screensBuilt && buy.window && !buy.window->isHidden(); }

bool BuyScreenCover(PlatRect *out)
{
    if (!IsBuyScreenOpen())
        return false;
    PlatPoint at;
    buy.window->getAbsolutePosition(&at);
    *out = {at.x, at.y, at.x + buy.window->getWidth(), at.y + buy.window->getHeight()};
    return true;
}

// ---- the purchase ----

// The price test of a computer or device: true to go on.
static bool CashOrLoan(int price)
{
    if (price <= EconomyState.cash || !EconomyState.loansAllowed)
        return true;
    int answer = OfferLoan(price);
    // An answer of -1 is explained to the player with a message, while 0 ends the purchase without
    // one. Any other answer lets it go on.
    if (answer == -1) {
        JavaShowMessage("You don't have the cash for that!", 0);
        modalDialogOpen = false;
        return false;
    }
    if (answer == 0) {
        modalDialogOpen = false;
        return false;
    }
    return true;
}

// Takes the bought object of an entity out of the model with the entity:
// a computer or ID device, a network device or reader, or a piece of
// furniture (only an entity).  False for an entity no purchase makes.
static bool RemoveBoughtObject(Entity *entity)
{
    switch (entity->type) {
    case 1:
    case 9:
        ComputerRemove(entity->modelId, true);
        return true;
    case 7:
    case 8:
        DeviceRemove(entity->modelId);
        return true;
    case 3:
        RemoveEntity(entity->id);
        return true;
    default:
        return false;
    }
}

// A purchase taken back before its drop: the object and its entity go, and
// a loan taken for it stays unbooked and is given back.
static void Undo(const BuyItem *item, int objectId, int entityId)
{
    // If the entity is found, its type decides what is removed. The other two branches handle an
    // object without an entity, which can only be found by its own id.
    Entity *entity = entityId >= 0 ? FindEntity(entityId) : nullptr;
    if (entity)
        RemoveBoughtObject(entity);
    else if (item->category == BUY_NETWORK_DEVICE && objectId >= 0)
        DeviceRemove(objectId);
    else if (item->kind != BUY_KIND_FURNITURE && objectId >= 0)
        ComputerRemove(objectId, true);
    // With 1000 in cash and a pending loan of 700, cash goes back to 300 and the loan to 0, so
    // running this again takes nothing more.
    if (EconomyState.pendingLoan > 0) {
        EconomyState.cash -= EconomyState.pendingLoan;
        EconomyState.pendingLoan = 0;
    }
}

void CancelPendingPurchase()
{
    int entityId = PlacingEntityId();
    if (entityId < 0)
        return;
    // The counts are read before the removal so that the trace can show them before and after.
    int computers = Enterprise.numComputers, devices = Enterprise.numDevices;
    Entity *entity = FindEntity(entityId);
    if (entity) {
        // The entity is marked as standing still before it is removed, while the pointer is still
        // good.
        entity->moving = 0;
        if (!RemoveBoughtObject(entity))
            FatalError("0", "UISCREEN\\InfoPanel", 640);
    }
    // the placement ends here, and with it any loan taken for the purchase
    CancelPlacement();
    ShowBuyButton();
    ScreenTrace("buy cancelled entity %d computers %d->%d devices %d->%d", entityId, computers,
                Enterprise.numComputers, devices, Enterprise.numDevices);
}

// Creates the object first and starts its placement afterwards, so a placement that cannot begin
// has to undo the creation. The record must stay valid until the return, because its text, kind
// and price are read after the object exists. Returns true only when the object is ready to be
// placed.
bool BuySelectedItem(const BuyItem *item)
{
    if (!item)
        return false;
    int objectId = -1;
    Entity *entity = nullptr;
    if (item->kind == BUY_KIND_FURNITURE) {
        // Furniture is created at the point the camera looks at.
        float x = CameraState.target[0], z = CameraState.target[2];
        if (item->id == -10)
            entity = CreateEntity(6, x / 3.0f, 0.05f, z / 3.0f, (float)M_PI / 2, 0, 0);
        else if (item->id == -11)
            entity = CreateEntity(41, x / 3.0f, 0.05f, z / 3.0f, 0, 0, 0);
        else
            FatalError("0", "UISCREEN\\BuyScreen", 183);
        buyPrice = 500;
    } else if (item->category == BUY_NETWORK_DEVICE) {
        if (!CashOrLoan(item->price))
            return false;
        Device *device;
        if (item->kind == BUY_KIND_HARDWARE) {
            // a device of the built-in catalogue is made from its hardware row
            static const float angles[3] = {0, 0, 0};
            device = DeviceCreate(item->id, 5, 5, 0, 0, 2.55f, angles);
        } else {
            device = DeviceCreateFromConfig(ConfigGetById(item->id));
        }
        if (!device)
            return false;
        objectId = DeviceGetId(device);
        entity = device->entity;
        buyPrice = item->price;
    } else {
        // The limit is tested before the price, so no loan is offered for a computer that cannot
        // be added. With 49 computers one more is allowed; with 50 the purchase stops.
        if (Enterprise.numComputers >= MAX_COMPUTERS_IN_USE || ComputerTableFull()) {
            JavaShowMessage("You can't have any more computers!", 0);
            modalDialogOpen = false;
            return false;
        }
        if (!CashOrLoan(item->price))
            return false;
        Computer *computer = ComputerCreateFromConfig(ConfigGetById(item->id));
        if (!computer)
            return false;
        objectId = ComputerGetId(computer);
        entity = computer->entity;
        buyPrice = item->price;
    }
    // An object without an entity carries -1 from here on, and Undo then falls back on objectId.
    int entityId = entity ? entity->id : -1;
    {
        // the item's name is the first line of its text
        size_t n = strcspn(item->text, "\n");
        snprintf(boughtItemName, sizeof boughtItemName, "%.*s", (int)(n < 127 ? n : 127), item->text);
    }
    if (!BeginPlacement(entityId)) {
        // no marker sprite left: the purchase is taken back
        Undo(item, objectId, entityId);
        ScreenClink();
        modalDialogOpen = false;
        return false;
    }
    ShowCancelButton();
    // Marked as moving only once the placement has begun, so a purchase that is taken back never
    // carries the mark.
    if (entity)
        entity->moving = 1;
    EnterpriseUpdate(1, 0, 1, 1, 1);
    HMUIToolTip("Move mouse until selected workspace is lit up, then click.  Press <TAB> key for helpful camera "
                "angles.  Drag off edge to pan camera.  Press x key to zoom out. ",
                0, 100, 710, 100, 710, 800);
    ScreenTrace("buy made %d kind %d price %d entity %d", item->id, item->kind, buyPrice, entityId);
    return true;
}
