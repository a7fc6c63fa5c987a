/*
 * Shows a modal box through SDL, or writes its text to stderr when boxes are redirected, when
 * there is no display, or when SDL cannot show one. Each path ends in one of two answers, OK or
 * Cancel. The beep is independent of the boxes.
 */
#include "platform/plat_msgbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <unistd.h>

#include "platform/plat_window.h"

namespace {

// The environment variable is asked first, so it redirects the boxes even when a display exists.
bool BoxesToStderr()
{
    const char *mode = getenv("OV_MSGBOX");
    if (mode && strcmp(mode, "stderr") == 0)
        return true;
    return PlatIsHeadless();
}

int WriteToStderr(const char *title, const char *text)
{
    size_t len = strlen(text);
    // Adds a newline only when the text does not already end in one.
    fprintf(stderr, "[msgbox] %s: %s%s", title, text, len > 0 && text[len - 1] == '\n' ? "" : "\n");
    fflush(stderr);
    return PLAT_IDOK;
}

int beepCount = 0;

} // namespace

void PlatBeep()
{
    beepCount++;
    if (isatty(2)) {
        fputc('\a', stderr);
        fflush(stderr);
    }
}

int PlatBeepCount() { return beepCount; }

int PlatMessageBox(const char *title, const char *text, int flags)
{
    if (!title)
        title = "";
    if (!text)
        text = "";
    if (BoxesToStderr())
        return WriteToStderr(title, text);

    SDL_MessageBoxData box;
    memset(&box, 0, sizeof box);
    // The warning value 0x30 contains the error bit 0x10, so the full pattern has to be tested
    // first or warnings would show as errors.
    if ((flags & PLAT_MB_ICONWARNING) == PLAT_MB_ICONWARNING)
        box.flags = SDL_MESSAGEBOX_WARNING;
    else if (flags & PLAT_MB_ICONERROR)
        box.flags = SDL_MESSAGEBOX_ERROR;
    else if (flags & PLAT_MB_ICONINFO)
        box.flags = SDL_MESSAGEBOX_INFORMATION;
    PlatHwnd hwnd = PlatGetGameWindow();
    box.window = hwnd ? (SDL_Window *)PlatGetSdlWindow(hwnd) : nullptr;
    box.title = title;
    box.message = text;
    SDL_MessageBoxButtonData buttons[2];
    memset(buttons, 0, sizeof buttons);
    buttons[0].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    buttons[0].buttonid = PLAT_IDOK;
    buttons[0].text = "OK";
    box.numbuttons = 1;
    if ((flags & 0x0F) == PLAT_MB_OKCANCEL) {
        buttons[1].flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons[1].buttonid = PLAT_IDCANCEL;
        buttons[1].text = "Cancel";
        box.numbuttons = 2;
    } else {
        // With a single button, Escape answers OK as well as Return.
        buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    box.buttons = buttons;
    // Stays outside both button ids unless SDL reports a pressed button.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return WriteToStderr(title, text);   // no way to show it: say it where it can be read
    if (pressed == PLAT_IDOK || pressed == PLAT_IDCANCEL)
        return pressed;
    return box.numbuttons == 2 ? PLAT_IDCANCEL : PLAT_IDOK;   // closed without a button
}
