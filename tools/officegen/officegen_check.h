// officegen --check: a game folder's office content through the game's own readers.
#pragma once

int OfficegenCheck(const char *gameDir);
