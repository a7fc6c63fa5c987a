// texgen: makes the game's images from text recipes (content/tex/*.tex).
//
//   texgen RECIPE... -o FOLDER
//
// A recipe is one command a line ('#' starts a comment); colours are
// "R G B" or "R G B A" (alpha 255 when left out), coordinates count from
// the top-left pixel:
//   out NAME                 file name; ".tga" or ".bmp" (lower case)
//   size W H                 the canvas, cleared to black, alpha 255
//   format F                 tga24 tga32 tga8 bmp24 bmp8
//   fill C                   the whole canvas
//   rect X Y W H C           a filled rectangle
//   border N C               a frame N pixels wide along the edges
//   gradient DIR C1 C2       DIR h (left to right), v (top to bottom) or
//                            radial (centre to corners), blended per channel
//   polygon R G B A X1 Y1 .. a filled polygon (pixel centres inside); the
//                            colour takes all four channels here
//   noise SEED AMOUNT        adds -AMOUNT..AMOUNT to every R, G, B
//   grid FW FH C             lines at every FW-th column and FH-th row
//   text X Y POINTS WEIGHT FACE R G B A TEXT...
//                            TEXT (the rest of the line, one space after
//                            the colour) in the platform font of the
//                            Windows face FACE ('_' for a space, e.g.
//                            Courier_New) at POINTS (96 pixels an inch) and
//                            WEIGHT (400, 700 bold); each glyph's grey
//                            levels blend the colour over the canvas, its
//                            cell's top-left at the pen (X, Y)
//   anim H W COUNT PERIOD EXTRA PERROW
//                            TGA animation data: the developer directory
//                            with tag 13 and the TGA 2.0 footer
// 8-bit outputs list the canvas's colours (at most 256) in the order they
// first appear, top row first.  The output is the same on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/plat_font.h"

namespace {

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint32_t> px;   // ARGB, top row first
    std::string out, format;
    bool anim = false;
    int32_t animData[6] = {};
};

[[noreturn]] void Fail(const std::string &where, const std::string &text)
{
    fprintf(stderr, "texgen: %s: %s\n", where.c_str(), text.c_str());
    exit(1);
}

uint32_t ReadColour(std::istringstream &in, const std::string &where, bool withAlpha = false)
{
    std::vector<int> v;
    int x;
    while ((int)v.size() < 4 && in >> x)
        v.push_back(x);
    in.clear();
    if (v.size() < (withAlpha ? 4u : 3u))
        Fail(where, withAlpha ? "colour needs R G B A" : "colour needs R G B [A]");
    int a = v.size() == 4 ? v[3] : 255;
    for (int c : v)
        if (c < 0 || c > 255)
            Fail(where, "colour channel outside 0..255");
    return ((uint32_t)a << 24) | ((uint32_t)v[0] << 16) | ((uint32_t)v[1] << 8) | (uint32_t)v[2];
}

void Put(Canvas &c, int x, int y, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < c.w && y < c.h)
        c.px[(size_t)y * c.w + x] = colour;
}

uint32_t Blend(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        double ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        out |= (uint32_t)std::lround(ca + (cb - ca) * t) << s;
    }
    return out;
}

void W16(std::string &o, uint32_t v) { o += (char)(v & 0xFF); o += (char)((v >> 8) & 0xFF); }
void W32(std::string &o, uint32_t v) { W16(o, v & 0xFFFF); W16(o, v >> 16); }

std::vector<uint32_t> Palette(const Canvas &c, const std::string &where)
{
    std::vector<uint32_t> pal;
    for (uint32_t p : c.px) {
        uint32_t rgb = p & 0xFFFFFF;
        bool found = false;
        for (uint32_t q : pal)
            found = found || q == rgb;
        if (!found)
            pal.push_back(rgb);
    }
    if (pal.size() > 256)
        Fail(where, "more than 256 colours for an 8-bit image");
    pal.resize(256, 0);
    return pal;
}

int IndexOf(const std::vector<uint32_t> &pal, uint32_t rgb)
{
    for (size_t i = 0; i < pal.size(); i++)
        if (pal[i] == rgb)
            return (int)i;
    return 0;
}

std::string WriteTga(const Canvas &c, const std::string &where)
{
    bool mapped = c.format == "tga8";
    int bpp = mapped ? 8 : c.format == "tga32" ? 32 : 24;
    if (c.anim && mapped)
        Fail(where, "animation data needs a 24- or 32-bit TGA");
    std::string o;
    o += (char)0;                    // id length
    o += (char)(mapped ? 1 : 0);     // colour-map type
    o += (char)(mapped ? 1 : 2);     // image type
    W16(o, 0);
    W16(o, mapped ? 256 : 0);
    o += (char)(mapped ? 24 : 0);
    W16(o, 0);
    W16(o, 0);
    W16(o, (uint32_t)c.w);
    W16(o, (uint32_t)c.h);
    o += (char)bpp;
    o += (char)(bpp == 32 ? 8 : 0);  // descriptor: alpha bits, bottom-left origin
    std::vector<uint32_t> pal;
    if (mapped) {
        pal = Palette(c, where);
        for (uint32_t p : pal) {
            o += (char)(p & 0xFF);
            o += (char)((p >> 8) & 0xFF);
            o += (char)((p >> 16) & 0xFF);
        }
    }
    for (int y = c.h - 1; y >= 0; y--)
        for (int x = 0; x < c.w; x++) {
            uint32_t p = c.px[(size_t)y * c.w + x];
            if (mapped) {
                o += (char)IndexOf(pal, p & 0xFFFFFF);
                continue;
            }
            o += (char)(p & 0xFF);
            o += (char)((p >> 8) & 0xFF);
            o += (char)((p >> 16) & 0xFF);
            if (bpp == 32)
                o += (char)(p >> 24);
        }
    uint32_t directory = 0;
    if (c.anim) {
        uint32_t data = (uint32_t)o.size();
        for (int32_t v : c.animData)
            W32(o, (uint32_t)v);
        directory = (uint32_t)o.size();
        W16(o, 1);       // one tag
        W16(o, 13);      // the animation tag
        W32(o, data);
        W32(o, 24);
    }
    W32(o, 0);           // no extension area
    W32(o, directory);
    o += "TRUEVISION-XFILE.";
    o += (char)0;
    return o;
}

std::string WriteBmp(const Canvas &c, const std::string &where)
{
    bool mapped = c.format == "bmp8";
    int bytes = mapped ? 1 : 3;
    uint32_t stride = ((uint32_t)c.w * bytes + 3) & ~3u;
    uint32_t offset = 54 + (mapped ? 1024 : 0);
    uint32_t total = offset + stride * (uint32_t)c.h;
    std::string o = "BM";
    W32(o, total);
    W32(o, 0);
    W32(o, offset);
    W32(o, 40);
    W32(o, (uint32_t)c.w);
    W32(o, (uint32_t)c.h);
    W16(o, 1);
    W16(o, mapped ? 8 : 24);
    W32(o, 0);
    W32(o, stride * (uint32_t)c.h);
    W32(o, 2835);
    W32(o, 2835);
    W32(o, mapped ? 256 : 0);
    W32(o, 0);
    std::vector<uint32_t> pal;
    if (mapped) {
        pal = Palette(c, where);
        for (uint32_t p : pal)
            W32(o, p);
    }
    for (int y = c.h - 1; y >= 0; y--) {
        size_t start = o.size();
        for (int x = 0; x < c.w; x++) {
            uint32_t p = c.px[(size_t)y * c.w + x] & 0xFFFFFF;
            if (mapped) {
                o += (char)IndexOf(pal, p);
            } else {
                o += (char)(p & 0xFF);
                o += (char)((p >> 8) & 0xFF);
                o += (char)((p >> 16) & 0xFF);
            }
        }
        while ((o.size() - start) % 4)
            o += (char)0;
    }
    return o;
}

bool InsidePolygon(const std::vector<double> &pts, double x, double y)
{
    bool in = false;
    size_t n = pts.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// Each character drawn opaque into a cell of its own, its grey level then
// the coverage that blends the colour over the canvas.
void DrawText(Canvas &c, int x, int y, int points, int weight, const std::string &face, uint32_t colour,
              const std::string &text, const std::string &where)
{
    PlatFont *font = PlatCreateFont(PlatFontHeightForPoints(points), weight, false, false, face.c_str());
    if (!font)
        Fail(where, "no font file for \"" + face + "\" (OV_FONT_DIR names their folder)");
    std::vector<uint32_t> cell;
    for (unsigned char ch : text) {
        int w = 0, h = 0;
        PlatFontCharExtent(font, ch, &w, &h);
        if (w <= 0 || h <= 0)
            continue;
        cell.assign((size_t)w * h, 0);
        PlatFontDrawChar(font, cell.data(), w, h, 0, 0, ch);
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                int px = x + i, py = y + j;
                if (px < 0 || py < 0 || px >= c.w || py >= c.h)
                    continue;
                uint32_t cover = cell[(size_t)j * w + i] & 0xFF;
                uint32_t a = cover * (colour >> 24) / 255;
                if (a == 0)
                    continue;
                uint32_t &dst = c.px[(size_t)py * c.w + px];
                uint32_t out = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    uint32_t s = (colour >> sh) & 0xFF, d = (dst >> sh) & 0xFF;
                    if (sh == 24)
                        s = 255;
                    out |= ((s * a + d * (255 - a) + 127) / 255) << sh;
                }
                dst = out;
            }
        x += w;
    }
    PlatDeleteFont(font);
}

void RunRecipe(const std::string &path, const std::string &outDir)
{
    std::ifstream file(path);
    if (!file)
        Fail(path, "cannot be read");
    Canvas c;
    std::string line;
    int lineNo = 0;
    while (std::getline(file, line)) {
        lineNo++;
        std::string where = path + ":" + std::to_string(lineNo);
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd))
            continue;
        if (cmd != "out" && cmd != "size" && cmd != "format" && c.w == 0)
            Fail(where, "drawing before size");
        if (cmd == "out") {
            in >> c.out;
            size_t n = c.out.size();
            if (n < 5 || (c.out.compare(n - 4, 4, ".tga") && c.out.compare(n - 4, 4, ".bmp")) ||
                c.out.find('/') != std::string::npos)
                Fail(where, "out needs a plain name ending \".tga\" or \".bmp\"");
        } else if (cmd == "size") {
            if (!(in >> c.w >> c.h) || c.w <= 0 || c.h <= 0 || c.w > 4096 || c.h > 4096)
                Fail(where, "size needs W H from 1 to 4096");
            c.px.assign((size_t)c.w * c.h, 0xFF000000u);
        } else if (cmd == "format") {
            in >> c.format;
            if (c.format != "tga24" && c.format != "tga32" && c.format != "tga8" && c.format != "bmp24" &&
                c.format != "bmp8")
                Fail(where, "unknown format");
        } else if (cmd == "fill") {
            uint32_t col = ReadColour(in, where);
            for (uint32_t &p : c.px)
                p = col;
        } else if (cmd == "rect") {
            int x, y, w, h;
            if (!(in >> x >> y >> w >> h))
                Fail(where, "rect needs X Y W H colour");
            uint32_t col = ReadColour(in, where);
            for (int j = y; j < y + h; j++)
                for (int i = x; i < x + w; i++)
                    Put(c, i, j, col);
        } else if (cmd == "border") {
            int n;
            if (!(in >> n) || n < 0)
                Fail(where, "border needs N colour");
            uint32_t col = ReadColour(in, where);
            for (int y = 0; y < c.h; y++)
                for (int x = 0; x < c.w; x++)
                    if (x < n || y < n || x >= c.w - n || y >= c.h - n)
                        Put(c, x, y, col);
        } else if (cmd == "gradient") {
            std::string dir;
            in >> dir;
            uint32_t a = ReadColour(in, where), b = ReadColour(in, where);
            double cx = (c.w - 1) / 2.0, cy = (c.h - 1) / 2.0, far = std::sqrt(cx * cx + cy * cy);
            for (int y = 0; y < c.h; y++)
                for (int x = 0; x < c.w; x++) {
                    double t;
                    if (dir == "h")
                        t = c.w > 1 ? (double)x / (c.w - 1) : 0;
                    else if (dir == "v")
                        t = c.h > 1 ? (double)y / (c.h - 1) : 0;
                    else if (dir == "radial")
                        t = far > 0 ? std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / far : 0;
                    else
                        Fail(where, "gradient direction is h, v or radial");
                    Put(c, x, y, Blend(a, b, t));
                }
        } else if (cmd == "polygon") {
            uint32_t col = ReadColour(in, where, true);
            std::vector<double> pts;
            double v;
            while (in >> v)
                pts.push_back(v);
            if (pts.size() < 6 || pts.size() % 2)
                Fail(where, "polygon needs a colour and three or more points");
            for (int y = 0; y < c.h; y++)
                for (int x = 0; x < c.w; x++)
                    if (InsidePolygon(pts, x + 0.5, y + 0.5))
                        Put(c, x, y, col);
        } else if (cmd == "noise") {
            uint32_t seed;
            int amount;
            if (!(in >> seed >> amount) || amount < 0 || amount > 255)
                Fail(where, "noise needs SEED AMOUNT");
            uint32_t s = seed;
            for (uint32_t &p : c.px) {
                uint32_t out = p & 0xFF000000u;
                for (int sh = 0; sh < 24; sh += 8) {
                    s = s * 1103515245u + 12345u;
                    int d = (int)((s >> 16) % (uint32_t)(2 * amount + 1)) - amount;
                    int ch = (int)((p >> sh) & 0xFF) + d;
                    ch = ch < 0 ? 0 : ch > 255 ? 255 : ch;
                    out |= (uint32_t)ch << sh;
                }
                p = out;
            }
        } else if (cmd == "grid") {
            int fw, fh;
            if (!(in >> fw >> fh) || fw <= 0 || fh <= 0)
                Fail(where, "grid needs FW FH colour");
            uint32_t col = ReadColour(in, where);
            for (int y = 0; y < c.h; y++)
                for (int x = 0; x < c.w; x++)
                    if (x % fw == 0 || y % fh == 0)
                        Put(c, x, y, col);
        } else if (cmd == "text") {
            int x, y, points, weight;
            std::string face;
            if (!(in >> x >> y >> points >> weight >> face) || points <= 0 || points > 200)
                Fail(where, "text needs X Y POINTS WEIGHT FACE R G B A TEXT");
            uint32_t col = ReadColour(in, where, true);
            std::string text;
            std::getline(in, text);
            if (!text.empty() && text[0] == ' ')
                text.erase(0, 1);
            if (text.empty())
                Fail(where, "text needs something to write");
            for (char &ch : face)
                if (ch == '_')
                    ch = ' ';
            DrawText(c, x, y, points, weight, face, col, text, where);
        } else if (cmd == "anim") {
            for (int32_t &v : c.animData)
                if (!(in >> v))
                    Fail(where, "anim needs H W COUNT PERIOD EXTRA PERROW");
            c.anim = true;
        } else {
            Fail(where, "unknown command \"" + cmd + "\"");
        }
    }
    if (c.out.empty() || c.w == 0)
        Fail(path, "needs out and size");
    bool tga = c.out.compare(c.out.size() - 4, 4, ".tga") == 0;
    if (c.format.empty())
        c.format = tga ? "tga24" : "bmp24";
    if (tga != (c.format.compare(0, 3, "tga") == 0))
        Fail(path, "format does not match the file name");
    if (c.anim && !tga)
        Fail(path, "animation data needs a TGA");
    std::string bytes = tga ? WriteTga(c, path) : WriteBmp(c, path);
    std::string target = outDir + "/" + c.out;
    std::ofstream out(target, std::ios::binary);
    out << bytes;
    if (!out)
        Fail(target, "cannot be written");
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> recipes;
    std::string outDir;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "-o") && i + 1 < argc)
            outDir = argv[++i];
        else
            recipes.push_back(argv[i]);
    }
    if (outDir.empty() || recipes.empty()) {
        fprintf(stderr, "usage: texgen RECIPE... -o FOLDER\n");
        return 2;
    }
    for (const std::string &r : recipes)
        RunRecipe(r, outDir);
    return 0;
}
