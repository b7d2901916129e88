// Fixture of the certificate-layout tests: three layouts in urksel and
// urkdef rows built from a few values, the rest of the print-font row fixed.
#pragma once

#include "data/cache/certificatecache.h"
#include "db/tablefields.h"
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
                   {{{URKSEL_ID, 1},
                     {URKSEL_NAME, " Einzel "},
                     {URKSEL_LEFT, 10},
                     {URKSEL_TOP, 10},
                     {URKSEL_WIDTH, 1900},
                     {URKSEL_HEIGHT, 2700}},
                    {{URKSEL_ID, 2},
                     {URKSEL_NAME, "Staffel"},
                     {URKSEL_LEFT, 20},
                     {URKSEL_TOP, 30},
                     {URKSEL_WIDTH, 1800},
                     {URKSEL_HEIGHT, 2500}},
                    {{URKSEL_ID, 5},
                     {URKSEL_NAME, "Mannschaft"},
                     {URKSEL_LEFT, 0},
                     {URKSEL_TOP, 0},
                     {URKSEL_WIDTH, 2000},
                     {URKSEL_HEIGHT, 2800}}});
    }

    // An urkdef row of the layout: bold "Arial" of height tenths of a point.
    static FixtureRow field(int32_t layout, const std::string& text, int32_t tenths, int32_t x,
                            int32_t y, int32_t format)
    {
        return {{URKDEF_FACE, std::string("Arial")},
                {URKDEF_HEIGHT, tenths},
                {URKDEF_WEIGHT, 700},
                {URKDEF_OUT_PRECISION, 3},
                {URKDEF_CLIP_PRECISION, 2},
                {URKDEF_QUALITY, 2},
                {URKDEF_PITCH_AND_FAMILY, 0x22},
                {URKDEF_LAYOUT, layout},
                {URKDEF_X, x},
                {URKDEF_Y, y},
                {URKDEF_DX, 500},
                {URKDEF_DY, 40},
                {URKDEF_FORMAT, format},
                {URKDEF_TEXT, text}};
    }
};
