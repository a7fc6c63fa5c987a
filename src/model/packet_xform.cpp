// Packet transforms: "packetXform.xml" maps the generic host names of the
// packet logs to domains and components of the game, and the packet-log
// folder follows saves, loads and renames.
#include "model/packet_xform.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/packet_xform_section.h"
#include "model/user.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_folders.h"

namespace fs = std::filesystem;

namespace {

// Turns the entries of one named set into an XML file and finds packet logs on disk by component
// name. PacketXformSetFolder must come first: it sets both paths that the other functions test for
// being empty, and without them they give "" or false. Writing resolves each entry through its
// asset, or its user and goal, to a computer and that computer's domain. Log names all pass
// through PacketLogFileName, so writing, lookup and rename agree on the spelling. The last log
// found or mapped is shared state between the calls.
std::string xformPath;     // "" while unset
std::string logFolder;     // with a trailing separator, "" while unset
// Backs the pointers that PacketXformWrite and PacketLogLastPath return, so a later write, lookup
// or folder change alters the text behind them. Callers that keep the path must copy it.
std::string lastLog;

const char *Text(const char *text)
{
    return text ? text : "";
}

std::string LogPath(const char *componentName)
{
    // snprintf cuts a longer result to this buffer, the end of the name being lost first.
    char file[PACKET_XFORM_TEXT_SIZE * 2 + 16];
    PacketLogFileName(file, sizeof file, componentName);
    return logFolder + file;
}

// The file of the folder whose name equals the wanted one without regard
// to case; "" when none.
std::string FindNoCase(const std::string &wanted)
{
    std::error_code error;
    fs::path path(wanted);
    // An exact match wins and saves the scan of the folder.
    if (fs::exists(path, error))
        return wanted;
    fs::path folder = path.parent_path();
    std::string name = path.filename().string();
    // With an error code the iterator does not throw: a missing or unreadable folder ends the loop
    // and gives "".
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string candidate = it->path().filename().string();
        if (textStrCompareNoCase(candidate.c_str(), name.c_str()) == 0)
            return it->path().string();
    }
    return "";
}

void FormA(FILE *out, const char *generic, const char *domain, const char *component)
{
    fprintf(out, "\t<xform>\n\t\t<from>%s</from>\n\t\t<toDomain>%s</toDomain><toComponent>%s</toComponent>\n\t</xform>\n",
            generic, domain, component);
}

void FormB(FILE *out, const char *generic, const char *domain)
{
    fprintf(out,
            "\t<xform>\n\t\t<from>%s</from>\n\t\t<toDomain>%s</toDomain><toComponent>random</toComponent>\n\t</xform>\n",
            generic, domain);
}

// Same elements as FormB; only the white space before toComponent differs.
void FormC(FILE *out, const char *generic, const char *domain)
{
    fprintf(out,
            "\t<xform>\n\t\t<from>%s</from>\n\t\t<toDomain>%s</toDomain>\n<toComponent>random</toComponent>\n\t</xform>\n",
            generic, domain);
}

void FormR(FILE *out, const char *generic)
{
    fprintf(out,
            "\t<xform>\n\t\t<from>%s</from>\n\t\t<toDomain>random</toDomain><toComponent>random</toComponent>\n\t</xform>"
            "\n",
            generic);
}

// The range is tested before the lookup, so a negative id, as for an asset without a computer,
// gives null instead of reaching ComputerGetById.
Computer *Placed(int computerId)
{
    if (computerId < 0 || computerId >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(computerId);
    return computer && computer->exists ? computer : nullptr;
}

// Writes the entry's form; the component it names, if any, in *named.
void WriteEntry(FILE *out, const PacketXformEntry *e, bool first, std::string *named)
{
    // The types compare without regard to case, and an entry of an unknown type writes nothing.
    const char *type = e->type;
    bool random = textStrCompareNoCase(type, "assetRandom") == 0;
    bool goalRandom = textStrCompareNoCase(type, "goalRandom") == 0;
    if (random || textStrCompareNoCase(type, "asset") == 0) {
        int assetId = AssetFind(e->GameName);
        if (assetId < 0)
            FatalError("bad asset name in packetXform ", e->Name, 0);
        Computer *computer = Placed(AssetGetById(assetId)->computerId);
        // Without a placed computer the entry is left out of the file and *named stays empty.
        if (!computer)
            return;
        const char *domain = Text(DomainGetName(computer->domain));
        // The random form hides the component in the file only: *named still gets the real
        // computer, so the log path can be built from it.
        if (random)
            FormC(out, e->GenericName, domain);
        else
            FormA(out, e->GenericName, domain, computer->name);
        *named = computer->name;
    } else if (goalRandom || textStrCompareNoCase(type, "goal") == 0) {
        int goalId = AssetGoalFind(e->GameName);
        if (goalId < 0)
            FatalError("bad goal name in packetXform ", e->Name, 0);
        int userId = UserFind(e->SecondGameName);
        if (userId < 0)
            FatalError("bad user name in packetXform ", e->Name, 0);
        // The goal alone does not decide the computer; it is looked up for this user and goal
        // together.
        Computer *computer = Placed(UserGetGoalComputer(UserGetById(userId), goalId));
        if (!computer)
            return;
        const char *domain = Text(DomainGetName(computer->domain));
        if (goalRandom)
            FormB(out, e->GenericName, domain);
        else
            FormA(out, e->GenericName, domain, computer->name);
        *named = computer->name;
    } else if (textStrCompareNoCase(type, "random") == 0) {
        // A random entry names no component, so as first entry it could give no packet log.
        if (first)
            FatalError("PacketXform first entry cannot be of type random ", e->Name, 0);
        FormR(out, e->GenericName);
    } else if (textStrCompareNoCase(type, "text") == 0) {
        // Text is taken as written, with no lookup of domain or component. It may open a set only
        // when its generic name is "sniff", in any case.
        if (first && textStrCompareNoCase(e->GenericName, "sniff") != 0)
            FatalError("PacketXform first entry cannot be of type text ", e->Name, 0);
        FormA(out, e->GenericName, e->SecondGameName, e->GameName);
        *named = e->GameName;
    }
}

} // namespace

// Builds the name character by character, looking back at what was already written: "a..b/c"
// becomes "a._b_cPackets.xml", as the second dot follows a dot and the slash is a separator. The
// unsigned cast keeps bytes above 127 from counting as control characters where char is signed. A
// null name gives "Packets.xml".
void PacketLogFileName(char *out, size_t size, const char *componentName)
{
    std::string name;
    for (const char *p = Text(componentName); *p; p++) {
        char c = *p;
        // No separators, no drive colons, no control characters.
        if (c == '/' || c == '\\' || c == ':' || (unsigned char)c < 32)
            c = '_';
        // No "..": a dot never follows a dot.
        if (c == '.' && !name.empty() && name.back() == '.')
            c = '_';
        name += c;
    }
    snprintf(out, size, "%sPackets.xml", name.c_str());
}

void PacketXformSetFolder(const char *folder)
{
    // The entries go with the old folder, so a new list must be filled in after this call.
    packetXformCount = 0;
    lastLog.clear();
    if (!folder || !folder[0]) {
        xformPath.clear();
        logFolder.clear();
        return;
    }
    // With "data" the paths become "data/packetXform.xml" and "data/packetLogs/". Both are set and
    // cleared together, so testing either one is enough.
    std::string base = folder;
    if (base.back() != '/' && base.back() != '\\')
        base += '/';
    xformPath = base + "packetXform.xml";
    logFolder = base + "packetLogs/";
    std::error_code error;
    fs::create_directories(logFolder, error);
}

const char *PacketXformWrite(const char *name)
{
    // Cleared before any early return, so a failed write cannot leave the path of an earlier set.
    lastLog.clear();
    if (xformPath.empty())
        return "";
    FILE *out = fopen(xformPath.c_str(), "w");
    if (!out)
        return "";
    fputs("<?xml version=\"1.0\"?>\n", out);
    fputs("<!DOCTYPE packetXform SYSTEM \"PacketXform.dtd\">\n", out);
    fputs("<packetXform>\n", out);
    fprintf(out, "\t<dtimeGame>%s</dtimeGame>\n", FormatGameTime());
    bool first = true;
    for (int i = 0; i < packetXformCount; i++) {
        const PacketXformEntry *e = &packetXformEntries[i];
        if (textStrCompareNoCase(e->Name, Text(name)) != 0)
            continue;
        std::string named;
        WriteEntry(out, e, first, &named);
        // Only the first entry of the set can supply the log path; later ones just add to the
        // file.
        if (first && !named.empty())
            lastLog = LogPath(named.c_str());
        first = false;
    }
    fputs("</packetXform>\n", out);
    fclose(out);
    return lastLog.c_str();
}

const char *PacketXformPath()
{
    return xformPath.c_str();
}

const char *PacketLogFolder()
{
    return logFolder.c_str();
}

const char *PacketLogLastPath()
{
    return lastLog.c_str();
}

// On a hit lastLog takes the spelling found on disk, which may differ in case from the computer's
// name. On a miss it keeps its earlier value.
bool PacketLogExists(Computer *computer)
{
    if (!computer || logFolder.empty())
        return false;
    std::string found = FindNoCase(LogPath(computer->name));
    if (found.empty())
        return false;
    lastLog = found;
    return true;
}

void PacketLogOpen(Computer *computer)
{
    if (!PacketLogExists(computer))
        return;
    // The viewer call runs with currentScreen at 24, and the saved value is put back afterwards so
    // the caller's screen is unchanged.
    int screen = currentScreen;
    currentScreen = 24;
    JavaShowChark(lastLog.c_str());
    currentScreen = screen;
}

bool PacketLogRename(const char *oldName, const char *newName)
{
    if (logFolder.empty())
        return false;
    // The old file is found whatever its case, while the new one gets its name from LogPath. A
    // file already under the new name is replaced by the rename.
    std::string from = FindNoCase(LogPath(oldName));
    if (from.empty())
        return false;
    std::error_code error;
    fs::rename(from, LogPath(newName), error);
    return !error;
}

bool PacketLogsSaveTo(const char *saveRoot, const char *gameName)
{
    if (!saveRoot || !gameName || !gameName[0])
        return false;
    // The saved game's folder always gets its packet-log folder.
    std::error_code error;
    fs::path target = fs::path(saveRoot) / gameName / "packetLogs";
    fs::create_directories(target, error);
    // create_directories also returns false for a folder that already exists, so the error code
    // decides. With no log folder to copy from, the result is false although the target was made.
    if (error || logFolder.empty() || !fs::is_directory(logFolder, error))
        return false;
    return CopyDirectoryTree(logFolder.c_str(), (target.string() + "/").c_str());
}

bool PacketLogsRestoreFrom(const char *gameFolder)
{
    // Only the game data folder's own packet-log folder is ever emptied.
    std::error_code error;
    if (logFolder.empty() || !fs::is_directory(logFolder, error))
        return false;
    // The emptying comes before the look at the saved game, so a game without packet logs leaves
    // an empty folder and still counts as success. Logs of the previous game never mix with the
    // restored ones.
    DeleteFolderFiles(logFolder.c_str());
    if (!gameFolder || !gameFolder[0])
        return true;
    fs::path source = fs::path(gameFolder) / "packetLogs";
    if (!fs::is_directory(source, error))
        return true;
    return CopyDirectoryTree(source.string().c_str(), logFolder.c_str());
}
