// Least body until the Java dialog calls land: the link is kept, no dialog
// is told.
#include "shell/java_help_link.h"

#include <cstdio>

static char helpLink[256];

void JavaSetHelpLink(const char *topic)
{
    snprintf(helpLink, sizeof helpLink, "%s", topic ? topic : "");
}

const char *JavaHelpLink() { return helpLink; }
