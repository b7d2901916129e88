// The double of the program start (see tests/support/updatelaunch_double.h).
#include "tests/support/updatelaunch_double.h"

#include "export/update/updatelaunch.h"

namespace {

// Starts nothing: updateLaunchVerified appends its three texts to a shared list and returns the
// scripted result, the same for each call until it is set again or reset.
std::vector<UpdateLaunchCall> calls;
int answer = ULAUNCH_NO_PIN;

} // namespace

void updateLaunchDoubleReset()
{
    calls.clear();
    answer = ULAUNCH_NO_PIN;
}

void updateLaunchDoubleAnswer(int result)
{
    answer = result;
}

const std::vector<UpdateLaunchCall>& updateLaunchDoubleCalls()
{
    return calls;
}

int updateLaunchVerified(WindowHandle, const char* path, const char* thumbprint,
                         const char* subject)
{
    // A null text is recorded as empty, so tests cannot tell the two apart.
    calls.push_back({path ? path : "", thumbprint ? thumbprint : "", subject ? subject : ""});
    return answer;
}
