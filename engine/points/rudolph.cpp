// The Rudolph table. See rudolph.h.
#include "engine/points/rudolph.h"

#include "base/seams/uiservices.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "engine/points/pointsxml.h"
#include "engine/points/refdata.h"

#include <string_view>

// RebuildTable walks this list once for each gender and writes 20 levels per entry, so its order
// fixes the record order of pkt_rudo: 2 * 17 * 20 gives the 680 of kRecords. A changed list needs
// kRudolphDisciplines and kRecords changed with it.
const RudolphDiscipline kRudolphDisciplineList[kRudolphDisciplines] = {
    {'F', 50}, {'F', 100}, {'F', 200}, {'F', 400}, {'F', 800}, {'F', 1500},
    {'B', 50}, {'B', 100}, {'B', 200}, {'R', 50},  {'R', 100}, {'R', 200},
    {'S', 50}, {'S', 100}, {'S', 200}, {'L', 200}, {'L', 400},
};

namespace {

// Messages of the Rudolph table.
constexpr int kMsgRefFileMissing = 26960;
constexpr int kMsgRefFileIncomplete = 26961;

enum : int {
    RUD_INDEX = 1,
    RUD_GENDER = 2,
    RUD_STROKE = 3,
    RUD_LENGTH = 4,
    // The limit columns must follow each other without a gap, because fillRudolph and Load address
    // them as RUD_AGE00 + c. Age 12 has column 5 and so field 11.
    RUD_POINT = 5,
    RUD_AGE00 = 6, // 7..17: ages 8 to 18
};

// One record of pkt_rudo as built from the file.
struct RudolphRecord {
    char gender;
    char stroke;
    int32_t length;
    int32_t level;
    SwimTime limits[CRudolphTable::kAgeColumns];
};

// Row callback of dbWriteRowTable. r counts from 0 and picks the record from the vector passed as
// context, while RudIndex counts from 1. The first field that cannot be assigned ends the row with
// false.
bool fillRudolph(DbfTable* table, int32_t r, void* context)
{
    const auto& records = *static_cast<const std::vector<RudolphRecord>*>(context);
    const RudolphRecord& rec = records[static_cast<size_t>(r)];
    const auto set = [table](int field, int64_t value) {
        return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
    };
    bool ok = set(RUD_INDEX, r + 1) &&
              dbfAssign(dbfFieldJ(table, RUD_GENDER), std::string_view(&rec.gender, 1)) == DBF_OK &&
              dbfAssign(dbfFieldJ(table, RUD_STROKE), std::string_view(&rec.stroke, 1)) == DBF_OK &&
              set(RUD_LENGTH, rec.length) && set(RUD_POINT, rec.level);
    for (int c = 0; c < CRudolphTable::kAgeColumns && ok; ++c)
        ok = set(RUD_AGE00 + c, rec.limits[c]);
    return ok;
}

} // namespace

CRudolphTable::CRudolphTable()
{
    char fileDate[80];
    char stored[80];
    pointsRudolphXmlDate(fileDate, sizeof fileDate);
    meetGetText(MS_RUDOLPH_DATE, 'T', stored, sizeof stored);
    fileNewer_ = refDateIsNewer(fileDate, stored);
}

int CRudolphTable::RebuildTable(bool tell)
{
    bool haveTable = false;
    DbSlotGuard slot(TBL_PKT_RUDO, DB_OPEN_ONLY, 0, nullptr);
    if (slot >= 0) {
        // The slot is needed for the count only and is closed before the table may be written
        // anew.
        haveTable = dbRecordCount(slot) >= 2;
        slot.close();
    }
    if (haveTable && !fileNewer_)
        return 1;
    // A file that built nothing is told once and not read again.
    const auto refused = [&](int problem) {
        // The problem is kept even when nothing is told, so a silent first call still leaves the
        // message to a later call with tell set. An older table stays usable, hence the 1 with
        // which Load goes on.
        fileProblem_ = problem;
        if (tell && !reported_) {
            reported_ = true;
            msgBoxFormat(MSGF_ERROR, problem, 0, kRefRudolphFile);
        }
        return haveTable ? 1 : 0;
    };
    if (fileProblem_ != 0)
        return refused(fileProblem_);

    // Everything is read from the file before the table is touched: a
    // missing or partial file leaves the meet's table as it was.
    pointsLoadRudolphXml();
    // The load succeeds for a missing file too and then holds an empty document, so its result
    // cannot tell the two cases apart.
    int problem = pointsRudolphXmlRead() ? 0 : kMsgRefFileMissing;
    std::vector<RudolphRecord> records;
    records.reserve(kRecords);
    static const int ages[kAgeColumns] = {0, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (const char gender : {'M', 'W'}) {
        for (const RudolphDiscipline& d : kRudolphDisciplineList) {
            // Levels run downwards: M, F 50 takes RudIndex 1 (level 20) to 20 (level 1), and the
            // first W record has 341. The first problem ends this loop and keeps the later ones
            // from starting.
            for (int level = kLevels; level >= 1 && problem == 0; --level) {
                RudolphRecord rec{gender, d.stroke, d.length, level, {}};
                bool any = false;
                for (int c = 0; c < kAgeColumns; ++c) {
                    rec.limits[c] =
                        pointsRudolphXmlTime(gender, ages[c], d.stroke, d.length, level);
                    any = any || rec.limits[c] > 0;
                }
                // One limit in any age column is enough. Single empty cells stay 0, and Level
                // passes over them.
                if (!any)
                    problem = kMsgRefFileIncomplete;
                records.push_back(rec);
            }
        }
    }
    pointsFreeRudolphXml();
    if (problem != 0)
        return refused(problem);
    // A failed write is not kept in fileProblem_, so the next call reads the file and tries again.
    if (dbWriteRowTable(TBL_PKT_RUDO, nullptr, static_cast<int32_t>(records.size()), fillRudolph,
                        &records) != 1)
        return haveTable ? 1 : 0;
    char date[80];
    // The date is stored only after the table is written; stored earlier, a failed write would
    // leave an old table that looks current.
    if (pointsRudolphXmlDate(date, sizeof date) > 0)
        (void)meetSetText(MS_RUDOLPH_DATE, 'T', date); // names the source only
    // Otherwise each further Load of this object would build the table again.
    fileNewer_ = false;
    return 1;
}

int32_t CRudolphTable::Load(char stroke, int32_t length, int32_t legs, bool tell)
{
    // Cleared before any check, so that after a refused Load no limits of the previous discipline
    // remain and Level gives 0.
    levels_.clear();
    count_ = 0;
    if (legs > 1 || length < 50 || length > 1500 || length % 50 != 0)
        return 0;
    if (!RebuildTable(tell))
        return 0;
    DbSlotGuard slot(TBL_PKT_RUDO, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    const int32_t records = dbRecordCount(slot);
    char text[8];
    for (int32_t n = 1; n <= records; ++n) {
        dbReadText(slot, n, RUD_STROKE, text, sizeof text);
        if (text[0] != stroke || dbGetNumber(slot, n, RUD_LENGTH) != length)
            continue;
        const int32_t level = dbGetNumber(slot, n, RUD_POINT);
        // A level outside 1 to 20 would address a cell outside the array.
        if (level < 1 || level > kLevels)
            continue;
        if (levels_.empty()) {
            levels_.assign(kCells, 0);
            count_ = kCells;
        }
        dbReadText(slot, n, RUD_GENDER, text, sizeof text);
        // The first 240 cells belong to W, the last 240 to M, each with 12 columns per level. M,
        // level 20, age 18 gives 240 + 19 * 12 + 11 = 479, the last cell.
        const int base = (text[0] == 'M' ? kLevels * kAgeColumns : 0) + (level - 1) * kAgeColumns;
        for (int c = 0; c < kAgeColumns; ++c)
            levels_[static_cast<size_t>(base + c)] = dbGetNumber(slot, n, RUD_AGE00 + c);
    }
    return count_;
}

int CRudolphTable::Level(char gender, int age, SwimTime time) const
{
    // A time of 0 would otherwise be within each limit and earn the highest level that has one.
    if (time == 0 || count_ == 0 || levels_.empty())
        return 0;
    const int column = (age >= 8 && age <= 18) ? age - 7 : 0;
    const int part = gender == 'M' ? kLevels * kAgeColumns : 0;
    // Searching from the top returns the highest level whose limit is not below the time. With
    // 6500 at level 10 and 6700 at level 9, a time of 6600 gets 9, and 6500 itself gets 10.
    for (int level = kLevels; level >= 1; --level) {
        const SwimTime limit =
            levels_[static_cast<size_t>(part + (level - 1) * kAgeColumns + column)];
        if (limit != 0 && limit >= time)
            return level;
    }
    return 0;
}
