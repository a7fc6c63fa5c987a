// Shared set-up of the base-library tests: the pool table, the model's set
// pools, and fatal checks observed through crash.txt.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/idset.h"
#include "base/idstack.h"
#include "base/mem.h"
#include "base/vector.h"
#include "shell/paths.h"
#include "test_support.h"

namespace basetest {

inline void EnsurePools()
{
    if (!_hmMemInited)
        memInit(30);
    if (_IDSetPoolId < 0)
        IDSetPoolInit();
    if (_VectorPoolId < 0)
        VectorPoolInit();
    if (_IDStackPoolId < 0)
        IDStackPoolInit();
}

// The report FatalError appends for (text, source, line).
inline std::string CrashLines(const std::string &text, const std::string &source, int line)
{
    return "File: " + source + "\n   Line: " + std::to_string(line) + "\n   Error: " + text + "\n";
}

// Runs fn in a child that must stop with exit code 255 and a crash report
// naming text, source and line.
inline void ExpectFatal(const std::function<void()> &fn, const std::string &text, const std::string &source,
                        int line)
{
    std::string dir = ovtest::MakeTempDir("fatal");
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            fn();
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(crash.find(CrashLines(text, source, line)), std::string::npos)
        << "expected " << text << " (" << source << ", " << line << ") in:\n" << crash;
}

} // namespace basetest
