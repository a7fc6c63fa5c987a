/*
 * Merges SDL events, scripted input, posted messages, timers and repaint requests into one
 * Win32-style message stream. Each PlatPeekMessage first pumps in what is new, then hands out the
 * first thing it finds, in the order posted, quit, input, paint, timer. Key and mouse state
 * changes when an event is queued, not when it is taken. A key down that is taken is remembered,
 * so that PlatTranslateMessage or an accelerator can use its characters once. The mutex covers
 * only the posted ring and the quit request.
 */
#include "platform/plat_msgqueue.h"

#include <csignal>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <SDL.h>

#include "platform/plat_instance.h"
#include "platform/plat_internal.h"
#include "platform/plat_timer.h"
#include "platform/plat_window.h"

namespace {

const int kPostedCapacity = 2048;
const int kInputCapacity = 2048;
// Characters beyond this number are dropped from a key down.
const int kMaxKeyChars = 4;
const int kMaxTimers = 16;
const uint32_t kDoubleClickMs = 500;
const int32_t kDoubleClickSpot = 4;
const uint32_t kMinTimerMs = 10;
// The client-area hit code that WM_SETCURSOR carries in the low half of its lParam.
const int32_t kHitClient = 1;

// An input message with the characters its key down carries.
struct InputRec {
    PlatMsg msg;
    uint32_t chars[kMaxKeyChars];
    int charCount;
    bool acceptsText;   // a key down whose characters come from SDL text input
    bool together;      // a release taken right behind its press
    uint64_t serial;
};

// Posted messages may come from any thread.
std::mutex postedLock;
PlatMsg posted[kPostedCapacity];
// The ring's oldest entry is at the head; the next free slot is (head + count) modulo the
// capacity.
int postedHead = 0, postedCount = 0;
// Kept outside the ring so that WM_QUIT comes out only after the posted messages have been taken.
bool quitPending = false;
int quitCode = 0;

InputRec input[kInputCapacity];
int inputHead = 0, inputCount = 0;
// Numbers the records so that one can be found again after the ring has moved. The first is 1,
// which leaves 0 to mean no record.
uint64_t inputSerial = 0;

// A flag and not a record: several repaint requests before the next WM_PAINT merge into one.
bool paintPending = false;
uint64_t idlePolls = 0;
// The buttons whose press was taken since the last poll that found nothing
// (the game's idle pass, its frame, follows such a poll).  A release of one
// of them waits for that pass, so that a press and a release that came
// together (a quick click, a tap) are seen by a frame as a press and then
// as a release, not as nothing.
uint32_t pressesSinceIdle = 0;
// Copied into each release as it is queued, so switching it later does not change releases already
// waiting.
bool clicksTogether = false;

// A double click counts as a press of its button; messages of other kinds give 0.
uint32_t ButtonBitOf(uint32_t message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return MK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return MK_RBUTTON;
    default: return 0;
    }
}

bool IsButtonUp(uint32_t message) { return message == WM_LBUTTONUP || message == WM_RBUTTONUP; }

// The key down last taken from the queue, for TranslateMessage.
struct LastKeyRec {
    bool valid;
    // Set once the characters were posted or an accelerator took the key, so that the same key
    // down cannot yield them twice.
    bool translated;
    PlatMsg msg;
    uint32_t chars[kMaxKeyChars];
    int charCount;
};
LastKeyRec lastKey;

// The state as of the newest queued event, which may be ahead of the message the caller is
// handling.
bool keyHeld[256];
uint32_t buttonsHeld = 0;
int32_t mouseX = 0, mouseY = 0;

struct PressRec {
    bool valid;
    int button;
    uint32_t time;
    int32_t x, y;
};
PressRec lastPress;

// The SDL key down that text input arriving next belongs to.
bool sdlKeyDownOpen = false;
uint64_t sdlKeyDownSerial = 0;

volatile sig_atomic_t signalPending = 0;
// Monotonic second (plus one, so never 0) of the first termination signal;
// 0 while none came.
volatile sig_atomic_t firstSignalSecond = 0;
// A repeated signal ends the game hard only once the first one has had
// this long to close it.
volatile sig_atomic_t hardExitSeconds = 5;

struct TimerRec {
    bool used;
    PlatHwnd hwnd;
    uint32_t id;
    uint32_t interval;
    uint32_t due;
};
TimerRec timers[kMaxTimers];
int timerNext = 0;

// Only records the request in sig_atomic_t variables; Pump later turns it into WM_CLOSE outside
// the handler.
extern "C" void OnTerminateSignal(int sig)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);   // async-signal-safe
    // The modulo keeps the second count within an int.
    int second = (int)(now.tv_sec % 1000000000) + 1;
    // Senders such as timeout signal the game and its process group at
    // once, so a second signal often arrives before the first is taken:
    // that one only asks again.  A signal repeated after the game has
    // failed to close for some seconds ends it.
    if (firstSignalSecond != 0 && second - firstSignalSecond >= hardExitSeconds) {
        // The signal is blocked while its own handler runs, so the raised one takes its default
        // effect when the handler returns.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    // Repeats do not restart the delay: with a first signal at second 100 and a delay of 5, one at
    // 103 only asks again and one at 105 ends the process.
    if (firstSignalSecond == 0)
        firstSignalSecond = second;
    signalPending = 1;
}

// ---- keys and characters ----

uint32_t ControlChar(uint32_t vk, bool ctrl, bool alt)
{
    // Returns 0 for a key without a control character, which lets the callers go on to the
    // printable ones.
    switch (vk) {
    case VK_ESCAPE:
        return 27;
    case VK_TAB:
        return ctrl ? 0 : 9;
    case VK_RETURN:
        return ctrl ? 10 : 13;
    case VK_BACK:
        return ctrl ? 127 : 8;
    default:
        break;
    }
    // Ctrl+A gives 1 and Ctrl+Z gives 26. With Alt held as well, the letter makes no control
    // character.
    if (ctrl && !alt && vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 1;
    return 0;
}

struct OemRec {
    uint32_t vk;
    char plain, shifted;
};
// Read in both directions: PrintableChar goes from key to character, PlatCharToVk from character
// to key.
const OemRec kOemKeys[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
    {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};
// Indexed by the digit on the key: Shift+2 takes entry 2, '@'.
const char kShiftedDigits[] = ")!@#$%^&*(";

uint32_t PrintableChar(uint32_t vk, bool shift)
{
    // Letter keys have the code of the capital, so adding 32 gives the small letter: 65 becomes
    // 97.
    if (vk >= 'A' && vk <= 'Z')
        return shift ? vk : vk + 32;
    if (vk >= '0' && vk <= '9')
        return shift ? (uint32_t)kShiftedDigits[vk - '0'] : vk;
    if (vk == VK_SPACE)
        return ' ';
    // The keypad digits ignore Shift.
    if (vk >= 0x60 && vk <= 0x69)
        return '0' + (vk - 0x60);
    switch (vk) {
    case 0x6A:
        return '*';
    case 0x6B:
        return '+';
    case 0x6D:
        return '-';
    case 0x6E:
        return '.';
    case 0x6F:
        return '/';
    default:
        break;
    }
    for (const OemRec &k : kOemKeys)
        if (k.vk == vk)
            return (uint32_t)(unsigned char)(shift ? k.shifted : k.plain);
    return 0;
}

// Tries the character the layout gives the key first and its place on the keyboard last. A key
// known by neither gives 0, which QueueKey drops.
uint32_t SdlToVk(SDL_Keycode sym, SDL_Scancode sc)
{
    if (sym >= 'a' && sym <= 'z')
        return (uint32_t)(sym - 'a' + 'A');
    if (sym >= '0' && sym <= '9')
        return (uint32_t)sym;
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return VK_F1 + (uint32_t)(sym - SDLK_F1);
    if (sym >= SDLK_F13 && sym <= SDLK_F24)
        return 0x7C + (uint32_t)(sym - SDLK_F13);
    // SDL numbers the keypad keys 1 to 9 and then 0, so the zero cannot join this range and has
    // its own case below.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return 0x61 + (uint32_t)(sym - SDLK_KP_1);
    switch (sym) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    // Left and right modifiers share one code, so keyHeld has a single entry for both.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_LGUI: return 0x5B;
    case SDLK_RGUI: return 0x5C;
    case SDLK_APPLICATION: return 0x5D;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: break;
    }
    // Layouts whose letters are not Latin: the key by its place, as Win32 does.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + (uint32_t)(sc - SDL_SCANCODE_A);
    // The scancodes also run from 1 to 9 with 0 after them, hence the separate test for 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (uint32_t)(sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0)
        return '0';
    return 0;
}

// ---- the input queue ----

InputRec *InputAt(int i)
{
    // i counts from the oldest record. With the head at 2046, i = 3 wraps round to slot 1.
    return &input[(inputHead + i) % kInputCapacity];
}

InputRec *InputNewest()
{
    return inputCount ? InputAt(inputCount - 1) : nullptr;
}

// Searches from the newest record, since text follows closely on its key down. Answers null once
// that record has been taken from the queue.
InputRec *InputBySerial(uint64_t serial)
{
    for (int i = inputCount - 1; i >= 0; i--)
        if (InputAt(i)->serial == serial)
            return InputAt(i);
    return nullptr;
}

// Builds the low half of a mouse message's wParam from the held buttons, Shift and Ctrl.
uint32_t MouseKeys()
{
    uint32_t keys = buttonsHeld;
    if (keyHeld[VK_SHIFT])
        keys |= MK_SHIFT;
    if (keyHeld[VK_CONTROL])
        keys |= MK_CONTROL;
    return keys;
}

// Stamps the current time and mouse position, so a caller that moves the mouse has to update
// mouseX and mouseY first.
void FillMsg(PlatMsg *m, uint32_t message, PlatWParam wParam, PlatLParam lParam)
{
    m->hwnd = PlatGetGameWindow();
    m->message = message;
    m->wParam = wParam;
    m->lParam = lParam;
    m->time = PlatGetTicks();
    m->ptX = mouseX;
    m->ptY = mouseY;
}

// A new record at the back of the input queue; null when the queue is full
// (the event is dropped, as a full Win32 input queue drops it).
InputRec *InputAppend(uint32_t message, PlatWParam wParam, PlatLParam lParam)
{
    if (inputCount == kInputCapacity)
        return nullptr;
    InputRec *r = InputAt(inputCount);
    inputCount++;
    // The slot may have held an earlier record; its characters and flags must not show through in
    // the new one.
    memset(r, 0, sizeof *r);
    r->serial = ++inputSerial;
    FillMsg(&r->msg, message, wParam, lParam);
    return r;
}

void QueueSimple(uint32_t message)
{
    InputAppend(message, 0, 0);
}

// Queues a key event; returns the serial of the record (0 when none).
uint64_t QueueKey(uint32_t vk, bool down, bool repeat, const uint32_t *chars, int charCount, bool fromSdl)
{
    // The code indexes keyHeld, which has 256 entries, and 0 stands for an SDL key without a
    // counterpart.
    if (vk == 0 || vk > 255)
        return 0;
    // A press is marked before the modifiers are read and a release is cleared after them, so a
    // modifier's own event counts it as held both times.
    if (down)
        keyHeld[vk] = true;
    bool shift = keyHeld[VK_SHIFT];
    bool ctrl = keyHeld[VK_CONTROL];
    bool alt = keyHeld[VK_MENU] || vk == VK_MENU;   // Alt's own up is a system key too
    // Alt makes a system key and F10 is one by itself, but a held Ctrl turns both back into
    // ordinary keys.
    bool sys = !ctrl && (alt || vk == VK_F10);
    if (!down)
        keyHeld[vk] = false;

    // The lParam layout of Win32: bit 29 for Alt, bit 30 for a key that was already down, bit 31
    // for a release. A plain release gives 0xC0000001.
    uint32_t bits = 1;   // repeat count
    if (alt)
        bits |= 1u << 29;
    if (repeat || !down)
        bits |= 1u << 30;
    if (!down)
        bits |= 1u << 31;
    uint32_t message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    InputRec *r = InputAppend(message, vk, (PlatLParam)bits);
    // With a full queue the event is lost, but keyHeld has already been updated and stays right.
    if (!r)
        return 0;
    if (!down)
        return r->serial;

    // Characters given by the caller win over anything derived from the key.
    if (chars && charCount > 0) {
        for (int i = 0; i < charCount && i < kMaxKeyChars; i++)
            r->chars[r->charCount++] = chars[i];
        return r->serial;
    }
    // Control characters come first. An SDL key without one waits for its text input, unless it is
    // a system key: SDL's text is not awaited for Alt+F, which takes 'f' from the US layout at
    // once.
    uint32_t c = ControlChar(vk, ctrl, alt);
    if (!c && fromSdl && !sys)
        r->acceptsText = true;   // SDL text input follows with the character
    else if (!c && !ctrl)
        c = PrintableChar(vk, shift);
    if (c)
        r->chars[r->charCount++] = c;
    return r->serial;
}

void QueueMouseMove(int32_t x, int32_t y)
{
    // Must come before FillMsg, which copies the position into the message.
    mouseX = x;
    mouseY = y;
    PlatWindowNoteMouse(x, y);
    // Only the newest record may absorb a move. Merging past a click would put the move on the
    // wrong side of it.
    InputRec *newest = InputNewest();
    if (newest && newest->msg.message == WM_MOUSEMOVE) {
        // Moves not yet taken merge into one, as Win32 merges them.
        FillMsg(&newest->msg, WM_MOUSEMOVE, MouseKeys(), PlatMakeLParam(x, y));
        return;
    }
    InputAppend(WM_MOUSEMOVE, MouseKeys(), PlatMakeLParam(x, y));
}

void QueueButton(int button, bool down, int32_t x, int32_t y)
{
    if (button != 0 && button != 1)
        return;
    if (x != mouseX || y != mouseY)
        QueueMouseMove(x, y);
    // The held state changes before MouseKeys is read, so a press message includes its own button
    // and a release message does not.
    uint32_t bit = button == 0 ? MK_LBUTTON : MK_RBUTTON;
    uint32_t message;
    if (down) {
        buttonsHeld |= bit;
        uint32_t now = PlatGetTicks();
        // The unsigned difference stays right when the tick counter wraps. Presses at 1000 and
        // 1400 ms, 3 pixels apart, make a double click; at 1600 ms the second would be a plain
        // press.
        bool dbl = lastPress.valid && lastPress.button == button && now - lastPress.time <= kDoubleClickMs &&
                   abs(x - lastPress.x) <= kDoubleClickSpot && abs(y - lastPress.y) <= kDoubleClickSpot;
        if (dbl) {
            message = button == 0 ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
            lastPress.valid = false;   // the third press is a plain press again
        } else {
            message = button == 0 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
            lastPress.valid = true;
            lastPress.button = button;
            lastPress.time = now;
            lastPress.x = x;
            lastPress.y = y;
        }
    } else {
        buttonsHeld &= ~bit;
        message = button == 0 ? WM_LBUTTONUP : WM_RBUTTONUP;
    }
    // The press memory and the held buttons are already updated, even if the full queue drops this
    // record.
    InputRec *r = InputAppend(message, MouseKeys(), PlatMakeLParam(x, y));
    if (r && !down)
        r->together = clicksTogether;
}

void QueueWheel(int32_t delta)
{
    // The message has only 16 signed bits for the delta; without the limits a large value would
    // change its sign.
    if (delta > 32767)
        delta = 32767;
    if (delta < -32768)
        delta = -32768;
    // The delta goes in the high half and the keys in the low half: -120 becomes 0xFF88, so the
    // value is 0xFF880000 with nothing held.
    PlatWParam w = ((PlatWParam)(uint16_t)(int16_t)delta << 16) | MouseKeys();
    InputAppend(WM_MOUSEWHEEL, w, PlatMakeLParam(mouseX, mouseY));
}

// Text from SDL: belongs to the key down just before it, else stands alone.
void QueueText(const char *utf8)
{
    // Decodes one character per round and either attaches it to the open key down or queues it as
    // a WM_CHAR.
    const unsigned char *p = (const unsigned char *)utf8;
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            // A byte that cannot start a sequence is skipped alone.
            p++;
            continue;
        }
        p++;
        bool broken = false;
        for (int i = 0; i < extra; i++) {
            // The terminating NUL is no continuation byte either, so a sequence cut short ends
            // here and the reading does not run past the text. The byte that broke it starts the
            // next round.
            if ((*p & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        // The bytes C3 A9 give 0xE9 and pass; the euro sign, U+20AC, is above 0xFF and is dropped.
        if (broken || cp < 0x20 || cp == 0x7F || cp > 0xFF)
            continue;   // the game's characters are single bytes
        InputRec *keyDown = sdlKeyDownOpen ? InputBySerial(sdlKeyDownSerial) : nullptr;
        if (keyDown) {
            // A key that made its own character (Ctrl+letter, a system key)
            // keeps it alone.
            if (keyDown->acceptsText && keyDown->charCount < kMaxKeyChars)
                keyDown->chars[keyDown->charCount++] = cp;
            continue;
        }
        // An lParam of 1 is a repeat count of one.
        InputAppend(WM_CHAR, cp, 1);
    }
}

// SDL's modifier mask replaces the tracked state, so a modifier released unseen is corrected by
// the next key event. It has to run before QueueKey reads that state.
void SyncModifiers(Uint16 mod)
{
    keyHeld[VK_SHIFT] = (mod & KMOD_SHIFT) != 0;
    keyHeld[VK_CONTROL] = (mod & KMOD_CTRL) != 0;
    keyHeld[VK_MENU] = (mod & KMOD_ALT) != 0;
}

void HandleSdlEvent(const SDL_Event &e)
{
    // Text belongs to a key down only when nothing but text events lies between them.
    if (e.type != SDL_TEXTINPUT && e.type != SDL_TEXTEDITING)
        sdlKeyDownOpen = false;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SyncModifiers(e.key.keysym.mod);
        uint32_t vk = SdlToVk(e.key.keysym.sym, e.key.keysym.scancode);
        uint64_t serial = QueueKey(vk, down, e.key.repeat != 0, nullptr, 0, true);
        // Serial 0 means nothing was queued, so text that follows stands alone as WM_CHAR.
        if (down && serial) {
            sdlKeyDownOpen = true;
            sdlKeyDownSerial = serial;
        }
        break;
    }
    case SDL_TEXTINPUT:
        QueueText(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        QueueMouseMove(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT)
            QueueButton(0, down, e.button.x, e.button.y);
        else if (e.button.button == SDL_BUTTON_RIGHT)
            QueueButton(1, down, e.button.x, e.button.y);
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            buttonsHeld = down ? (buttonsHeld | MK_MBUTTON) : (buttonsHeld & ~MK_MBUTTON);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, which is undone here before the notches are
        // scaled: 2 notches become 240.
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches)
            QueueWheel(notches * 120);
        break;
    }
    case SDL_WINDOWEVENT: {
        // Events of other SDL windows are ignored. While the game window has no id, all are
        // accepted.
        uint32_t id = PlatWindowSdlId();
        if (id && e.window.windowID != id)
            break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            QueueSimple(WM_CLOSE);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!PlatIsHeadless())   // headless, only the input script moves the focus
                QueueSimple(WM_SETFOCUS);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!PlatIsHeadless())
                QueueSimple(WM_KILLFOCUS);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            paintPending = true;
            break;
        default:
            break;
        }
        break;
    }
    case SDL_QUIT:
        QueueSimple(WM_CLOSE);
        break;
    default:
        break;
    }
}

// Turns everything that happened since the last poll into messages.
void Pump()
{
    if (signalPending) {
        // Cleared before the close is queued, so a signal that arrives after this line is kept for
        // the next pump.
        signalPending = 0;
        QueueSimple(WM_CLOSE);
    }
    if (PlatWindowVideoReady()) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            HandleSdlEvent(e);
    }
    // Text that arrives in a later poll no longer attaches to a key down of this one.
    sdlKeyDownOpen = false;
    PlatInstancePoll();
    // Runs after the real events, so scripted input lands behind them in the queue.
    PlatInputScriptPoll(idlePolls, PlatGetTicks());
}

bool IsMouseMessage(uint32_t message)
{
    // The range covers press, release and double click of the left and right buttons; the wheel
    // lies outside it.
    return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONDBLCLK);
}

// Compares by content because the caller hands back its own copy of the message, not the record.
bool SameMsg(const PlatMsg &a, const PlatMsg &b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time && a.ptX == b.ptX && a.ptY == b.ptY;
}

// The characters a key down carries: those it was queued with when it is the
// key down last taken from the queue (none once translated), else what a US
// keyboard gives for it.
int KeyDownChars(const PlatMsg *msg, uint32_t *chars, bool *fromQueue)
{
    if (lastKey.valid && SameMsg(lastKey.msg, *msg)) {
        *fromQueue = true;
        if (lastKey.translated)
            return 0;
        memcpy(chars, lastKey.chars, sizeof lastKey.chars);
        return lastKey.charCount;
    }
    *fromQueue = false;
    // A message that did not come from the queue is translated with the modifiers held now, not
    // those held when it was made.
    uint32_t c = PlatVkToChar((uint32_t)msg->wParam, keyHeld[VK_SHIFT], keyHeld[VK_CONTROL]);
    if (!c)
        return 0;
    chars[0] = c;
    return 1;
}

// The caller must hold postedLock and have checked for a free slot; on a full ring this would
// overwrite the oldest message.
void PostLocked(const PlatMsg &m)
{
    int idx = (postedHead + postedCount) % kPostedCapacity;
    posted[idx] = m;
    postedCount++;
}

bool TakeTimer(PlatMsg *out, bool remove)
{
    uint32_t now = PlatGetTicks();
    for (int n = 0; n < kMaxTimers; n++) {
        // The search starts behind the timer that fired last, so one with a short interval cannot
        // keep the others from their turn.
        int i = (timerNext + n) % kMaxTimers;
        TimerRec &t = timers[i];
        // The signed difference survives a wrap of the tick counter: now = 5 and due = 0xFFFFFFFB
        // differ by 10, so the timer is due.
        if (!t.used || (int32_t)(now - t.due) < 0)
            continue;
        PlatMsg m;
        FillMsg(&m, WM_TIMER, t.id, 0);
        m.hwnd = t.hwnd;
        if (out)
            *out = m;
        if (remove) {
            // Counts from now and not from the missed moment, so a timer that is several intervals
            // late fires once and does not catch up.
            t.due = now + t.interval;
            timerNext = (i + 1) % kMaxTimers;
        }
        return true;
    }
    return false;
}

} // namespace

// ---- what the other platform modules feed in ----

void PlatInputKey(uint32_t vk, bool down, const uint32_t *chars, int charCount)
{
    // Not marked as coming from SDL, so missing characters are derived at once and no text input
    // is awaited.
    QueueKey(vk, down, false, chars, charCount, false);
}

void PlatInputMouseMove(int32_t x, int32_t y)
{
    QueueMouseMove(x, y);
}

void PlatInputMouseButton(int button, bool down, int32_t x, int32_t y)
{
    QueueButton(button, down, x, y);
}

void PlatInputClicksTogether(bool on)
{
    clicksTogether = on;
}

uint32_t PlatGetMouseButtons()
{
    return buttonsHeld & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
}

void PlatInputForgetClick()
{
    lastPress.valid = false;
}

void PlatInputWheel(int32_t delta)
{
    QueueWheel(delta);
}

void PlatInputFocus(bool gained)
{
    PlatWindowScriptFocus(gained);
    QueueSimple(gained ? WM_SETFOCUS : WM_KILLFOCUS);
}

void PlatInputClose()
{
    QueueSimple(WM_CLOSE);
}

void PlatQueuePaint()
{
    paintPending = true;
}

uint32_t PlatVkToChar(uint32_t vk, bool shift, bool ctrl)
{
    uint32_t c = ControlChar(vk, ctrl, false);
    // With Ctrl held there is no printable fallback: Ctrl+1 gives 0.
    if (c || ctrl)
        return c;
    return PrintableChar(vk, shift);
}

uint32_t PlatCharToVk(uint32_t ch)
{
    if (ch >= 'a' && ch <= 'z')
        return ch - 32;
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
        return ch;
    switch (ch) {
    case ' ': return VK_SPACE;
    case 8: return VK_BACK;
    case 9: return VK_TAB;
    case 13: return VK_RETURN;
    case 27: return VK_ESCAPE;
    default: break;
    }
    // '@' is found at index 2 and gives the key '2'. The answer does not tell that Shift is
    // needed.
    for (int d = 0; d < 10; d++)
        if ((uint32_t)(unsigned char)kShiftedDigits[d] == ch)
            return '0' + (uint32_t)d;
    for (const OemRec &k : kOemKeys)
        if ((uint32_t)(unsigned char)k.plain == ch || (uint32_t)(unsigned char)k.shifted == ch)
            return k.vk;
    return VK_PACKET;
}

// ---- the queue ----

bool PlatPeekMessage(PlatMsg *msg, bool remove)
{
    // Runs on each call, also when the caller only looks and removes nothing.
    Pump();
    {
        // Held only for this block. The window procedure called further down may post a message,
        // which takes the same mutex, and std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> hold(postedLock);
        if (postedCount > 0) {
            if (msg)
                *msg = posted[postedHead];
            if (remove) {
                postedHead = (postedHead + 1) % kPostedCapacity;
                postedCount--;
            }
            return true;
        }
        if (quitPending) {
            if (msg) {
                FillMsg(msg, WM_QUIT, (PlatWParam)(intptr_t)quitCode, 0);
                msg->hwnd = nullptr;
            }
            if (remove)
                quitPending = false;
            return true;
        }
    }
    // Only the front record is tested, so input behind a waiting release waits with it and the
    // order is kept. Paint and timers may still go out meanwhile.
    bool releaseWaits = inputCount > 0 && IsButtonUp(InputAt(0)->msg.message) && !InputAt(0)->together &&
                        (pressesSinceIdle & ButtonBitOf(InputAt(0)->msg.message)) != 0;
    if (inputCount > 0 && !releaseWaits) {
        InputRec *r = InputAt(0);
        // A copy, because the slot is given up below and may be filled again while the window
        // procedure runs.
        PlatMsg m = r->msg;
        if (msg)
            *msg = m;
        if (remove) {
            if (!IsButtonUp(m.message))
                pressesSinceIdle |= ButtonBitOf(m.message);
            if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
                // Saves the characters now, since the record leaves the queue and
                // PlatTranslateMessage gets only the message.
                lastKey.valid = true;
                lastKey.translated = false;
                lastKey.msg = m;
                memcpy(lastKey.chars, r->chars, sizeof lastKey.chars);
                lastKey.charCount = r->charCount;
            }
            inputHead = (inputHead + 1) % kInputCapacity;
            inputCount--;
            PlatWndProc proc = PlatWindowProcedure();
            // The procedure is called directly, before the caller receives the mouse message
            // itself. The record is already removed, so a nested peek would not deliver it again.
            if (IsMouseMessage(m.message) && proc && m.hwnd)
                proc(m.hwnd, WM_SETCURSOR, (PlatWParam)m.hwnd, PlatMakeLParam(kHitClient, (int32_t)m.message));
        }
        return true;
    }
    if (paintPending) {
        if (msg)
            FillMsg(msg, WM_PAINT, 0, 0);
        if (remove)
            paintPending = false;
        return true;
    }
    if (TakeTimer(msg, remove))
        return true;
    // Nothing was found, so the caller's idle pass comes next and a held release may be taken
    // after it.
    pressesSinceIdle = 0;
    // The pass a waiting release asks for is one more frame, not one more
    // idle poll: input scripts count the polls, and the virtual clock
    // stands for it.
    if (releaseWaits)
        return false;
    idlePolls++;
    PlatClockIdleStep();
    return false;
}

bool PlatPostMessage(PlatHwnd hwnd, uint32_t message, PlatWParam wParam, PlatLParam lParam)
{
    // Filled in before the lock is taken; FillMsg sets the game window, which the caller's target
    // then replaces.
    PlatMsg m;
    FillMsg(&m, message, wParam, lParam);
    m.hwnd = hwnd;
    std::lock_guard<std::mutex> hold(postedLock);
    // A full ring refuses the new message and keeps the older ones.
    if (postedCount == kPostedCapacity)
        return false;
    PostLocked(m);
    return true;
}

void PlatPostQuitMessage(int code)
{
    std::lock_guard<std::mutex> hold(postedLock);
    // A second request before WM_QUIT is taken replaces the exit code and does not produce a
    // second message.
    quitPending = true;
    quitCode = code;
}

// Finds the first table entry whose character and Alt flag match the key, then runs its command
// through the window procedure directly. The caller's message is overwritten with that WM_COMMAND,
// so its key values are gone after a true result.
bool PlatTranslateAccelerator(PlatHwnd hwnd, const PlatAccel *table, int count, PlatMsg *msg)
{
    if (!table || !msg || count <= 0)
        return false;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !charMsg)
        return false;
    bool sys = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR;
    uint32_t chars[kMaxKeyChars];
    int n = 0;
    bool fromQueue = false;
    if (keyDown) {
        n = KeyDownChars(msg, chars, &fromQueue);
    } else {
        chars[0] = (uint32_t)msg->wParam;
        n = 1;
    }
    for (int i = 0; i < count; i++) {
        // An Alt entry matches only system messages and a plain entry only ordinary ones.
        if (table[i].alt != sys)
            continue;
        bool match = false;
        for (int c = 0; c < n; c++)
            match = match || chars[c] == table[i].key;
        if (!match)
            continue;
        if (keyDown && fromQueue)
            lastKey.translated = true;   // the accelerator took the key: no char follows
        PlatMsg cmd = *msg;
        cmd.hwnd = hwnd ? hwnd : msg->hwnd;
        cmd.message = WM_COMMAND;
        // The 1 in the high half marks the command as coming from an accelerator: command 40 gives
        // 0x00010028.
        cmd.wParam = (PlatWParam)((1u << 16) | (table[i].command & 0xFFFF));
        cmd.lParam = 0;
        *msg = cmd;
        PlatWndProc proc = PlatWindowProcedure();
        if (proc)
            proc(cmd.hwnd, WM_COMMAND, cmd.wParam, 0);
        return true;
    }
    return false;
}

bool PlatTranslateMessage(const PlatMsg *msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return false;
    uint32_t chars[kMaxKeyChars];
    bool fromQueue = false;
    int n = KeyDownChars(msg, chars, &fromQueue);
    // Set even when the key has no characters, so a repeated call for this message has nothing
    // left to add.
    if (fromQueue)
        lastKey.translated = true;
    if (n == 0)
        return false;
    uint32_t charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The characters go to the posted ring, which is emptied before input, so they come out ahead
    // of the next queued key.
    std::lock_guard<std::mutex> hold(postedLock);
    // Stops when the ring is full; the characters that no longer fit are dropped.
    for (int i = 0; i < n && postedCount < kPostedCapacity; i++) {
        PlatMsg m = *msg;
        m.message = charMessage;
        m.wParam = chars[i];
        PostLocked(m);
    }
    return true;
}

PlatLResult PlatDispatchMessage(const PlatMsg *msg)
{
    PlatWndProc proc = PlatWindowProcedure();
    if (!msg || !proc)
        return 0;
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

uint64_t PlatIdlePollCount()
{
    return idlePolls;
}

bool PlatCloseSignalPending()
{
    return signalPending != 0;
}

void PlatSetSignalHardExitDelay(int seconds)
{
    hardExitSeconds = seconds;
}

void PlatInstallSignalHandlers()
{
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnTerminateSignal;
    sigemptyset(&sa.sa_mask);
    // System calls interrupted by the signal that support it are resumed and do not fail with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A file grown past the size limit (ulimit -f) fails its write with
    // EFBIG, which the writer reports, instead of killing the game.
    signal(SIGXFSZ, SIG_IGN);
}

bool PlatIsKeyDown(uint32_t vk)
{
    return vk < 256 && keyHeld[vk];
}

// Setting a timer again for the same window and id restarts the existing one with the new
// interval. Otherwise the first free slot is used, and false means none was left.
bool PlatSetTimer(PlatHwnd hwnd, uint32_t id, uint32_t intervalMs)
{
    if (intervalMs < kMinTimerMs)
        intervalMs = kMinTimerMs;
    TimerRec *slot = nullptr;
    for (TimerRec &t : timers)
        if (t.used && t.hwnd == hwnd && t.id == id)
            slot = &t;
    // The test of slot comes first, so a match from the loop above is not replaced by a free
    // entry.
    for (TimerRec &t : timers)
        if (!slot && !t.used)
            slot = &t;
    if (!slot)
        return false;
    slot->used = true;
    slot->hwnd = hwnd;
    slot->id = id;
    slot->interval = intervalMs;
    slot->due = PlatGetTicks() + intervalMs;
    return true;
}

void PlatKillTimer(PlatHwnd hwnd, uint32_t id)
{
    for (TimerRec &t : timers)
        if (t.used && t.hwnd == hwnd && t.id == id)
            t.used = false;
}

// Returns the queue to its starting state. The record numbering continues, so an old serial cannot
// match a new record, and the chosen hard-exit delay is kept.
void PlatMsgQueueReset()
{
    {
        std::lock_guard<std::mutex> hold(postedLock);
        postedHead = postedCount = 0;
        quitPending = false;
        quitCode = 0;
    }
    if (PlatWindowVideoReady()) {
        // Brings in events still waiting in the system first, so that the flush discards them too.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    inputHead = inputCount = 0;
    paintPending = false;
    idlePolls = 0;
    pressesSinceIdle = 0;
    clicksTogether = false;
    memset(&lastKey, 0, sizeof lastKey);
    memset(keyHeld, 0, sizeof keyHeld);
    buttonsHeld = 0;
    mouseX = mouseY = 0;
    PlatWindowNoteMouse(0, 0);
    memset(&lastPress, 0, sizeof lastPress);
    sdlKeyDownOpen = false;
    signalPending = 0;
    firstSignalSecond = 0;
    memset(timers, 0, sizeof timers);
    timerNext = 0;
    PlatInputScriptReset();
    PlatWindowScriptFocus(true);
}
