// The clock seam on Windows: the system's local time.
#include "base/seams/clock.h"

#include <windows.h>

ClockTime clockNow()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}
