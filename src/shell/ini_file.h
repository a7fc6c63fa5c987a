// The game's configuration file "inifile.txt" in the working directory, in
// the keyword syntax of the scenario files.
#pragma once

extern bool musicStreamingEnabled;  // "Sound: NOSTREAMING" turns it off
extern bool infoPopUpsEnabled;      // "InfoPopUps: YESINFOPOPUPS" turns it on

// Reads "inifile.txt"; a missing file is fatal.  Reading ends at the first
// keyword it does not know; values it does not know change nothing.
void ReadIniFile();
