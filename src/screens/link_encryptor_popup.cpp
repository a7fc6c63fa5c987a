// The link-encryptor popup: the networks on the encrypted and the plain
// side of one link encryptor, the swap of the two, and the key set A to D
// of a hardware encryptor (manual keys).
#include "base/screen_calls.h"

#include <cstdint>
#include <cstdio>

#include "base/call_record.h"
#include "hmui/button.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/java_bridge.h"

// Runs the modal popup for one link encryptor. Showing it remembers the device id, sets the texts
// for a hardware or software device and draws the current state. Each click looks the device up
// again by that id, changes the model at once and logs the change. The show function sets the
// modal flag and saves the screen number, and the close button undoes both, so the two must stay
// in step.
static const ScreenRow kRows[] = {{687, 0}, {701, 2}, {688, 2}, {690, 2}, {702, 2}, {700, 2},
                                  {691, 1}, {699, 2}, {692, 1}, {695, 1}, {694, 1}, {693, 1},
                                  {689, 2}, {696, 2}, {697, 2}, {698, 2}, {703, 1}};
// The 17 is the number of rows in kRows and must change with the table.
static ScreenLayout popup = {"LePopBackHold.hui", kRows, 17, nullptr, {}};
static int savedScreen = -1;
// The device id the click handlers work on. It is set on showing and not reset on closing.
static int shownDevice = -1;

// Index 0 to 3 stands for keys A to D, and this table, kLetters and kLetterText must keep the same
// order. The widget ids do not ascend: key B is button 695, not 693.
static const int kKeys[4] = {692, 695, 694, 693};
static const int kLetters[4] = {689, 696, 697, 698};
static const char *const kLetterText[4] = {"A", "B", "C", "D"};

static const char kTitleHelp[] = "Use link encryptors to encrypt all data over a selected link.  The 'encrypted "
                                 "link' should name the link that needs to be protected.  Don't forget to select "
                                 "an encryption key!";
static const char kEncryptedHelp[] = "This should name the network whose traffic is to be encrypted.";
static const char kPlainHelp[] = "This should name the network whose traffic is in plain text (not encrypted).";
static const char kSwapHelp[] = "Use this to reverse the Encrypted Link and the Unencrypted Link.";
static const char kKeySetHelp[] = "All link encryptors must share the same key in order to communicate.";
static const char kSoftwareKeysHelp[] = "This link encryptor has software controlled key distribution";

static HMUITextBox *Box(int id) { return (HMUITextBox *)ScreenWidget(&popup, id); }
static HMUIButton *Key(int i) { return (HMUIButton *)ScreenWidget(&popup, kKeys[i]); }

// Null when no device was shown yet or when it no longer exists, in which case the click handlers
// change nothing in the model.
static Device *Shown()
{
    Device *d = shownDevice >= 0 ? DeviceGetById(shownDevice) : nullptr;
    return d && d->exists ? d : nullptr;
}

// A device without an operating system id is a hardware encryptor, whose key is set by hand. The
// others have software keys.
static bool Hardware(const Device *d) { return d->osId == INVALID_ID; }

// Null for an unset id and for a network that no longer exists, so both appear as "No Connection".
static const char *NetworkName(int id)
{
    Network *n = id >= 0 ? NetworkGetById(id) : nullptr;
    return n && n->exists ? n->name : nullptr;
}

static void LogDevice(int code, int value, const char *first, const char *second)
{
    LogEvent record;
    record.type = 41;
    record.code = code;
    ClearLogEvent(&record);
    record.values[0] = value;
    record.texts[0] = first;
    record.texts[1] = second;
    LogGameEvent(&record);
}

// The names of both sides and the pressed key.
static void Refresh(Device *d)
{
    // All keys are released first, since the buttons may still show the state of another device.
    for (int i = 0; i < 4; i++)
        Key(i)->setState(HMUI_BUTTON_UP);
    const char *encrypted = NetworkName(d->encryptedNetwork), *plain = NetworkName(d->plainNetwork);
    Box(690)->setText(encrypted ? encrypted : "No Connection");
    Box(700)->setText(plain ? plain : "No Connection");
    if (Hardware(d)) {
        // An index outside 0 to 3 leaves every key up.
        if (d->keyIndex >= 0 && d->keyIndex < 4)
            Key(d->keyIndex)->setState(HMUI_BUTTON_DOWN);
    } else {
        // A software device has no manual key, so drawing it also resets its key in the model to
        // 0, and no button is shown pressed.
        LinkEncryptorSetKey(d, 0);
    }
}

static void CloseClicked(HMUIButton *, void *)
{
    ScreenTrace("link encryptor close");
    // ShowLinkEncryptorPopup sets this flag itself, so it is cleared here by hand.
    modalDialogOpen = false;
    ModalClose(popup.window, savedScreen);
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 1, 1);
}

static void KeyClicked(HMUIButton *button, void *data)
{
    Device *d = Shown();
    // The key's index travels as a number inside the user data pointer, which
    // BuildLinkEncryptorPopup sets.
    int index = (int)(intptr_t)data;
    if (!d || !Hardware(d)) {
        // The click is refused: the button is released again, so no key looks chosen on a software
        // device.
        button->setState(HMUI_BUTTON_UP);
        ScreenClink();
        return;
    }
    // The four buttons act as one group, with exactly the clicked one down.
    for (int i = 0; i < 4; i++)
        Key(i)->setState(i == index ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    LinkEncryptorSetKey(d, index);
    // Comes after the key is stored, so whatever the panel reads from the device is current.
    InfoPanelSelect(4, shownDevice);
    LogDevice(39, index, d->name, nullptr);
    ScreenTrace("link encryptor key %d", index);
}

static void SwapClicked(HMUIButton *, void *)
{
    Device *d = Shown();
    // One connected side is enough: the swap then moves that network to the other side.
    if (!d || (NetworkName(d->encryptedNetwork) == nullptr && NetworkName(d->plainNetwork) == nullptr))
        return;
    Box(690)->setText(" ");
    Box(700)->setText(" ");
    // Kept before it is overwritten. With 3 encrypted and 7 plain, the encrypted side becomes 7
    // and the plain side gets the saved 3.
    int encrypted = d->encryptedNetwork;
    LinkEncryptorSetEncryptedNetwork(d, d->plainNetwork);
    LinkEncryptorSetPlainNetwork(d, encrypted);
    Refresh(d);
    InfoPanelSelect(4, shownDevice);
    // Logs the network that is on the encrypted side after the swap.
    LogDevice(40, 0, d->name, NetworkName(d->encryptedNetwork));
    ScreenTrace("link encryptor swap");
}

void BuildLinkEncryptorPopup()
{
    HMUIWindow *window = ScreenBuild(&popup);
    window->setDepth(10);
    const struct {
        int id;
        const char *text;
        const char *help;
    } texts[] = {{701, "Link Encryptor Settings", kTitleHelp},
                 {688, "Encrypted Link:", kEncryptedHelp},
                 {702, "Unencrypted Link:", kPlainHelp},
                 {699, "Key Set", kKeySetHelp}};
    // Title, labels and help texts are set once here. Only the key set text and the letters are
    // set again on each showing.
    for (const auto &t : texts) {
        Box(t.id)->setText(t.text);
        ScreenSetHelp(Box(t.id), t.help);
    }
    for (int i = 0; i < 4; i++) {
        Box(kLetters[i])->setText(kLetterText[i]);
        // The index goes in as the pointer's value, with nothing allocated. KeyClicked casts it
        // back.
        Key(i)->setUserData((void *)(intptr_t)i);
        Key(i)->setClickCallback(KeyClicked);
    }
    HMUIButton *swap = (HMUIButton *)ScreenWidget(&popup, 691);
    swap->setClickCallback(SwapClicked);
    ScreenSetHelp(swap, kSwapHelp);
    ((HMUIButton *)ScreenWidget(&popup, 703))->setClickCallback(CloseClicked);
    ScreenWidget(&popup, 687)->setHidden(0);
}

void ShowLinkEncryptorPopup(int deviceId)
{
    RecordCall("ShowLinkEncryptorPopup");
    // the model's device code opens it too: nothing with the screens off
    // or while it is up
    if (!screensBuilt || !popup.window || !popup.window->isHidden())
        return;
    Device *d = deviceId >= 0 ? DeviceGetById(deviceId) : nullptr;
    if (!d || !d->exists)
        return;
    // Read before ModalOpen runs, and stored over the value ModalOpen wrote, so closing returns to
    // the screen that was current on entry.
    int saved = currentScreen;
    // The window is reused for all devices, so both branches set the heading, its help and all
    // four letters. Otherwise a hardware device shown after a software one would keep the blank
    // letters.
    if (Hardware(d)) {
        Box(699)->setText("Key Set");
        ScreenSetHelp(Box(699), kKeySetHelp);
        for (int i = 0; i < 4; i++)
            Box(kLetters[i])->setText(kLetterText[i]);
    } else {
        Box(699)->setText("NOT USED");
        ScreenSetHelp(Box(699), kSoftwareKeysHelp);
        for (int i = 0; i < 4; i++)
            Box(kLetters[i])->setText("");
    }
    // Set together with the drawing, so the device the handlers change is the one on display.
    shownDevice = deviceId;
    Refresh(d);
    if (!ModalOpen(popup.window, SCREEN_LINK_ENCRYPTOR, &savedScreen))
        return;
    savedScreen = saved;
    modalDialogOpen = true;
    ScreenTrace("link encryptor show %s", d->name);
}
