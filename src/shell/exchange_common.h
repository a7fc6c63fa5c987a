// Pieces the exchange-file writers and readers share (inside the shell):
// opening the files, names of model records by id, and walking the child
// elements of an element text.
#pragma once
#include <cstddef>
#include <cstdio>

#include "scenario/text_reader.h"

struct Computer;
struct Device;
struct IDSet;

// The name the dialogs' temporary placeholder records carry; every list
// for a dialog leaves them out.
extern const char *const PLACEHOLDER_NAME;

// Opens the start file for writing with the XML line and the DOCTYPE line
// of the root, then the root's start tag.  Null when it cannot be written:
// the player is told and nothing else happens.
FILE *ExchangeCreate(const char *path, const char *root, const char *dtd);
// Writes the closing root tag and closes the file.
void ExchangeClose(FILE *file, const char *root);

// A finish file checked as a whole before anything of it is applied: it
// must be one well-formed document with the expected root.  A missing file
// and a refused one are told to the player (a refusal with its reason).
enum AnswerCheck { ANSWER_READY, ANSWER_MISSING, ANSWER_REFUSED };
AnswerCheck ExchangeCheckAnswer(const char *path, const char *root);
// Opens a finish file for reading positioned inside its root element.
// False when the file is missing or refused (see ExchangeCheckAnswer);
// *missing tells the first case apart.
bool ExchangeOpenFinish(const char *path, const char *root, TextReader *reader, bool *missing = nullptr);
// The certificate answer that comes with a data dialog's answer: false
// when it is there and refused, so that the data answer is refused with it.
bool ExchangeCertAnswerAcceptable();
// A finish file holds at most limit top-level elements of the label (what
// names them for the player); more are refused with a message, never cut.
bool ExchangeAnswerFits(const char *path, const char *root, const char *label, int limit, const char *what);
void ExchangeRelease(TextReader *reader);

// Walks the children of an element text in order.
struct ChildWalker {
    TextReader reader;
    char label[TEXT_LABEL_MAX + 1];
    char *text;                     // TEXT_ELEMENT_SIZE bytes
    explicit ChildWalker(const char *parentText);
    ~ChildWalker();
    ChildWalker(const ChildWalker &) = delete;
    ChildWalker &operator=(const ChildWalker &) = delete;
    bool Next();
};

// The text of the first child labelled name (cut to outSize - 1); false
// when there is none.
bool ChildText(const char *parentText, const char *name, char *out, size_t outSize);
bool HasChild(const char *parentText, const char *name);
// Copies the text cut to the field: longer texts are cut, never overrun.
void CopyField(char *out, size_t outSize, const char *text);

// Live records by id, none otherwise.
Computer *ExchangeComputer(int id);
Device *ExchangeDevice(int id);
bool IsPlaceholder(const char *name);
const char *ComputerNameOf(int id);   // "" for none
const char *DeviceNameOf(int id);
const char *NetworkNameOf(int id);
const char *DomainNameOf(int id);
const char *GoalNameOf(int id);
const char *UserNameOf(int id);
// The live component of the name; INVALID_ID (with a debug line naming the
// reader) when it names nothing.
int ComputerByName(const char *name, const char *reader);
int GoalByName(const char *name, const char *reader);
int NetworkByName(const char *name);
// Adds the named component to the set unless it names nothing.
void AddComputerByName(IDSet *set, const char *name, const char *reader);
void AddGoalByName(IDSet *set, const char *name, const char *reader);
// The roots block: one hostName line per member.
void WriteRootsBlock(FILE *file, IDSet *roots);
// The dialog's change raised the model change counter and configChangeCount;
// then the forced re-evaluation.
void DialogChangeCommit();
