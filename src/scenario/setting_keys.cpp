// Setting keys of component and zone sections.
#include "scenario/setting_keys.h"

#include <cstdio>
#include <cstring>

#include "model/enterprise.h"
#include "model/policy.h"
#include "scenario/parse_errors.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

// Turns one setting key of a scenario section, plus its value, into marks in the caller's byte
// vector. The two public readers compare the current sdfToken with fixed key tables and hand a
// match to a reader for its kind: boolean, choice, antivirus or dropped. Those fetch the value
// through ReadValue, which moves sdfToken on, then build a policy keyword and set its byte through
// Mark. A key that matches no table is left unread, so sdfToken still holds it for the caller.
static const char *const kProceduralBooleans[] = {
    "HoldsUserAsset:", "ProtectWithACL:", "WriteDownPasswords:", "LockorLogoff:",
    "NoEmailAttachmentExecute:", "NoExternalSoftware:", "EncryptEmail:", "SignEmail:",
    "NoMediaLeaveZone:", "NoWebMail:", "ApplyPatches:", "NoPhysicalModifications:", "UserBackup:",
};

static const char *const kTechnicalBooleans[] = {
    "AdminBackup:", "OffsiteBackup:", "RemoteAuthentication:", "LocalAuthentication:",
    "EnforcePasswordPolicy:", "DetailedLogging:", "MinimalLogging:", "ManagedAntivirus:",
    "UseOneTimePasswordToken:", "UseBiometrics:", "UseSmartCard:", "ScanEmailAttachments:",
    "StripEmailAttachments:", "PasswordComplexity:", "AutomaticLockLogout:", "SelfAdminister:",
    "SelfAdministerMAC:", "UserRunsPrivileged:", "BlockRemovableMedia:", "BlockLocalStorage:",
    "MeasuredBoot:",
};

// Keys that are recognised but have no effect: the value is read and thrown away, so the reader
// moves past it and the key isn't returned as SETTING_NOT_THEIRS.
static const char *const kTechnicalDropped[] = {
    "AcceptPKICerts:", "UseTokenPKICerts:", "UseClientPKICerts:", "VPNClient:",
    "AdministerSoftwareControl:", "UninterruptiblePower:",
};

static const char *const kProceduralDropped[] = {"NoUseOfModems:", "LeaveMachinesOn:"};

// A key whose value is one word of a list: the mark is the key followed by
// the word.
struct ChoiceKey {
    const char *key;
    // The list ends at a nullptr, which ReadChoice relies on to stop, so five slots hold at most
    // four words.
    const char *values[5];
};

static const ChoiceKey kProceduralChoices[] = {
    {"PasswordLength:", {"long", "medium", "short", "none", nullptr}},
    {"PasswordCharacterSet:", {"any", "moderate", "complex", nullptr}},
    {"PasswordChangeFrequency:", {"TWO", "SIX", "TWELVE", "NEVER", nullptr}},
};

static const ChoiceKey kTechnicalChoices[] = {
    {"BrowserSettings:", {"LOOSE", "NORMAL", "STRICT", nullptr}},
    {"EmailSettings:", {"LOOSE", "NORMAL", "STRICT", nullptr}},
    {"UpdatePatches:", {"REGULAR", "AUTOMATIC", "ASRELEASED", nullptr}},
    {"CM:", {"Weak", "Moderate", "Strong", "Strict", nullptr}},
};

// Lowers ASCII letters only; an empty string gives its NUL.
static inline char FirstLower(const char *text)
{
    char c = text[0];
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

template <size_t N>
static bool InList(const char *const (&list)[N], const char *key)
{
    // Asked of every setting key of every component: the first letter
    // tells most names apart without a call.
    char first = FirstLower(key);
    for (size_t i = 0; i < N; i++)
        if (FirstLower(list[i]) == first && TextEqualsNoCase(list[i], key))
            return true;
    return false;
}

// The vector needs POLICY_COUNT bytes, since the row id is the index. A keyword without a row in
// that range changes nothing.
static void Mark(uint8_t *settings, const char *keyword)
{
    int id = PolicyFind(keyword);
    if (id >= 0 && id < POLICY_COUNT)
        settings[id] = 1;
}

static void Unmark(uint8_t *settings, const char *keyword)
{
    int id = PolicyFind(keyword);
    if (id >= 0 && id < POLICY_COUNT)
        settings[id] = 0;
}

// A value that is none of its key's words: listed and counted, nothing marked.
static void BadValue(const char *key, const char *value)
{
    char message[128];
    int n = (int)strlen(key);
    // Cuts the key's final colon from the message: "PasswordLength:" has 15 characters, so 14 are
    // printed. The n > 0 test keeps an empty key from being indexed at -1.
    if (n > 0 && key[n - 1] == ':')
        n--;
    snprintf(message, sizeof message, "Setting Loader: Unknown Value for %.*s", n, key);
    ReportParseError(message, value);
    parseErrorCount++;
}

// Reads the key's value; the key itself is copied into key.
static bool ReadValue(TextReader *r, char *key, char *value)
{
    // The copy must come first, because ReadTextValue is given sdfToken to fill and the key would
    // be lost.
    snprintf(key, TEXT_TOKEN_SIZE, "%s", sdfToken);
    return ReadTextValue(value, r, sdfToken, 1);
}

static int ReadBoolean(TextReader *r, uint8_t *settings)
{
    // Tested before anything is read, so a listed key without a policy row goes back to the caller
    // with sdfToken untouched.
    if (PolicyFind(sdfToken) < 0)
        return SETTING_NOT_THEIRS;
    char key[TEXT_TOKEN_SIZE], value[VALUE_TEXT_SIZE];
    if (!ReadValue(r, key, value))
        return SETTING_FAILED;
    // Only "true", in any letter case, changes the vector; after another value the byte stays as
    // it was.
    if (TextEqualsNoCase(value, "true"))
        Mark(settings, key);
    return SETTING_CONSUMED;
}

static int ReadChoice(TextReader *r, uint8_t *settings, const ChoiceKey *choice)
{
    char key[TEXT_TOKEN_SIZE], value[VALUE_TEXT_SIZE];
    if (!ReadValue(r, key, value))
        return SETTING_FAILED;
    for (int i = 0; choice->values[i]; i++) {
        if (!TextEqualsNoCase(value, choice->values[i]))
            continue;
        const char *word = choice->values[i];
        // "CM: Strict" is accepted but shares the row of Strong, so it marks "CM:Strong".
        if (TextEqualsNoCase(choice->key, "CM:") && TextEqualsNoCase(word, "Strict"))
            word = "Strong";
        char keyword[128];
        // Joins the table's own spellings, not the text's: "passwordlength: LONG" gives
        // "PasswordLength:long".
        snprintf(keyword, sizeof keyword, "%s%s", choice->key, word);
        Mark(settings, keyword);
        return SETTING_CONSUMED;
    }
    BadValue(key, value);
    return SETTING_CONSUMED;
}

// Takes boolean words as well as levels: "true" counts as REGULAR and "false" as NONE. NONE marks
// nothing and is no error, while an unknown word goes to BadValue.
static int ReadAntivirus(TextReader *r, uint8_t *settings)
{
    char key[TEXT_TOKEN_SIZE], value[VALUE_TEXT_SIZE];
    if (!ReadValue(r, key, value))
        return SETTING_FAILED;
    const char *level = value;
    if (TextEqualsNoCase(value, "true"))
        level = "REGULAR";
    else if (TextEqualsNoCase(value, "false"))
        level = "NONE";
    if (TextEqualsNoCase(level, "REGULAR") || TextEqualsNoCase(level, "AUTOMATIC")) {
        // The two levels exclude each other, so both are cleared first and a later key replaces an
        // earlier one: REGULAR, then AUTOMATIC, leaves only AUTOMATIC marked.
        Unmark(settings, "UpdateAntivirus:REGULAR");
        Unmark(settings, "UpdateAntivirus:AUTOMATIC");
        char keyword[128];
        snprintf(keyword, sizeof keyword, "UpdateAntivirus:%.60s", level);
        Mark(settings, keyword);
    } else if (!TextEqualsNoCase(level, "NONE")) {
        BadValue(key, value);
    }
    return SETTING_CONSUMED;
}

static int ReadDropped(TextReader *r)
{
    char key[TEXT_TOKEN_SIZE], value[VALUE_TEXT_SIZE];
    return ReadValue(r, key, value) ? SETTING_CONSUMED : SETTING_FAILED;
}

int ReadProceduralSetting(TextReader *r, uint8_t *settings)
{
    if (InList(kProceduralBooleans, sdfToken))
        return ReadBoolean(r, settings);
    if (TextEqualsNoCase(sdfToken, "UpdateAntivirus:"))
        return ReadAntivirus(r, settings);
    for (const ChoiceKey &choice : kProceduralChoices)
        if (TextEqualsNoCase(sdfToken, choice.key))
            return ReadChoice(r, settings, &choice);
    if (InList(kProceduralDropped, sdfToken))
        return ReadDropped(r);
    return SETTING_NOT_THEIRS;
}

// Works like ReadProceduralSetting with the technical tables. UpdateAntivirus: is taken by both
// readers, so whichever is asked first consumes it.
int ReadTechnicalSetting(TextReader *r, uint8_t *settings)
{
    if (InList(kTechnicalBooleans, sdfToken))
        return ReadBoolean(r, settings);
    if (InList(kTechnicalDropped, sdfToken))
        return ReadDropped(r);
    // The first letters are compared before the full names to save calls, as in InList.
    for (const ChoiceKey &choice : kTechnicalChoices)
        if (FirstLower(choice.key) == FirstLower(sdfToken) && TextEqualsNoCase(sdfToken, choice.key))
            return ReadChoice(r, settings, &choice);
    if (TextEqualsNoCase(sdfToken, "UpdateAntivirus:"))
        return ReadAntivirus(r, settings);
    return SETTING_NOT_THEIRS;
}
