// The athletes (table wkperson) and clubs (table wkverein) of a meet as record caches with views
// by id, name and club or state federation, and the officials (table wkkari) as a list for the
// federation exports. The athlete and club caches are long-lived singletons (cacheAthletes,
// cacheTeams of data/cache/cache.h), released with all caches and by the person and club caches'
// releases; the officials list belongs to its one user.
#pragma once

#include "data/cache/cachebase.h"

#include <cstdint>

struct TeamItem;

struct AthleteItem {
    int32_t tableIndex;
    int32_t positionById;   // view 1: by PerId
    int32_t positionByName; // view 2: PerName, PerVorname (without case), PerJhg, PerId
    int32_t positionByClub; // view 3: PerVwVer, then the name order
    int32_t recordNumber;
    int32_t PerId;
    int32_t exportMark; // work field of the Lenex export
    TeamItem* team;     // the club, set by LinkTeams
    int32_t PerVwVer;
    CacheText PerName;
    CacheText PerVorname;
    CacheText PerGes;
    int32_t PerJhg, PerZus1, PerZus2, PerZus3, PerStarts, PerRelay, PerNr;
    CacheText PerNation; // "GER" when empty
    int32_t PerVal1, PerVal2, PerIdGroup;
    CacheText PerWGroup;
    CacheText PerSkS;
    CacheText PerSkSB;
    CacheText PerSkSM;
    CacheText PerSkExcept;
    int32_t PerResults, PerIsYoung, PerIdDBS, PerIdIPC, PerVal3, PerVal4;

    // Sport classes by stroke letter: 'F' (and any other letter) freestyle, 'B' breaststroke,
    // 'L' and 'M' medley.
    // With stroke 0 whether any class is given, else whether the stroke's class begins with a
    // digit or 'A'.
    bool HasSportClass(char stroke) const;
    // 0 for no class, 15 for "AB" (any case), else the number (negative 0, 16 and more 15).
    int32_t SportClass(char stroke) const;
    // The display text ("S9", "SB9", "SM9", "AB", "-" or the text itself); a leg kind above 0
    // turns a medley stroke into the leg's stroke (1 back, 2 breast, 3 fly, 4 and above free).
    // Its length.
    int SportClassText(char stroke, int legKind, char* text, int size) const;
    // SportClass as "%d" below 15, else "AB"; its length.
    int SportClassNumberText(char stroke, char* text, int size) const;
    int32_t SportClassForStroke(char stroke, int legKind) const;

    // The person text of a format number (data/queries/recordtexts.h), the number suffix with six
    // digits: the length written, cut to capacity - 1; "" and 0 for a capacity below 30.
    int Format(int format, char* out, int capacity) const;
    // personAgeClassText and personAgeText with PerJhg (and PerGes): the length written.
    int AgeClassText(int32_t referenceYear, char* out, int capacity) const;
    int AgeText(int mode, int32_t referenceYear, char* out, int capacity) const;

    static CacheText AthleteItem::*const kTexts[9];
    static int32_t AthleteItem::*const kColumns[4];
    static int32_t AthleteItem::*const kId;
};

class CDataAthlete : public CDataViewItems<AthleteItem> {
  public:
    // Reads wkperson: the number of athletes. Rows without a usable PerId are passed over and
    // reported; records marked deleted are not loaded.
    int32_t Load();
    void Clear();
    // Views -1 to 3; position -1 steps the cursor through table order (null past the end).
    AthleteItem* ItemByOrder(int32_t position, int view);
    void ResetCursor() { cursor_ = -1; }
    // Links every athlete to its club in the club cache: the number of athletes whose club was
    // found; 0 without a club cache.
    int32_t LinkTeams();

  private:
    int32_t cursor_ = -1;
};

struct TeamItem {
    int32_t tableIndex;
    int32_t positionById;   // view 1: by VerID
    int32_t positionByName; // view 2: VerName without case
    int32_t positionByLsv;  // view 3: VerLSV, then VerName
    int32_t recordNumber;
    int32_t VerID;
    int32_t exportWorkA, exportWorkB; // work fields of the Lenex export
    // Integer reads of fields 14 to 19 (VerMGeld, VerZahlung with decimals and the text
    // VerMeldung read 0).
    int32_t VerLSV, VerMGeld, VerZahlung, VerPunkte, VerType, VerMeldungNumber;
    // Integer reads of fields 21 to 33 (VerGebuehr with decimals reads 0).
    int32_t VerVal1, VerVal2, VerVal3, VerMailEntry, VerGebuehr, VerTeilnehmer, VerEinzel,
        VerStaffel, VerBetreuer, VerAllowed, VerMassage, VerIDGroup, VerKennzahl;
    CacheText VerName, VerKurz, VerNummer, VerOrt, VerPerson, VerAdresse, VerAdrPlz, VerAdrOrt,
        VerAdrTel, VerAdrFax, VerNation, VerEMail, VerMeldung, VerWGroup;

    // The club text of a format number (data/queries/recordtexts.h), format 15 with "GER" for an
    // empty VerNation and no money texts: the length written, cut to capacity - 1; "" and 0 for a
    // capacity below 30.
    int Format(int format, char* out, int capacity) const;

    static CacheText TeamItem::*const kTexts[14];
    static int32_t TeamItem::*const kColumns[4];
    static int32_t TeamItem::*const kId;
};

// Views -1 to 3; FindById by VerID.
class CDataTeam : public CDataViewItems<TeamItem> {
  public:
    // Reads wkverein: the number of clubs (rows without a usable VerID passed over and reported).
    int32_t Load();
    // The regional federation number of the exports: VerLSV - 1 for 2..19, 99 for 20, else 0.
    static int32_t LsvCode(const TeamItem* item);
};

struct KariItem {
    int32_t KgrAbs; // session
    int32_t KgrTyp; // role number
    int32_t KgrNr;
    char KgrGes[2]; // first character of the field as stored, and a terminating zero
    CacheText KgrName;
    CacheText KgrVerein;
    CacheText roleCode; // "SCH", "ZBV" ... by KgrTyp

    static CacheText KariItem::*const kTexts[3];
};

class CDataKari : public CDataItems<KariItem> {
  public:
    // Reads wkkari in table order: the number of officials (names shorter than 2 characters
    // are skipped).
    int32_t Load();
    const KariItem* Item(int32_t n) const;
    // The role code of a role number; the empty text outside 1 to 24.
    static const char* RoleCode(int32_t kgrTyp);
};
