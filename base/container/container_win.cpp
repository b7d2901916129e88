// Container progress sent to a window. See container_win.h.
#include "base/container/container_win.h"

#include <windows.h>

void PackWindowProgress::packProgress(int percent)
{
    if (window_ != nullptr)
        SendMessageA(reinterpret_cast<HWND>(window_), APPM_PROGRESS, kProgressPercent, percent);
}
