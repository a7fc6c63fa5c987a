/*
 * Exercises TextReader on in-memory texts at three levels: whole lines, tokens within them, and
 * tags with the elements they enclose. Two helpers, Tokens and Children, run a text through a
 * reader to its end and return a list, so most tests are a single comparison. The other tests
 * drive a reader step by step to see return values, buffer contents and counters. The readers are
 * function-level statics, so each use starts with an init or open call that points them at the new
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/text_reader.h"
#include "shell/paths.h"
#include "test_support.h"

namespace {

// Collects tokens until NextToken returns a negative value, so an empty token would still be kept.
std::vector<std::string> Tokens(const std::string &text, bool quoteMode = false)
{
    static TextReader r;
    // The fourth argument makes the reader load the first line at once.
    TextReaderInitEx(&r, text.data(), (int32_t)text.size(), true, quoteMode);
    std::vector<std::string> out;
    char token[TEXT_TOKEN_SIZE];
    while (NextToken(&r, token) >= 0)
        out.push_back(token);
    return out;
}

using List = std::vector<std::string>;

TEST(TextReaderTokens, TextToTokensTable)
{
    // A // comment takes its line end with it: "abc//note" followed by "def" gives "abcdef". The
    // literal "\xE9" "c" is in two pieces because c is a hex digit and would otherwise join the
    // escape. The NUL row passes its length, as a plain literal would stop at "A".
    struct Row {
        const char *name;
        std::string text;
        List tokens;
    } rows[] = {
        {"comment glues the next line's word", "Name: abc//note\ndef\n", {"Name:", "abcdef"}},
        {"comment inside a keyword", "ASSET://x\ny", {"ASSET:y"}},
        {"comment line yields nothing", "// all of it\n  // more\nA B", {"A", "B"}},
        {"comment at the end of the text", "abc//x", {"abc"}},
        {"tab and high byte split words", "a\tb\xE9" "c", {"a", "b", "c"}},
        {"CR LF like LF", "A B\r\nC\r\n\r\nD", {"A", "B", "C", "D"}},
        {"no final line end", "A\nB", {"A", "B"}},
        {"blank lines and blanks only", "\n   \n\t\nX  \n", {"X"}},
        {"a NUL ends the text", std::string("A\0B", 3), {"A"}},
        {"a quote is a plain character outside quote mode", "say \"hi there\"", {"say", "\"hi", "there\""}},
        {"empty text", "", {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Tokens(row.text), row.tokens) << row.name;
}

TEST(TextReaderTokens, QuoteMode)
{
    EXPECT_EQ(Tokens("say \"hello world\" now", true), (List{"say", "hello world", "now"}));
    // A quote in the middle of a word opens a quoted part without starting a new token: ab and c d
    // join.
    EXPECT_EQ(Tokens("ab\"c d\"", true), (List{"abc d"}));
    // The closing quote ends the token whatever follows it.
    EXPECT_EQ(Tokens("\"a b\"c d", true), (List{"a b", "c", "d"}));
    // The end of the line ends an open quoted part.
    EXPECT_EQ(Tokens("\"a b\nc", true), (List{"a b", "c"}));
}

TEST(TextReaderTokens, EmptyTextAndFirstLine)
{
    static TextReader r;
    // The junk shows that a failed request still writes an empty string.
    char token[TEXT_TOKEN_SIZE] = "junk";
    EXPECT_EQ(TextReaderOpen(&r, "", 0), -1);
    EXPECT_EQ(NextToken(&r, token), -1);
    EXPECT_STREQ(token, "");

    // Without the first line read, the first request reads it.
    const char text[] = "one two";
    TextReaderInitEx(&r, text, 7, false, false);
    EXPECT_STREQ(r.line, "");
    EXPECT_GE(NextToken(&r, token), 0);
    EXPECT_STREQ(token, "one");
}

TEST(TextReaderTokens, LongLinesAndLongTokens)
{
    static TextReader r;
    std::string text(10000, 'x');
    text += "\nend";
    // A line is delivered in pieces of at most 8191 characters, so 10000 leave 1809 for the next
    // read.
    EXPECT_EQ(TextReaderOpen(&r, text.data(), (int32_t)text.size()), 8191);
    EXPECT_EQ(strlen(r.line), 8191u);
    ReadLine(&r);
    EXPECT_EQ(strlen(r.line), 1809u);
    ReadLine(&r);
    EXPECT_STREQ(r.line, "end");
    EXPECT_EQ(ReadLine(&r), -1);

    // A token longer than the buffer is cut to fit.
    TextReaderInit(&r, text.data(), (int32_t)text.size());
    char token[TEXT_TOKEN_SIZE];
    ASSERT_GE(NextToken(&r, token), 0);
    EXPECT_EQ(std::string(token), std::string(63, 'x'));
    char small[8];
    // The characters cut from the first token are dropped, not kept for this request. It gets the
    // second piece of the long line, cut to 7 characters and a NUL.
    ASSERT_GE(NextToken(&r, small, sizeof small), 0);
    EXPECT_STREQ(small, "xxxxxxx");
    ASSERT_GE(NextToken(&r, token), 0);
    EXPECT_STREQ(token, "end");
}

TEST(TextReaderTokens, LineCountCountsLineEnds)
{
    static TextReader r;
    const char text[] = "a\r\nb\nc";
    TextReaderInit(&r, text, (int32_t)strlen(text));
    EXPECT_EQ(r.lineCount, 3);  // the line and both characters of CR LF
    ReadLine(&r);
    ReadLine(&r);
    // "b\n" adds two and the final "c", which has no line end, adds one: 3 + 2 + 1. After three
    // lines the count is 6, so it is not a line number.
    EXPECT_EQ(r.lineCount, 6);
}

// The equality operator is what lets EXPECT_EQ compare whole lists of children.
struct Child {
    std::string label, text;
    bool operator==(const Child &o) const { return label == o.label && text == o.text; }
};

// The children of the first element name, read until the parent closes or
// the text ends; children that NextElement skips are left out.
std::vector<Child> Children(const std::string &xml, const char *name)
{
    static TextReader r;
    static char label[TEXT_LABEL_MAX + 1];
    static char text[TEXT_ELEMENT_SIZE];
    TextReaderInit(&r, xml.data(), (int32_t)xml.size());
    std::vector<Child> out;
    if (!FindElement(&r, name))
        return out;
    // The bound keeps the loop finite even if no end is ever reported.
    for (int i = 0; i < 100; i++) {
        if (NextElement(&r, label, text))
            out.push_back({label, text});
        else if (label[0] == '\0' || strcmp(label, r.endTag) == 0)
            break;
    }
    return out;
}

using Kids = std::vector<Child>;

TEST(TextReaderXml, ElementsOnOneLineAndOnSeveral)
{
    EXPECT_EQ(Children("<list><a>x</a></list>", "list"), (Kids{{"a", "x"}}));
    EXPECT_EQ(Children("<doc>\n  <list>\n    <a>x</a>\n  </list>\n</doc>\n", "list"), (Kids{{"a", "x"}}));
    // An empty child is reported with empty text, and <d> is not, as it follows the closing tag of
    // list.
    EXPECT_EQ(Children("<list><a>line 1\r\nline 2</a>\n<b></b><c>y</c></list><d>no</d>", "list"),
              (Kids{{"a", "line 1\r\nline 2"}, {"b", ""}, {"c", "y"}}));
    // The child's text is raw: nested tags stay in it.
    EXPECT_EQ(Children("<list><a><i>1</i></a></list>", "list"), (Kids{{"a", "<i>1</i>"}}));
}

TEST(TextReaderXml, FindElementMatchesWholeLabels)
{
    // A start tag with an attribute is not the element.
    EXPECT_EQ(Children("<entry a=\"1\"><b>1</b></entry><entry><c>2</c></entry>", "entry"), (Kids{{"c", "2"}}));
    // A self-closing match has no children: the next sibling is not one.
    static TextReader r;
    static char label[TEXT_LABEL_MAX + 1];
    static char text[TEXT_ELEMENT_SIZE];
    std::string xml = "<entries><entry a=\"1\"><b>1</b></entry><entry/><d>3</d></entries>";
    TextReaderInit(&r, xml.data(), (int32_t)xml.size());
    ASSERT_TRUE(FindElement(&r, "entry"));
    EXPECT_FALSE(NextElement(&r, label, text));
    // Asking again must not move on to <d>.
    EXPECT_FALSE(NextElement(&r, label, text));
    EXPECT_STREQ(r.endTag, "/entry");
    // The element is searched in the rest of the text only.
    EXPECT_FALSE(FindElement(&r, "entry"));
    EXPECT_FALSE(FindElement(&r, "nothing"));
}

TEST(TextReaderXml, LongChildIsSkipped)
{
    // This many characters leave no room for the closing NUL. One fewer, as below, fills the
    // buffer exactly.
    std::string big(TEXT_ELEMENT_SIZE, 'z');
    std::string xml = "<list><big>" + big + "</big><a>x</a></list>";
    EXPECT_EQ(Children(xml, "list"), (Kids{{"a", "x"}}));
    std::string fits(TEXT_ELEMENT_SIZE - 1, 'z');
    xml = "<list><big>" + fits + "</big></list>";
    EXPECT_EQ(Children(xml, "list"), (Kids{{"big", fits}}));
}

TEST(TextReaderXml, LabelsCommentsAndUnclosedLabels)
{
    static TextReader r;
    char label[TEXT_LABEL_MAX + 1];
    // The // removes the '>' of <a, and <open meets its line end first, so neither gives a label.
    // Attributes and slashes stay in the labels that are closed.
    std::string text = "x <a//b> y\n<open\n<c d=\"1\">\n<e/></f>";
    TextReaderInit(&r, text.data(), (int32_t)text.size());
    List labels;
    while (NextLabel(&r, label) >= 0)
        labels.push_back(label);
    EXPECT_EQ(labels, (List{"c d=\"1\"", "e/", "/f"}));

    // A child whose closing tag never comes gives false, and reading goes on.
    std::string xml = "<list><a>x<b>y</b></list>";
    // Reading resumes behind the start tag of <a>, so the <b> inside it comes out as a child.
    EXPECT_EQ(Children(xml, "list"), (Kids{{"b", "y"}}));
}

TEST(TextReaderXml, LabelOf256IsRead)
{
    static TextReader r;
    char label[TEXT_LABEL_MAX + 1];
    std::string text = "<" + std::string(256, 'q') + ">";
    TextReaderInit(&r, text.data(), (int32_t)text.size());
    EXPECT_GE(NextLabel(&r, label), 0);
    EXPECT_EQ(strlen(label), 256u);
}

TEST(TextReaderXmlDeathTest, LabelOver256IsFatal)
{
    std::string dir = ovtest::MakeTempDir("label");
    std::string text = "<" + std::string(257, 'q') + ">";
    // The statement runs in a child process, so its output folder setting does not reach this one,
    // and crash.txt is what carries the message back.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            static TextReader r;
            char label[TEXT_LABEL_MAX + 1];
            TextReaderInit(&r, text.data(), (int32_t)text.size());
            NextLabel(&r, label);
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(crash.find("   Error: bracked label too long \n"), std::string::npos) << crash;
    EXPECT_NE(crash.find("   Line: 0\n"), std::string::npos) << crash;
}

} // namespace
