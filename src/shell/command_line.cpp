// The command line and the scenario's folders.
#include "shell/command_line.h"

#include "shell/help_viewer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/debug.h"
#include "model/asset.h"
#include "model/packet_xform.h"
#include "platform/plat_file.h"
#include "shell/exchange_paths.h"
#include "base/fatal.h"
#include "shell/help_viewer.h"
#include "base/java_bridge.h"
#include "shell/paths.h"
#include "shell/shell_utils_folders.h"

bool extendedDebugOutput = false;
bool goalCheckVerbose = false;
bool debugMenusEnabled = false;
bool noMoviesFlag = false;
bool optionMFlag = false;
bool optionTFlag = false;
char helpFolderOption[FILE_NAME_SIZE];
char scenarioRelDir[FILE_NAME_SIZE];

enum { SCENARIO_FOLDER_PATH_SIZE = 1024 };
// The scenario's folder as an absolute path, fixed when the scenario was
// read: the copy into a save folder does not depend on the working folder
// of the moment.
static char scenarioFolderPath[SCENARIO_FOLDER_PATH_SIZE];

bool (*commandLineStartJava)(const char *gameDataFolder, const char *javaWorkFolder) = StartJava;

// The exchange files of the -Z folder, by absolute path: the Java dialogs
// resolve a relative path against their own working folder.
static void SetExchangePathsOfDataFolder(const char *folder)
{
    char absolute[FILE_NAME_SIZE * 4];
    char cwd[FILE_NAME_SIZE * 3];
    if (folder[0] == '/' || !PlatGetCwd(cwd, sizeof cwd) || !PathJoin(absolute, sizeof absolute, cwd, folder))
        snprintf(absolute, sizeof absolute, "%s", folder);
    SetVpnExchangePaths(absolute);
    ExchangeFilePathsSet(absolute);
    CertFilePathsSet(absolute);
    SslFilePathsSet(absolute);
}

static inline bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

static const char *SkipWhite(const char *p)
{
    while (IsWhite(*p))
        p++;
    return p;
}

static inline bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The last '\' or '/' of path, or null.
static const char *LastSeparator(const char *path)
{
    const char *last = nullptr;
    for (const char *p = path; *p; p++)
        if (IsSeparator(*p))
            last = p;
    return last;
}

const char *ReadOptionToken(std::string &destination, const char *text)
{
    destination.clear();
    bool quoted = false;
    for (; *text; text++) {
        if (*text == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && IsWhite(*text))
            break;
        destination.push_back(*text);
    }
    return text;
}

// Copies an option value into its 256-character setting; a value that does
// not fit with its terminator is fatal.
static void StoreValue(char *setting, const std::string &value)
{
    if (value.size() >= FILE_NAME_SIZE)
        FatalError("file name too long", value.c_str(), 0);
    memcpy(setting, value.c_str(), value.size() + 1);
}

void ParseCommandLine(const char *commandLine)
{
    char currentDir[FILE_NAME_SIZE];
    if (!PlatGetCwd(currentDir, sizeof currentDir))
        FatalError("bad directory", "", 0);

    const char *p = SkipWhite(commandLine ? commandLine : "");
    std::string value;
    while (*p == '-') {
        if (p[1] == '\0')
            break;
        char letter = p[1];
        if (letter >= 'a' && letter <= 'z')
            letter = (char)(letter - 'a' + 'A');
        p += 2;
        switch (letter) {
        case 'A':
            authorMode = true;
            break;
        case 'B':
            interactiveMode = false;
            batchOption = true;
            noMoviesFlag = true;
            break;
        case 'C':
            exit(0);
        case 'D':
            debugBreakEnabled = true;
            break;
        case 'E':
            extendedDebugOutput = true;
            break;
        case 'F':
            p = ReadOptionToken(value, p);
            StoreValue(scenarioFileName, value);
            break;
        case 'G':
            goalCheckVerbose = true;
            break;
        case 'H':
            p = ReadOptionToken(value, p);
            StoreValue(helpFolderOption, value);
            SetHelpFolder(helpFolderOption);
            break;
        case 'I':
            skipIniFile = true;
            noMoviesFlag = true;
            break;
        case 'J':
            blankCursorEnabled = true;
            break;
        case 'K':
            uiEnabled = false;
            skipIniFile = true;
            break;
        case 'L': {
            p = ReadOptionToken(value, p);
            StoreValue(eventLogName, value);
            const char *cut = LastSeparator(eventLogName);
            if (cut) {
                std::string folder(eventLogName, (size_t)(cut - eventLogName));
                SetOutputDir(folder.c_str());
            }
            break;
        }
        case 'M':
            optionMFlag = true;
            break;
        case 'N':
            skipIniFile = true;
            break;
        case 'O': {
            p = ReadOptionToken(value, p);
            char folder[FILE_NAME_SIZE];
            StoreValue(folder, value);
            SetWorkspaceDir(folder);
            int n = snprintf(workspacePath, sizeof workspacePath, "%s/%s", currentDir, folder);
            if (n < 0 || n >= (int)sizeof workspacePath)
                FatalError("absolut file name of ws too long ", currentDir, 0);
            break;
        }
        case 'P':
            debugMenusEnabled = true;
            break;
        case 'R':
            p = ReadOptionToken(value, p);
            StoreValue(resultsFileName, value);
            break;
        case 'S':
            soundEnabled = false;
            skipIniFile = true;
            break;
        case 'T':
            optionTFlag = true;
            break;
        case 'U':
            uiEnabled = true;
            skipIniFile = true;
            break;
        case 'V':
            p = ReadOptionToken(value, p);
            StoreValue(saveGameDir, value);
            debugPrint("save game dir: %s\n", saveGameDir);
            break;
        case 'W':
            fixedSizeWindow = false;
            skipIniFile = true;
            break;
        case 'X':
            p = ReadOptionToken(value, p);
            StoreValue(replaySpec, value);
            break;
        case 'Y':
            p = ReadOptionToken(value, p);
            StoreValue(javaWorkDir, value);
            break;
        case 'Z':
            p = ReadOptionToken(value, p);
            StoreValue(gameDataDir, value);
            SetExchangePathsOfDataFolder(gameDataDir);
            javaRunning = commandLineStartJava(gameDataDir, javaWorkDir);
            // The data folder becomes the help folder only when it holds the
            // encyclopedia; otherwise the game folder's (or -H's) stays.
            if (HelpFolderHoldsEncyclopedia(gameDataDir)) {
                memcpy(helpFolderOption, gameDataDir, sizeof helpFolderOption);
                SetHelpFolder(helpFolderOption);
            }
            break;
        default:
            // Unknown letters are ignored; a value behind one is not taken.
            break;
        }
        p = SkipWhite(p);
    }
}

void SetScenarioDir(const char *path)
{
    if (!path)
        path = "";
    const char *cut = LastSeparator(path);
    const char *base = cut ? cut + 1 : path;
    size_t baseLen = strlen(base);
    if (baseLen < 4 || baseLen > 67)
        FatalError("bad sdf file name, too long or short ", base, 0);
    char stem[68];
    memcpy(stem, base, baseLen - 4);
    stem[baseLen - 4] = '\0';

    char folder[FILE_NAME_SIZE];
    if (!PathJoin(folder, sizeof folder, saveGameDir, stem))
        FatalError("sdfDir name too long ", path, 0);
    int n = snprintf(scenarioDir, sizeof scenarioDir, "%s/", folder);
    if (n < 0 || n >= (int)sizeof scenarioDir)
        FatalError("sdfDir name too long ", path, 0);
    snprintf(scenarioRelDir, sizeof scenarioRelDir, "./%s/", stem);

    // A folder given from the working folder is made absolute against it.
    bool absolute = IsSeparator(scenarioDir[0]) || (scenarioDir[0] && scenarioDir[1] == ':');
    char cwd[SCENARIO_FOLDER_PATH_SIZE];
    if (absolute || !PlatGetCwd(cwd, sizeof cwd) ||
        !PathJoin(scenarioFolderPath, sizeof scenarioFolderPath, cwd, scenarioDir))
        snprintf(scenarioFolderPath, sizeof scenarioFolderPath, "%s", scenarioDir);

    // The scenario's content files and its packet logs.  A folder too long
    // for content file names leaves the content folder as it was.
    if (strlen(scenarioDir) <= ASSET_DIR_MAX)
        AssetDirSet(scenarioDir);
    else
        debugPrint("SetScenarioDir: folder too long for asset content files: %s\n", scenarioDir);
    PacketLogsRestoreFrom(scenarioDir);
}

bool CreateSaveDirectory(const char *folder, const char *name)
{
    char joined[FILE_NAME_SIZE];
    if (!PathJoin(joined, sizeof joined, folder ? folder : "", name ? name : ""))
        return false;
    char target[FILE_NAME_SIZE + 1];
    int n = snprintf(target, sizeof target, "%s/", joined);
    if (n < 0 || n >= (int)sizeof target)
        return false;
    if (!PlatMakeDir(joined))
        return false;
    // The copy refuses a target that is the scenario's folder itself (a game
    // saved under the name of the saved game that is loaded) or lies in it.
    if (scenarioFolderPath[0])
        CopyDirectoryTree(scenarioFolderPath, target);
    return true;
}
