// The page store: every printed list is first drawn into the temporary file
// "dsl.dsl" as drawing records, and one renderer replays them on the printer
// for the pages and copies chosen or in the preview for the page shown, so
// that a page range or a number of copies costs no second build. This header
// offers the page writers that the builders call, the store's life cycle,
// the picture cache with the checked BMP reader, and the renderer.
//
// The file (all integers little-endian) consists of blocks of 8192 bytes;
// records are packed from offset 0 of a block. Record header, 8 bytes:
//
// | offset | size | meaning                                                 |
// |--------|------|---------------------------------------------------------|
// | 0      | 2    | kind (below)                                            |
// | 2      | 2    | marker 0x3412 (bytes 0x12 0x34); kind and marker read   |
// |        |      | together as one 32-bit value, e.g. 0x34120011           |
// | 4      | 4    | payload length: the bytes after the header              |
//
// Payloads (offsets within the payload; coordinates are device units of the
// run's device context when the list was built):
//
// | kind | record            | offset | size | meaning                                |
// |------|-------------------|--------|------|----------------------------------------|
// | 0x00 | PageFiller        | 0      | n    | the rest of the block, zero: length    |
// |      |                   |        |      | 8184 minus the filler header's offset  |
// | 0x11 | PageBegin         | 0      | 2    | page number as the builder counts it   |
// |      | (4 bytes)         | 2      | 2    | reserved, 0                            |
// | 0x22 | PageLine          | 0      | 2    | x1                                     |
// |      | (16 bytes)        | 2      | 2    | x2                                     |
// |      |                   | 4      | 2    | y1                                     |
// |      |                   | 6      | 2    | y2                                     |
// |      |                   | 8      | 2    | thickness: > 0 doubles the line one    |
// |      |                   |        |      | unit right (vertical) or down          |
// |      |                   | 10     | 6    | reserved, 0                            |
// | 0x33 | PageBox           | 0      | 2    | x1 (left)                              |
// |      | (16 bytes)        | 2      | 2    | x2 (right)                             |
// |      |                   | 4      | 2    | y1 (top)                               |
// |      |                   | 6      | 2    | y2 (bottom)                            |
// |      |                   | 8      | 2    | style: 0 outline, 1 and more double    |
// |      |                   |        |      | outline, below 0 filled                |
// |      |                   | 10     | 2    | reserved, 0                            |
// |      |                   | 12     | 4    | fill colour 0x00BBGGRR (0 for outlines)|
// | 0x44 | PageFont          | 0      | 2    | index into the list fonts of the run   |
// | 0x55 | PageTextRect      | 0      | 4    | left                                   |
// |      | (n + 25 bytes)    | 4      | 4    | top                                    |
// |      |                   | 8      | 4    | right                                  |
// |      |                   | 12     | 4    | bottom                                 |
// |      |                   | 16     | 4    | DrawText format, with DT_NOPREFIX 0x800|
// |      |                   | 20     | 2    | n, the text length                     |
// |      |                   | 22     | 2    | reserved, 0                            |
// |      |                   | 24     | n+1  | text (code page 1252) and a zero byte  |
// | 0x66 | PageText          | 0      | 2    | x                                      |
// |      | (n + 7 bytes)     | 2      | 2    | y                                      |
// |      |                   | 4      | 2    | n, the text length                     |
// |      |                   | 6      | n+1  | text and a zero byte                   |
// | 0x88 | PageFooterPicture | 0      | 2    | x                                      |
// | 0x99 | PagePicture       | 2      | 2    | width                                  |
// |      | (20 bytes each)   | 4      | 2    | y                                      |
// |      |                   | 6      | 2    | anchor: -1 y is the bottom edge, else  |
// |      |                   |        |      | the top edge                           |
// |      |                   | 8      | 2    | picture-cache index                    |
// |      |                   | 10     | 2    | reserved, 0                            |
// |      |                   | 12     | 4    | flags: -1 rule and credit line below;  |
// |      |                   |        |      | else 1 centre, 2 right-align within    |
// |      |                   |        |      | the width (footer pictures: always -1) |
// |      |                   | 16     | 4    | explicit picture width, 0 = its own    |
//
// Any other kind is skipped by its payload length.
//
// Block rule: a record of total size s goes into the current block when the
// block is empty or used + s < 8184; otherwise the block is closed first
// with a PageFiller header at the used offset, so that the filler ends
// exactly at byte 8192. A record larger than an empty block starts at
// offset 0 and runs on into the following blocks without fillers; its
// payload length is then 8184 or more, and readers gather it from the rest
// of the block and the blocks after it and go on right behind it in the
// last block read. A block whose records end at offsets 8185 to 8191 keeps
// zero bytes there, where no header fits; readers end a block when fewer
// than 8 bytes are left. The last block ends with a filler like every other.
//
// The fields of the store are 16 bits wide. A coordinate outside -32768 ..
// 32767 (a printer above about 2,800 dpi) is never wrapped: it is held at
// the nearest value the field stores and counted in ctx.storeClamped, which
// the driver reports.
#pragma once

#include "lists/core/listcontext.h"

#include <cstdint>

// Block geometry and record kinds.
constexpr int32_t kPageBlockSize = 8192;
constexpr int32_t kPageHeaderSize = 8;
constexpr int32_t kPageBlockPayload = kPageBlockSize - kPageHeaderSize; // 8184

enum : uint16_t {
    PAGE_FILLER = 0x00,
    PAGE_BEGIN = 0x11,
    PAGE_LINE = 0x22,
    PAGE_BOX = 0x33,
    PAGE_FONT = 0x44,
    PAGE_TEXT_RECT = 0x55,
    PAGE_TEXT = 0x66,
    PAGE_FOOTER_PICTURE = 0x88,
    PAGE_PICTURE = 0x99,
};
constexpr uint16_t kPageMarker = 0x3412;
constexpr uint32_t kDtNoPrefix = 0x800;

// ---- Life cycle ----

// Clears the store fields, builds the store path ("dsl.dsl" in the temporary
// folder), replaces an old file by an empty one and allocates the zeroed
// block buffer. 1, or 0 when the buffer cannot be had or the file cannot be
// created.
[[nodiscard]] int pageStoreOpen(ListContext& ctx);
// Closes the current block and frees the buffer; the file stays for
// rendering. Nothing without a buffer.
void pageStoreClose(ListContext& ctx);
// Deletes the file, clears the store fields and empties the picture cache.
void pageStoreDiscard(ListContext& ctx);
// Empties the store (used bytes, page count, file length) for builders that
// lay out whole sheets themselves; buffer and picture cache stay.
void pageStoreReset(ListContext& ctx);
// Applies the block rule for a record of the given total size; 0 or less
// closes the current block when it holds any bytes. Returns 1; a block that
// cannot be written is kept as the run's write failure
// (listNoteWriteFailure) and the build goes on.
int pageStoreReserve(ListContext& ctx, int32_t size);
// Appends bytes to the block buffer, writing full blocks out. Returns 1;
// nothing without a buffer.
int pageStoreWrite(ListContext& ctx, const void* bytes, int32_t count);
// Keeps path as the run's write failure unless an earlier one is kept (the
// first failure is the one reported; "?" for a file without a name).
void listNoteWriteFailure(ListContext& ctx, const char* path);
// Writes n bytes to the export file of the run: 1; 0 when they could not
// all be written (or there is no file), kept as the run's write failure.
// The export goes on; the driver reports the failure once at its end.
int listExportWrite(ListContext& ctx, const void* data, int32_t n);
// The end of an export file, after the caller has closed it (closed: 1 when
// the close answered that every write went through): 1 when the file is
// complete; else the operator is told once, the cut file is removed and the
// result is 0. The run's write failure is cleared for a next file.
int listFinishExport(ListContext& ctx, int closed);
// The store path of the temporary folder: the folder with a backslash, or
// the name alone when the folder has one character or none.
std::string pageStorePath(const char* tempFolder);

// ---- Page writers: nothing written in the exports (output mode 2 and
// above) ----

void pageBegin(ListContext& ctx, int32_t pageNumber, int32_t reserved);
void pageLine(ListContext& ctx, int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t thickness);
// An outline, style 0 single or 1 double.
void pageFrame(ListContext& ctx, int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t style);
// A filled box that includes its right and bottom edge (stored with
// x2 = right + 1, y2 = bottom + 1 and style -2).
void pageFillRect(ListContext& ctx, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  uint32_t colour);
// Nothing written for an index outside the run's fonts.
void pageSelectFont(ListContext& ctx, int32_t index);
// A text in a rectangle; length 0 or less means the whole text. Nothing
// written for an empty text.
void pageDrawText(ListContext& ctx, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  uint32_t format, int32_t length, const char* text);
// A text at a point; length 0 or less means the whole text (also empty).
void pageTextOut(ListContext& ctx, int32_t x, int32_t y, int32_t length, const char* text);
// The footer picture of a registered cache index, with rule and credit line.
void pageFooterPicture(ListContext& ctx, int32_t index, int32_t x, int32_t y, int32_t width,
                       int32_t anchor);
// A picture by name (loaded through listLoadPicture); 0 and nothing written
// when it cannot be loaded.
int pagePicture(ListContext& ctx, const char* name, int32_t x, int32_t y, int32_t width,
                int32_t anchor, int32_t flags, int32_t explicitWidth);

// ---- Pictures ----

// The loader of the picture kit: a picture of any format it reads, or null.
using ListPictureLoader = std::unique_ptr<ListPicture> (*)(const char* path);
// The program's own BITMAP resource of that name as a packed DIB, or empty.
using ListBitmapResourceLoader = std::vector<uint8_t> (*)(const char* name);
// Install the loaders (null: none); module state. The picture kit installs
// its loader, the win tree the resource loader (pageStoreInstallWinLoaders,
// lists/core/pagestore_win.h); without them only BMP files load.
// pageStoreResetLoaders removes both (tests).
void pageStoreSetPictureLoader(ListPictureLoader loader);
void pageStoreSetResourceLoader(ListBitmapResourceLoader loader);
void pageStoreResetLoaders();

// The cache index of a picture of that exact name, loading it through the
// picture kit when new; -1 when it cannot be loaded.
int32_t listLoadPicture(ListContext& ctx, const char* name);
// listLoadPicture, else (printer and preview only; 0 in the exports) the
// name as a BMP file, else as a BITMAP resource; -1 when nothing loads.
int32_t listRegisterPicture(ListContext& ctx, const char* name);
// A BMP file as a packed DIB (the file without its 14-byte header). Every
// offset and size in the file is checked against the file's length; a
// damaged picture is refused with message 26931 naming the file. Empty when
// the file cannot be read, is no BMP or is refused.
std::vector<uint8_t> pageLoadBmpFile(const char* path);
// The checks of pageLoadBmpFile on a packed DIB: true when its header, its
// palette and its pixel rows lie within size bytes.
[[nodiscard]] bool pageDibValid(const uint8_t* dib, int32_t size);
// Accessors of a packed DIB that pageDibValid accepted.
uint32_t pageDibHeaderSize(const uint8_t* dib);
int32_t pageDibWidth(const uint8_t* dib);
int32_t pageDibHeight(const uint8_t* dib);
// Offset of the pixel bits: the header and the palette.
int32_t pageDibBitsOffset(const uint8_t* dib);

// ---- Renderer ----

// Replays pages first..last of the store on ctx.device: printing (screen
// flag 0) starts and ends a device page per page and shows the page in the
// progress window, whose cancel ends the replay before the next page; on the
// screen it draws without device pages. 1, or 0 in the exports, without list
// fonts or device, without a store path or when the store cannot be read.
int pageRender(ListContext& ctx, int32_t first, int32_t last);
