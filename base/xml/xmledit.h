// Editing and inspecting whole XML documents (base/xml/xml.h): copying a
// document, inserting a subtree of another one, sharing a texts pool,
// removing or blanking nodes, rebuilding the pools from the nodes in use,
// folding UTF-8 to single bytes and dropping namespace prefixes; and the
// queries over a document: an element's whole text, a node's parent and
// path, the elements that hold a word, an index of one attribute's values,
// and a listing of all nodes to a text file.
//
// A document that is being built (xmlAddNode) is brought into document
// order (xmlPrepareWrite) before an edit changes its nodes. Nothing here
// reports to the user: results say what failed.
#pragma once

#include "base/xml/xml.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- Copies and sharing -----------------------------------------------------

// A new document with the nodes, pools, strings and case mode of doc (its
// own texts pool also when doc shares one). Hooks and filters are not
// copied. Null for a null or cleared document or when memory is short.
XmlDocument* xmlCopyDocument(const XmlDocument* doc);

// Inserts a copy of the subtree of source at sourceNode into doc: an
// element (or comment, CDATA section, instruction) with all it holds as the
// last child of parent (0: the top level, before XK_DOCUMENT_END), or a
// single attribute node behind the attributes of the element parent. With
// sourceNode 0 every top-level node of source except the declaration is
// inserted. Names and texts are added to doc's pools (ids remapped); source
// may be doc itself. Returns the index of the first inserted node; 0 for
// bad arguments, a source that is being built, a name past the name limit
// or short memory (doc is unchanged then).
uint32_t xmlInsertSubtree(XmlDocument* doc, uint32_t parent, const XmlDocument* source,
                          uint32_t sourceNode);

// Lets doc use the texts pool of owner instead of its own; owner must live
// longer than doc, which never frees that pool. Only for a document without
// nodes (nodeCount 1 or 0 before its first node): 1, or 0 otherwise.
int32_t xmlShareTexts(XmlDocument* doc, XmlDocument* owner);

// 1 when the two subtrees hold the same nodes (kinds, names and texts
// compared as texts, attribute order included); 0 otherwise.
int32_t xmlSubtreesEqual(const XmlDocument* a, uint32_t nodeA, const XmlDocument* b,
                         uint32_t nodeB);

// Build mode only: makes the node a top-level node of the document being
// built (its parent entry 0). 1, or 0 outside build mode or for a bad node.
int32_t xmlClearParent(XmlDocument* doc, uint32_t node);

// ---- Removing ---------------------------------------------------------------
//
// Each removes the nodes, or with blank only zeroes them (name, kind and
// text 0: every reader and the writer pass over such nodes, and the node
// indexes stay), adds their number to the document's removedCount and
// returns it; 0 when nothing matched or for bad arguments.

// A start node with its whole subtree, or one attribute or text node. Node
// 0, end nodes and XK_DOCUMENT_END are never removed.
uint32_t xmlRemoveNode(XmlDocument* doc, uint32_t node, int32_t blank);
// Every element of that name with its subtree, and every attribute of that
// name (names compared in the document's case mode).
uint32_t xmlRemoveByName(XmlDocument* doc, const char* name, int32_t blank);
// Every comment.
uint32_t xmlRemoveComments(XmlDocument* doc, int32_t blank);
// Every processing instruction except the declaration "xml".
uint32_t xmlRemoveInstructions(XmlDocument* doc, int32_t blank);

// ---- Rewriting the pools ------------------------------------------------------

// New pools that hold only the names and texts the nodes use (a shared
// texts pool becomes the document's own). 1, or 0 when memory is short or
// a name would pass the name limit (the document is unchanged then).
int32_t xmlRebuildPools(XmlDocument* doc);

// Folds every two-byte UTF-8 sequence of a character from U+0080 to U+00FF
// (bytes C2 or C3 and a continuation byte) in names and texts to its single
// byte, and declares the encoding "ISO-8859-1". Other bytes stay. Returns
// the number of nodes whose name or text changed; -1 when memory is short (the
// document is unchanged then).
int32_t xmlFoldUtf8(XmlDocument* doc);

// Drops from element names the prefixes that an attribute "xmlns:prefix"
// anywhere in the document declares ("lx:MEET" becomes "MEET"), and the
// same prefixes from the values of "xsi:type" attributes. Attribute names
// stay. Returns the number of nodes whose name or value changed (an
// element's attribute nodes carry its name); -1 when memory is
// short (the document is unchanged then).
int32_t xmlNormaliseNamespaces(XmlDocument* doc);

// ---- Queries ------------------------------------------------------------------

// The element's own text followed by the texts of its direct text and
// CDATA children, joined by one blank, into out; returns its length (0 for
// a node that is not an element start).
size_t xmlElementText(const XmlDocument* doc, uint32_t element, std::string* out);

// The start node that holds the node (an attribute's element); 0 at the top
// level or for a bad node.
uint32_t xmlParentNode(const XmlDocument* doc, uint32_t node);

// The names of the node and of its ancestors from the root down, each
// preceded by '/' ("/LENEX/MEETS/MEET"; an attribute ends with its own
// name); returns the length, 0 for a bad node.
size_t xmlNodePath(const XmlDocument* doc, uint32_t node, std::string* out);

// The start nodes, in document order, whose name or own text or one of
// whose attribute values equals the word (with caseSensitive 0 ASCII
// letters compare without case).
std::vector<uint32_t> xmlFindWord(const XmlDocument* doc, const char* word, int32_t caseSensitive);

// One element of an attribute index.
struct XmlIndexEntry {
    uint32_t element;   // the element's start node
    uint32_t attribute; // its attribute node
    const char* value;  // the attribute's value (valid while the document is unchanged)
};
// The elements that xmlFindPath and xmlNextSameName give for the path, each
// with its value of the attribute (elements without it are left out),
// sorted by value: numerically when every value is a decimal integer
// (optional sign, up to 18 digits), else bytewise; equal values keep
// document order.
std::vector<XmlIndexEntry> xmlAttributeIndex(const XmlDocument* doc, const char* path,
                                             const char* attribute);

// Writes a listing of all nodes to the text file at path (written under a
// new name that replaces the path when complete; CR LF line ends): a header
// line, then per node its number, nesting level, node kind, attribute
// number, name and text (texts of 1000 bytes or more are not shown). 1, or
// 0 when the file cannot be written or the document is null.
[[nodiscard]] int32_t xmlWriteNodeListing(const XmlDocument* doc, const char* path);
