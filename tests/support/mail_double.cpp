// The mail double (see tests/support/mail_double.h).
#include "tests/support/mail_double.h"

#include "base/files/files.h"
#include "export/mail/mail.h"

namespace {

// Replaces mailSend with a recorder: each call is appended to one process-wide list, its
// attachment read at that moment, and gets the scripted answer. The list grows until
// mailDoubleReset empties it.
std::vector<MailCall> calls;
int answer = MAIL_SENT;

// A null path, a file that does not open and an empty file all give an empty string.
std::string readAll(const char* path)
{
    std::string bytes;
    const int handle = path ? fileOpenRead(path) : -1;
    if (handle < 0)
        return bytes;
    char buffer[4096];
    int32_t n;
    while ((n = fileRead(handle, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    fileClose(handle);
    return bytes;
}

} // namespace

void mailDoubleReset()
{
    calls.clear();
    answer = MAIL_SENT;
}

void mailDoubleAnswer(int result)
{
    answer = result;
}

const std::vector<MailCall>& mailDoubleCalls()
{
    return calls;
}

int mailSend(WindowHandle, const char* address, const char* subject, const char* body,
             const char* attachment)
{
    // Null arguments are recorded as empty text.
    calls.push_back({address ? address : "", subject ? subject : "", body ? body : "",
                     attachment ? attachment : "", readAll(attachment)});
    return answer;
}
