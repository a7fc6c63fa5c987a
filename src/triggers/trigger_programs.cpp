// Files and programs that scenario texts name: a save or question file is
// one plain file name; a program runs only from inside the game's or the
// scenario's folder.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/debug.h"
#include "platform/plat_file.h"
#include "scenario/scenario_state.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/help_viewer.h"
#include "shell/paths.h"
#include "scenario/section_helpers.h"
#include "triggers/trigger_pass.h"
#include "triggers/trigger_tables.h"

void PlainFileName(const char *text, char *out, size_t size)
{
    const char *base = text;
    for (const char *p = text; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':')
            base = p + 1;
    if (strcmp(base, ".") == 0 || strcmp(base, "..") == 0)
        base = "";
    CopyText(out, (unsigned)(size), base);
}

// The folder holds the path (both resolved).
static bool Inside(const char *path, const char *folder)
{
    if (!folder || !folder[0])
        return false;
    char resolved[PATH_MAX];
    if (!PlatRealPath(folder, resolved, sizeof resolved))
        return false;
    size_t n = strlen(resolved);
    return strncmp(path, resolved, n) == 0 && (path[n] == '/' || (n == 1 && resolved[0] == '/'));
}

int RunScenarioProgram(const char *text)
{
    char program[PATH_MAX];
    int n = 0;
    while (text[n] && text[n] != ' ' && n < PATH_MAX - 1) {
        program[n] = text[n];
        n++;
    }
    program[n] = '\0';
    char candidate[PATH_MAX * 2];
    char resolved[PATH_MAX];
    bool found = false;
    const char *folders[] = {scenarioDir, workingDirectory};
    for (const char *folder : folders) {
        if (program[0] == '/')
            CopyText(candidate, (unsigned)(sizeof candidate), program);
        else if (folder[0])
            snprintf(candidate, sizeof candidate, "%s/%s", folder, program);
        else
            continue;
        if (PlatRealPath(candidate, resolved, sizeof resolved) && (Inside(resolved, scenarioDir) || Inside(resolved, workingDirectory))) {
            found = true;
            break;
        }
    }
    if (!found) {
        debugPrint("Refused to run the program %s: not inside the game's or the scenario's folder\n", program);
        return -1;
    }
    // The checked path runs as it stands (a folder with a blank stays one
    // word); the rest of the text gives the arguments.
    return RunExternalProgramWith(resolved, text + n);
}

bool TriggerSaveName(const char *text, char *out, size_t size)
{
    static char raw[TRIGGER_TEXT_SIZE + 256];
    if (strncmp(text, "%sdfId", 6) == 0) {
        const char *dot = strchr(ScenarioInfo.sdfId, '.');
        if (!dot)
            FatalError("problem with enterprise sdfid ", ScenarioInfo.sdfId, 0);
        int prefix = (int)(dot - ScenarioInfo.sdfId);
        snprintf(raw, sizeof raw, "%.*s%.*s", prefix < 255 ? prefix : 255, ScenarioInfo.sdfId,
                 TRIGGER_TEXT_SIZE - 1, text + 6);
    } else {
        CopyText(raw, (unsigned)(sizeof raw), text);
    }
    PlainFileName(raw, out, size);
    return out[0] != '\0';
}

bool QuestionFilePath(const char *text, char *out, size_t size)
{
    const char *dot = strchr(ScenarioInfo.sdfId, '.');
    int prefix = dot ? (int)(dot - ScenarioInfo.sdfId) : (int)strlen(ScenarioInfo.sdfId);
    char name[TRIGGER_TEXT_SIZE];
    PlainFileName(text ? text : "", name, sizeof name);
    int n;
    if (questionDir[0]) {
        n = snprintf(out, size, "%s/%.*s-%s.xml", questionDir, prefix, ScenarioInfo.sdfId, name);
    } else {
        // No workspace folder: the file lies in the output folder (or the
        // working folder), never at the root.
        char base[TAG_SIZE];
        char inOutput[TAG_SIZE + 32];
        n = snprintf(base, sizeof base, "%.*s-%s.xml", prefix, ScenarioInfo.sdfId, name);
        if (n < 0 || (size_t)n >= sizeof base || !OutputFilePath(inOutput, (unsigned)sizeof inOutput, base))
            return false;
        if (inOutput[0] != '/' && workingDirectory[0])
            n = snprintf(out, size, "%s/%s", workingDirectory, inOutput);
        else
            n = snprintf(out, size, "%s", inOutput);
    }
    return n >= 0 && (size_t)n < size;
}
