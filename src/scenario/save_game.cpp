// The saved game as a whole: its name, header, the order of its sections
// and the folder beside it.
#include "scenario/save_game.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>


#include "model/game_clock.h"
#include "model/packet_xform.h"
#include "platform/plat_file.h"
#include "platform/plat_timer.h"
#include "scenario/save_writers.h"
#include "scenario/scenario_state.h"
#include "shell/command_line.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "triggers/trigger_writers.h"

namespace {

enum {
    LOG_TYPE_SAVE = 8,
    SAVE_NAME_MAX = 67,            // the loader refuses longer scenario names
    SAVE_REPORT_SECONDS = 0,
};

const char *const MONTH_ABBREVIATIONS[12] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// A failed save is told on stderr, in the crash report (with the system's
// reason when a call gave one) and, where Java runs, in a message.
void ReportSaveFailure(const char *name, const char *path = nullptr, int cause = 0)
{
    char text[512];
    snprintf(text, sizeof text, "The game could not be saved as %s.\n", name ? name : "");
    fprintf(stderr, "ostravelle: the game could not be saved as %s%s%s\n", path && path[0] ? path : name ? name : "",
            cause ? ": " : "", cause ? strerror(cause) : "");
    ReportNonFatal("The game could not be saved as ", path && path[0] ? path : name ? name : "", cause);
    if (javaRunning)
        JavaShowMessage(text, SAVE_REPORT_SECONDS);
}

// A save killed before its rename leaves "<name>.XXXXXX" beside its final
// name: the next save of that name removes what earlier ones left.
void RemoveStaleTemporaries(const char *path)
{
    std::error_code ec;
    std::filesystem::path final(path);
    std::string stem = final.filename().string() + ".";
    std::filesystem::path folder = final.has_parent_path() ? final.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0)
            continue;
        bool pattern = true;
        for (size_t i = stem.size(); i < name.size(); i++)
            pattern = pattern && isalnum((unsigned char)name[i]);
        std::error_code kind;
        if (pattern && it->is_regular_file(kind)) {
            std::error_code gone;
            std::filesystem::remove(it->path(), gone);
        }
    }
}

void WriteHeader(FILE *out)
{
    fputs("// Game generated save game file\n", out);
    // The platform's wall clock: on the virtual clock of a test it is the
    // clock's fixed start plus its ticks, so the same game saves the same
    // bytes.
    int64_t seconds = 0;
    PlatGetTime(&seconds, nullptr);
    time_t now = (time_t)seconds;
    char realTime[64], stamp[32];
    snprintf(realTime, sizeof realTime, "%s", ctime_r(&now, stamp) ? stamp : "\n");
    char gameTime[64];
    SaveGameTimeText(gameTime, sizeof gameTime);
    fprintf(out, "// Real Time: %s// Game Time: %s\n//\n", realTime, gameTime);
    fprintf(out, "SDFid: %s :end\n", ScenarioInfo.sdfId);
    fputs("SDFVERSION: 02.03 :end\n", out);
}

// "<folder>/<stem>/packetLogs/" with a copy of the game's packet logs.
void SavePacketLogs(const char *folder, const char *stem)
{
    PacketLogsSaveTo(folder, stem);
}

// Every section in the order the loader needs: the office is built centred
// on the camera when the organisation block ends, so the camera comes
// first; display names of products follow the products.
void WriteSections(FILE *out)
{
    WriteCamera(out);
    WriteOrganization(out);
    WriteSite(out);
    WriteTimeCompression(out);
    WriteHardwareNames(out);
    WriteOSNames(out);
    WriteOptions(out);
    WriteConditionCodes(out);
    WriteKeyLife(out);
    WriteApplications(out);
    WriteSoftwareNames(out);
    WriteNetworks(out);
    WriteZones(out);
    WriteWorkspaces(out);
    WriteDepartments(out);
    WriteLabels(out);
    WriteGroups(out);
    WriteAssets(out);
    WriteAssetGoals(out);
    WriteUsers(out);
    WriteHirePool(out);
    WriteComponents(out);
    WriteFilters(out);
    WriteCatalogue(out);
    WriteCameraState(out);
    WriteViewpoints(out);
    WriteBriefings(out);
    TriggersWritePhasesAndObjectives(out);
    TriggersWriteConditions(out);
    TriggersWriteTriggers(out);
    WritePacketXform(out);
    WriteAttackerDomains(out);
    fputs(":EndOfFile\n", out);
}

} // namespace

bool SaveNameIsValid(const char *name)
{
    if (!name)
        return false;
    size_t length = strlen(name);
    if (length <= 4 || length > SAVE_NAME_MAX)
        return false;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return false;
    for (size_t i = 0; i < length; i++) {
        char c = name[i];
        if (c == '/' || c == '\\' || c == ':')
            return false;
    }
    // The folder beside the file is the name without its last four characters.
    std::string stem(name, length - 4);
    return stem != "." && stem != "..";
}

bool SaveParagraphValue(char *out, size_t size, const char *text)
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    if (!text)
        return true;
    size_t length = strlen(text);
    size_t used = 0;
    auto put = [&](const char *piece, size_t n) {
        if (used + n >= size)
            return false;
        memcpy(out + used, piece, n);
        used += n;
        out[used] = '\0';
        return true;
    };
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '\n' && text[i + 1] == '\n') {
            // A break that ends the text is dropped: the reader adds it back.
            if (i + 3 <= length && !put("\n(PARAGRAPH) ", 13))
                return false;
            i++;
            continue;
        }
        if (!put(&text[i], 1))
            return false;
    }
    return true;
}

void SaveParagraphText(FILE *out, const char *text, const char *key)
{
    if (!out)
        return;
    size_t length = text ? strlen(text) : 0;
    // Every break grows by 11 characters at most.
    std::string value(length * 7 + 1, '\0');
    SaveParagraphValue(value.data(), value.size(), text);
    fprintf(out, "     %s:\n", key);
    fprintf(out, "%s\n", value.c_str());
    fprintf(out, "     :end //  %s\n\n", key);
}

void SaveGameTimeText(char *out, size_t size)
{
    int month = GameClock.month >= 1 && GameClock.month <= 12 ? GameClock.month : 1;
    snprintf(out, size, "%s %d %02d:%02d %s", MONTH_ABBREVIATIONS[month - 1], GameClock.day, GameClock.hour,
             GameClock.minute, GameClock.isAM ? "am" : "pm");
}

bool SaveGameFileIn(const char *folder, const char *name)
{
    LogEvent event;
    event.type = LOG_TYPE_SAVE;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = name;
    LogGameEvent(&event);

    if (!SaveNameIsValid(name)) {
        ReportSaveFailure(name);
        return false;
    }
    char path[FILE_NAME_SIZE];
    if (!PathJoin(path, sizeof path, folder ? folder : "", name)) {
        ReportSaveFailure(name);
        return false;
    }
    // The save is written beside its final name and renamed into place once
    // it is whole on disk: a save that fails part-way (a full disk) leaves
    // the previous one as it was.
    RemoveStaleTemporaries(path);
    char temporary[FILE_NAME_SIZE + 8];
    if (snprintf(temporary, sizeof temporary, "%s.XXXXXX", path) >= (int)sizeof temporary) {
        ReportSaveFailure(name, path, ENAMETOOLONG);
        return false;
    }
    FILE *out = PlatCreateTemporary(temporary);
    if (!out) {
        ReportSaveFailure(name, path, errno);
        return false;
    }
    WriteHeader(out);
    WriteSections(out);
    // A failed write leaves its errno; a failed flush gives its own.
    int cause = 0, lastError = errno;
    errno = 0;
    if (fflush(out) != 0)
        cause = errno ? errno : EIO;
    else if (ferror(out))
        cause = lastError ? lastError : EIO;
    if (!cause) {
        int synced = PlatFileSync(out);
        if (synced && synced != EINVAL)
            cause = synced;
    }
    errno = 0;
    if (fclose(out) != 0 && !cause)
        cause = errno ? errno : EIO;
    if (!cause && rename(temporary, path) != 0)
        cause = errno ? errno : EIO;
    if (cause) {
        PlatRemoveFile(temporary);
        ReportSaveFailure(name, path, cause);
        return false;
    }

    char stem[FILE_NAME_SIZE];
    snprintf(stem, sizeof stem, "%.*s", (int)(strlen(name) - 4), name);
    CreateSaveDirectory(folder ? folder : "", stem);
    SavePacketLogs(folder ? folder : "", stem);
    return true;
}

bool SaveGameFile(const char *path)
{
    char folder[FILE_NAME_SIZE];
    if (!PlatGetCwd(folder, sizeof folder))
        folder[0] = '\0';
    return SaveGameFileIn(folder, path);
}
