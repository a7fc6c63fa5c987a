// The element of every event type and code, byte for byte, and a log that
// holds all of them read by an XML parser.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/mem.h"
#include "model/clearance.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/software.h"
#include "base/event_log.h"
#include "shell/event_types.h"
#include "shell/paths.h"
#include "shell/replay_placement.h"
#include "sim/economy.h"
#include "test_support.h"

namespace {

// The two times follow the opening tag of the expected elements, and Render hands the same text to
// the writer through its context, so no expected text depends on a clock. Only the second time
// ends a line, because both stand on one.
#define T "\t<dtimeGame>20250304003015</dtimeGame>\t<dtimeReal>20250101120000</dtimeReal>\n"
// This has to spell the same number as CONTEXT_CASH. It is a literal and not formatted from the
// constant so that it can join the literals beside it at compile time. It has no leading tab,
// since it continues the line that holds the amount.
#define CASH "<cash>1234</cash>\n"
// The pieces join as adjacent string literals, so the name passed in must itself be a literal and
// not a variable. C_CLOSE has to follow, or the expected element lacks its cost, its cash and its
// closing tag.
#define C_OPEN(name) "<componentEvent>\n" T "\t<name>" name "</name>\n"
// The cost is given as text so that the row itself states the rounding it expects. A cost of "0"
// beside a nonzero amount in the event says that the type does not report the amount: row 12 has
// amount 99 and cost 0.
#define C_CLOSE(cost) "\t<cost>" cost "</cost>" CASH "</componentEvent>\n"
#define Z_OPEN(name) "<zoneEvent>\n" T "\t<name>" name "</name>\n"
#define Z_CLOSE(cost) "\t<cost>" cost "</cost>" CASH "</zoneEvent>\n"
// The action of a user event is nested one level deeper, so the inner tag appears here and again
// in U_CLOSE, and both must be given the same word. The cost stands outside the inner tag but
// inside userEvent.
#define U_OPEN(inner, name) "<userEvent>\n" T "\t<" inner ">\n\t\t<name>" name "</name>\n"
#define U_CLOSE(inner, cost) "\t</" inner ">\n\t<cost>" cost "</cost>" CASH "</userEvent>\n"
// Unlike the component, zone and user wrappers, this one and the three below add no cost or cash.
// A body that needs the cash brings it along, as the salaries row of S does, and a body also
// supplies its own tabs and line ends.
#define G(body) "<gameEvent>\n" T body "</gameEvent>\n"
#define S(body) "<summaryEvent>\n" T body "</summaryEvent>\n"
#define W(body) "<warning>\n" T body "</warning>\n"
#define I(body) "<uiEvent>\n" T body "</uiEvent>\n"

// Render passes this as the current cash. Row 2/7 shows the exception: its loan element is
// expected to show the 600 set in the event, not 1234.
const double CONTEXT_CASH = 1234;

// Builds a LogEvent in one expression, so that a table row can state just the slots it uses. Each
// setter returns the object itself for chaining. Texts are held as pointers, and copying an Ev or
// a Row copies only these pointers, so whatever they point at must outlive every copy.
struct Ev {
    LogEvent e;
    Ev(int type, int code)
    {
        // Zeroing the whole record makes each slot a row leaves out a null text or a 0. Rows rely
        // on this: "9 no text" leaves text 0 null and expects a resume element, and "0/2" expects
        // a cost of 0 with no amount set.
        memset(&e, 0, sizeof e);
        e.type = type;
        e.code = code;
    }
    // Keeps the pointer and does not check the index. What a slot means depends on the type: in
    // type 0 text 1 is the computer, in type 47 it is the component, and in type 45 it is the
    // network.
    Ev &t(int i, const char *text)
    {
        e.texts[i] = text;
        return *this;
    }
    // The slots mean different things by type. In type 11, value 0 becomes true or false, value 1
    // is the new protection, and a nonzero value 2 turns "setting" into "defaultProc". In type 42,
    // values 1 and 2 are clearance indexes, so 0 and 1 are written as Low and High.
    Ev &v(int i, int value)
    {
        e.values[i] = value;
        return *this;
    }
    // One amount can be written in two ways. In row 3 the amount 3000.7 gives a salary of 3000,
    // cut to a whole number, and a cost of 3001, rounded.
    Ev &amount(float value)
    {
        e.amount = value;
        return *this;
    }
    // Among the rows, only 2/7 sets this. The others leave it 0 and still expect the context's
    // 1234, so the type of event decides which cash is shown.
    Ev &cash(float value)
    {
        e.cash = value;
        return *this;
    }
    // Carries the position in the rows that use it: 3 for the purchase in 1/8 and 7 for the move
    // in 38. Type 34 takes its position from value 1 instead.
    Ev &extra(float value)
    {
        e.extra = value;
        return *this;
    }
};

// One golden case: the event to render and the exact bytes it must give.
struct Row {
    // Used only in failure messages. It reads type/code, or the type alone, with a few words when
    // several rows share a type and code.
    const char *label;
    Ev ev;
    // An empty string means that the event must write nothing at all. The XML test also reads it
    // that way and does not repeat such a row with markup.
    std::string expected;
};

// SetUpModel fills both, and GoldenRows builds its two malware rows from them, so GoldenRows must
// not be called before the fixture has been set up.
std::string trojanName, virusName;

// The model rows some elements look up: the built-in malware, a filter
// device "Gate" and the clearances "Low" (0) and "High" (1).
void SetUpModel()
{
    // SetUpModel runs before each test of the fixture, while the model is global and outlives a
    // test. The guards on memory, enterprise, tables and records therefore create each of them
    // once and let later calls pass over them.
    if (!_hmMemInited)
        memInit(10);
    if (!EnterpriseExists())
        EnterpriseInit();
    // The tables hang off Enterprise, so this has to come after EnterpriseInit. Allocating only
    // when the pointer is null keeps the device and the clearances that an earlier test's setup
    // made.
    if (!Enterprise.devices)
        DeviceTableAlloc(4);
    if (!Enterprise.clearances)
        ClearanceTableAlloc(4);
    // The type 37 element looks its device up by name, and an unknown name ends the program. The
    // rows and the filter test both use "Gate", so the record must exist before anything of that
    // type is rendered.
    if (DeviceFind("Gate") < 0)
        snprintf(DeviceNewRecord()->name, DEVICE_NAME_SIZE, "Gate");
    // The order of the two creations gives Low index 0 and High index 1, which the rows of type 42
    // count on. Both are made together, so finding Low is taken as proof that High exists too.
    if (ClearanceFind("Low") < 0) {
        snprintf(ClearanceCreate()->Name, CLEARANCE_NAME_SIZE, "Low");
        snprintf(ClearanceCreate()->Name, CLEARANCE_NAME_SIZE, "High");
    }
    // The software table is rebuilt on each setup, unlike the tables above, so the two names are
    // cleared and read again from the new rows.
    SoftwareReset();
    SoftwareAddBuiltins();
    trojanName.clear();
    virusName.clear();
    // Ids run from 0 without gaps here, so each value below softwareCount is passed to
    // SoftwareGetById and its result is used without a null check.
    for (int id = 0; id < softwareCount; id++) {
        const SoftwareRow *row = SoftwareGetById(id);
        // The test for an empty name keeps the first row of the kind and ignores later ones.
        // Assigning to a std::string copies the text, so the name does not depend on the software
        // row staying in place.
        if (row->SoftwareType == SOFTWARE_TYPE_ATTACKER_TROJAN && trojanName.empty())
            trojanName = row->nameText;
        if (row->SoftwareType == SOFTWARE_TYPE_ATTACKER_VIRUS && virusName.empty())
            virusName = row->nameText;
    }
}

// The table shared by the golden test, the element name test and the XML test. Each call builds it
// anew. A new event type needs at least one row here, or the golden test reports the type as
// missing. Rows stand in order of type, and a type has several rows where a code, a kind or an
// absent text changes the element. The rows named "placeholder" fix a rule on names:
// "tempHackName" silences types 45, 46, 49, 52, 53 and 55, but type 33 still writes it.
std::vector<Row> GoldenRows()
{
    // Many rows sit on the edge of a lookup. Attack kind 21 has a word, while 22 and -1 leave an
    // empty attackType tag. Trigger kind 84 has a word and 85 has none. Background check levels 0
    // to 3 read NONE, LOW, MEDIUM and HIGH, while 7 and -1 leave newCheck empty. In 51/66 a letter
    // is written as itself, but other values are written as a number after "#": 12 gives #12, and
    // '<', which is 60, gives #60, so no markup reaches the log.
    std::vector<Row> rows = {
        // 0: an asset was attacked
        { "0/1", Ev(0, 1).t(0, "Payroll").t(1, "Server1").t(2, "Attacker").t(3, "3").t(4, "weak pw").t(5, "Internet").v(0, 40).v(1, 18).amount(500),
          "<assetAttacked>\n" T "\t<name>Payroll</name>\n\t<motiveType>Dislosure </motiveType>\n\t<motive>40</motive>\n"
          "\t<attackType>ATTACK_OUTSIDER_BREAKIN</attackType>\n\t<attackIndex>3</attackIndex>\n\t<computerName>Server1</computerName>\n"
          "\t<attacker>Attacker</attacker>\n\t<cost>500</cost>" CASH "\t<reason>weak pw</reason>\n\t<route>Internet</route>\n</assetAttacked>\n" },
        { "0/2", Ev(0, 2).t(0, "Plans").v(1, 0),
          "<assetAttacked>\n" T "\t<name>Plans</name>\n\t<motiveType>Modification</motiveType>\n\t<motive>0</motive>\n"
          "\t<attackType>ATTACK_SOCIAL_RAND_BREAKIN</attackType>\n\t<attackIndex></attackIndex>\n\t<computerName></computerName>\n"
          "\t<attacker></attacker>\n\t<cost>0</cost>" CASH "</assetAttacked>\n" },
        { "0/3 kind 21", Ev(0, 3).t(0, "Web").t(4, "").t(5, "").v(1, 21),
          "<assetAttacked>\n" T "\t<name>Web</name>\n\t<motiveType>DOS</motiveType>\n\t<motive>0</motive>\n"
          "\t<attackType>ATTACK_DOS_FLOOD</attackType>\n\t<attackIndex></attackIndex>\n\t<computerName></computerName>\n"
          "\t<attacker></attacker>\n\t<cost>0</cost>" CASH "</assetAttacked>\n" },
        { "0/4 kind outside the table", Ev(0, 4).t(0, "Web").v(1, 22),
          "<assetAttacked>\n" T "\t<name>Web</name>\n\t<motiveType></motiveType>\n\t<motive>0</motive>\n"
          "\t<attackType></attackType>\n\t<attackIndex></attackIndex>\n\t<computerName></computerName>\n"
          "\t<attacker></attacker>\n\t<cost>0</cost>" CASH "</assetAttacked>\n" },
        { "0/0 negative kind", Ev(0, 0).t(0, "Web").v(1, -1),
          "<assetAttacked>\n" T "\t<name>Web</name>\n\t<motiveType></motiveType>\n\t<motive>0</motive>\n"
          "\t<attackType></attackType>\n\t<attackIndex></attackIndex>\n\t<computerName></computerName>\n"
          "\t<attacker></attacker>\n\t<cost>0</cost>" CASH "</assetAttacked>\n" },
        // 1: money
        { "1/4", Ev(1, 4).amount(7200), S("\t<salaries>7200</salaries>" CASH) },
        { "1/8", Ev(1, 8).t(0, "Workstation").t(1, "WS1").amount(900).extra(3),
          C_OPEN("WS1") "\t<buy>\n\t\t<catalogName>Workstation</catalogName>\n\t\t<position>3</position>\n\t</buy>\n" C_CLOSE("900") },
        { "1/9", Ev(1, 9).t(0, "WordSmyth").t(1, "WS1").amount(50),
          C_OPEN("WS1") "\t<softwareAdd>WordSmyth</softwareAdd>\n" C_CLOSE("50") },
        { "1/10 expense", Ev(1, 10).t(0, "user workspace").amount(500), "" },
        { "1/0", Ev(1, 0), "" },
        // 2: summaries
        { "2/5", Ev(2, 5).amount(12), S("\t<bonus>12</bonus>" CASH) },
        { "2/5 nothing taken off", Ev(2, 5).amount(-0.0f), S("\t<bonus>0</bonus>" CASH) },
        { "2/5 less than half a dollar taken off", Ev(2, 5).amount(-0.4f), S("\t<bonus>0</bonus>" CASH) },
        { "2/6", Ev(2, 6).amount(5000), S("\t<budget>5000</budget>" CASH) },
        { "2/7 the record's cash", Ev(2, 7).v(0, 500).cash(600), S("\t<loan>500</loan><cash>600</cash>\n") },
        { "2/11", Ev(2, 11).t(0, "WS2").amount(100), C_OPEN("WS2") "\t<sell>\n\t</sell>\n" C_CLOSE("100") },
        // 3, 4: fire and hire
        { "3", Ev(3, 0).t(0, "Bob").amount(3000.7f), U_OPEN("fire", "Bob") "\t\t<salary>3000</salary>\n" U_CLOSE("fire", "3001") },
        { "4", Ev(4, 0).t(0, "Ann").amount(2500), U_OPEN("hire", "Ann") "\t\t<salary>2500</salary>\n" U_CLOSE("hire", "2500") },
        // 5: asset added
        { "5/12", Ev(5, 12).t(0, "Plans").t(1, "WS1").t(2, "Bob"),
          "<assetEvent>\n" T "\t<name>Plans</name>\n\t<moveType>Add : Bob</moveType>\n\t<computerName>WS1</computerName>\n</assetEvent>\n" },
        { "5/0", Ev(5, 0).t(0, "Plans").t(1, "WS1"),
          "<assetEvent>\n" T "\t<name>Plans</name>\n\t<moveType>Add : Player</moveType>\n\t<computerName>WS1</computerName>\n</assetEvent>\n" },
        // 6: goal failures
        { "6/14", Ev(6, 14).t(0, "Payroll").t(1, "Bob Ann").t(2, "no route").amount(20),
          "<goalFailure>\n" T "\t<name>Payroll</name>\n\t<userList>Bob Ann</userList>\n\t<reason>no route</reason>\n\t<cost>20</cost>" CASH "</goalFailure>\n" },
        { "6/13", Ev(6, 13).t(0, "Payroll").t(1, "Bob").t(2, "WordSmyth"),
          "<goalFailure>\n" T "\t<name>Payroll</name>\n\t<userList>Bob</userList>\n\t<failedSoftware>WordSmyth</failedSoftware>\n\t<cost>0</cost>" CASH "</goalFailure>\n" },
        // 7: start and creations
        { "7/0", Ev(7, 0), G("\t<start></start>\n") },
        { "7/15", Ev(7, 15).t(0, "WS9"), G("\t<creates>\n\t\t<computerName>WS9</computerName>\n\t</creates>\n") },
        { "7/16", Ev(7, 16).t(0, "R1"), G("\t<creates>\n\t\t<deviceName>R1</deviceName>\n\t</creates>\n") },
        { "7/17", Ev(7, 17).t(0, "Eve"), G("\t<creates>\n\t\t<user>Eve</user>\n\t</creates>\n") },
        // 8..10: save, pause, load
        { "8", Ev(8, 0).t(0, "save1.sdf"), G("\t<saveFile>save1.sdf</saveFile>\n") },
        { "9 pause", Ev(9, 0).t(0, "pause"), G("\t<pause></pause>\n") },
        { "9 resume", Ev(9, 0).t(0, "resume"), G("\t<resume></resume>\n") },
        { "9 no text", Ev(9, 0), G("\t<resume></resume>\n") },
        { "10", Ev(10, 0).t(0, "a.sdf"), G("\t<loadFile>a.sdf</loadFile>\n") },
        // 11: settings
        { "11/29", Ev(11, 29).t(0, "CM:Strong").t(1, "Lobby").v(0, 1).v(1, 7).amount(40),
          Z_OPEN("Lobby") "\t<setting>\n\t\t<field>CM:Strong</field>\n\t\t<value>true</value>\n\t\t<newProtection>7</newProtection>\n\t</setting>\n" Z_CLOSE("40") },
        { "11/29 procedural", Ev(11, 29).t(0, "Badge:").t(1, "Lobby").v(0, 0).v(1, -3).v(2, 1),
          Z_OPEN("Lobby") "\t<defaultProc>\n\t\t<field>Badge:</field>\n\t\t<value>false</value>\n\t\t<newProtection>-3</newProtection>\n\t</defaultProc>\n" Z_CLOSE("0") },
        { "11/30", Ev(11, 30).t(0, "Firewall:").t(1, "WS1").v(0, 1).v(1, 2).amount(10),
          C_OPEN("WS1") "\t<configSetting>\n\t\t<field>Firewall:</field>\n\t\t<value>true</value>\n\t\t<newProtection>2</newProtection>\n\t</configSetting>\n" C_CLOSE("10") },
        { "11/30 procedural", Ev(11, 30).t(0, "LockorLogoff:").t(1, "WS1").v(2, 1),
          C_OPEN("WS1") "\t<procSetting>\n\t\t<field>LockorLogoff:</field>\n\t\t<value>false</value>\n\t\t<newProtection>0</newProtection>\n\t</procSetting>\n" C_CLOSE("0") },
        // 12
        { "12 cost 0", Ev(12, 0).t(0, "WordSmyth").t(1, "WS1").amount(99),
          C_OPEN("WS1") "\t<softwareRemove>WordSmyth</softwareRemove>\n" C_CLOSE("0") },
        // 13, 14: triggers
        { "13", Ev(13, 0).t(0, "Alarm").t(1, "c1 c2").v(0, 2).v(1, 3),
          "<trigger>\n" T "\t<name>Alarm</name>\n\t<triggerType>ATTACK_TRIGGER</triggerType>\n\t<timesGoneOff>2</timesGoneOff>\n\t<conditions>c1 c2</conditions>\n</trigger>\n" },
        { "13 kind 0", Ev(13, 0).t(0, "A").v(1, 0),
          "<trigger>\n" T "\t<name>A</name>\n\t<triggerType>INVALID_TRIGGER</triggerType>\n\t<timesGoneOff>0</timesGoneOff>\n\t<conditions></conditions>\n</trigger>\n" },
        { "14 kind 84", Ev(14, 0).t(0, "A").v(1, 84),
          "<triggerErase>\n" T "\t<name>A</name>\n\t<triggerType>CUSTOM_TRIGGER</triggerType>\n\t<timesGoneOff>0</timesGoneOff>\n\t<conditions></conditions>\n</triggerErase>\n" },
        { "14 kind outside the table", Ev(14, 0).t(0, "A").v(1, 85),
          "<triggerErase>\n" T "\t<name>A</name>\n\t<triggerType></triggerType>\n\t<timesGoneOff>0</timesGoneOff>\n\t<conditions></conditions>\n</triggerErase>\n" },
        // 15, 16: end and log triggers
        { "15/18", Ev(15, 18), G("\t<end>win</end>\n") },
        { "15/19", Ev(15, 19), G("\t<end>lose</end>\n") },
        { "15/23", Ev(15, 23), G("\t<end>quit</end>\n") },
        { "16/20", Ev(16, 20).t(0, "L1").t(1, "hello").t(2, "c1"),
          G("\t<logTrigger>  <name>L1</name>\n  <message>hello</message>\n  <conditions>c1,</conditions>\n</logTrigger>\n") },
        { "16/21", Ev(16, 21).t(0, "L1").t(1, "hello"), G("\t<logTrigger>  <name>L1</name>\n  <message>hello</message>\n</logTrigger>\n") },
        // 17, 18: incidents
        { "17/22", Ev(17, 22).t(0, "WS1"), W("\t<offNetworks>WS1</offNetworks>\n") },
        { "17/25", Ev(17, 25).t(0, "WS1"), W("\t<hardDriveProblem>WS1</hardDriveProblem>\n") },
        { "17/28", Ev(17, 28).t(0, "WS1").v(0, 11), W("\t<hwStolen>WS1</hwStolen>\n\t<attackType>11</attackType>\n") },
        { "18/26", Ev(18, 26).t(0, "Eve"), W("\t\t<intruder>Eve</intruder>\n") },
        { "18/27", Ev(18, 27).t(0, "Bob"), W("\t\t<attemptedVictim>Bob</attemptedVictim>\n") },
        // 19 writes nothing
        { "19", Ev(19, 0).t(0, "x"), "" },
        // 20, 21: training and background checks
        { "20", Ev(20, 0).t(0, "Bob").v(0, 40).v(1, 50).amount(250),
          U_OPEN("train", "Bob") "\t\t<level>50</level>\n" U_CLOSE("train", "250") },
        { "21/31", Ev(21, 31).t(0, "Secret").v(0, 0).v(1, 3).amount(800),
          "<userEvent>\n" T "\t<backgroundCheck>\t\t<clearance>Secret</clearance>\n\t\t<oldCheck>NONE</oldCheck>\n"
          "\t\t<newCheck>HIGH</newCheck>\n\t</backgroundCheck>\t<cost>800</cost>" CASH "</userEvent>\n" },
        { "21/32 levels outside", Ev(21, 32).t(0, "Staff").v(0, 1).v(1, 7),
          "<userEvent>\n" T "\t<backgroundCheck>\t\t<group>Staff</group>\n\t\t<oldCheck>LOW</oldCheck>\n"
          "\t\t<newCheck></newCheck>\n\t</backgroundCheck>\t<cost>0</cost>" CASH "</userEvent>\n" },
        { "21/32 medium", Ev(21, 32).t(0, "Staff").v(0, 2).v(1, -1),
          "<userEvent>\n" T "\t<backgroundCheck>\t\t<group>Staff</group>\n\t\t<oldCheck>MEDIUM</oldCheck>\n"
          "\t\t<newCheck></newCheck>\n\t</backgroundCheck>\t<cost>0</cost>" CASH "</userEvent>\n" },
        // 22: asset moves
        { "22/34", Ev(22, 34).t(0, "Plans").t(1, "WS1").t(2, "Bob"),
          "<assetEvent>\n" T "\t<name>Plans</name>\n\t<moveType>Remove : Bob</moveType>\n\t<computerName>WS1</computerName>\n</assetEvent>\n" },
        { "22/35", Ev(22, 35).t(0, "Plans").t(1, "WS2").t(2, "Player"),
          "<assetEvent>\n" T "\t<name>Plans</name>\n\t<moveType>Add : Player</moveType>\n\t<computerName>WS2</computerName>\n</assetEvent>\n" },
        // 23..33: component settings
        // a connection carries the network cost it paid, which the replay charges
        { "23", Ev(23, 0).t(0, "WS1").t(1, "LAN").amount(5), C_OPEN("WS1") "\t<networkConnect>LAN</networkConnect>\n" C_CLOSE("5") },
        { "24", Ev(24, 0).t(0, "WS1").t(1, "LAN"), C_OPEN("WS1") "\t<networkDisconnect>LAN</networkDisconnect>\n" C_CLOSE("0") },
        { "25/36", Ev(25, 36).t(0, "WS1").t(1, "Bob"), C_OPEN("WS1") "\t<accountAdd>\n\t\t<user>Bob</user>\n\t</accountAdd>\n" C_CLOSE("0") },
        { "25/37", Ev(25, 37).t(0, "WS1").t(1, "Staff"), C_OPEN("WS1") "\t<accountAdd>\n\t\t<group>Staff</group>\n\t</accountAdd>\n" C_CLOSE("0") },
        { "26/36", Ev(26, 36).t(0, "WS1").t(1, "Bob"), C_OPEN("WS1") "\t<accountRemove>\n\t\t<user>Bob</user>\n\t</accountRemove>\n" C_CLOSE("0") },
        { "27/38", Ev(27, 38).t(0, "WS1").t(1, "Secret"), C_OPEN("WS1") "\t<profileAdd>\n\t\t<clearance>Secret</clearance>\n\t</profileAdd>\n" C_CLOSE("0") },
        { "28/37", Ev(28, 37).t(0, "WS1").t(1, "Staff"), C_OPEN("WS1") "\t<profileRemove>\n\t\t<group>Staff</group>\n\t</profileRemove>\n" C_CLOSE("0") },
        { "29 one line", Ev(29, 0).t(0, "WS1").t(1, "DC1"),
          C_OPEN("WS1") "\t<authServerAdd>DC1</authServerAdd>\t<cost>0</cost>" CASH "</componentEvent>\n" },
        { "30 one line", Ev(30, 0).t(0, "WS1").t(1, "DC1"),
          C_OPEN("WS1") "\t<authServerRemove>DC1</authServerRemove>\t<cost>0</cost>" CASH "</componentEvent>\n" },
        { "31/36", Ev(31, 36).t(0, "Lobby").t(1, "Bob"), Z_OPEN("Lobby") "\t<accessRemove>\n\t\t<user>Bob</user>\n\t</accessRemove>\n" Z_CLOSE("0") },
        { "31/37", Ev(31, 37).t(0, "Lobby").t(1, "Staff"), Z_OPEN("Lobby") "\t<accessRemove>\n\t\t<group>Staff</group>\n\t</accessRemove>\n" Z_CLOSE("0") },
        { "32/38", Ev(32, 38).t(0, "Lobby").t(1, "Secret").amount(7),
          Z_OPEN("Lobby") "\t<accessAdd>\n\t\t<clearance>Secret</clearance>\n\t</accessAdd>\n" Z_CLOSE("0") },
        { "33", Ev(33, 0).t(0, "WS1").t(1, "Front Desk"), C_OPEN("WS1") "\t<newName>Front Desk</newName>\n" C_CLOSE("0") },
        // 34..36: user actions
        { "34", Ev(34, 0).t(0, "Bob").v(1, 12), U_OPEN("assign", "Bob") "\t\t<position>12</position>\n" U_CLOSE("assign", "0") },
        { "35", Ev(35, 0).t(0, "Bob").t(1, "Lab").v(0, 1),
          U_OPEN("zoneAccess", "Bob") "\t\t<zoneName>Lab</zoneName>\n\t\t<result>1</result>\n" U_CLOSE("zoneAccess", "0") },
        { "36", Ev(36, 0).t(0, "Bob").v(0, 11), U_OPEN("newMode", "Bob") "\t\t<animMode>11</animMode>\n" U_CLOSE("newMode", "0") },
        // 37, 38
        { "37", Ev(37, 0).t(0, "Gate"), C_OPEN("Gate") "\t<appFilter>\n\t</appFilter>\n" C_CLOSE("0") },
        { "38", Ev(38, 0).t(0, "WS1").t(1, "WS1b").extra(7).amount(3),
          C_OPEN("WS1") "\t<move>\n\t\t<position>7</position>\n\t\t<newName>WS1b</newName>\n\t</move>\n" C_CLOSE("3") },
        // 39, 40: network labels
        { "39", Ev(39, 0).t(0, "WS1").t(1, "LAN").t(2, "Low").t(3, "High"),
          C_OPEN("WS1") "\t<networkLabel>\n\t\t<network>LAN</network><label>Low</label>\n\t\t<otherLabel>High</otherLabel>\n\t</networkLabel>\n" C_CLOSE("0") },
        { "39 without other", Ev(39, 0).t(0, "WS1").t(1, "LAN").t(2, "Low"),
          C_OPEN("WS1") "\t<networkLabel>\n\t\t<network>LAN</network><label>Low</label>\n\t</networkLabel>\n" C_CLOSE("0") },
        { "40", Ev(40, 0).t(0, "WS1").t(1, "LAN").t(2, "Low").t(3, "High"),
          C_OPEN("WS1") "\t<mlNetworkLabel>\n\t<network>LAN</network><min>Low</min><max>High</max>\n\t</mlNetworkLabel>\n" C_CLOSE("0") },
        // 41, 42
        { "41/39", Ev(41, 39).t(0, "LE1").v(0, 2), C_OPEN("LE1") "\t<key>2</key>\n" C_CLOSE("0") },
        { "41/0", Ev(41, 0).t(0, "LE1").t(1, "WAN"), C_OPEN("LE1") "\t<encryptLink>WAN</encryptLink>\n" C_CLOSE("0") },
        { "42 integrity", Ev(42, 0).t(0, "WS1").v(0, 1).v(1, 0).v(2, 1),
          C_OPEN("WS1") "\t<alloc>\n\t\t<integrityRange><min>Low</min><max>High</max></integrityRange>\n\t</alloc>\n" C_CLOSE("0") },
        { "42 secrecy", Ev(42, 0).t(0, "WS1").v(0, 0).v(1, 1).v(2, 1),
          C_OPEN("WS1") "\t<alloc>\n\t\t<secrecyRange><min>High</min><max>High</max></secrecyRange>\n\t</alloc>\n" C_CLOSE("0") },
        // 43
        { "43", Ev(43, 0).t(0, "office"), I("\t<tab>office</tab>\n") },
        // 44: access lists
        { "44/41", Ev(44, 41).t(0, "FS").t(1, "Plans").t(2, "Eve"),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<addDeniedUser>Eve</addDeniedUser>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/42", Ev(44, 42).t(0, "FS").t(1, "Plans").t(2, "Eve"),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<removeDeniedUser>Eve</removeDeniedUser>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/43", Ev(44, 43).t(0, "FS").t(1, "Plans").t(2, "Eve"),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<removeUser>Eve</removeUser>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/44", Ev(44, 44).t(0, "FS").t(1, "Plans").t(2, "Staff"),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<removeGroup>Staff</removeGroup>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/45", Ev(44, 45).t(0, "FS").t(1, "Plans").t(2, "Staff"),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<addDeniedGroup>Staff</addDeniedGroup>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/46", Ev(44, 46).t(0, "FS").t(1, "Plans").t(2, "Staff"),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<removeDeniedGroup>Staff</removeDeniedGroup>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/47", Ev(44, 47).t(0, "FS").t(1, "Plans").t(2, "Bob").v(0, 3),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<addDontCareUser>\n\t\t<userName>Bob</userName><mode>3</mode>\n\t\t</addDontCareUser>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/48", Ev(44, 48).t(0, "FS").t(1, "Plans").t(2, "Bob"),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<removeDontCareUser>Bob</removeDontCareUser>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/49", Ev(44, 49).t(0, "FS").t(1, "Plans").t(2, "Bob").v(0, 15),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<changeUserMask>\n\t\t<userName>Bob</userName><mode>15</mode>\n\t\t</changeUserMask>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/50", Ev(44, 50).t(0, "FS").t(1, "Plans").t(2, "Staff").v(0, 1),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t\t<changeGroupMask>\n\t\t<groupName>Staff</groupName><mode>1</mode>\n\t\t</changeGroupMask>\n\t</assetACL>\n" C_CLOSE("0") },
        { "44/0 no line", Ev(44, 0).t(0, "FS").t(1, "Plans").t(2, "Bob"),
          C_OPEN("FS") "\t<assetACL>\n\t\t<assetName>Plans</assetName>\n\t</assetACL>\n" C_CLOSE("0") },
        // 45: VPN connection profiles
        { "45/51", Ev(45, 51).t(0, "GW").t(1, "LAN").t(2, "WS1").t(3, "IPSec").t(4, "corp").t(5, "far").t(6, "k1").t(7, "p1"),
          C_OPEN("GW") "\t<connectionProfile>\n\t\t<networkName>LAN</networkName>\n\t\t<componentName>WS1</componentName>\n"
          "\t\t<protection>IPSec</protection>\n\t\t<domainName>corp</domainName>\n\t\t<remoteHost>far</remoteHost>\n"
          "\t\t<keyId>k1</keyId>\n\t\t<policyId>p1</policyId>\n\t</connectionProfile>\n" C_CLOSE("0") },
        { "45/51 computer", Ev(45, 51).t(0, "WS1").t(1, "").t(2, "x").t(3, "IPSec").t(4, "corp").t(5, "far").t(6, "k1").t(7, "p1"),
          C_OPEN("WS1") "\t<connectionProfile>\n"
          "\t\t<protection>IPSec</protection>\n\t\t<domainName>corp</domainName>\n\t\t<remoteHost>far</remoteHost>\n"
          "\t\t<keyId>k1</keyId>\n\t\t<policyId>p1</policyId>\n\t</connectionProfile>\n" C_CLOSE("0") },
        { "45/52", Ev(45, 52).t(0, "GW"), C_OPEN("GW") "\t<connectionProfile>\n\t\t<clear></clear>\n\t</connectionProfile>\n" C_CLOSE("0") },
        { "45 placeholder", Ev(45, 52).t(0, "tempHackName"), "" },
        // 46: VPN settings
        { "46/40", Ev(46, 40).t(0, "GW").t(1, "LAN"), C_OPEN("GW") "\t<protectedNetwork>LAN</protectedNetwork>\n" C_CLOSE("0") },
        { "46/53", Ev(46, 53).t(0, "WS1").t(1, "Any"), C_OPEN("WS1") "\t<vpnMeasuredBoot>Any</vpnMeasuredBoot>\n" C_CLOSE("0") },
        { "46/54", Ev(46, 54).t(0, "WS1").t(1, "CA1"), C_OPEN("WS1") "\t<vpnRoot>CA1</vpnRoot>\n" C_CLOSE("0") },
        { "46/55", Ev(46, 55).t(0, "WS1"), C_OPEN("WS1") "\t<vpnRootClear></vpnRootClear>\n" C_CLOSE("0") },
        { "46/56", Ev(46, 56).t(0, "GW").t(1, "Public Key"), C_OPEN("GW") "\t<keyType>Public Key</keyType>\n" C_CLOSE("0") },
        { "46/57", Ev(46, 57).t(0, "GW").t(1, "CA1"), C_OPEN("GW") "\t<myCA>CA1</myCA>\n" C_CLOSE("0") },
        { "46/0 no line", Ev(46, 0).t(0, "GW").t(1, "x"), C_OPEN("GW") C_CLOSE("0") },
        { "46 placeholder", Ev(46, 40).t(0, "tempHackName").t(1, "LAN"), "" },
        // 47: maintenance
        { "47/69", Ev(47, 69).t(1, "WS1").amount(500), C_OPEN("WS1") "\t<reimage></reimage>\n" C_CLOSE("0") },
        { "47/70", Ev(47, 70).t(1, "WS1"), C_OPEN("WS1") "\t<replace_drive></replace_drive>\n" C_CLOSE("0") },
        { "47/0", Ev(47, 0).t(1, "WS1"), C_OPEN("WS1") "\t<scan></scan>\n" C_CLOSE("0") },
        // 48: ID-device databases
        { "48/33", Ev(48, 33).t(0, "Reader").t(1, "Badges"), C_OPEN("Reader") "\t<idDeviceDB><addDB>Badges</addDB></idDeviceDB>\n" C_CLOSE("0") },
        { "48/34", Ev(48, 34).t(0, "Reader").t(1, "Badges"), C_OPEN("Reader") "\t<idDeviceDB><removeDB>Badges</removeDB></idDeviceDB>\n" C_CLOSE("0") },
        { "48/53", Ev(48, 53).t(0, "Reader").t(1, "Badges"), C_OPEN("Reader") "\t<idDeviceDB><removeDB>Badges</removeDB></idDeviceDB>\n" C_CLOSE("0") },
        { "48/0", Ev(48, 0).t(0, "Reader").t(1, "Badges"), C_OPEN("Reader") C_CLOSE("0") },
        // 49: e-mail settings
        { "49/0 full", Ev(49, 0).t(0, "WS1").t(1, "Bob").t(2, "Any").t(3, "CA1").t(4, "card").t(5, "Root1").t(6, "g1").t(7, "g2").t(8, "g3").t(9, "g4").v(0, 2),
          C_OPEN("WS1") "\t<emailEvent>\n\t\t<user>Bob</user>\n\t\t<measuredBoot>Any</measuredBoot>\n\t\t<myCA>CA1</myCA>\n"
          "\t\t<index>2</index>\n\t\t<pkiRoot>Root1</pkiRoot>\n\t\t<useCard></useCard>\n\t\t<sign>g1</sign>\n"
          "\t\t<selfOk>g2</selfOk>\n\t\t<encrypt>g3</encrypt>\n\t\t<crl>g4</crl>\n\t</emailEvent>\n" C_CLOSE("0") },
        { "49/0 bare", Ev(49, 0).t(0, "WS1").t(1, "Bob").t(3, "").t(4, ""),
          C_OPEN("WS1") "\t<emailEvent>\n\t\t<user>Bob</user>\n\t\t<measuredBoot></measuredBoot>\n\t\t<index>0</index>\n\t</emailEvent>\n" C_CLOSE("0") },
        { "49/58", Ev(49, 58).t(0, "WS1").t(1, "Bob").t(5, "R"), C_OPEN("WS1") "\t<emailEvent>\n\t\t<user>Bob</user>\n\t\t<addRoot>R</addRoot>\n\t</emailEvent>\n" C_CLOSE("0") },
        { "49/59", Ev(49, 59).t(0, "WS1").t(1, "Bob").t(5, "G"), C_OPEN("WS1") "\t<emailEvent>\n\t\t<user>Bob</user>\n\t\t<addSign>G</addSign>\n\t</emailEvent>\n" C_CLOSE("0") },
        { "49/60", Ev(49, 60).t(0, "WS1").t(1, "Bob").t(5, "G"), C_OPEN("WS1") "\t<emailEvent>\n\t\t<user>Bob</user>\n\t\t<addEncrypt>G</addEncrypt>\n\t</emailEvent>\n" C_CLOSE("0") },
        { "49/61", Ev(49, 61).t(0, "WS1").t(1, "Bob").t(5, "G"), C_OPEN("WS1") "\t<emailEvent>\n\t\t<user>Bob</user>\n\t\t<addSelfOk>G</addSelfOk>\n\t</emailEvent>\n" C_CLOSE("0") },
        { "49/62", Ev(49, 62).t(0, "WS1").t(1, "Bob").t(5, "G"), C_OPEN("WS1") "\t<emailEvent>\n\t\t<user>Bob</user>\n\t\t<addCrl>G</addCrl>\n\t</emailEvent>\n" C_CLOSE("0") },
        { "49/1 nothing", Ev(49, 1).t(0, "WS1").t(1, "Bob"), C_OPEN("WS1") "\t<emailEvent>\n\t\t<user>Bob</user>\n\t</emailEvent>\n" C_CLOSE("0") },
        { "49 placeholder", Ev(49, 0).t(0, "tempHackName").t(1, "Bob"), "" },
        // 50, 51
        { "50", Ev(50, 0).t(0, "CA1").t(1, "WS1").amount(25), C_OPEN("CA1") "\t<signCert>WS1</signCert>\n" C_CLOSE("25") },
        { "51/67", Ev(51, 67).t(0, "Quiz").t(1, "abc").t(2, "Checklist"),
          "<playerResponse>\n" T "\t<triggerName>Quiz</triggerName>\n\t<answerMult><answer>abc</answer><questionType>Checklist</questionType></answerMult>\n</playerResponse>\n" },
        { "51/68", Ev(51, 68).t(0, "Quiz").t(1, "b").t(2, "Multiple Choice"),
          "<playerResponse>\n" T "\t<triggerName>Quiz</triggerName>\n\t<answerMult><previousAnswer>b</previousAnswer><questionType>Multiple Choice</questionType></answerMult>\n</playerResponse>\n" },
        { "51/66 letter", Ev(51, 66).t(0, "Ask").v(0, 'y'), "<playerResponse>\n" T "\t<triggerName>Ask</triggerName>\n\t<answer>y</answer>\n</playerResponse>\n" },
        { "51/66 capital", Ev(51, 66).t(0, "Ask").v(0, 'C'), "<playerResponse>\n" T "\t<triggerName>Ask</triggerName>\n\t<answer>C</answer>\n</playerResponse>\n" },
        { "51/66 mask", Ev(51, 66).t(0, "Ask").v(0, 12), "<playerResponse>\n" T "\t<triggerName>Ask</triggerName>\n\t<answer>#12</answer>\n</playerResponse>\n" },
        { "51/66 zero", Ev(51, 66).t(0, "Ask").v(0, 0), "<playerResponse>\n" T "\t<triggerName>Ask</triggerName>\n\t<answer>#0</answer>\n</playerResponse>\n" },
        { "51/66 markup", Ev(51, 66).t(0, "Ask").v(0, '<'), "<playerResponse>\n" T "\t<triggerName>Ask</triggerName>\n\t<answer>#60</answer>\n</playerResponse>\n" },
        // 52: SSL client
        { "52/0 full", Ev(52, 0).t(0, "WS1").t(1, "Bob").t(2, "Any").t(3, "CA1").t(5, "R1").t(6, "Web").t(8, "Browser").v(0, 1).v(1, 1).v(2, 1),
          C_OPEN("WS1") "\t<sslClientEvent>\n\t\t<softwareType>Browser</softwareType>\n\t\t<user>Bob</user>\n\t\t<measuredBoot>Any</measuredBoot>\n"
          "\t\t<myCA>CA1</myCA>\n\t\t<index>1</index>\n\t\t<pkiRoot>R1</pkiRoot>\n\t\t<useCard></useCard>\n\t\t<promiscRoots></promiscRoots>\n"
          "\t\t<goal>Web</goal>\n\t</sslClientEvent>\n" C_CLOSE("0") },
        { "52/0 bare", Ev(52, 0).t(0, "WS1"),
          C_OPEN("WS1") "\t<sslClientEvent>\n\t\t<measuredBoot></measuredBoot>\n\t\t<index>0</index>\n\t</sslClientEvent>\n" C_CLOSE("0") },
        { "52/58", Ev(52, 58).t(0, "WS1").t(5, "R1"), C_OPEN("WS1") "\t<sslClientEvent>\n\t\t<addRoot>R1</addRoot>\n\t</sslClientEvent>\n" C_CLOSE("0") },
        { "52/63", Ev(52, 63).t(0, "WS1").t(1, "Bob").t(6, "Web"),
          C_OPEN("WS1") "\t<sslClientEvent>\n\t\t<user>Bob</user>\n\t\t<addGoal>Web</addGoal>\n\t</sslClientEvent>\n" C_CLOSE("0") },
        { "52 placeholder", Ev(52, 0).t(0, "tempHackName"), "" },
        // 53: SSL server
        { "53/0 full", Ev(53, 0).t(0, "Web1").t(1, "Any").t(2, "CA1").t(3, "R1").t(4, "Shop").t(5, "corp").t(6, "Staff").t(7, "strict").t(8, "Web Server").t(9, "Web2").v(0, 1).v(1, 1).v(2, 1),
          C_OPEN("Web1") "\t<sslServerEvent>\n\t\t<measuredBoot>Any</measuredBoot>\n\t\t<softwareType>Web Server</softwareType>\n"
          "\t\t<myCA>CA1</myCA>\n\t\t<pkiRoot>R1</pkiRoot>\n\t\t<proxyFor>Web2</proxyFor>\n\t\t\t<assetName>Shop</assetName>\n"
          "\t\t\t<useSSL></useSSL>\n\t\t\t<requireTLS></requireTLS>\n\t\t\t<userAuthentication></userAuthentication>\n"
          "\t\t\t<policy>strict</policy>\n\t\t\t<domainName>corp</domainName><group>Staff</group>\n\t</sslServerEvent>\n" C_CLOSE("0") },
        { "53/0 without asset", Ev(53, 0).t(0, "Web1").t(1, "Any").t(4, "").t(5, "corp"),
          C_OPEN("Web1") "\t<sslServerEvent>\n\t\t<measuredBoot>Any</measuredBoot>\n\t</sslServerEvent>\n" C_CLOSE("0") },
        { "53/58", Ev(53, 58).t(0, "Web1").t(5, "R1"), C_OPEN("Web1") "\t<sslServerEvent>\n\t\t<addRoot>R1</addRoot>\n\t</sslServerEvent>\n" C_CLOSE("0") },
        { "53/64", Ev(53, 64).t(0, "Web1").t(4, "Shop").t(7, "").v(0, 1),
          C_OPEN("Web1") "\t<sslServerEvent>\n\t\t<addSSLAsset></addSSLAsset>\n\t\t\t<assetName>Shop</assetName>\n\t\t\t<useSSL></useSSL>\n\t</sslServerEvent>\n" C_CLOSE("0") },
        { "53/65", Ev(53, 65).t(0, "Web1").t(4, "Shop").t(5, "*").t(6, "*"),
          C_OPEN("Web1") "\t<sslServerEvent>\n\t\t<addSSLProfile></addSSLProfile>\n\t\t\t<assetName>Shop</assetName>\n"
          "\t\t\t<domainName>*</domainName><group>*</group>\n\t</sslServerEvent>\n" C_CLOSE("0") },
        { "53/65 without domain", Ev(53, 65).t(0, "Web1").t(4, "Shop"),
          C_OPEN("Web1") "\t<sslServerEvent>\n\t\t<addSSLProfile></addSSLProfile>\n\t\t\t<assetName>Shop</assetName>\n\t</sslServerEvent>\n" C_CLOSE("0") },
        { "53 placeholder", Ev(53, 0).t(0, "tempHackName"), "" },
        // 54..57
        { "54", Ev(54, 0).t(0, "LAN").t(1, "WS1"), I("\t<discover>\n\t\t<name>LAN</name>\n\t\t<computerName>WS1</computerName>\n\t</discover>\n") },
        { "54 network only", Ev(54, 0).t(0, "LAN"), I("\t<discover>\n\t\t<name>LAN</name>\n\t</discover>\n") },
        { "55", Ev(55, 0).t(0, "WS1").t(1, "CA1").t(2, "email").t(3, "20250101000000").t(4, "Bob").t(5, "17").amount(30),
          C_OPEN("WS1") "\t<pkiCert>\n\t\t<caName>CA1</caName>\n\t\t<type>email</type>\n\t\t<dtimeGame>20250101000000</dtimeGame>\n"
          "\t\t<userName>Bob</userName>\n\t\t<serialNum>17</serialNum>\n\t</pkiCert>\n" C_CLOSE("30") },
        { "55 without user", Ev(55, 0).t(0, "WS1").t(1, "CA1").t(2, "identity").t(3, "x").t(5, "18"),
          C_OPEN("WS1") "\t<pkiCert>\n\t\t<caName>CA1</caName>\n\t\t<type>identity</type>\n\t\t<dtimeGame>x</dtimeGame>\n"
          "\t\t<serialNum>18</serialNum>\n\t</pkiCert>\n" C_CLOSE("0") },
        { "55 placeholder", Ev(55, 0).t(0, "tempHackName"), "" },
        { "56", Ev(56, 0).t(0, "Web1"), C_OPEN("Web1") "\t<dosUndo></dosUndo>\n" C_CLOSE("0") },
        { "57", Ev(57, 0).t(0, "LAN"), I("") },
        // The placeholder name is only skipped for the dialog types.
        { "33 placeholder", Ev(33, 0).t(0, "tempHackName").t(1, "x"), C_OPEN("tempHackName") "\t<newName>x</newName>\n" C_CLOSE("0") },
    };
    // 17/24: the malware must name a software product; its kind picks the word.
    static std::string trojanText, virusText;
    // The rows below keep c_str() pointers into these strings, and the caller uses the rows after
    // this function has returned. Static strings outlive the call where locals would not. Each
    // call assigns them again, which may move their text, so rows from an earlier call must not be
    // used after a later one.
    trojanText = trojanName;
    virusText = virusName;
    // These two rows are added at run time because their names come from the model and cannot be
    // part of a literal. The slots are not written in order: text 2 is the malware and comes
    // first, then text 0 as the name, then text 1 as the cause.
    rows.push_back({ "17/24 trojan", Ev(17, 24).t(0, "WS1").t(1, "e-mail").t(2, trojanText.c_str()),
                     std::string("<warning>\n" T "\t<malware>Trojan Horse:") + trojanText +
                         "</malware>\n\t<name>WS1</name>\n\t<cause>e-mail</cause>\n</warning>\n" });
    // The event differs from the trojan row in its cause and product name, not in its code. The
    // word "Virus:" must therefore come from the kind of the software row that the name leads to.
    rows.push_back({ "17/24 virus", Ev(17, 24).t(0, "WS1").t(1, "web").t(2, virusText.c_str()),
                     std::string("<warning>\n" T "\t<malware>Virus:") + virusText +
                         "</malware>\n\t<name>WS1</name>\n\t<cause>web</cause>\n</warning>\n" });
    // Moving or copying the vector leaves the text pointers as they are, which holds because they
    // point at literals or at the static strings and not into the rows.
    return rows;
}

// Renders one event into memory and returns exactly what the writer produced, possibly nothing.
// The optional raw array gives the texts in their unescaped form for lookups by name. Most callers
// leave it null, and the malware and device rows are still expected to find their records from the
// event's own texts.
std::string Render(const LogEvent &event, const char *const *raw = nullptr)
{
    char *text = nullptr;
    size_t size = 0;
    // A memory stream lets the test use the same FILE interface as a log on disk. The stream
    // allocates the buffer and stores its address and length in the two variables, so both must
    // stay in scope until it is closed.
    FILE *memory = open_memstream(&text, &size);
    // The initializers follow the member order: the line of times, the cash, then the raw texts.
    // The context is only lent to the writer for the one call.
    LogElementContext context{ T, CONTEXT_CASH, raw };
    WriteLogElement(memory, &event, &context);
    // The buffer's address and size are only reliable once the stream has been flushed or closed,
    // so the close has to come before they are read.
    fclose(memory);
    // The length is passed instead of relying on the terminator, so a stray zero byte in the
    // output would show up in the comparison and not cut the text short.
    std::string result(text, size);
    // Closing the stream does not release its buffer. The caller owns it and must free it, and
    // only after the bytes have been copied.
    free(text);
    return result;
}

// Holds no state of its own. Its use is that every test in it starts with the model rows in place,
// since rendering types 17/24 and 37 depends on them.
class EventElements : public ::testing::Test {
protected:
    void SetUp() override { SetUpModel(); }
};

TEST_F(EventElements, EveryTypeAndCodeWritesItsElement)
{
    // A malware name that matches no software ends the whole program. If the built-ins gave no
    // trojan or virus, the test has to stop here, before the malware rows are rendered.
    ASSERT_FALSE(trojanName.empty());
    ASSERT_FALSE(virusName.empty());
    // Indexed by event type without a bounds check, so a row's type must lie below
    // LOG_EVENT_TYPE_COUNT.
    std::vector<bool> typeSeen(LOG_EVENT_TYPE_COUNT, false);
    for (const Row &row : GoldenRows()) {
        // An expectation and not an assertion, so that one wrong element does not hide the results
        // of the rows after it.
        EXPECT_EQ(row.expected, Render(row.ev.e)) << "row " << row.label;
        typeSeen[row.ev.e.type] = true;
    }
    // Catches a type that was added to the log without a golden row. It looks at types alone: a
    // new code within a known type is not noticed here and needs its row added by hand.
    for (int type = 0; type < LOG_EVENT_TYPE_COUNT; type++)
        EXPECT_TRUE(typeSeen[type]) << "no row for type " << type;
}

// An element longer than the bytes gathered before a write (texts of some
// thousands of characters, one past the gathering's room on its own) comes
// out whole and in order.
TEST_F(EventElements, LongTextsComeOutWholeAndInOrder)
{
    // Lengths in characters of the three texts that are stretched. The other texts of the event
    // stay short.
    struct Case {
        size_t computer, reason, route;
    };
    // The cases differ in where the length falls: three long texts that come to 11000 characters
    // together, a long one between two short ones, three equally long ones, and a single last text
    // of 9000 behind very short ones.
    const Case cases[] = {{3000, 4000, 4000}, {10, 4095, 10}, {4095, 4095, 4095}, {1, 1, 9000}};
    for (const Case &c : cases) {
        // Each slot has its own letter, so a piece that is lost, repeated or put in the wrong
        // place changes the text and not merely its length. The strings must live until Render is
        // done, because the event only points at them.
        std::string computer(c.computer, 's'), reason(c.reason, 'r'), route(c.route, 'q');
        Ev ev(0, 1);
        ev.t(0, "Payroll").t(1, computer.c_str()).t(2, "Attacker").t(3, "3").t(4, reason.c_str());
        ev.t(5, route.c_str()).v(0, 40).v(1, 18).amount(500);
        // Adjacent literals join before any plus is applied, so the first operand is one long
        // literal and the sum is a std::string. The order is that of the element and not of the
        // slots: the cost stands between the attacker (text 2) and the reason (text 4).
        std::string expected = "<assetAttacked>\n" T "\t<name>Payroll</name>\n\t<motiveType>Dislosure </motiveType>\n"
                               "\t<motive>40</motive>\n\t<attackType>ATTACK_OUTSIDER_BREAKIN</attackType>\n"
                               "\t<attackIndex>3</attackIndex>\n\t<computerName>" +
                               computer + "</computerName>\n\t<attacker>Attacker</attacker>\n\t<cost>500</cost>" CASH
                               "\t<reason>" + reason + "</reason>\n\t<route>" + route + "</route>\n</assetAttacked>\n";
        // The lengths are printed to tell which case failed, since the compared texts run to
        // thousands of characters.
        EXPECT_EQ(expected, Render(ev.e)) << c.computer << " " << c.reason << " " << c.route;
    }
}

// A whole number reads as "%d" prints it, at both ends of the range and
// around nought.
TEST_F(EventElements, WholeNumbersReadAsPrintfWritesThem)
{
    // The smallest int is written as a difference because 2147483648 does not fit an int. It is
    // also the one value whose sign cannot be flipped within an int, which matters to code that
    // turns a number into digits itself. Values such as 10 and 1000000 check that trailing zeros
    // survive.
    const int values[] = {0, 7, -7, 10, -10, 2147483647, -2147483647 - 1, 1000000, -99};
    for (int value : values) {
        Ev ev(0, 1);
        // Value 0 is written as the motive of an attack, which makes it a plain way to send an int
        // through the writer.
        ev.t(0, "Web").v(0, value).v(1, 18);
        char expected[64];
        snprintf(expected, sizeof expected, "\t<motive>%d</motive>\n", value);
        // Searching for the number with both of its tags makes the match exact: the text expected
        // for 7 is not found in an element that holds -7.
        EXPECT_NE(std::string::npos, Render(ev.e).find(expected)) << value;
    }
}

// An amount reads as "%.0f" prints the amount rounded to whole: within an
// int's range, at its ends, beyond them, halves, nought of either sign and
// what is no number.
TEST_F(EventElements, AmountsReadAsPrintfWritesThem)
{
    // The values near 2147483648 sit on both sides of the int limit. 2147483520 is the largest
    // float below it, since floats of that size are 128 apart, and 2147483648 is the first one
    // past it. At the lower end -2147483648 still fits an int and -3.0e9 does not.
    const float values[] = {0.0f,         -0.0f,         0.5f,          1.5f,     2.5f,         -0.4f,
                            -2.5f,        3000.7f,       2147483520.0f, -2147483648.0f, 2147483648.0f,
                            -3.0e9f,      1.0e20f,       NAN,           INFINITY, -INFINITY};
    for (float value : values) {
        Ev ev(2, 5);
        // Type 2 with code 5 writes the amount by itself as the bonus, so the printed number can
        // be checked without a second figure beside it.
        ev.amount(value);
        char expected[96];
        // nearbyint rounds halves to the even neighbour in the default rounding mode, so 0.5 gives
        // 0 while 1.5 and 2.5 both give 2. Adding 0.0 turns a negative zero into a plain one: -0.4
        // rounds to -0, which would print as "-0", and after the addition it prints as "0".
        snprintf(expected, sizeof expected, "\t<bonus>%.0f</bonus>", std::nearbyint((double)value) + 0.0);
        EXPECT_NE(std::string::npos, Render(ev.e).find(expected)) << value << " as " << expected;
    }
}

TEST_F(EventElements, LookupsUseTheCallersTexts)
{
    // The element shows the escaped text; the software is found by its own name.
    Ev ev(17, 24);
    ev.t(0, "WS1").t(1, "c").t(2, trojanName.c_str());
    // The array must have LOG_EVENT_TEXT_COUNT entries so that any slot can be read from it.
    // Entries that are not listed here are null.
    const char *raw[LOG_EVENT_TEXT_COUNT] = { "WS1", "c", trojanName.c_str() };
    // The words "Trojan Horse:" are nowhere in the event. They come from the kind of the software
    // row, so finding them shows that the lookup reached the right row.
    EXPECT_NE(std::string::npos, Render(ev.e, raw).find("Trojan Horse:" + trojanName));
}

// The names of the log are the table's, once each; every element that an
// event type writes is named there.
TEST_F(EventElements, EveryElementWrittenIsNamedInTheTable)
{
    std::set<std::string> names;
    // insert reports false when the name is already in the set, which exposes two entries with the
    // same spelling. The filled set then serves as the list of known names for the loop over the
    // rows.
    for (int i = 0; i < LOG_ELEMENT_COUNT; i++)
        EXPECT_TRUE(names.insert(logElementNames[i]).second) << "twice: " << logElementNames[i];
    // Ties two enumerators to their spelling. A shift between the enumeration and the table would
    // leave every name unique and known, so the other checks in this test would not notice it.
    EXPECT_STREQ(LogElementName(EL_COMPONENT_EVENT), "componentEvent");
    EXPECT_STREQ(LogElementName(EL_SERIAL_NUM), "serialNum");
    // Takes opening and closing tags alike and captures the bare name. The underscore is needed
    // for names such as replace_drive. Attributes are not provided for, as the expected elements
    // have none.
    std::regex tag("</?([A-Za-z_]+)>");
    for (const Row &row : GoldenRows()) {
        // Reading the expected text instead of rendering it is enough, because the golden test
        // holds the two equal. The reference stays valid because the loop keeps the returned
        // vector alive.
        const std::string &text = row.expected;
        // A default-constructed iterator marks the end of the matches. The iterator refers to both
        // the text and the regex, so neither may be a temporary.
        for (std::sregex_iterator it(text.begin(), text.end(), tag), last; it != last; ++it)
            EXPECT_TRUE(names.count((*it)[1].str())) << "row " << row.label << ": " << (*it)[1].str();
    }
}

// Codes a checked type does not list, and names that name nothing, stop the
// program with the source "GameLog" and the line of the check.
struct FatalRow {
    int type, code;
    // Null when the failure lies in the code itself. Otherwise it is a name that the model does
    // not hold.
    const char *text;   // for a name lookup
    const char *error;
    // What the crash report must give as its file. For a failed name lookup this field holds the
    // unknown name, and the line is 0.
    const char *file;
    int line;
};

// Each row is rendered in a child process that must end with status 255, and the report it leaves
// on disk is then checked by the parent.
TEST_F(EventElements, UnlistedCodesAndUnknownNamesAreFatal)
{
    // The lines are compared as text with those in the crash report, so they belong to what the
    // program reports and not to this test. Code 0 is refused by several types here, although
    // others accept it, as rows 7/0 and 47/0 of the golden table show.
    const FatalRow rows[] = {
        { 2, 99, nullptr, "0", "GameLog", 1329 },
        { 6, 0, nullptr, "0", "GameLog", 1293 },
        { 7, 1, nullptr, "0", "GameLog", 1259 },
        { 11, 0, nullptr, "0", "GameLog", 452 },
        { 15, 99, nullptr, "0", "GameLog", 1226 },
        { 16, 0, nullptr, "0", "GameLog", 1187 },
        { 17, 0, nullptr, "0", "GameLog", 960 },
        { 18, 0, nullptr, "0", "GameLog", 1119 },
        { 21, 0, nullptr, "0", "GameLog", 1142 },
        { 17, 24, "No Such Malware", "bad malware name: ", "No Such Malware", 0 },
        { 37, 0, "No Such Device", "bad device name in log creation ", "No Such Device", 0 },
    };
    for (const FatalRow &row : rows) {
        // A new directory for each row makes sure that the crash.txt read below was written by
        // this row's child and not left by an earlier one.
        std::string dir = ovtest::MakeTempDir("elemfatal");
        Ev ev(row.type, row.code);
        // One statement serves both lookups: the device name of type 37 is read from text 0 and
        // the malware name of 17/24 from text 2. For the rows that test a code, both simply stay
        // null.
        ev.t(0, row.text).t(2, row.text);
        // The statement runs in a child process, so the exit does not end the test program, and
        // the output directory set inside it is not changed for the parent. The empty pattern
        // accepts whatever is written to the error stream, because the details are checked in the
        // file.
        EXPECT_EXIT(
            {
                SetOutputDir(dir.c_str());
                Render(ev.e);
            },
            ::testing::ExitedWithCode(255), "")
            << row.type << "/" << row.code;
        // The child's memory is gone once it has exited, so the file is the only place where the
        // parent can see which check fired.
        std::string crash = ovtest::ReadFile(dir + "/crash.txt");
        EXPECT_NE(std::string::npos, crash.find(std::string("File: ") + row.file + "\n")) << crash;
        EXPECT_NE(std::string::npos, crash.find("   Line: " + std::to_string(row.line) + "\n")) << crash;
        EXPECT_NE(std::string::npos, crash.find(std::string("   Error: ") + row.error + "\n")) << crash;
    }
}

// Texts with markup characters in every slot, so that the parser sees the
// escaping of every element.
const char *const MARKUP[LOG_EVENT_TEXT_COUNT] = {
    "a<b & c>d", "x&y", "<p>", "q\"r'", "&amp;", "1 < 2", "3 > 2", "&&", "<<", ">>",
};

// Sends the golden events through the real log functions instead of Render, once as they are and
// once with markup characters in their texts. The finished file is then given to a real parser,
// which judges the document as a whole and not one element at a time.
TEST_F(EventElements, ALogWithEveryTypeIsWellFormedXml)
{
    std::string dir = ovtest::MakeTempDir("elemxml");
    std::string base = dir + "/all";
    // Set before the log is opened, and the assertion below confirms that it did open. Without
    // that check, a log that stayed closed would surface only later, as a missing file.
    gameLogEnabled = true;
    OpenGameLog(base.c_str());
    ASSERT_TRUE(GameLogIsOpen());
    int written = 0;
    for (const Row &row : GoldenRows()) {
        // The log is given a copy, so the row still holds its own texts when the marked event is
        // made from it.
        LogEvent event = row.ev.e;
        LogGameEvent(&event);
        written++;
        // The same element again with markup in every text that the element
        // does not look up by name.
        if (row.expected.empty() || (event.type == 17 && event.code == 24) || event.type == 37)
            continue;
        // Rows that reach this point write an element and need no record of a given name. Markup
        // in the product name of 17/24 or the device name of type 37 would name nothing, and the
        // program would end in the middle of the log.
        LogEvent marked = row.ev.e;
        // Null slots stay null, so a tag that depends on a missing text stays out. An empty text
        // is not null and is replaced as well, so row "0/3 kind 21" gains a reason and a route in
        // its marked form.
        for (int i = 0; i < LOG_EVENT_TEXT_COUNT; i++)
            if (marked.texts[i])
                marked.texts[i] = MARKUP[i];
        LogGameEvent(&marked);
        // Counts the calls and not the elements, since rows that expect nothing are counted too.
        written++;
    }
    // The file is looked for under its final name only after the close. The checks that follow
    // also expect that nothing is left under that name with "tmp" added.
    CloseGameLog();
    std::string path = base + "-001.log";
    ASSERT_TRUE(ovtest::FileExists(path));
    EXPECT_FALSE(ovtest::FileExists(path + "tmp"));
    // With --noout the parser prints no document and only reports errors, so a zero status means
    // that the file is well formed. The test needs xmllint on the machine. The quotes keep the
    // path in one piece for the shell.
    ovtest::RunResult lint = ovtest::RunCommand(dir, "xmllint --noout '" + path + "'");
    EXPECT_EQ(0, lint.exitCode) << lint.out;
    std::string text = ovtest::ReadFile(path);
    EXPECT_NE(std::string::npos, text.find("a&lt;b &amp; c&gt;d"));
    // This needs a search of its own because the parser cannot tell: "&amp;" copied without
    // escaping would be valid XML, and would read back as a single ampersand instead of the five
    // characters of the text.
    EXPECT_NE(std::string::npos, text.find("&amp;amp;"));   // "&amp;" as a text is escaped once
    // Guards against a pass on a nearly empty log: more events must have been sent than there are
    // types.
    EXPECT_GT(written, LOG_EVENT_TYPE_COUNT);
}

} // namespace

// The filter's rules are written by the exchange writer between the
// element's opening and closing tags, in the order the element reads.
TEST_F(EventElements, AFiltersRulesStandBetweenItsTags)
{
    // The index is needed because the rules are set by device number, while the event refers to
    // the device by name. A negative result stops the test before it is used as an index.
    int gate = DeviceFind("Gate");
    ASSERT_GE(gate, 0);
    ReplayApplyFilterRules(gate, "<denial><direction>To</direction></denial>");
    // The temporary Ev lives until the end of the full expression, so the reference that t returns
    // and the event inside it are valid for the whole of the call.
    std::string text = Render(Ev(37, 0).t(0, "Gate").e);
    // The device is global and SetUpModel does not make it anew, so rules left on it would break
    // golden row 37, which expects an empty appFilter. They are cleared before the first
    // assertion, because a failed one leaves the test at once.
    ReplayApplyFilterRules(gate, "");
    // The positions in the text stand for the order of the tags. The searches for denial and
    // direction use their opening tags, so they mark where the rule and its first child begin.
    size_t open = text.find("<appFilter>"), denial = text.find("<denial>"), direction = text.find("<direction>To"),
           shut = text.find("</appFilter>"), cost = text.find("<cost>");
    // find returns npos, the largest size_t, for text that is not there. Stopping here reports a
    // missing rule plainly, with the whole element, and not as a puzzling comparison of positions.
    ASSERT_NE(denial, std::string::npos) << text;
    // The four comparisons form a chain: opening tag, rule, direction, closing tag, cost. They fix
    // the order without fixing the spacing, which this test leaves open.
    EXPECT_LT(open, denial);
    EXPECT_LT(denial, direction);
    EXPECT_LT(direction, shut);
    EXPECT_LT(shut, cost);
}
