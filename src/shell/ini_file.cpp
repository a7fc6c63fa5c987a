// The configuration file.
#include "shell/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/debug.h"
#include "platform/plat_file.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "shell/command_line.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"

bool musicStreamingEnabled = true;
bool infoPopUpsEnabled = false;

// Applies one keyword's value; false for a keyword outside the table.
static bool KnownKeyword(const char *key)
{
    // This list must match the keywords in ApplySetting. One handled only there would end the
    // reading before it took effect; one listed only here would be read and then ignored.
    return TextEqualsNoCase(key, "Sound:") || TextEqualsNoCase(key, "GameLog:") ||
           TextEqualsNoCase(key, "InfoPopUps:") || TextEqualsNoCase(key, "UserInterface:") ||
           TextEqualsNoCase(key, "Movies:");
}

static void ApplySetting(const char *key, const char *value)
{
    if (TextEqualsNoCase(key, "Sound:")) {
        if (TextEqualsNoCase(value, "NOSTREAMING"))
            musicStreamingEnabled = false;
        else if (TextEqualsNoCase(value, "NOSOUND"))
            soundEnabled = false;
    } else if (TextEqualsNoCase(key, "GameLog:")) {
        if (TextEqualsNoCase(value, "NOLOG"))
            gameLogEnabled = false;
    } else if (TextEqualsNoCase(key, "InfoPopUps:")) {
        if (TextEqualsNoCase(value, "YESINFOPOPUPS"))
            infoPopUpsEnabled = true;
    } else if (TextEqualsNoCase(key, "UserInterface:")) {
        if (TextEqualsNoCase(value, "NOUI"))
            uiEnabled = false;
    } else if (TextEqualsNoCase(key, "Movies:")) {
        // YESMOVIES counts only when interactiveMode is already set at this moment, so that flag
        // has to be settled before the file is read.
        if (TextEqualsNoCase(value, "NOMOVIES"))
            noMoviesFlag = true;
        else if (TextEqualsNoCase(value, "YESMOVIES") && interactiveMode)
            noMoviesFlag = false;
    }
}

void ReadIniFile()
{
    FILE *f = PlatFileOpen("inifile.txt", "rb");
    if (!f) {
        // errno is handed over first, because the debug output that follows could overwrite it.
        FatalErrorCause(errno);
        debugPrint("No inifile.txt found.\n");
        FatalError("0", "dedirevir", 2324);
    }
    std::vector<char> text;
    char chunk[4096];
    size_t got;
    // The size limit plus one last chunk still fits the int32_t length given to the reader.
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() < 0x7fff0000u)
        text.insert(text.end(), chunk, chunk + got);
    fclose(f);
    if (text.empty())
        return;

    static TextReader reader;
    TextReaderInit(&reader, text.data(), (int32_t)text.size());
    char token[TEXT_TOKEN_SIZE];
    if (NextToken(&reader, token) < 0)
        return;
    while (KnownKeyword(token)) {
        char key[TEXT_TOKEN_SIZE];
        // The key is copied because the next call also gets token and leaves the following keyword
        // in it, which the loop condition then tests.
        snprintf(key, sizeof key, "%s", token);
        char value[VALUE_TEXT_SIZE];
        value[0] = '\0';
        int got = ReadTextValueQuiet(value, &reader, token);
        if (got == 0 || got == -2) {
            // The parse-error list belongs to the scenario: this goes to stderr.
            fprintf(stderr, "inifile.txt: the value of %s is longer than %d characters; the key is skipped\n", key,
                    VALUE_TEXT_SIZE - 1);
        } else {
            ApplySetting(key, value);
        }
        // Checked after ApplySetting, so a value that ends the file still takes effect, unless it
        // was the over-long case -2.
        if (got < 0)
            break;
    }
}
