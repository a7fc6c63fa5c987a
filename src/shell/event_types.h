// The element each event type writes into the event log, and the names of
// the log's elements, which the writer writes and the replay reads back.
#pragma once
#include <cstdio>

// Keeps one list that ties an id to each element name of the event log, and declares the function
// that writes one log record as such an element. The list is a macro that takes another macro and
// applies it to each id and name pair; expanded here it gives the enum, whose values index the
// name table. To write an entry, a caller fills a LogElementContext with what surrounds the event,
// such as the time text and the cash, and passes it to WriteLogElement with the record and an open
// stream. The record type is only declared, which is enough for passing pointers; code that reads
// its fields needs the full definition.
struct LogEvent;

// LOG_ELEMENT(id, name): every element name of the log, once.  The ids are
// EL_<id>; the names are the table logElementNames (event_types.cpp).
#define LOG_ELEMENT_NAMES(LOG_ELEMENT)                                                                              \
    /* the root, the entries and their time stamps */                                                               \
    LOG_ELEMENT(EVENT_LOG, "OstravelleeventLog")                                                                    \
    LOG_ELEMENT(DTIME_GAME, "dtimeGame")                                                                            \
    LOG_ELEMENT(DTIME_REAL, "dtimeReal")                                                                            \
    LOG_ELEMENT(COMPONENT_EVENT, "componentEvent")                                                                  \
    LOG_ELEMENT(ZONE_EVENT, "zoneEvent")                                                                            \
    LOG_ELEMENT(USER_EVENT, "userEvent")                                                                            \
    LOG_ELEMENT(GAME_EVENT, "gameEvent")                                                                            \
    LOG_ELEMENT(ASSET_EVENT, "assetEvent")                                                                          \
    LOG_ELEMENT(SUMMARY_EVENT, "summaryEvent")                                                                      \
    LOG_ELEMENT(WARNING, "warning")                                                                                 \
    LOG_ELEMENT(UI_EVENT, "uiEvent")                                                                                \
    LOG_ELEMENT(ASSET_ATTACKED, "assetAttacked")                                                                    \
    LOG_ELEMENT(GOAL_FAILURE, "goalFailure")                                                                        \
    LOG_ELEMENT(PLAYER_RESPONSE, "playerResponse")                                                                  \
    LOG_ELEMENT(TRIGGER, "trigger")                                                                                 \
    LOG_ELEMENT(TRIGGER_ERASE, "triggerErase")                                                                      \
    /* in many entries */                                                                                           \
    LOG_ELEMENT(NAME, "name")                                                                                       \
    LOG_ELEMENT(COST, "cost")                                                                                       \
    LOG_ELEMENT(CASH, "cash")                                                                                       \
    LOG_ELEMENT(COMPUTER_NAME, "computerName")                                                                      \
    LOG_ELEMENT(USER, "user")                                                                                       \
    LOG_ELEMENT(GROUP, "group")                                                                                     \
    LOG_ELEMENT(CLEARANCE, "clearance")                                                                             \
    LOG_ELEMENT(POSITION, "position")                                                                               \
    LOG_ELEMENT(REASON, "reason")                                                                                   \
    LOG_ELEMENT(ATTACK_TYPE, "attackType")                                                                          \
    /* an attack that succeeded */                                                                                  \
    LOG_ELEMENT(MOTIVE_TYPE, "motiveType")                                                                          \
    LOG_ELEMENT(MOTIVE, "motive")                                                                                   \
    LOG_ELEMENT(ATTACK_INDEX, "attackIndex")                                                                        \
    LOG_ELEMENT(ATTACKER, "attacker")                                                                               \
    LOG_ELEMENT(ROUTE, "route")                                                                                     \
    /* summaries */                                                                                                 \
    LOG_ELEMENT(SALARIES, "salaries")                                                                               \
    LOG_ELEMENT(BONUS, "bonus")                                                                                     \
    LOG_ELEMENT(BUDGET, "budget")                                                                                   \
    LOG_ELEMENT(LOAN, "loan")                                                                                       \
    /* users */                                                                                                     \
    LOG_ELEMENT(FIRE, "fire")                                                                                       \
    LOG_ELEMENT(HIRE, "hire")                                                                                       \
    LOG_ELEMENT(SALARY, "salary")                                                                                   \
    LOG_ELEMENT(TRAIN, "train")                                                                                     \
    LOG_ELEMENT(LEVEL, "level")                                                                                     \
    LOG_ELEMENT(ASSIGN, "assign")                                                                                   \
    LOG_ELEMENT(ZONE_ACCESS, "zoneAccess")                                                                          \
    LOG_ELEMENT(ZONE_NAME, "zoneName")                                                                              \
    LOG_ELEMENT(RESULT, "result")                                                                                   \
    LOG_ELEMENT(NEW_MODE, "newMode")                                                                                \
    LOG_ELEMENT(ANIM_MODE, "animMode")                                                                              \
    LOG_ELEMENT(BACKGROUND_CHECK, "backgroundCheck")                                                                \
    LOG_ELEMENT(OLD_CHECK, "oldCheck")                                                                              \
    LOG_ELEMENT(NEW_CHECK, "newCheck")                                                                              \
    /* assets and goals */                                                                                          \
    LOG_ELEMENT(MOVE_TYPE, "moveType")                                                                              \
    LOG_ELEMENT(USER_LIST, "userList")                                                                              \
    LOG_ELEMENT(FAILED_SOFTWARE, "failedSoftware")                                                                  \
    /* the game */                                                                                                  \
    LOG_ELEMENT(START, "start")                                                                                     \
    LOG_ELEMENT(CREATES, "creates")                                                                                 \
    LOG_ELEMENT(DEVICE_NAME, "deviceName")                                                                          \
    LOG_ELEMENT(SAVE_FILE, "saveFile")                                                                              \
    LOG_ELEMENT(PAUSE, "pause")                                                                                     \
    LOG_ELEMENT(RESUME, "resume")                                                                                   \
    LOG_ELEMENT(LOAD_FILE, "loadFile")                                                                              \
    LOG_ELEMENT(END, "end")                                                                                         \
    LOG_ELEMENT(LOG_TRIGGER, "logTrigger")                                                                          \
    LOG_ELEMENT(MESSAGE, "message")                                                                                 \
    LOG_ELEMENT(CONDITIONS, "conditions")                                                                           \
    LOG_ELEMENT(TRIGGER_TYPE, "triggerType")                                                                        \
    LOG_ELEMENT(TIMES_GONE_OFF, "timesGoneOff")                                                                     \
    /* warnings */                                                                                                  \
    LOG_ELEMENT(OFF_NETWORKS, "offNetworks")                                                                        \
    LOG_ELEMENT(MALWARE, "malware")                                                                                 \
    LOG_ELEMENT(CAUSE, "cause")                                                                                     \
    LOG_ELEMENT(HARD_DRIVE_PROBLEM, "hardDriveProblem")                                                             \
    LOG_ELEMENT(HW_STOLEN, "hwStolen")                                                                              \
    LOG_ELEMENT(INTRUDER, "intruder")                                                                               \
    LOG_ELEMENT(ATTEMPTED_VICTIM, "attemptedVictim")                                                                \
    /* the interface and the player's answers */                                                                    \
    LOG_ELEMENT(TAB, "tab")                                                                                         \
    LOG_ELEMENT(DISCOVER, "discover")                                                                               \
    LOG_ELEMENT(TRIGGER_NAME, "triggerName")                                                                        \
    LOG_ELEMENT(ANSWER_MULT, "answerMult")                                                                          \
    LOG_ELEMENT(ANSWER, "answer")                                                                                   \
    LOG_ELEMENT(PREVIOUS_ANSWER, "previousAnswer")                                                                  \
    LOG_ELEMENT(QUESTION_TYPE, "questionType")                                                                      \
    /* zones and components: settings, accounts, profiles, access */                                               \
    LOG_ELEMENT(SETTING, "setting")                                                                                 \
    LOG_ELEMENT(DEFAULT_PROC, "defaultProc")                                                                        \
    LOG_ELEMENT(CONFIG_SETTING, "configSetting")                                                                    \
    LOG_ELEMENT(PROC_SETTING, "procSetting")                                                                        \
    LOG_ELEMENT(FIELD, "field")                                                                                     \
    LOG_ELEMENT(VALUE, "value")                                                                                     \
    LOG_ELEMENT(NEW_PROTECTION, "newProtection")                                                                    \
    LOG_ELEMENT(ACCESS_ADD, "accessAdd")                                                                            \
    LOG_ELEMENT(ACCESS_REMOVE, "accessRemove")                                                                      \
    LOG_ELEMENT(ACCOUNT_ADD, "accountAdd")                                                                          \
    LOG_ELEMENT(ACCOUNT_REMOVE, "accountRemove")                                                                    \
    LOG_ELEMENT(PROFILE_ADD, "profileAdd")                                                                          \
    LOG_ELEMENT(PROFILE_REMOVE, "profileRemove")                                                                    \
    LOG_ELEMENT(AUTH_SERVER_ADD, "authServerAdd")                                                                   \
    LOG_ELEMENT(AUTH_SERVER_REMOVE, "authServerRemove")                                                             \
    /* components: purchases, moves, software, networks */                                                          \
    LOG_ELEMENT(BUY, "buy")                                                                                         \
    LOG_ELEMENT(CATALOG_NAME, "catalogName")                                                                        \
    LOG_ELEMENT(SELL, "sell")                                                                                       \
    LOG_ELEMENT(MOVE, "move")                                                                                       \
    LOG_ELEMENT(NEW_NAME, "newName")                                                                                \
    LOG_ELEMENT(SOFTWARE_ADD, "softwareAdd")                                                                        \
    LOG_ELEMENT(SOFTWARE_REMOVE, "softwareRemove")                                                                  \
    LOG_ELEMENT(NETWORK_CONNECT, "networkConnect")                                                                  \
    LOG_ELEMENT(NETWORK_DISCONNECT, "networkDisconnect")                                                            \
    LOG_ELEMENT(APP_FILTER, "appFilter")                                                                            \
    LOG_ELEMENT(SCAN, "scan")                                                                                       \
    LOG_ELEMENT(REIMAGE, "reimage")                                                                                 \
    LOG_ELEMENT(REPLACE_DRIVE, "replace_drive")                                                                     \
    LOG_ELEMENT(DOS_UNDO, "dosUndo")                                                                                \
    /* labels */                                                                                                    \
    LOG_ELEMENT(NETWORK_LABEL, "networkLabel")                                                                      \
    LOG_ELEMENT(ML_NETWORK_LABEL, "mlNetworkLabel")                                                                 \
    LOG_ELEMENT(NETWORK, "network")                                                                                 \
    LOG_ELEMENT(LABEL, "label")                                                                                     \
    LOG_ELEMENT(OTHER_LABEL, "otherLabel")                                                                          \
    LOG_ELEMENT(MIN, "min")                                                                                         \
    LOG_ELEMENT(MAX, "max")                                                                                         \
    LOG_ELEMENT(ALLOC, "alloc")                                                                                     \
    LOG_ELEMENT(SECRECY_RANGE, "secrecyRange")                                                                      \
    LOG_ELEMENT(INTEGRITY_RANGE, "integrityRange")                                                                  \
    /* access lists */                                                                                              \
    LOG_ELEMENT(ASSET_ACL, "assetACL")                                                                              \
    LOG_ELEMENT(ASSET_NAME, "assetName")                                                                            \
    LOG_ELEMENT(ADD_DENIED_USER, "addDeniedUser")                                                                   \
    LOG_ELEMENT(REMOVE_DENIED_USER, "removeDeniedUser")                                                             \
    LOG_ELEMENT(ADD_DENIED_GROUP, "addDeniedGroup")                                                                 \
    LOG_ELEMENT(REMOVE_DENIED_GROUP, "removeDeniedGroup")                                                           \
    LOG_ELEMENT(REMOVE_USER, "removeUser")                                                                          \
    LOG_ELEMENT(REMOVE_GROUP, "removeGroup")                                                                        \
    LOG_ELEMENT(ADD_DONT_CARE_USER, "addDontCareUser")                                                              \
    LOG_ELEMENT(REMOVE_DONT_CARE_USER, "removeDontCareUser")                                                        \
    LOG_ELEMENT(CHANGE_USER_MASK, "changeUserMask")                                                                 \
    LOG_ELEMENT(CHANGE_GROUP_MASK, "changeGroupMask")                                                               \
    LOG_ELEMENT(USER_NAME, "userName")                                                                              \
    LOG_ELEMENT(GROUP_NAME, "groupName")                                                                            \
    LOG_ELEMENT(MODE, "mode")                                                                                       \
    /* VPN, link encryptors and ID devices */                                                                       \
    LOG_ELEMENT(CONNECTION_PROFILE, "connectionProfile")                                                            \
    LOG_ELEMENT(NETWORK_NAME, "networkName")                                                                        \
    LOG_ELEMENT(COMPONENT_NAME, "componentName")                                                                    \
    LOG_ELEMENT(PROTECTION, "protection")                                                                           \
    LOG_ELEMENT(DOMAIN_NAME, "domainName")                                                                          \
    LOG_ELEMENT(REMOTE_HOST, "remoteHost")                                                                          \
    LOG_ELEMENT(KEY_ID, "keyId")                                                                                    \
    LOG_ELEMENT(POLICY_ID, "policyId")                                                                              \
    LOG_ELEMENT(CLEAR, "clear")                                                                                     \
    LOG_ELEMENT(PROTECTED_NETWORK, "protectedNetwork")                                                              \
    LOG_ELEMENT(VPN_MEASURED_BOOT, "vpnMeasuredBoot")                                                               \
    LOG_ELEMENT(VPN_ROOT, "vpnRoot")                                                                                \
    LOG_ELEMENT(VPN_ROOT_CLEAR, "vpnRootClear")                                                                     \
    LOG_ELEMENT(KEY_TYPE, "keyType")                                                                                \
    LOG_ELEMENT(MY_CA, "myCA")                                                                                      \
    LOG_ELEMENT(KEY, "key")                                                                                         \
    LOG_ELEMENT(ENCRYPT_LINK, "encryptLink")                                                                        \
    LOG_ELEMENT(ID_DEVICE_DB, "idDeviceDB")                                                                         \
    LOG_ELEMENT(ADD_DB, "addDB")                                                                                    \
    LOG_ELEMENT(REMOVE_DB, "removeDB")                                                                              \
    LOG_ELEMENT(SIGN_CERT, "signCert")                                                                              \
    /* e-mail, SSL and certificates */                                                                              \
    LOG_ELEMENT(EMAIL_EVENT, "emailEvent")                                                                          \
    LOG_ELEMENT(MEASURED_BOOT, "measuredBoot")                                                                      \
    LOG_ELEMENT(INDEX, "index")                                                                                     \
    LOG_ELEMENT(PKI_ROOT, "pkiRoot")                                                                                \
    LOG_ELEMENT(ADD_ROOT, "addRoot")                                                                                \
    LOG_ELEMENT(ROOT_CLEAR, "rootClear") /* read only: no event writes it */                                        \
    LOG_ELEMENT(USE_CARD, "useCard")                                                                                \
    LOG_ELEMENT(SIGN, "sign")                                                                                       \
    LOG_ELEMENT(SELF_OK, "selfOk")                                                                                  \
    LOG_ELEMENT(ENCRYPT, "encrypt")                                                                                 \
    LOG_ELEMENT(CRL, "crl")                                                                                         \
    LOG_ELEMENT(ADD_SIGN, "addSign")                                                                                \
    LOG_ELEMENT(ADD_SELF_OK, "addSelfOk")                                                                           \
    LOG_ELEMENT(ADD_ENCRYPT, "addEncrypt")                                                                          \
    LOG_ELEMENT(ADD_CRL, "addCrl")                                                                                  \
    LOG_ELEMENT(SSL_CLIENT_EVENT, "sslClientEvent")                                                                 \
    LOG_ELEMENT(SSL_SERVER_EVENT, "sslServerEvent")                                                                 \
    LOG_ELEMENT(SOFTWARE_TYPE, "softwareType")                                                                      \
    LOG_ELEMENT(PROMISC_ROOTS, "promiscRoots")                                                                      \
    LOG_ELEMENT(GOAL, "goal")                                                                                       \
    LOG_ELEMENT(ADD_GOAL, "addGoal")                                                                                \
    LOG_ELEMENT(PROXY_FOR, "proxyFor")                                                                              \
    LOG_ELEMENT(USE_SSL, "useSSL")                                                                                  \
    LOG_ELEMENT(REQUIRE_TLS, "requireTLS")                                                                          \
    LOG_ELEMENT(USER_AUTHENTICATION, "userAuthentication")                                                          \
    LOG_ELEMENT(POLICY, "policy")                                                                                   \
    LOG_ELEMENT(ADD_SSL_ASSET, "addSSLAsset")                                                                       \
    LOG_ELEMENT(ADD_SSL_PROFILE, "addSSLProfile")                                                                   \
    LOG_ELEMENT(PKI_CERT, "pkiCert")                                                                                \
    LOG_ELEMENT(CA_NAME, "caName")                                                                                  \
    LOG_ELEMENT(TYPE, "type")                                                                                       \
    LOG_ELEMENT(SERIAL_NUM, "serialNum")

// The values are positions in the list: EL_EVENT_LOG is 0, EL_DTIME_GAME is 1, and EL_WARNING, the
// tenth entry, is 9. They start at 0 and have no gaps, because no entry sets its own value, and
// that is what lets them serve as array indexes. The enum is unscoped, so its members land in the
// surrounding scope and convert to int without a cast; the EL_ prefix keeps short ids such as MIN,
// MAX, START and INDEX from claiming those plain names. Adding or moving an entry renumbers those
// behind it, so use the ids by name and don't store their numbers.
enum LogElement {
// Turns one pair into one enumerator: the pair DTIME_GAME, "dtimeGame" becomes EL_DTIME_GAME
// followed by a comma. The name parameter goes unused here but has to be accepted, since the list
// passes two arguments to whatever macro it is given. The comma belongs to this macro because the
// list puts no separators between its entries; without it the enumerators would run together and
// fail to compile. An argument next to ## is pasted as it is spelled, so an id that is also
// defined as a macro elsewhere is not expanded before the prefix is joined to it.
#define LOG_ELEMENT_ID(id, name) EL_##id,
    // LOG_ELEMENT_ID is handed over without parentheses, so it travels as a bare name and is
    // expanded only once the list has put arguments behind it. The first results are EL_EVENT_LOG,
    // EL_DTIME_GAME and EL_DTIME_REAL, in list order. The last entry's comma leads on to
    // LOG_ELEMENT_COUNT, which therefore equals the number of entries and grows by itself when one
    // is added; it must stay last and is not an element. Repeating an id in the list stops the
    // build, as an enumerator can't be defined twice, but a string repeated under two different
    // ids compiles without complaint.
    LOG_ELEMENT_NAMES(LOG_ELEMENT_ID)
#undef LOG_ELEMENT_ID
    LOG_ELEMENT_COUNT
};

// The table is indexed by LogElement, so its order must be the order of the list; an entry out of
// place would pair an id with another element's name. The bound ties its length to the enum: a
// definition with more strings than LOG_ELEMENT_COUNT does not compile, while one with fewer
// leaves null pointers at the end. Both the pointers and the characters are const. In C++ a const
// array at namespace scope is private to its source file unless it is declared extern, so the
// defining file has to see this declaration for other files to link to the table.
extern const char *const logElementNames[LOG_ELEMENT_COUNT];

// A plain array read with no range check: element must be one of the listed ids, from 0 to
// LOG_ELEMENT_COUNT - 1. LOG_ELEMENT_COUNT has the same type and would compile, but it lies one
// past the end of the table. EL_REPLACE_DRIVE gives "replace_drive", which shows why a name should
// be looked up and not worked out from its id: most others join their words with capitals instead
// of an underscore. The pointer returned is the table's own, so it must not be freed. To match a
// name read from a log, compare the characters, not the pointers.
inline const char *LogElementName(LogElement element) { return logElementNames[element]; }

// Holds what the writer is given besides the record itself. The struct owns nothing: its pointers
// are borrowed, so the time text and any raw texts must stay alive and unchanged until
// WriteLogElement returns. It has no default values either. A local variable declared without an
// initializer holds garbage in all three fields, and the null that rawTexts may carry has to be
// really set. Initializing with braces is enough for that: with only a time line and a cash amount
// given, the language sets rawTexts to null.
struct LogElementContext {
    // Ready-made markup, not a bare time: the tags, the leading tab and the closing newline are
    // already part of the string, so it must not be escaped again or given another line end. Both
    // stamps share a single line, game time first and real time second. The tags are spelled like
    // the list's entries for DTIME_GAME and DTIME_REAL, so renaming either entry means that the
    // code building this text must produce the same new name, or the log will hold tags the list
    // doesn't know.
    const char *timeLine;        // "\t<dtimeGame>..</dtimeGame>\t<dtimeReal>..</dtimeReal>\n"
    // A copy taken when the context is filled, not a link to the game's balance. If a context is
    // kept for several events, set this again before each one: with 5000 stored here and 200 spent
    // afterwards, the field still says 5000 until it is assigned anew. As a plain number it needs
    // no escaping, unlike the texts.
    double cash;                 // the current cash
    // Needed because escaping changes the characters, and a name looked up in its escaped form may
    // not match. If an ampersand is escaped in the usual XML way, a device called "A&B" stands in
    // the record as "A&amp;B"; searching for that finds no such device, and a device name that
    // isn't found ends the program. Pass the unescaped texts here whenever escaping may have
    // altered a name. Null is fine when the record's texts are the same as the originals, as with
    // names that have no special characters. These texts are for lookups; what goes into the log
    // has to be the escaped form, or the markup could break.
    const char *const *rawTexts; // the texts as the caller gave them (name lookups); null: the record's
};

// Writes the element of the record's type (whose texts are already escaped);
// types and codes that have no element write nothing.  An unlisted code of
// a checked type, a malware name that names no software and a device name
// that names no device are fatal.
void WriteLogElement(FILE *out, const LogEvent *event, const LogElementContext *context);

// Upper-case names of the background-check levels 0..3; "" for any other.
const char *CheckLevelUpperName(int level);
