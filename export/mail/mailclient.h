// Which Simple MAPI client the system would hand a message to, and whether
// that client can be trusted to say a message was sent; and the "mailto:"
// link offered when there is no mail program. Wine's own client
// ("winemapi.dll", its "Native Mail Client") takes every message and only
// opens a "mailto:" link (or the desktop's xdg-email), dropping the
// attachment and saying nothing about what became of it; the mail service
// (export/mail/mail_win.cpp) treats it as no mail program, so that the entry
// confirmation never counts such a message as sent.
#pragma once

#include <string>

// Whether the client DLL (a path or file name) is one that only opens a
// link: Wine's "winemapi.dll", compared without regard to case.
bool mailClientIsLinkOnly(const char* dllPath);

// The DLL of the default Simple MAPI client: the user's choice, else the
// machine's (key "Software\Clients\Mail" below HKEY_CURRENT_USER, then
// HKEY_LOCAL_MACHINE); empty when none is set. Defined beside the mail
// service in export/mail/mail_win.cpp.
std::string mailDefaultClientDll();

// The "mailto:" link of a message (texts in code page 1252): address,
// subject and body percent-encoded in UTF-8 as RFC 6068 asks; letters,
// digits and "-_.~@" stay as they are.
std::string mailLink(const char* address, const char* subject, const char* body);
