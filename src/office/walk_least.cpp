// Least body of the walker's calls until the walking lands.
#include "office/characters.h"

void HideLightBeam(int) {}
