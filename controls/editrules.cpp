// The character checks of the number edits. See editrules.h.
#include "controls/editrules.h"

namespace {

int allOf(const char* text, bool point)
{
    for (const char* c = text; c && *c; ++c) {
        const bool ok = (*c >= '0' && *c <= '9') || *c == '+' || *c == '-' || (point && *c == '.');
        if (!ok)
            return 0;
    }
    return 1;
}

} // namespace

int ctlEditIntValidate(const char* text)
{
    return allOf(text, false);
}

int ctlEditRealValidate(const char* text)
{
    return allOf(text, true);
}
