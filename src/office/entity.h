// The office world's entity record: the fields of an object's hover hint
// and status highlight that the shell clears.
#pragma once
#include <cstdint>

struct HMUIWidget;
struct HMLInstance;
struct ShapeRecord;
struct Entity;

typedef void (*EntityUpdateFn)(Entity *entity);

// Door panels of a building with animated doors (rows 18..20), and the one
// word of a door model (rows 35, 36).
enum { BUILDING_DOOR_PANELS = 10 };
struct BuildingDoorState {
    uint8_t open[BUILDING_DOOR_PANELS];       // 1: inactive or shut for good
    float offset[BUILDING_DOOR_PANELS];
    float target[BUILDING_DOOR_PANELS];
    float step[BUILDING_DOOR_PANELS];
    uint8_t atRest[BUILDING_DOOR_PANELS];
};

// One node name of a building's model tree, in the tree's own shape.
struct DoorNode {
    char name[52];
    float local[16];
    uint8_t flag;
    int32_t pass;
    DoorNode *sibling, *child;
};

enum { ENTITY_HINT_TEXT_SIZE = 4096 };

struct Entity {
    int32_t id;
    int32_t type;
    int32_t subtype;
    float position[3];
    float rotation[3];
    int32_t shape;                // shape-table row, 0 for characters
    ShapeRecord *shapeRecord;     // the loaded model, none for characters
    HMLInstance *instance;        // none without a graphics device
    float velocity[3];
    float closedPosition[3];      // rest position of a sliding chair
    float radius;
    uint8_t isBuilding, isCharacter, hidden;
    uint8_t closing, moving;
    int32_t delay;
    int32_t mode;
    void *state;                  // BuildingDoorState, a door word or a character's clip
    DoorNode *doorNodes;
    EntityUpdateFn update;        // per frame, or none
    int32_t modelId;              // the computer, user or device behind it; -2 none
    uint8_t highlighted;          // status highlight after the mouse rested on it
    uint8_t hover;                // the mouse is over it this pass
    uint8_t hintActive;           // a hint is shown
    HMUIWidget *hint;             // the hint's tool tip, null when none
    // The hint's text (ENTITY_HINT_TEXT_SIZE bytes), made when a first text
    // is set: most objects never have one, and a record with the text in it
    // would be a page of its own (EntityHintText, EntitySetHintText).
    char *hintBuffer;
    int32_t hintAnchor[4];        // anchor x, y and box x, y; x -1: none placed
    int64_t hintStart;            // view clock
    int32_t hintSeconds;          // 0: until removed
    int64_t speechStart;
    int32_t questionTrigger;
    // An effect a trigger set on the object: a fire or smoke that goes out
    // after effectSeconds real seconds from effectStart (0: lasts), and the
    // status icon shown over it ("" none).
    int32_t effectSeconds;
    int64_t effectStart;
    char statusIcon[32];
};
