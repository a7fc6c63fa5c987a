// Engine lists, frame timers on the virtual clock, the colour blend and the
// random numbers; no call of the C library's generator anywhere in src/.
#include <gtest/gtest.h>

#include <dirent.h>
#include <regex>

#include "engine_support.h"
#include "platform/game_rand.h"
#include "platform/plat_msgqueue.h"

using namespace enginetest;

// Laps are exact here because the clock moves only when PlatClockIdleStep is called. The steps
// build on each other, since the timer carries its accumulated time and lap count from one lap to
// the next.
TEST(FrameTimer, LapsOnTheVirtualClock)
{
    MemoryOnce();
    PlatClockReset(10);
    gfxResetTimers();
    float instant = -1, ms = -1, average = -1;
    EXPECT_FALSE(gfxTimerStart(5));
    EXPECT_FALSE(gfxTimerLap(5, &instant, &ms, &average));
    ASSERT_TRUE(gfxTimerStart(0));
    // a lap of no time: no rate
    ASSERT_TRUE(gfxTimerLap(0, &instant, &ms, &average));
    EXPECT_EQ(ms, 0.0f);
    EXPECT_EQ(instant, 0.0f);
    EXPECT_EQ(average, 60.0f);
    // The last step's average shows that the update at 260 ms restarted the sums: one lap over
    // 1000 ms gives 1, with none of the earlier five laps counted.
    struct Step {
        int idleSteps;     // 10 ms each
        float lapMs, instant, average;
    } steps[] = {
        {5, 50, 20, 60},       // 50 ms accumulated
        {10, 100, 10, 60},     // 150
        {10, 100, 10, 60},     // 250: not above 250 yet
        {1, 10, 100, 5 * 1000.0f / 260},   // 260 ms over 5 laps (the 0 ms one too): the rate updates
        {500, 1000, 1, 1000.0f / 1000},    // a 5 s lap counts as 1000 ms
    };
    for (const Step &s : steps) {
        for (int i = 0; i < s.idleSteps; i++)
            PlatClockIdleStep();
        ASSERT_TRUE(gfxTimerLap(0, &instant, &ms, &average));
        EXPECT_NEAR(ms, s.lapMs, 1e-3) << s.idleSteps;
        EXPECT_NEAR(instant, s.instant, 1e-3) << s.idleSteps;
        EXPECT_NEAR(average, s.average, 1e-3) << s.idleSteps;
    }
    // The capped length is what is kept: 1000 ms, although the clock moved on by 5000.
    EXPECT_EQ(gfxLastFrameMs(), 1000.0f);
    // a timer never started is not ready
    EXPECT_FALSE(gfxTimerLap(4, &instant, &ms, &average));
    // The clock is shared by the whole process, so it is put back to zero for whatever runs next.
    PlatClockReset(0);
}

TEST(EngineLists, PushRemoveAndFree)
{
    MemoryOnce();
    // The link must come first, because the list hands out link pointers that are cast to the
    // whole record.
    struct Rec {
        gfxListLink link;
        int value;
    };
    gfxListLink *head = nullptr;
    for (int i = 1; i <= 3; i++) {
        // The size passed is that of the data after the link, not of the whole record.
        ASSERT_TRUE(gfxListPush(&head, sizeof(int)));
        Rec *r = (Rec *)head;
        EXPECT_EQ(r->value, 0);   // zero-filled
        r->value = i;
    }
    // newest first: 3, 2, 1
    EXPECT_EQ(((Rec *)head)->value, 3);
    gfxListLink *middle = head->next;
    EXPECT_TRUE(gfxListRemove(&head, middle));
    EXPECT_EQ(((Rec *)head->next)->value, 1);
    // A link that was never pushed is refused, both while the list has records and once it is
    // empty.
    gfxListLink stranger = {nullptr};
    EXPECT_FALSE(gfxListRemove(&head, &stranger));
    EXPECT_TRUE(gfxListFree(&head));
    EXPECT_EQ(head, nullptr);
    EXPECT_FALSE(gfxListFree(&head));
    EXPECT_FALSE(gfxListRemove(&head, &stranger));
}

TEST(EngineUtilities, LerpAndRandomNumbers)
{
    uint32_t out;
    // The weight belongs to the first colour: 1 gives it whole, 0 gives the second.
    gfxLerpColour(&out, 0x11223344, 0xAABBCCDD, 1.0f);
    EXPECT_EQ(out, 0x11223344u);
    gfxLerpColour(&out, 0x11223344, 0xAABBCCDD, 0.0f);
    EXPECT_EQ(out, 0xAABBCCDDu);
    // Each channel is blended by itself and its fraction dropped: 255 * 0.5 = 127.5 becomes 0x7F,
    // and 0x80 * 0.5 is 0x40.
    gfxLerpColour(&out, 0xFF000000, 0x00FF80FF, 0.5f);
    EXPECT_EQ(out >> 24, 0x7Fu);
    EXPECT_EQ((out >> 16) & 0xFF, 0x7Fu);
    EXPECT_EQ((out >> 8) & 0xFF, 0x40u);
    EXPECT_EQ(out & 0xFF, 0x7Fu);

    ovSrand(1234);
    int next = ovRand();
    // Seeding again replays the sequence, so an equal next number proves that the call between
    // took none.
    ovSrand(1234);
    EXPECT_EQ(gfxRandomInt(0), 0);   // draws nothing
    EXPECT_EQ(ovRand(), next);
    ovSrand(1234);
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(gfxRandomInt(1), 0);
    ovSrand(99);
    int draw = ovRand();
    ovSrand(99);
    EXPECT_FLOAT_EQ(gfxRandomFloat(2.0f), draw / 32767.0f * 2.0f);
    EXPECT_FALSE(gfxReturnFalse());
}

namespace {
// Adds to the list without clearing it, which lets the recursion share one vector. A folder that
// cannot be opened adds nothing.
void SourcesUnder(const std::string &dir, std::vector<std::string> &out)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = dir + "/" + name;
        if (e->d_type == DT_DIR)
            SourcesUnder(path, out);
        else if (name.size() > 2 && (name.rfind(".cpp") == name.size() - 4 || name.rfind(".h") == name.size() - 2))
            out.push_back(path);
    }
    closedir(d);
}
} // namespace

TEST(NoLibcRand, NothingUnderSrcCallsTheCLibraryGenerator)
{
    std::vector<std::string> files;
    SourcesUnder(std::string(OV_SOURCE_DIR) + "/src", files);
    // Without this floor a wrong source path would give an empty list and the test would pass
    // having read nothing.
    ASSERT_GT(files.size(), 50u);
    // The character before the name keeps longer names and members out: in ovSrand( the "rand"
    // follows a letter, and x.rand( follows a dot. The optional std:: still lets std::rand( match.
    std::regex call("(^|[^A-Za-z0-9_.>:])(std::)?(s?rand|random|srandom|drand48|lrand48)\\s*\\(");
    for (const std::string &f : files) {
        std::istringstream in(ovtest::ReadFile(f));
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            n++;
            // Text after the first // is dropped so that a comment may name these functions; with
            // no // the whole line is kept.
            std::string code = line.substr(0, line.find("//"));
            EXPECT_FALSE(std::regex_search(code, call)) << f << ":" << n << ": " << line;
        }
    }
}
