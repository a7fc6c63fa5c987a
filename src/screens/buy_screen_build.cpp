// Least body until the buy screen lands: a rebuild of the items is counted.
#include "screens/buy_screen.h"

static int buildCount;

void BuildBuyScreen(bool) { buildCount++; }

int BuyScreenBuildCount() { return buildCount; }
