// officeprobe's camera command and its state dumps: the camera, the doors,
// the fires and the entities of the office world.
#pragma once
#include <string>

// The scenario's world started as the game starts it (in officeprobe.cpp).
bool StartScenarioWorld(const char *file);

namespace probe {

// One line each of what the dumps list.
void DumpCamera();
void DumpDoors();
void DumpFires();
void DumpEntities();

// The scenario's world, then for each key of the comma-separated list its
// camera command through the game window's key handling, frames frames of
// the world with the camera's step (KEY:N: N frames), and the camera state
// after them.  "wait" presses no key.  2 for a key with no camera command.
int CameraKeys(const char *file, const std::string &keys, int frames);

}  // namespace probe
