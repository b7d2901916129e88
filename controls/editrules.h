// The character checks of the number edits, free of Win32 so that both
// builds test them. They look at characters only: several signs, or signs
// in the middle, pass.
#pragma once

// 1 when every character is a digit, "+" or "-" (the empty text included),
// else 0. A null text passes as empty.
int ctlEditIntValidate(const char* text);
// 1 when every character is a digit, "+", "-" or ".", else 0.
int ctlEditRealValidate(const char* text);
