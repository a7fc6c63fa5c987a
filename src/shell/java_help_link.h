// The help link that the Java dialogs open for their help buttons.
#pragma once

void JavaSetHelpLink(const char *topic);
// The last link given ("" before the first).
const char *JavaHelpLink();
