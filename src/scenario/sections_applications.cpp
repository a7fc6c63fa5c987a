// The APPLICATIONS section: the scenario's own software catalogue.
#include <cstdio>
#include <cstring>

#include "model/enterprise.h"
#include "model/os.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "base/fatal.h"

static int PatchesFromText(const char *text, int current)
{
    if (TextEqualsNoCase(text, "None"))
        return PATCHES_NONE;
    if (TextEqualsNoCase(text, "Few"))
        return PATCHES_FEW;
    if (TextEqualsNoCase(text, "Moderate"))
        return PATCHES_MODERATE;
    if (TextEqualsNoCase(text, "Many"))
        return PATCHES_MANY;
    return current;
}

// A product whose name is already in the catalogue (the "-SSL" twin a
// saved game lists after its server product) adds no row, and is not
// counted as one.
static void AddRow(const SoftwareDefinition *definition)
{
    int before = softwareCount;
    if (SoftwareAdd(definition) && softwareCount > before)
        ScenarioInfo.softwareAdded++;
}

// One "Application:" block; the block keyword is current.
static int ReadApplication(TextReader *r)
{
    char name[VALUE_TEXT_SIZE] = "", description[VALUE_TEXT_SIZE] = "";
    SoftwareDefinition d;
    memset(&d, 0, sizeof d);
    d.Patches = PATCHES_MODERATE;
    d.SoftwareType = INVALID_ID;
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        char text[VALUE_TEXT_SIZE];
        char word[VALUE_WORD_SIZE];
        if (TextEqualsNoCase(sdfToken, "name:")) {
            if (!ReadTextValue(name, r, sdfToken, 1))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "description:")) {
            if (!ReadTextValue(description, r, sdfToken, 1))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "SoftwareType:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
            d.SoftwareType = SoftwareTypeFind(text);
            if (d.SoftwareType == INVALID_ID)
                ReportCounted("Software Loader: unknown software type", text);
        } else if (TextEqualsNoCase(sdfToken, "OS:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
            int os = OSFind(text);
            if (os >= 0 && os < 32)
                d.osMask |= 1u << os;
            else
                ReportCounted("Software Loader: unknown OS", text);
        } else if (TextEqualsNoCase(sdfToken, "Crypto:")) {
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
            d.Crypto = IsTrueText(word);
        } else if (TextEqualsNoCase(sdfToken, "no1TimePW:")) {
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
            d.no1TimePW = IsTrueText(word);
        } else if (TextEqualsNoCase(sdfToken, "Assurance:")) {
            if (!ReadIntValueEx(&d.Assurance, r, sdfToken, false))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "Cost:")) {
            if (!ReadIntValueEx(&d.Cost, r, sdfToken, false))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "Patches:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
            d.Patches = PatchesFromText(text, d.Patches);
        } else {
            ReportCounted("Software Loader: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                return -1;
        }
    }
    if (d.SoftwareType == INVALID_ID)
        return 0;   // listed above; a product of no known type is not added
    d.name = name;
    d.Description = description;
    AddRow(&d);
    if (SoftwareTypeIsServer(d.SoftwareType)) {
        char secureName[VALUE_TEXT_SIZE + 8];
        snprintf(secureName, sizeof secureName, "%s-SSL", name);
        SoftwareDefinition secure = d;
        secure.name = secureName;
        secure.SoftwareType = SoftwareTypeSecureVariant(d.SoftwareType);
        secure.Cost = 0;
        AddRow(&secure);
    }
    if (strcmp(ScenarioInfo.version, "00.00") == 0)
        strcpy(ScenarioInfo.version, "00.01");
    return 0;
}

int ReadApplications(TextReader *r)
{
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        if (!TextEqualsNoCase(sdfToken, "Application:")) {
            ReportCounted("Applications Loader: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                return -1;
            continue;
        }
        if (ReadApplication(r) < 0)
            return -1;
        // The block's ":end" is current.
        if (!NextKey(r))
            return -1;
    }
    SoftwareAddBuiltins();
    return 0;
}
