// The program's report of a failed invariant check (base/check.h): the
// trace line and the box, from a thread of their own, while the thread
// whose check failed waits without taking a message. See shell_win.h.
//
// A box on the failing thread would run a modal loop there, and that loop
// hands the thread's messages on: timers, posted commands and paints of the
// program's windows would run on top of the broken invariant, and its
// message-filter hook with them. The failing thread instead waits on the
// report thread's handle (WaitForSingleObject takes no message, sent ones
// included), so none of its window procedures, timers or hooks runs until
// the program ends. The trace line goes out from the report thread too:
// SendMessage to the viewer would let the sender take messages sent to it
// while it waits.
//
// Other threads are left running. The program's code runs on the
// user-interface thread, where every check lies; its only other thread, the
// deadline watch of a result upload, lives only while that thread waits in
// the transfer, so none is there at a breach. Threads of the system are not
// suspended: one stopped while it holds the heap's or the window system's
// lock would keep the box from ever showing. What the failing thread holds
// (a table's slot, a locked list, a file half written) stays held and as it
// is until the program ends; nothing of the program touches it again.
#include "app/shell/shell_win.h"

#include "base/seams/trace.h"

namespace {

struct FailedCheckReport {
    const char* message;
    bool box;
};

DWORD WINAPI reportThread(void* param)
{
    const auto* report = static_cast<const FailedCheckReport*>(param);
    traceText(report->message);
    // No owner: an owner's thread would have to take part in the box's
    // activation. System-modal keeps it above the program's windows, which
    // no longer paint.
    if (report->box)
        MessageBoxA(nullptr, report->message, "TAVENA Abbruch",
                    MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    return 0;
}

} // namespace

void appReportFailedCheck(const char* message, bool box)
{
    FailedCheckReport report = {message ? message : "", box};
    // Without a thread for it the report stays on the standard error
    // stream: shown from here, it would run the program's messages.
    HANDLE thread = CreateThread(nullptr, 0, reportThread, &report, 0, nullptr);
    if (thread == nullptr)
        return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}
