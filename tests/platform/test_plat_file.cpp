// Paths: joining, splitting on both separators, native form; files found
// without regard to case for reading; folders and the working directory;
// temporary files, removal, resolved paths and the program's own file.
#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/plat_file.h"
#include "test_support.h"

// The rows fix the join rule: separators of either kind that meet at the join collapse into one
// "/", so "a//" and "\b" give "a/b". An empty or null folder adds nothing and leaves the name as
// it stands, leading slash included, while an empty name still gets the separator, as in "a/".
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
    // Four bytes hold three characters and the terminator. "abc/d" does not fit, so the call
    // returns false and leaves the cut but terminated "abc".
    char small[4];
    EXPECT_FALSE(PathJoin(small, sizeof small, "abc", "d"));
    EXPECT_STREQ(small, "abc");
    EXPECT_FALSE(PathJoin(small, sizeof small, "", "abcd"));
    EXPECT_STREQ(small, "abc");
    // "a/b" with its terminator fills the four bytes exactly, which still counts as success.
    EXPECT_TRUE(PathJoin(small, sizeof small, "a", "b"));
    EXPECT_FALSE(PathJoin(small, 0, "a", "b"));
}

// The cut is at the last separator of either kind, so "a\b/c" splits at the slash and "mixed/a\b"
// at the backslash. That separator goes to neither half, except that "/x" keeps "/" as its folder.
// Without a separator the folder is empty.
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
    // A caller that wants only the name may pass a null folder of size 0. A long name is cut to
    // fit, here to three characters and the terminator.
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
    // These two names differ only in case, so the test needs a file system that keeps them as
    // separate files.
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
    // Neither file has this exact name and both match without case; 'X' (0x58) sorts before 'x'
    // (0x78), so X.TXT is read.
    EXPECT_EQ(readAll(dir + "/X.txt"), "upper");    // else the first in byte order
    // Cleared first, so that the ENOENT below cannot be left over from an earlier call.
    errno = 0;
    EXPECT_EQ(readAll(dir + "/data/nothing.txt"), "<none>");
    EXPECT_EQ(errno, ENOENT);

    EXPECT_TRUE(PlatFileExists((dir + "/data/SUB/file.txt").c_str()));
    EXPECT_TRUE(PlatFileExists((dir + "/DATA").c_str()));
    EXPECT_FALSE(PlatFileExists((dir + "/data/sub/other.txt").c_str()));
    char resolved[512];
    // The resolved path carries the spelling found on disk and "/" separators, not the text passed
    // in.
    EXPECT_TRUE(PlatFileResolve(resolved, sizeof resolved, (dir + "\\data\\sub\\FILE.TXT").c_str()));
    EXPECT_EQ(std::string(resolved), dir + "/Data/Sub/File.TXT");

    // Writing uses the name as given: it makes a new file of that exact name.
    FILE *f = PlatFileOpen((dir + "/Data\\NEW.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("n", f);
    fclose(f);
    // Backslashes are converted for writing too; only the case is taken literally.
    EXPECT_TRUE(ovtest::FileExists(dir + "/Data/NEW.txt"));
    // The folder on disk is "Data". Writing does no search without case, so "data" is a missing
    // parent and the open fails.
    EXPECT_EQ(PlatFileOpen((dir + "/data/other.txt").c_str(), "w"), nullptr);
}

TEST(PlatFile, FoldersAndWorkingDirectory)
{
    std::string dir = ovtest::MakeTempDir("dirs");
    std::string sub = dir + "/made";
    EXPECT_TRUE(PlatMakeDir(sub.c_str()));
    EXPECT_TRUE(PlatMakeDir(sub.c_str()));   // exists afterwards: true again
    ovtest::WriteFile(dir + "/plain", "x");
    // The name exists but is a plain file, so this is not the "already there" success above.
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
    // The working directory belongs to the whole process, so it must be put back or later tests
    // would run inside the temporary folder.
    ASSERT_TRUE(PlatChdir(before));
}

// A temporary file is made beside its final name with the permissions a
// plain new file gets; one that cannot be made leaves nothing behind.
TEST(PlatFile, TemporaryFilesAndRemoval)
{
    std::string dir = ovtest::MakeTempDir("temporary");
    // An ordinary new file serves as the reference for the permissions, since those depend on the
    // umask of the process running the test.
    FILE *plain = fopen((dir + "/plain").c_str(), "w");
    ASSERT_NE(plain, nullptr);
    fclose(plain);
    std::string pattern = dir + "/save.sdf.XXXXXX";
    // The call writes the chosen name over the X's, so it needs a writable, terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FILE *f = PlatCreateTemporary(name.data());
    ASSERT_NE(f, nullptr);
    // All but the last six characters must be unchanged, which keeps the file in the folder of its
    // final name.
    EXPECT_EQ(std::string(name.data()).compare(0, pattern.size() - 6, pattern, 0, pattern.size() - 6), 0);
    EXPECT_EQ(std::string(name.data()).find("XXXXXX"), std::string::npos);
    fputs("saved", f);
    // The sync needs the stream still open, so it comes before fclose.
    EXPECT_EQ(PlatFileSync(f), 0);
    fclose(f);
    EXPECT_EQ(ovtest::ReadFile(name.data()), "saved");
    struct stat made, expected;
    ASSERT_EQ(stat(name.data(), &made), 0);
    ASSERT_EQ(stat((dir + "/plain").c_str(), &expected), 0);
    EXPECT_EQ(made.st_mode & 0777, expected.st_mode & 0777);

    EXPECT_TRUE(PlatIsFile(name.data()));
    EXPECT_FALSE(PlatIsFolder(name.data()));
    EXPECT_TRUE(PlatIsFolder(dir.c_str()));
    EXPECT_FALSE(PlatIsFile(dir.c_str()));
    EXPECT_TRUE(PlatRemoveFile(name.data()));
    EXPECT_FALSE(PlatIsFile(name.data()));
    EXPECT_FALSE(PlatRemoveFile(name.data()));
    EXPECT_FALSE(PlatRemoveFile(dir.c_str()));   // never a folder

    std::string missing = dir + "/no/such/save.XXXXXX";
    std::vector<char> none(missing.begin(), missing.end());
    none.push_back('\0');
    errno = 0;
    EXPECT_EQ(PlatCreateTemporary(none.data()), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

// A resolved path is absolute and free of "." and "..", and is never cut:
// a buffer too small for it is a failure.
TEST(PlatFile, RealPaths)
{
    std::string dir = ovtest::MakeTempDir("real");
    char resolvedDir[4096];
    // The temporary folder may itself be reached through a symbolic link, so the expected path
    // below is built from its resolved form.
    ASSERT_TRUE(PlatRealPath(dir.c_str(), resolvedDir, sizeof resolvedDir));
    ASSERT_TRUE(PlatMakeDir((dir + "/a").c_str()));
    ovtest::WriteFile(dir + "/b.txt", "b");
    char out[4096];
    ASSERT_TRUE(PlatRealPath((dir + "/a/.././b.txt").c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), std::string(resolvedDir) + "/b.txt");
    EXPECT_FALSE(PlatRealPath((dir + "/a/missing").c_str(), out, sizeof out));
    // "/b.txt" alone takes six characters, so with any folder before it the path and terminator
    // cannot fit in eight bytes.
    char small[8];
    EXPECT_FALSE(PlatRealPath((dir + "/b.txt").c_str(), small, sizeof small));

    char program[4096];
    // The running test program is a handy sample: a regular file that is certain to be executable.
    PlatProgramPath(program, sizeof program);
    EXPECT_TRUE(PlatIsFile(program)) << program;
    EXPECT_TRUE(PlatCanExecute(program));
    EXPECT_FALSE(PlatCanExecute((dir + "/b.txt").c_str()));
}
