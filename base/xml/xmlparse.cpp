// The lenient XML text parser: xmlLoadFile and xmlParse. See xml.h.
//
// The parser does not validate. It fails only when the input cannot be read,
// when something other than blanks stands before the first '<', or when the
// document would break the engine's limits; malformed markup is stored as it
// comes. The rules, as the files in use need them:
// - A tag ends at the first '>' after its '<' (also inside a quoted value).
// - "<![CDATA[" (any case, blanks allowed inside) runs to "]]>"; its text is
//   kept untrimmed. Other "<!" constructs are comments or declarations: after
//   "<![" they end at "]>", after "<!" and a letter at the first '>', else at
//   the first '>' behind the character that follows the '!' (so "-->" for a
//   comment). Their text loses that character and spaces at both ends.
//   Comments and CDATA sections carry the name of the most recent tag.
// - "<?name ... ?>" is an instruction with a text, unless the name begins
//   with "xml": that one (the declaration) is read like an element with
//   attributes that closes itself with "?>".
// - End tags are not matched against start tags; an end tag with no open
//   element is ignored.
// - An element's own text is the text between its start tag and the next
//   '<'; text after a child element becomes an XK_TEXT node named after the
//   innermost open element; text outside every element is dropped.
// - Attribute values are quoted with ' or " or run unquoted to the next
//   blank; an attribute without '=' has no value.
// - Input that ends inside a construct ends it there; the elements still
//   open then are counted (openAtEnd).
// - The document's bounds, when set, fail the parse at the first element
//   past the count or the depth, or at the first attribute past the count
//   of its tag, before it is stored.
// - The document's hooks, when set: textTransform replaces each text but
//   the text runs before it is stored; nodeCallback sees every stored start
//   and attribute node and may stop the parse; progressCallback hears the
//   percentage consumed; the filter list drops elements or attributes by
//   name or takes an element's content raw as its text.
// Files up to 100000000 bytes are read whole; larger ones through a window
// that is refilled as the parse goes on. A construct that reaches the end of
// the window is parsed again after the refill; one longer than the whole
// window fails the parse (XE_TOO_LONG) instead of being cut.
// UTF-16 and UTF-32, with a byte-order mark or recognised by the zero bytes
// around the first characters, are converted to code page 1252 as they are
// read; units that name no character fail the parse (XE_UNDECODABLE).
#include "base/files/hostpath.h"
#include "base/text/widetext.h"
#include "base/xml/xml.h"
#include "base/xml/xmlinternal.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kDefaultWindow = 100000001;
constexpr size_t kDefaultMargin = 32768;
size_t g_window = kDefaultWindow;
size_t g_margin = kDefaultMargin;

constexpr size_t npos = static_cast<size_t>(-1);

bool isBlank(unsigned char c)
{
    return c <= 32;
}

// The first position from `from` on, before `to`, that holds no blank; to
// when there is none. Runs of blanks (the indentation between tags) are
// passed over eight bytes at a time.
size_t skipBlanks(const unsigned char* b, size_t from, size_t to)
{
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    while (from + 8 <= to) {
        uint64_t w;
        std::memcpy(&w, b + from, 8);
        // High bit of each byte above 32: (b & 0x7F) + 0x5F carries into
        // bit 7 from 33 on, and a byte of 128 or more has it already.
        const uint64_t above = (((w & ~kHigh) + 0x5F5F5F5F5F5F5F5Full) | w) & kHigh;
        if (above != 0)
            return from + static_cast<size_t>(std::countr_zero(above) / 8);
        from += 8;
    }
    while (from < to && isBlank(b[from]))
        ++from;
    return from;
}

// The first position from `from` on, before `to`, that holds a blank or,
// with equals, '='; to when there is none: the end of a name, eight bytes
// at a time. The lowest flagged byte of a word is exact.
size_t nameStop(const unsigned char* b, size_t from, size_t to, bool equals)
{
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    while (from + 8 <= to) {
        uint64_t w;
        std::memcpy(&w, b + from, 8);
        uint64_t stop = ~((((w & kLow7) + 0x5F5F5F5F5F5F5F5Full) | w) & kHigh) & kHigh;
        if (equals) {
            const uint64_t x = w ^ 0x3D3D3D3D3D3D3D3Dull; // zero where '='
            stop |= ~((((x & kLow7) + kLow7) | x) & kHigh) & kHigh;
        }
        if (stop != 0)
            return from + static_cast<size_t>(std::countr_zero(stop) / 8);
        from += 8;
    }
    while (from < to && !isBlank(b[from]) && !(equals && b[from] == '='))
        ++from;
    return from;
}

// Whether the n bytes at a and b are equal: short names compared as two
// words that may overlap, without a call.
bool sameBytes(const unsigned char* a, const unsigned char* b, size_t n)
{
    if (n >= 8 && n <= 16) {
        uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + n - 8, 8);
        std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n >= 4 && n < 8) {
        uint32_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 4);
        std::memcpy(&b0, b, 4);
        std::memcpy(&a1, a + n - 4, 4);
        std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    return std::memcmp(a, b, n) == 0;
}

unsigned char foldByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

enum class Step { Done, NeedMore, Fail };

class Parser {
  public:
    Parser(XmlDocument* doc) : doc_(doc) {}
    ~Parser()
    {
        if (file_ != nullptr)
            std::fclose(file_);
        std::free(owned_);
    }

    // Sets up the input; false when it cannot be read. A snapshot file is
    // reported through isSnapshot instead.
    bool openFile(const char* path);
    bool useMemory(const void* memory, size_t size);
    bool isSnapshot() const { return snapshot_; }
    bool converted() const { return unit_ > 1; }
    bool stopped() const { return stopped_; }

    // Runs the parse; false on failure (the caller clears the document
    // where that is due).
    bool run();
    bool clearOnFailure() const { return clearOnFailure_; }
    int32_t error() const { return error_; }

  private:
    bool detectEncoding();
    bool decodeWide(size_t from, bool final);
    size_t refill();
    void reserveNodes();
    Step parseOne(bool final);
    Step parseTag(bool final);
    Step parseBang(size_t p, bool final);
    Step parseInstruction(size_t p, bool final);
    Step parseElementTag(size_t p, bool final);
    Step parseText(bool final);
    bool parseAttributes(size_t a, size_t end, uint16_t element);
    const XmlFilterEntry* filterFor(size_t from, size_t to, const char* attribute) const;
    bool sameName(const std::string& want, size_t from, size_t to) const;
    bool findEndTag(size_t from, size_t nameFrom, size_t nameTo, size_t* endStart,
                    size_t* after) const;
    void reportProgress();
    bool internName(size_t from, size_t to, uint16_t* id);
    bool append(uint32_t nameId, uint32_t kind, size_t from, size_t to, bool trim);
    // The first '>' from `from` on that closes the construct; npos when none.
    template <class Closes> size_t findClose(size_t from, Closes closes) const
    {
        for (size_t gt = find('>', from); gt != npos; gt = find('>', gt + 1))
            if (closes(gt))
                return gt;
        return npos;
    }
    size_t find(unsigned char c, size_t from) const
    {
        if (from >= len_)
            return npos;
        const void* at = std::memchr(buf_ + from, c, len_ - from);
        return at ? static_cast<size_t>(static_cast<const unsigned char*>(at) - buf_) : npos;
    }
    bool fail()
    {
        clearOnFailure_ = true;
        return false;
    }

    XmlDocument* doc_;
    FILE* file_ = nullptr; // open while more input may come
    unsigned char* owned_ = nullptr;
    const unsigned char* buf_ = nullptr;
    size_t cap_ = 0; // bytes the owned buffer holds for input
    size_t len_ = 0;
    size_t pos_ = 0;
    bool snapshot_ = false;
    bool clearOnFailure_ = false;
    int32_t error_ = XE_NONE;
    bool stopped_ = false; // the node callback ended the parse
    uint64_t total_ = 0;   // input bytes, for the progress report
    uint64_t dropped_ = 0; // bytes moved out of the window by refills
    int32_t percent_ = -1;
    bool seenTag_ = false;
    // UTF-16 and UTF-32 input, converted as it is read; a part of a
    // character at the end of a read waits in carry_.
    size_t unit_ = 1;
    WideForm form_ = WideForm::Utf16Le;
    unsigned char carry_[8] = {};
    size_t carryLength_ = 0;
    std::vector<uint16_t> open_; // names of the open elements
    uint32_t elements_ = 0;      // element starts read
    uint16_t lastTag_ = 0;       // name of the most recent tag
    // The few dozen names a document repeats, found again without asking
    // the pool: a slot per hash of the name's length and bytes, holding
    // the id of the last name that fell on it (0: none).
    struct NameSlot {
        uint32_t length;
        uint16_t id;
    };
    NameSlot nameSlots_[256] = {};
};

bool Parser::openFile(const char* path)
{
    file_ = hostOpenFile(path, "rb");
    if (file_ == nullptr)
        return false;
    uint64_t position = 0;
    uint64_t size = 0;
    if (!xmlFileSpan(file_, &position, &size) || size == 0)
        return false;
    total_ = size;
    const bool whole = size < g_window;
    cap_ = whole ? static_cast<size_t>(size) : g_window;
    owned_ = static_cast<unsigned char*>(std::malloc(cap_ + 3));
    if (owned_ == nullptr)
        return false;
    buf_ = owned_;
    len_ = std::fread(owned_, 1, cap_, file_);
    if (whole || len_ < cap_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (len_ >= 4 && std::memcmp(owned_, "XMLX", 4) == 0) {
        snapshot_ = true;
        return false;
    }
    return true;
}

bool Parser::useMemory(const void* memory, size_t size)
{
    buf_ = static_cast<const unsigned char*>(memory);
    len_ = size;
    total_ = size;
    return true;
}

// Byte-order marks, and UTF-16 and UTF-32 without one: the first character
// of a document is '<' or a blank, so its zero bytes tell the form.
bool Parser::detectEncoding()
{
    const unsigned char* b = buf_;
    size_t skip = 0;
    const auto wide = [&](WideForm form, size_t mark) {
        form_ = form;
        unit_ = wideUnitSize(form);
        skip = mark;
    };
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        skip = 3;
    else if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        wide(WideForm::Utf32Be, 4);
    else if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        wide(WideForm::Utf32Le, 4);
    else if (b[0] == 0xFE && b[1] == 0xFF)
        wide(WideForm::Utf16Be, 2);
    else if (b[0] == 0xFF && b[1] == 0xFE)
        wide(WideForm::Utf16Le, 2);
    else if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] != 0)
        wide(WideForm::Utf32Be, 0);
    else if (b[0] != 0 && b[1] == 0 && b[2] == 0 && b[3] == 0)
        wide(WideForm::Utf32Le, 0);
    else if (b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0)
        wide(WideForm::Utf16Be, 0);
    else if (b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0)
        wide(WideForm::Utf16Le, 0);
    pos_ = skip;
    if (unit_ == 1)
        return true;
    if (owned_ == nullptr) { // memory input is read-only: convert a copy
        owned_ = static_cast<unsigned char*>(std::malloc(len_ + 3));
        if (owned_ == nullptr)
            return false;
        std::memcpy(owned_, buf_, len_);
        buf_ = owned_;
        cap_ = len_;
    }
    return decodeWide(pos_, file_ == nullptr);
}

// Converts the bytes from `from` to the end of the data in place (the 1252
// form is never longer); a part of a character at the end waits in carry_
// unless the input is complete. False, with the error set, for units that
// name no character.
bool Parser::decodeWide(size_t from, bool final)
{
    std::string text;
    const std::string_view bytes(reinterpret_cast<const char*>(owned_ + from), len_ - from);
    const WideResult r = wideToAnsi(bytes, form_, final, &text);
    if (!r.ok) {
        error_ = XE_UNDECODABLE;
        clearOnFailure_ = true;
        len_ = from;
        return false;
    }
    carryLength_ = bytes.size() - r.used;
    std::memcpy(carry_, bytes.data() + r.used, carryLength_);
    std::memcpy(owned_ + from, text.data(), text.size());
    len_ = from + text.size();
    return true;
}

// With the whole input at hand, room for about the nodes it makes, so that
// the node array is not grown step by step: a node per tag, one more per
// tag that closes itself and one per attribute, elements only up to the
// document's bound. A short guess leaves the rest to growing.
void Parser::reserveNodes()
{
    size_t tags = 0, slashes = 0, equals = 0;
    // Counted in blocks of byte-sized counts, which the compiler vectorises;
    // a block of 240 bytes leaves no bytes behind its vectors.
    for (size_t i = pos_; i < len_;) {
        const size_t end = std::min(len_, i + 240);
        unsigned char t = 0, s = 0, e = 0;
        for (; i < end; ++i) {
            const unsigned char c = buf_[i];
            t += c == '<';
            s += c == '/';
            e += c == '=';
        }
        tags += t;
        slashes += s;
        equals += e;
    }
    if (doc_->maxElements > 0 && tags > doc_->maxElements)
        tags = static_cast<size_t>(doc_->maxElements) + 1;
    const uint64_t nodes = static_cast<uint64_t>(tags) + std::min(tags, slashes) + equals;
    if (nodes < 0xFFFFFFF0u)
        xmlReserve(doc_, static_cast<uint32_t>(nodes));
}

// Moves the unparsed rest to the front and reads more behind it; returns the
// number of bytes added. A read that reaches the end of the file closes it.
size_t Parser::refill()
{
    if (file_ == nullptr || error_ != XE_NONE)
        return 0;
    if (pos_ > 0) {
        dropped_ += pos_;
        std::memmove(owned_, owned_ + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
    }
    const size_t before = len_;
    if (cap_ > len_ + carryLength_) {
        std::memcpy(owned_ + len_, carry_, carryLength_);
        const size_t want = cap_ - len_ - carryLength_;
        const size_t got = std::fread(owned_ + len_ + carryLength_, 1, want, file_);
        const size_t start = len_;
        len_ += carryLength_ + got;
        carryLength_ = 0;
        if (got < want) {
            std::fclose(file_);
            file_ = nullptr;
        }
        if (unit_ > 1 && !decodeWide(start, file_ == nullptr))
            return 0;
    }
    return len_ - before;
}

bool Parser::internName(size_t from, size_t to, uint16_t* id)
{
    *id = 0;
    if (to <= from)
        return true;
    const unsigned char* s = buf_ + from;
    const size_t length = to - from;
    // Only a case-sensitive pool gives a name of the same bytes the same id
    // whatever came in between.
    NameSlot* slot = nullptr;
    if (doc_->caseSensitive != 0) {
        slot = &nameSlots_[(length * 31 + s[0] * 7 + s[length / 2] * 3 + s[length - 1]) & 255];
        if (slot->id != 0 && slot->length == length &&
            sameBytes(reinterpret_cast<const unsigned char*>(doc_->names->text) + slot->id, s,
                      length)) {
            *id = slot->id;
            return true;
        }
    }
    const uint32_t n =
        xmlPoolAdd(doc_->names, reinterpret_cast<const char*>(s), static_cast<int32_t>(length),
                   static_cast<int32_t>(doc_->caseSensitive));
    // Ids past the limit would read as node kinds: refuse the document.
    if (n == 0 || n >= kXmlNameIdLimit)
        return fail();
    *id = static_cast<uint16_t>(n);
    // A name with a zero byte is stored cut short: it is not kept.
    if (slot != nullptr && std::strlen(xmlPoolText(doc_->names, n)) == length)
        *slot = NameSlot{static_cast<uint32_t>(length), static_cast<uint16_t>(n)};
    return true;
}

bool Parser::append(uint32_t nameId, uint32_t kind, size_t from, size_t to, bool trim)
{
    const int32_t length = to > from ? static_cast<int32_t>(to - from) : 0;
    const char* text = reinterpret_cast<const char*>(buf_ + from);
    const bool isAttribute = xmlIsAttribute(static_cast<uint16_t>(kind));
    const bool reported = isAttribute || xmlIsStart(static_cast<uint16_t>(kind));
    char* replaced = nullptr;
    if (doc_->textTransform != nullptr && length > 0 && reported) {
        replaced = doc_->textTransform(text, length);
        if (replaced != nullptr) {
            text = replaced;
            trim = true;
        }
    }
    const int32_t n = replaced != nullptr ? static_cast<int32_t>(std::strlen(replaced)) : length;
    const int64_t textId = xmlAppendNode(doc_, static_cast<int32_t>(nameId),
                                         static_cast<int32_t>(kind), text, n, trim ? 1 : 0);
    std::free(replaced);
    if (textId < 0)
        return fail();
    if (doc_->nodeCallback != nullptr && reported) {
        const char* element = xmlPoolText(doc_->names, nameId);
        const char* attribute = isAttribute ? xmlPoolText(doc_->names, kind) : nullptr;
        const char* stored = xmlPoolText(doc_->texts, static_cast<uint32_t>(textId));
        const int32_t go = doc_->nodeCallback(doc_, element, attribute, stored,
                                              doc_->nodeCallbackArea, doc_->nodeCallbackValue);
        uint32_t stop = 0;
        std::memcpy(&stop, doc_->nodeCallbackArea + 8, 4);
        if (go == 0 || stop != 0) {
            stopped_ = true;
            return false;
        }
    }
    return true;
}

void Parser::reportProgress()
{
    if (doc_->progressCallback == nullptr || total_ == 0)
        return;
    uint64_t done = (dropped_ + pos_) * unit_;
    if (done > total_)
        done = total_;
    const int32_t percent = static_cast<int32_t>(done * 100 / total_);
    if (percent != percent_) {
        percent_ = percent;
        doc_->progressCallback(doc_->progressContext, percent);
    }
}

bool Parser::sameName(const std::string& want, size_t from, size_t to) const
{
    if (want.size() != to - from)
        return false;
    for (size_t i = 0; i < want.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(want[i]);
        const unsigned char b = buf_[from + i];
        if (doc_->caseSensitive ? a != b : foldByte(a) != foldByte(b))
            return false;
    }
    return true;
}

// The filter entry of the element named by the bytes from..to and of the
// attribute (null: of the element itself); null when none.
const XmlFilterEntry* Parser::filterFor(size_t from, size_t to, const char* attribute) const
{
    for (const XmlFilterEntry& e : doc_->filterEntries) {
        if (!sameName(e.element, from, to))
            continue;
        if (attribute == nullptr ? e.attribute.empty() : e.attribute == attribute)
            return &e;
    }
    return nullptr;
}

// The end tag that closes the element named by nameFrom..nameTo whose
// content starts at from (elements of the same name nested in it are
// skipped): its '<' and the position behind its '>'. False when the input
// holds none.
bool Parser::findEndTag(size_t from, size_t nameFrom, size_t nameTo, size_t* endStart,
                        size_t* after) const
{
    const size_t n = nameTo - nameFrom;
    auto nameAt = [&](size_t p) {
        if (p + n > len_ || std::memcmp(buf_ + p, buf_ + nameFrom, n) != 0)
            return false;
        return p + n == len_ || isBlank(buf_[p + n]) || buf_[p + n] == '>' || buf_[p + n] == '/';
    };
    int64_t depth = 0;
    for (size_t lt = find('<', from); lt != npos; lt = find('<', lt + 1)) {
        const size_t gt = find('>', lt);
        if (gt == npos)
            return false;
        if (lt + 1 < len_ && buf_[lt + 1] == '/' && nameAt(lt + 2)) {
            if (depth == 0) {
                *endStart = lt;
                *after = gt + 1;
                return true;
            }
            --depth;
        } else if (nameAt(lt + 1)) {
            size_t ce = gt;
            while (ce > lt && isBlank(buf_[ce - 1]))
                --ce;
            if (buf_[ce - 1] != '/')
                ++depth;
        }
        lt = gt;
    }
    return false;
}

bool Parser::run()
{
    if (len_ <= 6 || !detectEncoding())
        return false;
    if (error_ != XE_NONE)
        return false;
    if (file_ == nullptr)
        reserveNodes();
    for (;;) {
        if (file_ != nullptr && len_ - pos_ < g_margin)
            refill();
        if (error_ != XE_NONE)
            return fail();
        reportProgress();
        if (pos_ >= len_)
            break;
        const Step r = parseOne(file_ == nullptr);
        if (r == Step::Fail)
            return false;
        if (r == Step::NeedMore) {
            // A construct longer than the whole window cannot be read.
            if (refill() == 0 && file_ != nullptr && error_ == XE_NONE)
                error_ = XE_TOO_LONG;
            if (error_ != XE_NONE)
                return fail();
            continue;
        }
    }
    doc_->openAtEnd = static_cast<uint32_t>(open_.size());
    if (xmlAppendNode(doc_, 0, XK_DOCUMENT_END, nullptr, 0, 0) < 0)
        return fail();
    reportProgress();
    return true;
}

Step Parser::parseOne(bool final)
{
    if (buf_[pos_] == '<')
        return parseTag(final);
    return parseText(final);
}

Step Parser::parseText(bool final)
{
    pos_ = skipBlanks(buf_, pos_, len_);
    if (pos_ >= len_ || buf_[pos_] == '<')
        return Step::Done;
    if (!seenTag_) {
        fail();
        return Step::Fail;
    }
    size_t lt = find('<', pos_);
    if (lt == npos) {
        if (!final)
            return Step::NeedMore;
        lt = len_;
    }
    if (!open_.empty() && !append(open_.back(), XK_TEXT, pos_, lt, true))
        return Step::Fail;
    pos_ = lt;
    return Step::Done;
}

Step Parser::parseTag(bool final)
{
    seenTag_ = true;
    if (doc_->nodeCallback != nullptr)
        std::memset(doc_->nodeCallbackArea, 0, sizeof doc_->nodeCallbackArea);
    size_t p = pos_ + 1;
    while (p < len_ && isBlank(buf_[p]))
        ++p;
    if (p >= len_ && !final)
        return Step::NeedMore;
    if (p < len_ && buf_[p] == '!')
        return parseBang(p, final);
    if (p < len_ && buf_[p] == '?') {
        if (p + 3 >= len_ && !final)
            return Step::NeedMore;
        const bool declaration = p + 3 < len_ && std::memcmp(buf_ + p + 1, "xml", 3) == 0;
        if (!declaration)
            return parseInstruction(p, final);
    }
    return parseElementTag(p, final);
}

// "<!": a CDATA section, a comment or a declaration; p is at the '!'.
Step Parser::parseBang(size_t p, bool final)
{
    static const char cdata[] = "[cdata[";
    size_t q = p + 1;
    int k = 0;
    while (k < 7) {
        while (q < len_ && isBlank(buf_[q]))
            ++q;
        if (q >= len_ || foldByte(buf_[q]) != static_cast<unsigned char>(cdata[k]))
            break;
        ++q;
        ++k;
    }
    if (k < 7 && q >= len_ && !final)
        return Step::NeedMore; // it may still become a CDATA section
    if (k == 7) {
        const size_t gt = findClose(q, [&](size_t at) {
            return at >= q + 2 && buf_[at - 1] == ']' && buf_[at - 2] == ']';
        });
        size_t end = gt - 2;
        size_t next = gt + 1;
        if (gt == npos) {
            if (!final)
                return Step::NeedMore;
            end = next = len_;
        }
        if (!append(lastTag_, XK_CDATA, q, end, false) ||
            !append(lastTag_, XK_CDATA_END, 0, 0, false))
            return Step::Fail;
        pos_ = next;
        return Step::Done;
    }

    const size_t r = p + 1; // the character after '!'
    if (r >= len_ && !final)
        return Step::NeedMore;
    unsigned char close = '>';
    if (r < len_) {
        const unsigned char c = buf_[r];
        if (c == '[')
            close = ']';
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            close = '>';
        else
            close = c;
    }
    size_t end =
        findClose(r, [&](size_t at) { return close == '>' || (at > r && buf_[at - 1] == close); });
    size_t next = end + 1;
    if (end == npos) {
        if (!final)
            return Step::NeedMore;
        end = next = len_;
    }
    size_t from = r;
    while (from < end && (buf_[from] == close || buf_[from] == ' '))
        ++from;
    size_t to = end;
    while (to > from && (buf_[to - 1] == close || buf_[to - 1] == ' '))
        --to;
    if (!append(lastTag_, XK_COMMENT, from, to, true) ||
        !append(lastTag_, XK_COMMENT_END, 0, 0, false))
        return Step::Fail;
    pos_ = next;
    return Step::Done;
}

// "<?name text?>" with a name that does not begin with "xml"; p at the '?'.
Step Parser::parseInstruction(size_t p, bool final)
{
    const size_t gt =
        findClose(p + 1, [&](size_t at) { return at >= p + 2 && buf_[at - 1] == '?'; });
    size_t end = gt - 1;
    size_t next = gt + 1;
    if (gt == npos) {
        if (!final)
            return Step::NeedMore;
        end = next = len_;
    }
    size_t nameEnd = p + 1;
    while (nameEnd < end && !isBlank(buf_[nameEnd]))
        ++nameEnd;
    uint16_t name = 0;
    if (!internName(p + 1, nameEnd, &name))
        return Step::Fail;
    lastTag_ = name;
    const size_t textFrom = nameEnd < end ? nameEnd + 1 : end;
    if (!append(name, XK_PI, textFrom, end, true) || !append(name, XK_PI_END, 0, 0, false))
        return Step::Fail;
    pos_ = next;
    return Step::Done;
}

// Start and end tags, and the declaration; p at the first byte after '<'
// and the blanks behind it.
Step Parser::parseElementTag(size_t p, bool final)
{
    const bool endTag = p < len_ && buf_[p] == '/';
    const bool instruction = p < len_ && buf_[p] == '?';
    const size_t s = (endTag || instruction) ? p + 1 : p;
    size_t gt = find('>', s);
    if (gt == npos) {
        if (!final)
            return Step::NeedMore;
        gt = len_;
    }
    size_t ce = gt;
    while (ce > s && isBlank(buf_[ce - 1]))
        --ce;
    bool selfClosing = false;
    if (!endTag && ce > s && buf_[ce - 1] == (instruction ? '?' : '/')) {
        selfClosing = true;
        --ce;
    }
    const size_t nameEnd = nameStop(buf_, s, ce, false);

    if (endTag) {
        if (!open_.empty()) { // an end tag with nothing open is ignored
            uint16_t name = 0;
            if (!internName(s, nameEnd, &name) || !append(name, XK_ELEMENT_END, 0, 0, false))
                return Step::Fail;
            open_.pop_back();
            lastTag_ = name;
        }
        pos_ = gt < len_ ? gt + 1 : len_;
        return Step::Done;
    }

    // Filters of the element itself: dropped with its content, or its
    // content taken raw as its text.
    const XmlFilterEntry* filter =
        (!instruction && !doc_->filterEntries.empty()) ? filterFor(s, nameEnd, nullptr) : nullptr;
    if (filter != nullptr && filter->action == XF_DROP) {
        size_t endStart = 0, after = 0;
        if (selfClosing || gt >= len_)
            after = gt < len_ ? gt + 1 : len_;
        else if (!findEndTag(gt + 1, s, nameEnd, &endStart, &after)) {
            if (!final)
                return Step::NeedMore;
            after = len_;
        }
        pos_ = after;
        return Step::Done;
    }
    if (filter != nullptr && filter->action == XF_RAW && !selfClosing && gt < len_) {
        size_t endStart = 0, after = 0;
        if (!findEndTag(gt + 1, s, nameEnd, &endStart, &after)) {
            if (!final)
                return Step::NeedMore;
            endStart = after = len_;
        }
        uint16_t name = 0;
        if (!internName(s, nameEnd, &name) || !append(name, XK_ELEMENT, gt + 1, endStart, true))
            return Step::Fail;
        lastTag_ = name;
        if (!parseAttributes(nameEnd, ce, name) || !append(name, XK_ELEMENT_END, 0, 0, false))
            return Step::Fail;
        pos_ = after;
        return Step::Done;
    }

    // The element's own text runs to the next '<'.
    size_t textFrom = 0;
    size_t textTo = 0;
    size_t next = gt < len_ ? gt + 1 : len_;
    if (!selfClosing && gt < len_) {
        size_t lt = find('<', gt + 1);
        if (lt == npos) {
            if (!final)
                return Step::NeedMore;
            lt = len_;
        }
        if (skipBlanks(buf_, gt + 1, lt) < lt) {
            textFrom = gt + 1;
            textTo = lt;
        }
        next = lt; // blanks alone are no text: the parse goes on at the '<'
    }
    if (!instruction) {
        const bool tooMany = doc_->maxElements > 0 && ++elements_ > doc_->maxElements;
        const bool tooDeep = doc_->maxDepth > 0 && open_.size() >= doc_->maxDepth;
        if (tooMany || tooDeep) {
            error_ = tooMany ? XE_TOO_MANY : XE_TOO_DEEP;
            fail();
            return Step::Fail;
        }
    }
    uint16_t name = 0;
    if (!internName(s, nameEnd, &name))
        return Step::Fail;
    const uint16_t kind = instruction ? XK_PI : XK_ELEMENT;
    if (!append(name, kind, textFrom, textTo, true))
        return Step::Fail;
    open_.push_back(name);
    lastTag_ = name;
    if (!parseAttributes(nameEnd, ce, name))
        return Step::Fail;
    if (selfClosing) {
        if (!append(name, instruction ? XK_PI_END : XK_ELEMENT_END, 0, 0, false))
            return Step::Fail;
        open_.pop_back();
    }
    pos_ = next;
    return Step::Done;
}

bool Parser::parseAttributes(size_t a, size_t end, uint16_t element)
{
    size_t i = a;
    uint32_t count = 0;
    for (;;) {
        i = skipBlanks(buf_, i, end);
        if (i >= end)
            return true;
        const size_t nameFrom = i;
        i = nameStop(buf_, i, end, true);
        const size_t nameTo = i;
        while (i < end && isBlank(buf_[i]))
            ++i;
        size_t valueFrom = 0;
        size_t valueTo = 0;
        if (i < end && buf_[i] == '=') {
            ++i;
            while (i < end && isBlank(buf_[i]))
                ++i;
            if (i < end && (buf_[i] == '"' || buf_[i] == '\'')) {
                const unsigned char quote = buf_[i];
                valueFrom = i + 1;
                const void* q = std::memchr(buf_ + valueFrom, quote, end - valueFrom);
                valueTo =
                    q ? static_cast<size_t>(static_cast<const unsigned char*>(q) - buf_) : end;
                i = valueTo < end ? valueTo + 1 : end;
            } else {
                valueFrom = i;
                while (i < end && !isBlank(buf_[i]))
                    ++i;
                valueTo = i;
            }
        }
        if (nameTo > nameFrom && !doc_->filterEntries.empty()) {
            const std::string attributeName(reinterpret_cast<const char*>(buf_ + nameFrom),
                                            nameTo - nameFrom);
            const std::string elementName = xmlPoolText(doc_->names, element);
            bool drop = false;
            for (const XmlFilterEntry& e : doc_->filterEntries)
                drop = drop || (e.action == XF_DROP && e.element == elementName &&
                                e.attribute == attributeName);
            if (drop)
                continue;
        }
        if (nameTo > nameFrom) { // a value without a name is dropped
            if (doc_->maxAttributes > 0 && ++count > doc_->maxAttributes) {
                error_ = XE_TOO_WIDE;
                return fail();
            }
            uint16_t attribute = 0;
            if (!internName(nameFrom, nameTo, &attribute) ||
                !append(element, attribute, valueFrom, valueTo, false))
                return false;
        }
    }
}

} // namespace

int32_t xmlAddFilter(XmlDocument* doc, const char* element, const char* attribute, int32_t action)
{
    if (doc == nullptr || element == nullptr || element[0] == 0 ||
        (action != XF_DROP && action != XF_RAW) ||
        (action == XF_RAW && attribute != nullptr && attribute[0] != 0))
        return 0;
    doc->filterEntries.push_back(
        XmlFilterEntry{element, attribute != nullptr ? attribute : "", action});
    return 1;
}

void xmlSetParseWindow(size_t window, size_t margin)
{
    g_window = window > 16 ? window : kDefaultWindow;
    g_margin =
        margin > 0 && margin < g_window ? margin : (window > 16 ? g_window / 4 : kDefaultMargin);
}

int32_t xmlParse(XmlDocument* doc, const char* path, const void* memory, size_t size,
                 int32_t compact)
{
    if (doc == nullptr || doc->names == nullptr || doc->texts == nullptr)
        return 0;
    // The filter list serves one parse.
    struct FilterReset {
        XmlDocument* doc;
        ~FilterReset() { doc->filterEntries.clear(); }
    } filterReset{doc};
    doc->parseError = XE_NONE;
    doc->openAtEnd = 0;
    const bool fromMemory = memory != nullptr && size > 0;
    if (!fromMemory && (path == nullptr || path[0] == 0))
        return 0;
    bool ok = false;
    bool clear = false;
    bool snapshot = false;
    int32_t error = XE_NONE;
    bool converted = false;
    {
        Parser parser(doc);
        if (fromMemory)
            parser.useMemory(memory, size);
        else if (!parser.openFile(path) && !parser.isSnapshot())
            return 0;
        snapshot = parser.isSnapshot();
        if (!snapshot) {
            ok = parser.run();
            clear = !ok && parser.clearOnFailure();
            error = parser.error();
            converted = parser.converted();
        }
    } // the parser has closed the file
    if (snapshot) {
        XmlDocument* loaded = xmlReadSnapshot(path, nullptr);
        if (loaded == nullptr)
            return 0;
        xmlTakeOver(doc, loaded);
        return 1;
    }
    if (!ok) {
        if (clear)
            xmlClear(doc);
        doc->parseError = error;
        return 0;
    }
    const uint32_t decl = xmlFindPath(doc, 0, "xml");
    if (decl != 0) {
        const uint32_t version = xmlFindAttribute(doc, decl, "version");
        if (version != 0)
            xmlSetVersion(doc, xmlNodeText(doc, version));
        const uint32_t encoding = xmlFindAttribute(doc, decl, "encoding");
        if (encoding != 0)
            xmlSetEncoding(doc, xmlNodeText(doc, encoding));
    }
    // Converted text is 1252, whatever the declaration named.
    if (converted)
        xmlSetEncoding(doc, "windows-1252");
    if (path != nullptr)
        doc->fileName = path;
    if (compact == 1)
        xmlCompact(doc, 1);
    return 1;
}

int32_t xmlLoadFile(XmlDocument* doc, const char* path, int32_t compact)
{
    return xmlParse(doc, path, nullptr, 0, compact);
}
