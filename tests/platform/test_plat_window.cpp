// The headless window: a real GL compatibility context, the fixed client
// area, the focus, DPI, cursor, locale; the -W style in a child run.
#include <clocale>
#include <cstdio>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "plat_test_support.h"
#include "platform/plat_gl.h"
#include "platform/plat_locale.h"
#include "platform/plat_process.h"

using namespace plattest;

// Checks the game window without a screen: its GL context, size, focus, paint queue, DPI, cursor
// and locale, and a window of the screen's size. Only one window can exist at a time, so the tests
// of the normal style go through TestWindow(), while the last one destroys its window and shuts
// video down in a child process of its own.
TEST(PlatWindow, HeadlessWindowHasACompatibilityContextAndTheFixedClientArea)
{
    PlatHwnd w = TestWindow();
    ASSERT_NE(w, nullptr) << PlatLastError();
    EXPECT_TRUE(PlatIsHeadless());
    EXPECT_EQ(PlatGetGameWindow(), w);
    int cw = 0, ch = 0;
    PlatGetClientSize(w, &cw, &ch);
    EXPECT_EQ(cw, PLAT_CLIENT_WIDTH);
    EXPECT_EQ(ch, PLAT_CLIENT_HEIGHT);
    EXPECT_TRUE(PlatIsWindowVisible(w));
    EXPECT_TRUE(PlatGLMakeCurrent(w));
    // The version is major times ten plus minor, so 45 is 4.5.
    EXPECT_GE(PlatGLContextVersion(w), 45);   // llvmpipe offers 4.5 compatibility
    auto getString = (const unsigned char *(*)(unsigned))PlatGLGetProcAddress("glGetString");
    ASSERT_NE(getString, nullptr);
    const char *version = (const char *)getString(0x1F02 /* GL_VERSION */);
    ASSERT_NE(version, nullptr);
    // Mesa names the profile in this text, as in "4.5 (Compatibility Profile) Mesa", which tells
    // it from a core context.
    EXPECT_NE(std::string(version).find("Compatibility"), std::string::npos) << version;
    int dw = 0, dh = 0;
    PlatGLGetDrawableSize(w, &dw, &dh);
    EXPECT_EQ(dw, PLAT_CLIENT_WIDTH);
    EXPECT_EQ(dh, PLAT_CLIENT_HEIGHT);
    PlatGLSwapWindow(w);

    EXPECT_EQ(PlatGetFocus(), w);   // headless: always the game window
    PlatSetFocus(w);
    EXPECT_EQ(PlatGetFocus(), w);

    // One window only, and only of the registered class.
    EXPECT_EQ(PlatCreateWindow("Ostravelle", "again", 0, 0, 0, 0, true, true), nullptr);
    EXPECT_NE(std::string(PlatLastError()).find("exists"), std::string::npos);
    // A window exists here too, yet the error is about the class: the class is checked before the
    // existing window.
    EXPECT_EQ(PlatCreateWindow("Other", "x", 0, 0, 0, 0, true, true), nullptr);
    EXPECT_NE(std::string(PlatLastError()).find("not registered"), std::string::npos);
}

TEST(PlatWindow, InvalidateQueuesOnePaint)
{
    PlatHwnd w = TestWindow();
    ASSERT_NE(w, nullptr) << PlatLastError();
    Fresh(10);
    PlatInvalidateWindow(w);
    PlatInvalidateWindow(w);
    // The loop runs after both calls, so the two requests have to merge into one WM_PAINT.
    RunLoop(3);
    EXPECT_EQ(Messages(), std::vector<uint32_t>{WM_PAINT});
}

TEST(PlatWindow, LogicalDpi)
{
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int x = 0, y = 0;
    unsetenv("OV_FAKE_DPI");
    EXPECT_FALSE(PlatGetLogicalDpi(&x, &y));   // headless: no screen to ask
    setenv("OV_FAKE_DPI", "120", 1);
    EXPECT_TRUE(PlatGetLogicalDpi(&x, &y));
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 120);
    setenv("OV_FAKE_DPI", "100", 1);
    EXPECT_TRUE(PlatGetLogicalDpi(&x, &y));
    EXPECT_EQ(x, 100);
    // Text that is no number counts as no answer at all; no default is put in its place.
    setenv("OV_FAKE_DPI", "lots", 1);
    EXPECT_FALSE(PlatGetLogicalDpi(&x, &y));
    unsetenv("OV_FAKE_DPI");
}

TEST(PlatWindow, CursorKindIsKept)
{
    ASSERT_NE(TestWindow(), nullptr) << PlatLastError();
    // Needs the arrow still in force, so a test that ran earlier in this process must leave it so.
    // This one ends on the arrow as well.
    EXPECT_EQ(PlatGetCursor(), PLAT_CURSOR_ARROW);
    PlatSetCursor(PLAT_CURSOR_BLANK);   // offscreen has no cursors: still no failure
    EXPECT_EQ(PlatGetCursor(), PLAT_CURSOR_BLANK);
    PlatSetCursor(PLAT_CURSOR_NONE);
    EXPECT_EQ(PlatGetCursor(), PLAT_CURSOR_NONE);
    // The default handling of WM_SETCURSOR brings the arrow back, even from PLAT_CURSOR_NONE.
    PlatDefWindowProc(TestWindow(), WM_SETCURSOR, 0, 0);
    EXPECT_EQ(PlatGetCursor(), PLAT_CURSOR_ARROW);
}

TEST(PlatWindow, ProcessStaysInTheCLocale)
{
    ASSERT_NE(TestWindow(), nullptr) << PlatLastError();
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    // setlocale returns null where C.UTF-8 is not installed, and this part is then skipped.
    // PlatEnsureCLocale returns true when it had to change the locale and false when "C" was
    // already set.
    if (setlocale(LC_ALL, "C.UTF-8")) {
        EXPECT_TRUE(PlatEnsureCLocale());
        EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    }
    EXPECT_FALSE(PlatEnsureCLocale());
    char text[32];
    // A locale with a decimal comma would give 1,500000 here.
    snprintf(text, sizeof text, "%f", 1.5);
    EXPECT_STREQ(text, "1.500000");
}

// The -W style needs a window of its own: the test runs itself again in a
// child process, where it is the only window.
TEST(PlatWindowStyle, ScreenSizedWindowIsNotShown)
{
    // The variable tells the child from the parent. Without it the child would start a child in
    // turn, without end.
    if (!getenv("OVTEST_WINDOW_CHILD")) {
        setenv("OVTEST_WINDOW_CHILD", "1", 1);
        // /proc/self/exe is the running test program itself. The filter keeps the child to this
        // one test, so no other test makes a window first.
        const char *argv[] = {"/proc/self/exe", "--gtest_filter=PlatWindowStyle.ScreenSizedWindowIsNotShown", nullptr};
        int code = PlatSpawn(argv, true);
        unsetenv("OVTEST_WINDOW_CHILD");
        EXPECT_EQ(code, 0) << "the child run failed";
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(PlatVideoInit()) << PlatLastError();
    PlatRegisterWindowClass("Ostravelle", RecordingProc);
    int sw = 0, sh = 0;
    PlatGetScreenSize(&sw, &sh);
    // With zero sizes and both flags false the client area takes the size of the screen, and the
    // window starts hidden.
    PlatHwnd w = PlatCreateWindow("Ostravelle", "Ostravelle", 0, 0, 0, 0, false, false);
    ASSERT_NE(w, nullptr) << PlatLastError();
    int cw = 0, ch = 0;
    PlatGetClientSize(w, &cw, &ch);
    EXPECT_EQ(cw, sw);
    EXPECT_EQ(ch, sh);
    EXPECT_FALSE(PlatIsWindowVisible(w));
    EXPECT_TRUE(SDL_GetWindowFlags((SDL_Window *)PlatGetSdlWindow(w)) & SDL_WINDOW_RESIZABLE);
    PlatShowWindow(w, true);
    EXPECT_TRUE(PlatIsWindowVisible(w));

    // Drops what creating and showing the window recorded, so that the count below covers the
    // destruction alone.
    Records().clear();
    PlatDestroyWindow(w);   // the procedure hears WM_DESTROY first
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].message, (uint32_t)WM_DESTROY);
    EXPECT_EQ(PlatGetGameWindow(), nullptr);
    // A window may be made again once the first is gone.
    w = PlatCreateWindow("Ostravelle", "Ostravelle", 0, 0, 1032, 796, true, true);
    EXPECT_NE(w, nullptr) << PlatLastError();
    // The second window is still open here: the shutdown has to clear the game window too.
    PlatVideoShutdown();
    EXPECT_EQ(PlatGetGameWindow(), nullptr);
}
