// STAND-IN for the DBF engine's index and query layer (see db/dbindex.h):
// production index files that list their tags, and relations that scan a
// table with a minimal evaluator of the filters CDbFilter builds. The
// engine's second half replaces the body of this file; the table layer
// above does not change.
//
// Index file of the stand-in (text, CR LF line ends):
//
// | line | meaning |
// |---|---|
// | 1 | "TVTAGS" |
// | 2 ... | one tag: name (upper case, at most 10 characters), TAB, key expression |
//
// It is written under the name "<table>.mxn" and renamed to "<table>.mdx"
// when complete.
#include "db/dbindex.h"

#include "base/codepage.h"
#include "db/dbf/dbfint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kMagic[] = "TVTAGS";
constexpr size_t kMaxIndexFile = 65536;

std::string storedTagName(const char* name)
{
    std::string s;
    for (const char* p = name; *p && s.size() < 10; ++p)
        s += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 32) : *p;
    return s;
}

} // namespace

struct DbIndex {
    DbfTable* table = nullptr;
    std::string file;                                      // the index file
    std::vector<std::pair<std::string, std::string>> tags; // stored name, expression
    int selected = -1;
};

namespace {

int findTag(const DbIndex* index, const char* name)
{
    if (index == nullptr || name == nullptr)
        return -1;
    const std::string wanted = storedTagName(name);
    for (size_t i = 0; i < index->tags.size(); ++i)
        if (index->tags[i].first == wanted)
            return static_cast<int>(i);
    return -1;
}

// The tags of an index file's text; false when it is not one.
bool parseIndexText(const std::string& text, DbIndex* index)
{
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            return false;
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        if (first) {
            if (line != kMagic)
                return false;
            first = false;
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab > 10 || tab + 1 == line.size())
            return false;
        index->tags.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return !first;
}

} // namespace

DbIndex* dbIndexOpen(DbfTable* table, const char* path)
{
    DbfContext* ctx = dbfTableContext(table);
    auto index = std::make_unique<DbIndex>();
    index->table = table;
    index->file = std::string(path) + ".mdx";
    std::unique_ptr<DbfFile> f = ctx->vfs->open(index->file.c_str(), DbfOpenMode::ReadOnly);
    if (!f) {
        const bool missing = !ctx->vfs->exists(index->file.c_str());
        dbfFailQuiet(ctx, missing ? DBF_ERR_MISSING : DBF_ERR_OPEN, index->file, "Index");
        return nullptr;
    }
    uint64_t size = 0;
    std::string text;
    size_t got = 0;
    if (f->size(&size) && size <= kMaxIndexFile) {
        text.resize(size);
        if (!f->read(0, text.data(), text.size(), &got) || got != size)
            text.clear();
    }
    if (text.empty() || !parseIndexText(text, index.get())) {
        dbfFailQuiet(ctx, DBF_ERR_CORRUPT, index->file, "Index nicht lesbar");
        return nullptr;
    }
    return index.release();
}

DbIndex* dbIndexCreate(DbfTable* table, const char* path, std::span<const DbTagDef> tags)
{
    DbfContext* ctx = dbfTableContext(table);
    auto index = std::make_unique<DbIndex>();
    index->table = table;
    index->file = std::string(path) + ".mdx";
    std::string text = std::string(kMagic) + "\r\n";
    for (const DbTagDef& tag : tags) {
        index->tags.emplace_back(storedTagName(tag.name), tag.expression);
        text += index->tags.back().first + "\t" + tag.expression + "\r\n";
    }
    const std::string fresh = std::string(path) + ".mxn";
    std::unique_ptr<DbfFile> f = ctx->vfs->open(fresh.c_str(), DbfOpenMode::Create);
    bool ok = f && f->write(0, text.data(), text.size()) && f->flush();
    f.reset();
    ok = ok && ctx->vfs->rename(fresh.c_str(), index->file.c_str());
    if (!ok) {
        ctx->vfs->remove(fresh.c_str());
        dbfFail(ctx, DBF_ERR_WRITE, index->file, 0, "Index kann nicht geschrieben werden");
        return nullptr;
    }
    return index.release();
}

void dbIndexClose(DbIndex* index)
{
    delete index;
}

void dbIndexRemove(DbIndex* index)
{
    if (index == nullptr)
        return;
    DbfContext* ctx = dbfTableContext(index->table);
    const std::string file = index->file;
    dbIndexClose(index);
    ctx->vfs->remove(file.c_str());
}

int dbIndexSelect(DbIndex* index, const char* tagName)
{
    if (index == nullptr)
        return 0;
    if (tagName == nullptr) {
        index->selected = -1;
        return 1;
    }
    const int i = findTag(index, tagName);
    if (i < 0)
        return 0;
    index->selected = i;
    return 1;
}

bool dbIndexHasTag(const DbIndex* index, const char* tagName)
{
    return findTag(index, tagName) >= 0;
}

const char* dbIndexSelected(const DbIndex* index)
{
    return index && index->selected >= 0 ? index->tags[index->selected].first.c_str() : nullptr;
}

// --- relations: the minimal evaluator ------------------------------------------

namespace {

enum class Tok { Name, Text, Number, LParen, RParen, Plus, Minus, Comma, Compare, And, End, Bad };

struct Token {
    Tok kind = Tok::End;
    std::string text;
};

class Lexer {
  public:
    explicit Lexer(const char* s) : s_(s) {}

    Token next()
    {
        while (s_[pos_] == ' ')
            ++pos_;
        const char c = s_[pos_];
        Token t;
        if (c == 0)
            return t;
        if (c == '\'' || c == '"') {
            const char* close = std::strchr(s_ + pos_ + 1, c);
            if (close == nullptr)
                return bad();
            t.kind = Tok::Text;
            t.text.assign(s_ + pos_ + 1, close);
            pos_ = static_cast<size_t>(close - s_) + 1;
            return t;
        }
        if (isDigit(c)) {
            t.kind = Tok::Number;
            while (isDigit(s_[pos_]) || s_[pos_] == '.')
                t.text += s_[pos_++];
            return t;
        }
        if (isNameChar(c)) {
            t.kind = Tok::Name;
            while (isNameChar(s_[pos_]) || isDigit(s_[pos_]))
                t.text += s_[pos_++];
            return t;
        }
        if (c == '.') {
            if (strncasecmpAscii(s_ + pos_, ".AND.", 5) != 0)
                return bad();
            pos_ += 5;
            t.kind = Tok::And;
            return t;
        }
        ++pos_;
        switch (c) {
        case '(': t.kind = Tok::LParen; return t;
        case ')': t.kind = Tok::RParen; return t;
        case '+': t.kind = Tok::Plus; return t;
        case '-': t.kind = Tok::Minus; return t;
        case ',': t.kind = Tok::Comma; return t;
        case '=':
        case '#':
            t.kind = Tok::Compare;
            t.text = c == '#' ? "<>" : "=";
            return t;
        case '<':
        case '>':
            t.kind = Tok::Compare;
            t.text = c;
            if (s_[pos_] == '=' || (c == '<' && s_[pos_] == '>'))
                t.text += s_[pos_++];
            return t;
        default: return bad();
        }
    }

  private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isNameChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    static int strncasecmpAscii(const char* a, const char* b, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 32) : a[i];
            if (x != b[i])
                return 1;
        }
        return 0;
    }
    Token bad()
    {
        Token t;
        t.kind = Tok::Bad;
        return t;
    }
    const char* s_;
    size_t pos_ = 0;
};

bool isNumericField(const DbfField* f)
{
    return dbfFieldType(f) == 'N' || dbfFieldType(f) == 'F';
}

// A field, ALLTRIM(field), a text or a number; texts may carry a suffix.
struct Operand {
    DbfField* field = nullptr;
    bool trimmed = false;
    bool numeric = false;
    std::string text; // the literal, or the suffix after the field
    double number = 0;
};

struct Term {
    Operand left;
    std::string op;
    Operand right;
};

class Parser {
  public:
    Parser(DbfTable* table, const char* text) : table_(table), lex_(text) { advance(); }

    bool filter(std::vector<Term>* out)
    {
        for (;;) {
            Term t;
            if (!operand(&t.left) || tok_.kind != Tok::Compare)
                return false;
            t.op = tok_.text;
            advance();
            if (!operand(&t.right) || t.left.numeric != t.right.numeric)
                return false;
            out->push_back(std::move(t));
            if (tok_.kind == Tok::End)
                return true;
            if (tok_.kind != Tok::And)
                return false;
            advance();
        }
    }

    bool sortList(std::vector<DbfField*>* out)
    {
        for (;;) {
            if (tok_.kind != Tok::Name)
                return false;
            DbfField* f = field(tok_.text);
            if (f == nullptr)
                return false;
            out->push_back(f);
            advance();
            if (tok_.kind == Tok::End)
                return true;
            if (tok_.kind != Tok::Comma)
                return false;
            advance();
        }
    }

    // The expression is one field name.
    DbfField* singleField()
    {
        if (tok_.kind != Tok::Name)
            return nullptr;
        DbfField* f = field(tok_.text);
        advance();
        return tok_.kind == Tok::End ? f : nullptr;
    }

  private:
    void advance() { tok_ = lex_.next(); }

    DbfField* field(const std::string& name)
    {
        const int j = dbfFieldNumber(table_, name.c_str());
        return j > 0 ? dbfFieldJ(table_, j) : nullptr;
    }

    bool operand(Operand* o)
    {
        if (tok_.kind == Tok::Minus || tok_.kind == Tok::Number) {
            const bool negative = tok_.kind == Tok::Minus;
            if (negative)
                advance();
            if (tok_.kind != Tok::Number)
                return false;
            o->numeric = true;
            o->number = std::strtod(tok_.text.c_str(), nullptr) * (negative ? -1 : 1);
            advance();
            return true;
        }
        if (tok_.kind == Tok::Text) {
            o->text = tok_.text;
            advance();
        } else if (tok_.kind == Tok::Name) {
            const std::string name = tok_.text;
            advance();
            if (tok_.kind == Tok::LParen) {
                if (storedTagName(name.c_str()) != "ALLTRIM")
                    return false;
                advance();
                if (tok_.kind != Tok::Name)
                    return false;
                o->field = field(tok_.text);
                o->trimmed = true;
                advance();
                if (tok_.kind != Tok::RParen || o->field == nullptr || isNumericField(o->field))
                    return false;
                advance();
            } else {
                o->field = field(name);
                if (o->field == nullptr)
                    return false;
                o->numeric = isNumericField(o->field);
            }
        } else {
            return false;
        }
        while (tok_.kind == Tok::Plus) {
            advance();
            if (tok_.kind != Tok::Text || o->numeric)
                return false;
            o->text += tok_.text;
            advance();
        }
        return true;
    }

    DbfTable* table_;
    Lexer lex_;
    Token tok_;
};

std::string textOf(const Operand& o)
{
    if (o.field == nullptr)
        return o.text;
    std::string_view v = dbfFieldStr(o.field);
    if (o.trimmed)
        v = dbfTrimBlanks(v);
    return std::string(v) + o.text;
}

double numberOf(const Operand& o)
{
    return o.field ? dbfFieldDouble(o.field) : o.number;
}

// The comparison of dBASE with exact comparison off: the left text is taken
// to the length of the right one (padded with blanks when shorter).
int compareTexts(std::string left, const std::string& right)
{
    left.resize(right.size(), ' ');
    const int c = std::memcmp(left.data(), right.data(), right.size());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool holds(const Term& t)
{
    int c = 0;
    if (t.left.numeric) {
        const double a = numberOf(t.left);
        const double b = numberOf(t.right);
        c = a < b ? -1 : a > b ? 1 : 0;
    } else {
        c = compareTexts(textOf(t.left), textOf(t.right));
    }
    if (t.op == "=")
        return c == 0;
    if (t.op == "<>")
        return c != 0;
    if (t.op == "<")
        return c < 0;
    if (t.op == ">")
        return c > 0;
    if (t.op == "<=")
        return c <= 0;
    return c >= 0;
}

// The stored bytes of a key field without trailing blanks, or its number.
struct Key {
    std::string text;
    double number = 0;
    bool operator==(const Key&) const = default;
};

Key keyOf(DbfField* f)
{
    Key k;
    if (isNumericField(f))
        k.number = dbfFieldDouble(f);
    else
        k.text = std::string(dbfTrimBlanks(dbfFieldStr(f)));
    return k;
}

// A sort key: the number, or the stored bytes with their blanks.
Key sortKeyOf(DbfField* f)
{
    Key k;
    if (isNumericField(f))
        k.number = dbfFieldDouble(f);
    else
        k.text = std::string(dbfFieldStr(f));
    return k;
}

// Reports an expression the stand-in cannot evaluate (its texts are OEM).
bool refuse(DbfTable* table, const char* what, const char* expression)
{
    std::string text = expression;
    cpOemToAnsi(text.data(), text.size());
    dbfFail(dbfTableContext(table), DBF_ERR_ARGUMENT, dbfFileName(table), 0,
            std::string(what) + " nicht auswertbar: " + text);
    return false;
}

bool given(const char* expression)
{
    return expression != nullptr && expression[0] != 0;
}

} // namespace

struct DbRelation {
    DbfTable* table = nullptr;
    std::vector<Term> filter;
    std::vector<DbfField*> sort;
    DbfTable* slave = nullptr;
    DbfField* masterKey = nullptr;
    DbfField* slaveKey = nullptr;
    std::vector<int32_t> records;
    size_t pos = 0;
};

namespace {

bool compile(DbRelation* r, const char* filter, const char* sort)
{
    if (given(filter) && !Parser(r->table, filter).filter(&r->filter))
        return refuse(r->table, "Filter", filter);
    if (given(sort) && !Parser(r->table, sort).sortList(&r->sort))
        return refuse(r->table, "Sortierung", sort);
    return true;
}

// The records that pass the filter, in table order, then sorted.
void collect(DbRelation* r)
{
    r->records.clear();
    for (int rc = dbfTop(r->table); rc == DBF_OK; rc = dbfSkip(r->table, 1))
        if (std::all_of(r->filter.begin(), r->filter.end(), holds))
            r->records.push_back(dbfRecNo(r->table));
    if (r->sort.empty())
        return;
    struct Row {
        std::vector<Key> keys;
        int32_t recNo;
    };
    std::vector<Row> rows;
    for (int32_t recNo : r->records) {
        dbfGo(r->table, recNo);
        Row row{{}, recNo};
        for (DbfField* f : r->sort)
            row.keys.push_back(sortKeyOf(f));
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        for (size_t i = 0; i < a.keys.size(); ++i) {
            if (a.keys[i].number != b.keys[i].number)
                return a.keys[i].number < b.keys[i].number;
            const int c = a.keys[i].text.compare(b.keys[i].text);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    for (size_t i = 0; i < rows.size(); ++i)
        r->records[i] = rows[i].recNo;
}

void positionSlave(DbRelation* r)
{
    if (r->slave == nullptr)
        return;
    const Key wanted = keyOf(r->masterKey);
    for (int rc = dbfTop(r->slave); rc == DBF_OK; rc = dbfSkip(r->slave, 1))
        if (keyOf(r->slaveKey) == wanted)
            return;
}

int32_t current(DbRelation* r)
{
    while (r->pos < r->records.size()) {
        if (dbfGo(r->table, r->records[r->pos]) == DBF_OK) {
            positionSlave(r);
            return r->records[r->pos];
        }
        ++r->pos;
    }
    return 0;
}

} // namespace

DbRelation* dbRelationOpen(DbfTable* table, const char* filter, const char* sort)
{
    auto r = std::make_unique<DbRelation>();
    r->table = table;
    return compile(r.get(), filter, sort) ? r.release() : nullptr;
}

DbRelation* dbRelationOpenSlave(DbfTable* master, const char* filter, const char* sort,
                                DbfTable* slave, DbIndex* slaveIndex, const char* masterKey,
                                const char* slaveTag)
{
    const int tag = findTag(slaveIndex, slaveTag);
    if (tag < 0) {
        refuse(slave, "Index", slaveTag ? slaveTag : "");
        return nullptr;
    }
    auto r = std::make_unique<DbRelation>();
    r->table = master;
    r->slave = slave;
    r->masterKey = Parser(master, masterKey ? masterKey : "").singleField();
    r->slaveKey = Parser(slave, slaveIndex->tags[tag].second.c_str()).singleField();
    if (r->masterKey == nullptr || r->slaveKey == nullptr ||
        isNumericField(r->masterKey) != isNumericField(r->slaveKey)) {
        refuse(master, "Verknüpfung", masterKey ? masterKey : "");
        return nullptr;
    }
    return compile(r.get(), filter, sort) ? r.release() : nullptr;
}

int32_t dbRelationTop(DbRelation* relation)
{
    collect(relation);
    relation->pos = 0;
    return current(relation);
}

int32_t dbRelationSkip(DbRelation* relation)
{
    if (relation->pos >= relation->records.size())
        return 0;
    ++relation->pos;
    return current(relation);
}

void dbRelationFree(DbRelation* relation)
{
    delete relation;
}

bool dbRelationUses(const DbRelation* relation, const DbfTable* table)
{
    return relation != nullptr && (relation->table == table || relation->slave == table);
}
