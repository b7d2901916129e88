// The mail service: hands one message with an optional attachment to the
// system's mail program. The seam is defined by export/mail/mail_win.cpp
// (Simple MAPI) and, for tests, by the recording double
// tests/support/mail_double.h; its callers are the dialogs that send mail
// (the entry confirmation).
#pragma once

#include "base/mem/handles.h"

// What became of a message.
enum : int {
    MAIL_SENT = 1,      // the mail program took the message
    MAIL_CANCELLED = 0, // the user cancelled it in the mail program
    MAIL_FAILED = -1,   // no mail program, or it refused the message
    MAIL_LINK = -2,     // only a "mailto:" link was opened: no attachment went,
                        // and nothing says the message was sent
};

// Sends a message to one recipient address (subject and body in code page
// 1252; attachment a full path, or null for none) with the mail program's
// log-on and send dialog. Only MAIL_SENT means the message went out.
[[nodiscard]] int mailSend(WindowHandle owner, const char* address, const char* subject,
                           const char* body, const char* attachment);
