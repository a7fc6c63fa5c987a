// Least body until the entity list lands.
// The office world's entity record: the fields of an object's hover hint
// and status highlight that the shell clears.
#pragma once
#include <cstdint>

struct HMUIWidget;

enum { ENTITY_HINT_TEXT_SIZE = 4096 };

struct Entity {
    int32_t id;
    int32_t type;
    int32_t subtype;
    float position[3];
    float rotation[3];
    int32_t modelId;              // the computer, user or device behind it; -2 none
    uint8_t highlighted;          // status highlight after the mouse rested on it
    uint8_t hover;                // the mouse is over it this pass
    uint8_t hintActive;           // a hint is shown
    HMUIWidget *hint;             // the hint's tool tip, null when none
    char hintText[ENTITY_HINT_TEXT_SIZE];
    int32_t hintAnchor[4];        // anchor x, y and box x, y; x -1: none placed
    int64_t hintStart;            // view clock
    int32_t hintSeconds;          // 0: until removed
    int64_t speechStart;
    int32_t questionTrigger;
};
