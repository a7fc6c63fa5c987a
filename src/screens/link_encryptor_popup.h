// The link-encryptor key popup.
#pragma once

// Opens the key popup for the device.
void ShowLinkEncryptorPopup(int deviceId);
