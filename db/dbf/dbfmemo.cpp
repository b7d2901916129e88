// Memo files of the DBF engine: opening and checking them, reading memos of
// the dBASE IV and dBASE III forms, appending new memos, and the memo
// functions of the API. The file layouts are documented in dbf.h.
#include "db/dbf/dbfint.h"

#include "base/text/codepage.h"

#include <algorithm>
#include <cstring>

namespace {

// Moves memo texts between the memo file and the fields of a table. dbfMemoOpen settles style and
// block size in the file set, and later reads and appends compute their offsets from these two. A
// read goes from dbfMemoStr through the ten stored digits and dbfMemoBlockOf to dbfMemoRead, and
// the text stays cached in the field. An assignment only puts the text into the field and marks it
// pending. When the record is written, dbfMemoAppend puts that text into the file and
// dbfMemoBlockText turns its block number into digits.
constexpr uint8_t kDb4EndMark = 0x1F;
constexpr uint8_t kDb3EndMark = 0x1A;

std::string corruptText(const std::string& detail)
{
    return "Memodatei beschädigt: " + detail;
}

} // namespace

int dbfMemoOpen(DbfFileSet* set, DbfOpenMode mode)
{
    DbfContext* ctx = set->ctx;
    set->memoStyle = set->layout.version == 0x83 ? DbfMemoStyle::Db3 : DbfMemoStyle::Db4;
    set->memo = ctx->vfs->open(set->memoPath.c_str(), mode);
    if (!set->memo) {
        // A table that needs a memo file and has none counts as damaged; a file that exists but
        // does not open gets the plain open error.
        if (!ctx->vfs->exists(set->memoPath.c_str()))
            return dbfFail(ctx, DBF_ERR_CORRUPT, set->memoPath, 0,
                           "Memodatei fehlt zur Tabelle " + set->path);
        return dbfFail(ctx, DBF_ERR_OPEN, set->memoPath, 0, "Memodatei kann nicht geöffnet werden");
    }
    // This size stays for the dBASE III form, which returns before a header is read, and for a
    // dBASE IV header that gives 0.
    set->blockSize = 512;
    if (set->memoStyle == DbfMemoStyle::Db3)
        return DBF_OK;
    uint8_t head[22];
    size_t got = 0;
    if (!set->memo->read(0, head, sizeof head, &got))
        return dbfFail(ctx, DBF_ERR_READ, set->memoPath, 0, "Lesefehler");
    // The block size ends at byte 21, so a shorter header cannot give it. The read itself can
    // succeed with fewer bytes than asked for.
    if (got < sizeof head)
        return dbfFail(ctx, DBF_ERR_CORRUPT, set->memoPath, 0,
                       corruptText("Kopf unvollständig (" + std::to_string(got) + " Bytes)"));
    const uint32_t size = dbfGet16(head + 20);
    // With 1 to 31 refused and 0 replaced by 512, blockSize is at least 32 after a successful
    // open, which the divisions by it rely on.
    if (size != 0 && size < 32)
        return dbfFail(ctx, DBF_ERR_CORRUPT, set->memoPath, 0,
                       corruptText("Blockgröße " + std::to_string(size) + " ungültig"));
    if (size != 0)
        set->blockSize = size;
    return DBF_OK;
}

// Builds the first block of a new memo file. The next free block is 1, because block 0 is this
// header. For the dBASE IV form blockSize must be at least 22, since the size field is written at
// bytes 20 and 21.
std::vector<uint8_t> dbfMemoHeader(DbfMemoStyle style, uint32_t blockSize, const std::string& base)
{
    std::vector<uint8_t> h(style == DbfMemoStyle::Db3 ? 512 : blockSize, 0);
    dbfPut32(&h[0], 1);
    if (style == DbfMemoStyle::Db3) {
        h[16] = 0x03;
        return h;
    }
    const size_t slash = base.find_last_of("\\/:");
    const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    // The name goes in as eight upper-case bytes padded with blanks: "C:\data\kunden" gives
    // "KUNDEN" and two blanks. Letters outside a to z stay as they are.
    for (size_t i = 0; i < 8; ++i) {
        const char c = i < name.size() ? name[i] : ' ';
        h[8 + i] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    dbfPut16(&h[20], static_cast<uint16_t>(blockSize));
    return h;
}

int dbfMemoRead(DbfFileSet* set, uint32_t block, int32_t recNo, std::string* out)
{
    DbfContext* ctx = set->ctx;
    out->clear();
    auto corrupt = [&](const std::string& detail) {
        return dbfFail(ctx, DBF_ERR_CORRUPT, set->memoPath, recNo, corruptText(detail));
    };
    uint64_t size = 0;
    if (!set->memo->size(&size))
        return dbfFail(ctx, DBF_ERR_READ, set->memoPath, recNo, "Lesefehler");
    const uint64_t bs = set->blockSize;
    // Widened before the multiplication, because a 32-bit block number times the block size can
    // exceed 32 bits.
    const uint64_t offset = static_cast<uint64_t>(block) * bs;
    if (block == 0 || offset >= size)
        return corrupt("Verweis auf Block " + std::to_string(block) + " hinter dem Dateiende (" +
                       std::to_string(size / bs) + " Blöcke)");
    size_t got = 0;
    if (set->memoStyle == DbfMemoStyle::Db3) {
        std::vector<char> chunk(512);
        // This form stores no length, so the text is taken in pieces of 512 bytes until an end
        // mark turns up. The position advances by the bytes really read, so a short read leaves no
        // gap.
        for (uint64_t pos = offset; pos < size; pos += got) {
            if (!set->memo->read(pos, chunk.data(), chunk.size(), &got))
                return dbfFail(ctx, DBF_ERR_READ, set->memoPath, recNo, "Lesefehler");
            if (got == 0)
                break;
            const char* end = static_cast<const char*>(std::memchr(chunk.data(), kDb3EndMark, got));
            if (end != nullptr) {
                out->append(chunk.data(), static_cast<size_t>(end - chunk.data()));
                return DBF_OK;
            }
            out->append(chunk.data(), got);
        }
        return DBF_OK; // a memo without end mark ends with the file
    }
    uint8_t head[8];
    if (!set->memo->read(offset, head, sizeof head, &got))
        return dbfFail(ctx, DBF_ERR_READ, set->memoPath, recNo, "Lesefehler");
    if (got < sizeof head || head[0] != 0xFF || head[1] != 0xFF)
        return corrupt("Block " + std::to_string(block) + " ist kein Memoanfang");
    const uint32_t length = dbfGet32(head + 4);
    // The header says where the text starts. A start inside the 8 header bytes or behind the
    // memo's end is replaced by 8.
    uint32_t start = dbfGet16(head + 2);
    if (start < 8 || start > length)
        start = 8;
    // The length includes the 8 header bytes, so 8 is an empty memo. It is checked against the
    // file size before the resize, so a damaged length cannot request more memory than the file
    // has bytes.
    if (length < 8 || offset + length > size)
        return corrupt("Memo in Block " + std::to_string(block) + " mit Länge " +
                       std::to_string(length) + " reicht über das Dateiende");
    out->resize(length - start);
    if (!out->empty() &&
        (!set->memo->read(offset + start, out->data(), out->size(), &got) || got != out->size())) {
        out->clear();
        return dbfFail(ctx, DBF_ERR_READ, set->memoPath, recNo, "Lesefehler");
    }
    return DBF_OK;
}

int dbfMemoAppend(DbfContext* ctx, DbfFile& memo, const std::string& memoPath, DbfMemoStyle style,
                  uint32_t blockSize, std::string_view text, uint32_t* block)
{
    // New memos always go to the end of the file: the header's next free
    // block may head a free list of other tools or be damaged.
    uint64_t size = 0;
    if (!memo.size(&size))
        return dbfFail(ctx, DBF_ERR_READ, memoPath, 0, "Lesefehler");
    const uint64_t bs = style == DbfMemoStyle::Db3 ? 512 : blockSize;
    // Rounds the size up to a whole block: 1000 bytes in blocks of 512 give block 2, at offset
    // 1024. The lower bound 1 keeps block 0 for the header even when the file is empty.
    const uint64_t start = std::max<uint64_t>((size + bs - 1) / bs, 1);

    std::vector<uint8_t> bytes;
    if (style == DbfMemoStyle::Db3) {
        bytes.assign(text.begin(), text.end());
        bytes.push_back(kDb3EndMark);
        bytes.push_back(kDb3EndMark);
    } else {
        bytes.assign(8, 0);
        bytes[0] = 0xFF;
        bytes[1] = 0xFF;
        bytes[2] = 8;
        // The length covers header and text but not the end mark: 600 characters give 608, while
        // 609 bytes are written.
        dbfPut32(&bytes[4], static_cast<uint32_t>(text.size() + 8));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(kDb4EndMark);
    }
    const uint64_t blocks = (bytes.size() + bs - 1) / bs;
    if (start + blocks > 0xFFFFFFFFu)
        return dbfFail(ctx, DBF_ERR_WRITE, memoPath, 0, "Memodatei ist voll");
    // Filling up to whole blocks keeps the file size a multiple of the block size, here 609 bytes
    // to 1024.
    bytes.resize(static_cast<size_t>(blocks * bs), 0);
    if (!memo.write(start * bs, bytes.data(), bytes.size()))
        return dbfFail(ctx, DBF_ERR_WRITE, memoPath, 0, "Schreibfehler");
    // The header is touched only after the text is in the file, so a failed text write leaves the
    // old next free block. Only the first four bytes change.
    uint8_t head[4];
    dbfPut32(head, static_cast<uint32_t>(start + blocks));
    if (!memo.write(0, head, sizeof head))
        return dbfFail(ctx, DBF_ERR_WRITE, memoPath, 0, "Schreibfehler");
    *block = static_cast<uint32_t>(start);
    return DBF_OK;
}

std::string dbfBadBlockText(const char* field, std::string_view stored)
{
    return std::string("Datei beschädigt: Memofeld ") + field + " enthält \"" +
           std::string(stored) + "\" statt einer Blocknummer";
}

// Reads a stored block number; a blank field gives block 0, which stands for no memo. False means
// a character other than a digit or a number above 32 bits, and *block is 0 then.
bool dbfMemoBlockOf(std::string_view stored, uint32_t* block)
{
    *block = 0;
    uint64_t v = 0;
    for (const char c : dbfTrimBlanks(stored)) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so v stays below 2^32 before the next step and the
        // multiplication by 10 cannot overflow.
        if (v > 0xFFFFFFFFu)
            return false;
    }
    *block = static_cast<uint32_t>(v);
    return true;
}

// Writes the number right-aligned and without a terminator. Block 0 leaves ten blanks, and the
// largest 32-bit number, 4294967295, just fills the ten places.
void dbfMemoBlockText(uint32_t block, char out[10])
{
    std::memset(out, ' ', 10);
    for (int i = 9; block > 0 && i >= 0; --i, block /= 10)
        out[i] = static_cast<char>('0' + block % 10);
}

std::string_view dbfMemoStr(DbfField* field)
{
    DbfTable* table = field->table;
    const DbfFieldLayout& f = table->set->layout.fields[static_cast<size_t>(field->index)];
    if (f.type != 'M')
        return dbfFieldStr(field);
    // Pending text comes first, because the block number in the record still points to the old
    // memo until the record is written.
    if (field->memoPending || field->memoLoaded)
        return field->memo;
    // Set before the read, so a damaged memo is reported once and further calls return the empty
    // text until the memo state is reset.
    field->memoLoaded = true;
    field->memo.clear();
    if (dbfCheckUsable(table) < 0)
        return field->memo;
    uint32_t block = 0;
    const std::string_view stored(table->rec.data() + f.offset, 10);
    if (!dbfMemoBlockOf(stored, &block)) {
        dbfFail(table->ctx, DBF_ERR_CORRUPT, table->set->path, table->recNo,
                dbfBadBlockText(f.name, stored));
        return field->memo;
    }
    if (block != 0)
        dbfMemoRead(table->set, block, table->recNo, &field->memo);
    return field->memo;
}

int32_t dbfMemoLen(DbfField* field)
{
    return static_cast<int32_t>(dbfMemoStr(field).size());
}

std::string dbfMemoAnsi(DbfField* field)
{
    // Converts a copy, so the cached text keeps the code page of the table.
    std::string text(dbfMemoStr(field));
    dbfTextToAnsi(field->table, text.data(), text.size());
    return text;
}

int dbfMemoAssign(DbfField* field, std::string_view text)
{
    DbfTable* table = field->table;
    const DbfFieldLayout& f = table->set->layout.fields[static_cast<size_t>(field->index)];
    if (f.type != 'M')
        return dbfFail(table->ctx, DBF_ERR_FIELD, table->set->path, table->recNo,
                       std::string("Feld ") + f.name + " ist kein Memofeld");
    const int r = dbfCheckChange(table);
    if (r < 0)
        return r;
    // Nothing reaches the memo file here. The text waits in the field until writeMemos takes it,
    // and dropping the change before that costs no blocks.
    field->memo.assign(text.data(), text.size());
    field->memoPending = true;
    field->memoLoaded = false;
    table->changed = true;
    return DBF_OK;
}

int dbfMemoAssignAnsi(DbfField* field, std::string_view ansi)
{
    std::string text(ansi);
    dbfTextFromAnsi(field->table, text.data(), text.size());
    return dbfMemoAssign(field, text);
}
