/* A stand-in libjvm.so: JNI_CreateJavaVM appends a line to the file named
 * by OV_FAKE_JVM_COUNT and answers the next code of OV_FAKE_JVM_CODES (a
 * comma-separated list, the last repeated; -1 when none is given). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int calls;

int JNI_CreateJavaVM(void **vm, void **env, void *args)
{
    (void)args;
    *vm = NULL;
    *env = NULL;
    const char *countFile = getenv("OV_FAKE_JVM_COUNT");
    if (countFile) {
        FILE *f = fopen(countFile, "a");
        if (f) {
            fputs("JNI_CreateJavaVM\n", f);
            fclose(f);
        }
    }
    int code = -1;
    const char *codes = getenv("OV_FAKE_JVM_CODES");
    if (codes && *codes) {
        int i = 0;
        const char *p = codes;
        for (;;) {
            code = atoi(p);
            const char *comma = strchr(p, ',');
            if (i == calls || !comma)
                break;
            p = comma + 1;
            i++;
        }
    }
    calls++;
    return code;
}
