// The shared pieces of the exchange files: opening, names, child walks.
#include "shell/exchange_common.h"

#include <cstring>
#include <string>

#include "base/debug.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/user.h"
#include "platform/plat_file.h"
#include "shell/exchange_paths.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_xml.h"

// Provides the file handling, name lookups and child searches that dialog exchanges are built
// from. A writer brackets its output with ExchangeCreate and ExchangeClose; a reader goes through
// ExchangeOpenFinish, which has ExchangeCheckAnswer examine the whole document before it is
// loaded, and ends with ExchangeRelease. Ids become names through functions that give an empty
// string for unknown ids, and names become ids through functions that give INVALID_ID. ChildWalker
// steps through the elements inside one element's text, and ChildText and HasChild are searches
// built on it.
const char *const PLACEHOLDER_NAME = "tempHackName";

namespace {

// Sends the same text to the debug log and to a message box. A null or empty path is replaced by a
// note, so it is never formatted as a string.
void TellPlayer(const char *what, const char *path)
{
    char text[1400];
    snprintf(text, sizeof text, "%s %s\nCheck that the game data folder exists and may be written.", what,
             path && path[0] ? path : "(no game data folder set)");
    debugPrint("%s\n", text);
    JavaShowMessage(text, 0);
}

} // namespace

// On success the caller owns the open file and must end it with ExchangeClose, passing the same
// root so that the closing tag matches. A null or empty path counts as a failed open, and the
// player is told.
FILE *ExchangeCreate(const char *path, const char *root, const char *dtd)
{
    FILE *file = path && path[0] ? PlatFileOpen(path, "w") : nullptr;
    if (!file) {
        TellPlayer("Cannot write the dialog file", path);
        return nullptr;
    }
    fputs("<?xml version=\"1.0\"?>\n", file);
    fprintf(file, "<!DOCTYPE %s SYSTEM \"%s\">\n", root, dtd);
    fprintf(file, "<%s>\n", root);
    return file;
}

void ExchangeClose(FILE *file, const char *root)
{
    if (!file)
        return;
    fprintf(file, "</%s>\n", root);
    fclose(file);
}

// The whole file; false when it cannot be opened.
static bool ReadWholeFile(const char *path, std::string *out)
{
    // Binary mode keeps the bytes as stored, with no line-end translation before the document
    // check sees them.
    FILE *file = path && path[0] ? PlatFileOpen(path, "rb") : nullptr;
    if (!file)
        return false;
    char block[4096];
    size_t got;
    while ((got = fread(block, 1, sizeof block, file)) > 0)
        out->append(block, got);
    fclose(file);
    return true;
}

// Tells the player about a missing or refused answer itself, so callers need only act on the
// result. An answer that cannot be opened is ANSWER_MISSING; one that fails the document check is
// ANSWER_REFUSED.
AnswerCheck ExchangeCheckAnswer(const char *path, const char *root)
{
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        TellPlayer("Cannot read the dialog's answer", path);
        return ANSWER_MISSING;
    }
    char why[512];
    if (XmlDocumentCheck(text.data(), text.size(), root, why, sizeof why))
        return ANSWER_READY;
    char message[1400];
    snprintf(message, sizeof message, "The dialog's answer was refused and nothing was changed: %s %s.", path, why);
    debugPrint("%s\n", message);
    JavaShowMessage(message, 0);
    return ANSWER_REFUSED;
}

// False with missing left false covers both a refused answer and a load that fails after the check
// passed. Only an answer that could not be opened sets missing to true.
bool ExchangeOpenFinish(const char *path, const char *root, TextReader *reader, bool *missing)
{
    if (missing)
        *missing = false;
    memset(reader, 0, sizeof *reader);
    AnswerCheck check = ExchangeCheckAnswer(path, root);
    if (check != ANSWER_READY) {
        if (missing)
            *missing = check == ANSWER_MISSING;
        return false;
    }
    return LoadXmlFile(path, root, reader);
}

bool ExchangeCertAnswerAcceptable()
{
    const char *path = CertFinishPath();
    // Opened first as a silent probe, because ExchangeCheckAnswer would show a message for an
    // absent file, which is acceptable here.
    FILE *probe = path && path[0] ? PlatFileOpen(path, "r") : nullptr;
    if (!probe)
        return true;   // no certificates come back; the reader tells the player
    fclose(probe);
    return ExchangeCheckAnswer(path, "myCerts") == ANSWER_READY;
}

// Counts the elements named label before anything is applied, so an oversized answer is refused as
// a whole. With a limit of 10, ten elements pass and eleven are refused.
bool ExchangeAnswerFits(const char *path, const char *root, const char *label, int limit, const char *what)
{
    TextReader reader;
    memset(&reader, 0, sizeof reader);
    if (!LoadXmlFile(path, root, &reader))
        return true;   // the reader itself tells what is wrong with it
    int count = 0;
    ChildWalker w("");
    char name[TEXT_LABEL_MAX + 1];
    while (NextElement(&reader, name, w.text))
        if (strcmp(name, label) == 0)
            count++;
    XmlFileRelease(&reader);
    if (count <= limit)
        return true;
    char message[1400];
    snprintf(message, sizeof message,
             "The dialog's answer was refused and nothing was changed: %s holds %d %s, at most %d fit.", path, count,
             what, limit);
    debugPrint("%s\n", message);
    JavaShowMessage(message, 0);
    return false;
}

void ExchangeRelease(TextReader *reader) { XmlFileRelease(reader); }

// The walker owns the text buffer, and each Next overwrites it, so anything needed later must be
// copied out. A null parent is treated as empty text.
ChildWalker::ChildWalker(const char *parentText)
{
    text = static_cast<char *>(memDefaultAlloc(TEXT_ELEMENT_SIZE));
    text[0] = '\0';
    label[0] = '\0';
    memset(&reader, 0, sizeof reader);
    const char *t = parentText ? parentText : "";
    TextReaderInit(&reader, t, (int32_t)strlen(t));
}

ChildWalker::~ChildWalker() { memFree(text); }

bool ChildWalker::Next() { return NextElement(&reader, label, text); }

// Takes the first child with that name and ignores later ones. The result tells an absent child
// from an empty one, since out is an empty string in both cases.
bool ChildText(const char *parentText, const char *name, char *out, size_t outSize)
{
    if (out && outSize)
        out[0] = '\0';
    ChildWalker w(parentText);
    while (w.Next())
        if (strcmp(w.label, name) == 0) {
            CopyField(out, outSize, w.text);
            return true;
        }
    return false;
}

bool HasChild(const char *parentText, const char *name)
{
    ChildWalker w(parentText);
    while (w.Next())
        if (strcmp(w.label, name) == 0)
            return true;
    return false;
}

// Cuts text that is too long and still terminates it: "abcdef" into a field of 4 becomes "abc".
// Null text becomes an empty string, and a null or zero-sized field is left alone.
void CopyField(char *out, size_t outSize, const char *text)
{
    if (!out || !outSize)
        return;
    snprintf(out, outSize, "%s", text ? text : "");
}

// The order matters: the range test guards the set lookup, and both guard ComputerGetById. An id
// that passes can still belong to a record no longer marked as existing, which also gives null.
Computer *ExchangeComputer(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers || !IDSetIsMember(Enterprise.computerIds, id))
        return nullptr;
    Computer *c = ComputerGetById(id);
    return c && c->exists ? c : nullptr;
}

Device *ExchangeDevice(int id)
{
    if (id < 0 || id >= Enterprise.totalDevices || !IDSetIsMember(Enterprise.deviceIds, id))
        return nullptr;
    Device *d = DeviceGetById(id);
    return d && d->exists ? d : nullptr;
}

// Matches the whole name and is case-sensitive; a null name is no placeholder.
bool IsPlaceholder(const char *name) { return name && strcmp(name, PLACEHOLDER_NAME) == 0; }

const char *ComputerNameOf(int id)
{
    Computer *c = ExchangeComputer(id);
    return c ? c->name : "";
}

const char *DeviceNameOf(int id)
{
    Device *d = ExchangeDevice(id);
    return d ? d->name : "";
}

const char *NetworkNameOf(int id)
{
    if (id < 0 || id >= Enterprise.totalNetworks)
        return "";
    Network *n = NetworkGetById(id);
    return n && n->exists ? n->name : "";
}

// Only negative ids are stopped here; for the rest, a null from DomainGetName becomes an empty
// string.
const char *DomainNameOf(int id)
{
    const char *name = id >= 0 ? DomainGetName(id) : nullptr;
    return name ? name : "";
}

const char *GoalNameOf(int id)
{
    if (id < 0 || id >= Enterprise.totalAssetGoals)
        return "";
    AssetGoal *g = AssetGoalGetById(id);
    return g && g->exists ? g->name : "";
}

const char *UserNameOf(int id)
{
    if (id < 0 || id >= Enterprise.totalUsers)
        return "";
    User *u = UserGetById(id);
    return u && u->exists ? u->Name : "";
}

// The reader argument is just a prefix for the log line, naming who met the unknown name. A name
// that is found must also pass ExchangeComputer, so a removed computer counts as unknown.
int ComputerByName(const char *name, const char *reader)
{
    int id = name && name[0] ? ComputerFind(name) : -1;
    if (id < 0 || !ExchangeComputer(id)) {
        debugPrint("%s: no component named [%s], skipped\n", reader, name ? name : "");
        return INVALID_ID;
    }
    return id;
}

int GoalByName(const char *name, const char *reader)
{
    int id = name && name[0] ? AssetGoalFind(name) : -1;
    if (id < 0) {
        debugPrint("%s: no asset goal named [%s], skipped\n", reader, name ? name : "");
        return INVALID_ID;
    }
    return id;
}

// Unlike the computer and goal lookups, this one logs nothing for an unknown name, so the caller
// must handle INVALID_ID itself.
int NetworkByName(const char *name)
{
    int id = name && name[0] ? NetworkFind(name) : -1;
    return id < 0 ? INVALID_ID : id;
}

void AddComputerByName(IDSet *set, const char *name, const char *reader)
{
    int id = ComputerByName(name, reader);
    // With a null set the lookup has still run and logged an unknown name; just the adding is
    // skipped.
    if (set && id != INVALID_ID)
        IDSetAdd(set, id);
}

void AddGoalByName(IDSet *set, const char *name, const char *reader)
{
    int id = GoalByName(name, reader);
    if (set && id != INVALID_ID)
        IDSetAdd(set, id);
}

void WriteRootsBlock(FILE *file, IDSet *roots)
{
    // An empty set writes no roots element at all, rather than an empty one.
    if (IDSetSize(roots) == 0)
        return;
    fputs("\t<roots>\n", file);
    for (int i = 0; i < IDSetSize(roots); i++)
        fprintf(file, "\t\t<hostName>%s</hostName>\n", ComputerNameOf(IDSetGet(roots, i)));
    fputs("\t</roots>\n", file);
}

// Both counters advance before EnterpriseUpdate, so code run by the update already sees the new
// values.
void DialogChangeCommit()
{
    Enterprise.changeCounter++;
    configChangeCount++;
    EnterpriseUpdate(1, 0, 1, 1, 1);
}
