// Single instance: an abstract UNIX socket named for the product and the
// user (OV_INSTANCE_NAME overrides it).  It dies with the process.
#pragma once

// true: this process is the only one and now holds the lock.
// false: another instance runs; it has been asked to raise its window.
bool PlatInstanceAcquire(const char *product);
void PlatInstanceRelease();
// Polled by the message queue: a raise request from a second start posts
// WM_APP_RAISE to the game window.
void PlatInstancePoll();
