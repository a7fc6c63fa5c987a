// Status icons over highlighted users and computers, and the end of timed
// fires and smoke on entities.
#include "office/entity_status.h"

#include <cmath>
#include <cstdio>

#include "engine/gfx_camera.h"
#include "engine/gfx_font.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/anim_sprites.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/fire_effects.h"
#include "office/floating_label.h"
#include "office/office.h"
#include "office/office_pick.h"
#include "office/workspace_table.h"
#include "triggers/trigger_tables.h"

namespace {

const float PI_F = 3.14159265f;

// The user behind a character, none for guards and decoration.
User *CharacterUser(const Entity *entity)
{
    if (!entity->isCharacter)
        return nullptr;
    const Character *c = static_cast<const Character *>(entity);
    if (c->userId < 0 || c->userId >= Enterprise.totalUsers)
        return nullptr;
    User *u = UserGetById(c->userId);
    // The link must hold in both directions: a character whose user now points to another
    // character counts as having no user.
    return u && u->exists && u->character == c ? u : nullptr;
}

const char *HappinessIcon(int happiness)
{
    // Each limit belongs to the next icon up: 24 is "evil", 25 "angry", 60 "ennui" and 80 "happy".
    if (happiness < 25)
        return "evil";
    if (happiness < 60)
        return "angry";
    if (happiness < 80)
        return "ennui";
    return "happy";
}

bool Near(float a, float b) { return fabsf(a - b) < 0.01f; }

// A seated, typing or despairing character's icon stands one unit toward
// its desk, as its hint does.
void TowardSeat(const Character *c, float *x, float *z)
{
    float facing = c->facing;
    // A workspace's facing takes precedence over the character's own.
    if (const Workspace *w = c->workspace >= 0 ? WorkspaceAt(c->workspace) : nullptr)
        facing = w->facing;
    // Facings are computed floats, hence the tolerance. An angle matching none of the three tests
    // is treated as 0 and moves toward negative x.
    if (Near(facing, PI_F / 2))
        *z += 1;
    else if (Near(facing, 3 * PI_F / 2))
        *z -= 1;
    else if (Near(facing, PI_F))
        *x += 1;
    else
        *x -= 1;
}

bool SeatedKind(int mode) { return mode == 1 || mode == 3 || mode == 14; }

// A timed highlight is over once the view clock is past its seconds.
void EndTimedHighlight(Entity *e)
{
    // The comparison is strict, so a highlight of 5 seconds is still on at exactly 5. Zero seconds
    // means it has no time limit.
    if (e->hintSeconds > 0 && GetViewClock() - e->hintStart > e->hintSeconds) {
        e->highlighted = 0;
        e->hintSeconds = 0;
    }
}

} // namespace

// Although it draws nothing, this changes the entity: it can end the highlight. Calling it as a
// plain query therefore has an effect.
bool PlaceStatusIcon(Entity *entity, int xOffset, StatusIconQuad *out)
{
    *out = StatusIconQuad{};
    out->textureId = -1;
    // An active hint suppresses the icon. This early return also skips the timer check at the end.
    if (!entity || !entity->highlighted || entity->hintActive)
        return false;
    User *user = CharacterUser(entity);
    if (!user && entity->type != 1)
        return false;
    float x = entity->position[0], z = entity->position[2];
    float h = 3, d = 0;
    const StatusIcon *icon;
    if (user) {
        icon = StatusIconByName(HappinessIcon(user->Happiness));
        const Character *c = static_cast<const Character *>(entity);
        h = c->anim.height;
        // The icon drops by d from the character's height. At zoom level 4 a seated character's
        // icon drops 2.4 units, at other levels 2.
        if (SeatedKind(c->anim.mode)) {
            d = CameraState.zoomLevel == 4 ? 2.4f : 2.0f;
            TowardSeat(c, &x, &z);
        } else if (user->jobDesc != 0) {
            d = 1;
        }
    } else {
        icon = entity->statusIcon[0] ? StatusIconByName(entity->statusIcon) : nullptr;
        if (!icon) {
            entity->highlighted = 0;
            entity->hintSeconds = 0;
            return false;
        }
    }
    bool placed = false;
    gfxVector p = {x, h - d, z}, s;
    // If the projection fails nothing is placed, but the timer below is still checked.
    if (icon && gfxProjectPoint(&gfxMainCamera, &p, &s)) {
        out->icon = icon->name;
        out->world[0] = x, out->world[1] = h - d, out->world[2] = z;
        out->textureId = icon->textureId;
        out->u0 = icon->uLeft;
        out->u1 = icon->uRight;
        out->v0 = icon->vTop;
        out->v1 = icon->vTop + icon->cellSize;
        // With the overlay on, a user's label is placed at any zoom level, while computers keep
        // their icon.
        if (statsOverlayOn && user) {
            out->label = true;
            out->x = s.x, out->y = s.y, out->depth = s.z;
            placed = true;
        } else if (CameraState.zoomLevel >= 1 && CameraState.zoomLevel <= 4) {
            out->quad = true;
            if (user) {
                // Half of 50 centres the icon on the point.
                out->x = s.x - 25, out->y = s.y - 25, out->depth = s.z;
                out->width = out->height = 50;
            } else {
                // A computer's icon sits off centre: with xOffset 0 it reaches from 60 left of the
                // point to 40 right of it.
                out->x = s.x - (float)(60 + xOffset), out->y = s.y - 50, out->depth = s.z - 10;
                out->width = out->height = 100;
            }
            placed = true;
        }
    }
    // Checked after placing, so the icon is still placed in the pass in which its time runs out.
    EndTimedHighlight(entity);
    return placed;
}

bool DrawStatusIcon(Entity *entity, int xOffset)
{
    StatusIconQuad q;
    if (!PlaceStatusIcon(entity, xOffset, &q))
        return false;
    if (q.label) {
        // the stats overlay shows the happiness where the icon would stand
        User *u = CharacterUser(entity);
        char text[16];
        snprintf(text, sizeof text, "%d", u ? (int)u->Happiness : 0);
        // The label takes the world point, not the screen position, which the quad below uses.
        AddFloatingLabel(text, q.world[0], q.world[1], q.world[2], 0, 0, 0, 0xff55ff55, 0xff11ff11, 0.05f);
        return true;
    }
    gfxDrawScreenQuad(q.textureId, q.x, q.y, q.depth, q.width, q.height, q.u0, q.u1, q.v0, q.v1);
    return true;
}

void ExpireEntityEffect(Entity *entity)
{
    if (!entity || entity->effectSeconds <= 0)
        return;
    if (TriggerRealSeconds() - entity->effectStart <= entity->effectSeconds)
        return;
    // A character's emitter moves with its head, so it is found by owner. An object's is found by
    // exact float comparison, so the position must equal the one the emitter was created with, one
    // unit above the object.
    if (entity->isCharacter)
        RemoveFireEmitterOf(entity);
    else
        RemoveFireEmitterAt(entity->position[0], entity->position[1] + 1.0f, entity->position[2]);
    // Zero marks the effect as finished, so later passes do not remove another emitter at the same
    // place.
    entity->effectSeconds = 0;
}
