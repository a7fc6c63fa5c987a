// Clearing the hover hints of the office view's objects: the characters of
// the live users, the entities of the live computers and, where said, of the
// live devices.  Objects without an entity are skipped.
#pragma once

// Users and computers: hover flag cleared.
void ClearObjectHoverFlags();
// Users, computers and devices: hover flag cleared, hint text emptied.
void ClearObjectHints();
// Users and computers whose hint is shown and has a widget whose rectangle
// holds the screen point (edges included): hover flag cleared, hint text
// emptied.
void DismissLabelsAt(int x, int y);
// Users and computers without a hint duration: a user gets a hint of
// seconds from now when seconds is above 0, else loses hover flag and hint
// text; a computer loses hover flag and hint text.
void ResetStatusLabels(int seconds);
// Users, computers and devices: the hint widget is destroyed and forgotten,
// and the remembered hint position reset.
void ClearObjectTooltips();
