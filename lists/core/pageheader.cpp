// Page header and footer of printed lists (see lists/core/pageheader.h).
#include "lists/core/pageheader.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "lists/core/listdocument.h"
#include "lists/core/listfonts.h"
#include "lists/core/listtext.h"
#include "lists/core/pagestore.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <cstdio>
#include <string>

namespace {

// Text id formatted with one value of the format's own type.
template <class T> std::string formatted(int id, T value)
{
    char buffer[kResTextSize] = "";
    std::snprintf(buffer, sizeof buffer, listText(id).c_str(), value);
    return buffer;
}

void recordLine(ListContext& ctx, int slot, const std::string& text, int32_t value, int32_t layout,
                int32_t spaceAfter, int32_t ruleAbove, int32_t ruleBelow)
{
    if (!ctx.document)
        return;
    if (CListItem* item = ctx.document->SetPageLine(slot, text.c_str(), value))
        item->SetSpacing(layout, 0, spaceAfter, ruleAbove, ruleBelow);
}

} // namespace

int listTitleTextId(int32_t listKind)
{
    switch (listKind) {
    case 1: return 26031;
    case 5: return 26030;
    case 11: return 26032;
    case 12: return 26033;
    case 13: return 26034;
    case 14: return 26037;
    case 15: return 26038;
    case 16: return 26039;
    case 21: return 26036;
    case 22: return 26044;
    case 23: return 26045;
    default: return 25999;
    }
}

int32_t listPageBreak(ListContext& ctx)
{
    const int32_t h = listLineHeight(ctx, 0);
    if (ctx.footerLogo && ctx.footerPending)
        listCloseFrame(ctx);
    const AppTextBlock* texts = appText();
    const std::string title1 = texts ? texts->title1 : "";
    const std::string title2 = texts ? texts->title2 : "";
    const std::string third = texts ? texts->organiserLine : "";

    TabStop tabs[3];
    int32_t layout = -1;
    if (ctx.drawing) {
        const int32_t lineHeight = listLayoutTabs(ctx, tabs, 3, 2, nullptr, 0);
        if (ctx.document)
            layout = ctx.document->AddTabStopSet(tabs, 3, lineHeight);
        ctx.currentY = ctx.printTop;
        statusSetTextFormat(IDS_PAGE_BREAK_PAGE, ctx.pageNumber);
        if (ctx.outputMode < 2)
            pageBegin(ctx, ctx.pageNumber, 0);
        std::string line = "\t" + title1 + "\t" + listText(listTitleTextId(ctx.titleKind));
        if (ctx.sessionFlag)
            line += formatted(26040, static_cast<int>(ctx.session));
        listEmitLine(ctx, {.tabs = tabs, .count = 3, .text = line.c_str(), .ruleAbove = 2});
        recordLine(ctx, 1, line, ctx.sessionFlag ? ctx.session : 0, layout, 0, 2, 0);
    }
    int32_t y = ctx.printTop + h + 2;
    ctx.currentY = y;
    if (!title2.empty()) {
        if (ctx.drawing) {
            const std::string line = "\t" + title2;
            listEmitLine(ctx, {.tabs = tabs, .count = 3, .text = line.c_str()});
            recordLine(ctx, 2, line, 0, layout, 0, 0, 0);
        }
        y += h;
        ctx.currentY = y;
    }
    if (ctx.drawing) {
        std::string line = "\t" + third;
        if (ctx.pageNumberMode == 1)
            line += "\t" + formatted(26041, static_cast<int>(ctx.pageNumber + ctx.pageOffset));
        else if (ctx.pageNumberMode == 2)
            line += "\t" + formatted(26042, ctx.eventText);
        listEmitLine(
            ctx,
            {.tabs = tabs, .count = 3, .text = line.c_str(), .spaceAfter = h / 2, .ruleBelow = 1});
        recordLine(ctx, 3, line, 0, layout, -50, 0, 1);
        recordLine(ctx, 4, "", 0, layout, -50, 0, 0);
    }
    const int32_t body = y + h * 3 / 2;
    if (ctx.drawing)
        ctx.currentY = body;
    ctx.lineCounter = 0;
    ctx.pageBreakPending = 0;
    // Only a drawn page waits for its footer: a measured header opens none.
    if (ctx.drawing)
        ctx.footerPending = 1;
    return body;
}

int listCloseFrame(ListContext& ctx)
{
    if (!ctx.footerLogo || !ctx.footerPending)
        return 0;
    ctx.footerPending = 0;
    // A logo that did not load leaves the footer empty.
    if (ctx.outputMode < 2 && ctx.footerPicture >= 0)
        pageFooterPicture(ctx, ctx.footerPicture, ctx.printLeft,
                          ctx.printBottom + listLineHeight(ctx, 0), ctx.printRight - ctx.printLeft,
                          0);
    return 0;
}
