// Least body until the e-mail goals land: no asset is an e-mail.
#include "sim/email_goals.h"

bool AssetIsEmail(Asset *) { return false; }
