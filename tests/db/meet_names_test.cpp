// Meet tables: the file name of a table code and key, the meet folder, and
// the catalogue of table files.
#include "db/dbschema.h"
#include "db/dbtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct NameCase {
    int code;
    const char* key;  // null: no key
    const char* name; // null: no name
};

TEST(MeetTableNames, EveryRuleOfTheNameTable)
{
    dbSetDataFolder(nullptr);
    const NameCase cases[] = {
        {TBL_DEFSTR, nullptr, "defstr"},
        {TBL_DEFSTR, "ignored", "defstr"}, // codes without key ignore it
        {TBL_WKDEF, "", "wkdef"},
        {TBL_PKT, "dsv", "pkt_dsv"},
        {TBL_PKT, nullptr, nullptr},
        {TBL_PKT, "", nullptr},
        {TBL_NAMED, "temp1", "temp1"},
        {TBL_NAMED, nullptr, nullptr},
        {TBL_NAMED, "..", "__"}, // a name of dots only cannot climb out of the folder
        {TBL_WW, "1/2", "w___1_2w"},
        {TBL_WW, "ABCDEFG", "wABCDEFGw"}, // a longer key is written whole
        {TBL_WW, "12", "w____12w"},
        {TBL_WW, "", nullptr},
        {TBL_K, "001002", "k001002"},
        {TBL_K, "5", "k_____5"},
        {TBL_K, nullptr, nullptr},
        {TBL_WR, "12", "w____12r"},
        {TBL_WR, nullptr, "wkallres"},
        {TBL_WR, "", nullptr}, // an empty optional key fails
        {TBL_WM, "3+4", "w___3_4m"},
        {TBL_WZ, "a,b c", "w_a_b_cz"},
        {TBL_WN, "7", "w_____7n"},
        {TBL_WO, "7", "w_____7o"},
        {TBL_WP, "7", "w_____7p"},
        {TBL_WP, nullptr, "wkallpro"},
        {TBL_REC, "DSV", "rec_DSV"},
        {TBL_REC, nullptr, "red_def"},
        {TBL_REC_SHORT, nullptr, "red_def"},
        {TBL_REC_SHORT, "", nullptr},
        {TBL_WKALLMED, nullptr, "wkallmed"},
        {TBL_FORM_TYP, nullptr, "form_typ"},
        {TBL_WR_ALT, "1", nullptr}, // the layout of 121 without a file name
        {TBL_WR_ALT, nullptr, nullptr},
        {109, nullptr, nullptr},
        {0, nullptr, nullptr},
        // Keys become part of a file name: characters that cannot stand in
        // one are refused, never passed on.
        {TBL_WW, "..\\x", nullptr},
        {TBL_WW, "C:", nullptr},
        {TBL_REC, "a*", nullptr},
        {TBL_NAMED, "a?b", nullptr},
        {TBL_PKT, "x\"y", nullptr},
        {TBL_PKT, "x<y>", nullptr},
        {TBL_PKT, "x|y", nullptr},
        {TBL_WW, "1\t", nullptr},
    };
    for (const NameCase& c : cases) {
        char name[64] = "junk";
        const int r = dbTableFileName(c.code, 0, c.key, name, sizeof name);
        SCOPED_TRACE(std::to_string(c.code) + " key " + (c.key ? c.key : "(none)"));
        if (c.name == nullptr) {
            EXPECT_EQ(r, 0);
            EXPECT_STREQ(name, "");
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_STREQ(name, c.name);
        }
    }
}

TEST(MeetTableNames, FolderGoesInFrontWithOneBackslash)
{
    char name[64];
    dbSetDataFolder("C:\\Meets\\Cup");
    EXPECT_STREQ(dbDataFolder(), "C:\\Meets\\Cup\\");
    ASSERT_EQ(dbTableFileName(TBL_WW, 1, "1/2", name, sizeof name), 1);
    EXPECT_STREQ(name, "C:\\Meets\\Cup\\w___1_2w"); // the folder keeps its own characters
    dbSetDataFolder("C:\\Meets\\Cup 2\\");
    ASSERT_EQ(dbTableFileName(TBL_WKDEF, 1, nullptr, name, sizeof name), 1);
    EXPECT_STREQ(name, "C:\\Meets\\Cup 2\\wkdef");
    ASSERT_EQ(dbTableFileName(TBL_WKDEF, 0, nullptr, name, sizeof name), 1);
    EXPECT_STREQ(name, "wkdef");
    // A name that does not fit the buffer is no name.
    EXPECT_EQ(dbTableFileName(TBL_WKDEF, 1, nullptr, name, 10), 0);
    EXPECT_STREQ(name, "");
    dbSetDataFolder("");
    EXPECT_STREQ(dbDataFolder(), "");
    ASSERT_EQ(dbTableFileName(TBL_WKDEF, 1, nullptr, name, sizeof name), 1);
    EXPECT_STREQ(name, "wkdef");
}

// Every catalogue pattern has a layout, matches the names its code gives
// when cut to the pattern's length, and is exactly as long as them.
TEST(MeetTableNames, CatalogueMatchesTheNamesOfItsCodes)
{
    dbSetDataFolder(nullptr);
    ASSERT_EQ(std::strcmp(TableCatalogue[0].pattern, "defstr"), 0);
    ASSERT_EQ(std::strcmp(TableCatalogue[kTableCatalogueSize - 1].pattern, "wkallmed"), 0);
    for (const TableCatalogueEntry& e : TableCatalogue) {
        SCOPED_TRACE(e.pattern);
        EXPECT_NE(dbTableLayout(e.tableCode), nullptr);
        const std::string pattern = e.pattern;
        // A sample event key of at most 5 characters (for code 107 six digits
        // beginning with 0),
        // or the fixed name itself.
        const bool perEvent = pattern.find('?') != std::string::npos;
        const char* key = perEvent                 ? (e.tableCode == TBL_K ? "001002" : "12a")
                          : e.tableCode == TBL_PKT ? pattern.c_str() + 4
                                                   : nullptr;
        char name[64];
        ASSERT_EQ(dbTableFileName(e.tableCode, 0, key, name, sizeof name), 1);
        ASSERT_EQ(std::strlen(name), pattern.size());
        for (size_t i = 0; i < pattern.size(); ++i)
            EXPECT_TRUE(pattern[i] == '?' || pattern[i] == name[i]) << name;
    }
}

} // namespace
