// DBF engine queries and relations: the filters and sorts of the meet
// queries against a model, walking both ways, counts, the snapshot rule,
// refused expressions, and the relation chains of the meet lists (clubs to
// persons to entries to events; scorings to age groups) with blank slave
// rows, against nested loops.
#include "db/dbf/dbf.h"
#include "tests/db/dbf/dbf_index_util.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

namespace {

// Every composite row of a relation as the record numbers of tables (0 for a
// table at its end), top to end; checks the walk back and the count.
std::vector<std::vector<int32_t>> walkRelation(DbfRelation* rel,
                                               const std::vector<DbfTable*>& tables)
{
    // Column i belongs to tables[i], so callers list the tables in the order in which their
    // expected rows name them.
    auto row = [&] {
        std::vector<int32_t> r;
        for (DbfTable* t : tables)
            r.push_back(dbfEof(t) ? 0 : dbfRecNo(t));
        return r;
    };
    // The loop ends on the first result other than DBF_OK. That leaves the relation behind its
    // last row, and the checks below start from there.
    std::vector<std::vector<int32_t>> rows;
    for (int r = dbfRelationTop(rel); r == DBF_OK; r = dbfRelationSkip(rel, 1))
        rows.push_back(row());
    // Counting happens while the relation stands at its end. The end-of-table checks and the walk
    // back that follow would fail if counting moved it.
    EXPECT_EQ(dbfRelationCount(rel), static_cast<int32_t>(rows.size()));
    for (DbfTable* t : tables)
        EXPECT_TRUE(dbfEof(t));
    std::vector<std::vector<int32_t>> back;
    // One step back from the end gives the last row. Each row goes in at the front, so back ends
    // up in forward order and compares directly with rows. With no rows the first skip does not
    // return DBF_OK and both stay empty.
    for (int r = dbfRelationSkip(rel, -1); r == DBF_OK; r = dbfRelationSkip(rel, -1))
        back.insert(back.begin(), row());
    EXPECT_EQ(back, rows);
    return rows;
}

// Reduces composite rows to the master's record numbers, which is enough for a relation without
// slaves. Every row must have at least one column.
std::vector<int32_t> firstColumn(const std::vector<std::vector<int32_t>>& rows)
{
    std::vector<int32_t> recs;
    for (const auto& r : rows)
        recs.push_back(r[0]);
    return recs;
}

// One record of the entries table as the model sees it. The key is kept without padding, while the
// table's field is six characters wide, so comparisons in the model have to add or ignore trailing
// blanks themselves.
struct Entry {
    int ver, per;
    std::string wk;
    int zeit, check;
};

// Base of the query and relation tests. Each test gets its own memory file system and context,
// creates its tables there and compares what the engine returns with a result computed from the
// plain C++ data.
class DbfQueryTest : public ::testing::Test {
  protected:
    DbfQueryTest() : tc(&vfs) { dbfSettings(tc.ctx).safety = false; }

    // Runs one filter and sort over t in a relation of its own and returns the record numbers in
    // walking order. Null and empty texts are handed on as they are, and walkRelation also checks
    // the count and the walk back. The position of t is changed by this.
    std::vector<int32_t> query(DbfTable* t, const char* filter, const char* sort)
    {
        DbfRelation* q = dbfRelationInit(t);
        EXPECT_EQ(dbfRelationType(q, DBF_RELATE_EXACT), DBF_OK);
        EXPECT_EQ(dbfRelationQuerySet(q, filter), DBF_OK) << filter << tc.sink.all();
        EXPECT_EQ(dbfRelationSortSet(q, sort), DBF_OK) << sort << tc.sink.all();
        const auto rows = walkRelation(q, {t});
        dbfRelationFree(q);
        return firstColumn(rows);
    }

    // The entries table with its tags, filled from entries.
    DbfTable* entryTable(const std::vector<Entry>& entries)
    {
        const auto defs = fieldsOf({{"MelId", 'N', 8, 0},
                                    {"MelVwVer", 'N', 8, 0},
                                    {"MelVwPer", 'N', 8, 0},
                                    {"MelWk", 'C', 6, 0},
                                    {"MelZeit", 'N', 10, 0},
                                    {"MelCheck", 'N', 6, 0}});
        const std::vector<DbfTagDef> tags = {{"IdxMelWk", "MelWk", ""},
                                             {"IdxMelZeit", "MelZeit", ""},
                                             {"IdxMelPer", "MelVwPer", ""}};
        DbfTable* t = dbfCreate(tc.ctx, "M:\\wkmeld", defs, tags);
        EXPECT_NE(t, nullptr) << tc.sink.all();
        // Ids run from 1 in append order, so MelId equals the record number and entries[r - 1]
        // describes record r. The tests rely on this mapping when they turn record numbers back
        // into entries.
        int id = 0;
        for (const Entry& e : entries) {
            EXPECT_EQ(dbfAppendBlank(t), DBF_OK);
            dbfAssignLong(dbfFieldJ(t, 1), ++id);
            dbfAssignLong(dbfFieldJ(t, 2), e.ver);
            dbfAssignLong(dbfFieldJ(t, 3), e.per);
            dbfAssign(dbfFieldJ(t, 4), e.wk);
            dbfAssignLong(dbfFieldJ(t, 5), e.zeit);
            dbfAssignLong(dbfFieldJ(t, 6), e.check);
        }
        // Written out here so that a further handle opened on the same file, as in the filter
        // test, finds the records.
        EXPECT_EQ(dbfFlush(t), DBF_OK);
        return t;
    }

    // The fixed seed gives the same entries on every run. The values come from small sets on
    // purpose of ties: five times, four clubs, fifteen persons. The keys hold several that begin
    // with "3" and one with a leading blank, which separates '=', '==' and ALLTRIM.
    std::vector<Entry> randomEntries(int n)
    {
        std::mt19937 rng(815);
        const char* keys[] = {"3", "31", "12", "1", "3a", " 3"};
        std::vector<Entry> entries;
        // The draws stand in a braced list, which C++ evaluates from left to right, so their order
        // is fixed. Reordering the members or adding a draw changes all later entries.
        for (int i = 0; i < n; ++i)
            entries.push_back({static_cast<int>(rng() % 4), static_cast<int>(rng() % 15),
                               keys[rng() % 6], static_cast<int>(rng() % 5) * 30000,
                               static_cast<int>(rng() % 3 == 0)});
        return entries;
    }

    CDbfMemVfs vfs;
    TestContext tc;
};

TEST_F(DbfQueryTest, FiltersAndSortsOfTheMeetQueriesMatchTheModel)
{
    const auto entries = randomEntries(120);
    DbfTable* t = entryTable(entries);
    using Pred = std::function<bool(const Entry&)>;
    using Less = std::function<bool(const Entry&, const Entry&)>;
    // Model of '==': the whole key has to agree, so "31", "3a" and " 3" are not "3".
    auto wkIs = [](const Entry& e, const std::string& k) { return e.wk == k; };
    // dBASE '=': the field (6 characters) begins with the text.
    auto wkBegins = [](const Entry& e, const std::string& k) {
        // The added blanks make the key at least as long as the field. For k "3" this accepts "3",
        // "31" and "3a" but not " 3".
        return (e.wk + "      ").compare(0, k.size(), k) == 0;
    };
    // Strips leading blanks only, since the model's keys have none at the end. For a text of
    // blanks alone the search gives npos and the erase empties it.
    auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        return s;
    };
    // Each case pairs the engine's texts with the same condition and order in C++; a null less
    // means record order. Adding a suffix on both sides turns the begins-with '=' into an exact
    // test: "31xYz" does not begin with "3xYz". Without the suffix, ALLTRIM(MELWK)='3' also keeps
    // "31" and "3a".
    const struct {
        const char* filter;
        const char* sort;
        Pred keep;
        Less less;
    } cases[] = {
        {"MelVwVer=3 .AND. MelVwPer=12 .AND. MelWk='3'", "MelWk",
         [&](const Entry& e) { return e.ver == 3 && e.per == 12 && wkBegins(e, "3"); },
         [](const Entry& a, const Entry& b) { return paddedCompare(a.wk, b.wk) < 0; }},
        {"ALLTRIM(MELWK)+'xYz' = '3xYz'", "MELZEIT",
         [&](const Entry& e) { return trimmed(e.wk) == "3"; },
         [](const Entry& a, const Entry& b) { return a.zeit < b.zeit; }},
        {"ALLTRIM(MELWK)='3' .AND. MELVWVER=1", "",
         [&](const Entry& e) { return trimmed(e.wk).compare(0, 1, "3") == 0 && e.ver == 1; },
         nullptr},
        {"MelWk == '3'", nullptr, [&](const Entry& e) { return wkIs(e, "3"); }, nullptr},
        {"MelZeit > 60000 .AND. MelCheck = 0", "MelVwVer,MelZeit",
         [](const Entry& e) { return e.zeit > 60000 && e.check == 0; },
         [](const Entry& a, const Entry& b) {
             // The second key of a comma sort decides only between rows that tie on the first.
             return a.ver != b.ver ? a.ver < b.ver : a.zeit < b.zeit;
         }},
        {"", "MelVwPer, MelWk", [](const Entry&) { return true; },
         [](const Entry& a, const Entry& b) {
             return a.per != b.per ? a.per < b.per : paddedCompare(a.wk, b.wk) < 0;
         }},
        {nullptr, "STR(MelVwVer,3)+MelWk", [](const Entry&) { return true; },
         [](const Entry& a, const Entry& b) {
             // STR(MelVwVer,3) right-aligns the number in three characters, "  2" for 2. For the
             // clubs 0 to 3 the order of the texts is therefore the order of the numbers.
             return a.ver != b.ver ? a.ver < b.ver : paddedCompare(a.wk, b.wk) < 0;
         }},
        {".NOT. MelCheck = 0 .OR. MelVwVer < 1", "-MelZeit",
         [](const Entry& e) { return e.check != 0 || e.ver < 1; },
         [](const Entry& a, const Entry& b) { return a.zeit > b.zeit; }},
        {"MelVwVer = 99", "MelZeit", [](const Entry&) { return false; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter ? c.filter : "(null)") + " / " +
                     (c.sort ? c.sort : "(null)"));
        // Collected in record order, which is already the expected result where a case has no
        // sort.
        std::vector<int32_t> expected;
        for (size_t i = 0; i < entries.size(); ++i)
            if (c.keep(entries[i]))
                expected.push_back(static_cast<int32_t>(i) + 1);
        // The sort must be stable: rows with equal keys are expected in record order, and with so
        // few different values nearly every case has such ties. The comparison turns 1-based
        // record numbers into indexes.
        if (c.less)
            std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
                return c.less(entries[static_cast<size_t>(a - 1)],
                              entries[static_cast<size_t>(b - 1)]);
            });
        EXPECT_EQ(query(t, c.filter, c.sort), expected);
    }
    // Without a sort the query follows the table's selected tag.
    ASSERT_EQ(dbfTagSelect(t, dbfTag(t, "IdxMelZeit")), DBF_OK);
    // The expected order is taken over a second handle on which no tag is selected, so it does not
    // lean on the selection made on t.
    DbfTable* model = dbfOpen(tc.ctx, "M:\\wkmeld");
    EXPECT_EQ(query(t, nullptr, nullptr), modelOrder(model, "MelZeit"));
    EXPECT_EQ(query(t, "MelCheck=1", nullptr), modelOrder(model, "MelZeit", "MelCheck=1"));
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

TEST_F(DbfQueryTest, StartCountsGroupByPersonWithACommaSort)
{
    const auto defs =
        fieldsOf({{"StartWk", 'C', 6, 0}, {"StartWki", 'N', 8, 0}, {"StartPer", 'N', 8, 0}});
    DbfTable* t = dbfCreate(tc.ctx, "M:\\wkstart", defs);
    // Each pair is StartWki, then StartPer, the order of fields 2 and 3.
    const int rows[][2] = {{3, 9}, {1, 4}, {2, 9}, {5, 4}, {1, 9}, {0, 2}};
    for (const auto& r : rows) {
        dbfAppendBlank(t);
        dbfAssignLong(dbfFieldJ(t, 2), r[0]);
        dbfAssignLong(dbfFieldJ(t, 3), r[1]);
    }
    // Records 2, 3, 5 and 6 pass the filter. By person they are 6 (person 2), 2 (person 4), then 5
    // and 3 for person 9, where StartWki 1 comes before 2.
    EXPECT_EQ(query(t, "StartWki<3", "StartPer,StartWki"), std::vector<int32_t>({6, 2, 5, 3}));
    // The deletion of an event's starts: the matching records, then pack.
    dbfGo(t, 1);
    // Record 1 gets the key looked for and record 4 one that merely begins with it. "31#" does not
    // begin with "3#", and the blank keys of the others give "#", so one record matches.
    dbfAssign(dbfFieldJ(t, 1), "3");
    dbfGo(t, 4);
    dbfAssign(dbfFieldJ(t, 1), "31");
    DbfRelation* q = dbfRelationInit(t);
    ASSERT_EQ(dbfRelationQuerySet(q, "ALLTRIM(StartWk)+'#'='3#'"), DBF_OK);
    int deleted = 0;
    // dbfDelete marks the current record and leaves it in place, so the walk can go on from it.
    // The counter runs after each pass, including the last one, whose skip reports the end.
    for (int r = dbfRelationTop(q); r == DBF_OK; r = dbfRelationSkip(q, 1), ++deleted)
        ASSERT_EQ(dbfDelete(t), DBF_OK);
    EXPECT_EQ(deleted, 1);
    dbfRelationFree(q);
    // The relation is freed before the pack, because a pack makes the rows it holds unusable. One
    // of six records goes.
    ASSERT_EQ(dbfPack(t), DBF_OK);
    EXPECT_EQ(dbfRecCount(t), 5);
}

TEST_F(DbfQueryTest, WalkingPositionsAndTheSnapshotRule)
{
    DbfTable* t = entryTable(randomEntries(30));
    DbfRelation* q = dbfRelationInit(t);
    ASSERT_EQ(dbfRelationQuerySet(q, "MelCheck = 0"), DBF_OK);
    ASSERT_EQ(dbfRelationSortSet(q, "MelZeit"), DBF_OK);
    // Skip without top starts before the first row.
    ASSERT_EQ(dbfRelationSkip(q, 1), DBF_OK);
    const int32_t first = dbfRecNo(t);
    const int32_t n = dbfRelationCount(q);
    // The steps below need a fourth row that exists and is not the last one.
    ASSERT_GT(n, 5);
    EXPECT_EQ(dbfRecNo(t), first); // counting does not move
    ASSERT_EQ(dbfRelationSkip(q, 3), DBF_OK);
    const int32_t fourth = dbfRecNo(t);
    // A skip beyond the start stops on the first row and reports DBF_BOF. The row counts as a real
    // position: three steps forward from it reach the fourth row again, not the third.
    EXPECT_EQ(dbfRelationSkip(q, -10), DBF_BOF);
    EXPECT_EQ(dbfRecNo(t), first);
    EXPECT_TRUE(dbfBof(t));
    EXPECT_EQ(dbfRelationSkip(q, 3), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), fourth);
    EXPECT_EQ(dbfRelationBottom(q), DBF_OK);
    const int32_t last = dbfRecNo(t);
    // The end, unlike the start, is a position behind the last row. Further skips forward stay
    // there, and one step back returns to the last row.
    EXPECT_EQ(dbfRelationSkip(q, 1), DBF_EOF);
    EXPECT_TRUE(dbfEof(t));
    EXPECT_EQ(dbfRelationSkip(q, 5), DBF_EOF);
    EXPECT_EQ(dbfRelationSkip(q, -1), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), last);

    // Writes while walking change no row: the rows stay those of the top.
    ASSERT_EQ(dbfRelationTop(q), DBF_OK);
    // Setting MelCheck to 1 makes each visited row fail the filter "MelCheck = 0". The walk must
    // still give n rows, because it follows the rows collected by the last top.
    int walked = 0;
    // Starts with DBF_OK because the top above already stands on the first row.
    for (int r = DBF_OK; r == DBF_OK; r = dbfRelationSkip(q, 1), ++walked)
        ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 6), 1), DBF_OK);
    EXPECT_EQ(walked, n);
    // Every row that passed before now has MelCheck 1, so nothing is left.
    EXPECT_EQ(dbfRelationTop(q), DBF_EOF); // a new top sees the change
    EXPECT_EQ(dbfRelationCount(q), 0);

    // After a pack the old rows are refused until the next top.
    ASSERT_EQ(dbfRelationQuerySet(q, nullptr), DBF_OK);
    // Without a filter the relation takes in all 30 records, so there are rows to go stale.
    ASSERT_EQ(dbfRelationTop(q), DBF_OK);
    dbfGo(t, 2);
    dbfDelete(t);
    // Packing out record 2 moves the later records down by one, so the collected record numbers
    // would point at other records.
    ASSERT_EQ(dbfPack(t), DBF_OK);
    // Cleared so that the error found below can only come from the refused skip.
    tc.sink.errors.clear();
    EXPECT_EQ(dbfRelationSkip(q, 1), DBF_ERR_ARGUMENT);
    EXPECT_TRUE(tc.sink.has(DBF_ERR_ARGUMENT));
    EXPECT_EQ(dbfRelationTop(q), DBF_OK);
    // The 30 records less the packed one.
    EXPECT_EQ(dbfRelationCount(q), 29);
    dbfRelationFree(q);

    // An empty table: top and skips report the end.
    const auto defs = fieldsOf({{"A", 'N', 2, 0}});
    DbfTable* empty = dbfCreate(tc.ctx, "M:\\empty", defs);
    q = dbfRelationInit(empty);
    EXPECT_EQ(dbfRelationTop(q), DBF_EOF);
    // With no rows at all, a step back also reports DBF_EOF, not DBF_BOF.
    EXPECT_EQ(dbfRelationSkip(q, -1), DBF_EOF);
    EXPECT_EQ(dbfRelationBottom(q), DBF_EOF);
    EXPECT_EQ(dbfRelationCount(q), 0);
    dbfRelationFree(q);
}

TEST_F(DbfQueryTest, BadQueryExpressionsAreRefusedAndTheOldOnesKept)
{
    DbfTable* t = entryTable(randomEntries(20));
    DbfRelation* q = dbfRelationInit(t);
    ASSERT_EQ(dbfRelationQuerySet(q, "MelCheck = 1"), DBF_OK);
    // Taken under the accepted filter. The same count at the end shows that no refused text
    // replaced it.
    const int32_t n = dbfRelationCount(q);
    // The flag sort chooses which setter gets the text, and detail is a part of the message it
    // must report. The last sort is well formed but its keys come to 15 * 255 + 2 * 255 = 4335
    // characters, more than a sort accepts.
    const struct {
        const char* text;
        bool sort;
        const char* detail;
    } cases[] = {
        {"MelWk='", false, "Anführungszeichen"},
        {"MelZeit", false, "keine Bedingung"},
        {"Foo = 1", false, "unbekanntes Feld Foo"},
        {"MelZeit > 0", true, "nach einem Wahrheitswert"},
        {"MelZeit,", true, "unerwartetes Ende"},
        {"MelZeit,,MelWk", true, "unerwartetes \",\""},
        {"STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+"
         "STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255),"
         "STR(1,255)+STR(1,255)",
         true, "zu lang"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that exactly one report per refusal can be checked.
        tc.sink.errors.clear();
        const int r = c.sort ? dbfRelationSortSet(q, c.text) : dbfRelationQuerySet(q, c.text);
        EXPECT_EQ(r, DBF_ERR_EXPR) << c.text;
        ASSERT_EQ(tc.sink.errors.size(), 1u) << c.text;
        EXPECT_EQ(tc.sink.errors[0].file, "M:\\wkmeld.dbf");
        EXPECT_NE(tc.sink.errors[0].detail.find(c.detail), std::string::npos)
            << tc.sink.errors[0].detail;
    }
    EXPECT_EQ(dbfRelationCount(q), n);
    // A value that is no relation type is refused as an argument, not as an expression.
    EXPECT_EQ(dbfRelationType(q, 110), DBF_ERR_ARGUMENT);
    dbfRelationFree(q);
}

// The meet: clubs, persons, entries and events, with a club without
// persons, a person without entries and an entry of an unknown event.
class DbfRelationTest : public DbfQueryTest {
  protected:
    // The base constructor has run by now, so tc and entryTable can be used. Results are not
    // asserted here, since the ASSERT macros return from the function and cannot be used in a
    // constructor.
    DbfRelationTest()
    {
        clubs = dbfCreate(tc.ctx, "M:\\wkverein",
                          fieldsOf({{"VerID", 'N', 8, 0}, {"VerMGeld", 'N', 10, 2}}),
                          std::vector<DbfTagDef>{{"IdxVerId", "VerID", ""}});
        persons = dbfCreate(
            tc.ctx, "M:\\wkperson",
            fieldsOf({{"PerId", 'N', 8, 0}, {"PerVwVer", 'N', 8, 0}, {"PerName", 'C', 10, 0}}),
            std::vector<DbfTagDef>{{"IdxPerVer", "PerVwVer", ""}});
        events = dbfCreate(
            tc.ctx, "M:\\wkdef", fieldsOf({{"WkNr", 'C', 6, 0}, {"WkzMgeld", 'N', 6, 2}}),
            std::vector<DbfTagDef>{{"IdxWkSort", "RECNO()", ""}, {"IdxWkNr", "WkNr", ""}});
        // Ids are out of order on purpose: record order gives 3, 1, 4, 2 and the tag IdxVerId
        // gives 1, 2, 3, 4, so the tests can tell the two apart. Club 4 has no person.
        for (int id : {3, 1, 4, 2}) {
            dbfAppendBlank(clubs);
            dbfAssignLong(dbfFieldJ(clubs, 1), id);
        }
        // Ede's club 9 does not exist, so no row reaches him. Dirk has no entry and gives a row
        // with blank entry and event.
        const struct {
            int id, club;
            const char* name;
        } ps[] = {{10, 1, "Anna"}, {11, 3, "Bert"}, {12, 1, "Cora"},
                  {13, 2, "Dirk"}, {14, 9, "Ede"},  {15, 3, "Fritz"}};
        for (const auto& p : ps) {
            dbfAppendBlank(persons);
            dbfAssignLong(dbfFieldJ(persons, 1), p.id);
            dbfAssignLong(dbfFieldJ(persons, 2), p.club);
            dbfAssign(dbfFieldJ(persons, 3), p.name);
            personIds.push_back(p.id);
            personClubs.push_back(p.club);
        }
        // The key "3" occurs twice, in records 2 and 4, which is what separates a scan from an
        // exact slave.
        const struct {
            const char* nr;
            double fee;
        } es[] = {{"1", 5.0}, {"3", 7.5}, {"12", 2.25}, {"3", 1.0}};
        for (const auto& e : es) {
            dbfAppendBlank(events);
            dbfAssign(dbfFieldJ(events, 1), e.nr);
            dbfAssignDouble(dbfFieldJ(events, 2), e.fee);
        }
        // Cora's "99" matches no event. The last entry has person 0, which no person has, so it
        // must not appear in any row.
        entries = {{1, 10, "3", 61000, 0}, {3, 11, "1", 0, 0},    {1, 10, "12", 5000, 1},
                   {1, 12, "99", 7000, 0}, {3, 15, "12", 300, 0}, {1, 10, "1", 100, 0},
                   {3, 11, "3", 0, 0},     {2, 0, "1", 100, 0}};
        meld = entryTable(entries);
    }

    // The composite rows as nested loops say: clubs in record order, persons
    // by club id, entries by person id, events by key (scan).
    std::vector<std::vector<int32_t>> model()
    {
        std::vector<std::vector<int32_t>> rows;
        // Must stay in the order in which the constructor appends the clubs, as c + 1 is used as
        // the record number.
        const int clubIds[] = {3, 1, 4, 2};
        for (int c = 0; c < 4; ++c) {
            bool anyPerson = false;
            for (size_t p = 0; p < personIds.size(); ++p) {
                if (personClubs[p] != clubIds[c])
                    continue;
                // The flags any... give the rule for blank slaves: a level without a match still
                // yields one row, with 0 for itself and for the levels below it.
                anyPerson = true;
                bool anyEntry = false;
                for (size_t e = 0; e < entries.size(); ++e) {
                    if (entries[e].per != personIds[p])
                        continue;
                    anyEntry = true;
                    bool anyEvent = false;
                    // The event keys in record order, so k + 1 is the event's record number. They
                    // must follow the list in the constructor.
                    const char* keys[] = {"1", "3", "12", "3"};
                    for (int k = 0; k < 4; ++k) {
                        if (entries[e].wk == keys[k]) {
                            anyEvent = true;
                            rows.push_back({c + 1, static_cast<int32_t>(p) + 1,
                                            static_cast<int32_t>(e) + 1, k + 1});
                        }
                    }
                    if (!anyEvent)
                        rows.push_back(
                            {c + 1, static_cast<int32_t>(p) + 1, static_cast<int32_t>(e) + 1, 0});
                }
                if (!anyEntry)
                    rows.push_back({c + 1, static_cast<int32_t>(p) + 1, 0, 0});
            }
            if (!anyPerson)
                rows.push_back({c + 1, 0, 0, 0});
        }
        return rows;
    }

    // clubs -> persons -> entries -> events, scans but for the events.
    DbfRelation* chain(int eventType = DBF_RELATE_SCAN)
    {
        // Each slave's expression is evaluated on its own master and looked up in the slave's tag:
        // the club's VerID among the persons, the person's PerID among the entries, the entry's
        // MelWk among the events. The caller owns the returned relation and frees the whole chain
        // through it.
        DbfRelation* top = dbfRelationInit(clubs);
        DbfRelation* p =
            dbfRelationCreateSlave(top, persons, "VerID", dbfTag(persons, "IdxPerVer"));
        DbfRelation* m = dbfRelationCreateSlave(p, meld, "PerID", dbfTag(meld, "IdxMelPer"));
        DbfRelation* w = dbfRelationCreateSlave(m, events, "MelWk", dbfTag(events, "IdxWkNr"));
        EXPECT_NE(w, nullptr) << tc.sink.all();
        for (DbfRelation* r : {p, m})
            EXPECT_EQ(dbfRelationType(r, DBF_RELATE_SCAN), DBF_OK);
        // With DBF_RELATE_SCAN an entry gives a row for each event with its key, with
        // DBF_RELATE_EXACT one row for the first of them.
        EXPECT_EQ(dbfRelationType(w, eventType), DBF_OK);
        return top;
    }

    DbfTable *clubs = nullptr, *persons = nullptr, *events = nullptr, *meld = nullptr;
    std::vector<int> personIds, personClubs;
    std::vector<Entry> entries;
};

TEST_F(DbfRelationTest, ThreeLevelChainGivesEveryRowAndBlankSlaves)
{
    DbfRelation* rel = chain();
    const auto expected = model();
    EXPECT_EQ(walkRelation(rel, {clubs, persons, meld, events}), expected);
    // A blank slave reads as blanks.
    ASSERT_EQ(dbfRelationBottom(rel), DBF_OK);
    // The last row is club record 4 (id 2) with Dirk, id 13, who has no entry. The blank is passed
    // down: the events hang on the blank entry and are blank too.
    EXPECT_EQ(dbfRecNo(clubs), 4);
    EXPECT_EQ(dbfFieldLong(dbfField(persons, "PerId")), 13);
    EXPECT_TRUE(dbfEof(meld));
    EXPECT_EQ(dbfFieldLong(dbfField(meld, "MelVwPer")), 0);
    EXPECT_EQ(dbfFieldStr(dbfField(events, "WkNr")), "      ");

    // A filter over slave fields and a sort.
    ASSERT_EQ(dbfRelationQuerySet(rel, "MelZeit > 0 .AND. WkNr <> ' '"), DBF_OK);
    // After the filter only rows of one entry tie on MelZeit, Anna's "3" with its two events. They
    // share the person as well, so PerName decides nothing and the model can sort by time alone.
    ASSERT_EQ(dbfRelationSortSet(rel, "MelZeit, PerName"), DBF_OK);
    std::vector<std::vector<int32_t>> filtered;
    // The record numbers are tested before the lookup, since a blank entry has record 0 and would
    // index in front of the vector.
    for (const auto& r : expected)
        if (r[2] > 0 && r[3] > 0 && entries[static_cast<size_t>(r[2] - 1)].zeit > 0)
            filtered.push_back(r);
    std::stable_sort(filtered.begin(), filtered.end(), [&](const auto& a, const auto& b) {
        return entries[static_cast<size_t>(a[2] - 1)].zeit <
               entries[static_cast<size_t>(b[2] - 1)].zeit;
    });
    EXPECT_EQ(walkRelation(rel, {clubs, persons, meld, events}), filtered);
    dbfRelationFree(rel);

    // Exact: only the first matching event (of the two events "3").
    rel = chain(DBF_RELATE_EXACT);
    // Of the rows with key "3" the one with event record 4 goes, because the tag reaches record 2
    // first. Blank events remain, so an exact slave without a match does not drop its master's
    // row.
    std::vector<std::vector<int32_t>> exact;
    for (const auto& r : expected)
        if (r[3] != 4)
            exact.push_back(r);
    // Makes sure that the model holds duplicates at all; otherwise the exact and the scan walk
    // could not be told apart.
    ASSERT_LT(exact.size(), expected.size());
    EXPECT_EQ(walkRelation(rel, {clubs, persons, meld, events}), exact);
    dbfRelationFree(rel);
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

TEST_F(DbfRelationTest, EntryFeesSummedPerClubWhileWalking)
{
    // Clubs in id order, as the sums are stored by stepping back one row.
    ASSERT_EQ(dbfTagSelect(clubs, dbfTag(clubs, "IdxVerId")), DBF_OK);
    DbfRelation* rel = chain();
    double sum = 0;
    // No club seen yet. The value is negative so that nothing is stored before the first row.
    int32_t club = -1;
    DbfField* verId = dbfField(clubs, "VerID");
    DbfField* fee = dbfField(clubs, "VerMGeld");
    for (int r = dbfRelationTop(rel); r == DBF_OK; r = dbfRelationSkip(rel, 1)) {
        // The change of club shows on the first row of the next one. The sum belongs to the club
        // before, so the walk steps back to that club's last row, writes, and returns to where it
        // was before the new row is added.
        if (dbfFieldLong(verId) != club && club >= 0) {
            ASSERT_EQ(dbfRelationSkip(rel, -1), DBF_OK);
            ASSERT_EQ(dbfAssignDouble(fee, sum), DBF_OK);
            ASSERT_EQ(dbfRelationSkip(rel, 1), DBF_OK);
            sum = 0;
        }
        club = dbfFieldLong(verId);
        // Clubs without persons and persons without entries have a blank entry and add nothing. An
        // entry of an unknown event gets this far, but the blank event's fee reads as 0.
        if (!dbfEof(meld) && dbfFieldLong(dbfField(meld, "MelCheck")) == 0 &&
            dbfFieldLong(dbfField(meld, "MelVwPer")) > 0)
            sum += dbfFieldDouble(dbfField(events, "WkzMgeld"));
    }
    // No change of club follows the last one, so its sum is stored here.
    ASSERT_EQ(dbfRelationBottom(rel), DBF_OK);
    ASSERT_EQ(dbfAssignDouble(fee, sum), DBF_OK);
    dbfRelationFree(rel);
    ASSERT_EQ(dbfFlush(clubs), DBF_OK);
    // Club 1: Anna 7.50 + 1.00 (two events "3") + 5.00, her "12" is checked;
    // Cora's "99" has no event. Club 3: Bert 5.00 + 7.50 + 1.00, Fritz 2.25.
    const std::map<int, std::string> fees = {
        {1, "     13.50"}, {2, "      0.00"}, {3, "     15.75"}, {4, "      0.00"}};
    // Back to record order. The fields verId and fee belong to clubs and follow its current
    // record, so they need no new lookup.
    dbfTagSelect(clubs, nullptr);
    for (int r = dbfTop(clubs); r == DBF_OK; r = dbfSkip(clubs, 1))
        EXPECT_EQ(dbfFieldStr(fee), fees.at(dbfFieldLong(verId)));
}

TEST_F(DbfRelationTest, ScoringsFindTheirAgeGroupExactlyOrBlank)
{
    DbfTable* ak =
        dbfCreate(tc.ctx, "M:\\wkak", fieldsOf({{"AkId", 'N', 8, 0}, {"AkText", 'C', 30, 0}}),
                  std::vector<DbfTagDef>{{"IdxAkId", "AkId", ""}});
    DbfTable* scorings = dbfCreate(tc.ctx, "M:\\w_____1w", fieldsOf({{"WerAK", 'N', 8, 0}}));
    ASSERT_NE(ak, nullptr);
    ASSERT_NE(scorings, nullptr);
    // Id 5 stands in records 1 and 3, id 6 in none. Scoring 1 (7) finds record 2, scoring 2 (6) is
    // blank, and scoring 3 (5) finds record 1 when exact and both records when scanned.
    for (int id : {5, 7, 5}) {
        dbfAppendBlank(ak);
        dbfAssignLong(dbfFieldJ(ak, 1), id);
    }
    for (int id : {7, 6, 5}) {
        dbfAppendBlank(scorings);
        dbfAssignLong(dbfFieldJ(scorings, 1), id);
    }
    DbfRelation* rel = dbfRelationInit(scorings);
    DbfRelation* slave = dbfRelationCreateSlave(rel, ak, "WerAK", dbfTag(ak, "IdxAkId"));
    ASSERT_NE(slave, nullptr);
    ASSERT_EQ(dbfRelationType(slave, DBF_RELATE_EXACT), DBF_OK);
    EXPECT_EQ(walkRelation(rel, {scorings, ak}),
              std::vector<std::vector<int32_t>>({{1, 2}, {2, 0}, {3, 1}}));
    // The type can be changed on a relation that was already walked; the next top uses it.
    ASSERT_EQ(dbfRelationType(slave, DBF_RELATE_SCAN), DBF_OK);
    EXPECT_EQ(walkRelation(rel, {scorings, ak}),
              std::vector<std::vector<int32_t>>({{1, 2}, {2, 0}, {3, 1}, {3, 3}}));
    dbfRelationFree(slave); // frees the whole relation

    // Refused slaves.
    rel = dbfRelationInit(scorings);
    tc.sink.errors.clear();
    // The tag's key is a number and STR gives a text, so the two cannot be compared. The next call
    // fails on an incomplete expression, and the two after it on a tag of another table and on no
    // tag.
    EXPECT_EQ(dbfRelationCreateSlave(rel, ak, "STR(WerAK)", dbfTag(ak, "IdxAkId")), nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXPR);
    EXPECT_EQ(dbfRelationCreateSlave(rel, ak, "WerAK +", dbfTag(ak, "IdxAkId")), nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXPR);
    EXPECT_EQ(dbfRelationCreateSlave(rel, ak, "WerAK", dbfTag(persons, "IdxPerVer")), nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_TAG);
    EXPECT_EQ(dbfRelationCreateSlave(rel, ak, "WerAK", nullptr), nullptr);
    EXPECT_EQ(tc.sink.errors.size(), 4u);
    // The refused calls left the relation usable, with one row for each of the three scorings.
    EXPECT_EQ(dbfRelationCount(rel), 3);
    dbfRelationFree(rel);
}

// The records of recs (in their order) that pass filter.
std::vector<int32_t> keepWhere(DbfTable* t, const std::vector<int32_t>& recs, const char* filter)
{
    // No filter keeps everything, as it does for the query.
    if (filter == nullptr || *filter == 0)
        return recs;
    DbfExpr* f = dbfExprParse(t, filter);
    EXPECT_NE(f, nullptr) << filter;
    std::vector<int32_t> kept;
    for (int32_t r : recs) {
        // Moves t from record to record, so a caller cannot count on its position afterwards.
        EXPECT_EQ(dbfGo(t, r), DBF_OK);
        if (f != nullptr && dbfExprTrue(f))
            kept.push_back(r);
    }
    dbfExprFree(f);
    return kept;
}

TEST_F(DbfQueryTest, ATagNameAsTheSortWalksTheMasterInThatTag)
{
    DbfTable* t = entryTable(randomEntries(300));
    // After name, key and filter come the flags for descending and unique. IdxZeitAb is filtered
    // and descending, IdxPerEin keeps one entry per person.
    const std::vector<DbfTagDef> more = {{"IdxZeitAb", "MelZeit", "MelCheck = 0", true, false},
                                         {"IdxPerEin", "MelVwPer", "", false, true}};
    DbfIndex* extra = dbfIndexCreate(t, "M:\\sorts", more);
    ASSERT_NE(extra, nullptr) << tc.sink.all();
    // The columns after sort describe the named tag to the model, which builds the order from the
    // key, filter and flags instead of the tag's name.
    const struct {
        const char* filter;
        const char* sort;
        const char* key;
        const char* tagFilter;
        bool descending, unique;
    } cases[] = {
        {"", "IdxMelZeit", "MelZeit", "", false, false},
        {"MelVwVer = 2", "IDXMELWK", "MelWk", "", false, false},
        // The tag's own filter and direction, its name in any case.
        {"", "idxzeitab", "MelZeit", "MelCheck = 0", true, false},
        // One row per person: the first entry of each, if it passes.
        {"", "IdxPerEin", "MelVwPer", "", false, true},
        {"MelVwVer <> 1", "IdxPerEin", "MelVwPer", "", false, true},
        // Not a tag: the field of that name.
        {"", "MelVwPer", "MelVwPer", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sort) + " where " + c.filter);
        // The query's filter is applied after the tag's order is made. For a unique tag this
        // matters: if a person's first entry has MelVwVer 1, the person is missing under "MelVwVer
        // <> 1" and no later entry takes its place.
        const auto expected =
            keepWhere(t, modelOrder(t, c.key, c.tagFilter, c.descending, c.unique), c.filter);
        EXPECT_EQ(query(t, c.filter, c.sort), expected);
        // The order selected on the master's handle plays no part.
        ASSERT_EQ(dbfTagSelect(t, dbfTag(t, "IdxMelPer")), DBF_OK);
        EXPECT_EQ(query(t, c.filter, c.sort), expected);
        ASSERT_EQ(dbfTagSelect(t, nullptr), DBF_OK);
    }
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();

    // A tag that went away since the sort was set is reported at the top.
    DbfRelation* q = dbfRelationInit(t);
    // The sort is accepted while the tag exists. Closing its index then takes the tag away, and
    // the top has to report that by name instead of walking in some other order.
    ASSERT_EQ(dbfRelationSortSet(q, "IdxZeitAb"), DBF_OK);
    ASSERT_EQ(dbfIndexClose(extra), DBF_OK);
    EXPECT_EQ(dbfRelationTop(q), DBF_ERR_TAG);
    ASSERT_EQ(tc.sink.errors.size(), 1u);
    EXPECT_NE(tc.sink.errors[0].detail.find("IdxZeitAb"), std::string::npos)
        << tc.sink.errors[0].detail;
    // Now it is a name of nothing: refused as an expression.
    EXPECT_EQ(dbfRelationSortSet(q, "IdxZeitAb"), DBF_ERR_EXPR);
    dbfRelationFree(q);
}

} // namespace
