// The element printers of the 58 event types.  The replay reads these
// elements back, so names, nesting and layout are a file format.
//
// t0..t9 below are the record's texts (escaped already), i0..i4 its values.
// Frames: component, user, zone and game events, asset events, summaries,
// warnings and interface events; every element starts with its opening tag
// line and the time-stamp line.
#include "shell/event_types.h"

#include <cmath>
#include <cstring>

#include "model/clearance.h"
#include "model/device.h"
#include "model/software.h"
#include "base/event_log.h"
#include "shell/event_names.h"
#include "base/fatal.h"
#include "shell/filter_exchange.h"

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

struct Element {
    FILE *f;
    const LogEvent *e;
    const LogElementContext *c;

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

    void open(const char *tag) const
    {
        fprintf(f, "<%s>\n", tag);
        fputs(c->timeLine ? c->timeLine : "", f);
    }
    void close(const char *tag) const { fprintf(f, "</%s>\n", tag); }
    void name(const char *text) const { fprintf(f, "\t<name>%s</name>\n", text); }
    void cost(double amount) const
    {
        fprintf(f, "\t<cost>%.0f</cost><cash>%.0f</cash>\n", Whole(amount), Whole(c->cash));
    }
    void line(const char *format, const char *text) const { fprintf(f, format, text); }

    // Component frame around a body.
    void componentOpen(const char *nameText) const
    {
        open("componentEvent");
        name(nameText);
    }
    void componentClose(bool costZero) const
    {
        cost(costZero ? 0.0 : (double)e->amount);
        close("componentEvent");
    }
    void zoneOpen(const char *nameText) const
    {
        open("zoneEvent");
        name(nameText);
    }
    void zoneClose(bool costZero) const
    {
        cost(costZero ? 0.0 : (double)e->amount);
        close("zoneEvent");
    }
    // User frame with an inner element named for the action.
    void userOpen(const char *inner) const
    {
        open("userEvent");
        fprintf(f, "\t<%s>\n", inner);
        fprintf(f, "\t\t<name>%s</name>\n", t(0));
    }
    void userClose(const char *inner) const
    {
        fprintf(f, "\t</%s>\n", inner);
        cost((double)e->amount);
        close("userEvent");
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
    x.open("assetAttacked");
    x.name(x.t(0));
    x.line("\t<motiveType>%s</motiveType>\n", motive);
    fprintf(x.f, "\t<motive>%d</motive>\n", x.i(0));
    x.line("\t<attackType>%s</attackType>\n", AttackKindName(x.i(1)));
    x.line("\t<attackIndex>%s</attackIndex>\n", x.t(3));
    x.line("\t<computerName>%s</computerName>\n", x.t(1));
    x.line("\t<attacker>%s</attacker>\n", x.t(2));
    x.cost((double)x.e->amount);
    if (x.notEmpty(4))
        x.line("\t<reason>%s</reason>\n", x.t(4));
    if (x.notEmpty(5))
        x.line("\t<route>%s</route>\n", x.t(5));
    x.close("assetAttacked");
}

void Summary(const Element &x, const char *format, double amount, double cash)
{
    x.open("summaryEvent");
    fprintf(x.f, format, Whole(amount), Whole(cash));
    x.close("summaryEvent");
}

void MoneyEvent(const Element &x)
{
    switch (x.e->code) {
    case 4:
        Summary(x, "\t<salaries>%.0f</salaries><cash>%.0f</cash>\n", x.e->amount, x.c->cash);
        break;
    case 8:
        x.componentOpen(x.t(1));
        fputs("\t<buy>\n", x.f);
        x.line("\t\t<catalogName>%s</catalogName>\n", x.t(0));
        fprintf(x.f, "\t\t<position>%.0f</position>\n", (double)x.e->extra);
        fputs("\t</buy>\n", x.f);
        x.componentClose(false);
        break;
    case 9:
        x.componentOpen(x.t(1));
        x.line("\t<softwareAdd>%s</softwareAdd>\n", x.t(0));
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
        Summary(x, "\t<bonus>%.0f</bonus><cash>%.0f</cash>\n", x.e->amount, x.c->cash);
        break;
    case 6:
        Summary(x, "\t<budget>%.0f</budget><cash>%.0f</cash>\n", x.e->amount, x.c->cash);
        break;
    case 7:
        x.open("summaryEvent");
        fprintf(x.f, "\t<loan>%d</loan><cash>%.0f</cash>\n", x.i(0), Whole(x.e->cash));
        x.close("summaryEvent");
        break;
    case 11:
        x.componentOpen(x.t(0));
        fputs("\t<sell>\n\t</sell>\n", x.f);
        x.componentClose(false);
        break;
    default:
        BadCode(1329);
    }
}

void Salary(const Element &x, const char *inner)
{
    x.userOpen(inner);
    fprintf(x.f, "\t\t<salary>%d</salary>\n", (int)x.e->amount);
    x.userClose(inner);
}

void AssetAdded(const Element &x)
{
    x.open("assetEvent");
    x.name(x.t(0));
    if (x.e->code == 12)
        x.line("\t<moveType>Add : %s</moveType>\n", x.t(2));
    else
        fputs("\t<moveType>Add : Player</moveType>\n", x.f);
    x.line("\t<computerName>%s</computerName>\n", x.t(1));
    x.close("assetEvent");
}

void GoalFailure(const Element &x)
{
    if (x.e->code != 13 && x.e->code != 14)
        BadCode(1293);
    x.open("goalFailure");
    x.name(x.t(0));
    x.line("\t<userList>%s</userList>\n", x.t(1));
    if (x.e->code == 14)
        x.line("\t<reason>%s</reason>\n", x.t(2));
    else
        x.line("\t<failedSoftware>%s</failedSoftware>\n", x.t(2));
    x.cost((double)x.e->amount);
    x.close("goalFailure");
}

void GameStart(const Element &x)
{
    const char *inner = nullptr;
    switch (x.e->code) {
    case 0: break;
    case 15: inner = "\t\t<computerName>%s</computerName>\n"; break;
    case 16: inner = "\t\t<deviceName>%s</deviceName>\n"; break;
    case 17: inner = "\t\t<user>%s</user>\n"; break;
    default: BadCode(1259);
    }
    x.open("gameEvent");
    if (!inner) {
        fputs("\t<start></start>\n", x.f);
    } else {
        fputs("\t<creates>\n", x.f);
        x.line(inner, x.t(0));
        fputs("\t</creates>\n", x.f);
    }
    x.close("gameEvent");
}

void GameLine(const Element &x, const char *format)
{
    x.open("gameEvent");
    x.line(format, x.t(0));
    x.close("gameEvent");
}

void SettingBlock(const Element &x, const char *element)
{
    fprintf(x.f, "\t<%s>\n\t\t<field>%s</field>\n\t\t<value>%s</value>\n\t\t<newProtection>%d</newProtection>\n\t</%s>\n",
            element, x.t(0), x.i(0) ? "true" : "false", x.i(1), element);
}

void SettingChanged(const Element &x)
{
    switch (x.e->code) {
    case 29:
        x.zoneOpen(x.t(1));
        SettingBlock(x, x.i(2) == 1 ? "defaultProc" : "setting");
        x.zoneClose(false);
        break;
    case 30:
        x.componentOpen(x.t(1));
        SettingBlock(x, x.i(2) == 1 ? "procSetting" : "configSetting");
        x.componentClose(false);
        break;
    default:
        BadCode(452);
    }
}

void TriggerEvent(const Element &x, const char *tag)
{
    x.open(tag);
    x.name(x.t(0));
    x.line("\t<triggerType>%s</triggerType>\n", TriggerKindName(x.i(1)));
    fprintf(x.f, "\t<timesGoneOff>%d</timesGoneOff>\n", x.i(0));
    x.line("\t<conditions>%s</conditions>\n", x.t(1));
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
    x.open("gameEvent");
    fprintf(x.f, "\t<end>%s</end>\n", how);
    x.close("gameEvent");
}

void LogTrigger(const Element &x)
{
    if (x.e->code != 20 && x.e->code != 21)
        BadCode(1187);
    x.open("gameEvent");
    fputs("\t<logTrigger>", x.f);
    x.line("  <name>%s</name>\n", x.t(0));
    x.line("  <message>%s</message>\n", x.t(1));
    if (x.e->code == 20)
        x.line("  <conditions>%s,</conditions>\n", x.t(2));
    fputs("</logTrigger>\n", x.f);
    x.close("gameEvent");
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
    x.open("warning");
    switch (code) {
    case 22:
        x.line("\t<offNetworks>%s</offNetworks>\n", x.t(0));
        break;
    case 24:
        x.line(trojan ? "\t<malware>Trojan Horse:%s</malware>\n" : "\t<malware>Virus:%s</malware>\n", x.t(2));
        x.name(x.t(0));
        x.line("\t<cause>%s</cause>\n", x.t(1));
        break;
    case 25:
        x.line("\t<hardDriveProblem>%s</hardDriveProblem>\n", x.t(0));
        break;
    case 28:
        x.line("\t<hwStolen>%s</hwStolen>\n", x.t(0));
        fprintf(x.f, "\t<attackType>%d</attackType>\n", x.i(0));
        break;
    }
    x.close("warning");
}

void Intrusion(const Element &x)
{
    const char *format = nullptr;
    switch (x.e->code) {
    case 26: format = "\t\t<intruder>%s</intruder>\n"; break;
    case 27: format = "\t\t<attemptedVictim>%s</attemptedVictim>\n"; break;
    default: BadCode(1119);
    }
    x.open("warning");
    x.line(format, x.t(0));
    x.close("warning");
}

void BackgroundCheck(const Element &x)
{
    const char *format = nullptr;
    switch (x.e->code) {
    case 31: format = "\t\t<clearance>%s</clearance>\n"; break;
    case 32: format = "\t\t<group>%s</group>\n"; break;
    default: BadCode(1142);
    }
    x.open("userEvent");
    fputs("\t<backgroundCheck>", x.f);
    x.line(format, x.t(0));
    x.line("\t\t<oldCheck>%s</oldCheck>\n", CheckLevelUpperName(x.i(0)));
    x.line("\t\t<newCheck>%s</newCheck>\n", CheckLevelUpperName(x.i(1)));
    fputs("\t</backgroundCheck>", x.f);
    x.cost((double)x.e->amount);
    x.close("userEvent");
}

void AssetMoved(const Element &x)
{
    x.open("assetEvent");
    x.name(x.t(0));
    fprintf(x.f, "\t<moveType>%s%s</moveType>\n", x.e->code == 34 ? "Remove : " : "Add : ", x.t(2));
    x.line("\t<computerName>%s</computerName>\n", x.t(1));
    x.close("assetEvent");
}

// Component event named t0, cost 0, with one line holding t1.
void ComponentLine(const Element &x, const char *format, bool costZero = true)
{
    x.componentOpen(x.t(0));
    x.line(format, x.t(1));
    x.componentClose(costZero);
}

// "\t<outer>\n", "\t\t<kind>t1</kind>\n", "\t</outer>\n" inside a frame.
void KindBlock(const Element &x, const char *outer, const char *kind)
{
    fprintf(x.f, "\t<%s>\n", outer);
    fprintf(x.f, "\t\t<%s>%s</%s>\n", kind, x.t(1), kind);
    fprintf(x.f, "\t</%s>\n", outer);
}

void Accounts(const Element &x, const char *outer)
{
    x.componentOpen(x.t(0));
    KindBlock(x, outer, x.e->code == 37 ? "group" : "user");
    x.componentClose(true);
}

void Profiles(const Element &x, const char *outer)
{
    x.componentOpen(x.t(0));
    KindBlock(x, outer, x.e->code == 37 ? "group" : "clearance");
    x.componentClose(true);
}

void ZoneAccess(const Element &x, const char *outer)
{
    const char *kind = "user";
    if (x.e->code == 37)
        kind = "group";
    else if (x.e->code == 38)
        kind = "clearance";
    x.zoneOpen(x.t(0));
    KindBlock(x, outer, kind);
    x.zoneClose(true);
}

void UserValue(const Element &x, const char *inner, const char *format, int value)
{
    x.userOpen(inner);
    fprintf(x.f, format, value);
    x.userClose(inner);
}

void ZoneEntry(const Element &x)
{
    x.userOpen("zoneAccess");
    x.line("\t\t<zoneName>%s</zoneName>\n", x.t(1));
    fprintf(x.f, "\t\t<result>%d</result>\n", x.i(0));
    x.userClose("zoneAccess");
}

void AppFilter(const Element &x)
{
    int device = DeviceFind(x.raw(0));
    if (device < 0)
        FatalError("bad device name in log creation ", x.raw(0), 0);
    x.componentOpen(x.t(0));
    fputs("\t<appFilter>\n", x.f);
    WriteFilterRuleBlocks(x.f, device);
    fputs("\t</appFilter>\n", x.f);
    x.componentClose(false);
}

void ComponentMoved(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<move>\n", x.f);
    fprintf(x.f, "\t\t<position>%.0f</position>\n", (double)x.e->extra);
    x.line("\t\t<newName>%s</newName>\n", x.t(1));
    fputs("\t</move>\n", x.f);
    x.componentClose(false);
}

void NetworkLabel(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<networkLabel>\n", x.f);
    fprintf(x.f, "\t\t<network>%s</network><label>%s</label>\n", x.t(1), x.t(2));
    if (x.present(3))
        x.line("\t\t<otherLabel>%s</otherLabel>\n", x.t(3));
    fputs("\t</networkLabel>\n", x.f);
    x.componentClose(true);
}

void MultiLevelLabel(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<mlNetworkLabel>\n", x.f);
    fprintf(x.f, "\t<network>%s</network><min>%s</min><max>%s</max>\n", x.t(1), x.t(2), x.t(3));
    fputs("\t</mlNetworkLabel>\n", x.f);
    x.componentClose(true);
}

void LinkKey(const Element &x)
{
    x.componentOpen(x.t(0));
    if (x.e->code == 39)
        fprintf(x.f, "\t<key>%d</key>\n", x.i(0));
    else
        x.line("\t<encryptLink>%s</encryptLink>\n", x.t(1));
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
    const char *format = x.i(0) ? "\t\t<integrityRange><min>%s</min><max>%s</max></integrityRange>\n"
                                : "\t\t<secrecyRange><min>%s</min><max>%s</max></secrecyRange>\n";
    const char *low = ClearanceName(x.i(1));
    const char *high = ClearanceName(x.i(2));
    x.componentOpen(x.t(0));
    fputs("\t<alloc>\n", x.f);
    fprintf(x.f, format, low, high);
    fputs("\t</alloc>\n", x.f);
    x.componentClose(false);
}

void InterfaceLine(const Element &x, const char *format)
{
    x.open("uiEvent");
    if (format)
        x.line(format, x.t(0));
    x.close("uiEvent");
}

void AccessList(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<assetACL>\n", x.f);
    x.line("\t\t<assetName>%s</assetName>\n", x.t(1));
    const char *format = nullptr;
    switch (x.e->code) {
    case 41: format = "\t\t<addDeniedUser>%s</addDeniedUser>\n"; break;
    case 42: format = "\t\t<removeDeniedUser>%s</removeDeniedUser>\n"; break;
    case 43: format = "\t\t<removeUser>%s</removeUser>\n"; break;
    case 44: format = "\t\t<removeGroup>%s</removeGroup>\n"; break;
    case 45: format = "\t\t<addDeniedGroup>%s</addDeniedGroup>\n"; break;
    case 46: format = "\t\t<removeDeniedGroup>%s</removeDeniedGroup>\n"; break;
    case 48: format = "\t\t<removeDontCareUser>%s</removeDontCareUser>\n"; break;
    case 47:
        fputs("\t\t<addDontCareUser>\n", x.f);
        fprintf(x.f, "\t\t<userName>%s</userName><mode>%d</mode>\n", x.t(2), x.i(0));
        fputs("\t\t</addDontCareUser>\n", x.f);
        break;
    case 49:
        fputs("\t\t<changeUserMask>\n", x.f);
        fprintf(x.f, "\t\t<userName>%s</userName><mode>%d</mode>\n", x.t(2), x.i(0));
        fputs("\t\t</changeUserMask>\n", x.f);
        break;
    case 50:
        fputs("\t\t<changeGroupMask>\n", x.f);
        fprintf(x.f, "\t\t<groupName>%s</groupName><mode>%d</mode>\n", x.t(2), x.i(0));
        fputs("\t\t</changeGroupMask>\n", x.f);
        break;
    default:
        break;
    }
    if (format)
        x.line(format, x.t(2));
    fputs("\t</assetACL>\n", x.f);
    x.componentClose(false);
}

void ConnectionProfile(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<connectionProfile>\n", x.f);
    if (x.e->code == 51) {
        if (x.notEmpty(1)) {
            x.line("\t\t<networkName>%s</networkName>\n", x.t(1));
            x.line("\t\t<componentName>%s</componentName>\n", x.t(2));
        }
        x.line("\t\t<protection>%s</protection>\n", x.t(3));
        x.line("\t\t<domainName>%s</domainName>\n", x.t(4));
        x.line("\t\t<remoteHost>%s</remoteHost>\n", x.t(5));
        x.line("\t\t<keyId>%s</keyId>\n", x.t(6));
        x.line("\t\t<policyId>%s</policyId>\n", x.t(7));
    } else if (x.e->code == 52) {
        fputs("\t\t<clear></clear>\n", x.f);
    }
    fputs("\t</connectionProfile>\n", x.f);
    x.componentClose(false);
}

void VpnSetting(const Element &x)
{
    const char *format = nullptr;
    switch (x.e->code) {
    case 40: format = "\t<protectedNetwork>%s</protectedNetwork>\n"; break;
    case 53: format = "\t<vpnMeasuredBoot>%s</vpnMeasuredBoot>\n"; break;
    case 54: format = "\t<vpnRoot>%s</vpnRoot>\n"; break;
    case 55: format = "\t<vpnRootClear></vpnRootClear>\n"; break;
    case 56: format = "\t<keyType>%s</keyType>\n"; break;
    case 57: format = "\t<myCA>%s</myCA>\n"; break;
    }
    x.componentOpen(x.t(0));
    if (format)
        x.line(format, x.t(1));
    x.componentClose(false);
}

void Maintenance(const Element &x)
{
    x.componentOpen(x.t(1));
    if (x.e->code == 69)
        fputs("\t<reimage></reimage>\n", x.f);
    else if (x.e->code == 70)
        fputs("\t<replace_drive></replace_drive>\n", x.f);
    else
        fputs("\t<scan></scan>\n", x.f);
    x.componentClose(true);
}

void IdDeviceDatabase(const Element &x)
{
    x.componentOpen(x.t(0));
    if (x.e->code == 33)
        x.line("\t<idDeviceDB><addDB>%s</addDB></idDeviceDB>\n", x.t(1));
    else if (x.e->code == 34 || x.e->code == 53)
        x.line("\t<idDeviceDB><removeDB>%s</removeDB></idDeviceDB>\n", x.t(1));
    x.componentClose(false);
}

void EmailSettings(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<emailEvent>\n", x.f);
    x.line("\t\t<user>%s</user>\n", x.t(1));
    switch (x.e->code) {
    case 0:
        x.line("\t\t<measuredBoot>%s</measuredBoot>\n", x.t(2));
        if (x.notEmpty(3))
            x.line("\t\t<myCA>%s</myCA>\n", x.t(3));
        fprintf(x.f, "\t\t<index>%d</index>\n", x.i(0));
        if (x.notEmpty(5))
            x.line("\t\t<pkiRoot>%s</pkiRoot>\n", x.t(5));
        if (x.notEmpty(4))
            fputs("\t\t<useCard></useCard>\n", x.f);
        if (x.notEmpty(6))
            x.line("\t\t<sign>%s</sign>\n", x.t(6));
        if (x.notEmpty(7))
            x.line("\t\t<selfOk>%s</selfOk>\n", x.t(7));
        if (x.notEmpty(8))
            x.line("\t\t<encrypt>%s</encrypt>\n", x.t(8));
        if (x.notEmpty(9))
            x.line("\t\t<crl>%s</crl>\n", x.t(9));
        break;
    case 58: x.line("\t\t<addRoot>%s</addRoot>\n", x.t(5)); break;
    case 59: x.line("\t\t<addSign>%s</addSign>\n", x.t(5)); break;
    case 60: x.line("\t\t<addEncrypt>%s</addEncrypt>\n", x.t(5)); break;
    case 61: x.line("\t\t<addSelfOk>%s</addSelfOk>\n", x.t(5)); break;
    case 62: x.line("\t\t<addCrl>%s</addCrl>\n", x.t(5)); break;
    default: break;
    }
    fputs("\t</emailEvent>\n", x.f);
    x.componentClose(false);
}

void PlayerResponse(const Element &x)
{
    x.open("playerResponse");
    x.line("\t<triggerName>%s</triggerName>\n", x.t(0));
    if (x.e->code == 67) {
        fprintf(x.f, "\t<answerMult><answer>%s</answer><questionType>%s</questionType></answerMult>\n", x.t(1), x.t(2));
    } else if (x.e->code == 68) {
        fprintf(x.f, "\t<answerMult><previousAnswer>%s</previousAnswer><questionType>%s</questionType></answerMult>\n",
                x.t(1), x.t(2));
    } else {
        // A letter is written as itself; any other answer (a check-list
        // mask, a NUL, a markup character) as "#" and its number.
        int answer = x.i(0);
        if ((answer >= 'A' && answer <= 'Z') || (answer >= 'a' && answer <= 'z'))
            fprintf(x.f, "\t<answer>%c</answer>\n", answer);
        else
            fprintf(x.f, "\t<answer>#%d</answer>\n", answer);
    }
    x.close("playerResponse");
}

void SslClient(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<sslClientEvent>\n", x.f);
    if (x.present(8))
        x.line("\t\t<softwareType>%s</softwareType>\n", x.t(8));
    if (x.present(1))
        x.line("\t\t<user>%s</user>\n", x.t(1));
    switch (x.e->code) {
    case 0:
        x.line("\t\t<measuredBoot>%s</measuredBoot>\n", x.t(2));
        if (x.present(3))
            x.line("\t\t<myCA>%s</myCA>\n", x.t(3));
        fprintf(x.f, "\t\t<index>%d</index>\n", x.i(0));
        if (x.present(5))
            x.line("\t\t<pkiRoot>%s</pkiRoot>\n", x.t(5));
        if (x.i(2))
            fputs("\t\t<useCard></useCard>\n", x.f);
        if (x.i(1))
            fputs("\t\t<promiscRoots></promiscRoots>\n", x.f);
        if (x.present(6))
            x.line("\t\t<goal>%s</goal>\n", x.t(6));
        break;
    case 58: x.line("\t\t<addRoot>%s</addRoot>\n", x.t(5)); break;
    case 63: x.line("\t\t<addGoal>%s</addGoal>\n", x.t(6)); break;
    default: break;
    }
    fputs("\t</sslClientEvent>\n", x.f);
    x.componentClose(false);
}

void SslDomainLine(const Element &x)
{
    fprintf(x.f, "\t\t\t<domainName>%s</domainName><group>%s</group>\n", x.t(5), x.t(6));
}

void SslAssetBlock(const Element &x)
{
    if (!x.notEmpty(4))
        return;
    x.line("\t\t\t<assetName>%s</assetName>\n", x.t(4));
    if (x.i(0))
        fputs("\t\t\t<useSSL></useSSL>\n", x.f);
    if (x.i(1))
        fputs("\t\t\t<requireTLS></requireTLS>\n", x.f);
    if (x.i(2))
        fputs("\t\t\t<userAuthentication></userAuthentication>\n", x.f);
    if (x.notEmpty(7))
        x.line("\t\t\t<policy>%s</policy>\n", x.t(7));
    if (x.present(5))
        SslDomainLine(x);
}

void SslServer(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<sslServerEvent>\n", x.f);
    switch (x.e->code) {
    case 0:
        x.line("\t\t<measuredBoot>%s</measuredBoot>\n", x.t(1));
        if (x.present(8))
            x.line("\t\t<softwareType>%s</softwareType>\n", x.t(8));
        if (x.present(2))
            x.line("\t\t<myCA>%s</myCA>\n", x.t(2));
        if (x.present(3))
            x.line("\t\t<pkiRoot>%s</pkiRoot>\n", x.t(3));
        // The proxied computer has a slot of its own: t5 is the SSL
        // asset's domain.
        if (x.present(9))
            x.line("\t\t<proxyFor>%s</proxyFor>\n", x.t(9));
        SslAssetBlock(x);
        break;
    case 58:
        x.line("\t\t<addRoot>%s</addRoot>\n", x.t(5));
        break;
    case 64:
        fputs("\t\t<addSSLAsset></addSSLAsset>\n", x.f);
        SslAssetBlock(x);
        break;
    case 65:
        fputs("\t\t<addSSLProfile></addSSLProfile>\n", x.f);
        x.line("\t\t\t<assetName>%s</assetName>\n", x.t(4));
        if (x.present(5))
            SslDomainLine(x);
        break;
    default:
        break;
    }
    fputs("\t</sslServerEvent>\n", x.f);
    x.componentClose(false);
}

void Discover(const Element &x)
{
    x.open("uiEvent");
    x.line("\t<discover>\n\t\t<name>%s</name>\n", x.t(0));
    if (x.present(1))
        x.line("\t\t<computerName>%s</computerName>\n", x.t(1));
    fputs("\t</discover>\n", x.f);
    x.close("uiEvent");
}

void PkiCertificate(const Element &x)
{
    x.componentOpen(x.t(0));
    fputs("\t<pkiCert>\n", x.f);
    x.line("\t\t<caName>%s</caName>\n", x.t(1));
    x.line("\t\t<type>%s</type>\n", x.t(2));
    x.line("\t\t<dtimeGame>%s</dtimeGame>\n", x.t(3));
    if (x.present(4))
        x.line("\t\t<userName>%s</userName>\n", x.t(4));
    x.line("\t\t<serialNum>%s</serialNum>\n", x.t(5));
    fputs("\t</pkiCert>\n", x.f);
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
    const Element x{ out, event, context };
    switch (event->type) {
    case 0: AssetAttacked(x); break;
    case 1: MoneyEvent(x); break;
    case 2: SummaryEvent(x); break;
    case 3: Salary(x, "fire"); break;
    case 4: Salary(x, "hire"); break;
    case 5: AssetAdded(x); break;
    case 6: GoalFailure(x); break;
    case 7: GameStart(x); break;
    case 8: GameLine(x, "\t<saveFile>%s</saveFile>\n"); break;
    case 9:
        GameLine(x, strcmp(x.t(0), "pause") == 0 ? "\t<pause></pause>\n" : "\t<resume></resume>\n");
        break;
    case 10: GameLine(x, "\t<loadFile>%s</loadFile>\n"); break;
    case 11: SettingChanged(x); break;
    case 12:
        x.componentOpen(x.t(1));
        x.line("\t<softwareRemove>%s</softwareRemove>\n", x.t(0));
        x.componentClose(true);
        break;
    case 13: TriggerEvent(x, "trigger"); break;
    case 14: TriggerEvent(x, "triggerErase"); break;
    case 15: GameEnd(x); break;
    case 16: LogTrigger(x); break;
    case 17: Incident(x); break;
    case 18: Intrusion(x); break;
    case 19: break;   // only flushes the log
    case 20: UserValue(x, "train", "\t\t<level>%d</level>\n", x.i(1)); break;
    case 21: BackgroundCheck(x); break;
    case 22: AssetMoved(x); break;
    case 23: ComponentLine(x, "\t<networkConnect>%s</networkConnect>\n", false); break;
    case 24: ComponentLine(x, "\t<networkDisconnect>%s</networkDisconnect>\n"); break;
    case 25: Accounts(x, "accountAdd"); break;
    case 26: Accounts(x, "accountRemove"); break;
    case 27: Profiles(x, "profileAdd"); break;
    case 28: Profiles(x, "profileRemove"); break;
    case 29: ComponentLine(x, "\t<authServerAdd>%s</authServerAdd>"); break;
    case 30: ComponentLine(x, "\t<authServerRemove>%s</authServerRemove>"); break;
    case 31: ZoneAccess(x, "accessRemove"); break;
    case 32: ZoneAccess(x, "accessAdd"); break;
    case 33: ComponentLine(x, "\t<newName>%s</newName>\n"); break;
    case 34: UserValue(x, "assign", "\t\t<position>%d</position>\n", x.i(1)); break;
    case 35: ZoneEntry(x); break;
    case 36: UserValue(x, "newMode", "\t\t<animMode>%d</animMode>\n", x.i(0)); break;
    case 37: AppFilter(x); break;
    case 38: ComponentMoved(x); break;
    case 39: NetworkLabel(x); break;
    case 40: MultiLevelLabel(x); break;
    case 41: LinkKey(x); break;
    case 42: LabelRange(x); break;
    case 43: InterfaceLine(x, "\t<tab>%s</tab>\n"); break;
    case 44: AccessList(x); break;
    case 45: ConnectionProfile(x); break;
    case 46: VpnSetting(x); break;
    case 47: Maintenance(x); break;
    case 48: IdDeviceDatabase(x); break;
    case 49: EmailSettings(x); break;
    case 50: ComponentLine(x, "\t<signCert>%s</signCert>\n", false); break;
    case 51: PlayerResponse(x); break;
    case 52: SslClient(x); break;
    case 53: SslServer(x); break;
    case 54: Discover(x); break;
    case 55: PkiCertificate(x); break;
    case 56:
        x.componentOpen(x.t(0));
        fputs("\t<dosUndo></dosUndo>\n", x.f);
        x.componentClose(false);
        break;
    case 57: InterfaceLine(x, nullptr); break;
    default: break;
    }
}
