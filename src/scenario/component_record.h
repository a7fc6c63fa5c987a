// What one "COMPONENT:" block says, gathered by the component section and
// turned into a computer, a device or a catalogue template at its ":end".
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/pki_records.h"
#include "model/vpn_blocks.h"

enum {
    COMPONENT_TEXT_SIZE = 64,
    COMPONENT_LIST_LIMIT = 20,
    COMPONENT_NETWORK_LIMIT = 16,
    COMPONENT_PKI_LIMIT = 8,
    COMPONENT_CERT_LIMIT = 20,
    COMPONENT_SOFTWARE_LIMIT = 64,
};

struct ComponentAccessText {
    char name[COMPONENT_TEXT_SIZE];
    char rights[COMPONENT_TEXT_SIZE];
};

struct ComponentNetworkBlock {
    char name[COMPONENT_TEXT_SIZE];
    ComponentAccessText entries[COMPONENT_LIST_LIMIT];
    int entryCount;
    char pendingName[COMPONENT_TEXT_SIZE];
    char slSecrecy[COMPONENT_TEXT_SIZE], slIntegrity[COMPONENT_TEXT_SIZE];
    char maxSecrecy[COMPONENT_TEXT_SIZE], minSecrecy[COMPONENT_TEXT_SIZE];
    char maxIntegrity[COMPONENT_TEXT_SIZE], minIntegrity[COMPONENT_TEXT_SIZE];
};

struct ComponentSSLAsset {
    int32_t asset;
    bool useSSL, requiresTLS, userAuthentication;
    char policy[COMPONENT_TEXT_SIZE];
    // Every (domain, group) pair listed, INVALID_ID for "*".
    int32_t domains[SSL_PAIR_LIMIT], groups[SSL_PAIR_LIMIT];
    bool groupGiven[SSL_PAIR_LIMIT];
    int pairCount;
};

// The asset goals named by one key of a PKIApp block ("encrypt:", "goal:"...).
struct ComponentGoalList {
    int32_t ids[COMPONENT_LIST_LIMIT];
    int count;
};

struct ComponentPKIBlock {
    int32_t user;                  // INVALID_ID none
    int32_t softwareType;          // INVALID_ID none
    bool exposedKey, ssl, useCard, promiscRoots;
    ComponentGoalList encrypt, sign, selfOK, crl, goal;
    ComponentSSLAsset sslAssets[8];
    int sslAssetCount;
    char roots[COMPONENT_LIST_LIMIT][COMPONENT_TEXT_SIZE];
    int rootCount;
    char myCA[COMPONENT_TEXT_SIZE];
    bool hasMyCA;
    int32_t index;
    int32_t measuredBoot;
    int32_t proxyFor;              // INVALID_ID none
};

struct ComponentCertText {
    int32_t owner;                 // INVALID_ID the component itself
    char ca[COMPONENT_TEXT_SIZE];
    char type[COMPONENT_TEXT_SIZE];
    char date[COMPONENT_TEXT_SIZE];
    char serial[COMPONENT_TEXT_SIZE];
    bool revoked, exposed;
};

struct ComponentRecord {
    char name[COMPONENT_TEXT_SIZE];
    char hwName[COMPONENT_TEXT_SIZE];
    char description[4096];
    char ency[COMPONENT_TEXT_SIZE];
    int32_t hardwareId, osId;      // INVALID_ID until named
    bool hardwareNamed, osNamed;   // the keys came (an unknown name is listed then)
    int32_t software[COMPONENT_SOFTWARE_LIMIT];
    int softwareCount;
    int32_t user;                  // -1 none
    int32_t assets[COMPONENT_LIST_LIMIT];
    int assetCount;
    int32_t posIndex;              // -1 until named
    int32_t availability, maintenance, cost, resale;
    bool isStatic, configStatic, noScrap, isTemplate, publicCA, packetLogs, hasDisk, inCatalogue, turnedOff;
    uint8_t settings[POLICY_COUNT];
    ComponentNetworkBlock networks[COMPONENT_NETWORK_LIMIT];
    int networkCount;
    // The procedural block: label range and the serials of its access wishes.
    char procMaxSecrecy[COMPONENT_TEXT_SIZE], procMinSecrecy[COMPONENT_TEXT_SIZE];
    char procMaxIntegrity[COMPONENT_TEXT_SIZE], procMinIntegrity[COMPONENT_TEXT_SIZE];
    int32_t accessWishes[COMPONENT_LIST_LIMIT];
    int accessWishCount;
    char groupProfile[COMPONENT_LIST_LIMIT][COMPONENT_TEXT_SIZE];
    int groupProfileCount;
    char labelProfile[COMPONENT_LIST_LIMIT][COMPONENT_TEXT_SIZE];
    int labelProfileCount;
    char localAccounts[COMPONENT_LIST_LIMIT][COMPONENT_TEXT_SIZE];
    int localAccountCount;
    char authServers[COMPONENT_LIST_LIMIT][COMPONENT_TEXT_SIZE];
    int authServerCount;
    bool hasAuthServerList;
    char vpnRoots[COMPONENT_LIST_LIMIT][COMPONENT_TEXT_SIZE];
    int vpnRootCount;
    ComponentPKIBlock pki[COMPONENT_PKI_LIMIT];
    int pkiCount;
    ComponentCertText certs[COMPONENT_CERT_LIMIT];
    int certCount;
    char leKey[COMPONENT_TEXT_SIZE];
    char leEncrypted[COMPONENT_TEXT_SIZE], lePlain[COMPONENT_TEXT_SIZE];
    char vpnProtected[COMPONENT_TEXT_SIZE];
    int32_t vpnMeasuredBoot;
    bool hasVpnMeasuredBoot;
    char vpnMyCA[COMPONENT_TEXT_SIZE];
    char vpnKeyType[COMPONENT_TEXT_SIZE];
    char attachDevice[COMPONENT_TEXT_SIZE];
    int32_t selectedAssets[COMPONENT_LIST_LIMIT];
    int selectedAssetCount;
    char malware[256];
    char domainName[COMPONENT_TEXT_SIZE];
    int32_t reimageCount, replaceDriveCount;
    ConnectionProfile profiles[VPN_PROFILE_LIMIT];
    int profileCount;
    int errors;                    // errors of the component (its event)
};

// Clears the record and sets its defaults.
void InitComponentTags(ComponentRecord *c);

// How far entries reached into the record's long lists (networks, PKI
// applications, certificates, connection profiles): the elements that a
// reset clears again.  The lists are about three quarters of the record and
// most components use one or two of their elements.
struct ComponentListsUsed {
    int networks, pki, certs, profiles;
};
// The whole of every list: for a record of unknown contents.
ComponentListsUsed ComponentListsWhole();
// What an entry read into the record can have written of the lists: the
// counted elements and the one after them (a block that failed part-way
// wrote there).  Asked before the build, which may change the counts.
ComponentListsUsed ComponentListsUsedBy(const ComponentRecord *c);
// InitComponentTags for a record whose lists were written no further than
// `used` since it was last cleared: the rest of the record is cleared whole,
// the lists up to `used`.  The record is then byte for byte a fresh one.
void ResetComponentTags(ComponentRecord *c, const ComponentListsUsed &used);
// Builds the object of a completely read block; -1 when nothing was made.
int BuildComponent(ComponentRecord *c);
