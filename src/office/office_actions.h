// The trigger actions that act in the office world (speech, thoughts,
// camera, walks, fire and smoke, shapes, textures, viewpoints).
#pragma once

// Performs the action of the trigger of that kind; false when it did
// nothing that the trigger's slaves should follow.
bool OfficeTriggerAction(int kind, int triggerIndex);
