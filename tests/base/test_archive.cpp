/*
 * Packs small files with the built packer, loads them back through the resource manager, and
 * checks which damaged archives are refused at opening and which only at loading. Directory
 * decodes an archive's tables without the reader under test, so the tests can inspect what the
 * packer wrote and know which bytes to alter. The manager's state is shared by the whole process,
 * so the fixture shuts it down before and after each of its tests. Fatal stops run in child
 * processes, which leave a crash report to compare.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "base_support.h"
#include "base/explode.h"
#include "base/reshrf.h"
#include "base/resloose.h"
#include "base/resource.h"
#include "base/fatal.h"

using basetest::ExpectFatal;

namespace {

const std::string PACK = OV_BINARY_DIR "/tools/hrfpack";

// Built from single bytes, so neither the host's byte order nor the alignment of the position
// matters. Going through unsigned char keeps bytes from 0x80 up from being sign-extended. The
// caller makes sure that four bytes exist at the position.
uint32_t Get32(const std::string &s, size_t at)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s.data()) + at;
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// The inverse of Get32: 3 is stored as 03 00 00 00. It overwrites in place and never lengthens the
// string, so the four bytes must already be there.
void Put32(std::string &s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + i] = (char)(v >> (8 * i));
}

struct DirEntry {
    std::string name;
    // Kept so that a mutation can patch one field of the entry, for instance its unpacked size at
    // this position + 264.
    size_t at;   // position of the entry in the file
    uint32_t offset, stored, unpacked;
    uint16_t method;
};

// The last 16 bytes are four little-endian words: bucket count, entry count, the shared buffer's
// size and the directory's offset. Entries are 276 bytes apart, so the third starts 552 bytes into
// the directory. Nothing is range-checked here, so pass only archives fresh from the packer.
std::vector<DirEntry> Directory(const std::string &archive)
{
    std::vector<DirEntry> out;
    size_t t = archive.size() - 16;
    uint32_t n = Get32(archive, t + 4), dir = Get32(archive, t + 12);
    for (uint32_t i = 0; i < n; i++) {
        DirEntry e;
        e.at = dir + (size_t)i * 276;
        // The name field is 256 bytes padded with zeros; the assignment stops at the first zero.
        e.name = archive.c_str() + e.at;
        e.offset = Get32(archive, e.at + 256);
        e.stored = Get32(archive, e.at + 260);
        e.unpacked = Get32(archive, e.at + 264);
        e.method = (uint16_t)((unsigned char)archive[e.at + 268] | ((unsigned char)archive[e.at + 269] << 8));
        out.push_back(e);
    }
    return out;
}

std::string Lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    for (char &c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        basetest::EnsurePools();
        // A second resInit without a shutdown between is fatal, so whatever an earlier test left
        // open is dropped first.
        resShutdown();
        // A failed assertion in SetUp keeps the test body from running, so a missing packer is
        // reported once, here, and not as a string of odd failures.
        ASSERT_TRUE(ovtest::FileExists(PACK)) << "the packer is built with the tools";
    }
    void TearDown() override { resShutdown(); }

    // Opens path as the manager's archive.
    int Open(const std::string &path) { return resInit(path.c_str(), HM_RES_HRF_DIRECTORY); }

    // The bytes are copied out and the manager's buffer is given back before returning. A failed
    // load returns an empty string, but so does an entry of zero bytes: only the result tells them
    // apart.
    std::string Load(const std::string &name, int *result)
    {
        void *buffer = nullptr;
        uint32_t size = 0;
        *result = resLoad(&buffer, &size, name.c_str());
        if (!*result)
            return std::string();
        std::string data(static_cast<char *>(buffer), size);
        resFree(buffer);
        return data;
    }
};

TEST(Explode, WidelyQuotedExampleStream)
{
    // By hand: 00 plain literals, 04 = 1024-byte window; then the bits give
    // literal 'A', literal 'I', a copy of 11 bytes from distance 2 (length
    // code 11011 inverted + extra bit 1; distance code 00 inverted + low bits
    // 0001), and the end code (1111111 inverted + extra 255 = 519).
    const uint8_t stream[] = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
    uint8_t out[32];
    uint32_t produced = 0;
    EXPECT_EQ(explodeBuffer(stream, sizeof stream, out, sizeof out, &produced), EXPLODE_OK);
    // Two literals and a copy of 11 make 13 bytes. The copy's distance of 2 is shorter than its
    // length, so it reads bytes it has just written, and "AI" repeats itself.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(out), produced), "AIAIAIAIAIAIA");
    // One byte less room: the decoder stops instead of writing past it.
    uint8_t tight[12 + 4];
    // The decoder is told of 12 bytes while the array has 16; the filler in byte 12 shows whether
    // it wrote beyond its limit.
    memset(tight, 0xEE, sizeof tight);
    EXPECT_EQ(explodeBuffer(stream, sizeof stream, tight, 12, &produced), EXPLODE_OUTPUT_REFUSED);
    EXPECT_LE(produced, 12u);
    EXPECT_EQ(tight[12], 0xEE);
    // Cut short, bad header, a copy from before the start.
    EXPECT_EQ(explodeBuffer(stream, 6, out, sizeof out, &produced), EXPLODE_TRUNCATED);
    // The first byte selects the literal mode, and 2 is neither plain (0) nor coded (1).
    const uint8_t badHeader[] = {0x02, 0x04, 0x00};
    EXPECT_EQ(explodeBuffer(badHeader, 3, out, sizeof out, &produced), EXPLODE_BAD_HEADER);
    // The second byte is the window code, where 4, 5 and 6 are valid; 7 is the first value above
    // them.
    const uint8_t badDict[] = {0x00, 0x07, 0x00};
    EXPECT_EQ(explodeBuffer(badDict, 3, out, sizeof out, &produced), EXPLODE_BAD_HEADER);
    // Bits are taken from the low end, so 0x83 in place of 0x82 makes the first symbol a copy
    // while the output is still empty. Only failure is required, not a particular error code.
    const uint8_t farBack[] = {0x00, 0x04, 0x83, 0x24, 0x25, 0x8f, 0x80, 0x7f};   // first literal's flag flipped
    EXPECT_NE(explodeBuffer(farBack, sizeof farBack, out, sizeof out, &produced), EXPLODE_OK);
}

struct SourceFile {
    std::string name;   // as packed
    std::string data;
};

// Each file is a case of its own: one byte, no bytes, compressible text under a mixed-case name,
// data far larger than a window, and noise that does not compress. The caller gets the contents
// back to compare with what the archive returns.
std::vector<SourceFile> MakeSources(const std::string &dir)
{
    std::vector<SourceFile> files;
    files.push_back({"one.bin", "Z"});
    files.push_back({"empty.txt", ""});
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "The guard checks the badge of user " + std::to_string(i % 17) + " at the server room door.\n";
    files.push_back({"Notes.TXT", text});
    std::string repetitive;
    // 6000 rows of 37 characters and 70000 zero bytes make 292000 bytes, many times the largest
    // window of 4096, and the zeros show that contents are not handled as C strings.
    for (int i = 0; i < 6000; i++)
        repetitive += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
    repetitive += std::string(70000, '\0');
    files.push_back({"big.dat", repetitive});
    std::string noise;
    // A fixed seed gives the same noise in each run. The unsigned product wraps modulo 2^32, and
    // bits 16 to 23 are used because the low bits of such a generator repeat after short periods.
    uint32_t x = 12345;
    for (int i = 0; i < 20000; i++) {
        x = x * 214013u + 2531011u;
        noise += (char)(x >> 16);
    }
    files.push_back({"noise.raw", noise});
    for (const SourceFile &f : files)
        ovtest::WriteFile(dir + "/" + f.name, f.data);
    return files;
}

TEST_F(ArchiveTest, RoundTripThroughThePackerInEveryMode)
{
    std::string dir = ovtest::MakeTempDir("pack");
    std::vector<SourceFile> files = MakeSources(dir);
    std::string list;
    for (const SourceFile &f : files)
        list += " " + f.name;

    struct Mode {
        const char *options;
        // The int fields are compared with the entry's method and with the first two bytes of its
        // imploded data.
        int method, literal, dict;   // expected method and stream header (-1: any)
    };
    // Covers stored entries, both literal modes with each of the three window sizes, and last the
    // packer's own choice, for which no options are given.
    const Mode modes[] = {
        {"-m stored", 0, -1, -1},
        {"-m implode -l 0 -d 4", 1, 0, 4}, {"-m implode -l 0 -d 5", 1, 0, 5}, {"-m implode -l 0 -d 6", 1, 0, 6},
        {"-m implode -l 1 -d 4", 1, 1, 4}, {"-m implode -l 1 -d 5", 1, 1, 5}, {"-m implode -l 1 -d 6", 1, 1, 6},
        {"", -1, -1, -1},
    };
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.options);
        ovtest::RunResult r = ovtest::RunCommand(dir, PACK + " -o test.HRF " + m.options + list);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        std::string archive = ovtest::ReadFile(dir + "/test.HRF");
        std::vector<DirEntry> entries = Directory(archive);
        ASSERT_EQ(entries.size(), files.size());
        uint32_t buckets = Get32(archive, archive.size() - 16);
        EXPECT_EQ(buckets, 5u);   // the smallest prime not below 5 entries
        for (const DirEntry &e : entries) {
            // The packer stores names in upper case whatever their case on disk, so each name must
            // equal its own upper-case form.
            EXPECT_EQ(e.name, [&] { std::string u = e.name; for (char &c : u) c = (char)toupper(c); return u; }());
            if (m.method >= 0) {
                EXPECT_EQ(e.method, m.method) << e.name;
            }
            // Only imploded data begins with the two header bytes, so the method is tested before
            // they are read. In the implode modes this includes empty.txt, whose stream has a
            // header even without contents.
            if (e.method == 1 && m.literal >= 0) {
                EXPECT_EQ(archive[e.offset], (char)m.literal) << e.name;
                EXPECT_EQ(archive[e.offset + 1], (char)m.dict) << e.name;
            }
        }
        if (m.method < 0) {
            // Chosen per file: the text shrinks, the noise does not.
            for (const DirEntry &e : entries) {
                // Names are compared as stored, in upper case. The two tiny files carry no
                // expectation here.
                if (e.name == "NOTES.TXT" || e.name == "BIG.DAT") {
                    EXPECT_EQ(e.method, 1) << e.name;
                }
                if (e.name == "NOISE.RAW") {
                    EXPECT_EQ(e.method, 0);
                }
            }
        }

        ASSERT_EQ(Open(dir + "/test.HRF"), 1);
        for (const SourceFile &f : files) {
            // Both spellings must find the entry, which shows that the lookup ignores case.
            for (const std::string &asked : {Lower(f.name), f.name}) {
                int ok = 0;
                std::string got = Load(asked, &ok);
                EXPECT_EQ(ok, 1) << asked;
                // Compared as a plain bool so that a mismatch prints the two sizes and not up to
                // 292000 bytes of contents.
                EXPECT_TRUE(got == f.data) << asked << ": " << got.size() << " of " << f.data.size() << " bytes";
            }
        }
        // The next mode opens an archive again, which would be fatal with this one still loaded.
        resShutdown();
    }
}

TEST_F(ArchiveTest, AbsentNameLeavesOutputsUntouched)
{
    std::string dir = ovtest::MakeTempDir("absent");
    ovtest::WriteFile(dir + "/a.txt", "alpha");
    ASSERT_EQ(ovtest::RunCommand(dir, PACK + " -o t.HRF a.txt").exitCode, 0);
    ASSERT_EQ(Open(dir + "/t.HRF"), 1);
    // Recognisable values stand in both outputs: a failed lookup must neither write to them nor
    // clear them.
    void *buffer = reinterpret_cast<void *>(0x1234);
    uint32_t size = 77;
    EXPECT_EQ(resLoad(&buffer, &size, "b.txt"), 0);
    // 300 characters cannot fit the 256-byte name field, so such a name must simply be reported as
    // absent.
    EXPECT_EQ(resLoad(&buffer, &size, std::string(300, 'A').c_str()), 0);
    EXPECT_EQ(buffer, reinterpret_cast<void *>(0x1234));
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(hrfEntrySize(&size, "b.txt"), 0);
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(hrfEntrySize(&size, "A.txt"), 1);
    // The size reported is the unpacked one: "alpha" has 5 bytes.
    EXPECT_EQ(size, 5u);
}

// A packed archive with one stored and one imploded entry, and a mutation.
struct Damage {
    const char *what;
    // The entries describe the intact archive, so their positions hold only until the mutation
    // changes the length.
    void (*apply)(std::string &archive, const std::vector<DirEntry> &entries);
    int opens;       // hrfOpen's answer afterwards
    int loadsText;   // resLoad of the imploded entry, when it opens
};

// Entry 0 is the stored a.txt and entry 1 the imploded b.txt. Counted from the end, the trailer
// words are at 16 (buckets), 12 (entries), 8 (shared buffer) and 4 (directory offset). Rows ending
// in 0, 0 contradict the file's own tables and are refused at opening. Rows ending in 1, 0 look
// consistent there, and the damage shows only when the entry is decoded.
const Damage damages[] = {
    {"intact", [](std::string &, const std::vector<DirEntry> &) {}, 1, 1},
    {"shorter than a trailer", [](std::string &a, const std::vector<DirEntry> &) { a.resize(10); }, 0, 0},
    {"empty file", [](std::string &a, const std::vector<DirEntry> &) { a.clear(); }, 0, 0},
    {"last three bytes cut off", [](std::string &a, const std::vector<DirEntry> &) { a.resize(a.size() - 3); }, 0, 0},
    // Cut inside the zero padding of a name: the last 16 bytes read as an
    // empty trailer, which must not pass for an empty archive.
    {"cut in the middle", [](std::string &a, const std::vector<DirEntry> &) { a.resize(a.size() / 2); }, 0, 0},
    {"cut in the data", [](std::string &a, const std::vector<DirEntry> &) { a.resize(a.size() / 5); }, 0, 0},
    {"bytes appended", [](std::string &a, const std::vector<DirEntry> &) { a += std::string(16, '\0'); }, 0, 0},
    {"last entry's data cut short",
     [](std::string &a, const std::vector<DirEntry> &e) { Put32(a, e.back().at + 260, e.back().stored + 5000); }, 0, 0},
    {"data offset past the end",
     [](std::string &a, const std::vector<DirEntry> &e) { Put32(a, e[0].at + 256, 0xFFFFFFF0u); }, 0, 0},
    {"name not terminated",
     [](std::string &a, const std::vector<DirEntry> &e) { memset(&a[e[0].at], 'A', 256); }, 0, 0},
    {"stored entry claims more bytes",
     [](std::string &a, const std::vector<DirEntry> &e) { Put32(a, e[0].at + 264, e[0].stored + 100); }, 0, 0},
    {"stored size above the shared buffer",
     [](std::string &a, const std::vector<DirEntry> &) { Put32(a, a.size() - 8, 3); }, 0, 0},
    {"directory outside the file",
     [](std::string &a, const std::vector<DirEntry> &) { Put32(a, a.size() - 4, (uint32_t)a.size()); }, 0, 0},
    {"huge entry count", [](std::string &a, const std::vector<DirEntry> &) { Put32(a, a.size() - 12, 0x7FFFFFFF); }, 0, 0},
    {"huge bucket count", [](std::string &a, const std::vector<DirEntry> &) { Put32(a, a.size() - 16, 0xFFFFFFFF); }, 0, 0},
    {"impossible unpacked size",
     [](std::string &a, const std::vector<DirEntry> &e) { Put32(a, e[1].at + 264, 0xFFFFFFF0u); }, 0, 0},
    {"imploded entry claims fewer bytes",
     [](std::string &a, const std::vector<DirEntry> &e) { Put32(a, e[1].at + 264, e[1].unpacked - 100); }, 1, 0},
    {"imploded entry claims more bytes",
     [](std::string &a, const std::vector<DirEntry> &e) { Put32(a, e[1].at + 264, e[1].unpacked + 1); }, 1, 0},
    {"imploded data scrambled",
     [](std::string &a, const std::vector<DirEntry> &e) {
         // Starting at 2 spares the header, so the failure has to come from the data. Each byte
         // touched really changes, because 6b + 13 is odd and so never 0 modulo 256; for example
         // 65 becomes 468, kept as 212.
         for (uint32_t i = 2; i < e[1].stored; i += 3)
             a[e[1].offset + i] = (char)(a[e[1].offset + i] * 7 + 13);
     }, 1, 0},
    {"imploded header damaged",
     [](std::string &a, const std::vector<DirEntry> &e) { a[e[1].offset + 1] = 9; }, 1, 0},
};

TEST_F(ArchiveTest, DamagedArchivesFailCleanly)
{
    std::string dir = ovtest::MakeTempDir("damage");
    std::string text;
    for (int i = 0; i < 200; i++)
        text += "line " + std::to_string(i % 10) + " of the layout\n";
    ovtest::WriteFile(dir + "/a.txt", "stored bytes");
    ovtest::WriteFile(dir + "/b.txt", text);
    // Each -m applies to the files named after it, which gives one entry of either method; the
    // assertions below confirm it before the mutations rely on it.
    ASSERT_EQ(ovtest::RunCommand(dir, PACK + " -o good.HRF -m stored a.txt -m implode b.txt").exitCode, 0);
    std::string good = ovtest::ReadFile(dir + "/good.HRF");
    std::vector<DirEntry> entries = Directory(good);
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_EQ(entries[1].method, 1);
    // This selects the archive back end for resLoad. The loop can then swap archives with hrfOpen
    // and hrfClose alone, without a second resInit, which would be fatal.
    ASSERT_EQ(Open(dir + "/none.HRF"), 0);   // no file: 0, the manager is still set up

    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        // Each row starts from a fresh copy, so damage never adds up and the entries read from the
        // good archive stay valid.
        std::string damaged = good;
        d.apply(damaged, entries);
        std::string path = dir + "/damaged.HRF";
        ovtest::WriteFile(path, damaged);
        int opened = hrfOpen(path.c_str());
        ASSERT_EQ(opened, d.opens);
        int ok = -1;
        std::string data = Load("b.txt", &ok);
        // After a refused opening the load must fail as well, which shows that nothing of the
        // rejected archive, or of the one before it, is still in use.
        EXPECT_EQ(ok, opened ? d.loadsText : 0);
        if (ok) {
            EXPECT_EQ(data, text);
        }
        hrfClose();
    }
}

// What start-up does with the archive.
void StartUpOpen()
{
    if (resInit("demo.HRF", HM_RES_HRF_DIRECTORY) != 1)
        FatalError("could not open resource demo.hrf", "", 0);
    // The success path must end the process too: a death test fails when its statement returns.
    exit(0);
}

TEST_F(ArchiveTest, StartUpStopsOnAMissingOrDamagedArchive)
{
    std::string dir = ovtest::MakeTempDir("startup");
    ovtest::WriteFile(dir + "/a.txt", "alpha");
    ASSERT_EQ(ovtest::RunCommand(dir, PACK + " -o good.HRF a.txt").exitCode, 0);
    std::string good = ovtest::ReadFile(dir + "/good.HRF");
    char old[4096];
    // The start-up code opens a relative name, so the test has to change the directory of the
    // whole process. The old one is kept here and restored at the end for the tests that follow.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const char *state : {"missing", "truncated", "cut in half", "lower-case name", "good"}) {
        SCOPED_TRACE(state);
        // Clears what the previous state left. The crash report is appended to, so an old one
        // could satisfy the check below. A file that is not there makes unlink fail harmlessly.
        unlink("demo.HRF");
        unlink("demo.hrf");
        unlink("crash.txt");
        std::string s = state;
        if (s == "truncated")
            ovtest::WriteFile("demo.HRF", good.substr(0, good.size() - 3));
        else if (s == "cut in half")
            ovtest::WriteFile("demo.HRF", good.substr(0, good.size() / 2));
        else if (s == "lower-case name")
            ovtest::WriteFile("demo.hrf", good);   // the name must match exactly
        else if (s == "good")
            ovtest::WriteFile("demo.HRF", good);
        if (s == "good") {
            EXPECT_EXIT(StartUpOpen(), ::testing::ExitedWithCode(0), "");
            continue;
        }
        EXPECT_EXIT(
            {
                SetOutputDir("");
                StartUpOpen();
            },
            ::testing::ExitedWithCode(255), "");
        std::string crash = ovtest::ReadFile("crash.txt");
        EXPECT_NE(crash.find("   Line: 0\n   Error: could not open resource demo.hrf\n"), std::string::npos) << crash;
    }
    ASSERT_EQ(chdir(old), 0);
}

TEST_F(ArchiveTest, TheGameStopsWithoutASoundArchive)
{
    const std::string game = OV_GAME_DIR "/ostravelle";
    // The game is a separate build target, so its absence skips the test and does not fail it.
    if (!ovtest::FileExists(game))
        GTEST_SKIP() << "the game is not built";
    std::string good = ovtest::ReadFile(OV_GAME_DIR "/demo.HRF");
    for (const char *state : {"missing", "cut in half"}) {
        SCOPED_TRACE(state);
        std::string dir = ovtest::MakeTempDir("game");
        // Each state gets a directory with just these inputs; for "missing", the archive is the
        // one file held back.
        for (const char *f : {"inifile.txt", "mini.sdf", "prime.txt"})
            ovtest::WriteFile(dir + "/" + f, ovtest::ReadFile(std::string(OV_GAME_DIR "/") + f));
        if (std::string(state) == "cut in half")
            ovtest::WriteFile(dir + "/demo.HRF", good.substr(0, good.size() / 2));
        // The process id keeps the instance names of test runs going on at the same time apart.
        std::string instance = "ovbasetest" + std::to_string(getpid());
        ovtest::RunResult r = ovtest::RunCommand(
            dir, "OV_INSTANCE_NAME=" + instance + " OV_CLOCK_STEP_MS=10 timeout 60 '" + game + "'");
        // A game that fails to stop is ended by timeout after 60 seconds with exit code 124, so a
        // hang fails here too.
        EXPECT_EQ(r.exitCode, 255) << r.out;
        std::string crash = ovtest::ReadFile(dir + "/crash.txt");
        EXPECT_NE(crash.find("   Line: 0\n   Error: could not open resource demo.hrf\n"), std::string::npos)
            << crash;
    }
}

TEST_F(ArchiveTest, ManagerAndLooseBackEnd)
{
    // The double resInit happens in a child, so the manager in this process stays closed and the
    // resInit further down can still succeed.
    ExpectFatal([] {
        resInit("x", HM_RES_LOOSE_DIRECTORY);
        resInit("x", HM_RES_LOOSE_DIRECTORY);
    }, "_hmDirectoryLoaded == FALSE", "res", 111);
    ExpectFatal([] { resInit("x", 2); },
                "(resType == HM_RES_LOOSE_DIRECTORY) || (resType == HM_RES_HRF_DIRECTORY)", "res", 114);
    // The limit is strict, so a name of exactly the maximum length is refused as well.
    ExpectFatal([] { hrfOpen(std::string(255, 'a').c_str()); },
                "strlen(filename) < HM_MAX_ARCHIVE_LENGTH", "reshrf", 146);

    std::string dir = ovtest::MakeTempDir("loose");
    ovtest::WriteFile(dir + "/Layout.txt", "loose bytes");
    ovtest::WriteFile(dir + "/empty.txt", "");
    ASSERT_EQ(resInit(dir.c_str(), HM_RES_LOOSE_DIRECTORY), 1);
    uint32_t size = 0;
    // Asking for the size of a missing file just answers 0, while looseLoad of the same path below
    // is fatal.
    EXPECT_EQ(looseEntrySize(&size, (dir + "/nothing.txt").c_str()), 0);
    EXPECT_EQ(looseEntrySize(&size, (dir + "/Layout.txt").c_str()), 1);
    EXPECT_EQ(size, 11u);
    int ok = 0;
    EXPECT_EQ(Load(dir + "/Layout.txt", &ok), "loose bytes");
    EXPECT_EQ(ok, 1);
    // Zero-filled, so that the 11 bytes read are followed by a terminator for the string
    // comparison.
    char buffer[32] = {};
    EXPECT_EQ(looseRead(buffer, &size, (dir + "/Layout.txt").c_str()), 1);
    EXPECT_STREQ(buffer, "loose bytes");
    std::string missing = dir + "/nothing.txt";
    ExpectFatal([&] {
        void *b;
        uint32_t n;
        looseLoad(&b, &n, missing.c_str());
    }, "fp != NULL", "resloose", 54);
    std::string empty = dir + "/empty.txt";
    // The loose back end stops on an empty file, unlike the archive, where an entry of zero bytes
    // loads normally.
    ExpectFatal([&] {
        void *b;
        uint32_t n;
        looseLoad(&b, &n, empty.c_str());
    }, "size > 0", "resloose", 29);
}

TEST_F(ArchiveTest, TheBuiltGameArchiveOpens)
{
    std::string path = OV_GAME_DIR "/demo.HRF";
    // A missing archive is a failure here and not a reason to skip.
    ASSERT_TRUE(ovtest::FileExists(path));
    ASSERT_EQ(Open(path), 1);
    int ok = 0;
    std::string notice = Load("notice.txt", &ok);
    EXPECT_EQ(ok, 1);
    // Compared with the source tree's copy, so editing the notice without packing the archive
    // again fails the test.
    EXPECT_EQ(notice, ovtest::ReadFile(OV_SOURCE_DIR "/content/archive/notice.txt"));
}

} // namespace
