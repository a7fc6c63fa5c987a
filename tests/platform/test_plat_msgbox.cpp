// Message boxes without a screen: the text on stderr, answered OK at once.
#include <gtest/gtest.h>

#include "plat_test_support.h"
#include "platform/plat_msgbox.h"

using namespace plattest;

// Shows four message boxes twice, once with OV_MSGBOX set to stderr and once with it unset under a
// headless driver, and expects the same stderr text and an OK answer both times, even from the box
// that offers Cancel.
TEST(PlatMsgBox, HeadlessBoxesGoToStderrAndAnswerOk)
{
    // The last argument 0 keeps a video driver that the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char *dpiText = "The User DPI settings are greater than 100.  Change your Display Settings so that items "
                          "on your screen are displayed at 100 percent\n";
    struct Row {
        const char *title;
        const char *text;
        int flags;
        // Null means the expected text is built from title and text. That row's text brings its
        // own newline and gets no second one, while the other rows gain one.
        const char *want;
    } rows[] = {
        {"Ostravelle detected display problem:", dpiText, PLAT_MB_ICONINFO, nullptr},
        {"About", "dedirevir Version 1.0", PLAT_MB_OK, "[msgbox] About: dedirevir Version 1.0\n"},
        {"Question", "Go on?", PLAT_MB_OKCANCEL, "[msgbox] Question: Go on?\n"},
        {"", "", PLAT_MB_ICONERROR, "[msgbox] : \n"},
    };
    for (const char *mode : {"stderr", ""}) {
        // OV_MSGBOX=stderr, or nothing set while headless: the same text.
        if (*mode)
            setenv("OV_MSGBOX", mode, 1);
        else
            unsetenv("OV_MSGBOX");
        // With the variable unset, the stderr path depends on being headless, so this is checked
        // before a box could open on a screen.
        ASSERT_TRUE(*mode || PlatIsHeadless());
        for (const Row &row : rows) {
            int answer = 0;
            std::string err = CaptureStderr([&] { answer = PlatMessageBox(row.title, row.text, row.flags); });
            EXPECT_EQ(answer, PLAT_IDOK);
            std::string want = row.want ? row.want : std::string("[msgbox] ") + row.title + ": " + row.text;
            EXPECT_EQ(err, want);
        }
    }
}
