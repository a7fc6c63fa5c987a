// The buy screen as the trigger engine reaches it.
#pragma once

// Builds the catalogue's items again (firstTime at start-up).
void BuildBuyScreen(bool firstTime);
// How often the items were rebuilt since the start (tests).
int BuyScreenBuildCount();
