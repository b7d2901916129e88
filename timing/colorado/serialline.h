// The serial line seam of the Colorado console client: the few byte
// operations the client needs of a line, written in the client's terms.
// Implemented by CSerialPort (timing/colorado/serialport_win.h, a Windows COM port
// with overlapped input and output) and, in the tests, by a POSIX file
// descriptor (a pseudo-terminal or a socket) or a loopback socket. The
// client (timing/colorado/colorado.h) owns the line it is given.
//
// Who calls it: CColoradoClient only, on the UI thread; no second
// operation starts while one runs.
#pragma once

#include <cstddef>
#include <cstdint>

class SerialLine {
  public:
    virtual ~SerialLine() = default;

    // 1 when port n (1..255) exists; numbers outside 1..255 do not.
    virtual int PortExists(int n) = 0;
    // Opens port n with the line setting (parity letter "E", "O", "M",
    // "S" or none), no flow control; 1 or 0.
    virtual int Open(int n, int baud, int dataBits, char parity, int stopBits) = 0;
    // Closes the port; nothing when closed.
    virtual void Close() = 0;
    // Clears the driver's error state (counted where the line counts).
    virtual void ClearErrors() = 0;
    // Discards what waits in both directions.
    virtual void Purge() = 0;
    // Raises or drops DTR.
    virtual void SetDtr(int on) = 0;
    // 1 when received bytes wait; 0 when none wait or the port is closed.
    virtual int DataWaiting() = 0;
    // Reads what has arrived, at most size bytes, without waiting: the
    // count (0 on a closed port, for a size below 2 and on failure).
    virtual int Read(void* buffer, int size) = 0;
    // Writes count bytes within timeoutMs: 1 when they went out, else 0;
    // a count of 0 gives 1.
    virtual int Write(const void* buffer, int count, int timeoutMs) = 0;
    // Lets at most ms milliseconds pass, returning early when bytes
    // arrive. The Windows line keeps the thread's window messages flowing
    // meanwhile, so dialogs stay responsive during a reply wait.
    virtual void Idle(int ms) = 0;
    // A monotonic time in milliseconds, for the reply deadlines.
    virtual int64_t Ticks() = 0;
};

// Makes the line of a new client (scanPorts: fill the port map from the
// system's device list). Installed by the win tree (the COM ports) and by
// tests; without one a client has no line and cannot open.
using SerialLineFactory = SerialLine* (*)(int scanPorts);
void coloSetLineFactory(SerialLineFactory factory);
SerialLineFactory coloLineFactory();

// The port map of a device list (the system's names, each ended by a zero
// byte, the list by an empty name): bit n of map (32 bytes) set for every
// name "COM<n>" (any case) with n in 1..255.
void serialMarkPorts(const char* names, size_t size, uint8_t* map);
// The device name of port n: "COM%d" up to 9, "\\\\.\\COM%d" from 10 on.
void serialDeviceName(int n, char* name, size_t size);
