// The dBASE expressions of the DBF engine: lexer, recursive-descent parser
// with type checks, and the evaluator. Every node keeps its own text buffer,
// so that an evaluation allocates nothing once the buffers have grown.
#include "db/dbf/dbfexpr.h"

#include "base/text/codepage.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Counts the nodes of all roots together, as add() checks the whole program. It also bounds the
// recursion of eval(): a chain such as A+B+C+D hangs on its left operands and gets one level
// deeper with each operator, without kMaxDepth noticing.
constexpr int kMaxNodes = 512;
// Bounds the recursion of the parser. Parentheses, function calls, .NOT. and signs each count one
// level; operators in a row are read by loops and count none.
constexpr int kMaxDepth = 64;
// In bytes of the source, checked before the first token is read.
constexpr size_t kMaxSource = 2048;

// True when the sum does not fit; *out then holds the wrapped value, which eval() discards in
// favour of a sum of doubles.
bool addOverflows(int64_t a, int64_t b, int64_t* out)
{
    return __builtin_add_overflow(a, b, out);
}

bool subOverflows(int64_t a, int64_t b, int64_t* out)
{
    return __builtin_sub_overflow(a, b, out);
}

// A result beyond the doubles (an overflowing product or quotient) counts
// as 0, as a damaged number does.
double finiteOrZero(double d)
{
    // NaN falls under this as well as the infinities, so neither gets into a comparison or a key
    // by way of a product or quotient.
    return std::isfinite(d) ? d : 0;
}

// ASCII letters and nothing else, independent of the locale. Texts of the tables go through
// dbfUpper850() instead.
char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Used for field and function names. The lengths must agree, so a name that merely begins like
// another one does not match.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// Upper case of each code page 850 byte: the letters whose capital exists
// in code page 850, found through code page 1252.
const std::array<unsigned char, 256>& upperTable()
{
    // Built at the first call and kept; the initialization of a local static runs once even with
    // several threads.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            t[b] = static_cast<unsigned char>(b);
            if (b >= 'a' && b <= 'z') {
                t[b] = static_cast<unsigned char>(b - 32);
                continue;
            }
            if (b < 0x80)
                continue;
            const unsigned char ansi = cpOemToAnsiChar(static_cast<unsigned char>(b));
            // Just the lower-case letters of code page 1252 pass: 0xF7 is the division sign among
            // them, and the capital of 0xFF does not lie 32 below it. The way back to b is checked
            // because a byte without a counterpart of its own would otherwise take the capital of
            // another character. Example: 0x84 becomes 0xE4, its capital 0xC4, and that 0x8E in
            // code page 850.
            if (cpAnsiToOemChar(ansi) != b || ansi < 0xE0 || ansi == 0xF7 || ansi == 0xFF)
                continue;
            const unsigned char upper = static_cast<unsigned char>(ansi - 32);
            const unsigned char oem = cpAnsiToOemChar(upper);
            // The capital must survive the way there and back too; if it does not, the byte keeps
            // its own value from above.
            if (cpOemToAnsiChar(oem) == upper)
                t[b] = oem;
        }
        return t;
    }();
    return table;
}

} // namespace

// Works in place and maps one byte to one byte, so the length of a text, and with it the length of
// a key, does not change.
void dbfUpper850(char* text, size_t n)
{
    const auto& t = upperTable();
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(t[static_cast<unsigned char>(text[i])]);
}

// The right side sets the length: "Meier" against "Mei" gives 0, but "Mei" against "Meier" gives
// -1, since a blank stands against the "e". The two sides can therefore not be exchanged, and an
// empty right side equals every text. Bytes compare unsigned, so letters above 0x7F come after the
// ASCII ones.
int dbfCompareToRight(std::string_view left, std::string_view right)
{
    for (size_t i = 0; i < right.size(); ++i) {
        const unsigned char l = i < left.size() ? static_cast<unsigned char>(left[i]) : ' ';
        const unsigned char r = static_cast<unsigned char>(right[i]);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

// Both blank-padded to the longer one.
static int comparePadded(std::string_view a, std::string_view b)
{
    // "AB" and "AB   " are equal here, whichever stands on the left, while "ABC" and "AB" differ.
    // This is what == uses, in contrast to dbfCompareToRight().
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Reads plain whole numbers by itself, as most calls come from evaluating records, and leaves
// everything else to dbfParseNumber(). Text that is no number there either counts as 0, so that a
// damaged field still has a value for keys and filters.
DbfNumber dbfFieldNumberOf(const char* bytes, int len, bool decimals)
{
    DbfNumber n;
    int i = 0;
    while (i < len && bytes[i] == ' ')
        ++i;
    bool negative = false;
    if (i < len && (bytes[i] == '-' || bytes[i] == '+'))
        negative = bytes[i++] == '-';
    // Eighteen digits fit an int64_t whatever they are; a nineteenth could overflow. A longer
    // number stops the loop early, fails the test for the end below and goes to dbfParseNumber().
    int64_t v = 0;
    int digits = 0;
    for (; i < len && bytes[i] >= '0' && bytes[i] <= '9' && digits < 18; ++i, ++digits)
        v = v * 10 + (bytes[i] - '0');
    int end = i;
    while (end < len && bytes[end] == ' ')
        ++end;
    // Without digits the value is 0 if the bytes are used up, which is the case of a blank field.
    // A point, a letter or a nineteenth digit leaves end before len and takes the slower way.
    if (end == len && (digits > 0 || i == len)) {
        n.i = negative ? -v : v;
        // A field with decimals gives a double even where its text is whole, such as "12". The
        // kind of the number then depends on the field and not on how a single record was written.
        if (decimals) {
            n.whole = false;
            n.d = static_cast<double>(n.i);
        }
        return n;
    }
    double value = 0;
    int64_t whole = 0;
    if (!dbfParseNumber(std::string_view(bytes, static_cast<size_t>(len)), &value, &whole))
        return DbfNumber();
    n.whole = false;
    n.d = value;
    return n;
}

// Turns a double into eight bytes whose order under memcmp is the order of the numbers. 1.0 has
// the bits 3FF0000000000000 and gets a key beginning BF F0; -1.0 has BFF0000000000000 and gets 40
// 0F, which sorts before it; -2.0 gets 3F FF and sorts before both.
void dbfNumberKey(double value, char* out)
{
    // Negative zero compares equal to 0 and is replaced here. Its sign bit would otherwise give it
    // a key different from that of 0, and a search for 0 would miss it.
    if (value == 0)
        value = 0; // no negative zero
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // A positive number gets the top bit and so sorts above the negative ones. In a negative
    // number all bits are turned round, since there a greater magnitude means a smaller value.
    bits = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
    // The highest byte goes first on every machine, as a comparison byte by byte requires.
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<char>(bits >> (56 - 8 * i));
}

// The number as text with dec decimals, rounded half away from zero as a
// decimal number (a double by its shortest decimal form), without a
// negative zero; empty when it does not fit size.
static std::string_view numberText(const DbfNumber& n, int dec, char* out, size_t size)
{
    // Large enough for any double in fixed notation: the greatest has 309 digits before the point,
    // the smallest some 324 after it.
    char tmp[400];
    std::to_chars_result r{};
    if (n.whole)
        r = std::to_chars(tmp, tmp + sizeof tmp, n.i);
    else if (std::isfinite(n.d))
        r = std::to_chars(tmp, tmp + sizeof tmp, n.d, std::chars_format::fixed);
    else
        return std::string_view();
    if (r.ec != std::errc())
        return std::string_view();
    std::string_view all(tmp, static_cast<size_t>(r.ptr - tmp));
    const bool negative = !all.empty() && all[0] == '-';
    if (negative)
        all.remove_prefix(1);
    // Without a point this is the whole length, and frac below stays empty.
    const size_t point = std::min(all.find('.'), all.size());
    // Digits without the point: a 0 for the carry, the whole part, then dec
    // decimals.
    std::string digits = "0";
    digits.append(all.substr(0, point));
    const std::string_view frac = point < all.size() ? all.substr(point + 1) : std::string_view();
    digits.append(frac.substr(0, std::min(frac.size(), static_cast<size_t>(dec))));
    // Missing decimals are filled with zeros, so exactly dec digits follow the whole part from
    // here on. The lengths computed below rely on it.
    digits.append(static_cast<size_t>(dec) - std::min(frac.size(), static_cast<size_t>(dec)), '0');
    // Looks at the first digit dropped. 2.675 with two decimals has the digits "0267" and drops a
    // 5, giving 2.68; the binary value lies slightly below 2.675, and rounding that would give
    // 2.67.
    if (frac.size() > static_cast<size_t>(dec) && frac[static_cast<size_t>(dec)] >= '5') {
        size_t i = digits.size();
        // The carry runs through the nines and stops at the latest at the 0 put in front. 9.996
        // with two decimals has "0999", which becomes "1000" and so 10.00.
        while (digits[i - 1] == '9')
            digits[--i] = '0';
        ++digits[i - 1];
    }
    // Leaves out the place for the carry when it was not needed.
    const size_t skip = digits[0] == '0' && digits.size() - static_cast<size_t>(dec) > 1 ? 1 : 0;
    const char* first = digits.data() + skip;
    const size_t whole = digits.size() - skip - static_cast<size_t>(dec);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    // The minus is dropped when nothing but zeros is left: -0.004 with two decimals becomes 0.00.
    const size_t len = (negative && !zero ? 1 : 0) + whole + (dec > 0 ? 1 + dec : 0);
    if (len > size)
        return std::string_view();
    char* p = out;
    if (negative && !zero)
        *p++ = '-';
    std::memcpy(p, first, whole);
    p += whole;
    if (dec > 0) {
        *p++ = '.';
        std::memcpy(p, first + whole, static_cast<size_t>(dec));
        p += dec;
    }
    return std::string_view(out, static_cast<size_t>(p - out));
}

// Every mark other than 1252 counts as OEM, including one that is not known.
bool dbfTextIsOem(const DbfLayout& layout)
{
    return layout.codePage != 1252;
}

// --- parser --------------------------------------------------------------

class DbfProgram::Parser {
  public:
    // The scope is held by reference and the source as a view, so both have to outlive the parser.
    // The first table decides how the text of the expression is encoded; without a table it is
    // taken as OEM.
    Parser(DbfProgram& program, const std::vector<const DbfLayout*>& scope, std::string_view src)
        : p_(program), scope_(scope), src_(src), oem_(scope.empty() || dbfTextIsOem(*scope[0]))
    {
    }

    // Parses one expression, or with list several separated by commas, and adds the root of each
    // to the program. On a problem the nodes read so far stay behind in the program; compile()
    // clears them.
    bool run(bool list, std::string* error)
    {
        if (src_.size() > kMaxSource)
            return fail("Ausdruck zu lang (" + std::to_string(src_.size()) + " Zeichen)", error);
        next();
        if (tok_ == Tok::End)
            return fail("leerer Ausdruck", error);
        // Not entered when the very first token was bad: next() has reported it and cleared ok_.
        while (ok_) {
            const int root = parseOr();
            if (!ok_)
                break;
            p_.roots_.push_back(root);
            // Without list a comma falls through to the test for the end and is reported there. A
            // comma at the very end fails too, since parseOr() then meets the end where it needs
            // an operand.
            if (tok_ == Tok::Comma && list) {
                next();
                continue;
            }
            if (tok_ != Tok::End)
                problem("unerwartetes " + tokenText());
            break;
        }
        if (!ok_)
            *error = "Ausdruck \"" + shown(src_) + "\": " + message_;
        return ok_;
    }

  private:
    // All comparison operators share Rel, with the kind in rel_. True stands for .T. and .Y.,
    // False for .F. and .N.; Bad means that next() has already reported the problem.
    enum class Tok {
        End,
        Ident,
        Number,
        String,
        LParen,
        RParen,
        Comma,
        Plus,
        Minus,
        Star,
        Slash,
        Rel,
        And,
        Or,
        Not,
        True,
        False,
        Bad
    };

    bool fail(const std::string& text, std::string* error)
    {
        *error = "Ausdruck: " + text;
        return false;
    }

    // The first problem found, at the position at (default: the current token).
    void problem(const std::string& text, size_t at = std::string_view::npos)
    {
        // The first problem is kept, because those that follow while the recursion unwinds are
        // mostly consequences of it. Callers may therefore report without checking ok_ themselves.
        if (!ok_)
            return;
        ok_ = false;
        // Positions are counted in bytes and shown starting from 1.
        message_ = text + " (Stelle " +
                   std::to_string((at == std::string_view::npos ? tokPos_ : at) + 1) + ")";
    }

    // A piece of the expression for a message: in code page 1252, while
    // the table's texts (and so the expression's) are OEM.
    std::string shown(std::string_view piece) const
    {
        std::string text(piece);
        if (oem_)
            cpOemToAnsi(text.data(), text.size());
        return text;
    }

    std::string tokenText() const
    {
        if (tok_ == Tok::End)
            return "Ende";
        std::string text(1, '"');
        // Taken from the source and not from word_, so a text shows its quotation marks and an
        // operator its characters.
        text.append(shown(src_.substr(tokPos_, pos_ - tokPos_)));
        text += '"';
        return text;
    }

    // Moves past the word when it matches and leaves pos_ alone when it does not, so the words can
    // be tried in turn. Just the source is folded to upper case; word must be given in capitals.
    bool dotWord(const char* word)
    {
        const size_t n = std::strlen(word);
        if (pos_ + n > src_.size())
            return false;
        for (size_t i = 0; i < n; ++i)
            if (upperAscii(src_[pos_ + i]) != word[i])
                return false;
        pos_ += n;
        return true;
    }

    // Reads one token ahead: tok_ and tokPos_ describe it, word_ or rel_ holds its content, and
    // pos_ stands behind it. The parse methods enter with their first token already read and leave
    // with the first one they do not use.
    void next()
    {
        while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t'))
            ++pos_;
        tokPos_ = pos_;
        word_ = std::string_view();
        if (pos_ >= src_.size()) {
            tok_ = Tok::End;
            return;
        }
        const char c = src_[pos_];
        const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            while (pos_ < src_.size() && ((src_[pos_] >= 'A' && src_[pos_] <= 'Z') ||
                                          (src_[pos_] >= 'a' && src_[pos_] <= 'z') ||
                                          isDigit(src_[pos_]) || src_[pos_] == '_'))
                ++pos_;
            word_ = src_.substr(tokPos_, pos_ - tokPos_);
            tok_ = Tok::Ident;
            return;
        }
        if (isDigit(c) || (c == '.' && pos_ + 1 < src_.size() && isDigit(src_[pos_ + 1]))) {
            while (pos_ < src_.size() && isDigit(src_[pos_]))
                ++pos_;
            // The point belongs to the number only if a digit follows. In NR=1.AND.X=2 the number
            // is thus 1 and the point starts .AND.; a number such as .5 comes here without having
            // read a digit yet.
            if (pos_ + 1 < src_.size() && src_[pos_] == '.' && isDigit(src_[pos_ + 1])) {
                ++pos_;
                while (pos_ < src_.size() && isDigit(src_[pos_]))
                    ++pos_;
            }
            word_ = src_.substr(tokPos_, pos_ - tokPos_);
            tok_ = Tok::Number;
            return;
        }
        if (c == '\'' || c == '"') {
            // The text ends at the next mark of the same kind and has no escapes. A text that
            // contains one kind of mark is written in the other.
            const size_t close = src_.find(c, pos_ + 1);
            if (close == std::string_view::npos) {
                // The bad token takes the rest of the source, as it is unknown where the text was
                // meant to end.
                pos_ = src_.size();
                tok_ = Tok::Bad;
                problem("Text ohne schließendes Anführungszeichen");
                return;
            }
            word_ = src_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            tok_ = Tok::String;
            return;
        }
        if (c == '.') {
            const struct {
                const char* word;
                Tok tok;
            } words[] = {{".AND.", Tok::And}, {".OR.", Tok::Or},   {".NOT.", Tok::Not},
                         {".T.", Tok::True},  {".F.", Tok::False}, {".Y.", Tok::True},
                         {".N.", Tok::False}};
            // If no word fits, the point goes on to the switch below, which has no case for it and
            // reports it as an unexpected character.
            for (const auto& w : words) {
                if (dotWord(w.word)) {
                    tok_ = w.tok;
                    return;
                }
            }
        }
        ++pos_;
        switch (c) {
        case '(': tok_ = Tok::LParen; return;
        case ')': tok_ = Tok::RParen; return;
        case ',': tok_ = Tok::Comma; return;
        case '+': tok_ = Tok::Plus; return;
        case '-': tok_ = Tok::Minus; return;
        case '*': tok_ = Tok::Star; return;
        case '/': tok_ = Tok::Slash; return;
        case '=':
            rel_ = DbfCmp::Eq;
            if (pos_ < src_.size() && src_[pos_] == '=') {
                ++pos_;
                rel_ = DbfCmp::Exact;
            }
            tok_ = Tok::Rel;
            return;
        case '#':
            rel_ = DbfCmp::Ne;
            tok_ = Tok::Rel;
            return;
        case '!':
            // A single ! is no .NOT. here; it leaves the switch and is reported.
            if (pos_ < src_.size() && src_[pos_] == '=') {
                ++pos_;
                rel_ = DbfCmp::Ne;
                tok_ = Tok::Rel;
                return;
            }
            break;
        case '<':
            rel_ = DbfCmp::Lt;
            // Takes <> and <= as one token each; #, != and <> all mean the same comparison.
            if (pos_ < src_.size() && (src_[pos_] == '>' || src_[pos_] == '=')) {
                rel_ = src_[pos_] == '>' ? DbfCmp::Ne : DbfCmp::Le;
                ++pos_;
            }
            tok_ = Tok::Rel;
            return;
        case '>':
            rel_ = DbfCmp::Gt;
            if (pos_ < src_.size() && src_[pos_] == '=') {
                rel_ = DbfCmp::Ge;
                ++pos_;
            }
            tok_ = Tok::Rel;
            return;
        default: break;
        }
        tok_ = Tok::Bad;
        problem("unerwartetes Zeichen \"" + shown(std::string_view(&c, 1)) + "\"");
    }

    // Appends a node and returns its index, or -1 after reporting a problem. Operands are added
    // before the node that uses them, so they have lower indexes than it. Nodes refer to one
    // another by index because the vector may move them as it grows.
    int add(Node node)
    {
        if (static_cast<int>(p_.nodes_.size()) >= kMaxNodes) {
            problem("Ausdruck zu umfangreich");
            return -1;
        }
        // Checked at each text node and so for every intermediate result, not just for the
        // finished expression.
        if (node.type == DbfType::Char && node.maxLen > kDbfMaxTextLen) {
            problem("Text des Ausdrucks zu lang");
            return -1;
        }
        p_.nodes_.push_back(std::move(node));
        return static_cast<int>(p_.nodes_.size()) - 1;
    }

    // The reference holds until the next add(). The index must not be -1, so callers look at ok_
    // first.
    const Node& node(int i) const { return p_.nodes_[static_cast<size_t>(i)]; }
    DbfType typeOf(int i) const { return node(i).type; }

    static const char* typeName(DbfType t)
    {
        return t == DbfType::Char ? "Text" : t == DbfType::Number ? "Zahl" : "Wahrheitswert";
    }

    // One level of nesting deeper; false (reported) beyond kMaxDepth.
    bool enter()
    {
        // A caller that got true takes the level back itself after the nested call. After a
        // failure the count no longer matters, as parsing ends.
        if (++depth_ <= kMaxDepth)
            return true;
        problem("Ausdruck zu tief verschachtelt");
        return false;
    }

    // The closing parenthesis, passed; false (reported) when missing.
    bool closeParen()
    {
        if (tok_ != Tok::RParen) {
            problem("\")\" fehlt statt " + tokenText());
            return false;
        }
        next();
        return true;
    }

    // A node of two operands whose types were checked.
    int binary(DbfOp op, DbfType type, int a, int b)
    {
        // After a problem an operand may be -1, and node() must not be asked for it. Callers that
        // do not check ok_ before the call rely on this.
        if (!ok_)
            return -1;
        Node n;
        n.op = op;
        n.type = type;
        n.a = a;
        n.b = b;
        // Holds for ConcatMove too: the blanks taken from the left text are put back at the end,
        // so the length is the sum of both.
        if (type == DbfType::Char)
            n.maxLen = node(a).maxLen + node(b).maxLen;
        return add(std::move(n));
    }

    // A chain of .OR. (or .AND.) over operands parsed by sub.
    int parseLogical(Tok op, DbfOp node, const char* word, int (Parser::*sub)())
    {
        // Groups from the left: A .OR. B .OR. C becomes (A .OR. B) .OR. C. The position of the
        // operator is kept because the types are known only after the right operand, when the
        // current token is already another.
        int left = (this->*sub)();
        while (ok_ && tok_ == op) {
            const size_t at = tokPos_;
            next();
            const int right = (this->*sub)();
            if (ok_ && (typeOf(left) != DbfType::Logical || typeOf(right) != DbfType::Logical))
                problem(std::string(word) + " verlangt Wahrheitswerte", at);
            left = binary(node, DbfType::Logical, left, right);
        }
        return left;
    }

    // The calls from here down give the precedence, loosest first: .OR., .AND., .NOT., one
    // comparison, + and -, * and /, signs. A=1+2*3 .AND. B is read as (A=(1+(2*3))) .AND. B.
    int parseOr() { return parseLogical(Tok::Or, DbfOp::Or, ".OR.", &Parser::parseAnd); }
    int parseAnd() { return parseLogical(Tok::And, DbfOp::And, ".AND.", &Parser::parseNot); }

    int parseNot()
    {
        if (tok_ != Tok::Not)
            return parseRel();
        const size_t at = tokPos_;
        if (!enter())
            return -1;
        next();
        // The operand is a whole comparison, so .NOT. A=B means .NOT. (A=B). Calling itself allows
        // several .NOT. in a row.
        const int a = parseNot();
        --depth_;
        if (ok_ && typeOf(a) != DbfType::Logical)
            problem(".NOT. verlangt einen Wahrheitswert", at);
        if (!ok_)
            return -1;
        Node n;
        n.op = DbfOp::Not;
        n.type = DbfType::Logical;
        n.a = a;
        return add(std::move(n));
    }

    int parseRel()
    {
        const int left = parseAdd();
        if (!ok_ || tok_ != Tok::Rel)
            return left;
        const size_t at = tokPos_;
        // Saved before the next token is read, as a later operator overwrites rel_.
        const DbfCmp cmp = rel_;
        next();
        const int right = parseAdd();
        if (!ok_)
            return -1;
        const DbfType lt = typeOf(left), rt = typeOf(right);
        // Nothing is converted between types. eval() relies on this and looks at the type of the
        // left operand alone.
        if (lt != rt) {
            problem(std::string(typeName(lt)) + " und " + typeName(rt) +
                        " lassen sich nicht vergleichen",
                    at);
            return -1;
        }
        // eval() knows for logical values only equal and unequal, not which one is less.
        if (lt == DbfType::Logical && cmp != DbfCmp::Eq && cmp != DbfCmp::Exact &&
            cmp != DbfCmp::Ne) {
            problem("Wahrheitswerte lassen sich nur auf Gleichheit vergleichen", at);
            return -1;
        }
        Node n;
        n.op = DbfOp::Compare;
        n.type = DbfType::Logical;
        n.cmp = cmp;
        n.a = left;
        n.b = right;
        const int result = add(std::move(n));
        // A=B=C is refused and not read as (A=B)=C; with parentheses that form is allowed for
        // logical values.
        if (ok_ && tok_ == Tok::Rel)
            problem("Vergleich eines Vergleichs");
        return result;
    }

    int parseAdd()
    {
        int left = parseMul();
        while (ok_ && (tok_ == Tok::Plus || tok_ == Tok::Minus)) {
            const bool plus = tok_ == Tok::Plus;
            const size_t at = tokPos_;
            next();
            const int right = parseMul();
            if (!ok_)
                return -1;
            const DbfType lt = typeOf(left), rt = typeOf(right);
            if (lt != rt || lt == DbfType::Logical) {
                problem(std::string(typeName(lt)) + " " + (plus ? "+" : "-") + " " + typeName(rt) +
                            " geht nicht",
                        at);
                return -1;
            }
            // The type of the operands chooses the operation: between texts + appends, and -
            // appends with the trailing blanks of the left text moved to the end.
            const DbfOp op = lt == DbfType::Char ? (plus ? DbfOp::Concat : DbfOp::ConcatMove)
                                                 : (plus ? DbfOp::Add : DbfOp::Sub);
            left = binary(op, lt, left, right);
        }
        return left;
    }

    // Products and quotients of numbers, binding more tightly than + and -.
    int parseMul()
    {
        int left = parseUnary();
        while (ok_ && (tok_ == Tok::Star || tok_ == Tok::Slash)) {
            const bool times = tok_ == Tok::Star;
            const size_t at = tokPos_;
            next();
            const int right = parseUnary();
            if (!ok_)
                return -1;
            const DbfType lt = typeOf(left), rt = typeOf(right);
            // Tested inside the loop, so that in a chain the message points at the operator where
            // the types went wrong.
            if (lt != DbfType::Number || rt != DbfType::Number) {
                problem(std::string(typeName(lt)) + " " + (times ? "*" : "/") + " " + typeName(rt) +
                            " geht nicht",
                        at);
                return -1;
            }
            left = binary(times ? DbfOp::Mul : DbfOp::Div, DbfType::Number, left, right);
        }
        return left;
    }

    int parseUnary()
    {
        if (tok_ != Tok::Plus && tok_ != Tok::Minus)
            return parsePrimary();
        const bool minus = tok_ == Tok::Minus;
        const size_t at = tokPos_;
        if (!enter())
            return -1;
        next();
        const int a = parseUnary();
        --depth_;
        if (!ok_)
            return -1;
        // Checked for a plus as well, although that leaves no trace in the program: +NAME is an
        // error if NAME is a text.
        if (typeOf(a) != DbfType::Number) {
            problem("Vorzeichen vor etwas anderem als einer Zahl", at);
            return -1;
        }
        if (!minus)
            return a;
        Node n;
        // The type stays at the default of Node, as it does for numbers and RECNO().
        n.op = DbfOp::Neg;
        n.a = a;
        return add(std::move(n));
    }

    // The value of a constant expression node (no fields, no RECNO()).
    bool constantNumber(int index, int64_t* out)
    {
        // Takes a whole literal with any number of minus signs before it. A sum such as 2+3 or a
        // literal such as 5.0 is not accepted, so STR(X,2+3) is refused.
        const Node& n = node(index);
        if (n.op == DbfOp::Num && n.num.whole) {
            *out = n.num.i;
            return true;
        }
        if (n.op == DbfOp::Neg && constantNumber(n.a, out)) {
            *out = -*out;
            return true;
        }
        return false;
    }

    // Reads the arguments first and looks at the name afterwards, so a mistake inside the
    // arguments is reported before an unknown function. at is the position of the name, where the
    // problems of the function itself are shown.
    int parseFunction(std::string_view name, size_t at)
    {
        next(); // the '('
        std::vector<int> args;
        if (tok_ != Tok::RParen) {
            while (ok_) {
                args.push_back(parseOr());
                if (!ok_ || tok_ != Tok::Comma)
                    break;
                next();
            }
        }
        if (!ok_)
            return -1;
        if (!closeParen())
            return -1;
        // Both limits are included; the problem is reported here and the caller just returns.
        const auto arity = [&](size_t lo, size_t hi) {
            if (args.size() >= lo && args.size() <= hi)
                return true;
            problem(std::string(name) + " mit " + std::to_string(args.size()) + " Argumenten", at);
            return false;
        };
        const auto argType = [&](size_t i, DbfType t) {
            if (typeOf(args[i]) == t)
                return true;
            problem(std::string(name) + " verlangt " + typeName(t) + " als Argument " +
                        std::to_string(i + 1),
                    at);
            return false;
        };
        Node n;
        if (sameName(name, "RECNO")) {
            if (!arity(0, 0))
                return -1;
            n.op = DbfOp::RecNo;
            // RECNO() reads the first row in eval(), so the program counts as using table 0 even
            // if it names no field.
            p_.maxTable_ = std::max(p_.maxTable_, 0);
            return add(std::move(n));
        }
        if (sameName(name, "STR")) {
            if (!arity(1, 3) || !argType(0, DbfType::Number))
                return -1;
            // The values for arguments left out: STR(X) is STR(X,10,0).
            int64_t width = 10, dec = 0;
            if (args.size() >= 2 && !constantNumber(args[1], &width)) {
                problem("STR verlangt eine feste Länge", at);
                return -1;
            }
            if (args.size() == 3 && !constantNumber(args[2], &dec)) {
                problem("STR verlangt eine feste Zahl von Dezimalstellen", at);
                return -1;
            }
            // Limits that numberText() and the buffer in eval() rely on. With decimals the width
            // must leave room for the point: STR(X,6,2) is accepted, STR(X,5,5) is not.
            if (width < 1 || width > 255 || dec < 0 || dec > 15 || (dec > 0 && dec >= width)) {
                problem("STR mit Länge " + std::to_string(width) + " und " + std::to_string(dec) +
                            " Dezimalstellen",
                        at);
                return -1;
            }
            n.op = DbfOp::Str;
            n.type = DbfType::Char;
            n.a = args[0];
            n.len = static_cast<int>(width);
            n.dec = static_cast<int>(dec);
            // The result has this width for every value, which makes STR usable as a part of a
            // key.
            n.maxLen = n.len;
            return add(std::move(n));
        }
        const bool upper = sameName(name, "UPPER");
        if (upper || sameName(name, "ALLTRIM")) {
            if (!arity(1, 1) || !argType(0, DbfType::Char))
                return -1;
            n.op = upper ? DbfOp::Upper : DbfOp::Alltrim;
            n.type = DbfType::Char;
            n.a = args[0];
            // Neither function makes a text longer, so the bound of the argument holds. The result
            // of ALLTRIM varies in length from record to record below that bound.
            n.maxLen = node(args[0]).maxLen;
            return add(std::move(n));
        }
        problem("unbekannte Funktion " + std::string(name), at);
        return -1;
    }

    int parseField(std::string_view name, size_t at)
    {
        // Field names in a DBF header have at most ten characters. A longer name in the expression
        // is cut to match: KUNDENNUMMER finds the field KUNDENNUMM.
        const std::string_view stored = name.substr(0, std::min<size_t>(name.size(), 10));
        // Tables are searched in the order of the scope and the first that has the field wins; a
        // field of the same name in a later table cannot be reached.
        for (size_t t = 0; t < scope_.size(); ++t) {
            const DbfLayout& layout = *scope_[t];
            for (const DbfFieldLayout& f : layout.fields) {
                if (!sameName(stored, f.name))
                    continue;
                Node n;
                n.table = static_cast<int>(t);
                n.offset = f.offset;
                n.len = f.len;
                // The record holds only a reference to the memo text, so there is nothing here
                // that could be compared or put in a key.
                if (f.type == 'M') {
                    problem("Memofeld " + std::string(name) + " in einem Ausdruck", at);
                    return -1;
                }
                if (f.type == 'N' || f.type == 'F') {
                    n.op = DbfOp::FieldN;
                    n.type = DbfType::Number;
                    n.decimals = f.dec > 0;
                } else if (f.type == 'L') {
                    n.op = DbfOp::FieldL;
                    n.type = DbfType::Logical;
                } else {
                    // All remaining types are read as the text that stands in the record. A date
                    // is stored as YYYYMMDD and so still compares in the order of time.
                    n.op = DbfOp::FieldC;
                    n.type = DbfType::Char;
                    n.maxLen = f.len;
                }
                // Keeps the highest table used, which tells how many rows an evaluation reads
                // from; -1 means none.
                p_.maxTable_ = std::max(p_.maxTable_, n.table);
                return add(std::move(n));
            }
        }
        problem("unbekanntes Feld " + std::string(name), at);
        return -1;
    }

    int parsePrimary()
    {
        const size_t at = tokPos_;
        Node n;
        switch (tok_) {
        case Tok::Number: {
            const std::string_view w = word_;
            if (w.find('.') == std::string_view::npos) {
                // A whole literal must fit an int64_t, up to 9223372036854775807. It is refused
                // beyond that instead of becoming an inexact double.
                const auto r = std::from_chars(w.data(), w.data() + w.size(), n.num.i);
                if (r.ec != std::errc()) {
                    problem("Zahl " + std::string(w) + " zu groß", at);
                    return -1;
                }
            } else {
                n.num.whole = false;
                std::from_chars(w.data(), w.data() + w.size(), n.num.d);
            }
            n.op = DbfOp::Num;
            next();
            return add(std::move(n));
        }
        case Tok::String:
            n.op = DbfOp::Text;
            n.type = DbfType::Char;
            // A copy, because word_ points into the source, which need not outlive the
            // compilation, while eval() hands out views of this text.
            n.text = std::string(word_);
            n.maxLen = static_cast<int>(n.text.size());
            next();
            return add(std::move(n));
        case Tok::True:
        case Tok::False:
            n.op = DbfOp::Bool;
            n.type = DbfType::Logical;
            // Must be read before next() replaces the token.
            n.boolean = tok_ == Tok::True;
            next();
            return add(std::move(n));
        case Tok::LParen: {
            if (!enter())
                return -1;
            next();
            const int inner = parseOr();
            --depth_;
            if (!ok_)
                return -1;
            if (!closeParen())
                return -1;
            // Parentheses leave no node; they show only in which operands the surrounding operator
            // gets.
            return inner;
        }
        case Tok::Ident: {
            const std::string_view name = word_;
            next();
            // The parenthesis decides, not the name: a field may be called like a function, and
            // RECNO without parentheses is looked up as a field.
            if (tok_ == Tok::LParen) {
                if (++depth_ > kMaxDepth) {
                    problem("Ausdruck zu tief verschachtelt");
                    return -1;
                }
                const int r = parseFunction(name, at);
                --depth_;
                return r;
            }
            return parseField(name, at);
        }
        // Already reported by next(), with a message that says more than the one below.
        case Tok::Bad: return -1;
        default: problem("unerwartetes " + tokenText()); return -1;
        }
    }

    DbfProgram& p_;
    const std::vector<const DbfLayout*>& scope_;
    std::string_view src_;
    // Behind the current token, where next() goes on reading.
    size_t pos_ = 0;
    size_t tokPos_ = 0;
    Tok tok_ = Tok::End;
    // The name, the digits, or the text without its quotation marks; empty for other tokens. It
    // points into src_ and not into the parser, so a copy of the view stays usable after next().
    std::string_view word_;
    // Has a meaning only while tok_ is Rel.
    DbfCmp rel_ = DbfCmp::Eq;
    bool oem_ = true;
    int depth_ = 0;
    // Once false it stays false; the parse methods return as soon as they see it, and the -1 they
    // return then is not used as an index.
    bool ok_ = true;
    std::string message_;
};

bool DbfProgram::compile(const std::vector<const DbfLayout*>& scope, std::string_view text,
                         bool list, std::string* error)
{
    // Drops an earlier program first, so an object can be compiled again; after a failure it is
    // left without nodes and roots.
    nodes_.clear();
    roots_.clear();
    maxTable_ = -1;
    nodes_.reserve(16);
    Parser parser(*this, scope, text);
    if (parser.run(list, error))
        return true;
    nodes_.clear();
    roots_.clear();
    return false;
}

DbfType DbfProgram::type(int term) const
{
    // Known from compiling, without a row. term counts the expressions of the list from 0 and is
    // not checked.
    return nodes_[static_cast<size_t>(roots_[static_cast<size_t>(term)])].type;
}

int DbfProgram::maxLength(int term) const
{
    // In bytes, an upper limit for text terms. Numbers take a fixed length in keys instead, see
    // keyLength().
    return nodes_[static_cast<size_t>(roots_[static_cast<size_t>(term)])].maxLen;
}

// --- evaluation ----------------------------------------------------------

void DbfProgram::eval(int index, const DbfRow* rows, Value* out)
{
    // Each node is evaluated into the member of Value that fits its type. A text result is a view
    // of the row, of a literal or of a node's buffer, and holds until the program is evaluated
    // again or the row changes. As the buffers belong to the program, two threads must not
    // evaluate the same one at once.
    Node& n = nodes_[static_cast<size_t>(index)];
    switch (n.op) {
    case DbfOp::FieldC:
        // The full width of the field with its trailing blanks, and no copy.
        out->s = std::string_view(rows[n.table].bytes + n.offset, static_cast<size_t>(n.len));
        return;
    case DbfOp::FieldN:
        out->n = dbfFieldNumberOf(rows[n.table].bytes + n.offset, n.len, n.decimals);
        return;
    case DbfOp::FieldL: {
        const char c = rows[n.table].bytes[n.offset];
        // Any other byte is false, and so is the blank of a field that was not filled in.
        out->b = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        return;
    }
    case DbfOp::Text: out->s = n.text; return;
    case DbfOp::Num: out->n = n.num; return;
    case DbfOp::Bool: out->b = n.boolean; return;
    case DbfOp::RecNo:
        out->n = DbfNumber();
        out->n.i = rows[0].recNo;
        return;
    case DbfOp::Str: {
        Value a;
        eval(n.a, rows, &a);
        char tmp[400];
        const std::string_view digits = numberText(a.n, n.dec, tmp, sizeof tmp);
        // Right-aligned in the fixed width: STR(12.5,6,1) gives two blanks and 12.5. A number that
        // does not fit becomes asterisks, as in STR(12345,3), so that no digits are silently lost.
        n.buf.assign(static_cast<size_t>(n.len), ' ');
        if (digits.empty() || digits.size() > n.buf.size())
            n.buf.assign(static_cast<size_t>(n.len), '*');
        else
            std::memcpy(n.buf.data() + n.buf.size() - digits.size(), digits.data(), digits.size());
        out->s = n.buf;
        return;
    }
    case DbfOp::Upper: {
        Value a;
        eval(n.a, rows, &a);
        // Copied before the change, since a.s may be the record itself or the text of a literal.
        n.buf.assign(a.s);
        dbfUpper850(n.buf.data(), n.buf.size());
        out->s = n.buf;
        return;
    }
    case DbfOp::Alltrim: {
        Value a;
        eval(n.a, rows, &a);
        std::string_view s = a.s;
        // Narrows the view on the operand's text and needs no buffer. Only blanks go, not zero
        // bytes or tabs.
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        out->s = s;
        return;
    }
    case DbfOp::Concat:
    case DbfOp::ConcatMove: {
        Value a, b;
        eval(n.a, rows, &a);
        eval(n.b, rows, &b);
        std::string_view left = a.s;
        size_t moved = 0;
        if (n.op == DbfOp::ConcatMove) {
            // "AB  " - "C" gives "ABC  ": the two blanks are counted here and appended after the
            // right text.
            while (!left.empty() && left.back() == ' ') {
                left.remove_suffix(1);
                ++moved;
            }
        }
        // The views can lie in the buffers of the operands but not in this one, as each node has
        // its own and no node is used twice.
        n.buf.assign(left);
        n.buf.append(b.s);
        n.buf.append(moved, ' ');
        out->s = n.buf;
        return;
    }
    case DbfOp::Add:
    case DbfOp::Sub: {
        Value a, b;
        eval(n.a, rows, &a);
        eval(n.b, rows, &b);
        DbfNumber r;
        // Whole numbers are added exactly. If the result does not fit an int64_t it is computed
        // again as a double, which loses the last digits but keeps the magnitude.
        if (a.n.whole && b.n.whole &&
            !(n.op == DbfOp::Add ? addOverflows(a.n.i, b.n.i, &r.i)
                                 : subOverflows(a.n.i, b.n.i, &r.i))) {
            out->n = r;
            return;
        }
        r.whole = false;
        r.d = n.op == DbfOp::Add ? a.n.value() + b.n.value() : a.n.value() - b.n.value();
        out->n = r;
        return;
    }
    case DbfOp::Mul: {
        Value a, b;
        eval(n.a, rows, &a);
        eval(n.b, rows, &b);
        DbfNumber r;
        // The same rule as for sums; a product too large even for a double becomes 0 below.
        if (a.n.whole && b.n.whole && !__builtin_mul_overflow(a.n.i, b.n.i, &r.i)) {
            out->n = r;
            return;
        }
        r.whole = false;
        r.d = finiteOrZero(a.n.value() * b.n.value());
        out->n = r;
        return;
    }
    case DbfOp::Div: {
        // Whole while the quotient is; a division by zero gives 0, so that
        // keys and filters stay defined.
        Value a, b;
        eval(n.a, rows, &a);
        eval(n.b, rows, &b);
        DbfNumber r;
        if (b.n.value() == 0) {
            out->n = r;
            return;
        }
        // The test for INT64_MIN and -1 has to come before the remainder, which overflows for this
        // pair just as the quotient does. 6/3 gives the whole number 2, 7/2 goes on below and
        // gives 3.5.
        if (a.n.whole && b.n.whole && !(a.n.i == INT64_MIN && b.n.i == -1) && a.n.i % b.n.i == 0) {
            r.i = a.n.i / b.n.i;
            out->n = r;
            return;
        }
        r.whole = false;
        r.d = finiteOrZero(a.n.value() / b.n.value());
        out->n = r;
        return;
    }
    case DbfOp::Neg: {
        Value a;
        eval(n.a, rows, &a);
        // The smallest int64_t has no positive counterpart and is negated as a double.
        if (a.n.whole && a.n.i != INT64_MIN) {
            a.n.i = -a.n.i;
        } else {
            // value() is taken before whole is cleared, while the number still counts as whole.
            a.n.d = -a.n.value();
            a.n.whole = false;
        }
        out->n = a.n;
        return;
    }
    case DbfOp::Compare: {
        Value a, b;
        eval(n.a, rows, &a);
        eval(n.b, rows, &b);
        int c = 0;
        switch (nodes_[static_cast<size_t>(n.a)].type) {
        case DbfType::Char:
            // Only == pads both sides. The other operators compare to the length of the right
            // text, so NAME="Mei" finds "Meier", while NAME>"Mei" does not.
            c = n.cmp == DbfCmp::Exact ? comparePadded(a.s, b.s) : dbfCompareToRight(a.s, b.s);
            break;
        case DbfType::Number:
            // Two whole numbers are compared as such, because doubles cannot tell large neighbours
            // apart: 9007199254740993 and 9007199254740992 become the same double.
            if (a.n.whole && b.n.whole)
                c = a.n.i < b.n.i ? -1 : a.n.i > b.n.i ? 1 : 0;
            else
                c = a.n.value() < b.n.value() ? -1 : a.n.value() > b.n.value() ? 1 : 0;
            break;
        case DbfType::Logical: c = a.b == b.b ? 0 : 1; break;
        }
        switch (n.cmp) {
        case DbfCmp::Eq:
        case DbfCmp::Exact: out->b = c == 0; break;
        case DbfCmp::Ne: out->b = c != 0; break;
        case DbfCmp::Lt: out->b = c < 0; break;
        case DbfCmp::Gt: out->b = c > 0; break;
        case DbfCmp::Le: out->b = c <= 0; break;
        case DbfCmp::Ge: out->b = c >= 0; break;
        }
        return;
    }
    case DbfOp::And:
    case DbfOp::Or: {
        Value a;
        eval(n.a, rows, &a);
        // True when the left operand settles the result: true for .OR., false for .AND.. The right
        // one is then not evaluated; otherwise it alone is the result.
        if (a.b == (n.op == DbfOp::Or)) {
            out->b = a.b;
            return;
        }
        eval(n.b, rows, out);
        return;
    }
    case DbfOp::Not:
        eval(n.a, rows, out);
        out->b = !out->b;
        return;
    }
}

bool DbfProgram::isTrue(const DbfRow* rows)
{
    // For a program whose first term is logical. Callers check the type, as dbfExprTrue() does.
    Value v;
    eval(roots_[0], rows, &v);
    return v.b;
}

std::string_view DbfProgram::text(const DbfRow* rows, int term)
{
    Value v;
    eval(roots_[static_cast<size_t>(term)], rows, &v);
    // The view survives v, because the bytes lie in the row or in the program. It ends with the
    // next evaluation, so a caller that keeps the text copies it.
    return v.s;
}

DbfNumber DbfProgram::number(const DbfRow* rows, int term)
{
    Value v;
    eval(roots_[static_cast<size_t>(term)], rows, &v);
    return v.n;
}

int DbfProgram::keyLength() const
{
    int len = 0;
    // Adds up exactly what key() writes for each term; the two have to change together.
    for (int t = 0; t < terms(); ++t)
        len += type(t) == DbfType::Number ? kDbfNumberKeyLen : maxLength(t);
    return len;
}

void DbfProgram::key(const DbfRow* rows, char* out)
{
    // Puts the terms one after the other without separators. out must have room for keyLength()
    // bytes and gets no terminating zero.
    for (int t = 0; t < terms(); ++t) {
        Value v;
        eval(roots_[static_cast<size_t>(t)], rows, &v);
        if (type(t) == DbfType::Number) {
            dbfNumberKey(v.n.value(), out);
            out += kDbfNumberKeyLen;
            continue;
        }
        const size_t len = static_cast<size_t>(maxLength(t));
        const size_t n = std::min(len, v.s.size());
        std::memcpy(out, v.s.data(), n);
        // Fills a shorter text, for example from ALLTRIM, with blanks, so that every term begins
        // at the same place in each key.
        std::memset(out + n, ' ', len - n);
        out += len;
    }
}

bool DbfProgram::isField(int* offset, int* len) const
{
    if (terms() != 1)
        return false;
    const Node& n = nodes_[static_cast<size_t>(roots_[0])];
    // Text and number fields of the first table qualify. When the result is false, the outputs are
    // left as they were.
    if ((n.op != DbfOp::FieldC && n.op != DbfOp::FieldN) || n.table != 0)
        return false;
    *offset = n.offset;
    *len = n.len;
    return true;
}

bool DbfProgram::boundOf(int index, std::vector<Bound>* out) const
{
    const Node& n = nodes_[static_cast<size_t>(index)];
    // An .OR. gives a bound only if both sides do and concern the same field: NR=5 .OR. NR=7 gives
    // two alternatives, NR=5 .OR. ORT="X" none. Comparing the first entries suffices, since a
    // successful call leaves at least one entry and all of them share one offset.
    if (n.op == DbfOp::Or) {
        std::vector<Bound> a, b;
        if (!boundOf(n.a, &a) || !boundOf(n.b, &b) || a[0].offset != b[0].offset)
            return false;
        out->insert(out->end(), a.begin(), a.end());
        out->insert(out->end(), b.begin(), b.end());
        return true;
    }
    // Unequal excludes a single value and leaves no range to search.
    if (n.op != DbfOp::Compare || n.cmp == DbfCmp::Ne)
        return false;
    const Node* field = &nodes_[static_cast<size_t>(n.a)];
    const Node* value = &nodes_[static_cast<size_t>(n.b)];
    DbfCmp cmp = n.cmp;
    if (field->op == DbfOp::Num || field->op == DbfOp::Neg) {
        // A number on the left: the comparison turned round. (A text on
        // the left compares to the field's length: no bound.)
        std::swap(field, value);
        // 5<NR becomes NR>5. The table is indexed by the value of the operator, so its order has
        // to follow that of DbfCmp.
        const DbfCmp turned[] = {DbfCmp::Eq, DbfCmp::Exact, DbfCmp::Ne, DbfCmp::Gt,
                                 DbfCmp::Lt, DbfCmp::Ge,    DbfCmp::Le};
        cmp = turned[static_cast<size_t>(cmp)];
    }
    // Only a bare field of the first table will do. This also ends the case -NR=5, where the
    // exchange above has put the number in place of the field.
    if ((field->op != DbfOp::FieldC && field->op != DbfOp::FieldN) || field->table != 0)
        return false;
    Bound b;
    b.offset = field->offset;
    b.len = field->len;
    b.type = field->type;
    b.cmp = cmp;
    if (field->op == DbfOp::FieldC && value->op == DbfOp::Text) {
        b.text = value->text;
    } else if (field->op == DbfOp::FieldN && value->op == DbfOp::Num) {
        b.number = value->num.value();
    } else if (field->op == DbfOp::FieldN && value->op == DbfOp::Neg &&
               nodes_[static_cast<size_t>(value->a)].op == DbfOp::Num) {
        // The parser stores -5 as a minus applied to 5; here the two are joined into one value. A
        // second minus is not followed.
        b.number = -nodes_[static_cast<size_t>(value->a)].num.value();
    } else {
        return false;
    }
    out->push_back(std::move(b));
    return true;
}

void DbfProgram::collectBounds(int index, std::vector<std::vector<Bound>>* out) const
{
    const Node& n = nodes_[static_cast<size_t>(index)];
    // Both sides of an .AND. have to hold, so each can contribute by itself. A part without a
    // bound is left out: NR>5 .AND. NR<9 .AND. UPPER(ORT)="X" gives two entries. The bounds thus
    // admit more records than the condition does, and the condition still has to be evaluated.
    if (n.op == DbfOp::And) {
        collectBounds(n.a, out);
        collectBounds(n.b, out);
        return;
    }
    std::vector<Bound> alternatives;
    if (boundOf(index, &alternatives))
        out->push_back(std::move(alternatives));
}

std::vector<std::vector<DbfProgram::Bound>> DbfProgram::bounds() const
{
    std::vector<std::vector<Bound>> out;
    // Entries of the outer list all have to hold, those within one entry are alternatives. An
    // empty result means that nothing is known, not that no record fits.
    if (terms() == 1 && type() == DbfType::Logical)
        collectBounds(roots_[0], &out);
    return out;
}

// Numbers below this stay exact in a double, whole or not, and through
// the sum of two of them: a field of at most 15 digits and such constants
// give the same text of their value whichever way it was read.
constexpr double kExactBelow = 1e15;

bool DbfProgram::fieldSum(int index, int* field) const
{
    // Accepts sums and differences of whole constants and exactly one number field of the first
    // table. *field must be -1 at the start; it is set at the field, and a second field is refused
    // because it is set already.
    const Node& n = nodes_[static_cast<size_t>(index)];
    switch (n.op) {
    case DbfOp::Num: return n.num.whole && n.num.i > -kExactBelow && n.num.i < kExactBelow;
    case DbfOp::FieldN:
        if (n.table != 0 || n.len > 15 || *field >= 0)
            return false;
        *field = index;
        return true;
    case DbfOp::Neg: return fieldSum(n.a, field);
    case DbfOp::Add:
    case DbfOp::Sub: return fieldSum(n.a, field) && fieldSum(n.b, field);
    default: return false;
    }
}

bool DbfProgram::leading(Lead* out) const
{
    if (terms() != 1 || type() != DbfType::Char)
        return false;
    int index = roots_[0];
    // Follows the left operands to the part the text begins with. ConcatMove ends the walk: it
    // takes the trailing blanks from its left text, so what follows has no fixed place.
    while (nodes_[static_cast<size_t>(index)].op == DbfOp::Concat)
        index = nodes_[static_cast<size_t>(index)].a;
    const Node& n = nodes_[static_cast<size_t>(index)];
    int field = -1;
    if (n.op == DbfOp::FieldC && n.table == 0) {
        // STR(NR+1000,8)+NAME ends here with the field NR. STR of constants alone passes
        // fieldSum() but leaves field at -1 and is refused.
        field = index;
    } else if (n.op != DbfOp::Str || !fieldSum(n.a, &field) || field < 0) {
        return false;
    }
    const Node& f = nodes_[static_cast<size_t>(field)];
    out->offset = f.offset;
    out->len = f.len;
    out->type = f.type;
    out->decimals = f.decimals;
    // The width in the text, not in the record: the length given to STR, or for a text field its
    // own length.
    out->width = n.len;
    return true;
}

// --- expressions of callers ------------------------------------------------

struct DbfExpr {
    // Not owned. The handle has to stay open as long as the expression is evaluated, since every
    // evaluation reads its record.
    DbfTable* table = nullptr;
    DbfProgram program;
};

DbfExpr* dbfExprParse(DbfTable* table, const char* text)
{
    auto expr = std::make_unique<DbfExpr>();
    expr->table = table;
    std::string error;
    // A null text is treated as an empty one and reported as such. Names are resolved against this
    // table's layout now; the program keeps offsets, so it belongs to this layout.
    if (!expr->program.compile({&table->set->layout}, text ? text : "", false, &error)) {
        dbfFail(table->ctx, DBF_ERR_EXPR, table->set->path, 0, error);
        return nullptr;
    }
    // The caller owns the result and gives it back with dbfExprFree().
    return expr.release();
}

void dbfExprFree(DbfExpr* expr)
{
    delete expr;
}

char dbfExprType(const DbfExpr* expr)
{
    return static_cast<char>(expr->program.type());
}

static DbfRow currentRow(const DbfExpr* expr)
{
    // Points at the handle's record buffer without copying, so an expression sees what the buffer
    // holds at the moment of the call.
    return DbfRow{expr->table->rec.data(), expr->table->recNo};
}

std::string dbfExprStr(DbfExpr* expr)
{
    const DbfRow row = currentRow(expr);
    switch (expr->program.type()) {
    case DbfType::Char: return std::string(expr->program.text(&row));
    case DbfType::Number: {
        const DbfNumber n = expr->program.number(&row);
        char buf[400];
        // A double is written in its shortest form that reads back as the same value, so 2.50
        // gives 2.5 and very large numbers get an exponent. STR in the expression gives a fixed
        // form.
        const auto r = n.whole ? std::to_chars(buf, buf + sizeof buf, n.i)
                               : std::to_chars(buf, buf + sizeof buf, n.d);
        return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("*");
    }
    case DbfType::Logical: break;
    }
    return expr->program.isTrue(&row) ? "T" : "F";
}

double dbfExprDouble(DbfExpr* expr)
{
    const DbfRow row = currentRow(expr);
    // Text and logical expressions give 0 and are not evaluated.
    return expr->program.type() == DbfType::Number ? expr->program.number(&row).value() : 0;
}

bool dbfExprTrue(DbfExpr* expr)
{
    const DbfRow row = currentRow(expr);
    // The type is tested first, because isTrue() does not look at it; an expression that is not
    // logical counts as false.
    return expr->program.type() == DbfType::Logical && expr->program.isTrue(&row);
}
