// officeprobe script: the game itself, in batch mode without sound, played
// by an input script; what the mouse left behind is printed once the
// script has closed the window.
#include "officeprobe/probe_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/computer.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/placement.h"
#include "office/workspace_table.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "sim/economy.h"

namespace {

// Plays the whole game inside this process and reports on it from two sources: live memory and the
// game's log file. ProbeScript checks the dump words, passes the input script through the
// environment, starts the game with a built command line and runs loop passes until quitRequested
// is set. Placement and cash are read before GameShutdown, the log after it, and the log is then
// deleted.
const char *const LOG_NAME = "officeprobe-script";

// Compares whole words between commas, so a longer word that merely begins with the name does not
// match.
bool Wanted(const std::string &dumps, const char *name)
{
    size_t at = 0;
    while (at <= dumps.size()) {
        size_t end = dumps.find(',', at);
        // The last word has no comma; ending it at the size puts the next start past the end and
        // stops the loop.
        if (end == std::string::npos)
            end = dumps.size();
        if (dumps.compare(at, end - at, name) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// One unknown word refuses the whole list. An empty word counts as unknown, so "cash," fails on
// what follows its comma.
bool KnownDumps(const std::string &dumps)
{
    size_t at = 0;
    while (at <= dumps.size()) {
        size_t end = dumps.find(',', at);
        if (end == std::string::npos)
            end = dumps.size();
        std::string word = dumps.substr(at, end - at);
        if (word != "placement" && word != "events" && word != "cash")
            return false;
        at = end + 1;
    }
    return true;
}

void DumpPlacement()
{
    printf("placing %d moving %d dragged %d\n", placingEntityId, movingEntityId, draggedUserId);
    for (int i = 0; i < WorkspaceCount(); i++) {
        const Workspace *w = WorkspaceAt(i);
        if (!w)
            continue;
        std::string computers;
        // Bounded by the array size as well as the workspace's own slot count, so the count cannot
        // lead past the array.
        for (uint32_t k = 0; k < w->computerSlots && k < WORKSPACE_COMPUTER_SLOTS; k++) {
            // A negative id marks an empty slot and is never looked up.
            const Computer *c = w->computers[k] >= 0 ? ComputerGetById(w->computers[k]) : nullptr;
            if (!c)
                continue;
            if (!computers.empty())
                computers += ", ";
            computers += "slot " + std::to_string(k) + " " + c->name;
        }
        const User *u = w->userId >= 0 && w->userId < Enterprise.totalUsers ? UserGetById(w->userId) : nullptr;
        // Workspaces with neither a computer nor a user are left out of the dump.
        if (computers.empty() && !u)
            continue;
        printf("workspace %d cell %d,%d computers [%s] user %s\n", i, w->cellX, w->cellY, computers.c_str(),
               u ? u->Name : "-");
    }
}

// The log's records: one line each, its name and its fields without the
// time stamps.
bool DumpEvents(const char *file)
{
    FILE *f = fopen(file, "r");
    if (!f) {
        fprintf(stderr, "officeprobe: the game's log %s cannot be read\n", file);
        return false;
    }
    char line[4096];
    std::string record, name;
    while (fgets(line, sizeof line, f)) {
        std::string s = line;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // An empty name means the reader is between records. The opening tag must stand at column
        // 0, alone on its line; the log's outer element is excluded, or it would swallow every
        // record in it.
        if (name.empty()) {
            // a record opens at the start of a line with its own name
            if (s.size() > 2 && s[0] == '<' && s[1] != '?' && s[1] != '!' && s[1] != '/' && s.back() == '>' &&
                s.find(' ') == std::string::npos && s != "<OstravelleeventLog>") {
                name = s.substr(1, s.size() - 2);
                record.clear();
            }
            continue;
        }
        // Only the unindented closing tag ends a record. "<a>", "  <x>1</x>", "</a>" prints "event
        // a: <x>1</x>".
        if (s == "</" + name + ">") {
            printf("event %s:%s\n", name.c_str(), record.c_str());
            name.clear();
            continue;
        }
        size_t from = s.find_first_not_of(" \t");
        if (from == std::string::npos)
            continue;
        s = s.substr(from);
        // the time stamps differ from run to run
        for (const char *stamp : {"<dtimeGame>", "<dtimeReal>"}) {
            size_t at;
            while ((at = s.find(stamp)) != std::string::npos) {
                std::string close = "</";
                // Skips the stamp's '<', so "<dtimeGame>" gives "</dtimeGame>". Without a closing
                // tag the rest of the line is erased.
                close += stamp + 1;
                size_t end = s.find(close, at);
                s.erase(at, end == std::string::npos ? std::string::npos : end + close.size() - at);
            }
        }
        // A line that held only time stamps is blank by now and adds nothing.
        size_t to = s.find_last_not_of(" \t");
        if (to == std::string::npos)
            continue;
        record += ' ';
        record.append(s, 0, to + 1);
    }
    fclose(f);
    return true;
}

} // namespace

int ProbeScript(const char *script, const char *scenario, const std::string &dumps)
{
    if (dumps.empty() || !KnownDumps(dumps)) {
        fprintf(stderr, "officeprobe: the dumps are placement, events and cash\n");
        return 2;
    }
    setenv("OV_INPUT_SCRIPT", script, 1);
    std::string commandLine = std::string("-B -S -L") + LOG_NAME + " -Yjava -Zdata";
    if (scenario)
        commandLine += std::string(" -F") + scenario;
    // GameStartup gets a writable, terminated copy rather than the string's own buffer.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // Here -1 is the result that means the game is ready to run; any other value ends the probe.
    if (GameStartup(line.data(), 1) != -1) {
        fprintf(stderr, "officeprobe: the game did not start\n");
        return 1;
    }
    double cashBefore = EconomyState.cash;
    while (!quitRequested)
        GameMainLoopPass();
    if (Wanted(dumps, "placement"))
        DumpPlacement();
    // Copied before the shutdown, though it is printed last.
    double cashAfter = EconomyState.cash;
    GameShutdown();
    bool ok = true;
    std::string log = GameLogFileName();
    if (Wanted(dumps, "events"))
        ok = DumpEvents(log.c_str());
    if (Wanted(dumps, "cash"))
        printf("cash %.0f -> %.0f\n", cashBefore, cashAfter);
    // The log is removed even when its dump failed or was not asked for.
    if (!log.empty())
        remove(log.c_str());
    return ok ? 0 : 1;
}
