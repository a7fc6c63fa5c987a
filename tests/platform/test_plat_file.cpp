// Paths: joining, splitting on both separators, native form; files found
// without regard to case for reading; folders and the working directory.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/plat_file.h"
#include "test_support.h"

TEST(PlatPath, JoinTable)
{
    struct Row {
        const char *folder, *name, *want;
    } rows[] = {
        {"a", "b", "a/b"},       {"a/", "b", "a/b"},      {"a\\", "b", "a/b"},
        {"a", "/b", "a/b"},      {"a//", "\\b", "a/b"},   {"", "b", "b"},
        {"", "/b", "/b"},        {"/", "b", "/b"},        {"a", "", "a/"},
        {"a\\b", "c\\d", "a\\b/c\\d"},   // only the join changes; the rest is kept
        {"out/run", "crash.txt", "out/run/crash.txt"},
        {nullptr, "x", "x"},
    };
    for (const Row &r : rows) {
        char out[64];
        EXPECT_TRUE(PathJoin(out, sizeof out, r.folder, r.name)) << r.want;
        EXPECT_STREQ(out, r.want);
    }
    char small[4];
    EXPECT_FALSE(PathJoin(small, sizeof small, "abc", "d"));
    EXPECT_STREQ(small, "abc");
    EXPECT_FALSE(PathJoin(small, sizeof small, "", "abcd"));
    EXPECT_STREQ(small, "abc");
    EXPECT_TRUE(PathJoin(small, sizeof small, "a", "b"));
    EXPECT_FALSE(PathJoin(small, 0, "a", "b"));
}

TEST(PlatPath, SplitTable)
{
    struct Row {
        const char *path, *folder, *name;
    } rows[] = {
        {"a/b/c.txt", "a/b", "c.txt"}, {"a\\b\\c.txt", "a\\b", "c.txt"}, {"mixed/a\\b", "mixed/a", "b"},
        {"a\\b/c", "a\\b", "c"},       {"name", "", "name"},               {"/x", "/", "x"},
        {"dir/", "dir", ""},           {"", "", ""},
    };
    for (const Row &r : rows) {
        char folder[32], name[32];
        PathSplit(r.path, folder, sizeof folder, name, sizeof name);
        EXPECT_STREQ(folder, r.folder) << r.path;
        EXPECT_STREQ(name, r.name) << r.path;
    }
    char name[4];
    PathSplit("x/longname", nullptr, 0, name, sizeof name);
    EXPECT_STREQ(name, "lon");

    char native[32];
    EXPECT_TRUE(PathToNative(native, sizeof native, "game\\data\\x.sdf"));
    EXPECT_STREQ(native, "game/data/x.sdf");
    EXPECT_FALSE(PathToNative(native, 4, "game\\x"));
    EXPECT_STREQ(native, "gam");
}

TEST(PlatFile, ReadingFindsNamesWithoutRegardToCase)
{
    std::string dir = ovtest::MakeTempDir("file");
    ASSERT_TRUE(PlatMakeDir((dir + "/Data").c_str()));
    ASSERT_TRUE(PlatMakeDir((dir + "/Data/Sub").c_str()));
    ovtest::WriteFile(dir + "/Data/Sub/File.TXT", "hello");
    ovtest::WriteFile(dir + "/x.txt", "lower");
    ovtest::WriteFile(dir + "/X.TXT", "upper");

    auto readAll = [](const std::string &path) {
        FILE *f = PlatFileOpen(path.c_str(), "rb");
        if (!f)
            return std::string("<none>");
        char buf[64];
        size_t n = fread(buf, 1, sizeof buf, f);
        fclose(f);
        return std::string(buf, n);
    };
    EXPECT_EQ(readAll(dir + "/data\\sub\\file.txt"), "hello");
    EXPECT_EQ(readAll(dir + "\\DATA/SUB/FILE.txt"), "hello");
    EXPECT_EQ(readAll(dir + "/x.txt"), "lower");    // the exact name wins
    EXPECT_EQ(readAll(dir + "/X.TXT"), "upper");
    EXPECT_EQ(readAll(dir + "/X.txt"), "upper");    // else the first in byte order
    errno = 0;
    EXPECT_EQ(readAll(dir + "/data/nothing.txt"), "<none>");
    EXPECT_EQ(errno, ENOENT);

    EXPECT_TRUE(PlatFileExists((dir + "/data/SUB/file.txt").c_str()));
    EXPECT_TRUE(PlatFileExists((dir + "/DATA").c_str()));
    EXPECT_FALSE(PlatFileExists((dir + "/data/sub/other.txt").c_str()));
    char resolved[512];
    EXPECT_TRUE(PlatFileResolve(resolved, sizeof resolved, (dir + "\\data\\sub\\FILE.TXT").c_str()));
    EXPECT_EQ(std::string(resolved), dir + "/Data/Sub/File.TXT");

    // Writing uses the name as given: it makes a new file of that exact name.
    FILE *f = PlatFileOpen((dir + "/Data\\NEW.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("n", f);
    fclose(f);
    EXPECT_TRUE(ovtest::FileExists(dir + "/Data/NEW.txt"));
    EXPECT_EQ(PlatFileOpen((dir + "/data/other.txt").c_str(), "w"), nullptr);
}

TEST(PlatFile, FoldersAndWorkingDirectory)
{
    std::string dir = ovtest::MakeTempDir("dirs");
    std::string sub = dir + "/made";
    EXPECT_TRUE(PlatMakeDir(sub.c_str()));
    EXPECT_TRUE(PlatMakeDir(sub.c_str()));   // exists afterwards: true again
    ovtest::WriteFile(dir + "/plain", "x");
    EXPECT_FALSE(PlatMakeDir((dir + "/plain").c_str()));
    EXPECT_FALSE(PlatMakeDir((dir + "/no/such/parent").c_str()));

    char before[4096];
    ASSERT_TRUE(PlatGetCwd(before, sizeof before));
    ASSERT_TRUE(PlatChdir((dir + "\\made").c_str()));
    char now[4096];
    ASSERT_TRUE(PlatGetCwd(now, sizeof now));
    EXPECT_EQ(std::string(now), sub);
    EXPECT_FALSE(PlatGetCwd(now, 2));
    EXPECT_FALSE(PlatChdir((dir + "/nowhere").c_str()));
    ASSERT_TRUE(PlatChdir(before));
}
