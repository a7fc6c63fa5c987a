// catalogc: the image catalogue "Icons.hui" from its text (content/ui/Icons.cat).
//
//   catalogc FILE.cat [-i IMAGEDIR] [-o OUTDIR] [-n NAME]
//
// Lines ('#' starts a comment):
//   entry NAME TEXTURE L T R B   a rectangle of a texture
//   atlas TEXTURE WxH            packs the images named on the following
//     IMAGE                      lines (texgen's TGAs in IMAGEDIR) into
//   end                          OUTDIR/TEXTURE, one entry each, named as
//                                the image
// Writes OUTDIR/NAME (default Icons.hui).  Refused, with the line: a name
// over 63 bytes, names equal in any case, a rectangle outside its texture,
// an up/down pair ("X"/"Xd", "X_up"/"X_down") in two textures, images that
// do not fit their atlas, an empty catalogue.  Exit 1 on a refusal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "hmui/hui_format.h"
#include "tga_io.h"

namespace {

// Turns a text list of image rectangles into a binary catalogue, packing loose images into larger
// textures on the way. One pass over the lines collects entries and fills the atlases in memory; a
// later pass compares up and down halves, once all names are known. Refusals are counted in a
// shared total and reading goes on, so one run can report several bad lines. Output is written
// only when that total is zero, the atlases first and the catalogue last.
std::string source;
int errors = 0;

// Only reports and counts; it does not stop the program. The caller has to skip the bad line
// itself.
void Refuse(int line, const std::string &text)
{
    fprintf(stderr, "catalogc: %s:%d: %s\n", source.c_str(), line, text.c_str());
    errors++;
}

// The right and bottom edges of the rectangle are exclusive. The line number is kept for messages
// about duplicates and pairs, which are found after the line was read.
struct Entry {
    std::string name, texture;
    HuiRect rect;
    int line;
};

std::string Lower(std::string s)
{
    // The cast matters for bytes above 127: tolower is undefined for a negative char other than
    // EOF.
    for (char &c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

// "X_up" / "X_down" and "X" / "Xd" (extension aside): the stem both share,
// and whether this name is the down half.
bool PairKey(const std::string &name, std::string *stem, bool *down)
{
    std::string base = name, ext;
    size_t dot = name.rfind('.');
    // The suffix sits before the extension, so that is cut off first and put back into the stem:
    // "Save_down.tga" and "Save_up.tga" both give "save_up.tga".
    if (dot != std::string::npos) {
        base = name.substr(0, dot);
        ext = name.substr(dot);
    }
    // Asks for at least one character before the tail, so a name that is just "d" is not a down
    // half.
    auto ends = [&](const std::string &tail) {
        return base.size() > tail.size() && base.compare(base.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends("_down")) {
        *stem = Lower(base.substr(0, base.size() - 5) + "_up" + ext);
        *down = true;
        return true;
    }
    if (ends("_up")) {
        *stem = Lower(name);
        *down = false;
        return true;
    }
    // Any other name ending in d counts as a down half: "Load.tga" gives the stem "loa.tga". This
    // has no effect unless an up half with that stem exists.
    if (ends("d")) {
        *stem = Lower(base.substr(0, base.size() - 1) + ext);
        *down = true;
        return true;
    }
    *stem = Lower(name);
    *down = false;
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string imageDir = ".", outDir = ".", outName = "Icons.hui";
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // An option without a value after it falls through to the usage exit, as does a second
        // file name.
        if (a == "-i" && i + 1 < argc)
            imageDir = argv[++i];
        else if (a == "-o" && i + 1 < argc)
            outDir = argv[++i];
        else if (a == "-n" && i + 1 < argc)
            outName = argv[++i];
        else if (source.empty() && a[0] != '-')
            source = a;
        else {
            fprintf(stderr, "usage: catalogc FILE.cat [-i IMAGEDIR] [-o OUTDIR] [-n NAME]\n");
            return 2;
        }
    }
    if (source.empty()) {
        fprintf(stderr, "usage: catalogc FILE.cat [-i IMAGEDIR] [-o OUTDIR] [-n NAME]\n");
        return 2;
    }
    std::ifstream in(source);
    if (!in) {
        fprintf(stderr, "catalogc: cannot read %s\n", source.c_str());
        return 1;
    }
    std::vector<Entry> entries;
    std::map<std::string, std::pair<int, int>> made;   // atlas textures made here and their sizes
    // Pixels stay in memory until the whole text has been accepted.
    std::map<std::string, tga::Image> atlases;
    std::string line;
    int number = 0;
    // the atlas being filled
    std::string atlasName;
    // Images are packed in rows: penX and penY are the top left corner for the next image, shelf
    // the height of the tallest image in the current row.
    int atlasLine = 0, penX = 0, penY = 0, shelf = 0;
    const int gap = 2;
    auto addEntry = [&](const std::string &name, const std::string &texture, HuiRect r, int at) {
        if (name.size() > 63) {
            Refuse(at, "name over 63 bytes: " + name);
            return;
        }
        if (texture.size() > 63) {
            Refuse(at, "texture name over 63 bytes: " + texture);
            return;
        }
        // Compares with the entries accepted so far, ignoring case; a refused entry is not added.
        for (const Entry &e : entries)
            if (strcasecmp(e.name.c_str(), name.c_str()) == 0) {
                Refuse(at, "name " + name + " equals " + e.name + " of line " + std::to_string(e.line));
                return;
            }
        entries.push_back({name, texture, r, at});
    };
    while (std::getline(in, line)) {
        number++;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        // Inside an atlas a line is an image name until "end", so even "entry" or "atlas" would be
        // read as a file name here.
        if (!atlasName.empty()) {
            if (word == "end") {
                atlasName.clear();
                continue;
            }
            tga::Image im;
            std::string why;
            if (!tga::Read(imageDir + "/" + word, &im, &why)) {
                Refuse(number, why);
                continue;
            }
            tga::Image &atlas = atlases[atlasName];
            // Starts a new row when the image would cross the right edge. In an atlas 64 wide,
            // images of 30x20, 30x10 and 30x10 go to x 0, x 32 and, as 64 + 30 is over 64, to x 0
            // at y 0 + 20 + 2 = 22.
            if (penX + im.w > atlas.w) {
                penX = 0;
                penY += shelf + gap;
                shelf = 0;
            }
            // Must come before the copy, which has no bounds check of its own and would write
            // outside the pixel array.
            if (im.w > atlas.w || penY + im.h > atlas.h) {
                Refuse(number, word + " does not fit the atlas " + atlasName + " of line " + std::to_string(atlasLine));
                continue;
            }
            for (int y = 0; y < im.h; y++)
                for (int x = 0; x < im.w; x++)
                    atlas.px[(size_t)(penY + y) * atlas.w + penX + x] = im.px[(size_t)y * im.w + x];
            addEntry(word, atlasName, HuiRect{penX, penY, penX + im.w, penY + im.h}, number);
            penX += im.w + gap;
            if (im.h > shelf)
                shelf = im.h;
            continue;
        }
        if (word == "atlas") {
            std::string name, size;
            int w = 0, h = 0;
            // After a refused atlas line no atlas is open, so its image lines and its "end" are
            // refused as unknown lines too.
            if (!(words >> name >> size) || sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 ||
                w > 4096 || h > 4096) {
                Refuse(number, "atlas needs TEXTURE WxH");
                continue;
            }
            if (name.size() > 63) {
                Refuse(number, "texture name over 63 bytes: " + name);
                continue;
            }
            atlasName = name;
            atlasLine = number;
            penX = penY = shelf = 0;
            tga::Image &atlas = atlases[name];
            atlas.w = w;
            atlas.h = h;
            atlas.px.assign((size_t)w * h, 0x00000000);
            made[name] = {w, h};
            continue;
        }
        if (word == "entry") {
            std::string name, texture;
            HuiRect r;
            if (!(words >> name >> texture >> r.left >> r.top >> r.right >> r.bottom)) {
                Refuse(number, "entry needs NAME TEXTURE L T R B");
                continue;
            }
            int w = 0, h = 0;
            // Atlases made here are looked up first because their files are not written yet. An
            // entry can therefore name an atlas only after the lines that define it.
            auto it = made.find(texture);
            if (it != made.end()) {
                w = it->second.first;
                h = it->second.second;
            } else if (!tga::Size(imageDir + "/" + texture, &w, &h)) {
                Refuse(number, "cannot read the texture " + texture);
                continue;
            }
            // An edge may equal the texture's size: 0 0 64 64 is valid in a 64x64 texture. Empty
            // and reversed rectangles are refused as well.
            if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right || r.top >= r.bottom) {
                Refuse(number, "rectangle outside its texture " + texture + " (" + std::to_string(w) + "x" +
                                   std::to_string(h) + ")");
                continue;
            }
            addEntry(name, texture, r, number);
            continue;
        }
        Refuse(number, "unknown line: " + word);
    }
    if (!atlasName.empty())
        Refuse(number, "atlas of line " + std::to_string(atlasLine) + " has no end");
    // up/down pairs share one texture
    std::map<std::string, const Entry *> ups;
    // Collects the up halves first, so the order of a pair in the text does not matter. The
    // pointers stay valid because entries no longer grows.
    for (const Entry &e : entries) {
        std::string stem;
        bool down;
        if (PairKey(e.name, &stem, &down) && !down)
            ups[stem] = &e;
    }
    for (const Entry &e : entries) {
        std::string stem;
        bool down;
        if (!PairKey(e.name, &stem, &down) || !down)
            continue;
        // A down half without an up half is accepted. For a split pair the refusal carries the
        // later of the two lines.
        auto it = ups.find(stem);
        if (it != ups.end() && it->second->texture != e.texture)
            Refuse(e.line > it->second->line ? e.line : it->second->line,
                   "up/down pair " + it->second->name + " and " + e.name + " in two textures");
    }
    // Skipped after other refusals, which already explain why no entry is left.
    if (entries.empty() && errors == 0)
        Refuse(number, "empty catalogue");
    if (errors)
        return 1;
    for (auto &a : atlases)
        if (!tga::Write(outDir + "/" + a.first, a.second)) {
            fprintf(stderr, "catalogc: cannot write %s/%s\n", outDir.c_str(), a.first.c_str());
            return 1;
        }
    std::vector<HuiCatalogRecord> records;
    for (const Entry &e : entries) {
        HuiCatalogRecord r;
        // Clears the bytes behind each name's end, which snprintf leaves untouched.
        memset(&r, 0, sizeof r);
        snprintf(r.name, sizeof r.name, "%s", e.name.c_str());
        snprintf(r.texture, sizeof r.texture, "%s", e.texture.c_str());
        r.rect = e.rect;
        records.push_back(r);
    }
    std::string bytes = catalogWrite(records);
    std::string path = outDir + "/" + outName;
    FILE *f = fopen(path.c_str(), "wb");
    // The result of fclose counts too, since buffered bytes may fail to reach the disk only then.
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
        fprintf(stderr, "catalogc: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
