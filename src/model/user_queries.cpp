// Least body until the user table lands: there are no users.
#include "model/user_queries.h"

bool UserIsWorker(int) { return false; }
int FirstLiveUserId() { return -1; }
int FirstLiveWorkerId() { return -1; }
