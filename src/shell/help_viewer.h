// Help pages, the encyclopedia and documents.
#pragma once

extern char helpTopic[256];
extern bool helpTopicSet;
extern char helpDocument[256];
extern bool helpDocumentSet;

void DetectPdfViewer();
void ShowHelpPage(int page);
void ShowEncyclopedia(const char *topic);
void ShowPdfDocument(const char *document);
// Runs the program of the command line (its words are the arguments, no
// shell) and waits for it: its exit status, -1 when it cannot start.
int RunExternalProgram(const char *commandLine);
