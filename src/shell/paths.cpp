/*
 * Keeps two folder paths in fixed buffers, empty until set and cleared by null, and joins file
 * names onto the first. The getters return the buffers themselves, so a later set shows through.
 */
#include "shell/paths.h"

#include <cstdio>
#include <cstring>

#include "platform/plat_file.h"

static char outputDir[260];
static char workspaceDir[260];

const char *GetOutputDir() { return outputDir; }

void SetOutputDir(const char *path)
{
    snprintf(outputDir, sizeof outputDir, "%s", path ? path : "");
}

const char *GetWorkspaceDir() { return workspaceDir; }

void SetWorkspaceDir(const char *path)
{
    snprintf(workspaceDir, sizeof workspaceDir, "%s", path ? path : "");
}

bool OutputFilePath(char *out, unsigned size, const char *fileName)
{
    if (outputDir[0])
        return PathJoin(out, size, outputDir, fileName);
    int n = snprintf(out, size, "%s", fileName);
    return n >= 0 && (unsigned)n < size;
}
