// Scenario options that other subsystems read.  The switches themselves
// are declared in organization_options.h.
#pragma once

#include "scenario/organization_options.h"

// "EndOnCompromise:" true: the first successful attack on an asset loses the
// game.  Cleared at every load.
extern bool endOnCompromise;

// The start value of every switch and of the Internet network (model
// creation and every load): "EasyACLs:", "AttackTickers:", "AssetTickers:",
// "UserWSNames:", "DefaultWSaccounts:", "SimpleVPNs:", "allowVPNs:",
// "InternetWorking:", loans, "NonServerDefaultPublicAccess:",
// "NetworksEverywhere:" and "foreignUsers:" on, everything else off.
void ScenarioOptionsDefaults();
