// officegen: the office's content from text.  content/office/shapes.txt
// describes every object model as boxes, cylinders and quads coloured from
// one palette texture; content/office/offices/*.office describe each
// office's site, walls, doorways and blocked cells, from which come its
// layout file, its building model (floor, walls, ground) and its
// workspace list.  The same sources give the same bytes on every run.
//
//   officegen [--src DIR] --out DIR     models into DIR/models, characters into
//                                       DIR/characters (both for the archive),
//                                       animation sets, layouts and
//                                       lists into DIR/game, fuzz seeds into DIR/seeds
//   officegen --check DIR               reads a game folder's models, layouts
//                                       and lists through the game's readers,
//                                       and poses every character slot
//   officegen --compare-walls LAYOUT SCAN
//                                       the walls of a floor scan (officeX.txt)
//                                       against those of a layout file
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "officegen_floorscan.h"
#include "engine/gfx_math.h"
#include "office/htb_format.h"
#include "office/shape_table.h"

#include "officegen_characters.h"
#include "officegen_check.h"

namespace {

// Turns text descriptions into model, layout and workspace list files. ReadShapes and ReadOffice
// parse the sources into Source and Office; Primitive and BuildingModel turn those into ModelBuild
// meshes, whose faces all pass through Quad; ToHtb flattens a ModelBuild into the file structure.
// Generate runs these steps, compares the set of models with the shape table before it writes
// anything, and then writes the output folders. Bad input ends the program through Die, so the
// parsing and building code returns no error codes.
const int GRID = 300;
const char *PALETTE = "office_palette";

[[noreturn]] void Die(const std::string &where, int line, const std::string &what)
{
    fprintf(stderr, "officegen: %s:%d: %s\n", where.c_str(), line, what.c_str());
    exit(1);
}

// --- meshes ------------------------------------------------------------------

struct Vert {
    float p[3], n[3], uv[2];
};
struct MeshBuild {
    std::string name;
    std::string texture;    // PALETTE or a tile stem
    std::vector<Vert> v;
    // Three indices a triangle, counted from this mesh's own first vertex; ToHtb makes them
    // relative to the whole model.
    std::vector<int> tri;
};

struct ModelBuild {
    std::vector<MeshBuild> meshes;
    // Finds a mesh by name alone, so the texture matters just when the mesh is new. The reference
    // points into a vector: adding another mesh may move it, so finish with one mesh before asking
    // for the next new one.
    MeshBuild &Mesh(const std::string &name, const std::string &texture)
    {
        for (MeshBuild &m : meshes)
            if (m.name == name)
                return m;
        meshes.push_back(MeshBuild{name, texture, {}, {}});
        return meshes.back();
    }
};

void PaletteUV(int colour, float uv[2])
{
    // The palette is a 4 x 4 grid of 16-pixel squares in 64 pixels, and the centre of a square is
    // used so that filtering does not reach its neighbours. Colour 13 is column 1, row 3: u = 24 /
    // 64 = 0.375, v = 56 / 64 = 0.875.
    uv[0] = ((colour % 4) * 16 + 8) / 64.0f;
    uv[1] = ((colour / 4) * 16 + 8) / 64.0f;
}

// A quad of four corners with one outward normal; the triangles wind so
// that the face is a front face seen from outside.
void Quad(MeshBuild &m, const float c[4][3], const float n[3], const float uvs[4][2])
{
    int base = (int)m.v.size();
    for (int i = 0; i < 4; i++) {
        Vert v;
        memcpy(v.p, c[i], sizeof v.p);
        memcpy(v.n, n, sizeof v.n);
        memcpy(v.uv, uvs[i], sizeof v.uv);
        m.v.push_back(v);
    }
    // both halves' turn (one may be degenerate, as at a cylinder's centre)
    float x[3] = {0, 0, 0};
    // Adds the cross products of triangles 0 1 2 and 0 2 3. A collapsed half adds zero, so the
    // other half still decides the direction.
    for (int half = 0; half < 2; half++) {
        float a[3], b[3];
        for (int k = 0; k < 3; k++)
            a[k] = c[1 + half][k] - c[0][k], b[k] = c[2 + half][k] - c[0][k];
        x[0] += a[1] * b[2] - a[2] * b[1];
        x[1] += a[2] * b[0] - a[0] * b[2];
        x[2] += a[0] * b[1] - a[1] * b[0];
    }
    // A sum along the normal means the corners already run the right way round; otherwise two
    // corners of each triangle are swapped. Callers may therefore list corners in either
    // direction, but must go around the edge.
    bool keep = x[0] * n[0] + x[1] * n[1] + x[2] * n[2] > 0;
    int order[6] = {0, 1, 2, 0, 2, 3};
    if (!keep)
        order[1] = 2, order[2] = 1, order[4] = 3, order[5] = 2;
    for (int i : order)
        m.tri.push_back(base + i);
}

void FlatQuad(MeshBuild &m, const float c[4][3], const float n[3], int colour)
{
    float uv[2];
    PaletteUV(colour, uv);
    // All four corners share one texture point, so the face has a single flat colour.
    const float uvs[4][2] = {{uv[0], uv[1]}, {uv[0], uv[1]}, {uv[0], uv[1]}, {uv[0], uv[1]}};
    Quad(m, c, n, uvs);
}

// Makes six separate faces with 24 vertices, since each corner needs three different normals. Each
// low coordinate must come before its high one: the normals follow the argument order, so a
// reversed pair would turn two faces inwards.
void Box(MeshBuild &m, float x0, float y0, float z0, float x1, float y1, float z1, int colour)
{
    float X[2] = {x0, x1}, Y[2] = {y0, y1}, Z[2] = {z0, z1};
    for (int axis = 0; axis < 3; axis++)
        for (int side = 0; side < 2; side++) {
            float n[3] = {0, 0, 0};
            n[axis] = side ? 1.0f : -1.0f;
            float c[4][3];
            // The other two axes follow in cyclic order. For axis 0, side 1 the corners lie at x1
            // with (y, z) = (y0, z0), (y1, z0), (y1, z1), (y0, z1). The opposite side uses the
            // same order, and Quad turns its triangles.
            int u = (axis + 1) % 3, w = (axis + 2) % 3;
            const int su[4] = {0, 1, 1, 0}, sw[4] = {0, 0, 1, 1};
            for (int i = 0; i < 4; i++) {
                float *p = c[i];
                float vals[3][2] = {{X[0], X[1]}, {Y[0], Y[1]}, {Z[0], Z[1]}};
                p[axis] = vals[axis][side];
                p[u] = vals[u][su[i]];
                p[w] = vals[w][sw[i]];
            }
            FlatQuad(m, c, n, colour);
        }
}

// Twelve flat sides and a top; there is no bottom face. Each side has one normal, taken at its
// middle angle, so the edges between sides stay visible in the lighting.
void Cylinder(MeshBuild &m, float cx, float cz, float r, float y0, float y1, int colour)
{
    const int sides = 12;
    for (int i = 0; i < sides; i++) {
        float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides, am = (a0 + a1) / 2;
        float n[3] = {cosf(am), 0, sinf(am)};
        float c[4][3] = {{cx + r * cosf(a0), y0, cz + r * sinf(a0)},
                         {cx + r * cosf(a1), y0, cz + r * sinf(a1)},
                         {cx + r * cosf(a1), y1, cz + r * sinf(a1)},
                         {cx + r * cosf(a0), y1, cz + r * sinf(a0)}};
        FlatQuad(m, c, n, colour);
        float up[3] = {0, 1, 0};
        // A slice of the top is a triangle passed as a quad, with the centre given twice. Its
        // first half has no area, the case Quad's summed cross product allows for.
        float top[4][3] = {{cx, y1, cz}, {cx, y1, cz}, {cx + r * cosf(a1), y1, cz + r * sinf(a1)},
                           {cx + r * cosf(a0), y1, cz + r * sinf(a0)}};
        FlatQuad(m, top, up, colour);
    }
}

HtbModel ToHtb(const ModelBuild &b, const std::string &file)
{
    HtbModel h;
    h.format = HTB_FORMAT_NORMAL;
    snprintf(h.name1, sizeof h.name1, "%s", file.c_str());
    std::vector<std::string> textures;
    // Collects each texture once, in order of first use; a texture's place in this list is its bit
    // in the meshes' masks.
    for (const MeshBuild &m : b.meshes) {
        bool seen = false;
        for (const std::string &t : textures)
            seen = seen || t == m.texture;
        if (!seen)
            textures.push_back(m.texture);
    }
    for (const std::string &t : textures) {
        std::vector<char> name(HTB_TEXNAME_BYTES, 0);
        snprintf(name.data(), name.size(), "%s", t.c_str());
        h.textures.push_back(name);
    }
    for (size_t i = 0; i < b.meshes.size(); i++) {
        const MeshBuild &m = b.meshes[i];
        HtbMesh mesh = {};
        snprintf(mesh.name, sizeof mesh.name, "%s", m.name.c_str());
        // The meshes form one flat chain of siblings without parent or child, and -1 ends the
        // chain.
        mesh.sibling = i + 1 < b.meshes.size() ? (int32_t)i + 1 : -1;
        mesh.parent = -1;
        mesh.child = -1;
        mesh.firstVertex = (int32_t)h.vertices.size();
        mesh.vertexCount = (int32_t)m.v.size();
        // materials gets one entry for each triangle, so its size is the number of triangles so
        // far. After a first mesh of one box, the second starts at vertex 24 and triangle 12.
        mesh.firstTriangle = (int32_t)h.materials.size();
        mesh.triangleCount = (int32_t)m.tri.size() / 3;
        for (size_t t = 0; t < textures.size(); t++)
            if (textures[t] == m.texture)
                mesh.textureMask = (uint16_t)(1u << t);
        for (const Vert &v : m.v) {
            // Position, normal and texture point go to floats 0, 4 and 8; the floats between them
            // stay zero.
            HtbVertex hv = {};
            memcpy(&hv.f[0], v.p, 12);
            memcpy(&hv.f[4], v.n, 12);
            memcpy(&hv.f[8], v.uv, 8);
            h.vertices.push_back(hv);
        }
        // Indices in the file count from the model's first vertex: local index 5 in a mesh that
        // starts at vertex 24 becomes 29.
        for (int t : m.tri)
            h.indices.push_back(mesh.firstVertex + t);
        h.materials.insert(h.materials.end(), m.tri.size() / 3, 0);
        h.meshes.push_back(mesh);
    }
    return h;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result counts, because buffered bytes may fail to reach the disk only then.
    return fclose(f) == 0 && ok;
}

bool WriteText(const std::string &path, const std::string &text)
{
    return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// --- shapes.txt ----------------------------------------------------------------

struct Source {
    std::map<std::string, int> colours;
    // Template bodies are kept as text and parsed at each use, since their arguments differ from
    // use to use.
    std::map<std::string, std::vector<std::string>> templates;
    // A sorted map, so the models are written in name order on each run.
    std::map<std::string, ModelBuild> models;   // by file name
};

// Splits a line at white space after cutting it at the first '#'. A blank or comment line gives an
// empty list, which callers must test for before they look at the first word.
std::vector<std::string> Words(const std::string &line)
{
    std::vector<std::string> w;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string s;
    while (in >> s)
        w.push_back(s);
    return w;
}

float Num(const std::string &s, const std::string &file, int line)
{
    char *end;
    float f = strtof(s.c_str(), &end);
    // The whole word has to be used up, so both "abc" and "3x" are refused.
    if (end == s.c_str() || *end)
        Die(file, line, "not a number: " + s);
    return f;
}

// Draws one line of a shape into m, expanding templates by calling itself. w is a copy because
// arguments are written into it. Errors inside a template are reported at the line that used it.
void Primitive(Source &src, ModelBuild &m, std::vector<std::string> w, const std::string &file, int line,
               const std::vector<std::string> &args, int depth)
{
    for (std::string &s : w)
        if (s.size() == 2 && s[0] == '$' && s[1] >= '1' && s[1] <= '9') {
            // $1 is args[0]. Replacement comes before the first word is examined, so a template
            // can hand its own arguments on to another one, or even take a primitive's name as an
            // argument.
            size_t k = (size_t)(s[1] - '1');
            if (k >= args.size())
                Die(file, line, "template argument " + s + " not given");
            s = args[k];
        }
    auto colour = [&](const std::string &name) {
        auto it = src.colours.find(name);
        if (it == src.colours.end())
            Die(file, line, "unknown colour " + name);
        return it->second;
    };
    if (w[0] == "use") {
        // The depth limit allows five nested uses and stops a template that uses itself, directly
        // or through another.
        if (w.size() < 2 || !src.templates.count(w[1]) || depth > 4)
            Die(file, line, "unknown template");
        std::vector<std::string> a(w.begin() + 2, w.end());
        for (const std::string &l : src.templates[w[1]])
            Primitive(src, m, Words(l), file, line, a, depth + 1);
    } else if (w[0] == "box" && w.size() == 9) {
        // The words are box MESH x0 y0 z0 x1 y1 z1 COLOUR, nine in all, with the numbers starting
        // at word 2.
        float f[6];
        for (int i = 0; i < 6; i++)
            f[i] = Num(w[(size_t)i + 2], file, line);
        Box(m.Mesh(w[1], PALETTE), f[0], f[1], f[2], f[3], f[4], f[5], colour(w[8]));
    } else if (w[0] == "cyl" && w.size() == 8) {
        // The words are cyl MESH cx cz r y0 y1 COLOUR.
        float f[5];
        for (int i = 0; i < 5; i++)
            f[i] = Num(w[(size_t)i + 2], file, line);
        Cylinder(m.Mesh(w[1], PALETTE), f[0], f[1], f[2], f[3], f[4], colour(w[7]));
    } else if (w[0] == "quad" && w.size() == 8) {
        float f[5];
        for (int i = 0; i < 5; i++)
            f[i] = Num(w[(size_t)i + 2], file, line);
        // The words are quad MESH x0 z0 x1 z1 y COLOUR: the quad lies flat at height y and faces
        // up.
        float c[4][3] = {{f[0], f[4], f[1]}, {f[2], f[4], f[1]}, {f[2], f[4], f[3]}, {f[0], f[4], f[3]}};
        float up[3] = {0, 1, 0};
        FlatQuad(m.Mesh(w[1], PALETTE), c, up, colour(w[7]));
    } else {
        Die(file, line, "unknown or short primitive " + w[0]);
    }
}

void ReadShapes(const std::string &file, Source &src)
{
    std::ifstream in(file);
    if (!in)
        Die(file, 0, "cannot open");
    std::string text;
    int line = 0;
    // At most one kind of block takes body lines at a time: while tmpl is set, lines go to the
    // template, otherwise to the open model. Both empty means outside any block.
    std::string model, tmpl;
    while (std::getline(in, text)) {
        line++;
        std::vector<std::string> w = Words(text);
        if (w.empty())
            continue;
        if (w[0] == "colour" && w.size() == 3) {
            // A colour must stand above the lines that use it, as models are built while the file
            // is read.
            src.colours[w[1]] = (int)Num(w[2], file, line);
        } else if (w[0] == "template" && w.size() == 2) {
            tmpl = w[1];
            // Giving a template again replaces its body for later uses; models already built keep
            // the old shape.
            src.templates[tmpl].clear();
        } else if (w[0] == "model" && w.size() >= 2) {
            model = w[1];
            if (src.models.count(model))
                Die(file, line, "model given twice: " + model);
            src.models[model] = ModelBuild();
            if (w.size() > 2) {   // model FILE TEMPLATE args...
                // Rewrites the line as a use line: "model a.htb seat 1 2" becomes "use seat 1 2".
                // The model is complete at once, so its name is cleared and no body lines can join
                // it.
                std::vector<std::string> use(w.begin() + 1, w.end());
                use[0] = "use";
                Primitive(src, src.models[model], use, file, line, {}, 0);
                model.clear();
            }
        } else if (w[0] == "end") {
            model.clear();
            tmpl.clear();
        } else if (!tmpl.empty()) {
            // Blank lines were skipped above, so each stored line holds at least one word, and
            // Primitive can read w[0] when it expands the template.
            src.templates[tmpl].push_back(text.substr(0, text.find('#')));
        } else if (!model.empty()) {
            Primitive(src, src.models[model], w, file, line, {}, 0);
        } else {
            Die(file, line, "line outside a model or template");
        }
    }
}

// --- offices -------------------------------------------------------------------

struct Building {
    std::string file;
    int frame;          // 0 main office, 1 offsite (facing 0 at cell (99, 19))
    // yaw turns the building; dx and dz move it in world units from the cell its frame stands on.
    float yaw, dx, dz;
    int wallColour, floorColour;
    std::string floorTile;
};

// A door panel of the building models: its own node, standing in the
// doorway of cells (x, y) .. along the wall, in a '_' (H) or '|' (V) wall;
// half: 0 the whole doorway, 1 or 2 the low or high half of its cells.
struct Panel {
    std::string name;
    int x, y;
    bool alongX;    // H: the wall runs along x
    int cells;
    int half;
    int colour;
};

struct Office {
    std::string source;
    std::string layout;
    // The site's bounds, all inclusive: y from C up to A and x from B up to D. A stays 0 until a
    // site line is read.
    int A = 0, B = 0, C = 0, D = 0;
    int shiftX = 0, shiftY = 0;    // where the building stands for the layout (offsite small office)
    // Bit 1 is a wall on the cell's low-y side and bit 2 one on its low-x side; a cell can have
    // both.
    std::vector<uint8_t> walls = std::vector<uint8_t>(GRID * GRID, 0);
    std::vector<uint8_t> blocked = std::vector<uint8_t>(GRID * GRID, 0);
    std::vector<Building> buildings;
    std::vector<std::array<int, 4>> floors;   // x0 y0 x1 y1
    std::string listFile;
    std::vector<std::string> list;
    std::vector<Panel> panels;
};

// Cells are stored column by column. Both numbers must be within 0 to 299, since (0, 300) would
// land on (1, 0); ReadOffice calls inGrid before each write for that reason.
int Cell(int x, int y) { return x * GRID + y; }

void ReadOffice(const std::string &file, Office &o)
{
    std::ifstream in(file);
    if (!in)
        Die(file, 0, "cannot open");
    o.source = file;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        line++;
        std::vector<std::string> w = Words(text);
        if (w.empty())
            continue;
        // Reads word i as a whole number, dropping any fraction, and stops the program if the line
        // is too short.
        auto n = [&](size_t i) {
            if (i >= w.size())
                Die(file, line, "too few numbers");
            return (int)Num(w[i], file, line);
        };
        auto inGrid = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= GRID || y >= GRID)
                Die(file, line, "cell outside the grid");
        };
        if (w[0] == "layout") {
            o.layout = w.at(1);
        } else if (w[0] == "site") {
            o.A = n(1), o.B = n(2), o.C = n(3), o.D = n(4);
            // Keeps six cells free at each side of the 300-cell grid and makes sure that the
            // bounds are not reversed.
            if (o.B < 6 || o.C < 6 || o.A > 293 || o.D > 293 || o.A < o.C || o.D < o.B)
                Die(file, line, "site outside 6..293");
        } else if (w[0] == "hwall") {   // hwall Y X0 X1: '_' walls along x
            for (int x = n(2); x <= n(3); x++)
                inGrid(x, n(1)), o.walls[(size_t)Cell(x, n(1))] |= 1;
        } else if (w[0] == "vwall") {   // vwall X Y0 Y1: '|' walls along y
            for (int y = n(2); y <= n(3); y++)
                inGrid(n(1), y), o.walls[(size_t)Cell(n(1), y)] |= 2;
        } else if (w[0] == "door") {    // door X Y V|H: a gap in the wall
            inGrid(n(1), n(2));
            if (w.at(3) != "V" && w.at(3) != "H")
                Die(file, line, "door kind is V or H");
            // Clears one kind of wall and leaves the other. Lines take effect in file order, so a
            // door must follow the wall it opens; a wall line after it would close the gap again.
            o.walls[(size_t)Cell(n(1), n(2))] &= (uint8_t)(w[3] == "V" ? ~2 : ~1);
        } else if (w[0] == "block") {
            // The corners are given as X0 Y0 X1 Y1, and both ends are included.
            for (int x = n(1); x <= n(3); x++)
                for (int y = n(2); y <= n(4); y++)
                    inGrid(x, y), o.blocked[(size_t)Cell(x, y)] = 1;
        } else if (w[0] == "floor") {
            o.floors.push_back({n(1), n(2), n(3), n(4)});
        } else if (w[0] == "shift") {
            o.shiftX = n(1), o.shiftY = n(2);
        } else if (w[0] == "building") {
            // building FILE main|offsite YAW DX DZ WALLCOLOUR FLOORCOLOUR
            if (w.size() != 8)
                Die(file, line, "building FILE frame yaw dx dz wall floor");
            Building b;
            b.file = w[1];
            b.frame = w[2] == "offsite" ? 1 : 0;
            b.yaw = Num(w[3], file, line), b.dx = Num(w[4], file, line), b.dz = Num(w[5], file, line);
            b.wallColour = n(6), b.floorColour = n(7);
            o.buildings.push_back(b);
        } else if (w[0] == "panel") {
            // panel NAME X Y V|H CELLS HALF COLOUR
            if (w.size() != 8 || (w[4] != "V" && w[4] != "H"))
                Die(file, line, "panel NAME X Y V|H cells half colour");
            Panel p{w[1], n(2), n(3), w[4] == "H", n(5), n(6), n(7)};
            inGrid(p.x, p.y);
            if (p.cells < 1 || p.half < 0 || p.half > 2)
                Die(file, line, "a panel spans 1 or more cells, half 0, 1 or 2");
            // Panel names must differ, because Mesh would put two panels of one name into a single
            // node and they could no longer move apart.
            for (const Panel &q : o.panels)
                if (q.name == p.name)
                    Die(file, line, "panel named twice: " + p.name);
            o.panels.push_back(p);
        } else if (w[0] == "list") {
            o.listFile = w.at(1);
        } else if (w[0] == "ws") {     // ws X Y N|S|W|E
            inGrid(n(1), n(2));
            // Checks the cell as numbers but keeps the words as written; each entry ends in the
            // same letter D.
            o.list.push_back(w.at(1) + " " + w.at(2) + " " + w.at(3) + " D");
        } else {
            Die(file, line, "unknown line " + w[0]);
        }
    }
    // A valid site has A of at least 6, so 0 can only mean that the site line is absent.
    if (o.layout.empty() || o.A == 0)
        Die(file, line, "an office needs its layout and site");
}

std::string LayoutText(const Office &o)
{
    // If the path has no slash, rfind gives npos, and adding 1 wraps to 0, so the whole name is
    // kept.
    std::string s = "// Ostravelle office layout made by officegen from " +
                    o.source.substr(o.source.rfind('/') + 1) +
                    ": '|' a wall on a cell's low-x side, '_' on its low-y side, X blocked.\n";
    char buf[64];
    snprintf(buf, sizeof buf, "D %d %d %d %d\n", o.A, o.B, o.C, o.D);
    s += buf;
    // Rows go from the highest y down, each with its y in front, and a cell takes two characters.
    // Walls on both sides give "|_", a blocked cell without walls ".X".
    for (int y = o.A; y >= o.C; y--) {
        snprintf(buf, sizeof buf, "%d ", y);
        s += buf;
        for (int x = o.B; x <= o.D; x++) {
            uint8_t w = o.walls[(size_t)Cell(x, y)];
            s += (w & 2) ? '|' : '.';
            // A low-y wall and a block share this character, and the wall wins.
            s += (w & 1) ? '_' : o.blocked[(size_t)Cell(x, y)] ? 'X' : '.';
        }
        s += '\n';
    }
    return s;
}

float CellWorld(int c) { return ((float)c + 0.48f) * 3.0f; }

// A building model: the floor, the walls of the layout and the ground of
// the site, in the model's own frame (the inverse of where the office
// puts the building entity), in file units.
ModelBuild BuildingModel(const Office &o, const Building &b, const Source &src)
{
    gfxMatrix place, inverse;
    float ox, oz;
    if (b.frame == 0)
        ox = CellWorld(45) + b.dx, oz = CellWorld(41) + b.dz;
    else
        ox = CellWorld(99) + b.dx, oz = CellWorld(19) + b.dz;
    // place takes the model to the world. The geometry below is worked out in world units and goes
    // through the inverse, so that the building lands on its cells once it is placed.
    matFromPositionAngles(&place, ox, 0, oz, b.yaw, 0, 0);
    matInverse(&place, &inverse);
    auto toModel = [&](float wx, float wy, float wz, float out[3]) {
        gfxVector w = {wx, wy, wz}, m;
        matTransformPoint(&w, &inverse, &m);
        // File units are a tenth of a world unit. Tiny remainders of the rotation, and negative
        // zero, are set to plain zero.
        out[0] = m.x * 10, out[1] = m.y * 10, out[2] = m.z * 10;
        for (int k = 0; k < 3; k++)
            if (fabsf(out[k]) < 1e-4f)
                out[k] = 0;
    };
    auto normalToModel = [&](const float n[3], float out[3]) {
        float a[3], z[3];
        // Moves both the origin and the tip of the normal and subtracts, which cancels the
        // translation; dividing by the length removes the factor 10. Rounding to three decimals
        // clears the noise of the rotation.
        toModel(0, 0, 0, z);
        toModel(n[0], n[1], n[2], a);
        float len = 0;
        for (int k = 0; k < 3; k++)
            out[k] = a[k] - z[k], len += out[k] * out[k];
        len = sqrtf(len);
        for (int k = 0; k < 3; k++)
            out[k] = roundf(out[k] / len * 1000) / 1000;
    };
    ModelBuild m;
    auto worldBox = [&](MeshBuild &mesh, float x0, float y0, float z0, float x1, float y1, float z1, int colour) {
        // a box in world units, turned into the model frame face by face
        MeshBuild tmp;
        Box(tmp, x0, y0, z0, x1, y1, z1, colour);
        // The box's indices count from its own first vertex, so they are raised by the number of
        // vertices already in the mesh.
        int base = (int)mesh.v.size();
        for (Vert v : tmp.v) {
            float p[3], n[3];
            toModel(v.p[0], v.p[1], v.p[2], p);
            normalToModel(v.n, n);
            memcpy(v.p, p, sizeof p);
            memcpy(v.n, n, sizeof n);
            mesh.v.push_back(v);
        }
        // the turn keeps handedness, so the winding stays right
        for (int t : tmp.tri)
            mesh.tri.push_back(base + t);
    };
    (void)src;
    // ground under the whole site, just below the floor
    MeshBuild &ground = m.Mesh("ground", PALETTE);
    // The ground reaches 20 units past the site's low edges and 21 past its high ones, since the
    // last cell itself takes 3 of the 24.
    float sx0 = (o.B + o.shiftX) * 3.0f - 20, sx1 = (o.D + o.shiftX) * 3.0f + 24;
    float sz0 = (o.C + o.shiftY) * 3.0f - 20, sz1 = (o.A + o.shiftY) * 3.0f + 24;
    worldBox(ground, sx0, -0.4f, sz0, sx1, -0.2f, sz1, 13);
    // Adding this mesh may move the list and leave ground dangling, so the ground had to be
    // finished first. The same holds for floor and walls further down.
    MeshBuild &floor = m.Mesh("floor", PALETTE);
    for (const auto &f : o.floors) {
        // The last cell is included, hence the + 1: cells 10 to 12 without a shift cover 30 to 39.
        // The floor's top is at height 0, where the walls start.
        float x0 = (f[0] + o.shiftX) * 3.0f, x1 = (f[2] + o.shiftX + 1) * 3.0f;
        float z0 = (f[1] + o.shiftY) * 3.0f, z1 = (f[3] + o.shiftY + 1) * 3.0f;
        worldBox(floor, x0, -0.2f, z0, x1, 0.0f, z1, b.floorColour);
    }
    // walls: runs of the same wall bit merged into one box each
    MeshBuild &walls = m.Mesh("walls", PALETTE);
    const float h = 8.0f, t = 0.15f;
    for (int y = o.C; y <= o.A; y++)
        for (int x = o.B; x <= o.D;) {
            if (!(o.walls[(size_t)Cell(x, y)] & 1)) {
                x++;
                continue;
            }
            int x1 = x;
            // Extends the run while the next cell inside the site has the same wall bit, so a long
            // wall costs one box of 24 vertices rather than one for each cell.
            while (x1 + 1 <= o.D && (o.walls[(size_t)Cell(x1 + 1, y)] & 1))
                x1++;
            float z = (y + o.shiftY) * 3.0f;
            // The box is lengthened by t at both ends, so that walls meeting at a corner overlap
            // and leave no notch. A run over x 10 to 13 at y 20 without a shift spans x 29.85 to
            // 42.15 and z 59.85 to 60.15.
            worldBox(walls, (x + o.shiftX) * 3.0f - t, 0, z - t, (x1 + o.shiftX + 1) * 3.0f + t, h, z + t,
                     b.wallColour);
            x = x1 + 1;
        }
    // The same for the low-x walls, with runs along y.
    for (int x = o.B; x <= o.D; x++)
        for (int y = o.C; y <= o.A;) {
            if (!(o.walls[(size_t)Cell(x, y)] & 2)) {
                y++;
                continue;
            }
            int y1 = y;
            while (y1 + 1 <= o.A && (o.walls[(size_t)Cell(x, y1 + 1)] & 2))
                y1++;
            float wx = (x + o.shiftX) * 3.0f;
            worldBox(walls, wx - t, 0, (y + o.shiftY) * 3.0f - t, wx + t, h, (y1 + o.shiftY + 1) * 3.0f + t,
                     b.wallColour);
            y = y1 + 1;
        }
    // 65536 is as many vertices as a 16-bit index can address, enough for 2730 boxes. The test
    // stands before the panels, whose new meshes may invalidate walls.
    if (walls.v.size() > 65536)
        Die(o.source, 0, "too many wall vertices for one mesh");
    // door panels: a slab in the doorway, each its own node so that the
    // building's animator slides it
    const float pt = 0.12f, ph = 7.9f;
    for (const Panel &p : o.panels) {
        MeshBuild &mesh = m.Mesh(p.name, PALETTE);
        // The doorway's span along its wall. Two cells from x = 10 give 30 to 36; half 1 then
        // keeps 30 to 33 and half 2 keeps 33 to 36.
        float a0 = (float)((p.alongX ? p.x + o.shiftX : p.y + o.shiftY)) * 3.0f, a1 = a0 + 3.0f * (float)p.cells;
        if (p.half == 1)
            a1 = (a0 + a1) / 2;
        else if (p.half == 2)
            a0 = (a0 + a1) / 2;
        if (p.alongX) {
            float z = (p.y + o.shiftY) * 3.0f;
            worldBox(mesh, a0, 0.02f, z - pt, a1, ph, z + pt, p.colour);
        } else {
            float x = (p.x + o.shiftX) * 3.0f;
            worldBox(mesh, x - pt, 0.02f, a0, x + pt, ph, a1, p.colour);
        }
    }
    return m;
}

bool MakeDir(const std::string &d)
{
    // Makes the parents one by one: for "a/b/c" first a, then a/b. The search starts at 1 to pass
    // over a leading slash. Failures here are ignored, as a parent usually exists; the last mkdir
    // tells whether the path worked.
    for (size_t at = d.find('/', 1); at != std::string::npos; at = d.find('/', at + 1))
        mkdir(d.substr(0, at).c_str(), 0755);
    return mkdir(d.c_str(), 0755) == 0 || errno == EEXIST;
}

int Generate(const std::string &srcDir, const std::string &out)
{
    Source src;
    ReadShapes(srcDir + "/shapes.txt", src);
    static const char *offices[] = {"large", "ms3a", "ms3b", "small", "home", "work"};
    std::vector<Office> list(6);
    for (int i = 0; i < 6; i++)
        ReadOffice(srcDir + "/offices/" + offices[i] + ".office", list[(size_t)i]);
    // Building models join the shapes in one map, so a name used by both would replace a model; it
    // is refused instead.
    for (const Office &o : list)
        for (const Building &b : o.buildings) {
            if (src.models.count(b.file))
                Die(o.source, 0, "building model also in shapes.txt: " + b.file);
            src.models[b.file] = BuildingModel(o, b, src);
        }
    // every file the shape table names, and nothing it does not
    std::set<std::string> wanted = {"office3b.htb", "homeoffice2.htb", "homeoffice3.htb"};
    // Row 0 of the table is passed over. Names that several rows share collapse in the set.
    for (int id = 1; id < SHAPE_TABLE_SIZE; id++)
        wanted.insert(ShapeTable[id].modelFile);
    // The two loops together demand that both sets are equal. They run before the folders are
    // made, so a mismatch leaves the output untouched.
    for (const std::string &w : wanted)
        if (!src.models.count(w))
            Die(srcDir, 0, "no model for " + w);
    for (const auto &m : src.models)
        if (!wanted.count(m.first))
            Die(srcDir, 0, "model not in the shape table: " + m.first);
    if (!MakeDir(out) || !MakeDir(out + "/models") || !MakeDir(out + "/game") || !MakeDir(out + "/seeds"))
        Die(out, 0, "cannot make the output folders");
    for (const auto &m : src.models) {
        std::vector<uint8_t> bytes;
        HtbWrite(ToHtb(m.second, m.first), &bytes);
        if (!WriteFile(out + "/models/" + m.first, bytes))
            Die(out, 0, "cannot write " + m.first);
        // Three models also serve as fuzz seeds, with the same bytes as the real files.
        if (m.first == "copier.htb" || m.first == "serverrack2.htb" || m.first == "mainoffice1.htb")
            WriteFile(out + "/seeds/" + m.first, bytes);
    }
    if (!MakeDir(out + "/characters") || GenerateCharacters(srcDir, out + "/characters", out + "/game") != 0)
        return 1;
    std::set<std::string> layoutsWritten;
    for (const Office &o : list) {
        // insert reports false for a name already present, which keeps one office from overwriting
        // the layout of another.
        if (!layoutsWritten.insert(o.layout).second)
            Die(o.source, 0, "layout written twice: " + o.layout);
        std::string text = LayoutText(o);
        if (!WriteText(out + "/game/" + o.layout, text))
            Die(out, 0, "cannot write " + o.layout);
        WriteText(out + "/seeds/" + o.layout, text);
        // The list is optional: an office without a list line gets just its layout.
        if (!o.listFile.empty()) {
            std::string l = "// Ostravelle workspace list made by officegen from " +
                            o.source.substr(o.source.rfind('/') + 1) +
                            ": cell x, cell y, facing letter, an unused letter.\nWORKSPACELIST\n";
            for (const std::string &w : o.list)
                l += w + "\n";
            WriteText(out + "/game/" + o.listFile, l);
            WriteText(out + "/seeds/" + o.listFile, l);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string srcDir = "content/office", out, check;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // An option counts only if its value follows; otherwise it falls through to the usage text
        // and exit code 2.
        if (a == "--src" && i + 1 < argc)
            srcDir = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--check" && i + 1 < argc)
            check = argv[++i];
        else if (a == "--compare-walls" && i + 2 < argc)
            return CompareScanWalls(argv[i + 1], argv[i + 2]);
        else {
            fprintf(stderr, "usage: officegen [--src DIR] --out DIR | officegen --check GAMEDIR | officegen --compare-walls LAYOUT SCAN\n");
            return 2;
        }
    }
    // With both --check and --out given, the check runs and nothing is generated.
    if (!check.empty())
        return OfficegenCheck(check.c_str());
    if (out.empty()) {
        fprintf(stderr, "usage: officegen [--src DIR] --out DIR | officegen --check GAMEDIR | officegen --compare-walls LAYOUT SCAN\n");
        return 2;
    }
    return Generate(srcDir, out);
}
