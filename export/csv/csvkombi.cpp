// The combined rankings as CSV: one file per definition with results, a
// result line and a points line per ranked entry, the times and points of
// its component results in one column per event of the ranking.
#include "export/csv/csvexports.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/filedialog.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/cache/enginehooks.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/recordtexts.h"
#include "engine/kombidef.h"
#include "export/csv/csvfile.h"
#include "export/csv/csvline.h"
#include "export/resulttexts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The index of the event that a component row's key names; -1 for none.
int32_t eventOfKey(const EvlLocked& events, const char* where)
{
    // The key comes from a fixed-width array that may be filled to its end without a terminating
    // zero, so the array size bounds the scan too.
    size_t length = 0;
    while (length < sizeof(KombiReadRow::KorWhere) && where[length])
        ++length;
    std::string key(where, length);
    while (!key.empty() && static_cast<unsigned char>(key.back()) <= ' ')
        key.pop_back();
    while (!key.empty() && static_cast<unsigned char>(key.front()) <= ' ')
        key.erase(0, 1);
    // A blank key leaves here and so can never match an event whose own key is empty.
    if (key.empty())
        return -1;
    for (int32_t i = 0; i < events.count(); ++i)
        if (strCompareNoCase(events[i].key, key.c_str(), kCompareAll) == 0)
            return i;
    return -1;
}

} // namespace

// A component row belongs to the entry whose KorId equals its KorPosi. KorPosi is overwritten as
// components are written, so a second call on the same rows would find none. Returns 1 only when
// the file is in place; 0 also covers a cancelled dialog.
int expCombinedRankingCsv(int32_t number, KombiReadRow* rows, int32_t count, const char* name,
                          int byAgeGroup, int persons, int byTime, int kind)
{
    CCsvLine result('\t', kind);
    CCsvLine points('\t', kind);
    EvlLocked events;
    if (!events.ok() || events.count() == 0 || !rows || count < 1)
        return 0;
    char fileName[260];
    std::snprintf(fileName, sizeof fileName, "Kombiwertung-%02d-%s.csv", static_cast<int>(number),
                  name ? name : "");
    const std::string path = csvAskFile(fileName, FSK_CSV_EXPORT, CSV_FOLDER_EXPORT);
    if (path.empty())
        return 0;
    CsvFile file;
    if (!file.Open(path, 0))
        return 0;

    // Row 0 holds the number of ranked entries in points. With 10 rows and a value of 3, the
    // entries are rows 1 to 3 and the components rows 4 to 9. A value of 10 or more is cut to 9,
    // which leaves no components but keeps the index inside the block.
    const int32_t ranked = rows[0].points < count ? rows[0].points : count - 1; // G - 1
    const int32_t firstComponent = ranked + 1;                                  // G
    std::vector<int32_t> eventOfRow(static_cast<size_t>(count), -1);
    // The events' selected flags serve as column marks, so earlier marks must go first or they
    // would open columns without results.
    for (EventRow& e : events)
        e.selected = 0;
    int32_t componentRows = 0; // R
    for (int32_t r = firstComponent; r < count; ++r) {
        eventOfRow[static_cast<size_t>(r)] = eventOfKey(events, rows[r].KorWhere);
        if (eventOfRow[static_cast<size_t>(r)] >= 0) {
            events[eventOfRow[static_cast<size_t>(r)]].selected = 1;
            ++componentRows;
        }
    }
    // The column of each marked event.
    std::vector<int32_t> column(static_cast<size_t>(events.count()), -1);
    // Columns are numbered in list order: with indexes 1 and 3 of five events marked, column
    // becomes -1, 0, -1, 1, -1.
    int32_t marked = 0;
    for (int32_t i = 0; i < events.count(); ++i)
        if (events[i].selected)
            column[static_cast<size_t>(i)] = marked++;
    // Fields before the first event column: an empty one, the place, two person texts in a person
    // ranking, the club and the total. The header, result and points lines all have to agree on
    // this number.
    const int leading = persons ? 6 : 4; // P
    char text[256];

    result.Clear();
    result.AddSeparators(1);
    result.AddField(name ? name : "");
    result.AddSeparators(componentRows + 6);
    file.WriteLine(result.Text());
    result.Clear();
    points.Clear();
    result.AddSeparators(leading);
    points.AddSeparators(leading);
    for (int32_t i = 0; i < events.count(); ++i) {
        if (!events[i].selected)
            continue;
        result.AddField(events[i].key);
        evlEventText(i, 10, text, sizeof text);
        points.AddField(text);
    }
    file.WriteLine(result.Text());
    file.WriteLine(points.Text());

    int32_t previousGroup = 0;
    for (int32_t n = 1; n <= ranked; ++n) {
        const KombiReadRow& entry = rows[n];
        // The first entry is tested by its number because its group may be 0, the start value of
        // previousGroup. Entries have to arrive grouped, or a heading would be repeated.
        if (byAgeGroup && (n == 1 || entry.ageGroupOrResult != previousGroup)) {
            result.Clear();
            result.AddSeparators(2);
            qryAgeGroupName(entry.ageGroupOrResult, 0, text, sizeof text);
            result.AddField(text);
            file.WriteLine(result.Text());
        }
        previousGroup = entry.ageGroupOrResult;
        result.Clear();
        points.Clear();
        result.AddSeparators(1);
        if (entry.KorPlace > 0)
            expCsvLineAddFormat(result, "%d.", static_cast<int>(entry.KorPlace));
        else
            result.AddField("");
        if (persons) {
            if (entry.person > 0) {
                personText(entry.person, 1, text, sizeof text);
                result.AddField(text);
                personText(entry.person, 16, text, sizeof text);
                result.AddField(text);
            } else {
                // Two empty fields keep the club and the total in their columns.
                result.AddSeparators(2);
            }
        }
        clubText(entry.club, 21, text, sizeof text);
        result.AddField(text);
        if (byTime) // a missing total stays empty instead of a blank time mask
            result.AddField(entry.time > 0 ? expTimeText(entry.time, 1).c_str() : "");
        else
            result.AddInt(entry.points);
        points.AddSeparators(leading);
        int32_t resultColumns = 0, pointsColumns = 0;
        // Each round takes the unused component of this entry with the lowest event index. Columns
        // rise with that index, so fields can simply be appended: components for events 4 and 1
        // are written as 1, then 4.
        for (;;) {
            int32_t taken = -1;
            for (int32_t r = firstComponent; r < count; ++r) {
                const int32_t e = eventOfRow[static_cast<size_t>(r)];
                if (e < 0 || rows[r].KorPosi <= 0 || rows[r].KorPosi != entry.KorId)
                    continue;
                if (taken < 0 || e < eventOfRow[static_cast<size_t>(taken)])
                    taken = r;
            }
            if (taken < 0)
                break;
            KombiReadRow& component = rows[taken];
            // Marks the row as used. The search skips values of 0 or below, and this is what lets
            // the loop end.
            component.KorPosi = -1;
            const int32_t e = eventOfRow[static_cast<size_t>(taken)];
            const int32_t k = column[static_cast<size_t>(e)];
            // With one field written and the next component in column 2, one empty field is added
            // for column 1.
            for (; resultColumns < k; ++resultColumns)
                result.AddField("");
            for (; pointsColumns < k; ++pointsColumns)
                points.AddField("");
            if (component.time <= 0)
                result.AddField("");
            else
                result.AddField(expTimeText(component.time, evlIsSwimEvent(e) ? 1 : 0).c_str());
            if (component.points <= 0)
                points.AddField("");
            else
                points.AddInt(component.points);
            ++resultColumns;
            ++pointsColumns;
        }
        file.WriteLine(result.Text());
        file.WriteLine(points.Text());
    }
    return file.Close() ? 1 : 0;
}

int expCombinedRankingsCsv(int /*unused*/, int kind)
{
    if (kombiLoadDefinitions(0) == 0)
        return 0;
    // Both caches are sorted and the age groups loaded once, before any ranking looks up a text by
    // id.
    clubSort(CS_ID);
    personSort(1);
    qryLoadAgeGroups(1);
    for (int32_t d = 0; d < kombiDefinitionCount(); ++d) {
        const KombiDefinition* definition = kombiDefinitionAt(d);
        if (!definition)
            continue;
        MemHandle block = nullptr;
        const int32_t n = kombiReadResults(definition->number, 0, &block);
        // Without a block there is nothing to free. A block that came with no rows skips the
        // export but still reaches memFree.
        if (block == nullptr)
            continue;
        if (n > 0) {
            auto* rows = static_cast<KombiReadRow*>(memLock(block));
            // A file not written has been shown; the other rankings go on.
            (void)expCombinedRankingCsv(definition->number, rows, n, definition->name.c_str(),
                                        definition->perAgeGroup,
                                        definition->grouping == KOMBI_PERSON,
                                        definition->sortKind == KOMBI_SUM_TIMES, kind);
            memUnlock(block);
        }
        memFree(block);
    }
    // Pairs with the load before the loop, so an early return in between would have to do this as
    // well.
    qryLoadAgeGroups(0);
    return 1;
}
