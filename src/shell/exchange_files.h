// The XML files the game exchanges with the Java data dialogs: the start
// files the game writes before a dialog shows, and the finish files it reads
// back into the model when the dialog answers.  All sit in the game data
// folder (-Z); their paths come from shell/exchange_paths.h.
#pragma once
#include <cstdio>

struct ConnectionProfile;
struct PKIApp;
struct TextReader;
struct VPNBlock;

// ---- certificates ----

// Where a certificate list lives: a component's list of a key (a user, or
// INVALID_ID for the component itself) or a device's list.
struct CertListRef {
    bool device;
    int id;
    int key;
};

// The myCerts start document for the list (an empty list writes no
// certificate lines); the subject is the user when one is given, else the
// component (kind 2) or device (kind 12).  False when the file cannot be
// written (the player was told).
bool WriteMyCerts(const CertListRef &list, int subjectId, int subjectKind, int userId);
// Reads the myCerts finish document: the certificates after the first skip
// are appended to the list.  The last index element read; without one
// (a document the dialog left as it was) noIndex.
int ReadMyCerts(const CertListRef &list, int skip, int noIndex = 0);
// ReadMyCerts from the list's count before the dialog, then the new
// certificates booked (charged and logged) for the subject; the index.
int ReadAndBookCerts(const CertListRef &list, int userId, int subjectId, int subjectKind, int noIndex);
// The allCerts document for a dialog of the component and subject kind.
bool WriteAllCerts(int dialogComponentId, int subjectKind);
// The CA's own certificate serial: the low 40 bits of the number at the
// start of the creation date text.
unsigned long long CertDateSerial(const char *date);

// ---- the vpnPotentials companion and the VPN files ----

// Opens vpnPotentials.xml with its header; null (the player told) when it
// cannot be written.
FILE *PotentialsOpen();
// A dialog's start file with the potentials file beside it; false (neither
// left open) when either cannot be made.
bool StartFilesOpen(const char *path, const char *root, const char *dtd, FILE **data, FILE **potentials);
void PotentialsClose(FILE *file);
void WritePotentialRoots(FILE *file);
void WritePotentialCAs(FILE *file, int domainId, int extraDomainId);
void WriteVpnClientsList(FILE *file);
void WriteVpnGatewaysList(FILE *file, int exceptDeviceId);
void WriteLanHosts(FILE *file, int deviceId, const char *indent);
void WriteDomainHosts(FILE *file, bool withWww);
void WriteCardMinter(FILE *file);
// Appends a copy of the row; protection "N" or "B" (any case) keeps no key id.
bool VpnProfileListAppend(VPNBlock *block, const ConnectionProfile *row);

bool WriteVpnGatewayData(int deviceId);
bool WriteVpnClientData(int computerId);
// False when the finish file is missing (the player was told; nothing changed).
bool ReadVpnGatewayData(int deviceId);
bool ReadVpnClientData(int computerId);

// ---- e-mail, filter, discovery, IDS ----

bool WriteDiscoverData(int networkId, int computerId);
bool WriteIdsDataStart(int networkId);
bool WriteEmailData(int computerId, int userId);
bool ReadEmailData(PKIApp *profile, int computerId, int userId);
bool WriteFilterData(int deviceId);
bool ReadFilterData(int deviceId);
// Replaces the device's rules by the denial children of the filterData
// element the reader stands in, and logs the filter event.
void ReadFilterRules(TextReader *reader, int deviceId);
// "<attack> on <computer> targeting <target>\n" into the shared attack-target text.
const char *FormatAttackTarget(const char *attack, const char *computer, const char *target);
extern char attackTargetText[256];

// ---- SSL ----

bool WriteSslClientData(int componentId, int userId, int type);
bool WriteSslServerData(int componentId, int type);
bool ReadSslClientData(PKIApp *copy, int componentId);
bool ReadSslServerData(PKIApp *copy, int componentId);
void WriteIncomingGoals(FILE *file, int userId, int type);
void WriteComponentIncomingGoals(FILE *file, int componentId, int type);
