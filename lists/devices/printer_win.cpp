// The printer seam on Win32 (see lists/devices/printer.h): printer device contexts
// from the slots, the system print and print set-up dialogs, and the
// progress window of a print job with its cancel button.
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "lists/devices/gdidevice_win.h"
#include "lists/devices/printer.h"
#include "resources/string_names.h"

#include <windows.h>

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

static_assert(sizeof(DEVMODEA) == kDevModeSize, "the slots store a DEVMODEA");
static_assert(offsetof(DEVMODEA, dmFields) == DMO_FIELDS);
static_assert(offsetof(DEVMODEA, dmCollate) == DMO_COLLATE);
static_assert(offsetof(DEVMODEA, dmCopies) == DMO_COPIES);

namespace {

// Movable global memory of a DEVNAMES block: device, driver and port, each
// text in (length + 4) / 4 four-byte units after the 8-byte header.
HGLOBAL makeDevNames(const PrinterSlot& slot)
{
    auto units = [](const std::string& s) { return ((s.size() + 4) / 4) * 4; };
    const size_t size = 8 + units(slot.device) + units(slot.driver) + units(slot.port);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* p = h ? static_cast<uint8_t*>(GlobalLock(h)) : nullptr;
    if (!p)
        return h;
    auto* names = reinterpret_cast<DEVNAMES*>(p);
    size_t at = 8;
    names->wDeviceOffset = static_cast<WORD>(at);
    std::memcpy(p + at, slot.device.c_str(), slot.device.size());
    at += units(slot.device);
    names->wDriverOffset = static_cast<WORD>(at);
    std::memcpy(p + at, slot.driver.c_str(), slot.driver.size());
    at += units(slot.driver);
    names->wOutputOffset = static_cast<WORD>(at);
    std::memcpy(p + at, slot.port.c_str(), slot.port.size());
    names->wDefault = 0;
    GlobalUnlock(h);
    return h;
}

HGLOBAL makeDevMode(const std::vector<uint8_t>& mode)
{
    if (mode.size() < kDevModeSize)
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, mode.size());
    if (void* p = h ? GlobalLock(h) : nullptr) {
        std::memcpy(p, mode.data(), mode.size());
        GlobalUnlock(h);
    }
    return h;
}

std::vector<uint8_t> devModeBytes(HGLOBAL h)
{
    std::vector<uint8_t> mode;
    const auto* dm = h ? static_cast<const DEVMODEA*>(GlobalLock(h)) : nullptr;
    if (!dm)
        return mode;
    const size_t size = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
    if (dm->dmSize == kDevModeSize && size <= GlobalSize(h))
        mode.assign(reinterpret_cast<const uint8_t*>(dm),
                    reinterpret_cast<const uint8_t*>(dm) + size);
    GlobalUnlock(h);
    return mode;
}

PrinterSlot slotFromHandles(HGLOBAL devNames, HGLOBAL devMode)
{
    PrinterSlot slot;
    if (const auto* p = devNames ? static_cast<const char*>(GlobalLock(devNames)) : nullptr) {
        const auto* names = reinterpret_cast<const DEVNAMES*>(p);
        slot.driver = p + names->wDriverOffset;
        slot.device = p + names->wDeviceOffset;
        slot.port = p + names->wOutputOffset;
        GlobalUnlock(devNames);
    }
    slot.devMode = devModeBytes(devMode);
    return slot;
}

void freeHandles(HGLOBAL& devNames, HGLOBAL& devMode)
{
    if (devNames)
        GlobalFree(devNames);
    if (devMode)
        GlobalFree(devMode);
    devNames = nullptr;
    devMode = nullptr;
}

std::string text(int id)
{
    char buffer[kResTextSize];
    const int n = resLoadRaw(id, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? n : 0);
}

// The progress window of a print job: the page in item 100 and a cancel
// button. The owner is disabled while it shows.
class PrintProgressWindow : public ListPrintProgress {
  public:
    explicit PrintProgressWindow(HWND owner) : owner_(owner)
    {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        window_ = CreateWindowExA(WS_EX_DLGMODALFRAME, "#32770", text(26936).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  260, 110, owner, nullptr, instance, nullptr);
        if (!window_)
            return;
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 10, 230, 20,
                        window_, reinterpret_cast<HMENU>(100), instance, nullptr);
        button_ = CreateWindowExA(0, "BUTTON", text(26937).c_str(),
                                  WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 80, 40, 100, 24, window_,
                                  reinterpret_cast<HMENU>(IDCANCEL), instance, nullptr);
        if (owner_)
            EnableWindow(owner_, FALSE);
    }
    ~PrintProgressWindow() override
    {
        if (owner_) {
            EnableWindow(owner_, TRUE);
            SetWindowPos(owner_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        if (window_)
            DestroyWindow(window_);
    }
    void showPage(int32_t page) override
    {
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(page));
        if (window_)
            SetDlgItemTextA(window_, 100, number);
        pump();
    }
    bool cancelled() override
    {
        pump();
        return cancelled_;
    }

  private:
    // The messages of the window; a click on its cancel button or Escape
    // sets the flag.
    void pump()
    {
        MSG msg;
        while (window_ && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                cancelled_ = true;
                return;
            }
            const bool ours = msg.hwnd == window_ || IsChild(window_, msg.hwnd);
            if (ours && ((msg.message == WM_LBUTTONUP && msg.hwnd == button_) ||
                         (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)))
                cancelled_ = true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    HWND owner_;
    HWND window_ = nullptr;
    HWND button_ = nullptr;
    bool cancelled_ = false;
};

} // namespace

std::unique_ptr<ListDevice> prnCreateSlotDC(int32_t kind, [[maybe_unused]] WindowHandle owner,
                                            PrintRequest* request, int32_t orientation)
{
    PrinterSlot slot;
    prnReadSlot(kind, orientation, &slot);
    if (slot.device.empty())
        return nullptr;
    const auto* mode =
        slot.devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(slot.devMode.data());
    HDC dc = CreateDCA(slot.driver.c_str(), slot.device.c_str(), slot.port.c_str(), mode);
    if (!dc && mode)
        dc = CreateDCA(slot.driver.c_str(), slot.device.c_str(), slot.port.c_str(), nullptr);
    prnPaperSize(slot.devMode, request);
    if (!dc)
        return nullptr;
    return std::make_unique<GdiListDevice>(dc, true);
}

std::unique_ptr<ListDevice> prnPrintDialog(int32_t kind, WindowHandle owner, PrintRequest* request,
                                           int32_t orientation)
{
    PrinterSlot slot;
    prnReadSlot(kind, orientation, &slot);
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = reinterpret_cast<HWND>(owner);
    pd.Flags = PD_PAGENUMS | PD_NOSELECTION | PD_COLLATE | PD_RETURNDC;
    pd.nMinPage = 1;
    pd.nMaxPage = 9999;
    pd.nFromPage = static_cast<WORD>(std::clamp<int32_t>(request->firstPage, 1, 9999));
    pd.nToPage = static_cast<WORD>(std::clamp<int32_t>(request->lastPage, 1, 9999));
    pd.nCopies = 1;
    if (!slot.device.empty()) {
        pd.hDevNames = makeDevNames(slot);
        pd.hDevMode = makeDevMode(slot.devMode);
    }
    BOOL ok = PrintDlgA(&pd);
    DWORD error = ok ? 0 : CommDlgExtendedError();
    if (!ok && error != 0 && (pd.hDevNames || pd.hDevMode)) {
        // The stored printer is gone: the system's default printer.
        freeHandles(pd.hDevNames, pd.hDevMode);
        ok = PrintDlgA(&pd);
        error = ok ? 0 : CommDlgExtendedError();
    }
    if (!ok) {
        if (error == PDERR_NODEFAULTPRN || error == PDERR_NODEVICES)
            msgBox(MSGF_ERROR, IDS_NO_PRINTER, owner);
        if (pd.hDC)
            DeleteDC(pd.hDC);
        freeHandles(pd.hDevNames, pd.hDevMode);
        return nullptr;
    }
    const std::vector<uint8_t> mode = devModeBytes(pd.hDevMode);
    prnTakeCopies(mode, pd.nCopies, (pd.Flags & PD_COLLATE) != 0, request);
    if (pd.Flags & PD_PAGENUMS) {
        request->firstPage = pd.nFromPage;
        request->lastPage = pd.nToPage;
    } else {
        request->firstPage = 0;
        request->lastPage = 32767;
    }
    prnPaperSize(mode, request);
    freeHandles(pd.hDevNames, pd.hDevMode);
    if (!pd.hDC)
        return nullptr;
    return std::make_unique<GdiListDevice>(pd.hDC, true);
}

bool prnPrinterAvailable(int32_t kind)
{
    PrinterSlot slot;
    prnReadSlot(kind, 0, &slot);
    if (!slot.device.empty()) {
        if (HDC ic =
                CreateICA(slot.driver.c_str(), slot.device.c_str(), slot.port.c_str(), nullptr)) {
            DeleteDC(ic);
            return true;
        }
    }
    // The default printer's names, without showing a dialog.
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    const BOOL found = PrintDlgA(&pd);
    freeHandles(pd.hDevNames, pd.hDevMode);
    return found != FALSE;
}

int prnSetupDialog(WindowHandle owner, int32_t kind)
{
    PrinterSlot slot;
    prnReadSlot(kind, 0, &slot);
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = reinterpret_cast<HWND>(owner);
    pd.Flags = PD_PRINTSETUP;
    if (!slot.device.empty()) {
        pd.hDevNames = makeDevNames(slot);
        pd.hDevMode = makeDevMode(slot.devMode);
    }
    BOOL ok = PrintDlgA(&pd);
    if (!ok && CommDlgExtendedError() != 0) {
        freeHandles(pd.hDevNames, pd.hDevMode);
        ok = PrintDlgA(&pd);
    }
    if (ok && pd.hDevNames)
        prnWriteSlot(kind, slotFromHandles(pd.hDevNames, pd.hDevMode));
    if (pd.hDC)
        DeleteDC(pd.hDC);
    freeHandles(pd.hDevNames, pd.hDevMode);
    return ok ? 1 : 0;
}

std::unique_ptr<ListPrintProgress> prnOpenProgress(WindowHandle owner)
{
    return std::make_unique<PrintProgressWindow>(reinterpret_cast<HWND>(owner));
}
