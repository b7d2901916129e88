// Readers of the final combined-ranking tables for certificates and lists. See kombiresults.h.
#include "engine/kombiresults.h"

#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "data/cache/enginehooks.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "engine/kombidef.h"

#include <algorithm>
#include <cstdio>

int kombiCollectPlacedResults(bool sortByClub, int32_t fromPlace, int32_t toPlace,
                              std::vector<KombiCertificateRow>* rows)
{
    rows->clear();
    if (kombiDefinitionCount() == 0)
        return 0;
    appWaitCursor(1);
    for (int32_t d = 0; d < kombiDefinitionCount(); ++d) {
        const KombiDefinition& definition = *kombiDefinitionAt(d);
        if (definition.selected == 0)
            continue;
        MemHandle block = nullptr;
        const int32_t read = kombiReadResults(definition.number, 0, &block);
        if (block == nullptr)
            continue;
        const auto* r = static_cast<const KombiReadRow*>(memLock(block));
        for (int32_t i = 1; i < read; ++i) {
            const bool entry = r[i].KorPlace > 0;
            if (entry && ((fromPlace > 0 && r[i].KorPlace < fromPlace) ||
                          (toPlace > 0 && r[i].KorPlace > toPlace)))
                continue;
            if (!entry && r[i].ageGroupOrResult <= 0)
                continue; // neither an entry nor a detail row
            KombiCertificateRow c{};
            c.definition = d;
            c.eventPosition = entry ? 0 : std::max(evlNumberOfKey(r[i].KorWhere), 0);
            c.place = entry ? r[i].KorPlace : r[i].KorErPlace;
            c.ageGroup = entry ? r[i].ageGroupOrResult : 0;
            c.entry = r[i].KorPosi;
            c.club = r[i].club;
            c.person = r[i].person;
            c.certificateLayout = definition.certificateLayout;
            c.time = r[i].time;
            c.points = r[i].points;
            c.sequence = static_cast<int32_t>(rows->size());
            rows->push_back(c);
        }
        memUnlock(block);
        memFree(block);
    }
    if (sortByClub && !rows->empty()) {
        clubSort(CS_NAME);
        const auto position = [](int32_t club) {
            const int32_t i = clubIndexOf(club);
            return i < 0 ? INT32_MAX : i;
        };
        std::stable_sort(rows->begin(), rows->end(),
                         [&](const KombiCertificateRow& a, const KombiCertificateRow& b) {
                             return position(a.club) < position(b.club);
                         });
        clubSort(CS_ID);
    }
    appWaitCursor(0);
    return 1;
}

std::vector<KombiMemberRow> kombiMemberIds(int32_t definitionIndex, int32_t entry)
{
    std::vector<KombiMemberRow> members;
    char key[16];
    std::snprintf(key, sizeof key, "%03d000", static_cast<int>((definitionIndex + 1) % 1000));
    DbSlotGuard slot(TBL_K, DB_OPEN_ONLY, 0, key);
    if (slot < 0)
        return members;
    std::vector<std::pair<int32_t, int32_t>> ids; // person, club
    const int32_t records = dbRecordCount(slot);
    for (int32_t r = 1; r <= records; ++r) {
        if (dbGetNumber(slot, r, F_KOR_POSI) != entry || dbGetNumber(slot, r, F_KOR_PLACE) > 0)
            continue;
        const int32_t club = dbGetNumber(slot, r, F_KOR_CLUB);
        bool relay = false;
        for (int k = 0; k < 10; ++k) {
            const int32_t person = dbGetNumber(slot, r, F_KOR_P1 + k);
            if (person > 0) {
                ids.emplace_back(person, club);
                relay = true;
            }
        }
        if (!relay)
            ids.emplace_back(dbGetNumber(slot, r, F_KOR_PERSON), club);
    }
    slot.close();
    std::stable_sort(ids.begin(), ids.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [person, club] : ids)
        if (members.empty() || members.back().person != person)
            members.push_back({entry, static_cast<int32_t>(members.size()) + 1, club, person});
    return members;
}

std::vector<KombiDetailRow> kombiDetailRowsOf(const std::vector<KombiCertificateRow>& rows,
                                              int32_t entry)
{
    std::vector<KombiDetailRow> details;
    for (const KombiCertificateRow& c : rows)
        if (c.entry == entry && c.eventPosition > 0)
            details.push_back({entry, static_cast<int32_t>(details.size()) + 1, c.time, c.points,
                               c.club, c.person, c.eventPosition, 0, c.place});
    return details;
}
