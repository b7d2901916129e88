// Index tags and queries of the meet tables: the few operations the table
// layer (db/dbtable.h, db/dbfield.h) needs of the DBF engine's index and
// query layer, and nothing else. The table layer calls only these; they are
// thin calls into the engine (db/dbf/dbf.h: dbfIndex*, dbfTag*,
// dbfRelation*), where the index files, the tags kept current on every
// write and the dBASE expressions live. Code that needs more of a relation
// (several slaves, backward skips) takes a slot's data handle and calls the
// engine directly.
//
// Tag names compare without regard to case on their first 10 characters, as
// the index file stores them.
#pragma once

#include "db/dbf/dbf.h"

#include <cstdint>
#include <span>

// One index tag: its name and dBASE key expression.
struct DbTagDef {
    const char* name;
    const char* expression;
};

struct DbIndex;    // the production index opened for one table handle
struct DbRelation; // a filtered and sorted view of a table, perhaps with a slave

// --- production indexes ---------------------------------------------------
// path names the table without extension; the index file is path + ".mdx".
// Opens the production index of table: the index, or null when there is none
// (the context's last error is then DBF_ERR_MISSING) or it cannot be used
// (another last error; an index is derived data and may be built anew).
DbIndex* dbIndexOpen(DbfTable* table, const char* path);
// Creates the production index of table with these tags, replacing an index
// file of the same name; null when it cannot be written (reported).
DbIndex* dbIndexCreate(DbfTable* table, const char* path, std::span<const DbTagDef> tags);
// Closes the index; the table goes back to physical order. Null is ignored.
void dbIndexClose(DbIndex* index);
// Closes the index and deletes its file.
void dbIndexRemove(DbIndex* index);
// Makes the tag of that name the table's order: 1; 0 when the index has no
// such tag (the order is unchanged). A null name selects record order.
int dbIndexSelect(DbIndex* index, const char* tagName);
// Whether the index has a tag of that name.
bool dbIndexHasTag(const DbIndex* index, const char* tagName);
// The name of the selected tag as stored (upper case), null in record order.
const char* dbIndexSelected(const DbIndex* index);

// --- relations -------------------------------------------------------------
// A relation over table with a filter and a sort expression (null or empty:
// none). Null when an expression is refused; the refusal is reported.
DbRelation* dbRelationOpen(DbfTable* table, const char* filter, const char* sort);
// As dbRelationOpen over master, with slave related through the value of
// the expression masterKey looked up in the slave tag slaveTag of
// slaveIndex (a scan: every related slave record gives one row, with the
// master on its record). A master record without a related one positions
// the slave on a blank record past the end. Null when the tag is unknown or
// an expression is refused (reported).
DbRelation* dbRelationOpenSlave(DbfTable* master, const char* filter, const char* sort,
                                DbfTable* slave, DbIndex* slaveIndex, const char* masterKey,
                                const char* slaveTag);
// Moves to the first record of the relation: its record number, with the
// table on it; 0 when the relation is empty.
int32_t dbRelationTop(DbRelation* relation);
// Moves to the next record: its record number, 0 at the end.
int32_t dbRelationSkip(DbRelation* relation);
// Frees the relation. Null is ignored.
void dbRelationFree(DbRelation* relation);
// Whether the relation reads table (as its master or its slave).
bool dbRelationUses(const DbRelation* relation, const DbfTable* table);
