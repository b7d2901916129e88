// The XML document record: creation and release, appending nodes with text
// normalisation, node texts and names, attributes, sibling and child
// navigation, the path search and the search by text. See xml.h.
#include "base/xml/xml.h"
#include "base/xml/xmlinternal.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kInitialNodes = 4096;
// Stays a little below 2^32, so a capacity checked against it fits the 32-bit nodeCapacity.
constexpr uint64_t kMaxNodes = 0xFFFFFFF0u;

const char g_empty[1] = {0};

// A record made by xmlCreate(0) has no node array and fails here until nodes are added, so the
// reading functions answer it like an empty document, with 0 or an empty string.
bool validDoc(const XmlDocument* doc)
{
    return doc != nullptr && doc->names != nullptr && doc->texts != nullptr &&
           doc->nodes != nullptr;
}

uint16_t kindOf(const XmlDocument* doc, uint32_t i)
{
    return doc->nodes[i].kind;
}

// Folds only the ASCII letters A to Z, whatever the locale. Both strings must end together:
// "utf-8" equals "UTF-8", but "utf-80" does not.
bool equalsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return i == a.size() && b[i] == 0;
}

// Gives the scratch buffer at least size bytes.
bool reserveScratch(XmlDocument* doc, size_t size)
{
    // The old content is not copied: a buffer that has to grow is replaced, which ends any pointer
    // normalise gave out into it. The new block is obtained before the old one is freed, so after
    // a failure the old buffer is still there.
    if (size <= doc->scratchSize)
        return true;
    if (size > 0xFFFFFFF0u)
        return false;
    char* p = static_cast<char*>(std::malloc(size));
    if (p == nullptr)
        return false;
    std::free(doc->scratch);
    doc->scratch = p;
    doc->scratchSize = static_cast<uint32_t>(size);
    return true;
}

bool isBlank(unsigned char c)
{
    // Control characters count as blank too. The parameter is unsigned so that bytes from 0x80 up,
    // as in UTF-8 sequences, are not taken for negative values and trimmed away.
    return c <= 32;
}

// The five entities: the decoded byte and the length of the reference at s,
// or 0 when no whole reference stands there.
size_t entityAt(const char* s, size_t left, char* decoded)
{
    struct Entity {
        const char* text;
        size_t length;
        char c;
    };
    static const Entity entities[] = {{"&lt;", 4, '<'},
                                      {"&gt;", 4, '>'},
                                      {"&amp;", 5, '&'},
                                      {"&quot;", 6, '"'},
                                      {"&apos;", 6, '\''}};
    for (const Entity& e : entities) {
        // The length is tested first, so memcmp does not read past the input. Any other reference,
        // such as &#65; or an unfinished &am, gives 0, and normalise then copies its '&' like an
        // ordinary character.
        if (left >= e.length && std::memcmp(s, e.text, e.length) == 0) {
            *decoded = e.c;
            return e.length;
        }
    }
    return 0;
}

// The normalised form of n bytes at s: either a part of s itself or the
// scratch buffer. False when the scratch buffer cannot grow.
bool normalise(XmlDocument* doc, const char* s, size_t n, bool trim, const char** out,
               size_t* outLength)
{
    // The result has no terminating zero of its own, so the length must go with it. When it lies
    // in the scratch buffer, the next call may overwrite it; xmlAppendNode therefore hands it to
    // the text pool at once.
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    size_t begin = 0;
    size_t end = n;
    if (trim) {
        while (begin < end && isBlank(u[begin]))
            ++begin;
        while (end > begin && isBlank(u[end - 1]))
            --end;
    }
    // Most texts need nothing but the trim: looked at eight bytes at a
    // time for '&' and control characters, byte by byte only where a word
    // holds one of them.
    bool plain = true;
    size_t i = begin;
    constexpr uint64_t kLow = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    for (; i + 8 <= end; i += 8) {
        uint64_t w;
        std::memcpy(&w, u + i, 8);
        // The xor turns each '&' into a zero byte. Subtracting 1 from a zero byte, or 0x20 from a
        // control character, sets the top bit, and the ~ terms drop bytes that had it set before:
        // 0x0A - 0x20 gives 0xEA and is flagged, 0xC3 is not. A borrow can flag a neighbouring
        // byte wrongly; that costs only time, because the byte loop decides.
        const uint64_t amp = w ^ (kLow * '&');
        // Flagged: a zero byte after the xor ('&'), or a byte below 0x20.
        if ((((amp - kLow) & ~amp) | ((w - kLow * 0x20) & ~w)) & kHigh)
            break;
    }
    // Goes on from the flagged word, or from the last few bytes. A newline is plain only without
    // trim, since with trim the blanks after it must be dropped, which needs a copy.
    for (; i < end && plain; ++i) {
        const unsigned char c = u[i];
        if (c == '&')
            plain = false;
        else if (c < 0x20 && c != '\t')
            plain = c == '\n' && !trim;
    }
    if (plain) {
        *out = s + begin;
        *outLength = end - begin;
        return true;
    }
    // A reference shrinks to one byte and nothing is ever inserted, so the output cannot be longer
    // than the input.
    if (!reserveScratch(doc, end - begin + 2))
        return false;
    char* o = doc->scratch;
    size_t k = 0;
    for (size_t i = begin; i < end; ++i) {
        const unsigned char c = u[i];
        // Carriage returns go here, so CR LF line ends become a single newline.
        if (c < 0x20 && c != '\t' && c != '\n')
            continue;
        // Looks at the last byte written, not the last one read, so a whole run of indentation
        // disappears: a newline, a tab and two spaces before a word leave just the newline and the
        // word.
        if (trim && k > 0 && o[k - 1] == '\n' && (c == ' ' || c == '\t'))
            continue;
        if (c == '&') {
            char decoded = 0;
            const size_t length = entityAt(s + i, end - i, &decoded);
            if (length > 0) {
                o[k++] = decoded;
                // One less than the length, because the loop adds one itself. The decoded byte is
                // not looked at again, so &amp;lt; becomes &lt; and not '<'.
                i += length - 1;
                continue;
            }
        }
        o[k++] = static_cast<char>(c);
    }
    if (trim)
        while (k > 0 && isBlank(static_cast<unsigned char>(o[k - 1])))
            --k;
    *out = o;
    *outLength = k;
    return true;
}

// ---- Path search ------------------------------------------------------------

struct PathStep {
    // Names and texts are held as pool ids, so matching a node compares numbers and not strings.
    // Id 0 stands for a string that was not found.
    uint32_t name = 0;
    uint32_t text = 0; // with hasText
    uint32_t attribute = 0;
    uint32_t value = 0; // with hasValue
    bool hasText = false;
    bool hasAttribute = false;
    bool hasValue = false;
    // Which of the matching siblings is wanted, counted from 1.
    int32_t n = 1;
};

// Reads one step; false when it names something the document does not hold.
bool compileStep(const XmlDocument* doc, const char* b, const char* e, PathStep* step)
{
    // A step has the form name=text[attribute=value]#n, and all but the name may be left out. In
    // item=Bolt[id=7]#2 the head ends at '[', the attribute is id with value 7, and n is 2. The
    // number may also stand before the bracket, as in item#2[id=7]. The last '[' and the last ']'
    // of the step count.
    const int32_t cs = static_cast<int32_t>(doc->caseSensitive);
    const char* lb = nullptr;
    const char* rb = nullptr;
    for (const char* p = b; p < e; ++p) {
        if (*p == '[')
            lb = p;
        else if (*p == ']')
            rb = p;
    }
    const bool bracket = lb != nullptr && rb != nullptr && rb > lb;
    const char* headEnd = bracket ? lb : e;
    const char* hash = static_cast<const char*>(std::memchr(b, '#', headEnd - b));
    if (hash != nullptr)
        headEnd = hash;
    else if (bracket)
        hash = static_cast<const char*>(std::memchr(rb + 1, '#', e - (rb + 1)));
    if (hash != nullptr) {
        const char* p = hash + 1;
        const bool negative = p < e && *p == '-';
        if (negative)
            ++p;
        int64_t n = 0;
        // Stops as soon as n passes the 32-bit limit, so the 64-bit sum cannot overflow however
        // many digits follow; the value is then cut to 0x7FFFFFFF.
        while (p < e && *p >= '0' && *p <= '9' && n <= 0x7FFFFFFF)
            n = n * 10 + (*p++ - '0');
        step->n = negative ? 0 : static_cast<int32_t>(std::min<int64_t>(n, 0x7FFFFFFF));
    }
    const char* eq = static_cast<const char*>(std::memchr(b, '=', headEnd - b));
    const char* nameEnd = eq ? eq : headEnd;
    // A step without a name fails the whole path, so an empty path, a leading '/' and a trailing
    // '/' find nothing.
    if (nameEnd == b)
        return false;
    // A name that the pool does not hold stands in no node, so the search can end before any node
    // is looked at. The same goes for the texts and attribute names below.
    step->name = xmlPoolFind(doc->names, b, static_cast<int32_t>(nameEnd - b), cs);
    if (step->name == 0)
        return false;
    if (eq != nullptr) {
        step->hasText = true;
        step->text = xmlPoolFind(doc->texts, eq + 1, static_cast<int32_t>(headEnd - eq - 1), cs);
        if (step->text == 0)
            return false;
    }
    if (bracket) {
        const char* ab = lb + 1;
        const char* aeq = static_cast<const char*>(std::memchr(ab, '=', rb - ab));
        const char* attributeEnd = aeq ? aeq : rb;
        step->hasAttribute = true;
        step->attribute = xmlPoolFind(doc->names, ab, static_cast<int32_t>(attributeEnd - ab), cs);
        if (step->attribute == 0)
            return false;
        // Without '=' the attribute only has to be present, with any value.
        if (aeq != nullptr) {
            step->hasValue = true;
            step->value = xmlPoolFind(doc->texts, aeq + 1, static_cast<int32_t>(rb - aeq - 1), cs);
            if (step->value == 0)
                return false;
        }
    }
    // Refuses #0, a bare # and negative numbers, which all leave n at 0.
    return step->n >= 1;
}

bool stepMatches(const XmlDocument* doc, uint32_t i, const PathStep& step)
{
    const XmlNode& node = doc->nodes[i];
    if (node.nameId != step.name || (step.hasText && node.textId != step.text))
        return false;
    if (!step.hasAttribute)
        return true;
    // Attributes stand directly behind their start node, so the first node of another kind ends
    // the list. An attribute has its name id in the low 15 bits of kind, where an element has it
    // in nameId.
    for (uint32_t j = i + 1; j < doc->nodeCount && xmlIsAttribute(kindOf(doc, j)); ++j) {
        const XmlNode& a = doc->nodes[j];
        if ((a.kind & 0x7FFFu) == step.attribute && (!step.hasValue || a.textId == step.value))
            return true;
    }
    return false;
}

// Any-depth search: the steps from k on, below candidate c of step k - 1.
uint32_t matchChildren(const XmlDocument* doc, const std::vector<PathStep>& steps, size_t k,
                       uint32_t c)
{
    // All steps are matched, so c is the result. Otherwise the children of c are tried in turn,
    // and when the later steps fail below one child the loop goes on to its next sibling. This
    // going back is what the fixed search in xmlFindPath does not do.
    if (k == steps.size())
        return c;
    // Number of elements open below c. Only a start met at level 0 is a direct child, and the end
    // that takes level below 0 is that of c itself.
    int64_t level = 0;
    for (uint32_t i = c + 1; i < doc->nodeCount; ++i) {
        const uint16_t kind = kindOf(doc, i);
        if (xmlIsStart(kind)) {
            if (level == 0 && stepMatches(doc, i, steps[k])) {
                const uint32_t found = matchChildren(doc, steps, k + 1, i);
                if (found != 0)
                    return found;
            }
            ++level;
        } else if (xmlIsEnd(kind) && --level < 0) {
            return 0;
        }
    }
    return 0;
}

uint32_t findAnyDepth(const XmlDocument* doc, uint32_t start, const std::vector<PathStep>& steps)
{
    // Sibling numbers have no meaning at any depth here, so a path with #2 or higher finds
    // nothing.
    for (const PathStep& s : steps)
        if (s.n > 1)
            return 0;
    // From start 0 the search begins at node 2, so node 1 itself is not a candidate for the first
    // step; from another node it covers what lies inside that element.
    uint32_t first = start == 0 ? 2 : start + 1;
    uint32_t last = start == 0 ? doc->nodeCount : xmlElementEnd(doc, start);
    for (uint32_t i = first; i < last && i < doc->nodeCount; ++i) {
        if (!xmlIsStart(kindOf(doc, i)) || !stepMatches(doc, i, steps[0]))
            continue;
        const uint32_t found = matchChildren(doc, steps, 1, i);
        if (found != 0)
            return found;
        // Candidates nested in a failed one are not tried.
        const uint32_t end = xmlElementEnd(doc, i);
        if (end > i)
            i = end;
    }
    return 0;
}

} // namespace

// ---- Creation and release ---------------------------------------------------

XmlDocument* xmlCreate(int32_t withNodes)
{
    XmlDocument* doc = new (std::nothrow) XmlDocument;
    if (doc == nullptr)
        return nullptr;
    doc->names = xmlPoolNew();
    doc->texts = xmlPoolNew();
    bool ok = doc->names != nullptr && doc->texts != nullptr;
    if (ok && withNodes) {
        doc->nodes = static_cast<XmlNode*>(std::calloc(kInitialNodes, sizeof(XmlNode)));
        ok = doc->nodes != nullptr;
        doc->nodeCapacity = kInitialNodes;
        // Node 0 is a zeroed placeholder that counts as used, because index 0 means "none" in the
        // results of the searches. A new document therefore reports one node.
        doc->nodeCount = 1;
    }
    if (!ok) {
        xmlFreeDocument(doc);
        return nullptr;
    }
    doc->utf8 = 1;
    doc->encoding = "UTF-8";
    doc->version = "1.0";
    return doc;
}

XmlDocument* xmlNewDocument(int32_t caseSensitive)
{
    XmlDocument* doc = xmlCreate(1);
    if (doc != nullptr)
        doc->caseSensitive = caseSensitive ? 1 : 0;
    return doc;
}

void xmlClear(XmlDocument* doc)
{
    if (doc == nullptr)
        return;
    // Frees what the record owns and puts its fields back to their defaults, so no pointer to
    // freed memory stays behind. The record itself remains, and the progress callback is lost with
    // the rest. A shared text pool is left to its other holder.
    std::free(doc->nodes);
    std::free(doc->parents);
    std::free(doc->scratch);
    xmlPoolFree(doc->names);
    if (!doc->sharedTexts)
        xmlPoolFree(doc->texts);
    *doc = XmlDocument{};
}

void xmlFreeDocument(XmlDocument* doc)
{
    xmlClear(doc);
    delete doc;
}

void xmlTakeOver(XmlDocument* doc, XmlDocument* other)
{
    // Both must be non-null and different records. The old content of doc goes first, since the
    // move would overwrite its pointers. Then other is reset before the delete, so that the arrays
    // have one owner; the caller must not use other again.
    xmlClear(doc);
    *doc = std::move(*other);
    *other = XmlDocument{};
    delete other;
}

uint32_t xmlCompact(XmlDocument* doc, int32_t mode)
{
    // The node, parent and scratch buffers change only with a mode above 0. Mode 2 leaves the node
    // array out of the returned sum.
    if (doc == nullptr)
        return 0;
    uint64_t bytes = sizeof(XmlDocument);
    bytes += xmlPoolCompact(doc->names, mode);
    bytes += xmlPoolCompact(doc->texts, mode);
    if (mode > 0) {
        // A count of 0 must not reach realloc, where a size of 0 may free the block. Afterwards
        // there is no spare room, so the next append grows the array again.
        if (doc->nodes != nullptr && doc->nodeCount > 0 && doc->nodeCount < doc->nodeCapacity) {
            void* p = std::realloc(doc->nodes, doc->nodeCount * sizeof(XmlNode));
            if (p != nullptr) { // when shrinking fails the larger block simply stays
                doc->nodes = static_cast<XmlNode*>(p);
                doc->nodeCapacity = doc->nodeCount;
            }
        }
        // Comes after the node array because both share nodeCapacity: the parents are cut to the
        // capacity that really resulted, which is the old one if the first realloc failed.
        if (doc->parents != nullptr && doc->nodeCapacity > 0) {
            void* p = std::realloc(doc->parents, doc->nodeCapacity * sizeof(uint32_t));
            if (p != nullptr)
                doc->parents = static_cast<uint32_t*>(p);
            bytes += static_cast<uint64_t>(doc->nodeCapacity) * sizeof(uint32_t);
        }
        std::free(doc->scratch);
        doc->scratch = nullptr;
        doc->scratchSize = 0;
    }
    if (mode != 2)
        bytes += static_cast<uint64_t>(doc->nodeCapacity) * sizeof(XmlNode);
    bytes += doc->encoding.size() + doc->version.size() + doc->fileName.size() + 3;
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

int32_t xmlSetEncoding(XmlDocument* doc, const char* name)
{
    if (doc == nullptr)
        return 1;
    // A null or empty name means UTF-8. The result is 0 for UTF-8 in either case of letters and 1
    // for another encoding, so it is not a success flag.
    doc->encoding = name != nullptr && name[0] != 0 ? name : "UTF-8";
    doc->utf8 = equalsNoCase(doc->encoding, "UTF-8") ? 1 : 0;
    return doc->utf8 ? 0 : 1;
}

const char* xmlSetVersion(XmlDocument* doc, const char* text)
{
    if (doc == nullptr)
        return g_empty;
    doc->version = text != nullptr && text[0] != 0 ? text : "1.0";
    return doc->version.c_str();
}

uint32_t xmlNodeCount(const XmlDocument* doc)
{
    return doc ? doc->nodeCount : 0;
}

// ---- Appending ----------------------------------------------------------------

bool xmlReserveNodes(XmlDocument* doc, uint64_t count)
{
    if (count > kMaxNodes)
        return false;
    if (count <= doc->nodeCapacity && doc->nodes != nullptr)
        return true;
    // Rounds up to the next multiple of a step between 1024 and 65536 that follows the present
    // size. From 4096 the step is 8192 and gives 8192; from 1000000 the step is 65536 and gives
    // 1048576, but growth by half wins with 1500000.
    const uint32_t cap = doc->nodeCapacity;
    uint32_t bits = static_cast<uint32_t>(std::bit_width(cap));
    bits = bits < 10 ? 10 : (bits > 16 ? 16 : bits);
    const uint64_t step = 1ull << bits;
    uint64_t grown = (static_cast<uint64_t>(cap) + 1 + step - 1) / step * step;
    if (grown < cap + cap / 2ull)
        grown = cap + cap / 2ull; // large documents grow by half, not by a fixed step
    if (grown < count)
        grown = count;
    if (grown > kMaxNodes)
        grown = kMaxNodes;
    // The parent array grows first: when the node array cannot follow, a
    // larger parent array does no harm.
    if (doc->parents != nullptr) {
        void* q = std::realloc(doc->parents, grown * sizeof(uint32_t));
        if (q == nullptr)
            return false;
        // Stored at once, since realloc has already released the old block. nodeCapacity changes
        // only after both arrays have grown, so a failure in between still leaves a record that is
        // consistent.
        doc->parents = static_cast<uint32_t*>(q);
        std::memset(doc->parents + cap, 0, (grown - cap) * sizeof(uint32_t));
    }
    void* p = std::realloc(doc->nodes, grown * sizeof(XmlNode));
    if (p == nullptr)
        return false;
    doc->nodes = static_cast<XmlNode*>(p);
    std::memset(doc->nodes + cap, 0, (grown - cap) * sizeof(XmlNode));
    doc->nodeCapacity = static_cast<uint32_t>(grown);
    return true;
}

int64_t xmlAppendNode(XmlDocument* doc, int32_t nameId, int32_t kind, const char* text,
                      int32_t length, int32_t trim)
{
    // Returns the text id, 0 when there is no text, or -1 on failure, never the node's index;
    // after success that is nodeCount - 1. The 64-bit result keeps -1 apart from every 32-bit id.
    // Name and kind must fit 16 bits.
    if (doc == nullptr || doc->texts == nullptr || nameId < 0 || nameId > 0xFFFF || kind < 0 ||
        kind > 0xFFFF)
        return -1;
    uint32_t textId = 0;
    if (text != nullptr && length > 0) {
        const char* normal = nullptr;
        size_t n = 0;
        if (!normalise(doc, text, static_cast<size_t>(length), trim != 0, &normal, &n))
            return -1;
        // A text that is nothing but blanks is empty after the trim and is stored as id 0, without
        // a pool entry.
        if (n > 0) {
            textId = xmlPoolAdd(doc->texts, normal, static_cast<int32_t>(n), 1);
            if (textId == 0)
                return -1;
        }
    }
    // With name and kind both 0 only the text goes into the pool and no node is made. The text is
    // added before the node, so when it fails the node array is unchanged.
    if (nameId > 0 || kind > 0) {
        if (doc->nodes == nullptr && doc->nodeCount == 0)
            doc->nodeCount = 1; // a record without node array gets node 0 first
        if ((doc->nodes == nullptr || doc->nodeCount + 2ull > doc->nodeCapacity) &&
            !xmlReserveNodes(doc, static_cast<uint64_t>(doc->nodeCount) + 2)) {
            // Unlike the failures above, this one empties the whole record: nodes, names and texts
            // are gone, and indexes the caller holds are void.
            xmlClear(doc);
            return -1;
        }
        const uint32_t i = doc->nodeCount++;
        doc->nodes[i] = XmlNode{static_cast<uint16_t>(nameId), static_cast<uint16_t>(kind), textId};
        if (doc->parents != nullptr)
            doc->parents[i] = 0;
    }
    return textId;
}

int32_t xmlReserve(XmlDocument* doc, uint32_t count)
{
    if (doc == nullptr || doc->texts == nullptr || (doc->nodes == nullptr && doc->nodeCount > 0))
        return 0;
    // The 2 matches the spare room xmlAppendNode asks for, so count further nodes can be appended
    // without another growth.
    const uint64_t wanted = static_cast<uint64_t>(doc->nodeCount) + count + 2;
    if (wanted <= doc->nodeCapacity)
        return 1;
    if (wanted > kMaxNodes)
        return 0;
    // Fresh zeroed arrays with the used part copied, instead of grown ones
    // zeroed behind it: room that the document never fills costs no memory.
    auto* nodes = static_cast<XmlNode*>(std::calloc(wanted, sizeof(XmlNode)));
    uint32_t* parents = doc->parents != nullptr
                            ? static_cast<uint32_t*>(std::calloc(wanted, sizeof(uint32_t)))
                            : nullptr;
    // Both arrays must exist before the record is touched, so a failure leaves the document as it
    // was.
    if (nodes == nullptr || (doc->parents != nullptr && parents == nullptr)) {
        std::free(nodes);
        std::free(parents);
        return 0;
    }
    if (doc->nodes == nullptr)
        doc->nodeCount = 1; // a record without node array gets node 0 first
    else
        std::memcpy(nodes, doc->nodes, doc->nodeCount * sizeof(XmlNode));
    std::free(doc->nodes);
    doc->nodes = nodes;
    if (parents != nullptr) {
        std::memcpy(parents, doc->parents, doc->nodeCount * sizeof(uint32_t));
        std::free(doc->parents);
        doc->parents = parents;
    }
    doc->nodeCapacity = static_cast<uint32_t>(wanted);
    return 1;
}

// ---- Reading -------------------------------------------------------------------

const char* xmlNodeText(const XmlDocument* doc, uint32_t node)
{
    if (!validDoc(doc) || node == 0 || node >= doc->nodeCount)
        return g_empty;
    return xmlPoolText(doc->texts, doc->nodes[node].textId);
}

const char* xmlNodeName(const XmlDocument* doc, uint32_t node)
{
    if (!validDoc(doc) || node == 0 || node >= doc->nodeCount)
        return g_empty;
    const XmlNode& n = doc->nodes[node];
    // The two kinds of node keep their name id in different fields; see stepMatches.
    return xmlPoolText(doc->names, xmlIsAttribute(n.kind) ? (n.kind & 0x7FFFu) : n.nameId);
}

uint32_t xmlFindAttribute(const XmlDocument* doc, uint32_t element, const char* name)
{
    if (!validDoc(doc) || element >= doc->nodeCount || name == nullptr)
        return 0;
    const uint32_t id = xmlPoolFind(doc->names, name, -1, static_cast<int32_t>(doc->caseSensitive));
    if (id == 0)
        return 0;
    // Element 0 stands for the element at node 1, whose attributes begin at node 2. Nodes that are
    // neither start nor end are passed over, so the scan ends at the first child or at the
    // element's own end.
    for (uint32_t i = element == 0 ? 2 : element + 1; i < doc->nodeCount; ++i) {
        const uint16_t kind = kindOf(doc, i);
        if (xmlIsStart(kind) || xmlIsEnd(kind))
            break;
        if ((kind & 0x7FFFu) == id)
            return i;
    }
    return 0;
}

uint32_t xmlAttributeAt(const XmlDocument* doc, uint32_t element, int32_t n)
{
    if (!validDoc(doc) || element >= doc->nodeCount || n < 1)
        return 0;
    int32_t seen = 0;
    // Counts from 1 and, unlike xmlFindAttribute, stops at the first node that is not an
    // attribute.
    for (uint32_t i = element + 1; i < doc->nodeCount && xmlIsAttribute(kindOf(doc, i)); ++i)
        if (++seen == n)
            return i;
    return 0;
}

uint32_t xmlFirstChild(const XmlDocument* doc, uint32_t node)
{
    if (!validDoc(doc) || node >= doc->nodeCount)
        return 0;
    // A comment has no children; without this test the scan would run on and could return an
    // element that merely follows it.
    if (node != 0 && (kindOf(doc, node) & 0x7FFFu) == XK_COMMENT)
        return 0;
    for (uint32_t i = node + 1; i < doc->nodeCount; ++i) {
        const uint16_t kind = kindOf(doc, i);
        if (xmlIsStart(kind))
            return i;
        // An end before any start closes the node itself, so it has no child elements.
        if (xmlIsEnd(kind))
            return 0;
    }
    return 0;
}

namespace {

uint32_t nextSibling(const XmlDocument* doc, uint32_t node, bool sameName)
{
    if (!validDoc(doc) || node >= doc->nodeCount)
        return 0;
    const uint16_t name = doc->nodes[node].nameId;
    // Level 0 is the inside of node, and its own end takes level to -1. A start met there is a
    // sibling; another end there closes the parent, so none is left. For start a, start b, end b,
    // end a, start c, the search from a goes 1, 0, -1 and returns c.
    int64_t level = 0;
    for (uint32_t i = node + 1; i < doc->nodeCount; ++i) {
        const uint16_t kind = kindOf(doc, i);
        if (xmlIsStart(kind)) {
            if (level == -1 && (!sameName || doc->nodes[i].nameId == name))
                return i;
            ++level;
        } else if (xmlIsEnd(kind)) {
            if (level == -1)
                return 0;
            --level;
        }
    }
    return 0;
}

} // namespace

uint32_t xmlNextElement(const XmlDocument* doc, uint32_t node)
{
    return nextSibling(doc, node, false);
}

uint32_t xmlNextSameName(const XmlDocument* doc, uint32_t node)
{
    // Node 0 has no name to compare, so the search starts from node 1 instead.
    return nextSibling(doc, node == 0 ? 1 : node, true);
}

uint32_t xmlElementEnd(const XmlDocument* doc, uint32_t node)
{
    if (!validDoc(doc) || node >= doc->nodeCount)
        return 0;
    // Starts and ends are counted until the end that belongs to node brings level below 0.
    int64_t level = 0;
    uint32_t lastEnd = 0;
    for (uint32_t i = node + 1; i < doc->nodeCount; ++i) {
        const uint16_t kind = kindOf(doc, i);
        if (xmlIsStart(kind)) {
            ++level;
        } else if (xmlIsEnd(kind)) {
            if (--level < 0)
                return i;
            lastEnd = i;
        }
    }
    // Reached when node is not closed, as with node 0, which has no end of its own. The last end
    // seen serves instead, or the last node; nodeCount is at least 1 here, so the subtraction
    // cannot wrap.
    return lastEnd != 0 ? lastEnd : doc->nodeCount - 1;
}

uint32_t xmlFindPath(const XmlDocument* doc, uint32_t start, const char* path)
{
    if (!validDoc(doc) || path == nullptr || start >= doc->nodeCount)
        return 0;
    const char* p = path;
    while (*p == ' ')
        ++p;
    const bool anyDepth = *p == '*';
    if (anyDepth)
        ++p;
    std::vector<PathStep> steps;
    // Steps are cut at '/' or '>' before their brackets are read, so a text or value in a path
    // cannot hold either character. All steps are compiled before the nodes are searched.
    for (;;) {
        const char* e = p;
        while (*e && *e != '/' && *e != '>')
            ++e;
        PathStep step;
        if (!compileStep(doc, p, e, &step))
            return 0;
        steps.push_back(step);
        if (*e == 0)
            break;
        p = e + 1;
    }
    if (anyDepth)
        return findAnyDepth(doc, start, steps);

    // From start 0 the first step names a top-level element, met at level 0. Otherwise the scan
    // begins at the matched element itself, whose start raises level to 1, so its children are met
    // at level 1. For list/item#2, list matches at level 0, then the second item at level 1 is
    // taken, and items nested deeper are passed over.
    uint32_t match = start;
    for (size_t k = 0; k < steps.size(); ++k) {
        const PathStep& step = steps[k];
        const int64_t required = (k == 0 && start == 0) ? 0 : 1;
        const uint32_t from = (k == 0 && start == 0) ? 1 : match;
        int64_t level = 0;
        int32_t count = 0;
        uint32_t found = 0;
        for (uint32_t i = from; i < doc->nodeCount && found == 0; ++i) {
            const uint16_t kind = kindOf(doc, i);
            if (xmlIsStart(kind)) {
                // The first hit is final: if a later step fails below it, the path finds nothing,
                // even when a later sibling would fit. A step with an attribute takes its first
                // match without counting.
                if (level == required && stepMatches(doc, i, step) &&
                    (step.hasAttribute || ++count == step.n))
                    found = i;
                ++level;
            } else if (xmlIsEnd(kind) && --level < required) {
                return 0;
            }
        }
        if (found == 0)
            return 0;
        match = found;
    }
    return match;
}

uint32_t xmlFindByText(XmlDocument* doc, uint32_t start, const char* text, int32_t caseSensitive,
                       int32_t exact, int32_t inAttributes)
{
    // Finds the matching text ids in the pool first and then only compares ids along the nodes.
    // The scan includes start itself and runs to the end of the document, not just of that
    // element, so to find the next hit the caller must start behind the last one.
    if (!validDoc(doc) || text == nullptr || text[0] == 0)
        return 0;
    if (start == 0)
        start = 1;
    std::vector<uint32_t> wanted;
    if (exact) {
        const uint32_t id = xmlPoolFind(doc->texts, text, -1, caseSensitive);
        if (id == 0)
            return 0;
        wanted.push_back(id);
    } else {
        int32_t* ids = xmlPoolSearch(doc->texts, text, -1, caseSensitive);
        if (ids == nullptr)
            return 0;
        // The first entry is the number of ids that follow it. The array is ours to free, and the
        // ids are sorted because isWanted searches by halving.
        wanted.assign(ids + 1, ids + 1 + ids[0]);
        std::free(ids);
        std::sort(wanted.begin(), wanted.end());
        if (wanted.empty())
            return 0;
    }
    auto isWanted = [&](uint32_t id) {
        return id != 0 && std::binary_search(wanted.begin(), wanted.end(), id);
    };
    // The latest start node, so a hit in an attribute returns the element that carries it.
    // Attributes met before the first start are skipped, since their element lies before the
    // range.
    uint32_t candidate = 0;
    for (uint32_t i = start; i < doc->nodeCount; ++i) {
        const XmlNode& n = doc->nodes[i];
        if (xmlIsStart(n.kind)) {
            candidate = i;
            if (!inAttributes && isWanted(n.textId))
                return i;
        } else if (inAttributes && candidate != 0 && xmlIsAttribute(n.kind) && isWanted(n.textId)) {
            return candidate;
        }
    }
    return 0;
}
