// The info panel's page cutting, for the panel and its tests.
#pragma once
#include <string>

enum { INFO_PANEL_PAGE_LINES = 10 };

// Page `page` of a text: its lines from page x 10 on, at most 10, with
// "DOWN ARROW FOR MORE\n" after them when more follow; empty past the end.
std::string InfoPanelPage(const std::string &text, int page);
// The whole computer text the panel pages through.
std::string InfoPanelComputerText(int computerId);
// The page shown now (tests): 0..2 for a component, 0..1 for a user.
int InfoPanelComponentPage();
// The text box contents of the user and component windows (tests).
const char *InfoPanelUserText();
const char *InfoPanelComponentText();
