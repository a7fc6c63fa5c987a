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
