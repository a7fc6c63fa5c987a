// Shared set-up of the model tests: the memory pools and a fresh model.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/call_record.h"
#include "base/mem.h"
#include "model/enterprise.h"
#include "shell/paths.h"
#include "test_support.h"

namespace modeltest {

inline void EnsureMemory()
{
    if (!_hmMemInited)
        memInit(HM_MEM_MAX_POOLS - 1);
}

// A fresh model for each test, freed afterwards.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureMemory();
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        RecordedCallsClear();
    }
    void TearDown() override
    {
        if (EnterpriseExists())
            EnterpriseFree();
    }
};

// Runs fn in a child that must stop with exit code 255; returns crash.txt.
inline std::string CrashText(const std::function<void()> &fn)
{
    std::string dir = ovtest::MakeTempDir("model-crash");
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            fn();
        },
        ::testing::ExitedWithCode(255), "");
    return ovtest::ReadFile(dir + "/crash.txt");
}

}  // namespace modeltest
