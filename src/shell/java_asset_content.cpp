// The Java asset content viewer and the inference over two content tables.
#include "shell/java_asset_content.h"

#include <cstdio>

#include "base/call_record.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "shell/java_call.h"

// Does nothing when the Java VM is not up. Otherwise it opens the viewer and waits for the dialog
// to be answered before returning.
void JavaShowAssetContent(const char *path)
{
    RecordCall("JavaShowAssetContent");
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(300, 150, &x, &y);
    PlatJavaArg args[3] = {PlatJavaString(path ? path : ""), PlatJavaInt(x), PlatJavaInt(y)};
    JavaCall("OVforms", "showAssetContent", "(Ljava/lang/String;II)V", PLAT_JRET_VOID, args, 3,
             "could not find showAssetContent java method", "dedirevir", JAVA_CHECK_FATAL);
    // Paired with JavaSwapAutoDismissBack below: the auto-dismiss state is put aside for the wait
    // and restored afterwards.
    JavaSaveAndClearAutoDismiss();
    // Marks the focus as already gone, so TrackFocus does not treat the viewer as a fresh loss of
    // focus.
    gameWindowFocused = false;
    JavaWaitMessageOK(1, 0);
    JavaSwapAutoDismissBack();
}

void JavaGetAssetInference(const char *pathA, const char *pathB, const char *question, char *out, size_t outSize)
{
    RecordCall("JavaGetAssetInference");
    char text[JAVA_TEXT_SIZE];
    const char *texts[3] = {pathA ? pathA : "", pathB ? pathB : "", question ? question : ""};
    // The three texts travel as one Java string array, with null pointers already replaced by
    // empty strings.
    PlatJavaArg arg = PlatJavaTexts(texts, 3, 3);
    PlatJavaResult r;
    JavaCall("OVforms", "getAssetInference", "([Ljava/lang/String;)Ljava/lang/String;", PLAT_JRET_STRING, &arg, 1,
             "could not find getAssetInference java method", "dedirevir", JAVA_CHECK_FATAL, &r, text, sizeof text);
    // A longer answer is cut to outSize - 1 characters; without a buffer it is dropped.
    if (out && outSize)
        snprintf(out, outSize, "%s", text);
}
