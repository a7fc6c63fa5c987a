// Small helpers every section handler shares: stepping to the next key,
// skipping a value, and the two kinds of parse-error lines.
#pragma once

struct TextReader;

// The next token into sdfToken; false at the end of the text.
bool NextKey(TextReader *r);
// With a key current: skips the tokens of its value up to ":end" and reads
// the token after it; false at the end of the text.
bool SkipValue(TextReader *r);
// A listed and counted error (adds 1 to parseErrorCount).
void ReportCounted(const char *message, const char *token = nullptr);
// A mistake the load cannot go on after: a counted line naming where it
// is (section and key) with the value, then the fatal error with its own
// text, so the author finds the cause in the parse-error list.
// Set by ScenarioFatal before it ends the program.
extern bool scenarioFatalNamed;
[[noreturn]] void ScenarioFatal(const char *where, const char *value, const char *text, const char *file, int line);
// A listed error of a name that matches nothing; counted like every listed
// line, so that a load with any listed line is not a clean one.
void ReportListed(const char *message, const char *token = nullptr);
// "true" without regard to case.
bool IsTrueText(const char *text);
// "False" or "No" without regard to case.
bool IsFalseOrNoText(const char *text);
// Copies text into out (size bytes), cut to fit and terminated.
void CopyText(char *out, unsigned size, const char *text);
