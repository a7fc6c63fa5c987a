// Whole output files of the game's headless runs (the widget dump, the
// callback trace) compared with expected files kept in the source tree.
//
// On a difference the failure shows a short unified-style diff: the first
// differing lines with a little context.  After a change that is meant to
// alter what a run writes, run the tests with OV_UPDATE_EXPECTED=1: each
// comparison then writes the run's file over the expected one (and passes),
// and `git diff` shows what changed, to be read before it is committed.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace ovtest {

// A field of a run's file that differs from run to run by nature (a
// temporary folder's path): each `from` is replaced by its `to` before the
// file is compared or written.
using Replacements = std::vector<std::pair<std::string, std::string>>;

inline std::string ReplaceAll(std::string text, const Replacements &replacements)
{
    for (const auto &[from, to] : replacements) {
        if (from.empty())
            continue;
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    }
    return text;
}

// The lines where expected and actual first differ, as one hunk of a
// unified diff: up to `context` equal lines on either side, at most `shown`
// lines of each side, and a note when more differences follow.  The hunk
// ends where the two files run equal again for a few lines (looked for
// within `window` lines).
inline std::string ShortDiff(const std::string &expected, const std::string &actual, const std::string &expectedName,
                             size_t context = 3, size_t shown = 12, size_t window = 200)
{
    std::vector<std::string> a = SplitLines(expected), b = SplitLines(actual);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        head++;
    // equal again from (i, j): three equal lines, or both ends together
    auto equalFrom = [&](size_t i, size_t j) {
        for (size_t k = 0; k < 3; k++) {
            if (i + k == a.size() && j + k == b.size())
                return true;
            if (i + k >= a.size() || j + k >= b.size() || a[i + k] != b[j + k])
                return false;
        }
        return true;
    };
    size_t aEnd = a.size(), bEnd = b.size();
    bool found = false;
    for (size_t d = 1; d <= 2 * window && !found; d++)
        for (size_t x = 0; x <= d && !found; x++)
            if (head + x <= a.size() && head + d - x <= b.size() && equalFrom(head + x, head + d - x)) {
                aEnd = head + x;
                bEnd = head + d - x;
                found = true;
            }
    size_t from = head > context ? head - context : 0;
    size_t after = std::min(a.size() - aEnd, context);
    // the heading of the section the first difference is in, as diff -p
    // gives a function's: the widget dump's "dump N tag" line
    std::string heading;
    for (size_t i = head; i-- > 0;)
        if (a[i].compare(0, 5, "dump ") == 0) {
            heading = std::string(" ").append(a[i], 0, a[i].find(" currentScreen="));
            break;
        }
    std::string out = "--- " + expectedName + "\n+++ this run\n";
    out += "@@ -" + std::to_string(from + 1) + "," + std::to_string(aEnd - from + after) + " +" +
           std::to_string(from + 1) + "," + std::to_string(bEnd - from + after) + " @@" + heading + "\n";
    for (size_t i = from; i < head; i++)
        out += " " + a[i] + "\n";
    auto side = [&](const std::vector<std::string> &lines, size_t end, char mark) {
        for (size_t i = head; i < end && i < head + shown; i++)
            out += mark + lines[i] + "\n";
        if (end > head + shown)
            out += std::string(1, mark) + "... " + std::to_string(end - head - shown) + " more lines\n";
    };
    side(a, aEnd, '-');
    side(b, bEnd, '+');
    for (size_t i = aEnd; i < aEnd + after; i++)
        out += " " + a[i] + "\n";
    if (found && !std::equal(a.begin() + aEnd, a.end(), b.begin() + bEnd, b.end()))
        out += "(more differences below)\n";
    if (a == b)
        out += "(the files differ in their line ends)\n";
    return out;
}

// The whole dumps of these tags out of a widget dump file (each from its
// "dump N tag" line through its "end N" line), in the file's order: a run
// whose dumps are large keeps in its expected file only those its test
// reads.
inline std::string TaggedDumps(const std::string &file, const std::vector<std::string> &tags)
{
    std::string out;
    for (size_t at = 0; at < file.size();) {
        size_t end = file.find("\nend ", at);
        end = end == std::string::npos ? file.size() : file.find('\n', end + 1);
        end = end == std::string::npos ? file.size() : end + 1;
        std::string one = file.substr(at, end - at);
        size_t sp1 = one.find(' '), sp2 = sp1 == std::string::npos ? sp1 : one.find(' ', sp1 + 1);
        size_t sp3 = sp2 == std::string::npos ? sp2 : one.find_first_of(" \n", sp2 + 1);
        if (one.compare(0, 5, "dump ") == 0 && sp3 != std::string::npos &&
            std::find(tags.begin(), tags.end(), one.substr(sp2 + 1, sp3 - sp2 - 1)) != tags.end())
            out += one;
        at = end;
    }
    return out;
}

// Whether a run's file holds exactly what the expected file under the
// source tree holds (path relative to it), after the replacements.  With
// OV_UPDATE_EXPECTED=1 in the environment the expected file is written.
inline ::testing::AssertionResult SameAsExpected(const std::string &actual, const std::string &expectedPath,
                                                 const Replacements &replacements = {})
{
    std::string text = ReplaceAll(actual, replacements);
    std::string path = std::string(OV_SOURCE_DIR) + "/" + expectedPath;
    const char *update = getenv("OV_UPDATE_EXPECTED");
    if (update && std::string(update) == "1") {
        WriteFile(path, text);
        return ::testing::AssertionSuccess() << "wrote " << expectedPath;
    }
    if (!FileExists(path))
        return ::testing::AssertionFailure() << expectedPath << " is missing (OV_UPDATE_EXPECTED=1 writes it)";
    std::string expected = ReadFile(path);
    if (expected == text)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the run's file differs from " << expectedPath
                                         << " (OV_UPDATE_EXPECTED=1 rewrites it):\n"
                                         << ShortDiff(expected, text, expectedPath);
}

// A headless run's widget dump file (all of it, or the dumps of the tags
// given) and its callback trace against <stem>.ui.txt and <stem>.cb.txt in
// the source tree's folder `folder`.
inline void ExpectRunFiles(const std::string &ui, const std::string &trace, const std::string &folder,
                           const std::string &stem, const std::vector<std::string> &tags = {},
                           const Replacements &replacements = {})
{
    EXPECT_TRUE(SameAsExpected(tags.empty() ? ui : TaggedDumps(ui, tags), folder + "/" + stem + ".ui.txt",
                               replacements));
    EXPECT_TRUE(SameAsExpected(trace, folder + "/" + stem + ".cb.txt", replacements));
}

} // namespace ovtest
