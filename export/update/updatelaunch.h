// Starting a downloaded program: the seam checks that the file carries a
// valid Authenticode signature whose signer certificate is the maker's (its
// SHA-1 thumbprint or its subject, installation settings
// "UpdateSignerThumbprint" and "UpdateSignerSubject") and only then starts
// it with the shell's verb "open". Defined by export/update/updatelaunch_win.cpp
// (WinVerifyTrust and the signer's certificate) and, for tests, by the
// recording double tests/support/updatelaunch_double.h. Called by
// CUpdateClient::Download (export/update/update.h).
#pragma once

#include "base/mem/handles.h"

// What became of a start.
enum : int {
    ULAUNCH_STARTED = 1,       // verified and started
    ULAUNCH_NO_PIN = 0,        // no maker's certificate set up: nothing can be checked
    ULAUNCH_NOT_VERIFIED = -1, // unsigned, invalid, or signed by someone else
    ULAUNCH_FAILED = -2,       // verified, but the shell could not start it
};

// Verifies the program at path (a full path) against the pinned
// certificate (thumbprint: hex digits, blanks and colons ignored; subject:
// the signer's simple name; either may be empty) and starts it hidden when
// it matches.
[[nodiscard]] int updateLaunchVerified(WindowHandle owner, const char* path, const char* thumbprint,
                                       const char* subject);
