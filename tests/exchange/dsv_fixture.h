// A meet for the DSV writer tests: the event fixture meet with its base
// records, sessions with all their times, age groups and scorings, clubs,
// persons, officials, protocols and split times written through the table
// layer; and the readers of a written list (its lines, its validation
// against the definition table).
#pragma once

#include "base/files/files.h"
#include "base/text/text.h"
#include "base/xml/xml.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/dsv/dsvread.h"
#include "tests/data/meetbase_fixture.h"
#include "tests/data/number_rows.h"

#include <sstream>
#include <string>
#include <vector>

// One row for dsvSessions(). The order matters because tests fill it by position: {"11.05.2024",
// "08:00", "08:15", "08:30", "09:00"} comes out in the definition list as 08:00;08:30;09:00, so
// the warm-up time is stored but not listed there. A time left empty is listed as 00:00.
struct DsvSession {
    std::string date, admission, warmUp, judges, start;
};
// One row for scorings(). ak is the id of a group given to ageGroups(); first and last bound it by
// birth year or by age. required counts ten-thousandths of a second: 850000 is 85 s, listed as
// 00:01:25,00, and 0 means no required time.
struct DsvScoring {
    int32_t ak, first, last, required = 0;
};
// One row for persons(). Nothing here checks that club matches the id of a row given to clubs().
struct DsvPerson {
    int32_t id, club;
    std::string last, first, gender;
    int32_t year, number = 0, dbs = 0;
    std::string nation = "";
    int32_t relay = 0;
};
struct DsvClub {
    int32_t id;
    std::string name;
    int32_t code = 0, state = 0;
    std::string nation = "";
};

class DsvMeet : public MeetBaseTest {
  protected:
    void TearDown() override
    {
        // The base TearDown comes last, so these calls run before it takes down what the base
        // fixture set up.
        qryLoadAgeGroups(0);
        personRelease();
        clubRelease();
        MeetBaseTest::TearDown();
    }

    static void dsvSessions(const std::vector<DsvSession>& rows)
    {
        writeRows(TBL_WKABS, nullptr, rows, [](int s, int32_t n, const DsvSession& r) {
            // The row number is the session number, so the order of the list decides which session
            // an event's .session refers to.
            dbWriteNumber(s, n, ABS_NUMBER, n);
            dbWriteText(s, n, ABS_DATE, r.date.c_str());
            dbWriteText(s, n, ABS_ADMISSION, r.admission.c_str());
            dbWriteText(s, n, ABS_WARM_UP, r.warmUp.c_str());
            dbWriteText(s, n, ABS_JUDGES, r.judges.c_str());
            dbWriteText(s, n, ABS_START, r.start.c_str());
        });
    }

    static void ageGroups(const std::vector<std::pair<int32_t, std::string>>& groups)
    {
        writeRows(TBL_WKAK, nullptr, groups,
                  [](int s, int32_t n, const std::pair<int32_t, std::string>& g) {
                      dbWriteNumber(s, n, AK_ID, g.first);
                      dbWriteText(s, n, AK_TEXT, g.second.c_str());
                  });
        // Loaded again after the rows are written, so that groups loaded earlier do not stand in
        // for the new ones.
        qryLoadAgeGroups(0);
    }

    static void scorings(const char* key, const std::vector<DsvScoring>& rows)
    {
        writeRows(TBL_WW, key, rows, [](int s, int32_t n, const DsvScoring& r) {
            // The id is the row number within the event given by key, unlike age groups, clubs and
            // persons, whose ids come from the caller.
            dbWriteNumber(s, n, WER_ID, n);
            dbWriteNumber(s, n, WER_AK, r.ak);
            dbWriteNumber(s, n, WER_FIRST_YEAR, r.first);
            dbWriteNumber(s, n, WER_LAST_YEAR, r.last);
            dbWriteNumber(s, n, WER_PFLICHT, r.required);
        });
    }

    static void clubs(const std::vector<DsvClub>& rows)
    {
        writeRows(TBL_WKVEREIN, nullptr, rows, [](int s, int32_t n, const DsvClub& c) {
            dbWriteNumber(s, n, VER_ID, c.id);
            dbWriteText(s, n, VER_NAME, c.name.c_str());
            dbWriteNumber(s, n, VER_CODE, c.code);
            dbWriteNumber(s, n, VER_STATE, c.state);
            dbWriteText(s, n, VER_NATION, c.nation.c_str());
        });
        // Drops clubs cached before the write; otherwise a later lookup could still see the old
        // rows.
        clubRelease();
    }

    static void persons(const std::vector<DsvPerson>& rows)
    {
        writeRows(TBL_WKPERSON, nullptr, rows, [](int s, int32_t n, const DsvPerson& p) {
            dbWriteNumber(s, n, PER_ID, p.id);
            dbWriteNumber(s, n, PER_CLUB, p.club);
            dbWriteText(s, n, PER_LAST_NAME, p.last.c_str());
            dbWriteText(s, n, PER_FIRST_NAME, p.first.c_str());
            dbWriteText(s, n, PER_GENDER, p.gender.c_str());
            dbWriteNumber(s, n, PER_BIRTH_YEAR, p.year);
            dbWriteNumber(s, n, PER_NUMBER, p.number);
            dbWriteNumber(s, n, PER_DBS_ID, p.dbs);
            dbWriteText(s, n, PER_NATION, p.nation.c_str());
            dbWriteNumber(s, n, PER_RELAY, p.relay);
        });
        // Same rule as for clubs: the cache must not outlive the rows it was filled from.
        personRelease();
    }

    // The lines of a written file (UTF-8), split at CR LF.
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.push_back(text.substr(start, end - start));
        // What follows the last CR LF is a line too, even when empty: "A\r\nB" gives two lines,
        // "A\r\nB\r\n" gives three. A comparison with expected lines therefore also checks how the
        // file ends.
        out.push_back(text.substr(start));
        return out;
    }

    // The lines in the UTF-8 of the files.
    static std::vector<std::string> utf8(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            out.push_back(dsvLatin1ToUtf8(line));
        return out;
    }

    // Validates the bytes of a list against the definition table of its own
    // kind: the kind found (0 when none), the error messages with their lines
    // in *errors.
    static int32_t validate(const std::string& bytes, std::vector<std::string>* errors)
    {
        TextTable* table = dsv7ReadBytes(bytes, nullptr);
        // Bytes that give no table return -1, apart from the 0 of an unknown kind, and leave
        // *errors untouched.
        if (table == nullptr)
            return -1;
        const int32_t kind = dsv7DetectListKind(table);
        XmlDocument* doc = xmlNewDocument(1);
        const uint32_t root = xmlAddNode(doc, 0, "DSV", nullptr, XT_ELEMENT);
        const int32_t count = dsv7ValidateRows(table, kind, doc, root);
        xmlPrepareWrite(doc);
        // Messages are appended and *errors is not cleared, so callers pass an empty vector.
        for (uint32_t e = xmlFindPath(doc, 0, "DSV/ERRORS/ERROR"); e != 0;
             e = xmlNextSameName(doc, e))
            errors->push_back(std::string("line ") +
                              xmlNodeText(doc, xmlFindAttribute(doc, e, "line")) + ": " +
                              xmlNodeText(doc, e));
        // The validator may count more errors than it stores as nodes. With a count of 3 and two
        // messages, this third entry keeps the surplus from going unnoticed.
        if (count > static_cast<int32_t>(errors->size()))
            errors->push_back("more errors");
        // Freed only now, since the node texts are read from the document; the strings in *errors
        // are copies.
        xmlFreeDocument(doc);
        tabFree(table);
        return kind;
    }
};
