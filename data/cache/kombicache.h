// The combined rankings of a meet: their definitions (table wkwkom) as a record cache behind the
// getter cacheKombiDefinitions (data/cache/cache.h), and KombiResultList, the ranking and detail
// rows of the result tables of one or every definition (k<number><stage>), linked to the athlete
// cache. The web upload creates the definitions for its combined-ranking tables and deletes them
// when it is done; the result list is a local object of its user.
#pragma once

#include "base/mem/handles.h"
#include "data/cache/cachebase.h"

#include <cstdint>
#include <vector>

struct AthleteItem;

struct KombiDefinitionItem {
    int32_t number; // wkwkom record number (1-based); names the result tables
    int32_t KomTyp, KomMin, KomMax, KomAnzahl, KomAk, KomWhere, KomMaxUrk, KomUrkDef, KomEnm;
    int32_t KomMed1, KomMed2, KomMed3, KomMed4;
    int32_t mode;     // 1 individual kind, 2 team kind, 0 other KomTyp
    int32_t sortKind; // 10, 11, 12; 0 other KomTyp
    CacheText KomName;
    uint32_t formula;    // KomDef: offset into the pool (OffsetToText)
    uint32_t exclusions; // KomAus: offset
    uint32_t filter;     // KomFilter ending in ";" or ",": offset
    char shortName[8];   // "k-%02ld" of the number

    static CacheText KombiDefinitionItem::*const kTexts[1];
};

class CDataKombiDefinition : public CDataItems<KombiDefinitionItem> {
  public:
    ~CDataKombiDefinition() override;
    // Reads wkwkom: the number of definitions, 0 when it cannot be opened.
    int32_t Load();
    KombiDefinitionItem* ItemAt(int32_t index)
    {
        return index >= 0 ? items_.At(static_cast<uint32_t>(index)) : nullptr;
    }
    // The definition with that number; null when none.
    KombiDefinitionItem* FindNumber(int32_t number);
    // A RowList with values: "keine Kombiwertung" (0), then each definition's name with its
    // number. Built on the first call and kept by the object (not to be freed by the caller);
    // null when memory is short.
    MemHandle ChoiceList();

  private:
    MemHandle choiceList_ = nullptr;
};

struct KombiResultItem {
    AthleteItem* athlete; // by KorVwPer; null when not found
    int32_t definition;   // the definition the row was read for
    int32_t KorId, KorVwVer, KorVwPer;
    int32_t points[10]; // detail rows: the positive KorP1 .. KorP10, packed from the first
    int32_t KorZeit;    // detail rows
    int32_t KorPunkt;
    int32_t KorIdxGroup;  // ranking rows: scoring group
    int16_t placeOrEvent; // ranking rows KorPlace; detail rows 0 (the event index while sorting)
    int16_t KorErPlace;   // detail rows: place in the event
    int16_t ageOrResult;  // ranking rows KorVwAk; detail rows KorIdxRes
    int16_t KorEnm;
    int16_t KorPosi;   // detail rows: KorId of their ranking row
    uint8_t KorMed[4]; // ranking rows: medal flags
    char KorWhere[8];  // detail rows: event key
};

class KombiResultList {
  public:
    // Appends the rows of the result table of the definition number (every definition when the
    // number is below 1) and stage: the row count; 0 as soon as one table cannot be opened (the
    // rows read before stay). Ranking rows come first, then the detail rows ordered by the
    // ranking row they belong to, their event and KorId.
    int32_t Load(int32_t definition, int32_t stage);
    KombiResultItem* RowAt(int32_t index)
    {
        return index >= 0 ? rows_.At(static_cast<uint32_t>(index)) : nullptr;
    }
    // The n-th (0-based) detail row of the ranking row at index: null when there is none or the
    // index is invalid.
    KombiResultItem* ResultOfGroup(int32_t index, int32_t n);
    bool Reserve(int32_t count) { return count >= 0 && rows_.Resize(static_cast<uint32_t>(count)); }
    int32_t Count() const { return static_cast<int32_t>(rows_.Count()); }
    // The header record of the table read last.
    int32_t HeaderClub() const { return headerClub_; }
    int32_t HeaderPerson() const { return headerPerson_; }
    int32_t HeaderAgeGroup() const { return headerAgeGroup_; }
    // The number of ranking rows ahead of the detail rows (KorPunkt of the header).
    int32_t RankingCount() const { return rankingCount_; }

  private:
    // The rows of one result table: [first, detailFirst) ranking rows, [detailFirst, end)
    // detail rows.
    struct TableRange {
        int32_t first, detailFirst, end;
    };
    bool ReadTable(const KombiDefinitionItem& definition, int32_t stage);

    ItemArray<KombiResultItem> rows_;
    std::vector<TableRange> tables_;
    int32_t headerClub_ = 0;
    int32_t headerPerson_ = 0;
    int32_t headerAgeGroup_ = 0;
    int32_t rankingCount_ = 0;
};
