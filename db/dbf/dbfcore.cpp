// The DBF engine's context: settings, error reporting, the registry of open
// files and handles, path names and the little-endian helpers the other
// engine files share.
#include "db/dbf/dbfint.h"

#include "base/seams/clock.h"

#include <algorithm>
#include <cstring>

std::string dbfErrorText(const DbfError& error)
{
    std::string text = error.file;
    if (error.record > 0)
        text += ", Satz " + std::to_string(error.record);
    if (!text.empty())
        text += ": ";
    return text + error.detail;
}

int dbfFail(DbfContext* ctx, int code, const std::string& file, int32_t record, std::string detail)
{
    ctx->last.code = code;
    ctx->last.file = file;
    ctx->last.record = record;
    ctx->last.detail = std::move(detail);
    if (ctx->sink)
        ctx->sink->dbfReport(ctx->last);
    return code;
}

int dbfFailQuiet(DbfContext* ctx, int code, const std::string& file, std::string detail)
{
    ctx->last.code = code;
    ctx->last.file = file;
    ctx->last.record = 0;
    ctx->last.detail = std::move(detail);
    return code;
}

uint32_t dbfGet32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t dbfGet16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void dbfPut32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void dbfPut16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

namespace {

// At most this many pages per file (32 MB); beyond, the cache starts afresh.
constexpr size_t kMaxPages = 512;

// The cached page pageNo, read on first use; null on a read error.
DbfPage* loadPage(DbfFileSet* set, size_t pageNo)
{
    if (pageNo < set->pages.size() && set->pages[pageNo])
        return set->pages[pageNo].get();
    if (set->pagesLoaded >= kMaxPages)
        dbfCacheReset(set);
    auto page = std::make_unique_for_overwrite<DbfPage>();
    size_t got = 0;
    if (!set->data->read(static_cast<uint64_t>(pageNo) * kDbfPageSize, page->bytes, kDbfPageSize,
                         &got))
        return nullptr;
    page->len = got;
    if (pageNo >= set->pages.size())
        set->pages.resize(pageNo + 1);
    set->pages[pageNo] = std::move(page);
    ++set->pagesLoaded;
    return set->pages[pageNo].get();
}

} // namespace

void dbfCacheReset(DbfFileSet* set)
{
    set->pages.clear();
    set->pagesLoaded = 0;
}

namespace {

// Where the buffered appended records begin in the file.
uint64_t appendedAt(const DbfFileSet* set)
{
    const uint64_t width = static_cast<uint64_t>(set->layout.recordLen);
    return static_cast<uint64_t>(set->layout.headerLen) +
           static_cast<uint64_t>(set->layout.count) * width - set->appended.size();
}

// Reads through the page cache, the file only.
bool readCached(DbfFileSet* set, uint64_t offset, void* buf, size_t n, size_t* got)
{
    if (n > kDbfPageSize / 2)
        return set->data->read(offset, buf, n, got);
    size_t copied = 0;
    while (copied < n) {
        const uint64_t at = offset + copied;
        const DbfPage* page = loadPage(set, static_cast<size_t>(at / kDbfPageSize));
        if (page == nullptr) {
            *got = copied;
            return false;
        }
        const size_t in = static_cast<size_t>(at % kDbfPageSize);
        if (in >= page->len)
            break;
        const size_t take = std::min(n - copied, page->len - in);
        std::memcpy(static_cast<char*>(buf) + copied, page->bytes + in, take);
        copied += take;
        if (page->len < kDbfPageSize)
            break;
    }
    *got = copied;
    return true;
}

// Writes to the file, keeping the cached pages current.
bool writeThrough(DbfFileSet* set, uint64_t offset, const void* buf, size_t n)
{
    set->unsynced = true;
    if (!set->data->write(offset, buf, n)) {
        dbfCacheReset(set);
        return false;
    }
    const uint64_t end = offset + n;
    for (uint64_t pageNo = offset / kDbfPageSize;
         pageNo < set->pages.size() && pageNo * kDbfPageSize < end; ++pageNo) {
        std::unique_ptr<DbfPage>& page = set->pages[static_cast<size_t>(pageNo)];
        if (!page)
            continue;
        const uint64_t pageStart = pageNo * kDbfPageSize;
        const uint64_t from = std::max(offset, pageStart);
        const uint64_t to = std::min(end, pageStart + kDbfPageSize);
        const size_t in = static_cast<size_t>(from - pageStart);
        if (in > page->len) { // a gap after the cached end: read again when needed
            page.reset();
            --set->pagesLoaded;
            continue;
        }
        std::memcpy(page->bytes + in, static_cast<const char*>(buf) + (from - offset),
                    static_cast<size_t>(to - from));
        page->len = std::max(page->len, static_cast<size_t>(to - pageStart));
    }
    return true;
}

// A full buffer of appended records goes to the file at this size: written
// one after the other, with neither a seek nor the count between them.
constexpr size_t kAppendedWritten = 256 * 1024;

// Drops the batch of appends that failed: the end mark goes back behind the
// records the file held before it (records written past the count would be
// taken as records when the table is opened next), the tags are built anew
// and handles on a dropped record lose it.
void dropBatch(DbfFileSet* set)
{
    set->appended.clear();
    set->layout.count = set->storedCount;
    const char end = 0x1A;
    // The failure of the appends is reported by the caller; a file that takes
    // no write any more keeps what reached it, as after a stop.
    (void)writeThrough(set,
                       static_cast<uint64_t>(set->layout.headerLen) +
                           static_cast<uint64_t>(set->storedCount) *
                               static_cast<uint64_t>(set->layout.recordLen),
                       &end, 1);
    dbfIndexesStale(set);
    // Which handle appended what is not known: each of them has lost it.
    for (DbfTable* h : set->handles) {
        if (!h->appending && h->recNo > set->layout.count)
            dbfUnposition(h);
        if (h->lost == DBF_OK)
            h->lost = DBF_ERR_WRITE;
    }
}

} // namespace

bool dbfDataRead(DbfFileSet* set, uint64_t offset, void* buf, size_t n, size_t* got)
{
    const uint64_t from = set->appended.empty() ? UINT64_MAX : appendedAt(set);
    if (offset + n <= from)
        return readCached(set, offset, buf, n, got);
    size_t head = 0;
    if (offset < from) {
        const bool ok = readCached(set, offset, buf, static_cast<size_t>(from - offset), &head);
        if (!ok || head < from - offset) { // cannot happen: the file holds what precedes
            *got = head;
            return ok;
        }
    }
    const uint64_t in = offset + head - from;
    const size_t take = in >= set->appended.size()
                            ? 0
                            : std::min(n - head, set->appended.size() - static_cast<size_t>(in));
    if (take > 0)
        std::memcpy(static_cast<char*>(buf) + head, set->appended.data() + in, take);
    *got = head + take;
    return true;
}

bool dbfDataWrite(DbfFileSet* set, uint64_t offset, const void* buf, size_t n)
{
    if (!set->appended.empty()) {
        const uint64_t from = appendedAt(set);
        if (offset >= from && offset + n <= from + set->appended.size()) {
            std::memcpy(set->appended.data() + (offset - from), buf, n);
            return true;
        }
    }
    // Any other write ends the batch of appends first (its failure is
    // reported by itself).
    if (set->ctx->appending != nullptr)
        dbfSettle(set->ctx);
    return writeThrough(set, offset, buf, n);
}

int dbfAppendToBatch(DbfFileSet* set, const char* bytes, int32_t n)
{
    DbfContext* ctx = set->ctx;
    if (ctx->appending != set) {
        if (ctx->appending != nullptr)
            dbfSettle(ctx);
        set->storedCount = set->layout.count;
        ctx->appending = set;
    }
    const size_t width = static_cast<size_t>(set->layout.recordLen);
    const size_t size = width * static_cast<size_t>(n);
    const uint64_t at = appendedAt(set); // where the batch begins
    set->layout.count += n;
    set->headerDirty = true; // the count, written when the batch ends (dbfWriteCount)
    if (set->appended.size() + size < kAppendedWritten) {
        set->appended.insert(set->appended.end(), bytes, bytes + size);
        return DBF_OK;
    }
    // A batch that is full with these records goes to the file, and these
    // records with it as the caller holds them: many at once are not copied
    // into the batch first.
    bool ok =
        set->appended.empty() || writeThrough(set, at, set->appended.data(), set->appended.size());
    ok = ok && writeThrough(set, at + set->appended.size(), bytes, size);
    if (ok) {
        set->appended.clear();
        return DBF_OK;
    }
    const int32_t first = set->storedCount + 1;
    ctx->appending = nullptr;
    dropBatch(set);
    return dbfFail(ctx, DBF_ERR_WRITE, set->path, first, "Sätze können nicht angehängt werden");
}

int dbfSettle(DbfContext* ctx)
{
    DbfFileSet* set = ctx->appending;
    if (set == nullptr)
        return DBF_OK;
    ctx->appending = nullptr;
    std::vector<char> bytes = std::move(set->appended);
    set->appended.clear();
    bytes.push_back(0x1A);
    const uint64_t width = static_cast<uint64_t>(set->layout.recordLen);
    const uint64_t at = static_cast<uint64_t>(set->layout.headerLen) +
                        static_cast<uint64_t>(set->layout.count) * width - (bytes.size() - 1);
    bool ok = writeThrough(set, at, bytes.data(), bytes.size());
    if (ok) {
        uint8_t head[7];
        dbfToday(head);
        dbfPut32(head + 3, static_cast<uint32_t>(set->layout.count));
        ok = writeThrough(set, 1, head, sizeof head);
    }
    if (ok) {
        set->headerDirty = false;
        set->storedCount = set->layout.count;
        return DBF_OK;
    }
    const int32_t first = set->storedCount + 1;
    dropBatch(set);
    return dbfFail(ctx, DBF_ERR_WRITE, set->path, first, "Sätze können nicht angehängt werden");
}

const char* dbfRecordView(DbfFileSet* set, int32_t recNo, char* scratch)
{
    const size_t width = static_cast<size_t>(set->layout.recordLen);
    const uint64_t offset =
        static_cast<uint64_t>(set->layout.headerLen) + static_cast<uint64_t>(recNo - 1) * width;
    if (!set->appended.empty() && offset >= appendedAt(set) && recNo <= set->layout.count)
        return set->appended.data() + (offset - appendedAt(set));
    const size_t in = static_cast<size_t>(offset % kDbfPageSize);
    bool ioError = false;
    if (in + width <= kDbfPageSize) {
        const DbfPage* page = loadPage(set, static_cast<size_t>(offset / kDbfPageSize));
        ioError = page == nullptr;
        if (!ioError && in + width <= page->len)
            return page->bytes + in;
    } else {
        size_t got = 0;
        ioError = !dbfDataRead(set, offset, scratch, width, &got);
        if (!ioError && got == width)
            return scratch;
    }
    if (ioError)
        dbfFail(set->ctx, DBF_ERR_READ, set->path, recNo, "Lesefehler");
    else
        dbfFail(set->ctx, DBF_ERR_CORRUPT, set->path, recNo,
                "Datei beschädigt: Satz fehlt am Dateiende");
    return nullptr;
}

std::string_view dbfTrimBlanks(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == 0))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == 0))
        --e;
    return s.substr(b, e - b);
}

void dbfToday(uint8_t out[3])
{
    const ClockTime now = clockNow();
    out[0] = static_cast<uint8_t>(std::clamp(now.year - 1900, 0, 255));
    out[1] = static_cast<uint8_t>(now.month);
    out[2] = static_cast<uint8_t>(now.day);
}

void dbfSplitPath(const char* path, std::string* data, std::string* memo, std::string* base)
{
    const std::string p = path ? path : "";
    const size_t slash = p.find_last_of("\\/:");
    const size_t dot = p.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    *base = hasExt ? p.substr(0, dot) : p;
    *data = hasExt ? p : p + ".dbf";
    *memo = *base + ".dbt";
}

std::string dbfSetKey(const std::string& dataPath)
{
    std::string k = dataPath;
    for (char& c : k) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/')
            c = '\\';
        else if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = static_cast<char>(u - 32);
    }
    return k;
}

DbfFileSet* dbfFindSet(DbfContext* ctx, const std::string& key)
{
    for (const auto& s : ctx->sets)
        if (s->key == key)
            return s.get();
    return nullptr;
}

DbfTable* dbfNewHandle(DbfContext* ctx, DbfFileSet* set)
{
    auto table = std::make_unique<DbfTable>();
    table->ctx = ctx;
    table->set = set;
    table->rec.assign(static_cast<size_t>(set->layout.recordLen), ' ');
    table->fields.resize(set->layout.fields.size());
    for (size_t i = 0; i < table->fields.size(); ++i) {
        table->fields[i].table = table.get();
        table->fields[i].index = static_cast<int>(i);
    }
    DbfTable* raw = table.get();
    set->handles.push_back(raw);
    ctx->tables.push_back(std::move(table));
    return raw;
}

void dbfDropHandle(DbfTable* table)
{
    DbfContext* ctx = table->ctx;
    DbfFileSet* set = table->set;
    auto& h = set->handles;
    h.erase(std::remove(h.begin(), h.end(), table), h.end());
    if (h.empty()) {
        if (ctx->appending == set) // cannot happen: closing ends the batch
            ctx->appending = nullptr;
        auto& sets = ctx->sets;
        sets.erase(std::remove_if(sets.begin(), sets.end(),
                                  [set](const auto& s) { return s.get() == set; }),
                   sets.end());
    }
    auto& tables = ctx->tables;
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [table](const auto& t) { return t.get() == table; }),
                 tables.end());
}

DbfContext* dbfContextCreate(DbfVfs* vfs)
{
    auto* ctx = new DbfContext;
    ctx->vfs = vfs ? vfs : &dbfHostVfs();
    return ctx;
}

int dbfContextDestroy(DbfContext* ctx)
{
    if (ctx == nullptr)
        return DBF_OK;
    int result = dbfCloseAll(ctx);
    if (ctx->syncBatches > 0) {
        ctx->syncBatches = 1;
        const int r = dbfEndSyncBatch(ctx);
        if (result == DBF_OK)
            result = r;
    }
    delete ctx;
    return result;
}

DbfSettings& dbfSettings(DbfContext* ctx)
{
    return ctx->settings;
}

void dbfSetErrorSink(DbfContext* ctx, DbfErrorSink* sink)
{
    ctx->sink = sink;
}

const DbfError& dbfLastError(const DbfContext* ctx)
{
    return ctx->last;
}

void dbfClearError(DbfContext* ctx)
{
    ctx->last = DbfError();
}

int dbfFlushAll(DbfContext* ctx)
{
    int result = DBF_OK;
    for (const auto& t : ctx->tables) {
        const int r = dbfFlush(t.get());
        if (r < 0 && result == DBF_OK)
            result = r;
    }
    return result;
}

int dbfCloseAll(DbfContext* ctx)
{
    int result = DBF_OK;
    while (!ctx->tables.empty()) {
        const int r = dbfClose(ctx->tables.back().get());
        if (r < 0 && result == DBF_OK)
            result = r;
    }
    return result;
}
