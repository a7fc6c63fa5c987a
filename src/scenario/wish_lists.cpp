// The wish lists of the current load.
#include "scenario/wish_lists.h"

// Each list starts with null items, so a reset before the first Add is harmless.
WishListsRec Wishes;

// Pointers obtained from Add dangle after this; the next Add starts again with room for 8 records.
void WishListsReset()
{
    Wishes.zoneAccess.Release();
    Wishes.zoneLabelRanges.Release();
    Wishes.zonePermits.Release();
    Wishes.zoneNetworks.Release();
    Wishes.zoneGoals.Release();
    Wishes.assetAccess.Release();
    Wishes.authServers.Release();
    Wishes.certificates.Release();
    Wishes.vpnRoots.Release();
    Wishes.pkiApps.Release();
    Wishes.emailGoals.Release();
    Wishes.componentAccess.Release();
}
