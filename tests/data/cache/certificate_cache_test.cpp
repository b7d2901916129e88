// The certificate layouts: load of urksel and urkdef, shared font indexes,
// orphaned fields, the layout rectangle and the choice list.
#include "db/tablefields.h"
#include "tests/data/cache/certificate_fixture.h"

#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <vector>

namespace {

// Writes urksel and urkdef rows, loads them through cacheCertificates(true) and compares what the
// cache then answers about fields, fonts, layouts and choices. The tables have to be written
// before that call, since the expectations are about what they held; the fixture's TearDown drops
// the cache again, as it is reached through a free function and not owned by a test. The helper
// turns a choice list into "text = value" strings, so that a whole list with its order fits one
// expectation, and holds the lock just while it reads.
std::vector<std::string> rows(MemHandle handle)
{
    std::vector<std::string> out;
    const RowList* list = static_cast<const RowList*>(memLock(handle));
    char column[128];
    for (int32_t r = 0; r < lstCount(list); ++r) {
        lstColumnText(list, r, 0, column, sizeof column);
        out.push_back(std::string(column) + " = " + std::to_string(lstValue(list, r)));
    }
    memUnlock(handle);
    return out;
}

TEST_F(CertificateTest, FieldsShareEqualFontsAndFindTheirLayout)
{
    // Three of the four rows use height 120 and one uses 140, so two fonts come out, numbered by
    // first appearance: 120 gives index 0 and 140 gives index 1. The formats differ between rows
    // but do not split a font.
    writeLayouts();
    writeTable(TBL_URKDEF, nullptr,
               {field(1, "Name", 120, 100, 200, 2), field(1, "  Zeit ", 120, 100, 300, 3),
                field(2, "Platz", 140, 50, 60, 1), field(1, "Verein", 120, 100, 400, 0)});
    CDataUrkunde* cache = cacheCertificates(true);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->FieldCount(), 4);
    // Layout 5 counts although no field belongs to it.
    EXPECT_EQ(cache->LayoutCount(), 3);
    EXPECT_EQ(cache->FontCount(), 2);

    const CertificateFieldItem* name = cache->FieldOfLayout(1, 0);
    const CertificateFieldItem* time = cache->FieldOfLayout(1, 1);
    const CertificateFieldItem* club = cache->FieldOfLayout(1, 2);
    const CertificateFieldItem* place = cache->FieldOfLayout(2, 0);
    ASSERT_TRUE(name && time && club && place);
    // Layout 1 has three fields, so position 3 is past its end, and there is no layout 3. With -1
    // the position runs over the fields of all layouts in table order: position 2 is "Platz", the
    // third row, and not the third field of layout 1.
    EXPECT_EQ(cache->FieldOfLayout(1, 3), nullptr);
    EXPECT_EQ(cache->FieldOfLayout(3, 0), nullptr);
    EXPECT_EQ(cache->FieldOfLayout(-1, 2), place);
    EXPECT_EQ(cache->FieldOfLayout(-1, 4), nullptr);

    EXPECT_EQ(name->fontIndex, 0);
    EXPECT_EQ(time->fontIndex, 0);
    EXPECT_EQ(place->fontIndex, 1);
    EXPECT_EQ(club->fontIndex, 0);
    EXPECT_STREQ(time->UrkText.c_str(), "Zeit");
    EXPECT_STREQ(name->faceName.c_str(), "Arial");
    EXPECT_STREQ(name->font.faceName, "Arial");
    EXPECT_EQ(name->font.height, 120);
    EXPECT_EQ(name->font.weight, 700);
    EXPECT_EQ(name->font.pitchAndFamily, 0x22);
    EXPECT_EQ(name->UrkY, 200);
    // The alignment is one less than the stored format: 2 gives 1, 3 gives 2 and 1 gives 0.
    EXPECT_EQ(name->alignment, 1);
    EXPECT_EQ(time->alignment, 2);
    EXPECT_EQ(place->alignment, 0);
    EXPECT_EQ(place->layout->UrkId, 2);
    EXPECT_STREQ(place->layout->UrkName.c_str(), "Staffel");
}

// A field whose layout is missing is passed over and counted; the load
// leaves urkdef as it is, also when a shared slot holds a key filter.
TEST_F(CertificateTest, OrphanedFieldsStayInTheTable)
{
    writeLayouts();
    writeTable(TBL_URKDEF, nullptr,
               {field(9, "Waise", 120, 1, 1, 0), field(1, "Name", 120, 1, 1, 0),
                field(9, "Waise", 120, 1, 1, 0)});
    const int held = dbOpenTable(TBL_URKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(held, 0);
    // The filter on layout 9 would hide the one good row if the load took it over from the held
    // slot.
    dbSetKeyFilter(held, URKDEF_LAYOUT, 9);
    CDataUrkunde* cache = cacheCertificates(true);
    EXPECT_EQ(cache->FieldCount(), 1);
    EXPECT_EQ(cache->OrphanCount(), 2);
    // recordNumber counts from 1 and includes the orphans: "Name" is the second row of urkdef.
    EXPECT_EQ(cache->FieldOfLayout(-1, 0)->recordNumber, 2);
    cacheCertificates(false);
    tableClose(held);

    const int slot = dbOpenTable(TBL_URKDEF, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_EQ(dbRecordCount(slot), 3);
    tableClose(slot);
}

TEST_F(CertificateTest, LayoutRectangle)
{
    writeLayouts();
    writeTable(TBL_URKDEF, nullptr, {field(1, "Name", 120, 1, 1, 0)});
    CDataUrkunde* cache = cacheCertificates(true);
    int32_t v[4] = {7, 7, 7, 7};
    EXPECT_TRUE(cache->LayoutRect(2, v, 4));
    // The order is left, negated width, top, negated height.
    EXPECT_EQ(std::vector<int32_t>(v, v + 4), (std::vector<int32_t>{20, -1800, 30, -2500}));
    // The last argument limits how many values are written: with 2 the rest of the array stays at
    // 7.
    int32_t two[4] = {7, 7, 7, 7};
    EXPECT_TRUE(cache->LayoutRect(2, two, 2));
    EXPECT_EQ(std::vector<int32_t>(two, two + 4), (std::vector<int32_t>{20, -1800, 7, 7}));
    EXPECT_FALSE(cache->LayoutRect(9, v, 3));
    // A missing layout clears as many values as were asked for. Three become 0, and the fourth
    // still holds -2500 from the call before.
    EXPECT_EQ(std::vector<int32_t>(v, v + 4), (std::vector<int32_t>{0, 0, 0, -2500}));
}

TEST_F(CertificateTest, ChoiceListIsBuiltOnce)
{
    writeLayouts();
    writeTable(TBL_URKDEF, nullptr, {field(1, "Name", 120, 1, 1, 0)});
    CDataUrkunde* cache = cacheCertificates(true);
    const MemHandle list = cache->ChoiceList();
    // The entry for no certificate comes first with value 0; the others carry the layout id, hence
    // the step from 2 to 5, and trimmed names.
    EXPECT_EQ(rows(list), (std::vector<std::string>{"keine Urkunde = 0", "Einzel = 1",
                                                    "Staffel = 2", "Mannschaft = 5"}));
    EXPECT_EQ(cache->ChoiceList(), list);
}

// Missing or empty tables leave the whole cache empty.
TEST_F(CertificateTest, MissingTablesGiveAnEmptyCache)
{
    // The variants build on each other: no tables, then layouts without urkdef, then both tables
    // with urkdef empty. Even where three layouts are stored, LayoutCount is 0.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        if (variant == 1)
            writeLayouts();
        if (variant == 2)
            writeTable(TBL_URKDEF, nullptr, {});
        CDataUrkunde* cache = cacheCertificates(true);
        EXPECT_EQ(cache->FieldCount(), 0);
        EXPECT_EQ(cache->LayoutCount(), 0);
        EXPECT_EQ(cache->FieldOfLayout(-1, 0), nullptr);
        int32_t v[1] = {7};
        EXPECT_FALSE(cache->LayoutRect(1, v, 1));
        EXPECT_EQ(rows(cache->ChoiceList()), (std::vector<std::string>{"keine Urkunde = 0"}));
        cacheCertificates(false);
    }
}

// The expected heights fit whole points times dpi over 72, rounded and negated. 125 tenths count
// as 12 points, so 12 * 96 / 72 gives 16 and not 17, while 9 points at 300 dpi are 37.5 and become
// 38. A zero height or a zero resolution gives 0.
TEST(CertificateFontHeight, TenthsOfAPointToDeviceUnits)
{
    struct Case {
        int32_t tenths, dpi, height;
    } cases[] = {{120, 600, -100}, {120, 96, -16}, {125, 96, -16}, {100, 96, -13},
                 {90, 300, -38},   {0, 600, 0},    {120, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(certificateDeviceHeight(c.tenths, c.dpi), c.height) << c.tenths << " " << c.dpi;
}

} // namespace
