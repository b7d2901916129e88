// The recording device and the printer and preview doubles (see
// pagestore_printer.h).
#include "tests/support/pagestore_printer.h"

#include "lists/core/pagestore.h"
#include "lists/devices/printer.h"
#include "lists/preview/preview.h"

#include <cstdio>

namespace {

// Records a print run without a printer. The devices, the seams and the progress window share one
// static state, so drawing calls and seam calls stand in one log in the order they happened. A
// test resets the state, sets the script, runs the list code and then reads the log. The seams
// look at the script at each call, while a device keeps the resolution and the startDoc failure it
// was made with.
struct DoubleState {
    PrinterScript script;
    std::vector<std::string> log;
    std::vector<int32_t> pagesShown;
    PrintRequest dialogRequest;
};

DoubleState& state()
{
    static DoubleState s;
    return s;
}

void log(const std::string& entry)
{
    state().log.push_back(entry);
}

class ScriptedProgress : public ListPrintProgress {
  public:
    void showPage(int32_t page) override { state().pagesShown.push_back(page); }
    bool cancelled() override
    {
        // A negative count never cancels, and 0 cancels before any page is shown. With 2, the
        // answer turns true once two pages have been shown. The pages are counted since the last
        // reset, not per progress window.
        const int after = state().script.cancelAfterPages;
        return after >= 0 && static_cast<int>(state().pagesShown.size()) >= after;
    }
};

std::unique_ptr<ListDevice> makeDevice()
{
    const PrinterScript& s = state().script;
    return std::make_unique<RecordingListDevice>(ListFixedDevice::a4(s.dpi), s.startDocFails);
}

} // namespace

RecordingListDevice::RecordingListDevice(const ListDeviceMetrics& metrics, bool startDocFails)
    : ListFixedDevice(metrics), startDocFails_(startDocFails)
{
}

bool RecordingListDevice::startDoc(const char* name)
{
    // The entry is written before the answer, so a refused start is in the log as well.
    log(std::string("startDoc ") + name);
    return !startDocFails_;
}

void RecordingListDevice::endDoc()
{
    log("endDoc");
}

void RecordingListDevice::startPage()
{
    log("startPage");
}

void RecordingListDevice::endPage()
{
    log("endPage");
}

void RecordingListDevice::selectFont(FontHandle font)
{
    char entry[40];
    // The C library decides how %p looks, so the same handle can read differently on another
    // platform.
    std::snprintf(entry, sizeof entry, "font %p", static_cast<void*>(font));
    log(entry);
}

void RecordingListDevice::moveTo(int32_t x, int32_t y)
{
    log("move " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingListDevice::lineTo(int32_t x, int32_t y)
{
    log("line " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingListDevice::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   uint32_t colour)
{
    char entry[80];
    // The colour is padded to six hex digits: 0xff reads "0000ff".
    std::snprintf(entry, sizeof entry, "fill %d,%d,%d,%d %06x", left, top, right, bottom, colour);
    log(entry);
}

void RecordingListDevice::drawText(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   uint32_t format, const char* text, int32_t n)
{
    char entry[80];
    std::snprintf(entry, sizeof entry, "rect %d,%d,%d,%d %x ", left, top, right, bottom, format);
    // The text is joined outside the buffer, so its length is not bound by the 80 bytes. Exactly n
    // bytes are taken, which means the text needs no terminating zero.
    log(entry + std::string(text, n));
}

void RecordingListDevice::textOut(int32_t x, int32_t y, const char* text, int32_t n)
{
    log("text " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text, n));
}

void RecordingListDevice::drawDib(const uint8_t*, int32_t size, int32_t x, int32_t y, int32_t width,
                                  int32_t height)
{
    (void)size;
    char entry[80];
    // Only the place and size are logged, so two different bitmaps drawn in the same rectangle
    // give equal entries.
    std::snprintf(entry, sizeof entry, "dib %d,%d,%d,%d", x, y, width, height);
    log(entry);
}

void RecordingListDevice::drawPicture(ListPicture&, int32_t x, int32_t y, int32_t width,
                                      int32_t height)
{
    char entry[80];
    std::snprintf(entry, sizeof entry, "picture %d,%d,%d,%d", x, y, width, height);
    log(entry);
}

void printerDoubleReset()
{
    // Assigns into the same object: references handed out earlier stay valid but now show the
    // default script and empty records.
    state() = DoubleState{};
}

PrinterScript& printerDoubleScript()
{
    return state().script;
}

const std::vector<std::string>& printerDoubleLog()
{
    return state().log;
}

std::vector<std::string> printerDoubleLog(const std::string& prefix)
{
    std::vector<std::string> out;
    // Compares the start of each entry only: "start" finds both "startDoc x" and "startPage", and
    // an empty prefix gives the whole log.
    for (const std::string& e : state().log)
        if (e.compare(0, prefix.size(), prefix) == 0)
            out.push_back(e);
    return out;
}

const std::vector<int32_t>& printerDoublePagesShown()
{
    return state().pagesShown;
}

const PrintRequest& printerDoubleDialogRequest()
{
    return state().dialogRequest;
}

// ---- The seams ----

std::unique_ptr<ListDevice> prnCreateSlotDC(int32_t kind, WindowHandle, PrintRequest* request,
                                            int32_t orientation)
{
    // Logged ahead of the script's check, so a request that gets no device is seen too. In that
    // case the request is left untouched.
    log("slotDC " + std::to_string(kind) + " " + std::to_string(orientation));
    if (!state().script.slotDevice)
        return nullptr;
    request->paperWidth = 210;
    request->paperHeight = 297;
    return makeDevice();
}

std::unique_ptr<ListDevice> prnPrintDialog(int32_t kind, WindowHandle, PrintRequest* request,
                                           int32_t orientation)
{
    log("printDialog " + std::to_string(kind) + " " + std::to_string(orientation));
    // Copied before the answers below are written into it, so the test sees what the caller passed
    // in, even when the dialog is cancelled.
    state().dialogRequest = *request;
    const PrinterScript& s = state().script;
    if (!s.dialogDevice)
        return nullptr;
    // One page other than 0 is enough to replace both: firstPage 2 with lastPage 0 puts 2 and 0
    // into the request.
    if (s.firstPage || s.lastPage) {
        request->firstPage = s.firstPage;
        request->lastPage = s.lastPage;
    }
    // Unlike the pages, these are set on every accepted dialog, so the caller's number of copies
    // becomes 1 unless the script says otherwise.
    request->copies = s.copies;
    request->collate = s.collate;
    request->driverCopies = s.driverCopies;
    request->driverCollate = s.driverCollate;
    request->paperWidth = 210;
    request->paperHeight = 297;
    return makeDevice();
}

bool prnPrinterAvailable(int32_t)
{
    // Only the answer "no" leaves an entry; a printer that is there adds nothing to the log.
    if (!state().script.printer)
        log("no printer");
    return state().script.printer;
}

int prnSetupDialog(WindowHandle, int32_t kind)
{
    log("setupDialog " + std::to_string(kind));
    return 0;
}

std::unique_ptr<ListPrintProgress> prnOpenProgress(WindowHandle)
{
    return std::make_unique<ScriptedProgress>();
}

int previewShow(ListContext& ctx, WindowHandle, const char* title)
{
    log(std::string("preview ") + title + " " + std::to_string(ctx.firstPage) + ".." +
        std::to_string(ctx.lastPage));
    return state().script.previewAnswer;
}
