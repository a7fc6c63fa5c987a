// Least body until the attack avenues land: no password is weak and no
// policy is violated; the LOCAL-user right is answered from the users'
// asset rights.
#include "sim/avenue_checks.h"

#include "base/call_record.h"
#include "base/idset.h"
#include "model/computer.h"
#include "model/user.h"

bool WeakPasswordEx(Computer *, int, char *text, int textSize)
{
    RecordCall("WeakPasswordEx");
    if (text && textSize > 0)
        text[0] = '\0';
    return false;
}

bool PolicyViolationEx(Computer *, int, bool, char *text, int textSize)
{
    RecordCall("PolicyViolationEx");
    if (text && textSize > 0)
        text[0] = '\0';
    return false;
}

bool LocalUserHasAssetRight(Computer *computer, int assetId, int mode)
{
    if (!computer || !computer->localUsers)
        return false;
    int id = ComputerGetId(computer);
    for (int i = 0; i < IDSetSize(computer->localUsers); i++) {
        int user = IDSetGet(computer->localUsers, i);
        if (user >= 0 && UserHasAssetRight(user, id, assetId, mode))
            return true;
    }
    return false;
}
