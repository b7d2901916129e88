// CDataArray and CXml: objects that own one XML document and its progress
// callback. CDataArray holds the document and tells its size
// (Statistics); CXml adds the engine's operations as members: loading,
// writing, snapshots, navigation and editing.
//
// Loading and reading a snapshot build a new document and replace the owned
// one only when they succeed, so a file that cannot be read leaves the
// object as it was. The progress callback goes with every document the
// object owns.
#pragma once

#include "base/xml/xml.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CDataArray {
  public:
    // An empty document with the case mode of every name lookup.
    explicit CDataArray(int32_t caseSensitive = 1);
    virtual ~CDataArray();
    CDataArray(const CDataArray&) = delete;
    CDataArray& operator=(const CDataArray&) = delete;

    // The owned document; null only when memory was short at creation.
    XmlDocument* Document() const { return doc_; }
    bool Valid() const { return doc_ != nullptr; }
    // The callback hears the percent of each parse (context is passed on).
    void SetProgress(XmlProgressCallback callback, void* context);
    // Replaces the document with a new empty one; false when memory is short
    // (the old one is kept then).
    bool Reset();

    // Nodes in use (node 0 included) and the bytes the document takes.
    uint32_t Items() const;
    uint32_t Memory() const;
    // "Items XML: 1.234, Mem XML: 56.789 Bytes".
    std::string Statistics() const;

  protected:
    // Takes doc in place of the owned document (null: nothing happens);
    // the progress callback moves over.
    void Adopt(XmlDocument* doc);
    // A new empty document with the case mode and the callback; null when
    // memory is short.
    XmlDocument* NewDocument() const;

    XmlDocument* doc_ = nullptr;
    int32_t caseSensitive_;
    XmlProgressCallback progress_ = nullptr;
    void* progressContext_ = nullptr;
};

class CXml : public CDataArray {
  public:
    using CDataArray::CDataArray;

    // Loading: results of xmlLoadFile and xmlParse (1 when loaded).
    int32_t Load(const char* path, int32_t compact = 0);
    int32_t LoadMemory(const void* data, size_t size);
    // Writing: results of xmlWriteFile and xmlWriteSnapshot.
    [[nodiscard]] int32_t Write(const char* path, int32_t indent = 1);
    [[nodiscard]] int32_t WriteSnapshot(const char* path, int32_t withNodes = 1);
    // Reads a snapshot; 1, or 0 when it cannot be read.
    int32_t ReadSnapshot(const char* path);

    // Navigation: node indexes as the engine gives them, 0 for none.
    uint32_t FindPath(uint32_t start, const char* path) const;
    uint32_t FirstChild(uint32_t node) const;
    uint32_t NextElement(uint32_t node) const;
    uint32_t NextSameName(uint32_t node) const;
    uint32_t Parent(uint32_t node) const;
    const char* Name(uint32_t node) const;
    const char* Text(uint32_t node) const;
    // The value of the element's attribute; empty when it has none.
    const char* Attribute(uint32_t element, const char* name) const;
    std::string Path(uint32_t node) const;

    // Editing: results of xmlAddNode, xmlAddAttribute, xmlAddIntAttribute
    // and xmlRemoveNode.
    uint32_t AddNode(uint32_t parent, const char* name, const char* text);
    uint32_t AddAttribute(uint32_t element, const char* name, const char* value);
    uint32_t AddIntAttribute(uint32_t element, const char* name, int32_t value);
    uint32_t Remove(uint32_t node);
};
