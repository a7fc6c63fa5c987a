// Whether traffic can pass from one component to another, with the route's
// text for the caller.
#include "sim/attack_route_between.h"

#include <cstdio>

#include "base/call_record.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/user.h"
#include "sim/attack_routes.h"
#include "sim/email_protection.h"
#include "sim/relay_answers.h"

// Answers whether one computer's traffic can reach another, and gives back the best route's text
// and reason words. Both computers must exist and be on some network. With an asset the search
// goes through AssetRouteFind, otherwise straight to AttackRouteFind, and the first row answers
// for the whole result. The text buffer, when given, must hold ROUTE_TEXT_SIZE characters and is
// left empty when no route is found.
bool AttackRouteBetween(int mode, int fromId, int toId, int level, int assetId, int userId, char *text,
                        uint64_t *reasons)
{
    RecordCall("AttackRouteBetween");
    if (text)
        text[0] = '\0';
    Computer *from = fromId >= 0 ? ComputerGetById(fromId) : nullptr;
    Computer *to = toId >= 0 ? ComputerGetById(toId) : nullptr;
    if (!from || !to || IDSetIsEmpty(from->networks) || IDSetIsEmpty(to->networks))
        return false;
    Asset *asset = assetId >= 0 ? AssetGetById(assetId) : nullptr;
    // A negative level with an asset means the attacker's stronger motive of modes 1 and 2: read
    // 20 and modify 45 give level 45.
    if (level < 0 && asset) {
        int attacker = RouteAttackerId();
        int read = AssetGetMotiveValue(asset, attacker, 1), modify = AssetGetMotiveValue(asset, attacker, 2);
        level = read > modify ? read : modify;
    }
    uint64_t scratch = 0;
    if (!reasons)
        reasons = &scratch;
    if (asset && mode != 64 && RouteEmailProtectionTest(assetId, mode, level, 0, userId, reasons))
        return false;
    IDSet *none = IDSetCreate(1);
    int count = 0;
    bool copy = false;
    AttackRoute *rows = asset ? AssetRouteFind(asset, toId, mode, level, userId, none, &count, &copy)
                              : AttackRouteFind(from, nullptr, toId, mode, level, &count, none, userId, false, 0,
                                                INVALID_ID);
    IDSetDestroy(none);
    if (!rows)
        return false;
    RouteServiceCompromiseText(&rows[0], asset);
    if (asset)
        AttackRoutePrint(&rows[0], asset, reasons);
    // The text is copied before AssetRouteFree, because the row that holds it goes there.
    if (text)
        RouteTextCopy(text, ROUTE_TEXT_SIZE, rows[0].text);
    AssetRouteFree(rows, copy);
    return true;
}
