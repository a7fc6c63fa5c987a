// Folder copy and clean-up over std::filesystem, and the VPN exchange paths.
#include "shell/shell_utils_folders.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/plat_file.h"
#include "base/fatal.h"

namespace fs = std::filesystem;

enum { FOLDER_PATH_SIZE = 1024, VPN_PATH_SIZE = 512 };

static char vpnStartPath[VPN_PATH_SIZE];
static char vpnFinishPath[VPN_PATH_SIZE];

// A game path ('\' or '/' separators, maybe a trailing one) as a native path.
static bool NativeFolder(const char *path, fs::path *out)
{
    char native[FOLDER_PATH_SIZE];
    // A null or empty path is refused and *out is left untouched.
    if (!path || !path[0] || !PathToNative(native, sizeof native, path))
        return false;
    std::string text(native);
    // The size test keeps the root: "/saves//" becomes "/saves", while "/" stays as it is.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    *out = fs::path(text);
    return true;
}

// The folder's absolute, normalised form (the folder need not exist).
static fs::path Canonical(const fs::path &folder)
{
    std::error_code ec;
    // Links in the part of the path that exists are resolved, so a destination that reaches the
    // source through a link is still recognised.
    fs::path result = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        result = fs::absolute(folder, ec).lexically_normal();
    std::string text = result.string();
    // A trailing separator would add an empty last component to the path and upset the comparison
    // in IsSameOrInside.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

// True when inner is outer or lies below it.
static bool IsSameOrInside(const fs::path &inner, const fs::path &outer)
{
    // Whole components are compared, not characters, so "/a/bc" does not count as lying inside
    // "/a/b".
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o)
            return false;
    return true;
}

static bool CopyTree(const fs::path &source, const fs::path &destination)
{
    bool ok = true;
    std::error_code ec;
    // Only the last level is created, so the parent must exist already. A folder that is already
    // there is fine, which is why the test below asks for a directory instead of reading ec.
    fs::create_directory(destination, ec);
    if (!fs::is_directory(destination, ec))
        return false;
    fs::directory_iterator it(source, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        if (ec)
            return false;
        const fs::directory_entry &entry = *it;
        fs::file_status status = entry.symlink_status(ec);
        // Links are left out without counting as a failure; following them could lead the
        // recursion out of the tree or round in a loop.
        if (ec || fs::is_symlink(status))
            continue;
        fs::path target = destination / entry.path().filename();
        if (fs::is_directory(status)) {
            // A failure below is remembered but the remaining entries are still copied, so false
            // can leave a partial copy behind.
            if (!CopyTree(entry.path(), target))
                ok = false;
        } else if (fs::is_regular_file(status)) {
            std::error_code copyError;
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, copyError);
            if (copyError)
                ok = false;
        }
    }
    return ok;
}

bool CopyDirectoryTree(const char *source, const char *destination)
{
    fs::path from, to;
    if (!NativeFolder(source, &from) || !NativeFolder(destination, &to))
        return false;
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return false;
    fs::path canonicalFrom = Canonical(from), canonicalTo = Canonical(to);
    // With "/a" copied to "/a/b", the walk would meet its own output and descend into it again, so
    // this is refused before anything is created.
    if (IsSameOrInside(canonicalTo, canonicalFrom))
        return false;
    return CopyTree(from, to);
}

// Works on the top level only: subfolders and their contents stay. A link is removed itself, even
// one to a folder, because its target is not looked at.
bool DeleteFolderFiles(const char *folder)
{
    fs::path dir;
    if (!NativeFolder(folder, &dir))
        return false;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        if (ec)
            return false;
        fs::file_status status = it->symlink_status(ec);
        if (ec || fs::is_directory(status))
            continue;
        std::error_code removeError;
        bool removed = fs::remove(it->path(), removeError);
        if (!removed || removeError) {
            // The detail names the file and the delete's result (0: failed).
            char detail[FOLDER_PATH_SIZE + 16];
            snprintf(detail, sizeof detail, "%s %d", it->path().c_str(), 0);
            FatalErrorCause(removeError ? removeError.value() : errno);
            FatalError("Could not delete file: ", detail, 0);
        }
    }
    return true;
}

void SetVpnExchangePaths(const char *folder)
{
    if (!folder)
        folder = "";
    // Joined with the native separator: the Java dialogs open these paths too.
    if (!PathJoin(vpnStartPath, sizeof vpnStartPath, folder, "vpnDataStart.xml"))
        vpnStartPath[0] = '\0';
    if (!PathJoin(vpnFinishPath, sizeof vpnFinishPath, folder, "vpnDataFinish.xml"))
        vpnFinishPath[0] = '\0';
}

// Both getters return the static buffers, which the next SetVpnExchangePaths overwrites; they are
// empty until its first call.
const char *VpnStartFilePath() { return vpnStartPath; }
const char *VpnFinishFilePath() { return vpnFinishPath; }
