// Least body until the Java dialog calls land: the calls are recorded and
// the inference answers nothing.
#include "shell/java_asset_content.h"

#include "base/call_record.h"

void JavaShowAssetContent(const char *) { RecordCall("JavaShowAssetContent"); }

void JavaGetAssetInference(const char *, const char *, const char *, char *out, size_t outSize)
{
    RecordCall("JavaGetAssetInference");
    if (out && outSize)
        out[0] = '\0';
}
