// The dBASE expressions of the DBF engine, inside the engine: a compiler
// from expression text to a small tree and its evaluator, for index tags,
// query filters, sort expressions and the master expressions of relations.
// dbf.h describes the language; this header is for the engine's own files.
//
// An expression is compiled against a scope: the layouts of one or more
// tables, the first of which answers RECNO() and whose fields are found
// first. It is evaluated over one row per table of the scope. Evaluation
// never fails: types are checked when compiling, and a numeric field that
// holds no number counts as 0.
#pragma once

#include "db/dbf/dbfint.h"

#include <string>
#include <string_view>
#include <vector>

enum class DbfType : char { Char = 'C', Number = 'N', Logical = 'L' };

// A number: whole in 64 bits while it stays whole and fits, else a double.
struct DbfNumber {
    bool whole = true;
    int64_t i = 0;
    double d = 0;
    double value() const { return whole ? static_cast<double>(i) : d; }
};

// What an expression reads of one table: its record bytes and number.
struct DbfRow {
    const char* bytes = nullptr;
    int32_t recNo = 0;
};

// Longest text an expression may give, and the longest index or sort key.
constexpr int kDbfMaxTextLen = 4096;
constexpr int kDbfMaxKeyLen = 240;
// Bytes of a number in a key: the double, ordered as unsigned bytes.
constexpr int kDbfNumberKeyLen = 8;

enum class DbfOp : uint8_t {
    FieldC,
    FieldN,
    FieldL,
    Text,
    Num,
    Bool,
    RecNo,
    Str,
    Upper,
    Alltrim,
    Concat,
    ConcatMove,
    Add,
    Sub,
    Mul,
    Div,
    Neg,
    Compare,
    And,
    Or,
    Not,
};

enum class DbfCmp : uint8_t { Eq, Exact, Ne, Lt, Gt, Le, Ge };

class DbfProgram {
  public:
    // Compiles text over the layouts of scope. With list, a comma-separated
    // list of expressions (a sort expression) is accepted. True when it
    // compiled; else *error says what is wrong and where.
    bool compile(const std::vector<const DbfLayout*>& scope, std::string_view text, bool list,
                 std::string* error);

    int terms() const { return static_cast<int>(roots_.size()); }
    DbfType type(int term = 0) const;
    // The longest text a Char term gives.
    int maxLength(int term = 0) const;
    // The highest scope index the expression reads; -1 for none.
    int maxTable() const { return maxTable_; }

    bool isTrue(const DbfRow* rows);
    // A Char result; valid until the next evaluation.
    std::string_view text(const DbfRow* rows, int term = 0);
    DbfNumber number(const DbfRow* rows, int term = 0);

    // Length of the key of all terms: a Char term as its longest text, a
    // Number term as kDbfNumberKeyLen bytes. Keys compare with memcmp in
    // the order of the values: texts byte by byte, blank-padded; numbers by
    // value.
    int keyLength() const;
    void key(const DbfRow* rows, char* out);

    // A condition on one field of the scope's first table that the
    // expression needs to be true: field op constant (a text, or a number,
    // also negated), compared as the expression compares them.
    struct Bound {
        int offset = 0;
        int len = 0;
        DbfType type = DbfType::Char;
        DbfCmp cmp = DbfCmp::Eq;
        std::string text;
        double number = 0;
    };
    // The terms of the expression's top-level .AND. chain that bound a
    // field: each a list of alternatives (a term "a .OR. b" of two bounds
    // of one field has two), all on the same field. Terms of other forms
    // are left out: a record passes the expression only when it meets one
    // alternative of every term listed.
    std::vector<std::vector<Bound>> bounds() const;
    // Whether the expression is just a field of the scope's first table
    // (C, D or N/F): *offset and *len receive where it lies in the record.
    bool isField(int* offset, int* len) const;

    // The start of a text key that one field of the scope's first table
    // alone gives, with a fixed width: the field's own bytes (a C or D
    // field, type Char), or STR of the field (N or F, at most 15 digits)
    // with whole constants added or subtracted (type Number), as the meet
    // tables' keys "STR(10000+MelVwVer)+..." begin. Records whose field
    // compares equal to a value have keys that begin with one and the same
    // image of it (the key of any record whose field reads as that value),
    // so that they lie in one span of the key's order; for a Char lead,
    // the order of the field's first bytes is that of the keys.
    struct Lead {
        int offset = 0; // the field in the record
        int len = 0;
        DbfType type = DbfType::Char;
        bool decimals = false; // a numeric field with decimals
        int width = 0;         // key bytes it fills
    };
    bool leading(Lead* out) const;

  private:
    // One operation; a and b are its operands (indexes into nodes_).
    struct Node {
        DbfOp op = DbfOp::Num;
        DbfType type = DbfType::Number;
        DbfCmp cmp = DbfCmp::Eq;
        int a = -1, b = -1;
        int table = 0, offset = 0, len = 0, dec = 0; // fields; STR width and decimals
        bool decimals = false;                       // numeric field with decimals
        int maxLen = 0;                              // Char results
        DbfNumber num;
        bool boolean = false;
        std::string text; // constant
        std::string buf;  // scratch of the evaluation
    };
    struct Value {
        std::string_view s;
        DbfNumber n;
        bool b = false;
    };
    class Parser;
    void eval(int node, const DbfRow* rows, Value* out);
    // The alternatives of node as bounds of one field; false when it is
    // not of that form.
    bool boundOf(int node, std::vector<Bound>* out) const;
    void collectBounds(int node, std::vector<std::vector<Bound>>* out) const;
    // Whether node is whole constants and one numeric field joined by +
    // and -; *field receives that field's node.
    bool fieldSum(int node, int* field) const;

    std::vector<Node> nodes_;
    std::vector<int> roots_;
    int maxTable_ = -1;
};

// The key bytes of a number (kDbfNumberKeyLen bytes at out).
void dbfNumberKey(double value, char* out);
// Text compared the dBASE way: left, blank-padded or cut, against the length
// of right; <0, 0 or >0.
int dbfCompareToRight(std::string_view left, std::string_view right);
// Number of a stored numeric field (blank or no number: 0).
DbfNumber dbfFieldNumberOf(const char* bytes, int len, bool decimals);
// Whether the texts of a table are OEM (language driver other than a
// Windows ANSI one): then expressions quoted in reports are converted to
// code page 1252.
bool dbfTextIsOem(const DbfLayout& layout);
// UPPER over code page 850 text, in place.
void dbfUpper850(char* text, size_t n);
