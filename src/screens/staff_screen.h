// The IT staff screen: the hire pool's guards and IT support candidates,
// the selected one's details and the Hire button.
#pragma once
#include <string>
#include <vector>

void OpenStaffScreen();
bool IsStaffScreenOpen();
// The list again (after a fire or a hire).
void RefreshStaffList();
// HireStaff's screen steps: the list again and the last candidate shown.
void StaffScreenAfterHire();

// The rows of the candidate list as the screen shows them; *securityRow
// gets the row of the "!Security" heading (-1 none).
std::vector<std::string> StaffListRows(int *securityRow);
// The three detail texts of a candidate (boxes 55, 56, 57).
void StaffCandidateTexts(int candidate, std::string *nameBox, std::string *valuesBox, std::string *descriptionBox);
// The candidate of a list row, -1 for the first row and the headings.
int StaffCandidateOfRow(int row);
// The department names a guard ("contains Security").
bool StaffIsGuard(int candidate);
