// The start cards (see lists/cards/startcards.h). A card is drawn from the items
// of its form in millimetres from the card's top left corner; the text-only
// card is one fixed template in the fixed-pitch font.
#include "lists/cards/startcards.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/meet/meetdefaults.h"
#include "data/meet/printfonts.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/qrysplits.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "lists/cards/cardfields.h"
#include "lists/core/listfonts.h"
#include "lists/core/listprint.h"
#include "lists/core/listtext.h"
#include "lists/core/pagestore.h"
#include "lists/mainlists/listoptions.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kStatusStartCards = 60; // WkstatStk
constexpr int kFontTextCard = 6;      // fixed text 1
constexpr int kBlankCards = 3;        // blank cards per run
constexpr int kLongDistanceSplits = 7;
constexpr uint32_t kNoClip = 256; // DrawText DT_NOCLIP

// The text-only card; its gaps take the event title, heat, name, lane,
// club, year with age group and entry time.
constexpr const char* kTextCard[] = {
    "+----------------------------------------------------------------------+",
    "| %-68.68s |",
    "|----------------------------------------------------------------------|",
    "| Lauf: %3.3s |   Name: %-40.40s | AK/Jg |",
    "| Bahn: %3.3s | Verein: %-40.40s |%6.6s |",
    "|----------------------------------------------------------------------|",
    "| 1:                                  | Zeit 1:           | Meldezeit  |",
    "|-------------------------------------|-------------------|------------|",
    "| 2:                                  | Zeit 2:           | %10.10s |",
    "|-------------------------------------|-------------------|------------|",
    "| 3:                                  | Zeit 3:           |Unterschrift|",
    "|-------------------------------------|-------------------|            |",
    "| 4:                                  |ENDZEIT:           |            |",
    "+----------------------------------------------------------------------+",
};

struct StartCardState {
    int32_t clubId = 0;
    int32_t personId = 0;
    std::vector<int32_t> printedEvents; // wkdef records of the last printing build
};
StartCardState cards;

// The six start-card fonts: face, size in tenths of a point, weight, pitch
// and family.
struct CardFont {
    const char* face;
    int32_t height;
    int32_t weight;
    uint8_t pitchAndFamily;
};
constexpr CardFont kCardFonts[6] = {
    {"Arial", 120, 700, 34}, {"Arial", 120, 400, 34},       {"Arial", 70, 400, 34},
    {"Arial", 60, 400, 34},  {"Courier New", 100, 400, 33}, {"Courier New", 100, 400, 33},
};

std::string fieldText(int code, const CardRow& row)
{
    char text[300] = "";
    listCardFieldText(code, row, text, sizeof text);
    return text;
}

CardRow cardRowOf(const StartCardRow& start)
{
    CardRow row{};
    row.eventIndex = start.eventIndex;
    row.cardNumber = start.cardOrder;
    row.lane = start.lane;
    row.heat = start.heat;
    row.eventValue = start.sessionYear;
    row.resultId = start.resultId;
    row.clubId = start.clubId;
    row.personId = start.personId;
    row.entryTime = start.entryTime;
    return row;
}

bool passesFilter(const CardRow& row)
{
    if (cards.clubId > 0 && row.clubId != cards.clubId)
        return false;
    return cards.personId <= 0 || row.personId == cards.personId;
}

std::vector<FormItemDef> formItemsOf(int form)
{
    int32_t count = 0;
    MemHandle block = meetDefaultFormItems(form, &count);
    std::vector<FormItemDef> items;
    if (block && count > 0) {
        const auto* stored = static_cast<const FormItemDef*>(memLock(block));
        if (stored)
            items.assign(stored, stored + count);
        memUnlock(block);
    }
    memFree(block);
    return items;
}

// One line per card: position, lane, heat, event key, event title, club,
// name, year, age class and entry time, each followed by a TAB.
void exportCards(ListContext& ctx, const std::vector<CardRow>& rows)
{
    static constexpr int kFields[] = {21, 20, 19, 12, 11, 13, 14, 16, 17, 18};
    for (const CardRow& row : rows) {
        if (!passesFilter(row))
            continue;
        personSetReferenceYear(row.eventValue);
        std::string line;
        for (const int code : kFields)
            line += fieldText(code, row) + "\t";
        line += "\r\n";
        // A failed write is kept by the run, which reports it once at its end.
        (void)listExportWrite(ctx, line.data(), static_cast<int32_t>(line.size()));
    }
}

// The text-only card of a row (null: a blank card).
std::string textCard(const CardRow* row)
{
    auto text = [row](int code) { return row ? fieldText(code, *row) : std::string(); };
    const std::string title = text(11), heat = text(19), name = text(14), lane = text(20),
                      club = text(13), year = text(15), entry = text(18);
    std::string card;
    char line[256];
    for (size_t i = 0; i < std::size(kTextCard); ++i) {
        switch (i) {
        case 1: std::snprintf(line, sizeof line, kTextCard[i], title.c_str()); break;
        case 3: std::snprintf(line, sizeof line, kTextCard[i], heat.c_str(), name.c_str()); break;
        case 4:
            std::snprintf(line, sizeof line, kTextCard[i], lane.c_str(), club.c_str(),
                          year.c_str());
            break;
        case 8: std::snprintf(line, sizeof line, kTextCard[i], entry.c_str()); break;
        default: std::snprintf(line, sizeof line, "%s", kTextCard[i]); break;
        }
        if (i > 0)
            card += '\r';
        card += line;
    }
    return card;
}

// The printing run over the cards (the rows, or count blank cards when
// rows is empty).
struct CardPrinter {
    explicit CardPrinter(ListContext& context) : ctx(context) {}

    ListContext& ctx;
    int32_t left = 0, top = 0, right = 0, bottom = 0, reserve = 0, cardHeight = 0;
    int32_t y = 0;
    int32_t pages = 0;
    int loadedForm = 0;
    std::vector<FormItemDef> items;

    void nextCardPlace()
    {
        if (y >= bottom - reserve) {
            y = top;
            pageBegin(ctx, ++pages, 0);
        }
    }

    void drawTextCard(const CardRow* row, int32_t textHeight)
    {
        const std::string card = textCard(row);
        const ListCell cell{kFontTextCard, kNoClip, left, right - left, textHeight};
        listDrawCell(ctx, cell, y, card.c_str(), -1);
    }

    void drawForm(int form, const CardRow* row)
    {
        if (form != loadedForm) {
            items = formItemsOf(form);
            loadedForm = form;
        }
        static constexpr uint32_t kAlign[3] = {0x20, 0x21,
                                               0x22}; // single line; left, centre, right
        for (const FormItemDef& item : items) {
            const int32_t x = left + listMmToDevice(ctx, item.x);
            const int32_t itemY = y + listMmToDevice(ctx, item.y);
            const int32_t w = listMmToDevice(ctx, item.width);
            const int32_t h = listMmToDevice(ctx, item.height);
            if (item.item < 10) {
                if (item.item == 1)
                    pageLine(ctx, x, x + w, itemY, itemY + h, 0);
                else
                    pageFrame(ctx, x, x + w, itemY, itemY + h, 0);
                continue;
            }
            std::string text;
            if (item.item == 10)
                text.assign(item.text, strnlen(item.text, sizeof item.text));
            else if (row)
                text = fieldText(item.item, *row);
            else if (item.item == 11)
                text = listText(IDS_SC_EVENT_LABEL);
            if (text.empty())
                continue;
            const ListCell cell{item.font, kAlign[std::clamp(item.format, 0, 2)], x,
                                item.width > 0 ? w : right - x, bottom - itemY};
            listDrawCell(ctx, cell, itemY, text.c_str(), -1);
        }
    }
};

void rememberSelectedEvents(const EventRow* events, int32_t count)
{
    cards.printedEvents.clear();
    for (int32_t i = 0; i < count; ++i)
        if (events[i].selected)
            cards.printedEvents.push_back(events[i].recordNo);
}

using C = StartCardOptions;
constexpr ListOptionEntry<StartCardOptions> kOptionEntries[] = {
    {2, &C::exporting, 0, "1 for the text export"},
    {4, &C::kind, 2, "card kind: 1 preprinted, 2 card A, 3 text card"},
    {5, &C::lane, 1, "0 all lanes, else the one lane"},
    {6, &C::onlyPersons, 1, "box 3151: lanes without a swimmer left out"},
    {7, &C::cutOrder, 1, "box 3152: numbered for cutting into stacks"},
    {8, &C::ageClass, 0, "box 3153: age class beside the year"},
    {9, &C::blank, 0, "box 3154: blank cards"},
};
constexpr ListOptionTable<StartCardOptions> kOptionTable{kOptionEntries};
static_assert(listOptionTableInOrder(kOptionTable));

} // namespace

StartCardOptions startCardOptionsFromStored(const int32_t* stored)
{
    return listOptionsFromStored(stored, kOptionTable);
}

void startCardOptionsToStored(const StartCardOptions& options, int32_t* stored)
{
    listOptionsToStored(options, kOptionTable, stored);
}

ListOptionTable<StartCardOptions> startCardOptionTable()
{
    return kOptionTable;
}

StartCardOptions startCardOptionsDefaults()
{
    return listOptionsDefaults(kOptionTable);
}

int listBuildStartCards(ListContext& ctx, const void* options)
{
    const StartCardOptions o = startCardOptionsFromStored(static_cast<const int32_t*>(options));
    const bool exporting = ctx.outputMode >= LOM_TEXT;
    const bool blank = !exporting && o.blank != 0;
    const int32_t kind = o.kind;
    if (!exporting)
        cards.printedEvents.clear();
    appWaitCursor(1);

    std::vector<CardRow> rows;
    int blankForm = 12;
    int32_t blankCount = 0;
    if (!blank) {
        int32_t count = 0;
        MemHandle block = nullptr;
        if (!qryResultsCrossList(1, o.cutOrder ? 3 : 0, o.lane, o.onlyPersons, &count, &block) ||
            count <= 0) {
            memFree(block);
            appWaitCursor(0);
            return 0;
        }
        if (const auto* starts = static_cast<const StartCardRow*>(memLock(block))) {
            rows.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
                rows.push_back(cardRowOf(starts[i]));
        }
        memUnlock(block);
        memFree(block);
    } else if (kind == 2) {
        if (msgBoxFormat(MSGF_OWNBUTTONS | 3, IDS_SC_LONG_OR_SHORT, 0) == 2)
            blankForm = 13;
        blankCount = kBlankCards;
    } else if (kind == 3) {
        blankCount = kBlankCards;
    }

    clubSort(CS_ID);
    personSort(1);
    personSetAgeMode(o.ageClass, 0);

    if (exporting) {
        exportCards(ctx, rows);
        appWaitCursor(0);
        return 1;
    }

    int32_t geometry[4] = {20, 15, 15, 15};
    meetGetIntList(startCardGeometryId(kind), 'B', geometry, 4);
    CardPrinter p(ctx);
    listSetMargins(ctx, ListMargins{geometry[0], 0, geometry[2], 0, 0});
    listCreateFonts(ctx, kListMaxFonts, kStartCardsList);
    ctx.printRight = ctx.pageWidth;
    ctx.printBottom = ctx.pageHeight;
    p.left = ctx.printLeft;
    p.top = ctx.printTop;
    p.right = ctx.printRight;
    p.bottom = ctx.printBottom;
    p.reserve = (p.bottom - p.top) / 10;
    p.cardHeight = listMmToDevice(ctx, geometry[3] < 20 ? 99 : geometry[3]);

    ctx.startPage = kListNoStartPage;
    ctx.headerFlag = 1;
    ctx.currentY = p.top;
    pageStoreReset(ctx);

    EventListBlock* block = nullptr;
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (!evlLock(&block, &events, &eventCount)) {
        appWaitCursor(0);
        return 0;
    }
    const int32_t textHeight = p.cardHeight - listMmToDevice(ctx, 5);
    if (!rows.empty())
        rememberSelectedEvents(events, eventCount);

    qryInitSplitCache();
    p.y = p.bottom + 1;
    const int32_t cardCount = rows.empty() ? blankCount : static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < cardCount; ++i) {
        const CardRow* row = rows.empty() ? nullptr : &rows[static_cast<size_t>(i)];
        if (row && !passesFilter(*row))
            continue;
        p.nextCardPlace();
        if (row)
            personSetReferenceYear(row->eventValue);
        if (kind == 3) {
            p.drawTextCard(row, textHeight);
        } else {
            int form = 11;
            if (kind == 2) {
                form = blankForm;
                if (row)
                    form = row->eventIndex >= 0 && row->eventIndex < eventCount &&
                                   events[row->eventIndex].splitCount >= kLongDistanceSplits
                               ? 13
                               : 12;
            }
            p.drawForm(form, row);
        }
        p.y += p.cardHeight;
    }
    qryFreeSplitCache();
    evlUnlock(0);
    appWaitCursor(0);
    return 1;
}

void listInstallStartCardBuilder()
{
    listSetBuilder(kStartCardsList, listBuildStartCards);
}

int startCardsPrint(WindowHandle owner, const int32_t* options, const char* title)
{
    cards.printedEvents.clear();
    const int printed = listPrint(owner, kStartCardsList, 1, PRK_START_CARDS, options, title);
    if (printed == 1) {
        for (const int32_t record : cards.printedEvents)
            evlSetStatus(record, kStatusStartCards, 1);
        // The list in memory shows the status too.
        EventListBlock* block = nullptr;
        EventRow* events = nullptr;
        int32_t count = 0;
        if (evlLock(&block, &events, &count)) {
            for (int32_t i = 0; i < count; ++i)
                if (std::find(cards.printedEvents.begin(), cards.printedEvents.end(),
                              events[i].recordNo) != cards.printedEvents.end())
                    events[i].status[5] = 1;
            evlUnlock(0);
        }
    }
    cards.printedEvents.clear();
    return printed;
}

void startCardsSetFilter(int32_t clubId, int32_t personId)
{
    cards.clubId = clubId;
    cards.personId = personId;
}

int32_t startCardsClubFilter()
{
    return cards.clubId;
}

int32_t startCardsPersonFilter()
{
    return cards.personId;
}

void startCardsReset()
{
    cards = StartCardState{};
}

void startCardGeometryDefault(int32_t kind, int32_t* values)
{
    const int32_t onForm[4] = {20, 180, 15, 102};
    const int32_t cardsA[4] = {20, 180, 9, 99};
    std::copy_n(startCardGeometryId(kind) == kStartCardsList ? onForm : cardsA, 4, values);
}

int startCardGeometryLoad(int32_t kind, int32_t* values)
{
    const int32_t id = startCardGeometryId(kind);
    if (meetGetIntList(id, 'B', values, 4) == 4)
        return 1;
    const int written = startCardDefaults();
    if (written < 0) {
        // The defaults did not reach the meet settings: the cards keep
        // their real geometry, not the generic margins.
        startCardGeometryDefault(kind, values);
        return 0;
    }
    meetGetIntList(id, 'B', values, 4);
    return 1;
}

int startCardGeometryStore(int32_t kind, const int32_t* values)
{
    return meetSetIntList(startCardGeometryId(kind), 'B', values, 4);
}

int startCardDefaults()
{
    DbSlotGuard slot(TBL_DEFPRT, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    int32_t first = 0;
    int32_t count = 0;
    listFontRange(kStartCardsList, &first, &count);
    int written = 1;
    for (int32_t i = 0; i < 6; ++i) {
        PrintFontRecord font{};
        font.height = kCardFonts[i].height;
        font.weight = kCardFonts[i].weight;
        font.outPrecision = 3;
        font.clipPrecision = 2;
        font.quality = 1;
        font.pitchAndFamily = kCardFonts[i].pitchAndFamily;
        std::snprintf(font.faceName, sizeof font.faceName, "%s", kCardFonts[i].face);
        written &= qryPrintFontRow(slot, first + 1 + i, 1, &font) == 1 ? 1 : 0;
    }
    if (slot.closeWritten() != 0)
        written = 0;
    for (const int32_t kind : {1, 2, 3}) {
        int32_t geometry[4];
        startCardGeometryDefault(kind, geometry);
        written &= meetSetIntList(startCardGeometryId(kind), 'B', geometry, 4);
    }
    return written == 1 ? 1 : -1;
}
