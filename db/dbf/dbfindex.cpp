// Index tags of the DBF engine: the sorted entries of a tag and their
// upkeep on every write, the index file (its layout is in dbf.h), opening,
// creating, closing and deleting indexes, tag selection and seeks.
#include "db/dbf/dbfindex.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlock = 512;
constexpr int kMaxTags = 47;
constexpr size_t kMaxExprLen = 2048;
constexpr size_t kHeaderLen = 20;
constexpr uint8_t kMagic[7] = {'T', 'V', 'M', 'D', 'X', 0x1A, 0x00};
// The version byte (offset 6) and the length of a tag entry's head in that
// version: 1 wrote no options, 2 writes them.
constexpr uint8_t kVersion1 = 0x01;
constexpr uint8_t kVersion = 0x02;
constexpr size_t kEntryHead1 = 18;
constexpr size_t kEntryHead = 20;
// Tag options, offset 18 of a tag entry.
constexpr uint8_t kOptDescending = 0x01;
constexpr uint8_t kOptUnique = 0x02;
constexpr uint8_t kOptAll = kOptDescending | kOptUnique;

// The magic of an index file: kMagic with the version at offset 6.
bool indexMagic(const std::vector<uint8_t>& b, uint8_t* version)
{
    if (b.size() < kHeaderLen || std::memcmp(b.data(), kMagic, 6) != 0 || b[7] != kMagic[6])
        return false;
    *version = b[6];
    return *version == kVersion1 || *version == kVersion;
}

uint32_t crc32(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The stored form of a tag name (upper case, cut to 10); empty when it has
// characters other than letters, digits and "_".
std::string storedTagName(std::string_view name)
{
    std::string s;
    for (char c : name.substr(0, std::min<size_t>(name.size(), 10))) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return std::string();
        s += upperAscii(c);
    }
    return s;
}

std::string indexPath(const DbfFileSet* set, const char* path)
{
    if (path == nullptr || *path == 0)
        return set->base + ".mdx";
    std::string data, memo, base;
    dbfSplitPath(path, &data, &memo, &base);
    return data == std::string(path) ? data : base + ".mdx";
}

// Makes tag from a definition; empty text when it suits the table, else
// what is wrong.
std::string defineTag(DbfTag* tag, const DbfLayout& layout, const std::string& name,
                      const std::string& expression, const std::string& filter, uint8_t options)
{
    std::strncpy(tag->name, name.c_str(), 10);
    tag->descending = (options & kOptDescending) != 0;
    tag->unique = (options & kOptUnique) != 0;
    tag->expression = expression;
    tag->filter = filter;
    const std::vector<const DbfLayout*> scope{&layout};
    std::string error;
    if (!tag->key.compile(scope, expression, false, &error))
        return error;
    if (tag->key.type() == DbfType::Logical)
        return "Schlüssel \"" + expression + "\" ist ein Wahrheitswert";
    tag->type = tag->key.type();
    tag->keyLen = tag->key.keyLength();
    if (tag->keyLen < 1 || tag->keyLen > kDbfMaxKeyLen)
        return "Schlüssel \"" + expression + "\" mit " + std::to_string(tag->keyLen) +
               " Bytes (erlaubt 1 bis " + std::to_string(kDbfMaxKeyLen) + ")";
    if (!filter.empty()) {
        if (!tag->cond.compile(scope, filter, false, &error))
            return error;
        if (tag->cond.type() != DbfType::Logical)
            return "Filter \"" + filter + "\" ist keine Bedingung";
    }
    return std::string();
}

// Writes every handle's pending change, so that the records in the file
// are the ones to build from.
int flushHandles(DbfFileSet* set)
{
    for (DbfTable* h : set->handles) {
        const int r = dbfFlushRecord(h);
        if (r < 0)
            return r;
    }
    return DBF_OK;
}

void registerIndex(DbfFileSet* set, std::unique_ptr<DbfIndex> index)
{
    DbfIndex* raw = index.get();
    set->indexes.push_back(std::unique_ptr<DbfIndex, DbfIndexDeleter>(index.release()));
    set->observers.push_back(raw);
}

DbfIndex* findIndex(DbfFileSet* set, const std::string& key)
{
    for (const auto& index : set->indexes)
        if (index->key == key)
            return index.get();
    return nullptr;
}

// The index file's bytes for tags (already checked).
std::vector<uint8_t> indexFileBytes(const std::vector<std::unique_ptr<DbfTag>>& tags)
{
    std::vector<uint8_t> entries;
    for (const auto& t : tags) {
        const size_t at = entries.size();
        entries.resize(at + kEntryHead);
        std::memcpy(&entries[at], t->name, std::strlen(t->name));
        entries[at + 11] = static_cast<uint8_t>(t->type);
        dbfPut16(&entries[at + 12], static_cast<uint16_t>(t->keyLen));
        dbfPut16(&entries[at + 14], static_cast<uint16_t>(t->expression.size()));
        dbfPut16(&entries[at + 16], static_cast<uint16_t>(t->filter.size()));
        entries[at + 18] = static_cast<uint8_t>((t->descending ? kOptDescending : 0) |
                                                (t->unique ? kOptUnique : 0));
        entries.insert(entries.end(), t->expression.begin(), t->expression.end());
        entries.insert(entries.end(), t->filter.begin(), t->filter.end());
    }
    std::vector<uint8_t> bytes(kHeaderLen);
    std::memcpy(bytes.data(), kMagic, 6);
    bytes[6] = kVersion;
    bytes[7] = kMagic[6];
    dbfPut16(&bytes[8], static_cast<uint16_t>(tags.size()));
    dbfPut32(&bytes[12], static_cast<uint32_t>(entries.size()));
    dbfPut32(&bytes[16], crc32(entries.data(), entries.size()));
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    return bytes;
}

// Reads the tags of an index file; empty text when sound, else the check
// that failed.
std::string parseIndexFile(const std::vector<uint8_t>& b, const DbfLayout& layout,
                           std::vector<std::unique_ptr<DbfTag>>* tags)
{
    uint8_t version = 0;
    if (!indexMagic(b, &version))
        return "keine Indexdatei dieses Programms";
    const size_t head = version == kVersion1 ? kEntryHead1 : kEntryHead;
    const size_t count = dbfGet16(&b[8]);
    const size_t len = dbfGet32(&b[12]);
    if (count < 1 || count > kMaxTags)
        return std::to_string(count) + " Tags (erlaubt 1 bis " + std::to_string(kMaxTags) + ")";
    if (len != b.size() - kHeaderLen)
        return "Länge der Tags " + std::to_string(len) + " passt nicht zur Dateigröße " +
               std::to_string(b.size());
    if (crc32(b.data() + kHeaderLen, len) != dbfGet32(&b[16]))
        return "Prüfsumme falsch";
    size_t pos = kHeaderLen;
    for (size_t i = 0; i < count; ++i) {
        if (pos + head > b.size())
            return "Tag " + std::to_string(i + 1) + " unvollständig";
        const uint8_t* e = &b[pos];
        const size_t exprLen = dbfGet16(e + 14);
        const size_t filterLen = dbfGet16(e + 16);
        if (exprLen < 1 || exprLen > kMaxExprLen || filterLen > kMaxExprLen ||
            pos + head + exprLen + filterLen > b.size())
            return "Tag " + std::to_string(i + 1) + " unvollständig";
        const uint8_t options = version == kVersion1 ? 0 : e[18];
        if ((options & ~kOptAll) != 0 || (version != kVersion1 && e[19] != 0))
            return "Tag " + std::to_string(i + 1) + " mit unbekannten Optionen";
        const char* nameBytes = reinterpret_cast<const char*>(e);
        std::string name(nameBytes, std::find(nameBytes, nameBytes + 11, 0));
        const std::string stored = storedTagName(name);
        if (name.empty() || name.size() > 10 || stored != name)
            return "Tag " + std::to_string(i + 1) + " mit ungültigem Namen";
        const char* text = reinterpret_cast<const char*>(e + head);
        auto tag = std::make_unique<DbfTag>();
        const std::string problem = defineTag(tag.get(), layout, name, std::string(text, exprLen),
                                              std::string(text + exprLen, filterLen), options);
        if (!problem.empty())
            return "Tag " + name + " passt nicht zur Tabelle: " + problem;
        if (tag->type != static_cast<DbfType>(e[11]) || tag->keyLen != dbfGet16(e + 12))
            return "Schlüssel von Tag " + name + " passt nicht zur Tabelle";
        tags->push_back(std::move(tag));
        pos += head + exprLen + filterLen;
    }
    if (pos != b.size())
        return "Daten hinter dem letzten Tag";
    return std::string();
}

// Hands what from had built to to (both tags of the same definition).
void moveBuilt(DbfTag& to, DbfTag& from)
{
    to.keys = std::move(from.keys);
    to.present = std::move(from.present);
    to.blocks = std::move(from.blocks);
    to.count = from.count;
    to.distinct = from.distinct;
    to.version = from.version + 1;
    to.cursorVersion = ~uint64_t{0};
    to.stale = false;
    from.keys.clear();
    from.present.clear();
    from.blocks.clear();
    from.count = from.distinct = 0;
    from.stale = true;
}

// --- built keys in the index file ------------------------------------------
//
// After its tag entries the index file may hold the keys that its tags had
// built when it closed, so that the next context that opens the table
// takes them instead of building them from the records. They are taken
// only while the data file is the one they were built from: its change
// stamp (size, time of the last change, identity) and the CRC-32 of its
// header must be as they were, and every check below must hold; else the
// tags are built anew. All integers little-endian.
//
// An open reads and checks the head alone, and the tags stay unbuilt with
// the section as their source (DbfKeptKeys). A seek in such a tag reads
// the tag's directory (once) and one page of its entries, each checked by
// its checksum, and holds when the record found has the key and passes the
// filter; a query that bounds the tag's key reads the pages of its span
// and checks every entry's key against its record (DbfTagEntries). Any
// other use of a tag, and a page once the pages read have cost about what
// that costs, take the tag's part of the section at once with every check
// (loadBuilt); any write to the table takes the parts of every tag still
// without its keys; whatever fails, the tags are built from the records.
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 4 | "TVKC" |
// | 4 | 4 | checksum of the rest of the head, from offset 8 (keysChecksum) |
// | 8 | 4 | number of records n |
// | 12 | 2 | length m of the data file's identity text |
// | 14 | m | identity: change stamp ":" CRC-32 of the header, in decimal |
// | 14 + m | 12 t | per tag, in the order of the entries: the number of |
// |   |   | its entries c (4), the checksum of its keys and filter flags |
// |   |   | (4), the checksum of its directory (4) |
//
// Then, after the head, per tag in the same order (k: its key length, p:
// its pages, c / kPage rounded up):
//
// | size | meaning |
// |---|---|
// | n x k | the key of every record, record 1 first |
// | n | the filter flag of every record (0 or 1) |
// | c x (k + 4) | the entries in tag order: key, record number; in pages of |
// |   | kPage entries (the last one may hold fewer) |
// | p x (k + 8) | the directory: per page the key and record number of its |
// |   | first entry and the checksum of the page |
//
// The section ends with the file.
constexpr uint8_t kBuiltMagic[4] = {'T', 'V', 'K', 'C'};

constexpr size_t kBuiltHead = 14;
constexpr size_t kPartHead = 12;
constexpr size_t kPage = 256;
constexpr int32_t kBuiltMinRecords = 2048;
// The bytes after the tag entries that an open reads with them: the head
// of the kept keys with an identity of the usual length and all tags.
constexpr size_t kKeptPeek = kBuiltHead + 256 + kPartHead * kMaxTags;

// What the open of an index file found after the tag entries.
struct KeptPeek {
    uint64_t at = 0;            // where the kept keys begin (0: none)
    uint64_t size = 0;          // the file's size
    std::vector<uint8_t> bytes; // the first of them, at most kKeptPeek
};

// The identity of the data file as it is now; false when it cannot tell.
bool dataIdentity(DbfFileSet* set, std::string* out)
{
    std::string stamp;
    if (!set->data || !set->data->changeStamp(&stamp))
        return false;
    std::vector<uint8_t> head(static_cast<size_t>(set->layout.headerLen));
    size_t got = 0;
    if (!set->data->read(0, head.data(), head.size(), &got) || got != head.size())
        return false;
    *out = stamp + ":" + std::to_string(crc32(head.data(), head.size()));
    return true;
}

size_t pagesOf(size_t entries)
{
    return (entries + kPage - 1) / kPage;
}

// Whether a page of entries (len bytes, entries of entry bytes) is the one
// its directory line d describes: its checksum, and its first entry.
bool pageSound(const uint8_t* page, size_t len, const uint8_t* d, size_t entry)
{
    return keysChecksum(page, len) == dbfGet32(d + entry) && std::memcmp(page, d, entry) == 0;
}

// Writes the index file anew with the keys its tags hold now, when they
// are worth keeping and not there yet. A failure only leaves them unsaved.
void saveBuilt(DbfIndex* index)
{
    DbfFileSet* set = index->set;
    DbfContext* ctx = set->ctx;
    if (index->builtSaved || index->deleting || !ctx->settings.saveBuiltTags || set->readOnly ||
        set->broken || set->layout.count < kBuiltMinRecords || !set->appended.empty())
        return;
    for (const auto& tag : index->tags)
        if (tag->stale || tag->present.size() != static_cast<size_t>(set->layout.count))
            return;
    std::string identity;
    if (!dataIdentity(set, &identity) || identity.size() > 0xFFFF)
        return;
    std::vector<uint8_t> bytes = indexFileBytes(index->tags);
    const size_t at = bytes.size();
    const size_t headLen = kBuiltHead + identity.size() + kPartHead * index->tags.size();
    bytes.resize(at + headLen);
    std::memcpy(&bytes[at], kBuiltMagic, 4);
    dbfPut32(&bytes[at + 8], static_cast<uint32_t>(set->layout.count));
    dbfPut16(&bytes[at + 12], static_cast<uint16_t>(identity.size()));
    std::memcpy(&bytes[at + kBuiltHead], identity.data(), identity.size());
    size_t row = at + kBuiltHead + identity.size();
    for (const auto& tag : index->tags) {
        const size_t width = static_cast<size_t>(tag->keyLen);
        const size_t entry = width + 4;
        dbfPut32(&bytes[row], static_cast<uint32_t>(tag->count));
        const size_t keysFrom = bytes.size();
        bytes.insert(bytes.end(), tag->keys.begin(), tag->keys.end());
        bytes.insert(bytes.end(), tag->present.begin(), tag->present.end());
        dbfPut32(&bytes[row + 4], keysChecksum(&bytes[keysFrom], bytes.size() - keysFrom));
        const size_t pagesFrom = bytes.size();
        bytes.resize(pagesFrom + entry * tag->count);
        uint8_t* e = bytes.data() + pagesFrom;
        for (const auto& block : tag->blocks)
            for (const int32_t r : block) {
                std::memcpy(e, tag->keyOf(r), width);
                dbfPut32(e + width, static_cast<uint32_t>(r));
                e += entry;
            }
        const size_t pages = pagesOf(tag->count);
        const size_t dirFrom = bytes.size();
        bytes.resize(dirFrom + (entry + 4) * pages);
        for (size_t p = 0; p < pages; ++p) {
            const size_t first = pagesFrom + p * kPage * entry;
            const size_t len = std::min(kPage, tag->count - p * kPage) * entry;
            uint8_t* d = &bytes[dirFrom + p * (entry + 4)];
            std::memcpy(d, &bytes[first], entry);
            dbfPut32(d + entry, keysChecksum(&bytes[first], len));
        }
        dbfPut32(&bytes[row + 8], keysChecksum(&bytes[dirFrom], bytes.size() - dirFrom));
        row += kPartHead;
    }
    dbfPut32(&bytes[at + 4], keysChecksum(&bytes[at + 8], headLen - 8));
    // Through a new file that replaces the old one when complete, as the
    // definitions are written; quietly, as nothing depends on it.
    DbfVfs& vfs = *ctx->vfs;
    std::string data, memo, base;
    dbfSplitPath(index->path.c_str(), &data, &memo, &base);
    const std::string tmp = base + ".mdn";
    bool ok = false;
    {
        std::unique_ptr<DbfFile> file = vfs.open(tmp.c_str(), DbfOpenMode::Create);
        ok = file && file->write(0, bytes.data(), bytes.size()) && file->flush();
    }
    if (ok && vfs.rename(tmp.c_str(), index->path.c_str())) {
        index->builtSaved = true;
        index->builtAt = at;
    } else if (vfs.exists(tmp.c_str())) {
        vfs.remove(tmp.c_str());
    }
}

// Makes the keys the index file keeps the source of its tags that are
// still to be built (the others took what they built in this context
// before), when their head (in peek, as the open read it) is sound and
// written for the data file as it is now; true then. Nothing is reported:
// whatever fails, the tags are built anew.
bool openKept(DbfIndex* index, const KeptPeek& peek)
{
    DbfFileSet* set = index->set;
    index->kept.reset();
    if (peek.at == 0 || peek.bytes.size() < kBuiltHead || !set->appended.empty() ||
        std::none_of(index->tags.begin(), index->tags.end(),
                     [](const auto& tag) { return tag->stale; }))
        return false;
    std::vector<uint8_t> b = peek.bytes;
    const uint64_t n = dbfGet32(&b[8]);
    const size_t rows = kPartHead * index->tags.size();
    const size_t headLen = kBuiltHead + dbfGet16(&b[12]) + rows;
    if (std::memcmp(b.data(), kBuiltMagic, 4) != 0 ||
        n != static_cast<uint64_t>(set->layout.count) || headLen > peek.size - peek.at)
        return false;
    if (headLen > b.size()) { // an identity longer than the open read
        std::unique_ptr<DbfFile> file =
            set->ctx->vfs->open(index->path.c_str(), DbfOpenMode::ReadOnly);
        b.resize(headLen);
        size_t got = 0;
        if (!file || !file->read(peek.at, b.data(), b.size(), &got) || got != b.size())
            return false;
    }
    std::string identity;
    if (dbfGet32(&b[4]) != keysChecksum(&b[8], headLen - 8) || !dataIdentity(set, &identity) ||
        std::string_view(reinterpret_cast<const char*>(&b[kBuiltHead]), dbfGet16(&b[12])) !=
            identity)
        return false;
    auto kept = std::make_unique<DbfKeptKeys>();
    kept->records = static_cast<uint32_t>(n);
    uint64_t pos = peek.at + headLen;
    const uint8_t* row = &b[kBuiltHead + identity.size()];
    for (const auto& tag : index->tags) {
        DbfKeptKeys::Part part;
        part.count = dbfGet32(row);
        part.keysSum = dbfGet32(row + 4);
        part.dirSum = dbfGet32(row + 8);
        part.taken = !tag->stale;
        row += kPartHead;
        if (part.count > n)
            return false;
        const uint64_t width = static_cast<uint64_t>(tag->keyLen);
        part.keysAt = pos;
        part.pagesAt = part.keysAt + n * (width + 1);
        part.dirAt = part.pagesAt + part.count * (width + 4);
        pos = part.dirAt + pagesOf(part.count) * (width + 8);
        kept->parts.push_back(std::move(part));
    }
    if (pos != peek.size)
        return false;
    kept->end = peek.size;
    kept->identity = std::move(identity);
    index->kept = std::move(kept);
    return true;
}

// Gives the stale tags of index the keys its file keeps (index->kept), when
// they pass every check; true when they were taken. With only, that tag
// alone takes its keys and the others keep theirs as their source (a walk
// or a count needs one tag); else every tag that has not taken its own.
// With current, only while the data file is still the one they were
// written for; without, the table has just had a write of this context
// that the tags are yet to follow (a change of one of the first n records
// or the append of record n + 1). The source goes once every tag took its
// keys, and whenever a check fails. Nothing is reported.
bool loadBuilt(DbfIndex* index, bool current, const DbfTag* only = nullptr)
{
    DbfFileSet* set = index->set;
    std::unique_ptr<DbfKeptKeys> kept = std::move(index->kept);
    if (!kept || kept->parts.size() != index->tags.size())
        return false;
    std::vector<size_t> todo;
    for (size_t t = 0; t < index->tags.size(); ++t) {
        const DbfTag& tag = *index->tags[t];
        if (kept->parts[t].taken)
            continue;
        if (!tag.stale) // cannot happen: a tag leaves its source only so
            return false;
        if (only == nullptr || only == &tag)
            todo.push_back(t);
    }
    const uint64_t n = kept->records;
    if (current && (!set->appended.empty() || n != static_cast<uint64_t>(set->layout.count)))
        return false;
    if (todo.empty())
        return true;
    // From the keys of the first tag to the directory of the last.
    const DbfKeptKeys::Part& last = kept->parts[todo.back()];
    const uint64_t from = kept->parts[todo.front()].keysAt;
    const uint64_t to =
        last.dirAt +
        pagesOf(last.count) * (static_cast<uint64_t>(index->tags[todo.back()]->keyLen) + 8);
    std::vector<uint8_t> b(static_cast<size_t>(to - from));
    {
        std::unique_ptr<DbfFile> file =
            set->ctx->vfs->open(index->path.c_str(), DbfOpenMode::ReadOnly);
        size_t got = 0;
        if (!file || !file->read(from, b.data(), b.size(), &got) || got != b.size())
            return false;
    }
    std::string now;
    if (current && (!dataIdentity(set, &now) || now != kept->identity))
        return false;
    // Every tag checked before any is given its keys.
    struct Loaded {
        std::vector<char> keys;
        std::vector<uint8_t> present;
        std::vector<int32_t> recs;
    };
    std::vector<Loaded> loaded(index->tags.size());
    std::vector<uint8_t> seen;
    for (const size_t t : todo) {
        const DbfTag& tag = *index->tags[t];
        const DbfKeptKeys::Part& part = kept->parts[t];
        const size_t width = static_cast<size_t>(tag.keyLen);
        const size_t entry = width + 4;
        const size_t c = part.count;
        const uint8_t* keys = &b[part.keysAt - from];
        const uint8_t* flags = keys + n * width;
        const uint8_t* entries = &b[part.pagesAt - from];
        const uint8_t* dir = &b[part.dirAt - from];
        const size_t pages = pagesOf(c);
        if (keysChecksum(keys, n * (width + 1)) != part.keysSum ||
            keysChecksum(dir, pages * (entry + 4)) != part.dirSum)
            return false;
        for (size_t p = 0; p < pages; ++p) {
            const uint8_t* page = entries + p * kPage * entry;
            const uint8_t* d = dir + p * (entry + 4);
            if (!pageSound(page, std::min(kPage, c - p * kPage) * entry, d, entry))
                return false;
        }
        Loaded& l = loaded[t];
        l.keys.assign(reinterpret_cast<const char*>(keys),
                      reinterpret_cast<const char*>(keys) + n * width);
        l.present.assign(flags, flags + n);
        size_t passing = 0;
        for (const uint8_t p : l.present) {
            if (p > 1)
                return false;
            passing += p;
        }
        if (passing != c)
            return false;
        seen.assign(static_cast<size_t>(n) + 1, 0);
        l.recs.resize(c);
        for (size_t k = 0; k < c; ++k) {
            const uint8_t* e = entries + k * entry;
            const uint32_t r = dbfGet32(e + width);
            if (r < 1 || r > n || l.present[r - 1] == 0 || seen[r] != 0 ||
                std::memcmp(e, keys + (r - 1) * width, width) != 0)
                return false;
            seen[r] = 1;
            l.recs[k] = static_cast<int32_t>(r);
            // In tag order: keys ascending (descending for a descending
            // tag), equal keys in record order.
            if (k > 0) {
                int cmp = std::memcmp(e - entry, e, width);
                if (tag.descending)
                    cmp = -cmp;
                if (cmp > 0 || (cmp == 0 && l.recs[k - 1] > l.recs[k]))
                    return false;
            }
        }
    }
    for (const size_t t : todo) {
        DbfTag& tag = *index->tags[t];
        tag.keys = std::move(loaded[t].keys);
        tag.present = std::move(loaded[t].present);
        tag.buildBlocks(loaded[t].recs);
        tag.cursorVersion = ~uint64_t{0};
        tag.stale = false;
        kept->parts[t].taken = true;
    }
    if (std::all_of(kept->parts.begin(), kept->parts.end(),
                    [](const DbfKeptKeys::Part& p) { return p.taken; }))
        index->builtSaved = true;
    else
        index->kept = std::move(kept);
    return true;
}

// The bytes that built tags hold.
size_t builtSize(const DbfBuiltTags& built)
{
    size_t bytes = 0;
    for (const auto& tag : built.tags)
        bytes += tag->keys.size() + tag->present.size() + tag->count * sizeof(int32_t);
    return bytes;
}

constexpr size_t kBuiltBytesKept = 64u << 20;

// Keeps what the tags of index built, closing now, for a later open of the
// same table while its data file stays unchanged.
void keepBuilt(DbfIndex* index)
{
    DbfFileSet* set = index->set;
    DbfContext* ctx = set->ctx;
    if (set->broken || !set->data ||
        std::all_of(index->tags.begin(), index->tags.end(),
                    [](const auto& tag) { return tag->stale; }))
        return;
    saveBuilt(index);
    DbfBuiltTags built;
    built.saved = index->builtSaved;
    if (!set->data->changeStamp(&built.stamp))
        return;
    built.setKey = set->key;
    built.indexKey = index->key;
    built.definitions = indexFileBytes(index->tags);
    // Tags still to be built (their keys kept in the file) stay so.
    for (const auto& tag : index->tags) {
        std::unique_ptr<DbfTag, DbfTagDeleter> copy(new DbfTag);
        if (!tag->stale)
            moveBuilt(*copy, *tag);
        built.tags.push_back(std::move(copy));
    }
    auto& list = ctx->builtTags;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const DbfBuiltTags& b) {
                                  return b.setKey == built.setKey && b.indexKey == built.indexKey;
                              }),
               list.end());
    list.push_back(std::move(built));
    size_t total = 0;
    for (const DbfBuiltTags& b : list)
        total += builtSize(b);
    while (!list.empty() && (list.size() > kDbfBuiltTagsKept || total > kBuiltBytesKept)) {
        total -= builtSize(list.front());
        list.erase(list.begin());
    }
}

// Gives the tags of index, opening now, what they built before, when the
// data file is as it was then; the kept state goes either way.
void takeBuilt(DbfIndex* index)
{
    DbfFileSet* set = index->set;
    auto& list = set->ctx->builtTags;
    const auto it = std::find_if(list.begin(), list.end(), [&](const DbfBuiltTags& b) {
        return b.setKey == set->key && b.indexKey == index->key;
    });
    if (it == list.end())
        return;
    std::string stamp;
    const bool same = set->data && set->data->changeStamp(&stamp) && stamp == it->stamp &&
                      it->definitions == indexFileBytes(index->tags) &&
                      it->tags.size() == index->tags.size();
    bool all = same;
    for (size_t i = 0; same && i < index->tags.size(); ++i) {
        if (!it->tags[i]->stale &&
            it->tags[i]->present.size() == static_cast<size_t>(set->layout.count))
            moveBuilt(*index->tags[i], *it->tags[i]);
        else
            all = false;
    }
    index->builtSaved = all && it->saved;
    list.erase(it);
}

// Builds the tags, or makes the keys that the index file keeps (peek) their
// source, and registers the index on the table's file.
DbfIndex* startIndex(DbfTable* table, const std::string& path,
                     std::vector<std::unique_ptr<DbfTag>> tags, const KeptPeek& peek)
{
    DbfFileSet* set = table->set;
    auto index = std::make_unique<DbfIndex>();
    index->set = set;
    index->builtAt = peek.at;
    index->path = path;
    index->key = dbfSetKey(path);
    for (auto& tag : tags) {
        tag->index = index.get();
        tag->set = set;
        tag->stale = true;
    }
    index->tags = std::move(tags);
    if (flushHandles(set) < 0)
        return nullptr;
    takeBuilt(index.get());
    // With the kept keys as their source the tags are taken or built when
    // they are first used; else they are built now.
    if (!openKept(index.get(), peek))
        for (const auto& tag : index->tags)
            if (tag->fresh() < 0)
                return nullptr;
    DbfIndex* raw = index.get();
    registerIndex(set, std::move(index));
    return raw;
}

void forgetIndex(DbfIndex* index)
{
    keepBuilt(index);
    DbfFileSet* set = index->set;
    for (DbfTable* h : set->handles) {
        if (h->tag != nullptr && h->tag->index == index) {
            if (h->order == h->tag)
                h->order = nullptr;
            h->tag = nullptr;
        }
    }
    auto& o = set->observers;
    o.erase(std::remove(o.begin(), o.end(), static_cast<DbfTableObserver*>(index)), o.end());
    auto& list = set->indexes;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [index](const auto& i) { return i.get() == index; }),
               list.end());
}

// Reads the header and the tag entries of an index file into *out; *peek
// receives where the built keys after them begin and their first bytes.
int openTagFile(DbfContext* ctx, DbfVfs& vfs, const std::string& path, std::vector<uint8_t>* out,
                KeptPeek* peek)
{
    *peek = KeptPeek{};
    std::unique_ptr<DbfFile> file = vfs.open(path.c_str(), DbfOpenMode::ReadOnly);
    if (!file) {
        const bool missing = !vfs.exists(path.c_str());
        const int code = missing ? DBF_ERR_MISSING : DBF_ERR_OPEN;
        const char* detail = missing ? "Datei nicht gefunden" : "Datei kann nicht geöffnet werden";
        return ctx->settings.errOpen ? dbfFail(ctx, code, path, 0, detail)
                                     : dbfFailQuiet(ctx, code, path, detail);
    }
    uint64_t size = 0;
    if (!file->size(&size))
        return dbfFail(ctx, DBF_ERR_READ, path, 0, "Lesefehler");
    // The length of the tag entries from the header; what a damaged header
    // says is bounded here and checked when the entries are parsed.
    uint8_t head[kHeaderLen] = {};
    size_t got = 0;
    if (!file->read(0, head, sizeof head, &got))
        return dbfFail(ctx, DBF_ERR_READ, path, 0, "Lesefehler");
    uint64_t want = size;
    uint64_t reach = size;
    if (got == sizeof head) {
        const uint64_t entries = dbfGet32(head + 12);
        if (entries > 1u << 20)
            return dbfFail(ctx, DBF_ERR_CORRUPT, path, 0,
                           "Datei beschädigt: Tags mit " + std::to_string(entries) + " Bytes");
        want = std::min<uint64_t>(size, kHeaderLen + entries);
        reach = std::min<uint64_t>(size, want + kKeptPeek);
        if (want < size) {
            peek->at = want;
            peek->size = size;
        }
    }
    out->resize(static_cast<size_t>(reach));
    if (!file->read(0, out->data(), out->size(), &got))
        return dbfFail(ctx, DBF_ERR_READ, path, 0, "Lesefehler");
    if (got != out->size())
        return dbfFail(ctx, DBF_ERR_CORRUPT, path, 0, "Datei beschädigt: unvollständig");
    peek->bytes.assign(out->begin() + static_cast<ptrdiff_t>(want), out->end());
    out->resize(static_cast<size_t>(want));
    return DBF_OK;
}

// Writes bytes as the file path through a new file ("<name>.mdn") that
// replaces it when complete. DBF_OK or DBF_ERR_WRITE, reported unless
// quiet.
int writeIndexFile(DbfContext* ctx, const std::string& path, const std::vector<uint8_t>& bytes,
                   bool quiet = false)
{
    DbfVfs& vfs = *ctx->vfs;
    std::string data, memo, base;
    dbfSplitPath(path.c_str(), &data, &memo, &base);
    const std::string tmp = base + ".mdn";
    dbfSettle(ctx);
    bool ok = false;
    {
        std::unique_ptr<DbfFile> file = vfs.open(tmp.c_str(), DbfOpenMode::Create);
        ok = file && file->write(0, bytes.data(), bytes.size()) && file->flush();
    }
    if (ok && vfs.rename(tmp.c_str(), path.c_str()))
        return DBF_OK;
    if (vfs.exists(tmp.c_str()))
        vfs.remove(tmp.c_str());
    const char* detail = "Indexdatei kann nicht geschrieben werden";
    return quiet ? dbfFailQuiet(ctx, DBF_ERR_WRITE, path, detail)
                 : dbfFail(ctx, DBF_ERR_WRITE, path, 0, detail);
}

// Checks the definitions and makes tags of them; DBF_OK or the reported
// failure.
int tagsFromDefs(DbfContext* ctx, const DbfLayout& layout, const std::string& path,
                 std::span<const DbfTagDef> defs, std::vector<std::unique_ptr<DbfTag>>* tags)
{
    if (defs.empty() || defs.size() > kMaxTags)
        return dbfFail(ctx, DBF_ERR_ARGUMENT, path, 0,
                       "Index mit " + std::to_string(defs.size()) + " Tags (erlaubt 1 bis " +
                           std::to_string(kMaxTags) + ")");
    for (const DbfTagDef& def : defs) {
        const std::string name = storedTagName(def.name);
        if (name.empty())
            return dbfFail(ctx, DBF_ERR_ARGUMENT, path, 0,
                           "ungültiger Tag-Name \"" + def.name + "\"");
        if (def.expression.size() > kMaxExprLen || def.filter.size() > kMaxExprLen)
            return dbfFail(ctx, DBF_ERR_EXPR, path, 0, "Tag " + name + ": Ausdruck zu lang");
        auto tag = std::make_unique<DbfTag>();
        const uint8_t options = static_cast<uint8_t>((def.descending ? kOptDescending : 0) |
                                                     (def.unique ? kOptUnique : 0));
        const std::string problem =
            defineTag(tag.get(), layout, name, def.expression, def.filter, options);
        if (!problem.empty())
            return dbfFail(ctx, DBF_ERR_EXPR, path, 0, "Tag " + name + ": " + problem);
        tags->push_back(std::move(tag));
    }
    return DBF_OK;
}

} // namespace

// The checksum of kept keys: their little-endian 64-bit words (the rest
// byte by byte) mixed by multiplication, folded to 32 bits. Each step is a
// bijection, so a change of any one word always changes the 64-bit value;
// it runs at memory speed over megabytes, where a bytewise CRC would cost
// more than the open it saves.
uint32_t keysChecksum(const uint8_t* p, size_t n)
{
    constexpr uint64_t kPrime = 0x100000001B3u;
    uint64_t h = 0x9E3779B97F4A7C15u ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        for (int k = 7; k >= 0; --k)
            w = w << 8 | p[i + static_cast<size_t>(k)];
        h = (h ^ w) * kPrime;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ p[i]) * kPrime;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// --- a span of entries, from the kept pages or the built tag ----------------

DbfTagEntries::DbfTagEntries(DbfTag& tag) : tag_(tag)
{
}

DbfTagEntries::~DbfTagEntries() = default;

int DbfTagEntries::open(bool whole)
{
    DbfIndex* index = tag_.index;
    DbfFileSet* set = tag_.set;
    DbfKeptKeys* kept = index != nullptr ? index->kept.get() : nullptr;
    if (tag_.stale && kept != nullptr) {
        const auto it = std::find_if(index->tags.begin(), index->tags.end(),
                                     [&](const auto& t) { return t.get() == &tag_; });
        const size_t t = static_cast<size_t>(it - index->tags.begin());
        // Each page read counts: once the pages cost about what taking the
        // keys whole does, they are taken.
        std::string now;
        if (t < kept->parts.size() && kept->seeks <= kept->records / kPage + 16 &&
            kept->records == static_cast<uint32_t>(set->layout.count) && set->appended.empty() &&
            (!whole || (dataIdentity(set, &now) && now == kept->identity))) {
            part_ = t;
            count_ = kept->parts[t].count;
            file_ = set->ctx->vfs->open(index->path.c_str(), DbfOpenMode::ReadOnly);
            DbfKeptKeys::Part& part = kept->parts[t];
            const size_t entry = static_cast<size_t>(tag_.keyLen) + 4;
            if (file_ && part.dir.empty()) {
                std::vector<uint8_t> dir(pagesOf(part.count) * (entry + 4));
                size_t got = 0;
                if (file_->read(part.dirAt, dir.data(), dir.size(), &got) && got == dir.size() &&
                    keysChecksum(dir.data(), dir.size()) == part.dirSum)
                    part.dir = std::move(dir);
                else
                    fail();
            }
            if (!file_)
                fail();
            if (!failed_)
                return DBF_OK;
        }
    }
    part_ = kNoPart;
    failed_ = false;
    const int r = tag_.fresh();
    count_ = r < 0 ? 0 : tag_.count;
    return r;
}

void DbfTagEntries::fail()
{
    failed_ = true;
    if (tag_.index != nullptr)
        tag_.index->kept.reset();
}

DbfKeptKeys::Part* DbfTagEntries::part()
{
    if (failed_ || part_ == kNoPart)
        return nullptr;
    DbfKeptKeys* kept = tag_.index->kept.get();
    if (kept == nullptr || part_ >= kept->parts.size()) { // taken or dropped meanwhile
        failed_ = true;
        return nullptr;
    }
    return &kept->parts[part_];
}

const uint8_t* DbfTagEntries::page(size_t p)
{
    DbfKeptKeys::Part* part = this->part();
    if (part == nullptr)
        return nullptr;
    const auto it = pages_.find(p);
    if (it != pages_.end())
        return it->second.data();
    const size_t entry = static_cast<size_t>(tag_.keyLen) + 4;
    std::vector<uint8_t> bytes(std::min(kPage, part->count - p * kPage) * entry);
    size_t got = 0;
    ++tag_.index->kept->seeks;
    if (!file_->read(part->pagesAt + p * kPage * entry, bytes.data(), bytes.size(), &got) ||
        got != bytes.size() ||
        !pageSound(bytes.data(), bytes.size(), &part->dir[p * (entry + 4)], entry)) {
        fail();
        return nullptr;
    }
    return pages_.emplace(p, std::move(bytes)).first->second.data();
}

size_t DbfTagEntries::bound(const char* search, size_t len, bool after)
{
    if (part_ == kNoPart) {
        const DbfTag::Place p = after ? tag_.upperBound(search, len) : tag_.lowerBound(search, len);
        return tag_.indexOf(p);
    }
    DbfKeptKeys::Part* part = this->part();
    if (part == nullptr)
        return 0;
    const size_t entry = static_cast<size_t>(tag_.keyLen) + 4;
    // How many of n entries, stride bytes apart from base, come before
    // search (with after: are not above it).
    const auto countBefore = [&](const uint8_t* base, size_t n, size_t stride) {
        size_t lo = 0, hi = n;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            const int c = tag_.compareSearchKey(reinterpret_cast<const char*>(base + mid * stride),
                                                search, len);
            if (after ? c <= 0 : c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // The pages whose first entry comes before: the bound is in the last of
    // them, or the first entry of the next.
    const size_t pages = pagesOf(part->count);
    const size_t lo = countBefore(part->dir.data(), pages, entry + 4);
    if (lo == 0)
        return 0;
    const uint8_t* bytes = page(lo - 1);
    if (bytes == nullptr)
        return 0;
    const size_t n = std::min(kPage, part->count - (lo - 1) * kPage);
    return (lo - 1) * kPage + countBefore(bytes, n, entry);
}

size_t DbfTagEntries::lowerBound(const char* search, size_t len)
{
    return bound(search, len, false);
}

size_t DbfTagEntries::upperBound(const char* search, size_t len)
{
    return bound(search, len, true);
}

int32_t DbfTagEntries::record(size_t i, const char** key)
{
    if (part_ == kNoPart) {
        const int32_t r = tag_.at(tag_.placeAt(i));
        *key = tag_.keyOf(r);
        return r;
    }
    DbfKeptKeys::Part* part = this->part();
    if (part == nullptr || i >= part->count)
        return 0;
    const size_t width = static_cast<size_t>(tag_.keyLen);
    const size_t entry = width + 4;
    // The first entry of a page is in the directory.
    const uint8_t* e = i % kPage == 0 ? &part->dir[i / kPage * (entry + 4)] : page(i / kPage);
    if (e == nullptr)
        return 0;
    if (i % kPage != 0)
        e += i % kPage * entry;
    const uint32_t r = dbfGet32(e + width);
    if (r < 1 || r > tag_.index->kept->records) {
        fail();
        return 0;
    }
    *key = reinterpret_cast<const char*>(e);
    return static_cast<int32_t>(r);
}

void DbfTagEntries::records(size_t lo, size_t hi, std::vector<int32_t>* out)
{
    hi = std::min(hi, count_);
    if (part_ == kNoPart) {
        DbfTag::Place p = tag_.placeAt(lo);
        for (size_t i = lo; i < hi && !tag_.atEnd(p); ++i, p = tag_.advance(p))
            out->push_back(tag_.at(p));
        return;
    }
    // Each entry's key must be its record's: pages that passed their
    // checks but do not fit the records are dropped.
    DbfFileSet* set = tag_.set;
    const size_t width = static_cast<size_t>(tag_.keyLen);
    std::vector<char> scratch(static_cast<size_t>(set->layout.recordLen));
    std::vector<char> now(width);
    for (size_t i = lo; i < hi && !failed_; ++i) {
        const char* key = nullptr;
        const int32_t r = record(i, &key);
        if (r == 0)
            break;
        const char* bytes = dbfRecordView(set, r, scratch.data());
        if (bytes == nullptr) {
            fail();
            break;
        }
        const DbfRow row{bytes, r};
        tag_.key.key(&row, now.data());
        if (std::memcmp(now.data(), key, width) != 0)
            fail();
        out->push_back(r);
    }
}

void DbfIndexDeleter::operator()(DbfIndex* index) const
{
    delete index;
}

void DbfTagDeleter::operator()(DbfTag* tag) const
{
    delete tag;
}

// --- the entries of a tag ------------------------------------------------

int DbfTag::compareKeys(int32_t a, int32_t b) const
{
    const int c = std::memcmp(keyOf(a), keyOf(b), static_cast<size_t>(keyLen));
    return descending ? -c : c;
}

bool DbfTag::less(int32_t a, int32_t b) const
{
    const int c = compareKeys(a, b);
    return c < 0 || (c == 0 && a < b);
}

int DbfTag::compareSearchKey(const char* key, const char* search, size_t len) const
{
    int c = 0;
    if (type == DbfType::Number)
        c = std::memcmp(key, search, kDbfNumberKeyLen);
    else
        c = dbfCompareToRight(std::string_view(key, static_cast<size_t>(keyLen)),
                              std::string_view(search, len));
    return descending ? -c : c;
}

int DbfTag::compareSearch(int32_t recNo, const char* search, size_t len) const
{
    return compareSearchKey(keyOf(recNo), search, len);
}

DbfTag::Place DbfTag::boundKey(const char* key, bool after) const
{
    const size_t width = static_cast<size_t>(keyLen);
    const auto inFront = [&](int32_t e) {
        int c = std::memcmp(keyOf(e), key, width);
        if (descending)
            c = -c;
        return after ? c <= 0 : c < 0;
    };
    const auto blockIt =
        std::partition_point(blocks.begin(), blocks.end(),
                             [&](const std::vector<int32_t>& b) { return inFront(b.back()); });
    Place p;
    p.block = static_cast<size_t>(blockIt - blocks.begin());
    if (p.block < blocks.size())
        p.off = static_cast<size_t>(
            std::partition_point(blockIt->begin(), blockIt->end(), inFront) - blockIt->begin());
    return p;
}

bool DbfTag::before(Place p, Place* out) const
{
    if (p.block >= blocks.size()) {
        if (blocks.empty())
            return false;
        *out = Place{blocks.size() - 1, blocks.back().size() - 1};
        return true;
    }
    if (p.off > 0) {
        *out = Place{p.block, p.off - 1};
        return true;
    }
    if (p.block == 0)
        return false;
    *out = Place{p.block - 1, blocks[p.block - 1].size() - 1};
    return true;
}

bool DbfTag::keyRepeats(Place p) const
{
    const int32_t rec = at(p);
    Place q;
    if (before(p, &q) && compareKeys(at(q), rec) == 0)
        return true;
    q = advance(p);
    return !atEnd(q) && compareKeys(at(q), rec) == 0;
}

DbfTag::Place DbfTag::lowerBoundRec(int32_t recNo) const
{
    const auto blockIt =
        std::partition_point(blocks.begin(), blocks.end(),
                             [&](const std::vector<int32_t>& b) { return less(b.back(), recNo); });
    Place p;
    p.block = static_cast<size_t>(blockIt - blocks.begin());
    if (p.block < blocks.size()) {
        const auto& b = *blockIt;
        p.off = static_cast<size_t>(
            std::partition_point(b.begin(), b.end(), [&](int32_t e) { return less(e, recNo); }) -
            b.begin());
    }
    return p;
}

DbfTag::Place DbfTag::lowerBound(const char* search, size_t len) const
{
    const auto below = [&](int32_t e) { return compareSearch(e, search, len) < 0; };
    const auto blockIt =
        std::partition_point(blocks.begin(), blocks.end(),
                             [&](const std::vector<int32_t>& b) { return below(b.back()); });
    Place p;
    p.block = static_cast<size_t>(blockIt - blocks.begin());
    if (p.block < blocks.size())
        p.off = static_cast<size_t>(std::partition_point(blockIt->begin(), blockIt->end(), below) -
                                    blockIt->begin());
    return p;
}

DbfTag::Place DbfTag::upperBound(const char* search, size_t len) const
{
    const auto notAbove = [&](int32_t e) { return compareSearch(e, search, len) <= 0; };
    const auto blockIt =
        std::partition_point(blocks.begin(), blocks.end(),
                             [&](const std::vector<int32_t>& b) { return notAbove(b.back()); });
    Place p;
    p.block = static_cast<size_t>(blockIt - blocks.begin());
    if (p.block < blocks.size())
        p.off = static_cast<size_t>(
            std::partition_point(blockIt->begin(), blockIt->end(), notAbove) - blockIt->begin());
    return p;
}

size_t DbfTag::indexOf(Place p) const
{
    size_t i = 0;
    for (size_t b = 0; b < p.block && b < blocks.size(); ++b)
        i += blocks[b].size();
    return i + (p.block < blocks.size() ? p.off : 0);
}

DbfTag::Place DbfTag::placeAt(size_t i) const
{
    Place p;
    while (p.block < blocks.size() && i >= blocks[p.block].size()) {
        i -= blocks[p.block].size();
        ++p.block;
    }
    p.off = p.block < blocks.size() ? i : 0;
    return p;
}

bool DbfTag::matches(Place p, const char* search, size_t len) const
{
    return !atEnd(p) && compareSearch(at(p), search, len) == 0;
}

DbfTag::Place DbfTag::advance(Place p) const
{
    if (++p.off >= blocks[p.block].size()) {
        ++p.block;
        p.off = 0;
    }
    return p;
}

DbfTag::Place DbfTag::step(Place p) const
{
    return unique ? boundKey(keyOf(at(p)), true) : advance(p);
}

void DbfTag::buildBlocks(std::vector<int32_t>& sorted)
{
    blocks.clear();
    for (size_t i = 0; i < sorted.size(); i += kBlock) {
        const size_t end = std::min(sorted.size(), i + kBlock);
        blocks.emplace_back(sorted.begin() + static_cast<ptrdiff_t>(i),
                            sorted.begin() + static_cast<ptrdiff_t>(end));
    }
    count = sorted.size();
    distinct = 0;
    for (size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || compareKeys(sorted[i - 1], sorted[i]) != 0)
            ++distinct;
    ++version;
}

void DbfTag::insert(int32_t recNo)
{
    ++version;
    ++count;
    if (blocks.empty()) {
        blocks.push_back({recNo});
        distinct = 1;
        return;
    }
    Place p = lowerBoundRec(recNo);
    if (p.block == blocks.size()) {
        p.block = blocks.size() - 1;
        p.off = blocks[p.block].size();
    }
    auto& b = blocks[p.block];
    b.insert(b.begin() + static_cast<ptrdiff_t>(p.off), recNo);
    if (!keyRepeats(p))
        ++distinct;
    if (b.size() > 2 * kBlock) {
        std::vector<int32_t> upper(b.begin() + kBlock, b.end());
        b.resize(kBlock);
        blocks.insert(blocks.begin() + static_cast<ptrdiff_t>(p.block) + 1, std::move(upper));
    }
}

void DbfTag::erase(int32_t recNo)
{
    const Place p = lowerBoundRec(recNo);
    if (atEnd(p) || at(p) != recNo) { // cannot happen: the entries lost a record
        stale = true;
        return;
    }
    ++version;
    --count;
    if (!keyRepeats(p))
        --distinct;
    auto& b = blocks[p.block];
    b.erase(b.begin() + static_cast<ptrdiff_t>(p.off));
    if (b.empty())
        blocks.erase(blocks.begin() + static_cast<ptrdiff_t>(p.block));
}

int DbfTag::fresh()
{
    if (!stale)
        return DBF_OK;
    if (index != nullptr && index->kept && loadBuilt(index, true, this))
        return DBF_OK;
    const int32_t n = set->layout.count;
    const size_t width = static_cast<size_t>(keyLen);
    keys.assign(static_cast<size_t>(n) * width, ' ');
    present.assign(static_cast<size_t>(n), 0);
    std::vector<char> scratch(static_cast<size_t>(set->layout.recordLen));
    std::vector<int32_t> recs;
    recs.reserve(static_cast<size_t>(n));
    const bool filtered = cond.terms() > 0;
    for (int32_t r = 1; r <= n; ++r) {
        const char* bytes = dbfRecordView(set, r, scratch.data());
        if (bytes == nullptr) {
            blocks.clear();
            count = 0;
            ++version;
            return dbfLastError(set->ctx).code;
        }
        const DbfRow row{bytes, r};
        key.key(&row, keys.data() + static_cast<size_t>(r - 1) * width);
        if (!filtered || cond.isTrue(&row)) {
            present[static_cast<size_t>(r - 1)] = 1;
            recs.push_back(r);
        }
    }
    std::stable_sort(recs.begin(), recs.end(),
                     [&](int32_t a, int32_t b) { return compareKeys(a, b) < 0; });
    buildBlocks(recs);
    stale = false;
    if (index != nullptr)
        index->builtSaved = false;
    return DBF_OK;
}

void DbfTag::recordWritten(int32_t recNo, const char* bytes)
{
    if (stale)
        return;
    const size_t width = static_cast<size_t>(keyLen);
    const size_t have = present.size();
    if (recNo < 1 || static_cast<size_t>(recNo) > have + 1) { // cannot happen
        stale = true;
        return;
    }
    std::vector<char> newKey(width);
    const DbfRow row{bytes, recNo};
    key.key(&row, newKey.data());
    const bool newPresent = cond.terms() == 0 || cond.isTrue(&row);
    if (static_cast<size_t>(recNo) == have + 1) {
        keys.insert(keys.end(), newKey.begin(), newKey.end());
        present.push_back(newPresent ? 1 : 0);
        if (newPresent)
            insert(recNo);
        return;
    }
    const bool oldPresent = present[static_cast<size_t>(recNo - 1)] != 0;
    char* stored = keys.data() + static_cast<size_t>(recNo - 1) * width;
    if (oldPresent == newPresent && std::memcmp(stored, newKey.data(), width) == 0)
        return;
    if (oldPresent)
        erase(recNo);
    std::memcpy(stored, newKey.data(), width);
    present[static_cast<size_t>(recNo - 1)] = newPresent ? 1 : 0;
    if (newPresent)
        insert(recNo);
}

DbfTag::Place DbfTag::locate(int32_t recNo, bool* found)
{
    if (cursorRec == recNo && cursorVersion == version) {
        *found = true;
        return cursor;
    }
    const bool known = recNo >= 1 && static_cast<size_t>(recNo) <= present.size();
    if (!known) { // past the keys: after every entry
        *found = false;
        return Place{blocks.size(), 0};
    }
    const Place p = lowerBoundRec(recNo);
    *found = !atEnd(p) && at(p) == recNo;
    return p;
}

int32_t DbfTag::handOut(Place p)
{
    cursor = p;
    cursorRec = at(p);
    cursorVersion = version;
    return cursorRec;
}

int32_t DbfTag::dbfOrderFirst(DbfTable*)
{
    if (fresh() < 0 || blocks.empty())
        return 0;
    return handOut(Place{});
}

int32_t DbfTag::dbfOrderLast(DbfTable*)
{
    if (fresh() < 0 || blocks.empty())
        return 0;
    Place p{blocks.size() - 1, blocks.back().size() - 1};
    if (unique)
        p = boundKey(keyOf(at(p)), false);
    return handOut(p);
}

// A unique tag moves by keys: from any record, also one that is not shown
// (a later one of its key, or one the filter leaves out), to the first
// entry of the next or the previous key.
int32_t DbfTag::dbfOrderNext(DbfTable*, int32_t recNo)
{
    if (fresh() < 0)
        return 0;
    Place p;
    if (unique && recNo >= 1 && static_cast<size_t>(recNo) <= present.size()) {
        p = boundKey(keyOf(recNo), true);
    } else {
        bool found = false;
        p = locate(recNo, &found);
        if (found)
            p = advance(p);
    }
    return atEnd(p) ? 0 : handOut(p);
}

int32_t DbfTag::dbfOrderPrev(DbfTable*, int32_t recNo)
{
    if (fresh() < 0)
        return 0;
    const bool byKey = unique && recNo >= 1 && static_cast<size_t>(recNo) <= present.size();
    bool found = false;
    Place p = byKey ? boundKey(keyOf(recNo), false) : locate(recNo, &found);
    if (!before(p, &p))
        return 0;
    if (unique)
        p = boundKey(keyOf(at(p)), false);
    return handOut(p);
}

// --- the index as observer -----------------------------------------------

int DbfIndex::dbfRecordWritten(DbfTable*, int32_t recNo, const char*, const char* newRecord)
{
    // Keys that cannot be taken leave their tags stale: built from the data
    // when next used.
    if (kept)
        (void)loadBuilt(this, false);
    builtSaved = false;
    for (const auto& tag : tags)
        tag->recordWritten(recNo, newRecord);
    return DBF_OK;
}

int DbfIndex::dbfTableRewritten(DbfTable*)
{
    kept.reset();
    builtSaved = false;
    int result = DBF_OK;
    for (const auto& tag : tags) {
        tag->stale = true;
        const int r = tag->fresh();
        if (r < 0 && result == DBF_OK)
            result = r;
    }
    return result;
}

void DbfIndex::dbfTableClosing(DbfTable*)
{
    keepBuilt(this);
}

// --- API -----------------------------------------------------------------

DbfIndex* dbfIndexOpen(DbfTable* table, const char* path)
{
    if (dbfCheckUsable(table) < 0)
        return nullptr;
    DbfFileSet* set = table->set;
    DbfContext* ctx = table->ctx;
    const DbfLookHold hold(*ctx->vfs);
    const std::string file = indexPath(set, path);
    if (DbfIndex* open = findIndex(set, dbfSetKey(file))) {
        ++open->opens;
        return open;
    }
    std::vector<uint8_t> bytes;
    KeptPeek peek;
    if (openTagFile(ctx, *ctx->vfs, file, &bytes, &peek) < 0)
        return nullptr;
    std::vector<std::unique_ptr<DbfTag>> tags;
    const std::string problem = parseIndexFile(bytes, set->layout, &tags);
    if (!problem.empty()) {
        // An index holds nothing that cannot be built again: reported like a
        // file that cannot be opened.
        const std::string detail = "Datei beschädigt: " + problem;
        if (ctx->settings.errOpen)
            dbfFail(ctx, DBF_ERR_CORRUPT, file, 0, detail);
        else
            dbfFailQuiet(ctx, DBF_ERR_CORRUPT, file, detail);
        return nullptr;
    }
    return startIndex(table, file, std::move(tags), peek);
}

DbfIndex* dbfIndexCreate(DbfTable* table, const char* path, std::span<const DbfTagDef> defs)
{
    if (dbfCheckUsable(table) < 0)
        return nullptr;
    DbfFileSet* set = table->set;
    DbfContext* ctx = table->ctx;
    const std::string file = indexPath(set, path);
    std::vector<std::unique_ptr<DbfTag>> tags;
    if (tagsFromDefs(ctx, set->layout, file, defs, &tags) < 0)
        return nullptr;
    if (findIndex(set, dbfSetKey(file)) != nullptr) {
        dbfFail(ctx, DBF_ERR_INUSE, file, 0,
                "Index ist geöffnet und kann nicht neu angelegt werden");
        return nullptr;
    }
    if (ctx->settings.safety && ctx->vfs->exists(file.c_str())) {
        dbfFail(ctx, DBF_ERR_EXISTS, file, 0, "Indexdatei gibt es schon");
        return nullptr;
    }
    // An index whose file only this context reads may live without it.
    const bool inMemory = ctx->settings.keepUnwrittenIndex;
    if (writeIndexFile(ctx, file, indexFileBytes(tags), inMemory) < 0 && !inMemory)
        return nullptr;
    return startIndex(table, file, std::move(tags), KeptPeek{});
}

DbfTable* dbfCreate(DbfContext* ctx, const char* path, std::span<const DbfFieldDef> fields,
                    std::span<const DbfTagDef> tags)
{
    DbfLayout layout;
    std::string data, memo, base;
    dbfSplitPath(path, &data, &memo, &base);
    std::vector<std::unique_ptr<DbfTag>> checked;
    if (dbfLayoutFromDefs(fields, &layout).empty() &&
        tagsFromDefs(ctx, layout, base + ".mdx", tags, &checked) < 0)
        return nullptr;
    DbfTable* table = dbfCreate(ctx, path, fields);
    if (table == nullptr)
        return nullptr;
    if (dbfIndexCreate(table, nullptr, tags) == nullptr) {
        const DbfError error = dbfLastError(ctx);
        (void)dbfClose(table); // failed: the index error is the one kept
        ctx->last = error;
        return nullptr;
    }
    return table;
}

int dbfIndexClose(DbfIndex* index)
{
    if (index == nullptr)
        return DBF_OK;
    if (--index->opens > 0)
        return DBF_OK;
    forgetIndex(index);
    return DBF_OK;
}

int dbfIndexDelete(DbfIndex* index)
{
    if (index == nullptr)
        return DBF_OK;
    DbfContext* ctx = index->set->ctx;
    const std::string path = index->path;
    index->deleting = true;
    forgetIndex(index);
    dbfSettle(ctx);
    if (ctx->vfs->exists(path.c_str()) && !ctx->vfs->remove(path.c_str()))
        return dbfFail(ctx, DBF_ERR_WRITE, path, 0, "Indexdatei kann nicht gelöscht werden");
    return DBF_OK;
}

const std::string& dbfIndexFileName(const DbfIndex* index)
{
    return index->path;
}

std::vector<DbfTag*> dbfIndexTags(const DbfIndex* index)
{
    std::vector<DbfTag*> list;
    for (const auto& tag : index->tags)
        list.push_back(tag.get());
    return list;
}

const DbfIndex* dbfTagIndex(const DbfTag* tag)
{
    return tag->index;
}

DbfTag* dbfFindTag(const DbfFileSet* set, std::string_view name)
{
    const std::string wanted = storedTagName(name);
    if (!wanted.empty()) {
        for (const auto& index : set->indexes)
            for (const auto& tag : index->tags)
                if (wanted == tag->name)
                    return tag.get();
    }
    return nullptr;
}

DbfTag* dbfTag(DbfTable* table, const char* name)
{
    if (DbfTag* tag = dbfFindTag(table->set, name ? name : ""))
        return tag;
    DbfContext* ctx = table->ctx;
    const std::string detail = std::string("Tag ") + (name ? name : "") + " gibt es nicht";
    if (ctx->settings.errTagName)
        dbfFail(ctx, DBF_ERR_TAG, table->set->path, 0, detail);
    else
        dbfFailQuiet(ctx, DBF_ERR_TAG, table->set->path, detail);
    return nullptr;
}

int dbfTagSelect(DbfTable* table, DbfTag* tag)
{
    if (tag != nullptr && tag->set != table->set)
        return dbfFail(table->ctx, DBF_ERR_TAG, table->set->path, 0,
                       std::string("Tag ") + tag->name + " gehört zu einer anderen Tabelle");
    table->tag = tag;
    table->order = tag;
    return DBF_OK;
}

DbfTag* dbfTagSelected(const DbfTable* table)
{
    return table->tag != nullptr && table->order == table->tag ? table->tag : nullptr;
}

const char* dbfTagName(const DbfTag* tag)
{
    return tag->name;
}

const std::string& dbfTagExpression(const DbfTag* tag)
{
    return tag->expression;
}

const std::string& dbfTagFilter(const DbfTag* tag)
{
    return tag->filter;
}

char dbfTagType(const DbfTag* tag)
{
    return static_cast<char>(tag->type);
}

bool dbfTagDescending(const DbfTag* tag)
{
    return tag->descending;
}

bool dbfTagUnique(const DbfTag* tag)
{
    return tag->unique;
}

int32_t dbfTagCount(DbfTag* tag)
{
    const int r = tag->fresh();
    return r < 0 ? r : static_cast<int32_t>(tag->shown());
}

// Seeks search (a key text, or the key bytes of a number) in the selected tag.
static int seekKey(DbfTable* table, const char* search, size_t len)
{
    int r = dbfCheckUsable(table);
    if (r == DBF_OK)
        r = dbfFlushRecord(table);
    if (r < 0)
        return r;
    DbfTag* tag = dbfTagSelected(table);
    if (tag == nullptr)
        return dbfFail(table->ctx, DBF_ERR_TAG, table->set->path, 0, "kein Tag gewählt");
    if (tag->stale && tag->index != nullptr && tag->index->kept) {
        // From the directory and one page of the kept keys.
        DbfTagEntries entries(*tag);
        if ((r = entries.open(false)) < 0)
            return r;
        const size_t i = entries.lowerBound(search, len);
        const char* found = nullptr;
        const int32_t recNo = i < entries.count() ? entries.record(i, &found) : 0;
        if (entries.fromPages() && !entries.failed()) {
            if (recNo == 0) {
                dbfSetEof(table);
                return DBF_EOF;
            }
            const std::string key(found, static_cast<size_t>(tag->keyLen));
            if ((r = dbfLoadRecord(table, recNo)) < 0)
                return r;
            // The record found must have the key and pass the filter.
            std::string now(key.size(), ' ');
            const DbfRow row{table->rec.data(), recNo};
            tag->key.key(&row, now.data());
            if (now == key && (tag->cond.terms() == 0 || tag->cond.isTrue(&row)))
                return tag->compareSearchKey(key.data(), search, len) == 0 ? DBF_OK : DBF_AFTER;
            tag->index->kept.reset();
        }
    }
    if ((r = tag->fresh()) < 0)
        return r;
    const DbfTag::Place p = tag->lowerBound(search, len);
    if (tag->atEnd(p)) {
        dbfSetEof(table);
        return DBF_EOF;
    }
    const bool found = tag->matches(p, search, len);
    r = dbfLoadRecord(table, tag->handOut(p));
    return r < 0 ? r : found ? DBF_OK : DBF_AFTER;
}

int dbfSeek(DbfTable* table, std::string_view key)
{
    DbfTag* tag = dbfTagSelected(table);
    if (tag != nullptr && tag->type == DbfType::Number) {
        double value = 0;
        int64_t whole = 0;
        if (!dbfParseNumber(key, &value, &whole) || dbfTrimBlanks(key).empty())
            return dbfFail(table->ctx, DBF_ERR_ARGUMENT, table->set->path, 0,
                           "Suche nach \"" + std::string(key) + "\" in Tag " + tag->name +
                               ", der nach Zahlen geordnet ist");
        return dbfSeekDouble(table, value);
    }
    return seekKey(table, key.data(), key.size());
}

int dbfSeekDouble(DbfTable* table, double key)
{
    DbfTag* tag = dbfTagSelected(table);
    if (tag != nullptr && tag->type != DbfType::Number)
        return dbfFail(table->ctx, DBF_ERR_ARGUMENT, table->set->path, 0,
                       std::string("Suche nach einer Zahl in Tag ") + tag->name +
                           ", der nach Text geordnet ist");
    char bytes[kDbfNumberKeyLen];
    dbfNumberKey(key, bytes);
    return seekKey(table, bytes, sizeof bytes);
}

void dbfOpenProductionIndex(DbfTable* table)
{
    const std::string file = indexPath(table->set, nullptr);
    if (table->ctx->vfs->exists(file.c_str()))
        dbfIndexOpen(table, nullptr);
}

void dbfIndexesStale(DbfFileSet* set)
{
    for (const auto& index : set->indexes) {
        index->kept.reset();
        for (const auto& tag : index->tags)
            tag->stale = true;
    }
}
