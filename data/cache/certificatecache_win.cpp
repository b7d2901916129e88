// The fonts of the certificate layouts: one GDI font per font index of the
// loaded fields, created for an output device, with its line height.
#include "data/cache/certificatecache.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

static_assert(sizeof(LOGFONTA) == sizeof(PrintFontRecord), "PrintFontRecord mirrors LOGFONTA");
static_assert(offsetof(LOGFONTA, lfFaceName) == offsetof(PrintFontRecord, faceName),
              "PrintFontRecord mirrors LOGFONTA");

namespace {

void deleteFont(FontHandle font)
{
    DeleteObject(reinterpret_cast<HFONT>(font));
}

} // namespace

bool CDataUrkunde::CreateFonts(DeviceContextHandle deviceContext, int32_t dpi)
{
    HDC dc = reinterpret_cast<HDC>(deviceContext);
    if (fonts_ != nullptr)
        DeleteFonts();
    else if (fontCount_ > 0)
        fonts_ = std::make_unique<CertificateFontEntry[]>(static_cast<size_t>(fontCount_));
    deleteFont_ = deleteFont;
    bool complete = true;
    for (CertificateFieldItem& f : fields_) {
        if (f.fontIndex < 0 || f.fontIndex >= fontCount_)
            continue;
        CertificateFontEntry& entry = fonts_[f.fontIndex];
        if (entry.font != nullptr)
            continue;
        f.font.height = certificateDeviceHeight(storedHeights_[f.fontIndex], dpi);
        LOGFONTA logFont;
        std::memcpy(&logFont, &f.font, sizeof logFont);
        HFONT font = CreateFontIndirectA(&logFont);
        if (font == nullptr) {
            complete = false;
            continue;
        }
        entry.font = reinterpret_cast<FontHandle>(font);
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE size{};
        if (!GetTextExtentPointA(dc, "M", 1, &size))
            complete = false;
        SelectObject(dc, previous);
        entry.lineHeight = size.cy + 1;
    }
    // Fields that share a font get its device height and its line height.
    for (CertificateFieldItem& f : fields_)
        if (f.fontIndex >= 0 && f.fontIndex < fontCount_) {
            f.font.height = certificateDeviceHeight(storedHeights_[f.fontIndex], dpi);
            f.UrkDY = static_cast<int16_t>(fonts_[f.fontIndex].lineHeight);
        }
    return complete;
}
