// The office's fixed furniture.
#pragma once

// Places the fixed furniture of the built office and sets the start camera
// from the office centre.
void FurnishOffice();
