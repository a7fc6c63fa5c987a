// Recovery from denial-of-service attacks.
#pragma once

// True when a component was dropped or restored.
bool DoSRecoveryPass();
