// The certificate chains that the route engine tests for a weak CA.
#pragma once
#include <cstdint>

struct IDSet;

// Whether some CA of the roots, for the domains, is weaker than both the
// value and the level; lowers the value to it and adds its reason bits.
bool CertChainWeakestCASimple(IDSet *roots, IDSet *domains, int level, int *value, uint64_t *reasons,
                              uint8_t restrict);
