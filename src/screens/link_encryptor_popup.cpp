// The link-encryptor key popup: its window, built hidden with its fixed
// texts and its close button; showing it for a device and the key and
// swap buttons are not built yet (the show records the call).
#include "screens/link_encryptor_popup.h"

#include <cstdint>

#include "base/call_record.h"
#include "hmui/button.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

static const ScreenRow kRows[] = {{687, 0}, {701, 2}, {688, 2}, {690, 2}, {702, 2}, {700, 2},
                                  {691, 1}, {699, 2}, {692, 1}, {695, 1}, {694, 1}, {693, 1},
                                  {689, 2}, {696, 2}, {697, 2}, {698, 2}, {703, 1}};
static ScreenLayout popup = {"LePopBackHold.hui", kRows, 17, nullptr, {}};
static int savedScreen = -1;

static void CloseClicked(HMUIButton *, void *)
{
    ScreenTrace("link encryptor close");
    ModalClose(popup.window, savedScreen);
}

static void KeyClicked(HMUIButton *, void *) { RecordCall("LinkEncryptorKey"); }
static void SwapClicked(HMUIButton *, void *) { RecordCall("LinkEncryptorSwap"); }

void BuildLinkEncryptorPopup()
{
    HMUIWindow *window = ScreenBuild(&popup);
    window->setDepth(10);
    const struct {
        int id;
        const char *text;
    } texts[] = {{701, "Link Encryptor Settings"}, {688, "Encrypted Link:"}, {702, "Unencrypted Link:"},
                 {699, "Key Set"},                 {689, "A"},               {696, "B"},
                 {697, "C"},                       {698, "D"}};
    for (const auto &t : texts)
        ((HMUITextBox *)ScreenWidget(&popup, t.id))->setText(t.text);
    const int keys[] = {692, 695, 694, 693};
    for (int i = 0; i < 4; i++) {
        HMUIButton *key = (HMUIButton *)ScreenWidget(&popup, keys[i]);
        key->setUserData((void *)(intptr_t)i);
        key->setClickCallback(KeyClicked);
    }
    ((HMUIButton *)ScreenWidget(&popup, 691))->setClickCallback(SwapClicked);
    ((HMUIButton *)ScreenWidget(&popup, 703))->setClickCallback(CloseClicked);
}

void ShowLinkEncryptorPopup(int) { RecordCall("ShowLinkEncryptorPopup"); }
