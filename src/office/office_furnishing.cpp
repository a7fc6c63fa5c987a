// Least body until office furnishing lands: no furniture is placed.
#include "office/office_furnishing.h"

#include "base/call_record.h"
#include "engine/sound_effects.h"

void FurnishOffice()
{
    RecordCall("FurnishOffice");
    // the furniture and the world grid land here with the office world
    LoadSoundEffects();
}
