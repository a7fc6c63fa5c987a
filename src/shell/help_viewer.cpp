// Least body until the help viewers land: requests are noted, nothing opens.
#include "shell/help_viewer.h"

#include <cstdio>

#include "base/call_record.h"

char helpTopic[256];
bool helpTopicSet = false;
char helpDocument[256];
bool helpDocumentSet = false;

void DetectPdfViewer() {}

void ShowHelpPage(int page)
{
    char name[32];
    snprintf(name, sizeof name, "ShowHelpPage(%d)", page);
    RecordCall(name);
}

void ShowEncyclopedia(const char *) { RecordCall("ShowEncyclopedia"); }
void ShowPdfDocument(const char *) { RecordCall("ShowPdfDocument"); }
