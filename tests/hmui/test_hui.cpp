// Build files and the catalogue: demo.hui built with a pair table,
// parents, warnings and type checks; malformed files refused; catalogue
// lookups; the compilers' refusals with their lines.
#include <cstring>
#include <string>
#include <vector>

#include "controls_support.h"
#include "hmui/button.h"
#include "hmui/catalog.h"
#include "hmui/hui.h"
#include "hmui/hui_format.h"
#include "hmui/listbox.h"
#include "hmui/menu.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"

namespace {

// Builds windows from build files and checks the bytes behind them. HuiFile records go through
// huiWrite to bytes, huiParse reads them back, and HMUIWindow builds widgets from a file saved on
// disk, storing them through the caller's pair table by id. Small supplies a good minimal file
// which the refusal tests spoil at chosen offsets, and catalogues take the same path through
// catalogWrite and catalogParse. The last tests run the two compilers as separate programs and
// judge them by exit status, error text and output files.
class HuiBuild : public ctltest::Controls {};

TEST_F(HuiBuild, TheDemoFileBindsEveryGlobalWithItsType)
{
    // All start null, so a global that the build leaves unbound is caught in the loop below.
    HMUIWidget *inner = nullptr, *push = nullptr, *round = nullptr, *roll = nullptr, *name = nullptr,
               *note = nullptr, *list = nullptr, *vbar = nullptr, *hbar = nullptr, *menu = nullptr;
    // A pair is an id in the file, the type expected there and the address of the pointer to fill.
    // The count passed to the window has to match the table.
    HMUIBuildPair pairs[] = {
        {10, HMUI_CONTROL_WINDOW_TYPE, &inner},    {20, HMUI_CONTROL_BUTTON_TYPE, &push},
        {21, HMUI_CONTROL_BUTTON_TYPE, &round},    {22, HMUI_CONTROL_BUTTON_TYPE, &roll},
        {30, HMUI_CONTROL_TEXTBOX_TYPE, &name},    {31, HMUI_CONTROL_TEXTBOX_TYPE, &note},
        {40, HMUI_CONTROL_LISTBOX_TYPE, &list},    {50, HMUI_CONTROL_SCROLLBAR_TYPE, &vbar},
        {51, HMUI_CONTROL_SCROLLBAR_TYPE, &hbar},  {60, HMUI_CONTROL_MENU_TYPE, &menu},
    };
    HMUIWindow *window = new HMUIWindow("demo.hui", pairs, 10);
    uiAttachToRoot(window);
    // The build has closed its file again by the time the constructor returns.
    EXPECT_FALSE(huiFileOpen());
    EXPECT_EQ(window->x, 100);
    EXPECT_EQ(window->getWidth(), 600);
    EXPECT_EQ(window->getHeight(), 420);
    EXPECT_STREQ(window->getTitle(), "Demo");
    EXPECT_EQ(window->draggable, 1);
    // A missing widget ends the test here, before the lines below follow its pointer. The casts
    // further down rely on the types compared in this loop.
    for (const HMUIBuildPair &p : pairs) {
        ASSERT_NE(*p.widget, nullptr) << p.id;
        EXPECT_EQ((*p.widget)->getControlType(), p.type) << p.id;
        EXPECT_EQ((*p.widget)->id, p.id);
    }
    EXPECT_EQ(round->getParent(), inner) << "a button under its sub-window";
    EXPECT_EQ(note->getParent(), inner);
    EXPECT_EQ(push->getParent(), window);
    EXPECT_EQ(inner->getParent(), window);
    EXPECT_EQ(static_cast<HMUIButton *>(roll)->repeatInterval, 10);
    EXPECT_EQ(static_cast<HMUITextBox *>(name)->editable, 1);
    EXPECT_EQ(static_cast<HMUIListBox *>(list)->numColumns, 3);
    EXPECT_EQ(static_cast<HMUIScrollBar *>(hbar)->minimum, -50);
    EXPECT_EQ(static_cast<HMUIMenu *>(menu)->getRowCount(), 3);
    EXPECT_TRUE(menu->isHidden());
}

// A small file made here: one window record, one button whose parent is
// not in the file, and whatever the case changes.
HuiFile Small()
{
    HuiFile f;
    // Records go to the file as they lie in memory, so whatever is not set below has to be zero.
    memset(&f.header, 0, sizeof f.header);
    f.header.version = 1;
    f.header.width = 200;
    f.header.height = 100;
    f.header.hasControls = 1;
    HuiWindowRecord w;
    memset(&w, 0, sizeof w);
    // -1 puts the sub-window directly under the main window, with no parent record to look up.
    w.parentId = -1;
    w.id = 5;
    w.width = 50;
    w.height = 50;
    f.windows.push_back(w);
    HuiButtonRecord b;
    memset(&b, 0, sizeof b);
    PlatRect u, d;
    char tex[64];
    // The texture name is taken from the up picture alone, since a button record has room for one
    // texture that both of its pictures must share.
    catalogGetEntry("button_up.tga", &u, tex);
    catalogGetEntry("button_down.tga", &d, nullptr);
    b.style = 3;
    strcpy(b.texture, tex);
    // The button's own rectangle equals its up picture, so the hit area has no strip without a
    // picture.
    b.up = b.rect = {u.left, u.top, u.right, u.bottom};
    b.down = {d.left, d.top, d.right, d.bottom};
    // No record here has id 77; the button has to fall back to the main window.
    b.parentId = 77;
    b.id = 6;
    f.buttons.push_back(b);
    return f;
}

void Save(const std::string &name, const std::string &bytes) { ovtest::WriteFile(name, bytes); }

TEST_F(HuiBuild, AnUnknownParentMeansTheMainWindowAndMissingRecordsAreReported)
{
    Save("small.hui", huiWrite(Small()));
    HMUIWidget *sub = nullptr, *button = nullptr, *absent = nullptr;
    // Ids 5 and 6 are in the file, 8 is not. The missing one costs a warning and leaves its
    // pointer null, while the other widgets are still built.
    HMUIBuildPair pairs[] = {{5, HMUI_CONTROL_WINDOW_TYPE, &sub},
                             {6, HMUI_CONTROL_BUTTON_TYPE, &button},
                             {8, HMUI_CONTROL_LISTBOX_TYPE, &absent}};
    HMUIWindow *window = nullptr;
    // The warning is written while the window is being built, so the constructor itself runs
    // inside the capture.
    std::string err = ovtest::CaptureStderr([&] { window = new HMUIWindow("small.hui", pairs, 3); });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), window);
    EXPECT_EQ(button->getDepth(), window->getDepth() + 1);
    EXPECT_EQ(absent, nullptr);
    EXPECT_NE(err.find("HMUI Warning: small.hui File Failed to create HMUI ListBox Control instance: 8\n"),
              std::string::npos)
        << err;
}

TEST_F(HuiBuild, AFileWithoutControlsBuildsOnlyTheWindow)
{
    HuiFile f = Small();
    // The button record stays in the file. The flag alone keeps it from being built, and its pair
    // is left null without a failure.
    f.header.hasControls = 0;
    Save("bare.hui", huiWrite(f));
    HMUIWidget *button = nullptr;
    HMUIBuildPair pairs[] = {{6, HMUI_CONTROL_BUTTON_TYPE, &button}};
    HMUIWindow *window = new HMUIWindow("bare.hui", pairs, 1);
    EXPECT_EQ(button, nullptr);
    // The child list may be null when a window has no children, which counts as 0 here.
    EXPECT_EQ(window->getChildren() ? window->getChildren()->count : 0, 0);
    EXPECT_EQ(window->getWidth(), 200);
}

TEST_F(HuiBuild, APairOfTheWrongTypeIsFatal)
{
    HMUIWidget *w = nullptr;
    // Id 30 is a text box in demo.hui, but the pair asks for a button. Binding it would hand the
    // caller a pointer to cast to the wrong class, so the build stops instead.
    HMUIBuildPair pairs[] = {{30, HMUI_CONTROL_BUTTON_TYPE, &w}};
    basetest::ExpectFatal([&] { new HMUIWindow("demo.hui", pairs, 1); }, "pairPtr->type == HMUI_CONTROL_TEXTBOX_TYPE",
                          "huibuild", 189);
}

class HuiRefused : public ctltest::Controls {};

TEST_F(HuiRefused, MalformedFilesAreRefusedBeforeAnythingIsBuilt)
{
    std::string good = huiWrite(Small());
    // Writes a 32-bit value with its lowest byte first, as the format stores integers. Going
    // through uint32_t makes -1 four bytes of 0xFF.
    auto put32 = [](std::string &s, size_t at, int32_t v) {
        for (int i = 0; i < 4; i++)
            s[at + i] = (char)((uint32_t)v >> (8 * i));
    };
    struct Case {
        const char *what;
        std::string bytes;
        const char *reason;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated header", good.substr(0, 100), "shorter than its header"});
    // The button record is the last one in the file, so losing 10 bytes leaves it incomplete
    // although the header is whole.
    cases.push_back({"truncated records", good.substr(0, good.size() - 10), "records past the end of the file"});
    std::string past = good;
    // From offset 180 the header holds a count and an offset of 4 bytes each for every control
    // type. Windows come first, so 8 further on is the count of buttons.
    put32(past, 180 + 8, 1000);   // buttons: 1000 records
    cases.push_back({"count past the end", past, "records past the end of the file"});
    std::string negative = good;
    put32(negative, 180, -1);
    cases.push_back({"negative count", negative, "negative count"});
    std::string unended = good;
    // The title field is 67 bytes from offset 109, up to the flag at 176. Filling all of it leaves
    // no terminating zero.
    for (int i = 0; i < 67; i++)
        unended[109 + i] = 'T';
    cases.push_back({"unended title", unended, "unended name"});
    std::string unendedRecord = good;
    size_t tex = 228 + 172 + 28;   // the button's texture name
    // The texture field has 64 bytes; with all of them filled, a reader looking for the end would
    // run on into the next field.
    for (int i = 0; i < 64; i++)
        unendedRecord[tex + i] = 'x';
    cases.push_back({"unended record name", unendedRecord, "unended name"});
    std::string v2 = good;
    put32(v2, 0, 2);
    cases.push_back({"version 2", v2, "wrong version"});
    for (const Case &c : cases) {
        HuiFile out;
        const char *why = "";
        // The bytes are first refused by the parser with its reason, then the same bytes are saved
        // and refused by a window built from them.
        EXPECT_FALSE(huiParse((const uint8_t *)c.bytes.data(), c.bytes.size(), &out, &why)) << c.what;
        EXPECT_STREQ(why, c.reason) << c.what;
        Save("bad.hui", c.bytes);
        auto build = [] { new HMUIWindow("bad.hui", nullptr, 0); };
        // The build runs in a child process, since the refusal ends the program with status 255.
        // The expected text is a regular expression, hence the escaped brackets.
        EXPECT_EXIT(build(), ::testing::ExitedWithCode(255),
                    std::string("HMUI: Bad hui file: \\[bad.hui\\] \\(") + c.reason)
            << c.what;
    }
    HuiFile out;
    // The unspoiled file has to pass, otherwise the refusals above would prove nothing about the
    // spoiled bytes. A null pointer for the reason is allowed.
    EXPECT_TRUE(huiParse((const uint8_t *)good.data(), good.size(), &out, nullptr));
    Save("v2.hui", v2);
    basetest::ExpectFatal([] { new HMUIWindow("v2.hui", nullptr, 0); },
                          "HMUI: Bad hui file: [v2.hui] (wrong version)\n", "huibuild", 255);
}

TEST_F(HuiRefused, RecordSizesAreTheFilesOwn)
{
    HuiFile f = Small();
    HuiTextBoxRecord t;
    memset(&t, 0, sizeof t);
    f.textBoxes.push_back(t);
    f.listBoxes.push_back(HuiListBoxRecord());
    f.scrollBars.push_back(HuiScrollBarRecord());
    f.menus.push_back(HuiMenuRecord());
    std::string bytes = huiWrite(f);
    // The terms stand in file order: header, window, button, text box, list box, scroll bar, menu.
    // Small already holds the window and the button. A member added to a record struct, or padding
    // by the compiler, changes the sum.
    EXPECT_EQ(bytes.size(), 228u + 172 + 144 + 220 + 296 + 148 + 1272);
}

// One record of each control type with a value of its own in the fields
// the format places with care; every field lies at the format's offset in
// the written file and the file reads back as the records it was made of.
TEST(HuiFormat, FieldsLieWhereTheFormatPutsThemAndReadBack)
{
    HuiFile f;
    // The structs are compared with memcmp at the end, padding included, so each starts as zeros.
    memset(&f.header, 0, sizeof f.header);
    HuiHeader &h = f.header;
    h.version = HMUI_BUILD_VERSION;
    // The values differ from field to field, so two swapped fields show up. In the records below
    // the hundreds digit tells the type: 1 for the window, 2 for the button, up to 6 for the menu.
    // Height lies before width in the file.
    h.x = 11, h.y = 12, h.height = 13, h.width = 14, h.draggable = 1, h.hasControls = 1;
    strcpy(h.frame, "F");
    // Setting just the left edge is enough to find where the rectangle starts.
    h.frameRect.left = 15;
    strcpy(h.title, "T");
    HuiWindowRecord w;
    memset(&w, 0, sizeof w);
    w.parentId = 7, w.id = 101, w.x = 102, w.height = 104, w.width = 105, w.draggable = 1;
    w.rect.left = 106;
    strcpy(w.texture, "W");
    strcpy(w.title, "w");
    f.windows.push_back(w);
    HuiButtonRecord b;
    memset(&b, 0, sizeof b);
    b.style = 2, b.y = 202, b.parentId = 101, b.id = 206, b.repeatInterval = 207;
    b.rect.left = 203, b.up.left = 204, b.down.left = 205;
    strcpy(b.texture, "B");
    f.buttons.push_back(b);
    HuiTextBoxRecord t;
    memset(&t, 0, sizeof t);
    t.editColour = 0x11223344, t.size = 302, t.editable = 1, t.alignment = 3, t.parentId = 101, t.id = 305;
    t.background.left = 303, t.background2.left = 304;
    strcpy(t.font, "A");
    strcpy(t.texture, "X");
    f.textBoxes.push_back(t);
    HuiListBoxRecord l;
    memset(&l, 0, sizeof l);
    l.cellColour = 0x55667788, l.size = 401, l.hasHeader = 1, l.columns = 3, l.parentId = 101, l.id = 405;
    // The first and third widths show the spacing of the array: they lie at 200 and 208, so an
    // entry takes 4 bytes.
    l.background.left = 402, l.widths[0] = 403, l.widths[2] = 404;
    strcpy(l.font, "L");
    strcpy(l.texture, "Y");
    f.listBoxes.push_back(l);
    HuiScrollBarRecord sb;
    memset(&sb, 0, sizeof sb);
    sb.orientation = 1, sb.parentId = 101, sb.minimum = 503, sb.maximum = 504, sb.id = 505;
    sb.track.left = 501, sb.thumb.left = 502;
    strcpy(sb.texture, "S");
    f.scrollBars.push_back(sb);
    HuiMenuRecord m;
    memset(&m, 0, sizeof m);
    m.x = 601, m.size = 603, m.alignment = 2, m.leftMargin = 605, m.rightMargin = 606, m.parentId = 101, m.id = 607;
    m.frame.left = 602, m.separator.left = 604;
    strcpy(m.font, "M");
    strcpy(m.entries, "E");
    strcpy(m.texture, "Z");
    f.menus.push_back(m);

    std::string bytes = huiWrite(f);
    // Each section starts where the one before ends: 228, 400, 544, 764, 1060 and 1208. With the
    // menu's 1272 bytes the file is 2480 long.
    const size_t W = 228, B = W + 172, X = B + 144, L = X + 220, S = L + 296, M = S + 148;
    ASSERT_EQ(bytes.size(), M + 1272);
    struct Field {
        const char *what;
        size_t at;
        int64_t value;   // a 32-bit integer, or one byte (a name's first character, a flag)
        bool byte;
    } fields[] = {
        {"header x", 12, 11, false}, {"header height", 20, 13, false}, {"header width", 24, 14, false},
        {"header frame", 28, 'F', true}, {"header frame rectangle", 92, 15, false}, {"header drag", 108, 1, true},
        {"header title", 109, 'T', true}, {"has controls", 176, 1, false}, {"windows", 180, 1, false},
        {"windows at", 184, (int64_t)W, false}, {"menus", 220, 1, false}, {"menus at", 224, (int64_t)M, false},
        {"window parent", W + 0, 7, false}, {"window id", W + 4, 101, false}, {"window height", W + 16, 104, false},
        {"window width", W + 20, 105, false}, {"window texture", W + 24, 'W', true},
        {"window rectangle", W + 88, 106, false}, {"window drag", W + 104, 1, true},
        {"window title", W + 105, 'w', true},
        {"button style", B + 0, 2, false}, {"button y", B + 8, 202, false}, {"button rectangle", B + 12, 203, false},
        {"button texture", B + 28, 'B', true}, {"button up", B + 92, 204, false}, {"button down", B + 108, 205, false},
        {"button parent", B + 124, 101, false}, {"button id", B + 128, 206, false},
        {"button repeat", B + 140, 207, false},
        {"text edit colour", X + 24, 0x11223344, false}, {"text font", X + 32, 'A', true},
        {"text size", X + 96, 302, false}, {"text editable", X + 103, 1, true}, {"text align", X + 104, 3, false},
        {"text texture", X + 108, 'X', true}, {"text background", X + 172, 303, false},
        {"text background 2", X + 188, 304, false}, {"text parent", X + 204, 101, false},
        {"text id", X + 208, 305, false},
        {"list cell colour", L + 28, 0x55667788, false}, {"list font", L + 36, 'L', true},
        {"list size", L + 100, 401, false}, {"list header", L + 112, 1, true}, {"list texture", L + 113, 'Y', true},
        {"list background", L + 180, 402, false}, {"list columns", L + 196, 3, false},
        {"list width 1", L + 200, 403, false}, {"list width 3", L + 208, 404, false},
        {"list parent", L + 280, 101, false}, {"list id", L + 284, 405, false},
        {"bar orientation", S + 0, 1, false}, {"bar texture", S + 28, 'S', true}, {"bar track", S + 92, 501, false},
        {"bar thumb", S + 108, 502, false}, {"bar parent", S + 124, 101, false}, {"bar minimum", S + 128, 503, false},
        {"bar maximum", S + 132, 504, false}, {"bar id", S + 136, 505, false},
        {"menu x", M + 0, 601, false}, {"menu frame", M + 8, 602, false}, {"menu font", M + 36, 'M', true},
        {"menu size", M + 100, 603, false}, {"menu align", M + 108, 2, false}, {"menu entries", M + 112, 'E', true},
        {"menu texture", M + 1136, 'Z', true}, {"menu separator", M + 1200, 604, false},
        {"menu left margin", M + 1248, 605, false}, {"menu right margin", M + 1252, 606, false},
        {"menu parent", M + 1256, 101, false}, {"menu id", M + 1260, 607, false},
    };
    for (const Field &field : fields) {
        const uint8_t *p = (const uint8_t *)bytes.data() + field.at;
        // Put together byte by byte, lowest first, so the check depends neither on the machine's
        // byte order nor on alignment; single-byte fields lie at odd offsets such as 109 and 113.
        int64_t v = field.byte ? p[0] : (int64_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                                                  (uint32_t)p[3] << 24);
        // Both sides are taken as unsigned 32-bit values, so a negative expectation would compare
        // equal to its stored bits.
        EXPECT_EQ(v, field.byte ? field.value : (int64_t)(uint32_t)field.value) << field.what;
    }

    HuiFile back;
    ASSERT_TRUE(huiParse((const uint8_t *)bytes.data(), bytes.size(), &back, nullptr));
    // These are in the order of the header's table, the same order in which the sections follow
    // each other.
    const size_t firsts[HUI_CONTROL_TYPES] = {W, B, X, L, S, M};
    for (int type = 0; type < (int)HUI_CONTROL_TYPES; type++) {
        // The counts and offsets were left zero before writing; huiWrite works them out. They are
        // filled in here because h is the original header, which must match the one read back.
        h.count[type] = 1;
        h.offset[type] = (int32_t)firsts[type];
    }
    EXPECT_EQ(memcmp(&back.header, &h, sizeof h), 0);
    EXPECT_EQ(memcmp(&back.windows.at(0), &w, sizeof w), 0);
    EXPECT_EQ(memcmp(&back.buttons.at(0), &b, sizeof b), 0);
    EXPECT_EQ(memcmp(&back.textBoxes.at(0), &t, sizeof t), 0);
    EXPECT_EQ(memcmp(&back.listBoxes.at(0), &l, sizeof l), 0);
    EXPECT_EQ(memcmp(&back.scrollBars.at(0), &sb, sizeof sb), 0);
    EXPECT_EQ(memcmp(&back.menus.at(0), &m, sizeof m), 0);
}

class Catalog : public ctltest::Controls {};

TEST_F(Catalog, LookupsByNameAndOneSharedImage)
{
    PlatRect r;
    char texture[64];
    // The picture's name and its texture differ: the small picture is a rectangle of 52 by 24
    // inside a larger shared texture. window.tga below is a texture of its own under the same
    // name.
    ASSERT_TRUE(catalogGetEntry("okbutton_up.tga", &r, texture));
    EXPECT_STREQ(texture, "dialogbuttons.tga");
    EXPECT_EQ(r.right - r.left, 52);
    EXPECT_EQ(r.bottom - r.top, 24);
    ASSERT_TRUE(catalogGetEntry("window.tga", &r, texture));
    EXPECT_STREQ(texture, "window.tga");
    EXPECT_FALSE(catalogGetEntry("nothing.tga", &r, texture));
    EXPECT_EQ(catalogGetImage("nothing.tga"), nullptr);
    HMUIImage *a = catalogGetImage("pointer.tga");
    HMUIImage *b = catalogGetImage("pointer.tga");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // Both calls gave the same image, and the count rose with each: the catalogue counts its users
    // instead of making copies.
    EXPECT_EQ(catalogImageCount("pointer.tga"), 2);
    EXPECT_EQ(a->getWidth(), 32);
}

TEST_F(Catalog, MalformedCataloguesAreRefused)
{
    std::vector<HuiCatalogRecord> one(1);
    memset(one.data(), 0, sizeof one[0]);
    strcpy(one[0].name, "a.tga");
    strcpy(one[0].texture, "a.tga");
    // The file is a 4-byte count followed by the records, and a record begins with its 64-byte
    // name.
    std::string good = catalogWrite(one);
    std::string negative = good, past = good, unended = good;
    // This is the highest byte of the count, so setting it makes the number negative.
    negative[3] = (char)0xFF;
    // The count says two records while the bytes hold one.
    past[0] = 2;
    // The whole name field is filled from just behind the count, with no room left for a
    // terminating zero.
    for (int i = 0; i < 64; i++)
        unended[4 + i] = 'n';
    struct Case {
        std::string bytes;
        const char *reason;
    } cases[] = {{good.substr(0, 2), "shorter than its count"},
                 {negative, "negative count"},
                 {past, "records past the end of the file"},
                 {unended, "unended name"}};
    for (const Case &c : cases) {
        std::vector<HuiCatalogRecord> out;
        const char *why = "";
        EXPECT_FALSE(catalogParse((const uint8_t *)c.bytes.data(), c.bytes.size(), &out, &why));
        EXPECT_STREQ(why, c.reason);
        Save("bad.cat.hui", c.bytes);
        // The loader turns the parser's reason into a fatal message, so it has to run in a child
        // process.
        EXPECT_EXIT(uiLoadCatalog("bad.cat.hui"), ::testing::ExitedWithCode(255),
                    std::string("HMUI: Bad catalog file: \\[bad.cat.hui\\] \\(") + c.reason);
    }
}

// ---- the compilers ----

struct ToolRun {
    // The tool's own exit code, already taken out of what system returns.
    int status;
    std::string err;
};

// The shell sends the tool's error text to a file in a fresh folder, which is read once the tool
// has ended. A tool that cannot be found makes the shell return 127, so it is not mistaken for a
// refusal, which is 1.
ToolRun RunTool(const std::string &command)
{
    std::string dir = ovtest::MakeTempDir("tool");
    int status = system((command + " 2> " + dir + "/err.txt").c_str());
    return {WEXITSTATUS(status), ovtest::ReadFile(dir + "/err.txt")};
}

TEST(HuicErrors, EachRefusalNamesItsLine)
{
    std::string dir = ovtest::MakeTempDir("huic");
    // The message is a part of the expected error text. Some rows break a sum and not a single
    // value: the columns 60,60 add up to 120 in a box 100 wide.
    struct Case {
        const char *record;
        const char *message;
    } cases[] = {
        {"window 1 title=\"" "0123456789012345678901234567890123456789012345678901234567890123456789\"",
         "title longer than 66 characters"},
        {"button 2 style=4 img=button_up.tga down=button_down.tga", "style=4 outside 1..3"},
        {"textbox 3 rect=0,0,100,16 font=\"Arial\" size=9 align=7", "align=7 outside 0..3"},
        {"listbox 4 rect=0,0,100,80 font=\"Arial\" size=9 cols=60,60", "columns (120) wider than the box (100)"},
        {"button 5 parent=8 style=1 img=button_up.tga down=button_down.tga", "parent 8 is not a window record"},
        {"window 6\nwindow 6", "id 6 repeats line"},
        {"button 7 style=1 rect=0,0,10,10 img=button_up.tga down=button_down.tga",
         "button rectangle unlike its up rectangle"},
        {"textbox 8 rect=0,0,100,6 font=\"Arial\" size=9", "text box lower than its font's line height"},
        {"listbox 9 rect=0,0,100,20 font=\"Arial\" size=9 header=1 cols=50", "list rows lower than the font's"},
        {"scrollbar 10 rect=0,0,16,100 thumb=0,0,16,30", "scroll bar without a texture"},
        {"scrollbar 11 rect=0,0,16,100 img=scroll_track.tga thumb=0,0,16,4", "thumb of 4 pixels or less"},
        {"menu 12 img=menu_frame.tga font=\"Arial\" size=9 entries=\"1|0|\"", "empty label"},
        {"menu 13 img=menu_frame.tga font=\"Arial\" size=9 entries=\"Open\"", "needs id|state|label"},
        {"button 14 style=1 img=no_such.tga", "no catalogue entry no_such.tga"},
        {"window 15 colour=3", "unknown key colour"},
    };
    std::string huic = std::string(OV_BINARY_DIR) + "/tools/huic";
    for (const Case &c : cases) {
        std::string src = dir + "/case.hui.txt";
        // Two good lines come before the record, and one of them is a comment, which must still
        // count as a line.
        ovtest::WriteFile(src, std::string("header w=100 h=100\n# a comment\n") + c.record + "\n");
        ToolRun r = RunTool(huic + " " + src + " -o " + dir + "/case.hui");
        EXPECT_EQ(r.status, 1) << c.record;
        int line = std::string(c.record).find('\n') != std::string::npos ? 4 : 3;
        std::string want = src + ":" + std::to_string(line) + ": ";
        EXPECT_NE(r.err.find(want), std::string::npos) << "want " << want << "\ngot " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "want " << c.message << "\ngot " << r.err;
    }
}

TEST(HuicErrors, TheDemoRoundTripsThroughTheDump)
{
    std::string dir = ovtest::MakeTempDir("huic");
    std::string huic = std::string(OV_BINARY_DIR) + "/tools/huic";
    std::string src = std::string(OV_SOURCE_DIR) + "/content/ui/demo.hui.txt";
    ASSERT_EQ(system((huic + " " + src + " -o " + dir + "/d.hui").c_str()), 0);
    ASSERT_EQ(system((huic + " --dump " + dir + "/d.hui > " + dir + "/d.txt").c_str()), 0);
    // The comparison is byte for byte, so demo.hui.txt has to be kept in exactly the form the dump
    // writes: key order, spacing and defaults included.
    EXPECT_EQ(ovtest::ReadFile(dir + "/d.txt"), ovtest::ReadFile(src));
}

TEST(CatalogcErrors, EachRefusalNamesItsLine)
{
    std::string dir = ovtest::MakeTempDir("catalogc");
    std::string tex = std::string(OV_BINARY_DIR) + "/tex";
    struct Case {
        const char *text;
        int line;
        const char *message;
    } cases[] = {
        {"entry 0123456789012345678901234567890123456789012345678901234567890123.tga window.tga 0 0 1 1", 1,
         "name over 63 bytes"},
        {"entry a.tga window.tga 0 0 8 8\nentry A.TGA window.tga 0 0 8 8", 2, "name A.TGA equals a.tga of line 1"},
        {"entry a.tga window.tga 0 0 65 8", 1, "rectangle outside its texture window.tga (64x64)"},
        {"entry x_up.tga window.tga 0 0 8 8\nentry x_down.tga pointer.tga 0 0 8 8", 2,
         "up/down pair x_up.tga and x_down.tga in two textures"},
        {"entry b.tga window.tga 0 0 8 8\nentry bd.tga pointer.tga 0 0 8 8", 2, "in two textures"},
        {"# nothing", 1, "empty catalogue"},
        {"atlas small.tga 16x16\nwindow.tga\nend", 2, "does not fit the atlas small.tga of line 1"},
        {"frame a b", 1, "unknown line: frame"},
    };
    std::string catalogc = std::string(OV_BINARY_DIR) + "/tools/catalogc";
    for (const Case &c : cases) {
        std::string src = dir + "/case.cat";
        ovtest::WriteFile(src, std::string(c.text) + "\n");
        ToolRun r = RunTool(catalogc + " " + src + " -i " + tex + " -o " + dir);
        EXPECT_EQ(r.status, 1) << c.text;
        std::string want = src + ":" + std::to_string(c.line) + ": ";
        EXPECT_NE(r.err.find(want), std::string::npos) << "want " << want << "\ngot " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "want " << c.message << "\ngot " << r.err;
    }
    // After the refusals a good atlas shows the whole path: two pictures 52 wide need 52 + 2 + 52
    // = 106 of the 128 pixels.
    ovtest::WriteFile(dir + "/ok.cat", "atlas pack.tga 128x64\nokbutton_up.tga\nokbutton_down.tga\nend\n");
    ToolRun ok = RunTool(catalogc + " " + dir + "/ok.cat -i " + tex + " -o " + dir + " -n ok.hui");
    EXPECT_EQ(ok.status, 0) << ok.err;
    std::string bytes = ovtest::ReadFile(dir + "/ok.hui");
    std::vector<HuiCatalogRecord> records;
    ASSERT_TRUE(catalogParse((const uint8_t *)bytes.data(), bytes.size(), &records, nullptr));
    // Checked with ASSERT because records[1] is read next.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[1].name, "okbutton_down.tga");
    EXPECT_STREQ(records[1].texture, "pack.tga");
    EXPECT_EQ(records[1].rect.left, 54) << "packed beside the first (52 wide) with a gap of 2";
    // Besides the catalogue the tool has to write the packed texture that its entries name.
    EXPECT_TRUE(ovtest::FileExists(dir + "/pack.tga"));
}

}  // namespace
