// The event ticker: messages cut into chunks of one line each wait in a
// ring of five slots and crawl across the strip from right to left in
// seven line boxes.
#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "engine/gfx.h"
#include "hmui/font.h"
#include "hmui/image.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "platform/plat_timer.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "sim/economy.h"

// Queues messages as chunks in a ring of slots and moves them from there into text boxes that
// crawl over the strip. TickerPost fills slots at writeIndex. StartNextLine takes one from
// readIndex when a box is free and the strip's entry is clear. TickerUpdate shifts the active
// boxes, ends those that have left and calls StartNextLine again. The chunks of a message share
// one id in slots and boxes, by which it can be cancelled or asked about. BuildTicker must run
// first, since the line pointers come from it.
enum { TICKER_LINES = 7, TICKER_SLOTS = 5, TICKER_CHUNK = 128, TICKER_STRIP = 990, TICKER_ENTRY = 985 };

static const ScreenRow kRows[] = {{19, 2}, {20, 2}, {21, 2}, {22, 2}, {23, 2}, {765, 2}, {766, 2}};
static ScreenLayout ticker = {"EventTicker.hui", kRows, TICKER_LINES, nullptr, {}};

static HMUITextBox *line[TICKER_LINES];
static bool lineActive[TICKER_LINES];
static int lineId[TICKER_LINES];
static bool lineLast[TICKER_LINES];

static char slotText[TICKER_SLOTS][TICKER_CHUNK];
static int slotBusy[TICKER_SLOTS];
static int slotId[TICKER_SLOTS];
static bool slotLast[TICKER_SLOTS];
static int writeIndex = 0, readIndex = 0;
static int tickerWrapWidth = 1;
static int nextMessageId = 0;
static uint32_t lastTickTime = 0;
static uint64_t lastStepFrame = 0;

static int NewMessageId()
{
    // Ids run from 1 to 1000 and then start at 1 again, so a drawn id cannot collide with 0 for an
    // idle slot or -1 for a cancelled one.
    nextMessageId = nextMessageId >= 1000 ? 1 : nextMessageId + 1;
    return nextMessageId;
}

// The insets that cut a line's text image to the strip: what stands left
// of the strip's start or right of its end is not drawn.
static void TickerStripInsets(int x, int imageWidth, int *left, int *right)
{
    *left = x < 0 ? -x : 0;
    *right = x + imageWidth > TICKER_STRIP ? x + imageWidth - TICKER_STRIP : 0;
}

static int CropToStrip(HMUITextBox *box)
{
    HMUIImage *image = box->getTextImage();
    if (!image)
        return -1;
    int left, right;
    // A box at x 985 with an image 200 wide gets a right inset of 985 + 200 - 990 = 195, so 5
    // columns show; at x -30 the left inset is 30.
    TickerStripInsets(box->x, image->getWidth(), &left, &right);
    return image->crop(left, 0, right, 0);
}

static void EndLine(int i)
{
    lineActive[i] = false;
    lineId[i] = 0;
    line[i]->setHidden(1);
}

static void StartNextLine()
{
    // Equal indexes mean either an empty ring or a full one; the busy flag tells which.
    if (readIndex == writeIndex && !slotBusy[readIndex])
        return;
    int freeLine = -1;
    for (int i = 0; i < TICKER_LINES; i++) {
        if (!lineActive[i]) {
            freeLine = i;
            continue;
        }
        HMUIImage *image = line[i]->getTextImage();
        if (!image)
            continue;
        int right = line[i]->x + image->getWidth();
        // The next text starts at 985, so it waits until a chunk inside a message ends at 985 or
        // less, and a message's last chunk at 965 or less, which leaves a wider gap between
        // messages.
        if (right > TICKER_STRIP - (lineLast[i] ? 25 : 5))
            return;   // the strip's entry is still taken
    }
    if (freeLine < 0 || !slotBusy[readIndex])
        return;
    // A cancelled slot is freed without being shown, one for each call; the next call looks at the
    // slot after it.
    if (slotId[readIndex] == -1) {
        slotBusy[readIndex] = 0;
        slotId[readIndex] = 0;
        readIndex = (readIndex + 1) % TICKER_SLOTS;
        return;
    }
    HMUITextBox *box = line[freeLine];
    box->setText(slotText[readIndex]);
    lineId[freeLine] = slotId[readIndex];
    lineLast[freeLine] = slotLast[readIndex];
    slotBusy[readIndex] = 0;
    slotId[readIndex] = 0;
    readIndex = (readIndex + 1) % TICKER_SLOTS;
    box->setPosition(TICKER_ENTRY, box->y);
    // The insets depend on the new text's image and on x, so this follows setText and setPosition,
    // and the box is shown only afterwards.
    CropToStrip(box);
    lineActive[freeLine] = true;
    box->setHidden(0);
    ScreenTrace("ticker line %d id %d \"%s\"", freeLine, lineId[freeLine], box->getText() ? box->getText() : "");
}

int TickerPost(const char *text, int id)
{
    // nothing to post on before the ticker's lines are built
    if (!screensBuilt || !uiEnabled || !line[0])
        return 0;
    if (!text)
        text = "";
    if (slotBusy[writeIndex])
        return -1;
    HMUIFont *font = line[0]->font;
    // Without a font the count stays 1, which keeps the chunk loop further down, where font is
    // used, out of reach.
    int lines = font ? font->countLines(text, tickerWrapWidth) : 1;
    if (lines < 1)
        lines = 1;
    // a message of more chunks than the ring holds keeps its first five
    if (lines > TICKER_SLOTS)
        lines = TICKER_SLOTS;
    if (lines == 1) {
        snprintf(slotText[writeIndex], TICKER_CHUNK, "%s", text);
        // one line: a break inside it would end the line box's text early
        for (char *p = slotText[writeIndex]; *p; p++)
            if (*p == '\n' || *p == '\r')
                *p = ' ';
        slotLast[writeIndex] = true;
        slotBusy[writeIndex] = 1;
        slotId[writeIndex] = id > 0 ? id : NewMessageId();
        int given = slotId[writeIndex];
        writeIndex = (writeIndex + 1) % TICKER_SLOTS;
        StartNextLine();
        return given;
    }
    // Busy slots form one run from readIndex, so if the last slot needed is free, those before it
    // are too. With writeIndex 3 and 3 chunks that is slot (3 + 3 - 1) % 5 = 0.
    if (slotBusy[(writeIndex + lines - 1) % TICKER_SLOTS])
        return id;
    int messageId = id > 0 ? id : NewMessageId();
    const char *rest = text;
    for (int n = 1; n <= lines; n++) {
        char chunk[4096];
        int copied = font->copyLine(rest, chunk, tickerWrapWidth);
        snprintf(slotText[writeIndex], TICKER_CHUNK, "%.127s", chunk);
        slotLast[writeIndex] = n == lines;
        slotId[writeIndex] = messageId;
        slotBusy[writeIndex] = 1;
        writeIndex = (writeIndex + 1) % TICKER_SLOTS;
        rest += copied;
        // the break that ended the chunk is not part of the next one
        if (*rest == '\r')
            rest++;
        if (*rest == '\n')
            rest++;
        while (*rest == ' ')
            rest++;
        if (!*rest || (n < lines && slotBusy[writeIndex]))
            break;
    }
    StartNextLine();
    return messageId;
}

int TickerPostText(const char *text)
{
    RecordCall("TickerPostText");
    return TickerPost(text, -1);
}

// Waiting chunks are marked -1 for StartNextLine to drop. With hideNow the boxes on the strip are
// hidden but stay active: they crawl on, keep their room at the entry and still count in
// TickerMessageShown until they leave.
void TickerCancel(int id, bool hideNow)
{
    if (!screensBuilt)
        return;
    for (int s = 0; s < TICKER_SLOTS; s++)
        if (slotBusy[s] && slotId[s] == id)
            slotId[s] = -1;
    if (hideNow)
        for (int i = 0; i < TICKER_LINES; i++)
            if (lineActive[i] && lineId[i] == id)
                line[i]->setHidden(1);
}

bool TickerMessageShown(int id)
{
    if (!screensBuilt)
        return false;
    for (int i = 0; i < TICKER_LINES; i++)
        if (lineActive[i] && lineId[i] == id)
            return true;
    return false;
}

bool TickerMessageWaiting(int id)
{
    if (TickerMessageShown(id))
        return true;
    if (!screensBuilt)
        return false;
    for (int s = 0; s < TICKER_SLOTS; s++)
        if (slotBusy[s] && slotId[s] == id)
            return true;
    return false;
}

void TickerUpdate()
{
    if (!screensBuilt)
        return;
    // one step a frame, whoever calls
    uint64_t frame = gfxFramesPresented();
    if (frame != 0 && frame == lastStepFrame)
        return;
    lastStepFrame = frame;
    bool pausedStill = GameIsPaused() && currentScreen != SCREEN_MESSAGE && !gameOver;
    if (pausedStill || currentScreen > SCREEN_OFFICE || currentScreen < SCREEN_MESSAGE ||
        (modalDialogOpen && currentScreen != SCREEN_MESSAGE) || javaDialogOpen)
        return;
    int step = 2;
    bool clockRead = false;
    for (int i = 0; i < TICKER_LINES; i++) {
        if (!lineActive[i])
            continue;
        if (!clockRead) {
            clockRead = true;
            uint32_t now = PlatGetTicks();
            if (lastTickTime != 0) {
                uint32_t dt = now - lastTickTime;
                // The step follows the time since the last move, 16 ms giving 2, and stops at 4 so
                // that a long pause does not make the text jump. The unsigned difference stays
                // right when the tick counter wraps.
                step = dt < 10 ? 1 : dt < 20 ? 2 : dt < 30 ? 3 : 4;
            }
            lastTickTime = now;
        }
        HMUITextBox *box = line[i];
        box->setPosition(box->x - step, box->y);
        HMUIImage *image = box->getTextImage();
        int cropped = CropToStrip(box);
        if (!image || box->x + image->getWidth() < 0 || cropped < 0)
            EndLine(i);
    }
    StartNextLine();
}

// nextMessageId runs on, so ids given out before the reset do not come back at once. The "last"
// flags may stay as they are, being read only for busy slots and active lines.
void ResetTicker()
{
    if (!screensBuilt)
        return;
    for (int i = 0; i < TICKER_LINES; i++) {
        lineActive[i] = false;
        lineId[i] = 0;
        line[i]->setHidden(1);
    }
    for (int s = 0; s < TICKER_SLOTS; s++) {
        slotBusy[s] = 0;
        slotId[s] = 0;
    }
    writeIndex = readIndex = 0;
}

void BuildTicker()
{
    HMUIWindow *window = ScreenBuild(&ticker);
    window->setDepth(2);
    window->show();
    for (int i = 0; i < TICKER_LINES; i++) {
        // ScreenBuild fills widgets in the order of kRows, so line i is the control of row i; the
        // cast relies on those rows being text boxes.
        line[i] = (HMUITextBox *)ticker.widgets[i];
        lineActive[i] = false;
        lineId[i] = 0;
        lineLast[i] = false;
        line[i]->setHidden(1);
        line[i]->setColour(0xFFFFFF22);
        line[i]->setAlignment(2);
    }
    for (int s = 0; s < TICKER_SLOTS; s++) {
        slotBusy[s] = 0;
        slotId[s] = 0;
        slotLast[s] = false;
    }
    writeIndex = readIndex = 0;
    nextMessageId = 0;
    lastTickTime = 0;
    tickerWrapWidth = line[0]->getWidth() - 1;
    if (tickerWrapWidth < 1)
        tickerWrapWidth = 1;
}
