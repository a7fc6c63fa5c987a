// hrfcat: lists, checks and extracts the entries of a resource archive.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/explode.h"
#include "hrf_format.h"

namespace fs = std::filesystem;

namespace {

// Command-line reader for resource archives. Each command first runs Load, which reads the whole
// file into memory, decodes the trailer at its end, follows it to the directory and checks each
// entry's bounds. Unpack and the raw extraction then index straight into those bytes by an entry's
// offset and size, so they depend on Load having succeeded. Find picks one entry by name, and
// WriteOut sends a buffer to a file or stdout. Errors go to stderr and so do not mix with
// extracted bytes on stdout.
const char *USAGE =
    "usage: hrfcat ARCHIVE                 list the entries\n"
    "       hrfcat -t ARCHIVE              check that every entry unpacks\n"
    "       hrfcat -x ARCHIVE NAME [OUT]   extract one entry (to stdout without OUT)\n"
    "       hrfcat -r ARCHIVE NAME OUT     write one entry's stored bytes as they are\n"
    "       hrfcat -a ARCHIVE FOLDER       extract every entry into FOLDER\n";

// Entries are appended without clearing, so the caller passes a fresh archive. After false it may
// be partly filled and must not be used.
bool Load(const char *path, HrfToolArchive &a)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "hrfcat: cannot open %s\n", path);
        return false;
    }
    a.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    uint64_t size = a.bytes.size();
    if (size < HRF_TRAILER_SIZE) {
        fprintf(stderr, "hrfcat: %s is too short for an archive\n", path);
        return false;
    }
    const uint8_t *t = a.bytes.data() + size - HRF_TRAILER_SIZE;
    HrfTrailerFields trailer;
    HrfDecode(hrfTrailerFieldTable, t, &trailer);
    a.buckets = trailer.buckets;
    uint32_t count = trailer.entries;
    a.largest = trailer.largest;
    a.directory = trailer.directory;
    // The sum is made in 64 bits because both numbers come from the file: 0xFFFFFFF0 plus 0x20
    // gives 0x100000010 and is refused, where 32 bits would wrap to 0x10 and could pass.
    if ((uint64_t)a.directory + (uint64_t)count * HRF_DIR_ENTRY_SIZE > size - HRF_TRAILER_SIZE) {
        fprintf(stderr, "hrfcat: %s: the directory lies outside the file\n", path);
        return false;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *e = a.bytes.data() + a.directory + (size_t)i * HRF_DIR_ENTRY_SIZE;
        // The name must end within its field, because it is copied below as a C string and would
        // otherwise be read past the field.
        if (!memchr(e, 0, HRF_NAME_SIZE)) {
            fprintf(stderr, "hrfcat: %s: entry %u has no terminated name\n", path, i);
            return false;
        }
        HrfEntryFields fields;
        HrfDecode(hrfEntryFieldTable, e, &fields);
        HrfToolEntry entry;
        entry.name = fields.name;
        entry.offset = fields.offset;
        entry.storedSize = fields.storedSize;
        entry.unpackedSize = fields.unpackedSize;
        entry.method = fields.method;
        // Unpack and -r read storedSize bytes from offset with no bounds check of their own, so
        // they rely on this one.
        if ((uint64_t)entry.offset + entry.storedSize > size) {
            fprintf(stderr, "hrfcat: %s: the data of %s lies outside the file\n", path, entry.name.c_str());
            return false;
        }
        // What an entry may claim unpacked is bounded as in the game's
        // reader: nothing is allocated for a size the stored bytes cannot give.
        bool imploded = entry.method == HRF_METHOD_IMPLODE;
        // An imploded entry has only an upper limit, so a stream larger than its data, which a
        // forced implode can give, still passes. A stored entry must have equal sizes.
        if (imploded ? (uint64_t)entry.unpackedSize > (uint64_t)entry.storedSize * HRF_MAX_IMPLODE_RATIO
                     : entry.unpackedSize != entry.storedSize) {
            fprintf(stderr, "hrfcat: %s: %s claims %u bytes from %u stored\n", path, entry.name.c_str(),
                    entry.unpackedSize, entry.storedSize);
            return false;
        }
        a.entries.push_back(entry);
    }
    return true;
}

// Replaces the contents of out. On false out may hold a partial result, so callers drop it.
bool Unpack(const HrfToolArchive &a, const HrfToolEntry &e, std::vector<uint8_t> &out)
{
    const uint8_t *stored = a.bytes.data() + e.offset;
    if (e.method != HRF_METHOD_IMPLODE) {
        if (e.storedSize != e.unpackedSize) {
            fprintf(stderr, "hrfcat: %s: stored entry of %u bytes claims %u\n", e.name.c_str(), e.storedSize,
                    e.unpackedSize);
            return false;
        }
        out.assign(stored, stored + e.storedSize);
        return true;
    }
    out.assign(e.unpackedSize, 0);
    uint32_t produced = 0;
    int result = explodeBuffer(stored, e.storedSize, out.data(), e.unpackedSize, &produced);
    // A stream that decodes cleanly but ends early is refused too; otherwise the zeros that filled
    // the buffer would pass as data.
    if (result != EXPLODE_OK || produced != e.unpackedSize) {
        fprintf(stderr, "hrfcat: %s does not unpack (result %d, %u of %u bytes)\n", e.name.c_str(), result,
                produced, e.unpackedSize);
        return false;
    }
    return true;
}

// The name is upper-cased to match what hrfpack writes, so "ui/a.tga" finds "UI/A.TGA". The result
// points into a.entries and lasts only while that vector is unchanged; null means the message is
// already printed.
const HrfToolEntry *Find(const HrfToolArchive &a, const char *name)
{
    std::string upper = name;
    for (char &c : upper)
        c = (char)toupper((unsigned char)c);
    for (const HrfToolEntry &e : a.entries) {
        if (e.name == upper)
            return &e;
    }
    fprintf(stderr, "hrfcat: no entry %s\n", upper.c_str());
    return nullptr;
}

bool WriteOut(const char *path, const uint8_t *data, size_t size)
{
    FILE *f = path ? fopen(path, "wb") : stdout;
    // Closing is part of the test because buffered bytes may fail to reach the disk only then. An
    // empty entry succeeds, since fwrite of 0 bytes returns 0. Stdout is left open.
    if (!f || fwrite(data, 1, size, f) != size || (path && fclose(f) != 0)) {
        fprintf(stderr, "hrfcat: cannot write %s\n", path ? path : "the output");
        return false;
    }
    return true;
}

} // namespace

// Exit status is 0 on success, 1 when a command fails and 2 when the arguments match no form.
int main(int argc, char **argv)
{
    if (argc == 2 && argv[1][0] != '-') {
        HrfToolArchive a;
        if (!Load(argv[1], a))
            return 1;
        printf("%u entries, %u buckets, largest stored %u, directory at %u\n", (unsigned)a.entries.size(),
               a.buckets, a.largest, a.directory);
        for (const HrfToolEntry &e : a.entries)
            printf("%-40s %s %8u %8u at %u\n", e.name.c_str(),
                   e.method == HRF_METHOD_IMPLODE ? "imploded" : "stored  ", e.unpackedSize, e.storedSize,
                   e.offset);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "-t") == 0) {
        HrfToolArchive a;
        if (!Load(argv[2], a))
            return 1;
        int bad = 0;
        for (const HrfToolEntry &e : a.entries) {
            std::vector<uint8_t> data;
            // Testing goes on after a failure so that one run reports each bad entry.
            if (!Unpack(a, e, data))
                bad++;
        }
        printf("%u entries, %d bad\n", (unsigned)a.entries.size(), bad);
        return bad ? 1 : 0;
    }
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "-x") == 0) {
        HrfToolArchive a;
        if (!Load(argv[2], a))
            return 1;
        const HrfToolEntry *e = Find(a, argv[3]);
        std::vector<uint8_t> data;
        if (!e || !Unpack(a, *e, data))
            return 1;
        return WriteOut(argc == 5 ? argv[4] : nullptr, data.data(), data.size()) ? 0 : 1;
    }
    if (argc == 5 && strcmp(argv[1], "-r") == 0) {
        HrfToolArchive a;
        if (!Load(argv[2], a))
            return 1;
        const HrfToolEntry *e = Find(a, argv[3]);
        if (!e)
            return 1;
        return WriteOut(argv[4], a.bytes.data() + e->offset, e->storedSize) ? 0 : 1;
    }
    if (argc == 4 && strcmp(argv[1], "-a") == 0) {
        HrfToolArchive a;
        if (!Load(argv[2], a))
            return 1;
        for (const HrfToolEntry &e : a.entries) {
            std::vector<uint8_t> data;
            if (!Unpack(a, e, data))
                return 1;
            // Normalising first exposes names that climb out: "A/../../B" becomes "../B" and is
            // skipped, while "A/../B" becomes "B" and is written. A skipped name does not change
            // the exit status.
            fs::path relative = fs::path(e.name).lexically_normal();
            if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
                fprintf(stderr, "hrfcat: %s would land outside %s; skipped\n", e.name.c_str(), argv[3]);
                continue;
            }
            fs::path target = fs::path(argv[3]) / relative;
            std::error_code ec;
            fs::create_directories(target.parent_path(), ec);
            if (!WriteOut(target.string().c_str(), data.data(), data.size()))
                return 1;
        }
        return 0;
    }
    fputs(USAGE, stderr);
    return 2;
}
