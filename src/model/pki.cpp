// Least body until the certificate module lands.
#include "model/pki.h"

void CRLEnsureAsset(int computerId)
{
}
