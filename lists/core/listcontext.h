// The state of one list run (ListContext) and the small records that the
// list driver, the page store, the list fonts and the builders share: the
// margins of a list (ListMargins), one list font (ListFontSlot), the
// exchange with the printer functions (PrintRequest) and the picture cache
// of the page store. A run's context lives on the caller's stack; its
// construction clears every field.
#pragma once

#include "lists/core/listdevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CListDocument;

// Where the lines of a run go. Page writers and fonts work only below
// LOM_TEXT.
enum ListOutputMode : int32_t {
    LOM_STORE = 0, // printer or preview through the page store
    LOM_TEXT = 3,  // text file
    LOM_HTML = 4,  // HTML file
};

// Run kinds.
enum : int32_t {
    LRK_PRINT = 0,
    LRK_PREVIEW = 1,
    LRK_EXPORT = 2,
};

// Printer kinds of listPrint: the three printer slots and the file export.
enum : int32_t {
    PRK_LISTS = 0,
    PRK_CERTIFICATES = 1,
    PRK_START_CARDS = 2,
    PRK_EXPORT = 3,
};

constexpr int32_t kListNoStartPage = -999;
constexpr int kListMaxFonts = 12;

// Margins of a list, the meet setting "B" + list id: millimetres and the
// page orientation (0 the printer's default, 1 portrait, 2 landscape). A
// negative right margin counts from the left margin (the printable width is
// its absolute value), a negative bottom margin likewise from the top one.
struct ListMargins {
    int32_t left = 20;
    int32_t right = 15;
    int32_t top = 15;
    int32_t bottom = 15;
    int32_t orientation = 0;
};

// One font of a run: the device's font (none in the exports) and its line
// height in device units (1 in the exports).
struct ListFontSlot {
    FontHandle font = nullptr;
    int32_t lineHeight = 0;
};

// The settings exchanged with the printer functions (lists/devices/printer.h).
struct PrintRequest {
    int32_t firstPage = 1;
    int32_t lastPage = 999;
    int32_t copies = 1;         // at least 1
    int32_t collate = 0;        // the dialog's collate box
    int32_t driverCopies = -1;  // the device mode's copy count, else -1
    int32_t driverCollate = -1; // 1 or 0 from the device mode, else -1
    int32_t paperWidth = 210;   // millimetres
    int32_t paperHeight = 297;
};

// One registered picture: a checked DIB (header, palette, bits) or a
// picture of the picture kit, never both, under the exact name it was
// registered with.
struct PictureCacheEntry {
    std::vector<uint8_t> dib;
    std::unique_ptr<ListPicture> picture;
    std::string name;
};

struct ListContext {
    ListDevice* device = nullptr; // the printer's or the preview's; not owned
    WindowHandle owner = nullptr;
    int32_t screen = 0;  // 1 while the preview paints, 0 when printing
    int32_t runKind = 0; // LRK_*
    int32_t outputMode = LOM_STORE;
    int exportFile = -1;    // the open file of an export (base/files handle)
    std::string exportPath; // its path, for the message when it cannot be written
    int32_t listId = 0;     // the list's menu command id
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    int32_t startPage = kListNoStartPage; // a builder's page at which the preview opens
    int32_t paperWidth = 0;               // millimetres
    int32_t paperHeight = 0;
    int32_t printableWidth = 0; // millimetres (HORZSIZE, VERTSIZE); 0 in the exports
    int32_t printableHeight = 0;
    int32_t resX = 0; // dots per inch (LOGPIXELSX, LOGPIXELSY)
    int32_t resY = 0;
    int32_t pageWidth = 0; // device units (HORZRES, VERTRES)
    int32_t pageHeight = 0;
    int32_t printLeft = 0; // the printable rectangle in device units
    int32_t printTop = 0;
    int32_t printRight = 0;
    int32_t printBottom = 0;

    // ---- Page store (lists/core/pagestore.h) ----
    int32_t storeUsed = 0;          // bytes used in the block buffer
    int32_t pageCount = 0;          // PageBegin records written
    std::string storePath;          // the store file; empty when none
    MemHandle storeBlock = nullptr; // the 8192-byte block buffer
    uint8_t* storeBytes = nullptr;  // its locked pointer
    // Coordinates that did not fit the store's 16-bit fields and were held
    // at the nearest value they can store (lists/core/pagestore.cpp).
    int32_t storeClamped = 0;
    // The file of the first write of the run that failed (a block of the
    // page store, a line of an export); empty while every write went
    // through. Kept by listNoteWriteFailure (lists/core/pagestore.h); the
    // driver tells the operator once and keeps nothing of the cut list.
    std::string writeFailure;
    // A builder that found nothing to put out names why (a text id); when
    // no page came, the driver shows it instead of an empty preview or a
    // blank page.
    int32_t emptyReason = 0;
    std::vector<PictureCacheEntry> pictures;
    // The progress window while printing, or none.
    ListPrintProgress* progress = nullptr;

    // ---- List fonts (lists/core/listfonts.h) ----
    std::vector<ListFontSlot> fonts; // at most kListMaxFonts

    // ---- Line layout state, kept by the builders and the line writers ----
    int32_t drawing = 1;        // 0: the line writers only measure
    int32_t sessionFlag = 0;    // the page header shows the session number
    int32_t pageNumberMode = 0; // 0 none, 1 page number, 2 event number
    int32_t headerFlag = 0;     // page breaks draw the page header
    int32_t pageBreakPending = 0;
    int32_t footerLogo = 0;     // the footer picture is registered for this list
    int32_t footerPending = 0;  // an open page still lacks its footer picture
    int32_t footerPicture = -1; // index into the picture cache
    char eventText[9] = {};
    int32_t session = 0;
    int32_t pageNumber = 0;
    int32_t pageOffset = 0;
    int32_t lineCounter = 0;
    int32_t currentY = 0;
    int32_t bodyTop = 0;
    int32_t titleKind = 0;
    int32_t roleFonts[8] = {};
    int32_t htmlState = 0; // kListHtml* bits (lists/writers/listlines.h)
    // The list document that keeps the page lines and layouts of the run;
    // not owned, may be null.
    CListDocument* document = nullptr;

    char title[40] = {}; // the document title; empty when 40 characters or longer

    ListContext() = default;
    ListContext(const ListContext&) = delete;
    ListContext& operator=(const ListContext&) = delete;
    ~ListContext();
};
