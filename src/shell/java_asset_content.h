// The Java asset content viewer and the inference over two content tables.
#pragma once
#include <cstddef>

// Shows the content table file and waits until the viewer closes.
void JavaShowAssetContent(const char *path);
// Combines the two content table files with the question; the answer text
// (at most 255 characters) goes to out, empty when there is none.
void JavaGetAssetInference(const char *pathA, const char *pathB, const char *question, char *out, size_t outSize);
