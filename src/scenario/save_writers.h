// The section writers of a saved game, each in the form its reader takes.
#pragma once
#include <cstdio>

// The scenario as a whole.
void WriteOrganization(FILE *out);
void WriteSite(FILE *out);
void WriteTimeCompression(FILE *out);
void WriteHardwareNames(FILE *out);
void WriteOSNames(FILE *out);
void WriteSoftwareNames(FILE *out);
void WriteOptions(FILE *out);
void WriteConditionCodes(FILE *out);
void WriteKeyLife(FILE *out);
void WriteBriefings(FILE *out);
void WriteAttackerDomains(FILE *out);
void WritePacketXform(FILE *out);

// The office: catalogue of products, networks, workspaces, departments and
// the camera.
void WriteApplications(FILE *out);
void WriteNetworks(FILE *out);
void WriteWorkspaces(FILE *out);
void WriteDepartments(FILE *out);
void WriteCamera(FILE *out);
void WriteCameraState(FILE *out);
void WriteViewpoints(FILE *out);

// Labels, groups, assets and asset goals.
void WriteLabels(FILE *out);
void WriteGroups(FILE *out);
void WriteAssets(FILE *out);
void WriteAssetGoals(FILE *out);

// Users, the hire pool and zones.
void WriteUsers(FILE *out);
void WriteHirePool(FILE *out);
void WriteZones(FILE *out);

// Computers and devices, filter rules and the catalogue's configurations.
void WriteComponents(FILE *out);
void WriteFilters(FILE *out);
void WriteCatalogue(FILE *out);

struct Recipe;
// A setting from its keyword: 'PasswordLength:Long' as "PasswordLength: Long
// :end", a keyword ending in ':' as "<keyword> true :end".
void SaveWriteSetting(FILE *out, const char *indent, const char *keyword);
// A recipe's users and groups as "AccessList: <name> :end AccessMode: <rights>
// :end" lines (groups as '*.name').
void SaveWriteRecipeLines(FILE *out, const char *indent, const Recipe *recipe);

// "True"/"False" and "true"/"false".
inline const char *SaveBoolCap(bool value) { return value ? "True" : "False"; }
inline const char *SaveBool(bool value) { return value ? "true" : "false"; }
// "None", "Low", "Medium", "High" for the background-check levels 0 to 3,
// "None" for any other.
const char *SaveCheckLevelName(int level);
