// The shell-open double (see tests/support/shellopen_double.h).
#include "tests/support/shellopen_double.h"

#include "base/files/files.h"
#include "export/shellopen.h"

namespace {

// Takes the place of the shell call: shellOpenFile appends what it was given to a shared list and
// returns the scripted flag, which holds until changed.
std::vector<ShellOpenCall> calls;
bool answer = true;

} // namespace

void shellOpenDoubleReset()
{
    calls.clear();
    answer = true;
}

void shellOpenDoubleAnswer(bool opened)
{
    answer = opened;
}

const std::vector<ShellOpenCall>& shellOpenDoubleCalls()
{
    return calls;
}

bool shellOpenFile(WindowHandle, const char* path)
{
    // Stays -1 when the path is null or the file cannot be opened.
    int64_t size = -1;
    const int handle = path ? fileOpenRead(path) : -1;
    if (handle >= 0) {
        size = fileSize(handle);
        fileClose(handle);
    }
    calls.push_back({path ? path : "", size});
    return answer;
}
