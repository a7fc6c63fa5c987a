// Deferred references: names that a section could not resolve when it was
// read (a user, group, label, computer or goal of a later section), queued
// as wishes and resolved by post-processing after the whole file.
#pragma once
#include <cstdint>
#include <cstdlib>

enum { WISH_NAME_SIZE = 4096, WISH_SHORT_NAME_SIZE = 64 };

// A growing array of wish records.
template <typename T>
struct WishList {
    T *items = nullptr;
    int count = 0;
    int capacity = 0;

    T *Add()
    {
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 8;
            items = (T *)realloc(items, sizeof(T) * (size_t)capacity);
        }
        T *item = &items[count++];
        *item = T();
        return item;
    }
    void Release()
    {
        free(items);
        items = nullptr;
        count = capacity = 0;
    }
};

struct ZoneAccessWish {
    int32_t serial;
    int32_t zoneId;
    uint32_t mask;                 // combined rights mask
    char name[WISH_NAME_SIZE];     // a user, or '*.' and a group
    int32_t spare[2];
};

struct ZoneLabelRangeWish {
    int32_t zoneId;
    char maxIntegrity[WISH_NAME_SIZE];
    char minIntegrity[WISH_NAME_SIZE];
    char maxSecrecy[WISH_NAME_SIZE];
    char minSecrecy[WISH_NAME_SIZE];
};

enum { PERMIT_USER = 0, PERMIT_GROUP = 1, PERMIT_LABEL = 2 };

struct ZonePermitWish {
    int32_t zoneId;
    int32_t kind;                  // PERMIT_*
    char name[WISH_NAME_SIZE];
};

struct ZoneNetworkWish {
    int32_t zoneId;
    char name[WISH_NAME_SIZE];
};

struct ZoneGoalWish {
    int32_t zoneId;
    int32_t usage;                 // 1 active, 0 quiet
    char name[WISH_NAME_SIZE];
};

enum { WISH_USER = 0, WISH_GROUP = 1 };

struct AssetAccessWish {
    int32_t assetId;
    int32_t kind;                  // WISH_USER, WISH_GROUP
    char name[WISH_NAME_SIZE];
    uint32_t mask;                 // grant bits, don't-care bits shifted up by 16
    uint8_t list;                  // 0 ActualAccessList, 1 AccessList
};

struct AuthServerWish {
    int32_t computerId;
    char name[WISH_NAME_SIZE];
};

struct CertWish {
    char component[WISH_SHORT_NAME_SIZE];
    uint8_t isDevice;
    int32_t ownerUserId;           // INVALID_ID: the component itself
    char ca[WISH_SHORT_NAME_SIZE];
    char type[WISH_SHORT_NAME_SIZE];
    char date[WISH_SHORT_NAME_SIZE];
    char serial[WISH_SHORT_NAME_SIZE];
    uint8_t revoked;
    uint8_t exposed;
};

enum { WISH_KIND_COMPUTER = 2, WISH_KIND_DEVICE = 12 };

struct VpnRootWish {
    int32_t componentId;
    int32_t kind;                  // WISH_KIND_COMPUTER, WISH_KIND_DEVICE
    char name[WISH_NAME_SIZE];
    uint8_t isMyCA;
};

struct PkiAppWish {
    int32_t computerId;
    int32_t kind;                  // always WISH_KIND_COMPUTER
    char name[WISH_NAME_SIZE];     // "self-signed", "" (the card issuer) or a computer
    uint8_t isMyCA;
    int32_t ownerUserId;
    int32_t softwareType;
    uint8_t server;
};

struct EmailGoalWish {
    int32_t goalId;
    char user[WISH_NAME_SIZE];
    char workstation[WISH_NAME_SIZE];
    char encryptCA[WISH_NAME_SIZE];
    char signCA[WISH_NAME_SIZE];
    uint8_t locked;
};

struct ComponentAccessWish {
    int32_t serial;
    int32_t zoneId;
    uint32_t mask;
    uint32_t denyMask;
    char name[WISH_SHORT_NAME_SIZE];
    int32_t spare[2];
};

struct WishListsRec {
    WishList<ZoneAccessWish> zoneAccess;
    WishList<ZoneLabelRangeWish> zoneLabelRanges;
    WishList<ZonePermitWish> zonePermits;
    WishList<ZoneNetworkWish> zoneNetworks;
    WishList<ZoneGoalWish> zoneGoals;
    WishList<AssetAccessWish> assetAccess;
    WishList<AuthServerWish> authServers;
    WishList<CertWish> certificates;
    WishList<VpnRootWish> vpnRoots;
    WishList<PkiAppWish> pkiApps;
    WishList<EmailGoalWish> emailGoals;
    WishList<ComponentAccessWish> componentAccess;
};
extern WishListsRec Wishes;

// Releases every list (start of a load).
void WishListsReset();
