// The input script: events injected into the message queue as if a player
// had made them, for batch runs and tests.  OV_INPUT_SCRIPT names a text
// file; PlatInputScriptStart (plat_msgqueue.h) reads it whole and rejects it
// with "input script line N: <reason>" on stderr when a line is bad.
//
// One event a line; blank lines are skipped; a word that begins with '#'
// starts a comment that runs to the end of the line.  Each line is
//
//   pass N <event>    injected once the queue has seen N idle passes
//   at MS <event>     injected once PlatGetTicks() >= MS
//
// Lines run in order: a line waits until its moment has come, and the lines
// after it wait for it.  Due lines are injected at the start of a poll,
// before the queue is looked at, so "pass 3 close" makes WM_CLOSE the
// message of the poll after the third idle pass.  Numbers are decimal or
// 0x hexadecimal.
//
// Events:
//   key VK            key down (WM_SYSKEYDOWN while Alt is held); its char
//                     follows when the shell translates it
//   keyup VK          key up
//   press VK          key down, then key up
//   char C            a typed character: key down of VK_PACKET carrying C,
//                     then its key up; C is one printable character standing
//                     for itself, or a number of two or more digits
//                     (0x03, 27, 065); 1..255
//   ctrl C            Control held: key down of CONTROL, key down of the
//                     letter C carrying char 1-26, key ups; C a letter
//   alt C             Alt held: key down of MENU, system key down of C's key
//                     carrying C (WM_SYSCHAR), key ups
//   move X Y          WM_MOUSEMOVE
//   ldown X Y, lup X Y, rdown X Y, rup X Y
//                     button press / release (a press within 500 ms and 4
//                     pixels of the last one of the same button is a DBLCLK)
//   lclick X Y, rclick X Y    press then release
//   ldbl X Y, rdbl X Y        press, release, DBLCLK, release
//   wheel D           D notches (positive: away from the player), 120 each
//   focus-out         WM_KILLFOCUS; PlatGetFocus answers no window
//   focus-in          WM_SETFOCUS; PlatGetFocus answers the game window
//   close             WM_CLOSE
//   post MSG WPARAM LPARAM    a posted message; MSG a number or a WM_ name
//
// Widget events, carried out by the game's handler (the screens): the rest
// of the line is handed over as it stands, and no later line is injected
// while the handler reports work in hand:
//   click L:ID, dbl L:ID, rclick L:ID     a click on the widget's centre,
//                     two frames after the move to it
//   clickrow L:ID ROW a click on a list's row
//   hover L:ID MS     the mouse on the widget for MS milliseconds
//   type "TEXT"       the characters typed
//   dump              the widget dump (OV_UI_DUMP)
//   shot FILE         the next frame written as a TGA
//
// A button event at a spot other than the mouse's is preceded by a move to
// it.  VK is a name (F1..F24, ESCAPE, ESC, RETURN, ENTER, TAB, BACK,
// BACKSPACE, SPACE, SHIFT, CONTROL, CTRL, MENU, ALT, PAUSE, PRIOR, PAGEUP,
// NEXT, PAGEDOWN, END, HOME, LEFT, UP, RIGHT, DOWN, INSERT, DELETE,
// OEM_2, SLASH; an optional VK_ prefix; any case), a single letter or digit
// (that key), or a number of two or more digits (0x70, 112).  Coordinates
// are client pixels, -32768..32767.
//
// Example:
//   pass 1 lclick 512 300     # press the button in the middle
//   pass 5 char p             # pause
//   at 20000 close
#pragma once
#include <cstdint>

// The game's handler of the widget events: null when the line could be
// carried out, else the reason, which stops the run ("input script line N:
// <reason>", exit 2).  busy: true while a widget event is still in hand.
typedef const char *(*PlatScriptWidgetEvent)(int lineNumber, const char *event, const char *args);
typedef bool (*PlatScriptWidgetBusy)();
void PlatInputScriptSetWidgetHandler(PlatScriptWidgetEvent run, PlatScriptWidgetBusy busy);
// Called before a widget event's error ends the run (exit code 2), so the
// game can close its event log.
void PlatInputScriptSetStopHandler(void (*stop)());
// true when the script read by PlatInputScriptStart writes a frame (a shot
// line): its frames must be drawn.
bool PlatInputScriptShoots();
// What the handler injects: a move, a button (0 left, 1 right) pressed and
// released, a double click, a typed character.
void PlatScriptMove(int32_t x, int32_t y);
void PlatScriptClick(int button, int32_t x, int32_t y);
void PlatScriptDoubleClick(int button, int32_t x, int32_t y);
void PlatScriptChar(uint32_t c);
