/*
 * Turns game paths, which may hold either kind of separator, into native Linux paths and does the
 * file work on them. The calls that open, look up, make or enter something first copy the path
 * through PathToNative into a stack buffer of kPathMax bytes. When a file to be read is not found
 * under its exact name, ResolveNoCase walks the path one component at a time and FindNoCase scans
 * the folder of each missing one. Results go into buffers the caller owns, and the helpers from
 * PlatFileSync on hand their arguments to the system unchanged.
 */
#include "platform/plat_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const size_t kPathMax = 4096;

bool IsSep(char c)
{
    return c == '/' || c == '\\';
}

// Appends len bytes of text at *pos; false (and stops at size-1) when cut.
bool Append(char *out, size_t size, size_t *pos, const char *text, size_t len)
{
    bool whole = true;
    // One byte is kept for the terminator, so *pos must be below size on entry. With size 8 and
    // *pos 5, a text of 3 is cut to 2 and the result is false.
    if (*pos + len >= size) {
        len = size - 1 - *pos;
        whole = false;
    }
    memcpy(out + *pos, text, len);
    *pos += len;
    out[*pos] = '\0';
    return whole;
}

void CopyBounded(char *out, size_t size, const char *text, size_t len)
{
    // A null or zero-sized output is skipped, which is what lets PathSplit's callers pass null for
    // a part they do not want.
    if (!out || size == 0)
        return;
    size_t pos = 0;
    out[0] = '\0';
    Append(out, size, &pos, text, len);
}

bool Exists(const char *native)
{
    struct stat st;
    return stat(native, &st) == 0;
}

// Finds the entry of folder dir (a native path, "" for the working folder)
// named like name without regard to case: the first in byte order.
bool FindNoCase(const char *dir, const char *name, char *found, size_t foundSize)
{
    DIR *d = opendir(*dir ? dir : ".");
    if (!d)
        return false;
    bool any = false;
    while (struct dirent *e = readdir(d)) {
        if (strcasecmp(e->d_name, name) != 0)
            continue;
        // found holds a name only once any is set, so any is tested first. Later matches replace
        // it only when they sort lower, which makes the result independent of the order readdir
        // gives.
        if (!any || strcmp(e->d_name, found) < 0) {
            if (strlen(e->d_name) >= foundSize)
                continue;
            strcpy(found, e->d_name);
            any = true;
        }
    }
    closedir(d);
    return any;
}

// Resolves a native path one component at a time, each looked up without
// regard to case when its exact name is missing.
bool ResolveNoCase(const char *native, char *out, size_t size)
{
    // The path is built here and copied to out at the very end, so out is untouched on failure.
    // Runs of '/' between components shrink to one.
    char result[kPathMax];
    size_t pos = 0;
    result[0] = '\0';
    const char *p = native;
    if (*p == '/') {
        Append(result, sizeof result, &pos, "/", 1);
        while (*p == '/')
            p++;
    }
    while (*p) {
        const char *end = strchr(p, '/');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        char comp[256];
        if (len >= sizeof comp)
            return false;
        memcpy(comp, p, len);
        comp[len] = '\0';
        if (pos > 0 && result[pos - 1] != '/' && !Append(result, sizeof result, &pos, "/", 1))
            return false;
        size_t compStart = pos;
        if (!Append(result, sizeof result, &pos, comp, len))
            return false;
        // The exact name wins without a folder scan. For "Data/MAP.txt" with "data/map.txt" on
        // disk, "Data" is looked up in "." and becomes "data", then "MAP.txt" is looked up in
        // "data".
        if (!Exists(result)) {
            char folder[kPathMax];
            memcpy(folder, result, compStart);
            folder[compStart] = '\0';
            // The separator before the component is dropped from the folder name, except when it
            // is the root itself (compStart 1), which has to stay "/".
            if (compStart > 1 && folder[compStart - 1] == '/')
                folder[compStart - 1] = '\0';
            char found[256];
            if (!FindNoCase(folder, comp, found, sizeof found))
                return false;
            // Goes back to where the component began and writes the name found on disk over it.
            pos = compStart;
            result[pos] = '\0';
            if (!Append(result, sizeof result, &pos, found, strlen(found)))
                return false;
        }
        p += len;
        while (*p == '/')
            p++;
    }
    if (strlen(result) >= size)
        return false;
    strcpy(out, result);
    return true;
}

} // namespace

bool PathJoin(char *out, size_t size, const char *folder, const char *name)
{
    if (!out || size == 0)
        return false;
    if (!folder)
        folder = "";
    if (!name)
        name = "";
    size_t pos = 0;
    out[0] = '\0';
    size_t flen = strlen(folder);
    if (flen == 0)
        return Append(out, size, &pos, name, strlen(name));
    // "a//" and "\b" keep "a" and "b" and give "a/b". A folder of separators only keeps nothing,
    // so the result starts with the '/' added below.
    size_t keep = flen;
    while (keep > 0 && IsSep(folder[keep - 1]))
        keep--;
    while (IsSep(*name))
        name++;
    bool whole = Append(out, size, &pos, folder, keep);
    whole = whole && Append(out, size, &pos, "/", 1);
    whole = whole && Append(out, size, &pos, name, strlen(name));
    return whole;
}

bool PathToNative(char *out, size_t size, const char *path)
{
    if (!out || size == 0)
        return false;
    if (!path)
        path = "";
    size_t i = 0;
    for (; path[i] && i + 1 < size; i++)
        out[i] = path[i] == '\\' ? '/' : path[i];
    out[i] = '\0';
    return path[i] == '\0';
}

void PathSplit(const char *path, char *folder, size_t folderSize, char *name, size_t nameSize)
{
    if (!path)
        path = "";
    const char *last = nullptr;
    for (const char *p = path; *p; p++)
        if (IsSep(*p))
            last = p;
    if (!last) {
        CopyBounded(folder, folderSize, "", 0);
        CopyBounded(name, nameSize, path, strlen(path));
        return;
    }
    // A separator at the very start is itself the folder: "/x" gives "/" and "x", while "a/b/x"
    // gives "a/b" and "x".
    size_t folderLen = last == path ? 1 : (size_t)(last - path);
    CopyBounded(folder, folderSize, path, folderLen);
    CopyBounded(name, nameSize, last + 1, strlen(last + 1));
}

bool PlatFileResolve(char *out, size_t size, const char *path)
{
    if (!out || size == 0 || !path)
        return false;
    char native[kPathMax];
    if (!PathToNative(native, sizeof native, path)) {
        CopyBounded(out, size, native, strlen(native));
        return false;
    }
    if (Exists(native)) {
        CopyBounded(out, size, native, strlen(native));
        return strlen(native) < size;
    }
    if (*native && ResolveNoCase(native, out, size))
        return true;
    CopyBounded(out, size, native, strlen(native));
    return false;
}

FILE *PlatFileOpen(const char *path, const char *mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    char native[kPathMax];
    if (!PathToNative(native, sizeof native, path)) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    FILE *f = fopen(native, mode);
    // Only reading falls back to the look-up without case; a "w" or "a" mode creates the name
    // exactly as given.
    if (!f && mode[0] == 'r' && errno == ENOENT) {
        char resolved[kPathMax];
        if (!ResolveNoCase(native, resolved, sizeof resolved)) {
            // The folder scan may have left another error number, so the reason is set again for
            // the caller.
            errno = ENOENT;
            return nullptr;
        }
        f = fopen(resolved, mode);
    }
    // A folder opens for reading on Linux, but it is no file to read.
    struct stat info;
    if (f && mode[0] == 'r' && fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode)) {
        fclose(f);
        // Set after fclose, which may change errno itself.
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

bool PlatFileExists(const char *path)
{
    char resolved[kPathMax];
    return PlatFileResolve(resolved, sizeof resolved, path);
}

bool PlatMakeDirs(const char *path)
{
    char native[kPathMax];
    if (!path || !PathToNative(native, sizeof native, path))
        return false;
    // Each folder above the last, then the last.
    for (char *p = native + 1; *p; p++) {
        if (*p != '/')
            continue;
        *p = '\0';
        struct stat st;
        // errno is tested before stat can overwrite it. A level that exists counts as made only
        // when it is a folder. "a/b/c" makes "a" and "a/b" here, and PlatMakeDir makes the last.
        if (mkdir(native, 0777) != 0 && !(errno == EEXIST && stat(native, &st) == 0 && S_ISDIR(st.st_mode))) {
            *p = '/';
            return false;
        }
        *p = '/';
    }
    return PlatMakeDir(native);
}

bool PlatMakeDir(const char *path)
{
    char native[kPathMax];
    if (!path || !PathToNative(native, sizeof native, path))
        return false;
    if (mkdir(native, 0777) == 0)
        return true;
    struct stat st;
    return errno == EEXIST && stat(native, &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatGetCwd(char *out, size_t size)
{
    if (!out || size == 0)
        return false;
    if (getcwd(out, size))
        return true;
    out[0] = '\0';
    return false;
}

bool PlatChdir(const char *path)
{
    char native[kPathMax];
    if (!path || !PathToNative(native, sizeof native, path))
        return false;
    return chdir(native) == 0;
}

int PlatFileSync(FILE *f)
{
    return fsync(fileno(f)) == 0 ? 0 : errno;
}

FILE *PlatCreateTemporary(char *pathTemplate)
{
    int fd = mkstemp(pathTemplate);
    if (fd < 0)
        return nullptr;
    // The mask can only be read by setting it, so it is set to 0 and put back at once. mkstemp
    // makes the file readable and writable by its owner alone, hence the fchmod.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);   // as a plain new file would be
    FILE *f = fdopen(fd, "w");
    if (!f) {
        // close and unlink may change errno, so the cause is kept across them.
        int cause = errno;
        close(fd);
        unlink(pathTemplate);
        errno = cause;
    }
    return f;
}

bool PlatRemoveFile(const char *path)
{
    return unlink(path) == 0;
}

bool PlatRealPath(const char *path, char *out, size_t size)
{
    // With a null buffer realpath allocates the result, which has to be freed whether or not it
    // fits.
    char *resolved = realpath(path, nullptr);
    if (!resolved)
        return false;
    size_t length = strlen(resolved);
    bool fits = length < size;
    if (fits)
        memcpy(out, resolved, length + 1);
    free(resolved);
    return fits;
}

bool PlatIsFolder(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatIsFile(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatCanExecute(const char *path)
{
    return access(path, X_OK) == 0;
}

void PlatProgramPath(char *out, size_t size)
{
    if (!out || size == 0)
        return;
    // readlink adds no terminator, so one byte is held back for it; a failure gives -1 and leaves
    // "".
    ssize_t n = readlink("/proc/self/exe", out, size - 1);
    out[n > 0 ? n : 0] = '\0';
}
