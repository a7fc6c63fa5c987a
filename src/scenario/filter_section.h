// The application filters of filtering devices, as the FILTER section
// reads them: per device, network and direction, the application types it
// blocks and the domains or hosts exempt from each.
#pragma once
#include <cstdint>

struct DSList;

enum { FILTER_NAME_SIZE = 64, FILTER_INBOUND = 0, FILTER_OUTBOUND = 1,
       FILTER_EXCEPTION_DOMAIN = 0, FILTER_EXCEPTION_HOST = 1 };

struct FilterException {
    int32_t kind;                  // FILTER_EXCEPTION_*
    char name[FILTER_NAME_SIZE];
    uint8_t blockJustThis;
};

struct FilterRule {
    int32_t type;                  // software type
    DSList *exceptions;            // FilterException nodes, none at first
};

// One node of a device's filter list (Device.filterRules).
struct FilterEntry {
    int32_t networkId;
    int32_t direction;             // FILTER_INBOUND, FILTER_OUTBOUND
    DSList *rules;                 // FilterRule nodes, none at first
    uint8_t internalIP;
};
