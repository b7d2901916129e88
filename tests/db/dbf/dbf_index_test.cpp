// DBF engine index tags: tags (ascending, descending, unique) checked
// against the slow model through random appends, changes, deletions and
// packs over two handles; the tags of the meet tables; seeks, also in
// descending and unique tags; the index file (create, open, damage, close,
// delete, the older version without options); and refused tag definitions.
#include "db/dbf/dbf.h"
#include "tests/db/dbf/dbf_index_util.h"
#include "tests/db/dbf_test_util.h"

#include "base/text/codepage.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The path has no extension. The engine adds .dbf and .mdx itself, as the file checks further down
// show with M:\meet\wkperson.dbf and .mdx.
const char* const kPersons = "M:\\meet\\wkperson";

// The tests address these fields by position, counted from 1 (dbfFieldJ(t, 3) is PerName), so the
// order must stay. The memo field has to remain last, because one test drops it with pop_back().
std::vector<DbfFieldDef> personFields()
{
    return {{"PerId", 'N', 8, 0},       {"PerVwVer", 'N', 8, 0}, {"PerName", 'C', 12, 0},
            {"PerVorname", 'C', 10, 0}, {"PerJhg", 'N', 4, 0},   {"Geld", 'N', 7, 2},
            {"PerNotiz", 'M', 10, 0}};
}

// Each entry is name, expression, filter, then the optional descending and unique flags. checkTags
// compares the list with the index by position, so the order counts. Plain, filtered, descending
// and unique tags are mixed, with character and numeric keys, so one set of records puts every
// kind to work at once.
std::vector<DbfTagDef> personTags()
{
    return {{"IdxPerVer", "PerVwVer", ""},
            {"IdxPerName", "UPPER(PerName)-UPPER(PerVorname)", ""},
            {"IdxKey", "STR(10000+PerVwVer)+STR(100000+PerId)", ""},
            {"IdxSort", "RECNO()", ""},
            {"IdxTrim", "ALLTRIM(PerVorname)", ""},
            {"IdxJung", "PerJhg", "PerJhg >= 2010 .AND. PerName <> ' '"},
            {"IdxGeld", "-Geld", ""},
            {"IdxNameAb", "UPPER(PerName)", "", true, false},
            {"IdxVerEin", "PerVwVer", "", false, true},
            {"IdxJhgAbE", "PerJhg", "PerName <> ' '", true, true},
            {"IdxGeldAb", "Geld", "", true, false},
            {"IdxNameEin", "ALLTRIM(PerVorname)+PerName", "", false, true}};
}

// Seek keys have to be in the OEM code page, like the texts that dbfAssignAnsi stores. The string
// is taken by value and converted in place, so the caller's text stays as it was.
std::string ansiToOem(std::string s)
{
    cpAnsiToOem(s.data(), s.size());
    return s;
}

// Each test gets its own empty in-memory file system and a context on top of it, so no files carry
// over from one test to the next. The tests open their tables through tc.ctx and read the reported
// errors from tc.sink.
class DbfIndexTest : public ::testing::Test {
  protected:
    DbfIndexTest() : tc(&vfs) {}

    // Every tag of the table against the model, forwards and backwards.
    void checkTags(DbfTable* walker, DbfTable* model, const std::vector<DbfTagDef>& defs)
    {
        // The model reads the records through another handle, so a change still pending in the
        // walker must be written first, or the two would see different data.
        ASSERT_EQ(dbfFlush(walker), DBF_OK);
        DbfIndex* index = dbfIndexOpen(walker, nullptr);
        ASSERT_NE(index, nullptr) << tc.sink.all();
        const std::vector<DbfTag*> tags = dbfIndexTags(index);
        ASSERT_EQ(tags.size(), defs.size());
        // The tag pointers are used after this close. That works because opens are counted: the
        // table's own open of the production index still holds it. A walker whose index was opened
        // only here would lose its tags at this point.
        dbfIndexClose(index);
        for (size_t i = 0; i < defs.size(); ++i) {
            const DbfTagDef& def = defs[i];
            DbfTag* tag = tags[i];
            SCOPED_TRACE(def.name);
            EXPECT_EQ(dbfTagExpression(tag), def.expression);
            EXPECT_EQ(dbfTagDescending(tag), def.descending);
            EXPECT_EQ(dbfTagUnique(tag), def.unique);
            // The model works out the order from the records and the definition alone, without the
            // index, so an error in the index upkeep cannot hide in the expected list.
            const auto expected =
                modelOrder(model, def.expression, def.filter, def.descending, def.unique);
            ASSERT_EQ(dbfTagSelect(walker, tag), DBF_OK);
            EXPECT_EQ(walkForward(walker), expected);
            // Both walks are compared with the same list, so walkBackward has to hand back its
            // records already turned into forward order.
            EXPECT_EQ(walkBackward(walker), expected);
            // The count is that of the records the tag shows, not of the table: filtered and
            // unique tags hold fewer.
            EXPECT_EQ(dbfTagCount(tag), static_cast<int32_t>(expected.size()));
            // Back to record order, so that the next tag and the caller do not start from this
            // selection.
            ASSERT_EQ(dbfTagSelect(walker, nullptr), DBF_OK);
        }
    }

    // The order of these two members matters: tc is built with a pointer to vfs, so vfs has to be
    // constructed before it and destroyed after it.
    CDbfMemVfs vfs;
    TestContext tc;
};

// Two handles, a and b, write to the same table at random while a third one serves the model.
// Every 40 steps all tags are compared, so a change made through b must also show up in the tags
// walked through a.
TEST_F(DbfIndexTest, TagsFollowEveryWriteAsTheModelSays)
{
    const auto defs = personFields();
    const auto tags = personTags();
    DbfTable* a = dbfCreate(tc.ctx, kPersons, defs, tags);
    ASSERT_NE(a, nullptr) << tc.sink.all();
    DbfTable* b = dbfOpen(tc.ctx, kPersons);
    DbfTable* model = dbfOpen(tc.ctx, kPersons);
    ASSERT_NE(b, nullptr);
    // The lists contain pairs that differ only in case, umlauts, leading and trailing blanks and
    // an empty text. These give equal keys after UPPER or ALLTRIM, and blank names that the filter
    // PerName <> ' ' leaves out.
    const std::vector<std::string> names = {"Müller", "Mueller", "müller", "Öztürk", "Abel",
                                            "  Zorn", "",        "Ärger",  "abel",   "Maier"};
    const std::vector<std::string> firsts = {"Jörg", "Anna", " Anna", "Ute  ", "", "Älf"};
    // The fixed seed makes each run the same. Every pick() takes one number from the sequence, so
    // adding or removing a call changes all the steps after it.
    std::mt19937 rng(4711);
    // Gives 0 to n-1, and n must be greater than 0.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Fills the current record, so it has to run between dbfAppendStart and dbfAppend. The memo
    // field is left blank.
    auto fill = [&](DbfTable* t) {
        dbfAssignLong(dbfFieldJ(t, 1), pick(50));
        dbfAssignLong(dbfFieldJ(t, 2), pick(6));
        dbfAssignAnsi(dbfFieldJ(t, 3), names[static_cast<size_t>(pick(10))]);
        dbfAssignAnsi(dbfFieldJ(t, 4), firsts[static_cast<size_t>(pick(6))]);
        dbfAssignLong(dbfFieldJ(t, 5), 2000 + pick(20));
        // Runs from -250.00 to 250.00 in quarters: pick 1 gives -249.75, which just fills the 7
        // characters of Geld. Quarters are exact in binary and in two decimals, so rounding cannot
        // upset the order.
        dbfAssignDouble(dbfFieldJ(t, 6), (pick(2001) - 1000) / 4.0);
    };
    for (int step = 1; step <= 400; ++step) {
        DbfTable* t = pick(2) == 0 ? a : b;
        const int32_t count = dbfRecCount(t);
        // Below five records the step is always an append, which also keeps pick(count) away from
        // 0. Otherwise 0 to 2 append, 3 to 6 change one field, 7 deletes or recalls, 8 blanks a
        // record, and 9 packs, though only in steps divisible by 3.
        const int what = count < 5 ? 0 : pick(10);
        if (what <= 2) {
            ASSERT_EQ(dbfAppendStart(t, false), DBF_OK);
            fill(t);
            ASSERT_EQ(dbfAppend(t), DBF_OK) << tc.sink.all();
        } else if (what <= 6) {
            // Record numbers count from 1, so the range is 1 to count. Moving also writes whatever
            // this handle had left pending from an earlier step.
            ASSERT_EQ(dbfGo(t, 1 + pick(count)), DBF_OK);
            // One field is changed and not written here, so the change stays pending until the
            // handle's next move or flush. Fields 3, 4 and 6 need values of their own kind; 5 gets
            // a year from 2000 to 2019, and 1 and 2 a number from 0 to 49.
            const int j = 1 + pick(6);
            if (j == 3)
                dbfAssignAnsi(dbfFieldJ(t, 3), names[static_cast<size_t>(pick(10))]);
            else if (j == 4)
                dbfAssignAnsi(dbfFieldJ(t, 4), firsts[static_cast<size_t>(pick(6))]);
            else if (j == 6)
                dbfAssignDouble(dbfFieldJ(t, 6), (pick(2001) - 1000) / 4.0);
            else
                dbfAssignLong(dbfFieldJ(t, j), j == 5 ? 2000 + pick(20) : pick(50));
        } else if (what == 7) {
            ASSERT_EQ(dbfGo(t, 1 + pick(count)), DBF_OK);
            ASSERT_EQ(pick(2) ? dbfDelete(t) : dbfRecall(t), DBF_OK);
        } else if (what == 8) {
            ASSERT_EQ(dbfGo(t, 1 + pick(count)), DBF_OK);
            ASSERT_EQ(dbfBlank(t), DBF_OK);
        } else if (step % 3 == 0) {
            // A pack takes the deleted records out and renumbers those behind them, so every tag
            // entry after the first gap changes, most plainly in IdxSort, whose key is RECNO().
            ASSERT_EQ(dbfPack(t), DBF_OK) << tc.sink.all();
        }
        if (step % 40 == 0) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Either handle may hold an unwritten change, and checkTags flushes only the one it
            // walks, so both are flushed here.
            ASSERT_EQ(dbfFlush(a), DBF_OK);
            ASSERT_EQ(dbfFlush(b), DBF_OK);
            checkTags(a, model, tags);
        }
    }
    // Makes sure that packs and deletions have not shrunk the table so far that the comparisons
    // prove little.
    EXPECT_GT(dbfRecCount(a), 100);
    // A change not yet written counts from the move that writes it.
    DbfTag* byName = dbfTag(a, "IdxPerName");
    ASSERT_EQ(dbfTagSelect(a, byName), DBF_OK);
    ASSERT_EQ(dbfTop(a), DBF_OK);
    const int32_t first = dbfRecNo(a);
    // Two 0xFE bytes sort behind all the names used, so this change takes the record from the
    // first place in the tag to the last.
    ASSERT_EQ(dbfAssign(dbfFieldJ(a, 3), "\xFE\xFE"), DBF_OK);
    // The skip writes the change first and only then steps on from the record's new place. Nothing
    // follows there, hence the end of the table instead of the former second record.
    ASSERT_EQ(dbfSkip(a, 1), DBF_EOF);
    ASSERT_EQ(dbfBottom(a), DBF_OK);
    EXPECT_EQ(dbfRecNo(a), first);
    dbfTagSelect(a, nullptr);

    // Reopened, the tags are built anew from the records, and agree.
    dbfClose(model);
    dbfClose(b);
    dbfClose(a);
    // A second context over the same files, since a context can keep built tags beyond the close
    // of a table, as DbfIndexKept shows. The comparison must not profit from what tc has in
    // memory.
    TestContext again(&vfs);
    a = dbfOpen(again.ctx, kPersons);
    model = dbfOpen(again.ctx, kPersons);
    ASSERT_NE(a, nullptr);
    checkTags(a, model, tags);
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
    EXPECT_TRUE(again.sink.errors.empty()) << again.sink.all();
}

// Records appended in one write: the tags take each of them, the records
// read back as filled, and a refused fill appends nothing (with and without
// memo fields).
TEST_F(DbfIndexTest, RecordsAppendedInOneWriteJoinEveryTag)
{
    for (const bool withMemo : {false, true}) {
        SCOPED_TRACE(withMemo ? "with memo" : "without memo");
        auto defs = personFields();
        // Removes PerNotiz. No tag refers to it, so personTags() fits both forms of the table.
        if (!withMemo)
            defs.pop_back();
        const auto tags = personTags();
        // Each round gets a file name of its own, so the second does not run into the files of the
        // first.
        const std::string path = std::string(kPersons) + (withMemo ? "m" : "n");
        DbfTable* t = dbfCreate(tc.ctx, path.c_str(), defs, tags);
        ASSERT_NE(t, nullptr) << tc.sink.all();
        DbfTable* model = dbfOpen(tc.ctx, path.c_str());
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        // Still unwritten when dbfAppendRecords starts. The value must reach record 1 and must not
        // be lost or land in one of the new records.
        ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 1), 99), DBF_OK);

        // refuseAt is the index at which the filler gives up. Indexes start at 0, so -1 matches
        // none and every record is filled.
        struct Fill {
            int refuseAt;
        } fill{-1};
        // The lambda captures nothing, so its state comes in through the context pointer, which
        // must point to a Fill. Returning false refuses the record, and so does an assignment that
        // fails.
        const DbfRecordFill filler = [](DbfTable* table, int32_t i, void* context) {
            if (static_cast<Fill*>(context)->refuseAt == i)
                return false;
            const char* names[] = {"Zorn", "Abel", "Müller", "Öztürk"};
            // The values repeat, so that equal keys arise within one write: i % 5 gives each
            // number to 12 of the 60 records. The years run from 2005 to 2013, so only those with
            // i % 9 of 5 or more pass the filter of IdxJung.
            return dbfAssignLong(dbfFieldJ(table, 1), i) == DBF_OK &&
                   dbfAssignLong(dbfFieldJ(table, 2), i % 5) == DBF_OK &&
                   dbfAssignAnsi(dbfFieldJ(table, 3), names[i % 4]) == DBF_OK &&
                   dbfAssignLong(dbfFieldJ(table, 5), 2005 + i % 9) == DBF_OK;
        };
        ASSERT_EQ(dbfAppendRecords(t, 60, filler, &fill), DBF_OK) << tc.sink.all();
        ASSERT_EQ(dbfRecCount(t), 61);
        // The handle ends on the last record appended: 1 + 60 = 61.
        EXPECT_EQ(dbfRecNo(t), 61);
        ASSERT_EQ(dbfGo(t, 1), DBF_OK);
        EXPECT_EQ(dbfFieldLong(dbfFieldJ(t, 1)), 99); // the pending change was written first
        ASSERT_EQ(dbfGo(t, 4), DBF_OK);
        // Record 1 was there before, so index i lands in record i + 2: record 4 was filled with i
        // = 2.
        EXPECT_EQ(dbfFieldLong(dbfFieldJ(t, 1)), 2);
        EXPECT_FALSE(dbfDeleted(t));
        checkTags(t, model, tags);

        fill.refuseAt = 3;
        // Indexes 0, 1 and 2 are filled and 3 is refused. Without a memo nothing is kept and the
        // count stays at 61; with one the first three stay, 61 + 3 = 64. Either way the call
        // fails, and the tags must fit whatever was kept.
        EXPECT_LT(dbfAppendRecords(t, 10, filler, &fill), 0);
        EXPECT_EQ(dbfRecCount(t), withMemo ? 64 : 61); // record by record keeps the first three
        checkTags(t, model, tags);
        dbfClose(model);
        dbfClose(t);
    }
}

// The tags of the meet tables, each over records that put it to work.
TEST_F(DbfIndexTest, TheTagsOfTheMeetTablesBuildAndOrder)
{
    // One table to build: its definition and the records to put in. The texts of a row belong to
    // the fields by position, so a row must not be longer than the field list.
    struct Table {
        const char* path;
        std::vector<DbfFieldDef> fields;
        std::vector<DbfTagDef> tags;
        std::vector<std::vector<std::string>> rows; // field texts in field order
    };
    // The rows are not in key order, so a tag that merely kept record order would fail. In
    // pkt_rudo the key holds 20-RudPoint, which puts more points first: 17 points give 3 and come
    // before 3 points with 17. That tag runs 2, 3, 4, 1.
    const std::vector<Table> tables = {
        {"M:\\pkt_rudo",
         {{"RudIndex", 'N', 8, 0},
          {"RudGender", 'C', 1, 0},
          {"RudStroke", 'C', 1, 0},
          {"RudLength", 'N', 4, 0},
          {"RudPoint", 'N', 2, 0}},
         {{"IdxStroke", "RudGender+RudStroke+STR(RudLength)+STR(20-RudPoint)", ""}},
         {{"1", "W", "F", "100", "3"},
          {"2", "M", "F", "100", "20"},
          {"3", "W", "F", "50", "1"},
          {"4", "W", "F", "100", "17"}}},
        {"M:\\wkdef",
         {{"WkAbs", 'N', 2, 0}, {"WkNr", 'C', 6, 0}},
         {{"IdxWkSort", "RECNO()", ""}, {"IdxWkNr", "WkNr", ""}},
         {{"1", "12"}, {"1", "3"}, {"2", "1a"}, {"2", "  4"}}},
        {"M:\\wkak",
         {{"AkId", 'N', 8, 0}, {"AkText", 'C', 30, 0}},
         {{"IdxAkId", "AkId", ""}},
         {{"30", "C"}, {"4", "A"}, {"-1", "X"}, {"", "Blank"}}},
        {"M:\\wkverein",
         {{"VerID", 'N', 8, 0},
          {"VerName", 'C', 40, 0},
          {"VerOrt", 'C', 30, 0},
          {"VerNation", 'C', 3, 0}},
         {{"IdxVerName", "UPPER(VerNation)+'.'+UPPER(VerOrt)+'.'+UPPER(VerName)", ""},
          {"IdxVerNurName", "UPPER(VerName)", ""}},
         {{"1", "SV Würzburg 05", "Würzburg", "GER"},
          {"2", "sv aarau", "Aarau", "sui"},
          {"3", "SC Wien", "", "AUT"},
          {"4", "Aachener SV", "Aachen", "GER"}}},
        {"M:\\wkmeld",
         {{"MelId", 'N', 8, 0},
          {"MelVwVer", 'N', 8, 0},
          {"MelVwPer", 'N', 8, 0},
          {"MelWk", 'C', 6, 0},
          {"MelZeit", 'N', 10, 0}},
         {{"IdxMelWk", "MelWk", ""},
          {"IdxMelZeit", "MelZeit", ""},
          {"IdxMelPer", "MelVwPer", ""},
          {"IdxMelVID", "STR(10000+MelVwVer)+STR(10000+MelVwPer)+MelWk", ""}},
         {{"1", "5", "17", "3", "6512"},
          {"2", "5", "17", "12", "0"},
          {"3", "4", "99", "3", "123456"},
          {"4", "5", "2", "31", "6511"}}},
        {"M:\\w____12r",
         {{"ResId", 'N', 8, 0}, {"ResBahn", 'N', 4, 0}},
         {{"IdxResStk", "STR(1000+ResBahn)+STR(100000+ResId)", ""}},
         {{"7", "4"}, {"3", "4"}, {"1", "0"}, {"9", "1"}}},
        {"M:\\wkstart",
         {{"StartWk", 'C', 6, 0}, {"StartWki", 'N', 8, 0}, {"StartPer", 'N', 8, 0}},
         {{"IdxStartWk", "StartWk", ""},
          {"IdxStartWki", "StartWki", ""},
          {"IdxStartPer", "StartPer", ""}},
         {{"3", "2", "9"}, {"12", "1", "9"}, {"3", "1", "4"}}},
        {"M:\\wkallpro",
         {{"ProWkNr", 'C', 6, 0}, {"ProIdxVer", 'N', 8, 0}, {"ProIdxPer", 'N', 8, 0}},
         {{"IdxProVer", "STR(1000000+ProIdxVer)+STR(100000+ProIdxPer)+ProWkNr", ""},
          {"IdxProPer", "ProIdxPer", ""}},
         {{"3", "5", "17"}, {"1", "5", "17"}, {"3", "2", "40"}}},
        {"M:\\_reorga_",
         {{"WkAbs", 'N', 2, 0}, {"WkNr", 'C', 6, 0}, {"WkSort", 'N', 8, 0}},
         {{"TmpSort",
           "STR(10000000000+WkAbs,12,0)+STR(10000000000+WkSort,12,0)+STR(10000000+RECNO(),9,0)",
           ""}},
         {{"2", "1", "5"}, {"1", "2", "9"}, {"1", "3", "5"}, {"2", "4", "5"}}},
    };
    for (const Table& table : tables) {
        SCOPED_TRACE(table.path);
        DbfTable* t = dbfCreate(tc.ctx, table.path, table.fields, table.tags);
        ASSERT_NE(t, nullptr) << tc.sink.all();
        for (const auto& row : table.rows) {
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            // Numbers are assigned as texts too. The column index starts at 0 and dbfFieldJ at 1,
            // hence the + 1.
            for (size_t j = 0; j < row.size(); ++j)
                ASSERT_EQ(dbfAssignAnsi(dbfFieldJ(t, static_cast<int>(j) + 1), row[j]), DBF_OK);
        }
        DbfTable* model = dbfOpen(tc.ctx, table.path);
        // The last row may still be pending in t; checkTags flushes it before the model reads.
        checkTags(t, model, table.tags);
        dbfClose(model);
        dbfClose(t);
    }
    // A few orders spelled out.
    DbfTable* clubs = dbfOpen(tc.ctx, "M:\\wkverein");
    ASSERT_EQ(dbfTagSelect(clubs, dbfTag(clubs, "IdxVerName")), DBF_OK);
    // The keys start AUT (3), GER.AACHEN (4), GER.WÜRZBURG (1) and SUI (2): nation first, then
    // town, with UPPER lifting "sui" into line.
    EXPECT_EQ(walkForward(clubs), std::vector<int32_t>({3, 4, 1, 2}));
    ASSERT_EQ(dbfTagSelect(clubs, dbfTag(clubs, "idxvernurname")), DBF_OK);
    // By name alone: AACHENER SV, SC WIEN, SV AARAU, SV WÜRZBURG 05. The tag is asked for in lower
    // case and is longer than 10 characters, and is found all the same.
    EXPECT_EQ(walkForward(clubs), std::vector<int32_t>({4, 3, 2, 1}));
    DbfTable* reorga = dbfOpen(tc.ctx, "M:\\_reorga_");
    ASSERT_EQ(dbfTagSelect(reorga, dbfTag(reorga, "TmpSort")), DBF_OK);
    // Sorted by WkAbs, then WkSort, then record number: (1,5) is record 3, (1,9) record 2, and the
    // two (2,5) are records 1 and 4. The large number added to each part keeps all of them equally
    // wide, so comparing the texts compares the numbers.
    EXPECT_EQ(walkForward(reorga), std::vector<int32_t>({3, 2, 1, 4}));
    // Names equal once cut to 10 characters are both kept; the name finds
    // the first ("IdxStartWki" is stored as IDXSTARTWK).
    DbfTable* start = dbfOpen(tc.ctx, "M:\\wkstart");
    EXPECT_EQ(dbfTagExpression(dbfTag(start, "IdxStartWki")), "StartWk");
    EXPECT_EQ(dbfTagExpression(dbfTag(start, "IdxStartPer")), "StartPer");
    DbfTable* ak = dbfOpen(tc.ctx, "M:\\wkak");
    ASSERT_EQ(dbfTagSelect(ak, dbfTag(ak, "IdxAkId")), DBF_OK);
    // A blank number sorts as 0: -1 (3), blank (4), 4 (2), 30 (1).
    EXPECT_EQ(walkForward(ak), std::vector<int32_t>({3, 4, 2, 1}));
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

// Covers character and numeric tags, with hits, near misses and refused keys. In IdxPerName the
// records stand as 3, 1, 4, 2, 5.
TEST_F(DbfIndexTest, SeeksFindTheFirstMatchOrTheNextRecord)
{
    const auto defs = personFields();
    DbfTable* t = dbfCreate(tc.ctx, kPersons, defs, personTags());
    ASSERT_NE(t, nullptr) << tc.sink.all();
    const struct {
        int ver;
        const char* name;
        const char* first;
    } rows[] = {{3, "Maier", "Ute"},
                {1, "Müller", "Jörg"},
                {3, "Abel", "Anna"},
                {2, "Müller", "Anna"},
                {1, "Zorn", "Eva"}};
    for (const auto& r : rows) {
        dbfAppendBlank(t);
        dbfAssignLong(dbfFieldJ(t, 2), r.ver);
        dbfAssignAnsi(dbfFieldJ(t, 3), r.name);
        dbfAssignAnsi(dbfFieldJ(t, 4), r.first);
    }
    // No tag is selected yet, so there is no order to seek in and the call is refused.
    EXPECT_EQ(dbfSeek(t, "M"), DBF_ERR_TAG);
    ASSERT_EQ(dbfTagSelect(t, dbfTag(t, "IdxPerName")), DBF_OK);
    // The minus in the expression moves the blanks of the name behind the first name, so the key
    // reads MAIERUTE plus blanks, 12 + 10 = 22 bytes. A shorter key matches as a beginning: MÜLLER
    // finds record 4, the first of two. With 12 blanks MÜLLERJÖRG is exactly 22 bytes and still
    // matches; the longer one cannot, and lands on record 5. Past the end the record number is
    // count + 1 = 6.
    const struct {
        std::string key;
        int result;
        int32_t rec;
    } seeks[] = {
        {ansiToOem("MÜLLERANNA"), DBF_OK, 4},
        {ansiToOem("MÜLLER"), DBF_OK, 4},
        {ansiToOem("MÜLLERJÖRG"), DBF_OK, 2},
        {ansiToOem("MÜLLERJÖRG") + std::string(12, ' '), DBF_OK, 2},
        {ansiToOem("MÜLLERJÖRG") + std::string(20, ' ') + "x", DBF_AFTER, 5},
        {"MAIERUTE", DBF_OK, 1},
        {"MAIERUTF", DBF_AFTER, 4},
        {"", DBF_OK, 3},
        {"A", DBF_OK, 3},
        {"B", DBF_AFTER, 1},
        {"ZZ", DBF_EOF, 6},
    };
    for (const auto& s : seeks) {
        EXPECT_EQ(dbfSeek(t, s.key), s.result) << s.key;
        EXPECT_EQ(dbfRecNo(t), s.rec) << s.key;
    }
    // From a seek on, skips go on in tag order.
    ASSERT_EQ(dbfSeek(t, "MAIER"), DBF_OK);
    EXPECT_EQ(dbfSkip(t, 1), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 4);
    // Two back from record 4 in tag order passes 1 and ends on 3.
    EXPECT_EQ(dbfSkip(t, -2), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 3);

    ASSERT_EQ(dbfTagSelect(t, dbfTag(t, "IdxPerVer")), DBF_OK);
    // On a numeric tag the text is read as a number, blanks around it included. Records 1 and 3
    // both have 3; among equal keys the lower record number comes first.
    EXPECT_EQ(dbfSeek(t, "3"), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 1);
    EXPECT_EQ(dbfSeekDouble(t, 2), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 4);
    // No record has 2.5, so the handle stops on the first with a greater number, record 1 with 3.
    EXPECT_EQ(dbfSeekDouble(t, 2.5), DBF_AFTER);
    EXPECT_EQ(dbfRecNo(t), 1);
    EXPECT_EQ(dbfSeek(t, "  1  "), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 2);
    EXPECT_EQ(dbfSeek(t, "4"), DBF_EOF);
    EXPECT_TRUE(dbfEof(t));
    tc.sink.errors.clear();
    EXPECT_EQ(dbfSeek(t, "drei"), DBF_ERR_ARGUMENT);
    // An empty key is no number and is refused here, while on a character tag it matched the first
    // record.
    EXPECT_EQ(dbfSeek(t, ""), DBF_ERR_ARGUMENT);
    ASSERT_EQ(dbfTagSelect(t, dbfTag(t, "IdxPerName")), DBF_OK);
    EXPECT_EQ(dbfSeekDouble(t, 1), DBF_ERR_ARGUMENT);
    // Exactly the three refused keys were reported. The list was cleared after the seek to the
    // end, which is a result and not an error.
    EXPECT_EQ(tc.sink.errors.size(), 3u);
}

// Follows one index file through its life: written with the table, opened with it, shared, closed,
// replaced, joined by a second file and finally deleted. The steps build on each other, as the
// settings changed on the way stay in force.
TEST_F(DbfIndexTest, IndexFilesAreWrittenOpenedClosedAndDeleted)
{
    const auto defs = personFields();
    const auto tags = personTags();
    DbfTable* t = dbfCreate(tc.ctx, kPersons, defs, tags);
    ASSERT_NE(t, nullptr) << tc.sink.all();
    std::vector<uint8_t> mdx;
    ASSERT_TRUE(vfs.getFile("M:\\meet\\wkperson.mdx", &mdx));
    ASSERT_GT(mdx.size(), 20u);
    EXPECT_EQ(std::string(mdx.begin(), mdx.begin() + 5), "TVMDX");
    std::vector<uint8_t> dbf;
    ASSERT_TRUE(vfs.getFile("M:\\meet\\wkperson.dbf", &dbf));
    EXPECT_EQ(dbf[28], 0); // no production index flag for other tools
    dbfAppendBlank(t);
    dbfAssignLong(dbfFieldJ(t, 2), 7);
    ASSERT_EQ(dbfClose(t), DBF_OK);

    // autoOpen opens it with the table; tag names without case, cut to 10.
    t = dbfOpen(tc.ctx, kPersons);
    DbfTag* tag = dbfTag(t, "idxperver");
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(dbfTagName(tag), "IDXPERVER");
    EXPECT_EQ(dbfTagExpression(tag), "PerVwVer");
    EXPECT_EQ(dbfTagType(tag), 'N');
    EXPECT_EQ(dbfTagType(dbfTag(t, "IdxPerName")), 'C');
    EXPECT_EQ(dbfTagFilter(dbfTag(t, "IdxJung")), "PerJhg >= 2010 .AND. PerName <> ' '");
    EXPECT_EQ(dbfTagCount(tag), 1);
    ASSERT_EQ(dbfTagSelect(t, tag), DBF_OK);
    EXPECT_EQ(dbfTagSelected(t), tag);

    // Explicit opens share the open index; closing the last returns the
    // handles to record order.
    DbfIndex* index = dbfIndexOpen(t, nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(dbfIndexFileName(index), "M:\\meet\\wkperson.mdx");
    EXPECT_EQ(dbfIndexTags(index).size(), tags.size());
    // A name without extension and in another case still means the same file, so the open index
    // comes back. It has now been opened three times: by autoOpen and by the two calls here.
    EXPECT_EQ(dbfIndexOpen(t, "M:\\meet\\WKPERSON"), index);
    EXPECT_EQ(dbfIndexClose(index), DBF_OK);
    EXPECT_EQ(dbfIndexClose(index), DBF_OK);
    // Two of the three opens are undone, and the selection still stands. The next close is the
    // last one and drops it.
    EXPECT_EQ(dbfTagSelected(t), tag);
    EXPECT_EQ(dbfIndexClose(index), DBF_OK);
    EXPECT_EQ(dbfTagSelected(t), nullptr);
    tc.sink.errors.clear();
    EXPECT_EQ(dbfTag(t, "IdxPerVer"), nullptr);
    EXPECT_TRUE(tc.sink.has(DBF_ERR_TAG));
    dbfSettings(tc.ctx).errTagName = false;
    tc.sink.errors.clear();
    // With errTagName off the lookup still fails and still sets the last error; it is merely not
    // reported to the sink.
    EXPECT_EQ(dbfTag(t, "IdxPerVer"), nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_TAG);
    EXPECT_TRUE(tc.sink.errors.empty());

    // Create refuses an existing file while safety is on; an open index of
    // the name; else replaces it.
    const std::vector<DbfTagDef> one = {{"IdxOne", "PerId", ""}};
    EXPECT_EQ(dbfIndexCreate(t, nullptr, one), nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXISTS);
    dbfSettings(tc.ctx).safety = false;
    // With safety off the closed file is replaced. The second try below fails all the same,
    // because the index is now open: safety covers files on disk, not indexes in use.
    index = dbfIndexCreate(t, nullptr, one);
    ASSERT_NE(index, nullptr) << tc.sink.all();
    EXPECT_EQ(dbfIndexCreate(t, nullptr, one), nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_INUSE);
    EXPECT_NE(dbfTag(t, "IdxOne"), nullptr);
    // A second index file beside it.
    DbfIndex* other =
        dbfIndexCreate(t, "M:\\meet\\tmpsort", std::vector<DbfTagDef>{{"TmpSort", "PerName", ""}});
    ASSERT_NE(other, nullptr) << tc.sink.all();
    EXPECT_EQ(dbfIndexFileName(other), "M:\\meet\\tmpsort.mdx");
    EXPECT_NE(dbfTag(t, "TmpSort"), nullptr);
    // Deleting closes the index as well, so its tag is gone from the table along with the file.
    EXPECT_EQ(dbfIndexDelete(other), DBF_OK);
    EXPECT_FALSE(vfs.exists("M:\\meet\\tmpsort.mdx"));
    EXPECT_EQ(dbfTag(t, "TmpSort"), nullptr);
    ASSERT_EQ(dbfClose(t), DBF_OK);
    // Closing the table closes its index but leaves the file, which now holds IdxOne only.
    EXPECT_TRUE(vfs.exists("M:\\meet\\wkperson.mdx"));

    // Without autoOpen the index waits for its explicit open.
    dbfSettings(tc.ctx).autoOpen = false;
    t = dbfOpen(tc.ctx, kPersons);
    EXPECT_EQ(dbfTag(t, "IdxOne"), nullptr);
    index = dbfIndexOpen(t, nullptr);
    ASSERT_NE(index, nullptr);
    EXPECT_NE(dbfTag(t, "IdxOne"), nullptr);
    EXPECT_EQ(dbfIndexDelete(index), DBF_OK);
    EXPECT_FALSE(vfs.exists("M:\\meet\\wkperson.mdx"));
    tc.sink.errors.clear();
    EXPECT_EQ(dbfIndexOpen(t, nullptr), nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_MISSING);
    EXPECT_TRUE(tc.sink.has(DBF_ERR_MISSING));
    // errOpen works like errTagName: the open still returns null, but a missing file is no longer
    // reported.
    dbfSettings(tc.ctx).errOpen = false;
    tc.sink.errors.clear();
    EXPECT_EQ(dbfIndexOpen(t, nullptr), nullptr);
    EXPECT_TRUE(tc.sink.errors.empty());
    dbfClose(t);
}

// Creating a table again over an old one (safety off) starts it without
// the old production index: with tags of its own, or with none.
TEST_F(DbfIndexTest, ATableCreatedAgainDropsTheOldIndex)
{
    const auto defs = personFields();
    const auto tags = personTags();
    dbfSettings(tc.ctx).safety = false;
    // The first round creates the files, the second finds a table and an index with the same names
    // and must replace both.
    for (int round = 0; round < 2; ++round) {
        DbfTable* t = dbfCreate(tc.ctx, kPersons, defs, tags);
        ASSERT_NE(t, nullptr) << round << tc.sink.all();
        EXPECT_NE(dbfTag(t, "IdxPerVer"), nullptr);
        ASSERT_EQ(dbfClose(t), DBF_OK);
    }
    DbfTable* t = dbfCreate(tc.ctx, kPersons, defs);
    ASSERT_NE(t, nullptr) << tc.sink.all();
    // Without tags the old index file has to go. If it stayed, the next open would attach it to a
    // table it was not built for.
    EXPECT_FALSE(vfs.exists("M:\\meet\\wkperson.mdx"));
    dbfSettings(tc.ctx).errTagName = false;
    EXPECT_EQ(dbfTag(t, "IdxPerVer"), nullptr);
    EXPECT_NE(dbfIndexCreate(t, nullptr, tags), nullptr) << tc.sink.all();
    dbfClose(t);
}

// Each kind of damage must cost only the index: the table opens, one error names the file, and a
// new index can be created over the damaged one.
TEST_F(DbfIndexTest, ADamagedIndexFileIsReportedAndTheTableStillOpens)
{
    const auto defs = personFields();
    DbfTable* t = dbfCreate(tc.ctx, kPersons, defs, personTags());
    ASSERT_NE(t, nullptr);
    dbfClose(t);
    std::vector<uint8_t> good;
    ASSERT_TRUE(vfs.getFile("M:\\meet\\wkperson.mdx", &good));
    // An index of another table whose expressions this one cannot take.
    const auto otherDefs = fieldsOf({{"Nr", 'N', 4, 0}});
    DbfTable* other = dbfCreate(tc.ctx, "M:\\meet\\other", otherDefs,
                                std::vector<DbfTagDef>{{"IdxNr", "Nr", ""}});
    ASSERT_NE(other, nullptr);
    dbfClose(other);
    std::vector<uint8_t> foreign;
    // This file is sound in itself, so only the comparison with the table's fields can reject it:
    // wkperson has no field Nr.
    ASSERT_TRUE(vfs.getFile("M:\\meet\\other.mdx", &foreign));

    // Toggles one bit in a copy of the good file. The size stays the same, so the length check is
    // not what catches it unless the length itself was hit.
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0x20;
        return b;
    };
    // Each case is aimed at one check. The checksum covers only the entries behind the 20-byte
    // header, so the damaged header fields are caught by checks of their own. The byte near the
    // end leaves the header intact, and only the checksum can notice it.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* detail;
    } cases[] = {
        {"empty", {}, "keine Indexdatei"},
        {"magic", flipped(0), "keine Indexdatei"},
        {"count", flipped(9), "Tags (erlaubt 1 bis 47)"},
        {"length", flipped(12), "passt nicht zur Dateigröße"},
        {"text", flipped(good.size() - 3), "Prüfsumme"},
        {"cut", std::vector<uint8_t>(good.begin(), good.end() - 4), "passt nicht zur Dateigröße"},
        {"foreign", foreign, "passt nicht zur Tabelle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the index that the previous case built, and has to happen while the table is
        // closed, since the open below is what reads the file.
        vfs.setFile("M:\\meet\\wkperson.mdx", c.bytes);
        tc.sink.errors.clear();
        t = dbfOpen(tc.ctx, kPersons);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(tc.sink.errors.size(), 1u) << tc.sink.all();
        EXPECT_EQ(tc.sink.errors[0].code, DBF_ERR_CORRUPT);
        EXPECT_EQ(tc.sink.errors[0].file, "M:\\meet\\wkperson.mdx");
        EXPECT_NE(tc.sink.errors[0].detail.find(c.detail), std::string::npos)
            << tc.sink.errors[0].detail;
        // Switched off so that the failed lookup adds no report of its own, and on again for the
        // next case.
        dbfSettings(tc.ctx).errTagName = false;
        EXPECT_EQ(dbfTag(t, "IdxPerVer"), nullptr);
        dbfSettings(tc.ctx).errTagName = true;
        // Probing with open errors off, the damage is only the last error.
        dbfSettings(tc.ctx).errOpen = false;
        tc.sink.errors.clear();
        EXPECT_EQ(dbfIndexOpen(t, nullptr), nullptr);
        EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_CORRUPT);
        EXPECT_TRUE(tc.sink.errors.empty());
        dbfSettings(tc.ctx).errOpen = true;
        // The table layer answers by building the index anew.
        dbfSettings(tc.ctx).safety = false;
        EXPECT_NE(dbfIndexCreate(t, nullptr, personTags()), nullptr) << tc.sink.all();
        dbfSettings(tc.ctx).safety = true;
        dbfClose(t);
    }
}

// A definition is refused as a whole: null comes back, one error says why, and no file is left
// behind.
TEST_F(DbfIndexTest, BadTagDefinitionsAreRefused)
{
    const auto defs = personFields();
    DbfTable* t = dbfCreate(tc.ctx, kPersons, defs);
    ASSERT_NE(t, nullptr);
    dbfSettings(tc.ctx).safety = false;
    std::vector<DbfTagDef> many;
    // 48 tags are one more than the 47 allowed.
    for (int i = 0; i < 48; ++i)
        many.push_back({"Tag" + std::to_string(i), "PerId", ""});
    // In order: number of tags, tag names, expressions that do not parse or give no usable key,
    // filters that are no condition or break off, and key lengths. STR(PerId,200) twice makes a
    // key of 200 + 200 = 400 bytes.
    const struct {
        std::vector<DbfTagDef> tags;
        int code;
        const char* detail;
    } cases[] = {
        {{}, DBF_ERR_ARGUMENT, "Index mit 0 Tags"},
        {many, DBF_ERR_ARGUMENT, "Index mit 48 Tags"},
        {{{"Idx Name", "PerId", ""}}, DBF_ERR_ARGUMENT, "ungültiger Tag-Name"},
        {{{"", "PerId", ""}}, DBF_ERR_ARGUMENT, "ungültiger Tag-Name"},
        {{{"IdxA", "PerName='", ""}}, DBF_ERR_EXPR, "Tag IDXA: Ausdruck \"PerName='\""},
        {{{"IdxA", "PerJhg > 1", ""}}, DBF_ERR_EXPR, "Wahrheitswert"},
        {{{"IdxA", "PerId", "PerJhg"}}, DBF_ERR_EXPR, "keine Bedingung"},
        {{{"IdxA", "PerId", "PerJhg >"}}, DBF_ERR_EXPR, "unerwartetes Ende"},
        {{{"IdxA", "PerNotiz", ""}}, DBF_ERR_EXPR, "Memofeld"},
        {{{"IdxA", "''", ""}}, DBF_ERR_EXPR, "mit 0 Bytes"},
        {{{"IdxA", "STR(PerId,200)+STR(PerId,200)", ""}}, DBF_ERR_EXPR, "mit 400 Bytes"},
    };
    for (const auto& c : cases) {
        tc.sink.errors.clear();
        EXPECT_EQ(dbfIndexCreate(t, nullptr, c.tags), nullptr) << c.detail;
        ASSERT_EQ(tc.sink.errors.size(), 1u) << tc.sink.all();
        EXPECT_EQ(tc.sink.errors[0].code, c.code);
        EXPECT_NE(tc.sink.errors[0].detail.find(c.detail), std::string::npos)
            << tc.sink.errors[0].detail;
        EXPECT_FALSE(vfs.exists("M:\\meet\\wkperson.mdx"));
    }
    dbfClose(t);
    // A table with a bad tag is not created at all.
    tc.sink.errors.clear();
    // Foo is no field of the table, so the expression fails, and then not even the data file may
    // remain.
    EXPECT_EQ(dbfCreate(tc.ctx, "M:\\meet\\neu", defs, std::vector<DbfTagDef>{{"IdxA", "Foo", ""}}),
              nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXPR);
    EXPECT_FALSE(vfs.exists("M:\\meet\\neu.dbf"));
    // A tag of another table cannot be selected.
    DbfTable* a =
        dbfCreate(tc.ctx, "M:\\meet\\a", defs, std::vector<DbfTagDef>{{"IdxA", "PerId", ""}});
    DbfTable* b =
        dbfCreate(tc.ctx, "M:\\meet\\b", defs, std::vector<DbfTagDef>{{"IdxB", "PerId", ""}});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The tag is valid but belongs to b. Table a refuses it and stays in record order.
    EXPECT_EQ(dbfTagSelect(a, dbfTag(b, "IdxB")), DBF_ERR_TAG);
    EXPECT_EQ(dbfTagSelected(a), nullptr);
}

// The same five records are seen through a descending and a unique tag. "After" then means further
// on in the order of the tag, not a greater key.
TEST_F(DbfIndexTest, DescendingAndUniqueTagsSeekAndSkipByTheirOrder)
{
    const auto defs = personFields();
    DbfTable* t = dbfCreate(tc.ctx, kPersons, defs, personTags());
    ASSERT_NE(t, nullptr) << tc.sink.all();
    const struct {
        int ver;
        const char* name;
    } rows[] = {{3, "Maier"}, {1, "Müller"}, {3, "Abel"}, {2, "Müller"}, {1, "Zorn"}};
    for (const auto& r : rows) {
        dbfAppendBlank(t);
        dbfAssignLong(dbfFieldJ(t, 2), r.ver);
        dbfAssignAnsi(dbfFieldJ(t, 3), r.name);
    }
    // Descending names: ZORN, MÜLLER (2, then 4), MAIER, ABEL.
    ASSERT_EQ(dbfTagSelect(t, dbfTag(t, "IdxNameAb")), DBF_OK);
    // Only the keys run downwards. Equal ones keep rising record numbers, so MÜLLER comes as 2
    // before 4.
    EXPECT_EQ(walkForward(t), (std::vector<int32_t>{5, 2, 4, 1, 3}));
    // N lies above MÜLLER, so in falling order the next record is 2. ZZ lies above everything and
    // stops on the first, 5. AA lies below ABEL, nothing follows it, and the seek ends behind the
    // last record.
    const struct {
        std::string key;
        int result;
        int32_t rec;
    } seeks[] = {
        {"M", DBF_OK, 2},     {ansiToOem("MÜLLER"), DBF_OK, 2},
        {"MAIER", DBF_OK, 1}, {"N", DBF_AFTER, 2},
        {"ZZ", DBF_AFTER, 5}, {"A", DBF_OK, 3},
        {"AA", DBF_EOF, 6},
    };
    for (const auto& s : seeks) {
        EXPECT_EQ(dbfSeek(t, s.key), s.result) << s.key;
        EXPECT_EQ(dbfRecNo(t), s.rec) << s.key;
    }

    // One record per number, the first of each: 2 (for 1), 4, 1 (for 3).
    DbfTag* unique = dbfTag(t, "IdxVerEin");
    ASSERT_EQ(dbfTagSelect(t, unique), DBF_OK);
    EXPECT_EQ(walkForward(t), (std::vector<int32_t>{2, 4, 1}));
    EXPECT_EQ(walkBackward(t), (std::vector<int32_t>{2, 4, 1}));
    EXPECT_EQ(dbfTagCount(unique), 3);
    EXPECT_EQ(dbfSeekDouble(t, 3), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 1);
    EXPECT_EQ(dbfSeekDouble(t, 1.5), DBF_AFTER);
    EXPECT_EQ(dbfRecNo(t), 4);
    // From a record that is not shown (the second of its number) the skips
    // go on by numbers.
    ASSERT_EQ(dbfGo(t, 5), DBF_OK);
    // Record 5 has number 1, which record 2 stands for. The skip goes to the next number, 2, and
    // so to record 4. Backwards from record 3, with number 3, it is the same record.
    EXPECT_EQ(dbfSkip(t, 1), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 4);
    ASSERT_EQ(dbfGo(t, 3), DBF_OK);
    EXPECT_EQ(dbfSkip(t, -1), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 4);
    // When the first of a number takes another, the next one of its number
    // comes in; a number that is new comes in with its first record.
    ASSERT_EQ(dbfGo(t, 2), DBF_OK);
    // Record 2 goes from 1 to 3 and record 1 from 3 to 4. Now 5 stands for 1, 4 for 2, 2 for 3
    // (ahead of record 3) and 1 for 4: four numbers instead of three.
    ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 2), 3), DBF_OK);
    ASSERT_EQ(dbfGo(t, 1), DBF_OK);
    ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 2), 4), DBF_OK);
    // The move to record 1 wrote the change of record 2; the one in record 1 is still pending
    // until this flush.
    ASSERT_EQ(dbfFlush(t), DBF_OK);
    EXPECT_EQ(walkForward(t), (std::vector<int32_t>{5, 4, 2, 1}));
    EXPECT_EQ(dbfTagCount(unique), 4);
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

// CRC-32 as the index file's header carries it.
uint32_t crc32Of(const uint8_t* p, size_t n)
{
    // Starts with all bits set and is inverted at the end, as CRC-32 requires. Without input the
    // result is 0.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // One bit per round, lowest first. 0 - (c & 1) is all ones when the low bit is set and 0
        // otherwise, so the polynomial is mixed in only then: c = 1 becomes 0xEDB88320, c = 2
        // becomes 1.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Writes the lowest byte first whatever the machine's own byte order: 0x12345678 becomes 78 56 34
// 12. p needs room for four bytes.
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Builds a file of the first version out of a current one by taking the option bytes from every
// entry and correcting the header, then opens the table with it.
TEST_F(DbfIndexTest, IndexFilesOfTheFirstVersionAreReadWithoutOptions)
{
    const auto defs = personFields();
    const std::vector<DbfTagDef> tags = {{"IdxPerVer", "PerVwVer", ""},
                                         {"IdxName", "PerName", "PerJhg > 2000"}};
    DbfTable* t = dbfCreate(tc.ctx, kPersons, defs, tags);
    ASSERT_NE(t, nullptr) << tc.sink.all();
    dbfClose(t);
    std::vector<uint8_t> v2;
    ASSERT_TRUE(vfs.getFile("M:\\meet\\wkperson.mdx", &v2));
    ASSERT_EQ(v2[6], 0x02);
    // The same tags as the first version wrote them: no option bytes.
    std::vector<uint8_t> entries;
    // An entry is 20 fixed bytes followed by two texts, whose lengths stand at offsets 14 and 16,
    // low byte first. With lengths 8 and 0 the entry takes 28 bytes, and the next one starts at 20
    // + 28 = 48.
    for (size_t pos = 20; pos < v2.size();) {
        const size_t len =
            20u + (v2[pos + 14] | v2[pos + 15] << 8) + (v2[pos + 16] | v2[pos + 17] << 8);
        // Only tags without options can be turned into the old form, which has no place for them.
        EXPECT_EQ(v2[pos + 18], 0);
        // Copies bytes 0 to 17, leaves out 18 and 19, and goes on with the texts, so each entry
        // gets two bytes shorter.
        entries.insert(entries.end(), v2.begin() + static_cast<ptrdiff_t>(pos),
                       v2.begin() + static_cast<ptrdiff_t>(pos + 18));
        entries.insert(entries.end(), v2.begin() + static_cast<ptrdiff_t>(pos + 20),
                       v2.begin() + static_cast<ptrdiff_t>(pos + len));
        pos += len;
    }
    // The rest of the header can be kept: the number of tags does not change. Length and checksum
    // have to be worked out again, since the entries are shorter now.
    std::vector<uint8_t> v1(v2.begin(), v2.begin() + 20);
    v1[6] = 0x01;
    put32(&v1[12], static_cast<uint32_t>(entries.size()));
    put32(&v1[16], crc32Of(entries.data(), entries.size()));
    v1.insert(v1.end(), entries.begin(), entries.end());
    vfs.setFile("M:\\meet\\wkperson.mdx", v1);

    t = dbfOpen(tc.ctx, kPersons);
    ASSERT_NE(t, nullptr);
    DbfTag* name = dbfTag(t, "IdxName");
    ASSERT_NE(name, nullptr) << tc.sink.all();
    EXPECT_EQ(dbfTagFilter(name), "PerJhg > 2000");
    // Missing options must read as ascending and not unique, and must not be taken from the bytes
    // that follow.
    EXPECT_FALSE(dbfTagDescending(name));
    EXPECT_FALSE(dbfTagUnique(name));
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

} // namespace

namespace {

// The first four records of a table in the order of its tag IDXNAME, as names.
std::string namesInTagOrder(DbfContext* ctx, const char* path)
{
    DbfTable* t = dbfOpen(ctx, path);
    if (t == nullptr)
        return "ERROR";
    // Opened explicitly, because the test runs with autoOpen off. If the tag cannot be selected
    // the result stays empty, which differs from the "ERROR" for a table that does not open.
    DbfIndex* index = dbfIndexOpen(t, nullptr);
    std::string names;
    int shown = 0;
    if (index != nullptr && dbfTagSelect(t, dbfTag(t, "IdxName")) == DBF_OK)
        for (int r = dbfTop(t); r == DBF_OK && shown < 4; r = dbfSkip(t, 1), ++shown) {
            std::string name(dbfFieldStr(dbfFieldJ(t, 1)));
            // Cuts the padding: in a 200-byte field "Anna" ends at index 3, so 4 characters stay.
            // For a blank name npos + 1 is 0 and nothing remains. A blank follows each name, the
            // last one too, and the expected texts end with it.
            names += name.substr(0, name.find_last_not_of(' ') + 1) + " ";
        }
    dbfIndexClose(index);
    dbfClose(t);
    return names;
}

// Opens the table and its tags and finds one name: whether it was found.
bool seekName(DbfContext* ctx, const char* path, const char* name)
{
    DbfTable* t = dbfOpen(ctx, path);
    if (t == nullptr)
        return false;
    DbfIndex* index = dbfIndexOpen(t, nullptr);
    // Only an exact hit counts; stopping on the next record does not.
    const bool found = index != nullptr && dbfTagSelect(t, dbfTag(t, "IdxName")) == DBF_OK &&
                       dbfSeek(t, name) == DBF_OK;
    // Index and table are both closed again, so every call goes through a complete open. The test
    // below relies on that when it compares two calls.
    dbfIndexClose(index);
    dbfClose(t);
    return found;
}

// Built tags outlive the close of their table: opening it again while its
// data file is unchanged reads no more than the record it seeks, and any
// change of the file (by this context, another one or another program) has
// them built anew.
TEST(DbfIndexKept, ReopeningAnUnchangedTableReusesItsTags)
{
    const char* const path = "M:\\meet\\kept";
    CDbfMemVfs mem;
    {
        // 300 records of 251 bytes: more than one page of the read cache.
        TestContext tc(&mem);
        const DbfFieldDef fields[] = {{"Name", 'C', 200, 0}, {"Pad", 'C', 50, 0}};
        const DbfTagDef tags[] = {{"IdxName", "Name", ""}};
        DbfTable* t = dbfCreate(tc.ctx, path, fields, tags);
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < 300; ++i) {
            // The first four records are Dora, Anna, Carl, Bert; the others start with Z and sort
            // behind them, so the four names shown are known.
            static const char* const kFirst[] = {"Dora", "Anna", "Carl", "Bert"};
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            ASSERT_EQ(dbfAssign(dbfFieldJ(t, 1), i < 4 ? kFirst[i] : "Z" + std::to_string(i)),
                      DBF_OK);
        }
        ASSERT_EQ(dbfClose(t), DBF_OK);
    }
    // Used here only to count reads. failAt(0, false) arms no failure and starts the count again,
    // so it comes before each measured call.
    CDbfFaultVfs counting(mem, CDbfFaultVfs::kRead);
    // This context stays alive to the end of the test, since it is the one that keeps the built
    // tags between opens.
    TestContext tc(&counting);
    dbfSettings(tc.ctx).autoOpen = false;
    counting.failAt(0, false);
    EXPECT_TRUE(seekName(tc.ctx, path, "Anna"));
    const int firstOpen = counting.calls();
    counting.failAt(0, false);
    EXPECT_TRUE(seekName(tc.ctx, path, "Anna"));
    const int secondOpen = counting.calls();
    EXPECT_LT(secondOpen, firstOpen); // the build's reads of the records are gone
    EXPECT_EQ(namesInTagOrder(tc.ctx, path), "Anna Bert Carl Dora ");

    // Changed by another program: built anew.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(mem.getFile(std::string(path) + ".dbf", &bytes));
    // Bytes 8 and 9 of a DBF header give its length, low byte first, and so the start of the first
    // record. The + 1 steps over the deletion mark to the field Name.
    const size_t first = bytes[8] | (bytes[9] << 8);
    // "Abel" replaces "Dora" in place, so the file keeps its size. Tags kept by size alone would
    // still show the old name.
    std::copy_n("Abel", 4, bytes.begin() + static_cast<long>(first + 1));
    mem.setFile(std::string(path) + ".dbf", bytes);
    EXPECT_EQ(namesInTagOrder(tc.ctx, path), "Abel Anna Bert Carl ");

    // Changed through another context: built anew too.
    {
        // Works on mem directly, past the counting layer, and its tables are unknown to tc. Record
        // 2 turns from Anna into Emil and moves behind Carl.
        TestContext other(&mem);
        DbfTable* t = dbfOpen(other.ctx, path);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(dbfGo(t, 2), DBF_OK);
        ASSERT_EQ(dbfAssign(dbfFieldJ(t, 1), "Emil"), DBF_OK);
        ASSERT_EQ(dbfClose(t), DBF_OK);
    }
    EXPECT_EQ(namesInTagOrder(tc.ctx, path), "Abel Bert Carl Emil ");
    // And through this one while the tags are closed.
    {
        DbfTable* t = dbfOpen(tc.ctx, path);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(dbfGo(t, 3), DBF_OK);
        // With autoOpen off no index is open on t, so no tag is updated along with this write.
        // Record 3, Carl, must still appear as Aaron at the next open.
        ASSERT_EQ(dbfAssign(dbfFieldJ(t, 1), "Aaron"), DBF_OK);
        ASSERT_EQ(dbfClose(t), DBF_OK);
    }
    EXPECT_EQ(namesInTagOrder(tc.ctx, path), "Aaron Abel Bert Emil ");
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

} // namespace
