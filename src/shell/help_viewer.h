// Help pages, the encyclopedia and documents.
#pragma once

extern char helpTopic[256];
extern bool helpTopicSet;
extern char helpDocument[256];
extern bool helpDocumentSet;

enum { HELP_FOLDER_SIZE = 1024 };
extern char helpFolder[HELP_FOLDER_SIZE];   // holds "encylo"; empty: the working folder
extern bool pdfViewerAvailable;
extern const char *pdfDownloadAddress;      // named by the "No PDF viewer" message

// -H and -Z name the help folder.
void SetHelpFolder(const char *folder);
// A help topic or document name: relative, without "..", "%" or "?",
// ending in ".html" or ".pdf" (an anchor "#..." may follow).
bool HelpNameIsSafe(const char *name);
// The scenario's "Tutorial:" document (a text longer than 2 characters).
void HelpTakeTutorialDocument();

void DetectPdfViewer();
void ShowHelpPage(int page);
// The page (and anchor) a screen's help number opens; page 0 for a number
// out of range.
const char *HelpPageFileName(int page);
void ShowEncyclopedia(const char *topic);
void ShowPdfDocument(const char *document);
// Runs the program at path (its path is its only argument, no shell) and
// waits for it: its exit status, -1 when it cannot start.
int RunExternalProgram(const char *path);
// The same with arguments: the words of the text (split at blanks and tabs)
// follow the path, which itself is never split.
int RunExternalProgramWith(const char *path, const char *arguments);
// -Z names the help folder only when the folder holds "encylo".
bool HelpFolderHoldsEncyclopedia(const char *folder);
