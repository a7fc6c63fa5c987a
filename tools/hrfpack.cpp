// hrfpack: writes a resource archive from files, folders or a manifest.
// Names are upper-cased; the bucket count is the smallest prime not below
// the number of entries; each entry is stored or imploded, whichever is
// smaller unless an option forces one.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/explode.h"
#include "hrf_format.h"
#include "implode.h"

namespace fs = std::filesystem;

namespace {

// Command-line writer for resource archives. main walks the arguments once, turning files, folders
// and manifests into a list of Inputs, each with its own copy of the options in force at that
// point. It then builds the archive in memory: the entries' data back to back, the directory, and
// last the trailer that tells a reader where the directory starts. Implode picks the smallest
// stream for an entry and proves it by decoding. The result reaches the disk only after each input
// has been read and packed.
const char *USAGE =
    "usage: hrfpack -o ARCHIVE [options] INPUT...\n"
    "  FILE            add a file; its archive name is the path as given\n"
    "  -n NAME FILE    add FILE under the archive name NAME\n"
    "  -r FOLDER       add every file under FOLDER, named by its path inside it\n"
    "  -f MANIFEST     add the files listed one a line as \"FILE [NAME]\" (FILE\n"
    "                  relative to the manifest's folder; '#' starts a comment)\n"
    "  -m auto|stored|implode   method of the inputs that follow (auto)\n"
    "  -l auto|0|1     literal mode of imploded inputs that follow: 0 plain, 1 coded\n"
    "  -d auto|4|5|6   dictionary bits of imploded inputs that follow\n"
    "  -z FILE OUT     write FILE's bare imploded stream to OUT (no archive)\n"
    "  -v              list each entry as it is packed\n";

enum Method { METHOD_AUTO, METHOD_STORED, METHOD_IMPLODE };

// Copied into each Input when its argument is read, so a later -m, -l or -d leaves earlier inputs
// as they were.
struct Options {
    Method method = METHOD_AUTO;
    int literalMode = -1;   // -1: try both
    int dictBits = -1;      // -1: try all three
};

// The name is kept as given here; main upper-cases it and checks its length and uniqueness when
// packing.
struct Input {
    std::string path;
    std::string name;
    Options options;
};

bool ReadWholeFile(const std::string &path, std::vector<uint8_t> &data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// hrfcat upper-cases the name it looks for in the same way, so a change here must be made there
// too.
std::string UpperName(const std::string &name)
{
    std::string upper = name;
    for (char &c : upper)
        c = (char)toupper((unsigned char)c);
    return upper;
}

// Tries each number from n upwards by trial division up to its square root. For 9, 3 divides it;
// 10 is even; 11 survives 2 and 3, and 4 * 4 is past it, so the result is 11. For 0 or 1 the
// result is 2, so an empty archive still has a nonzero bucket count.
uint32_t PrimeNotBelow(uint32_t n)
{
    for (uint32_t p = n < 2 ? 2 : n;; p++) {
        bool prime = true;
        // The square is taken in 64 bits so that it cannot wrap for a large p and keep the loop
        // going.
        for (uint32_t d = 2; (uint64_t)d * d <= p; d++) {
            if (p % d == 0) {
                prime = false;
                break;
            }
        }
        if (prime)
            return p;
    }
}

// The smallest imploded stream among the allowed modes, verified by
// decoding it back.
bool Implode(const std::vector<uint8_t> &data, const Options &options, std::vector<uint8_t> &best)
{
    // An empty best marks that no candidate has been taken yet, so leftovers from the caller must
    // go first.
    best.clear();
    for (int lit = 0; lit <= 1; lit++) {
        if (options.literalMode >= 0 && lit != options.literalMode)
            continue;
        // With nothing forced, this makes six trials: two literal modes by three dictionary sizes.
        for (int dict = 4; dict <= 6; dict++) {
            if (options.dictBits >= 0 && dict != options.dictBits)
                continue;
            std::vector<uint8_t> stream;
            implodeBuffer(data.data(), data.size(), lit, dict, stream);
            // The comparison is strict, so a tie keeps the earlier trial. Sizes 120, 110 and 110
            // leave the second stream in best.
            if (best.empty() || stream.size() < best.size())
                best.swap(stream);
        }
    }
    // Only the winner is decoded. A mismatch fails the whole run, even in auto mode, rather than
    // falling back to storing the data.
    std::vector<uint8_t> back(data.size());
    uint32_t produced = 0;
    int result = explodeBuffer(best.data(), (uint32_t)best.size(), back.data(), (uint32_t)back.size(), &produced);
    if (result != EXPLODE_OK || produced != data.size() || !std::equal(back.begin(), back.end(), data.begin())) {
        fprintf(stderr, "hrfpack: the imploded stream does not decode back (result %d)\n", result);
        return false;
    }
    return true;
}

// Gives -1 for "auto", the value Options uses for trying each mode. On false, out is left as it
// was.
bool ParseMode(const char *text, int low, int high, int *out)
{
    if (strcmp(text, "auto") == 0) {
        *out = -1;
        return true;
    }
    char *end = nullptr;
    long v = strtol(text, &end, 10);
    // The whole text must be a number, so "5x" is refused, as is an empty argument. Numbers too
    // big for a long are clamped by strtol and then fail the range test.
    if (*text == '\0' || *end || v < low || v > high)
        return false;
    *out = (int)v;
    return true;
}

// Collects into a list of its own and appends only after the walk has succeeded, so a failure
// leaves inputs unchanged.
bool AddFolder(const std::string &folder, const Options &options, std::vector<Input> &inputs)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fprintf(stderr, "hrfpack: %s is not a folder\n", folder.c_str());
        return false;
    }
    std::vector<Input> found;
    // The error_code forms report through ec instead of throwing. A failure ends the loop, and the
    // test after it tells that from a normal end.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        fs::path relative = it->path().lexically_relative(folder);
        bool hidden = false;
        // A leading dot in any part hides the file, so both ".cache/a.tga" and "ui/.old/a.tga" are
        // left out. Parts of the given folder's own path are not looked at.
        for (const fs::path &part : relative)
            hidden = hidden || part.string().rfind(".", 0) == 0;
        if (hidden)
            continue;
        Input input;
        input.path = it->path().string();
        input.name = relative.generic_string();
        input.options = options;
        found.push_back(input);
    }
    if (ec) {
        fprintf(stderr, "hrfpack: cannot list %s: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    // Directory iteration has no fixed order; sorting gives the same entry order for the same tree
    // on each run. It compares names before upper-casing, so "B" comes before "a".
    std::sort(found.begin(), found.end(), [](const Input &a, const Input &b) { return a.name < b.name; });
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
}

// For a manifest "content/list.txt", the line "ui/a.tga" reads "content/ui/a.tga" but is named
// "ui/a.tga". An absolute FILE replaces the base folder.
bool AddManifest(const std::string &manifest, const Options &options, std::vector<Input> &inputs)
{
    std::ifstream in(manifest);
    if (!in) {
        fprintf(stderr, "hrfpack: cannot read %s\n", manifest.c_str());
        return false;
    }
    fs::path base = fs::path(manifest).parent_path();
    std::string line;
    while (std::getline(in, line)) {
        // The cut is made at the first '#' anywhere in the line, so neither a file nor an archive
        // name can contain one.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // Words are split at white space with no quoting, so names with spaces cannot be listed.
        // Anything after the second word is ignored.
        std::istringstream words(line);
        std::string file, name;
        if (!(words >> file))
            continue;
        if (!(words >> name))
            name = file;
        Input input;
        input.path = (base / file).string();
        input.name = name;
        input.options = options;
        inputs.push_back(input);
    }
    return true;
}

// Returns the exit status for main. Only the literal mode and dictionary bits matter here; the
// method is not looked at.
int WriteBareStream(const char *from, const char *to, const Options &options)
{
    std::vector<uint8_t> data, stream;
    if (!ReadWholeFile(from, data)) {
        fprintf(stderr, "hrfpack: cannot read %s\n", from);
        return 1;
    }
    if (!Implode(data, options, stream))
        return 1;
    FILE *f = fopen(to, "wb");
    if (!f || fwrite(stream.data(), 1, stream.size(), f) != stream.size() || fclose(f) != 0) {
        fprintf(stderr, "hrfpack: cannot write %s\n", to);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::vector<Input> inputs;
    std::string output;
    bool verbose = false;

    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // Called before any ++i, so argv is not read past its end. With argc 3 and "-o" at index
        // 2, 2 + 1 >= 3 ends the program with status 2.
        auto need = [&](int count) {
            if (i + count >= argc) {
                fprintf(stderr, "hrfpack: %s needs %d argument(s)\n%s", arg.c_str(), count, USAGE);
                exit(2);
            }
        };
        if (arg == "-o") {
            need(1);
            output = argv[++i];
        } else if (arg == "-v") {
            verbose = true;
        } else if (arg == "-m") {
            need(1);
            std::string m = argv[++i];
            if (m == "auto")
                options.method = METHOD_AUTO;
            else if (m == "stored")
                options.method = METHOD_STORED;
            else if (m == "implode")
                options.method = METHOD_IMPLODE;
            else {
                fprintf(stderr, "hrfpack: unknown method %s\n", m.c_str());
                return 2;
            }
        } else if (arg == "-l") {
            need(1);
            if (!ParseMode(argv[++i], 0, 1, &options.literalMode)) {
                fprintf(stderr, "hrfpack: literal mode must be auto, 0 or 1\n");
                return 2;
            }
        } else if (arg == "-d") {
            need(1);
            if (!ParseMode(argv[++i], 4, 6, &options.dictBits)) {
                fprintf(stderr, "hrfpack: dictionary bits must be auto, 4, 5 or 6\n");
                return 2;
            }
        } else if (arg == "-n") {
            need(2);
            Input input;
            input.name = argv[++i];
            input.path = argv[++i];
            input.options = options;
            inputs.push_back(input);
        } else if (arg == "-r") {
            need(1);
            if (!AddFolder(argv[++i], options, inputs))
                return 1;
        } else if (arg == "-f") {
            need(1);
            if (!AddManifest(argv[++i], options, inputs))
                return 1;
        } else if (arg == "-z") {
            need(2);
            const char *from = argv[++i];
            const char *to = argv[++i];
            // Leaves at once: -l and -d count only if they came earlier, and inputs already
            // gathered are dropped.
            return WriteBareStream(from, to, options);
        } else if (arg == "-h" || arg == "--help") {
            fputs(USAGE, stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            fprintf(stderr, "hrfpack: unknown option %s\n%s", arg.c_str(), USAGE);
            return 2;
        } else {
            Input input;
            input.path = arg;
            input.name = arg;
            input.options = options;
            inputs.push_back(input);
        }
    }
    if (output.empty()) {
        fputs(USAGE, stderr);
        return 2;
    }

    std::vector<uint8_t> archive;
    std::vector<HrfToolEntry> entries;
    std::set<std::string> names;
    uint32_t largest = 0;
    for (const Input &input : inputs) {
        HrfToolEntry entry;
        entry.name = UpperName(input.name);
        // A name of HRF_NAME_SIZE characters is refused because one byte must stay for the
        // terminating zero that hrfcat checks for.
        if (entry.name.empty() || entry.name.size() >= HRF_NAME_SIZE) {
            fprintf(stderr, "hrfpack: bad archive name \"%s\" (1 to 255 characters)\n", input.name.c_str());
            return 1;
        }
        // Tested after upper-casing, so "ui/a.tga" and "UI/A.TGA" count as the same entry.
        if (!names.insert(entry.name).second) {
            fprintf(stderr, "hrfpack: %s is in the archive twice\n", entry.name.c_str());
            return 1;
        }
        std::vector<uint8_t> data;
        if (!ReadWholeFile(input.path, data)) {
            fprintf(stderr, "hrfpack: cannot read %s\n", input.path.c_str());
            return 1;
        }
        // Offsets and sizes are written as 32-bit fields. The unpacked size is used because the
        // stored one is not known yet, so an archive that would fit once imploded can still be
        // refused.
        if (data.size() > 0x7FFFFFFFu || archive.size() + data.size() > 0xFFFF0000u) {
            fprintf(stderr, "hrfpack: %s makes the archive too large\n", input.path.c_str());
            return 1;
        }
        std::vector<uint8_t> stream;
        bool imploded = false;
        if (input.options.method != METHOD_STORED) {
            if (!Implode(data, input.options, stream))
                return 1;
            // Auto implodes only on a real gain: for 100 bytes of data, a stream of 99 is used but
            // one of 100 is not. A forced implode keeps its stream even when it is larger.
            imploded = input.options.method == METHOD_IMPLODE || stream.size() < data.size();
        }
        const std::vector<uint8_t> &bytes = imploded ? stream : data;
        // The size before appending is where this entry starts. If the first entry stores 300
        // bytes, it gets offset 0 and the second gets 300, with no padding between.
        entry.offset = (uint32_t)archive.size();
        entry.storedSize = (uint32_t)bytes.size();
        entry.unpackedSize = (uint32_t)data.size();
        entry.method = imploded ? HRF_METHOD_IMPLODE : HRF_METHOD_STORED;
        archive.insert(archive.end(), bytes.begin(), bytes.end());
        largest = std::max(largest, entry.storedSize);
        if (verbose)
            printf("%-40s %s %8u -> %8u\n", entry.name.c_str(), imploded ? "imploded" : "stored  ",
                   entry.unpackedSize, entry.storedSize);
        entries.push_back(entry);
    }

    uint32_t directory = (uint32_t)archive.size();
    for (const HrfToolEntry &entry : entries) {
        HrfEntryFields fields = {};
        memcpy(fields.name, entry.name.data(), entry.name.size());
        fields.offset = entry.offset;
        fields.storedSize = entry.storedSize;
        fields.unpackedSize = entry.unpackedSize;
        fields.method = entry.method;
        // The offset is kept rather than a pointer, because resize may move the buffer; data() is
        // asked for again afterwards.
        size_t start = archive.size();
        archive.resize(start + HRF_DIR_ENTRY_SIZE, 0);
        HrfEncode(hrfEntryFieldTable, &fields, archive.data() + start);
    }
    // The values are positional and must follow the member order of HrfTrailerFields.
    HrfTrailerFields trailer = {PrimeNotBelow((uint32_t)entries.size()), (uint32_t)entries.size(), largest, directory};
    size_t start = archive.size();
    archive.resize(start + HRF_TRAILER_SIZE, 0);
    HrfEncode(hrfTrailerFieldTable, &trailer, archive.data() + start);

    // Written beside the target and renamed, so a failed run never leaves a
    // half-written archive behind.
    std::string temp = output + ".tmp";
    FILE *f = fopen(temp.c_str(), "wb");
    // The file must be closed without error before the rename below, or a short file could replace
    // a good archive.
    if (!f || fwrite(archive.data(), 1, archive.size(), f) != archive.size() || fclose(f) != 0) {
        fprintf(stderr, "hrfpack: cannot write %s\n", temp.c_str());
        return 1;
    }
    std::error_code ec;
    fs::rename(temp, output, ec);
    if (ec) {
        fprintf(stderr, "hrfpack: cannot rename %s to %s: %s\n", temp.c_str(), output.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
