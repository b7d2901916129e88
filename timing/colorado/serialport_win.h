// CSerialPort: one Windows serial port with overlapped input and output.
// It lists the ports the system knows, opens a port with a given line
// setting and no flow control, writes with a time limit, reads what has
// arrived and counts the line errors the driver reports. It is the
// SerialLine of the Colorado console client (timing/colorado/colorado.h); the
// configuration dialog uses a bare instance to list the existing ports.
#pragma once

#include "timing/colorado/serialline.h"

#include <windows.h>

#include <cstdint>

class CSerialPort : public SerialLine {
  public:
    // With scanPorts set the presence map is filled from the system's
    // device list (and is then the one answer of PortExists).
    explicit CSerialPort(int scanPorts);
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    int PortExists(int n) override;
    int Open(int n, int baud, int dataBits, char parity, int stopBits) override;
    void Close() override;
    void ClearErrors() override;
    void Purge() override;
    void SetDtr(int on) override;
    void SetRts(int on);
    int RingActive();
    int DsrActive();
    int DataWaiting() override;
    int Read(void* buffer, int size) override;
    int Write(const void* buffer, int count, int timeoutMs) override;
    // Keeps the thread's window messages flowing while it waits.
    void Idle(int ms) override;
    int64_t Ticks() override;

    // Adds one to the counter of every error flag (CE_*) present.
    void CountErrors(DWORD flags);
    // The header line of the eleven counters (values null) or the values.
    static void ErrorCounterText(const uint32_t* values, char* buffer, size_t size);
    const uint32_t* ErrorCounters() const { return errors_; }
    // The device opened exclusively, existing only, overlapped.
    static HANDLE OpenHandle(int n, DWORD access);

  private:
    uint8_t map_[32] = {};
    uint8_t mapValid_ = 0;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    OVERLAPPED write_{};
    OVERLAPPED read_{};
    // RXOVER, OVERRUN, RXPARITY, FRAME, BREAK, TXFULL, PTO, IOE, DNS, OOP, MODE.
    uint32_t errors_[11] = {};
};

// The factory of the COM ports; installs it as the console client's line
// unless one is installed (tests install their own).
SerialLine* serialPortLine(int scanPorts);
void coloInstallSerialPorts();
