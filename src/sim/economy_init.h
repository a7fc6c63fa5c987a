// The economy's start values, the income rate and the day and month totals
// are declared with the rest of the economy.
#pragma once
#include "sim/economy.h"
