// Fuzz entry points of the XML engine's readers of outside input: the text
// parser and the XMLX snapshot reader. Each takes arbitrary bytes, runs the
// reader and everything a caller does with its result (navigation, paths,
// writing, snapshots), and checks the properties that must hold for every
// input. They return false when a property fails; a crash or sanitizer
// report is a failure as well. libFuzzer drives them (tests/fuzz/
// fuzz_main.cpp, tools/fuzz.sh); test_base replays stored inputs through
// them (tests/base/xml/xml_fuzz_test.cpp).
#pragma once

#include "base/xml/xml.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace xmlfuzz {

// Reads every node and runs the navigation over the first ones.
inline void walk(XmlDocument* doc)
{
    const uint32_t count = xmlNodeCount(doc);
    size_t sum = 0;
    for (uint32_t i = 0; i <= count; ++i)
        sum += std::strlen(xmlNodeName(doc, i)) + std::strlen(xmlNodeText(doc, i));
    std::string path;
    for (uint32_t i = 1; i < count && i < 64; ++i) {
        xmlFirstChild(doc, i);
        xmlNextElement(doc, i);
        xmlNextSameName(doc, i);
        xmlElementEnd(doc, i);
        xmlAttributeAt(doc, i, 1);
        xmlFindAttribute(doc, i, xmlNodeName(doc, i + 1 < count ? i + 1 : i));
        if ((doc->nodes[i].kind & 0x7FFF) == XK_ELEMENT && path.size() < 200)
            path += (path.empty() ? "" : "/") + std::string(xmlNodeName(doc, i));
    }
    const std::string paths[] = {path,
                                 "*" + path,
                                 path + "#2",
                                 "LENEX/MEETS/MEET/SESSIONS/SESSION",
                                 "*SESSION[number=1]/EVENTS/EVENT",
                                 "xml"};
    for (const std::string& p : paths)
        sum += xmlFindPath(doc, 0, p.c_str()) + xmlFindPath(doc, 1, p.c_str());
    if (count > 2) {
        const char* text = xmlNodeText(doc, count / 2);
        if (text[0] != 0) {
            const std::string key(text, std::strlen(text) > 3 ? 3 : std::strlen(text));
            sum +=
                xmlFindByText(doc, 0, key.c_str(), 0, 0, 1) + xmlFindByText(doc, 0, text, 1, 1, 0);
        }
    }
    (void)sum;
}

// Writes the document as a snapshot into a temporary file and reads it back:
// what the writer writes, the reader must accept.
inline bool snapshotRoundTrip(XmlDocument* doc)
{
    FILE* f = std::tmpfile();
    if (f == nullptr)
        return true; // no temporary file: nothing to check
    bool ok = xmlWriteSnapshot(doc, nullptr, f, 1) == 1;
    std::rewind(f);
    XmlDocument* back = ok ? xmlReadSnapshot(nullptr, f) : nullptr;
    ok = ok && back != nullptr && xmlNodeCount(back) == xmlNodeCount(doc);
    xmlFreeDocument(back);
    std::fclose(f);
    return ok;
}

// The text parser over the bytes; the first byte also picks compaction.
inline bool text(const uint8_t* data, size_t size)
{
    bool ok = true;
    XmlDocument* doc = xmlNewDocument(1);
    const int32_t compact = size > 0 ? (data[0] & 1) : 0;
    if (xmlParse(doc, nullptr, data, size, compact) == 1) {
        walk(doc);
        std::string out;
        if (xmlWriteFile(doc, 1, nullptr, &out) == 1 && out.size() > 6) {
            // What the writer writes, the parser reads.
            XmlDocument* again = xmlNewDocument(1);
            ok = xmlParse(again, nullptr, out.data(), out.size(), 1) == 1;
            walk(again);
            xmlFreeDocument(again);
        }
        if (ok && size < 4096 && (data[0] & 6) == 6) // a quarter: LZMA is slow
            ok = snapshotRoundTrip(doc);
        if (xmlAddNode(doc, xmlFindPath(doc, 0, "*A"), "ADDED", "text", XT_ELEMENT) != 0)
            ok = ok && xmlPrepareWrite(doc) == 1 && xmlNodeCount(doc) > 2;
    } else if (doc->names != nullptr && xmlNodeCount(doc) > 1) {
        // A failed parse leaves a document that answers nothing or was cleared.
        walk(doc);
    }
    xmlFreeDocument(doc);
    return ok;
}

// The snapshot reader over the bytes.
inline bool snapshot(const uint8_t* data, size_t size)
{
    XmlDocument* doc = xmlReadSnapshotMemory(data, size);
    if (doc == nullptr)
        return true;
    walk(doc);
    std::string out;
    xmlWriteFile(doc, 1, nullptr, &out);
    bool ok = true;
    if (xmlAddNode(doc, 0, "ADDED", "text", XT_ELEMENT) != 0) {
        ok = xmlPrepareWrite(doc) == 1;
        walk(doc);
    }
    xmlFreeDocument(doc);
    return ok;
}

} // namespace xmlfuzz
