// The users' thought bubbles and daily moods.
#pragma once

// Builds the thought tables once (later calls do nothing).
void ThoughtTablesInit();
// Daily moods and workplace complaints.
void UsersCheckWorkplaces();
