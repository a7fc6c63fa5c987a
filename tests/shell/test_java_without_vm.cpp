// The Java dialog calls without a virtual machine: each answers at once as
// the headless dialogs answer by default, and no flag stays set.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/java_bridge.h"
#include "shell/java_check_list.h"
#include "shell/java_dialogs.h"
#include "shell/java_menus.h"

namespace {

// Each row of a table makes one dialog call, or a show followed by its answer, and turns the
// result into a string, so that numbers, characters and texts can be compared in one loop. With no
// virtual machine nobody can answer, so a call that waited would hang the test. After each row the
// three dialog flags must be clear, since the rows share them and one left set would carry over
// into the next.
TEST(JavaWithoutVm, EveryCallAnswersAtOnce)
{
    // These arrays are static so that the lambdas below can use them without a capture.
    static char rows[2][JAVA_CHECK_LIST_ROW_SIZE] = {"Pick", "one"};
    static char certs[1][JAVA_CERT_ROW_SIZE] = {"RootCA"};
    struct Case {
        const char *name;
        std::function<std::string()> call;
        std::string answer;
    } cases[] = {
        {"message acknowledged", [] { return std::to_string(JavaShowMessage("hello", 0)); }, "1"},
        {"yes/no yes",
         [] {
             JavaShowYesNo("Buy?", "Yes", "No");
             return std::to_string(JavaGetYesNoResponse());
         },
         "1"},
        {"multiple choice: the first", [] { return std::string(1, JavaGetABCResponse()); }, "a"},
        {"check list: the scripted answer",
         [] {
             JavaCheckListSetAnswer(0);
             JavaShowCheckList(rows, 1, 0);
             return std::to_string(JavaGetCheckListResponse());
         },
         "0"},
        {"question: the first",
         [] {
             char out[256];
             bool got = JavaQuestionAnswered(out, sizeof out, false);
             // The flag and the text are joined: true gives "1", the answer is "a", so the row
             // expects "1a".
             return std::to_string(got) + out;
         },
         "1a"},
        {"data dialog cancelled",
         [] {
             JavaShowEmailClient();
             return std::to_string(JavaWaitDialogResponse("EmailClient"));
         },
         "1"},
        {"certificate poll ends",
         [] {
             JavaShowCertSign("Alice", certs, 1, certs, 0);
             return std::to_string(JavaPollIntMethod("getCertSignresponse"));
         },
         "-1"},
        {"text getter empty",
         [] {
             // The buffer starts as "x", so an empty answer proves that the getter wrote to it.
             char out[256] = "x";
             JavaCallStringGetter("vpnTesterGetLAN", out, sizeof out);
             return std::string(out);
         },
         ""},
        {"menu empty",
         [] {
             char out[256] = "x";
             JavaGetMenuSelection(out, sizeof out);
             return std::string(out);
         },
         ""},
        {"custom trigger: the first", [] { return std::string(1, JavaGetCustomAnswer()); }, "a"},
        {"component file empty",
         [] {
             char out[256] = "x";
             JavaGetComponentFile(out, sizeof out);
             return std::string(out);
         },
         ""},
        {"replay goes on", [] { return std::to_string(JavaCheckNextReplay(3)); }, "1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.call(), c.answer) << c.name;
        // Checking inside the loop names the call that left a flag set.
        EXPECT_FALSE(modalDialogOpen || javaDialogOpen || javaDialogWait) << c.name;
    }
}

} // namespace
