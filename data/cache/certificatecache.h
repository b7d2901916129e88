// The certificate layouts of the meet: CDataUrkunde holds the layouts of
// table urksel (id, name, page rectangle), the fields of table urkdef (text
// or placeholder, position, size, alignment, font), the fonts created for
// one output device and a choice list of the layout names. Its users load it
// through cacheCertificates (data/cache/cache.h), place the fields of a layout and
// release it again, so each use reads the tables afresh.
//
// The load only reads: a field whose layout does not exist is passed over
// and counted (OrphanCount); removing such rows is left to the layout
// designer. Fonts are created by CreateFonts, which exists in the win tree
// only (certificatecache_win.cpp).
#pragma once

#include "base/mem/handles.h"
#include "data/cache/cachebase.h"
#include "data/meet/printfonts.h"
#include "data/cache/rowlistbuilder.h"

#include <cstdint>
#include <memory>
#include <vector>

// The device height of a font of tenths of a point on a device of dpi dots
// per inch: -(tenths / 10 * dpi / 72), the division by 10 an integer one and
// the rest rounded like Win32 MulDiv (half away from zero); 0 for dpi 0.
// Negative asks for the character height.
int32_t certificateDeviceHeight(int32_t tenths, int32_t dpi);

struct CertificateLayoutItem {
    int32_t recordNumber;
    int32_t UrkId;
    int32_t UrkLinks;
    int32_t UrkOben;
    int32_t UrkBreite;
    int32_t UrkHoehe;
    CacheText UrkName;
    static CacheText CertificateLayoutItem::*const kTexts[1];
};

struct CertificateFieldItem {
    int32_t recordNumber;
    int32_t UrkVwUrk; // id of the field's layout
    int16_t UrkX;
    int16_t UrkY;
    int16_t UrkDX;
    int16_t UrkDY; // the font's line height once the fonts are created
    int16_t UrkFMT;
    int16_t alignment; // 1 for UrkFMT 2, 2 for UrkFMT 3, else 0
    int32_t fontIndex; // index of the field's font in the font table
    CacheText UrkText;
    CacheText faceName;
    PrintFontRecord font; // heights are device heights after CreateFonts
    const CertificateLayoutItem* layout;
    static CacheText CertificateFieldItem::*const kTexts[2];
};

// An entry of the font table.
struct CertificateFontEntry {
    FontHandle font;
    int32_t lineHeight;
};

class CDataUrkunde : public CDataText {
  public:
    CDataUrkunde();
    ~CDataUrkunde() override;

    void ResolveTexts() override;
    int UnresolveTexts() override;

    // Reads urksel and urkdef: the number of fields. Records marked deleted
    // are not loaded. When urksel or urkdef is missing or empty the cache is
    // empty (no layouts either).
    int32_t Load();
    // Empties both arrays and the texts, frees the choice list and deletes
    // every created font.
    void Clear();

    int32_t FieldCount() const { return static_cast<int32_t>(fields_.Count()); }
    int32_t LayoutCount() const { return static_cast<int32_t>(layouts_.Count()); }
    // urkdef rows of the last load whose layout does not exist.
    int32_t OrphanCount() const { return orphanCount_; }
    int32_t FontCount() const { return fontCount_; }
    const CertificateLayoutItem* LayoutAt(int32_t i) const;

    // The n-th field (0-based, array order) of the layout; with a negative
    // layout id the n-th field of all. Null when there is none.
    CertificateFieldItem* FieldOfLayout(int32_t layoutId, int32_t n);
    // For the first layout with the id: true and up to count values of
    // UrkLinks, -UrkBreite, UrkOben, -UrkHoehe (further values 0). False and
    // count zeros when no layout has the id.
    bool LayoutRect(int32_t layoutId, int32_t* values, int count) const;
    // The RowList of the choice: "keine Urkunde" (value 0), then every
    // layout's name with its id. Built on the first call and owned by the
    // cache; null when memory is short.
    MemHandle ChoiceList();
    // Creates one font per font index for the device context of dpi dots
    // per inch, sets every field's font height to the device height and its
    // UrkDY to its font's line height; may be called again for another device.
    // True; false when a font cannot be created or measured.
    bool CreateFonts(DeviceContextHandle deviceContext, int32_t dpi);
    // Font-table entry i; null outside 0..FontCount()-1 or before CreateFonts.
    const CertificateFontEntry* FontAt(int32_t i) const;

  private:
    void DeleteFonts();

    ItemArray<CertificateLayoutItem> layouts_;
    ItemArray<CertificateFieldItem> fields_;
    std::unique_ptr<RowListBuilder> choiceList_;
    std::unique_ptr<CertificateFontEntry[]> fonts_;
    // The stored height (tenths of a point) of each font index, so that the
    // fonts can be created again for another device.
    std::vector<int32_t> storedHeights_;
    int32_t fontCount_ = 0;
    int32_t orphanCount_ = 0;
    // Set by CreateFonts: how the fonts of the table are deleted.
    void (*deleteFont_)(FontHandle) = nullptr;
};
