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
// A help topic or document name: relative, without "..", ending in ".html"
// or ".pdf" (an anchor "#..." may follow).
bool HelpNameIsSafe(const char *name);
// The scenario's "Tutorial:" document (a text longer than 2 characters).
void HelpTakeTutorialDocument();

void DetectPdfViewer();
void ShowHelpPage(int page);
void ShowEncyclopedia(const char *topic);
void ShowPdfDocument(const char *document);
// Runs the program of the command line (its words are the arguments, no
// shell) and waits for it: its exit status, -1 when it cannot start.
int RunExternalProgram(const char *commandLine);
