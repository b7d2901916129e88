// Building documents node by node (xmlAddNode, xmlAddAttribute), bringing
// them into document order (xmlPrepareWrite) and writing them as indented
// XML text (xmlWriteFile). See xml.h.
//
// While a document is built its nodes stand in the order they were added,
// each with the index of its parent in the parents array, and without end
// nodes; xmlPrepareWrite orders them depth first, attributes before the
// other children, and adds the end nodes.
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/xml/xml.h"
#include "base/xml/xmlinternal.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// run() gives up when a start node would bring the open levels to this number, so at most 3998
// levels are ever open.
constexpr size_t kMaxWriteDepth = 3999; // nesting the writer refuses
constexpr size_t kFlushSize = 65536;

// Written by run() in place of an end node that arrives while no level is open.
const char kLevelError[] = "<LEVELERROR /><!-- ERROR during writing XML -->";

// Comments are left out, so a rebuilt parents array never names a comment as a parent.
bool pushes(uint16_t kind)
{
    const unsigned k = kind & 0x7FFFu;
    return k == XK_ELEMENT || k == XK_CDATA || k == XK_PI;
}

// Build mode: drops a final XK_DOCUMENT_END and gives every node its parent.
bool enterBuildMode(XmlDocument* doc)
{
    // A non-null parents array is itself the mark of build mode, so repeated adds pay for the
    // rebuild once.
    if (doc->parents != nullptr)
        return true;
    if (doc->nodeCount > 1 && (doc->nodes[doc->nodeCount - 1].kind & 0x7FFFu) == XK_DOCUMENT_END)
        doc->nodes[--doc->nodeCount] = XmlNode{0, 0, 0};
    // Sized by capacity rather than by count, so that nodes appended into the spare room have a
    // slot too. The 1 avoids calloc(0), which may return null and would look like a failure.
    uint32_t* parents = static_cast<uint32_t*>(
        std::calloc(doc->nodeCapacity ? doc->nodeCapacity : 1, sizeof(uint32_t)));
    if (parents == nullptr)
        return false;
    // The parent of a node is the innermost start still open before it. For element, attribute,
    // element, end, end at 1 to 5 the parents are 0, 1, 1, 3, 1. The old end nodes stay in the
    // array until xmlPrepareWrite drops them.
    std::vector<uint32_t> open;
    for (uint32_t i = 1; i < doc->nodeCount; ++i) {
        const uint16_t kind = doc->nodes[i].kind;
        parents[i] = open.empty() ? 0 : open.back();
        // Comments were not pushed, so a comment end must not pop either, or the enclosing element
        // would lose its later children.
        if (pushes(kind))
            open.push_back(i);
        else if (xmlIsEnd(kind) && (kind & 0x7FFFu) != XK_COMMENT_END && !open.empty())
            open.pop_back();
    }
    doc->parents = parents;
    return true;
}

// The id of the name, or 0 on failure. Attribute nodes carry this id in their kind field, hence
// the upper limit on it.
uint32_t internName(XmlDocument* doc, const char* name)
{
    const uint32_t id = xmlPoolAdd(doc->names, name, -1, static_cast<int32_t>(doc->caseSensitive));
    return id < kXmlNameIdLimit ? id : 0;
}

// Appends a node and records its parent; its index, or 0.
uint32_t appendBuilt(XmlDocument* doc, uint32_t parent, uint32_t nameId, uint32_t kind,
                     const char* text)
{
    // The length is handed on as an int32_t, so a longer text is refused before the cast could
    // turn it negative.
    const size_t n = text ? std::strlen(text) : 0;
    if (n > 0x7FFFFFFF)
        return 0;
    if (xmlAppendNode(doc, static_cast<int32_t>(nameId), static_cast<int32_t>(kind), text,
                      static_cast<int32_t>(n), 1) < 0)
        return 0;
    const uint32_t index = doc->nodeCount - 1;
    // The declaration of a new document is appended before the parents array exists;
    // enterBuildMode then derives its parents from the start and end nodes.
    if (doc->parents != nullptr)
        doc->parents[index] = parent;
    return index;
}

// Interns all three names before appending anything, so a failing name adds no node. The
// attributes follow their start node directly and the declaration gets an explicit end node,
// because only this order tells enterBuildMode to whom they belong.
bool addDeclaration(XmlDocument* doc)
{
    const uint32_t xml = internName(doc, "xml");
    const uint32_t version = internName(doc, "version");
    const uint32_t encoding = internName(doc, "encoding");
    if (xml == 0 || version == 0 || encoding == 0)
        return false;
    const char* v = doc->version.empty() ? "1.0" : doc->version.c_str();
    const char* e = doc->encoding.empty() ? "UTF-8" : doc->encoding.c_str();
    return appendBuilt(doc, 0, xml, XK_PI, nullptr) != 0 &&
           appendBuilt(doc, 0, xml, version, v) != 0 &&
           appendBuilt(doc, 0, xml, encoding, e) != 0 &&
           appendBuilt(doc, 0, xml, XK_PI_END, nullptr) != 0;
}

bool isElementStart(const XmlDocument* doc, uint32_t node)
{
    return (doc->nodes[node].kind & 0x7FFFu) == XK_ELEMENT;
}

} // namespace

// Returns the index of the new node, or 0 on failure, which is never a new node's index since node
// 0 stands for the top level. For XT_CDATA it is the CDATA node, not the element made around it.
// Indices hold only until xmlPrepareWrite reorders the nodes, which xmlWriteFile also does.
uint32_t xmlAddNode(XmlDocument* doc, uint32_t parent, const char* name, const char* text,
                    int32_t type)
{
    if (doc == nullptr || doc->names == nullptr || doc->nodes == nullptr ||
        parent >= doc->nodeCount)
        return 0;
    if (type != XT_ELEMENT && type != XT_COMMENT && type != XT_CDATA && type != XT_PI)
        return 0;
    if (type != XT_COMMENT && (name == nullptr || name[0] == 0))
        return 0;
    // Only the top level and elements take children. A processing instruction can be given
    // attributes, but no nodes below it.
    if (parent != 0 && !isElementStart(doc, parent))
        return 0;
    // Must come before enterBuildMode, which works out the declaration's parents from its nodes.
    if (doc->nodeCount == 1 && !addDeclaration(doc))
        return 0;
    if (!enterBuildMode(doc))
        return 0;
    if (type == XT_COMMENT) {
        // A comment carries its parent's name id. At the top level that is 0, the unnamed comment
        // for which xmlPrepareWrite adds no end node.
        const uint32_t owner = parent ? doc->nodes[parent].nameId : 0;
        return appendBuilt(doc, parent, owner, XK_COMMENT, text);
    }
    const uint32_t nameId = internName(doc, name);
    if (nameId == 0)
        return 0;
    if (type == XT_ELEMENT)
        return appendBuilt(doc, parent, nameId, XK_ELEMENT, text);
    if (type == XT_PI)
        return appendBuilt(doc, parent, nameId, XK_PI, text);
    // CDATA gets an element of the same name around it, so one call adds two nodes, the second
    // with the first as its parent.
    const uint32_t element = appendBuilt(doc, parent, nameId, XK_ELEMENT, nullptr);
    return element ? appendBuilt(doc, element, nameId, XK_CDATA, text) : 0;
}

// The element may be any earlier element or processing instruction, not just the last one added:
// the node goes to the end of the array and xmlPrepareWrite moves it behind its owner. Returns the
// attribute's index, or 0.
uint32_t xmlAddAttribute(XmlDocument* doc, uint32_t element, const char* name, const char* value)
{
    if (doc == nullptr || doc->names == nullptr || doc->nodes == nullptr || doc->nodeCount <= 1 ||
        element == 0 || element >= doc->nodeCount || name == nullptr || name[0] == 0)
        return 0;
    const unsigned kind = doc->nodes[element].kind & 0x7FFFu;
    if (kind != XK_ELEMENT && kind != XK_PI)
        return 0;
    if (!enterBuildMode(doc))
        return 0;
    const uint32_t attribute = internName(doc, name);
    if (attribute == 0)
        return 0;
    return appendBuilt(doc, element, doc->nodes[element].nameId, attribute, value);
}

uint32_t xmlAddIntAttribute(XmlDocument* doc, uint32_t element, const char* name, int32_t value)
{
    char text[16];
    // The longest value, -2147483648, takes 12 bytes with its terminator.
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return xmlAddAttribute(doc, element, name, text);
}

// Returns 1 when the document is in order, also when it was not in build mode and nothing had to
// be done, and 0 when it is too large or memory for the new array runs out. It works with a stack
// of its own instead of recursion, so deep nesting does not use up the call stack.
int32_t xmlPrepareWrite(XmlDocument* doc)
{
    if (doc == nullptr || doc->parents == nullptr || doc->nodes == nullptr)
        return 1;
    const uint32_t n = doc->nodeCount;
    uint32_t records = 0;
    // Chooses the nodes to carry over. Old end nodes and the document end are dropped because new
    // ones are made below, and zeroed nodes are skipped. The counting, sorting and filling passes
    // must all use this same test, or the positions in children would not fit.
    auto isRecord = [&](uint32_t i) {
        const uint16_t kind = doc->nodes[i].kind;
        return !xmlIsEnd(kind) && (kind & 0x7FFFu) != XK_DOCUMENT_END &&
               (doc->nodes[i].nameId != 0 || kind != 0) && doc->parents[i] < n;
    };
    // The ordered document holds each record, an end node for each start
    // but an unnamed comment, node 0 and the document end: the array is
    // allocated at that size, before anything else, so that a document too
    // large for memory stays as it was.
    uint64_t capacity = 2;
    // An element with one attribute gives 2 + 2 + 1 = 5: node 0, the element, the attribute, the
    // element's end and the document end.
    for (uint32_t i = 1; i < n; ++i) {
        if (!isRecord(i))
            continue;
        ++records;
        const XmlNode& node = doc->nodes[i];
        const bool unnamedComment = (node.kind & 0x7FFFu) == XK_COMMENT && node.nameId == 0;
        capacity += xmlIsStart(node.kind) && !unnamedComment ? 2 : 1;
    }
    // Counts and indices are 32 bits wide; the limit keeps the cast to nodeCapacity at the end
    // exact.
    if (capacity > 0xFFFFFFF0u)
        return 0;
    XmlNode* out = static_cast<XmlNode*>(std::calloc(capacity, sizeof(XmlNode)));
    if (out == nullptr)
        return 0;

    // Children by parent in insertion order (a counting sort by parent):
    // first[p + 1] counts the children of p, then serves as the fill
    // position of p's children, which leaves it at the start of p + 1's.
    std::vector<uint32_t> first(static_cast<size_t>(n) + 2, 0);
    // With nodes 1 and 4 at the top level and 2 and 3 under 1, the counts go to first[2] = 2 and
    // first[3] = 2. The sums make the fill positions 0 for parent 0 and 2 for parent 1, and
    // children becomes 1, 4, 2, 3. Afterwards first[p] to first[p + 1] is the range of p's
    // children: 0 to 2, then 2 to 4.
    for (uint32_t i = 1; i < n; ++i)
        if (isRecord(i))
            ++first[doc->parents[i] + 2];
    for (uint32_t p = 0; p < n; ++p)
        first[p + 2] += first[p + 1];
    std::vector<uint32_t> children(records);
    for (uint32_t i = 1; i < n; ++i)
        if (isRecord(i))
            children[first[doc->parents[i] + 1]++] = i;

    // Depth first: a start node, its attributes, its other children with
    // their subtrees, its end node.
    uint32_t count = 1;
    struct Frame {
        uint32_t node;   // 0 for the top level
        uint32_t cursor; // next child in children[]
    };
    std::vector<Frame> stack;
    // Copies a start node and at once all its attributes, even those added after other children,
    // since the writer can place attributes only while the start tag is open.
    auto open = [&](uint32_t node) {
        out[count++] = doc->nodes[node];
        for (uint32_t c = first[node]; c < first[node + 1]; ++c)
            if (xmlIsAttribute(doc->nodes[children[c]].kind))
                out[count++] = doc->nodes[children[c]];
        stack.push_back(Frame{node, first[node]});
    };
    // The top level gets a frame without open(), as node 0 is not copied: out[0] keeps the zeros
    // from calloc.
    stack.push_back(Frame{0, first[0]});
    while (!stack.empty()) {
        Frame& f = stack.back();
        const uint32_t end = first[f.node + 1];
        // open() has already copied the attributes, which may lie anywhere among the other
        // children.
        while (f.cursor < end && xmlIsAttribute(doc->nodes[children[f.cursor]].kind))
            ++f.cursor;
        if (f.cursor < end) {
            // The cursor moves on before open() is called: its push_back may move the stack's
            // memory, after which f must not be touched.
            const uint32_t c = children[f.cursor++];
            if (xmlIsStart(doc->nodes[c].kind))
                open(c);
            else
                out[count++] = doc->nodes[c];
            continue;
        }
        const XmlNode node = doc->nodes[f.node];
        const bool unnamedComment = (node.kind & 0x7FFFu) == XK_COMMENT && node.nameId == 0;
        // An end node has the kind of its start with the lowest bit set, and the same name id, by
        // which run() matches the two.
        if (f.node != 0 && !unnamedComment)
            out[count++] = XmlNode{node.nameId, static_cast<uint16_t>(node.kind | 1u), 0};
        stack.pop_back();
    }
    out[count++] = XmlNode{0, XK_DOCUMENT_END, 0};
    // The old arrays go only now that the new one is complete. Clearing parents leaves build mode;
    // a later add enters it again and reads the parents back from the new end nodes.
    std::free(doc->nodes);
    std::free(doc->parents);
    doc->parents = nullptr;
    doc->nodes = out;
    doc->nodeCount = count;
    doc->nodeCapacity = static_cast<uint32_t>(capacity);
    xmlPoolCompact(doc->names, 1);
    return 1;
}

// ---- Writing --------------------------------------------------------------------

namespace {

// Turns ordered nodes into text, keeping the open nodes in levels_. A start tag stays without its
// '>' until a child or the end node arrives, so that attributes can still join it and an empty
// element can end in "/>". Text collects in buffer_ and goes to the file, the string or both.
class TextWriter {
  public:
    TextWriter(const XmlDocument* doc, int32_t indent, FILE* file, std::string* output)
        : doc_(doc), indent_(indent > 0 ? indent : 0), file_(file), output_(output),
          openByName_(doc->names->textUsed + 1, 0)
    {
        buffer_.reserve(kFlushSize + 1024);
    }

    // Writes the document; false when it nests too deep or a write failed.
    bool run();

  private:
    // The part of a start node that is needed until its end. textId becomes 0 once closeParent has
    // written the text, so endLevel does not write it again.
    struct Level {
        uint16_t nameId;
        uint16_t kind;
        uint32_t textId;
        bool open; // start tag not yet closed with '>'
    };

    void raw(const char* s, size_t n)
    {
        // Each '\n' goes out as "\r\n", whether it comes from the layout or from a document's
        // text.
        for (size_t i = 0; i < n; ++i) {
            if (s[i] == '\n')
                buffer_ += '\r';
            buffer_ += s[i];
        }
        // Kept apart from buffer_, which is empty again after each flush although output exists.
        wroteAny_ = wroteAny_ || n > 0;
        if (buffer_.size() >= kFlushSize)
            flush();
    }
    void raw(const char* s) { raw(s, std::strlen(s)); }
    void escaped(const char* s, size_t n, bool attribute);
    void escaped(const char* s, bool attribute) { escaped(s, std::strlen(s), attribute); }
    // Does nothing before the first output, so the text does not begin with an empty line, and
    // nothing at indent 0, which puts the markup on one line. Level 3 at indent 2 gives 6 spaces.
    void newLine(size_t level)
    {
        if (!wroteAny_ || indent_ == 0)
            return;
        raw("\n", 1);
        buffer_.append(level * static_cast<size_t>(indent_), ' ');
    }
    bool multiLine(const char* text, size_t level, size_t extra);
    void closeParent(size_t level);
    void endLevel(const Level& l, size_t level);
    // A short write sets failed_, which is never reset; run() then stops at its next node and
    // returns false.
    void flush()
    {
        if (file_ != nullptr && !buffer_.empty() &&
            std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            failed_ = true;
        if (output_ != nullptr)
            *output_ += buffer_;
        buffer_.clear();
    }
    const char* name(uint32_t id) const { return xmlPoolText(doc_->names, id); }
    // Grows the table for an id beyond its end. That may move the table, so the reference is for
    // immediate use only.
    uint16_t& openCount(uint16_t nameId)
    {
        if (nameId >= openByName_.size())
            openByName_.resize(static_cast<size_t>(nameId) + 1, 0);
        return openByName_[nameId];
    }
    const char* text(uint32_t id) const { return xmlPoolText(doc_->texts, id); }

    const XmlDocument* doc_;
    size_t indent_;
    FILE* file_;
    std::string* output_;
    std::string buffer_;
    bool wroteAny_ = false;
    bool failed_ = false;
    std::vector<Level> levels_;
    std::vector<uint16_t> openByName_; // open levels per name id
};

// Copies the stretches between special characters in one piece: a<b goes out as a, &lt; and b.
// Quotes are replaced only in attribute values, which run() puts in double quotes.
void TextWriter::escaped(const char* s, size_t n, bool attribute)
{
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
        const char* entity = nullptr;
        switch (s[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = attribute ? "&quot;" : nullptr; break;
        default: break;
        }
        if (entity != nullptr) {
            raw(s + from, i - from);
            raw(entity);
            from = i + 1;
        }
    }
    raw(s + from, n - from);
}

// A text by lines: each line without its trailing blanks, every further line
// without its leading ones on a new line at the level, extra + 2 spaces in.
// True when the text had more than one line.
bool TextWriter::multiLine(const char* t, size_t level, size_t extra)
{
    bool firstLine = true;
    for (;;) {
        const char* lf = std::strchr(t, '\n');
        const char* end = lf ? lf : t + std::strlen(t);
        const char* b = t;
        if (!firstLine) {
            while (b < end && static_cast<unsigned char>(*b) <= 32)
                ++b;
            newLine(level);
            // Appended even when newLine wrote nothing, so at indent 0 the lines are joined by
            // these spaces instead of running together. With endLevel's extra, the name's length,
            // the 2 stands for '<' and '>': under <name> at level 1 and indent 2 a further line
            // starts after 2 + 4 + 2 = 8 spaces, below the first.
            buffer_.append(extra + 2, ' ');
        }
        const char* e = end;
        // This also takes off a '\r' before the line feed, which would otherwise be doubled by the
        // one that raw() adds.
        while (e > b && static_cast<unsigned char>(e[-1]) <= 32)
            --e;
        escaped(b, static_cast<size_t>(e - b), false);
        if (lf == nullptr)
            return !firstLine;
        firstLine = false;
        t = lf + 1;
    }
}

// Before a child: closes the start tag of the enclosing level and writes its
// own text.
void TextWriter::closeParent(size_t level)
{
    if (levels_.empty() || !levels_.back().open)
        return;
    Level& l = levels_.back();
    l.open = false;
    const unsigned kind = l.kind & 0x7FFFu;
    // CDATA has no start tag to close, and its text waits for endLevel, which splits it where
    // needed.
    if (kind == XK_CDATA)
        return;
    raw(kind == XK_PI ? " " : ">");
    if (l.textId != 0)
        multiLine(text(l.textId), level, 0);
    l.textId = 0;
}

// Expects l already popped and level to be its own depth. Text still pending is written first.
// Without any, a level whose tag was closed by a child gets its end on a new line, and an element
// still open becomes "/>".
void TextWriter::endLevel(const Level& l, size_t level)
{
    const unsigned kind = l.kind & 0x7FFFu;
    const char* closer = kind == XK_PI ? "?>" : (kind == XK_CDATA ? "]]>" : nullptr);
    if (l.textId != 0) {
        if (l.open && kind != XK_CDATA)
            raw(kind == XK_PI ? " " : ">");
        if (kind == XK_CDATA) {
            // CDATA text in one piece; "]]>" inside it is split over two sections.
            const char* t = text(l.textId);
            // For a]]>b the first section ends after a]] and the second starts with >b, so neither
            // holds the closing mark. Stepping on by 2 keeps the '>' for the next piece.
            for (const char* at; (at = std::strstr(t, "]]>")) != nullptr; t = at + 2) {
                raw(t, static_cast<size_t>(at - t) + 2);
                raw("]]><![CDATA[");
            }
            raw(t);
        } else if (multiLine(text(l.textId), level, std::strlen(name(l.nameId))) &&
                   kind == XK_ELEMENT) {
            newLine(level);
        }
    } else if (!l.open) {
        newLine(level);
    } else if (kind == XK_ELEMENT) {
        raw("/>");
        return;
    }
    if (closer != nullptr) {
        raw(closer);
        return;
    }
    raw("</");
    escaped(name(l.nameId), false);
    raw(">");
}

// Goes through the nodes once, up to the document end, and relies on each start node being
// followed by its attributes before other children. The order of the branches matters: comments
// are handled whole before the test for start nodes and so never become a level.
bool TextWriter::run()
{
    for (uint32_t i = 1; i < doc_->nodeCount && !failed_; ++i) {
        const XmlNode& node = doc_->nodes[i];
        const unsigned kind = node.kind & 0x7FFFu;
        if (node.nameId == 0 && node.kind == 0)
            continue;
        if (kind == XK_DOCUMENT_END)
            break;
        if (xmlIsAttribute(node.kind)) {
            // An attribute that comes after its start tag was closed, or inside CDATA, has no
            // place to go and is passed over.
            if (!levels_.empty() && levels_.back().open &&
                (levels_.back().kind & 0x7FFFu) != XK_CDATA) {
                raw(" ");
                escaped(name(kind), false);
                raw("=\"");
                escaped(text(node.textId), true);
                raw("\"");
            }
        } else if (kind == XK_COMMENT) {
            closeParent(levels_.size());
            newLine(levels_.size());
            raw("<!-- ");
            // A comment may not hold "--" nor end in '-'.
            const char* t = text(node.textId);
            // The text a--b- becomes a- -b- followed by a space.
            for (size_t k = 0; t[k]; ++k) {
                raw(t + k, 1);
                if (t[k] == '-' && (t[k + 1] == '-' || t[k + 1] == 0))
                    raw(" ");
            }
            raw(" -->");
        } else if (xmlIsStart(node.kind)) {
            closeParent(levels_.size());
            if (levels_.size() + 1 >= kMaxWriteDepth)
                return false;
            newLine(levels_.size());
            if (kind == XK_ELEMENT) {
                raw("<");
                escaped(name(node.nameId), false);
            } else if (kind == XK_PI) {
                raw("<?");
                escaped(name(node.nameId), false);
            } else {
                raw("<![CDATA[");
            }
            // Pushed only after the tag is written, so the tag is indented by the number of its
            // ancestors and its children by one more.
            levels_.push_back(Level{node.nameId, node.kind, node.textId, true});
            ++openCount(node.nameId);
        } else if (kind == XK_TEXT) {
            // An empty text must not close the parent's tag, or an otherwise empty element could
            // no longer end in "/>".
            if (node.textId != 0) {
                closeParent(levels_.size());
                newLine(levels_.size());
                escaped(text(node.textId), false);
            }
        } else if (xmlIsEnd(node.kind) && kind != XK_COMMENT_END) {
            if (levels_.empty()) {
                raw(kLevelError);
                continue;
            }
            // An end whose name differs closes the nearest open level of that
            // name; the levels above it get no end tags.
            if (levels_.back().nameId != node.nameId && openCount(node.nameId) > 0) {
                while (levels_.back().nameId != node.nameId) {
                    if (levels_.back().open)
                        raw(">");
                    --openCount(levels_.back().nameId);
                    levels_.pop_back();
                }
            }
            // Copied because pop_back destroys the entry. After the pop, levels_.size() is the
            // depth at which the start tag was written.
            const Level l = levels_.back();
            --openCount(l.nameId);
            levels_.pop_back();
            endLevel(l, levels_.size());
        }
    }
    // The last write can fail as well, so failed_ is read after it.
    flush();
    return !failed_;
}

} // namespace

// Opens a temporary file beside the target, which keeps its old content until xmlNewFileCommit. f
// is reset without closing anything, so it must not hold an open file.
bool xmlNewFileOpen(XmlNewFile& f, const char* path)
{
    f = XmlNewFile{};
    if (path == nullptr || path[0] == 0)
        return false;
    f.path = path;
    f.tempPath = f.path + ".~tv";
    f.file = hostOpenFile(f.tempPath.c_str(), "wb");
    return f.file != nullptr;
}

bool xmlNewFileCommit(XmlNewFile& f)
{
    if (f.file == nullptr)
        return false;
    // Buffered data may fail to reach the disk only at the flush or the close, so both results
    // count before the target is replaced. fclose stands left of && so that it runs after an
    // earlier error too.
    bool ok = std::fflush(f.file) == 0 && !std::ferror(f.file);
    ok = std::fclose(f.file) == 0 && ok;
    f.file = nullptr;
    ok = ok && hostReplace(f.tempPath.c_str(), f.path.c_str());
    if (!ok)
        hostRemove(f.tempPath.c_str());
    return ok;
}

// Also fits an XmlNewFile that was never opened: without a file and a temporary path it does
// nothing, which xmlWriteFile needs when it writes only to a string.
void xmlNewFileAbandon(XmlNewFile& f)
{
    if (f.file != nullptr)
        std::fclose(f.file);
    f.file = nullptr;
    if (!f.tempPath.empty())
        hostRemove(f.tempPath.c_str());
}

// Returns 1 on success, 0 on failure and -1 when there is no document or nothing in it. With a
// null path the text goes only to output. The document itself is put in order on the way, so node
// indices from the build no longer hold.
int32_t xmlWriteFile(XmlDocument* doc, int32_t indent, const char* path, std::string* output)
{
    if (doc == nullptr || doc->nodes == nullptr || doc->names == nullptr || doc->texts == nullptr ||
        doc->nodeCount <= 1)
        return -1;
    if (!xmlPrepareWrite(doc))
        return 0;
    XmlNewFile file;
    if (path != nullptr && !xmlNewFileOpen(file, path))
        return 0;
    std::string text;
    TextWriter writer(doc, indent, file.file, output ? &text : nullptr);
    if (!writer.run()) {
        xmlNewFileAbandon(file);
        return 0;
    }
    if (path != nullptr && !xmlNewFileCommit(file))
        return 0;
    // Handed over only after the file is in place, so every failure leaves the caller's string as
    // it was.
    if (output != nullptr)
        *output = std::move(text);
    return 1;
}
