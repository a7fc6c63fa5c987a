// Folders the shell derives from its command line.
#pragma once

// The output folder: the folder of the -L event-log path ("" when none).
// Crash, parse-error, system-information and viewpoint files go there.
const char *GetOutputDir();
void SetOutputDir(const char *path);
// The folder of workspace list files (-O).
const char *GetWorkspaceDir();
void SetWorkspaceDir(const char *path);
// A file in the output folder (or the working directory when there is
// none); false when the result does not fit.
bool OutputFilePath(char *out, unsigned size, const char *fileName);
