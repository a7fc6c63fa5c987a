// Help pages, the encyclopedia and the scenario's documents, opened with the
// desktop's document opener (xdg-open, or OV_OPEN_CMD) without a shell.
#include "shell/help_viewer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/call_record.h"
#include "platform/plat_file.h"
#include "platform/plat_process.h"
#include "scenario/scenario_state.h"
#include "base/java_bridge.h"

char helpTopic[256];
bool helpTopicSet = false;
char helpDocument[256];
bool helpDocumentSet = false;
char helpFolder[HELP_FOLDER_SIZE];
bool pdfViewerAvailable = false;
// The player was told that no program opens the help pages.
static bool openerMissingSaid = false;
const char *pdfDownloadAddress = "https://www.pdfreaders.org/";

namespace {

// The position in this table is the page number callers pass, for example 9 for the keyboard page
// from the 'K' key and 0 as the fallback. Inserting or reordering entries would send those callers
// to the wrong page.
const char *const kHelpPages[] = {
    "Ostravelle_Encyclopedia.html",
    "Components.html",
    "users.html",
    "networks.html",
    "assets.html",
    "Physical_Security.html",
    "Briefings.html",
    "Enterprise_Security_Policy.html",
    "support_staff.html",
    "Keyboard.html",
    "HowTo.html#Configure_a_Filter_to_Protect_Assets",
    "IDDevices.html",
    "Configuration_Settings.html#Access_Control_Lists",
};

const char *HelpBase()
{
    return helpFolder[0] ? helpFolder : ".";
}

// The length is passed in so that a caller can stop before an anchor. The text must be longer than
// the suffix, so a bare ".html" does not match.
bool EndsWith(const char *text, size_t length, const char *suffix)
{
    size_t n = strlen(suffix);
    return length > n && strncmp(text + length - n, suffix, n) == 0;
}

// The absolute "encylo" folder of the help folder; one that cannot be
// resolved (not there) is still made absolute against the working folder,
// so the address stays a file address.
void EncyclopediaFolder(char *out, size_t size)
{
    // The extra 16 bytes leave room for "/encylo" behind the longest folder name helpFolder can
    // hold.
    char folder[HELP_FOLDER_SIZE + 16];
    snprintf(folder, sizeof folder, "%s/encylo", HelpBase());
    char resolved[4096];
    char cwd[4096];
    if (PlatRealPath(folder, resolved, sizeof resolved))
        snprintf(out, size, "%s", resolved);
    else if (folder[0] != '/' && PlatGetCwd(cwd, sizeof cwd) &&
             PathJoin(out, size, cwd, strncmp(folder, "./", 2) == 0 ? folder + 2 : folder))
        return;
    else
        snprintf(out, size, "%s", folder);
}

void WriteDebugFile(const char *encyclopediaFolder)
{
    char path[HELP_FOLDER_SIZE + 16];
    snprintf(path, sizeof path, "%s/debug.txt", HelpBase());
    // Mode "w" starts the log afresh, so it describes only the latest opening.
    FILE *f = fopen(path, "w");
    if (!f)
        return;   // a read-only help folder: the help opens without the log
    fprintf(f, "begin log\n");
    fprintf(f, "encyDir is %s  helpdir is %s\n", encyclopediaFolder, HelpBase());
    fclose(f);
}

bool OpenInEncyclopedia(const char *name)
{
    char folder[4096];
    EncyclopediaFolder(folder, sizeof folder);
    char address[4096 + 512];
    snprintf(address, sizeof address, "file://%s/%s", folder, name);
    return PlatOpenDocument(address) == 0;
}

bool OnPath(const char *program)
{
    // A name with a slash is a path and is tested directly; only a bare name is looked up in PATH.
    if (strchr(program, '/'))
        return PlatCanExecute(program);
    const char *path = getenv("PATH");
    if (!path)
        return false;
    while (*path) {
        const char *end = strchr(path, ':');
        size_t length = end ? (size_t)(end - path) : strlen(path);
        char candidate[4096];
        // An empty PATH entry stands for the current folder: in "/usr/bin::/bin" the second entry
        // has length 0, and "./" goes before the program name.
        snprintf(candidate, sizeof candidate, "%.*s/%s", (int)length, length ? path : ".", program);
        if (PlatIsFile(candidate) && PlatCanExecute(candidate))
            return true;
        if (!end)
            break;
        path = end + 1;
    }
    return false;
}

} // namespace

bool HelpFolderHoldsEncyclopedia(const char *folder)
{
    if (!folder || !folder[0])
        return false;
    char path[HELP_FOLDER_SIZE + 16];
    int n = snprintf(path, sizeof path, "%s/encylo", folder);
    // A path cut short by the buffer counts as not found, so a different, shortened folder is
    // never tested.
    return n > 0 && (size_t)n < sizeof path && PlatIsFolder(path);
}

void SetHelpFolder(const char *folder)
{
    snprintf(helpFolder, sizeof helpFolder, "%s", folder ? folder : "");
}

bool HelpNameIsSafe(const char *name)
{
    if (!name || !name[0] || name[0] == '/' || strstr(name, ".."))
        return false;
    for (const char *p = name; *p; p++)
        // '%' and '?' would make an address mean another file ("%2e%2e/")
        // or cut it ("a.sh?x.pdf").
        if ((unsigned char)*p < 32 || *p == '\\' || *p == ':' || *p == '%' || *p == '?')
            return false;
    // The ending is checked in front of the anchor: in "HowTo.html#Filter" only the first 10
    // characters count, and they end in ".html".
    const char *anchor = strchr(name, '#');
    size_t length = anchor ? (size_t)(anchor - name) : strlen(name);
    return EndsWith(name, length, ".html") || EndsWith(name, length, ".pdf");
}

void DetectPdfViewer()
{
    const char *opener = getenv("OV_OPEN_CMD");
    // Tests only whether the opener can be run, not whether it can show a PDF. An empty
    // OV_OPEN_CMD counts as unset and falls back to xdg-open.
    pdfViewerAvailable = OnPath(opener && *opener ? opener : "xdg-open");
    // once each start-up
    openerMissingSaid = false;
}

// A null or empty topic opens page 0, and a name that HelpNameIsSafe refuses is dropped without a
// message. The message about a missing opener appears once; DetectPdfViewer resets that.
void ShowEncyclopedia(const char *topic)
{
    RecordCall("ShowEncyclopedia");
    if (!topic || !topic[0])
        topic = kHelpPages[0];
    if (!HelpNameIsSafe(topic))
        return;
    char folder[4096];
    EncyclopediaFolder(folder, sizeof folder);
    WriteDebugFile(folder);
    if (OpenInEncyclopedia(topic) || openerMissingSaid)
        return;
    // Nothing opens the pages here: said once, with where they are.
    openerMissingSaid = true;
    const char *opener = getenv("OV_OPEN_CMD");
    char text[4096 + 512];
    snprintf(text, sizeof text,
             "No program to open the help pages was found (%s).  Install xdg-utils or set OV_OPEN_CMD; "
             "the pages are in %s.",
             opener && *opener ? opener : "xdg-open", folder);
    fprintf(stderr, "ostravelle: %s\n", text);
    JavaShowMessage(text, 0);
}

const char *HelpPageFileName(int page)
{
    // Keeps the index inside the table, so both -1 and a number past the last page give page 0.
    if (page < 0 || page >= (int)(sizeof kHelpPages / sizeof kHelpPages[0]))
        page = 0;
    return kHelpPages[page];
}

void ShowHelpPage(int page)
{
    char call[32];
    snprintf(call, sizeof call, "ShowHelpPage(%d)", page);
    RecordCall(call);
    ShowEncyclopedia(HelpPageFileName(page));
}

void ShowPdfDocument(const char *document)
{
    RecordCall("ShowPdfDocument");
    // The flag starts out false, so until DetectPdfViewer has run, each call ends in this message.
    if (!pdfViewerAvailable) {
        char text[512];
        snprintf(text, sizeof text, "No PDF viewer found.  Download and install from %s", pdfDownloadAddress);
        JavaShowMessage(text, 0);
        return;
    }
    if (!HelpNameIsSafe(document))
        return;
    if (!OpenInEncyclopedia(document))
        JavaShowMessage("unable to open PDF file, try reinstalling a PDF viewer", 0);
}

void HelpTakeTutorialDocument()
{
    // A shorter text leaves any earlier document and its flag in place. A longer one is cut to 255
    // characters, and its name is checked only when ShowPdfDocument opens it.
    if (strlen(ScenarioInfo.tutorial) > 2) {
        snprintf(helpDocument, sizeof helpDocument, "%.*s", (int)sizeof helpDocument - 1, ScenarioInfo.tutorial);
        helpDocumentSet = true;
    }
}
