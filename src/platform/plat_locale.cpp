/*
 * Checks the process locale and resets it only when it isn't C.
 */
#include "platform/plat_locale.h"

#include <clocale>
#include <cstring>

bool PlatEnsureCLocale()
{
    const char *all = setlocale(LC_ALL, nullptr);
    if (all && strcmp(all, "C") == 0)
        return false;
    setlocale(LC_ALL, "C");
    return true;
}
