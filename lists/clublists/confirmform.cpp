// The entry-confirmation form (see lists/clublists/confirmform.h).
#include "lists/clublists/confirmform.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/arrays.h"
#include "base/seams/uiservices.h"
#include "base/text/number.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/people/personcache.h"
#include "data/queries/qryentries.h"
#include "data/queries/recordtexts.h"
#include "resources/string_names.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Points per millimetre: 72 points to an inch of 25.4 mm. The form is laid out in millimetres and
// converted only where it is written to the document; 210 mm become about 595 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
// Marks that no person has been drawn yet for the current club.
constexpr int32_t kNoPerson = -1;

// The x of the vertical lines of the entry table.
constexpr double kColumns[] = {0, 8, 75, 95, 102, 114, 122, 134, 157, 177};

std::string text(int32_t id, int format, bool person)
{
    // Starts empty, so a lookup that writes nothing gives an empty string; longer texts are
    // limited by the 256 bytes.
    char out[256] = "";
    if (person)
        personText(id, format, out, sizeof out);
    else
        clubText(id, format, out, sizeof out);
    return out;
}

void put(PdfForm& form, const std::string& s, int alignment, double y, double x, double w)
{
    // y comes before x here, as in pdfFormText, and what w means depends on the alignment
    // explained there.
    pdfFormText(form, s.c_str(), static_cast<int>(s.size()), alignment, y, x, w);
}

// Centred in the column from x1 to x2.
void centred(PdfForm& form, const std::string& s, double y, double x1, double x2)
{
    // The negative w tells pdfFormText that it is a width, not a distance from the right margin.
    // For the column from 0 to 8, w is -8, the end is 0 + 8 and the centre lies at 4.
    put(form, s, 1, y, x1, -(x2 - x1));
}

// Totals of one club, taken before its first page is drawn, since the header prints them on each
// page. entries is the sum of the other two and gives the number of pages.
struct ClubCounts {
    int32_t individual = 0;
    int32_t relay = 0;
    int32_t entries = 0;
};

// Counts from the club's first row up to the first row of another club, so the rows must be
// grouped by club; a club split into two runs would be counted as two.
ClubCounts countClub(const EntryRow* rows, int32_t from, int32_t count)
{
    ClubCounts counts;
    for (int32_t i = from; i < count && rows[i].clubId == rows[from].clubId; ++i) {
        int32_t splits = 0;
        int32_t legs = 0;
        evlSplitCount(rows[i].eventIndex + 1, &splits, &legs); // by position
        // An event with fewer than two legs is an individual one, and so is one for which
        // evlSplitCount leaves legs at 0.
        ++(legs < 2 ? counts.individual : counts.relay);
        ++counts.entries;
    }
    return counts;
}

void drawPageHeader(PdfForm& form, int32_t clubId, const ClubCounts& counts, int32_t page)
{
    // Each text is drawn in the font set last, so every pdfFormSetFont call governs the lines that
    // follow it. The y values are millimetres below the top margin.
    pdfFormSetFont(form, 16, 700);
    put(form, "Deutscher Schwimmverband e.V.", 1, 10, 0, 0);
    pdfFormSetFont(form, 20, 700);
    put(form, "Meldebestätigung", 1, 21, 0, 0);
    pdfFormSetFont(form, 12, 700);
    put(form, "Schwimmen", 1, 27, 0, 0);

    pdfFormSetFont(form, 10, 400);
    put(form, "Zur Veranstaltung:", 0, 40, 0, 0);
    put(form, "wurden vom Verein:", 0, 49, 0, 0);
    put(form, "Vereins-ID-Nr:", 0, 58, 0, 0);
    put(form, "LSV-Kennziffer:", 0, 58, 52, 0);
    put(form, "die folgenden Meldungen abgegeben.", 0, 67, 0, 0);
    // Right-aligned, so x is ignored and w is the right edge: the label ends at 105, where the
    // cell for its number begins.
    put(form, "Einzel: ", 2, 67, 0, 105);
    put(form, "Staffel: ", 2, 67, 0, 145);

    pdfFormSetFont(form, 10, 700);
    // appText() can be null; the title then stays blank.
    put(form, appText() ? appText()->title1 : "", 0, 40, 36, 0);
    put(form, text(clubId, 1, false), 0, 49, 36, 0);
    put(form, text(clubId, 29, false), 0, 58, 33, 0);
    put(form, text(clubId, 18, false), 0, 58, 80, 0);
    pdfFormLine(form, 2, 35, 40, 160, 40);
    pdfFormLine(form, 2, 35, 49, 160, 49);
    pdfFormLine(form, 2, 33, 58, 48, 58);
    pdfFormLine(form, 2, 80, 58, 160, 58);
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(counts.individual));
    centred(form, number, 66, 105, 120);
    std::snprintf(number, sizeof number, "%d", static_cast<int>(counts.relay));
    centred(form, number, 66, 145, 160);
    pdfFormLine(form, 2, 105, 67, 120, 67);
    pdfFormLine(form, 2, 145, 67, 160, 67);

    pdfFormSetFont(form, 8, 700);
    put(form,
        "[Jede(n) Schwimmer/Mannschaft unter einer lfd. Nr. mit allen Wettkämpfen aufführen!]", 0,
        74, 0, 0);
    struct Head {
        int column;
        const char* text;
        double y;
    };
    // Each heading is centred between kColumns[column] and the next entry, so column must not
    // exceed 8. Headings with two lines have two rows, at y 80 and 84.
    static const Head heads[] = {
        {0, "Lfd.", 80},       {0, "Nr.", 84},       {1, "Name, Vorname / Mannschaft", 82},
        {2, "Schwimmer-", 80}, {2, "ID-Nr.", 84},    {3, "M", 80},
        {3, "F", 84},          {4, "Jg", 82},        {5, "AK", 82},
        {6, "Wettk.", 80},     {6, "Nr.", 84},       {7, "*) Strecke +", 80},
        {7, "Schwimmart", 84}, {8, "Meldezeit", 82},
    };
    for (const Head& h : heads)
        centred(form, h.text, h.y, kColumns[h.column], kColumns[h.column + 1]);
    // 23 lines from 76 to 252 make a heading band and 21 entry rows of 8 mm. kConfirmLinesPerPage
    // must not exceed 21, or entries run below the table; the row step in pdfFormDraw has to match
    // the 8.
    for (double y = 76; y <= 252; y += 8)
        pdfFormLine(form, 0, 0, y, 177, y);
    for (double x : kColumns)
        pdfFormLine(form, 0, x, 76, x, 252);

    pdfFormSetFont(form, 7, 400);
    put(form, "*) Abkürzung z.B.: 100 B = 100m Brustschwimmen - 4 x 100 F = 4x100m Freistilstaffel",
        0, 256, 0, 0);
    pdfFormSetFont(form, 10, 700);
    std::snprintf(number, sizeof number, "%d", static_cast<int>(page));
    centred(form, number, 260, 135, 149);
    std::snprintf(
        number, sizeof number, "%d",
        static_cast<int>((counts.entries + kConfirmLinesPerPage - 1) / kConfirmLinesPerPage));
    centred(form, number, 260, 157, 172);
    pdfFormSetFont(form, 8, 400);
    put(form, "Blatt", 0, 260, 127, 0);
    put(form, "von", 0, 260, 150, 0);
    pdfFormLine(form, 2, 135, 260, 149, 260);
    pdfFormLine(form, 2, 157, 260, 172, 260);
    // Leaves the regular 10-point font for the table rows, since drawPerson and drawEntry set none
    // themselves.
    pdfFormSetFont(form, 10, 400);
}

// The person columns: running number, name, id, gender, year.
void drawPerson(PdfForm& form, const EntryRow& row, int32_t running, bool para, double y)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(running));
    centred(form, number, y, 0, 8);
    std::string name = text(row.personId, 1, true);
    // At a para meet the name is followed by the sport classes for F, B and M in this order. A
    // missing class becomes a dash so that the places stay fixed; a person without any reads
    // "(-/-/-)".
    if (para) {
        char classes[3][32];
        const char strokes[3] = {'F', 'B', 'M'};
        for (int i = 0; i < 3; ++i) {
            personSportClassText(row.personId, strokes[i], 0, classes[i], sizeof classes[i]);
            if (classes[i][0] == '\0')
                std::strcpy(classes[i], "-");
        }
        name += std::string(" (") + classes[0] + "/" + classes[1] + "/" + classes[2] + ")";
    }
    put(form, name, 0, y, 9, 0);
    const std::string id = text(row.personId, para ? 22 : 31, true);
    // An id of up to two characters or of six zeros counts as not given and leaves the cell empty.
    // Others end at 93, 2 mm before the column line at 95.
    if (id.size() > 2 && id != "000000")
        put(form, id, 2, y, 0, 93);
    centred(form, text(row.personId, 17, true), y, 95, 102);
    const std::string year = text(row.personId, 14, true);
    if (year.size() > 1)
        centred(form, year, y, 102, 114);
}

// The entry columns: age group in the year of the entry's session, event
// key, distance and stroke, entry time.
void drawEntry(PdfForm& form, const EntryRow& row, double y)
{
    int32_t session = 0;
    int32_t sessionYear = 0;
    // eventIndex counts from 0 while this call takes the position from 1, hence the + 1.
    evlSessionOf(row.eventIndex + 1, &session, &sessionYear);
    const std::string year = text(row.personId, 14, true);
    char ageClass[32] = "";
    personAgeClassText(numTextToInt(year.c_str()), sessionYear, ageClass, sizeof ageClass);
    // A text of a single character counts as no age group and is not drawn.
    if (std::strlen(ageClass) > 1)
        centred(form, ageClass, y, 114, 122);

    EventListBlock* block = nullptr;
    EventRow* rows = nullptr;
    int32_t count = 0;
    std::string key;
    // The key is copied into a string while the list is locked, because the row must not be read
    // after evlUnlock. An index outside the list, or a lock that fails, leaves the cell blank.
    if (evlLock(&block, &rows, &count)) {
        if (row.eventIndex >= 0 && row.eventIndex < count)
            key = rows[row.eventIndex].key;
        evlUnlock(0);
    }
    centred(form, key, y, 122, 134);
    char event[64] = "";
    evlEventText(row.eventIndex, 20, event, sizeof event);
    centred(form, event, y, 134, 157);

    // "ohne" stays when the entry has no time, that is for kSwimTimeNone and for 0 or less.
    char time[kSwimTimeTextSize] = "ohne";
    if (row.entryTime != kSwimTimeNone && row.entryTime > 0)
        swimTimeToText(appState.openWater + 10, time, row.entryTime,
                       evlIsSwimEvent(row.eventIndex) ? 1 : 0);
    put(form, time, 2, y, 0, 175);
}

} // namespace

// Runs the whole form in its fixed order: setup creates the document that drawing needs, and
// closing saves and releases it. Without entries nothing is drawn, but the document is still
// saved. Returns 0 when the path is null or empty or when saving failed.
int pdfFormCreate(ModuleHandle instance, WindowHandle owner, const char* path)
{
    PdfForm form;
    form.instance = instance;
    form.owner = owner;
    form.path = path ? path : "";
    pdfFormPageSetup(form);
    pdfFormDraw(form);
    return pdfFormClose(form);
}

void pdfFormPageSetup(PdfForm& form)
{
    form.pageWidth = 210;
    form.pageHeight = 297;
    // Needs the page size set just above, because the right and bottom limits are calculated from
    // it.
    pdfFormMmToDevice(form, 10, 10, 10, 10);
    form.pageCount = 1;
    form.document = std::make_unique<PdfWriter>(595, 842);
}

void pdfFormMmToDevice(PdfForm& form, double left, double top, double right, double bottom)
{
    form.left = left;
    form.top = top;
    // The limits are positions from the left and top page edge, not widths: with the margins 20,
    // 12, 12, 12 of pdfFormDraw they are 198 and 285, which leaves 178 mm for the 177 mm table.
    form.rightLimit = form.pageWidth - right;
    form.bottomLimit = form.pageHeight - bottom;
}

void pdfFormSetFont(PdfForm& form, double size, int weight)
{
    form.fontSize = size;
    form.bold = weight >= 700;
    // pdfLineHeight answers in points; the form keeps the height in millimetres like its other
    // measures.
    form.lineHeight = pdfLineHeight(size) / kPointsPerMm;
    form.document->setFont(form.bold ? PDF_HELVETICA_BOLD : PDF_HELVETICA, size);
}

void pdfFormText(PdfForm& form, const char* text, int length, int alignment, double y, double x,
                 double w)
{
    // Left alignment starts at x and ignores w. Right alignment ends at w and ignores x. Centring
    // uses both: a negative w is a width from x, otherwise w is a distance from the right margin.
    // With x and w 0 and the margins of pdfFormDraw the centre is (0 + 178) / 2 = 89.
    PdfAlign align = PDF_ALIGN_LEFT;
    double at = x;
    if (alignment == 2) {
        align = PDF_ALIGN_RIGHT;
        at = w;
    } else if (alignment == 1) {
        align = PDF_ALIGN_CENTRE;
        const double end = w < 0 ? x - w : form.rightLimit - form.left - w;
        at = (x + end) / 2;
    }
    form.lastY = y;
    // PDF measures y upwards from the bottom edge, the form downwards from the top margin. The 1
    // mm raises the text above a line drawn at the same y: for y 40 and top 12 the baseline is at
    // 246 mm and the line at 245.
    const double baseline = form.pageHeight - (y + form.top) + 1;
    form.document->text((form.left + at) * kPointsPerMm, baseline * kPointsPerMm, align, text,
                        length);
}

void pdfFormLine(PdfForm& form, [[maybe_unused]] int style, double x1, double y1, double x2,
                 double y2)
{
    const auto px = [&](double x) { return (form.left + x) * kPointsPerMm; };
    const auto py = [&](double y) { return (form.pageHeight - (y + form.top)) * kPointsPerMm; };
    form.document->line(px(x1), py(y1), px(x2), py(y2));
}

void pdfFormNewPage(PdfForm& form)
{
    form.document->newPage();
    // pdfFormPageSetup starts the count at 1 for the page that a new document already has, so this
    // is called only from the second page on.
    ++form.pageCount;
}

void pdfFormDraw(PdfForm& form)
{
    HandleArray entries = qryEntriesOfPersons(0);
    const auto* rows = arrLockAs<EntryRow>(&entries);
    if (rows == nullptr || entries.count == 0) {
        arrFree(&entries);
        return;
    }
    const bool para = evlAnyWithMode(21) != 0;
    // Replaces the 10 mm margins of the setup before anything is drawn; the wider left margin
    // shifts the whole form.
    pdfFormMmToDevice(form, 20, 12, 12, 12);
    int32_t club = 0;
    int32_t person = kNoPerson;
    int32_t running = 0;
    int32_t line = 0;
    ClubCounts counts;
    bool firstPage = true;
    for (int32_t i = 0; i < entries.count; ++i) {
        const EntryRow& row = rows[i];
        // The test for the first row is needed because club starts at 0, which could equal the id
        // in that row.
        const bool newClub = i == 0 || row.clubId != club;
        if (newClub) {
            club = row.clubId;
            // Forgetting the person makes the first row of the new club start a person and draw
            // the name, even if the same person ended the club before.
            person = kNoPerson;
            running = 0;
            line = 0;
            counts = countClub(rows, i, entries.count);
        }
        const bool newPerson = row.personId != person;
        if (newPerson) {
            person = row.personId;
            // Numbers the persons within the club, not the entries, so a person's rows have to
            // follow one another to share one number.
            ++running;
        }
        // A club always starts on a new page, and a full page is broken only when another entry
        // follows, so no empty page is added after an exactly full one.
        const bool newPage = newClub || (line > 0 && line % kConfirmLinesPerPage == 0);
        if (newPage) {
            if (!firstPage)
                pdfFormNewPage(form);
            firstPage = false;
            drawPageHeader(form, club, counts, line / kConfirmLinesPerPage + 1);
        }
        const double y = 90 + 8 * (line % kConfirmLinesPerPage);
        // The person columns are filled on the person's first row and repeated at the top of a new
        // page with the same running number; further entries leave them blank.
        if (newPerson || newPage)
            drawPerson(form, row, running, para, y);
        drawEntry(form, row, y);
        ++line;
    }
    // Freed only after the loop, as row refers directly into the locked array.
    arrFree(&entries);
}

int pdfFormClose(PdfForm& form)
{
    form.document->setInfo(form.path.c_str(), "Kelvara", "Meldebestätigung", "Meldebestätigung");
    int written = 0;
    if (!form.path.empty()) {
        (void)fileDelete(form.path.c_str()); // an old form goes; save answers for the new
        written = form.document->save(form.path.c_str());
        if (!written)
            msgBoxFormat(MSGF_ERROR, IDS_CONFIRM_PDF_FAILED, 0, form.path.c_str());
    }
    // Releases the writer whether or not the file was saved; the form must not be drawn on after
    // this.
    form.document.reset();
    return written;
}
