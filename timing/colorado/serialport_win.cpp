// A Windows serial port with overlapped input and output. See
// serialport_win.h.
#include "timing/colorado/serialport_win.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The order is shared with errors_ and with the headings in ErrorCounterText; a change here must
// be made there too.
const DWORD kErrorFlags[11] = {CE_RXOVER, CE_OVERRUN, CE_RXPARITY, CE_FRAME, CE_BREAK, CE_TXFULL,
                               CE_PTO,    CE_IOE,     CE_DNS,      CE_OOP,   CE_MODE};

} // namespace

// Without a scan the map is not marked valid, and PortExists then probes each port by opening it.
CSerialPort::CSerialPort(int scanPorts)
{
    if (!scanPorts)
        return;
    std::vector<char> names(32768);
    for (;;) {
        const DWORD n = QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()));
        if (n != 0) {
            serialMarkPorts(names.data(), n, map_);
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() > (64u << 20))
            break;
        // The call reports a short buffer but no needed size, so the size doubles from 32 KiB
        // until the list fits or the limit above ends the loop.
        names.resize(names.size() * 2);
    }
    mapValid_ = 1;
}

CSerialPort::~CSerialPort()
{
    Close();
}

// Share mode 0 makes the handle exclusive: opening fails while another program holds the port. The
// overlapped flag is required by Read and Write, which pass an OVERLAPPED record.
HANDLE CSerialPort::OpenHandle(int n, DWORD access)
{
    char name[32];
    serialDeviceName(n, name, sizeof name);
    return CreateFileA(name, access, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
}

int CSerialPort::PortExists(int n)
{
    if (n < 1 || n > 255)
        return 0;
    // Port 12 is bit 4 of map_[1], the same layout that serialMarkPorts fills.
    const bool marked = (map_[n / 8] & (1u << (n % 8))) != 0;
    if (!mapValid_ && !marked) {
        HANDLE h = OpenHandle(n, GENERIC_READ);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        CloseHandle(h);
        // A successful probe is remembered, a failed one is not, so a port that appears later is
        // found by the next call.
        map_[n / 8] = static_cast<uint8_t>(map_[n / 8] | (1u << (n % 8)));
        return 1;
    }
    return marked ? 1 : 0;
}

int CSerialPort::Open(int n, int baud, int dataBits, char parity, int stopBits)
{
    Close();
    // The map is consulted only after a scan. Without one the open itself decides, which saves
    // opening the port twice.
    if (n < 1 || n > 255 || (mapValid_ && !PortExists(n)))
        return 0;
    handle_ = OpenHandle(n, GENERIC_READ | GENERIC_WRITE);
    if (handle_ == INVALID_HANDLE_VALUE)
        return 0;
    map_[n / 8] = static_cast<uint8_t>(map_[n / 8] | (1u << (n % 8)));
    read_ = OVERLAPPED{};
    write_ = OVERLAPPED{};
    // Manual-reset events, as overlapped calls expect; Read and Write reset them before each
    // operation.
    read_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    write_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (read_.hEvent == nullptr || write_.hEvent == nullptr) {
        // Close releases the port handle and whichever of the two events was created.
        Close();
        return 0;
    }
    ClearCommBreak(handle_);
    DWORD flags = 0;
    ClearCommError(handle_, &flags, nullptr);
    // Counting starts anew with each opening; the errors cleared just above are not counted.
    std::fill(std::begin(errors_), std::end(errors_), 0u);
    SetCommMask(handle_, EV_RXCHAR | EV_TXEMPTY);
    SetupComm(handle_, 32000, 32000);
    PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 1;
    // Both write values 0 mean no time limit in the driver; the limit is the wait in Write.
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    SetCommTimeouts(handle_, &timeouts);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // The driver's current settings are read first, so that fields not assigned below keep valid
    // values.
    GetCommState(handle_, &dcb);
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.ByteSize = static_cast<BYTE>(dataBits);
    dcb.Parity = parity == 'E'   ? EVENPARITY
                 : parity == 'O' ? ODDPARITY
                 : parity == 'M' ? MARKPARITY
                 : parity == 'S' ? SPACEPARITY
                                 : NOPARITY;
    // Values other than 1 and 2 select one and a half stop bits.
    dcb.StopBits = stopBits == 1 ? ONESTOPBIT : stopBits == 2 ? TWOSTOPBITS : ONE5STOPBITS;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    // The line starts with DTR and RTS low; SetDtr and SetRts change them afterwards.
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    // With TRUE the driver would stop all reads and writes after an error until ClearCommError is
    // called.
    dcb.fAbortOnError = FALSE;
    SetCommState(handle_, &dcb); // a driver that refuses a field keeps its own
    return 1;
}

// May be called repeatedly and on a half-opened port: handles are closed only if present, and all
// fields return to their closed state.
void CSerialPort::Close()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    for (OVERLAPPED* o : {&read_, &write_}) {
        if (o->hEvent != nullptr)
            CloseHandle(o->hEvent);
        *o = OVERLAPPED{};
    }
}

void CSerialPort::ClearErrors()
{
    // The flags are dropped here, so errors cleared this way do not appear in the counters.
    DWORD flags = 0;
    if (handle_ != INVALID_HANDLE_VALUE)
        ClearCommError(handle_, &flags, nullptr);
}

void CSerialPort::Purge()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void CSerialPort::SetDtr(int on)
{
    if (handle_ != INVALID_HANDLE_VALUE)
        EscapeCommFunction(handle_, on ? SETDTR : CLRDTR);
}

void CSerialPort::SetRts(int on)
{
    if (handle_ != INVALID_HANDLE_VALUE)
        EscapeCommFunction(handle_, on ? SETRTS : CLRRTS);
}

int CSerialPort::RingActive()
{
    DWORD status = 0;
    if (handle_ == INVALID_HANDLE_VALUE || !GetCommModemStatus(handle_, &status)) {
        ClearErrors();
        return 0;
    }
    return (status & MS_RING_ON) != 0 ? 1 : 0;
}

int CSerialPort::DsrActive()
{
    DWORD status = 0;
    if (handle_ == INVALID_HANDLE_VALUE || !GetCommModemStatus(handle_, &status)) {
        ClearErrors();
        return 0;
    }
    return (status & MS_DSR_ON) != 0 ? 1 : 0;
}

int CSerialPort::DataWaiting()
{
    if (handle_ == INVALID_HANDLE_VALUE)
        return 0;
    DWORD flags = 0;
    COMSTAT status{};
    if (!ClearCommError(handle_, &flags, &status))
        return 0;
    // ClearCommError resets the flags as it reports them, so they have to be counted now or they
    // are lost.
    CountErrors(flags);
    return status.cbInQue > 0 ? 1 : 0;
}

int CSerialPort::Read(void* buffer, int size)
{
    if (handle_ == INVALID_HANDLE_VALUE)
        return 0;
    DWORD flags = 0;
    COMSTAT status{};
    ClearCommError(handle_, &flags, &status);
    CountErrors(flags);
    if (size < 2 || status.cbInQue == 0)
        return 0;
    // Only what waits is asked for: the read then completes at once (Wine's
    // serial driver waits for a full buffer despite the read timeouts).
    const DWORD want = std::min<DWORD>(static_cast<DWORD>(size), status.cbInQue);
    ResetEvent(read_.hEvent);
    read_.Offset = read_.OffsetHigh = 0;
    DWORD got = 0;
    if (ReadFile(handle_, buffer, want, &got, &read_))
        return static_cast<int>(got);
    if (GetLastError() != ERROR_IO_PENDING) {
        ClearErrors();
        return 0;
    }
    // The TRUE makes the call block until the read has finished, so buffer and record are no
    // longer in use on return.
    while (!GetOverlappedResult(handle_, &read_, &got, TRUE))
        if (GetLastError() != ERROR_IO_INCOMPLETE) {
            ClearErrors();
            return 0;
        }
    return static_cast<int>(got);
}

int CSerialPort::Write(const void* buffer, int count, int timeoutMs)
{
    if (handle_ == INVALID_HANDLE_VALUE)
        return 0;
    if (count == 0)
        return 1;
    ResetEvent(write_.hEvent);
    write_.Offset = write_.OffsetHigh = 0;
    DWORD sent = 0;
    if (WriteFile(handle_, buffer, static_cast<DWORD>(count), &sent, &write_))
        return 1;
    if (GetLastError() != ERROR_IO_PENDING)
        return 0;
    // The wait sets the time limit and pumps no messages, unlike Idle.
    if (WaitForSingleObject(write_.hEvent, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
        // The write may not stay pending on the record the next one uses.
        CancelIo(handle_);
        // CancelIo just requests the end. Waiting for the result ensures that the driver has let
        // go of the record and the caller's buffer. Some bytes may have gone out even though 0 is
        // returned.
        GetOverlappedResult(handle_, &write_, &sent, TRUE);
        return 0;
    }
    return GetOverlappedResult(handle_, &write_, &sent, FALSE) ? 1 : 0;
}

// Alternates between dispatching messages and short sleeps until bytes arrive or the time is up. A
// dispatched handler may run any dialog code, so callers must expect their windows to have changed
// on return.
void CSerialPort::Idle(int ms)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::max(ms, 0));
    for (;;) {
        MSG msg;
        // Received bytes are checked before each message, so a full message queue does not delay
        // the reply.
        while (!DataWaiting() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // PeekMessage has removed the quit message; without posting it again the outer
                // loop would not learn of it.
                PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop that owns it
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            // Checked after each message, so a steady stream of them cannot stretch the wait far
            // beyond its end.
            if (GetTickCount64() >= end)
                return;
        }
        const ULONGLONG now = GetTickCount64();
        if (DataWaiting() || now >= end)
            return;
        // Arriving serial bytes do not wake this wait, hence the slices of at most 5 ms: 12 ms
        // left are slept as 5, 5 and 2 unless a message comes in.
        MsgWaitForMultipleObjects(
            0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 5)), QS_ALLINPUT);
    }
}

int64_t CSerialPort::Ticks()
{
    return static_cast<int64_t>(GetTickCount64());
}

// One call can raise several counters, since the driver combines its flags.
void CSerialPort::CountErrors(DWORD flags)
{
    for (int i = 0; i < 11; ++i)
        if ((flags & kErrorFlags[i]) != 0)
            ++errors_[i];
}

// A null values pointer gives the heading line; otherwise values must hold 11 counters in the
// order of kErrorFlags. Both lines are tab-separated, so they align as columns.
void CSerialPort::ErrorCounterText(const uint32_t* values, char* buffer, size_t size)
{
    if (values == nullptr) {
        std::snprintf(buffer, size,
                      "RXOVER\tOVERRUN\tRXPARITY\tFRAME\tBREAK\tTXFULL\tPTO\tIOE\tDNS\tOOP\tMODE");
        return;
    }
    std::snprintf(
        buffer, size, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d", static_cast<int>(values[0]),
        static_cast<int>(values[1]), static_cast<int>(values[2]), static_cast<int>(values[3]),
        static_cast<int>(values[4]), static_cast<int>(values[5]), static_cast<int>(values[6]),
        static_cast<int>(values[7]), static_cast<int>(values[8]), static_cast<int>(values[9]),
        static_cast<int>(values[10]));
}

SerialLine* serialPortLine(int scanPorts)
{
    // Ownership passes to the caller; for a client's line that is the client.
    return new CSerialPort(scanPorts);
}

void coloInstallSerialPorts()
{
    // A factory that is already set stays, so repeated calls are harmless and a test's own line is
    // not replaced.
    if (coloLineFactory() == nullptr)
        coloSetLineFactory(serialPortLine);
}
