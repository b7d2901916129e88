// Editing and inspecting whole XML documents. See xmledit.h.
#include "base/xml/xmledit.h"

#include "base/xml/xmlinternal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// Tells whether both pools and the node array exist, so callers can read them without more null
// checks. A document with a node count of 0 or 1 still passes, and the loops that start at node 1
// then do nothing.
bool validDoc(const XmlDocument* doc)
{
    return doc != nullptr && doc->names != nullptr && doc->texts != nullptr &&
           doc->nodes != nullptr;
}

uint16_t kindAt(const XmlDocument* doc, uint32_t i)
{
    return doc->nodes[i].kind;
}

// Drops the top bit of a kind. What is left is an XK_ value, except in an attribute node, where
// these 15 bits hold the id of the attribute's name in the names pool.
uint16_t plainKind(uint16_t kind)
{
    return static_cast<uint16_t>(kind & 0x7FFFu);
}

bool isElementStart(const XmlDocument* doc, uint32_t i)
{
    return plainKind(kindAt(doc, i)) == XK_ELEMENT;
}

// The last node of the subtree that starts at i (i itself for a node that
// is not a start node); never the XK_DOCUMENT_END node.
uint32_t subtreeEnd(const XmlDocument* doc, uint32_t i)
{
    if (!xmlIsStart(kindAt(doc, i)))
        return i;
    uint32_t end = xmlElementEnd(doc, i);
    // An end before the start counts as a subtree of one node, so callers can rely on a result
    // that is at least i and can compute end - i without wrapping.
    if (end < i)
        end = i;
    // Keeps the closing document node out of the range, so that removing or copying the last
    // subtree can't take it along.
    while (end > i && plainKind(kindAt(doc, end)) == XK_DOCUMENT_END)
        --end;
    return end;
}

// Applies the marks: zeroes the marked nodes (blank) or removes them.
uint32_t applyMarks(XmlDocument* doc, const std::vector<uint8_t>& mark, bool blank)
{
    // Expects one mark per node. Both branches start at index 1, so node 0 stays whatever its mark
    // says.
    uint32_t count = 0;
    if (blank) {
        for (uint32_t i = 1; i < doc->nodeCount; ++i)
            if (mark[i]) {
                doc->nodes[i] = XmlNode{0, 0, 0};
                ++count;
            }
    } else {
        // Compacts in place. k never runs ahead of i, so no node is overwritten before it has been
        // read. With nodes 0 to 4 and marks on 2 and 3, node 4 moves to index 2 and the node count
        // becomes 3; indexes that callers hold past the first removed node no longer fit.
        uint32_t k = 1;
        for (uint32_t i = 1; i < doc->nodeCount; ++i) {
            if (mark[i]) {
                ++count;
                continue;
            }
            doc->nodes[k] = doc->nodes[i];
            // The parents array runs parallel to the nodes, so its entries have to move with them.
            if (doc->parents != nullptr)
                doc->parents[k] = doc->parents[i];
            ++k;
        }
        // Clears the slots behind the new end before the count shrinks, so no stale copies of
        // moved nodes stay in the array.
        for (uint32_t i = k; i < doc->nodeCount; ++i)
            doc->nodes[i] = XmlNode{0, 0, 0};
        doc->nodeCount = k;
    }
    doc->removedCount += static_cast<int32_t>(count);
    return count;
}

// Marks the subtree of every node for which pick says so.
template <class Pick> uint32_t removeWhere(XmlDocument* doc, int32_t blank, Pick pick)
{
    if (!validDoc(doc))
        return 0;
    // Ranges only work when a subtree is one unbroken run of nodes, so a document in build mode is
    // first put into document order. The marks are sized and the nodes picked after this call,
    // never before.
    if (doc->parents != nullptr && !xmlPrepareWrite(doc))
        return 0;
    std::vector<uint8_t> mark(doc->nodeCount, 0);
    bool any = false;
    for (uint32_t i = 1; i < doc->nodeCount; ++i) {
        if (!pick(i))
            continue;
        const uint32_t end = subtreeEnd(doc, i);
        for (uint32_t j = i; j <= end; ++j)
            mark[j] = 1;
        any = true;
        // Jumps to the end of the marked subtree, so pick is not asked about nodes that go anyway
        // and nested matches are not handled twice.
        i = end;
    }
    return any ? applyMarks(doc, mark, blank != 0) : 0;
}

// Gives every node its name, attribute name and text through edit (which
// may change them and counts the changes) and stores them in new pools.
// False when memory is short or a name passes the limit; the document is
// unchanged then.
template <class Edit> bool rewritePools(XmlDocument* doc, Edit edit)
{
    XmlStringPool* names = xmlPoolNew();
    XmlStringPool* texts = xmlPoolNew();
    // All changes go into this copy and the two new pools. The document's own nodes and pools are
    // only replaced after every node has succeeded, which is what makes a failure leave it
    // unchanged.
    std::vector<XmlNode> nodes(doc->nodes, doc->nodes + doc->nodeCount);
    const int32_t cs = static_cast<int32_t>(doc->caseSensitive);
    bool ok = names != nullptr && texts != nullptr;
    std::string name, attribute, text;
    // Stores one string and hands back its id. The empty string is not stored but gets id 0, so a
    // 0 from xmlPoolAdd can be told apart as a failure.
    auto put = [&](XmlStringPool* pool, const std::string& s, int32_t mode, uint32_t* id) {
        *id = 0;
        if (s.empty())
            return true;
        // The pool takes its length as int32_t, so a longer string must be refused before the
        // cast.
        if (s.size() > 0x7FFFFFFFu)
            return false;
        *id = xmlPoolAdd(pool, s.data(), static_cast<int32_t>(s.size()), mode);
        return *id != 0;
    };
    for (uint32_t i = 1; ok && i < doc->nodeCount; ++i) {
        XmlNode& n = nodes[i];
        const bool isAttribute = xmlIsAttribute(n.kind);
        name = xmlPoolText(doc->names, n.nameId);
        // An attribute node uses three strings: nameId is the name of its element, the low bits of
        // the kind are the attribute's own name, and textId is its value. For other nodes the
        // attribute string passed to edit is empty.
        attribute = isAttribute ? xmlPoolText(doc->names, n.kind & 0x7FFFu) : "";
        text = xmlPoolText(doc->texts, n.textId);
        edit(i, isAttribute, name, attribute, text);
        uint32_t nameId = 0, attributeId = 0, textId = 0;
        // Names are stored in the document's case mode, texts with mode 1, which compares exactly.
        // The chain stops at the first failure.
        ok = put(names, name, cs, &nameId) && put(texts, text, 1, &textId) &&
             (!isAttribute || put(names, attribute, cs, &attributeId));
        // Name ids must fit the 16-bit nameId and the 15 bits kept free in the kind. An attribute
        // whose name has become empty also fails, since its kind would have no name id left.
        if (ok && (nameId >= kXmlNameIdLimit || attributeId >= kXmlNameIdLimit ||
                   (isAttribute && attributeId == 0)))
            ok = false;
        if (ok) {
            n.nameId = static_cast<uint16_t>(nameId);
            n.textId = textId;
            // The top bit of the kind is carried over; only the name id below it is replaced.
            if (isAttribute)
                n.kind = static_cast<uint16_t>((n.kind & 0x8000u) | attributeId);
        }
    }
    if (!ok) {
        xmlPoolFree(names);
        xmlPoolFree(texts);
        return false;
    }
    xmlPoolFree(doc->names);
    // A shared texts pool belongs to its owner and must not be freed here. The document owns the
    // new pool, so the flag is cleared below.
    if (!doc->sharedTexts)
        xmlPoolFree(doc->texts);
    doc->names = names;
    doc->texts = texts;
    doc->sharedTexts = 0;
    std::copy(nodes.begin(), nodes.end(), doc->nodes);
    return true;
}

} // namespace

// ---- Copies and sharing -----------------------------------------------------

XmlDocument* xmlCopyDocument(const XmlDocument* doc)
{
    if (!validDoc(doc))
        return nullptr;
    XmlDocument* copy = xmlCreate(0);
    if (copy == nullptr)
        return nullptr;
    // The empty pools that xmlCreate supplied are released first, as the next lines overwrite
    // their pointers with copies of the source's pools.
    xmlPoolFree(copy->names);
    xmlPoolFree(copy->texts);
    copy->names = xmlPoolCopy(doc->names);
    copy->texts = xmlPoolCopy(doc->texts);
    // One slot more than needed, which also keeps the calloc size above zero for a document
    // without nodes.
    const uint32_t capacity = doc->nodeCount + 1;
    copy->nodes = static_cast<XmlNode*>(std::calloc(capacity, sizeof(XmlNode)));
    if (doc->parents != nullptr)
        copy->parents = static_cast<uint32_t*>(std::calloc(capacity, sizeof(uint32_t)));
    if (copy->names == nullptr || copy->texts == nullptr || copy->nodes == nullptr ||
        (doc->parents != nullptr && copy->parents == nullptr)) {
        xmlFreeDocument(copy);
        return nullptr;
    }
    std::memcpy(copy->nodes, doc->nodes, doc->nodeCount * sizeof(XmlNode));
    if (doc->parents != nullptr)
        std::memcpy(copy->parents, doc->parents, doc->nodeCount * sizeof(uint32_t));
    copy->nodeCount = doc->nodeCount;
    copy->nodeCapacity = capacity;
    copy->userValue = doc->userValue;
    copy->caseSensitive = doc->caseSensitive;
    copy->utf8 = doc->utf8;
    copy->encoding = doc->encoding;
    copy->version = doc->version;
    copy->fileName = doc->fileName;
    return copy;
}

uint32_t xmlInsertSubtree(XmlDocument* doc, uint32_t parent, const XmlDocument* source,
                          uint32_t sourceNode)
{
    // Both documents must be out of build mode, because subtree ends and the insertion point are
    // found by document order. A parent other than 0 has to be an element start.
    if (!validDoc(doc) || !validDoc(source) || doc->parents != nullptr ||
        source->parents != nullptr || sourceNode >= source->nodeCount || parent >= doc->nodeCount ||
        (parent != 0 && !isElementStart(doc, parent)))
        return 0;

    // The nodes to insert, copied first: source may be doc itself.
    std::vector<XmlNode> part;
    bool attributeOnly = false;
    if (sourceNode == 0) {
        for (uint32_t i = 1; i < source->nodeCount; ++i) {
            const uint16_t kind = plainKind(kindAt(source, i));
            // Passes over the closing document node and blanked nodes, neither of which should be
            // copied to the top level of doc.
            if (kind == XK_DOCUMENT_END || (kind == 0 && source->nodes[i].nameId == 0))
                continue;
            const uint32_t end = subtreeEnd(source, i);
            // The declaration is left out with its whole range, so its attributes and end node do
            // not slip in as loose nodes.
            if (kind == XK_PI &&
                std::strcmp(xmlPoolText(source->names, source->nodes[i].nameId), "xml") == 0) {
                i = end;
                continue;
            }
            part.insert(part.end(), source->nodes + i, source->nodes + end + 1);
            i = end;
        }
    } else {
        const uint16_t kind = kindAt(source, sourceNode);
        attributeOnly = xmlIsAttribute(kind);
        // End nodes and the closing document node are refused: inserted alone they would upset the
        // pairing of starts and ends.
        if (!attributeOnly && !xmlIsStart(kind) && plainKind(kind) != XK_TEXT)
            return 0;
        const uint32_t end = subtreeEnd(source, sourceNode);
        part.assign(source->nodes + sourceNode, source->nodes + end + 1);
    }
    if (part.empty() || (attributeOnly && parent == 0))
        return 0;

    // Where the part goes.
    uint32_t at;
    if (attributeOnly) {
        // Attributes directly follow their element's start node, so the new one goes behind the
        // last of them. For parent 5 with attributes at 6 and 7, the new node gets index 8.
        at = parent + 1;
        while (at < doc->nodeCount && xmlIsAttribute(kindAt(doc, at)))
            ++at;
    } else if (parent == 0) {
        // At the top level the part goes to the very end, or just before the closing document node
        // if there is one.
        at = doc->nodeCount;
        if (at > 1 && plainKind(kindAt(doc, at - 1)) == XK_DOCUMENT_END)
            --at;
    } else {
        // Inserting at the index of the parent's end node pushes that node behind the part, which
        // makes the part the last child. If no proper end node is found there, nothing is
        // inserted.
        at = xmlElementEnd(doc, parent);
        if (at <= parent || !xmlIsEnd(kindAt(doc, at)))
            return 0;
    }

    // Names and texts into doc's pools.
    const int32_t cs = static_cast<int32_t>(doc->caseSensitive);
    // Ids mean something only within their own pool. Each source id is looked up and added once,
    // then taken from these maps; names and texts need separate maps because their ids come from
    // different pools.
    std::unordered_map<uint32_t, uint32_t> nameMap, textMap;
    auto mapName = [&](uint32_t id, uint32_t* out) {
        if (id == 0) {
            *out = 0;
            return true;
        }
        auto it = nameMap.find(id);
        if (it != nameMap.end()) {
            *out = it->second;
            return true;
        }
        // Copied into a string before the add, since source may be doc and the same pool is then
        // read and grown at once.
        const std::string s = xmlPoolText(source->names, id);
        const uint32_t n = xmlPoolAdd(doc->names, s.c_str(), -1, cs);
        if (n == 0 || n >= kXmlNameIdLimit)
            return false;
        nameMap.emplace(id, n);
        *out = n;
        return true;
    };
    auto mapText = [&](uint32_t id, uint32_t* out) {
        if (id == 0) {
            *out = 0;
            return true;
        }
        auto it = textMap.find(id);
        if (it != textMap.end()) {
            *out = it->second;
            return true;
        }
        const std::string s = xmlPoolText(source->texts, id);
        const uint32_t n = xmlPoolAdd(doc->texts, s.c_str(), -1, 1);
        if (n == 0)
            return false;
        textMap.emplace(id, n);
        *out = n;
        return true;
    };
    // Only the local copy is renumbered here, so a failed mapping returns before any node of doc
    // has moved.
    for (XmlNode& n : part) {
        uint32_t name = 0, text = 0;
        if (!mapName(n.nameId, &name) || !mapText(n.textId, &text))
            return 0;
        if (xmlIsAttribute(n.kind)) {
            uint32_t attribute = 0;
            if (!mapName(n.kind & 0x7FFFu, &attribute) || attribute == 0)
                return 0;
            n.kind = static_cast<uint16_t>((n.kind & 0x8000u) | attribute);
        }
        n.nameId = static_cast<uint16_t>(name);
        n.textId = text;
    }
    // An attribute node carries the name of its element, so a single attribute has to take the
    // name of its new parent instead of the old one.
    if (attributeOnly)
        part[0].nameId = doc->nodes[parent].nameId;

    // Held in 64 bits so that the sum passed to xmlReserveNodes does not wrap at 32 bits.
    const uint64_t count = part.size();
    if (!xmlReserveNodes(doc, doc->nodeCount + count + 1))
        return 0;
    // The two ranges can overlap, hence memmove. The nodes from the insertion point on shift up by
    // count, and the part fills the gap.
    std::memmove(doc->nodes + at + count, doc->nodes + at, (doc->nodeCount - at) * sizeof(XmlNode));
    std::copy(part.begin(), part.end(), doc->nodes + at);
    doc->nodeCount += static_cast<uint32_t>(count);
    return at;
}

int32_t xmlShareTexts(XmlDocument* doc, XmlDocument* owner)
{
    // A document that already has nodes is refused because their text ids refer to its present
    // pool. One that already uses the owner's pool is refused too, so that pool can't be freed
    // below.
    if (doc == nullptr || owner == nullptr || doc == owner || owner->texts == nullptr ||
        doc->nodeCount > 1 || doc->texts == owner->texts)
        return 0;
    // Frees only a pool the document owns; one borrowed from an earlier owner is just let go.
    if (!doc->sharedTexts)
        xmlPoolFree(doc->texts);
    doc->texts = owner->texts;
    doc->sharedTexts = 1;
    return 1;
}

int32_t xmlSubtreesEqual(const XmlDocument* a, uint32_t nodeA, const XmlDocument* b, uint32_t nodeB)
{
    if (!validDoc(a) || !validDoc(b) || nodeA == 0 || nodeB == 0 || nodeA >= a->nodeCount ||
        nodeB >= b->nodeCount)
        return 0;
    // Subtrees with different node counts can't be equal, which settles many cases before any text
    // is read. Blanked nodes count as nodes, so a subtree with a blanked node differs from one
    // where that node was removed.
    const uint32_t endA = subtreeEnd(a, nodeA);
    const uint32_t endB = subtreeEnd(b, nodeB);
    if (endA - nodeA != endB - nodeB)
        return 0;
    for (uint32_t k = 0; k <= endA - nodeA; ++k) {
        const XmlNode& x = a->nodes[nodeA + k];
        const XmlNode& y = b->nodes[nodeB + k];
        const bool attribute = xmlIsAttribute(x.kind);
        if (attribute != xmlIsAttribute(y.kind))
            return 0;
        // Ids are not compared, as the same text can have different ids in two pools. An
        // attribute's kind holds a name id too, so there the name is compared instead of the kind.
        if (attribute ? std::strcmp(xmlPoolText(a->names, x.kind & 0x7FFFu),
                                    xmlPoolText(b->names, y.kind & 0x7FFFu)) != 0
                      : plainKind(x.kind) != plainKind(y.kind))
            return 0;
        if (std::strcmp(xmlPoolText(a->names, x.nameId), xmlPoolText(b->names, y.nameId)) != 0 ||
            std::strcmp(xmlPoolText(a->texts, x.textId), xmlPoolText(b->texts, y.textId)) != 0)
            return 0;
    }
    return 1;
}

int32_t xmlClearParent(XmlDocument* doc, uint32_t node)
{
    if (!validDoc(doc) || doc->parents == nullptr || node == 0 || node >= doc->nodeCount)
        return 0;
    doc->parents[node] = 0;
    return 1;
}

// ---- Removing ---------------------------------------------------------------

uint32_t xmlRemoveNode(XmlDocument* doc, uint32_t node, int32_t blank)
{
    // Unlike the removals that search for their nodes, this one gets an index from the caller, and
    // it refuses a document in build mode instead of reordering it first.
    if (!validDoc(doc) || doc->parents != nullptr || node == 0 || node >= doc->nodeCount)
        return 0;
    const uint16_t kind = kindAt(doc, node);
    if (!xmlIsStart(kind) && !xmlIsAttribute(kind) && plainKind(kind) != XK_TEXT)
        return 0;
    std::vector<uint8_t> mark(doc->nodeCount, 0);
    const uint32_t end = subtreeEnd(doc, node);
    for (uint32_t j = node; j <= end; ++j)
        mark[j] = 1;
    return applyMarks(doc, mark, blank != 0);
}

uint32_t xmlRemoveByName(XmlDocument* doc, const char* name, int32_t blank)
{
    if (!validDoc(doc) || name == nullptr || name[0] == 0)
        return 0;
    // The name is looked up in the pool once, so the test per node is a plain comparison of ids. A
    // name missing from the pool can't be used by any node.
    const uint32_t id = xmlPoolFind(doc->names, name, -1, static_cast<int32_t>(doc->caseSensitive));
    if (id == 0)
        return 0;
    return removeWhere(doc, blank, [&](uint32_t i) {
        const XmlNode& n = doc->nodes[i];
        // Attributes are tested first and by their own name, because their nameId is that of the
        // element. Without this split, the name of an element would be matched against the wrong
        // field.
        if (xmlIsAttribute(n.kind))
            return (n.kind & 0x7FFFu) == id;
        return plainKind(n.kind) == XK_ELEMENT && n.nameId == id;
    });
}

uint32_t xmlRemoveComments(XmlDocument* doc, int32_t blank)
{
    return removeWhere(doc, blank,
                       [&](uint32_t i) { return plainKind(kindAt(doc, i)) == XK_COMMENT; });
}

uint32_t xmlRemoveInstructions(XmlDocument* doc, int32_t blank)
{
    return removeWhere(doc, blank, [&](uint32_t i) {
        return plainKind(kindAt(doc, i)) == XK_PI &&
               std::strcmp(xmlPoolText(doc->names, doc->nodes[i].nameId), "xml") != 0;
    });
}

// ---- Rewriting the pools ------------------------------------------------------

int32_t xmlRebuildPools(XmlDocument* doc)
{
    if (!validDoc(doc))
        return 0;
    // The edit does nothing; copying just the strings that nodes refer to is what drops the unused
    // ones.
    return rewritePools(doc, [](uint32_t, bool, std::string&, std::string&, std::string&) {}) ? 1
                                                                                              : 0;
}

namespace {

// Folds the two-byte sequences of U+0080 to U+00FF; true when s changed.
bool foldUtf8(std::string& s)
{
    // Works in place: k is the write position and never passes i, as each step writes one byte and
    // reads one or two.
    size_t k = 0;
    bool changed = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // At the last byte there is no successor; 0 lies outside the continuation range, so a lone
        // C2 or C3 at the end stays as it is.
        const unsigned char d = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if ((c == 0xC2 || c == 0xC3) && d >= 0x80 && d <= 0xBF) {
            // The low two bits of the first byte become the top bits of the result. For C3 A4 this
            // gives C0 | 24 = E4, for C2 A0 it gives 80 | 20 = A0.
            s[k++] = static_cast<char>(((c & 0x03u) << 6) | (d & 0x3Fu));
            ++i;
            changed = true;
        } else {
            s[k++] = static_cast<char>(c);
        }
    }
    s.resize(k);
    return changed;
}

} // namespace

int32_t xmlFoldUtf8(XmlDocument* doc)
{
    if (!validDoc(doc))
        return -1;
    int32_t changed = 0;
    const bool ok = rewritePools(doc, [&](uint32_t, bool isAttribute, std::string& name,
                                          std::string& attribute, std::string& text) {
        // Three separate calls, since joining them with || would skip the later strings once one
        // had changed. A node counts once however many of its strings change.
        const bool a = foldUtf8(name);
        const bool b = foldUtf8(attribute);
        const bool c = foldUtf8(text);
        changed += (a || b || c) ? 1 : 0;
        // The declaration names the new encoding.
        if (isAttribute && name == "xml" && attribute == "encoding")
            text = "ISO-8859-1";
    });
    if (!ok)
        return -1;
    // Set only after the rewrite has succeeded, so that the encoding never disagrees with the
    // strings.
    xmlSetEncoding(doc, "ISO-8859-1");
    return changed;
}

int32_t xmlNormaliseNamespaces(XmlDocument* doc)
{
    if (!validDoc(doc))
        return -1;
    // Prefixes are gathered in a pass of their own, because a declaration may come after names
    // that use it. Where a prefix was declared plays no part, and a default "xmlns" without a
    // prefix is ignored.
    std::vector<std::string> prefixes;
    for (uint32_t i = 1; i < doc->nodeCount; ++i) {
        if (!xmlIsAttribute(kindAt(doc, i)))
            continue;
        const char* a = xmlPoolText(doc->names, kindAt(doc, i) & 0x7FFFu);
        if (std::strncmp(a, "xmlns:", 6) == 0 && a[6] != 0)
            prefixes.emplace_back(a + 6);
    }
    // With no prefixes there is nothing to strip, and the cost of new pools is saved.
    if (prefixes.empty())
        return 0;
    // Cuts the part up to the first colon if it is a declared prefix. In "lx:MEET" the colon is at
    // 2, "lx" has length 2 and matches, and three characters go. A string that ends with the colon
    // stays, so no name becomes empty.
    auto strip = [&](std::string& s) {
        const size_t colon = s.find(':');
        if (colon == std::string::npos || colon + 1 >= s.size())
            return false;
        for (const std::string& p : prefixes)
            if (p.size() == colon && s.compare(0, colon, p) == 0) {
                s.erase(0, colon + 1);
                return true;
            }
        return false;
    };
    int32_t changed = 0;
    const bool ok = rewritePools(doc, [&](uint32_t, bool isAttribute, std::string& name,
                                          std::string& attribute, std::string& text) {
        // This also runs for attribute nodes, whose name is that of their element, so both stay in
        // step.
        const bool a = strip(name);
        const bool b = isAttribute && attribute == "xsi:type" && strip(text);
        changed += (a || b) ? 1 : 0;
    });
    return ok ? changed : -1;
}

// ---- Queries ------------------------------------------------------------------

size_t xmlElementText(const XmlDocument* doc, uint32_t element, std::string* out)
{
    if (out == nullptr)
        return 0;
    // Cleared before the arguments are checked, so a bad element leaves an empty string and not
    // the caller's old content.
    out->clear();
    if (!validDoc(doc) || element == 0 || element >= doc->nodeCount ||
        !isElementStart(doc, element))
        return 0;
    auto add = [&](uint32_t textId) {
        const char* t = xmlPoolText(doc->texts, textId);
        if (t[0] == 0)
            return;
        if (!out->empty())
            out->push_back(' ');
        out->append(t);
    };
    add(doc->nodes[element].textId);
    // Counts the open start nodes below the element; 0 means a direct child. An element with text
    // x, a child holding y and then a text node z gives "x z": the child is neither CDATA nor
    // text, so y is left out.
    int64_t level = 0;
    for (uint32_t i = element + 1; i < doc->nodeCount; ++i) {
        const uint16_t kind = kindAt(doc, i);
        if (xmlIsStart(kind)) {
            if (level == 0 && plainKind(kind) == XK_CDATA)
                add(doc->nodes[i].textId);
            ++level;
        } else if (xmlIsEnd(kind)) {
            // The level drops below 0 at the element's own end node, which is where the scan
            // stops.
            if (--level < 0)
                break;
        } else if (level == 0 && plainKind(kind) == XK_TEXT) {
            add(doc->nodes[i].textId);
        }
    }
    return out->size();
}

uint32_t xmlParentNode(const XmlDocument* doc, uint32_t node)
{
    if (!validDoc(doc) || node == 0 || node >= doc->nodeCount)
        return 0;
    if (doc->parents != nullptr)
        return doc->parents[node];
    // Walks backwards and counts end nodes, so that closed siblings are skipped: each start node
    // cancels one end, and the first start found at depth 0 holds the node. For an end node this
    // is its own start node.
    int64_t depth = 0;
    for (uint32_t i = node; i-- > 1;) {
        const uint16_t kind = kindAt(doc, i);
        if (xmlIsEnd(kind)) {
            ++depth;
        } else if (xmlIsStart(kind)) {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return 0;
}

size_t xmlNodePath(const XmlDocument* doc, uint32_t node, std::string* out)
{
    if (out == nullptr)
        return 0;
    out->clear();
    if (!validDoc(doc) || node == 0 || node >= doc->nodeCount)
        return 0;
    std::vector<uint32_t> chain;
    // The length limit stops the loop even if the parent entries in build mode form a circle.
    for (uint32_t n = node; n != 0 && chain.size() < doc->nodeCount; n = xmlParentNode(doc, n))
        chain.push_back(n);
    for (size_t k = chain.size(); k-- > 0;) {
        out->push_back('/');
        out->append(xmlNodeName(doc, chain[k]));
    }
    return out->size();
}

namespace {

// The ids of the pool's texts equal to word (ASCII case folded when cs is
// 0), sorted.
std::vector<uint32_t> equalIds(XmlStringPool* pool, const char* word, int32_t cs)
{
    std::vector<uint32_t> ids;
    if (cs) {
        const uint32_t id = xmlPoolFind(pool, word, -1, 1);
        if (id != 0)
            ids.push_back(id);
        return ids;
    }
    // The result is an array with the number of hits in element 0 and the ids behind it; it is the
    // caller's to free.
    int32_t* found = xmlPoolSearch(pool, word, -1, 0);
    if (found == nullptr)
        return ids;
    const size_t length = std::strlen(word);
    for (int32_t k = 1; k <= found[0]; ++k) {
        const uint32_t id = static_cast<uint32_t>(found[k]);
        // Keeps only hits as long as the word, so a search for "meet" accepts "MEET" but not
        // "MEETS".
        if (std::strlen(xmlPoolText(pool, id)) == length)
            ids.push_back(id);
    }
    std::free(found);
    // contains uses a binary search and needs the ids in ascending order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool contains(const std::vector<uint32_t>& ids, uint32_t id)
{
    // Id 0 stands for no text and must not match.
    return id != 0 && std::binary_search(ids.begin(), ids.end(), id);
}

} // namespace

std::vector<uint32_t> xmlFindWord(const XmlDocument* doc, const char* word, int32_t caseSensitive)
{
    std::vector<uint32_t> found;
    if (!validDoc(doc) || word == nullptr || word[0] == 0)
        return found;
    // The word is turned into ids once per pool, so the walk below compares numbers only. If
    // neither pool has it, the walk is skipped.
    const std::vector<uint32_t> names = equalIds(doc->names, word, caseSensitive);
    const std::vector<uint32_t> texts = equalIds(doc->texts, word, caseSensitive);
    if (names.empty() && texts.empty())
        return found;
    uint32_t element = 0;
    for (uint32_t i = 1; i < doc->nodeCount; ++i) {
        const XmlNode& n = doc->nodes[i];
        if (plainKind(n.kind) == XK_ELEMENT) {
            element = i;
            if (contains(names, n.nameId) || contains(texts, n.textId))
                found.push_back(i);
        } else if (xmlIsAttribute(n.kind) && element != 0 && contains(texts, n.textId) &&
                   (found.empty() || found.back() != element)) {
            found.push_back(element);
        } else if (xmlIsStart(n.kind)) {
            element = 0; // attributes of instructions do not count
        }
    }
    return found;
}

namespace {

bool decimalInteger(const char* s, int64_t* value)
{
    const char* p = s;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    const size_t digits = std::strlen(p);
    // Eighteen digits stay below 10^18, which fits int64_t with either sign, so the loop can't
    // overflow. A lone sign has no digits and fails.
    if (digits == 0 || digits > 18)
        return false;
    int64_t v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return true;
}

} // namespace

std::vector<XmlIndexEntry> xmlAttributeIndex(const XmlDocument* doc, const char* path,
                                             const char* attribute)
{
    std::vector<XmlIndexEntry> index;
    if (!validDoc(doc) || path == nullptr || attribute == nullptr || attribute[0] == 0)
        return index;
    for (uint32_t e = xmlFindPath(doc, 0, path); e != 0; e = xmlNextSameName(doc, e)) {
        const uint32_t a = xmlFindAttribute(doc, e, attribute);
        if (a != 0)
            index.push_back(XmlIndexEntry{e, a, xmlNodeText(doc, a)});
    }
    std::vector<int64_t> numbers(index.size());
    bool numeric = true;
    // One value that is not an integer switches the whole index to bytewise order. The values 10
    // and 9 sort as 9, 10; with x added they sort as 10, 9, x. The numbers left unread then are
    // not used.
    for (size_t k = 0; k < index.size() && numeric; ++k)
        numeric = decimalInteger(index[k].value, &numbers[k]);
    // Positions are sorted instead of entries, so that numbers and index, which share these
    // positions, stay matched during the sort.
    std::vector<size_t> order(index.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        if (numeric)
            return numbers[x] < numbers[y];
        return std::strcmp(index[x].value, index[y].value) < 0;
    });
    std::vector<XmlIndexEntry> sorted;
    sorted.reserve(index.size());
    for (size_t k : order)
        sorted.push_back(index[k]);
    return sorted;
}

namespace {

const char* kindLabel(uint16_t kind)
{
    // Asked first, because the low bits of an attribute's kind are a name id and not an XK_ value.
    if (xmlIsAttribute(kind))
        return "Att";
    switch (plainKind(kind)) {
    case XK_ELEMENT: return "Elem";
    case XK_ELEMENT_END: return "/Elem";
    case XK_PI: return "PI";
    case XK_PI_END: return "/PI";
    case XK_CDATA: return "CDATA";
    case XK_CDATA_END: return "/CDATA";
    case XK_COMMENT: return "Comm";
    case XK_COMMENT_END: return "/Comm";
    case XK_TEXT: return "Text";
    case XK_DOCUMENT_END: return "End";
    default: return "-";
    }
}

} // namespace

int32_t xmlWriteNodeListing(const XmlDocument* doc, const char* path)
{
    if (!validDoc(doc))
        return 0;
    XmlNewFile file;
    if (!xmlNewFileOpen(file, path))
        return 0;
    std::string out =
        "Lfd-Nr:             Level   Node    Att     Name                  Inhalt\r\n";
    int64_t level = 0;
    int32_t attributeNumber = 0;
    char head[128];
    bool ok = true;
    for (uint32_t i = 1; i < doc->nodeCount && ok; ++i) {
        const uint16_t kind = kindAt(doc, i);
        // Lowered before an end node is printed and raised after a start node is, so both show the
        // same level. It stops at 0 if there are more ends than starts.
        if (xmlIsEnd(kind) && level > 0)
            --level;
        char number[16] = "";
        if (xmlIsAttribute(kind))
            std::snprintf(number, sizeof number, "%d", static_cast<int>(++attributeNumber));
        else
            attributeNumber = 0;
        std::snprintf(head, sizeof head, "%-20lu%-8ld%-8s%-8s", static_cast<unsigned long>(i),
                      static_cast<long>(level), kindLabel(kind), number);
        out += head;
        std::string name = xmlNodeName(doc, i);
        // Pads short names to the column width; longer ones are written in full and push the text
        // to the right.
        if (name.size() < 22)
            name.resize(22, ' ');
        out += name;
        const char* text = xmlNodeText(doc, i);
        const size_t length = std::strlen(text);
        if (length >= 1000) {
            out += "<<Content to large, more than 1000 Bytes>>";
        } else {
            // Line breaks become blanks so that every node stays on one line of the listing.
            for (size_t k = 0; k < length; ++k)
                out.push_back(text[k] == '\n' || text[k] == '\r' ? ' ' : text[k]);
        }
        out += "\r\n";
        if (xmlIsStart(kind))
            ++level;
        // Writes in blocks of about 64 KB, so the listing of a large document is not held in
        // memory as a whole.
        if (out.size() >= 65536) {
            ok = std::fwrite(out.data(), 1, out.size(), file.file) == out.size();
            out.clear();
        }
    }
    if (ok && !out.empty())
        ok = std::fwrite(out.data(), 1, out.size(), file.file) == out.size();
    if (!ok) {
        // After a failed write the new file is dropped, not committed, so an incomplete listing
        // does not replace the one at path.
        xmlNewFileAbandon(file);
        return 0;
    }
    return xmlNewFileCommit(file) ? 1 : 0;
}
