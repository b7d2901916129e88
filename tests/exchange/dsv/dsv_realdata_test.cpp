// Every real DSV 6/7 list of the shared test data reads, its kind is the
// one its name gives (club entry lists end in "-Me", definition lists in
// "-Wk", result lists in "-Pr"), and it validates without errors; each
// error found is shown with its line and tag.
#include "base/files/hostfs.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/dsv/dsvread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

#ifdef TV_TEST_DATA_DIR
const std::string kDsvDir = std::string(TV_TEST_DATA_DIR) + "/dsv";
#else
const std::string kDsvDir;
#endif

// The checks run in order and the first match wins: "-Me" counts only at the end of the stem, the
// other marks anywhere in it, so "a-Pr-Me.x" is a club entry list.
int32_t kindFromName(const std::string& name)
{
    const std::string stem = name.substr(0, name.rfind('.'));
    // The length test comes first because size() - 3 is unsigned: for a stem of two characters it
    // would wrap round and compare() would throw.
    if (stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "-Me") == 0)
        return DSV_KIND_CLUB_ENTRY;
    if (stem.find("-Pr") != std::string::npos)
        return DSV_KIND_MEET_RESULT;
    if (stem.find("-Wk") != std::string::npos || stem.find("definition") != std::string::npos)
        return DSV_KIND_DEFINITION;
    return DSV_KIND_NONE;
}

TEST(DsvRealData, EveryFileReadsWithItsKindAndValidates)
{
    std::vector<std::string> names = hostListFiles(kDsvDir.c_str());
    if (names.empty())
        GTEST_SKIP() << "no real DSV files in " << kDsvDir;
    // Sorting keeps the order of the printed lines independent of how the folder is listed.
    std::sort(names.begin(), names.end());
    // A changed number of files is reported, but the loop still checks those present; adding or
    // removing a list means adjusting this number.
    EXPECT_EQ(names.size(), 33u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        DsvReadResult result;
        TextTable* table = dsv7ReadFile((kDsvDir + "/" + name).c_str(), &result);
        ASSERT_NE(table, nullptr) << dsv7ReadFaultText(name.c_str(), result);
        EXPECT_EQ(result.recoded, 0);
        const int32_t kind = dsv7DetectListKind(table);
        // A mismatch does not stop the file: validation below goes on with the detected kind, not
        // the one from the name.
        EXPECT_EQ(kind, kindFromName(name));

        XmlDocument* doc = xmlNewDocument(1);
        const uint32_t root = xmlAddNode(doc, 0, "DSV", nullptr, XT_ELEMENT);
        const int32_t errors = dsv7ValidateRows(table, kind, doc, root);
        xmlPrepareWrite(doc);
        int32_t elements = 0;
        // Only direct children of CONTENT are counted, so a list that validates without yielding
        // content fails the check below.
        for (uint32_t e = xmlFindPath(doc, 0, "DSV/CONTENT"), c = xmlFirstChild(doc, e); c != 0;
             c = xmlNextElement(doc, c))
            ++elements;
        std::printf("%-48s kind %d, %5d lines, %5d elements, %d errors\n", name.c_str(), kind,
                    tabRowCount(table), elements, errors);
        for (uint32_t e = xmlFindPath(doc, 0, "DSV/ERRORS/ERROR"); e != 0;
             e = xmlNextSameName(doc, e))
            ADD_FAILURE() << "line " << xmlNodeText(doc, xmlFindAttribute(doc, e, "line")) << " "
                          << xmlNodeText(doc, xmlFindAttribute(doc, e, "tag")) << " "
                          << xmlNodeText(doc, e);
        EXPECT_EQ(errors, 0);
        EXPECT_GT(elements, 0);
        // Only non-fatal checks stand between reading the table and here, so both are released
        // even for a file with errors.
        xmlFreeDocument(doc);
        tabFree(table);
    }
}

} // namespace
