// The layouts of the 39 meet tables and the creation of their files. See
// db/dbschema.h.
#include "db/dbschema.h"

#include <string>
#include <vector>

namespace {

// clang-format off

const DbFieldDef kDefstrFields[] = {
    {"DfStrWSV", 'C', 1, 0}, // 1
    {"DfStrText", 'C', 25, 0}, // 2
};

const DbFieldDef kDefgesFields[] = {
    {"DfGesTyp", 'C', 1, 0}, // 1
    {"DfGesText", 'C', 20, 0}, // 2
};

const DbFieldDef kPktFields[] = {
    {"PktIndex", 'N', 8, 0}, // 1
    {"PktStrecke", 'C', 16, 0}, // 2
    {"PktOffen", 'N', 10, 0}, // 3
    {"PktAK06", 'N', 10, 0}, // 4
    {"PktAK07", 'N', 10, 0}, // 5
    {"PktAK08", 'N', 10, 0}, // 6
    {"PktAK09", 'N', 10, 0}, // 7
    {"PktAK10", 'N', 10, 0}, // 8
    {"PktAK11", 'N', 10, 0}, // 9
    {"PktAK12", 'N', 10, 0}, // 10
    {"PktAK13", 'N', 10, 0}, // 11
    {"PktAK14", 'N', 10, 0}, // 12
    {"PktAK15", 'N', 10, 0}, // 13
    {"PktAK16", 'N', 10, 0}, // 14
    {"PktAK17", 'N', 10, 0}, // 15
    {"PktAK18", 'N', 10, 0}, // 16
    {"PktAK19", 'N', 10, 0}, // 17
    {"PktAK20", 'N', 10, 0}, // 18
    {"PktAK25", 'N', 10, 0}, // 19
    {"PktAK30", 'N', 10, 0}, // 20
    {"PktAK35", 'N', 10, 0}, // 21
    {"PktAK40", 'N', 10, 0}, // 22
    {"PktAK45", 'N', 10, 0}, // 23
    {"PktAK50", 'N', 10, 0}, // 24
    {"PktAK55", 'N', 10, 0}, // 25
    {"PktAK60", 'N', 10, 0}, // 26
    {"PktAK65", 'N', 10, 0}, // 27
    {"PktAK70", 'N', 10, 0}, // 28
    {"PktAK75", 'N', 10, 0}, // 29
    {"PktAK80", 'N', 10, 0}, // 30
    {"PktAK85", 'N', 10, 0}, // 31
    {"PktAK90", 'N', 10, 0}, // 32
    {"PktAK95", 'N', 10, 0}, // 33
    {"PktAK100", 'N', 10, 0}, // 34
    {"PktRes1", 'N', 10, 0}, // 35
    {"PktRes2", 'N', 10, 0}, // 36
    {"PktRes3", 'N', 10, 0}, // 37
    {"PktRes4", 'N', 10, 0}, // 38
    {"PktRes5", 'N', 10, 0}, // 39
    {"PktRes6", 'N', 10, 0}, // 40
    {"PktRes7", 'N', 10, 0}, // 41
    {"PktRes8", 'N', 10, 0}, // 42
};

// The sport-class columns carry one decimal: a factor row holds the exponent
// of the power formula times 10 (25.3 for 2.53), to the hundredth the
// formula works with. Time rows hold whole numbers; files of older versions
// without the decimal read the same.
const DbFieldDef kPktDbsFields[] = {
    {"PktIndex", 'N', 8, 0}, // 1
    {"PktStrecke", 'C', 16, 0}, // 2
    {"PktOffen", 'N', 10, 1}, // 3
    {"PktSK01", 'N', 10, 1}, // 4
    {"PktSK02", 'N', 10, 1}, // 5
    {"PktSK03", 'N', 10, 1}, // 6
    {"PktSK04", 'N', 10, 1}, // 7
    {"PktSK05", 'N', 10, 1}, // 8
    {"PktSK06", 'N', 10, 1}, // 9
    {"PktSK07", 'N', 10, 1}, // 10
    {"PktSK08", 'N', 10, 1}, // 11
    {"PktSK09", 'N', 10, 1}, // 12
    {"PktSK10", 'N', 10, 1}, // 13
    {"PktSK11", 'N', 10, 1}, // 14
    {"PktSK12", 'N', 10, 1}, // 15
    {"PktSK13", 'N', 10, 1}, // 16
    {"PktSK14", 'N', 10, 1}, // 17
    {"PktSKAB", 'N', 10, 1}, // 18
};

const DbFieldDef kPktRudoFields[] = {
    {"RudIndex", 'N', 8, 0}, // 1
    {"RudGender", 'C', 1, 0}, // 2
    {"RudStroke", 'C', 1, 0}, // 3
    {"RudLength", 'N', 4, 0}, // 4
    {"RudPoint", 'N', 2, 0}, // 5
    {"RudAge00", 'N', 10, 0}, // 6
    {"RudAge08", 'N', 10, 0}, // 7
    {"RudAge09", 'N', 10, 0}, // 8
    {"RudAge10", 'N', 10, 0}, // 9
    {"RudAge11", 'N', 10, 0}, // 10
    {"RudAge12", 'N', 10, 0}, // 11
    {"RudAge13", 'N', 10, 0}, // 12
    {"RudAge14", 'N', 10, 0}, // 13
    {"RudAge15", 'N', 10, 0}, // 14
    {"RudAge16", 'N', 10, 0}, // 15
    {"RudAge17", 'N', 10, 0}, // 16
    {"RudAge18", 'N', 10, 0}, // 17
};

const DbFieldDef kWkbaseFields[] = {
    {"BaseValue", 'N', 4, 0}, // 1
    {"BaseText", 'C', 80, 0}, // 2
};

const DbFieldDef kWkabsFields[] = {
    {"AbsNr", 'N', 2, 0}, // 1
    {"AbsDatum", 'D', 8, 0}, // 2
    {"AbsEinlass", 'C', 5, 0}, // 3
    {"AbsEinschw", 'C', 5, 0}, // 4
    {"AbsKaRi", 'C', 5, 0}, // 5
    {"AbsBeginn", 'C', 5, 0}, // 6
    {"AbsEnde", 'C', 5, 0}, // 7
    {"AbsProEnde", 'C', 5, 0}, // 8
    {"AbsZusatz", 'C', 32, 0}, // 9
    {"AbsAnhang", 'M', 10, 0}, // 10
    {"AbsPer", 'N', 6, 0}, // 11
    {"AbsEinzel", 'N', 6, 0}, // 12
    {"AbsStaffel", 'N', 6, 0}, // 13
    {"AbsTxtKari", 'M', 10, 0}, // 14
};

const DbFieldDef kWkdefFields[] = {
    {"WkAbs", 'N', 2, 0}, // 1
    {"WkNr", 'C', 6, 0}, // 2
    {"WkAnzahl", 'N', 5, 0}, // 3
    {"WkLaenge", 'N', 5, 0}, // 4
    {"WkvwStr", 'N', 2, 0}, // 5
    {"WkvwGes", 'N', 2, 0}, // 6
    {"WkLaufTyp", 'N', 2, 0}, // 7
    {"WkLaufSetz", 'N', 2, 0}, // 8
    {"WkLaufInv", 'N', 1, 0}, // 9
    {"WkLaufWk", 'C', 6, 0}, // 10
    {"WkLaufAnz", 'N', 4, 0}, // 11
    {"WkReserve", 'N', 2, 0}, // 12
    {"WkLaufNum", 'N', 1, 0}, // 13
    {"WkzAbmeld", 'C', 5, 0}, // 14
    {"WkzNumZW", 'N', 5, 0}, // 15
    {"WkzBeginn", 'C', 5, 0}, // 16
    {"WkzPauseL", 'N', 3, 0}, // 17
    {"WkzPauseW", 'N', 3, 0}, // 18
    {"WkSort", 'N', 8, 0}, // 19
    {"WkzWSVnr", 'N', 5, 0}, // 20
    {"WkzWSV", 'C', 16, 0}, // 21
    {"WkzMgeld", 'N', 6, 2}, // 22
    {"WkZusatz", 'C', 40, 0}, // 23
    {"WkzWerAnz", 'N', 2, 0}, // 24
    {"WkzWerPkt", 'C', 64, 0}, // 25
    {"WkzDoMW", 'N', 1, 0}, // 26
    {"WkUrkPlatz", 'N', 4, 0}, // 27
    {"WkUrkMinZ", 'N', 4, 0}, // 28
    {"WkUrkMinN", 'N', 4, 0}, // 29
    {"WkUrkDOS", 'N', 1, 0}, // 30
    {"WkzDoLEN", 'N', 1, 0}, // 31
    {"WkzDoLENAK", 'N', 1, 0}, // 32
    {"WkzSpiegel", 'N', 1, 0}, // 33
    {"WkzDoENM", 'N', 1, 0}, // 34
    {"WkzDoENMAK", 'N', 1, 0}, // 35
    {"WkzENMmax", 'N', 3, 0}, // 36
    {"WkzATMnr", 'N', 3, 0}, // 37
    {"WkzATMfile", 'C', 32, 0}, // 38
    {"WkUrkOffen", 'N', 4, 0}, // 39
    {"WkIdxPrev", 'N', 4, 0}, // 40
    {"WkzStart", 'C', 5, 0}, // 41
    {"WkJhgMin", 'N', 6, 0}, // 42
    {"WkJhgMax", 'N', 6, 0}, // 43
    {"WkVal1", 'N', 6, 0}, // 44
    {"WkUrkDef", 'N', 6, 0}, // 45
    {"WkNumLanes", 'C', 100, 0}, // 46
    {"WkNumHeats", 'N', 4, 0}, // 47
    {"WkIdx", 'N', 4, 0}, // 48
    {"WkPageMel", 'N', 1, 0}, // 49
    {"WkPagePro", 'N', 1, 0}, // 50
    {"WkModeZM", 'N', 4, 0}, // 51
    {"WkDmOffset", 'N', 4, 0}, // 52
    {"WkDouble", 'N', 2, 0}, // 53
    {"WkModeWB", 'N', 2, 0}, // 54
    {"WkstatMel", 'N', 2, 0}, // 55
    {"WkstatRes", 'N', 4, 0}, // 56
    {"WkstatPro", 'N', 1, 0}, // 57
    {"WkstatWin", 'N', 1, 0}, // 58
    {"WkstatUrk", 'N', 1, 0}, // 59
    {"WkstatStk", 'N', 1, 0}, // 60
    {"WkRudolph", 'N', 1, 0}, // 61
    {"WktimeFin", 'C', 5, 0}, // 62
    {"WktimeAbm", 'C', 5, 0}, // 63
    {"WktimeRes", 'C', 5, 0}, // 64
    {"WktimePro", 'C', 5, 0}, // 65
    {"WktimeUrk", 'C', 5, 0}, // 66
};

const DbFieldDef kWkakFields[] = {
    {"AkId", 'N', 8, 0}, // 1
    {"AkText", 'C', 30, 0}, // 2
    {"AkJhgStart", 'N', 4, 0}, // 3
    {"AkJhgEnde", 'N', 4, 0}, // 4
    {"AkTitelW", 'C', 50, 0}, // 5
    {"AkTitelM", 'C', 50, 0}, // 6
    {"AkWGroup", 'C', 3, 0}, // 7
    {"AkZaehler", 'N', 4, 0}, // 8
};

const DbFieldDef kWwFields[] = {
    {"WerId", 'N', 8, 0}, // 1
    {"WerAK", 'N', 8, 0}, // 2
    {"WerPflicht", 'N', 10, 0}, // 3
    {"WerMaxPl", 'N', 4, 0}, // 4
    {"WerRicht", 'N', 10, 0}, // 5
    {"WerRekord1", 'N', 10, 0}, // 6
    {"WerRekord2", 'N', 10, 0}, // 7
    {"WerRekord3", 'N', 10, 0}, // 8
    {"Wer1000", 'N', 10, 0}, // 9
    {"WerJhgStart", 'N', 4, 0}, // 10
    {"WerJhgEnd", 'N', 4, 0}, // 11
    {"WerNoPlace", 'N', 1, 0}, // 12
    {"WerZusatz1", 'N', 8, 0}, // 13
    {"WerZusatz2", 'N', 8, 0}, // 14
    {"WerZusatz3", 'N', 8, 0}, // 15
    {"WerMed1", 'N', 1, 0}, // 16
    {"WerMed2", 'N', 1, 0}, // 17
    {"WerMed3", 'N', 1, 0}, // 18
    {"WerMed4", 'N', 1, 0}, // 19
    {"WerMW", 'N', 1, 0}, // 20
    {"WerWGroup", 'C', 3, 0}, // 21
    {"WerMwAnz", 'N', 2, 0}, // 22
    {"WerMwDef", 'C', 120, 0}, // 23
    {"WerEnm", 'N', 4, 0}, // 24
    {"WerNoUrk", 'N', 4, 0}, // 25
};

const DbFieldDef kWkwkomFields[] = {
    {"KomId", 'N', 8, 0}, // 1
    {"KomTyp", 'N', 4, 0}, // 2
    {"KomMin", 'N', 3, 0}, // 3
    {"KomMax", 'N', 3, 0}, // 4
    {"KomAnzahl", 'N', 6, 0}, // 5
    {"KomEnm", 'N', 10, 0}, // 6
    {"KomAk", 'N', 6, 0}, // 7
    {"KomName", 'C', 50, 0}, // 8
    {"KomDef", 'C', 150, 0}, // 9
    {"KomAus", 'C', 120, 0}, // 10
    {"KomWhere", 'N', 1, 0}, // 11
    {"KomMaxUrk", 'N', 4, 0}, // 12
    {"KomFilter", 'C', 120, 0}, // 13
    {"KomMed1", 'N', 1, 0}, // 14
    {"KomMed2", 'N', 1, 0}, // 15
    {"KomMed3", 'N', 1, 0}, // 16
    {"KomMed4", 'N', 1, 0}, // 17
    {"KomUrkDef", 'N', 4, 0}, // 18
};

const DbFieldDef kKFields[] = {
    {"KorId", 'N', 8, 0}, // 1
    {"KorVwVer", 'N', 8, 0}, // 2
    {"KorVwPer", 'N', 8, 0}, // 3
    {"KorVwAk", 'N', 8, 0}, // 4
    {"KorZeit", 'N', 10, 0}, // 5
    {"KorPunkt", 'N', 8, 0}, // 6
    {"KorPlace", 'N', 8, 0}, // 7
    {"KorEnm", 'N', 1, 0}, // 8
    {"KorWhere", 'C', 6, 0}, // 9
    {"KorPosi", 'N', 8, 0}, // 10
    {"KorIdxRes", 'N', 8, 0}, // 11
    {"KorErPlace", 'N', 8, 0}, // 12
    {"KorMed1", 'N', 1, 0}, // 13
    {"KorMed2", 'N', 1, 0}, // 14
    {"KorMed3", 'N', 1, 0}, // 15
    {"KorMed4", 'N', 1, 0}, // 16
    {"KorP1", 'N', 8, 0}, // 17
    {"KorP2", 'N', 8, 0}, // 18
    {"KorP3", 'N', 8, 0}, // 19
    {"KorP4", 'N', 8, 0}, // 20
    {"KorP5", 'N', 8, 0}, // 21
    {"KorP6", 'N', 8, 0}, // 22
    {"KorP7", 'N', 8, 0}, // 23
    {"KorP8", 'N', 8, 0}, // 24
    {"KorP9", 'N', 8, 0}, // 25
    {"KorP10", 'N', 8, 0}, // 26
    {"KorIdxGroup", 'N', 8, 0}, // 27
};

const DbFieldDef kWkwgrpFields[] = {
    {"WGrpID", 'N', 8, 0}, // 1
    {"WGrpShort", 'C', 3, 0}, // 2
    {"WGrpName", 'C', 40, 0}, // 3
};

const DbFieldDef kWkvereinFields[] = {
    {"VerID", 'N', 8, 0}, // 1
    {"VerName", 'C', 40, 0}, // 2
    {"VerKurz", 'C', 16, 0}, // 3
    {"VerNummer", 'C', 10, 0}, // 4
    {"VerOrt", 'C', 30, 0}, // 5
    {"VerPerson", 'C', 40, 0}, // 6
    {"VerAdresse", 'C', 40, 0}, // 7
    {"VerAdrPlz", 'C', 8, 0}, // 8
    {"VerAdrOrt", 'C', 40, 0}, // 9
    {"VerAdrTel", 'C', 24, 0}, // 10
    {"VerAdrFax", 'C', 24, 0}, // 11
    {"VerNation", 'C', 3, 0}, // 12
    {"VerEMail", 'C', 100, 0}, // 13
    {"VerLSV", 'N', 4, 0}, // 14
    {"VerMGeld", 'N', 10, 2}, // 15
    {"VerZahlung", 'N', 10, 2}, // 16
    {"VerPunkte", 'N', 10, 0}, // 17
    {"VerType", 'N', 4, 0}, // 18
    {"VerMeldung", 'C', 80, 0}, // 19
    {"VerMFile", 'N', 6, 0}, // 20
    {"VerVal1", 'N', 6, 0}, // 21
    {"VerVal2", 'N', 6, 0}, // 22
    {"VerVal3", 'N', 6, 0}, // 23
    {"VerMailEntry", 'N', 6, 0}, // 24
    {"VerGebuehr", 'N', 10, 2}, // 25
    {"VerTeilnehmer", 'N', 4, 0}, // 26
    {"VerEinzel", 'N', 4, 0}, // 27
    {"VerStaffel", 'N', 4, 0}, // 28
    {"VerBetreuer", 'N', 4, 0}, // 29
    {"VerAllowed", 'N', 4, 0}, // 30
    {"VerMassage", 'N', 4, 0}, // 31
    {"VerIDGroup", 'N', 8, 0}, // 32
    {"VerKennzahl", 'N', 10, 0}, // 33
    {"VerWGroup", 'C', 15, 0}, // 34
};

const DbFieldDef kWkvgroupFields[] = {
    {"VGroupID", 'N', 8, 0}, // 1
    {"VGroupName", 'C', 40, 0}, // 2
    {"VGroupResI1", 'N', 10, 0}, // 3
    {"VGroupResI2", 'N', 10, 0}, // 4
    {"VGroupResI3", 'N', 10, 0}, // 5
    {"VGroupResI4", 'N', 10, 0}, // 6
    {"VGroupResS1", 'C', 32, 0}, // 7
    {"VGroupResS2", 'C', 32, 0}, // 8
    {"VGroupResS3", 'C', 32, 0}, // 9
};

const DbFieldDef kWkpersonFields[] = {
    {"PerId", 'N', 8, 0}, // 1
    {"PerVwVer", 'N', 8, 0}, // 2
    {"PerName", 'C', 30, 0}, // 3
    {"PerVorname", 'C', 30, 0}, // 4
    {"PerGes", 'C', 1, 0}, // 5
    {"PerJhg", 'N', 4, 0}, // 6
    {"PerZus1", 'N', 8, 0}, // 7
    {"PerZus2", 'N', 8, 0}, // 8
    {"PerZus3", 'N', 8, 0}, // 9
    {"PerStarts", 'N', 2, 0}, // 10
    {"PerRelay", 'N', 1, 0}, // 11
    {"PerNr", 'N', 8, 0}, // 12
    {"PerNation", 'C', 6, 0}, // 13
    {"PerVal1", 'N', 6, 0}, // 14
    {"PerVal2", 'N', 6, 0}, // 15
    {"PerIdGroup", 'N', 8, 0}, // 16
    {"PerWGroup", 'C', 15, 0}, // 17
    {"PerSkS", 'C', 8, 0}, // 18
    {"PerSkSB", 'C', 8, 0}, // 19
    {"PerSkSM", 'C', 8, 0}, // 20
    {"PerSkExcept", 'C', 40, 0}, // 21
    {"PerResults", 'N', 4, 0}, // 22
    {"PerIsYoung", 'N', 1, 0}, // 23
    {"PerIdDBS", 'N', 8, 0}, // 24
    {"PerIdIPC", 'N', 8, 0}, // 25
    {"PerVal3", 'N', 6, 0}, // 26
    {"PerVal4", 'N', 6, 0}, // 27
    {"PerNation2", 'C', 6, 0}, // 28
    {"PerNation3", 'C', 6, 0}, // 29
};

const DbFieldDef kWkmeldFields[] = {
    {"MelId", 'N', 8, 0}, // 1
    {"MelVwVer", 'N', 8, 0}, // 2
    {"MelVwPer", 'N', 8, 0}, // 3
    {"MelWk", 'C', 6, 0}, // 4
    {"MelZeit", 'N', 10, 0}, // 5
    {"MelCheck", 'N', 6, 0}, // 6
    {"MelEnmZeit", 'N', 10, 0}, // 7
    {"MelEnmOK", 'N', 1, 0}, // 8
    {"MelWGroup", 'C', 15, 0}, // 9
    {"MelEnmPoint", 'N', 6, 0}, // 10
};

const DbFieldDef kWkkariFields[] = {
    {"KgrAbs", 'N', 8, 0}, // 1
    {"KgrTyp", 'N', 2, 0}, // 2
    {"KgrNr", 'N', 2, 0}, // 3
    {"KgrGes", 'N', 2, 0}, // 4
    {"KgrName", 'C', 40, 0}, // 5
    {"KgrVerein", 'C', 40, 0}, // 6
};

const DbFieldDef kWrFields[] = {
    {"ResId", 'N', 8, 0}, // 1
    {"ResVerein", 'N', 8, 0}, // 2
    {"ResPerson", 'N', 8, 0}, // 3
    {"ResMzeit", 'N', 10, 0}, // 4
    {"ResLauf", 'N', 4, 0}, // 5
    {"ResBahn", 'N', 4, 0}, // 6
    {"ResZeit", 'N', 10, 0}, // 7
    {"ResZE", 'N', 2, 0}, // 8
    {"ResTyp", 'N', 2, 0}, // 9
    {"ResBemDq", 'N', 8, 0}, // 10
    {"ResWkNr", 'C', 6, 0}, // 11
    {"ResJhg", 'N', 4, 0}, // 12
    {"ResGes", 'C', 1, 0}, // 13
    {"ResAge", 'N', 4, 0}, // 14
    {"ResInfo", 'N', 2, 0}, // 15
    {"ResBackup", 'N', 10, 0}, // 16
    {"ResRT", 'N', 10, 0}, // 17
    {"ResWGroup", 'C', 15, 0}, // 18
    {"ResMaxPoint", 'N', 5, 0}, // 19
    {"ResZeit50", 'N', 10, 0}, // 20
    {"ResMatte", 'N', 10, 0}, // 21
    {"ResDqSt", 'N', 4, 0}, // 22
    {"ResEnmOk", 'N', 4, 0}, // 23
};

const DbFieldDef kWmFields[] = {
    {"MliZeit", 'N', 10, 0}, // 1
    {"MliVwVer", 'N', 8, 0}, // 2
    {"MliVwPer", 'N', 8, 0}, // 3
    {"MliInfo", 'N', 8, 0}, // 4
    {"MliPlace", 'N', 8, 0}, // 5
    {"MliHeat", 'N', 4, 0}, // 6
    {"MliWerAk", 'N', 4, 0}, // 7
    {"MliWGroup", 'C', 15, 0}, // 8
    {"MliPoint", 'N', 8, 0}, // 9
};

const DbFieldDef kWzFields[] = {
    {"RzwRes", 'N', 8, 0}, // 1
    {"RzwNr", 'N', 5, 0}, // 2
    {"RzwZeit", 'N', 10, 0}, // 3
    {"RzwDiff", 'N', 10, 0}, // 4
    {"RzwVer", 'N', 8, 0}, // 5
    {"RzwPer", 'N', 8, 0}, // 6
    {"RzwTime2", 'N', 10, 0}, // 7
    {"RzwWkNr", 'C', 6, 0}, // 8
    {"RzwHeat", 'N', 8, 0}, // 9
    {"RzwLane", 'N', 8, 0}, // 10
    {"RzwTime50", 'N', 10, 0}, // 11
    {"RzwRecord", 'N', 8, 0}, // 12
};

const DbFieldDef kWkbemdqFields[] = {
    {"BemDqId", 'N', 8, 0}, // 1
    {"BemDqTime", 'C', 5, 0}, // 2
    {"BemDqText", 'C', 255, 0}, // 3
};

const DbFieldDef kWnFields[] = {
    {"NaIdxVer", 'N', 8, 0}, // 1
    {"NaIdxPer", 'N', 8, 0}, // 2
    {"NaType", 'N', 2, 0}, // 3
};

const DbFieldDef kWkkorrekFields[] = {
    {"KorWk", 'N', 10, 0}, // 1
    {"KorAk", 'N', 4, 0}, // 2
    {"KorOut", 'N', 10, 0}, // 3
    {"KorMemo", 'M', 10, 0}, // 4
};

const DbFieldDef kWkstartFields[] = {
    {"StartWk", 'C', 6, 0}, // 1
    {"StartWki", 'N', 8, 0}, // 2
    {"StartVer", 'N', 8, 0}, // 3
    {"StartPer", 'N', 8, 0}, // 4
    {"StartType", 'N', 2, 0}, // 5
};

const DbFieldDef kWpFields[] = {
    {"ProWkNr", 'C', 6, 0}, // 1
    {"ProIdxRes", 'N', 8, 0}, // 2
    {"ProIdxVer", 'N', 8, 0}, // 3
    {"ProIdxPer", 'N', 8, 0}, // 4
    {"ProIdxAk", 'N', 8, 0}, // 5
    {"ProType", 'N', 2, 0}, // 6
    {"ProZE", 'N', 2, 0}, // 7
    {"ProTime", 'N', 10, 0}, // 8
    {"ProBemDq", 'N', 8, 0}, // 9
    {"ProHeat", 'N', 6, 0}, // 10
    {"ProLane", 'N', 6, 0}, // 11
    {"ProENM", 'N', 1, 0}, // 12
    {"ProNoRZ", 'N', 1, 0}, // 13
    {"ProPlace", 'N', 5, 0}, // 14
    {"ProMaxPlace", 'N', 5, 0}, // 15
    {"ProPlaceOpn", 'N', 5, 0}, // 16
    {"ProPoint", 'N', 6, 0}, // 17
    {"ProAge", 'N', 6, 0}, // 18
    {"ProMsPoint", 'N', 8, 0}, // 19
    {"ProGes", 'C', 1, 0}, // 20
    {"ProWkGes", 'C', 1, 0}, // 21
    {"ProUrk", 'N', 1, 0}, // 22
    {"ProUrkOut", 'N', 1, 0}, // 23
    {"ProRecord", 'N', 8, 0}, // 24
    {"ProInKW", 'N', 6, 0}, // 25
    {"ProRT", 'N', 10, 0}, // 26
    {"Pro50m", 'N', 10, 0}, // 27
    {"ProVal1", 'N', 6, 0}, // 28
    {"ProVal2", 'N', 6, 0}, // 29
    {"ProVal3", 'N', 6, 0}, // 30
    {"ProVal4", 'N', 6, 0}, // 31
    {"ProVal5", 'N', 6, 0}, // 32
    {"ProGroup", 'N', 6, 0}, // 33
    {"ProMed1", 'N', 4, 0}, // 34
    {"ProMed2", 'N', 4, 0}, // 35
    {"ProMed3", 'N', 4, 0}, // 36
    {"ProMed4", 'N', 4, 0}, // 37
    {"ProDqSt", 'N', 4, 0}, // 38
    {"ProWer", 'N', 4, 0}, // 39
    {"ProRudoPkt", 'N', 4, 0}, // 40
};

const DbFieldDef kWoFields[] = {
    {"OutType", 'N', 6, 0}, // 1
    {"OutSize", 'N', 6, 0}, // 2
    {"OutPos", 'N', 6, 0}, // 3
};

const DbFieldDef kWkallzwFields[] = {
    {"WkNr", 'C', 6, 0}, // 1
    {"DsvNr", 'N', 6, 0}, // 2
    {"WkType", 'C', 2, 0}, // 3
    {"Place", 'N', 8, 0}, // 4
    {"IdxTeam", 'N', 8, 0}, // 5
    {"IdxPerTeam", 'N', 8, 0}, // 6
    {"IdxRPerson", 'N', 8, 0}, // 7
    {"ZwNumber", 'N', 4, 0}, // 8
    {"ZwTime", 'N', 10, 0}, // 9
    {"IdxAk", 'N', 8, 0}, // 10
    {"TxtWertung", 'C', 80, 0}, // 11
    {"ZwTime50", 'N', 10, 0}, // 12
    {"ZwRecord", 'N', 8, 0}, // 13
};

const DbFieldDef kWkallmedFields[] = {
    {"MedType", 'N', 1, 0}, // 1
    {"MedGes", 'N', 1, 0}, // 2
    {"MedIdxVer", 'N', 8, 0}, // 3
    {"MedIdxPer", 'N', 8, 0}, // 4
    {"MedIdxPlace", 'N', 4, 0}, // 5
    {"MedIdxCount", 'N', 4, 0}, // 6
};

const DbFieldDef kDefprtFields[] = {
    {"PrtF00", 'C', 32, 0}, // 1
    {"PrtF01", 'N', 6, 0}, // 2
    {"PrtF02", 'N', 6, 0}, // 3
    {"PrtF03", 'N', 6, 0}, // 4
    {"PrtF04", 'N', 6, 0}, // 5
    {"PrtF05", 'N', 6, 0}, // 6
    {"PrtF06", 'N', 3, 0}, // 7
    {"PrtF07", 'N', 3, 0}, // 8
    {"PrtF08", 'N', 3, 0}, // 9
    {"PrtF09", 'N', 3, 0}, // 10
    {"PrtF10", 'N', 3, 0}, // 11
    {"PrtF11", 'N', 3, 0}, // 12
    {"PrtF12", 'N', 3, 0}, // 13
    {"PrtF13", 'N', 3, 0}, // 14
};

const DbFieldDef kUrkselFields[] = {
    {"UrkId", 'N', 8, 0}, // 1
    {"UrkName", 'C', 80, 0}, // 2
    {"UrkLinks", 'N', 4, 0}, // 3
    {"UrkOben", 'N', 4, 0}, // 4
    {"UrkBreite", 'N', 4, 0}, // 5
    {"UrkHoehe", 'N', 4, 0}, // 6
};

const DbFieldDef kUrkdefFields[] = {
    {"UrkF00", 'C', 32, 0}, // 1
    {"UrkF01", 'N', 6, 0}, // 2
    {"UrkF02", 'N', 6, 0}, // 3
    {"UrkF03", 'N', 6, 0}, // 4
    {"UrkF04", 'N', 6, 0}, // 5
    {"UrkF05", 'N', 6, 0}, // 6
    {"UrkF06", 'N', 3, 0}, // 7
    {"UrkF07", 'N', 3, 0}, // 8
    {"UrkF08", 'N', 3, 0}, // 9
    {"UrkF09", 'N', 3, 0}, // 10
    {"UrkF10", 'N', 3, 0}, // 11
    {"UrkF11", 'N', 3, 0}, // 12
    {"UrkF12", 'N', 3, 0}, // 13
    {"UrkF13", 'N', 3, 0}, // 14
    {"UrkVwUrk", 'N', 8, 0}, // 15
    {"UrkX", 'N', 4, 0}, // 16
    {"UrkY", 'N', 4, 0}, // 17
    {"UrkDX", 'N', 4, 0}, // 18
    {"UrkDY", 'N', 4, 0}, // 19
    {"UrkFMT", 'N', 2, 0}, // 20
    {"UrkText", 'C', 80, 0}, // 21
};

const DbFieldDef kFormTypFields[] = {
    {"FormId", 'N', 8, 0}, // 1
    {"FormName", 'C', 80, 0}, // 2
    {"FormLinks", 'N', 4, 0}, // 3
    {"FormOben", 'N', 4, 0}, // 4
    {"FormBreite", 'N', 4, 0}, // 5
    {"FormHoehe", 'N', 4, 0}, // 6
};

const DbFieldDef kFormDefFields[] = {
    {"FormF00", 'C', 32, 0}, // 1
    {"FormF01", 'N', 6, 0}, // 2
    {"FormF02", 'N', 6, 0}, // 3
    {"FormF03", 'N', 6, 0}, // 4
    {"FormF04", 'N', 6, 0}, // 5
    {"FormF05", 'N', 6, 0}, // 6
    {"FormF06", 'N', 3, 0}, // 7
    {"FormF07", 'N', 3, 0}, // 8
    {"FormF08", 'N', 3, 0}, // 9
    {"FormF09", 'N', 3, 0}, // 10
    {"FormF10", 'N', 3, 0}, // 11
    {"FormF11", 'N', 3, 0}, // 12
    {"FormF12", 'N', 3, 0}, // 13
    {"FormF13", 'N', 3, 0}, // 14
    {"FormIndex", 'N', 8, 0}, // 15
    {"FormX", 'N', 4, 0}, // 16
    {"FormY", 'N', 4, 0}, // 17
    {"FormDX", 'N', 4, 0}, // 18
    {"FormDY", 'N', 4, 0}, // 19
    {"FormFMT", 'N', 2, 0}, // 20
    {"FormText", 'C', 80, 0}, // 21
};

const DbFieldDef kWkrecordFields[] = {
    {"RecIndex", 'N', 8, 0}, // 1
    {"RecEventIdx", 'N', 8, 0}, // 2
    {"RecEventNo", 'C', 5, 0}, // 3
    {"RecEvent", 'C', 16, 0}, // 4
    {"RecTime", 'N', 10, 0}, // 5
    {"RecTeam", 'N', 8, 0}, // 6
    {"RecAthlet", 'N', 8, 0}, // 7
    {"RecAge", 'N', 3, 0}, // 8
    {"RecName", 'C', 6, 0}, // 9
    {"RecOrder", 'N', 4, 0}, // 10
    {"RecType", 'N', 2, 0}, // 11
};

const DbFieldDef kRectypFields[] = {
    {"RecdIndex", 'N', 8, 0}, // 1
    {"RecdInfo", 'C', 5, 0}, // 2
    {"RecdText", 'C', 32, 0}, // 3
    {"RecdOrder", 'N', 3, 0}, // 4
    {"RecdShow", 'N', 3, 0}, // 5
    {"RecdNation", 'C', 6, 0}, // 6
    {"RecdType", 'N', 2, 0}, // 7
    {"RecdLV", 'N', 2, 0}, // 8
};

const DbFieldDef kRecFields[] = {
    {"RecIndex", 'N', 8, 0}, // 1
    {"RecTyp", 'C', 5, 0}, // 2
    {"RecAge", 'N', 3, 0}, // 3
    {"RecLane", 'N', 3, 0}, // 4
    {"RecSex", 'C', 1, 0}, // 5
    {"RecRelay", 'N', 3, 0}, // 6
    {"RecLength", 'N', 6, 0}, // 7
    {"RecLage", 'C', 2, 0}, // 8
    {"RecTime", 'N', 10, 0}, // 9
    {"RecName", 'C', 100, 0}, // 10
    {"RecJg", 'N', 4, 0}, // 11
    {"RecTeam", 'C', 40, 0}, // 12
    {"RecNation", 'C', 6, 0}, // 13
    {"RecDate", 'D', 8, 0}, // 14
    {"RecTown", 'C', 40, 0}, // 15
    {"RecCountry", 'C', 6, 0}, // 16
    {"RecSplits", 'C', 220, 0}, // 17
};

const DbFieldDef kRecShortFields[] = {
    {"RecIndex", 'N', 8, 0}, // 1
    {"RecTyp", 'C', 5, 0}, // 2
    {"RecAge", 'N', 3, 0}, // 3
    {"RecLane", 'N', 3, 0}, // 4
    {"RecSex", 'C', 1, 0}, // 5
    {"RecRelay", 'N', 3, 0}, // 6
    {"RecLength", 'N', 6, 0}, // 7
    {"RecLage", 'C', 2, 0}, // 8
    {"RecTime", 'N', 10, 0}, // 9
    {"RecName", 'C', 40, 0}, // 10
    {"RecJg", 'N', 4, 0}, // 11
    {"RecTeam", 'C', 40, 0}, // 12
    {"RecNation", 'C', 6, 0}, // 13
    {"RecDate", 'D', 8, 0}, // 14
    {"RecTown", 'C', 40, 0}, // 15
};

const DbTagDef kPktRudoTags[] = {
    {"IdxStroke", "RudGender+RudStroke+STR(RudLength)+STR(20-RudPoint)"},
};
const DbTagDef kWkdefTags[] = {
    {"IdxWkSort", "RECNO()"},
    {"IdxWkNr", "WkNr"},
};
const DbTagDef kWkakTags[] = {
    {"IdxAkId", "AkId"},
};
const DbTagDef kWkvereinTags[] = {
    {"IdxVerName", "UPPER(VerNation)+'.'+UPPER(VerOrt)+'.'+UPPER(VerName)"},
    {"IdxVerNurName", "UPPER(VerName)"},
};
const DbTagDef kWkpersonTags[] = {
    {"IdxPerVer", "PerVwVer"},
    {"IdxPerName", "UPPER(PerName)-UPPER(PerVorname)"},
};
const DbTagDef kWkmeldTags[] = {
    {"IdxMelWk", "MelWk"},
    {"IdxMelZeit", "MelZeit"},
    {"IdxMelPer", "MelVwPer"},
    {"IdxMelVID", "STR(10000+MelVwVer)+STR(10000+MelVwPer)+MelWk"},
};
const DbTagDef kWrTags[] = {
    {"IdxResStk", "STR(1000+ResBahn)+STR(100000+ResId)"},
};
const DbTagDef kWkstartTags[] = {
    {"IdxStartWk", "StartWk"},
    {"IdxStartWki", "StartWki"},
    {"IdxStartPer", "StartPer"},
};
const DbTagDef kWpTags[] = {
    {"IdxProVer", "STR(1000000+ProIdxVer)+STR(100000+ProIdxPer)+ProWkNr"},
    {"IdxProPer", "ProIdxPer"},
};

// clang-format on

using R = DbTagRule;
constexpr std::span<const DbTagDef> kNoTags;

const TableLayout kLayouts[] = {
    {TBL_DEFSTR, kDefstrFields, kNoTags, R::None},
    {TBL_DEFGES, kDefgesFields, kNoTags, R::None},
    {TBL_PKT, kPktFields, kNoTags, R::None},
    {TBL_PKT_DBS, kPktDbsFields, kNoTags, R::None},
    {TBL_PKT_RUDO, kPktRudoFields, kPktRudoTags, R::From1},
    {TBL_WKBASE, kWkbaseFields, kNoTags, R::None},
    {TBL_WKABS, kWkabsFields, kNoTags, R::None},
    {TBL_WKDEF, kWkdefFields, kWkdefTags, R::Exactly2},
    {TBL_WKAK, kWkakFields, kWkakTags, R::From1},
    {TBL_WW, kWwFields, kNoTags, R::None},
    {TBL_WKWKOM, kWkwkomFields, kNoTags, R::None},
    {TBL_K, kKFields, kNoTags, R::None},
    {TBL_WKWGRP, kWkwgrpFields, kNoTags, R::None},
    {TBL_WKVEREIN, kWkvereinFields, kWkvereinTags, R::From1},
    {TBL_WKVGROUP, kWkvgroupFields, kNoTags, R::None},
    {TBL_WKPERSON, kWkpersonFields, kWkpersonTags, R::From1},
    {TBL_WKMELD, kWkmeldFields, kWkmeldTags, R::From1},
    {TBL_WKKARI, kWkkariFields, kNoTags, R::None},
    {TBL_WR, kWrFields, kWrTags, R::Exactly2},
    {TBL_WM, kWmFields, kNoTags, R::None},
    {TBL_WR_ALT, kWrFields, kWrTags, R::Exactly2},
    {TBL_WZ, kWzFields, kNoTags, R::None},
    {TBL_WKBEMDQ, kWkbemdqFields, kNoTags, R::None},
    {TBL_WN, kWnFields, kNoTags, R::None},
    {TBL_WKKORREK, kWkkorrekFields, kNoTags, R::None},
    {TBL_WKSTART, kWkstartFields, kWkstartTags, R::From1},
    {TBL_WP, kWpFields, kWpTags, R::From2},
    {TBL_WO, kWoFields, kNoTags, R::None},
    {TBL_WKALLZW, kWkallzwFields, kNoTags, R::None},
    {TBL_WKALLMED, kWkallmedFields, kNoTags, R::None},
    {TBL_DEFPRT, kDefprtFields, kNoTags, R::None},
    {TBL_URKSEL, kUrkselFields, kNoTags, R::None},
    {TBL_URKDEF, kUrkdefFields, kNoTags, R::None},
    {TBL_FORM_TYP, kFormTypFields, kNoTags, R::None},
    {TBL_FORM_DEF, kFormDefFields, kNoTags, R::None},
    {TBL_WKRECORD, kWkrecordFields, kNoTags, R::None},
    {TBL_RECTYP, kRectypFields, kNoTags, R::None},
    {TBL_REC, kRecFields, kNoTags, R::None},
    {TBL_REC_SHORT, kRecShortFields, kNoTags, R::None},
};

} // namespace

bool dbFieldNameEquals(const char* stored, const char* name)
{
    for (int i = 0; i < 10; ++i) {
        const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(stored[i]) != up(name[i]))
            return false;
        if (stored[i] == 0)
            return true;
    }
    return true;
}

const TableLayout* dbTableLayout(int code)
{
    for (const TableLayout& layout : kLayouts)
        if (layout.code == code)
            return &layout;
    return nullptr;
}

std::span<const TableLayout> dbTableLayouts()
{
    return kLayouts;
}

bool dbTagsApply(const TableLayout& layout, int tagArgument)
{
    switch (layout.tagRule) {
    case DbTagRule::From1: return tagArgument >= 1;
    case DbTagRule::Exactly2: return tagArgument == 2;
    case DbTagRule::From2: return tagArgument >= 2;
    case DbTagRule::None: break;
    }
    return false;
}

int dbCreateTableFiles(int code, int, int tagArgument, const char* path, DbfContext* ctx,
                       DbfTable** data, DbIndex** index)
{
    const TableLayout* layout = dbTableLayout(code);
    if (layout == nullptr)
        return DB_ERR_NAME;
    if (tagArgument <= 0) {
        std::vector<DbfFieldDef> defs;
        for (const DbFieldDef& f : layout->fields)
            defs.push_back({f.name, f.type, f.len, f.dec});
        // The extension is given, so that a dot in the name is no extension.
        *data = dbfCreate(ctx, (std::string(path) + ".dbf").c_str(), defs);
        *index = nullptr;
        return 0;
    }
    if (dbTagsApply(*layout, tagArgument) && *data != nullptr)
        *index = dbIndexCreate(*data, path, layout->tags);
    return 0;
}
