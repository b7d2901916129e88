// Recording double of the help viewer seam. See help_double.h.
#include "tests/support/help_double.h"

#include "controls/help.h"

namespace {

std::vector<HelpCall> g_calls;
WindowHandle g_answer;

} // namespace

void helpDoubleReset(WindowHandle helpWindow)
{
    g_calls.clear();
    g_answer = helpWindow;
}

const std::vector<HelpCall>& helpDoubleCalls()
{
    return g_calls;
}

WindowHandle helpDisplayTopic(WindowHandle owner, const char* location)
{
    g_calls.push_back({location ? location : "", owner});
    return g_answer;
}
