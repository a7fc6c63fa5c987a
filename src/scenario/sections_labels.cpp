// The user groups of discretionary access control ("DACGROUPS:") and the
// secrecy and integrity labels ("SECRECY:", "INTEGRITY:").
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "model/clearance.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

int BackgroundCheckFromText(const char *text)
{
    if (TextEqualsNoCase(text, "None"))
        return 0;
    if (TextEqualsNoCase(text, "Low"))
        return 1;
    if (TextEqualsNoCase(text, "Medium"))
        return 2;
    return 3;
}

bool IsRightsWord(const char *text)
{
    if (!text || strlen(text) != 4)
        return false;
    for (int i = 0; i < 4; i++)
        if (text[i] != 'N' && text[i] != 'X' && text[i] != 'Y')
            return false;
    return true;
}

int ReadDACGroups(TextReader *r)
{
    char name[VALUE_TEXT_SIZE] = "", description[VALUE_TEXT_SIZE] = "", domain[VALUE_TEXT_SIZE] = "";
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        if (TextEqualsNoCase(sdfToken, "Group:")) {
            if (!ReadTextValue(name, r, sdfToken, 1))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "Description:")) {
            if (!ReadTextValue(description, r, sdfToken, 1))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "Domain:")) {
            if (!ReadTextValue(domain, r, sdfToken, 1))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "InitialBackGroundCheck:")) {
            char level[VALUE_TEXT_SIZE];
            if (!ReadTextValue(level, r, sdfToken, 1))
                return -1;
            // A name already in use (PUBLIC among them) changes that group.
            Group *group = nullptr;
            int existing = GroupFind(name);
            if (existing >= 0)
                group = GroupGetById(existing);
            if (!group)
                group = GroupCreate();
            if (existing < 0 || !TextEqualsNoCase(name, "PUBLIC"))
                CopyText(group->name, sizeof group->name, name);
            CopyText(group->Description, sizeof group->Description, description);
            CopyText(group->Domain, sizeof group->Domain, domain);
            group->InitialBackGroundCheck = BackgroundCheckFromText(level);
            description[0] = '\0';
            domain[0] = '\0';
            debugPrint("Creating DAC Group: %s (%d)\n", group->name, GroupGetId(group));
        } else if (!SkipValue(r)) {
            return -1;
        }
    }
    return 0;
}

// SECRECY: and INTEGRITY: share their keys but for the two value names and
// the way an unknown key is passed over.
static int ReadClearance(TextReader *r, int type)
{
    Clearance *label = ClearanceCreate(type);
    int id = ClearanceGetId(label);
    bool secrecy = type == CLEARANCE_SECRECY;
    char name[VALUE_TEXT_SIZE] = "", description[VALUE_TEXT_SIZE] = "";
    int32_t level = 0, value = 0, valueChange = 0, attacker = 0, attackerChange = 0;
    int check = label->InitialBackGroundCheck;
    IDSet *categories = IDSetCreate(1);
    int result = 0;
    if (!NextKey(r))
        result = -1;
    while (result == 0 && !TokenIsEnd(sdfToken)) {
        int32_t *intOut = nullptr;
        if (TextEqualsNoCase(sdfToken, "level:"))
            intOut = &level;
        else if (TextEqualsNoCase(sdfToken, secrecy ? "SecrecyValue:" : "IntegrityValue:"))
            intOut = &value;
        else if (TextEqualsNoCase(sdfToken, secrecy ? "SecrecyValueChange:" : "IntegrityValueChange:"))
            intOut = &valueChange;
        else if (TextEqualsNoCase(sdfToken, "AttackerValue:"))
            intOut = &attacker;
        else if (TextEqualsNoCase(sdfToken, "AttackerValueChange:"))
            intOut = &attackerChange;
        if (intOut) {
            if (!ReadIntValue(intOut, r, sdfToken))
                result = -1;
        } else if (TextEqualsNoCase(sdfToken, "name:")) {
            if (!ReadTextValue(name, r, sdfToken, 1))
                result = -1;
        } else if (TextEqualsNoCase(sdfToken, "Description:")) {
            if (!ReadTextValue(description, r, sdfToken, 1))
                result = -1;
        } else if (TextEqualsNoCase(sdfToken, "category:")) {
            char c;
            if (!ReadCharValue(&c, r, sdfToken))
                result = -1;
            else
                IDSetAdd(categories, (unsigned char)c);
        } else if (TextEqualsNoCase(sdfToken, "InitialBackGroundCheck:")) {
            char word[VALUE_WORD_SIZE];
            if (!ReadStrValue(word, r, sdfToken))
                result = -1;
            else
                check = BackgroundCheckFromText(word);
        } else if (!secrecy && TextEqualsNoCase(sdfToken, "tagname:")) {
            char word[VALUE_WORD_SIZE];
            if (!ReadStrValue(word, r, sdfToken))
                result = -1;
        } else if (secrecy) {
            ReportCounted("Secrecy Loader: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                result = -1;
        } else {
            // Only the key is passed over: the words of its value are read
            // as keys in turn and its ":end" closes the section.
            ReportCounted("Integrity Loader: Unmatched Token\n", sdfToken);
            if (!NextKey(r))
                result = -1;
        }
    }
    if (result == 0) {
        label = ClearanceGetById(id);
        CopyText(label->Name, sizeof label->Name, name);
        CopyText(label->Description, sizeof label->Description, description);
        label->Level = level;
        label->InitialBackGroundCheck = check;
        if (secrecy) {
            label->SecrecyValue = value;
            label->SecrecyValueChange = valueChange;
        } else {
            label->IntegrityValue = value;
            label->IntegrityValueChange = valueChange;
        }
        label->AttackerValue = attacker;
        label->AttackerValueChange = attackerChange;
        for (int i = 0; i < IDSetSize(categories); i++)
            IDSetAdd(label->categories, IDSetGet(categories, i));
        debugPrint(secrecy ? "Creating Secrecy Clearance: %s (%d) \n" : "Creating Integrity Clearance: %s (%d) \n",
                   label->Name, id);
    }
    IDSetDestroy(categories);
    return result;
}

int ReadSecrecyClearance(TextReader *r) { return ReadClearance(r, CLEARANCE_SECRECY); }
int ReadIntegrityClearance(TextReader *r) { return ReadClearance(r, CLEARANCE_INTEGRITY); }
