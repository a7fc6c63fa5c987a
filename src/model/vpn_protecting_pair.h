// The certificate authorities of the first public-key hop on a user's route
// to an asset.
#pragma once

// Over every network's route list in ascending network id order, the
// entries of the user and asset that carry a hop list: the first hop whose
// start uses public keys and whose peer is set gives the start's own CA
// (caA) and the peer's (caB).  False when there is none.
bool RouteFindProtectingPair(int assetId, int userId, int *caA, int *caB);
