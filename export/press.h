// The press information: the first three places of every event and age
// group, as TAB text, blank-formatted text, RTF or short RTF.
#pragma once

#include "base/seams/uiservices.h"

// Kinds: 0 open rankings (age groups without a year-of-birth range at one
// end), 1 year rankings (both ends set), any other every age group.
// Forms: 0 TAB text, 1 blank-formatted text, 2 RTF, 3 short RTF.
enum : int { PRESS_TEXT_TAB = 0, PRESS_TEXT_BLANKS = 1, PRESS_RTF = 2, PRESS_RTF_SHORT = 3 };

// Marks every event as selected and writes "presse"/"presse_j" with ".txt"
// or ".rtf" where the user chooses; nothing is asked when no event has
// places 1 to 3 of the kind. A file that cannot be written is reported and
// nothing of it is left (text forms) or nothing is written (RTF); an RTF
// document that could not be written whole is reported and removed. 1 when
// the export ran, 0 when there are no events or the file was not written.
int expPressInfo(WindowHandle window, int kind, int form);
