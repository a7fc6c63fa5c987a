// Condition lists: every list of up to six names with every connective, a
// leading "not" and parentheses, under every truth assignment at once (one
// bit per assignment), against a reader of the list text that evaluates
// left to right with the parentheses as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/scenario_support.h"
#include "triggers/condition_list.h"
#include "triggers/trigger_loader.h"
#include "triggers/trigger_pass.h"

namespace {

struct Token {
    int opens, closes, connective;
};

// Bit a of name i's mask: the truth of name i in assignment a.
uint64_t NameMask(int i)
{
    uint64_t m = 0;
    for (int a = 0; a < 64; a++)
        if (a & (1 << i))
            m |= 1ull << a;
    return m;
}

// The independent reader of the list text as a stream of "(", names,
// ")" and connectives: a list is an operand and then connective and
// operand pairs, read left to right; an operand is a name or a list in
// parentheses; a leading "not" negates the first operand.
struct Reader {
    enum { OPEN = -1, CLOSE = -2 };
    std::vector<int> stream;   // names 0..5, connectives 10..13, OPEN, CLOSE
    size_t at = 0;

    Reader(const std::vector<Token> &tokens)
    {
        for (size_t i = 0; i < tokens.size(); i++) {
            if (i)
                stream.push_back(10 + tokens[i].connective);
            stream.insert(stream.end(), tokens[i].opens, OPEN);
            stream.push_back((int)i);
            stream.insert(stream.end(), tokens[i].closes, CLOSE);
        }
    }
    uint64_t Operand()
    {
        if (stream[at] == OPEN) {
            at++;
            uint64_t v = List();
            EXPECT_EQ(stream[at], CLOSE);
            at++;
            return v;
        }
        return NameMask(stream[at++]);
    }
    uint64_t Rest(uint64_t v)
    {
        while (at < stream.size() && stream[at] >= 10) {
            int connective = stream[at++] - 10;
            v = ListCombine(v, connective, Operand());
        }
        return v;
    }
    uint64_t List() { return Rest(Operand()); }
    uint64_t Whole(bool leadingNot)
    {
        uint64_t first = Operand();
        uint64_t v = Rest(leadingNot ? ~first : first);
        EXPECT_EQ(at, stream.size());
        return v;
    }
};

std::string ListText(const std::vector<Token> &tokens, bool leadingNot)
{
    static const char *const words[] = {"and", "or", "and_not", "or_not"};
    std::string text = leadingNot ? "not " : "";
    for (size_t i = 0; i < tokens.size(); i++) {
        if (i)
            text += std::string(words[tokens[i].connective]) + " ";
        text += std::string(tokens[i].opens, '(') + char('A' + i) + std::string(tokens[i].closes, ')') + " ";
    }
    return text;
}

// The slots the loader makes of such a list.
void Slots(const std::vector<Token> &tokens, bool leadingNot, ConditionSlot *slots)
{
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); i++) {
        depth += tokens[i].opens - tokens[i].closes;
        slots[i] = {};
        slots[i].depth = depth;
        slots[i].connective = i == 0 ? (leadingNot ? CONNECTIVE_AND_NOT : CONNECTIVE_AND) : tokens[i].connective;
    }
}

// Calls fn for every parenthesis structure of n names with at most
// maxParens "(" before and ")" after each name that closes what it opens.
template <typename F> void ForEachStructure(int n, int maxParens, F fn)
{
    std::vector<Token> tokens(n);
    std::function<void(int, int)> walk = [&](int i, int depth) {
        if (i == n) {
            if (depth == 0)
                fn(tokens);
            return;
        }
        for (int o = 0; o <= maxParens; o++)
            for (int c = 0; c <= maxParens; c++) {
                // A group's ")" must follow its "(": opened before this name.
                if (depth + o - c < 0)
                    continue;
                tokens[i].opens = o;
                tokens[i].closes = c;
                walk(i + 1, depth + o - c);
            }
    };
    walk(0, 0);
}

TEST(ConditionLists, EveryListOfUpToSixNamesReadsLeftToRight)
{
    long lists = 0;
    for (int n = 1; n <= 6; n++) {
        ForEachStructure(n, n <= 5 ? 2 : 1, [&](std::vector<Token> &tokens) {
            int combinations = 1 << (2 * (n - 1));
            for (int c = 0; c < combinations; c++) {
                for (int i = 1; i < n; i++)
                    tokens[i].connective = (c >> (2 * (i - 1))) & 3;
                for (int leadingNot = 0; leadingNot < 2; leadingNot++) {
                    ConditionSlot slots[MAX_CONDITION_SLOTS];
                    Slots(tokens, leadingNot, slots);
                    uint64_t truth[6];
                    for (int i = 0; i < n; i++)
                        truth[i] = NameMask(i);
                    Reader reader(tokens);
                    uint64_t expected = reader.Whole(leadingNot);
                    uint64_t got = EvalSlotValues(truth, slots, n);
                    ASSERT_EQ(got, expected) << ListText(tokens, leadingNot);
                    lists++;
                }
            }
        });
    }
    EXPECT_GT(lists, 1000000);
}

// Lists the reduction of groups by levels got wrong: a token that closes
// two groups or more.
TEST(ConditionLists, TokensThatCloseSeveralGroups)
{
    struct Case {
        std::vector<Token> tokens;
        uint64_t truthX;   // X true, the rest false
        bool expected;
    };
    // X or ((A and B)) and C: (X or A and B) and C read left to right.
    std::vector<Token> a = {{0, 0, 0}, {2, 0, CONNECTIVE_OR}, {0, 2, CONNECTIVE_AND}, {0, 0, CONNECTIVE_AND}};
    // X or (A and (B or C)) and D
    std::vector<Token> b = {{0, 0, 0}, {1, 0, CONNECTIVE_OR}, {1, 0, CONNECTIVE_AND}, {0, 2, CONNECTIVE_OR},
                            {0, 0, CONNECTIVE_AND}};
    for (auto *tokens : {&a, &b}) {
        ConditionSlot slots[MAX_CONDITION_SLOTS];
        Slots(*tokens, false, slots);
        char truth[MAX_CONDITION_SLOTS] = {1, 0, 0, 0, 0};
        EXPECT_FALSE(EvalSlotList(truth, slots, (int)tokens->size())) << ListText(*tokens, false);
        truth[tokens->size() - 1] = 1;
        EXPECT_TRUE(EvalSlotList(truth, slots, (int)tokens->size())) << ListText(*tokens, false);
    }
}

class ConditionListLoader : public scentest::ScenarioTest {};

// The loader's slots for list texts: connective and depth per slot, the
// same as the structure the texts were made from.
TEST_F(ConditionListLoader, TheLoaderGivesTheSlotsOfTheText)
{
    Load(std::string(scentest::kPrologue) +
         "CONDITIONS:\n"
         " Condition: Tagname: A :end ConditionClass: Custom :end Parameter: 0 :end :end\n"
         " Condition: Tagname: B :end ConditionClass: Custom :end Parameter: 1 :end :end\n"
         " Condition: Tagname: C :end ConditionClass: Custom :end Parameter: 2 :end :end\n"
         " Condition: Tagname: D :end ConditionClass: Custom :end Parameter: 3 :end :end\n"
         ":end\n");
    ASSERT_EQ(NumConditionsInSystem, 5);
    int compared = 0;
    for (int n = 1; n <= 4; n++)
        ForEachStructure(n, 2, [&](std::vector<Token> &tokens) {
            for (int c = 0; c < (1 << (2 * (n - 1))); c += 3) {
                for (int i = 1; i < n; i++)
                    tokens[i].connective = (c >> (2 * (i - 1))) & 3;
                for (int leadingNot = 0; leadingNot < 2; leadingNot++) {
                    static Trigger t;
                    TriggerTagInit(&t);
                    ParseConditionListText(&t, ListText(tokens, leadingNot).c_str());
                    ConditionSlot slots[MAX_CONDITION_SLOTS];
                    Slots(tokens, leadingNot, slots);
                    ASSERT_EQ(t.NumConditions, n);
                    for (int i = 0; i < n; i++) {
                        ASSERT_EQ(t.conditions[i].index, i + 1) << ListText(tokens, leadingNot);
                        ASSERT_EQ(t.conditions[i].depth, slots[i].depth) << ListText(tokens, leadingNot);
                        ASSERT_EQ(t.conditions[i].connective, slots[i].connective) << ListText(tokens, leadingNot);
                    }
                    compared++;
                }
            }
        });
    EXPECT_GT(compared, 100);
    // The list text for the event log keeps the groups as read.
    static Trigger t;
    TriggerTagInit(&t);
    ParseConditionListText(&t, "not (A or B) and C");
    char text[400];
    FormatSavedConditionList(&t, text, sizeof text);
    EXPECT_STREQ(text, "not (A or B) and C ");
}

// A list the loader cannot hold drops its trigger with a line naming the
// key and the token; the next trigger loads.
TEST_F(ConditionListLoader, BadListsDropTheirTrigger)
{
    struct Case {
        const char *list;
        const char *line;
    } cases[] = {
        {"(A and B", "ConditionList: an opening parenthesis without its closing one"},
        {"A) and (B", "ConditionList: a closing parenthesis without its opening one at A)"},
        {"((((((((A and B))))))))", "ConditionList: parentheses nested deeper than 7 at ((((((((A"},
        {"()", "ConditionList: parentheses without a condition name at ()"},
        {"A and Nothing", "ConditionList: no condition of this name at Nothing"},
        {"A and not B", "ConditionList: \"not\" after the first condition at not"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        Load(std::string(scentest::kPrologue) +
             "CONDITIONS: Condition: Tagname: A :end ConditionClass: Custom :end :end"
             " Condition: Tagname: B :end ConditionClass: Custom :end :end :end\n"
             "TRIGGERS: Trigger: TriggerName: T :end TriggerClass: LogTrigger :end ConditionList: " +
             std::string(c.list) + " :end :end"
             " Trigger: TriggerName: U :end TriggerClass: LogTrigger :end ConditionList: A :end :end :end\n");
        EXPECT_NE(Errors().find("Trigger Loader: " + std::string(c.line) + ", trigger dropped:[T]\n"),
                  std::string::npos)
            << Errors();
        EXPECT_EQ(parseErrorCount, 1);
        EXPECT_LT(TriggerFindByName("T"), 0);
        EXPECT_GE(TriggerFindByName("U"), 0);
    }
}

}  // namespace
