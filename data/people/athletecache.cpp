// The athlete, club and officials caches. See athletecache.h.
#include "data/people/athletecache.h"

#include "base/text/number.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "db/tablefields.h"
#include "db/dbtable.h"

#include <cstdio>
#include <cstring>

namespace {

// The wkverein fields of kTeamTexts, in the same order.
constexpr int kTeamTextFields[] = {VER_NAME,       VER_SHORT,        VER_NUMBER,   VER_TOWN,
                                   VER_CONTACT,    VER_ADDRESS,      VER_POSTCODE, VER_ADDRESS_TOWN,
                                   VER_PHONE,      VER_FAX,          VER_NATION,   VER_EMAIL,
                                   VER_ENTRY_TEXT, VER_SCORING_GROUP};

std::unique_ptr<CDataAthlete> g_athletes;
std::unique_ptr<CDataTeam> g_teams;

int compareNoCase(const CacheText& a, const CacheText& b)
{
    return strCompareNoCase(a.c_str(), b.c_str(), kCompareAll);
}

// PerId as the last key makes the order definite: two athletes with the same name and birth year
// stand in the order of their ids.
bool athleteNameLess(const AthleteItem& a, const AthleteItem& b)
{
    if (const int c = compareNoCase(a.PerName, b.PerName))
        return c < 0;
    if (const int c = compareNoCase(a.PerVorname, b.PerVorname))
        return c < 0;
    if (a.PerJhg != b.PerJhg)
        return a.PerJhg < b.PerJhg;
    return a.PerId < b.PerId;
}

} // namespace

CacheText AthleteItem::*const AthleteItem::kTexts[9] = {
    &AthleteItem::PerName,   &AthleteItem::PerVorname, &AthleteItem::PerGes,
    &AthleteItem::PerNation, &AthleteItem::PerWGroup,  &AthleteItem::PerSkS,
    &AthleteItem::PerSkSB,   &AthleteItem::PerSkSM,    &AthleteItem::PerSkExcept};
// tableIndex comes first, then the position columns of views 1, 2 and 3 in that order.
int32_t AthleteItem::*const AthleteItem::kColumns[4] = {
    &AthleteItem::tableIndex, &AthleteItem::positionById, &AthleteItem::positionByName,
    &AthleteItem::positionByClub};
int32_t AthleteItem::*const AthleteItem::kId = &AthleteItem::PerId;

// The order must match kTeamTextFields entry by entry, because CDataTeam::Load pairs the two lists
// by index. A text added to one needs its partner at the same place in the other.
CacheText TeamItem::*const TeamItem::kTexts[14] = {
    &TeamItem::VerName,    &TeamItem::VerKurz,    &TeamItem::VerNummer, &TeamItem::VerOrt,
    &TeamItem::VerPerson,  &TeamItem::VerAdresse, &TeamItem::VerAdrPlz, &TeamItem::VerAdrOrt,
    &TeamItem::VerAdrTel,  &TeamItem::VerAdrFax,  &TeamItem::VerNation, &TeamItem::VerEMail,
    &TeamItem::VerMeldung, &TeamItem::VerWGroup};
int32_t TeamItem::*const TeamItem::kColumns[4] = {&TeamItem::tableIndex, &TeamItem::positionById,
                                                  &TeamItem::positionByName,
                                                  &TeamItem::positionByLsv};
int32_t TeamItem::*const TeamItem::kId = &TeamItem::VerID;

CacheText KariItem::*const KariItem::kTexts[3] = {&KariItem::KgrName, &KariItem::KgrVerein,
                                                  &KariItem::roleCode};

// --- sport classes --------------------------------------------------------------

namespace {

// The class text of a stroke letter.
const CacheText& classOf(const AthleteItem& a, char stroke)
{
    if (stroke == 'B')
        return a.PerSkSB;
    if (stroke == 'L' || stroke == 'M')
        return a.PerSkSM;
    // Every other letter ends here, including 0 and lower-case letters, since the comparisons
    // above are case-sensitive.
    return a.PerSkS;
}

// A medley stroke turned into the stroke of a leg kind.
char legStroke(char stroke, int legKind)
{
    // A stroke that is not medley keeps its letter whatever the leg kind, and so does medley
    // itself with a leg kind of 0 or less.
    if (legKind <= 0 || (stroke != 'L' && stroke != 'M'))
        return stroke;
    // Of these letters only 'B' has a class text of its own in classOf; 'R', 'S' and 'F' all lead
    // to PerSkS.
    return legKind == 1 ? 'R' : legKind == 2 ? 'B' : legKind == 3 ? 'S' : 'F';
}

// The result always lies in 0 to 15: "9" gives 9, "ab" gives 15, "16" gives 15, and an empty text
// or a negative number gives 0.
int32_t classNumber(const char* text)
{
    if (text[0] == '\0')
        return 0;
    if (strCompareNoCase(text, "AB", kCompareAll) == 0)
        return 15;
    const int32_t n = numTextToInt(text);
    return n < 0 ? 0 : n >= 16 ? 15 : n;
}

} // namespace

bool AthleteItem::HasSportClass(char stroke) const
{
    // Any non-empty text counts here, even one that the test for a single stroke below would turn
    // down.
    if (stroke == 0)
        return PerSkS.c_str()[0] != '\0' || PerSkSB.c_str()[0] != '\0' ||
               PerSkSM.c_str()[0] != '\0';
    // Only the first character is looked at, so "9" and "AB" count as a class while "-" and an
    // empty text do not.
    const char first = classOf(*this, stroke).c_str()[0];
    return (first >= '0' && first <= '9') || first == 'A';
}

int32_t AthleteItem::SportClass(char stroke) const
{
    return classNumber(classOf(*this, stroke).c_str());
}

// The leg is applied before the class is looked up: 'M' with leg kind 2 reads PerSkSB, with leg
// kind 4 PerSkS, and with 0 PerSkSM.
int32_t AthleteItem::SportClassForStroke(char stroke, int legKind) const
{
    return SportClass(legStroke(stroke, legKind));
}

int AthleteItem::SportClassText(char stroke, int legKind, char* text, int size) const
{
    // The converted letter replaces the parameter because both the class lookup and the prefix
    // below depend on it: 'L' with leg kind 2 and a breaststroke class of 9 shows "SB9", not
    // "SM9".
    stroke = legStroke(stroke, legKind);
    const char* cls = classOf(*this, stroke).c_str();
    char shown[64];
    // This must come before the digit test, which would otherwise show "15" as "S15". Only two
    // characters are compared, so a longer text beginning with 15 or 16 shows "AB" as well. A text
    // that starts with no digit is shown unchanged, and an empty one as "-".
    if (std::strncmp(cls, "15", 2) == 0 || std::strncmp(cls, "16", 2) == 0)
        std::snprintf(shown, sizeof shown, "AB");
    else if (cls[0] >= '0' && cls[0] <= '9')
        std::snprintf(shown, sizeof shown, "%s%s",
                      stroke == 'B'                      ? "SB"
                      : (stroke == 'L' || stroke == 'M') ? "SM"
                                                         : "S",
                      cls);
    else
        std::snprintf(shown, sizeof shown, "%s", cls[0] != '\0' ? cls : "-");
    return strCopyLimited(text, shown, size);
}

// Built on the number, not on the stored text, so an athlete without a class shows "0" here where
// SportClassText shows "-".
int AthleteItem::SportClassNumberText(char stroke, char* text, int size) const
{
    const int32_t n = SportClass(stroke);
    char shown[16];
    // SportClass returns at most 15, so the other branch covers exactly that value.
    if (n < 15)
        std::snprintf(shown, sizeof shown, "%d", static_cast<int>(n));
    else
        std::snprintf(shown, sizeof shown, "AB");
    return strCopyLimited(text, shown, size);
}

// --- athletes --------------------------------------------------------------------

void CDataAthlete::Clear()
{
    CDataViewItems<AthleteItem>::Clear();
    // Back before the first row, so the next step with position -1 does not continue from a place
    // in the emptied list.
    cursor_ = -1;
}

int32_t CDataAthlete::Load()
{
    cursor_ = -1;
    // LoadRows receives the id field separately; the lambda fills the remaining members from the
    // current row.
    LoadRows(TBL_WKPERSON, PER_ID, "PerId", [this](const CacheTable& table, AthleteItem& a) {
        a.PerVwVer = table.Number(PER_CLUB);
        a.PerName = ReadText(table, PER_LAST_NAME);
        a.PerVorname = ReadText(table, PER_FIRST_NAME);
        a.PerGes = ReadText(table, PER_GENDER);
        a.PerJhg = table.Number(PER_BIRTH_YEAR);
        a.PerZus1 = table.Number(PER_ZUS1);
        a.PerZus2 = table.Number(PER_ZUS2);
        a.PerZus3 = table.Number(PER_ZUS3);
        a.PerStarts = table.Number(PER_STARTS);
        a.PerRelay = table.Number(PER_RELAY);
        a.PerNr = table.Number(PER_NUMBER);
        char nation[16];
        table.Text(PER_NATION, nation, sizeof nation);
        // The default goes into the cached item only, so readers of the cache see "GER" while the
        // field in wkperson stays empty.
        a.PerNation = Text(nation[0] != '\0' ? nation : "GER");
        a.PerVal1 = table.Number(PER_VAL1);
        a.PerVal2 = table.Number(PER_VAL2);
        a.PerIdGroup = table.Number(PER_ID_GROUP);
        a.PerWGroup = ReadText(table, PER_SCORING_GROUP);
        a.PerSkS = ReadText(table, PER_CLASS);
        a.PerSkSB = ReadText(table, PER_CLASS_BREAST);
        a.PerSkSM = ReadText(table, PER_CLASS_MEDLEY);
        a.PerSkExcept = ReadText(table, PER_CLASS_EXCEPTIONS);
        a.PerResults = table.Number(PER_RESULTS);
        a.PerIsYoung = table.Number(PER_IS_YOUNG);
        a.PerIdDBS = table.Number(PER_DBS_ID);
        a.PerIdIPC = table.Number(PER_IPC_ID);
        a.PerVal3 = table.Number(PER_VAL3);
        a.PerVal4 = table.Number(PER_VAL4);
        return true;
    });
    // The views are built after all rows are in, because the comparators read the loaded ids,
    // names, birth years and clubs.
    cacheBuildView(items_, &AthleteItem::positionById,
                   [](const AthleteItem& a, const AthleteItem& b) { return a.PerId < b.PerId; });
    cacheBuildView(items_, &AthleteItem::positionByName, athleteNameLess);
    // Brings the athletes of one club together in a single run, sorted by name inside it.
    // LinkTeams walks this view.
    cacheBuildView(items_, &AthleteItem::positionByClub,
                   [](const AthleteItem& a, const AthleteItem& b) {
                       if (a.PerVwVer != b.PerVwVer)
                           return a.PerVwVer < b.PerVwVer;
                       return athleteNameLess(a, b);
                   });
    return Count();
}

// Position -1 is a request to step, not a place in a view; the view argument is ignored then.
// Every other position goes to the base class.
AthleteItem* CDataAthlete::ItemByOrder(int32_t position, int view)
{
    if (position == -1) {
        // The cursor stops at Count(), so calls after the end keep pointing just past the last
        // row. With 3 athletes it runs 0, 1, 2, 3 and then stays at 3. As it is raised from -1
        // before use, the cast below never sees a negative value.
        if (cursor_ < Count())
            ++cursor_;
        return items_.At(static_cast<uint32_t>(cursor_));
    }
    return CDataViewItems<AthleteItem>::ItemByOrder(position, view);
}

// The links are plain pointers to items of the club cache, so they hold only as long as those
// items do; after the clubs are loaded anew this has to run again.
int32_t CDataAthlete::LinkTeams()
{
    CDataTeam* teams = cacheTeams(true);
    if (teams == nullptr)
        return 0;
    int32_t linked = 0;
    for (int32_t p = 0; p < Count(); ++p) {
        AthleteItem* a = ItemByOrder(p, 3);
        if (a == nullptr)
            continue;
        // Assigned even when no club is found, which clears a link left from an earlier run.
        a->team = teams->FindById(a->PerVwVer);
        if (a->team != nullptr)
            ++linked;
    }
    return linked;
}

CDataAthlete* cacheAthletes(bool create)
{
    return cacheSingleton(g_athletes, create);
}

// --- clubs -------------------------------------------------------------------------

int32_t CDataTeam::Load()
{
    LoadRows(TBL_WKVEREIN, VER_ID, "VerID", [this](const CacheTable& table, TeamItem& t) {
        // The array order is the field order: entry 0 is field 14 (VerLSV), entry 5 is field 19
        // (VerMeldungNumber). Moving an entry makes it read another field.
        int32_t* numbers14[] = {&t.VerLSV,    &t.VerMGeld, &t.VerZahlung,
                                &t.VerPunkte, &t.VerType,  &t.VerMeldungNumber};
        for (int i = 0; i < 6; ++i)
            *numbers14[i] = table.Number(14 + i);
        // Entries 0 to 12 are fields 21 to 33, so VerMassage, entry 10, reads field 31. Field 20
        // belongs to neither array.
        int32_t* numbers21[] = {&t.VerVal1,     &t.VerVal2,       &t.VerVal3,    &t.VerMailEntry,
                                &t.VerGebuehr,  &t.VerTeilnehmer, &t.VerEinzel,  &t.VerStaffel,
                                &t.VerBetreuer, &t.VerAllowed,    &t.VerMassage, &t.VerIDGroup,
                                &t.VerKennzahl};
        for (int i = 0; i < 13; ++i)
            *numbers21[i] = table.Number(21 + i);
        // Entry i of kTexts is filled from entry i of kTeamTextFields; the loop length comes from
        // kTexts alone, so both need the same number of entries.
        for (size_t i = 0; i < std::size(TeamItem::kTexts); ++i)
            t.*TeamItem::kTexts[i] = ReadText(table, kTeamTextFields[i]);
        return true;
    });
    cacheBuildView(items_, &TeamItem::positionById,
                   [](const TeamItem& a, const TeamItem& b) { return a.VerID < b.VerID; });
    cacheBuildView(items_, &TeamItem::positionByName, [](const TeamItem& a, const TeamItem& b) {
        return compareNoCase(a.VerName, b.VerName) < 0;
    });
    // Clubs of one VerLSV value stand together, sorted by name without regard to case.
    cacheBuildView(items_, &TeamItem::positionByLsv, [](const TeamItem& a, const TeamItem& b) {
        if (a.VerLSV != b.VerLSV)
            return a.VerLSV < b.VerLSV;
        return compareNoCase(a.VerName, b.VerName) < 0;
    });
    return Count();
}

// For example 2 gives 1, 19 gives 18 and 20 gives 99; 1, 21 and a null item give 0.
int32_t CDataTeam::LsvCode(const TeamItem* item)
{
    if (item == nullptr)
        return 0;
    if (item->VerLSV >= 2 && item->VerLSV <= 19)
        return item->VerLSV - 1;
    return item->VerLSV == 20 ? 99 : 0;
}

CDataTeam* cacheTeams(bool create)
{
    return cacheSingleton(g_teams, create);
}

// --- officials ---------------------------------------------------------------------

const char* CDataKari::RoleCode(int32_t kgrTyp)
{
    // Indexed by role number less 1, so the number of entries must agree with the upper bound 24
    // below. Role 1 has an empty code, role 2 is "SCH", and several roles share "ZBV".
    static const char* const codes[] = {"",    "SCH", "SP",  "STA",  "SR",  "ZNO",  "ZN",  "RZN",
                                        "ZRO", "ZR",  "WRO", "WR",   "STO", "AUS",  "ZBV", "ZBV",
                                        "PKF", "ZBV", "ZBV", "ASCH", "SIB", "SAUF", "WKH", "ZBV"};
    return kgrTyp >= 1 && kgrTyp <= 24 ? codes[kgrTyp - 1] : "";
}

// Officials have no id column or views here, so the rows are read directly and keep their table
// order. A failed reservation gives 0.
int32_t CDataKari::Load()
{
    CacheTable table(TBL_WKKARI, nullptr);
    if (!table.ReserveFor(items_))
        return 0;
    const int32_t records = table.Count();
    char text[64];
    for (int32_t r = 1; r <= records; ++r) {
        if (!table.Go(r))
            continue;
        table.Text(KGR_NAME, text, sizeof text);
        // Tested before a slot is requested, so a skipped record takes no place in the list.
        if (std::strlen(text) < 2)
            continue;
        // The slot is filled completely before items_.Add() at the end of the loop counts it in;
        // without a further slot the reading ends with the officials added so far.
        KariItem* k = items_.NextSlot();
        if (k == nullptr)
            break;
        k->KgrAbs = table.Number(KGR_SESSION);
        k->KgrTyp = table.Number(KGR_TYPE);
        k->KgrNr = table.Number(KGR_NUMBER);
        k->KgrName = Text(text);
        // The buffer is used again for the club and then the gender, so each value has to be taken
        // over before the next read.
        table.Text(KGR_CLUB, text, sizeof text);
        k->KgrVerein = Text(text);
        // The field as stored, so a one-digit value reads as its leading blank.
        table.RawText(KGR_GENDER, text, sizeof text);
        k->KgrGes[0] = text[0];
        k->roleCode = Text(RoleCode(k->KgrTyp));
        items_.Add();
    }
    // Runs once, after the last text of the last record has been added.
    CompactTexts();
    ResolveTexts();
    return Count();
}

const KariItem* CDataKari::Item(int32_t n) const
{
    // A negative n is caught before the cast, which would turn -1 into 4294967295.
    return n >= 0 ? items_.At(static_cast<uint32_t>(n)) : nullptr;
}
