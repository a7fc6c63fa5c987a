// The process keeps the C locale, so "%f" reads and writes the same text
// everywhere.  Libraries that switch it (a Java VM does at creation) are
// followed by PlatEnsureCLocale.
#pragma once

// Puts the process back into the C locale; true when it had left it.
bool PlatEnsureCLocale();
