// The XMLX snapshot and its LZMA blocks: block forms, round trips, and
// damaged or hand-made files that the reader must refuse.
#include "base/xml/lzmacodec.h"
#include "base/xml/xml.h"
#include "base/xml/xmledit.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Works upwards from single blocks to whole documents. The block tests write data and read the
// length words straight from the file; the document tests compare node lists before and after a
// round trip. For refusals, one test cuts a real snapshot at each length, while Handmade assembles
// a minimal valid file whose fields can be damaged one at a time. The last tests splice a
// compressed node block into such a file to try claims that its bytes cannot back. Numbers are
// copied in the machine's own byte order, both when building and when checking.
uint32_t u32At(const std::string& s, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// Writes the data as one block, checks that it reads back unchanged and returns the raw file bytes
// for a look at the layout. Each call overwrites blob.bin. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::string blob(const std::string& data, XmlTempDir& dir)
{
    const std::string path = dir.path("blob.bin");
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_EQ(xmlWriteBlob(f, data.data(), static_cast<uint32_t>(data.size())), 1);
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    uint32_t length = 0;
    unsigned char* back = xmlReadBlob(f, &length);
    std::fclose(f);
    EXPECT_NE(back, nullptr);
    if (back != nullptr) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), length), data);
        std::free(back);
    }
    return dir.read("blob.bin");
}

// Two blocks with the same 16 bytes go into one file, the first from the plain writer and the
// second from the other one, so that their forms can be compared side by side.
TEST(XmlSnapshot, ThePlainBlockPairCompressesShortBlocksToo)
{
    XmlTempDir dir;
    const std::string path = dir.path("plain.bin");
    const std::string run(16, 'a');
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(xmlWriteBlobPlain(f, run.data(), 16), 1);
    EXPECT_EQ(xmlWriteBlob(f, run.data(), 16), 1);
    std::fclose(f);
    const std::string bytes = dir.read("plain.bin");
    EXPECT_EQ(u32At(bytes, 0), 16u);
    const uint32_t stored = u32At(bytes, 4);
    EXPECT_LT(stored, 16u); // packed, where the keyed writer keeps it raw
    // The second block starts after the first one's 8 bytes of lengths, 5 bytes of LZMA properties
    // and its stored data. Its second word is the stored length; 16 there equals the raw length
    // and so marks a block kept raw.
    EXPECT_EQ(u32At(bytes, 8 + 5 + stored + 4), 16u);

    f = std::fopen(path.c_str(), "rb");
    // The plain reader takes both blocks in turn, so it must also accept the raw form that the
    // other writer produced.
    for (int i = 0; i < 2; ++i) {
        uint32_t length = 0;
        unsigned char* back = xmlReadBlobPlain(f, &length);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), length), run);
        std::free(back);
    }
    std::fclose(f);
    EXPECT_EQ(xmlWriteBlobPlain(nullptr, run.data(), 16), 0);
}

TEST(XmlSnapshot, BlockForms)
{
    XmlTempDir dir;
    const std::string small = blob("0123456789", dir);
    // Two length words and ten bytes of data make 18. Equal raw and stored lengths stand for a raw
    // block, which has no property bytes.
    EXPECT_EQ(small.size(), 8u + 10u);
    EXPECT_EQ(u32At(small, 0), 10u);
    EXPECT_EQ(u32At(small, 4), 10u);

    std::string noise(1000, '\0');
    // The fixed seed makes the noise the same on each run. LZMA cannot shorten it, so the block
    // must fall back to the raw form with 1008 bytes.
    std::mt19937 rng(1);
    for (char& c : noise)
        c = static_cast<char>(rng());
    const std::string raw = blob(noise, dir);
    EXPECT_EQ(raw.size(), 8u + 1000u);
    EXPECT_EQ(u32At(raw, 4), 1000u);

    const std::string packed = blob(std::string(1000, 'x'), dir);
    EXPECT_EQ(u32At(packed, 0), 1000u);
    const uint32_t stored = u32At(packed, 4);
    EXPECT_LT(stored, 1000u);
    // The stored length leaves out the five property bytes, so they are added separately here.
    EXPECT_EQ(packed.size(), 8u + 5u + stored);
}

TEST(XmlSnapshot, LzmaRefusesDamage)
{
    const std::string text(5000, 'a');
    std::vector<unsigned char> out(text.size());
    // Goes in as the room in the output buffer and comes back as the number of bytes used, which
    // the decoder then needs as its input length.
    size_t length = out.size();
    unsigned char props[kLzmaPropsSize];
    ASSERT_EQ(lzmaCompress(out.data(), &length, reinterpret_cast<const unsigned char*>(text.data()),
                           text.size(), props),
              0);
    unsigned char* back = lzmaUncompress(out.data(), length, props, text.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back, text.data(), text.size()), 0);
    std::free(back);
    // More output promised than the data holds, data cut short, bad properties.
    EXPECT_EQ(lzmaUncompress(out.data(), length, props, 400000000), nullptr);
    EXPECT_EQ(lzmaUncompress(out.data(), length / 2, props, text.size()), nullptr);
    // The first property byte packs three LZMA parameters and must lie below 9 * 5 * 5 = 225, so
    // 0xFF is no valid setting.
    unsigned char badProps[kLzmaPropsSize] = {0xFF, 0, 0, 0, 0};
    EXPECT_EQ(lzmaUncompress(out.data(), length, badProps, text.size()), nullptr);
    // Too small an output buffer.
    size_t tiny = 4;
    EXPECT_NE(lzmaCompress(out.data(), &tiny, reinterpret_cast<const unsigned char*>(text.data()),
                           text.size(), props),
              0);
}

// Mixes a declaration, attributes, a numeric entity, a comment between equal elements, own text
// and CDATA, so a round trip covers many node kinds.
const char kDoc[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<LENEX version="3.0"><MEETS><MEET name="Cup" city="K&#246;ln">
<SESSIONS><SESSION number="1"><EVENTS><EVENT eventid="11"/></EVENTS></SESSION>
<SESSION number="2"/><!-- note --><SESSION number="3">text<![CDATA[ raw ]]></SESSION></SESSIONS>
</MEET></MEETS></LENEX>)";

TEST(XmlSnapshot, RoundTrip)
{
    XmlTempDir dir;
    XmlDoc doc = xmlParseText(kDoc, 1);
    // Only the last part of the path is expected back from the snapshot, and the backslash has to
    // count as a separator.
    doc->fileName = "C:\\Meets\\Cup\\meet.lef";
    doc->userValue = 77;
    const std::string path = dir.path("meet.xmlx");
    ASSERT_EQ(xmlWriteSnapshot(doc.get(), path.c_str(), nullptr, 1), 1);
    // After the magic comes the version word 0x00010000, whose bytes read 0, 0, 1, 0 with the
    // lowest first.
    EXPECT_EQ(dir.read("meet.xmlx").substr(0, 8), std::string("XMLX\0\0\1\0", 8));

    XmlDoc back(xmlReadSnapshot(path.c_str(), nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(xmlListNodes(back.get()), xmlListNodes(doc.get()));
    EXPECT_EQ(back->encoding, "ISO-8859-1");
    EXPECT_EQ(back->version, "1.0");
    EXPECT_EQ(back->fileName, "meet.lef");
    EXPECT_EQ(back->userValue, 77u);
    EXPECT_EQ(back->caseSensitive, 1u);
    EXPECT_EQ(back->utf8, 0u);
    // The lookups must return the same node index as in the original, so names, texts and the
    // order of the nodes all have to survive.
    for (const char* p : {"LENEX/MEETS/MEET/SESSIONS/SESSION[number=3]", "*EVENT[eventid=11]",
                          "LENEX/MEETS/MEET/SESSIONS/SESSION#2"})
        EXPECT_EQ(xmlFindPath(back.get(), 0, p), xmlFindPath(doc.get(), 0, p)) << p;
    // The entity stays in the text as written, so the search spells it out. The lower-case k still
    // finds the upper-case one.
    EXPECT_EQ(xmlFindByText(back.get(), 0, "k&#246;ln", 0, 1, 1),
              xmlFindPath(doc.get(), 0, "*MEET"));

    // The loader takes the snapshot branch, and the document can grow again.
    XmlDoc loaded(xmlNewDocument(1));
    ASSERT_EQ(xmlLoadFile(loaded.get(), path.c_str(), 1), 1);
    EXPECT_EQ(xmlListNodes(loaded.get()), xmlListNodes(doc.get()));
    const uint32_t meet = xmlFindPath(loaded.get(), 0, "LENEX/MEETS/MEET");
    ASSERT_NE(xmlAddNode(loaded.get(), meet, "CLUBS", "new", XT_ELEMENT), 0u);
    ASSERT_NE(xmlAddAttribute(loaded.get(), meet, "city", "Bonn"), 0u);
    ASSERT_EQ(xmlPrepareWrite(loaded.get()), 1);
    EXPECT_STREQ(xmlNodeText(loaded.get(), xmlFindPath(loaded.get(), 0, "LENEX/MEETS/MEET/CLUBS")),
                 "new");
}

// The first half leaves out the nodes: only the reserved node 0 remains and the names are empty,
// while the text pool arrives complete and can be searched.
TEST(XmlSnapshot, WithoutNodesAndInsideAnotherFile)
{
    XmlTempDir dir;
    XmlDoc doc = xmlParseText(kDoc, 1);
    const std::string path = dir.path("texts.xmlx");
    ASSERT_EQ(xmlWriteSnapshot(doc.get(), path.c_str(), nullptr, 0), 1);
    XmlDoc texts(xmlReadSnapshot(path.c_str(), nullptr));
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(xmlNodeCount(texts.get()), 1u);
    EXPECT_EQ(texts->names->entryCount, 0u);
    EXPECT_EQ(texts->texts->entryCount, doc->texts->entryCount);
    EXPECT_NE(xmlPoolFind(texts->texts, "Cup", -1, 1), 0u);

    // A snapshot behind other bytes has no magic and is read from there.
    const std::string inner = dir.path("inner.bin");
    FILE* f = std::fopen(inner.c_str(), "wb+");
    std::fputs("prefix", f);
    ASSERT_EQ(xmlWriteSnapshot(doc.get(), nullptr, f, 1), 1);
    // The prefix is six bytes long, so the snapshot starts at offset 6. The seek is also what
    // allows reading after writing on the same stream.
    std::fseek(f, 6, SEEK_SET);
    XmlDoc embedded(xmlReadSnapshot(nullptr, f));
    std::fclose(f);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(xmlListNodes(embedded.get()), xmlListNodes(doc.get()));
    // Written into an open stream, the snapshot begins with its version word, where one written by
    // path begins with XMLX.
    EXPECT_EQ(dir.read("inner.bin").substr(6, 4), std::string("\0\0\1\0", 4));
}

TEST(XmlSnapshot, SharedTextsDetachedOrCopied)
{
    XmlTempDir dir;
    XmlDoc owner = xmlParseText("<A><B>Herne</B><B>Bonn</B></A>");
    XmlDoc doc(xmlNewDocument(1));
    // From here on the texts added to doc land in the owner's pool, and both documents hold the
    // same pool pointer.
    ASSERT_EQ(xmlShareTexts(doc.get(), owner.get()), 1);
    const uint32_t top = xmlAddNode(doc.get(), 0, "CITY", "Herne", XT_ELEMENT);
    ASSERT_NE(xmlAddAttribute(doc.get(), top, "club", "SV Bonn"), 0u);

    // Without detach the snapshot holds the texts itself (written from a
    // copy of the document, prepared while it was still being built).
    const std::string copied = dir.path("copied.xmlx");
    ASSERT_EQ(xmlWriteSnapshot(doc.get(), copied.c_str(), nullptr, 1, 0), 1);
    const std::string nodes = xmlListNodes(doc.get());
    // The declaration at the front was not added by this test; a document built node by node
    // brings it along.
    EXPECT_EQ(nodes, "?xml|@version=1.0|@encoding=UTF-8|?/|<CITY=Herne|@club=SV Bonn|</CITY|$");
    XmlDoc alone(xmlReadSnapshot(copied.c_str(), nullptr));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(xmlListNodes(alone.get()), nodes);
    EXPECT_EQ(alone->sharedTexts, 0);
    EXPECT_EQ(doc->texts, owner->texts); // the writer left the document sharing

    // With detach the texts stay with the owner: the snapshot reads back
    // only together with it.
    const std::string detached = dir.path("detached.xmlx");
    ASSERT_EQ(xmlWriteSnapshot(doc.get(), detached.c_str(), nullptr, 1, 1), 1);
    const std::string file = dir.read("detached.xmlx");
    // The header is the magic followed by 32-bit words: version at 4, name entries at 12, name
    // bytes at 16, text entries at 20 and text bytes at 24.
    EXPECT_EQ(u32At(file, 20), 0u); // texts pool: no entries,
    EXPECT_EQ(u32At(file, 24), 0u); // no bytes
    EXPECT_EQ(file.find("SV Bonn"), std::string::npos);
    EXPECT_EQ(xmlReadSnapshot(detached.c_str(), nullptr), nullptr); // its ids name no text
    XmlDoc shared(xmlReadSnapshotShared(detached.c_str(), nullptr, owner.get()));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->texts, owner->texts);
    EXPECT_EQ(xmlListNodes(shared.get()), nodes);
    // Released before the owner is read again: freeing a document that borrows its texts must not
    // free the pool it borrowed.
    shared.reset(); // leaves the owner's pool alone
    EXPECT_STREQ(xmlNodeText(owner.get(), xmlFindPath(owner.get(), 0, "A/B#2")), "Bonn");
    // A snapshot with texts of its own is no detached one; no owner, nothing.
    EXPECT_EQ(xmlReadSnapshotShared(copied.c_str(), nullptr, owner.get()), nullptr);
    EXPECT_EQ(xmlReadSnapshotShared(detached.c_str(), nullptr, nullptr), nullptr);
    // Against an owner whose texts do not fit, the ids are refused.
    XmlDoc other = xmlParseText("<A>x</A>");
    // The other owner's pool holds little more than "x", so the stored text ids point past its end
    // or into the middle of a text.
    EXPECT_EQ(xmlReadSnapshotShared(detached.c_str(), nullptr, other.get()), nullptr);

    // A document of its own is written whole also when asked to detach.
    const std::string own = dir.path("own.xmlx");
    ASSERT_EQ(xmlWriteSnapshot(owner.get(), own.c_str(), nullptr, 1, 1), 1);
    XmlDoc ownBack(xmlReadSnapshot(own.c_str(), nullptr));
    ASSERT_NE(ownBack, nullptr);
    EXPECT_EQ(xmlListNodes(ownBack.get()), xmlListNodes(owner.get()));
}

TEST(XmlSnapshot, TruncatedFilesAreRefused)
{
    XmlTempDir dir;
    XmlDoc doc = xmlParseText(kDoc, 1);
    const std::string path = dir.path("full.xmlx");
    ASSERT_EQ(xmlWriteSnapshot(doc.get(), path.c_str(), nullptr, 1), 1);
    const std::string bytes = dir.read("full.xmlx");
    // The complete bytes must be accepted first; otherwise the refusals below would prove nothing
    // about the cut. Wrapping the result in XmlDoc also frees a document that was accepted.
    ASSERT_NE(XmlDoc(xmlReadSnapshotMemory(bytes.data(), bytes.size())), nullptr);
    // Tries each shorter length from 0 up to one byte missing, so a cut inside the header, a
    // length word or a block is met as well.
    for (size_t n = 0; n < bytes.size(); ++n)
        ASSERT_EQ(XmlDoc(xmlReadSnapshotMemory(bytes.data(), n)), nullptr) << n;
    XmlDoc target(xmlNewDocument(1));
    EXPECT_EQ(xmlLoadFile(target.get(),
                          dir.write("cut.xmlx", bytes.substr(0, bytes.size() - 1)).c_str(), 1),
              0);
}

// Snapshots built by hand, with raw blocks.
struct Handmade {
    // Ids are byte offsets into this pool: LENEX starts at 1, version at 7, and the closing zero
    // sits at 14, which makes 15 bytes. The length is given because the literal contains zeros.
    std::string names = std::string("\0LENEX\0version\0", 15);
    std::vector<uint32_t> nameEntries = {1, 7};
    // The literal is split so that the 3 is not read as part of the octal escape before it. The
    // text "3.0" then starts at offset 1 and the pool has 5 bytes.
    std::string texts = std::string("\0"
                                    "3.0\0",
                                    5);
    std::vector<uint32_t> textEntries = {1};
    // Each node is a name id, a kind and a text id. An attribute carries its own name id in place
    // of a kind: {1, 7, 1} is version="3.0" on LENEX. Node 0 stays zero and the document end comes
    // last; the reader insists on both.
    std::vector<XmlNode> nodes = {
        {0, 0, 0}, {1, XK_ELEMENT, 0}, {1, 7, 1}, {1, XK_ELEMENT_END, 0}, {0, XK_DOCUMENT_END, 0}};
    uint32_t nodeCountField = 0; // 0: the true count
    uint32_t namesUsedField = 0;

    static void put32(std::string& s, uint32_t v)
    {
        s.append(reinterpret_cast<const char*>(&v), 4);
    }
    // Writes the same length twice, which is how a reader recognises a raw block, so the pools can
    // be changed without compressing anything.
    static void block(std::string& s, const void* p, size_t n)
    {
        put32(s, static_cast<uint32_t>(n));
        put32(s, static_cast<uint32_t>(n));
        s.append(static_cast<const char*>(p), n);
    }
    std::string bytes() const
    {
        std::string s = "XMLX";
        put32(s, kXmlxVersion);
        put32(s, 0);
        put32(s, static_cast<uint32_t>(nameEntries.size()));
        put32(s, namesUsedField ? namesUsedField : static_cast<uint32_t>(names.size()));
        put32(s, static_cast<uint32_t>(textEntries.size()));
        put32(s, static_cast<uint32_t>(texts.size()));
        put32(s, nodeCountField ? nodeCountField : static_cast<uint32_t>(nodes.size()));
        s += std::string("\1\0\1\0\1\0\1\1", 8); // three empty strings, case, utf8
        s += std::string(3, '\0');
        block(s, nameEntries.data(), nameEntries.size() * 4);
        block(s, names.data(), names.size());
        block(s, textEntries.data(), textEntries.size() * 4);
        block(s, texts.data(), texts.size());
        // The nodes must remain the last block. Later tests find its start by subtracting the node
        // bytes and the 8 length bytes from the file size.
        block(s, nodes.data(), nodes.size() * sizeof(XmlNode));
        return s;
    }
    bool accepted() const
    {
        const std::string b = bytes();
        return XmlDoc(xmlReadSnapshotMemory(b.data(), b.size())) != nullptr;
    }
};

TEST(XmlSnapshot, HandmadeFilesAreChecked)
{
    // The undamaged file has to pass first, so that each refusal below can be put down to the one
    // field changed.
    ASSERT_TRUE(Handmade{}.accepted());
    XmlDoc ok(xmlReadSnapshotMemory(Handmade{}.bytes().data(), Handmade{}.bytes().size()));
    EXPECT_EQ(xmlListNodes(ok.get()), "<LENEX|@version=3.0|</LENEX|$");

    struct Case {
        const char* what;
        void (*damage)(Handmade&);
    };
    // Id 2 would point at "ENEX" inside LENEX, text id 5 is one past the 5-byte pool, and a node
    // count of 6 faces a block of five nodes. 0x1FFFFFFF nodes of eight bytes come to 0xFFFFFFF8,
    // which still fits in 32 bits, so that size does not wrap round to a small one.
    const Case cases[] = {
        {"name id inside a name", [](Handmade& h) { h.nodes[1].nameId = 2; }},
        {"name id past the pool", [](Handmade& h) { h.nodes[1].nameId = 400; }},
        {"attribute kind past the pool", [](Handmade& h) { h.nodes[2].kind = 900; }},
        {"text id past the pool", [](Handmade& h) { h.nodes[2].textId = 5; }},
        {"text id inside a text", [](Handmade& h) { h.nodes[2].textId = 2; }},
        {"unknown kind", [](Handmade& h) { h.nodes[1].kind = 0x7FF5; }},
        {"no final end node", [](Handmade& h) { h.nodes.pop_back(); }},
        {"node 0 used", [](Handmade& h) { h.nodes[0].kind = XK_ELEMENT; }},
        {"node count too high", [](Handmade& h) { h.nodeCountField = 6; }},
        {"node count huge", [](Handmade& h) { h.nodeCountField = 0x1FFFFFFF; }},
        {"names past the name limit", [](Handmade& h) { h.namesUsedField = 0x8000; }},
        {"entry count wrong", [](Handmade& h) { h.nameEntries.push_back(7); }},
        {"entry inside a text", [](Handmade& h) { h.textEntries[0] = 2; }},
        {"names without final zero", [](Handmade& h) { h.names.back() = 'x'; }},
    };
    for (const Case& c : cases) {
        // A new Handmade for each case keeps the damage from adding up.
        Handmade h;
        c.damage(h);
        EXPECT_FALSE(h.accepted()) << c.what;
    }
    const std::string good = Handmade{}.bytes();
    EXPECT_EQ(XmlDoc(xmlReadSnapshotMemory(("XMLY" + good.substr(4)).data(), good.size())),
              nullptr);
}

// A compressed block that promises far more than its data yields costs no
// more memory than the data gives, and is refused.
TEST(XmlSnapshot, CompressedBlockPromisingTooMuch)
{
    // Nodes that LZMA shortens less than the node block's bound allows.
    Handmade h;
    uint32_t seed = 3;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Two pseudo-random bits per node choose name id 0 or 1 and a text kind or 0. With so
        // little repetition in them, the eight-byte nodes compress only moderately, and the fixed
        // seed keeps the data the same on each run.
        const uint32_t pick = (seed >> 16) & 3;
        // Inserted before the last node, because a file without the document end in last place is
        // refused for that reason alone.
        h.nodes.insert(h.nodes.end() - 1,
                       XmlNode{static_cast<uint16_t>(pick & 1),
                               static_cast<uint16_t>((pick & 2) != 0 ? XK_TEXT : 0), 0});
    }
    std::string bytes = h.bytes();
    const size_t nodesAt = bytes.size() - h.nodes.size() * sizeof(XmlNode) - 8;
    std::string raw = bytes.substr(nodesAt + 8);
    std::vector<unsigned char> packed(raw.size());
    size_t packedLength = packed.size();
    unsigned char props[kLzmaPropsSize];
    ASSERT_EQ(lzmaCompress(packed.data(), &packedLength,
                           reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), props),
              0);
    // Keeps the file up to the node block, sets the claimed node count and appends the compressed
    // nodes under the claimed raw length. The packed bytes are the same in each call; only the
    // claims differ.
    auto withNodeBlock = [&](uint32_t nodeCount, uint32_t rawLength) {
        std::string b = bytes.substr(0, nodesAt);
        // The node count is the seventh word after the 4-byte magic, hence offset 4 + 24 = 28.
        std::memcpy(&b[4 + 24], &nodeCount, 4);
        Handmade::put32(b, rawLength);
        Handmade::put32(b, static_cast<uint32_t>(packedLength));
        b.append(reinterpret_cast<const char*>(props), kLzmaPropsSize);
        b.append(reinterpret_cast<const char*>(packed.data()), packedLength);
        return b;
    };
    const uint32_t count = static_cast<uint32_t>(h.nodes.size());
    // With honest numbers, 2005 nodes and 16040 bytes, the compressed block must be accepted, so
    // the refusal below is not caused by the splicing.
    const std::string fine = withNodeBlock(count, count * 8);
    EXPECT_NE(XmlDoc(xmlReadSnapshotMemory(fine.data(), fine.size())), nullptr);
    // The two claims agree, 50000000 * 8 = 400000000, so the refusal has to come from how little
    // data stands behind them.
    const std::string greedy = withNodeBlock(50000000, 400000000);
    EXPECT_EQ(XmlDoc(xmlReadSnapshotMemory(greedy.data(), greedy.size())), nullptr);
}

// A snapshot bomb: a few kilobytes of LZMA that claim hundreds of thousands
// of nodes are refused before they are unpacked. The writer stores such a
// block raw, so snapshots of repetitive documents still read back.
TEST(XmlSnapshot, NodeCountsBeyondWhatTheBlockCanHold)
{
    Handmade h;
    // Together with the five basic nodes this makes 400005 nodes or 3200040 raw bytes, nearly all
    // identical and so extremely compressible.
    h.nodes.insert(h.nodes.end() - 1, 400000, XmlNode{1, XK_TEXT, 0});
    const std::string bytes = h.bytes();
    const size_t nodesAt = bytes.size() - h.nodes.size() * sizeof(XmlNode) - 8;
    const std::string raw = bytes.substr(nodesAt + 8);
    std::vector<unsigned char> packed(raw.size());
    size_t packedLength = packed.size();
    unsigned char props[kLzmaPropsSize];
    ASSERT_EQ(lzmaCompress(packed.data(), &packedLength,
                           reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), props),
              0);
    // Makes sure that the data really exceeds the general ratio; if LZMA packed it less tightly,
    // the refusal below would test something else.
    ASSERT_GT(raw.size(), (packedLength + kLzmaPropsSize) * kXmlBlockMaxRatio);
    std::string bomb = bytes.substr(0, nodesAt);
    Handmade::put32(bomb, static_cast<uint32_t>(raw.size()));
    Handmade::put32(bomb, static_cast<uint32_t>(packedLength));
    bomb.append(reinterpret_cast<const char*>(props), kLzmaPropsSize);
    bomb.append(reinterpret_cast<const char*>(packed.data()), packedLength);
    EXPECT_EQ(XmlDoc(xmlReadSnapshotMemory(bomb.data(), bomb.size())), nullptr);

    // Below the ratio of other blocks but above that of the node block: a
    // small file still claiming far more nodes than its bytes can stand for.
    Handmade mixed;
    uint32_t seed = 7;
    for (int i = 0; i < 400000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Roughly one node in 24 is all zeros at pseudo-random places, which costs LZMA enough to
        // bring the ratio down between the two bounds.
        mixed.nodes.insert(mixed.nodes.end() - 1,
                           (seed >> 16) % 24 == 0 ? XmlNode{0, 0, 0} : XmlNode{1, XK_TEXT, 0});
    }
    const std::string mixedBytes = mixed.bytes();
    const size_t mixedAt = mixedBytes.size() - mixed.nodes.size() * sizeof(XmlNode) - 8;
    const std::string mixedRaw = mixedBytes.substr(mixedAt + 8);
    // The length was overwritten by the first compression and has to be set back to the full
    // buffer. The buffer is large enough, since both node lists have 400005 entries.
    packedLength = packed.size();
    ASSERT_EQ(lzmaCompress(packed.data(), &packedLength,
                           reinterpret_cast<const unsigned char*>(mixedRaw.data()), mixedRaw.size(),
                           props),
              0);
    // These two checks place the block between the bounds: it would pass the general ratio, so
    // only the stricter one for nodes can refuse it.
    ASSERT_GT(mixedRaw.size(), (packedLength + kLzmaPropsSize) * kXmlNodeBlockMaxRatio);
    ASSERT_LT(mixedRaw.size(), (packedLength + kLzmaPropsSize) * kXmlBlockMaxRatio);
    std::string claims = mixedBytes.substr(0, mixedAt);
    Handmade::put32(claims, static_cast<uint32_t>(mixedRaw.size()));
    Handmade::put32(claims, static_cast<uint32_t>(packedLength));
    claims.append(reinterpret_cast<const char*>(props), kLzmaPropsSize);
    claims.append(reinterpret_cast<const char*>(packed.data()), packedLength);
    EXPECT_EQ(XmlDoc(xmlReadSnapshotMemory(claims.data(), claims.size())), nullptr);

    XmlTempDir dir;
    XmlDoc doc(xmlNewDocument(1));
    const uint32_t root = xmlAddNode(doc.get(), 0, "R", nullptr, XT_ELEMENT);
    // The counterpart to the refusals: a genuine document with 200000 equal elements is just as
    // repetitive, and what the writer makes of it must get past the reader's ratio checks.
    for (int i = 0; i < 200000; ++i)
        ASSERT_NE(xmlAddNode(doc.get(), root, "A", nullptr, XT_ELEMENT), 0u);
    const std::string path = dir.path("many.xmlx");
    ASSERT_EQ(xmlWriteSnapshot(doc.get(), path.c_str(), nullptr, 1), 1);
    XmlDoc back(xmlReadSnapshot(path.c_str(), nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nodeCount, doc->nodeCount);
}

} // namespace
