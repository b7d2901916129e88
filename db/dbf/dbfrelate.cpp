// Queries and relations of the DBF engine (contract in dbf.h). At top the
// composite rows are found at once: the master's records in its order (only
// those in a tag's span when the filter bounds a tagged field), each
// expanded depth first through the slaves' tags, filtered as soon as the
// tables the filter reads are filled, then sorted by their sort keys. The
// walk afterwards only moves the handles to the stored record numbers.
#include "db/dbf/dbfindex.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// More composite rows than this are refused (a relation that multiplies).
constexpr size_t kMaxRows = 10000000;

} // namespace

struct DbfRelation {
    DbfRelation* root = nullptr;
    DbfRelation* parent = nullptr;
    DbfTable* table = nullptr;
    DbfTag* tag = nullptr;
    DbfProgram master; // over the parent's fields
    int type = DBF_RELATE_SCAN;
    std::vector<std::unique_ptr<DbfRelation>> slaves;

    // The root only. sortTag: the sort names a tag of the master.
    std::string filterText, sortText;
    bool sortTag = false;
    bool ready = false;
    size_t width = 0;          // tables per composite row
    std::vector<int32_t> rows; // width record numbers per row; 0: blank
    std::vector<DbfTable*> tables;
    std::vector<uint32_t> rewrites;
    int64_t pos = -1;
};

namespace {

void preorder(DbfRelation* node, std::vector<DbfRelation*>* out)
{
    out->push_back(node);
    for (const auto& s : node->slaves)
        preorder(s.get(), out);
}

std::vector<const DbfLayout*> scopeOf(const std::vector<DbfRelation*>& nodes)
{
    std::vector<const DbfLayout*> scope;
    for (const DbfRelation* n : nodes)
        scope.push_back(&n->table->set->layout);
    return scope;
}

int exprFailure(DbfRelation* root, const std::string& error)
{
    return dbfFail(root->table->ctx, DBF_ERR_EXPR, root->table->set->path, 0, error);
}

// Compiles the filter (need a logical value) or sort (a list of texts and
// numbers) of root; empty text when sound, else what is wrong.
std::string compileQuery(const std::vector<DbfRelation*>& nodes, const std::string& text, bool sort,
                         DbfProgram* out)
{
    std::string error;
    if (!out->compile(scopeOf(nodes), text, sort, &error))
        return error;
    if (!sort && out->type() != DbfType::Logical)
        return "Filter \"" + text + "\" ist keine Bedingung";
    if (sort) {
        for (int t = 0; t < out->terms(); ++t)
            if (out->type(t) == DbfType::Logical)
                return "Sortierung \"" + text + "\" nach einem Wahrheitswert";
        if (out->keyLength() > kDbfMaxTextLen)
            return "Sortierung \"" + text + "\" zu lang";
    }
    return std::string();
}

// An interval [lo, hi) of a tag's entries, by index.
struct EntrySpan {
    size_t lo = 0;
    size_t hi = 0;
    size_t size() const { return hi > lo ? hi - lo : 0; }
};

// How the key of a tag (ascending, without filter, not unique) answers
// bounds of one field: the key is that field (whole), or it begins with the
// field or an image of its value (DbfProgram::leading).
struct KeyUse {
    bool whole = false;
    DbfProgram::Lead lead;
};

bool keyUseOf(const DbfTag& tag, KeyUse* out)
{
    if (tag.descending || tag.unique || tag.cond.terms() > 0)
        return false;
    if (tag.key.isField(&out->lead.offset, &out->lead.len)) {
        out->whole = true;
        out->lead.type = tag.type;
        return true;
    }
    return tag.key.leading(&out->lead);
}

// The key bytes that a Number lead of tag's key gives for the records whose
// field compares equal to value: those of a record blank but for the
// field, which holds value. False when the field cannot hold it (the tag
// is then not used for it).
bool leadImage(DbfTag& tag, const DbfProgram::Lead& lead, double value, std::string* out)
{
    char text[64];
    std::to_chars_result r{};
    if (!lead.decimals && value == std::trunc(value) && std::fabs(value) < 1e15)
        r = std::to_chars(text, text + sizeof text, static_cast<int64_t>(value));
    else
        r = std::to_chars(text, text + sizeof text, value);
    const size_t n = static_cast<size_t>(r.ptr - text);
    const size_t len = static_cast<size_t>(lead.len);
    if (r.ec != std::errc() || n > len)
        return false;
    std::vector<char> record(static_cast<size_t>(tag.set->layout.recordLen), ' ');
    char* field = record.data() + lead.offset;
    std::memcpy(field + len - n, text, n);
    if (dbfFieldNumberOf(field, lead.len, lead.decimals).value() != value)
        return false;
    std::vector<char> key(static_cast<size_t>(tag.keyLen));
    const DbfRow row{record.data(), 1};
    tag.key.key(&row, key.data());
    out->assign(key.data(), static_cast<size_t>(lead.width));
    return true;
}

// The entries of a tag whose records can meet bound: all that do, and for
// a key that is a number field also those whose key equals the bound's
// (keys are doubles: numbers that differ beyond a double's precision share
// a key). False when the key cannot answer the bound: a text longer than
// the field that leads the key, or other than an equality on a field whose
// image leads it.
bool spanOf(DbfTagEntries& entries, DbfTag& tag, const KeyUse& use, const DbfProgram::Bound& bound,
            EntrySpan* out)
{
    char number[kDbfNumberKeyLen];
    std::string image;
    const bool isNumber = bound.type == DbfType::Number;
    std::string_view search = bound.text;
    if (use.whole) {
        if (bound.type != tag.type)
            return false;
        if (isNumber) {
            dbfNumberKey(bound.number, number);
            search = std::string_view(number, sizeof number);
        }
    } else if (use.lead.type == DbfType::Char) {
        if (isNumber || bound.text.size() > static_cast<size_t>(use.lead.len))
            return false;
    } else {
        if (!isNumber || (bound.cmp != DbfCmp::Eq && bound.cmp != DbfCmp::Exact))
            return false;
        if (!leadImage(tag, use.lead, bound.number, &image))
            return false;
        search = image;
    }
    const bool numberKey = use.whole && isNumber;
    const size_t lo = entries.lowerBound(search.data(), search.size());
    const size_t hi = entries.upperBound(search.data(), search.size());
    switch (bound.cmp) {
    case DbfCmp::Eq:
    case DbfCmp::Exact: *out = {lo, hi}; return true;
    case DbfCmp::Lt: *out = {0, numberKey ? hi : lo}; return true;
    case DbfCmp::Le: *out = {0, hi}; return true;
    case DbfCmp::Gt: *out = {numberKey ? lo : hi, entries.count()}; return true;
    case DbfCmp::Ge: *out = {lo, entries.count()}; return true;
    case DbfCmp::Ne: break;
    }
    *out = {0, entries.count()};
    return true;
}

EntrySpan intersect(EntrySpan a, EntrySpan b)
{
    return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

// One plan of candidatesByTag; *failed when kept keys that answered failed
// a check (they are dropped, and the plan is to be made again).
bool planByTag(DbfFileSet* set, const std::vector<std::vector<DbfProgram::Bound>>& terms,
               std::vector<int32_t>* out, bool* failed)
{
    std::unique_ptr<DbfTagEntries> best;
    std::vector<EntrySpan> bestSpans;
    size_t bestCost = static_cast<size_t>(set->layout.count) / 2;
    for (const auto& index : set->indexes) {
        for (const auto& tag : index->tags) {
            KeyUse use;
            if (!keyUseOf(*tag, &use))
                continue;
            const auto onField = [&](const std::vector<DbfProgram::Bound>& term) {
                return term[0].offset == use.lead.offset && term[0].len == use.lead.len;
            };
            if (std::none_of(terms.begin(), terms.end(), onField))
                continue;
            auto entries = std::make_unique<DbfTagEntries>(*tag);
            if (entries->open() < 0)
                continue;
            EntrySpan base{0, entries->count()};
            bool bounded = false;
            std::vector<const std::vector<DbfProgram::Bound>*> alternatives;
            for (const auto& term : terms) {
                EntrySpan span;
                if (!onField(term))
                    continue;
                if (term.size() > 1) {
                    alternatives.push_back(&term);
                } else if (spanOf(*entries, *tag, use, term[0], &span)) {
                    base = intersect(base, span);
                    bounded = true;
                }
            }
            std::vector<EntrySpan> spans{base};
            size_t cost = base.size();
            for (const auto* term : alternatives) {
                std::vector<EntrySpan> parts;
                size_t c = 0;
                EntrySpan span;
                for (const DbfProgram::Bound& b : *term) {
                    if (!spanOf(*entries, *tag, use, b, &span))
                        break;
                    parts.push_back(intersect(base, span));
                    c += parts.back().size();
                }
                if (parts.size() != term->size())
                    continue;
                bounded = true;
                if (c < cost) {
                    spans = std::move(parts);
                    cost = c;
                }
            }
            if (entries->failed()) {
                *failed = true;
                return false;
            }
            if (bounded && (cost < bestCost || (best == nullptr && cost == 0))) {
                best = std::move(entries);
                bestSpans = std::move(spans);
                bestCost = cost;
            }
        }
    }
    if (best == nullptr)
        return false;
    out->clear();
    out->reserve(bestCost);
    for (const EntrySpan& span : bestSpans)
        best->records(span.lo, span.hi, out);
    if (best->failed()) {
        *failed = true;
        return false;
    }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return true;
}

// The records of the master that can pass the filter, found through a tag
// of the master as a query planner would: a tag whose key is a field that
// the filter bounds (field = constant, <, <=, >, >=, or alternatives of
// such joined by .OR., in its .AND. chain), or begins with such a field or
// with an image of it that an equality bounds. Bounds of one term on a
// field meet in one span; a term of alternatives gives one span each. The
// tag whose spans hold the fewest entries is taken, when they are fewer
// than half the records (a walk in record order costs less beyond). A tag
// still to be taken from the keys its index file keeps answers from their
// pages. The filter itself is still evaluated on every record found. True
// with *out set (in record order, each once); false when no tag pays.
bool candidatesByTag(DbfFileSet* set, const DbfProgram& filter, std::vector<int32_t>* out)
{
    const auto terms = filter.bounds();
    if (terms.empty())
        return false;
    // Each failure drops the kept keys of one index: the plan is made again
    // from the tags built.
    for (;;) {
        bool failed = false;
        const bool found = planByTag(set, terms, out, &failed);
        if (!failed)
            return found;
    }
}

// Finds the composite rows of one top.
class Builder {
  public:
    explicit Builder(DbfRelation* root) : root_(root) {}

    int run()
    {
        preorder(root_, &nodes_);
        const size_t n = nodes_.size();
        for (DbfRelation* node : nodes_) {
            int r = dbfCheckUsable(node->table);
            if (r == DBF_OK)
                r = dbfFlushRecord(node->table);
            if (r == DBF_OK && node->tag != nullptr)
                r = node->tag->fresh();
            if (r < 0)
                return r;
        }
        if (!root_->filterText.empty()) {
            const std::string error = compileQuery(nodes_, root_->filterText, false, &filter_);
            if (!error.empty())
                return exprFailure(root_, error);
            filterLevel_ = std::max(1, filter_.maxTable() + 1);
        }
        DbfTable* master = root_->table;
        DbfOrder* order = master->order;
        if (root_->sortTag) {
            DbfTag* tag = dbfFindTag(master->set, root_->sortText);
            if (tag == nullptr)
                return dbfFail(master->ctx, DBF_ERR_TAG, master->set->path, 0,
                               "Sortierung nach Tag " + root_->sortText +
                                   ", der nicht mehr geöffnet ist");
            const int r = tag->fresh();
            if (r < 0)
                return r;
            order = tag;
        } else if (!root_->sortText.empty()) {
            const std::string error = compileQuery(nodes_, root_->sortText, true, &sort_);
            if (!error.empty())
                return exprFailure(root_, error);
            keyLen_ = static_cast<size_t>(sort_.keyLength());
        }
        buffers_.resize(n);
        blanks_.resize(n);
        rowView_.resize(n);
        recs_.assign(n, 0);
        parents_.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const size_t width = static_cast<size_t>(nodes_[i]->table->set->layout.recordLen);
            buffers_[i].assign(width, ' ');
            blanks_[i].assign(width, ' ');
            for (size_t p = 0; p < i; ++p)
                if (nodes_[p] == nodes_[i]->parent)
                    parents_[i] = p;
        }
        for (const auto& b : buffers_)
            scratch_.resize(std::max(scratch_.size(), b.size()));

        const int32_t count = master->set->layout.count;
        std::vector<int32_t> candidates;
        if (filter_.terms() > 0 && candidatesByTag(master->set, filter_, &candidates)) {
            if (order == nullptr) {
                for (size_t k = 0; k < candidates.size() && failure_ == DBF_OK; ++k)
                    visit(candidates[k]);
            } else {
                std::vector<uint8_t> marked(static_cast<size_t>(count) + 1, 0);
                for (const int32_t r : candidates)
                    if (r <= count)
                        marked[static_cast<size_t>(r)] = 1;
                int32_t steps = 0;
                for (int32_t r = order->dbfOrderFirst(master);
                     r > 0 && r <= count && steps <= count && failure_ == DBF_OK;
                     r = order->dbfOrderNext(master, r), ++steps)
                    if (marked[static_cast<size_t>(r)])
                        visit(r);
            }
        } else if (order == nullptr) {
            for (int32_t r = 1; r <= count && failure_ == DBF_OK; ++r)
                visit(r);
        } else {
            int32_t steps = 0;
            for (int32_t r = order->dbfOrderFirst(master);
                 r > 0 && r <= count && steps <= count && failure_ == DBF_OK;
                 r = order->dbfOrderNext(master, r), ++steps)
                visit(r);
        }
        if (failure_ < 0)
            return failure_;
        if (keyLen_ > 0)
            sortRows();
        root_->tables.clear();
        root_->rewrites.clear();
        for (DbfRelation* node : nodes_) {
            root_->tables.push_back(node->table);
            root_->rewrites.push_back(node->table->set->rewrites);
        }
        root_->width = n;
        root_->rows = std::move(rows_);
        root_->ready = true;
        root_->pos = -1;
        return DBF_OK;
    }

  private:
    // Loads record recNo of node i into its buffer.
    bool load(size_t i, int32_t recNo)
    {
        DbfFileSet* set = nodes_[i]->table->set;
        const char* bytes = dbfRecordView(set, recNo, scratch_.data());
        if (bytes == nullptr) {
            failure_ = dbfLastError(set->ctx).code;
            return false;
        }
        std::memcpy(buffers_[i].data(), bytes, buffers_[i].size());
        recs_[i] = recNo;
        rowView_[i] = DbfRow{buffers_[i].data(), recNo};
        return true;
    }

    void blank(size_t i)
    {
        recs_[i] = 0;
        rowView_[i] = DbfRow{blanks_[i].data(), nodes_[i]->table->set->layout.count + 1};
    }

    void visit(int32_t recNo)
    {
        if (load(0, recNo))
            expand(1);
    }

    void expand(size_t i)
    {
        if (failure_ < 0)
            return;
        if (filter_.terms() > 0 && i == static_cast<size_t>(filterLevel_) &&
            !filter_.isTrue(rowView_.data()))
            return;
        if (i == nodes_.size()) {
            emit();
            return;
        }
        DbfRelation* node = nodes_[i];
        const size_t p = parents_[i];
        if (recs_[p] == 0) {
            blank(i);
            expand(i + 1);
            return;
        }
        DbfTag* tag = node->tag;
        char number[kDbfNumberKeyLen];
        std::string_view search;
        if (tag->type == DbfType::Number) {
            dbfNumberKey(node->master.number(&rowView_[p]).value(), number);
            search = std::string_view(number, sizeof number);
        } else {
            search = node->master.text(&rowView_[p]);
        }
        bool any = false;
        for (DbfTag::Place at = tag->lowerBound(search.data(), search.size());
             tag->matches(at, search.data(), search.size()); at = tag->step(at)) {
            any = true;
            if (!load(i, tag->at(at)))
                return;
            expand(i + 1);
            if (failure_ < 0 || node->type == DBF_RELATE_EXACT)
                break;
        }
        if (!any) {
            blank(i);
            expand(i + 1);
        }
    }

    void emit()
    {
        if (rows_.size() / nodes_.size() >= kMaxRows) {
            if (failure_ == DBF_OK)
                failure_ = dbfFail(root_->table->ctx, DBF_ERR_ARGUMENT, root_->table->set->path, 0,
                                   "Abfrage mit mehr als " + std::to_string(kMaxRows) + " Zeilen");
            return;
        }
        rows_.insert(rows_.end(), recs_.begin(), recs_.end());
        if (keyLen_ > 0) {
            const size_t at = keys_.size();
            keys_.resize(at + keyLen_);
            sort_.key(rowView_.data(), keys_.data() + at);
        }
    }

    void sortRows()
    {
        const size_t n = nodes_.size();
        const size_t count = rows_.size() / n;
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::memcmp(keys_.data() + a * keyLen_, keys_.data() + b * keyLen_, keyLen_) < 0;
        });
        std::vector<int32_t> sorted(rows_.size());
        for (size_t k = 0; k < count; ++k)
            std::copy_n(rows_.begin() + static_cast<ptrdiff_t>(order[k] * n), n,
                        sorted.begin() + static_cast<ptrdiff_t>(k * n));
        rows_ = std::move(sorted);
    }

    DbfRelation* root_;
    std::vector<DbfRelation*> nodes_;
    std::vector<size_t> parents_;
    std::vector<std::vector<char>> buffers_, blanks_;
    std::vector<char> scratch_;
    std::vector<DbfRow> rowView_;
    std::vector<int32_t> recs_;
    DbfProgram filter_, sort_;
    int filterLevel_ = 1;
    size_t keyLen_ = 0;
    std::vector<int32_t> rows_;
    std::vector<char> keys_;
    int failure_ = DBF_OK;
};

// Whether a sort text has the form of a tag name (letters, digits, "_"; an
// expression such as "PerName+PerVorname" never has).
bool isTagName(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

DbfRelation* rootOf(DbfRelation* relation)
{
    return relation->root != nullptr ? relation->root : relation;
}

int64_t rowCount(const DbfRelation* root)
{
    return root->width == 0 ? 0 : static_cast<int64_t>(root->rows.size() / root->width);
}

// Moves a handle to its end, writing its change first.
int toEnd(DbfTable* table)
{
    int r = dbfCheckUsable(table);
    if (r == DBF_OK)
        r = dbfFlushRecord(table);
    if (r == DBF_OK)
        dbfSetEof(table);
    return r;
}

int checkUnchanged(DbfRelation* root)
{
    for (size_t i = 0; i < root->tables.size(); ++i) {
        if (root->tables[i]->set->rewrites != root->rewrites[i])
            return dbfFail(root->table->ctx, DBF_ERR_ARGUMENT, root->tables[i]->set->path, 0,
                           "Tabelle wurde seit dem Beginn der Abfrage gepackt");
    }
    return DBF_OK;
}

// Moves every table to row k of the rows, or to its end past them.
int position(DbfRelation* root, int64_t k)
{
    root->pos = k;
    int result = DBF_OK;
    const bool end = k >= rowCount(root);
    for (size_t i = 0; i < root->tables.size(); ++i) {
        DbfTable* t = root->tables[i];
        const int32_t rec = end ? 0 : root->rows[static_cast<size_t>(k) * root->width + i];
        const int r = rec > 0 && rec <= t->set->layout.count ? dbfGo(t, rec) : toEnd(t);
        if (r < 0 && result == DBF_OK)
            result = r;
    }
    return result < 0 ? result : end ? DBF_EOF : DBF_OK;
}

} // namespace

DbfRelation* dbfRelationInit(DbfTable* master)
{
    if (master == nullptr)
        return nullptr;
    auto* relation = new DbfRelation;
    relation->table = master;
    return relation;
}

DbfRelation* dbfRelationCreateSlave(DbfRelation* parent, DbfTable* slave, const char* masterExpr,
                                    DbfTag* slaveTag)
{
    if (parent == nullptr || slave == nullptr)
        return nullptr;
    DbfContext* ctx = slave->ctx;
    if (slaveTag == nullptr || slaveTag->set != slave->set) {
        dbfFail(ctx, DBF_ERR_TAG, slave->set->path, 0, "Verknüpfung ohne Tag der Tabelle");
        return nullptr;
    }
    auto node = std::make_unique<DbfRelation>();
    node->root = rootOf(parent);
    node->parent = parent;
    node->table = slave;
    node->tag = slaveTag;
    const std::string text = masterExpr ? masterExpr : "";
    std::string error;
    if (!node->master.compile({&parent->table->set->layout}, text, false, &error)) {
        dbfFail(ctx, DBF_ERR_EXPR, parent->table->set->path, 0, error);
        return nullptr;
    }
    if (node->master.type() != slaveTag->type) {
        dbfFail(ctx, DBF_ERR_EXPR, parent->table->set->path, 0,
                "Ausdruck \"" + text + "\" passt nicht zu Tag " + slaveTag->name + " (" +
                    (slaveTag->type == DbfType::Number ? "Zahlen" : "Texte") + ")");
        return nullptr;
    }
    DbfRelation* raw = node.get();
    parent->slaves.push_back(std::move(node));
    raw->root->ready = false;
    return raw;
}

int dbfRelationType(DbfRelation* relation, int type)
{
    if (type != DBF_RELATE_EXACT && type != DBF_RELATE_SCAN)
        return dbfFail(relation->table->ctx, DBF_ERR_ARGUMENT, relation->table->set->path, 0,
                       "Verknüpfungsart " + std::to_string(type) + " unbekannt");
    relation->type = type;
    rootOf(relation)->ready = false;
    return DBF_OK;
}

static int setQueryText(DbfRelation* relation, const char* text, bool sort)
{
    DbfRelation* root = rootOf(relation);
    const std::string t = text ? text : "";
    const bool tag = sort && isTagName(t) && dbfFindTag(root->table->set, t) != nullptr;
    if (!t.empty() && !tag) {
        std::vector<DbfRelation*> nodes;
        preorder(root, &nodes);
        DbfProgram program;
        const std::string error = compileQuery(nodes, t, sort, &program);
        if (!error.empty())
            return exprFailure(root, error);
    }
    (sort ? root->sortText : root->filterText) = t;
    if (sort)
        root->sortTag = tag;
    root->ready = false;
    return DBF_OK;
}

int dbfRelationQuerySet(DbfRelation* relation, const char* filter)
{
    return setQueryText(relation, filter, false);
}

int dbfRelationSortSet(DbfRelation* relation, const char* sort)
{
    return setQueryText(relation, sort, true);
}

int dbfRelationTop(DbfRelation* relation)
{
    DbfRelation* root = rootOf(relation);
    const int r = Builder(root).run();
    return r < 0 ? r : position(root, 0);
}

int dbfRelationBottom(DbfRelation* relation)
{
    DbfRelation* root = rootOf(relation);
    const int r = Builder(root).run();
    return r < 0 ? r : position(root, std::max<int64_t>(0, rowCount(root) - 1));
}

int dbfRelationSkip(DbfRelation* relation, int32_t n)
{
    DbfRelation* root = rootOf(relation);
    int r = root->ready ? checkUnchanged(root) : Builder(root).run();
    if (r < 0)
        return r;
    const int64_t count = rowCount(root);
    const int64_t target = root->pos + n;
    if (target >= count || count == 0)
        return position(root, count);
    if (target >= 0)
        return position(root, target);
    r = position(root, 0);
    root->table->bof = true;
    return r < 0 ? r : DBF_BOF;
}

int32_t dbfRelationCount(DbfRelation* relation)
{
    DbfRelation* root = rootOf(relation);
    if (!root->ready) {
        const int r = Builder(root).run();
        if (r < 0)
            return r;
    }
    return static_cast<int32_t>(rowCount(root));
}

void dbfRelationFree(DbfRelation* relation)
{
    if (relation != nullptr)
        delete rootOf(relation);
}
