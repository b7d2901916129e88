// What the record dialogs compute. See recedit.h.
#include "engine/records/recedit.h"

#include "base/files/files.h"
#include "base/text/text.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr int kRelayLegs = 4;

struct StrokeDistances {
    char stroke;
    std::vector<int32_t> single;
    std::vector<int32_t> relay; // leg distances
};

std::vector<StrokeDistances> templateDistances(int32_t course)
{
    std::vector<int32_t> medley = {200, 400};
    if (course == 25)
        medley.insert(medley.begin(), 100);
    return {
        {'F', {25, 50, 100, 200, 400, 800, 1500}, {50, 100, 200}},
        {'B', {25, 50, 100, 200}, {50, 100}},
        {'R', {25, 50, 100, 200}, {50, 100}},
        {'S', {25, 50, 100, 200}, {50, 100}},
        {'L', medley, {50, 100, 200}},
    };
}

// The age classes of a row of a type.
std::vector<int32_t> templateAges(int type, bool relay)
{
    std::vector<int32_t> ages;
    switch (type) {
    case 2:
        ages.push_back(0);
        for (int32_t a = 6; a <= 19; ++a)
            ages.push_back(a);
        break;
    case 3:
        for (int32_t a = 20; a <= 100; a += 5)
            ages.push_back(a);
        break;
    case 4:
        if (relay)
            ages = {0, 20, 34, 49};
        else
            for (int32_t a = 1; a <= 17; ++a)
                ages.push_back(a);
        break;
    default: ages.push_back(0); break;
    }
    return ages;
}

struct TemplateWriter {
    int slot;
    std::string shortName;
    int32_t n = 0;
    bool ok = true;

    void row(int32_t age, int32_t course, int32_t legs, int32_t length, char sex, char stroke)
    {
        if (!ok)
            return;
        ++n;
        if (dbGoOrAppend(slot, n) != n) {
            ok = false;
            return;
        }
        const char sexText[2] = {sex, 0};
        const char strokeText[2] = {stroke, 0};
        DbRowWriter w(slot, n);
        w.number(REC_AGE, age).number(REC_LANE, course).number(REC_RELAY, legs);
        w.number(REC_LENGTH, length).text(REC_TYPE, shortName.c_str());
        ok = w.text(REC_GENDER, sexText).text(REC_STROKE, strokeText).ok();
    }
};

std::string baseFilter(const RecordFilter& f)
{
    char text[128];
    std::snprintf(text, sizeof text, "RecLane=%ld .AND. RecSex='%c' .AND. RecLage='%c'",
                  static_cast<long>(f.course), f.sex, f.stroke);
    return text;
}

std::string kindFilter(const RecordFilter& f)
{
    return baseFilter(f) + (f.relay ? " .AND. RecRelay > 1" : " .AND. RecRelay < 2");
}

// Rejects what cannot come from the dialog's radios, so that no filter text
// is made of anything else.
bool filterValid(const RecordFilter& f)
{
    return std::strchr("WMX", f.sex) != nullptr && f.sex != 0 &&
           std::strchr("FBRSL", f.stroke) != nullptr && f.stroke != 0 &&
           (f.course == 25 || f.course == 50) && f.legs >= 0 && f.length >= 0;
}

} // namespace

int recTableTemplate(int slot, const char* shortName, int type)
{
    if (dbSlotInUse(slot) == nullptr || dbRecordCount(slot) > 1)
        return 0;
    TemplateWriter w{slot, shortName ? shortName : ""};
    // A table of one record is taken as empty: the record is overwritten.
    for (int32_t course : {25, 50}) {
        for (char sex : {'W', 'M', 'X'}) {
            for (const StrokeDistances& s : templateDistances(course)) {
                for (int32_t length : s.single)
                    for (int32_t age : templateAges(type, false))
                        w.row(age, course, 0, length, sex, s.stroke);
                for (int32_t length : s.relay)
                    for (int32_t age : templateAges(type, true))
                        w.row(age, course, kRelayLegs, length, sex, s.stroke);
            }
            if (type == 4) {
                std::vector<int32_t> medley = {150};
                if (course == 25)
                    medley.insert(medley.begin(), 75);
                for (int32_t length : medley)
                    for (int32_t age = 1; age <= 4; ++age)
                        w.row(age, course, 0, length, sex, 'L');
            }
        }
    }
    return slot;
}

std::vector<RecordDistance> recDistances(int slot, const RecordFilter& filter)
{
    std::vector<RecordDistance> list;
    if (dbSlotInUse(slot) == nullptr || !filterValid(filter))
        return list;
    for (int32_t n = dbSetQuery(slot, kindFilter(filter).c_str(), "RecLength"); n > 0;
         n = dbQueryNext(slot)) {
        const int32_t legs = dbGetNumber(slot, n, REC_RELAY);
        const int32_t length = dbGetNumber(slot, n, REC_LENGTH);
        const int32_t data = legs * 100000 + length;
        bool seen = false;
        for (const RecordDistance& d : list)
            seen = seen || d.data == data;
        if (seen)
            continue;
        char text[48];
        if (legs < 2)
            std::snprintf(text, sizeof text, "%ld m", static_cast<long>(length));
        else
            std::snprintf(text, sizeof text, "%ld * %ld m", static_cast<long>(legs),
                          static_cast<long>(length));
        list.push_back({data, text});
    }
    dbDropQuery(slot);
    return list;
}

std::string recShownQuery(const RecordFilter& filter, std::string* sort)
{
    if (!filterValid(filter))
        return {};
    if (filter.length == 0) {
        *sort = "RecLength";
        return kindFilter(filter);
    }
    char tail[80];
    std::snprintf(tail, sizeof tail, " .AND. RecRelay=%ld .AND. RecLength=%ld",
                  static_cast<long>(filter.legs), static_cast<long>(filter.length));
    *sort = "RecAge";
    return baseFilter(filter) + tail;
}

std::vector<int32_t> recShownRecords(int slot, const RecordFilter& filter)
{
    std::vector<int32_t> records;
    std::string sort;
    const std::string query = recShownQuery(filter, &sort);
    if (dbSlotInUse(slot) == nullptr || query.empty())
        return records;
    for (int32_t n = dbSetQuery(slot, query.c_str(), sort.c_str()); n > 0; n = dbQueryNext(slot))
        records.push_back(n);
    dbDropQuery(slot);
    return records;
}

std::string recDistanceText(int32_t legs, int32_t length, char stroke)
{
    char text[48];
    if (legs < 2)
        std::snprintf(text, sizeof text, "%ld m %c", static_cast<long>(length), stroke);
    else
        std::snprintf(text, sizeof text, "%ld*%ld m %c", static_cast<long>(legs),
                      static_cast<long>(length), stroke);
    return text;
}

std::string recAgeText(int type, int32_t age)
{
    if (type == 4) {
        static const char* const classes[] = {"AB", "AU", "AL"};
        if (age >= 15 && age <= 17)
            return classes[age - 15];
        if (age == 0)
            return "offen";
    }
    return std::to_string(age);
}

int recTableCode(int type)
{
    return type == 1 ? TBL_REC : TBL_REC_SHORT;
}

int recMoveTypeTable(int type, const char* oldName, const char* newName)
{
    const int code = recTableCode(type);
    char oldPath[300];
    if (oldName == nullptr || oldName[0] == 0 ||
        !dbTableFileName(code, 1, oldName, oldPath, sizeof oldPath))
        return 1; // no file of the old name: nothing to move
    std::string oldFile = std::string(oldPath) + ".DBF";
    if (!fileExists(oldFile.c_str()))
        return 1;
    std::string upper = newName ? newName : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char newPath[300];
    if (upper.empty() || !dbTableFileName(code, 1, upper.c_str(), newPath, sizeof newPath))
        return 0;
    const std::string newFile = std::string(newPath) + ".DBF";
    if (fileExists(newFile.c_str()))
        return 0;
    return fileMove(oldFile.c_str(), newFile.c_str(), nullptr);
}
