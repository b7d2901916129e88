// Recording double of the UI services seam (base/seams/uiservices.h). Every call is
// recorded with its formatted text; questions are answered from a script
// keyed by text id. A question without a scripted answer fails the test.
#pragma once

#include <string>
#include <vector>

struct UiCall {
    std::string op; // "msgBox", "msgBoxFormat", "msgBoxText", "ownButtons", "status", "report",
        // "progress", "wait", "percent", "progressText", "progressBar", "progressWait", "quit"
    int kind = 0; // message kind, or the on/open/percent value
    int textId = 0;
    std::string text;    // the text as the user would read it (code page 1252)
    std::string caption; // msgBoxText only
};

// Clears the record and the script.
void uiDoubleReset();
// The answer of the next question (msgBox kind MSGF_QUESTION or own buttons)
// with this text id; answers are used in the order given.
void uiDoubleAnswer(int textId, int answer);
const std::vector<UiCall>& uiDoubleCalls();
// Calls of one operation only.
std::vector<UiCall> uiDoubleCalls(const std::string& op);
// Whether a progress wait from now on cancels at once, as the operator's
// Abbrechen would (false after uiDoubleReset); a wait lasts until its work
// is done either way.
void uiDoubleCancelWaits(bool cancel);
// What appShiftHeld answers from now on (false after uiDoubleReset).
void uiDoubleSetShift(bool held);
// The status text shown last.
const std::string& uiDoubleStatus();
