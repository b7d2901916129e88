// The points step of an event's results. See pointsstep.h.
#include "engine/points/pointsstep.h"

#include "data/events/eventlist.h"
#include "data/people/personcache.h"
#include "db/meetsettings.h"
#include "engine/points/dsvsmk.h"

#include <cstring>
#include <string>

namespace {

constexpr int kParaCategory = 21;

// The time of a row, doubled for a 25 m event scored from the 50 m rows; a
// time that cannot be doubled stays "no time".
SwimTime scaledTime(SwimTime t, bool doubled)
{
    if (!doubled)
        return t;
    // Doubled in 64 bits, so that the limit can be tested before the value is narrowed again.
    const int64_t d = 2LL * t;
    return d > kSwimTimeNone || d < 0 ? kSwimTimeNone : static_cast<SwimTime>(d);
}

int16_t capped(int32_t points, int32_t cap)
{
    if (cap > 0 && points > cap)
        points = cap;
    // A cubic result is 9999 at most, and three times that is 29997, so the narrowing holds even
    // without a cap.
    return static_cast<int16_t>(points);
}

void readRows(const char* code, bool finaLong, SwimTime rows[3][kBaseTimeColumns])
{
    static const char genders[] = "WMX";
    char key[kEvlCodeSize + 1];
    for (int g = 0; g < 3; ++g) {
        std::strncpy(key, code, sizeof key - 1);
        key[sizeof key - 1] = 0;
        // The gender letter is swapped so that rows 0, 1 and 2 are women, men and mixed, the order
        // by which normalBranch picks its base row.
        key[0] = genders[g];
        pointsReadBaseTimeRow(key, rows[g], finaLong ? 1 : 0);
    }
}

void normalBranch(PointsRun& run, const PointsEvent& event, std::vector<PointsRow>& rows)
{
    char code[kEvlCodeSize + 1] = {};
    int32_t doLenAk = 0;
    if (!evlPointsKey(event.key, 0, code, &doLenAk) || code[0] == 0)
        return;
    const int mode = event.mode == 0 ? ZM_TIME : event.mode;
    const bool finaLong = mode == ZM_LEGS_FINA;
    SwimTime base[3][kBaseTimeColumns];
    readRows(code, finaLong, base);
    bool doubled = false;
    // A single 25 m event without open base times for women and men is scored from the 50 m rows,
    // with times doubled: 15.00 s counts as 30.00 s. readRows replaces all three rows, so no 25 m
    // base time stays mixed in.
    if (event.length == 25 && event.legs <= 1 && base[0][0] == 0 && base[1][0] == 0) {
        char code50[kEvlCodeSize + 1] = {};
        int32_t ignored = 0;
        if (evlPointsKey(event.key, 1, code50, &ignored) && std::strcmp(code50, code) != 0) {
            readRows(code50, finaLong, base);
            doubled = true;
        }
    }
    const bool scaleAll = mode != ZM_START && mode != ZM_TURN5;
    for (PointsRow& row : rows) {
        const SwimTime t = scaledTime(row.time, doubled && scaleAll);
        if (mode >= ZM_SMK_SPRINT && mode <= ZM_SMK_DBRL) {
            const CDsvSmkBaseTimes* smk = pointsDsvSmkTable(true);
            row.points = smk ? smk->Points(mode, row.gender, event.stroke, event.length, t) : 0;
        } else if (mode == ZM_TIME || mode == ZM_LEGS_FINA || mode == ZM_SMK_3X) {
            const int column =
                event.doLenAk > 0 ? pointsMastersColumn(row.ageClass, event.legs) : 0;
            const int g = row.gender == 'W' ? 0 : row.gender == 'M' ? 1 : 2;
            SwimTime b = base[g][column];
            // An age class without a base time falls back to the open column of the same gender.
            if (column != 0 && b == 0)
                b = base[g][0];
            // Comparing with the last entry is enough for one note per event, since an event's
            // rows are handled in one pass.
            if (b == 0 && t > 0 && t != kSwimTimeNone &&
                (run.withoutBaseTime.empty() || run.withoutBaseTime.back() != event.key))
                run.withoutBaseTime.push_back(event.key);
            int32_t points = pointsFromTime(b, t, run.system);
            // Tripled before the cap, so the cap limits the final figure: 400 points become 1200,
            // and a cap of 1000 leaves 1000.
            if (mode == ZM_SMK_3X)
                points *= 3;
            row.points = capped(points, run.caps[mode]);
        } else {
            if (row.time == kSwimTimeNone)
                continue;
            if (mode == ZM_ENDURANCE) {
                row.points = 0;
                continue;
            }
            const int32_t cap = mode >= 0 && mode <= ZM_SMK_3X ? run.caps[mode] : 0;
            row.points = capped(pointsSpecialDiscipline(mode, row.gender, t), cap);
        }
    }
}

// The base time and exponent of one swimmer in the disabled-sport table.
void dbsBase(const DbsPointsTable& table, const std::string& code, int32_t personId, char stroke,
             SwimTime* base, int* exponent)
{
    *base = 0;
    *exponent = 300;
    const int sportClass = personSportClassLevel(personId, stroke);
    // The base of 0 makes pointsPowerFormula return 0, so a swimmer with a negative class level
    // scores nothing.
    if (sportClass < 0)
        return;
    pointsDbsLookup(&table, code.c_str(), sportClass, base, exponent);
    if (*base == 0 && sportClass > 0)
        pointsDbsLookup(&table, code.c_str(), 0, base, exponent);
}

void dbsBranch(const PointsRun& run, const PointsEvent& event, std::vector<PointsRow>& rows,
               PointsRelayMembers members, void* context)
{
    char text[kEvlCodeSize + 1] = {};
    int32_t ignored = 0;
    if (!evlPointsKey(event.key, 0, text, &ignored) || text[0] == 0)
        return;
    std::string code = text;
    // A relay is scored from the single distances of its legs: "WFS4x100" becomes "WFE100".
    if (event.legs > 1 && code.size() > 2 && code[2] == 'S') {
        const size_t x = code.find('x');
        code = code.substr(0, 2) + "E" + (x == std::string::npos ? "" : code.substr(x + 1));
    }
    if (code.size() < 3)
        return;
    for (PointsRow& row : rows) {
        if (event.legs < 2) {
            // The swimmer's own gender goes into the code, so a mixed event draws on the women's
            // and men's base times.
            code[0] = row.gender;
            SwimTime base = 0;
            int exponent = 300;
            dbsBase(run.dbs, code, row.personId, code[1], &base, &exponent);
            row.points = pointsPowerFormula(base, exponent, row.time);
            continue;
        }
        row.points = 0;
        if (members == nullptr)
            continue;
        static const char medleyLegs[] = "RBSF";
        int64_t sum = 0;
        int counted = 0;
        bool complete = true;
        for (const int32_t member : members(context, row.resultId)) {
            if (member <= 0)
                continue;
            ++counted;
            // Medley legs go back, breast, butterfly, freestyle in the order of the members.
            const char stroke = code[1] == 'L' && counted <= 4 ? medleyLegs[counted - 1] : code[1];
            int notFound = 0;
            const int32_t gender = personAttribute(member, PA_GENDER, &notFound);
            std::string memberCode = code;
            // The '?' stands where W or M would, so a member of unknown gender cannot borrow the
            // base time of either.
            memberCode[0] = notFound ? '?' : static_cast<char>(gender);
            memberCode[1] = stroke;
            SwimTime base = 0;
            int exponent = 300;
            dbsBase(run.dbs, memberCode, member, stroke, &base, &exponent);
            // One member without a base time voids the whole relay; a partial sum would be too
            // short for the relay's time and give wrong points.
            if (base <= 0) {
                complete = false;
                break;
            }
            sum += base;
        }
        // The sum is tested in 64 bits before it is narrowed. The members' own exponents are
        // dropped; a relay takes the cube.
        if (complete && sum > 0 && sum <= kSwimTimeNone)
            row.points = pointsPowerFormula(static_cast<SwimTime>(sum), 300, row.time);
    }
}

} // namespace

bool pointsEventOfKey(const char* key, PointsEvent* event)
{
    // Event numbers count from 1 and the list from 0; a number of 0 or less yields no row.
    const int32_t index = evlNumberOfKey(key);
    EvlLocked list;
    const EventRow* row = index > 0 ? list.at(index - 1) : nullptr;
    if (row == nullptr)
        return false;
    *event = PointsEvent{};
    std::memcpy(event->key, row->key, sizeof event->key);
    event->key[sizeof event->key - 1] = 0;
    event->mode = row->disciplineType == 0 ? int32_t{ZM_TIME} : int32_t{row->disciplineType};
    event->doLenAk = row->doLenAk;
    event->length = row->length;
    event->legs = row->legs;
    const char* code = list.text(row->codeText);
    event->stroke = code != nullptr && code[0] != 0 ? code[1] : 0;
    event->year = row->sessionYear;
    return true;
}

PointsRun pointsBeginRun()
{
    PointsRun run;
    run.system = pointsCurrentSystem();
    for (int mode = 0; mode <= ZM_SMK_3X; ++mode) {
        const int id = pointsCapSetting(mode);
        if (id != 0)
            meetGetValue(id, &run.caps[mode]);
    }
    {
        // The inner block ends the life of the list object before the table is loaded. One event
        // of the category switches the whole meet to the disabled-sport table.
        EvlLocked list;
        for (const EventRow& row : list) {
            if (row.modeWB == kParaCategory)
                run.dbsMeet = true;
        }
    }
    if (run.dbsMeet)
        run.dbs = pointsLoadDbsTable();
    return run;
}

void pointsEndRun(PointsRun* run)
{
    if (run != nullptr)
        pointsFreeDbsTable(&run->dbs);
    // Done for a null run as well, since this table belongs to the whole program and not to the
    // run.
    pointsDsvSmkTable(false);
}

void pointsForEventResults(PointsRun& run, const PointsEvent& event, std::vector<PointsRow>& rows,
                           PointsRelayMembers members, void* context)
{
    if (run.dbsMeet)
        dbsBranch(run, event, rows, members, context);
    else
        normalBranch(run, event, rows);
}
