// The policy screen: one window in two modes, zone (screen 5) and
// component (screen 4), with the zone or component list, the setting
// lists, the summaries, identities, assets and connections, and the
// buttons into the other popups.
#pragma once
#include <cstddef>

struct Zone;
struct Computer;
struct HMUIWidget;

enum { POLICY_MODE_ZONE = 1, POLICY_MODE_COMPONENT = 2 };

void OpenZonePolicy(Zone *zone);
void OpenComponentPolicy(Computer *computer);
void SetPolicyScreenMode(int mode);
void ShowZonePolicy(Zone *zone);
void ShowComponentPolicy(Computer *computer);
void RefreshZoneProcedural(Zone *zone);           // none: the shown zone
void RefreshComponentProcedural(Computer *computer);
void RefreshConnections();
void FillZoneList();
void FillComponentList();
bool IsPolicyScreenOpen();

// What the screen shows (fetched by id on every use).
int PolicyScreenMode();
Zone *PolicyShownZone();
Computer *PolicyShownComputer();
int PolicySelectedNetwork();
void PolicySetSelectedNetwork(int networkId);
HMUIWidget *PolicyWidget(int id);

// The setting lists and choice buttons.
void PolicySettingsBuild();
void FillZonePhysicalList(Zone *zone);
void FillZoneProceduralList(Zone *zone);
void FillZoneTechnicalList(Zone *zone);
void FillComponentProceduralList(Computer *computer);
void FillComponentTechnicalList(Computer *computer);
void ShowFixedComponentMessage(Computer *computer);
// The cost part of a physical row: "%s $%d", "%s refund|$%d" (the amount
// made positive) or the text alone for 0.
void FormatPhysicalCost(char *out, size_t size, const char *text, int cost);
// "%s |$%d"; the row of "Allow Passwords on post-its" doubles the price
// when ticked and halves it when not.
void FormatSettingCost(char *out, size_t size, const char *text, int cost);
// The policy-screen choice button of a held setting is pressed and its
// group's previous one released.
void PressChoiceButton(int settingId);

// Summaries, identities, assets and connections.
void PolicySummariesBuild();
void FillZoneSummary(Zone *zone);
void FillComponentDescription(Computer *computer);
void FillComponentIdentities();
void FillZoneAccessList(Zone *zone);
void FillSoftwareList(Computer *computer);
void FillAssetsList(Computer *computer);
void FillConnectionList(Computer *computer, int start);
void FillConnectionLabels(Computer *computer, const char *networkName);
void AddIdentityByName(const char *name);
