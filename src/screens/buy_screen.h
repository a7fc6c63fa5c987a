// The buy screen: the catalogue of furniture, workstations, servers,
// network devices and ID devices, and the purchase it hands to the office
// view's placement.
#pragma once
#include <cstdint>

#include "platform/plat_types.h"

// The price of the bought object waiting to be dropped (the drop charges it).
extern int32_t buyPrice;
// Set while a bought object waits to be dropped.
extern bool placingBoughtObject;
// The catalogue name of the object bought last ("" before any).
const char *BoughtItemName();
// The object waiting to be dropped was bought as name at price (the replay
// of a recorded purchase, which has no catalogue item).
void SetBoughtItem(const char *name, int price);

// Builds the screen (firstTime at start-up) and the catalogue's items; later
// calls close an open screen and build the items again.
void BuildBuyScreen(bool firstTime);
// How often the items were built since the start (tests).
int BuyScreenBuildCount();

void OpenBuyScreen();
void OpenBuyFurniture();
void OpenBuyWorkstation();
void OpenBuyServer();
void OpenBuyNetworkDevice();
void OpenBuyIdDevice();
void CloseBuyScreen();
bool IsBuyScreenOpen();
// The screen rectangle the open buy screen's window covers, opaque from
// edge to edge: false when it is not open.
bool BuyScreenCover(PlatRect *out);
// Hides the screen and drops every item (before a scenario is loaded).
void DestroyBuyItems();

enum BuyCategory { BUY_FURNITURE = 0, BUY_WORKSTATION, BUY_SERVER, BUY_NETWORK_DEVICE, BUY_ID_DEVICE };
enum BuyItemKind { BUY_KIND_FURNITURE = 0, BUY_KIND_CONFIG, BUY_KIND_HARDWARE };

struct BuyItem {
    int32_t category;       // BuyCategory
    int32_t kind;           // BuyItemKind: what id names
    int32_t id;             // configuration index, hardware row, -10 cubicle, -11 server room
    int32_t price;
    char text[1024];        // "name\ndescription"
    char costText[1024];
    const char *modelStem;
};

// Creates the object of an item and enters placement: true on success.
bool BuySelectedItem(const BuyItem *item);
// Takes back the purchase waiting to be dropped, if any: the model object
// goes with its entity, the placement ends and the Buy button is back.
// Every way a placement of a bought object ends without a drop comes here.
void CancelPendingPurchase();

// The catalogue as the screen lists it, without any window (tests): the
// items in order; the count.
int BuyCatalogueFill(BuyItem *items, int capacity);
// The category shown, the items of it shown and the one selected (-1 none).
int BuyShownCategory();
int BuyVisibleCount();
int BuySelectedIndex();
// Shows a category as its button does.
void BuyShowCategory(int category);
