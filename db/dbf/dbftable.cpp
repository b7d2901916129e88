// Tables of the DBF engine: reading and checking the header, opening,
// creating, flushing, closing and packing, and the rewrite protocol by which
// a new table replaces the files of an old one only when it is complete.
//
// Rewrite protocol for the table "T" (path T.dbf, memo T.dbt):
//   1. write the new data file as T.dbn and the new memo file as T.dtn,
//      make both durable and close them;
//   2. rename T.dtn to T.dtr (when there is a memo file), then T.dbn to
//      T.dbr: from here on the new table counts as written;
//   3. rename T.dbr to T.dbf, then T.dtr to T.dbt, each replacing the old
//      file, which is never deleted first.
// Opening T first finishes step 3 (both halves: the data file while T.dbr
// exists, the memo file while T.dtr exists without a T.dbn beside it), and
// removes what a rewrite that stopped before step 2 was done left behind, so
// a stop at any point leaves either the old or the new table, never a
// mixture, and no stray files. Between the two renames of step 3 other
// programs may see the new data file beside the old memo file for that
// moment; this engine finishes the pair before it reads either.
#include "db/dbf/dbfint.h"

#include "base/text/codepage.h"
#include "base/text/cp437.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLanguageDriver850 = 0x02;

std::string hexByte(int v)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "0x";
    s += digits[(v >> 4) & 15];
    s += digits[v & 15];
    return s;
}

std::string fieldLabel(int j, const char* name)
{
    return "Feld " + std::to_string(j) + " (" + name + ")";
}

bool readExact(DbfFile& file, uint64_t offset, void* buf, size_t n, bool* ioError)
{
    size_t got = 0;
    *ioError = !file.read(offset, buf, n, &got);
    return !*ioError && got == n;
}

// Checks one field descriptor; empty text when it is sound.
std::string checkField(const DbfFieldLayout& f, int j)
{
    const std::string label = fieldLabel(j, f.name);
    if (f.name[0] == 0)
        return "Feld " + std::to_string(j) + " hat keinen Namen";
    if (f.type < 'A' || f.type > 'Z')
        return label + ": unbekannter Feldtyp " + hexByte(static_cast<unsigned char>(f.type));
    if (f.len == 0)
        return label + ": Feldlänge 0";
    const bool fixedBad = (f.type == 'D' && f.len != 8) || (f.type == 'L' && f.len != 1) ||
                          (f.type == 'M' && f.len != 10);
    if (fixedBad || ((f.type == 'N' || f.type == 'F') && f.len > 20))
        return label + ": Länge " + std::to_string(f.len) + " passt nicht zum Typ " + f.type;
    if ((f.type == 'N' || f.type == 'F') && f.dec > 0 && f.dec >= f.len)
        return label + ": " + std::to_string(f.dec) + " Dezimalstellen bei Länge " +
               std::to_string(f.len);
    return std::string();
}

} // namespace

std::string dbfLayoutFromDefs(std::span<const DbfFieldDef> defs, DbfLayout* out)
{
    if (defs.empty() || defs.size() > 255)
        return "Feldliste mit " + std::to_string(defs.size()) + " Feldern (erlaubt 1 bis 255)";
    out->fields.clear();
    int offset = 1;
    for (size_t i = 0; i < defs.size(); ++i) {
        const DbfFieldDef& d = defs[i];
        const int j = static_cast<int>(i) + 1;
        DbfFieldLayout f;
        const size_t n = std::min<size_t>(d.name.size(), 10);
        for (size_t k = 0; k < n; ++k) {
            const unsigned char c = static_cast<unsigned char>(d.name[k]);
            if (c <= ' ' || c >= 0x7F)
                return "Feld " + std::to_string(j) + ": ungültiger Name \"" + d.name + "\"";
            f.name[k] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        f.type = d.type >= 'a' && d.type <= 'z' ? static_cast<char>(d.type - 32) : d.type;
        f.len = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.type == 'M' ? 10 : d.len;
        f.dec = f.type == 'N' || f.type == 'F' ? d.dec : 0;
        if (std::strchr("CNFDLM", f.type) == nullptr || f.type == 0)
            return fieldLabel(j, f.name) + ": Feldtyp " + std::string(1, d.type) +
                   " wird nicht angelegt";
        if (f.type == 'C' && (f.len < 1 || f.len > 255))
            return fieldLabel(j, f.name) + ": Länge " + std::to_string(f.len) +
                   " (erlaubt 1 bis 255)";
        if ((f.type == 'N' || f.type == 'F') &&
            (f.len < 1 || f.len > 20 || f.dec < 0 || (f.dec > 0 && f.dec > f.len - 2)))
            return fieldLabel(j, f.name) + ": Länge " + std::to_string(f.len) + "." +
                   std::to_string(f.dec) + " ungültig";
        const std::string check = checkField(f, j);
        if (!check.empty())
            return check;
        f.offset = offset;
        offset += f.len;
        out->fields.push_back(f);
    }
    if (offset > 65535)
        return "Satzlänge " + std::to_string(offset) + " zu groß";
    out->recordLen = offset;
    out->headerLen = 32 + 32 * static_cast<int>(defs.size()) + 1;
    out->count = 0;
    out->version = out->hasMemo() ? 0x8B : 0x03;
    out->languageDriver = kLanguageDriver850;
    out->codePage = 850;
    return std::string();
}

namespace {

std::string tmpDataName(const std::string& base)
{
    return base + kDbfNewData;
}
std::string tmpMemoName(const std::string& base)
{
    return base + kDbfNewMemo;
}
std::string readyName(const std::string& base)
{
    return base + kDbfReadyData;
}

std::string readyMemoName(const std::string& base)
{
    return base + kDbfReadyMemo;
}

// Removes a file when it exists: true unless it stayed. A file known to
// stand in its folder is removed without being looked for first.
bool removeIfThere(DbfVfs& vfs, const std::string& path)
{
    return !vfs.existsAny({path}) || vfs.remove(path.c_str()) || !vfs.exists(path.c_str());
}

// Step 3 of the protocol, each half while its file is there; DBF_OK or a
// reported DBF_ERR_WRITE.
int applyReady(DbfContext* ctx, const std::string& base, const std::string& dataPath,
               const std::string& memoPath)
{
    DbfVfs& vfs = *ctx->vfs;
    if (vfs.exists(readyName(base).c_str()) &&
        !vfs.rename(readyName(base).c_str(), dataPath.c_str()))
        return dbfFail(ctx, DBF_ERR_WRITE, dataPath, 0,
                       "neue Datei kann nicht an ihren Platz gebracht werden");
    if (vfs.exists(readyMemoName(base).c_str()) &&
        !vfs.rename(readyMemoName(base).c_str(), memoPath.c_str()))
        return dbfFail(ctx, DBF_ERR_WRITE, memoPath, 0,
                       "neue Memodatei kann nicht an ihren Platz gebracht werden");
    return DBF_OK;
}

// Finishes a rewrite that reached step 2, and removes what one that stopped
// before left. DBF_OK or a reported failure.
int recoverRewrite(DbfContext* ctx, const std::string& base, const std::string& dataPath,
                   const std::string& memoPath)
{
    DbfVfs& vfs = *ctx->vfs;
    const std::string tmpData = tmpDataName(base), tmpMemo = tmpMemoName(base);
    const std::string ready = readyName(base), readyMemo = readyMemoName(base);
    // Nothing left by a rewrite, as nearly always: one question.
    if (!vfs.existsAny({ready, readyMemo, tmpData, tmpMemo}))
        return DBF_OK;
    dbfSettle(ctx);
    if (vfs.exists(ready.c_str())) {
        // Committed. Earlier versions committed with the memo file still
        // under its first name.
        if (!vfs.exists(readyMemo.c_str()) && vfs.exists(tmpMemo.c_str()) &&
            !vfs.rename(tmpMemo.c_str(), readyMemo.c_str()))
            return dbfFail(ctx, DBF_ERR_WRITE, memoPath, 0,
                           "neue Memodatei kann nicht an ihren Platz gebracht werden");
    } else if (vfs.exists(tmpData.c_str())) {
        // Stopped before the commit: its memo file goes too.
        removeIfThere(vfs, readyMemo);
    }
    const int r = applyReady(ctx, base, dataPath, memoPath);
    if (r < 0)
        return r;
    // Files of a rewrite that was not committed; one that stays (no access)
    // is overwritten by the next rewrite.
    removeIfThere(vfs, tmpData);
    removeIfThere(vfs, tmpMemo);
    return DBF_OK;
}

// The new files of a rewrite (steps 1 and 2).
class Rewrite {
  public:
    Rewrite(DbfContext* ctx, std::string base, std::string dataPath, std::string memoPath,
            const DbfLayout& layout, DbfMemoStyle style, uint32_t blockSize)
        : ctx_(ctx), base_(std::move(base)), dataPath_(std::move(dataPath)),
          memoPath_(std::move(memoPath)), layout_(layout), style_(style), blockSize_(blockSize)
    {
        layout_.count = 0;
    }
    ~Rewrite() { discard(); }

    int begin()
    {
        dbfSettle(ctx_);
        DbfVfs& vfs = *ctx_->vfs;
        data_ = vfs.open(tmpDataName(base_).c_str(), DbfOpenMode::Create);
        if (!data_)
            return dbfFail(ctx_, DBF_ERR_WRITE, tmpDataName(base_), 0,
                           "neue Datei kann nicht angelegt werden");
        if (style_ == DbfMemoStyle::None) {
            if (vfs.exists(tmpMemoName(base_).c_str()))
                vfs.remove(tmpMemoName(base_).c_str());
            return DBF_OK;
        }
        memo_ = vfs.open(tmpMemoName(base_).c_str(), DbfOpenMode::Create);
        if (!memo_)
            return dbfFail(ctx_, DBF_ERR_WRITE, tmpMemoName(base_), 0,
                           "neue Memodatei kann nicht angelegt werden");
        const auto header = dbfMemoHeader(style_, blockSize_, base_);
        if (!memo_->write(0, header.data(), header.size()))
            return dbfFail(ctx_, DBF_ERR_WRITE, tmpMemoName(base_), 0, "Schreibfehler");
        return DBF_OK;
    }

    int addMemo(std::string_view text, uint32_t* block)
    {
        return dbfMemoAppend(ctx_, *memo_, tmpMemoName(base_), style_, blockSize_, text, block);
    }

    int addRecord(const char* rec)
    {
        buffer_.insert(buffer_.end(), rec, rec + layout_.recordLen);
        ++layout_.count;
        return buffer_.size() >= 65536 ? writeBuffer() : DBF_OK;
    }

    // Header, end mark, durable, closed.
    int finish()
    {
        buffer_.push_back(0x1A);
        int r = writeBuffer();
        if (r < 0)
            return r;
        const auto header = dbfBuildHeader(layout_);
        if (!data_->write(0, header.data(), header.size()))
            return dbfFail(ctx_, DBF_ERR_WRITE, tmpDataName(base_), 0, "Schreibfehler");
        if (!data_->flush() || (memo_ && !memo_->flush()))
            return dbfFail(ctx_, DBF_ERR_WRITE, tmpDataName(base_), 0,
                           "neue Dateien können nicht gesichert werden");
        data_.reset();
        memo_.reset();
        return DBF_OK;
    }

    // Steps 2 and 3. After a failure the caller runs recoverRewrite.
    int commit()
    {
        if (style_ != DbfMemoStyle::None &&
            !ctx_->vfs->rename(tmpMemoName(base_).c_str(), readyMemoName(base_).c_str()))
            return dbfFail(ctx_, DBF_ERR_WRITE, memoPath_, 0,
                           "neue Memodatei kann nicht übernommen werden");
        if (!ctx_->vfs->rename(tmpDataName(base_).c_str(), readyName(base_).c_str()))
            return dbfFail(ctx_, DBF_ERR_WRITE, dataPath_, 0,
                           "neue Datei kann nicht übernommen werden");
        committed_ = true;
        return applyReady(ctx_, base_, dataPath_, memoPath_);
    }

    // Steps 2 and 3 for a table that must be new: the data file takes the
    // table's name only when no file of it stands in any spelling, and that
    // is the commit (a memo file under its ready name beside the data file
    // is brought to its place by the next open). DBF_ERR_EXISTS when a file
    // of the name stands; after a failure the caller runs recoverRewrite.
    int commitNew()
    {
        DbfVfs& vfs = *ctx_->vfs;
        if (style_ != DbfMemoStyle::None &&
            !vfs.rename(tmpMemoName(base_).c_str(), readyMemoName(base_).c_str()))
            return dbfFail(ctx_, DBF_ERR_WRITE, memoPath_, 0,
                           "neue Memodatei kann nicht übernommen werden");
        if (!vfs.renameNew(tmpDataName(base_).c_str(), dataPath_.c_str()))
            return vfs.exists(dataPath_.c_str())
                       ? dbfFail(ctx_, DBF_ERR_EXISTS, dataPath_, 0, "Tabelle gibt es schon")
                       : dbfFail(ctx_, DBF_ERR_WRITE, dataPath_, 0,
                                 "neue Datei kann nicht übernommen werden");
        committed_ = true;
        return applyReady(ctx_, base_, dataPath_, memoPath_);
    }

    // Removes the new files unless they were committed.
    void discard()
    {
        data_.reset();
        memo_.reset();
        if (committed_)
            return;
        DbfVfs& vfs = *ctx_->vfs;
        for (const std::string& name :
             {tmpDataName(base_), tmpMemoName(base_), readyMemoName(base_)})
            if (vfs.exists(name.c_str()))
                vfs.remove(name.c_str());
    }

    int32_t count() const { return layout_.count; }

  private:
    int writeBuffer()
    {
        if (!buffer_.empty() && !data_->write(pos_, buffer_.data(), buffer_.size()))
            return dbfFail(ctx_, DBF_ERR_WRITE, tmpDataName(base_), 0, "Schreibfehler");
        pos_ += buffer_.size();
        buffer_.clear();
        return DBF_OK;
    }

    DbfContext* ctx_;
    std::string base_, dataPath_, memoPath_;
    DbfLayout layout_;
    DbfMemoStyle style_;
    uint32_t blockSize_;
    std::unique_ptr<DbfFile> data_, memo_;
    std::vector<char> buffer_;
    uint64_t pos_ = static_cast<uint64_t>(layout_.headerLen);
    bool committed_ = false;
};

// Opens the files of set (data and memo) and reads the layout.
int openFiles(DbfFileSet* set, bool readOnly)
{
    DbfContext* ctx = set->ctx;
    DbfVfs& vfs = *ctx->vfs;
    set->readOnly = readOnly;
    dbfCacheReset(set);
    set->data =
        vfs.open(set->path.c_str(), readOnly ? DbfOpenMode::ReadOnly : DbfOpenMode::ReadWrite);
    if (!set->data && !readOnly && vfs.exists(set->path.c_str())) {
        set->data = vfs.open(set->path.c_str(), DbfOpenMode::ReadOnly);
        set->readOnly = true;
    }
    if (!set->data) {
        const bool missing = !vfs.exists(set->path.c_str());
        const int code = missing ? DBF_ERR_MISSING : DBF_ERR_OPEN;
        const char* detail = missing ? "Datei nicht gefunden" : "Datei kann nicht geöffnet werden";
        return ctx->settings.errOpen ? dbfFail(ctx, code, set->path, 0, detail)
                                     : dbfFailQuiet(ctx, code, set->path, detail);
    }
    int r = dbfReadLayout(ctx, *set->data, set->path, &set->layout);
    // A header that counted fewer records than the file holds is set right
    // with the next write of the header.
    uint8_t stored[4] = {};
    size_t got = 0;
    if (r == DBF_OK && !set->readOnly && set->data->read(4, stored, 4, &got) && got == 4 &&
        dbfGet32(stored) != static_cast<uint32_t>(set->layout.count))
        set->headerDirty = true;
    if (r == DBF_OK && set->layout.hasMemo())
        r = dbfMemoOpen(set, set->readOnly ? DbfOpenMode::ReadOnly : DbfOpenMode::ReadWrite);
    if (r < 0) {
        set->data.reset();
        set->memo.reset();
    }
    return r;
}

DbfTable* openTable(DbfContext* ctx, const char* path, bool readOnly)
{
    if (path == nullptr || *path == 0) {
        dbfFail(ctx, DBF_ERR_ARGUMENT, "", 0, "Tabelle ohne Namen");
        return nullptr;
    }
    auto set = std::make_unique<DbfFileSet>();
    dbfSplitPath(path, &set->path, &set->memoPath, &set->base);
    set->key = dbfSetKey(set->path);
    if (DbfFileSet* open = dbfFindSet(ctx, set->key))
        return dbfNewHandle(ctx, open);
    set->ctx = ctx;
    const DbfLookHold hold(*ctx->vfs);
    // A read-only open finishes a stopped rewrite as well: stopped between
    // the renames of step 3 the files hold the new data beside the old memo.
    // When that cannot be done (a read-only medium), nothing is read.
    if (recoverRewrite(ctx, set->base, set->path, set->memoPath) < 0)
        return nullptr;
    if (openFiles(set.get(), readOnly) < 0)
        return nullptr;
    DbfFileSet* raw = set.get();
    ctx->sets.push_back(std::move(set));
    DbfTable* table = dbfNewHandle(ctx, raw);
    if (ctx->settings.autoOpen)
        dbfOpenProductionIndex(table);
    return table;
}

} // namespace

int dbfDriverCodePage(int languageDriver)
{
    switch (languageDriver) {
    // Code page 437: US MS-DOS and the national DOS drivers that use it.
    case 0x01:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1B: return 437;
    // Code page 1252: Windows ANSI, also as other tools name it.
    case 0x03:
    case 0x57:
    case 0x58:
    case 0x59: return 1252;
    default: return 850;
    }
}

int dbfCodePage(const DbfTable* table)
{
    return table->set->layout.codePage;
}

void dbfTextToAnsi(const DbfTable* table, char* text, size_t n)
{
    switch (dbfCodePage(table)) {
    case 1252: return;
    case 437: cp437ToAnsi(text, n); return;
    default: cpOemToAnsi(text, n); return;
    }
}

void dbfTextFromAnsi(const DbfTable* table, char* text, size_t n)
{
    switch (dbfCodePage(table)) {
    case 1252: return;
    case 437: cpAnsiTo437(text, n); return;
    default: cpAnsiToOem(text, n); return;
    }
}

bool DbfLayout::hasMemo() const
{
    return std::any_of(fields.begin(), fields.end(),
                       [](const DbfFieldLayout& f) { return f.type == 'M'; });
}

int dbfReadLayout(DbfContext* ctx, DbfFile& data, const std::string& path, DbfLayout* out)
{
    auto corrupt = [&](const std::string& detail) {
        return dbfFail(ctx, DBF_ERR_CORRUPT, path, 0, "Datei beschädigt: " + detail);
    };
    uint64_t size = 0;
    if (!data.size(&size))
        return dbfFail(ctx, DBF_ERR_READ, path, 0, "Lesefehler");
    if (size < 32)
        return corrupt("Dateikopf unvollständig (" + std::to_string(size) + " Bytes)");
    uint8_t head[32];
    bool ioError = false;
    if (!readExact(data, 0, head, 32, &ioError))
        return ioError ? dbfFail(ctx, DBF_ERR_READ, path, 0, "Lesefehler")
                       : corrupt("Dateikopf unvollständig");
    const int version = head[0];
    if (version != 0x03 && version != 0x83 && version != 0x8B)
        return corrupt("unbekannte Dateiversion " + hexByte(version));
    const uint32_t count = dbfGet32(head + 4);
    const int headerLen = dbfGet16(head + 8);
    const int recordLen = dbfGet16(head + 10);
    if (headerLen < 65)
        return corrupt("Kopflänge " + std::to_string(headerLen) + " zu klein");
    if (static_cast<uint64_t>(headerLen) > size)
        return corrupt("Kopflänge " + std::to_string(headerLen) + " reicht über das Dateiende (" +
                       std::to_string(size) + " Bytes)");
    std::vector<uint8_t> header(static_cast<size_t>(headerLen));
    if (!readExact(data, 0, header.data(), header.size(), &ioError))
        return ioError ? dbfFail(ctx, DBF_ERR_READ, path, 0, "Lesefehler")
                       : corrupt("Dateikopf unvollständig");

    DbfLayout layout;
    layout.version = version;
    layout.languageDriver = head[29];
    layout.codePage = dbfDriverCodePage(layout.languageDriver);
    layout.headerLen = headerLen;
    layout.recordLen = recordLen;
    int pos = 32;
    int offset = 1;
    while (true) {
        if (pos >= headerLen)
            return corrupt("Feldliste ohne Abschlusszeichen 0x0D");
        if (header[static_cast<size_t>(pos)] == 0x0D)
            break;
        if (pos + 32 > headerLen)
            return corrupt("Feldliste ohne Abschlusszeichen 0x0D");
        const uint8_t* d = header.data() + pos;
        DbfFieldLayout f;
        for (int k = 0; k < 10 && d[k] != 0; ++k)
            f.name[k] = static_cast<char>(d[k]);
        f.type = static_cast<char>(d[11]);
        f.len = d[16];
        f.dec = f.type == 'N' || f.type == 'F' ? d[17] : 0;
        f.offset = offset;
        const std::string check = checkField(f, static_cast<int>(layout.fields.size()) + 1);
        if (!check.empty())
            return corrupt(check);
        offset += f.len;
        layout.fields.push_back(f);
        pos += 32;
    }
    if (layout.fields.empty())
        return corrupt("keine Felder");
    if (recordLen != offset)
        return corrupt("Satzlänge " + std::to_string(recordLen) + " im Kopf, die Felder ergeben " +
                       std::to_string(offset));
    const uint64_t room =
        (size - static_cast<uint64_t>(headerLen)) / static_cast<uint64_t>(recordLen);
    if (count > room || count > 0x7FFFFFFFu)
        return corrupt("Satzzahl " + std::to_string(count) +
                       " im Kopf passt nicht zur Dateigröße (" + std::to_string(size) +
                       " Bytes, Platz für " + std::to_string(room) + " Sätze)");
    layout.count = static_cast<int32_t>(count);
    // Records beyond a header count that is too small (a tool that stopped
    // before it wrote the header) are records all the same, as other readers
    // take them: each starts with its deletion flag, where the end mark or
    // padding would not.
    for (uint64_t n = count; n < room && n < 0x7FFFFFFFu; ++n) {
        char flag = 0;
        const uint64_t at = static_cast<uint64_t>(headerLen) + n * static_cast<uint64_t>(recordLen);
        if (!readExact(data, at, &flag, 1, &ioError))
            return ioError ? dbfFail(ctx, DBF_ERR_READ, path, 0, "Lesefehler")
                           : corrupt("Dateikopf unvollständig");
        if (flag != ' ' && flag != '*')
            break;
        layout.count = static_cast<int32_t>(n + 1);
    }
    *out = std::move(layout);
    return DBF_OK;
}

std::vector<uint8_t> dbfBuildHeader(const DbfLayout& layout)
{
    std::vector<uint8_t> h(static_cast<size_t>(layout.headerLen), 0);
    h[0] = static_cast<uint8_t>(layout.version);
    dbfToday(&h[1]);
    dbfPut32(&h[4], static_cast<uint32_t>(layout.count));
    dbfPut16(&h[8], static_cast<uint16_t>(layout.headerLen));
    dbfPut16(&h[10], static_cast<uint16_t>(layout.recordLen));
    h[29] = static_cast<uint8_t>(layout.languageDriver);
    size_t pos = 32;
    for (const DbfFieldLayout& f : layout.fields) {
        std::memcpy(&h[pos], f.name, std::strlen(f.name));
        h[pos + 11] = static_cast<uint8_t>(f.type);
        h[pos + 16] = static_cast<uint8_t>(f.len);
        h[pos + 17] = static_cast<uint8_t>(f.dec);
        pos += 32;
    }
    h[pos] = 0x0D;
    return h;
}

int dbfWriteCount(DbfFileSet* set)
{
    if (set->ctx->appending == set)
        return dbfSettle(set->ctx);
    uint8_t bytes[7];
    dbfToday(bytes);
    dbfPut32(bytes + 3, static_cast<uint32_t>(set->layout.count));
    if (!dbfDataWrite(set, 1, bytes, sizeof bytes))
        return dbfFail(set->ctx, DBF_ERR_WRITE, set->path, 0,
                       "Dateikopf kann nicht geschrieben werden");
    set->headerDirty = false;
    return DBF_OK;
}

int dbfCheckUsable(const DbfTable* table)
{
    if (table->set->broken)
        return dbfFail(table->ctx, DBF_ERR_CLOSED, table->set->path, 0,
                       "Tabelle nach einem Fehler beim Umschreiben nicht mehr geöffnet");
    return DBF_OK;
}

void dbfHoldLooks(DbfContext* ctx, bool on)
{
    if (ctx != nullptr && ctx->vfs != nullptr)
        ctx->vfs->holdLooks(on);
}

DbfTable* dbfOpen(DbfContext* ctx, const char* path)
{
    return openTable(ctx, path, false);
}

DbfTable* dbfOpenReadOnly(DbfContext* ctx, const char* path)
{
    return openTable(ctx, path, true);
}

DbfTable* dbfCreate(DbfContext* ctx, const char* path, std::span<const DbfFieldDef> fields)
{
    std::string dataPath, memoPath, base;
    dbfSplitPath(path, &dataPath, &memoPath, &base);
    if (path == nullptr || *path == 0) {
        dbfFail(ctx, DBF_ERR_ARGUMENT, "", 0, "Tabelle ohne Namen");
        return nullptr;
    }
    const DbfLookHold hold(*ctx->vfs);
    DbfLayout layout;
    const std::string problem = dbfLayoutFromDefs(fields, &layout);
    if (!problem.empty()) {
        dbfFail(ctx, DBF_ERR_ARGUMENT, dataPath, 0, problem);
        return nullptr;
    }
    if (dbfFindSet(ctx, dbfSetKey(dataPath)) != nullptr) {
        dbfFail(ctx, DBF_ERR_INUSE, dataPath, 0,
                "Tabelle ist geöffnet und kann nicht neu angelegt werden");
        return nullptr;
    }
    if (ctx->settings.safety && ctx->vfs->exists(dataPath.c_str())) {
        dbfFail(ctx, DBF_ERR_EXISTS, dataPath, 0, "Tabelle gibt es schon");
        return nullptr;
    }
    // Finish an earlier rewrite first, so that its files cannot land on the new table.
    if (recoverRewrite(ctx, base, dataPath, memoPath) < 0)
        return nullptr;
    const DbfMemoStyle style = layout.hasMemo() ? DbfMemoStyle::Db4 : DbfMemoStyle::None;
    Rewrite rewrite(ctx, base, dataPath, memoPath, layout, style, 512);
    int r = rewrite.begin();
    if (r == DBF_OK)
        r = rewrite.finish();
    // With the safety check on, the table takes its name only when no file
    // of it stands by then: the first answer may rest on a look into the
    // folder before another program made the file.
    if (r == DBF_OK && (r = ctx->settings.safety ? rewrite.commitNew() : rewrite.commit()) < 0)
        recoverRewrite(ctx, base, dataPath, memoPath);
    if (r < 0)
        return nullptr;
    // The table replaced: the old production index belongs to it, and an
    // open would attach it to the new one.
    if (!removeIfThere(*ctx->vfs, base + ".mdx")) {
        dbfFail(ctx, DBF_ERR_WRITE, dataPath, 0, "alter Index der Tabelle bleibt liegen");
        return nullptr;
    }
    return dbfOpen(ctx, dataPath.c_str());
}

std::vector<DbfFieldDef> dbfFieldDefs(const DbfTable* table)
{
    std::vector<DbfFieldDef> defs;
    for (const DbfFieldLayout& f : table->set->layout.fields)
        defs.push_back({f.name, f.type, f.len, f.dec});
    return defs;
}

namespace {

// dbfFlush without the answer of a change dropped before.
int flushFiles(DbfTable* table)
{
    if (table->set->broken)
        return DBF_ERR_CLOSED;
    int r = dbfFlushRecord(table);
    DbfFileSet* set = table->set;
    if (set->readOnly)
        return r;
    if (set->headerDirty) {
        const int h = dbfWriteCount(set);
        if (r == DBF_OK)
            r = h;
    }
    if (!set->unsynced)
        return r;
    if (table->ctx->syncBatches > 0) {
        std::vector<std::string>& pending = table->ctx->pendingSyncs;
        for (const std::string* p : {&set->path, set->memo ? &set->memoPath : nullptr})
            if (p != nullptr && std::find(pending.begin(), pending.end(), *p) == pending.end())
                pending.push_back(*p);
        set->unsynced = false;
        return r;
    }
    if (!set->data->flush() || (set->memo && !set->memo->flush())) {
        const int f =
            dbfFail(table->ctx, DBF_ERR_WRITE, set->path, 0, "Datei kann nicht gesichert werden");
        if (r == DBF_OK)
            r = f;
    } else {
        set->unsynced = false;
    }
    return r;
}

} // namespace

int dbfFlush(DbfTable* table)
{
    const int r = flushFiles(table);
    return r == DBF_OK ? table->lost : r;
}

int dbfLostChange(const DbfTable* table)
{
    return table->lost;
}

void dbfBeginSyncBatch(DbfContext* ctx)
{
    ++ctx->syncBatches;
}

int dbfEndSyncBatch(DbfContext* ctx)
{
    if (ctx->syncBatches <= 0 || --ctx->syncBatches > 0)
        return DBF_OK;
    // A file open in the context is synced through its own handle.
    for (const auto& set : ctx->sets)
        if (set->unsynced && !set->readOnly && set->data)
            for (const std::string* p : {&set->path, &set->memoPath})
                std::erase(ctx->pendingSyncs, *p);
    const std::vector<std::string> pending = std::move(ctx->pendingSyncs);
    ctx->pendingSyncs.clear();
    const DbfLookHold hold(*ctx->vfs);
    int r = DBF_OK;
    for (const std::string& path : pending) {
        std::unique_ptr<DbfFile> file = ctx->vfs->open(path.c_str(), DbfOpenMode::ReadWrite);
        if (file ? file->flush() : !ctx->vfs->exists(path.c_str()))
            continue;
        const int f = dbfFail(ctx, DBF_ERR_WRITE, path, 0, "Datei kann nicht gesichert werden");
        if (r == DBF_OK)
            r = f;
    }
    return r;
}

int dbfClose(DbfTable* table)
{
    if (table == nullptr)
        return DBF_OK;
    DbfFileSet* set = table->set;
    const int r = set->broken ? table->lost : dbfFlush(table);
    if (set->handles.size() == 1) {
        const std::vector<DbfTableObserver*> observers = set->observers;
        for (DbfTableObserver* o : observers)
            o->dbfTableClosing(table);
        set->data.reset();
        set->memo.reset();
    }
    dbfDropHandle(table);
    return r;
}

namespace {

// Whether a file of the set's base is open in the context: DBF_OK, or
// DBF_ERR_INUSE reported.
int checkClosed(DbfContext* ctx, const std::string& dataPath, const char* detail)
{
    if (dbfFindSet(ctx, dbfSetKey(dataPath)) == nullptr)
        return DBF_OK;
    return dbfFail(ctx, DBF_ERR_INUSE, dataPath, 0, detail);
}

} // namespace

namespace {

// A dBASE IV memo file names its data file in its header: a memo file that
// takes another table's place gets that table's name there, or it would
// go on naming the temporary table it was written as. dBASE III memo files
// carry no name and are left as they are.
bool nameMemoHeader(DbfVfs& vfs, const std::string& memoPath, const std::string& base)
{
    std::unique_ptr<DbfFile> memo = vfs.open(memoPath.c_str(), DbfOpenMode::ReadWrite);
    if (!memo)
        return false;
    uint8_t head[22] = {};
    size_t got = 0;
    if (!memo->read(0, head, sizeof head, &got))
        return false;
    if (got < sizeof head || head[16] == 0x03)
        return true;
    const auto header = dbfMemoHeader(DbfMemoStyle::Db4, 512, base);
    if (std::equal(&header[8], &header[16], &head[8]))
        return true;
    return memo->write(8, &header[8], 8) && memo->flush();
}

} // namespace

namespace {

// The files of a replacement of path by newPath, both closed.
struct ReplacePaths {
    std::string data, memo, base, newData, newMemo, newBase;
};

// Checks the names of a replacement and that neither table is open, and
// settles the engine's writes; DBF_OK or a reported failure.
int replacePaths(DbfContext* ctx, const char* path, const char* newPath, ReplacePaths* p)
{
    if (path == nullptr || *path == 0 || newPath == nullptr || *newPath == 0)
        return dbfFail(ctx, DBF_ERR_ARGUMENT, "", 0, "Tabelle ohne Namen");
    dbfSplitPath(path, &p->data, &p->memo, &p->base);
    dbfSplitPath(newPath, &p->newData, &p->newMemo, &p->newBase);
    if (dbfSetKey(p->data) == dbfSetKey(p->newData))
        return dbfFail(ctx, DBF_ERR_ARGUMENT, p->data, 0, "Tabelle soll sich selbst ersetzen");
    int r = checkClosed(ctx, p->data, "Tabelle ist geöffnet und kann nicht ersetzt werden");
    if (r == DBF_OK)
        r = checkClosed(ctx, p->newData, "neue Tabelle ist noch geöffnet");
    if (r == DBF_OK)
        dbfSettle(ctx);
    return r;
}

// A replacement while it runs: the engine's looks into the folder held, its
// files checked (result DBF_OK or the reported failure).
struct Replacement {
    Replacement(DbfContext* ctx, const char* path, const char* newPath)
        : hold(*ctx->vfs), result(replacePaths(ctx, path, newPath, &paths))
    {
    }
    const DbfLookHold hold;
    ReplacePaths paths;
    const int result;
};

} // namespace

int dbfReplaceTable(DbfContext* ctx, const char* path, const char* newPath)
{
    const Replacement replacement(ctx, path, newPath);
    if (replacement.result < 0)
        return replacement.result;
    const auto& [data, memo, base, newData, newMemo, newBase] = replacement.paths;
    int r = DBF_OK;
    DbfVfs& vfs = *ctx->vfs;
    if (!vfs.exists(newData.c_str()))
        return dbfFail(ctx, DBF_ERR_MISSING, newData, 0, "Datei nicht gefunden");
    // A rewrite of the old table that was committed is finished first, and
    // the files of a stopped one go.
    if ((r = recoverRewrite(ctx, base, data, memo)) < 0)
        return r;
    // Steps 2 and 3 of the rewrite protocol with the new table's files in
    // place of the first names: the old files are replaced, never deleted
    // first.
    const std::string tmpData = tmpDataName(base);
    const bool withMemo = vfs.exists(newMemo.c_str());
    if (withMemo && !nameMemoHeader(vfs, newMemo, base))
        return dbfFail(ctx, DBF_ERR_WRITE, newMemo, 0, "Schreibfehler");
    if (!vfs.rename(newData.c_str(), tmpData.c_str()))
        return dbfFail(ctx, DBF_ERR_WRITE, newData, 0, "neue Datei kann nicht übernommen werden");
    if ((withMemo && !vfs.rename(newMemo.c_str(), readyMemoName(base).c_str())) ||
        !vfs.rename(tmpData.c_str(), readyName(base).c_str())) {
        if (withMemo && vfs.exists(readyMemoName(base).c_str()))
            vfs.rename(readyMemoName(base).c_str(), newMemo.c_str());
        vfs.rename(tmpData.c_str(), newData.c_str());
        return dbfFail(ctx, DBF_ERR_WRITE, newData, 0, "neue Datei kann nicht übernommen werden");
    }
    // From here on the new table counts as written.
    removeIfThere(vfs, base + ".mdx");
    removeIfThere(vfs, newBase + ".mdx");
    if (applyReady(ctx, base, data, memo) == DBF_OK && !withMemo)
        removeIfThere(vfs, memo); // the old table's memo file, of no use now
    return DBF_OK;                // a failure is reported; the next open finishes
}

int dbfFinishReplaceTable(DbfContext* ctx, const char* path, const char* newPath)
{
    const Replacement replacement(ctx, path, newPath);
    if (replacement.result < 0)
        return replacement.result;
    const auto& [data, memo, base, newData, newMemo, newBase] = replacement.paths;
    int r = DBF_OK;
    DbfVfs& vfs = *ctx->vfs;
    // Steps 2 and 3 of the rewrite protocol straight from the new table's
    // files: its memo file to T.dtr, then its data file to T.dbr, so that
    // the new data file is always whole under one of its two names. A memo
    // file already at T.dtr without its data file beside it was moved by a
    // call that was stopped.
    const std::string ready = readyName(base), readyMemo = readyMemoName(base);
    const bool withMemo = vfs.exists(newMemo.c_str());
    if (vfs.exists(newData.c_str())) {
        if (withMemo && (!nameMemoHeader(vfs, newMemo, base) ||
                         !vfs.rename(newMemo.c_str(), readyMemo.c_str())))
            return dbfFail(ctx, DBF_ERR_WRITE, newMemo, 0,
                           "neue Memodatei kann nicht übernommen werden");
        if (!vfs.rename(newData.c_str(), ready.c_str())) {
            if (withMemo)
                vfs.rename(readyMemo.c_str(), newMemo.c_str());
            return dbfFail(ctx, DBF_ERR_WRITE, newData, 0,
                           "neue Datei kann nicht übernommen werden");
        }
        // From here on the new table counts as written.
        removeIfThere(vfs, base + ".mdx");
        removeIfThere(vfs, newBase + ".mdx");
    }
    r = applyReady(ctx, base, data, memo);
    return r;
}

int dbfInstallTable(DbfContext* ctx, const char* path, const std::vector<uint8_t>& data,
                    const std::vector<uint8_t>* memo)
{
    if (path == nullptr || *path == 0)
        return dbfFail(ctx, DBF_ERR_ARGUMENT, "", 0, "Tabelle ohne Namen");
    std::string dataPath, memoPath, base;
    dbfSplitPath(path, &dataPath, &memoPath, &base);
    const DbfLookHold hold(*ctx->vfs);
    int r = checkClosed(ctx, dataPath, "Tabelle ist geöffnet und kann nicht ersetzt werden");
    // A committed rewrite of the old table is finished first, and the files
    // of a stopped one go.
    if (r < 0 || (r = recoverRewrite(ctx, base, dataPath, memoPath)) < 0)
        return r;
    DbfVfs& vfs = *ctx->vfs;
    const std::string newData = tmpDataName(base), newMemo = tmpMemoName(base);
    const auto dropNew = [&] {
        for (const std::string& name : {newData, newMemo, readyMemoName(base)})
            removeIfThere(vfs, name);
    };
    const auto writeDurable = [&](const std::string& name, const uint8_t* bytes, size_t n) {
        std::unique_ptr<DbfFile> file = vfs.open(name.c_str(), DbfOpenMode::Create);
        return file && file->write(0, bytes, n) && file->flush();
    };
    // Step 1. A dBASE IV memo file names its data file in its header.
    bool ok = writeDurable(newData, data.data(), data.size());
    if (ok && memo != nullptr) {
        std::vector<uint8_t> named = *memo;
        if (named.size() >= 22 && named[16] != 0x03) {
            const auto header = dbfMemoHeader(DbfMemoStyle::Db4, 512, base);
            std::copy(&header[8], &header[16], &named[8]);
        }
        ok = writeDurable(newMemo, named.data(), named.size());
    }
    if (!ok) {
        dropNew();
        return dbfFail(ctx, DBF_ERR_WRITE, newData, 0, "neue Datei kann nicht geschrieben werden");
    }
    if (memo == nullptr && vfs.replacesAtomically(dataPath.c_str())) {
        // One step: the name stands for the old table or the new one at
        // every moment; a stop before it leaves the uncommitted new file,
        // which the next open removes.
        if (!vfs.rename(newData.c_str(), dataPath.c_str())) {
            dropNew();
            return dbfFail(ctx, DBF_ERR_WRITE, dataPath, 0,
                           "neue Datei kann nicht übernommen werden");
        }
    } else {
        // Steps 2 and 3.
        if ((memo != nullptr && !vfs.rename(newMemo.c_str(), readyMemoName(base).c_str())) ||
            !vfs.rename(newData.c_str(), readyName(base).c_str())) {
            dropNew();
            return dbfFail(ctx, DBF_ERR_WRITE, dataPath, 0,
                           "neue Datei kann nicht übernommen werden");
        }
        // A failure is reported; the next open finishes.
        if (applyReady(ctx, base, dataPath, memoPath) < 0)
            return DBF_OK;
    }
    // From here on the new table counts as written.
    removeIfThere(vfs, base + ".mdx");
    if (memo == nullptr)
        removeIfThere(vfs, memoPath); // the old table's memo file, of no use now
    return DBF_OK;
}

bool dbfTableHolds(DbfContext* ctx, const char* path, const std::vector<uint8_t>& data)
{
    if (path == nullptr || *path == 0 || data.size() < 32)
        return false;
    std::string dataPath, memoPath, base;
    dbfSplitPath(path, &dataPath, &memoPath, &base);
    if (dbfFindSet(ctx, dbfSetKey(dataPath)) != nullptr)
        return false;
    DbfVfs& vfs = *ctx->vfs;
    const DbfLookHold hold(vfs);
    // A memo file or anything a stopped rewrite left: the table is not
    // just its data file, and a write puts that right.
    if (vfs.existsAny(
            {memoPath, readyName(base), readyMemoName(base), tmpDataName(base), tmpMemoName(base)}))
        return false;
    // Byte 0 is the version; bytes 1 to 3 the date of the last change.
    const auto same = [&data](const std::vector<uint8_t>& held) {
        return held.size() == data.size() && held[0] == data[0] &&
               std::equal(held.begin() + 4, held.end(), data.begin() + 4, data.end());
    };
    // A file read before and not changed since is known without reading it.
    uint64_t writeTime = 0, stampSize = 0;
    const bool settled = vfs.settledStamp(dataPath.c_str(), &writeTime, &stampSize);
    const std::string key = dbfSetKey(dataPath);
    if (const auto it = ctx->heldTables.find(key); it != ctx->heldTables.end()) {
        if (settled && it->second.writeTime == writeTime && it->second.size == stampSize)
            return same(it->second.bytes);
        ctx->heldTables.erase(it);
    }
    std::unique_ptr<DbfFile> file = vfs.open(dataPath.c_str(), DbfOpenMode::ReadOnly);
    uint64_t size = 0;
    if (!file || !file->size(&size) || size != data.size())
        return false;
    std::vector<uint8_t> held(data.size());
    bool ioError = false;
    if (!readExact(*file, 0, held.data(), held.size(), &ioError))
        return false;
    const bool holds = same(held);
    if (settled && stampSize == size) {
        if (ctx->heldTables.size() >= kDbfHeldTablesKept)
            ctx->heldTables.clear();
        ctx->heldTables[key] = DbfHeldBytes{writeTime, stampSize, std::move(held)};
    }
    return holds;
}

int dbfWriteNewTable(DbfContext* ctx, const char* path, const std::vector<uint8_t>& data)
{
    if (path == nullptr || *path == 0)
        return dbfFail(ctx, DBF_ERR_ARGUMENT, "", 0, "Tabelle ohne Namen");
    std::string dataPath, memoPath, base;
    dbfSplitPath(path, &dataPath, &memoPath, &base);
    DbfVfs& vfs = *ctx->vfs;
    const DbfLookHold hold(vfs);
    if (vfs.existsAny({dataPath, memoPath, readyName(base), readyMemoName(base), tmpDataName(base),
                       tmpMemoName(base)}))
        return dbfFail(ctx, DBF_ERR_EXISTS, dataPath, 0, "Tabelle ist schon vorhanden");
    dbfSettle(ctx);
    // Made only when new: the answer above may rest on a look into the
    // folder before another program made the file, which stays untouched.
    std::unique_ptr<DbfFile> file = vfs.open(dataPath.c_str(), DbfOpenMode::CreateNew);
    if (!file && vfs.exists(dataPath.c_str()))
        return dbfFail(ctx, DBF_ERR_EXISTS, dataPath, 0, "Tabelle ist schon vorhanden");
    const bool written = file && file->write(0, data.data(), data.size());
    file.reset();
    if (!written) {
        removeIfThere(vfs, dataPath);
        return dbfFail(ctx, DBF_ERR_WRITE, dataPath, 0, "Datei kann nicht geschrieben werden");
    }
    removeIfThere(vfs, base + ".mdx"); // a stray index of an earlier table of the name
    return DBF_OK;
}

std::unique_ptr<DbfFile> dbfOverwriteTable(DbfContext* ctx, const char* path,
                                           std::span<const uint8_t> data)
{
    if (path == nullptr || *path == 0 || data.empty()) {
        dbfFail(ctx, DBF_ERR_ARGUMENT, "", 0, "Tabelle ohne Namen");
        return nullptr;
    }
    std::string dataPath, memoPath, base;
    dbfSplitPath(path, &dataPath, &memoPath, &base);
    const DbfLookHold hold(*ctx->vfs);
    if (checkClosed(ctx, dataPath, "Tabelle ist geöffnet und kann nicht ersetzt werden") < 0 ||
        recoverRewrite(ctx, base, dataPath, memoPath) < 0)
        return nullptr;
    DbfVfs& vfs = *ctx->vfs;
    ctx->heldTables.erase(dbfSetKey(dataPath));
    // The file that is there, in whatever spelling, takes the bytes; a new
    // one only for a table that has none (another program may have made
    // the file since the look that found none: then that one).
    std::unique_ptr<DbfFile> file = vfs.open(dataPath.c_str(), DbfOpenMode::ReadWrite);
    if (!file && !vfs.exists(dataPath.c_str()))
        file = vfs.open(dataPath.c_str(), DbfOpenMode::CreateNew);
    if (!file)
        file = vfs.open(dataPath.c_str(), DbfOpenMode::ReadWrite);
    if (!file || !file->write(0, data.data(), data.size()) || !file->truncate(data.size())) {
        dbfFail(ctx, DBF_ERR_WRITE, dataPath, 0, "Datei kann nicht geschrieben werden");
        return nullptr;
    }
    removeIfThere(vfs, base + ".mdx");
    removeIfThere(vfs, memoPath); // the old table's memo file, of no use now
    return file;
}

int dbfDeleteTable(DbfContext* ctx, const char* path)
{
    if (path == nullptr || *path == 0)
        return dbfFail(ctx, DBF_ERR_ARGUMENT, "", 0, "Tabelle ohne Namen");
    std::string data, memo, base;
    dbfSplitPath(path, &data, &memo, &base);
    if (const int r = checkClosed(ctx, data, "Tabelle ist geöffnet und kann nicht gelöscht werden");
        r < 0)
        return r;
    DbfVfs& vfs = *ctx->vfs;
    const DbfLookHold hold(vfs);
    // The committed new file of a stopped rewrite first, so that no open
    // can bring the table back. Mostly none of them is there: one look.
    const std::vector<std::string> names = {
        readyName(base),   readyMemoName(base), data,         memo,
        tmpMemoName(base), tmpDataName(base),   base + ".mdx"};
    if (!vfs.existsAny(names))
        return DBF_OK;
    dbfSettle(ctx);
    for (const std::string& name : names)
        if (!removeIfThere(vfs, name))
            return dbfFail(ctx, DBF_ERR_WRITE, name, 0, "Datei kann nicht gelöscht werden");
    return DBF_OK;
}

bool dbfExists(DbfContext* ctx, const char* path)
{
    return path != nullptr && *path != 0 && ctx->vfs->exists(path);
}

int dbfRemoveFile(DbfContext* ctx, const char* path)
{
    if (path == nullptr || *path == 0)
        return dbfFail(ctx, DBF_ERR_ARGUMENT, "", 0, "Datei ohne Namen");
    dbfSettle(ctx);
    const DbfLookHold hold(*ctx->vfs);
    if (!removeIfThere(*ctx->vfs, path))
        return dbfFail(ctx, DBF_ERR_WRITE, path, 0, "Datei kann nicht gelöscht werden");
    return DBF_OK;
}

int dbfPack(DbfTable* table)
{
    int r = dbfCheckUsable(table);
    if (r < 0)
        return r;
    DbfFileSet* set = table->set;
    DbfContext* ctx = table->ctx;
    if (set->readOnly)
        return dbfFail(ctx, DBF_ERR_READONLY, set->path, 0, "Tabelle nur zum Lesen geöffnet");
    for (DbfTable* h : set->handles)
        if ((r = dbfFlushRecord(h)) < 0)
            return r;
    // The records of a batch of appends are read from the file.
    if (ctx->appending == set && (r = dbfSettle(ctx)) < 0)
        return r;

    // Step 1: the kept records (and their memos) into new files.
    const DbfLookHold hold(*ctx->vfs);
    const DbfLayout& layout = set->layout;
    Rewrite rewrite(ctx, set->base, set->path, set->memoPath, layout, set->memoStyle,
                    set->memoStyle == DbfMemoStyle::Db3 ? 512 : set->blockSize);
    r = rewrite.begin();
    const size_t width = static_cast<size_t>(layout.recordLen);
    const int32_t chunk = static_cast<int32_t>(std::max<size_t>(1, 65536 / width));
    std::vector<char> buf;
    for (int32_t first = 1; r == DBF_OK && first <= layout.count; first += chunk) {
        const int32_t n = std::min(chunk, layout.count - first + 1);
        buf.resize(width * static_cast<size_t>(n));
        bool ioError = false;
        const uint64_t offset =
            static_cast<uint64_t>(layout.headerLen) + static_cast<uint64_t>(first - 1) * width;
        if (!readExact(*set->data, offset, buf.data(), buf.size(), &ioError)) {
            r = ioError ? dbfFail(ctx, DBF_ERR_READ, set->path, first, "Lesefehler")
                        : dbfFail(ctx, DBF_ERR_CORRUPT, set->path, first,
                                  "Datei beschädigt: Sätze fehlen am Dateiende");
            break;
        }
        for (int32_t i = 0; r == DBF_OK && i < n; ++i) {
            char* rec = buf.data() + width * static_cast<size_t>(i);
            if (rec[0] == '*')
                continue;
            for (const DbfFieldLayout& f : layout.fields) {
                if (f.type != 'M')
                    continue;
                std::string_view stored(rec + f.offset, 10);
                uint32_t block = 0;
                if (!dbfMemoBlockOf(stored, &block)) {
                    r = dbfFail(ctx, DBF_ERR_CORRUPT, set->path, first + i,
                                dbfBadBlockText(f.name, stored));
                    break;
                }
                if (block == 0)
                    continue;
                std::string text;
                if ((r = dbfMemoRead(set, block, first + i, &text)) < 0)
                    break;
                uint32_t newBlock = 0;
                if (!text.empty() && (r = rewrite.addMemo(text, &newBlock)) < 0)
                    break;
                dbfMemoBlockText(newBlock, rec + f.offset);
            }
            if (r == DBF_OK)
                r = rewrite.addRecord(rec);
        }
    }
    if (r == DBF_OK)
        r = rewrite.finish();
    if (r < 0)
        return r;

    // Steps 2 and 3 with the old files closed, then the new ones opened.
    set->data.reset();
    set->memo.reset();
    r = rewrite.commit();
    if (r < 0 && recoverRewrite(ctx, set->base, set->path, set->memoPath) < 0 &&
        !ctx->vfs->exists(readyName(set->base).c_str()) &&
        ctx->vfs->exists(readyMemoName(set->base).c_str())) {
        // The new data file is in place and its memo file is not: opened
        // now, they would not match. The next open finishes the pair.
        set->broken = true;
        return r;
    }
    const int reopened = openFiles(set, false);
    if (reopened < 0) {
        set->broken = true;
        return r < 0 ? r : reopened;
    }
    ++set->rewrites;
    for (DbfTable* h : set->handles)
        dbfUnposition(h);
    for (DbfTableObserver* o : set->observers) {
        const int o2 = o->dbfTableRewritten(table);
        if (o2 < 0 && r == DBF_OK)
            r = o2;
    }
    return r;
}

const std::string& dbfFileName(const DbfTable* table)
{
    return table->set->path;
}

DbfContext* dbfTableContext(const DbfTable* table)
{
    return table->ctx;
}

int dbfVersion(const DbfTable* table)
{
    return table->set->layout.version;
}

void dbfAddObserver(DbfTable* table, DbfTableObserver* observer)
{
    table->set->observers.push_back(observer);
}

void dbfRemoveObserver(DbfTable* table, DbfTableObserver* observer)
{
    auto& o = table->set->observers;
    o.erase(std::remove(o.begin(), o.end(), observer), o.end());
}

void dbfSetOrder(DbfTable* table, DbfOrder* order)
{
    table->order = order;
}
