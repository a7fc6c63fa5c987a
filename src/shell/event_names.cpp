// The event log's name table of attack kinds and trigger kinds.
#include "shell/event_names.h"

const char eventNameTable[EVENT_NAME_ROWS][EVENT_NAME_SIZE] = {
    "ATTACK_SOCIAL_RAND_BREAKIN",  // 0
    "ATTACK_LOGIN_AS_USER",  // 1
    "ATTACK_SOCIAL_TARG_OFFSITE",  // 2
    "ATTACK_SOCIAL_TARG_BREAKIN",  // 3
    "ATTACK_TROJAN_BREAKIN",  // 4
    "ATTACK_INTERNET_TROJAN",  // 5
    "ATTACK_AMATUER_HACKER",  // 6
    "ATTACK_BAD_POLICIES_USERS",  // 7
    "ATTACK_TARG_MAL_SOFTWARE",  // 8
    "ATTACK_WIRE_TAP",  // 9
    "ATTACK_SPOOF_EMAIL",  // 10
    "ATTACK_THIEF_TARGETED",  // 11
    "ATTACK_THIEF_TARGETED_ANY",  // 12
    "ATTACK_MEDIA_THIEF",  // 13
    "ATTACK_COMPONENT_FAILURE",  // 14
    "ATTACK_DOS",  // 15
    "ATTACK_INSIDER_ALLOWED",  // 16
    "ATTACK_INSIDER_HACKING",  // 17
    "ATTACK_OUTSIDER_BREAKIN",  // 18
    "ATTACK_OUTSIDER_INTERNET",  // 19
    "ATTACK_VIRUSXprp",  // 20
    "ATTACK_DOS_FLOOD",  // 21
    "INVALID_TRIGGER",  // trigger kind 0
    "WIN_TRIGGER",  // 1
    "LOSE_TRIGGER",  // 2
    "ATTACK_TRIGGER",  // 3
    "TICKER_TRIGGER",  // 4
    "MESSAGE_TRIGGER",  // 5
    "BUDGET_TRIGGER",  // 6
    "LOG_TRIGGER",  // 7
    "HAPPYADJ_TRIGGER",  // 8
    "TRUSTADJ_TRIGGER",  // 9
    "PRODADJ_TRIGGER",  // 10
    "QUITGAME_TRIGGER",  // 11
    "ECONTEXT_TRIGGER",  // 12
    "CHANGE_ASSET_USAGE_TRIGGER",  // 13
    "USER_WHINE_TRIGGER",  // 14
    "MASK_ATTACK_TRIGGER",  // 15
    "CASH_TRIGGER",  // 16
    "SAVEGAME_TRIGGER",  // 17
    "RESET_ASSET_ATTACKED",  // 18
    "HELPTIP_TRIGGER",  // 19
    "SET_OBJECTIVE_STATUS",  // 20
    "CHANGE_LABEL_MOTIVE",  // 21
    "SET_PHASE",  // 22
    "CHANGE_USER_DESC_TRIGGER",  // 23
    "CHANGE_COST_MOTIVE",  // 24
    "SET_USER_THOUGHT",  // 25
    "CLEAR_TRIGGERED_THOUGHTS",  // 26
    "QUESTION",  // 27
    "SPEAK_TRIGGER",  // 28
    "PLAY_MOVIE",  // 29
    "RESET_ENCY",  // 30
    "CLEAR_MALWARE",  // 31
    "PAUSE_GAME",  // 32
    "COMPUTER_AVAIABILITY",  // 33
    "LAB_MANUAL",  // 34
    "CATALOGUE_EXISTS",  // 35
    "HOVER_COMPUTER_ASSET",  // 36
    "HOVER_COMPUTER_USER",  // 37
    "INSTALL_MALWARE",  // 38
    "CAMERA_TO_USER",  // 39
    "WALK_TO_USER",  // 40
    "WALK_COMPUTER_USER",  // 41
    "WALK_COMPUTER_ASSET",  // 42
    "USER_STAY",  // 43
    "DESCRIBE_ATTACK",  // 44
    "RESET_CHECKPOINT_FALURE",  // 45
    "RESET_USER",  // 46
    "SHOW_OBJECT",  // 47
    "SET_CAMERA_TO_INDEX",  // 48
    "SET_ZONE_BLOCKED",  // 49
    "BURN_COMPUTER_ASSET",  // 50
    "BURN_COMPUTER_USER",  // 51
    "BURN_HERE",  // 52
    "SET_RANDOM",  // 53
    "INTERNET_DOWN",  // 54
    "COMPUTER_DIAGNOSTICS",  // 55
    "LOAN",  // 56
    "VPN_CA",  // 57
    "HIDE_SITE",  // 58
    "VPN_LIMIT",  // 59
    "VPN_XCERT_CA",  // 60
    "XCERT_CA",  // 61
    "EMAIL_INSTALL_ROOT",  // 62
    "CLEAR_REGISTER",  // 63
    "SMOKE_USER",  // 64
    "MOVE_USER",  // 65
    "ADD_ZONE_ACCESS",  // 66
    "USER_SET_CLEARANCE",  // 67
    "REMOVE_ASSET",  // 68
    "OBJECT_TEXTURE",  // 69
    "QUESTION_USER",  // 70
    "VIEWPOINT_TAB",  // 71
    "CHANGE_COMPONENT_NAME",  // 72
    "QUESTION_MULT",  // 73
    "SET_REGISTER",  // 74
    "ADD_SOFTWARE",  // 75
    "PACKET_XFORM",  // 76
    "ATTACKER_NAME",  // 77
    "KEY_EXPOSED",  // 78
    "COMPUTER_ADD_USER",  // 79
    "DISABLE_PAUSE",  // 80
    "ATTACK_LOG",  // 81
    "COMPUTER_OFF",  // 82
    "REMOVE_DISK",  // 83
    "CUSTOM_TRIGGER",  // 84
};

const char *AttackKindName(int kind)
{
    if (kind < 0 || kind >= EVENT_ATTACK_KINDS)
        return "";
    return eventNameTable[kind];
}

const char *TriggerKindName(int kind)
{
    if (kind < 0 || kind >= EVENT_TRIGGER_KINDS)
        return "";
    return eventNameTable[EVENT_ATTACK_KINDS + kind];
}
