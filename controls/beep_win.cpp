// The toolkit's counted beep. See beep.h.
#include "controls/beep.h"

namespace {

int g_beeps;
UINT g_lastType;

} // namespace

void ctlBeep(UINT type)
{
    ++g_beeps;
    g_lastType = type;
    MessageBeep(type);
}

int ctlBeepCount(UINT* lastType)
{
    if (lastType)
        *lastType = g_lastType;
    return g_beeps;
}
