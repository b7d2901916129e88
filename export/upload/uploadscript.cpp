// The meet upload script (see uploadscript.h).
#include "export/upload/uploadscript.h"

#include "base/appstate.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "data/cache/certificatecache.h"
#include "data/cache/entrycache.h"
#include "data/cache/kombicache.h"
#include "data/cache/resultlist.h"
#include "data/cache/splittimelist.h"
#include "data/events/agegroupcache.h"
#include "data/events/eventcache.h"
#include "data/events/sessionlist.h"
#include "data/people/athletecache.h"
#include "data/people/classificationcache.h"
#include "data/queries/qrymeet.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Builds one text: a key line followed by an SQL script that replaces a meet's rows in the results
// database. uploadBuildScript writes the event_definition row and, for a full upload, runs one
// section per table. A section deletes the rows under the meet's key, turns cached items into
// Rows, lets a Batch append them as INSERT statements, and ends with an UPDATE that copies defIDX
// from event_definition. All sections append to the same string, so their order is the order in
// which the statements stand. The shared caches are let go after the last section that reads them.
constexpr size_t kNumberWidth = 7;
// Both widths count bytes and are used twice, for the key and for defSN and defName, so that the
// key's parts agree with the stored columns.
constexpr size_t kTeamWidth = 58;

// The values of one row, comma-separated.
class Row {
  public:
    // Width 0 means uncut. O'Neill becomes 'O''Neill', with the outer quotes added here and the
    // inner one doubled by uploadSqlText.
    Row& text(const std::string& value, size_t width = 0)
    {
        next();
        out_ += "'" + uploadSqlText(value, width) + "'";
        return *this;
    }
    // Catches a null pointer, which std::string must not be built from, and writes it as an empty
    // literal.
    Row& text(const char* value) { return text(std::string(value != nullptr ? value : "")); }
    Row& number(int64_t value)
    {
        next();
        out_ += std::to_string(value);
        return *this;
    }
    // One character; an empty or control character is an empty literal.
    Row& character(char value)
    {
        // Without this test uploadSqlText would turn a zero byte into a blank, and the column
        // would hold one space instead of nothing.
        return text(static_cast<unsigned char>(value) < 0x20 ? std::string()
                                                             : std::string(1, value));
    }
    const std::string& str() const { return out_; }

  private:
    void next()
    {
        // An empty text still adds its two quotes, so out_ is empty only before the first value
        // and no comma gets lost.
        if (!out_.empty())
            out_ += ',';
    }
    std::string out_;
};

// Rows batched into multi-row INSERT statements of size rows.
class Batch {
  public:
    // Keeps both pointers without copying, so the script and the head must outlive the batch; the
    // heads passed in this file are string literals.
    Batch(std::string* script, const char* head, int32_t size)
        : script_(script), head_(head), size_(size)
    {
    }
    void add(const Row& row)
    {
        // With size 50, rows 0, 50 and 100 open a statement and the rows between follow after a
        // comma. The last statement stays open; closing() writes its semicolon.
        if (count_ % size_ == 0) {
            if (count_ > 0)
                *script_ += ";\n";
            *script_ += head_;
        } else {
            *script_ += ",";
        }
        *script_ += "(" + row.str() + ")";
        ++count_;
    }
    // Sections without an id of their own number their rows with count() + 1, read before the row
    // is added, so ids start at 1.
    int32_t count() const { return count_; }
    // Rows of another kind that continue the running count but start
    // statements of their own at every multiple of the batch size, the
    // first one included.
    void addContinued(const Row& row, int32_t own)
    {
        *script_ += own % size_ == 0 ? std::string(";\n") + head_ : std::string(",");
        *script_ += "(" + row.str() + ")";
        // The row counts here too, so count() + 1 goes on without a gap across both kinds of rows.
        ++count_;
    }

  private:
    std::string* script_;
    const char* head_;
    int32_t size_;
    int32_t count_ = 0;
};

std::string baseText(int id)
{
    // Starts empty, so a setting for which the call writes nothing gives an empty text.
    char text[96] = "";
    meetGetBase(-1, id, text, sizeof text, nullptr, nullptr, nullptr);
    return text;
}

// Clears what an earlier upload stored under the key, so that a repeated upload replaces rows
// instead of doubling them. It has to stand before the section's INSERTs. Table and column go in
// as they are, only the key is escaped.
std::string deleteLine(const char* table, const char* column, const std::string& key)
{
    return std::string("DELETE FROM ") + table + " WHERE (" + column + "='" + uploadSqlText(key) +
           "');\n";
}

// The leading semicolon ends the INSERT that the Batch left open. The prefix must be the one of
// the table's columns: "event_age" with "age" joins on ageKey and sets ageDEF.
std::string closing(const char* table, const char* prefix)
{
    return std::string(";\nUPDATE ") + table + " INNER JOIN event_definition ON " + prefix +
           "Key=defKey SET " + prefix + "DEF=defIDX;\n";
}

int32_t hundredths(int32_t time)
{
    // Integer division drops the last two digits without rounding: 653499 becomes 6534.
    return time / 100;
}

std::string kombiShortName(int32_t number)
{
    char text[16];
    // Pads to two digits at least: 3 gives "k-03", 12 gives "k-12" and 123 gives "k-123".
    std::snprintf(text, sizeof text, "k-%02ld", static_cast<long>(number));
    return text;
}

bool kombiResultsExist(const KombiDefinitionItem& d)
{
    char name[16];
    // The table name is the number in three digits followed by "000": definition 7 looks for
    // "007000".
    std::snprintf(name, sizeof name, "%03ld%03d", static_cast<long>(d.number), 0);
    return dbTableExists(TBL_K, name) != 0;
}

// Values are matched to columns by position alone. Both row kinds in uploadSqlEvents must supply
// these 18 columns in this order, so a new column means a change in three places.
const char* const kEventHead =
    "INSERT INTO event_event (evtKey,evtID,evtEK,evtSession,evtNr,evtName,evtRepeat,evtLength,"
    "evtKind,evtGender,evtHeat,evtDate,evtNumZW,evtNumST,evtLaneDouble,evtModeWB,evtModeZM,"
    "evtUrk)VALUES";
// Shared by the single and the combined results; the last three columns are filled by addGroup.
const char* const kResultHead =
    "INSERT INTO event_result (resKey,resID,resResult,resEvent,resHeat,resLane,resTeam,"
    "resAthlete,resAK,resWertung,resTime,resBemDQ,resType,resENM,resPlace,resPlaceMax,"
    "resPlaceOpen,resAge,resPoint1000,resPointTeam,resPointRudolph,resUrkunde,resMed1,resMed2,"
    "resMed3,resTxtBemerkung,resTxtType,resGrpID,resGrpShort,resGrpName)VALUES";
// Used by two batches in uploadSqlSplits, whose rows can end up in the same statement, so both
// must keep to this column list.
const char* const kSplitHead =
    "INSERT INTO event_splits (splKey,splID,splEventID,splEventNr,splHeat,splLane,splPosition,"
    "splResult,splTeam,splAthlete,splTime,splTimeDiff,splTime50,splTime2,splRecord)VALUES";

void uploadSqlSessions(std::string* s, const std::string& key)
{
    *s += deleteLine("event_session", "sesKey", key);
    // If there is no list, the loop does not run, but the DELETE above is already written, so the
    // key's old sessions still go.
    SessionList* sessions = cacheSessions(true);
    for (int32_t i = 0; sessions != nullptr && i < sessions->Count(); ++i) {
        const SessionItem* item = sessions->ItemAt(i);
        if (item == nullptr)
            continue;
        // Each session gets an INSERT that ends with its own semicolon. That is why the UPDATE
        // below is written out here: closing() would start with another one.
        Row row;
        row.text(key)
            .number(item->AbsNr)
            .text(item->AbsDatum)
            .text(item->AbsEinlass)
            .text(item->AbsEinschw)
            .text(item->AbsKaRi)
            .text(item->AbsBeginn)
            .text(item->AbsEnde)
            .text(item->AbsProEnde)
            .text(item->AbsZusatz)
            .text(item->AbsAnhang);
        *s += "INSERT INTO event_session (sesKey,sesID,sesDate,sesEinlass,sesEinschwimmen,"
              "sesKari,sesBeginn,sesEnde,sesProtokoll,sesComment,sesAppendix)VALUES(" +
              row.str() + ");\n";
    }
    *s += "UPDATE event_session INNER JOIN event_definition ON sesKey=defKey SET "
          "sesDEF=defIDX;\n";
}

const char* roundName(int roundType)
{
    static const char* const names[] = {"Vorlauf",  "Zwischenlauf",  "Endlauf",
                                        "Zeitlauf", "Nachschwimmen", "Ausschwimmen"};
    // Types 2 to 7 map to entries 0 to 5, so 2 is "Vorlauf" and 7 is "Ausschwimmen". The range
    // test keeps other values from reading outside the array and gives them an empty text.
    return roundType >= 2 && roundType <= 7 ? names[roundType - 2] : "";
}

void uploadSqlEvents(std::string* s, const std::string& key)
{
    *s += deleteLine("event_event", "evtKey", key);
    Batch batch(s, kEventHead, 50);
    CDataEvent* events = cacheEvents(true);
    for (int32_t i = 0; events != nullptr && i < events->Count(); ++i) {
        const EventItem* e = events->ItemAt(i);
        if (e == nullptr)
            continue;
        char name[200] = "";
        e->Format(10, name, sizeof name);
        // Mode 0 is treated as 1, both for the choice of the kind below and in the stored column.
        const int mode = e->WkModeZM == 0 ? 1 : e->WkModeZM;
        const size_t wsv = std::strlen(e->WkzWSV);
        // Takes the third character from the end: "ABCDE" gives C. The length test has to come
        // first, since wsv is unsigned and 2 - 3 would wrap to a huge index. Other modes and
        // shorter texts give X.
        const char kind =
            (mode == 1 || mode == 15 || mode == 17) && wsv >= 3 ? e->WkzWSV[wsv - 3] : 'X';
        // WkAnzahl is stored twice, first as it is and later only from 2 upward: 4 gives 4 and 4,
        // 1 gives 1 and 0. WkDouble is stored as 1 only for the value 2, and a WkModeWB of 0 goes
        // in as 1.
        Row row;
        row.text(key)
            .number(e->recordNumber)
            .character('e')
            .number(e->WkAbs)
            .text(e->WkNr)
            .text(name)
            .number(e->WkAnzahl)
            .number(e->WkLaenge)
            .character(kind)
            .character(e->genderLetter)
            .text(roundName(e->WkLaufTyp))
            .text(e->sessionDate.c_str())
            .number(e->WkzNumZW)
            .number(e->WkAnzahl >= 2 ? e->WkAnzahl : 0)
            .number(e->WkDouble == 2 ? 1 : 0)
            .number(e->WkModeWB == 0 ? 1 : e->WkModeWB)
            .number(mode)
            .number(e->WkUrkDef);
        batch.add(row);
    }
    CDataKombiDefinition* definitions = cacheKombiDefinitions(true);
    // Counts only the combined events that are written. If skipped definitions counted too, the
    // first row might not get index 0, at which addContinued ends the events' last statement and
    // opens a new one.
    int32_t j = 0;
    for (int32_t i = 0; definitions != nullptr && i < definitions->Count(); ++i) {
        const KombiDefinitionItem* d = definitions->ItemAt(i);
        if (d == nullptr || !kombiResultsExist(*d))
            continue;
        // Combined events share the table with normal ones, under their number plus 1000:
        // definition 3 is event 1003. uploadSqlResults and uploadSqlSplits add the same 1000 to
        // refer to these rows, so the three must change together.
        Row row;
        row.text(key)
            .number(d->number + 1000)
            .character('k')
            .number(0)
            .text(kombiShortName(d->number))
            .text(d->KomName.c_str())
            .number(0)
            .number(0)
            .character('K')
            .character('k')
            .text("")
            .text("")
            .number(0)
            .number(0)
            .number(0)
            .number(0)
            .number(0)
            .number(d->KomUrkDef);
        batch.addContinued(row, j++);
    }
    *s += closing("event_event", "evt");
}

void uploadSqlAgeGroups(std::string* s, const std::string& key)
{
    *s += deleteLine("event_age", "ageKey", key);
    Batch batch(s,
                "INSERT INTO event_age (ageKey,ageID,ageStart,ageEnd,ageName,ageTitleM,"
                "ageTitleW)VALUES",
                100);
    CDataAgeGroup* groups = cacheAgeGroups(true);
    for (int32_t i = 0; groups != nullptr && i < groups->Count(); ++i) {
        // The position only sets the order of the rows; the stored id is AkId, so references by
        // age group do not depend on it.
        const AgeGroupItem* g = groups->ItemByOrder(i, 0);
        if (g == nullptr)
            continue;
        Row row;
        row.text(key)
            .number(g->AkId)
            .number(g->AkJhgStart)
            .number(g->AkJhgEnde)
            .text(g->AkText.c_str())
            .text(g->AkTitelM.c_str())
            .text(g->AkTitelW.c_str());
        batch.add(row);
    }
    *s += closing("event_age", "age");
}

void uploadSqlClassifications(std::string* s, const std::string& key)
{
    *s += deleteLine("event_classification", "clsKey", key);
    Batch batch(s,
                "INSERT INTO event_classification (clsKey,clsID,clsAK,clsName,clsNoPlace,"
                "clsNoUrk)VALUES",
                100);
    CDataClassification* scorings = cacheClassifications(true);
    for (int32_t i = 0; scorings != nullptr && i < scorings->Count(); ++i) {
        const ClassificationItem* c = scorings->ItemByOrder(i, 0);
        if (c == nullptr)
            continue;
        // The name comes from the linked age group. A scoring without one is called "Offene
        // Wertung", while WerAK is stored as it is in both cases.
        Row row;
        row.text(key)
            .number(c->scoringNumber)
            .number(c->WerAK)
            .text(c->ageGroup != nullptr ? c->ageGroup->AkText.c_str() : "Offene Wertung")
            .number(c->WerNoPlace)
            .number(c->WerNoUrk);
        batch.add(row);
    }
    *s += closing("event_classification", "cls");
}

void uploadSqlCertificates(std::string* s, const std::string& key)
{
    *s += deleteLine("event_urkunde", "urkKey", key);
    Batch batch(s,
                "INSERT INTO event_urkunde (urkKey,urkID,urkX,urkY,urkDX,urkDY,urkOrientation,"
                "urkSize,urkBold,urkItalic,urkUnderline,urkText,urkFont,urkDefName,urkDefLeft,"
                "urkDefTop,urkDefWidth,urkDefHeight)VALUES",
                100);
    CDataUrkunde* certificates = cacheCertificates(true);
    // There is no count to go by: the fields are asked for by rising n until the first null, which
    // ends the loop here instead of being skipped as in the other sections.
    for (int32_t n = 0; certificates != nullptr; ++n) {
        const CertificateFieldItem* f = certificates->FieldOfLayout(-1, n);
        if (f == nullptr)
            break;
        // Can be null; the field is then still written, with an empty layout name and zeros for
        // the layout's frame.
        const CertificateLayoutItem* layout = f->layout;
        // Weight 700 is stored as 1, 400 as 0 and 300 as 2, so urkBold tells three cases apart.
        // The font height is divided by 10: 120 becomes 12. UrkFMT 2 gives "C", 3 gives "R" and
        // everything else "L".
        const int32_t weight = f->font.weight;
        Row row;
        row.text(key)
            .number(f->UrkVwUrk)
            .number(f->UrkX)
            .number(f->UrkY)
            .number(f->UrkDX)
            .number(f->UrkDY)
            .text(f->UrkFMT == 2   ? "C"
                  : f->UrkFMT == 3 ? "R"
                                   : "L")
            .number(f->font.height / 10)
            .number(weight > 400    ? 1
                    : weight == 400 ? 0
                                    : 2)
            .number(f->font.italic != 0 ? 1 : 0)
            .number(f->font.underline != 0 ? 1 : 0)
            .text(f->UrkText.c_str())
            .text(f->faceName.c_str())
            .text(layout != nullptr ? layout->UrkName.c_str() : "")
            .number(layout != nullptr ? layout->UrkLinks : 0)
            .number(layout != nullptr ? layout->UrkOben : 0)
            .number(layout != nullptr ? layout->UrkBreite : 0)
            .number(layout != nullptr ? layout->UrkHoehe : 0);
        batch.add(row);
    }
    *s += closing("event_urkunde", "urk");
    // Let go here, after the last field was read, as uploadBuildScript does not do it for this
    // cache.
    cacheCertificates(false);
}

void uploadSqlTeams(std::string* s, const std::string& key)
{
    *s += deleteLine("event_team", "teamKey", key);
    Batch batch(s,
                "INSERT INTO event_team (teamKey,teamID,teamName,teamLSV,teamDSV,"
                "teamLsvName)VALUES",
                100);
    CDataTeam* teams = cacheTeams(true);
    for (int32_t i = 0; teams != nullptr && i < teams->Count(); ++i) {
        const TeamItem* t = teams->ItemByOrder(i, 0);
        if (t == nullptr)
            continue;
        // VerLSV is stored one lower, so 1 becomes 0, and teamLsvName goes in empty.
        Row row;
        row.text(key)
            .number(t->VerID)
            .text(t->VerName.c_str())
            .number(t->VerLSV - 1)
            .number(t->VerKennzahl)
            .text("");
        batch.add(row);
    }
    *s += closing("event_team", "team");
}

void uploadSqlAthletes(std::string* s, const std::string& key)
{
    *s += deleteLine("event_athlete", "athKey", key);
    Batch batch(s,
                "INSERT INTO event_athlete (athKey,athID,athTeam,athDSV,athDBS,athIPC,"
                "athLastname,athFirstname,athName,athYear,athGender,athNation,athSkS,athSkSB,"
                "athSkSM,athSkEx)VALUES",
                100);
    CDataAthlete* athletes = cacheAthletes(true);
    for (int32_t i = 0; athletes != nullptr && i < athletes->Count(); ++i) {
        const AthleteItem* a = athletes->ItemByOrder(i, 0);
        if (a == nullptr)
            continue;
        // The formatted name goes into athName in addition to the separate last and first name.
        char name[200] = "";
        a->Format(11, name, sizeof name);
        Row row;
        row.text(key)
            .number(a->PerId)
            .number(a->PerVwVer)
            .number(a->PerNr)
            .number(a->PerIdDBS)
            .number(a->PerIdIPC)
            .text(a->PerName.c_str())
            .text(a->PerVorname.c_str())
            .text(name)
            .number(a->PerJhg)
            .text(a->PerGes.c_str())
            .text(a->PerNation.c_str())
            .text(a->PerSkS.c_str())
            .text(a->PerSkSB.c_str())
            .text(a->PerSkSM.c_str())
            .text(a->PerSkExcept.c_str());
        batch.add(row);
    }
    *s += closing("event_athlete", "ath");
    // These statements run after the rows are in, so the value 16 is replaced by AB in the
    // database and not in the row above. athSkEx is left as it is.
    for (const char* column : {"athSkS", "athSkSB", "athSkSM"})
        *s += std::string("UPDATE event_athlete SET ") + column + "='AB' WHERE " + column +
              "='16';\n";
}

void uploadSqlEntries(std::string* s, const std::string& key)
{
    *s += deleteLine("event_entry", "entKey", key);
    Batch batch(s,
                "INSERT INTO event_entry (entKey,entID,entEvent,entHeat,entLane,entPosition,"
                "entTime,entPoint,entTeam,entAthlete,entInfo,entInfoText)VALUES",
                50);
    // A list of its own, loaded for this section only, unlike the shared caches of the sections
    // before.
    CDataEntry entries;
    entries.Load(nullptr);
    for (int32_t n = 0; n < entries.Count(); ++n) {
        const EntryItem* e = entries.At(n);
        if (e == nullptr)
            continue;
        // A time of 3000 or less is stored as 0, a larger one without its last two digits: 3001
        // gives 30, 654300 gives 6543. An entry without an event or athlete is kept, with 0 as the
        // reference.
        Row row;
        row.text(key)
            .number(batch.count() + 1)
            .number(e->event != nullptr ? e->event->recordNumber : 0)
            .number(e->heat)
            .number(e->lane)
            .number(e->place)
            .number(e->entryTime > 3000 ? hundredths(e->entryTime) : 0)
            .number(e->points)
            .number(e->athlete != nullptr ? e->athlete->PerVwVer : 0)
            .number(e->athlete != nullptr ? e->athlete->PerId : 0)
            .number(e->info)
            .text(CDataEntry::StatusText(e, true));
        batch.add(row);
    }
    // The rows are already text in the script, so the entries are no longer needed.
    entries.Clear();
    *s += closing("event_entry", "ent");
}

// The scoring group's id, short and long name; 0 and empty texts when none.
void addGroup(Row* row, CDataGroups* groups, int32_t id)
{
    // An id of 0 or less is not looked up, and an unknown one ends the same way. Three values are
    // added in each case, which keeps the column count right; the call has to be the last one for
    // its row.
    const GroupItem* g = id > 0 && groups != nullptr ? groups->FindById(id) : nullptr;
    row->number(g != nullptr ? g->WGrpID : 0)
        .text(g != nullptr ? g->WGrpShort.c_str() : "")
        .text(g != nullptr ? g->WGrpName.c_str() : "");
}

void uploadSqlResults(std::string* s, const std::string& key)
{
    *s += deleteLine("event_result", "resKey", key);
    Batch batch(s, kResultHead, 50);
    // Read by addGroup for both kinds of results, so it is kept until both loops are through.
    CDataGroups* groups = cacheGroups(true);
    {
        // The block ends the life of this list before the combined rankings are loaded one by one.
        ResultList results;
        results.Load(nullptr);
        for (int32_t n = 0; n < results.Count(); ++n) {
            const ResultRow* r = results.RowAt(n);
            if (r == nullptr)
                continue;
            // The two texts are derived from numbers that are stored as well: the remark's wording
            // from ProBemDq, which takes a query for each row with a remark, and the status from
            // ProType.
            Row row;
            row.text(key)
                .number(batch.count() + 1)
                .number(r->ProIdxRes)
                .number(r->event != nullptr ? r->event->recordNumber : 0)
                .number(r->ProHeat)
                .number(r->ProLane)
                .number(r->ProIdxVer)
                .number(r->ProIdxPer)
                .number(r->ProIdxAk)
                .number(r->ProWer)
                .number(hundredths(r->ProTime))
                .number(r->ProBemDq)
                .number(r->ProType)
                .number(r->ProENM)
                .number(r->ProPlace)
                .number(r->ProMaxPlace)
                .number(r->ProPlaceOpn)
                .number(r->ProAge)
                .number(r->ProPoint)
                .number(r->ProMsPoint)
                .number(r->ProRudoPkt)
                .number(r->ProUrk)
                .number(r->ProMed1)
                .number(r->ProMed2)
                .number(r->ProMed3)
                .text(uploadAnnouncementTime(r->ProBemDq))
                .text(uploadStatusText(r->ProType));
            addGroup(&row, groups, r->ProGroup);
            batch.add(row);
        }
    }
    CDataKombiDefinition* definitions = cacheKombiDefinitions(true);
    for (int32_t i = 0; definitions != nullptr && i < definitions->Count(); ++i) {
        const KombiDefinitionItem* d = definitions->ItemAt(i);
        if (d == nullptr)
            continue;
        KombiResultList list;
        // A definition whose ranking does not load or is empty adds no rows.
        if (list.Load(d->number, 0) <= 0)
            continue;
        // Both bounds are needed: RankingCount() limits the loop to the ranking rows, Count()
        // keeps RowAt inside the list.
        for (int32_t r = 0; r < list.RankingCount() && r < list.Count(); ++r) {
            const KombiResultItem* k = list.RowAt(r);
            const int32_t place = k->placeOrEvent;
            // A KomMaxUrk of 0 sets no limit. With 4, places 1 to 3 keep their number in
            // resUrkunde and later ones get 0; a place below 1 gets 0 in both cases.
            const bool certificate = place >= 1 && (d->KomMaxUrk == 0 || place < d->KomMaxUrk);
            // A combined result has no heat, lane, age group or scoring, so these columns are 0.
            // KorPunkt fills both resPoint1000 and resPointTeam.
            Row row;
            row.text(key)
                .number(batch.count() + 1)
                .number(k->KorId)
                .number(d->number + 1000)
                .number(0)
                .number(0)
                .number(k->KorVwVer)
                .number(k->KorVwPer)
                .number(0)
                .number(0)
                .number(hundredths(k->KorZeit))
                .number(0)
                .number(0)
                .number(k->KorEnm)
                .number(place)
                .number(0)
                .number(0)
                .number(0)
                .number(k->KorPunkt)
                .number(k->KorPunkt)
                .number(0)
                .number(certificate ? place : 0)
                .number(k->KorMed[0])
                .number(k->KorMed[1])
                .number(k->KorMed[2])
                .text("")
                .text("");
            addGroup(&row, groups, k->KorIdxGroup);
            // r starts at 0 for each definition, so each ranking opens a statement of its own,
            // while the ids run on: after 120 single results the first combined one is 121.
            batch.addContinued(row, r);
        }
    }
    *s += closing("event_result", "res");
    cacheGroups(false);
}

void uploadSqlSplits(std::string* s, const std::string& key)
{
    *s += deleteLine("event_splits", "splKey", key);
    Batch batch(s, kSplitHead, 100);
    {
        SplitTimeList splits;
        splits.Load(nullptr);
        for (int32_t n = 0; n < splits.Count(); ++n) {
            const SplitTimeRow* r = splits.RowAt(n);
            if (r == nullptr)
                continue;
            // A split that does not count is still written with its position and references; only
            // its four times become 0.
            const bool valid = r->counts != 0;
            Row row;
            row.text(key)
                .number(batch.count() + 1)
                .number(r->event != nullptr ? r->event->recordNumber : 0)
                .text(r->event != nullptr ? r->event->WkNr : "")
                .number(r->RzwHeat)
                .number(r->RzwLane)
                .number(r->RzwNr)
                .number(r->RzwRes)
                .number(r->RzwVer)
                .number(r->RzwPer)
                .number(valid ? hundredths(r->RzwZeit) : 0)
                .number(valid ? hundredths(r->RzwDiff) : 0)
                .number(valid ? hundredths(r->RzwTime50) : 0)
                .number(valid ? hundredths(r->RzwTime2) : 0)
                .number(r->RzwRecord);
            batch.add(row);
        }
    }
    // The members of the combined rankings continue the count in batches of 50.
    Batch members(s, kSplitHead, 50);
    CDataKombiDefinition* definitions = cacheKombiDefinitions(true);
    // Carries the count over as both id and batch position. After 130 splits the first member gets
    // id 131 and, as 130 is no multiple of 50, joins the open statement after a comma; position
    // 150 opens the next one.
    int32_t written = batch.count();
    for (int32_t i = 0; definitions != nullptr && i < definitions->Count(); ++i) {
        const KombiDefinitionItem* d = definitions->ItemAt(i);
        if (d == nullptr)
            continue;
        KombiResultList list;
        if (list.Load(d->number, 0) <= 0)
            continue;
        for (int32_t r = 0; r < list.RankingCount() && r < list.Count(); ++r) {
            // Each member row refers to this ranking row by KorId in splResult, the id that
            // uploadSqlResults stores in resResult.
            const KombiResultItem* ranking = list.RowAt(r);
            // Runs through the detail results behind ranking row r until ResultOfGroup has no
            // more.
            for (int32_t g = 0;; ++g) {
                const KombiResultItem* detail = list.ResultOfGroup(r, g);
                if (detail == nullptr)
                    break;
                // The points array is read up to its first 0, at most 10 entries, and each value
                // goes into splAthlete. With 12, 34, 0 two rows arise, at positions 1 and 2. Their
                // time columns are 0.
                for (int m = 0; m < 10 && detail->points[m] != 0; ++m) {
                    Row row;
                    row.text(key)
                        .number(written + 1)
                        .number(d->number + 1000)
                        .text(kombiShortName(d->number))
                        .number(0)
                        .number(0)
                        .number(m + 1)
                        .number(ranking->KorId)
                        .number(detail->KorVwVer)
                        .number(detail->points[m])
                        .number(0)
                        .number(0)
                        .number(0)
                        .number(0)
                        .number(0);
                    members.addContinued(row, written++);
                }
            }
        }
    }
    *s += closing("event_splits", "spl");
}

} // namespace

std::string uploadSqlText(const std::string& text, size_t width)
{
    // The cut comes before the escaping, so it cannot split a doubled character. The result may
    // therefore be longer than width, though the stored value is not.
    const std::string cut = width > 0 && text.size() > width ? text.substr(0, width) : text;
    std::string out;
    out.reserve(cut.size() + 8);
    for (const char c : cut) {
        // Quote and backslash are doubled, because MySQL by default reads a backslash in a literal
        // as an escape.
        if (c == '\'' || c == '\\')
            out += c;
        // Control characters, line ends among them, become blanks, so a value does not break a
        // line of the script. The unsigned cast keeps bytes from 0x80 up, such as umlauts, from
        // counting as negative.
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return out;
}

std::string uploadMeetKey(const std::string& installationNumber,
                          const std::string& installationTeam)
{
    // substr with a start of 0 accepts shorter texts too, so a short or empty number is used as it
    // is.
    const std::string number = installationNumber.substr(0, kNumberWidth);
    std::string key;
    SessionList* sessions = cacheSessions(true);
    const SessionItem* first =
        sessions != nullptr && sessions->Count() > 0 ? sessions->ItemAt(0) : nullptr;
    // The key is made anew from the meet's data on each call. As long as number, date and start of
    // the first session stay the same, a new upload finds its old rows; a change there leads to
    // another key. Without a session the team's name takes the place of date and start.
    if (first != nullptr)
        key = number + "-" + first->AbsDatum + "-" + first->AbsBeginn;
    else
        key = number + "-" + installationTeam.substr(0, kTeamWidth);
    key = key.substr(0, kUploadKeyWidth);
    // Leaves the key without line ends, which the first line of the script relies on.
    for (char& c : key)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return key;
}

const char* uploadStatusText(int32_t resultType)
{
    // The texts are literals, so the pointer stays valid and the caller frees nothing. Types 3 and
    // 6 share one text, and values outside 0 to 6 get the last one.
    switch (resultType) {
    case 0: return "";
    case 1: return "Nicht angetreten:";
    case 2: return "Disqualifikation:";
    case 3:
    case 6: return "Abmeldung:";
    case 4: return "Aufgabe:";
    case 5:
        // The literal is split because the e that follows is a hex digit and would be read as part
        // of the \xdf escape.
        return "Au\xdf"
               "erhalb der Wertung:";
    default: return "Nicht in der ausgeschriebenen Wertung:";
    }
}

std::string uploadAnnouncementTime(int32_t remarkId)
{
    char text[260] = "";
    char time[8] = "";
    // An id of 0 or less means no remark and saves the query; a query that finds nothing gives an
    // empty text too.
    if (remarkId <= 0 || qryDqRemark(remarkId, text, sizeof text, time, sizeof time) <= 0)
        return {};
    std::string result = text;
    bool digit = false;
    for (const char* p = time; *p != '\0'; ++p)
        digit = digit || std::isdigit(static_cast<unsigned char>(*p));
    // The time line is added only if the time holds a digit, so blanks or bare separators do not
    // produce one. Only then is the remark trimmed.
    if (digit) {
        strTrim(text);
        result = std::string(text) + "\rUhrzeit der Bekanntgabe: " + time + " Uhr";
    }
    // Marks each line break with the byte 0xb0, because uploadSqlText would later turn the
    // carriage return into a plain blank and the break would be lost.
    for (char& c : result)
        if (c == '\r')
            c = '\xb0';
    return result;
}

std::string uploadBuildScript(const UploadScriptInput& input)
{
    const std::string key = uploadMeetKey(input.installationNumber, input.installationTeam);
    std::string s;
    // Reserves 2 MiB up front, so that the many small appends seldom have to move the text.
    s.reserve(2u << 20);
    // The first line holds the key alone, as the form's "key" field sends it
    // (no statement: nothing escaped; the key holds no line end).
    s += key + "\n";
    // This row must come before the sections, as their closing UPDATE reads defIDX from it. Its
    // other columns are filled by the UPDATE below.
    s += "INSERT INTO event_definition (defKey)VALUES('" + uploadSqlText(key) + "');\n";
    SessionList* sessions = cacheSessions(true);
    // Without a session defDate is stored as an empty text.
    const SessionItem* first =
        sessions != nullptr && sessions->Count() > 0 ? sessions->ItemAt(0) : nullptr;
    const AppTextBlock* texts = appText();
    const auto quoted = [](const std::string& text, size_t width = 0) {
        return "'" + uploadSqlText(text, width) + "'";
    };
    char flags[160];
    // The switches are written as 0 or 1. The names differ on the two sides: startList sets
    // defEnableEntries, protocol sets defEnableResult and medals sets defEnableForm.
    std::snprintf(flags, sizeof flags,
                  "defEnableEntries=%d,defEnableResult=%d,defEnableUrkunde=%d,defEnableForm=%d",
                  input.startList ? 1 : 0, input.protocol ? 1 : 0, input.certificates ? 1 : 0,
                  input.medals ? 1 : 0);
    s += "UPDATE event_definition SET defTitle=" + quoted(baseText(MB_TITLE1)) +
         ",defTitle2=" + quoted(baseText(MB_TITLE2)) +
         ",defTitle3=" + quoted(texts != nullptr ? texts->organiserLine : "") +
         ",defSN=" + quoted(input.installationNumber, kNumberWidth) +
         ",defName=" + quoted(input.installationTeam, kTeamWidth) +
         ",defPromoter=" + quoted(baseText(MB_ORGANISER)) +
         ",defOrganisator=" + quoted(baseText(MB_HOST)) +
         ",defDate=" + quoted(first != nullptr ? first->AbsDatum : "") + "," + flags +
         ",defLink=" + quoted(input.link) + " WHERE defKey=" + quoted(key) + ";\n";
    // Without full the script ends after the definition, with no DELETE for the other tables, so
    // the rows stored there stay as they are.
    if (input.full) {
        uploadSqlSessions(&s, key);
        uploadSqlEvents(&s, key);
        uploadSqlAgeGroups(&s, key);
        uploadSqlClassifications(&s, key);
        uploadSqlCertificates(&s, key);
        uploadSqlTeams(&s, key);
        uploadSqlAthletes(&s, key);
        uploadSqlEntries(&s, key);
        uploadSqlResults(&s, key);
        uploadSqlSplits(&s, key);
    }
    // Runs for a short script too, since the key and the date have already asked for the sessions.
    // It has to follow the last use of first and of items taken from these caches. Certificates
    // and groups were let go in their own sections.
    cacheAthletes(false);
    cacheTeams(false);
    cacheEvents(false);
    cacheSessions(false);
    cacheClassifications(false);
    cacheAgeGroups(false);
    cacheKombiDefinitions(false);
    return s;
}
