// Single instance: an abstract UNIX socket named for the product and the
// user ("\0<product in lower case>-<uid>"; OV_INSTANCE_NAME overrides the
// name, and OV_INSTANCE_SCOPE, with it, adds "@<scope>").  It dies with
// the process, so a crash never locks the next start out, and it is closed
// on exec, so a child program never keeps it.
#pragma once

// true: this process is the only one and now holds the lock.
// false: another instance runs; it has been asked to raise its window.
bool PlatInstanceAcquire(const char *product);
void PlatInstanceRelease();
// Polled by the message queue: a raise request from a second start posts
// WM_APP_RAISE to the game window.
void PlatInstancePoll();
