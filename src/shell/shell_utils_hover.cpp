// The hover-hint routines of the office objects: the characters of the
// live users, the entities of the live computers and of the live devices.
// The "hover flag" of an object is its status highlight (Entity.highlighted),
// which the status label shows and whose duration hintStart/hintSeconds time.
#include "shell/shell_utils_hover.h"

#include "base/idset.h"
#include "hmui/widget_access.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "base/office_calls.h"

namespace {

// Each kind is a separate bit, so callers join them with |: USERS | COMPUTERS is 3 and leaves the
// devices out.
enum ObjectKinds { USERS = 1, COMPUTERS = 2, DEVICES = 4 };

// Calls fn(entity, isUser) for the entity of every live object of the kinds.
template <typename Fn>
void ForEachObjectEntity(int kinds, Fn fn)
{
    // A kind is walked only when its bit is set and its id set exists, so a null set counts as an
    // empty one.
    if ((kinds & USERS) && Enterprise.userIds) {
        for (int32_t i = 0; i < IDSetSize(Enterprise.userIds); i++) {
            int id = IDSetGet(Enterprise.userIds, i);
            // Ids outside 0..totalUsers-1 are dropped before the lookup; a user must then also
            // exist and have a character.
            if (id < 0 || id >= Enterprise.totalUsers)
                continue;
            User *user = UserGetById(id);
            if (user && user->exists && user->character)
                fn(static_cast<Entity *>(user->character), true);
        }
    }
    if ((kinds & COMPUTERS) && Enterprise.computerIds) {
        for (int32_t i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
            Computer *computer = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
            if (computer && computer->entity)
                fn(static_cast<Entity *>(computer->entity), false);
        }
    }
    if ((kinds & DEVICES) && Enterprise.deviceIds) {
        for (int32_t i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
            Device *device = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
            if (device && device->entity)
                fn(static_cast<Entity *>(device->entity), false);
        }
    }
}

void ClearHint(Entity *entity)
{
    // Flag and text go together here, while ClearObjectHoverFlags resets the flag alone and leaves
    // the text in place.
    entity->highlighted = 0;
    EntitySetHintText(entity, "");
}

} // namespace

void ClearObjectHoverFlags()
{
    ForEachObjectEntity(USERS | COMPUTERS, [](Entity *entity, bool) { entity->highlighted = 0; });
}

void ClearObjectHints()
{
    ForEachObjectEntity(USERS | COMPUTERS | DEVICES, [](Entity *entity, bool) { ClearHint(entity); });
}

void DismissLabelsAt(int x, int y)
{
    ForEachObjectEntity(USERS | COMPUTERS, [x, y](Entity *entity, bool) {
        // Without a widget there is no rectangle to read, and a hint that is not active is left
        // alone.
        if (!entity->hintActive || !entity->hint)
            return;
        int left, top, right, bottom;
        uiWidgetGetRect(entity->hint, &left, &top, &right, &bottom);
        if (x >= left && x <= right && y >= top && y <= bottom)
            ClearHint(entity);
    });
}

void ResetStatusLabels(int seconds)
{
    ForEachObjectEntity(USERS | COMPUTERS, [seconds](Entity *entity, bool isUser) {
        if (entity->hintSeconds != 0)
            return;
        // A non-zero duration means the hint is already timed, so its start is kept. Otherwise
        // start and duration are set as a pair; with seconds at 0 or below a user is treated like
        // a computer and cleared.
        if (isUser && seconds > 0) {
            entity->hintStart = GetViewClock();
            entity->hintSeconds = seconds;
        } else {
            ClearHint(entity);
        }
    });
}

void ClearObjectTooltips()
{
    ForEachObjectEntity(USERS | COMPUTERS | DEVICES, [](Entity *entity, bool) {
        // The widget is destroyed while its pointer is still known. The null stored afterwards
        // keeps DismissLabelsAt from asking for the rectangle of a destroyed widget, and keeps a
        // second call from destroying it twice.
        if (entity->hint)
            uiDestroyToolTip(entity->hint);
        entity->hint = nullptr;
        entity->hintAnchor[0] = -1;
    });
}
