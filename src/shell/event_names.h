// The event log's name table: the 22 attack kinds, then the trigger kinds
// from INVALID_TRIGGER (kind 0) on, one 64-character row each.
#pragma once

enum {
    EVENT_ATTACK_KINDS = 22,
    EVENT_TRIGGER_KINDS = 85,    // kinds 0 (INVALID_TRIGGER) to 84
    EVENT_NAME_ROWS = EVENT_ATTACK_KINDS + EVENT_TRIGGER_KINDS,
    EVENT_NAME_SIZE = 64,
};

extern const char eventNameTable[EVENT_NAME_ROWS][EVENT_NAME_SIZE];

// The name of an attack kind 0..21; "" for any other kind.
const char *AttackKindName(int kind);
// The name of a trigger kind 0..84; "" for any other kind.
const char *TriggerKindName(int kind);
