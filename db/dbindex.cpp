// Index tags and queries of the meet tables over the DBF engine (see
// db/dbindex.h): a DbIndex is one open of a table's production index for
// one table handle, a DbRelation an engine relation with the handles it
// moves.
#include "db/dbindex.h"

#include "db/dbf/dbfint.h"

#include <memory>
#include <string>
#include <vector>

struct DbIndex {
    DbfTable* table = nullptr;
    DbfIndex* index = nullptr;
};

struct DbRelation {
    DbfRelation* relation = nullptr;
    DbfTable* table = nullptr;
    DbfTable* slave = nullptr;
};

namespace {

std::string indexFile(const char* path)
{
    return std::string(path) + ".mdx";
}

bool sameTagName(const char* stored, const char* wanted)
{
    size_t i = 0;
    for (; i < 10 && wanted[i] != 0; ++i) {
        const char c = wanted[i] >= 'a' && wanted[i] <= 'z' ? wanted[i] - 32 : wanted[i];
        if (stored[i] != c)
            return false;
    }
    return stored[i] == 0;
}

// The tag of that name in the index, or null (nothing reported).
DbfTag* findTag(const DbIndex* index, const char* name)
{
    if (index == nullptr || name == nullptr)
        return nullptr;
    for (DbfTag* tag : dbfIndexTags(index->index))
        if (sameTagName(dbfTagName(tag), name))
            return tag;
    return nullptr;
}

DbIndex* wrap(DbfTable* table, DbfIndex* index)
{
    if (index == nullptr)
        return nullptr;
    auto wrapper = std::make_unique<DbIndex>();
    wrapper->table = table;
    wrapper->index = index;
    return wrapper.release();
}

// Leaves record order on the handle when one of the index's tags is its order.
void deselect(DbIndex* index)
{
    DbfTag* selected = dbfTagSelected(index->table);
    for (DbfTag* tag : dbfIndexTags(index->index))
        if (tag == selected)
            dbfTagSelect(index->table, nullptr);
}

bool given(const char* expression)
{
    return expression != nullptr && expression[0] != 0;
}

// Sets filter and sort; frees the relation and gives null when the engine
// refuses either (it reports the refusal).
DbRelation* finish(std::unique_ptr<DbRelation> r, const char* filter, const char* sort)
{
    if ((given(filter) && dbfRelationQuerySet(r->relation, filter) < 0) ||
        (given(sort) && dbfRelationSortSet(r->relation, sort) < 0)) {
        dbfRelationFree(r->relation);
        return nullptr;
    }
    return r.release();
}

// The master's record number on a row, 0 at the end.
int32_t rowRecord(DbRelation* relation, int result)
{
    return result == DBF_OK ? dbfRecNo(relation->table) : 0;
}

} // namespace

DbIndex* dbIndexOpen(DbfTable* table, const char* path)
{
    return wrap(table, dbfIndexOpen(table, indexFile(path).c_str()));
}

DbIndex* dbIndexCreate(DbfTable* table, const char* path, std::span<const DbTagDef> tags)
{
    std::vector<DbfTagDef> defs;
    for (const DbTagDef& tag : tags)
        defs.push_back({tag.name, tag.expression, ""});
    return wrap(table, dbfIndexCreate(table, indexFile(path).c_str(), defs));
}

void dbIndexClose(DbIndex* index)
{
    if (index == nullptr)
        return;
    deselect(index);
    // An index file left unfinished is built again at the next open.
    (void)dbfIndexClose(index->index);
    delete index;
}

void dbIndexRemove(DbIndex* index)
{
    if (index == nullptr)
        return;
    DbfContext* ctx = dbfTableContext(index->table);
    const std::string file = dbfIndexFileName(index->index);
    dbIndexClose(index);
    ctx->vfs->remove(file.c_str());
}

int dbIndexSelect(DbIndex* index, const char* tagName)
{
    if (index == nullptr)
        return 0;
    if (tagName == nullptr) {
        deselect(index);
        return 1;
    }
    DbfTag* tag = findTag(index, tagName);
    return tag != nullptr && dbfTagSelect(index->table, tag) == DBF_OK ? 1 : 0;
}

bool dbIndexHasTag(const DbIndex* index, const char* tagName)
{
    return findTag(index, tagName) != nullptr;
}

const char* dbIndexSelected(const DbIndex* index)
{
    if (index == nullptr)
        return nullptr;
    const DbfTag* selected = dbfTagSelected(index->table);
    return selected != nullptr && dbfTagIndex(selected) == index->index ? dbfTagName(selected)
                                                                        : nullptr;
}

DbRelation* dbRelationOpen(DbfTable* table, const char* filter, const char* sort)
{
    auto r = std::make_unique<DbRelation>();
    r->table = table;
    r->relation = dbfRelationInit(table);
    return finish(std::move(r), filter, sort);
}

DbRelation* dbRelationOpenSlave(DbfTable* master, const char* filter, const char* sort,
                                DbfTable* slave, DbIndex* slaveIndex, const char* masterKey,
                                const char* slaveTag)
{
    DbfTag* tag = findTag(slaveIndex, slaveTag);
    if (tag == nullptr) {
        dbfFail(dbfTableContext(slave), DBF_ERR_TAG, dbfFileName(slave), 0,
                std::string("Tag ") + (slaveTag ? slaveTag : "") + " gibt es nicht");
        return nullptr;
    }
    auto r = std::make_unique<DbRelation>();
    r->table = master;
    r->slave = slave;
    r->relation = dbfRelationInit(master);
    DbfRelation* s = dbfRelationCreateSlave(r->relation, slave, masterKey, tag);
    if (s == nullptr) {
        dbfRelationFree(r->relation);
        return nullptr;
    }
    dbfRelationType(s, DBF_RELATE_SCAN);
    return finish(std::move(r), filter, sort);
}

int32_t dbRelationTop(DbRelation* relation)
{
    return rowRecord(relation, dbfRelationTop(relation->relation));
}

int32_t dbRelationSkip(DbRelation* relation)
{
    return rowRecord(relation, dbfRelationSkip(relation->relation, 1));
}

void dbRelationFree(DbRelation* relation)
{
    if (relation == nullptr)
        return;
    dbfRelationFree(relation->relation);
    delete relation;
}

bool dbRelationUses(const DbRelation* relation, const DbfTable* table)
{
    return relation != nullptr && (relation->table == table || relation->slave == table);
}
