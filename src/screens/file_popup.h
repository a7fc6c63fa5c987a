// The load and save popup's listing and names, for the popup and its tests.
#pragma once
#include <ctime>
#include <string>
#include <vector>

// The rows of a folder: "..", its folders but "logs" (any case) and those
// whose names hold "saved_", then its ".sdf" files (any case); each group
// sorted without regard to case.  An unreadable folder gives "..".
std::vector<std::string> FileListFolder(const std::string &folder);
// "saved_Mar3_9_5.sdf" for 9:05 on 3 March.
std::string FileProposedName(const struct tm &when);
// The typed name as it is saved ("game" -> "game.sdf", "a.b" -> "a.b.sdf",
// "game.SDF" kept); empty when the name is refused (a folder separator,
// "..", or nothing but blanks).
std::string FileSaveName(const std::string &typed);
// The folder the popup browses now (absolute).
std::string FileBrowseFolder();
