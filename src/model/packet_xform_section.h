// The scenario's packet-transform entries ("PACKETXFORM:").
#pragma once

struct TextReader;

enum { PACKET_XFORM_MAX = 51, PACKET_XFORM_TEXT_SIZE = 64 };

struct PacketXformEntry {
    char Name[PACKET_XFORM_TEXT_SIZE];
    char GenericName[PACKET_XFORM_TEXT_SIZE];
    char type[PACKET_XFORM_TEXT_SIZE];
    char GameName[PACKET_XFORM_TEXT_SIZE];
    char SecondGameName[PACKET_XFORM_TEXT_SIZE];
};

extern PacketXformEntry packetXformEntries[PACKET_XFORM_MAX];
extern int packetXformCount;

// The section handler: called with its keyword current, returns with the
// section's ":end" current (0; -1 when the text ended).
int PacketXformRead(TextReader *r);
