// Certificates and the public-key infrastructure.
#pragma once

// Makes sure a component that publishes a revocation list has its CRL asset.
void CRLEnsureAsset(int computerId);
