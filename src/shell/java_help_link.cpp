// The help link of the Java dialogs' help buttons: kept for the start of
// the classes, and handed to them once they run.
#include "shell/java_help_link.h"

#include <cstdio>

#include "shell/java_call.h"

static char helpLink[256];

void JavaSetHelpLink(const char *topic)
{
    snprintf(helpLink, sizeof helpLink, "%s", topic ? topic : "");
    PlatJavaArg arg = PlatJavaString(helpLink);
    // An exception here is described and cleared; the game goes on.
    JavaCall("OVforms", "setHelpLink", "(Ljava/lang/String;)V", PLAT_JRET_VOID, &arg, 1,
             "could not find setHelpLink java method", "dedirevir", JAVA_CHECK_NOT_FATAL);
}

const char *JavaHelpLink() { return helpLink; }
