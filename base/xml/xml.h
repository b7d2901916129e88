// The XML document engine: an XmlDocument holds a document as one flat array
// of 8-byte nodes in document order, with its names and texts in two string
// pools (base/mem/stringpool.h). It offers creation and release, the reading and
// navigation operations with the path language, the lenient text parser
// (xmlLoadFile), building documents node by node and writing them as
// indented XML text, and the XMLX binary snapshot.
//
// Names and texts are kept as the bytes of the file or of the caller; the
// engine converts no code page and decodes only the entities quot, apos, amp,
// gt and lt. Nothing here reports to the user: results say what failed.
//
// Document shape. Node 0 is unused (all zero). An element is its start node,
// then its attribute nodes, then its children (elements, text runs,
// comments, CDATA sections, processing instructions), then its end node. A
// comment, CDATA section or processing instruction is a start node holding
// the text and an end node; the XML declaration is an instruction named
// "xml" with attribute nodes. A parsed or prepared document ends with one
// XK_DOCUMENT_END node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/mem/stringpool.h"

// One node (also the node block of the snapshot: 8 bytes, little-endian).
//   nameId  the element's name (start and end nodes, text runs, and an
//           attribute node's owner element) or, for comments and CDATA
//           sections, the name of the most recent tag
//   kind    XK_* below, or for an attribute node the id of its name
//   textId  the element's own text, the attribute value, or the text of a
//           text run, comment, CDATA section or instruction; 0 = none
struct XmlNode {
    uint16_t nameId;
    uint16_t kind;
    uint32_t textId;
};
static_assert(sizeof(XmlNode) == 8, "the node layout is part of the snapshot format");

constexpr uint16_t XK_DOCUMENT_END = 0x7FF1;
constexpr uint16_t XK_TEXT = 0x7FF2; // element text that follows a child element
constexpr uint16_t XK_COMMENT = 0x7FF8;
constexpr uint16_t XK_COMMENT_END = 0x7FF9;
constexpr uint16_t XK_CDATA = 0x7FFA;
constexpr uint16_t XK_CDATA_END = 0x7FFB;
constexpr uint16_t XK_PI = 0x7FFC;
constexpr uint16_t XK_PI_END = 0x7FFD;
constexpr uint16_t XK_ELEMENT = 0x7FFE;
constexpr uint16_t XK_ELEMENT_END = 0x7FFF;

// Name ids share 15 bits with the node kinds: every name id of a document is
// below this limit, that is, its names take fewer than 32752 bytes.
constexpr uint32_t kXmlNameIdLimit = 0x7FF0;

// Bit 15 of a kind is ignored by every test.
inline bool xmlIsStart(uint16_t kind)
{
    return (kind & 0x7FF9) == 0x7FF8; // element, instruction, CDATA and comment starts
}
inline bool xmlIsEnd(uint16_t kind)
{
    return (kind & 0x7FF9) == 0x7FF9;
}
inline bool xmlIsAttribute(uint16_t kind)
{
    const unsigned k = kind & 0x7FFFu;
    return k >= 1 && k < kXmlNameIdLimit;
}

// Node types of xmlAddNode.
constexpr int32_t XT_ELEMENT = 1;
constexpr int32_t XT_ATTRIBUTE = 2;
constexpr int32_t XT_COMMENT = 3;
constexpr int32_t XT_CDATA = 4;
constexpr int32_t XT_PI = 5;

struct XmlDocument;

// Hooks of the parser; all optional and unset in a new document. The parser
// calls them while it parses, on its own thread.
//
// Hears the percentage of the input consumed whenever it changes.
using XmlProgressCallback = void (*)(void* context, int32_t percent);
// Replaces a text before it is stored: returns a new text from std::malloc,
// which the parser frees and stores trimmed, or null to keep the text.
// Called for element texts, attribute values, comments, CDATA sections and
// instruction texts; not for the text runs after child elements.
using XmlTextTransform = char* (*)(const char* text, int32_t length);
// Sees every stored start node (element, instruction, comment, CDATA) and
// attribute node: the element's name, the attribute's name (null for a
// start node), the stored text, the document's nodeCallbackArea (zeroed
// before each tag) and its nodeCallbackValue. A result of 0, or a non-zero
// last four bytes of the area, stops the parse: it returns 0 and the nodes
// stored so far stay.
using XmlNodeCallback = int32_t (*)(XmlDocument* doc, const char* element, const char* attribute,
                                    const char* text, unsigned char* area, int32_t value);

// Filter list of the next parse (xmlAddFilter): an element dropped with its
// whole content, an attribute of an element dropped, or an element whose
// content up to its end tag is taken raw as its text.
enum : int32_t { XF_DROP = 1, XF_RAW = 2 };
struct XmlFilterEntry {
    std::string element;
    std::string attribute; // empty: the element itself
    int32_t action;        // XF_DROP or XF_RAW
};

// Why the last parse of a document failed, where the input was at fault.
enum : int32_t {
    XE_NONE = 0,
    XE_UNDECODABLE = 1, // UTF-16 or UTF-32 with units that name no character
    XE_TOO_LONG = 2,    // a construct longer than the read window
    XE_TOO_MANY = 3,    // more elements than the document's bound (maxElements)
    XE_TOO_DEEP = 4,    // elements nested deeper than the document's bound (maxDepth)
    XE_TOO_WIDE = 5,    // more attributes of one tag than the document's bound (maxAttributes)
};

struct XmlDocument {
    XmlStringPool* names = nullptr; // element, attribute and instruction names
    XmlStringPool* texts = nullptr; // element texts, values, comment, CDATA and instruction texts
    XmlNode* nodes = nullptr;
    uint32_t nodeCount = 0; // nodes in use, node 0 included (1 for an empty document)
    uint32_t nodeCapacity = 0;
    uint32_t* parents = nullptr; // parent of each node while the document is built
    uint32_t scratchSize = 0;
    char* scratch = nullptr;    // work buffer of text normalisation and writing
    uint32_t userValue = 0;     // stored in the snapshot
    uint32_t caseSensitive = 0; // case mode of every name lookup
    uint32_t utf8 = 0;          // 1 when encoding is "UTF-8" in any case
    std::string encoding;
    std::string version;
    std::string fileName;    // the parsed file, or the name stored in a snapshot
    int32_t sharedTexts = 0; // 1: texts belongs to another document (xmlShareTexts)
    XmlProgressCallback progressCallback = nullptr;
    void* progressContext = nullptr;
    XmlTextTransform textTransform = nullptr;
    XmlNodeCallback nodeCallback = nullptr;
    unsigned char nodeCallbackArea[12] = {};
    int32_t nodeCallbackValue = 0;
    std::vector<XmlFilterEntry> filterEntries; // emptied after each parse
    int32_t removedCount = 0;                  // nodes removed or blanked (base/xml/xmledit.h)
    int32_t parseError = XE_NONE;              // set by each parse (xmlParse)
    // Bounds of every parse into the document, for input from outside (0:
    // none): more elements, deeper nesting or more attributes of one tag
    // fails the parse (XE_TOO_MANY, XE_TOO_DEEP, XE_TOO_WIDE) as soon as the
    // bound is passed, before the name past it is stored.
    uint32_t maxElements = 0;
    uint32_t maxDepth = 0;
    uint32_t maxAttributes = 0;
    // Elements that were still open when the input ended (set by each
    // parse): a document cut off before its end leaves its outer elements
    // open.
    uint32_t openAtEnd = 0;
};

// ---- Creation and release -------------------------------------------------

// A new empty document (both pools, 4096 nodes, nodeCount 1, encoding
// "UTF-8", version "1.0"); null when memory is short.
XmlDocument* xmlNewDocument(int32_t caseSensitive);
// The record behind xmlNewDocument; with withNodes 0 without a node array.
XmlDocument* xmlCreate(int32_t withNodes);
void xmlFreeDocument(XmlDocument* doc); // null allowed
// Frees everything the document owns and leaves the record empty: no pools,
// no nodes. Every operation accepts such a document and finds nothing in it.
void xmlClear(XmlDocument* doc);
// Compacts both pools (shrinking them when mode is not 0); with mode above 0
// also trims the node and parent arrays and frees the scratch buffer.
// Returns the memory the document takes in bytes (with mode 2 without the
// node array); 0 for a null document.
uint32_t xmlCompact(XmlDocument* doc, int32_t mode);
// Stores the encoding name (null or empty: "UTF-8") and sets utf8; returns 0
// when it is UTF-8, else 1.
int32_t xmlSetEncoding(XmlDocument* doc, const char* name);
// Stores the version (null or empty: "1.0") and returns it.
const char* xmlSetVersion(XmlDocument* doc, const char* text);
uint32_t xmlNodeCount(const XmlDocument* doc);

// ---- Appending: the one way nodes get into a document ---------------------

// Normalises the text (when length is above 0) and adds it to the texts
// pool, then appends the node {nameId, kind, textId} when nameId or kind is
// above 0. Normalisation drops control characters other than TAB and LF,
// decodes the five entities, and with trim drops the blanks (bytes 0..32)
// at both ends and the spaces and tabs after each LF. Returns the text id
// (0 without text), or -1 when memory is short: nothing is stored then, and
// when the node array could not grow the document is cleared.
int64_t xmlAppendNode(XmlDocument* doc, int32_t nameId, int32_t kind, const char* text,
                      int32_t length, int32_t trim);

// Makes room for count more nodes: a builder that knows about how many it
// adds spares the steps of growing. A fresh record without node array
// (xmlCreate(0)) gets one of that room, node 0 included. 1, or 0 for a
// cleared document or when memory is short (the document is unchanged then
// and grows as it is filled).
int32_t xmlReserve(XmlDocument* doc, uint32_t count);

// ---- Reading (node indexes at or beyond nodeCount give 0 or "") ---------

const char* xmlNodeText(const XmlDocument* doc, uint32_t node);
// An attribute node's attribute name, else the node's nameId.
const char* xmlNodeName(const XmlDocument* doc, uint32_t node);
// The attribute node of the element with that name; 0 when none.
uint32_t xmlFindAttribute(const XmlDocument* doc, uint32_t element, const char* name);
// The n-th (from 1) attribute node of the element; 0 when there are fewer.
uint32_t xmlAttributeAt(const XmlDocument* doc, uint32_t element, int32_t n);
// The first child start node; 0 when none or for a comment. Node 0: the
// first start node of the document.
uint32_t xmlFirstChild(const XmlDocument* doc, uint32_t node);
// The next start node on the node's level after its subtree; 0 at the
// parent's end.
uint32_t xmlNextElement(const XmlDocument* doc, uint32_t node);
// As xmlNextElement, but the next one with the node's nameId (node 0 counts
// as node 1). Iterates repeated elements after xmlFindPath found the first.
uint32_t xmlNextSameName(const XmlDocument* doc, uint32_t node);
// The end node of the node's element.
uint32_t xmlElementEnd(const XmlDocument* doc, uint32_t node);

// Path search from a start node (0: the whole document). A path is a list
// of steps separated by '/' or '>'; a step is NAME, optionally followed by
// =TEXT (the element's own text), [ATTRIBUTE] or [ATTRIBUTE=VALUE], and #N
// (the N-th match; a step with an attribute condition takes the first). The
// first step looks at the top level of the document, or at the children of
// the start node; every further step at the children of the previous match.
// A leading '*' lets the first step match at any depth below the start and
// tries later candidates when the rest of the path fails (#N above 1 is not
// allowed there). A name or text that the document does not hold, an empty
// step or N below 1 match nothing. Returns the matched start node or 0.
uint32_t xmlFindPath(const XmlDocument* doc, uint32_t start, const char* path);

// From the start node on (0 counts as 1): with inAttributes, the first start
// node with an attribute whose value is the text (exact) or contains it;
// without, the first start node whose own text is or contains it. 0 when
// none or for an empty text.
uint32_t xmlFindByText(XmlDocument* doc, uint32_t start, const char* text, int32_t caseSensitive,
                       int32_t exact, int32_t inAttributes);

// ---- The text parser --------------------------------------------------------

// Parses the file into the document (normally a fresh one from
// xmlNewDocument), or reads it as a snapshot when it begins with "XMLX"; with
// compact 1 the document is compacted afterwards (xmlCompact mode 1). XML
// text in a single-byte encoding or UTF-8 is kept as it stands; UTF-16 and
// UTF-32 (with a byte-order mark or without one) are converted to code page
// 1252, characters it lacks becoming '?', and the document's encoding is
// then "windows-1252". Returns 1, or 0 for a null
// document, a null or empty path, a file that cannot be opened, read or is
// empty, input of 6 bytes or fewer, an unreadable snapshot, short memory,
// more than kXmlNameIdLimit bytes of names, a byte other than a blank before
// the first '<', UTF-16 or UTF-32 that cannot be decoded (parseError
// XE_UNDECODABLE), a construct longer than the read window (XE_TOO_LONG), or
// more elements, deeper nesting or more attributes of one tag than the
// document's bounds (XE_TOO_MANY, XE_TOO_DEEP, XE_TOO_WIDE). In the last
// seven cases the document is cleared.
// Malformed markup never fails: the parser is lenient (see xmlparse.cpp).
int32_t xmlLoadFile(XmlDocument* doc, const char* path, int32_t compact);
// The parser itself: parses size bytes at memory when memory is given and
// size is above 0 (never as a snapshot), else reads the path.
int32_t xmlParse(XmlDocument* doc, const char* path, const void* memory, size_t size,
                 int32_t compact);
// Adds an entry to the filter list of the next parse: with XF_DROP the
// element of that name (and everything in it) or, when attribute is given,
// that attribute of the element is left out; with XF_RAW (no attribute) the
// element's content up to its end tag becomes its text as it stands. 1, or
// 0 for bad arguments.
int32_t xmlAddFilter(XmlDocument* doc, const char* element, const char* attribute, int32_t action);
// Files up to window - 1 bytes are read whole, larger ones through a buffer
// of window bytes that is refilled when fewer than margin bytes are left.
// 0 restores the defaults (100000001 and 32768); for tests.
void xmlSetParseWindow(size_t window, size_t margin);

// ---- Building and writing ------------------------------------------------

// Appends a node of type XT_ELEMENT, XT_COMMENT, XT_CDATA (an element
// holding a CDATA section; the index of the section is returned) or XT_PI
// under the parent (0: the top level, else an element start) and returns its
// index. The first node added to an empty document is preceded by the XML
// declaration with the current version and encoding. 0 for a null document,
// a bad parent, a missing name (except for comments), another type, a name
// past the name limit, or short memory.
uint32_t xmlAddNode(XmlDocument* doc, uint32_t parent, const char* name, const char* text,
                    int32_t type);
// Appends an attribute to an element start node, also after its children;
// returns the attribute node, 0 for bad arguments or short memory.
uint32_t xmlAddAttribute(XmlDocument* doc, uint32_t element, const char* name, const char* value);
uint32_t xmlAddIntAttribute(XmlDocument* doc, uint32_t element, const char* name, int32_t value);
// Brings a document that is being built into document order with end nodes
// and a final XK_DOCUMENT_END; nothing for other documents. Returns 1, or 0
// when memory is short (the document is then unchanged).
int32_t xmlPrepareWrite(XmlDocument* doc);
// Writes the document as XML text with CR LF line ends, each level indent
// spaces further in (indent 0: one line). The file is written under a new
// name and replaces the path only when it is complete. With output, the
// same bytes are also stored there (path may then be null). Returns 1 when
// written; 0 when the file cannot be written or the document nests 3999
// levels or more (the path is then left as it was); -1 for a null document
// or one without nodes.
[[nodiscard]] int32_t xmlWriteFile(XmlDocument* doc, int32_t indent, const char* path,
                                   std::string* output);

// ---- XMLX snapshot -----------------------------------------------------------
//
// A snapshot file (integers little-endian):
//
//   offset size  content
//   0      4     "XMLX" (only when the snapshot starts its file)
//   4      4     u32 format version 0x00010000
//   8      4     u32 userValue
//   12     4     u32 entry count of the names pool
//   16     4     u32 text bytes used in the names pool
//   20     4     u32 entry count of the texts pool
//   24     4     u32 text bytes used in the texts pool
//   28     4     u32 nodeCount (node 0 and the XK_DOCUMENT_END node included)
//   32     2     u16 length of the encoding string, its zero byte included
//   34     2     u16 length of the version string, zero byte included
//   36     2     u16 length of the file-name string, zero byte included
//   38     1     caseSensitive
//   39     1     utf8
//   40           the encoding, version and file-name strings with their zero bytes
//   then         five blocks, each present only when its count or size above
//                is not 0: names entries (u32 offsets in pool order), names
//                text, texts entries, texts text, nodes (XmlNode layout)
//
// Without the magic (a snapshot inside another file) the offsets are 4
// lower. The file name is the last component of the document's fileName.
//
// A block:
//
//   size        content
//   4           u32 raw length (never 0)
//   4           u32 stored length
//   raw length  the raw bytes, when the stored length equals the raw length
//               (or is 0)
//   5 + stored  otherwise the 5 LZMA property bytes and the LZMA data
//
// A block of 16 bytes or fewer, or one that LZMA does not shorten, is stored
// raw; so is one that LZMA shortens more than kXmlBlockMaxRatio times, and
// the reader refuses a compressed block that claims more than that many times
// its stored bytes (a snapshot bomb; kXmlNodeBlockMaxRatio for the node block). The reader checks
// every block's length against the header, every name and text id against its pool and the final
// XK_DOCUMENT_END node, and refuses the snapshot otherwise.

constexpr uint32_t kXmlxVersion = 0x00010000;
constexpr uint64_t kXmlBlockMaxRatio = 1024;
// The node block is bounded more tightly: nodes cost memory out of all
// proportion to their compressed bytes, so its raw length may be at most
// this many times its stored bytes (at most 8 nodes per stored byte); the
// writer stores it raw otherwise.
constexpr uint64_t kXmlNodeBlockMaxRatio = 64;

// Reads a snapshot from the path, or from the open file at its position
// (the magic is required at position 0). Null when the file cannot be
// opened, the magic or header is missing, or the content is damaged.
XmlDocument* xmlReadSnapshot(const char* path, FILE* file);
// Reads a snapshot that starts with the magic from memory; null as above.
XmlDocument* xmlReadSnapshotMemory(const void* data, size_t size);
// Writes a snapshot of the document (prepared first; both pools compacted)
// to the path (under a new name that replaces it when complete) or to the
// open file at its position; with withNodes 0 without names and nodes.
// A document that shares another's texts pool (xmlShareTexts) is written
// with detachTexts as a detached snapshot: an empty texts pool, the node
// text ids naming texts of the shared pool (read it back with
// xmlReadSnapshotShared); without detachTexts it is written from a copy
// that holds its texts in a pool of its own. Returns 1, or 0 when writing
// fails.
[[nodiscard]] int32_t xmlWriteSnapshot(XmlDocument* doc, const char* path, FILE* file,
                                       int32_t withNodes, int32_t detachTexts = 0);
// Reads a detached snapshot as xmlReadSnapshot does into a document that
// shares the texts pool of owner (which must outlive it); every text id is
// checked against that pool. Null as xmlReadSnapshot, for a null owner, or
// for a snapshot that holds texts of its own.
XmlDocument* xmlReadSnapshotShared(const char* path, FILE* file, XmlDocument* owner);
// Reads one block into a new buffer of its raw length (free with
// std::free); null on a short read, a raw length of 0, or damaged data.
// With a key, the leading kXmlBlobKeyedBytes bytes behind the two lengths
// were scrambled by xmlWriteBlob with the same key and are restored first.
unsigned char* xmlReadBlob(FILE* file, uint32_t* length, const void* key = nullptr,
                           uint32_t keyLength = 0);
// Writes one block; 1, or 0 when writing fails. With a key (keyLength above
// 0) the leading kXmlBlobKeyedBytes bytes behind the two lengths (LZMA
// properties and data, or the raw bytes) are combined with the key bytes in
// turn by exclusive or. This hides the content from a casual look; it is
// no protection.
[[nodiscard]] int32_t xmlWriteBlob(FILE* file, const void* data, uint32_t length,
                                   const void* key = nullptr, uint32_t keyLength = 0);
constexpr uint32_t kXmlBlobKeyedBytes = 64;
// The older block pair, without key: every block, however short, is
// compressed when that makes it shorter (xmlWriteBlob keeps blocks of up to
// 16 bytes raw). The form on disk is the same, so either reader reads
// either writer's blocks.
[[nodiscard]] int32_t xmlWriteBlobPlain(FILE* file, const void* data, uint32_t length);
unsigned char* xmlReadBlobPlain(FILE* file, uint32_t* length);
