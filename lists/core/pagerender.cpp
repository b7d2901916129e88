// The renderer: replays the records of the page store on the run's device,
// the pages first..last, on the printer or in the preview. Records of pages
// before the range are read but not drawn (their font choice still counts);
// the replay stops at the first page after the range.
#include "base/files/files.h"
#include "base/text/restext.h"
#include "lists/core/pagestore.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Renderer states.
enum : int {
    RS_BEFORE = 0,  // before the first page of the range
    RS_SCREEN = 1,  // drawing on the screen
    RS_PRINTER = 2, // drawing on the printer, a page started
};

int16_t s16(const uint8_t* p)
{
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

int32_t s32(const uint8_t* p)
{
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

// MulDiv as the system rounds it: to the nearest, halves away from zero.
int32_t mulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t p = int64_t{a} * b;
    const int64_t q = (p < 0) != (c < 0) ? -((std::abs(p) + std::abs(c) / 2) / std::abs(c))
                                         : (std::abs(p) + std::abs(c) / 2) / std::abs(c);
    return static_cast<int32_t>(q);
}

class Replay {
  public:
    Replay(ListContext& ctx, int32_t first, int32_t last) : ctx_(ctx), first_(first), last_(last) {}

    bool stopped() const { return state_ < 0; }
    bool drawing() const { return state_ >= RS_SCREEN; }

    void begin()
    {
        ctx_.device->beginReplay();
        ctx_.device->selectFont(font(0));
    }

    void end()
    {
        if (!ctx_.screen && (state_ == RS_PRINTER || state_ == -RS_PRINTER))
            ctx_.device->endPage();
        ctx_.device->endReplay();
    }

    void record(uint32_t kind, const uint8_t* p, int32_t n)
    {
        switch (kind) {
        case PAGE_BEGIN:
            if (n >= 4)
                beginPage();
            break;
        case PAGE_LINE:
            if (n >= 16 && drawing())
                line(s16(p), s16(p + 2), s16(p + 4), s16(p + 6), s16(p + 8));
            break;
        case PAGE_BOX:
            if (n >= 16 && drawing())
                box(s16(p), s16(p + 2), s16(p + 4), s16(p + 6), s16(p + 8),
                    static_cast<uint32_t>(s32(p + 12)));
            break;
        case PAGE_FONT:
            if (n >= 2) {
                current_ = s16(p);
                if (drawing() && current_ != selected_) {
                    ctx_.device->selectFont(font(current_));
                    selected_ = current_;
                }
            }
            break;
        case PAGE_TEXT_RECT:
            if (n >= 24 && drawing()) {
                const int32_t len = std::clamp<int32_t>(s16(p + 20), 0, n - 24);
                ctx_.device->setTransparent();
                ctx_.device->drawText(s32(p), s32(p + 4), s32(p + 8), s32(p + 12),
                                      static_cast<uint32_t>(s32(p + 16)),
                                      reinterpret_cast<const char*>(p + 24), len);
            }
            break;
        case PAGE_TEXT:
            if (n >= 6 && drawing()) {
                const int32_t len = std::clamp<int32_t>(s16(p + 4), 0, n - 6);
                ctx_.device->textOut(s16(p), s16(p + 2), reinterpret_cast<const char*>(p + 6), len);
            }
            break;
        case PAGE_FOOTER_PICTURE:
        case PAGE_PICTURE:
            if (n >= 20 && drawing())
                picture(kind == PAGE_FOOTER_PICTURE, s16(p), s16(p + 2), s16(p + 4), s16(p + 6),
                        s16(p + 8), s32(p + 12), s32(p + 16));
            break;
        default: // fillers and unknown kinds
            break;
        }
    }

  private:
    FontHandle font(int32_t index) const
    {
        if (index < 0 || index >= static_cast<int32_t>(ctx_.fonts.size()))
            return nullptr;
        return ctx_.fonts[index].font;
    }

    void beginPage()
    {
        ++page_;
        if (page_ < first_ || page_ > last_) {
            if (state_ > 0)
                state_ = -state_;
            return;
        }
        if (!ctx_.screen) {
            // Cancelling ends the job between pages.
            if (ctx_.progress && ctx_.progress->cancelled()) {
                state_ = state_ > 0 ? -state_ : -RS_SCREEN;
                return;
            }
            if (state_ == RS_PRINTER)
                ctx_.device->endPage();
            else
                state_ = RS_PRINTER;
            ctx_.device->startPage();
            if (ctx_.progress && page_ >= 0 && page_ < 99999)
                ctx_.progress->showPage(page_);
        } else if (state_ == RS_BEFORE) {
            state_ = RS_SCREEN;
        }
        ctx_.device->selectFont(font(current_));
        selected_ = current_;
    }

    void line(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t thickness)
    {
        ListDevice& d = *ctx_.device;
        d.moveTo(x1, y1);
        d.lineTo(x2, y2);
        if (thickness > 0) {
            if (x1 == x2) {
                d.moveTo(x1 + 1, y1);
                d.lineTo(x2 + 1, y2);
            } else if (y1 == y2) {
                d.moveTo(x1, y1 + 1);
                d.lineTo(x2, y2 + 1);
            }
        }
    }

    void box(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t style, uint32_t colour)
    {
        ListDevice& d = *ctx_.device;
        if (style < 0) {
            d.fillRect(x1, y1, x2, y2, colour);
            return;
        }
        outline(x1, y1, x2, y2);
        if (style >= 1)
            outline(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    }

    void outline(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        ListDevice& d = *ctx_.device;
        d.moveTo(l, t);
        d.lineTo(r, t);
        d.lineTo(r, b);
        d.lineTo(l, b);
        d.lineTo(l, t);
    }

    void picture(bool footer, int32_t x, int32_t w, int32_t y, int32_t anchor, int32_t index,
                 int32_t flags, int32_t explicitWidth)
    {
        if (index < 0 || index >= static_cast<int32_t>(ctx_.pictures.size()))
            return;
        PictureCacheEntry& e = ctx_.pictures[index];
        if (footer && !e.dib.empty()) {
            const uint8_t* dib = e.dib.data();
            const int32_t dw = pageDibWidth(dib);
            const int32_t dh = std::abs(pageDibHeight(dib));
            if (dw <= 0)
                return;
            const int32_t h = mulDiv(dh, w, dw);
            if (anchor == -1)
                y -= h;
            ctx_.device->drawDib(dib, static_cast<int32_t>(e.dib.size()), x, y, w, h);
            credit(x, y, w, h);
            return;
        }
        if (!e.picture)
            return;
        if (footer) {
            flags = -1;
            explicitWidth = 0;
        }
        int32_t drawnWidth = w;
        if (flags != -1) {
            const int32_t pw = explicitWidth != 0 ? explicitWidth : e.picture->width();
            if (pw < w) {
                if (flags & 1)
                    x += (w - pw) / 2;
                else if (flags & 2)
                    x += w - pw;
                drawnWidth = pw;
            }
        }
        const int32_t pictureWidth = e.picture->width();
        if (pictureWidth <= 0)
            return;
        const int32_t h = mulDiv(e.picture->height(), drawnWidth, pictureWidth);
        if (anchor == -1)
            y -= h;
        ctx_.device->drawPicture(*e.picture, x, y, drawnWidth, h);
        if (flags == -1)
            credit(x, y, drawnWidth, h);
    }

    // The rule and the credit text below a footer picture, in font 0.
    void credit(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        ListDevice& d = *ctx_.device;
        d.selectFont(font(0));
        selected_ = 0;
        d.moveTo(x, y + h + 2);
        d.lineTo(x + w, y + h + 2);
        char text[256];
        const int n = resLoadRaw(IDS_CREATED_WITH_TAVENA, text, sizeof text);
        d.textOut(x, y + h + 5, text, n);
    }

    ListContext& ctx_;
    int32_t first_;
    int32_t last_;
    int32_t page_ = 0;
    int state_ = RS_BEFORE;
    int32_t current_ = 0;
    int32_t selected_ = 0;
};

} // namespace

int pageRender(ListContext& ctx, int32_t first, int32_t last)
{
    if (ctx.outputMode >= 2 || ctx.fonts.empty() || !ctx.device || ctx.storePath.empty())
        return 0;
    int fh = fileOpenRead(ctx.storePath.c_str());
    if (fh < 0)
        return 0;
    std::vector<uint8_t> block(kPageBlockSize);
    std::vector<uint8_t> span; // the payload of a record that spans blocks
    // The bytes behind the block in hand: a record cannot be longer than
    // what is left of the file, whatever its header claims.
    int64_t unread = fileSize(fh);
    Replay replay(ctx, first, last);
    replay.begin();
    int32_t offset = 0;
    const auto nextBlock = [&] {
        unread -= kPageBlockSize;
        return fileRead(fh, block.data(), kPageBlockSize) == kPageBlockSize;
    };
    bool more = nextBlock();
    while (more && !replay.stopped()) {
        // A block ends when no record header fits any more.
        if (offset + kPageHeaderSize > kPageBlockSize) {
            more = nextBlock();
            offset = 0;
            continue;
        }
        const uint8_t* h = block.data() + offset;
        const uint32_t kind = s32(h);
        const int32_t length = s32(h + 4);
        offset += kPageHeaderSize;
        if ((kind >> 16) != kPageMarker || length < 0)
            break; // not a record of the store: stop rather than guess
        if (length < kPageBlockPayload) {
            if (offset + length > kPageBlockSize)
                break;
            replay.record(kind & 0xFFFF, block.data() + offset, length);
            offset += length;
            continue;
        }
        // A spanning record: the rest of this block and the blocks after it.
        if (length > kPageBlockSize - offset + unread)
            break; // longer than the file: a damaged store
        span.resize(static_cast<size_t>(length));
        int32_t got = kPageBlockSize - offset;
        std::memcpy(span.data(), block.data() + offset, got);
        offset = kPageBlockSize;
        while (got < length) {
            if (!nextBlock()) {
                more = false;
                break;
            }
            const int32_t n = std::min(kPageBlockSize, length - got);
            std::memcpy(span.data() + got, block.data(), n);
            got += n;
            offset = n;
        }
        if (!more)
            break;
        replay.record(kind & 0xFFFF, span.data(), length);
    }
    replay.end();
    (void)fileClose(fh); // read only
    return 1;
}
