// The list driver: listPrint, listExportToFile and listBuild, the builders
// of the lists by command id, copies and collation (see lists/core/listprint.h).
#include "lists/core/listprint.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/restext.h"
#include "lists/certificates/certificates.h"
#include "lists/core/listfonts.h"
#include "lists/core/pageheader.h"
#include "lists/core/pagestore.h"
#include "lists/devices/printer.h"
#include "lists/mainlists/protocol.h"
#include "lists/mainlists/startlist.h"
#include "lists/preview/preview.h"
#include "lists/writers/htmlwriter.h"
#include "resources/string_names.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

struct BuilderRow {
    int32_t listId;
    ListBuilder builder; // the list's builder; null until it is built in
    bool logo;           // the list prints the footer logo
};

// The lists of the program by command id. The builders enter this table as
// they are written.
constexpr BuilderRow kBuilders[] = {
    {15100, listBuildStartList, true},     // start list
    {15200, listBuildProtocol, true},      // results protocol and victory-ceremony list
    {15300, listBuildCertificates, false}, // certificates
    {15330, nullptr, false},               // team championship form, kind 2
    {15331, nullptr, false},               // team championship form, kind 0
    {15340, nullptr, false},               // youth team championship forms
    {15350, listBuildCertificates, false}, // participant certificates
    {15400, nullptr, false},               // start cards
    {15500, nullptr, true},                // club results
    {15510, nullptr, true},                // club lists
    {15610, nullptr, true},                // club entries
    {15520, nullptr, true},                // entry overview
    {15525, nullptr, true},                // entry overview
    {15540, nullptr, true},                // medal table
    {15605, nullptr, false},               // entry forms
    {15615, nullptr, false},               // club addresses
    {15620, nullptr, false},               // club addresses
    {15625, nullptr, false},               // labels
    {15630, nullptr, false},               // labels, receipts
    {15635, nullptr, false},               // participants
};

std::map<int32_t, ListBuilder>& installed()
{
    static std::map<int32_t, ListBuilder> builders;
    return builders;
}

const BuilderRow* builderRow(int32_t listId)
{
    for (const BuilderRow& row : kBuilders)
        if (row.listId == listId)
            return &row;
    return nullptr;
}

// The page range of the print run, held within the pages of the store.
void clampRange(ListContext& ctx, PrintRequest& request)
{
    if (request.firstPage <= 0)
        request.firstPage = 1;
    if (request.lastPage > ctx.pageCount)
        request.lastPage = ctx.pageCount;
    if (request.lastPage < request.firstPage)
        request.lastPage = request.firstPage;
    ctx.firstPage =
        request.firstPage >= 1 && request.firstPage <= ctx.pageCount ? request.firstPage : 1;
    ctx.lastPage = request.lastPage >= ctx.firstPage && request.lastPage <= ctx.pageCount
                       ? request.lastPage
                       : ctx.pageCount;
}

// The paper size of the request and the device's metrics into ctx, before
// the build measures anything.
void takeMetrics(ListContext& ctx, const PrintRequest& request)
{
    const ListDeviceMetrics m = ctx.device->metrics();
    ctx.paperWidth = request.paperWidth;
    ctx.paperHeight = request.paperHeight;
    ctx.printableWidth = m.sizeMmX;
    ctx.printableHeight = m.sizeMmY;
    ctx.pageWidth = m.resX;
    ctx.pageHeight = m.resY;
    ctx.resX = m.dpiX;
    ctx.resY = m.dpiY;
    if (m.physicalX > 0 && m.physicalY > 0 && ctx.paperWidth > 0 && ctx.paperHeight > 0) {
        const int32_t dpi = ((listMulDiv(m.physicalX, 254, ctx.paperWidth) + 9) / 100) * 10;
        ctx.resX = dpi;
        ctx.resY = dpi;
        ctx.printableWidth = listMulDiv(ctx.paperWidth, m.resX, m.physicalX);
        ctx.printableHeight = listMulDiv(ctx.paperHeight, m.resY, m.physicalY);
    }
    ctx.printLeft = 0;
    ctx.printTop = 0;
    ctx.printRight = m.resX;
    ctx.printBottom = m.resY;
    ctx.firstPage = request.firstPage;
    ctx.lastPage = request.lastPage;
}

// The end of a run: store and fonts go, while the device that made the
// fonts is still there.
void endRun(ListContext& ctx)
{
    pageStoreDiscard(ctx);
    listFreeFonts(ctx);
}

const char* defaultExportName(int32_t listId)
{
    switch (listId) {
    case 15100: return "export_meldungen";
    case 15300: return "export_urkunden";
    case 15400: return "export_startkarten";
    default: return "export_tavena";
    }
}

} // namespace

void listSetBuilder(int32_t listId, ListBuilder builder)
{
    if (builder)
        installed()[listId] = builder;
    else
        installed().erase(listId);
}

void listDriverReset()
{
    installed().clear();
}

int listBuild(ListContext& ctx, const void* options)
{
    ctx.footerLogo = 0;
    ctx.footerPending = 0;
    const BuilderRow* row = builderRow(ctx.listId);
    ListBuilder builder = row ? row->builder : nullptr;
    const auto own = installed().find(ctx.listId);
    if (own != installed().end())
        builder = own->second;
    if (row && row->logo) {
        std::string path = appText() ? appText()->meetFolder : "";
        if (!path.empty() && path.back() != '\\')
            path += '\\';
        path += "logoline.bmp";
        ctx.footerLogo = 1;
        ctx.footerPicture = listRegisterPicture(ctx, path.c_str());
    }
    if (builder)
        builder(ctx, options);
    // The last page gets its footer too.
    listCloseFrame(ctx);
    // The status line names the list by its menu text; a list without one
    // shows the meet's line.
    char probe[8];
    statusSetText(resLoadRaw(ctx.listId, probe, sizeof probe) > 0 ? ctx.listId : 0);
    return 1;
}

int listPrintPages(ListContext& ctx, const PrintRequest& request, const char* jobName)
{
    if (!ctx.device->startDoc(jobName)) {
        msgBoxFormat(MSGF_ERROR, IDS_PRINT_JOB_NOT_STARTED, 0, jobName);
        return 0;
    }
    auto cancelled = [&ctx] { return ctx.progress && ctx.progress->cancelled(); };
    // A store that cannot be read gives an empty job, which must not count
    // as printed.
    bool read = true;
    const auto render = [&](int32_t first, int32_t last) {
        read = pageRender(ctx, first, last) != 0 && read;
    };
    if ((request.driverCollate == 0 || request.driverCollate == 1) && request.driverCopies > 0) {
        render(ctx.firstPage, ctx.lastPage); // the driver makes the copies
    } else if (request.collate || request.copies == 1) {
        for (int32_t copy = 0; copy < request.copies && !cancelled(); ++copy)
            render(ctx.firstPage, ctx.lastPage);
    } else {
        for (int32_t page = ctx.firstPage; page <= ctx.lastPage && !cancelled(); ++page)
            for (int32_t copy = 0; copy < request.copies && !cancelled(); ++copy)
                render(page, page);
    }
    ctx.device->endDoc();
    if (!read) {
        msgBoxFormat(MSGF_ERROR, IDS_LIST_STORE_NOT_READ, 0, ctx.storePath.c_str());
        return 0;
    }
    return cancelled() ? 0 : 1;
}

int listPrint(WindowHandle owner, int32_t listId, int32_t previewOrFormat, int32_t kind,
              const void* options, const char* title)
{
    if (kind == PRK_EXPORT)
        return listExportToFile(owner, listId, previewOrFormat, options);

    ListContext ctx;
    ListMargins margins;
    const bool haveMargins = listReadMargins(listId, &margins);
    const int32_t orientation = haveMargins ? margins.orientation : -1;

    ctx.owner = owner;
    ctx.listId = listId;
    ctx.outputMode = LOM_STORE;
    ctx.runKind = previewOrFormat == 1 ? LRK_PREVIEW : LRK_PRINT;
    if (title && std::strlen(title) < sizeof ctx.title)
        std::strcpy(ctx.title, title);
    PrintRequest request;

    std::unique_ptr<ListDevice> device;
    if (previewOrFormat == 1)
        device = prnCreateSlotDC(kind, owner, &request, orientation);
    if (!device) {
        // Not every system's print dialog says that there is no printer.
        if (!prnPrinterAvailable(kind)) {
            msgBox(MSGF_ERROR, listNoPrinterText(listId), owner);
            return 0;
        }
        device = prnPrintDialog(kind, owner, &request, orientation);
    }
    if (!device)
        return 0;
    ctx.device = device.get();
    if (request.firstPage <= 0)
        request.firstPage = 1;
    if (request.lastPage <= 0)
        request.lastPage = 999;
    if (request.lastPage < request.firstPage)
        request.lastPage = request.firstPage;

    takeMetrics(ctx, request);
    if (haveMargins)
        listSetMargins(ctx, margins);
    listCreateFonts(ctx, kListMaxFonts, listId);

    statusProgressDialog(1);
    statusProgressText(IDS_PROGRESS_BUILD_PREVIEW);
    const int opened = pageStoreOpen(ctx);
    if (opened)
        listBuild(ctx, options);
    pageStoreClose(ctx);
    statusProgressDialog(0);
    if (!opened) {
        endRun(ctx);
        return 0;
    }
    // A store that lost a block would print a cut list as if whole.
    if (!ctx.writeFailure.empty()) {
        msgBoxFormat(MSGF_ERROR, IDS_LIST_STORE_NOT_WRITTEN, 0, ctx.writeFailure.c_str());
        endRun(ctx);
        return 0;
    }
    if (ctx.pageCount == 0 && ctx.emptyReason > 0) {
        msgBox(MSGF_INFO, ctx.emptyReason, owner);
        endRun(ctx);
        return 0;
    }
    if (ctx.storeClamped > 0)
        msgBoxFormat(MSGF_ERROR, IDS_LIST_TOO_LARGE_FOR_PRINTER, 0,
                     static_cast<long>(ctx.storeClamped));

    if (previewOrFormat == 1) {
        ctx.firstPage = 1;
        ctx.lastPage = ctx.pageCount;
        const int print = previewShow(ctx, owner, title ? title : "");
        if (!print) {
            endRun(ctx);
            return 0;
        }
        request = PrintRequest{};
        request.lastPage = ctx.pageCount;
        if (ctx.startPage != kListNoStartPage && ctx.startPage <= request.lastPage)
            request.firstPage = ctx.startPage;
        // The fonts are device-independent objects: they go on to the
        // printer that the dialog returns, with the measures of the build.
        std::unique_ptr<ListDevice> printer = prnPrintDialog(kind, owner, &request, orientation);
        if (!printer) {
            endRun(ctx);
            return 0;
        }
        device = std::move(printer);
        ctx.device = device.get();
    }

    clampRange(ctx, request);
    ctx.screen = 0;
    char jobName[80];
    std::snprintf(jobName, sizeof jobName, "Tavena %s", title ? title : "");
    std::unique_ptr<ListPrintProgress> progress = prnOpenProgress(owner);
    ctx.progress = progress.get();
    const int printed = listPrintPages(ctx, request, jobName);
    ctx.progress = nullptr;
    progress.reset();
    endRun(ctx);
    return printed;
}

int listNoPrinterText(int32_t listId)
{
    switch (listId) {
    case 15100: return IDS_NO_PRINTER_STARTLIST;
    case 15300: return IDS_NO_PRINTER_CERTIFICATES;
    case 15200: return IDS_NO_PRINTER_PROTOCOL;
    case 15500: return IDS_NO_PRINTER_CLUB_RESULTS;
    case 15610: return IDS_NO_PRINTER_CLUB_STARTLISTS;
    default: return IDS_NO_PRINTER;
    }
}

int listExportToFile(WindowHandle owner, int32_t listId, int32_t format, const void* options)
{
    char path[260];
    std::snprintf(path, sizeof path, "%s%s", defaultExportName(listId),
                  format == LOM_HTML ? ".htm" : ".txt");
    char folder[260] = {};
    pathLastFolder(5, folder, sizeof folder);
    if (!appAskSaveFile(owner, -1, path, sizeof path, folder[0] ? folder : nullptr))
        return 0;
    pathRememberFolder(5, path, 1);

    ListContext ctx;
    const bool html = format == LOM_HTML;
    const int fh = html ? htmlBeginPage(path, appText() ? appText()->title1 : "",
                                        HTML_PAGE_STYLE | HTML_PAGE_SCRIPT | HTML_PAGE_BODY)
                        : fileOpenOrCreate(path, kFileCreate);
    if (fh < 0) {
        msgBoxFormat(MSGF_ERROR, IDS_FILE_NOT_WRITABLE, 0, path);
        return 0;
    }
    ctx.owner = owner;
    ctx.listId = listId;
    ctx.outputMode = html ? LOM_HTML : LOM_TEXT;
    ctx.runKind = LRK_EXPORT;
    ctx.exportFile = fh;
    ctx.exportPath = path;
    ctx.printRight = html ? 90 : 100;
    ctx.printBottom = html ? 29999 : 60;
    listCreateFonts(ctx, kListMaxFonts, listId);
    listBuild(ctx, options);
    listFreeFonts(ctx);
    const int closed = html ? htmlEndPage(fh, 1) : fileClose(fh) == 0 ? 1 : 0;
    return listFinishExport(ctx, closed);
}
