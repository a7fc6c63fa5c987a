// Least body until the link-encryptor popup lands: the call is recorded.
#include "screens/link_encryptor_popup.h"

#include "base/call_record.h"

void ShowLinkEncryptorPopup(int) { RecordCall("ShowLinkEncryptorPopup"); }
