// Help pages, encyclopedia topics and documents open their exact files
// through the document opener; unsafe names open nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/plat_process.h"
#include "scenario/scenario_state.h"
#include "shell/help_viewer.h"
#include "test_support.h"

namespace {

// The tests put a small recording script in place of the program that opens pages, then compare
// the addresses it was given with the ones expected. SetUp builds a help folder with an "encylo"
// subfolder and names the script in OV_OPEN_CMD; a test calls the help functions; Opened waits for
// the started processes and returns one line for each call of the script. The environment
// variable, the help folder and pdfViewerAvailable belong to the whole process, so TearDown puts
// them back. The last tests instead read the shipped pages from the source tree and check their
// text.
class HelpViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = ovtest::MakeTempDir("help");
        mkdir((dir + "/encylo").c_str(), 0755);
        recorder = dir + "/record.sh";
        // The script appends, so several openers running at once add their lines to the same file
        // instead of replacing each other's.
        ovtest::WriteFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + dir + "/opened.txt\"\n");
        chmod(recorder.c_str(), 0755);
        setenv("OV_OPEN_CMD", recorder.c_str(), 1);
        SetHelpFolder(dir.c_str());
        // This must come after OV_OPEN_CMD is set, because pdfViewerAvailable follows the opener
        // named there at the time of the call.
        DetectPdfViewer();
    }
    void TearDown() override
    {
        unsetenv("OV_OPEN_CMD");
        SetHelpFolder("");
        pdfViewerAvailable = false;
    }
    std::vector<std::string> Opened()
    {
        // The openers run on their own, so reading without this wait could miss addresses not yet
        // written.
        PlatWaitSpawned();
        std::vector<std::string> lines = ovtest::SplitLines(ovtest::ReadFile(dir + "/opened.txt"));
        // Empty lines at the end are dropped so that the result counts only addresses; a test
        // where nothing opened relies on getting an empty list.
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }
    std::string dir, recorder;
};

// Each page number must lead to its fixed topic below "encylo". Pages 10 and 12 also carry an
// anchor, and the part from "#" on has to reach the opener unchanged.
TEST_F(HelpViewer, PagesOpenTheirExactFileAndAnchor)
{
    struct Case {
        int page;
        const char *topic;
    } cases[] = {
        {0, "Ostravelle_Encyclopedia.html"},
        {1, "Components.html"},
        {8, "support_staff.html"},
        {10, "HowTo.html#Configure_a_Filter_to_Protect_Assets"},
        {12, "Configuration_Settings.html#Access_Control_Lists"},
    };
    // The working folder is noted here and compared after the pages are shown, since other
    // relative paths in the process would break if showing help moved it.
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    for (const Case &c : cases)
        ShowHelpPage(c.page);
    // The opener does not wait, so the recorder's lines come in any order.
    std::vector<std::string> opened = Opened(), expected;
    for (const Case &c : cases)
        expected.push_back("file://" + dir + "/encylo/" + c.topic);
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    std::vector<std::string> debug = ovtest::SplitLines(ovtest::ReadFile(dir + "/debug.txt"));
    while (!debug.empty() && debug.back().empty())
        debug.pop_back();
    // Five pages were shown, yet the log holds its heading and a single "encyDir is" line, so the
    // folder is logged once and not for each page.
    ASSERT_EQ(debug.size(), 2u);
    EXPECT_EQ(debug[0], "begin log");
    // A match of rfind at position 0 means the line starts with this text; the folder after it is
    // left open.
    EXPECT_EQ(debug[1].rfind("encyDir is ", 0), 0u);
}

// Accepted names open below "encylo", and an empty topic opens the main page. Every refused name
// goes to both functions, so neither the page nor the document route may let it through.
TEST_F(HelpViewer, TopicsAndDocumentsMustBeSafeNames)
{
    ShowEncyclopedia("");
    ShowEncyclopedia("users.html");
    ShowPdfDocument("docs/guide.pdf");
    // An address decodes "%2e" to "." and stops the path at "?": neither
    // may smuggle in another file.
    const char *refused[] = {"../secret.html", "docs/../../x.pdf", "/etc/passwd.html", "run.sh", "page.html.exe",
                             "a\\b.pdf", "x:y.pdf", "%2e%2e/x.html", "%2E%2E/%2E%2E/etc/x.pdf", "a.sh?x.pdf",
                             "page.html?#x.html"};
    for (const char *name : refused) {
        EXPECT_FALSE(HelpNameIsSafe(name)) << name;
        ShowEncyclopedia(name);
        ShowPdfDocument(name);
    }
    // Three calls had acceptable names, so one refused name getting through would show up as an
    // extra line.
    std::vector<std::string> opened = Opened();
    std::sort(opened.begin(), opened.end());
    // The list is written in byte order to match the sort: "O" comes before "d", and "d" before
    // "u".
    std::vector<std::string> expected = {"file://" + dir + "/encylo/Ostravelle_Encyclopedia.html",
                                         "file://" + dir + "/encylo/docs/guide.pdf",
                                         "file://" + dir + "/encylo/users.html"};
    EXPECT_EQ(opened, expected);
}

TEST_F(HelpViewer, NoViewerOpensNothingAndEmptyFolderIsTheWorkingFolder)
{
    setenv("OV_OPEN_CMD", (dir + "/missing-opener").c_str(), 1);
    // The variable alone does not change the flag, so detection has to run again after the opener
    // is replaced.
    DetectPdfViewer();
    EXPECT_FALSE(pdfViewerAvailable);
    ShowPdfDocument("guide.pdf");
    EXPECT_TRUE(Opened().empty());

    // Detection is not repeated here, so pdfViewerAvailable stays false; the page below still
    // opens, which shows that only documents depend on the flag.
    setenv("OV_OPEN_CMD", recorder.c_str(), 1);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    SetHelpFolder("");
    ShowHelpPage(9);
    std::vector<std::string> opened = Opened();
    EXPECT_TRUE(ovtest::FileExists(dir + "/debug.txt"));
    // The old folder is restored before the next ASSERT, which would leave the test at once and
    // strand later tests in the temporary folder.
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + dir + "/encylo/Keyboard.html");
}

TEST_F(HelpViewer, OnlyAFolderHoldingTheEncyclopediaIsAHelpFolder)
{
    std::string bare = ovtest::MakeTempDir("help-bare");
    EXPECT_TRUE(HelpFolderHoldsEncyclopedia(dir.c_str()));
    EXPECT_FALSE(HelpFolderHoldsEncyclopedia(bare.c_str()));
    EXPECT_FALSE(HelpFolderHoldsEncyclopedia(""));
    // The name alone is not enough: a plain file called "encylo" must be refused just like a
    // missing one.
    ovtest::WriteFile(bare + "/encylo", "a file, not a folder\n");
    EXPECT_FALSE(HelpFolderHoldsEncyclopedia(bare.c_str()));

    // A relative help folder without "encylo" still gives a file address
    // from the root, never "file://data/encylo/...".
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // "data" does not exist below the working folder. The address is still built from the root, as
    // the working folder plus "data".
    SetHelpFolder("data");
    ShowHelpPage(9);
    std::vector<std::string> opened = Opened();
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + dir + "/data/encylo/Keyboard.html");
}

TEST_F(HelpViewer, TutorialEntryLongerThanTwoCharactersSetsTheDocument)
{
    helpDocument[0] = '\0';
    helpDocumentSet = false;
    // Two characters are the longest entry still ignored; the 13 of "tutorial1.pdf" are taken and
    // copied to helpDocument.
    snprintf(ScenarioInfo.tutorial, sizeof ScenarioInfo.tutorial, "ab");
    HelpTakeTutorialDocument();
    EXPECT_FALSE(helpDocumentSet);
    snprintf(ScenarioInfo.tutorial, sizeof ScenarioInfo.tutorial, "tutorial1.pdf");
    HelpTakeTutorialDocument();
    EXPECT_TRUE(helpDocumentSet);
    EXPECT_STREQ(helpDocument, "tutorial1.pdf");
    // ScenarioInfo outlives the test, so the entry is emptied for the tests after it.
    ScenarioInfo.tutorial[0] = '\0';
}

} // namespace

// Without a program to open the pages the player is told once where they
// are, not every time nothing opens.
TEST_F(HelpViewer, AMissingOpenerIsSaidOnce)
{
    setenv("OV_OPEN_CMD", (dir + "/missing-opener").c_str(), 1);
    testing::internal::CaptureStderr();
    ShowHelpPage(9);
    ShowHelpPage(0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Opened().empty());
    size_t first = said.find("No program to open the help pages was found (" + dir + "/missing-opener)");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_NE(said.find("the pages are in " + dir + "/encylo"), std::string::npos) << said;
    // The search starts one character past the first message, so it finds only a second one, which
    // page 0 would have caused.
    EXPECT_EQ(said.find("No program to open", first + 1), std::string::npos) << said;
}

// The keyboard page the game ships names every key the game answers to.
TEST(HelpPages, TheKeyboardPageNamesEveryKey)
{
    std::string page = ovtest::ReadFile(OV_SOURCE_DIR "/content/game/encylo/Keyboard.html");
    const char *const keys[] = {
        "<td>Space, p, P</td>", "<td>c</td>", "<td>Control+C</td>", "<td>v</td>", "<td>h, H</td>",
        "<td>w, s</td>", "<td>a, d</td>", "<td>q, e</td>", "<td>z, x</td>", "<td>r, t</td>",
        "<td>1 to 9</td>", "<td>Tab, +, =</td>", "<td>u, U</td>", "<td>i, I</td>", "<td>m, M</td>",
        "<td>n</td>", "<td>l, L</td>", "<td>Esc</td>", "<td>Return</td>", "<td>Up, Down</td>",
        "<td>PageUp, PageDown, Home, End</td>", "<td>F1</td>", "<td>E</td>", "<td>k, K</td>",
        "<td>Shift+F10</td>", "<td>Alt+?</td>", "<td>b</td>", "<td>&gt;</td>", "<td>[</td>", "<td>?</td>",
        "<td>g, G</td>", "<td>F, f</td>", "<td>F9</td>", "<td>F4</td>", "up to 16", "up to 128",
    };
    // The keys are looked up as raw HTML, so ">" has to stand as "&gt;" in the page, and the table
    // cells must match to the letter.
    for (const char *key : keys)
        EXPECT_NE(page.find(key), std::string::npos) << key;
}

// Every page that F1 or a "?" button opens for a screen teaches it: more
// than a line or two, the screen's buttons or steps in a list, and a way on
// to how to play and the keys.
TEST(HelpPages, EveryScreensPageSaysHowToUseIt)
{
    for (int page = 0; page <= 12; page++) {
        std::string name = HelpPageFileName(page);
        // An anchor is cut off to get the file name:
        // "HowTo.html#Configure_a_Filter_to_Protect_Assets" becomes "HowTo.html". Without "#",
        // find gives npos and the whole name is kept.
        name = name.substr(0, name.find('#'));
        if (name == "Keyboard.html" || name == "HowTo.html")
            continue;   // the keys and how to play themselves
        SCOPED_TRACE(name);
        std::string text = ovtest::ReadFile(OV_SOURCE_DIR "/content/game/encylo/" + name);
        ASSERT_FALSE(text.empty());
        size_t sentences = 0;
        // A full stop counts as the end of a sentence only before a space or a tag, so the one in
        // "HowTo.html" does not count. One at the end of a source line does not count either. At
        // least six are needed.
        for (size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + 1))
            if (at + 1 < text.size() && (text[at + 1] == ' ' || text[at + 1] == '<'))
                sentences++;
        EXPECT_GT(sentences, 5u);
        EXPECT_NE(text.find("<li>"), std::string::npos);
        // The quotation mark is left open so that a link with an anchor, such as "HowTo.html#...",
        // passes too.
        EXPECT_NE(text.find("href=\"HowTo.html"), std::string::npos);
        EXPECT_NE(text.find("Keyboard.html"), std::string::npos);
    }
}
