// Editing and inspecting whole documents: copies, inserted subtrees, shared
// texts, removals, rebuilt pools, UTF-8 folding, namespaces, and the queries
// over a document (element text, parent and path, words, attribute index,
// node listing).
#include "base/xml/xmledit.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// These tests change whole documents and then look at them again through paths, attributes and a
// text listing of their nodes. Most start from the club list below, parsed anew each time, so that
// node counts can be worked out by hand. A document is either ordered, with indexes that are
// positions, or being built through the add functions, with parents recorded apart;
// xmlPrepareWrite and the removals by name bring the second kind into order. Indexes taken before
// such a step have to be looked up again. Names and texts live in pools that documents may own,
// share or rebuild.
const char kClubs[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<CLUBS>
  <!-- Vereine -->
  <CLUB code="SVB" nation="GER">SV Bonn<ATHLETES><ATHLETE id="10" last="Meier"/>)"
                      R"(<ATHLETE id="2" last="Kruse"/></ATHLETES>und mehr<![CDATA[ roh ]]></CLUB>
  <?tv hint?>
  <CLUB code="KSV" nation="AUT"><ATHLETES><ATHLETE id="7" last="Bonn"/></ATHLETES></CLUB>
</CLUBS>)";

// Returns a document owned by the caller, free to be changed. The check is EXPECT because the
// ASSERT macros return without a value and so cannot be used in a function that returns one.
XmlDoc clubs()
{
    int32_t r = 0;
    XmlDoc doc = xmlParseText(kClubs, 0, &r);
    EXPECT_EQ(r, 1);
    return doc;
}

TEST(XmlEdit, CopyIsIndependentAndNavigatesAlike)
{
    XmlDoc doc = clubs();
    XmlDoc copy(xmlCopyDocument(doc.get()));
    ASSERT_NE(copy, nullptr);
    // The listing holds kinds, names, texts and attributes in order, so equal listings mean equal
    // content whatever ids the pools use.
    EXPECT_EQ(xmlListNodes(copy.get()), xmlListNodes(doc.get()));
    EXPECT_EQ(copy->encoding, "UTF-8");
    // Changing the copy leaves the original alone.
    const uint32_t club = xmlFindPath(copy.get(), 0, "CLUBS/CLUB");
    ASSERT_NE(xmlAddAttribute(copy.get(), club, "extra", "1"), 0u);
    // The added attribute has to be put in its place behind CLUB before a lookup can find it. That
    // may move nodes, so the next line searches for the element again and does not use club.
    ASSERT_EQ(xmlPrepareWrite(copy.get()), 1);
    EXPECT_NE(xmlFindAttribute(copy.get(), xmlFindPath(copy.get(), 0, "CLUBS/CLUB"), "extra"), 0u);
    EXPECT_EQ(xmlFindAttribute(doc.get(), xmlFindPath(doc.get(), 0, "CLUBS/CLUB"), "extra"), 0u);
    EXPECT_EQ(xmlCopyDocument(nullptr), nullptr);
}

TEST(XmlEdit, InsertSubtreeRemapsNamesAndTexts)
{
    XmlDoc target = xmlParseText("<?xml version=\"1.0\"?><MEET><CLUBS/></MEET>");
    XmlDoc source = clubs();
    const uint32_t clubsNode = xmlFindPath(target.get(), 0, "MEET/CLUBS");
    const uint32_t second = xmlFindPath(source.get(), 0, "CLUBS/CLUB[code=KSV]");
    ASSERT_NE(second, 0u);
    // The result is the index of the inserted element in the target, already valid as a position,
    // as the path lookup below confirms.
    const uint32_t at = xmlInsertSubtree(target.get(), clubsNode, source.get(), second);
    ASSERT_NE(at, 0u);
    EXPECT_EQ(xmlFindPath(target.get(), 0, "MEET/CLUBS/CLUB"), at);
    EXPECT_NE(xmlFindPath(target.get(), 0, "MEET/CLUBS/CLUB/ATHLETES/ATHLETE[last=Bonn]"), 0u);
    // The two documents have separate pools, so equal names may carry different ids there; the
    // comparison has to go by content.
    EXPECT_EQ(xmlSubtreesEqual(target.get(), at, source.get(), second), 1);

    // A single attribute goes behind the element's attributes.
    const uint32_t code = xmlFindAttribute(source.get(), second, "nation");
    const uint32_t meet = xmlFindPath(target.get(), 0, "MEET");
    ASSERT_NE(xmlInsertSubtree(target.get(), meet, source.get(), code), 0u);
    EXPECT_STREQ(xmlNodeText(target.get(), xmlFindAttribute(target.get(), meet, "nation")), "AUT");
    // MEET had no attribute before, so the inserted one is at position 1.
    EXPECT_STREQ(xmlNodeName(target.get(), xmlAttributeAt(target.get(), meet, 1)), "nation");

    // The whole document at the top level, without its declaration; into
    // itself as well.
    XmlDoc empty(xmlNewDocument(1));
    ASSERT_NE(xmlInsertSubtree(empty.get(), 0, source.get(), 0), 0u);
    // With position 0, rfind only tests whether the string begins with the given text.
    EXPECT_EQ(xmlListNodes(empty.get()).rfind("<CLUBS", 0), 0u);
    const uint32_t before = xmlNodeCount(target.get());
    // Source and target are the same document here, so the subtree is read from the very node
    // array that the insertion changes.
    ASSERT_NE(xmlInsertSubtree(target.get(), 0, target.get(), meet), 0u);
    EXPECT_GT(xmlNodeCount(target.get()), before);
    // The copy of MEET becomes a later sibling at the top level, which leaves the index meet
    // valid.
    EXPECT_NE(xmlNextSameName(target.get(), meet), 0u);

    // Bad arguments change nothing.
    const std::string listing = xmlListNodes(target.get());
    // The variable holds the index of the nation attribute, and node 0 is not an element that
    // could take it.
    EXPECT_EQ(xmlInsertSubtree(target.get(), 0, source.get(), code),
              0u); // attribute needs an element
    // The index 9999 lies past the last node of this small document.
    EXPECT_EQ(xmlInsertSubtree(target.get(), 9999, source.get(), second), 0u);
    // Index meet + 1 is the nation attribute inserted above.
    EXPECT_EQ(xmlInsertSubtree(target.get(), meet + 1, source.get(), second), 0u); // not an element
    EXPECT_EQ(xmlListNodes(target.get()), listing);
}

TEST(XmlEdit, SharedTextsPoolIsNotFreedTwice)
{
    XmlDoc owner = clubs();
    XmlDoc user(xmlNewDocument(1));
    // Sharing makes both documents point to one pool, which the owner has to keep alive while the
    // user refers to it.
    ASSERT_EQ(xmlShareTexts(user.get(), owner.get()), 1);
    EXPECT_EQ(user->texts, owner->texts);
    ASSERT_NE(xmlAddNode(user.get(), 0, "X", "SV Bonn", XT_ELEMENT), 0u);
    ASSERT_EQ(xmlPrepareWrite(user.get()), 1);
    // The text added through the user resolves in the owner's pool, since the user has no other at
    // this point.
    EXPECT_STREQ(xmlNodeText(user.get(), xmlFindPath(user.get(), 0, "X")), "SV Bonn");
    // A copy owns its pool.
    XmlDoc copy(xmlCopyDocument(user.get()));
    EXPECT_EQ(copy->sharedTexts, 0);
    EXPECT_NE(copy->texts, owner->texts);
    // Rebuilding gives the user a pool of its own.
    ASSERT_EQ(xmlRebuildPools(user.get()), 1);
    EXPECT_EQ(user->sharedTexts, 0);
    EXPECT_NE(user->texts, owner->texts);
    // Nodes refer to texts by their ids in the current pool, so a pool can only be exchanged while
    // there are no nodes that depend on it.
    EXPECT_EQ(xmlShareTexts(user.get(), owner.get()), 0); // has nodes
    // The user goes first, while the owner is still needed: the following line reads the owner's
    // pool and would fail if it had been freed along with the user.
    user.reset();
    EXPECT_STREQ(xmlNodeText(owner.get(), xmlFindPath(owner.get(), 0, "CLUBS/CLUB")), "SV Bonn");
}

TEST(XmlEdit, RemoveAndBlank)
{
    XmlDoc doc = clubs();
    const uint32_t count = xmlNodeCount(doc.get());
    const uint32_t athletes = xmlFindPath(doc.get(), 0, "CLUBS/CLUB/ATHLETES");
    // ATHLETES, its end, two athletes with start, two attributes and end.
    EXPECT_EQ(xmlRemoveNode(doc.get(), athletes, 0), 10u);
    // With 0 as last argument the nodes are taken out and the gap is closed, so indexes behind it
    // move down by ten.
    EXPECT_EQ(xmlNodeCount(doc.get()), count - 10);
    EXPECT_EQ(xmlFindPath(doc.get(), 0, "CLUBS/CLUB/ATHLETES/ATHLETE[last=Meier]"), 0u);
    EXPECT_NE(xmlFindPath(doc.get(), 0, "CLUBS/CLUB[code=KSV]/ATHLETES"), 0u);
    EXPECT_EQ(doc->removedCount, 10);

    // One comment counts as two nodes, its start and its end. The same holds for the instruction
    // removed next, where the declaration is not counted.
    EXPECT_EQ(xmlRemoveComments(doc.get(), 0), 2u);
    EXPECT_EQ(xmlRemoveInstructions(doc.get(), 0), 2u);
    EXPECT_NE(xmlFindPath(doc.get(), 0, "xml"), 0u); // the declaration stays
    EXPECT_EQ(xmlListNodes(doc.get()).find('!'), std::string::npos);

    // Blanking keeps the indexes and hides the nodes from every reader.
    const uint32_t second = xmlFindPath(doc.get(), 0, "CLUBS/CLUB[code=KSV]");
    const uint32_t nodes = xmlNodeCount(doc.get());
    // With 1 as last argument the two nation attributes, one for each CLUB, are blanked in place.
    // The count stays the same and second remains usable.
    EXPECT_EQ(xmlRemoveByName(doc.get(), "nation", 1), 2u);
    EXPECT_EQ(xmlNodeCount(doc.get()), nodes);
    EXPECT_EQ(xmlFindAttribute(doc.get(), second, "nation"), 0u);
    EXPECT_EQ(xmlFindPath(doc.get(), 0, "CLUBS/CLUB[code=KSV]"), second);
    std::string written;
    // Without a path the output goes into the string, which shows that the writer leaves out
    // blanked nodes too.
    ASSERT_EQ(xmlWriteFile(doc.get(), 0, nullptr, &written), 1);
    EXPECT_EQ(written.find("nation"), std::string::npos);
    EXPECT_NE(written.find("<CLUB code=\"KSV\">"), std::string::npos);

    // Only the athlete of KSV is left after the first removal: start, two attributes and end make
    // 4.
    EXPECT_EQ(xmlRemoveByName(doc.get(), "ATHLETE", 0), 4u);
    EXPECT_EQ(xmlFindPath(doc.get(), 0, "*ATHLETE"), 0u);
    EXPECT_EQ(xmlRemoveByName(doc.get(), "NOSUCH", 0), 0u);
    // Node 0, end nodes and the document end stay.
    EXPECT_EQ(xmlRemoveNode(doc.get(), 0, 0), 0u);
    EXPECT_EQ(xmlRemoveNode(doc.get(), xmlNodeCount(doc.get()) - 1, 0), 0u);
    // The index second is still right, because the athlete removed in between lay behind it.
    EXPECT_EQ(xmlRemoveNode(doc.get(), xmlElementEnd(doc.get(), second), 0), 0u);
}

TEST(XmlEdit, RemovingFromADocumentBeingBuiltOrdersItFirst)
{
    XmlDoc doc(xmlNewDocument(1));
    const uint32_t root = xmlAddNode(doc.get(), 0, "R", nullptr, XT_ELEMENT);
    xmlAddNode(doc.get(), root, "A", "1", XT_ELEMENT);
    const uint32_t b = xmlAddNode(doc.get(), root, "B", "2", XT_ELEMENT);
    xmlAddAttribute(doc.get(), b, "k", "v");
    xmlAddNode(doc.get(), root, "A", "3", XT_ELEMENT);
    // The refusal matters because b is only the order of adding; taken as a position it could hit
    // a different node.
    EXPECT_EQ(xmlRemoveNode(doc.get(), b, 0), 0u); // indexes of a build are not positions
    // Two elements named A with a start and an end each give 4. Their texts "1" and "3" belong to
    // the start nodes and are not counted.
    EXPECT_EQ(xmlRemoveByName(doc.get(), "A", 0), 4u);
    // The recorded parents exist only while a document is being built, so null shows that it has
    // been put in order.
    EXPECT_EQ(doc->parents, nullptr);
    // The attribute k stands directly behind its element B. The declaration is closed by "?/" and
    // the document ends with "$".
    EXPECT_EQ(xmlListNodes(doc.get()),
              "?xml|@version=1.0|@encoding=UTF-8|?/|<R|<B=2|@k=v|</B|</R|$");
}

TEST(XmlEdit, RebuildDropsUnusedTexts)
{
    XmlDoc doc = clubs();
    const std::string before = xmlListNodes(doc.get());
    xmlRemoveByName(doc.get(), "ATHLETES", 0);
    // Both sizes are taken after the removal, so the drop measured below comes from the rebuild
    // alone.
    const uint32_t namesUsed = doc->names->textUsed;
    const uint32_t textsUsed = doc->texts->textUsed;
    ASSERT_EQ(xmlRebuildPools(doc.get()), 1);
    EXPECT_LT(doc->names->textUsed, namesUsed);
    EXPECT_LT(doc->texts->textUsed, textsUsed);
    // Meier occurred only in a removed athlete, so the rebuilt pool does not know the text and the
    // search returns 0.
    EXPECT_EQ(xmlPoolFind(doc->texts, "Meier", -1, 1), 0u);
    EXPECT_STREQ(
        xmlNodeText(doc.get(),
                    xmlFindAttribute(doc.get(), xmlFindPath(doc.get(), 0, "CLUBS/CLUB"), "code")),
        "SVB");
    EXPECT_NE(before, xmlListNodes(doc.get()));
}

TEST(XmlEdit, FoldUtf8ToSingleBytes)
{
    // "Müller" and "Größe" in UTF-8; a three-byte sequence stays.
    XmlDoc doc = xmlParseText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<R n=\"M\xC3\xBCller\">Gr\xC3\xB6\xC3\x9F"
                              "e \xE2\x82\xAC</R>");
    // Two texts change, the attribute value and the element text; the count is by text, not by
    // character.
    EXPECT_EQ(xmlFoldUtf8(doc.get()), 2);
    const uint32_t r = xmlFindPath(doc.get(), 0, "R");
    // The bytes C3 BC carry the bits 00011 and 111100, which together make FC.
    EXPECT_STREQ(xmlNodeText(doc.get(), xmlFindAttribute(doc.get(), r, "n")), "M\xFCller");
    // The literal is split because the 'e' behind \xDF is a hexadecimal digit and would be read as
    // part of the escape.
    EXPECT_STREQ(xmlNodeText(doc.get(), r), "Gr\xF6\xDF"
                                            "e \xE2\x82\xAC");
    // The flag and the encoding name change along with the bytes, so that the declaration written
    // below names the new encoding.
    EXPECT_EQ(doc->utf8, 0u);
    EXPECT_EQ(doc->encoding, "ISO-8859-1");
    std::string written;
    ASSERT_EQ(xmlWriteFile(doc.get(), 0, nullptr, &written), 1);
    EXPECT_NE(written.find("encoding=\"ISO-8859-1\""), std::string::npos);
    // A lone lead byte at the end and a lead byte before a non-continuation stay.
    XmlDoc odd = xmlParseText("<R a=\"x\xC3\">\xC3("
                              "</R>");
    // Neither C3 is followed by a continuation byte, since '(' is 0x28 and lies outside 0x80 to
    // 0xBF, so no text changes.
    EXPECT_EQ(xmlFoldUtf8(odd.get()), 0);
}

TEST(XmlEdit, NamespacePrefixesAreDropped)
{
    XmlDoc doc = xmlParseText(
        R"(<lx:LENEX xmlns:lx="urn:lenex" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
        R"(<lx:MEET xsi:type="lx:MeetType" other:x="1"><other:Y/></lx:MEET></lx:LENEX>)");
    EXPECT_EQ(xmlNormaliseNamespaces(doc.get()), 8); // start, end and attribute nodes
    const uint32_t meet = xmlFindPath(doc.get(), 0, "LENEX/MEET");
    ASSERT_NE(meet, 0u);
    // The prefix is dropped from the attribute's value while its name keeps xsi.
    EXPECT_STREQ(xmlNodeText(doc.get(), xmlFindAttribute(doc.get(), meet, "xsi:type")), "MeetType");
    EXPECT_NE(xmlFindAttribute(doc.get(), meet, "other:x"), 0u); // attribute names stay
    EXPECT_NE(xmlFindPath(doc.get(), meet, "other:Y"), 0u);      // undeclared prefix stays
    XmlDoc plain = xmlParseText("<a:B/>");
    // The prefix a has no xmlns declaration, so nothing is changed.
    EXPECT_EQ(xmlNormaliseNamespaces(plain.get()), 0);
}

TEST(XmlEdit, ElementTextParentAndPath)
{
    XmlDoc doc = clubs();
    const uint32_t club = xmlFindPath(doc.get(), 0, "CLUBS/CLUB");
    std::string text;
    const size_t length = xmlElementText(doc.get(), club, &text);
    EXPECT_EQ(length, text.size());
    // The pieces around the child elements are joined by one blank. The CDATA text keeps its own
    // blanks, which gives two before "roh" and one at the end.
    EXPECT_EQ(text, "SV Bonn und mehr  roh ");
    // An attribute has no element text, so the length is 0.
    EXPECT_EQ(xmlElementText(doc.get(), xmlFindAttribute(doc.get(), club, "code"), &text), 0u);

    const uint32_t athlete = xmlFindPath(doc.get(), 0, "CLUBS/CLUB/ATHLETES/ATHLETE#2");
    const uint32_t last = xmlFindAttribute(doc.get(), athlete, "last");
    EXPECT_EQ(xmlParentNode(doc.get(), last), athlete);
    EXPECT_EQ(xmlParentNode(doc.get(), athlete), xmlFindPath(doc.get(), 0, "CLUBS/CLUB/ATHLETES"));
    // A top-level element has the document, node 0, as its parent.
    EXPECT_EQ(xmlParentNode(doc.get(), xmlFindPath(doc.get(), 0, "CLUBS")), 0u);
    std::string path;
    xmlNodePath(doc.get(), last, &path);
    // The path holds names only: neither the position 2 of the ATHLETE nor a mark for the
    // attribute appears in it.
    EXPECT_EQ(path, "/CLUBS/CLUB/ATHLETES/ATHLETE/last");
    EXPECT_EQ(xmlNodePath(doc.get(), 0, &path), 0u);

    // In a document being built the recorded parents answer.
    XmlDoc built(xmlNewDocument(1));
    const uint32_t r = xmlAddNode(built.get(), 0, "R", nullptr, XT_ELEMENT);
    const uint32_t a = xmlAddNode(built.get(), r, "A", nullptr, XT_ELEMENT);
    xmlAddNode(built.get(), r, "B", nullptr, XT_ELEMENT);
    // B was added before this attribute, so k does not lie next to its element; only the recorded
    // parent leads back to a.
    const uint32_t k = xmlAddAttribute(built.get(), a, "k", "1");
    EXPECT_EQ(xmlParentNode(built.get(), k), a);
    EXPECT_EQ(xmlClearParent(built.get(), a), 1);
    // Once cleared, the parent reads as 0, the same answer as for a top-level node.
    EXPECT_EQ(xmlParentNode(built.get(), a), 0u);
    EXPECT_EQ(xmlClearParent(doc.get(), club), 0); // not being built
}

TEST(XmlEdit, FindWordInNamesTextsAndAttributes)
{
    XmlDoc doc = clubs();
    const std::vector<uint32_t> bonn = xmlFindWord(doc.get(), "bonn", 0);
    // The athlete whose last name is Bonn; "SV Bonn" is not the word.
    ASSERT_EQ(bonn.size(), 1u);
    // The match is in an attribute, but the result is the element that carries it.
    EXPECT_EQ(bonn[0], xmlFindPath(doc.get(), 0, "*ATHLETE[last=Bonn]"));
    // With 1 as last argument case counts, and the document only has "Bonn".
    EXPECT_TRUE(xmlFindWord(doc.get(), "bonn", 1).empty());
    const std::vector<uint32_t> clubsNamed = xmlFindWord(doc.get(), "CLUB", 1);
    // CLUBS is a different name, and the end nodes of the two CLUB elements add no further hits.
    EXPECT_EQ(clubsNamed.size(), 2u);
    EXPECT_EQ(xmlFindWord(doc.get(), "SV Bonn", 1).size(), 1u);
    EXPECT_TRUE(xmlFindWord(doc.get(), "", 1).empty());
}

TEST(XmlEdit, AttributeIndexSortsNumericallyOrByText)
{
    XmlDoc doc = xmlParseText("<R><E id=\"10\" n=\"b\"/><E id=\"2\" n=\"a\"/><E n=\"c\"/>"
                              "<E id=\"-3\" n=\"b\"/></R>");
    std::vector<XmlIndexEntry> byId = xmlAttributeIndex(doc.get(), "R/E", "id");
    ASSERT_EQ(byId.size(), 3u); // the element without id is left out
    // Ordered as numbers the ids run -3, 2, 10; as texts "10" would come before "2".
    EXPECT_STREQ(byId[0].value, "-3");
    EXPECT_STREQ(byId[1].value, "2");
    EXPECT_STREQ(byId[2].value, "10");
    EXPECT_EQ(xmlParentNode(doc.get(), byId[1].attribute), byId[1].element);
    std::vector<XmlIndexEntry> byName = xmlAttributeIndex(doc.get(), "R/E", "n");
    ASSERT_EQ(byName.size(), 4u);
    EXPECT_STREQ(byName[0].value, "a");
    EXPECT_STREQ(byName[1].value, "b");
    // The value b occurs on the first and the fourth E, and the first has to stay in front.
    EXPECT_LT(byName[1].element, byName[2].element); // equal values keep document order
    EXPECT_TRUE(xmlAttributeIndex(doc.get(), "R/X", "n").empty());
}

TEST(XmlEdit, NodeListingFile)
{
    XmlTempDir dir;
    // These 1200 characters exceed the 1000 bytes up to which the listing prints a content.
    std::string big(1200, 'x');
    XmlDoc doc = xmlParseText("<R a=\"1\">line one\nline two<C>" + big + "</C></R>");
    ASSERT_EQ(xmlWriteNodeListing(doc.get(), dir.path("nodes.txt").c_str()), 1);
    const std::string listing = dir.read("nodes.txt");
    EXPECT_EQ(listing.rfind("Lfd-Nr:             Level   Node    Att     Name                  "
                            "Inhalt\r\n",
                            0),
              0u);
    // The line feed within the text becomes a blank, so that each node keeps to a single line.
    EXPECT_NE(listing.find("1                   0       Elem            R                     "
                           "line one line two\r\n"),
              std::string::npos);
    EXPECT_NE(
        listing.find("2                   1       Att     1       a                     1\r\n"),
        std::string::npos);
    EXPECT_NE(listing.find("<<Content to large, more than 1000 Bytes>>"), std::string::npos);
    // The numbering runs R, a, C, the end of C and the end of R, which makes 5. The end has the
    // same level as its start.
    EXPECT_NE(listing.find("5                   0       /Elem           R"), std::string::npos);
    EXPECT_EQ(xmlWriteNodeListing(nullptr, dir.path("x.txt").c_str()), 0);
    // The directory does not exist, so the file cannot be opened and the result is 0.
    EXPECT_EQ(xmlWriteNodeListing(doc.get(), dir.path("no/such/dir/x.txt").c_str()), 0);
}

} // namespace
