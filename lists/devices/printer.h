// Printers of the lists: the printer seam through which the list driver gets
// its device (with or without the system print dialog) and the progress
// window of a print job, and the three printer slots in the registry.
//
// The seam (prnCreateSlotDC, prnPrintDialog, prnPrinterAvailable,
// prnSetupDialog, prnOpenProgress) is defined by lists/devices/printer_win.cpp (the system print
// dialogs and printer device contexts) and by the recording double
// tests/support/pagestore_printer.h, which hands out fixed-metric devices.
// The slot records, the device text and the paper sizes are portable and
// defined in lists/printerslots.cpp.
//
// Printer slots: under HKCU\Software\Kelvara\Tavena2\Printer, slot n (1 to
// 9) has three binary values:
//
// | value           | size         | meaning                                      |
// |-----------------|--------------|----------------------------------------------|
// | "Printer%d"     | up to 128    | "device,driver,port" and its terminating zero|
// | "Printer%dSize" | 8            | uint32 device-mode size (156), uint32 size   |
// |                 |              | of the driver's extra data                   |
// | "Printer%dSetup"| 156 + extra  | the device mode (DEVMODEA) and its extra data|
//
// Printer kind k uses slot k + 1: 0 "Standard" (lists), 1 "Urkunden"
// (certificates), 2 "Startkarten" (start cards); their labels are the texts
// 30000 + k.
#pragma once

#include "base/mem/handles.h"
#include "lists/core/listcontext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr const char* kPrinterKey = "Software\\Kelvara\\Tavena2\\Printer";
constexpr uint32_t kDevModeSize = 156;
// Offsets in a device mode (DEVMODEA) that the slots use.
enum : uint32_t {
    DMO_SIZE = 36,        // uint16 dmSize
    DMO_EXTRA = 38,       // uint16 dmDriverExtra
    DMO_FIELDS = 40,      // uint32 dmFields
    DMO_ORIENTATION = 44, // int16 dmOrientation
    DMO_PAPER = 46,       // int16 dmPaperSize
    DMO_LENGTH = 48,      // int16 dmPaperLength, tenths of a millimetre
    DMO_WIDTH = 50,       // int16 dmPaperWidth
    DMO_COPIES = 54,      // int16 dmCopies
    DMO_COLLATE = 68,     // int16 dmCollate
};
enum : uint32_t {
    DMF_ORIENTATION = 0x1,
    DMF_PAPERSIZE = 0x2,
    DMF_COPIES = 0x100,
    DMF_COLLATE = 0x8000,
};

// ---- The seam ----

// The device of a printer slot, without a dialog; the request's paper size
// from its device mode. Null when the slot holds no printer or its device
// cannot be made.
std::unique_ptr<ListDevice> prnCreateSlotDC(int32_t kind, WindowHandle owner, PrintRequest* request,
                                            int32_t orientation);
// The system print dialog pre-filled from the slot (pages of the request,
// copy count 1): on confirmation the chosen device, with pages, copies,
// collation and paper size in the request. Null when cancelled, or when no
// printer exists (the operator is told so).
std::unique_ptr<ListDevice> prnPrintDialog(int32_t kind, WindowHandle owner, PrintRequest* request,
                                           int32_t orientation);
// Whether there is a printer to print on: the slot's stored printer while
// the system still knows it, or the system's default printer. Asked before
// the print dialog, since not every system's dialog says when there is
// none.
bool prnPrinterAvailable(int32_t kind);
// The print set-up dialog of a slot; a confirmed choice is stored in the
// slot. The dialog's result (1 confirmed).
int prnSetupDialog(WindowHandle owner, int32_t kind);
// The progress window of a print job (page shown, cancel button), or null.
std::unique_ptr<ListPrintProgress> prnOpenProgress(WindowHandle owner);

// ---- Slots (portable) ----

// A stored printer: the device text's parts and the device mode with its
// driver extra data (empty when none was stored).
struct PrinterSlot {
    std::string device;
    std::string driver;
    std::string port;
    std::vector<uint8_t> devMode;
};

// Splits "device,driver,port" at the first two commas, trimming each part.
// 1 when the text holds two commas in order, else 0.
int prnSplitDeviceText(const char* text, std::string* device, std::string* driver,
                       std::string* port);
// Reads the slot of a printer kind. The names are filled when "Printer%d"
// holds a device text; the device mode when its size reads as 156 + extra
// and the setup value has exactly that size. With orientation 1 or 2 the
// device mode's orientation is set to it. 1 when the device mode was read;
// 0 otherwise (names may still be filled).
int prnReadSlot(int32_t kind, int32_t orientation, PrinterSlot* slot);
// Stores a printer in the kind's slot; without a device mode its size and
// setup values are deleted.
void prnWriteSlot(int32_t kind, const PrinterSlot& slot);
// Clears a slot (its three values).
void prnClearSlot(int32_t kind);
// The device name, " an " and the port of the slot; 1 when it is set, else 0
// and an empty text.
int prnSlotText(int32_t kind, char* text, int size);

// A settings row "<name>\t: <value>": the row's text cut after its last
// "\t:" (kept), a blank, then the value. A row without "\t:" keeps its
// text and gets the blank and the value behind it.
std::string listRowWithValue(const char* row, const char* value);

// The paper size of a device mode in whole millimetres into the request:
// a known paper code by the paper size table, else the device mode's
// length and width in tenths of a millimetre; 10 mm or less is A4;
// landscape swaps. Without a device mode A4 and 0; else 1.
int prnPaperSize(const std::vector<uint8_t>& devMode, PrintRequest* request);
// The paper size table: width and height in mm of a device-mode paper code
// 1 to 41; false for any other code.
bool prnPaperOfCode(int32_t code, int32_t* width, int32_t* height);
// Copies and collation of a confirmed print dialog into the request: the
// device mode's copy count and collation (-1 when it carries none), the
// dialog's copy count (at least 1) and its collate box; a driver that keeps
// copies but not collation hands its copy count to the program.
void prnTakeCopies(const std::vector<uint8_t>& devMode, int32_t dialogCopies, bool collate,
                   PrintRequest* request);
