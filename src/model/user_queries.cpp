// Questions the shell asks of the user table.
#include "model/user_queries.h"

#include "base/idset.h"
#include "model/user.h"

bool UserIsWorker(int userId)
{
    if (userId < 0 || userId >= Enterprise.totalUsers)
        return false;
    return UserIdIsWorker(userId);
}

int FirstLiveUserId()
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        if (UserGetById(id)->exists)
            return id;
    }
    return -1;
}

int FirstLiveWorkerId()
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        if (UserIdIsWorker(id))
            return id;
    }
    return -1;
}
