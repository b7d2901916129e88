// The fonts of the certificate layouts, created for a memory device context.
#include "tests/data/cache/certificate_fixture.h"

#include <windows.h>

// Creates the fonts of the loaded fields on a memory device context and checks the font entries
// together with the measures written back to the fields. FontAt gives null until CreateFonts has
// run, although FontCount is known from the load. Fields with the same font index share one entry
// and its line height.
TEST_F(CertificateTest, FontsAreCreatedOncePerIndex)
{
    writeLayouts();
    writeTable(TBL_URKDEF, nullptr,
               {field(1, "Name", 120, 1, 1, 0), field(1, "Zeit", 120, 1, 2, 0),
                field(2, "Platz", 240, 1, 3, 0)});
    CDataUrkunde* cache = cacheCertificates(true);
    ASSERT_EQ(cache->FontCount(), 2);
    EXPECT_EQ(cache->FontAt(0), nullptr);

    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(cache->CreateFonts(reinterpret_cast<DeviceContextHandle>(dc), 600));
    const CertificateFontEntry* small = cache->FontAt(0);
    const CertificateFontEntry* large = cache->FontAt(1);
    ASSERT_TRUE(small && large);
    EXPECT_EQ(cache->FontAt(2), nullptr);
    EXPECT_NE(small->font, nullptr);
    EXPECT_NE(small->font, large->font);
    EXPECT_GT(small->lineHeight, 1);
    EXPECT_GT(large->lineHeight, small->lineHeight);
    for (int32_t n = 0; n < 2; ++n) {
        const CertificateFieldItem* f = cache->FieldOfLayout(1, n);
        // 12 points at 600 dpi are 12 * 600 / 72 = 100, negative because GDI then takes it as
        // character height. The stored UrkDY of 40 gives way to the line height of the font.
        EXPECT_EQ(f->font.height, -100);
        EXPECT_EQ(f->UrkDY, small->lineHeight);
    }
    EXPECT_EQ(cache->FieldOfLayout(2, 0)->font.height, -200);

    // Again for another device: heights from the stored values, not twice.
    ASSERT_TRUE(cache->CreateFonts(reinterpret_cast<DeviceContextHandle>(dc), 300));
    // Scaling the -100 of the first call again would not give -50, which is 12 * 300 / 72.
    EXPECT_EQ(cache->FieldOfLayout(1, 1)->font.height, -50);
    DeleteDC(dc);
}
