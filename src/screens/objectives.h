// The objectives screen's texts, for the screen and its tests.
#pragma once
#include <string>

// The title, the completed and the remaining text of phase p.
std::string ObjectiveTitle(int phase);
std::string ObjectiveCompletedText(int phase);
std::string ObjectiveRemainingText(int phase);
// The phase the screen shows first: the current one, or the last one
// completed once every phase is (or 0 without phases).
int ObjectiveShownPhase();
