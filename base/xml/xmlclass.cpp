// The document-owning classes. See xmlclass.h.
#include "base/xml/xmlclass.h"

#include "base/xml/xmledit.h"

namespace {

// The number with its digits grouped in threes by '.'.
std::string grouped(uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The distance to the end decides, so the first group may be short: for 1234 the test
        // holds at i = 1, where three digits are left, and gives 1.234. Without i > 0, 123456
        // would start with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

} // namespace

CDataArray::CDataArray(int32_t caseSensitive)
    : doc_(xmlNewDocument(caseSensitive)), caseSensitive_(caseSensitive)
{
}

CDataArray::~CDataArray()
{
    xmlFreeDocument(doc_);
}

void CDataArray::SetProgress(XmlProgressCallback callback, void* context)
{
    // Kept in the object as well as in the document, because NewDocument and Adopt hand the pair
    // to each later document. One call is enough, before or after a load.
    progress_ = callback;
    progressContext_ = context;
    if (doc_ != nullptr) {
        doc_->progressCallback = callback;
        doc_->progressContext = context;
    }
}

XmlDocument* CDataArray::NewDocument() const
{
    XmlDocument* doc = xmlNewDocument(caseSensitive_);
    if (doc != nullptr) {
        doc->progressCallback = progress_;
        doc->progressContext = progressContext_;
    }
    return doc;
}

void CDataArray::Adopt(XmlDocument* doc)
{
    // Takes ownership of doc and frees the old document, so node indexes taken from the old one
    // must not be used afterwards. The callback is set again here because ReadSnapshot passes a
    // document that NewDocument did not make.
    if (doc == nullptr)
        return;
    doc->progressCallback = progress_;
    doc->progressContext = progressContext_;
    xmlFreeDocument(doc_);
    doc_ = doc;
}

bool CDataArray::Reset()
{
    // Adopt ignores null, so when creation fails the old document stays and only the result tells
    // of it.
    XmlDocument* doc = NewDocument();
    Adopt(doc);
    return doc != nullptr;
}

uint32_t CDataArray::Items() const
{
    return xmlNodeCount(doc_);
}

uint32_t CDataArray::Memory() const
{
    // Mode 0 leaves the node array and the scratch buffer as they are; the total stops at
    // 0xFFFFFFFF.
    return xmlCompact(doc_, 0);
}

std::string CDataArray::Statistics() const
{
    return "Items XML: " + grouped(Items()) + ", Mem XML: " + grouped(Memory()) + " Bytes";
}

int32_t CXml::Load(const char* path, int32_t compact)
{
    XmlDocument* doc = NewDocument();
    if (doc == nullptr)
        return 0;
    const int32_t result = xmlLoadFile(doc, path, compact);
    // Until Adopt the new document belongs to this method, so a failed load must free it here. The
    // engine's result goes to the caller unchanged.
    if (result != 1) {
        xmlFreeDocument(doc);
        return result;
    }
    Adopt(doc);
    return result;
}

int32_t CXml::LoadMemory(const void* data, size_t size)
{
    // Empty input is refused before a document is built, with the same 0 that a lack of memory
    // gives.
    if (data == nullptr || size == 0)
        return 0;
    XmlDocument* doc = NewDocument();
    if (doc == nullptr)
        return 0;
    const int32_t result = xmlParse(doc, nullptr, data, size, 0);
    if (result != 1) {
        xmlFreeDocument(doc);
        return result;
    }
    Adopt(doc);
    return result;
}

int32_t CXml::Write(const char* path, int32_t indent)
{
    return xmlWriteFile(doc_, indent, path, nullptr);
}

int32_t CXml::WriteSnapshot(const char* path, int32_t withNodes)
{
    return xmlWriteSnapshot(doc_, path, nullptr, withNodes);
}

int32_t CXml::ReadSnapshot(const char* path)
{
    XmlDocument* doc = xmlReadSnapshot(path, nullptr);
    if (doc == nullptr)
        return 0;
    Adopt(doc);
    return 1;
}

uint32_t CXml::FindPath(uint32_t start, const char* path) const
{
    return xmlFindPath(doc_, start, path);
}

uint32_t CXml::FirstChild(uint32_t node) const
{
    return xmlFirstChild(doc_, node);
}

uint32_t CXml::NextElement(uint32_t node) const
{
    return xmlNextElement(doc_, node);
}

uint32_t CXml::NextSameName(uint32_t node) const
{
    return xmlNextSameName(doc_, node);
}

uint32_t CXml::Parent(uint32_t node) const
{
    return xmlParentNode(doc_, node);
}

const char* CXml::Name(uint32_t node) const
{
    return xmlNodeName(doc_, node);
}

const char* CXml::Text(uint32_t node) const
{
    return xmlNodeText(doc_, node);
}

const char* CXml::Attribute(uint32_t element, const char* name) const
{
    // A missing attribute gives index 0, and xmlNodeText answers node 0 with an empty string, so
    // no check is needed between the two calls.
    return xmlNodeText(doc_, xmlFindAttribute(doc_, element, name));
}

std::string CXml::Path(uint32_t node) const
{
    std::string out;
    xmlNodePath(doc_, node, &out);
    return out;
}

uint32_t CXml::AddNode(uint32_t parent, const char* name, const char* text)
{
    return xmlAddNode(doc_, parent, name, text, XT_ELEMENT);
}

uint32_t CXml::AddAttribute(uint32_t element, const char* name, const char* value)
{
    return xmlAddAttribute(doc_, element, name, value);
}

uint32_t CXml::AddIntAttribute(uint32_t element, const char* name, int32_t value)
{
    return xmlAddIntAttribute(doc_, element, name, value);
}

uint32_t CXml::Remove(uint32_t node)
{
    return xmlRemoveNode(doc_, node, 0);
}
