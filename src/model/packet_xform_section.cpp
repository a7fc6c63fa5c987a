// Least body until packet transforms land: the section's entries are read
// into the entry table; writing the transform file is not there yet.  An
// unknown key is listed and counted, a 52nd entry is dropped.
#include "model/packet_xform_section.h"

#include <cstdio>
#include <cstring>

#include "scenario/parse_errors.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

PacketXformEntry packetXformEntries[PACKET_XFORM_MAX];
int packetXformCount = 0;

static bool ReadField(TextReader *r, char *field)
{
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    snprintf(field, PACKET_XFORM_TEXT_SIZE, "%.63s", text);
    return true;
}

int PacketXformRead(TextReader *r)
{
    char name[PACKET_XFORM_TEXT_SIZE] = "";
    if (NextToken(r, sdfToken) < 0)
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        if (TextEqualsNoCase(sdfToken, "Name:")) {
            if (!ReadField(r, name))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "Xform:")) {
            PacketXformEntry entry;
            memset(&entry, 0, sizeof entry);
            snprintf(entry.Name, sizeof entry.Name, "%s", name);
            if (NextToken(r, sdfToken) < 0)
                return -1;
            while (!TokenIsEnd(sdfToken)) {
                char *field = nullptr;
                if (TextEqualsNoCase(sdfToken, "GenericName:"))
                    field = entry.GenericName;
                else if (TextEqualsNoCase(sdfToken, "type:"))
                    field = entry.type;
                else if (TextEqualsNoCase(sdfToken, "GameName:"))
                    field = entry.GameName;
                else if (TextEqualsNoCase(sdfToken, "SecondGameName:"))
                    field = entry.SecondGameName;
                char scratch[PACKET_XFORM_TEXT_SIZE];
                if (!field) {
                    ReportParseError("unknown filed in load PacketXform", sdfToken);
                    parseErrorCount++;
                    field = scratch;
                }
                if (!ReadField(r, field))
                    return -1;
            }
            if (packetXformCount < PACKET_XFORM_MAX)
                packetXformEntries[packetXformCount++] = entry;
            snprintf(name, sizeof name, "%s", entry.Name);
            if (NextToken(r, sdfToken) < 0)
                return -1;
        } else {
            ReportParseError("PacketXform Loader: Unmatched Token", sdfToken);
            parseErrorCount++;
            if (NextToken(r, sdfToken) < 0)
                return -1;
        }
    }
    return 0;
}
