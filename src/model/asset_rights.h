// The access lists of an asset on its component.
#pragma once

struct Asset;
struct Computer;

// Rebuilds the asset's actual access list from its wish list on the component.
void AssetUpdateActualAccessList(Computer *computer, Asset *asset);
// Recomputes who holds which right on the asset.
void AssetUpdateEffectiveRights(Asset *asset);
// Grants "Public" every right on a placed asset.
void AssetMakePublic(Asset *asset);
