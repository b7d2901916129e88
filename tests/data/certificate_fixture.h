// Fixture of the certificate-layout tests: three layouts in urksel and
// urkdef rows built from a few values, the rest of the print-font row fixed.
#pragma once

#include "data/cache/certificatecache.h"
#include "tests/data/cache_fixture.h"

#include <string>

class CertificateTest : public CacheTest {
  protected:
    void TearDown() override
    {
        cacheCertificates(false);
        CacheTest::TearDown();
    }

    // Layouts 1 "Einzel", 2 "Staffel" (20, 30, 1800 x 2500) and 5 "Mannschaft".
    static void writeLayouts()
    {
        writeTable(TBL_URKSEL, nullptr,
                   {{{1, 1}, {2, " Einzel "}, {3, 10}, {4, 10}, {5, 1900}, {6, 2700}},
                    {{1, 2}, {2, "Staffel"}, {3, 20}, {4, 30}, {5, 1800}, {6, 2500}},
                    {{1, 5}, {2, "Mannschaft"}, {3, 0}, {4, 0}, {5, 2000}, {6, 2800}}});
    }

    // An urkdef row of the layout: bold "Arial" of height tenths of a point.
    static FixtureRow field(int32_t layout, const std::string& text, int32_t tenths, int32_t x,
                            int32_t y, int32_t format)
    {
        return {{1, std::string("Arial")},
                {2, tenths},
                {6, 700},
                {11, 3},
                {12, 2},
                {13, 2},
                {14, 0x22},
                {15, layout},
                {16, x},
                {17, y},
                {18, 500},
                {19, 40},
                {20, format},
                {21, text}};
    }
};
