// The load and save popup: a modal chooser that browses the folders under
// the game folder by a path of its own (the process's folder is never
// changed) and hands absolute paths to the loader and the save writer.
#include "screens/file_popup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include "hmui/button.h"
#include "hmui/dialog.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "scenario/save_game.h"
#include "scenario/scenario_loader.h"
#include "screens/other_screens.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "platform/plat_file.h"

namespace fs = std::filesystem;

// Lets the player pick a scenario or a saved game to load, or a name to save under, while walking
// through folders. The current folder is in browse; each change of it goes through Relist, which
// reads the rows from FileListFolder and forgets the chosen file. Loading needs a clicked file
// that passes ScenarioFileCheck, and the popup closes before the load starts. Saving cleans the
// typed name through FileSaveName and asks before replacing a saved game; the answer arrives later
// in OverwriteAccepted or OverwriteDeclined, with the name kept in pendingSave meanwhile.
static const ScreenRow kRows[] = {{589, 0}, {600, 0}, {601, 0}, {596, 3}, {594, 4}, {598, 1}, {597, 1},
                                  {607, 2}, {602, 2}, {606, 2}, {605, 2}, {632, 1}, {634, 1}, {604, 1}};
// The 14 is the number of rows in kRows and has to change with the table.
static ScreenLayout popup = {"FileOPenPU.hui", kRows, 14, nullptr, {}};

// startFolder is the process's folder at build time, used only when workingDirectory is empty;
// gameFolder is joined to whichever base applies.
static std::string startFolder, gameFolder;
static fs::path browse;
// True only after a click on a file row of the folder now listed; LoadClicked refuses without it.
static bool fileChosen = false;
static bool loadMode = true;
static int savedScreen = -1;
// The name box edits this memory directly after BuildFilePopup, so it has to live as long as the
// popup.
static char nameBuffer[1024];

static HMUIListBox *List() { return (HMUIListBox *)ScreenWidget(&popup, 596); }
static HMUITextBox *NameBox() { return (HMUITextBox *)ScreenWidget(&popup, 602); }

// A strict "less than", as std::sort requires. Names that differ only in case count as equal, so
// their order among themselves is not fixed.
static bool LessNoCase(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

static bool EndsWithSdf(const std::string &name)
{
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".sdf") == 0;
}

// The first line every saved game of ours begins with.
static const char kSavedGameLine[] = "// Game generated save game file";

// Tells a saved game by its first line alone. A file that cannot be opened counts as not ours, so
// SaveClicked refuses to replace it.
static bool FileIsSavedGame(const std::string &path)
{
    FILE *f = PlatFileOpen(path.c_str(), "rb");
    if (!f)
        return false;
    // Filled with zeros so that the character after the marker can be read even when the line is
    // shorter. The marker has 32 characters and fits with its line end.
    char line[64] = {};
    // The line must end right after the marker: further text on it, or a file that stops there
    // without a line end, does not match.
    bool ours = fgets(line, sizeof line, f) && strncmp(line, kSavedGameLine, sizeof kSavedGameLine - 1) == 0 &&
                (line[sizeof kSavedGameLine - 1] == '\n' || line[sizeof kSavedGameLine - 1] == '\r');
    fclose(f);
    return ours;
}

// The folder a save keeps beside itself (its packet logs): no folder to
// browse.
static bool IsSaveFolder(const fs::path &folder)
{
    std::error_code ec;
    // += joins the text without a separator, so the folder "trip" is checked against the file
    // "trip.sdf" beside it, while / looks inside the folder.
    fs::path sdf = folder;
    sdf += ".sdf";
    return fs::is_directory(folder / "packetLogs", ec) && fs::is_regular_file(sdf, ec);
}

// Gives "..", then the folders, then the .sdf files, each group sorted without regard to case. A
// folder that cannot be read still yields "..", so the player can get back out.
std::vector<std::string> FileListFolder(const std::string &folder)
{
    std::vector<std::string> folders, files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name == "." || name == "..")
            continue;
        // A separate error code, so that one entry that cannot be examined does not end the loop,
        // which stops on ec.
        std::error_code tc;
        if (it->is_directory(tc)) {
            // The "saved_" test hides folders only; a file such as saved_Mar7_14_5.sdf is still
            // listed.
            if (strcasecmp(name.c_str(), "logs") != 0 && name.find("saved_") == std::string::npos &&
                !IsSaveFolder(it->path()))
                folders.push_back(name);
        } else if (EndsWithSdf(name)) {
            files.push_back(name);
        }
    }
    std::sort(folders.begin(), folders.end(), LessNoCase);
    std::sort(files.begin(), files.end(), LessNoCase);
    std::vector<std::string> rows = {".."};
    rows.insert(rows.end(), folders.begin(), folders.end());
    rows.insert(rows.end(), files.begin(), files.end());
    return rows;
}

// The numbers are not padded: 7 March at 14:05 gives saved_Mar7_14_5.sdf. Neither seconds nor the
// year are included, so a name can come up twice; SaveClicked then asks before replacing.
std::string FileProposedName(const struct tm &when)
{
    static const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char name[64];
    snprintf(name, sizeof name, "saved_%s%d_%d_%d.sdf", kMonths[when.tm_mon % 12], when.tm_mday, when.tm_hour,
             when.tm_min);
    return name;
}

// Trims blanks at both ends and adds the extension when it is missing: "  trip " becomes
// "trip.sdf" and "trip.SDF" stays. An empty result means the name is refused.
std::string FileSaveName(const std::string &typed)
{
    size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = typed.find_last_not_of(" \t");
    std::string name = typed.substr(first, last - first + 1);
    // Refuses separators, and ".." anywhere in the name, so the file lands in the browsed folder.
    // This also turns away a harmless name like "a..b".
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return "";
    // Under five characters there is no room for an extension with a name before it, so ".sdf"
    // becomes ".sdf.sdf". It also keeps n - 4 below from wrapping around.
    if (name.size() < 5)
        return name + ".sdf";
    size_t n = name.size();
    if (name.compare(n - 4, 4, ".sdf") == 0 || name.compare(n - 4, 4, ".SDF") == 0)
        return name;
    return name + ".sdf";
}

std::string FileBrowseFolder() { return browse.string(); }

static void Relist()
{
    // A chosen name belonged to the former listing and must not be joined to the new folder.
    fileChosen = false;
    HMUIListBox *list = List();
    list->clear();
    for (const std::string &row : FileListFolder(browse.string()))
        list->addItem(row.c_str());
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&popup, 594);
    bar->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
    bar->setValue(0, 1);
    ScreenTrace("file list %s (%d rows)", browse.string().c_str(), list->getItemCount());
}

static void Close() { ModalClose(popup.window, savedScreen); }

// Checks the file while the popup is still up, and only then closes it and loads.
static void LoadClicked(HMUIButton *, void *)
{
    ScreenTrace("file load");
    // Typing a name is not enough: a file row must have been clicked since the last listing.
    if (!fileChosen) {
        ScreenClink();
        return;
    }
    // The name is read from the box, not from the clicked row, so an edit made after the click
    // counts.
    std::string path = (browse / (NameBox()->getText() ? NameBox()->getText() : "")).string();
    // A file that would load as an empty or partial game never replaces
    // the running one: the popup stays and says why.
    char why[160];
    if (!ScenarioFileCheck(path.c_str(), why, (int)sizeof why)) {
        ScreenTrace("file load refused \"%s\": %s", path.c_str(), why);
        ScreenClink();
        char text[512];
        snprintf(text, sizeof text, "%s cannot be loaded: %s.\nThe game goes on as it was.",
                 fs::path(path).filename().string().c_str(), why);
        if (javaRunning)
            JavaShowMessage(text, 0);
        else
            fprintf(stderr, "ostravelle: %s\n", text);
        return;
    }
    Close();
    // The load pauses the game it replaces and starts the new one paused,
    // as a new game starts; the pause acts only over the office, so leave
    // the game tab the popup stood on first.
    currentScreen = SCREEN_OFFICE;
    LoadGameFile(path.c_str());
    PolicyForgetScenarioList();
}

static std::string pendingSave;   // the name an overwrite question is about
static HMUIDialogBox *overwriteBox = nullptr;

// A failed write leaves the popup open, so the player can try another name or folder.
static void WriteSave(const std::string &name)
{
    if (!SaveGameFileIn(browse.string().c_str(), name.c_str())) {
        ScreenClink();
        return;
    }
    Close();
}

static void OverwriteAccepted()
{
    ScreenTrace("file overwrite \"%s\" yes", pendingSave.c_str());
    // WriteSave takes a reference, so it needs a copy: pendingSave is already empty by the time it
    // runs.
    std::string name = pendingSave;
    pendingSave.clear();
    // The box leaves the focus stack first, so that the popup closed by
    // the save takes its own entry off.
    uiPopFocusOf(overwriteBox);
    overwriteBox = nullptr;
    // The question is answered later, so the popup may be hidden by then; in that case nothing is
    // written.
    if (!name.empty() && !popup.window->isHidden())
        WriteSave(name);
}

static void OverwriteDeclined()
{
    ScreenTrace("file overwrite \"%s\" no", pendingSave.c_str());
    pendingSave.clear();
    overwriteBox = nullptr;
}

// A free name is written at once. A name in use ends in a message or a question, and this call
// returns without saving.
static void SaveClicked(HMUIButton *, void *)
{
    std::string name = FileSaveName(NameBox()->getText() ? NameBox()->getText() : "");
    ScreenTrace("file save \"%s\"", name.c_str());
    if (name.empty()) {
        ScreenClink();
        return;
    }
    // An existing file is replaced only when it is a saved game and the
    // player says so.
    std::error_code ec;
    fs::path target = browse / name;
    if (fs::exists(target, ec)) {
        char text[1200];
        // A folder of that name, or a scenario without the saved-game line, is never replaced; the
        // player has to choose another name.
        if (!fs::is_regular_file(target, ec) || !FileIsSavedGame(target.string())) {
            ScreenClink();
            snprintf(text, sizeof text, "%s is not a saved game and cannot be replaced. Choose another name.",
                     name.c_str());
            ScreenTrace("file save refused \"%s\"", name.c_str());
            new HMUIDialogBox(text, nullptr, HMUI_DIALOG_FLAG_MODAL, nullptr);
            return;
        }
        snprintf(text, sizeof text, "%s already exists. Do you want to replace it?", name.c_str());
        // Stored before returning because the box's callbacks take no arguments and read the name
        // from here.
        pendingSave = name;
        overwriteBox = new HMUIDialogBox(text, OverwriteAccepted, HMUI_DIALOG_FLAG_CANCEL | HMUI_DIALOG_FLAG_MODAL,
                                         OverwriteDeclined);
        return;
    }
    WriteSave(name);
}

static void CancelClicked(HMUIButton *, void *)
{
    ScreenTrace("file cancel");
    Close();
}

static uint8_t ListEvent(HMUIListBox *list, HMUIEvent *event, int32_t item, void *)
{
    if (event->type == HMUI_EVENT_ENTER) {
        UiSetCursor(1);
        return 1;
    }
    if (event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(0);
        return 1;
    }
    // Clicks below the last row are left unhandled, so the row number is valid from here on.
    if (event->type != HMUI_EVENT_LEFT_DOWN || item < 0 || item >= list->getItemCount())
        return 0;
    list->setSelection(item);
    // Copied, because Relist clears the list and the item's text with it.
    std::string row = list->getItem(item) ? list->getItem(item) : "";
    ScreenTrace("file row %d \"%s\"", item, row.c_str());
    std::error_code ec;
    if (row == "..") {
        // At the root, parent_path gives the root again, so going up further does no harm.
        browse = browse.parent_path();
        Relist();
    } else if (fs::is_directory(browse / row, ec)) {
        browse /= row;
        Relist();
    } else {
        NameBox()->setText(row.c_str());
        snprintf(nameBuffer, sizeof nameBuffer, "%s", row.c_str());
        fileChosen = true;
        // Either the flag or a double click loads at once; in save mode the click only fills in
        // the name. The flag is cleared in both modes, so it counts for one click.
        if (deviceDialogRequested || event->doubleClick) {
            deviceDialogRequested = false;
            if (loadMode)
                LoadClicked(nullptr, nullptr);
        }
    }
    return 1;
}

// Starts again from the game folder each time; the folder browsed last is not kept. Does nothing
// while the popup is already showing.
void OpenFilePopup(bool load)
{
    if (!screensBuilt || !popup.window->isHidden())
        return;
    loadMode = load;
    fs::path base = workingDirectory[0] ? fs::path(workingDirectory) : fs::path(startFolder);
    browse = gameFolder.empty() ? base : base / gameFolder;
    std::error_code ec;
    // Makes the path plain, because parent_path works on the text: going up from "/a/b/../c" would
    // give "/a/b/..", while from "/a/c" it gives "/a". If this fails, the joined path is used as
    // it is.
    fs::path canonical = fs::weakly_canonical(browse, ec);
    if (!ec)
        browse = canonical;
    HMUITextBox *title = (HMUITextBox *)ScreenWidget(&popup, 607);
    HMUIButton *loadButton = (HMUIButton *)ScreenWidget(&popup, 632);
    HMUIButton *saveButton = (HMUIButton *)ScreenWidget(&popup, 634);
    HMUITextBox *name = NameBox();
    if (load) {
        title->setText("Load File");
        saveButton->setHidden(1);
        loadButton->setHidden(0);
        snprintf(nameBuffer, sizeof nameBuffer, " ");
    } else {
        title->setText("Save File");
        saveButton->setHidden(0);
        loadButton->setHidden(1);
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        snprintf(nameBuffer, sizeof nameBuffer, "%s", FileProposedName(local).c_str());
    }
    // nameBuffer has to be filled before this, by the load or the save branch above.
    name->setText(nameBuffer);
    name->setEditable(1);
    // Also clears fileChosen, so a file picked the last time cannot be loaded by mistake.
    Relist();
    ModalOpen(popup.window, 0, &savedScreen);
}

void BuildFilePopup(const char *folder)
{
    std::error_code ec;
    // Remembered here, so a later change of the process's folder does not move the starting point.
    startFolder = fs::current_path(ec).string();
    gameFolder = folder ? folder : "";
    HMUIWindow *window = ScreenBuild(&popup);
    window->setDepth(12);
    List()->setCallback(ListEvent);
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&popup, 594);
    bar->setUserData(List());
    bar->setMovedCallback(ListScrollMoved);
    ((HMUIButton *)ScreenWidget(&popup, 598))->setUserData(bar);
    ((HMUIButton *)ScreenWidget(&popup, 597))->setUserData(bar);
    ((HMUIButton *)ScreenWidget(&popup, 598))->setClickCallback(ListScrollUp);
    ((HMUIButton *)ScreenWidget(&popup, 597))->setClickCallback(ListScrollDown);
    ((HMUIButton *)ScreenWidget(&popup, 632))->setClickCallback(LoadClicked);
    ((HMUIButton *)ScreenWidget(&popup, 634))->setClickCallback(SaveClicked);
    ((HMUIButton *)ScreenWidget(&popup, 604))->setClickCallback(CancelClicked);
    // One less than the buffer's size, which leaves room for the closing zero.
    NameBox()->setEditBuffer(nameBuffer, (int32_t)sizeof nameBuffer - 1);
}
