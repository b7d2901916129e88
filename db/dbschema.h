// Layouts of the meet tables: for every table code the fields of its data
// file in order (name, type, length, decimals) and the index tags of its
// production index, and dbCreateTableFiles, which creates a table's files
// from them. The layouts are file formats shared with every earlier and later
// meet folder; fields are addressed by their 1-based position everywhere.
//
// Field names longer than 10 characters are stored cut to 10, as the dBASE
// header requires (so the four VGroupResI fields of wkvgroup share one stored
// name); code reaches such fields by number.
#pragma once

#include "db/dbindex.h"
#include "db/dbtable.h"

#include <span>

// One field of a layout: type C (text, OEM), N (number), D (date YYYYMMDD)
// or M (memo).
struct DbFieldDef {
    const char* name;
    char type;
    int len;
    int dec;
};

// When a code's tags are created, by the tag argument of dbCreateTableFiles.
enum class DbTagRule {
    None,     // the code has no tags
    From1,    // tag argument 1 or more
    Exactly2, // tag argument exactly 2
    From2,    // tag argument 2 or more
};

struct TableLayout {
    int code;
    std::span<const DbFieldDef> fields;
    std::span<const DbTagDef> tags;
    DbTagRule tagRule;
};

// Whether a field name as stored equals name: without regard to case, on
// the first 10 characters (the stored length).
bool dbFieldNameEquals(const char* stored, const char* name);

// The layout of a code; null for a code without one.
const TableLayout* dbTableLayout(int code);
// The 39 layouts in code order.
std::span<const TableLayout> dbTableLayouts();
// Whether a tag argument creates the code's tags.
bool dbTagsApply(const TableLayout& layout, int tagArgument);

// Creates a table's files at path (without extension) in ctx. openMode is
// not used. Tag argument 0 or less: the data file (and the memo file when
// the layout has memo fields), replacing files of the same name as the
// context's safety setting allows; *data receives the new table (null when
// the engine failed, which it reports) and *index null. Tag argument 1 or
// more: when the code's tag rule allows it, the production index with all
// of the code's tags on the table in *data goes to *index; otherwise
// nothing is stored. Returns 0, or -3 for a code without a layout (nothing
// is created).
int dbCreateTableFiles(int code, int openMode, int tagArgument, const char* path, DbfContext* ctx,
                       DbfTable** data, DbIndex** index);
