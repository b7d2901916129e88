// The default certificate layouts and the grid bindings of the designer
// (see lists/certificates/certlayout.h).
#include "lists/certificates/certlayout.h"

#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

namespace {

struct DefaultLayout {
    int32_t id;
    const char* name;
};
// The ids link the two tables: each goes into URKSEL_ID here and into URKDEF_LAYOUT through the
// first column of kFields. A layout renumbered in one table must be renumbered in the other, or
// its fields no longer belong to it.
constexpr DefaultLayout kLayouts[] = {
    {1, "Einzel"},
    {2, "Staffel (4 Teilnehmer)"},
    {3, "Staffel (8 Teilnehmer)"},
    {4, "Staffel (10 Teilnehmer)"},
    {5, "Kombiwertung"},
};

struct DefaultField {
    int32_t layout;
    int32_t height; // tenths of a point
    int32_t y;      // millimetres
    const char* text;
};
// The relay layouts put two members on a row, with a comma after every name but the last. Layout 4
// needs five such rows for ten members, so it steps by 8 mm (0 to 32) where layouts 2 and 3 step
// by 10.
constexpr DefaultField kFields[] = {
    {1, 160, 0, "<<PERSON>>"},
    {1, 160, 15, "<<VEREIN>>"},
    {1, 120, 30, "erreichte über"},
    {1, 160, 40, "<<LAGE>>"},
    {1, 120, 50, "in der Wertung \"<<WERTUNG>>\""},
    {1, 160, 60, "in <<ZEIT>> Min."},
    {1, 160, 75, "den <<PLATZ>>. Platz"},
    {2, 140, 0, "<<SPERSON1>>, <<SPERSON2>>,"},
    {2, 140, 10, "<<SPERSON3>>, <<SPERSON4>>"},
    {2, 160, 22, "<<VEREIN>>"},
    {2, 120, 34, "errangen über"},
    {2, 160, 46, "<<LAGE>>"},
    {2, 160, 56, "in <<ZEIT>> Min."},
    {2, 160, 70, "den <<PLATZ>>. Platz"},
    {3, 140, 0, "<<SPERSON1>>, <<SPERSON2>>,"},
    {3, 140, 10, "<<SPERSON3>>, <<SPERSON4>>,"},
    {3, 140, 20, "<<SPERSON5>>, <<SPERSON6>>,"},
    {3, 140, 30, "<<SPERSON7>>, <<SPERSON8>>"},
    {3, 160, 42, "<<VEREIN>>"},
    {3, 120, 54, "errangen über"},
    {3, 160, 66, "<<LAGE>>"},
    {3, 160, 76, "in <<ZEIT>> Min."},
    {3, 160, 90, "den <<PLATZ>>. Platz"},
    {4, 120, 0, "<<SPERSON1>>, <<SPERSON2>>,"},
    {4, 120, 8, "<<SPERSON3>>, <<SPERSON4>>,"},
    {4, 120, 16, "<<SPERSON5>>, <<SPERSON6>>,"},
    {4, 120, 24, "<<SPERSON7>>, <<SPERSON8>>,"},
    {4, 120, 32, "<<SPERSON9>>, <<SPERSON10>>"},
    {4, 160, 44, "<<VEREIN>>"},
    {4, 120, 56, "errangen über"},
    {4, 160, 66, "<<LAGE>>"},
    {4, 160, 76, "in <<ZEIT>> Min."},
    {4, 160, 90, "den <<PLATZ>>. Platz"},
    {5, 160, 0, "<<PERSON>>"},
    {5, 160, 15, "<<VEREIN>>"},
    {5, 120, 30, "erreichte in der Wertung"},
    {5, 160, 40, "<<KOMBINAME>>"},
    {5, 160, 60, "mit <<PUNKTE>> Punkten"},
    {5, 160, 75, "den <<PLATZ>>. Platz"},
};
// 7 + 7 + 9 + 10 + 6 fields for layouts 1 to 5.
static_assert(sizeof kFields / sizeof kFields[0] == 39, "39 default fields");

// The font fields UrkF00 to UrkF13 of a default field: bold "Arial".
void writeFont(DbRowWriter& w, int32_t height)
{
    w.text(1, "Arial");
    // The loop puts these 13 numbers into columns 2 to 14, behind the face name in column 1, so
    // their order is the column order. Only the height differs between fields: 160 is 16 points.
    const int32_t values[13] = {height, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34};
    for (int i = 0; i < 13; ++i)
        w.number(2 + i, values[i]);
}

} // namespace

const std::array<GridColumnBinding, 5> certLayoutGridColumns = {{
    {URKSEL_NAME, CERT_CELL_NAME, GRID_FMT_TEXT},
    {URKSEL_LEFT, CERT_CELL_LEFT, GRID_FMT_NUMBER_TEXT},
    {URKSEL_TOP, CERT_CELL_TOP, GRID_FMT_NUMBER_TEXT},
    {URKSEL_WIDTH, CERT_CELL_WIDTH, GRID_FMT_NUMBER_TEXT},
    {URKSEL_HEIGHT, CERT_CELL_HEIGHT, GRID_FMT_NUMBER_TEXT},
}};

// Cell numbers 1004 and 1005 also occur in the layout grid, as width and height, so a cell number
// is clear only together with its grid.
const std::array<GridColumnBinding, 5> certFieldGridColumns = {{
    {URKDEF_X, CERT_CELL_X, GRID_FMT_NUMBER_TEXT},
    {URKDEF_Y, CERT_CELL_Y, GRID_FMT_NUMBER_TEXT},
    {URKDEF_DX, CERT_CELL_DX, GRID_FMT_NUMBER_TEXT},
    {URKDEF_FORMAT, CERT_CELL_FORMAT, GRID_FMT_VALUE},
    {URKDEF_TEXT, CERT_CELL_TEXT, GRID_FMT_TEXT},
}};

// Nothing here looks for rows already present: a second call appends the same ids and fields
// again. certOpenLayouts therefore calls it only after a plain open has failed.
int certDefaultTexts()
{
    DbSlotGuard layouts(TBL_URKSEL, DB_OPEN_CREATE, 0, nullptr);
    if (layouts < 0)
        return 0;
    for (const DefaultLayout& l : kLayouts) {
        const int32_t n = dbGoOrAppend(layouts, 0);
        if (n <= 0)
            return 0;
        DbRowWriter w(layouts, n);
        w.number(URKSEL_ID, l.id).text(URKSEL_NAME, l.name).number(URKSEL_LEFT, 50);
        w.number(URKSEL_TOP, 140).number(URKSEL_WIDTH, 150).number(URKSEL_HEIGHT, 100);
        if (!w.ok())
            return 0;
    }
    // The layouts are closed and checked before urkdef is opened, so a failure up to here leaves
    // the fields table untouched.
    if (layouts.closeWritten() != 0)
        return 0;
    // The fields once, after whatever urkdef already holds.
    DbSlotGuard fields(TBL_URKDEF, DB_OPEN_CREATE, 0, nullptr);
    if (fields < 0)
        return 0;
    for (const DefaultField& f : kFields) {
        const int32_t n = dbGoOrAppend(fields, 0);
        if (n <= 0)
            return 0;
        DbRowWriter w(fields, n);
        writeFont(w, f.height);
        // Only height, y and text come from kFields; the other columns are the same for all
        // default fields.
        w.number(URKDEF_LAYOUT, f.layout).number(URKDEF_X, 0).number(URKDEF_Y, f.y);
        w.number(URKDEF_DX, 0).number(URKDEF_DY, 0).number(URKDEF_FORMAT, 2);
        w.text(URKDEF_TEXT, f.text);
        if (!w.ok())
            return 0;
    }
    return fields.closeWritten() == 0 ? 1 : 0;
}

int certOpenLayouts()
{
    // The open without creating has to come first: one with DB_OPEN_CREATE would succeed on a
    // missing table and the defaults would not be written.
    int slot = dbOpenTable(TBL_URKSEL, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0) {
        // A failure is told by the engine's box; what was written is opened.
        (void)certDefaultTexts();
        slot = dbOpenTable(TBL_URKSEL, DB_OPEN_CREATE, 0, nullptr);
    }
    // Slot 0 is valid; a negative result of any value becomes -1.
    return slot < 0 ? -1 : slot;
}
