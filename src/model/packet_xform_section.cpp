// The scenario's packet-transform entries.  Scenario mistakes are listed
// and counted as parse errors, never fatal: an unknown key, a text longer
// than 63 characters (cut), an unknown type (the entry writes nothing) and
// a 52nd entry (dropped).
#include "model/packet_xform_section.h"

#include <cstdio>
#include <cstring>

#include "scenario/parse_errors.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

// Reads the packet-transform section token by token and appends each finished entry to a fixed
// table. PacketXformRead walks the keywords, ReadField takes in the values, and KnownType judges
// the type once an entry is complete. The reading steps share sdfToken, so ReadField has to leave
// the next keyword there for the loops to go on. Nothing here resets the count, so a second
// section would add to the first.
PacketXformEntry packetXformEntries[PACKET_XFORM_MAX];
int packetXformCount = 0;

static bool ReadField(TextReader *r, char *field)
{
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // A field holds 63 characters and the terminator: a text of 63 passes untouched, one of 64 is
    // reported and loses its last character.
    if (strlen(text) >= PACKET_XFORM_TEXT_SIZE) {
        ReportParseError("PacketXform Loader: text too long, cut to 63 characters ", text);
        parseErrorCount++;
    }
    snprintf(field, PACKET_XFORM_TEXT_SIZE, "%.63s", text);
    return true;
}

static bool KnownType(const char *type)
{
    static const char *const types[] = {"asset", "assetRandom", "goal", "goalRandom", "random", "text"};
    for (const char *known : types)
        if (TextEqualsNoCase(type, known))
            return true;
    return false;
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
            // A Name: stays in force for the Xform: entries after it until the next Name:; inside
            // an entry that key counts as unknown.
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
                    // The value still has to be read, or it would be taken for the next keyword.
                    field = scratch;
                }
                if (!ReadField(r, field))
                    return -1;
            }
            // An entry without a type: line holds "" here and is reported as well; it is stored
            // either way.
            if (!KnownType(entry.type)) {
                ReportParseError("PacketXform Loader: unknown type ", entry.type);
                parseErrorCount++;
            }
            if (packetXformCount < PACKET_XFORM_MAX) {
                packetXformEntries[packetXformCount++] = entry;
            } else {
                ReportParseError("PacketXform Loader: too many entries, dropped ", entry.GenericName);
                parseErrorCount++;
            }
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
