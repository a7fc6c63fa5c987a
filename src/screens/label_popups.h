// The label popups: one secrecy and one integrity label on a computer's
// access entry (single-level, screen 21), or the low and high label of
// each type on an entry or on a zone (multilevel, screen 22).
#pragma once

struct Computer;
struct Rights;
struct Zone;

void OpenSingleLevelLabelPopup(Rights *entry, const char *componentName, const char *text);
void OpenMultilevelLabelPopup(Rights *entry, const char *componentName, const char *prompt, const char *text);
// The multilevel popup on a computer's default asset rights.
void OpenRecipeLabelPopup(int computerId, const char *prompt, const char *text);
void OpenZoneLabelPopup(Zone *zone, const char *prompt, const char *zoneName);

// The label a multilevel list stores for the chosen one: the low list
// refuses a label above the high end (or not comparable with it), the high
// list one below the low end; the other end instead.  otherEnd -1: none.
int LabelRangeChoice(bool lowList, int chosenId, int otherEnd);

// The first access entry from index 2 that the network owns (owner kind 3)
// on the computer, or none; its index in *index when given.
Rights *ComputerNetworkEntry(Computer *computer, int network, int *index);
