// The access lists of an asset on its component: the actual list built
// from the wish list and the component's accounts, and the effective
// rights that follow from who can log in there.
#pragma once

struct Asset;
struct Computer;

// Rebuilds the asset's actual access list from its wish list on the component.
void AssetUpdateActualAccessList(Computer *computer, Asset *asset);
// Recomputes who holds which right on the asset, and who holds rights but
// cannot log in to its component.
void AssetUpdateEffectiveRights(Asset *asset);
// Grants "Public" every right on a placed asset.
void AssetMakePublic(Asset *asset);
// The wish list: with mask 0 the group (user) is taken off.
void AssetSetGroupRights(Asset *asset, int groupId, int mask);
void AssetSetUserRights(Asset *asset, int userId, int mask);
// The actual list: with mask 0 the group (user) also loses its effective rights.
void AssetSetActualGroupRights(Asset *asset, int groupId, int mask);
void AssetSetActualUserRights(Asset *asset, int userId, int mask);
