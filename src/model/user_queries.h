// Questions the shell asks of the user table.
#pragma once

// Jobs 3, 4 and 5 are the workers who pursue asset goals.
bool UserIsWorker(int userId);
// The first live user in id order (-1 none), and the first live worker.
int FirstLiveUserId();
int FirstLiveWorkerId();
