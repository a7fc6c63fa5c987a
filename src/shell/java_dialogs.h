// The Java dialog calls the game makes: questions (yes/no, multiple choice,
// question files), the data dialogs with their exchange files, the VPN
// tester and the certificate dialogs.  Each show returns at once; its wait
// polls the dialog's getter while the game window stays alive.  Without a
// virtual machine nothing is shown or waited for and each wait answers at
// once: yes, the first choice, a cancelled data dialog, empty texts.
#pragma once
#include <cstddef>

enum {
    JAVA_ABC_ROWS = 8,               // dialog name, question, answers a to f
    JAVA_ABC_ROW_SIZE = 2048,
    JAVA_CERT_ROWS = 60,
    JAVA_CERT_ROW_SIZE = 64,
    JAVA_DIALOG_PENDING = -2,        // a data dialog's answer while it stands
};

// Shows a yes/no question with the two button labels and returns at once.
void JavaShowYesNo(const char *question, const char *yesLabel, const char *noLabel);
// Waits for the answer of the question shown last; true for yes.
bool JavaGetYesNoResponse();
// Keeps the question up for n polls 100 ms apart whatever it answers (a
// replay brings the answer), then closes it; true when it answered yes.
bool JavaWaitYesNoDispose(int n);

// rows: the dialog name ("Multiple Choice"), the question, answers a to f.
void JavaShowABC(const char (*rows)[JAVA_ABC_ROW_SIZE]);
// Waits for the chosen letter.
char JavaGetABCResponse();
void JavaWaitABCDispose(int n);

// A question of a question file: its path, the second text and the answer
// a replay recorded ("" none).
void JavaShowQuestion(const char *file, const char *text2, const char *recordedAnswer);
// The question's type text (out holds outSize bytes, 256 are enough);
// gives the focus back and ends the dialog.
void JavaGetQuestionType(char *out, size_t outSize);
// Waits for the answer text; false when the dialog ended without one (it
// asked a user to speak a reply instead: JavaLastQuestionResponse).
bool JavaQuestionAnswered(char *out, size_t outSize, bool noSpeakingUser);
// The last reply text of the question wait ("" none), up to 4095 characters.
void JavaLastQuestionResponse(char *out, size_t outSize);
bool JavaPeekQuestionCorrect();

// The data dialogs: each writes nothing itself; its caller wrote the start
// file and reads the finish file after JavaWaitDialogResponse.
void JavaShowEmailClient();
void JavaShowSSLClient();
void JavaShowSSLServer();
void JavaShowVPNConfigure();
void JavaShowVPNClient();
void JavaShowFilter();
void JavaShowDiscover();
void JavaShowIDS(int networkId, const char *text);
void JavaShowVPNTester(bool isComponent, const char *protectedNetwork);
// Waits while the named data dialog answers -2; its last answer (1 closed
// without changes; 1 as well without a virtual machine).
int JavaWaitDialogResponse(const char *dialogName);
// Polls the named int getter ((I)I) while it answers -2; its last answer
// (-1 without a virtual machine).
int JavaPollIntMethod(const char *method);
// The named text getter ()Ljava/lang/String; ("" for null); gives the focus
// back and ends the dialog.
void JavaCallStringGetter(const char *method, char *out, size_t outSize);
// The named text setter (Ljava/lang/String;)V; texts under 2 characters
// are not passed.
void JavaCallStringMethod(const char *method, const char *text);

// Certificate signing: the two lists (60 rows at most, the rest null).
void JavaShowCertSign(const char *text, const char (*listA)[JAVA_CERT_ROW_SIZE], int countA,
                      const char (*listB)[JAVA_CERT_ROW_SIZE], int countB);
void JavaShowCertVal(const char *text, const char (*rows)[JAVA_CERT_ROW_SIZE], int count);
void JavaSetCertValText(const char *text);
// Greys out and restores the data dialog under a certificate or tester dialog.
void JavaDisableDialogs();
void JavaEnableDialogs();
