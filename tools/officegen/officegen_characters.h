// The characters' models and animation sets from
// content/office/characters/skeleton.txt and clips.txt.
#pragma once
#include <string>

// Writes the 8 models into modelsDir (for the archive) and the 8 sets into
// gameDir (loose); 0 on success.
int GenerateCharacters(const std::string &srcDir, const std::string &modelsDir, const std::string &gameDir);
// Reads the 8 models from the folder's archive and the sets beside it,
// matches them and poses each slot; prints the summary line; 0 when good.
int CheckCharacters();
