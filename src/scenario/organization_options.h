// The organisation's switches and the Internet network that the
// organisation and option sections set, read across the model and the
// simulation.  ScenarioOptionsDefaults (scenario_options.h) gives every
// switch its start value.
#pragma once

// The Internet network's id, -1 while the scenario has none.
extern int internetNetworkId;

// "InternetWorking:" (default on): routes and closures may pass through the
// Internet network.
extern bool InternetWorking;
// "SimpleVPNs:" (default on): every key agreement succeeds.
extern bool SimpleVPNs;
// "needIDS:" (default off): some malware is found only by an intrusion
// detection system.
extern bool needIDS;
// "ZoneAccessEquip:" (default off): zones have pseudo-users and door devices.
extern bool ZoneAccessEquip;
// OPTIONS "HideAssetsWithoutUtil:" (default off): assets nobody works with
// count as useless.
extern bool HideAssetsWithoutUtil;
// OPTIONS "HideUsers:" (default off): users without work are hidden.
extern bool HideUsers;

// The other ORGANIZATION switches (cleared at every load).
extern bool EasyTraining;       // training is cheap and quick
extern bool CASA;               // power switching and the second attack-log button
extern bool LanPWHash;          // LAN password hashes can be sniffed
// ORGANIZATION switches that start set ("AttackTickers:" is the attack
// engine's, sim/attack_state.h).
extern bool EasyACLs;
extern bool AssetTickers;
extern bool UserWSNames;        // a user's computer is named "<user>_ws"
extern bool DefaultWSaccounts;  // a user gets an account on its own computer
extern bool AllowVPNs;          // VPN connections offered in the networks submenu
// The tutorial mode: the organisation's "Tutorial:" text is longer than 2.
extern bool tutorialMode;

// OPTIONS switches.
extern bool UseScenarioCatalogItems;     // the scenario's templates form the catalogue
extern bool NonServerDefaultPublicAccess;
extern bool NetworksEverywhere;
extern bool GuardCostsAtStartup;
extern bool foreignUsers;
extern bool Custom;                      // custom component configuration entries
extern bool HideNight;
