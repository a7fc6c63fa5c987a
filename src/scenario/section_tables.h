// The field tables of the scenario's sections (each lives beside its
// section's reader) and the writers of their keys with rules of their own
// (beside the section's writer).
#pragma once
#include "model/pki_records.h"
#include "scenario/section_fields.h"

// "USER:" (sections_user.cpp): users and the hire pool's candidates.
enum { USER_KIND_USER = 1, USER_KIND_CANDIDATE = 2 };
extern const SectionTable kUserTable;
FIELD_WRITER(WriteUserClearances);
FIELD_WRITER(WriteUserGroups);
FIELD_WRITER(WriteCandidateGroups);
FIELD_WRITER(WriteUserDefaultGroup);
FIELD_WRITER(WriteUserGoals);
FIELD_WRITER(WriteUserBlockedZones);
FIELD_VALUE(UserStartXValue);
FIELD_VALUE(UserStartYValue);
FIELD_VALUE(UserAngleValue);
FIELD_VALUE(UserAnimModeValue);
FIELD_VALUE(UserGenderValue);
FIELD_VALUE(CandidateDaysLeftValue);

// "NETWORK:", "WORKSPACE:", "DEPARTMENT:", "CAMERA:", "VIEWPOINT:",
// "CAMERASTATE:" (sections_office.cpp).
extern const SectionTable kNetworkTable;
extern const SectionTable kWorkspaceTable;
extern const SectionTable kDepartmentTable;
extern const SectionTable kCameraTable;
extern const SectionTable kViewpointTable;
extern const SectionTable kCameraStateTable;
// The camera state a saved game remembers: the reader's record, and what
// the writer writes (the view a follow comes to rest on).
struct SavedCameraRecord {
    float eye[3], target[3];
    char yawText[32];
};
FIELD_VALUE(WorkspaceIndexValue);
FIELD_VALUE(WorkspaceTypeValue);
FIELD_VALUE(CameraCentreXValue);
FIELD_VALUE(CameraCentreYValue);
FIELD_VALUE(CameraAngleDegreesValue);
FIELD_VALUE(FollowedUserValue);

// "ORGANIZATION:" (sections_organization.cpp), "SITE:", "CONDITIONCODES:",
// "KEYLIFE:", "ATTACKMASKS:", "OPTIONS:" (sections_header.cpp).
extern const SectionTable kOrganizationTable;
extern const SectionTable kSiteTable;
extern const SectionTable kConditionCodeTable;
extern const SectionTable kKeyLifeTable;
extern const SectionTable kAttackMaskTable;
extern const SectionTable kOptionTable;
FIELD_VALUE(InternetNameValue);
FIELD_VALUE(InternetStaticValue);
FIELD_WRITER(WriteQuitText);
FIELD_VALUE(StartMoneyValue);
FIELD_VALUE(StartHourValue);
FIELD_VALUE(ProfitSharingValue);
FIELD_VALUE(MainOfficeValue);
FIELD_VALUE(OffsiteOfficeValue);
FIELD_VALUE(UniqueIdCountValue);
FIELD_WRITER(WriteConditionCodeLines);
FIELD_WRITER(WriteKeyLifeLines);

// "DACGROUPS:", "SECRECY:", "INTEGRITY:" (sections_labels.cpp); the two
// label sections share their rows.
enum { LABEL_KIND_SECRECY = 1, LABEL_KIND_INTEGRITY = 2 };
extern const SectionTable kGroupTable;
extern const SectionTable kSecrecyTable;
extern const SectionTable kIntegrityTable;
FIELD_WRITER(WriteLabelCategories);
FIELD_VALUE(CheckLevelValue);

// "ASSET:" (sections_asset.cpp).
extern const SectionTable kAssetTable;
FIELD_VALUE(AssetPlacedValue);
FIELD_VALUE(AssetLabelValue);
FIELD_WRITER(WriteAssetActualAccessList);
FIELD_WRITER(WriteAssetAccessList);
FIELD_WRITER(WriteAssetCostList);
FIELD_WRITER(WriteAssetAttackHistory);

// "ASSETGOAL:" and its "Asset:" blocks (sections_asset_goal.cpp).
extern const SectionTable kGoalTable;
extern const SectionTable kGoalAssetTable;
FIELD_WRITER(WriteGoalAssets);
FIELD_WRITER(WriteGoalSoftware);
FIELD_WRITER(WriteGoalSoftwareTypes);
FIELD_WRITER(WriteGoalHardware);
FIELD_VALUE(GoalEmailValue);

// "ZONE:" and its "NetworkCost:" blocks (sections_zone.cpp).
extern const SectionTable kZoneTable;
extern const SectionTable kNetworkCostTable;
FIELD_VALUE(ZoneSiteValue);
FIELD_WRITER(WriteZoneExcludedNetworks);
FIELD_WRITER(WriteZoneKeys);
FIELD_WRITER(WriteZoneNetworkCosts);
FIELD_WRITER(WriteZoneComponentSettings);
FIELD_WRITER(WriteZonePhysicalSettings);
FIELD_VALUE(ZoneRecipeLabelValue);
FIELD_WRITER(WriteZoneRecipe);
FIELD_WRITER(WriteZonePermittedUsers);
FIELD_WRITER(WriteZoneLabels);
FIELD_VALUE(ZoneCornerValue);
FIELD_VALUE(ZoneFacingValue);
FIELD_WRITER(WriteZoneGoals);

// "COMPONENT:" (sections_component.cpp): computers, devices and the
// catalogue's configurations, and the blocks of a component.
enum { COMPONENT_KIND_COMPUTER = 1, COMPONENT_KIND_DEVICE = 2, COMPONENT_KIND_TEMPLATE = 4 };
extern const SectionTable kComponentTable;
extern const SectionTable kComponentProceduralTable;
extern const SectionTable kComponentNetworkTable;
extern const SectionTable kSLConnectionTable;
extern const SectionTable kMLConnectionTable;
extern const SectionTable kUserGroupWorldTable;
extern const SectionTable kNameListTable;
extern const SectionTable kCertListTable;
extern const SectionTable kCertTable;
extern const SectionTable kPKIAppTable;
extern const SectionTable kSSLAssetTable;
extern const SectionTable kConnectionProfileTable;
// A profile of a gateway (also names the LAN and the host) or of a computer.
enum { PROFILE_KIND_COMPUTER = 1, PROFILE_KIND_GATEWAY = 2 };
// What the PKIApp block's writers take: the application and the component
// being written.
struct PkiAppWriting {
    PKIApp app;
    int32_t componentId;
};
FIELD_VALUE(HardwareNameValue);
FIELD_VALUE(ComputerNameValue);
FIELD_VALUE(AssetNameValue);
FIELD_VALUE(UserNameValue);
FIELD_VALUE(AuthLevelValue);
FIELD_VALUE(CertKindValue);
FIELD_WRITER(WriteSSLPairs);
FIELD_VALUE(PkiCAValue);
FIELD_VALUE(PkiIndexValue);
FIELD_WRITER(WriteGoalNames);
FIELD_WRITER(WritePkiSSLAssets);
FIELD_WRITER(WritePkiRoots);
FIELD_VALUE(PkiProxyValue);
FIELD_VALUE(OSNameValue);
FIELD_VALUE(DomainNameValue);
FIELD_VALUE(PositiveNumberValue);
FIELD_VALUE(EncyValue);
FIELD_VALUE(ComputerConfigStaticValue);
FIELD_VALUE(ComputerUserValue);
FIELD_VALUE(ComputerPosIndexValue);
FIELD_VALUE(ComputerVpnNetworkValue);
FIELD_VALUE(ComputerVpnBootValue);
FIELD_VALUE(ComputerVpnCAValue);
FIELD_VALUE(ComputerVpnKeyTypeValue);
FIELD_VALUE(ComputerTurnedOffValue);
FIELD_WRITER(WriteComputerSoftware);
FIELD_WRITER(WriteComputerTechnicalSettings);
FIELD_WRITER(WriteComputerAssets);
FIELD_WRITER(WriteComputerAuthServer);
FIELD_WRITER(WriteComputerLocalAccounts);
FIELD_WRITER(WriteComputerLabelProfile);
FIELD_WRITER(WriteComputerGroupProfile);
FIELD_WRITER(WriteComputerNetworks);
FIELD_WRITER(WriteComputerProcedural);
FIELD_WRITER(WriteComputerCertificates);
FIELD_WRITER(WriteComputerPkiApps);
FIELD_WRITER(WriteComputerVpnRoots);
FIELD_WRITER(WriteComputerProfiles);
FIELD_WRITER(WriteComputerSelectedAssets);
FIELD_VALUE(DeviceConfigStaticValue);
FIELD_VALUE(DevicePosIndexValue);
FIELD_VALUE(DeviceKeyValue);
FIELD_VALUE(EncryptorNetworkValue);
FIELD_VALUE(EncryptorNumberValue);
FIELD_VALUE(DeviceVpnNetworkValue);
FIELD_VALUE(DeviceAttachValue);
FIELD_VALUE(DeviceVpnCAValue);
FIELD_VALUE(DeviceVpnKeyTypeValue);
FIELD_VALUE(DeviceDomainValue);
FIELD_WRITER(WriteDeviceNetworks);
FIELD_WRITER(WriteDeviceProfiles);
FIELD_WRITER(WriteDeviceVpnRoots);
FIELD_WRITER(WriteDeviceCertificates);
FIELD_WRITER(WriteTemplateSoftware);
FIELD_WRITER(WriteTemplateTechnicalSettings);
FIELD_WRITER(WriteTemplateProcedural);

// "APPLICATIONS:" and its "Application:" blocks (sections_applications.cpp).
extern const SectionTable kApplicationsTable;
extern const SectionTable kApplicationTable;
FIELD_VALUE(SoftwareTypeValue);
FIELD_VALUE(PatchesValue);
FIELD_WRITER(WriteApplicationSystems);

// "FILTER:" (sections_filter.cpp); a saved game writes one block of a
// device's filter entry, the object of its writers.
extern const SectionTable kFilterTable;
struct Device;
struct FilterEntry;
struct FilterWriting {
    const Device *device;
    const FilterEntry *entry;
};
FIELD_VALUE(FilterDeviceValue);
FIELD_VALUE(FilterDirectionValue);
FIELD_VALUE(FilterInternalValue);
FIELD_WRITER(WriteFilterRules);
FIELD_VALUE(FilterNetworkValue);
