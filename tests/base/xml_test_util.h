// Helpers of the XML engine tests: documents that free themselves, parsing
// from a string, and a one-line listing of a document's nodes that shows
// kinds, names and texts at a glance.
#pragma once

#include "base/xml/xml.h"

#include <memory>
#include <string>

struct XmlDocDeleter {
    void operator()(XmlDocument* d) const { xmlFreeDocument(d); }
};
using XmlDoc = std::unique_ptr<XmlDocument, XmlDocDeleter>;

// A fresh case-sensitive document parsed from text; *result gets the parse
// result when asked for.
inline XmlDoc xmlParseText(const std::string& text, int32_t compact = 0, int32_t* result = nullptr)
{
    XmlDoc doc(xmlNewDocument(1));
    const int32_t r = xmlParse(doc.get(), nullptr, text.data(), text.size(), compact);
    if (result != nullptr)
        *result = r;
    return doc;
}

// Nodes 1.. as "<NAME=text", "@attr=value", "</NAME", "T(NAME)=text",
// "!(NAME)=text", "!/", "[(NAME)=text", "]", "?NAME=text", "?/", "$",
// separated by '|'.
inline std::string xmlListNodes(const XmlDocument* doc)
{
    std::string out;
    for (uint32_t i = 1; i < xmlNodeCount(doc); ++i) {
        const XmlNode& n = doc->nodes[i];
        const std::string name = xmlNodeName(doc, i);
        const std::string text = xmlNodeText(doc, i);
        const std::string value = text.empty() ? "" : "=" + text;
        std::string item;
        switch (n.kind & 0x7FFF) {
        case XK_ELEMENT: item = "<" + name + value; break;
        case XK_ELEMENT_END: item = "</" + name; break;
        case XK_TEXT: item = "T(" + name + ")" + value; break;
        case XK_COMMENT: item = "!(" + name + ")" + value; break;
        case XK_COMMENT_END: item = "!/"; break;
        case XK_CDATA: item = "[(" + name + ")" + value; break;
        case XK_CDATA_END: item = "]"; break;
        case XK_PI: item = "?" + name + value; break;
        case XK_PI_END: item = "?/"; break;
        case XK_DOCUMENT_END: item = "$"; break;
        default: item = xmlIsAttribute(n.kind) ? "@" + name + value : "#" + std::to_string(n.kind);
        }
        out += (out.empty() ? "" : "|") + item;
    }
    return out;
}

#include <filesystem>
#include <fstream>
#include <random>

// A folder of its own under the system's temporary folder, removed with the
// object; paths are handed to the engine as they are.
class XmlTempDir {
  public:
    XmlTempDir()
    {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("tavena-xml-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~XmlTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return path(name);
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  private:
    std::filesystem::path dir_;
};
