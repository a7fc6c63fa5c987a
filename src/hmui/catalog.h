// The image catalogue (source "catalog"): named rectangles of textures,
// read once from "Icons.hui", so that small pictures are asked for by name.
#pragma once
#include <cstdint>

#include "platform/plat_types.h"

struct HMUIImage;

enum { HMUI_CATALOG_NAME = 64 };

// Reads the catalogue through the resource manager; a missing or malformed
// file is fatal.  A second load replaces the first.
void uiLoadCatalog(const char *path);
// false when no entry has the name; else its rectangle and its texture's
// name (HMUI_CATALOG_NAME bytes).
bool catalogGetEntry(const char *name, PlatRect *rect, char *texture);
// The entry's image (the texture's rectangle at (0, 0)), made on the first
// request; null for an unknown name.  The image stays the catalogue's:
// whoever asks for it never frees it.
HMUIImage *catalogGetImage(const char *name);
// How often the entry's image was asked for (0 for an unknown name).
int32_t catalogImageCount(const char *name);
int32_t catalogEntryCount();
bool catalogLoaded();
// Destroys the table with its images.
void catalogFree();
// Forgets the table without freeing (its memory went with the "UI" pool).
void catalogForget();
