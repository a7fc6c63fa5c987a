// The booking of one successful attack: the attack table, the money, the
// ticker and pop-up, the long message, the asset-attacked event, the
// attack-log line and the conditions that watch the asset.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/debug.h"
#include "base/idset.h"
#include "hmui/hmui.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/physical_access.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/help_viewer.h"
#include "shell/ini_file.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_text.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "sim/later_avenues.h"
#include "sim/sim_pass.h"
#include "triggers/triggers.h"

namespace {

const char *const SOURCE = "game\\assetAttack";

// Cuts the text to max characters with a debug line (long route texts may
// legally exceed what a message keeps).
void Bound(std::string &text, size_t max, const char *what)
{
    if (text.size() > max) {
        debugPrint("%s cut from %zu to %zu characters\n", what, text.size(), max);
        text.resize(max);
    }
}

// Sets one of the asset's texts, cut to what it keeps with a debug line.
void SetBounded(Asset *asset, int which, const std::string &src, const char *what)
{
    // The test is >= because the terminator takes one of the ASSET_TEXT_SIZE bytes. This branch
    // only reports; the full text is still handed to AssetSetText.
    if (src.size() >= ASSET_TEXT_SIZE)
        debugPrint("%s cut from %zu to %zu characters\n", what, src.size(), (size_t)ASSET_TEXT_SIZE - 1);
    AssetSetText(asset, which, src.c_str());
}

// Declared apart from its definition so that the format attribute can be attached, which lets the
// compiler check the arguments against the format string.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring call uses up its argument list, so it runs on a copy and the original stays
    // fresh for the call that writes.
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format that fails or yields nothing leaves an empty string. Otherwise the string holds n
    // characters, and the second call's terminator lands on the string's own terminating byte.
    std::string out(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0)
        vsnprintf(&out[0], (size_t)n + 1, format, args);
    va_end(args);
    return out;
}

// Only the first occurrence is replaced; a pattern that isn't found leaves the text as it was.
void ReplaceFirst(std::string &text, const std::string &pattern, const std::string &replacement)
{
    size_t at = text.find(pattern);
    if (at != std::string::npos)
        text.replace(at, pattern.size(), replacement);
}

// The one sentence a success appends for its VPN or PKI bits.
const char *MechanismSentence(uint64_t reasons)
{
    uint32_t low = (uint32_t)reasons, high = (uint32_t)(reasons >> 32);
    if (low & 0x20)
        return " A VPN mechanism was subverted due to inadaquate assurance.";
    if (low & 0x40)
        return " A VPN mechanism was by-passed via island hopping on a workstation.";
    if (low & 0x80)
        return " A VPN mechanism was by-passed via an unprotected tunnel.";
    if (low & 0x8000000)
        return " A PKI mechanism was defeated because a public pay-per-cert CA was fooled.";
    if (high & 0x8000)
        return " An attacker used a properly issued PKI certificate.";
    if (low & 0x10000000)
        return " A PKI mechanism was defeated because one of your CA's was subverted.";
    // Bit 0x10 of the high word decides between the two trading-partner sentences: high word 0x08
    // gives the root CA text, 0x18 the cross-certification text.
    if ((high & 0x8) && !(high & 0x10))
        return " A PKI mechanism was defeated because your trading partner's CA was subverted and you installed "
               "it as a root CA.";
    if ((high & 0x8) && (high & 0x10))
        return " A PKI mechanism was defeated because your trading partner's CA was subverted and you cross "
               "certified the CA and did not establish a policy to limit the use of resultant certificates.";
    if (low & 0x20000000)
        return " A VPN mechanism was defeated because a stale symmetric key was used and existed on a poorly "
               "managed system.";
    return "";
}

// The long message of a physical entry: which zone was broken into and why.
std::string PhysicalEntryMessage(const std::string &reason, const char *userName, Asset *asset, int level,
                                 uint64_t reasons)
{
    // Permission through the access lists explains the entry by itself, so it is settled before
    // any computer or zone is looked up.
    if ((reasons >> 32) & 0x20)
        return Format("%s Zone access lists permit %s.", reason.c_str(), userName);
    Computer *computer = asset->computerId != INVALID_ID ? ComputerGetById(asset->computerId) : nullptr;
    Zone *zone = computer && computer->zone != INVALID_ID ? ZoneGetById(computer->zone) : nullptr;
    // An asset without a computer, or a computer without a zone, leaves no zone to name, so the
    // reason goes back unchanged.
    if (!zone)
        return reason;
    int doorId = ZoneGetDoorIDDevice(zone);
    Computer *door = doorId >= 0 ? ComputerGetById(doorId) : nullptr;
    // Built before the door is examined because two later branches fall back on it: no existing
    // door device, and a required device where the missing guard or smart lock can't be blamed.
    std::string plain = Format("%s %s broke into %s because the zone protection was not at least %d, it was %d",
                               reason.c_str(), userName, zone->Name, level, zone->strength);
    if (!door || !door->exists)
        return plain;
    if (ZoneRequiresDoorDevice(zone)) {
        // The guard and smart lock wording is used only when ZoneAccessEquip is set, the zone has
        // no door guard and the smart lock setting is off.
        if (!ZoneAccessEquip || zone->doorGuard != INVALID_ID || ZoneHasSetting(zone, "SmartLockOnDoor:"))
            return plain;
        return Format("%s %s broke into %s -- the zone has no guard or smart lock tied to the %s", reason.c_str(),
                      userName, zone->Name, door->name);
    }
    return Format("%s %s broke into %s -- the zone has no policy requiring the use of %s", reason.c_str(), userName,
                  zone->Name, door->name);
}

bool infoPopUpOpen = false;

// Handed to the dialog as its closing callback. It clears the three flags that InfoPopUpShow
// raises, and helpTopicSet as well.
void InfoPopUpClosed()
{
    infoPopUpOpen = false;
    modalDialogOpen = false;
    javaDialogOpen = false;
    helpTopicSet = false;
}

}  // namespace

void InfoPopUpShow(const char *text)
{
    if (!text || strlen(text) <= 1)
        return;
    // Nobody closes a box in batch mode: the clock would stand for good.
    if (!interactiveMode || !uiEnabled)
        return;
    // The flags go up before the box is opened, so the closing callback always finds them set and
    // has the last word.
    infoPopUpOpen = true;
    modalDialogOpen = true;
    javaDialogOpen = true;
    HMUIDialogBox(text, InfoPopUpClosed, HMUI_DIALOG_OK_CENTRED | HMUI_DIALOG_MODAL, nullptr);
}

void AttackVPNNotes(char *text, size_t size)
{
    // The text is both input and output. Working on a copy keeps the final snprintf from reading
    // the buffer it writes.
    std::string out = text;
    auto add = [&](uint64_t flags, const char *name) {
        if (flags & 0x20)
            out += Format("The VPN mechanism on %s was subverted.", name);
        if (flags & 0x40)
            out += Format("%s supports an unprotected connection that was used to compromise the asset.", name);
    };
    bool found = false;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds) && !found; i++) {
        Computer *c = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        // 0x60 covers the two bits that add() knows. The search ends at the first marked
        // component, which contributes both sentences if it has both bits; devices are searched
        // only when no computer was marked.
        if (c && (c->problemFlags & 0x60)) {
            add(c->problemFlags, c->name);
            found = true;
        }
    }
    for (int i = 0; Enterprise.deviceIds && i < IDSetSize(Enterprise.deviceIds) && !found; i++) {
        Device *d = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
        if (d && (d->problemFlags & 0x60)) {
            add(d->problemFlags, d->name);
            found = true;
        }
    }
    snprintf(text, size, "%s", out.c_str());
}

void AttackRecordSuccess(Asset *asset, User *user, int mode, uint64_t reasons, int level, int cost,
                         const char *reason, int kind)
{
    if (!asset || !asset->exists)
        FatalError("asset", SOURCE, __LINE__);
    // An asset without utility leaves before anything is booked: no cost, message, event, log line
    // or count.
    if (AssetHasNoUtility(asset))
        return;
    // Read before the booking changes anything, since SimPassBooked at the end needs the counter
    // as it stood on entry.
    const uint64_t counterBefore = Enterprise.changeCounter;
    if (!user) {
        // The id the walks found, kept while their stamp holds.
        int attacker = RouteAttackerId();
        user = attacker >= 0 ? UserGetById(attacker) : nullptr;
    }
    const char *userName = user ? user->Name : "Attacker";
    // Guards the attack table's columns. A kind outside the range still costs money and produces
    // messages and the event.
    bool validKind = kind >= 0 && kind < ATTACK_KIND_COUNT;

    // 1. The attack table and the reason words.
    if (validKind) {
        UpdateLevelRange(level, &asset->attackTable[ATTACK_ROW_LOWEST][kind],
                         &asset->attackTable[ATTACK_ROW_HIGHEST][kind]);
        asset->attackTable[ATTACK_ROW_EFFECT][kind] = mode;
    }
    // The 64-bit mask is split into its low and high words: reasons 0x800000004 store 0x4 in the
    // first and 0x8 in the second.
    asset->reasonBits[0] = (uint32_t)reasons;
    asset->reasonBits[1] = (uint32_t)(reasons >> 32);

    // 2. The money.
    EconomyState.TotalLosses += cost;
    EconomyState.cash -= cost;

    // 3. The short message.
    Computer *computer = asset->computerId != INVALID_ID ? ComputerGetById(asset->computerId) : nullptr;
    const char *computerName = computer ? computer->name : "";
    char shortMessage[512] = "";
    int code = 0;
    bool dos = false;
    // Read is tested before modify and modify before denial of service, so a mode of 3 is reported
    // as a disclosure with code 1. A spoof-only mode matches none, leaving the text empty and the
    // code 0.
    if (mode & ATTACK_MODE_READ) {
        snprintf(shortMessage, sizeof shortMessage, "%s has disclosed asset %s.", userName, asset->name);
        code = 1;
    } else if (mode & ATTACK_MODE_MODIFY) {
        snprintf(shortMessage, sizeof shortMessage, "%s has corrupted asset %s.", userName, asset->name);
        code = 2;
    } else if (mode & ATTACK_MODE_DOS) {
        snprintf(shortMessage, sizeof shortMessage, "Denial of Service attack on %s prevents access to %s",
                 computerName, asset->name);
        code = 3;
        dos = true;
    }

    // 4. The ticker; 5. the pop-up.
    if (AttackTickers && mode != ATTACK_MODE_SPOOF && shortMessage[0]) {
        // A dosTicker of -1 means that no ticker is recorded for this computer. A denial of
        // service costing 0 is therefore posted once and then held back while an id is stored; one
        // costing 50 is posted again and replaces the id.
        bool newDoS = dos && computer && computer->dosTicker == -1;
        if (cost > 10 || newDoS) {
            int id = TickerPostText(shortMessage);
            if (dos && computer)
                computer->dosTicker = id;
        }
    }
    if (infoPopUpsEnabled)
        InfoPopUpShow(shortMessage);

    // 7. The reason, 8. its mechanism sentences.
    char emailReason[ATTACK_REASON_SIZE] = "";
    // When the email route supplies a reason, it replaces the caller's text, and below it also
    // takes precedence over the physical entry message.
    bool byEmail = EmailAttackReason(asset, reasons, emailReason, sizeof emailReason, mode);
    std::string why = byEmail ? emailReason : (reason ? reason : "");
    // Cut before the mechanism sentences are added: 3596 of 4096 characters leaves 500 for them,
    // so a long reason doesn't push them out.
    Bound(why, ATTACK_REASON_MAX, "attack reason");
    why += MechanismSentence(reasons);
    if ((reasons >> 32) & 0x4)
        why += " Email was unprotected.";

    // 9. The long message.
    std::string message;
    if (byEmail)
        message = why;
    else if (reasons & 0x4)
        message = PhysicalEntryMessage(why, userName, asset, level, reasons);
    else
        message = why;

    // 10. The smart-card sentence and the VPN notes.
    if ((reasons >> 32) & 0x800)
        message += (mode & ATTACK_MODE_MODIFY) ? " Malware was loaded onto a smartcard which was then moved to "
                                                 "another system leading to the asset corruption."
                                               : " Malware moved the asset to a smartcard that was then moved to "
                                                 "another system leading to the asset disclosure.";
    Bound(message, ATTACK_MESSAGE_MAX - 1, "attack message");
    {
        // The message is at most 4095 characters here, so the doubled buffer leaves 4096 for the
        // VPN notes to be appended in place.
        char notes[ATTACK_MESSAGE_MAX * 2];
        size_t n = strnlen(message.c_str(), sizeof notes - 1);
        memcpy(notes, message.c_str(), n);
        notes[n] = '\0';
        AttackVPNNotes(notes, sizeof notes);
        message = notes;
    }
    // Closes the seam where a reason ending in "because " meets a sentence starting with " The".
    ReplaceFirst(message, "because  The", "because the");

    // 11. The texts of the asset and the event.
    asset->lastAttacker = user ? UserGetId(user) : INVALID_ID;
    // Done after the last edit of the message, so the asset, the event and the log share one
    // wording. A denial of service leaves the asset's previous attack text in place.
    if (!dos)
        SetBounded(asset, ASSET_TEXT_ATTACK, "I " + message, "attack text");
    char bits[512] = "";
    FormatReasonBits((uint32_t)reasons, (uint32_t)(reasons >> 32), bits, sizeof bits);
    LogEvent e;
    e.type = 0;
    e.code = code;
    ClearLogEvent(&e);
    e.values[0] = level;
    e.values[1] = kind;
    e.amount = (float)cost;
    e.texts[0] = asset->name;
    e.texts[1] = computerName;
    e.texts[2] = userName;
    e.texts[3] = bits;
    e.texts[4] = message.c_str();
    e.texts[5] = AssetText(asset, ASSET_TEXT_ROUTE);
    LogGameEvent(&e);

    // 12. The counts and the attack log.
    int now = (int)GameClock.elapsedSeconds;
    if (validKind) {
        asset->attackTable[ATTACK_ROW_COUNT][kind]++;
        asset->attackTable[ATTACK_ROW_TIME][kind] = now;
    }
    AttackCountSuccess(kind, now);
    char clock[64] = "";
    FormatGameClock(clock, sizeof clock);
    // The clock, the user but for kind 8, and the message up to its end.
    std::string line = clock;
    line += "-- ";
    if (kind != 8) {
        line += userName;
        line += ' ';
    }
    line.append(message.c_str());
    line += '\n';
    {
        // Only this copy is cut to the log text's size; the entry below is built from the full
        // line.
        std::string logLine = line;
        Bound(logLine, ATTACK_LOG_TEXT_SIZE - 1, "attack log text");
        AttackLogTextSet(logLine.c_str());
    }
    std::string entry = line + AssetText(asset, ASSET_TEXT_ROUTE) + "\n";
    // A success that cost nothing is parked in the asset's pending text instead of going to the
    // attack log; from a cost of 1 the entry is sent at once.
    if (cost < 1)
        SetBounded(asset, ASSET_TEXT_PENDING_LOG, entry, "pending attack log entry");
    else
        JavaAddAttackLogEntry(entry.c_str(), true);

    // 13. The watching conditions, then the change counter.
    for (int i = 0; asset->watchingConditions && i < IDSetSize(asset->watchingConditions); i++)
        EvalCondition(IDSetGet(asset->watchingConditions, i), 1);
    // Raised only after the watching conditions have run. If nothing else moved the counter
    // meanwhile, it now stands at counterBefore + 1.
    Enterprise.changeCounter++;
    SimPassBooked(counterBefore);
}
