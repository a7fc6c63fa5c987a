// Small helpers shared by the tests.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovtest {

// The folders a test program made.  Each run of a program (ctest starts one
// a test) removes them when every test it ran passed, and keeps them for a
// look when one failed: a whole game copied into each would otherwise fill
// the disk over a suite (gigabytes a build).  OV_KEEP_TEST_DIRS=1 keeps them.
inline std::vector<std::string> &MadeDirs()
{
    static std::vector<std::string> dirs;
    return dirs;
}

class MadeDirsRemover : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest &unit) override
    {
        const char *keep = getenv("OV_KEEP_TEST_DIRS");
        if (!unit.Passed() || (keep && *keep && *keep != '0'))
            return;
        for (const std::string &dir : MadeDirs()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
        MadeDirs().clear();
    }
};

// Made once a program, before its tests run (the listener list takes it).
inline const bool madeDirsRemoverAdded =
    (::testing::UnitTest::GetInstance()->listeners().Append(new MadeDirsRemover), true);

// A fresh folder under the test working directory, removed when the program's
// tests pass.
inline std::string MakeTempDir(const char *tag = "t")
{
    std::string pattern = std::string("ovtest-") + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char *dir = mkdtemp(buf.data());
    if (!dir)
        return std::string();
    char cwd[4096];
    std::string path = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + dir : std::string(dir);
    MadeDirs().push_back(path);
    return path;
}

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs fn with stderr going to a file; returns what was written.
template <typename Fn> std::string CaptureStderr(Fn fn)
{
    static std::string dir;
    if (dir.empty())
        dir = MakeTempDir("stderr");
    std::string path = dir + "/stderr.txt";
    fflush(stderr);
    int saved = dup(2);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    close(fd);
    fn();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return ReadFile(path);
}

// The demo ends by itself with its win or loss: a copy of a scenario whose
// game must keep running has its ending triggers turned into log triggers.
inline void MakeScenarioEndless(const std::string &path)
{
    std::string scenario = ReadFile(path);
    for (const char *end : {"WinTrigger", "LoseTrigger"})
        for (size_t at; (at = scenario.find(end)) != std::string::npos;)
            scenario.replace(at, std::string(end).size(), "LogTrigger");
    WriteFile(path, scenario);
}

inline std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Result of running a program: exit code (or 128 + signal) and its output.
struct RunResult {
    int exitCode = -1;
    std::string out;   // stdout and stderr together
};

// Runs a shell command line in dir (tests only; the game never uses a shell).
inline RunResult RunCommand(const std::string &dir, const std::string &command)
{
    RunResult r;
    std::string full = "cd '" + dir + "' && " + command + " 2>&1";
    FILE *p = popen(full.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = pclose(p);
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.exitCode = 128 + WTERMSIG(status);
    return r;
}

} // namespace ovtest
