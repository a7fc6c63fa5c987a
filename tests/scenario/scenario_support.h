// Shared set-up of the scenario loader tests: a temporary folder with a
// workspace list, a fresh model, and a load of a scenario text from it.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "base/call_record.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "platform/game_rand.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "shell/paths.h"
#include "test_support.h"
#include "triggers/triggers.h"

namespace scentest {

// Nine workspaces: desks 0-3 and 5-8 around the middle of a 40 x 40 floor,
// 4 a server spot.
inline const char *kWorkspaceList =
    "WORKSPACELIST\n"
    "12 12 N x\n"
    "16 12 N x\n"
    "20 12 N x\n"
    "24 12 N x\n"
    "28 12 N x\n"
    "12 16 S x\n"
    "16 16 W x\n"
    "20 16 E x\n"
    "24 16 N x\n";

// An organisation over that list and one big zone that covers it.
inline const char *kPrologue =
    "ORGANIZATION:\n"
    "  Name: Test Org :end\n"
    "  WorkSpaceFile: workspacelist.txt :end\n"
    "  StartMoney: 1000 :end\n"
    ":end\n";

inline const char *kOfficeZone =
    "ZONE:\n"
    "  Name: Office :end\n"
    "  ULC: 5 30 :end\n"
    "  LRC: 35 5 :end\n"
    ":end\n";

inline void EnsureBase()
{
    if (!_hmMemInited)
        memInit(HM_MEM_MAX_POOLS - 1);
    if (!_hmTextStrInited)
        textStrInit();
}

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureBase();
        dir = ovtest::MakeTempDir("scen");
        ovtest::WriteFile(dir + "/workspacelist.txt", kWorkspaceList);
        SetWorkspaceDir(dir.c_str());
        SetOutputDir(dir.c_str());
        CloseParseErrorList();
        parseErrorCount = 0;
        RecordedCallsClear();
    }
    void TearDown() override
    {
        CloseParseErrorList();
        if (EnterpriseExists())
            EnterpriseFree();
        SetOutputDir("");
        SetWorkspaceDir("");
    }

    // Writes the text as a scenario file of the folder and loads it into a
    // fresh model, post-processing included.
    void Load(const std::string &text, const char *name = "test.sdf", bool postProcess = true)
    {
        std::string path = dir + "/" + name;
        ovtest::WriteFile(path, text);
        LoadPath(path, postProcess);
    }
    void LoadPath(const std::string &path, bool postProcess = true)
    {
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        TriggerSystemInit("", dir.c_str(), 1, "", 0);
        ovSrand(1);
        LoadScenarioFile(path.c_str());
        if (postProcess)
            PostProcessScenario();
    }
    // A scenario with the organisation and the office zone before the text.
    void LoadWithOffice(const std::string &text)
    {
        Load(std::string(kPrologue) + kOfficeZone + text);
    }

    std::string Errors() const { return ovtest::ReadFile(dir + "/ParseErrors.txt"); }
    bool ErrorFileExists() const { return ovtest::FileExists(dir + "/ParseErrors.txt"); }
    // The list lines after its header line, without the load summary
    // ("Scenario File ...", "Real Time: ...") and blank lines.
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> all = ovtest::SplitLines(Errors()), lines;
        for (size_t i = 1; i < all.size(); i++) {
            if (all[i].rfind("Scenario File ", 0) == 0) {
                if (i + 1 < all.size() && all[i + 1].rfind("Real Time: ", 0) == 0)
                    i++;
                continue;
            }
            if (!all[i].empty())
                lines.push_back(all[i]);
        }
        return lines;
    }

    std::string dir;
};

// Runs fn in a child that must stop with exit code 255; returns crash.txt.
inline std::string CrashText(const std::function<void()> &fn)
{
    std::string dir = ovtest::MakeTempDir("scen-crash");
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            fn();
        },
        ::testing::ExitedWithCode(255), "");
    return ovtest::ReadFile(dir + "/crash.txt");
}

}  // namespace scentest
