// The Lenex meet header as a writer puts it at the top of its document
// (elements and attributes in their order, the proof request's
// differences), the SESSION with its texts, SWIMSTYLE of individual and
// relay events, and the course, stroke and gender forms.
#include "exchange/lenex/lenexheader.h"

#include "base/xml/xml.h"
#include "data/events/eventlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Lets a unique_ptr own the XML document, so it is freed even when an ASSERT leaves the test
// early. The tests build a tree in such a Doc through the lenexAdd functions, which borrow the
// pointer and return node ids with 0 for nothing added; written() then turns the tree into text
// that is searched for exact fragments.
struct DocFree {
    void operator()(XmlDocument* d) const { xmlFreeDocument(d); }
};
using Doc = std::unique_ptr<XmlDocument, DocFree>;

// Serialises the tree into a string in two steps, prepare and then write, each of which must
// report 1.
std::string written(XmlDocument* doc)
{
    std::string out;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string does not allow.
    EXPECT_EQ(xmlPrepareWrite(doc), 1);
    EXPECT_EQ(xmlWriteFile(doc, 0, nullptr, &out), 1);
    return out;
}

LenexMeetHeader sampleMeet()
{
    LenexMeetHeader meet;
    // Text is held as single bytes: \x80 here and \xFC in the city must come out unchanged in the
    // written document.
    meet.name = "Pokal \x80";
    meet.organizer = "SV Haren";
    meet.promoter = "Bezirk";
    meet.city = "M\xFCnster";
    meet.poolName = "Hallenbad";
    meet.lanes = 8;
    meet.poolLength = 25;
    meet.timing = 1;
    // The order is fixed by position: name, street, zip, city, state, phone, fax, email. The empty
    // seventh entry still has to appear, as fax="".
    const char* contact[8] = {"Anna", "Weg 1", "12345", "Haren", "NI", "0123", "", "a@b.de"};
    for (int i = 0; i < 8; ++i)
        meet.contact[i] = contact[i];
    meet.ageDate = "2026-03-14";
    return meet;
}

TEST(LenexHeader, TheHeaderHoldsItsElementsAndAttributesInOrder)
{
    Doc doc(xmlNewDocument(1));
    const LenexHeaderIds ids = lenexAddMeetHeader(doc.get(), LENEX_HEADER_STANDARD, sampleMeet());
    ASSERT_NE(ids.sessions, 0u);
    EXPECT_EQ(ids.qualify, 0u);
    // Day, month and time come without leading zeros, so the expected text proves the conversion:
    // 14.3.2026 becomes 2026-03-14 and 9:5 becomes 09:05.
    const uint32_t events = lenexAddSession(doc.get(), ids.sessions, 1, "14.3.2026", "9:5", "SCM");
    ASSERT_NE(events, 0u);
    const std::string xml = written(doc.get());
    EXPECT_NE(xml.find("encoding=\"ISO-8859-1\""), std::string::npos) << xml;
    // One unbroken fragment, so a moved, missing or additional attribute or element fails the
    // test. Pool length 25 gives SCM, timing 1 gives AUTOMATIC and 8 lanes give lanemax 8.
    const std::string expected =
        "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"Tavena\" version=\"2.64\">"
        "<CONTACT name=\"Tavena\" street=\"\" zip=\"\" city=\"\" country=\"\" phone=\"\" email=\"\""
        " internet=\"\"/></CONSTRUCTOR><MEETS><MEET name=\"Pokal \x80\" organizer=\"SV Haren\""
        " promoter=\"Bezirk\" course=\"SCM\" timing=\"AUTOMATIC\" city=\"M\xFCnster\""
        " nation=\"GER\"><AGEDATE value=\"2026-03-14\" type=\"YEAR\"/>"
        "<POOL name=\"Hallenbad\" lanemin=\"1\" lanemax=\"8\"/><CONTACT name=\"Anna\""
        " street=\"Weg 1\" zip=\"12345\" city=\"Haren\" state=\"NI\" phone=\"0123\" fax=\"\""
        " email=\"a@b.de\"/><SESSIONS><SESSION number=\"1\" date=\"2026-03-14\" daytime=\"09:05\""
        " course=\"SCM\"><EVENTS/></SESSION></SESSIONS></MEET></MEETS></LENEX>";
    EXPECT_NE(xml.find(expected), std::string::npos) << xml;
}

TEST(LenexHeader, TheProofRequestWritesAQualifyAndNoOpenCourse)
{
    LenexMeetHeader meet = sampleMeet();
    // Type 3 with variant 0 gives OPEN in ValueForms; the proof request must still name the course
    // by its pool, LCM for 50.
    meet.competitionType = 3;
    meet.poolLength = 50;
    meet.timing = 0;
    meet.ageDate.clear();
    Doc doc(xmlNewDocument(1));
    const LenexHeaderIds ids = lenexAddMeetHeader(doc.get(), LENEX_HEADER_PROOF_REQUEST, meet);
    ASSERT_NE(ids.qualify, 0u);
    const std::string xml = written(doc.get());
    EXPECT_NE(xml.find("<LENEX version=\"3.0\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("course=\"LCM\" timing=\"MANUAL1\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("AGEDATE"), std::string::npos) << xml;
    // With the age date cleared, QUALIFY directly follows the MEET tag and stands before POOL.
    EXPECT_NE(xml.find("nation=\"GER\"><QUALIFY/><POOL"), std::string::npos) << xml;
}

TEST(LenexHeader, ValueForms)
{
    struct Course {
        int32_t type, pool, variant;
        const char* course;
    };
    // 49 and 50 mark the border between SCM and LCM. For type 3, variant 0 gives OPEN, while
    // variant 1 goes by the pool length again.
    const Course courses[] = {{0, 25, 0, "SCM"},  {0, 49, 0, "SCM"}, {0, 50, 0, "LCM"},
                              {3, 25, 0, "OPEN"}, {3, 50, 1, "LCM"}, {3, 25, 1, "SCM"}};
    for (const Course& c : courses)
        EXPECT_STREQ(lenexCourse(c.type, c.pool, c.variant), c.course) << c.type << c.pool;
    // X stands for a letter without a stroke of its own here and gives FREE.
    const std::pair<char, const char*> strokes[] = {{'B', "BREAST"}, {'L', "MEDLEY"},
                                                    {'R', "BACK"},   {'S', "FLY"},
                                                    {'F', "FREE"},   {'X', "FREE"}};
    for (const auto& [letter, stroke] : strokes)
        EXPECT_STREQ(lenexStroke(letter), stroke) << letter;
    EXPECT_STREQ(lenexGender('M'), "M");
    EXPECT_STREQ(lenexGender('W'), "F");
    EXPECT_STREQ(lenexGender('X'), "X");

    Doc doc(xmlNewDocument(1));
    const uint32_t root = xmlAddNode(doc.get(), 0, "EVENT", nullptr, XT_ELEMENT);
    EventRow relay{};
    relay.length = 100;
    relay.legs = 4;
    relay.strokeLetter = 'L';
    EventRow single{};
    single.length = 50;
    // An individual event has 0 legs but is written with relaycount 1.
    single.legs = 0;
    single.strokeLetter = 'S';
    ASSERT_NE(lenexAddSwimStyle(doc.get(), root, relay), 0u);
    ASSERT_NE(lenexAddSwimStyle(doc.get(), root, single), 0u);
    const std::string xml = written(doc.get());
    EXPECT_NE(xml.find("<SWIMSTYLE distance=\"100\" relaycount=\"4\" stroke=\"MEDLEY\"/>"
                       "<SWIMSTYLE distance=\"50\" relaycount=\"1\" stroke=\"FLY\"/>"),
              std::string::npos)
        << xml;
}

} // namespace
