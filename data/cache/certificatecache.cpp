// The portable half of the certificate layouts: the load of urksel and
// urkdef, the field and rectangle lookups, the choice list and the getter.
#include "data/cache/certificatecache.h"

#include "base/text/text.h"
#include "data/cache/cache.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <cstring>

namespace {

// Loads the certificate layouts and their fields into two arrays, points each field at its layout
// and gives fields with identical font records one shared font index. Load works in a fixed order:
// layouts, then fields, then the texts, and the lookups and the choice list read the finished
// arrays. Fonts are created later from the indexes and stored heights that Load leaves behind.
// Clear takes all of this back, and Load itself starts with it.
std::unique_ptr<CDataUrkunde> certificates;

} // namespace

CacheText CertificateLayoutItem::*const CertificateLayoutItem::kTexts[1] = {
    &CertificateLayoutItem::UrkName};
CacheText CertificateFieldItem::*const CertificateFieldItem::kTexts[2] = {
    &CertificateFieldItem::UrkText, &CertificateFieldItem::faceName};

int32_t certificateDeviceHeight(int32_t tenths, int32_t dpi)
{
    // The division by 10 comes first, so 125 tenths count as 12 points. The product is taken in 64
    // bits so that it cannot overflow.
    const int64_t product = static_cast<int64_t>(tenths / 10) * dpi;
    // Adding 36, half of 72, makes the truncating division round to the nearest value; a negative
    // product is negated first so that halves go away from zero there too. 12 points at 300 dpi
    // give 3600, then 3636 / 72 = 50, and the result is -50.
    const int64_t rounded = product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
    return static_cast<int32_t>(-rounded);
}

CDataUrkunde* cacheCertificates(bool create)
{
    return cacheSingleton(certificates, create);
}

CDataUrkunde::CDataUrkunde() : CDataText(1, 1)
{
}

CDataUrkunde::~CDataUrkunde()
{
    // The array in fonts_ frees only its entries, not the font handles in them, so these are
    // deleted while the array still exists.
    DeleteFonts();
}

// The two arrays share the pool and the one resolved flag: the first array
// sets it, so it is taken back before the second.
void CDataUrkunde::ResolveTexts()
{
    if (IsResolved())
        return;
    ResolveItems(layouts_, CertificateLayoutItem::kTexts);
    SetResolved(false);
    ResolveItems(fields_, CertificateFieldItem::kTexts);
}

int CDataUrkunde::UnresolveTexts()
{
    if (!IsResolved())
        return 0;
    UnresolveItems(layouts_, CertificateLayoutItem::kTexts);
    // The flag is set again for the second array, the counterpart of the step in ResolveTexts.
    SetResolved(true);
    return UnresolveItems(fields_, CertificateFieldItem::kTexts);
}

void CDataUrkunde::DeleteFonts()
{
    if (fonts_ != nullptr && deleteFont_ != nullptr)
        for (int32_t i = fontCount_ - 1; i >= 0; --i)
            if (fonts_[i].font != nullptr) {
                deleteFont_(fonts_[i].font);
                // The null marks the entry as free: CreateFonts fills only such entries, and a
                // second DeleteFonts passes over them.
                fonts_[i].font = nullptr;
            }
}

void CDataUrkunde::Clear()
{
    layouts_.Clear();
    fields_.Clear();
    ResetTexts();
    SetResolved(false);
    choiceList_.reset();
    // Must come before the array is dropped and fontCount_ is zeroed, since the loop in
    // DeleteFonts needs both.
    DeleteFonts();
    fonts_.reset();
    storedHeights_.clear();
    fontCount_ = 0;
    orphanCount_ = 0;
}

int32_t CDataUrkunde::Load()
{
    Clear();
    {
        CacheTable table(TBL_URKSEL, nullptr);
        if (table.Count() == 0 || !table.ReserveFor(layouts_))
            return 0;
        for (int32_t r = 1; r <= table.Count(); ++r) {
            if (!table.Go(r))
                continue;
            CertificateLayoutItem* item = layouts_.NextSlot();
            if (item == nullptr)
                break;
            item->recordNumber = r;
            item->UrkId = table.Number(URKSEL_ID);
            item->UrkLinks = table.Number(URKSEL_LEFT);
            item->UrkOben = table.Number(URKSEL_TOP);
            item->UrkBreite = table.Number(URKSEL_WIDTH);
            item->UrkHoehe = table.Number(URKSEL_HEIGHT);
            item->UrkName = ReadText(table, URKSEL_NAME);
            layouts_.Add();
        }
    }
    // The layouts are complete: the fields may point into their array.
    CacheTable table(TBL_URKDEF, nullptr);
    if (table.Count() == 0 || !table.ReserveFor(fields_)) {
        Clear();
        return 0;
    }
    for (int32_t r = 1; r <= table.Count(); ++r) {
        if (!table.Go(r))
            continue;
        const int32_t layoutId = table.Number(URKDEF_LAYOUT);
        const CertificateLayoutItem* layout = nullptr;
        for (const CertificateLayoutItem& l : layouts_)
            if (l.UrkId == layoutId)
                layout = &l;
        if (layout == nullptr) {
            ++orphanCount_;
            continue;
        }
        CertificateFieldItem* item = fields_.NextSlot();
        if (item == nullptr)
            break;
        item->recordNumber = r;
        item->UrkVwUrk = layoutId;
        item->UrkX = static_cast<int16_t>(table.Number(URKDEF_X));
        item->UrkY = static_cast<int16_t>(table.Number(URKDEF_Y));
        item->UrkDX = static_cast<int16_t>(table.Number(URKDEF_DX));
        item->UrkDY = static_cast<int16_t>(table.Number(URKDEF_DY));
        item->UrkFMT = static_cast<int16_t>(table.Number(URKDEF_FORMAT));
        item->alignment = item->UrkFMT == 2 ? 1 : (item->UrkFMT == 3 ? 2 : 0);
        item->UrkText = ReadText(table, URKDEF_TEXT);
        qryPrintFontRow(table.Slot(), r, 0, &item->font);
        item->faceName = Text(item->font.faceName);
        item->layout = layout;
        item->fontIndex = -1;
        // Byte equality decides, while the records still hold their stored heights. Three fields
        // with fonts A, B, A get the indexes 0, 1, 0, and storedHeights_ ends with two entries,
        // one for each index.
        for (const CertificateFieldItem& earlier : fields_)
            if (std::memcmp(&earlier.font, &item->font, sizeof item->font) == 0) {
                item->fontIndex = earlier.fontIndex;
                break;
            }
        if (item->fontIndex < 0) {
            item->fontIndex = fontCount_++;
            storedHeights_.push_back(item->font.height);
        }
        fields_.Add();
    }
    // Only the fields are trimmed here; the layouts stay untouched because item->layout points
    // into their array.
    fields_.Resize(fields_.Count());
    CompactTexts();
    ResolveTexts();
    return FieldCount();
}

const CertificateLayoutItem* CDataUrkunde::LayoutAt(int32_t i) const
{
    return i >= 0 ? layouts_.At(static_cast<uint32_t>(i)) : nullptr;
}

CertificateFieldItem* CDataUrkunde::FieldOfLayout(int32_t layoutId, int32_t n)
{
    if (n < 0)
        return nullptr;
    if (layoutId < 0)
        return fields_.At(static_cast<uint32_t>(n));
    // The && lets n count down only on fields of the wanted layout. With fields of layouts 5, 7,
    // 5, a call for layout 5 and n = 1 passes the first, ignores the second and returns the third.
    for (CertificateFieldItem& f : fields_)
        if (f.UrkVwUrk == layoutId && n-- == 0)
            return &f;
    return nullptr;
}

bool CDataUrkunde::LayoutRect(int32_t layoutId, int32_t* values, int count) const
{
    // Without a usable buffer nothing is written, but the result still tells whether the layout
    // exists.
    if (values == nullptr || count < 0)
        count = 0;
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    for (const CertificateLayoutItem& l : layouts_)
        if (l.UrkId == layoutId) {
            const int32_t rect[4] = {l.UrkLinks, -l.UrkBreite, l.UrkOben, -l.UrkHoehe};
            for (int i = 0; i < count && i < 4; ++i)
                values[i] = rect[i];
            return true;
        }
    return false;
}

MemHandle CDataUrkunde::ChoiceList()
{
    if (choiceList_ != nullptr)
        return choiceList_->Detach();
    // The extra row is for the entry without a certificate. The list stays local until it is
    // complete, so a failed row leaves choiceList_ null and the next call builds it afresh.
    auto list = std::make_unique<RowListBuilder>(LayoutCount() + 1, true);
    if (!list->AddRowWithValue("keine Urkunde", 0))
        return nullptr;
    for (const CertificateLayoutItem& l : layouts_)
        if (!list->AddRowWithValue(l.UrkName.c_str(), l.UrkId))
            return nullptr;
    choiceList_ = std::move(list);
    return choiceList_->Detach();
}

const CertificateFontEntry* CDataUrkunde::FontAt(int32_t i) const
{
    // Load already sets fontCount_, so an index can be in range while the array does not exist
    // yet.
    if (fonts_ == nullptr || i < 0 || i >= fontCount_)
        return nullptr;
    return &fonts_[i];
}
