// The trigger actions that act in the office world (speech, thoughts,
// camera, walks, fire and smoke, shapes, textures, viewpoints).
#pragma once

// Performs the action of the trigger of that kind; false when it did
// nothing that the trigger's slaves should follow.
bool OfficeTriggerAction(int kind, int triggerIndex);

struct User;

// The trigger's speech for the user (its P1 the duration, modal below -1;
// its P2 a viewpoint to show); the speech number is its lasting effect.
void SpeakText(int triggerIndex, User *user, const char *text);

// The office half of undoing a trigger's lasting effect (burns, smoke and
// the thought it set); the trigger pass clears the effect itself.
void OfficeTriggerTurnedFalse(int triggerIndex);
