// The element printers of the 58 event types and the table of the log's
// element names.  The replay reads these elements back, so names, nesting
// and layout are a file format; every name is written from the table.
//
// t0..t9 below are the record's texts (escaped already), i0..i4 its values.
// Frames: component, user, zone and game events, asset events, summaries,
// warnings and interface events; every element starts with its opening tag
// line and the time-stamp line.
#include "shell/event_types.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "model/clearance.h"
#include "model/device.h"
#include "model/software.h"
#include "base/event_log.h"
#include "shell/event_names.h"
#include "base/fatal.h"
#include "shell/filter_exchange.h"

const char *const logElementNames[LOG_ELEMENT_COUNT] = {
#define LOG_ELEMENT_TEXT(id, name) name,
    LOG_ELEMENT_NAMES(LOG_ELEMENT_TEXT)
#undef LOG_ELEMENT_TEXT
};

namespace {

// The placeholder component of a dialog in progress: its dialog events are
// not logged.
const char *const TEMP_HACK_NAME = "tempHackName";

const char *const checkLevelUpperNames[] = { "NONE", "LOW", "MEDIUM", "HIGH" };

// A money amount as the log writes it, whole: rounded first, so that an
// amount that rounds to nothing is 0 and not -0.
double Whole(double amount)
{
    return std::nearbyint(amount) + 0.0;
}

const char *N(LogElement element) { return logElementNames[element]; }

// An element's bytes so far, in a buffer that only grows.
struct ElementText {
    std::vector<char> bytes;
    size_t used = 0;
    void add(const char *piece, size_t n)
    {
        if (n == 0)
            return;
        if (used + n > bytes.size())
            bytes.resize(std::max(2 * bytes.size(), used + n + 256));
        memcpy(bytes.data() + used, piece, n);
        used += n;
    }
};

struct Element {
    FILE *f;
    const LogEvent *e;
    const LogElementContext *c;
    // The element's text as it is put together, written to f whole when
    // it is done (or before a printer that writes to f itself).
    ElementText *text;

    const char *t(int i) const { return e->texts[i] ? e->texts[i] : ""; }
    bool present(int i) const { return e->texts[i] != nullptr; }
    bool notEmpty(int i) const { return e->texts[i] && e->texts[i][0]; }
    // A text as the caller gave it, for lookups by name.
    const char *raw(int i) const
    {
        const char *text = c->rawTexts ? c->rawTexts[i] : e->texts[i];
        return text ? text : "";
    }
    int i(int n) const { return e->values[n]; }

    // The pieces of an element are put one after another: every event
    // writes a score of them, and fprintf's format reading cost more than
    // the copying, as did a stream call for each piece. The bytes are those
    // of the formats in the comments. A missing text reads as glibc prints
    // one.
    void put(const char *piece) const
    {
        piece = piece ? piece : "(null)";
        text->add(piece, strlen(piece));
    }
    void putChar(char ch) const { text->add(&ch, 1); }
    void flush() const
    {
        if (text->used)
            fwrite(text->bytes.data(), 1, text->used, f);
        text->used = 0;
    }
    void tagOpen(LogElement n) const
    {
        putChar('<');
        put(N(n));
        putChar('>');
    }
    void tagClose(LogElement n) const
    {
        put("</");
        put(N(n));
        putChar('>');
    }
    // "%d"
    void number(int value) const
    {
        char digits[16];
        int at = (int)sizeof digits;
        digits[--at] = '\0';
        // Through the unsigned value, so that the lowest int has its digits.
        unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
        do {
            digits[--at] = (char)('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0)
            digits[--at] = '-';
        put(digits + at);
    }

    // "%s<%s>%s</%s>%s": lead, "<name>", the text, "</name>", end.
    void leaf(const char *lead, LogElement n, const char *text, const char *end = "\n") const
    {
        put(lead);
        tagOpen(n);
        put(text);
        tagClose(n);
        put(end);
    }
    // "%s<%s>%s%s</%s>%s": the text of first and second joined.
    void leaf2(const char *lead, LogElement n, const char *first, const char *second, const char *end = "\n") const
    {
        put(lead);
        tagOpen(n);
        put(first);
        put(second);
        tagClose(n);
        put(end);
    }
    // "%s<%s>%d</%s>%s"
    void leafInt(const char *lead, LogElement n, int value, const char *end = "\n") const
    {
        put(lead);
        tagOpen(n);
        number(value);
        tagClose(n);
        put(end);
    }
    // "%.0f": a whole number in an int's range by its digits (as printf
    // writes it, and most amounts and every cash figure are one), any other
    // value (a fraction, -0, a larger number, not a number) by printf.
    void amount(double value) const
    {
        if (value >= -2147483648.0 && value <= 2147483647.0 && value == std::trunc(value) &&
            !(value == 0 && std::signbit(value))) {
            number((int)value);
            return;
        }
        // The longest double has 309 digits before the point.
        char digits[400];
        snprintf(digits, sizeof digits, "%.0f", value);
        put(digits);
    }
    // A number without decimals ("%.0f").
    void leafAmount(const char *lead, LogElement n, double value, const char *end = "\n") const
    {
        put(lead);
        tagOpen(n);
        amount(value);
        tagClose(n);
        put(end);
    }
    // "%s<%s></%s>\n"
    void empty(const char *lead, LogElement n) const
    {
        put(lead);
        tagOpen(n);
        tagClose(n);
        putChar('\n');
    }
    // "%s<%s>%s"
    void openTag(const char *lead, LogElement n, const char *end = "\n") const
    {
        put(lead);
        tagOpen(n);
        put(end);
    }
    // "%s</%s>%s"
    void closeTag(const char *lead, LogElement n, const char *end = "\n") const
    {
        put(lead);
        tagClose(n);
        put(end);
    }

    // The entry's opening line and the time-stamp line, and its closing line.
    void open(LogElement tag) const
    {
        openTag("", tag);
        put(c->timeLine ? c->timeLine : "");
    }
    void close(LogElement tag) const { closeTag("", tag); }
    void name(const char *text) const { leaf("\t", EL_NAME, text); }
    void cost(double amount) const
    {
        leafAmount("\t", EL_COST, Whole(amount), "");
        leafAmount("", EL_CASH, Whole(c->cash));
    }

    // Component frame around a body.
    void componentOpen(const char *nameText) const
    {
        open(EL_COMPONENT_EVENT);
        name(nameText);
    }
    void componentClose(bool costZero) const
    {
        cost(costZero ? 0.0 : (double)e->amount);
        close(EL_COMPONENT_EVENT);
    }
    void zoneOpen(const char *nameText) const
    {
        open(EL_ZONE_EVENT);
        name(nameText);
    }
    void zoneClose(bool costZero) const
    {
        cost(costZero ? 0.0 : (double)e->amount);
        close(EL_ZONE_EVENT);
    }
    // User frame with an inner element named for the action.
    void userOpen(LogElement inner) const
    {
        open(EL_USER_EVENT);
        openTag("\t", inner);
        leaf("\t\t", EL_NAME, t(0));
    }
    void userClose(LogElement inner) const
    {
        closeTag("\t", inner);
        cost((double)e->amount);
        close(EL_USER_EVENT);
    }
};

[[noreturn]] void BadCode(int line)
{
    FatalError("0", "GameLog", line);
}

void AssetAttacked(const Element &x)
{
    const char *motive = "";
    switch (x.e->code) {
    case 1: motive = "Dislosure "; break;
    case 2: motive = "Modification"; break;
    case 3: motive = "DOS"; break;
    }
    x.open(EL_ASSET_ATTACKED);
    x.name(x.t(0));
    x.leaf("\t", EL_MOTIVE_TYPE, motive);
    x.leafInt("\t", EL_MOTIVE, x.i(0));
    x.leaf("\t", EL_ATTACK_TYPE, AttackKindName(x.i(1)));
    x.leaf("\t", EL_ATTACK_INDEX, x.t(3));
    x.leaf("\t", EL_COMPUTER_NAME, x.t(1));
    x.leaf("\t", EL_ATTACKER, x.t(2));
    x.cost((double)x.e->amount);
    if (x.notEmpty(4))
        x.leaf("\t", EL_REASON, x.t(4));
    if (x.notEmpty(5))
        x.leaf("\t", EL_ROUTE, x.t(5));
    x.close(EL_ASSET_ATTACKED);
}

void Summary(const Element &x, LogElement what, double amount, double cash)
{
    x.open(EL_SUMMARY_EVENT);
    x.leafAmount("\t", what, Whole(amount), "");
    x.leafAmount("", EL_CASH, Whole(cash));
    x.close(EL_SUMMARY_EVENT);
}

void MoneyEvent(const Element &x)
{
    switch (x.e->code) {
    case 4:
        Summary(x, EL_SALARIES, x.e->amount, x.c->cash);
        break;
    case 8:
        x.componentOpen(x.t(1));
        x.openTag("\t", EL_BUY);
        x.leaf("\t\t", EL_CATALOG_NAME, x.t(0));
        x.leafAmount("\t\t", EL_POSITION, (double)x.e->extra);
        x.closeTag("\t", EL_BUY);
        x.componentClose(false);
        break;
    case 9:
        x.componentOpen(x.t(1));
        x.leaf("\t", EL_SOFTWARE_ADD, x.t(0));
        x.componentClose(false);
        break;
    default:
        break;   // expenses and the rest write nothing
    }
}

void SummaryEvent(const Element &x)
{
    switch (x.e->code) {
    case 5:
        Summary(x, EL_BONUS, x.e->amount, x.c->cash);
        break;
    case 6:
        Summary(x, EL_BUDGET, x.e->amount, x.c->cash);
        break;
    case 7:
        x.open(EL_SUMMARY_EVENT);
        x.leafInt("\t", EL_LOAN, x.i(0), "");
        x.leafAmount("", EL_CASH, Whole(x.e->cash));
        x.close(EL_SUMMARY_EVENT);
        break;
    case 11:
        x.componentOpen(x.t(0));
        x.openTag("\t", EL_SELL);
        x.closeTag("\t", EL_SELL);
        x.componentClose(false);
        break;
    default:
        BadCode(1329);
    }
}

void Salary(const Element &x, LogElement inner)
{
    x.userOpen(inner);
    x.leafInt("\t\t", EL_SALARY, (int)x.e->amount);
    x.userClose(inner);
}

void AssetAdded(const Element &x)
{
    x.open(EL_ASSET_EVENT);
    x.name(x.t(0));
    if (x.e->code == 12)
        x.leaf2("\t", EL_MOVE_TYPE, "Add : ", x.t(2));
    else
        x.leaf("\t", EL_MOVE_TYPE, "Add : Player");
    x.leaf("\t", EL_COMPUTER_NAME, x.t(1));
    x.close(EL_ASSET_EVENT);
}

void GoalFailure(const Element &x)
{
    if (x.e->code != 13 && x.e->code != 14)
        BadCode(1293);
    x.open(EL_GOAL_FAILURE);
    x.name(x.t(0));
    x.leaf("\t", EL_USER_LIST, x.t(1));
    x.leaf("\t", x.e->code == 14 ? EL_REASON : EL_FAILED_SOFTWARE, x.t(2));
    x.cost((double)x.e->amount);
    x.close(EL_GOAL_FAILURE);
}

void GameStart(const Element &x)
{
    LogElement created = EL_START;
    switch (x.e->code) {
    case 0: break;
    case 15: created = EL_COMPUTER_NAME; break;
    case 16: created = EL_DEVICE_NAME; break;
    case 17: created = EL_USER; break;
    default: BadCode(1259);
    }
    x.open(EL_GAME_EVENT);
    if (created == EL_START) {
        x.empty("\t", EL_START);
    } else {
        x.openTag("\t", EL_CREATES);
        x.leaf("\t\t", created, x.t(0));
        x.closeTag("\t", EL_CREATES);
    }
    x.close(EL_GAME_EVENT);
}

// A game event of one line: the element with t0, or empty.
void GameLine(const Element &x, LogElement line, bool withText)
{
    x.open(EL_GAME_EVENT);
    if (withText)
        x.leaf("\t", line, x.t(0));
    else
        x.empty("\t", line);
    x.close(EL_GAME_EVENT);
}

void SettingBlock(const Element &x, LogElement element)
{
    x.openTag("\t", element);
    x.leaf("\t\t", EL_FIELD, x.t(0));
    x.leaf("\t\t", EL_VALUE, x.i(0) ? "true" : "false");
    x.leafInt("\t\t", EL_NEW_PROTECTION, x.i(1));
    x.closeTag("\t", element);
}

void SettingChanged(const Element &x)
{
    switch (x.e->code) {
    case 29:
        x.zoneOpen(x.t(1));
        SettingBlock(x, x.i(2) == 1 ? EL_DEFAULT_PROC : EL_SETTING);
        x.zoneClose(false);
        break;
    case 30:
        x.componentOpen(x.t(1));
        SettingBlock(x, x.i(2) == 1 ? EL_PROC_SETTING : EL_CONFIG_SETTING);
        x.componentClose(false);
        break;
    default:
        BadCode(452);
    }
}

void TriggerEvent(const Element &x, LogElement tag)
{
    x.open(tag);
    x.name(x.t(0));
    x.leaf("\t", EL_TRIGGER_TYPE, TriggerKindName(x.i(1)));
    x.leafInt("\t", EL_TIMES_GONE_OFF, x.i(0));
    x.leaf("\t", EL_CONDITIONS, x.t(1));
    x.close(tag);
}

void GameEnd(const Element &x)
{
    const char *how = nullptr;
    switch (x.e->code) {
    case 18: how = "win"; break;
    case 19: how = "lose"; break;
    case 23: how = "quit"; break;
    default: BadCode(1226);
    }
    x.open(EL_GAME_EVENT);
    x.leaf("\t", EL_END, how);
    x.close(EL_GAME_EVENT);
}

void LogTrigger(const Element &x)
{
    if (x.e->code != 20 && x.e->code != 21)
        BadCode(1187);
    x.open(EL_GAME_EVENT);
    x.openTag("\t", EL_LOG_TRIGGER, "");
    x.leaf("  ", EL_NAME, x.t(0));
    x.leaf("  ", EL_MESSAGE, x.t(1));
    if (x.e->code == 20)
        x.leaf2("  ", EL_CONDITIONS, x.t(2), ",");
    x.closeTag("", EL_LOG_TRIGGER);
    x.close(EL_GAME_EVENT);
}

void Incident(const Element &x)
{
    int code = x.e->code;
    if (code != 22 && code != 24 && code != 25 && code != 28)
        BadCode(960);
    bool trojan = false;
    if (code == 24) {
        int software = SoftwareFind(x.raw(2));
        if (software < 0)
            FatalError("bad malware name: ", x.raw(2), 0);
        trojan = SoftwareGetById(software)->SoftwareType == SOFTWARE_TYPE_ATTACKER_TROJAN;
    }
    x.open(EL_WARNING);
    switch (code) {
    case 22:
        x.leaf("\t", EL_OFF_NETWORKS, x.t(0));
        break;
    case 24:
        x.leaf2("\t", EL_MALWARE, trojan ? "Trojan Horse:" : "Virus:", x.t(2));
        x.name(x.t(0));
        x.leaf("\t", EL_CAUSE, x.t(1));
        break;
    case 25:
        x.leaf("\t", EL_HARD_DRIVE_PROBLEM, x.t(0));
        break;
    case 28:
        x.leaf("\t", EL_HW_STOLEN, x.t(0));
        x.leafInt("\t", EL_ATTACK_TYPE, x.i(0));
        break;
    }
    x.close(EL_WARNING);
}

void Intrusion(const Element &x)
{
    LogElement who = EL_INTRUDER;
    switch (x.e->code) {
    case 26: who = EL_INTRUDER; break;
    case 27: who = EL_ATTEMPTED_VICTIM; break;
    default: BadCode(1119);
    }
    x.open(EL_WARNING);
    x.leaf("\t\t", who, x.t(0));
    x.close(EL_WARNING);
}

void BackgroundCheck(const Element &x)
{
    LogElement whose = EL_CLEARANCE;
    switch (x.e->code) {
    case 31: whose = EL_CLEARANCE; break;
    case 32: whose = EL_GROUP; break;
    default: BadCode(1142);
    }
    x.open(EL_USER_EVENT);
    x.openTag("\t", EL_BACKGROUND_CHECK, "");
    x.leaf("\t\t", whose, x.t(0));
    x.leaf("\t\t", EL_OLD_CHECK, CheckLevelUpperName(x.i(0)));
    x.leaf("\t\t", EL_NEW_CHECK, CheckLevelUpperName(x.i(1)));
    x.closeTag("\t", EL_BACKGROUND_CHECK, "");
    x.cost((double)x.e->amount);
    x.close(EL_USER_EVENT);
}

void AssetMoved(const Element &x)
{
    x.open(EL_ASSET_EVENT);
    x.name(x.t(0));
    x.leaf2("\t", EL_MOVE_TYPE, x.e->code == 34 ? "Remove : " : "Add : ", x.t(2));
    x.leaf("\t", EL_COMPUTER_NAME, x.t(1));
    x.close(EL_ASSET_EVENT);
}

// Component event named t0, cost 0, with one line: the element with t1.
void ComponentLine(const Element &x, LogElement line, bool costZero = true, const char *end = "\n")
{
    x.componentOpen(x.t(0));
    x.leaf("\t", line, x.t(1), end);
    x.componentClose(costZero);
}

// "\t<outer>\n", "\t\t<kind>t1</kind>\n", "\t</outer>\n" inside a frame.
void KindBlock(const Element &x, LogElement outer, LogElement kind)
{
    x.openTag("\t", outer);
    x.leaf("\t\t", kind, x.t(1));
    x.closeTag("\t", outer);
}

void Accounts(const Element &x, LogElement outer)
{
    x.componentOpen(x.t(0));
    KindBlock(x, outer, x.e->code == 37 ? EL_GROUP : EL_USER);
    x.componentClose(true);
}

void Profiles(const Element &x, LogElement outer)
{
    x.componentOpen(x.t(0));
    KindBlock(x, outer, x.e->code == 37 ? EL_GROUP : EL_CLEARANCE);
    x.componentClose(true);
}

void ZoneAccess(const Element &x, LogElement outer)
{
    LogElement kind = EL_USER;
    if (x.e->code == 37)
        kind = EL_GROUP;
    else if (x.e->code == 38)
        kind = EL_CLEARANCE;
    x.zoneOpen(x.t(0));
    KindBlock(x, outer, kind);
    x.zoneClose(true);
}

void UserValue(const Element &x, LogElement inner, LogElement line, int value)
{
    x.userOpen(inner);
    x.leafInt("\t\t", line, value);
    x.userClose(inner);
}

void ZoneEntry(const Element &x)
{
    x.userOpen(EL_ZONE_ACCESS);
    x.leaf("\t\t", EL_ZONE_NAME, x.t(1));
    x.leafInt("\t\t", EL_RESULT, x.i(0));
    x.userClose(EL_ZONE_ACCESS);
}

void AppFilter(const Element &x)
{
    int device = DeviceFind(x.raw(0));
    if (device < 0)
        FatalError("bad device name in log creation ", x.raw(0), 0);
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_APP_FILTER);
    x.flush();
    WriteFilterRuleBlocks(x.f, device);
    x.closeTag("\t", EL_APP_FILTER);
    x.componentClose(false);
}

void ComponentMoved(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_MOVE);
    x.leafAmount("\t\t", EL_POSITION, (double)x.e->extra);
    x.leaf("\t\t", EL_NEW_NAME, x.t(1));
    x.closeTag("\t", EL_MOVE);
    x.componentClose(false);
}

void NetworkLabel(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_NETWORK_LABEL);
    x.leaf("\t\t", EL_NETWORK, x.t(1), "");
    x.leaf("", EL_LABEL, x.t(2));
    if (x.present(3))
        x.leaf("\t\t", EL_OTHER_LABEL, x.t(3));
    x.closeTag("\t", EL_NETWORK_LABEL);
    x.componentClose(true);
}

void MultiLevelLabel(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_ML_NETWORK_LABEL);
    x.leaf("\t", EL_NETWORK, x.t(1), "");
    x.leaf("", EL_MIN, x.t(2), "");
    x.leaf("", EL_MAX, x.t(3));
    x.closeTag("\t", EL_ML_NETWORK_LABEL);
    x.componentClose(true);
}

void LinkKey(const Element &x)
{
    x.componentOpen(x.t(0));
    if (x.e->code == 39)
        x.leafInt("\t", EL_KEY, x.i(0));
    else
        x.leaf("\t", EL_ENCRYPT_LINK, x.t(1));
    x.componentClose(false);
}

// -1 (a range that was cleared) has no name.
const char *ClearanceName(int id)
{
    Clearance *clearance = id >= 0 && id < Enterprise.numClearances ? ClearanceGetById(id) : nullptr;
    return clearance ? clearance->Name : "";
}

void LabelRange(const Element &x)
{
    LogElement range = x.i(0) ? EL_INTEGRITY_RANGE : EL_SECRECY_RANGE;
    const char *low = ClearanceName(x.i(1));
    const char *high = ClearanceName(x.i(2));
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_ALLOC);
    x.openTag("\t\t", range, "");
    x.leaf("", EL_MIN, low, "");
    x.leaf("", EL_MAX, high, "");
    x.closeTag("", range);
    x.closeTag("\t", EL_ALLOC);
    x.componentClose(false);
}

// An interface event: the element with t0, or no body.
void InterfaceLine(const Element &x, const LogElement *line)
{
    x.open(EL_UI_EVENT);
    if (line)
        x.leaf("\t", *line, x.t(0));
    x.close(EL_UI_EVENT);
}

// "\t\t<outer>\n", the principal t2 and the mode i0 on one line, "\t\t</outer>\n".
void MaskBlock(const Element &x, LogElement outer, LogElement principal)
{
    x.openTag("\t\t", outer);
    x.leaf("\t\t", principal, x.t(2), "");
    x.leafInt("", EL_MODE, x.i(0));
    x.closeTag("\t\t", outer);
}

void AccessList(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_ASSET_ACL);
    x.leaf("\t\t", EL_ASSET_NAME, x.t(1));
    switch (x.e->code) {
    case 41: x.leaf("\t\t", EL_ADD_DENIED_USER, x.t(2)); break;
    case 42: x.leaf("\t\t", EL_REMOVE_DENIED_USER, x.t(2)); break;
    case 43: x.leaf("\t\t", EL_REMOVE_USER, x.t(2)); break;
    case 44: x.leaf("\t\t", EL_REMOVE_GROUP, x.t(2)); break;
    case 45: x.leaf("\t\t", EL_ADD_DENIED_GROUP, x.t(2)); break;
    case 46: x.leaf("\t\t", EL_REMOVE_DENIED_GROUP, x.t(2)); break;
    case 48: x.leaf("\t\t", EL_REMOVE_DONT_CARE_USER, x.t(2)); break;
    case 47: MaskBlock(x, EL_ADD_DONT_CARE_USER, EL_USER_NAME); break;
    case 49: MaskBlock(x, EL_CHANGE_USER_MASK, EL_USER_NAME); break;
    case 50: MaskBlock(x, EL_CHANGE_GROUP_MASK, EL_GROUP_NAME); break;
    default: break;
    }
    x.closeTag("\t", EL_ASSET_ACL);
    x.componentClose(false);
}

void ConnectionProfile(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_CONNECTION_PROFILE);
    if (x.e->code == 51) {
        if (x.notEmpty(1)) {
            x.leaf("\t\t", EL_NETWORK_NAME, x.t(1));
            x.leaf("\t\t", EL_COMPONENT_NAME, x.t(2));
        }
        x.leaf("\t\t", EL_PROTECTION, x.t(3));
        x.leaf("\t\t", EL_DOMAIN_NAME, x.t(4));
        x.leaf("\t\t", EL_REMOTE_HOST, x.t(5));
        x.leaf("\t\t", EL_KEY_ID, x.t(6));
        x.leaf("\t\t", EL_POLICY_ID, x.t(7));
    } else if (x.e->code == 52) {
        x.empty("\t\t", EL_CLEAR);
    }
    x.closeTag("\t", EL_CONNECTION_PROFILE);
    x.componentClose(false);
}

void VpnSetting(const Element &x)
{
    x.componentOpen(x.t(0));
    switch (x.e->code) {
    case 40: x.leaf("\t", EL_PROTECTED_NETWORK, x.t(1)); break;
    case 53: x.leaf("\t", EL_VPN_MEASURED_BOOT, x.t(1)); break;
    case 54: x.leaf("\t", EL_VPN_ROOT, x.t(1)); break;
    case 55: x.empty("\t", EL_VPN_ROOT_CLEAR); break;
    case 56: x.leaf("\t", EL_KEY_TYPE, x.t(1)); break;
    case 57: x.leaf("\t", EL_MY_CA, x.t(1)); break;
    default: break;
    }
    x.componentClose(false);
}

void Maintenance(const Element &x)
{
    x.componentOpen(x.t(1));
    if (x.e->code == 69)
        x.empty("\t", EL_REIMAGE);
    else if (x.e->code == 70)
        x.empty("\t", EL_REPLACE_DRIVE);
    else
        x.empty("\t", EL_SCAN);
    x.componentClose(true);
}

void IdDeviceDatabase(const Element &x)
{
    x.componentOpen(x.t(0));
    if (x.e->code == 33 || x.e->code == 34 || x.e->code == 53) {
        x.openTag("\t", EL_ID_DEVICE_DB, "");
        x.leaf("", x.e->code == 33 ? EL_ADD_DB : EL_REMOVE_DB, x.t(1), "");
        x.closeTag("", EL_ID_DEVICE_DB);
    }
    x.componentClose(false);
}

void EmailSettings(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_EMAIL_EVENT);
    x.leaf("\t\t", EL_USER, x.t(1));
    switch (x.e->code) {
    case 0:
        x.leaf("\t\t", EL_MEASURED_BOOT, x.t(2));
        if (x.notEmpty(3))
            x.leaf("\t\t", EL_MY_CA, x.t(3));
        x.leafInt("\t\t", EL_INDEX, x.i(0));
        if (x.notEmpty(5))
            x.leaf("\t\t", EL_PKI_ROOT, x.t(5));
        if (x.notEmpty(4))
            x.empty("\t\t", EL_USE_CARD);
        if (x.notEmpty(6))
            x.leaf("\t\t", EL_SIGN, x.t(6));
        if (x.notEmpty(7))
            x.leaf("\t\t", EL_SELF_OK, x.t(7));
        if (x.notEmpty(8))
            x.leaf("\t\t", EL_ENCRYPT, x.t(8));
        if (x.notEmpty(9))
            x.leaf("\t\t", EL_CRL, x.t(9));
        break;
    case 58: x.leaf("\t\t", EL_ADD_ROOT, x.t(5)); break;
    case 59: x.leaf("\t\t", EL_ADD_SIGN, x.t(5)); break;
    case 60: x.leaf("\t\t", EL_ADD_ENCRYPT, x.t(5)); break;
    case 61: x.leaf("\t\t", EL_ADD_SELF_OK, x.t(5)); break;
    case 62: x.leaf("\t\t", EL_ADD_CRL, x.t(5)); break;
    default: break;
    }
    x.closeTag("\t", EL_EMAIL_EVENT);
    x.componentClose(false);
}

void PlayerResponse(const Element &x)
{
    x.open(EL_PLAYER_RESPONSE);
    x.leaf("\t", EL_TRIGGER_NAME, x.t(0));
    if (x.e->code == 67 || x.e->code == 68) {
        x.openTag("\t", EL_ANSWER_MULT, "");
        x.leaf("", x.e->code == 67 ? EL_ANSWER : EL_PREVIOUS_ANSWER, x.t(1), "");
        x.leaf("", EL_QUESTION_TYPE, x.t(2), "");
        x.closeTag("", EL_ANSWER_MULT);
    } else {
        // A letter is written as itself; any other answer (a check-list
        // mask, a NUL, a markup character) as "#" and its number.
        int answer = x.i(0);
        char text[16];
        if ((answer >= 'A' && answer <= 'Z') || (answer >= 'a' && answer <= 'z'))
            snprintf(text, sizeof text, "%c", answer);
        else
            snprintf(text, sizeof text, "#%d", answer);
        x.leaf("\t", EL_ANSWER, text);
    }
    x.close(EL_PLAYER_RESPONSE);
}

void SslClient(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_SSL_CLIENT_EVENT);
    if (x.present(8))
        x.leaf("\t\t", EL_SOFTWARE_TYPE, x.t(8));
    if (x.present(1))
        x.leaf("\t\t", EL_USER, x.t(1));
    switch (x.e->code) {
    case 0:
        x.leaf("\t\t", EL_MEASURED_BOOT, x.t(2));
        if (x.present(3))
            x.leaf("\t\t", EL_MY_CA, x.t(3));
        x.leafInt("\t\t", EL_INDEX, x.i(0));
        if (x.present(5))
            x.leaf("\t\t", EL_PKI_ROOT, x.t(5));
        if (x.i(2))
            x.empty("\t\t", EL_USE_CARD);
        if (x.i(1))
            x.empty("\t\t", EL_PROMISC_ROOTS);
        if (x.present(6))
            x.leaf("\t\t", EL_GOAL, x.t(6));
        break;
    case 58: x.leaf("\t\t", EL_ADD_ROOT, x.t(5)); break;
    case 63: x.leaf("\t\t", EL_ADD_GOAL, x.t(6)); break;
    default: break;
    }
    x.closeTag("\t", EL_SSL_CLIENT_EVENT);
    x.componentClose(false);
}

void SslDomainLine(const Element &x)
{
    x.leaf("\t\t\t", EL_DOMAIN_NAME, x.t(5), "");
    x.leaf("", EL_GROUP, x.t(6));
}

void SslAssetBlock(const Element &x)
{
    if (!x.notEmpty(4))
        return;
    x.leaf("\t\t\t", EL_ASSET_NAME, x.t(4));
    if (x.i(0))
        x.empty("\t\t\t", EL_USE_SSL);
    if (x.i(1))
        x.empty("\t\t\t", EL_REQUIRE_TLS);
    if (x.i(2))
        x.empty("\t\t\t", EL_USER_AUTHENTICATION);
    if (x.notEmpty(7))
        x.leaf("\t\t\t", EL_POLICY, x.t(7));
    if (x.present(5))
        SslDomainLine(x);
}

void SslServer(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_SSL_SERVER_EVENT);
    switch (x.e->code) {
    case 0:
        x.leaf("\t\t", EL_MEASURED_BOOT, x.t(1));
        if (x.present(8))
            x.leaf("\t\t", EL_SOFTWARE_TYPE, x.t(8));
        if (x.present(2))
            x.leaf("\t\t", EL_MY_CA, x.t(2));
        if (x.present(3))
            x.leaf("\t\t", EL_PKI_ROOT, x.t(3));
        // The proxied computer has a slot of its own: t5 is the SSL
        // asset's domain.
        if (x.present(9))
            x.leaf("\t\t", EL_PROXY_FOR, x.t(9));
        SslAssetBlock(x);
        break;
    case 58:
        x.leaf("\t\t", EL_ADD_ROOT, x.t(5));
        break;
    case 64:
        x.empty("\t\t", EL_ADD_SSL_ASSET);
        SslAssetBlock(x);
        break;
    case 65:
        x.empty("\t\t", EL_ADD_SSL_PROFILE);
        x.leaf("\t\t\t", EL_ASSET_NAME, x.t(4));
        if (x.present(5))
            SslDomainLine(x);
        break;
    default:
        break;
    }
    x.closeTag("\t", EL_SSL_SERVER_EVENT);
    x.componentClose(false);
}

void Discover(const Element &x)
{
    x.open(EL_UI_EVENT);
    x.openTag("\t", EL_DISCOVER);
    x.leaf("\t\t", EL_NAME, x.t(0));
    if (x.present(1))
        x.leaf("\t\t", EL_COMPUTER_NAME, x.t(1));
    x.closeTag("\t", EL_DISCOVER);
    x.close(EL_UI_EVENT);
}

void PkiCertificate(const Element &x)
{
    x.componentOpen(x.t(0));
    x.openTag("\t", EL_PKI_CERT);
    x.leaf("\t\t", EL_CA_NAME, x.t(1));
    x.leaf("\t\t", EL_TYPE, x.t(2));
    x.leaf("\t\t", EL_DTIME_GAME, x.t(3));
    if (x.present(4))
        x.leaf("\t\t", EL_USER_NAME, x.t(4));
    x.leaf("\t\t", EL_SERIAL_NUM, x.t(5));
    x.closeTag("\t", EL_PKI_CERT);
    x.componentClose(false);
}

// Types whose component named "tempHackName" writes no element.
bool SuppressedForPlaceholder(const LogEvent *e)
{
    switch (e->type) {
    case 45: case 46: case 49: case 52: case 53: case 55:
        return e->texts[0] && strcmp(e->texts[0], TEMP_HACK_NAME) == 0;
    default:
        return false;
    }
}

} // namespace

const char *CheckLevelUpperName(int level)
{
    if (level < 0 || level > 3)
        return "";
    return checkLevelUpperNames[level];
}

void WriteLogElement(FILE *out, const LogEvent *event, const LogElementContext *context)
{
    if (!out || !event || !context)
        return;
    if (SuppressedForPlaceholder(event))
        return;
    // Kept between elements (the log is written from one thread).
    static ElementText text;
    text.used = 0;
    const Element x{ out, event, context, &text };
    const LogElement tab = EL_TAB;
    switch (event->type) {
    case 0: AssetAttacked(x); break;
    case 1: MoneyEvent(x); break;
    case 2: SummaryEvent(x); break;
    case 3: Salary(x, EL_FIRE); break;
    case 4: Salary(x, EL_HIRE); break;
    case 5: AssetAdded(x); break;
    case 6: GoalFailure(x); break;
    case 7: GameStart(x); break;
    case 8: GameLine(x, EL_SAVE_FILE, true); break;
    // the caller names the element: "pause", else a resume
    case 9: GameLine(x, strcmp(x.t(0), N(EL_PAUSE)) == 0 ? EL_PAUSE : EL_RESUME, false); break;
    case 10: GameLine(x, EL_LOAD_FILE, true); break;
    case 11: SettingChanged(x); break;
    case 12:
        x.componentOpen(x.t(1));
        x.leaf("\t", EL_SOFTWARE_REMOVE, x.t(0));
        x.componentClose(true);
        break;
    case 13: TriggerEvent(x, EL_TRIGGER); break;
    case 14: TriggerEvent(x, EL_TRIGGER_ERASE); break;
    case 15: GameEnd(x); break;
    case 16: LogTrigger(x); break;
    case 17: Incident(x); break;
    case 18: Intrusion(x); break;
    case 19: break;   // only flushes the log
    case 20: UserValue(x, EL_TRAIN, EL_LEVEL, x.i(1)); break;
    case 21: BackgroundCheck(x); break;
    case 22: AssetMoved(x); break;
    case 23: ComponentLine(x, EL_NETWORK_CONNECT, false); break;
    case 24: ComponentLine(x, EL_NETWORK_DISCONNECT); break;
    case 25: Accounts(x, EL_ACCOUNT_ADD); break;
    case 26: Accounts(x, EL_ACCOUNT_REMOVE); break;
    case 27: Profiles(x, EL_PROFILE_ADD); break;
    case 28: Profiles(x, EL_PROFILE_REMOVE); break;
    // the authentication server lines have no line end
    case 29: ComponentLine(x, EL_AUTH_SERVER_ADD, true, ""); break;
    case 30: ComponentLine(x, EL_AUTH_SERVER_REMOVE, true, ""); break;
    case 31: ZoneAccess(x, EL_ACCESS_REMOVE); break;
    case 32: ZoneAccess(x, EL_ACCESS_ADD); break;
    case 33: ComponentLine(x, EL_NEW_NAME); break;
    case 34: UserValue(x, EL_ASSIGN, EL_POSITION, x.i(1)); break;
    case 35: ZoneEntry(x); break;
    case 36: UserValue(x, EL_NEW_MODE, EL_ANIM_MODE, x.i(0)); break;
    case 37: AppFilter(x); break;
    case 38: ComponentMoved(x); break;
    case 39: NetworkLabel(x); break;
    case 40: MultiLevelLabel(x); break;
    case 41: LinkKey(x); break;
    case 42: LabelRange(x); break;
    case 43: InterfaceLine(x, &tab); break;
    case 44: AccessList(x); break;
    case 45: ConnectionProfile(x); break;
    case 46: VpnSetting(x); break;
    case 47: Maintenance(x); break;
    case 48: IdDeviceDatabase(x); break;
    case 49: EmailSettings(x); break;
    case 50: ComponentLine(x, EL_SIGN_CERT, false); break;
    case 51: PlayerResponse(x); break;
    case 52: SslClient(x); break;
    case 53: SslServer(x); break;
    case 54: Discover(x); break;
    case 55: PkiCertificate(x); break;
    case 56:
        x.componentOpen(x.t(0));
        x.empty("\t", EL_DOS_UNDO);
        x.componentClose(false);
        break;
    case 57: InterfaceLine(x, nullptr); break;
    default: break;
    }
    x.flush();
}
