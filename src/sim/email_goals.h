// E-mail assets and their goals.
#pragma once

struct Asset;

// Some asset goal sends the asset as an e-mail.
bool AssetIsEmail(Asset *asset);
