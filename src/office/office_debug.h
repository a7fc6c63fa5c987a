// Debug output of the office: the walk grid as text.
#pragma once

// The walk grid's rows 100 down to 0, columns 0..105, two characters a
// cell: '|' or '.', then 'D' (door marks), 'i' (use cells), 'X'
// (objects), '_' or '.'.  True when the file was written.
bool WriteGridPrintoutTo(const char *path);
// The debug menu's entry: "officeC.txt" in the working folder; false.
bool WriteGridPrintout();
