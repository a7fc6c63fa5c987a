// Least body until the quit box lands: the text is kept and the opening
// noted.
#include "screens/quit_box.h"

#include "base/call_record.h"

char _quitText[QUIT_TEXT_SIZE] = "Press OK to exit Ostravelle -- or press the Esc key to continue.";

void ShowQuitDialog() { RecordCall("ShowQuitDialog"); }
