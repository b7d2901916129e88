// Test doubles of the list engine's device seams: a recording device (the
// fixed-metric device that also writes every drawing call into one shared
// log), and the printer and preview seams (lists/devices/printer.h,
// lists/preview/preview.h) answered from a script. Every call of the seams is
// logged as well, so a test reads the whole run in order.
#pragma once

#include "lists/core/fixedmetrics.h"
#include "lists/core/listcontext.h"

#include <string>
#include <vector>

// The device of the tests: measures as the fixed-metric device and logs its
// calls ("startDoc Tavena x", "startPage", "font 2", "text 10,20 abc",
// "rect ... abc", "line", "fill ...", "endPage", "endDoc", ...).
class RecordingListDevice : public ListFixedDevice {
  public:
    explicit RecordingListDevice(const ListDeviceMetrics& metrics, bool startDocFails = false);

    bool startDoc(const char* name) override;
    void endDoc() override;
    void startPage() override;
    void endPage() override;
    void selectFont(FontHandle font) override;
    void moveTo(int32_t x, int32_t y) override;
    void lineTo(int32_t x, int32_t y) override;
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                  uint32_t colour) override;
    void drawText(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t format,
                  const char* text, int32_t n) override;
    void textOut(int32_t x, int32_t y, const char* text, int32_t n) override;
    void drawDib(const uint8_t* dib, int32_t size, int32_t x, int32_t y, int32_t width,
                 int32_t height) override;
    void drawPicture(ListPicture& picture, int32_t x, int32_t y, int32_t width,
                     int32_t height) override;

  private:
    bool startDocFails_;
};

// What the printer and preview doubles answer.
struct PrinterScript {
    bool slotDevice = true;   // prnCreateSlotDC gives a device
    bool dialogDevice = true; // prnPrintDialog gives a device (else: cancelled)
    bool printer = true;      // prnPrinterAvailable: the system has a printer
    int32_t dpi = 300;        // devices are A4 at this resolution
    // What the print dialog sets in the request (pages 0 keep the caller's).
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    int32_t copies = 1;
    int32_t collate = 0;
    int32_t driverCopies = -1;
    int32_t driverCollate = -1;
    bool startDocFails = false;
    int previewAnswer = 1;     // 1 "Drucken", 0 closed
    int cancelAfterPages = -1; // the progress window's cancel after n pages shown
};

void printerDoubleReset();
PrinterScript& printerDoubleScript();
// The log of the devices and seams since the last reset.
const std::vector<std::string>& printerDoubleLog();
// Only the entries that start with the prefix.
std::vector<std::string> printerDoubleLog(const std::string& prefix);
// The pages shown by the progress window.
const std::vector<int32_t>& printerDoublePagesShown();
// The request the print dialog was opened with last.
const PrintRequest& printerDoubleDialogRequest();
