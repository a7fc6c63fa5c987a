// sdfdump: loads a scenario or saved game headless and prints its parse
// errors and a text dump of the model, for tests and scenario authors.
//
//   sdfdump [-O workspace-folder] [-L output-folder] [-e] file.sdf
//
// Layout files are looked up in the working folder, the workspace list in
// the -O folder (the working folder by default), as the game does.
// "ParseErrors.txt" goes into the -L folder (the working folder by
// default); its lines are printed first, each error with the number of
// the file's line the reader stood in ("line N: ", or the first line that
// names the error's token when the error came after the reading), then the
// warnings, then the dump.  With -e only the errors and warnings are
// printed.  A warning is no parse error: it names a text value that runs on
// into a key of the file (a missing ":end" makes the text swallow the keys
// behind it, with no error at all), with both lines.  An unknown hardware,
// OS or software name is followed by the catalogue file that lists the
// valid names.  Exit code 0 when the file loaded without parse errors, 1
// with errors, 2 for a bad command line.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <strings.h>

#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "platform/game_rand.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_dump.h"
#include "scenario/scenario_loader.h"
#include "scenario/text_reader.h"
#include "shell/paths.h"
#include "triggers/triggers.h"

static int Usage()
{
    fprintf(stderr, "usage: sdfdump [-O workspace-folder] [-L output-folder] [-e] file.sdf\n");
    return 2;
}

namespace {

struct ListedError {
    int32_t line;   // 0: after the reading
    std::string message, token;
    bool hasToken;
};
std::vector<ListedError> listedErrors;

void NoteError(const char *message, const char *token)
{
    listedErrors.push_back({ScenarioReadingLine(), message ? message : "", token ? token : "", token != nullptr});
}

struct Token {
    std::string text;
    int32_t line;
    bool firstOnLine;
};

// The file's tokens as the game reads them, with their lines.
std::vector<Token> ReadTokens(const std::string &text)
{
    std::vector<Token> tokens;
    static TextReader reader;
    TextReaderInit(&reader, text.c_str(), (int32_t)text.size());
    char token[TEXT_TOKEN_SIZE];
    int32_t line = 1, counted = 0, lastLine = 0;
    while (NextToken(&reader, token) >= 0) {
        for (; counted < reader.lineStart && counted < (int32_t)text.size(); counted++)
            if (text[(size_t)counted] == '\n')
                line++;
        tokens.push_back({token, line, line != lastLine});
        lastLine = line;
    }
    return tokens;
}

bool IsKey(const std::string &t) { return t.size() > 1 && t.back() == ':' && t[0] != ':'; }
bool IsEnd(const std::string &t) { return strcasecmp(t.c_str(), ":end") == 0; }

std::string Lower(std::string t)
{
    for (char &c : t)
        c = (char)tolower((unsigned char)c);
    return t;
}

// A value of words that meets a key before its ":end": the key is one the
// file uses as a key elsewhere (right after an ":end"), or stands first on
// its line.  Block keys (whose value starts with a key) are not values.
std::vector<std::string> RunOnWarnings(const std::vector<Token> &tokens)
{
    std::set<std::string> keysInUse;
    for (size_t i = 1; i < tokens.size(); i++)
        if (IsEnd(tokens[i - 1].text) && IsKey(tokens[i].text))
            keysInUse.insert(Lower(tokens[i].text));
    std::vector<std::string> warnings;
    for (size_t i = 0; i + 1 < tokens.size(); i++) {
        if (!IsKey(tokens[i].text) || IsKey(tokens[i + 1].text) || IsEnd(tokens[i + 1].text))
            continue;
        size_t j = i + 1;
        while (j < tokens.size() && !IsEnd(tokens[j].text) && !IsKey(tokens[j].text))
            j++;
        if (j >= tokens.size() || IsEnd(tokens[j].text))
            continue;
        const Token &key = tokens[j];
        if (!keysInUse.count(Lower(key.text)) && !key.firstOnLine)
            continue;
        char line[1024];
        snprintf(line, sizeof line,
                 "warning: line %d: the text of %s runs on into the key %s (line %d): a missing :end?",
                 (int)tokens[i].line, tokens[i].text.c_str(), key.text.c_str(), (int)key.line);
        warnings.push_back(line);
        i = j - 1;
    }
    return warnings;
}

// The first line of the file that holds the word.
int32_t FirstLineNaming(const std::string &text, const std::string &word)
{
    if (word.empty())
        return 0;
    size_t at = text.find(word);
    if (at == std::string::npos)
        return 0;
    int32_t line = 1;
    for (size_t i = 0; i < at; i++)
        if (text[i] == '\n')
            line++;
    return line;
}

// The catalogue that lists the valid names an error's message asks for.
const char *CatalogueFor(const std::string &message)
{
    std::string m = Lower(message);
    bool unknown = m.find("unknown") != std::string::npos || m.find("invalid") != std::string::npos ||
                   m.find("no hardware") != std::string::npos;
    if (!unknown)
        return nullptr;
    if (m.find("software type") != std::string::npos)
        return "service_types.tsv";
    if (m.find("hardware") != std::string::npos)
        return "hardware.tsv";
    if (m.find("software") != std::string::npos)
        return "software.tsv";
    if (m.find(" os") != std::string::npos || m.find("operating system") != std::string::npos)
        return "operating_systems.tsv";
    return nullptr;
}

std::string ReadText(const char *path)
{
    std::string text;
    FILE *f = fopen(path, "rb");
    if (!f)
        return text;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    const char *file = nullptr;
    const char *workspaceDir = "";
    const char *outputDir = "";
    bool errorsOnly = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-O") == 0 && i + 1 < argc)
            workspaceDir = argv[++i];
        else if (strcmp(argv[i], "-L") == 0 && i + 1 < argc)
            outputDir = argv[++i];
        else if (strcmp(argv[i], "-e") == 0)
            errorsOnly = true;
        else if (argv[i][0] == '-' || file)
            return Usage();
        else
            file = argv[i];
    }
    if (!file)
        return Usage();

    memInit(10);
    textStrInit();
    SetWorkspaceDir(workspaceDir);
    SetOutputDir(outputDir);
    EnterpriseInit();
    TriggerSystemInit("", workspaceDir, 1, "", 0);
    // A fixed seed: the same file always gives the same dump.
    ovSrand(1);

    // The list of this load only: a list an earlier run left behind is
    // removed first, and read back only when this load wrote one.
    char path[1024];
    OutputFilePath(path, sizeof path, "ParseErrors.txt");
    remove(path);
    bool listed = false;
    ParseErrorListWatch(&listed);
    ParseErrorListHook(NoteError);
    LoadScenarioFile(file);
    PostProcessScenario();
    ParseErrorListHook(nullptr);
    ParseErrorListWatch(nullptr);
    std::string text = ReadText(file);
    FILE *errors = listed ? fopen(path, "r") : nullptr;
    if (errors) {
        // The list's first line, then its errors with their lines.
        char line[4096];
        if (fgets(line, sizeof line, errors))
            fputs(line, stdout);
        fclose(errors);
        for (const ListedError &e : listedErrors) {
            int32_t at = e.line ? e.line : (e.hasToken ? FirstLineNaming(text, e.token) : 0);
            if (at > 0)
                printf("line %d: ", (int)at);
            if (e.hasToken)
                printf("%s:[%s]\n", e.message.c_str(), e.token.c_str());
            else
                printf("%s\n", e.message.c_str());
            if (const char *catalogue = CatalogueFor(e.message))
                printf("  (the valid names are listed in %s/%s)\n", OV_CATALOGUE_DIR, catalogue);
        }
    }
    for (const std::string &warning : RunOnWarnings(ReadTokens(text)))
        printf("%s\n", warning.c_str());
    if (!errorsOnly)
        DumpScenario(stdout);
    return parseErrorCount == 0 ? 0 : 1;
}
