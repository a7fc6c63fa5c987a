// The handlers of the scenario file's sections.  Each is called with its
// keyword as the current token (sdfToken), reads its keys and returns with
// the section's closing ":end" current: 0, or -1 when the text ended or a
// value failed.
#pragma once

struct TextReader;

// Header, organisation, site and options.
int ReadSDFid(TextReader *r);
int ReadSDFVersion(TextReader *r);
int ReadAttackerDomain(TextReader *r);
int ReadTimeCompression(TextReader *r);
int ReadBriefing(TextReader *r);
int ReadShortBriefing(TextReader *r);
int SkipDebriefText(TextReader *r);
int ReadSite(TextReader *r);
int ReadConditionCodes(TextReader *r);
int ReadKeyLife(TextReader *r);
int ReadAttackMasks(TextReader *r);
int ReadOSNames(TextReader *r);
int ReadHWNames(TextReader *r);
int ReadSWNames(TextReader *r);
int ReadOptions(TextReader *r);
int ReadOrganization(TextReader *r);
// The offsite office kind of a word: "home" 1, "small_office" 2, "www" 3,
// "small" 4, "smallb" 5, anything else 0.
int OfficeVersionFromText(const char *word);

// Networks, workspaces, departments, applications and the camera.
int ReadNetwork(TextReader *r);
int ReadWorkspace(TextReader *r);
int ReadDepartment(TextReader *r);
int ReadApplications(TextReader *r);
int ReadCamera(TextReader *r);
int ReadViewpoint(TextReader *r);
int ReadCameraState(TextReader *r);

// Assets, asset goals, groups and labels.
int ReadAsset(TextReader *r);
int ReadAssetGoal(TextReader *r);
int ReadDACGroups(TextReader *r);
int ReadSecrecyClearance(TextReader *r);
int ReadIntegrityClearance(TextReader *r);
// "None" 0, "Low" 1, "Medium" 2, anything else 3.
int BackgroundCheckFromText(const char *text);
// Exactly four letters, each 'N', 'X' or 'Y'.
bool IsRightsWord(const char *text);

// Components, filters, users and zones.
int ReadComputer(TextReader *r);
int FilterRead(TextReader *r);
int ReadUser(TextReader *r);
int ReadZone(TextReader *r);
// Attaches every device that named another with "AttachDevice:".
void AttachPendingDevices();
void PendingDevicesReset();

// The dispatcher's own rows.
int QuitReading(TextReader *r);
int ReturnZero(TextReader *r);
