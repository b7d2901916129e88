// The DSV 6/7 definition table, its lookups and the 1252 <-> UTF-8
// conversions. See dsvdef.h.
#include "exchange/dsv/dsvdef.h"

#include "base/text/codepage.h"
#include "base/text/nearlatin.h"

#include <cstring>

namespace {

// One entry: German name, XML name, type, required, allowed values.
#define E(name, xml, type, req, allowed)                                                           \
    {                                                                                              \
        name, xml, type, req, allowed                                                              \
    }

// Definitions shared by several list kinds.
#define DSV_FORMAT(listName)                                                                       \
    E("FORMAT", "FORMAT", 101, 1, ""), E("Listart", "list", 12, 1, listName),                      \
        E("Version", "version", 11, 1, "6;7")
// The shared macros expand to one element entry followed by its value entries, without a comma at
// the end, since each table adds its own. Inserting a value here shifts the later fields of that
// line in each table that uses the macro.
#define DSV_ERZEUGER                                                                               \
    E("ERZEUGER", "CREATOR", 102, 1, ""), E("Software", "software", 12, 1, ""),                    \
        E("Version", "version", 12, 1, ""), E("Kontakt", "contact", 12, 1, "")
// The XML name EVENT also stands on WETTKAMPF, so that name alone does not identify the element;
// the types 103 and 113 tell the two apart.
#define DSV_VERANSTALTUNG                                                                          \
    E("VERANSTALTUNG", "EVENT", 103, 1, ""), E("Bezeichnung", "name", 12, 1, ""),                  \
        E("Ort", "town", 12, 1, ""), E("Bahnlänge", "lane", 12, 1, ""),                            \
        E("Zeitmessung", "timing", 12, 1, "HANDZEIT;AUTOMATISCH;HALBAUTOMATISCH")
#define DSV_VERANSTALTER                                                                           \
    E("VERANSTALTER", "PRESENTER", 106, 1, ""), E("NameVeranstalter", "name", 12, 1, "")
// Only the organiser's name, the contact name and the mail address are required; the postal
// address, phone and fax may stay empty but still hold their places in the line.
#define DSV_AUSRICHTER                                                                             \
    E("AUSRICHTER", "ORGANIZER", 107, 1, ""), E("NameAusrichter", "team", 12, 1, ""),              \
        E("NameAnsprechpartner", "name", 12, 1, ""), E("Straße", "street", 12, 0, ""),             \
        E("PLZ", "zip", 12, 0, ""), E("Ort", "town", 12, 0, ""), E("Land", "country", 12, 0, ""),  \
        E("Telefon", "fon", 12, 0, ""), E("Fax", "fax", 12, 0, ""), E("eMail", "mail", 12, 1, "")
// The definition list spells out its own ABSCHNITT, because there two optional times stand between
// the date and "Anfangszeit". With this macro the begin time would be looked for one field after
// the date, which is the place of "Einlass" in that list.
#define DSV_ABSCHNITT                                                                              \
    E("ABSCHNITT", "SESSION", 112, 1, ""), E("Abschnittsnr", "number", 10, 1, ""),                 \
        E("Abschnittsdatum", "date", 15, 1, ""), E("Anfangszeit", "begin", 16, 1, ""),             \
        E("Relative Angabe", "relative", 13, 0, "")
// Names the judge and the judge's club in the line itself. KARIABSCHNITT of the club entry list
// has the same type 121 but refers to a judge by number, so code that handles type 121 has to look
// at the list kind or the value names.
#define DSV_KAMPFGERICHT                                                                           \
    E("KAMPFGERICHT", "JURY", 121, 0, ""), E("Abschnittsnummer", "session", 11, 1, ""),            \
        E("Position", "role", 12, 1, "SCH;STA;ZRO;ZR;ZNO;ZN;RZN;SR;WRO;WR;AUS;SP;PKF;ZBV"),        \
        E("Name Kampfrichter", "name", 12, 1, ""), E("Verein Kampfrichter", "team", 12, 1, "")
// The two parameters are the allowed round letters of the event and of its qualifying event, which
// differ between the list kinds: the definition list passes "V;Z;F;E" for the first, the result
// lists pass DSV_RESULT_TYPES.
#define DSV_WETTKAMPF(types, qTypes)                                                               \
    E("WETTKAMPF", "EVENT", 113, 1, ""), E("Wettkampfnr", "number", 10, 1, ""),                    \
        E("Wettkampfart", "type", 13, 1, types), E("Abschnittsnr", "session", 11, 1, ""),          \
        E("AnzahlStarter", "repeat", 11, 0, ""), E("Einzelstrecke", "distance", 11, 1, ""),        \
        E("Technik", "stroke", 13, 1, "F;R;B;S;L;X"),                                              \
        E("Ausübung", "practice", 12, 1, "GL;BE;AR;ST;WE;GB;X"),                                   \
        E("Geschlecht", "gender", 13, 1, "M;W;X"),                                                 \
        E("ZuordnungBestenliste", "group", 12, 1, "SW;MS;FS;KG;XX"),                               \
        E("Quali-Wk-Nr", "q-number", 11, 0, ""), E("Quali-Wk-Art", "q-type", 13, 0, qTypes)
// The type of "Geschlecht" is a parameter because the definition list declares it as text (12) and
// the result lists as a code (13); the allowed letters are the same. "WertungsID" has type 10
// here, the key of the line, and the result lines name it again as a plain integer (11).
#define DSV_WERTUNG(types, genderType)                                                             \
    E("WERTUNG", "AGEGROUP", 114, 0, ""), E("Wettkampfnr", "event", 11, 1, ""),                    \
        E("Wettkampfart", "eventtype", 13, 1, types), E("WertungsID", "id", 10, 1, ""),            \
        E("Wertungsklasse", "class", 12, 1, "JG;AK"), E("Mindest-AK/JG", "minage", 18, 1, ""),     \
        E("Maximal-AK/JG", "maxage", 18, 0, ""),                                                   \
        E("Geschlecht", "gender", genderType, 0, "M;W;X"), E("Wertungsname", "name", 12, 1, "")
#define DSV_VEREIN                                                                                 \
    E("VEREIN", "CLUB", 118, 1, ""), E("Vereinsname", "name", 12, 1, ""),                          \
        E("DSV-ID", "dsvid", 11, 1, ""), E("Landesverband", "region", 11, 1, ""),                  \
        E("Nationenkürzel", "country", 12, 1, "")
// A macro rather than a constant, so that it can be passed to the other macros as one literal. It
// holds the four letters of the definition list plus A and N.
#define DSV_RESULT_TYPES "V;Z;F;E;A;N"
// In the result lists this line carries the swimmer's own data. The STAFFELPERSON of the club
// entry list has the same type 127 but only four values, the last two being the swimmer's ID and
// the start number, so the two forms cannot share a macro.
#define DSV_STAFFELPERSON_RESULT                                                                   \
    E("STAFFELPERSON", "RELAYATHLETE", 127, 0, ""), E("ID Staffel", "relay", 11, 1, ""),           \
        E("Wettkampfnr", "event", 11, 1, ""),                                                      \
        E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES), E("Name", "name", 12, 1, ""),     \
        E("DSV-ID", "dsvid", 11, 1, ""), E("Startnummer", "order", 11, 1, ""),                     \
        E("Geschlecht", "gender", 13, 1, "M;W;D"), E("Jahrgang", "birthyear", 11, 1, ""),          \
        E("Altersklasse", "agegroup", 11, 0, ""), E("Nation-1", "nation1", 12, 0, ""),             \
        E("Nation-2", "nation2", 12, 0, ""), E("Nation-3", "nation3", 12, 0, "")
// Athlete, event number and event type together tie the split to a result line; the distance tells
// several splits of one swim apart.
#define DSV_PNZWISCHENZEIT                                                                         \
    E("PNZWISCHENZEIT", "MEANTIME", 130, 0, ""), E("ID Schwimmer", "athlete", 11, 1, ""),          \
        E("Wettkampfnr", "event", 11, 1, ""),                                                      \
        E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES),                                   \
        E("Distanz", "distance", 11, 1, ""), E("Zwischenzeit", "swimtime", 14, 1, "")
// The sign is a value of its own, "+" or "-", and optional, so the time field itself is declared
// as a plain swim time.
#define DSV_PNREAKTION                                                                             \
    E("PNREAKTION", "REACTIONTIME", 133, 0, ""), E("ID Schwimmer", "athlete", 11, 1, ""),          \
        E("Wettkampfnr", "event", 11, 1, ""),                                                      \
        E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES),                                   \
        E("Art", "timetype", 13, 0, "+;-"), E("Reaktionszeit", "swimtime", 14, 1, "")
// Shares the XML name MEANTIME with PNZWISCHENZEIT; the type 131 and the extra "Startnummer",
// which names the swimmer within the relay, make the difference.
#define DSV_STZWISCHENZEIT                                                                         \
    E("STZWISCHENZEIT", "MEANTIME", 131, 0, ""), E("ID Staffel", "relay", 11, 1, ""),              \
        E("Wettkampfnr", "event", 11, 1, ""),                                                      \
        E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES),                                   \
        E("Startnummer", "order", 11, 1, ""), E("Distanz", "distance", 11, 1, ""),                 \
        E("Zwischenzeit", "swimtime", 14, 1, "")
// The relay counterpart of PNREAKTION: it is keyed by relay and "Startnummer" instead of by
// athlete, and again keeps the sign apart from the time.
#define DSV_STABLOESE                                                                              \
    E("STABLOESE", "STREACTION", 134, 0, ""), E("ID Staffel", "relay", 11, 1, ""),                 \
        E("Wettkampfnr", "event", 11, 1, ""),                                                      \
        E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES),                                   \
        E("Startnummer", "order", 11, 1, ""), E("Art", "timetype", 13, 0, "+;-"),                  \
        E("Reaktionszeit", "swimtime", 14, 1, "")
// An element without values. It closes each of the four tables, so dsv7DefAttributeCount reaches
// the end of the array there and gives 0.
#define DSV_DATEIENDE E("DATEIENDE", "END", 117, 1, "")

// Each list name is used twice, as the allowed value of "Listart" in its own table and as listName
// in DsvDefinitionTable. Sharing the constant keeps the two equal.
const char kDefinitionList[] = "Wettkampfdefinitionsliste";
const char kClubEntryList[] = "Vereinsmeldeliste";
const char kClubResultList[] = "Vereinsergebnisliste";
const char kMeetResultList[] = "Wettkampfergebnisliste";

// clang-format off
const DsvFieldDef kDefinitionEntries[] = {
    DSV_FORMAT(kDefinitionList),
    DSV_ERZEUGER,
    DSV_VERANSTALTUNG,
    E("VERANSTALTUNGSORT", "LOCATION", 104, 1, ""),
    E("Schwimmhalle", "name", 12, 1, ""), E("Straße", "street", 12, 0, ""),
    E("PLZ", "zip", 12, 0, ""), E("Ort", "town", 12, 1, ""), E("Land", "country", 12, 1, ""),
    E("Telefon", "fon", 12, 0, ""), E("Fax", "fax", 12, 0, ""), E("eMail", "mail", 12, 0, ""),
    E("AUSSCHREIBUNGIMNETZ", "INVITATION", 105, 1, ""),
    E("Internetadresse", "web", 12, 0, ""),
    DSV_VERANSTALTER,
    DSV_AUSRICHTER,
    E("MELDEADRESSE", "REGISTRATION", 108, 1, ""),
    E("NameAnsprechpartner", "name", 12, 1, ""), E("Straße", "street", 12, 0, ""),
    E("PLZ", "zip", 12, 0, ""), E("Ort", "town", 12, 0, ""), E("Land", "country", 12, 0, ""),
    E("Telefon", "fon", 12, 0, ""), E("Fax", "fax", 12, 0, ""), E("eMail", "mail", 12, 1, ""),
    E("MELDESCHLUSS", "CLOSING", 109, 1, ""),
    E("Datum", "date", 15, 1, ""), E("Uhrzeit", "time", 16, 1, ""),
    E("BANKVERBINDUNG", "BANK", 110, 0, ""),
    E("NameDerBank", "name", 12, 1, ""), E("IBAN", "iban", 12, 1, ""), E("BIC", "bic", 12, 1, ""),
    E("BESONDERES", "ESPECIAL", 111, 0, ""),
    E("Anmerkungen", "name", 12, 1, ""),
    E("NACHWEIS", "NACHWEIS", 135, 0, ""),
    E("Nachweis von", "datestart", 15, 1, ""), E("Nachweis bis", "dateend", 15, 0, ""),
    E("Bahnlänge", "lanelength", 16, 1, "25;50;FW;AL"),
    E("ABSCHNITT", "SESSION", 112, 1, ""),
    E("Abschnittsnr", "number", 10, 1, ""), E("Abschnittsdatum", "date", 15, 1, ""),
    E("Einlass", "entry", 16, 0, ""), E("Kamprichtersitzung", "judge", 16, 0, ""),
    E("Anfangszeit", "begin", 16, 1, ""), E("Relative Angabe", "relative", 13, 0, ""),
    DSV_WETTKAMPF("V;Z;F;E", "V;Z;"),
    DSV_WERTUNG("V;Z;F;E", 12),
    E("PFLICHTZEIT", "TIMESTANDARD", 115, 0, ""),
    E("Wettkampfnr", "event", 11, 1, ""), E("Wettkampfart", "eventtype", 13, 1, "V;Z;F;E"),
    E("Wertungsklasse", "agegroup", 12, 1, "JG;AK"), E("Mindest-AK-JG", "minage", 18, 1, ""),
    E("Maximal-AK-JG", "maxage", 18, 0, ""), E("Pflichtzeit", "swimtime", 14, 1, ""),
    E("Geschlecht", "gender", 13, 0, "M;W;D"),
    E("MELDEGELD", "FEE", 116, 1, ""),
    E("Meldegeldtyp", "type", 12, 1,
      "Meldegeldpauschale;Einzelmeldegeld;Staffelmeldegeld;Wkmeldegeld;Mannschaftmeldegeld"),
    E("Meldegeldbetrag", "value", 17, 1, ""), E("Wettkampf-Nr", "event", 11, 0, ""),
    DSV_DATEIENDE,
};

// WETTKAMPF is written out here instead of using the macro because this list has no
// "ZuordnungBestenliste" between "Geschlecht" and "Quali-Wk-Nr"; the macro would move both
// qualifying fields by one place. Athletes, relays and judges get a key of type 10 in their own
// line, and STARTPN, STARTST, STAFFELPERSON and KARIABSCHNITT refer to those keys.
const DsvFieldDef kClubEntryEntries[] = {
    DSV_FORMAT(kClubEntryList),
    DSV_ERZEUGER,
    DSV_VERANSTALTUNG,
    DSV_ABSCHNITT,
    E("WETTKAMPF", "EVENT", 113, 1, ""),
    // Club entry lists repeat every event of the meet, finals and swim-offs
    // included.
    E("Wettkampfnr", "number", 10, 1, ""), E("Wettkampfart", "type", 13, 1, DSV_RESULT_TYPES),
    E("Abschnittsnr", "session", 11, 1, ""), E("AnzahlStarter", "repeat", 11, 0, ""),
    E("Einzelstrecke", "distance", 11, 1, ""), E("Technik", "stroke", 13, 1, "F;R;B;S;L;X"),
    E("Ausübung", "practice", 12, 1, "GL;BE;AR;ST;WE;GB;X"),
    E("Geschlecht", "gender", 13, 1, "M;W;X"), E("Quali-Wk-Nr", "q-number", 11, 0, ""),
    E("Quali-Wk-Art", "q-type", 13, 0, "V;Z;E;"),
    DSV_VEREIN,
    E("ANSPRECHPARTNER", "ORGANIZER", 119, 1, ""),
    E("Name Ansprechpartner", "name", 12, 1, ""), E("Straße", "street", 12, 0, ""),
    E("PLZ", "zip", 12, 0, ""), E("Ort", "town", 12, 0, ""), E("Land", "country", 12, 0, ""),
    E("Telefon", "fon", 12, 0, ""), E("Fax", "fax", 12, 0, ""), E("eMail", "mail", 12, 1, ""),
    E("KARIMELDUNG", "JUDGE", 120, 0, ""),
    E("Nummer Kampfrichter", "id", 10, 1, ""), E("Name", "name", 12, 1, ""),
    E("Kampfrichtergruppe", "group", 12, 1, "WKR;AUS;SCH;SPR"),
    E("KARIABSCHNITT", "JURY", 121, 0, ""),
    E("Nummer Kampfrichter", "judge", 11, 1, ""), E("Abschnittsnummer", "session", 12, 1, ""),
    E("Einsatzwunsch", "role", 12, 0, "SCH;STA;ZRO;ZR;ZNO;ZN;RZN;SR;WRO;WR;AUS;SP;PKF"),
    E("TRAINER", "TRAINER", 122, 0, ""),
    E("Nummer Trainer", "id", 10, 1, ""), E("Name", "name", 12, 1, ""),
    E("PNMELDUNG", "ATHLETE", 123, 0, ""),
    E("Name", "name", 12, 1, ""), E("DSV-ID", "dsvid", 11, 1, ""),
    E("Veranstaltungs-ID", "id", 10, 1, ""), E("Geschlecht", "gender", 13, 1, "M;W;D"),
    E("Jahrgang", "birthyear", 11, 1, ""), E("Altersklasse", "agegroup", 11, 0, ""),
    E("Nummer Trainer", "trainer", 11, 0, ""), E("Nation-1", "nation1", 12, 0, ""),
    E("Nation-2", "nation2", 12, 0, ""), E("Nation-3", "nation3", 12, 0, ""),
    E("HANDICAP", "HANDICAP", 136, 0, ""),
    E("Veranstaltungs-ID", "id", 10, 1, ""), E("DBS-ID", "dbsid", 12, 0, ""),
    E("IPC-ID", "ipcid", 12, 0, ""), E("Startklasse", "sk", 12, 1, ""),
    E("Startklasse-B", "sk-b", 12, 1, ""), E("Startklasse-L", "sk-l", 12, 0, ""),
    E("Exceptions", "exceptions", 12, 0, ""),
    E("STARTPN", "ENTRY", 124, 0, ""),
    E("ID Schwimmer", "athlete", 11, 1, ""), E("Wettkampfnummer", "event", 11, 1, ""),
    E("Meldezeit", "swimtime", 14, 0, ""),
    E("STMELDUNG", "RELAY", 125, 0, ""),
    E("Nummer der Mannschaft", "number", 11, 1, ""), E("Veranstaltungs-ID", "id", 10, 1, ""),
    E("Wertungsklasse", "agegroup", 12, 1, "JG;AK"), E("Mindest-JG-AK", "minage", 18, 1, ""),
    E("Maximal-JG-AK", "maxage", 18, 0, ""), E("Name der Staffel", "name", 12, 0, ""),
    E("STARTST", "ENTRY", 126, 0, ""),
    E("ID Staffel", "relay", 11, 1, ""), E("Wettkampfnummer", "event", 11, 1, ""),
    E("Meldezeit", "swimtime", 14, 0, ""),
    E("STAFFELPERSON", "RELAYATHLETE", 127, 0, ""),
    E("ID Staffel", "relay", 11, 1, ""), E("ID Event", "event", 11, 1, ""),
    E("ID Schwimmer", "athlete", 11, 1, ""), E("Startnummer", "order", 11, 1, ""),
    DSV_DATEIENDE,
};

// Persons and relays stand in lines of their own, PERSON and STAFFEL, and the result lines point
// to them through "ID Schwimmer" and "ID Staffel". The rating a result belongs to is found through
// "WertungsID", which matches the key of a WERTUNG line.
const DsvFieldDef kClubResultEntries[] = {
    DSV_FORMAT(kClubResultList),
    DSV_ERZEUGER,
    DSV_VERANSTALTUNG,
    DSV_VERANSTALTER,
    DSV_AUSRICHTER,
    DSV_ABSCHNITT,
    DSV_KAMPFGERICHT,
    DSV_WETTKAMPF(DSV_RESULT_TYPES, "V;Z;"),
    DSV_WERTUNG(DSV_RESULT_TYPES, 13),
    DSV_VEREIN,
    E("PERSON", "ATHLETE", 123, 0, ""),
    E("Name", "name", 12, 1, ""), E("DSV-ID", "dsvid", 11, 1, ""),
    E("Veranstaltungs-ID", "id", 10, 1, ""), E("Geschlecht", "gender", 13, 1, "M;W;D"),
    E("Jahrgang", "birthyear", 11, 1, ""), E("Altersklasse", "agegroup", 11, 0, ""),
    E("Nation-1", "nation1", 12, 0, ""), E("Nation-2", "nation2", 12, 0, ""),
    E("Nation-3", "nation3", 12, 0, ""),
    E("PERSONENERGEBNIS", "RESULT", 128, 0, ""),
    E("ID Schwimmer", "athlete", 11, 1, ""), E("Wettkampfnr", "event", 11, 1, ""),
    E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES),
    E("WertungsID", "agegroup", 11, 1, ""), E("Platz", "place", 11, 1, ""),
    E("Endzeit", "swimtime", 14, 1, ""),
    E("Grund Nichtwertung", "occasion", 12, 0, "DS;NA;AB;AU;ZU"),
    E("Disqualifikation", "reason", 12, 0, ""), E("EnM", "enm", 13, 0, "E;F;N"),
    DSV_PNZWISCHENZEIT,
    DSV_PNREAKTION,
    E("STAFFEL", "RELAY", 125, 0, ""),
    E("Nummer der Mannschaft", "number", 11, 1, ""), E("Veranstaltungs-ID", "id", 10, 1, ""),
    E("Wertungsklasse", "agegroup", 12, 1, "JG;AK"), E("Mindest-JG-AK", "minage", 18, 1, ""),
    E("Maximal-JG-AK", "maxage", 18, 0, ""),
    DSV_STAFFELPERSON_RESULT,
    E("STAFFELERGEBNIS", "RESULT", 129, 0, ""),
    E("ID Staffel", "relay", 11, 1, ""), E("Wettkampfnr", "event", 11, 1, ""),
    E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES),
    E("WertungsID", "agegroup", 11, 1, ""), E("Platz", "place", 11, 1, ""),
    E("Endzeit", "swimtime", 14, 1, ""),
    E("Grund Nichtwertung", "occasion", 12, 0, "DS;NA;AB;AU;ZU"),
    E("Schwimmer DQ", "dqathlete", 11, 0, ""), E("Disqualifikation", "reason", 12, 0, ""),
    E("EnM", "enm", 13, 0, "E;F;N"),
    DSV_STZWISCHENZEIT,
    DSV_STABLOESE,
    DSV_DATEIENDE,
};

// There is no PERSON or STAFFEL line here: PNERGEBNIS and STERGEBNIS repeat the swimmer's or
// team's data and club in each result. PNERGEBNIS therefore has a type of its own, 132, while
// STERGEBNIS shares 129 with STAFFELERGEBNIS although its values come in another order. Go by
// value names, not by positions, when handling type 129.
const DsvFieldDef kMeetResultEntries[] = {
    DSV_FORMAT(kMeetResultList),
    DSV_ERZEUGER,
    DSV_VERANSTALTUNG,
    DSV_VERANSTALTER,
    DSV_AUSRICHTER,
    DSV_ABSCHNITT,
    DSV_KAMPFGERICHT,
    DSV_WETTKAMPF(DSV_RESULT_TYPES, "V;Z;E;"),
    DSV_WERTUNG(DSV_RESULT_TYPES, 13),
    DSV_VEREIN,
    E("PNERGEBNIS", "RESULT", 132, 0, ""),
    E("Wettkampfnr", "event", 11, 1, ""),
    E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES),
    E("WertungsID", "agegroup", 11, 1, ""), E("Platz", "place", 11, 1, ""),
    E("Grund Nichtwertung", "occasion", 12, 0, "DS;NA;AB;AU;ZU"), E("Name", "name", 12, 1, ""),
    E("DSV-ID", "dsvid", 11, 1, ""), E("ID Schwimmer", "athlete", 11, 1, ""),
    E("Geschlecht", "gender", 13, 1, "M;W;D"), E("Jahrgang", "birthyear", 11, 1, ""),
    E("Altersklasse", "agegroup", 11, 0, ""), E("Verein", "club", 12, 1, ""),
    E("Verein-DSV-ID", "teamdsvid", 11, 1, ""), E("Endzeit", "swimtime", 14, 1, ""),
    E("Disqualifikation", "reason", 12, 0, ""), E("EnM", "enm", 13, 0, "E;F;N"),
    E("Nation-1", "nation1", 12, 0, ""), E("Nation-2", "nation2", 12, 0, ""),
    E("Nation-3", "nation3", 12, 0, ""),
    DSV_PNZWISCHENZEIT,
    DSV_PNREAKTION,
    DSV_STAFFELPERSON_RESULT,
    E("STERGEBNIS", "RESULT", 129, 0, ""),
    E("Wettkampfnr", "event", 11, 1, ""),
    E("Wettkampfart", "eventtype", 13, 1, DSV_RESULT_TYPES),
    E("WertungsID", "agegroup", 11, 1, ""), E("Platz", "place", 11, 1, ""),
    E("Grund Nichtwertung", "occasion", 12, 0, "DS;NA;AB;AU;ZU"),
    E("Nummer der Mannschaft", "number", 11, 1, ""), E("ID Staffel", "relay", 11, 1, ""),
    E("Verein", "club", 12, 1, ""), E("Verein-DSV-ID", "teamdsvid", 11, 1, ""),
    E("Endzeit", "swimtime", 14, 1, ""), E("Schwimmer DQ", "dqathlete", 11, 0, ""),
    E("Disqualifikation", "reason", 12, 0, ""), E("EnM", "enm", 13, 0, "E;F;N"),
    DSV_STZWISCHENZEIT,
    DSV_STABLOESE,
    DSV_DATEIENDE,
};
// clang-format on

template <size_t N> constexpr int32_t countOf(const DsvFieldDef (&)[N])
{
    // The size comes from the array type, so the counts in DsvDefinitionTable follow when entries
    // are added or removed. A pointer would not compile here.
    return static_cast<int32_t>(N);
}

// The common range check of the lookups that take an entry index; they turn its null into their
// own "out of range" answer.
const DsvFieldDef* entryAt(int32_t kind, int32_t entry)
{
    // The kind is tested first, because the last condition already reads DsvDefinitionTable[kind].
    // Kind 0 is refused as well, although the table has a row for it.
    if (kind < 1 || kind > 4 || entry < 0 || entry >= DsvDefinitionTable[kind].count)
        return nullptr;
    // Points into constant data with static lifetime, so the names and allowed values handed out
    // by the lookups need no freeing and stay valid.
    return &DsvDefinitionTable[kind].entries[entry];
}

// Decodes one well-formed UTF-8 sequence at text[i]: its code point and
// length, or length 0 when the bytes there are no well-formed sequence.
uint32_t decodeUtf8(std::string_view text, size_t i, size_t* length)
{
    *length = 0;
    // Plain char may be signed; without the cast a byte such as 0xC3 could be negative and miss
    // the range tests below.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = b(i);
    size_t n;
    uint32_t u;
    // The smallest code point that needs a sequence of this length. A smaller result means the
    // sequence was overlong.
    uint32_t least;
    if (lead < 0x80) {
        *length = 1;
        // A single byte is its own code point. A zero byte also lands here and counts as
        // well-formed, so callers must look at the length and not at the returned value to detect
        // an error.
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
        // Example "ä", bytes C3 A4: the lead gives 0x03, then (0x03 << 6) | 0x24 = 0xE4.
        n = 2, u = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        // Four payload bits in the lead and six in each following byte. Example "€", bytes E2 82
        // AC: 0x02, then 0x82, then 0x20AC.
        n = 3, u = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        // Leads above 0xF4 are excluded since they would lie beyond 0x10FFFF in any case; 0xF4
        // itself can still exceed it and is checked at the end.
        n = 4, u = lead & 0x07u, least = 0x10000;
    } else {
        // A continuation byte without a lead (0x80 to 0xBF), 0xC0, 0xC1 or 0xF5 and above. The
        // length is still 0, which marks the failure.
        return 0;
    }
    // Must come before the loop, which reads up to text[i + n - 1]; a sequence cut off by the end
    // of the text stops here.
    if (i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        // Each following byte must have the bit form 10xxxxxx. This is where most 1252 text with
        // umlauts fails: in "Länge" the byte E4 announces three bytes, but the next one is 6E, an
        // "n".
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        // Appends the six payload bits of the continuation byte.
        u = (u << 6) | (b(i + k) & 0x3Fu);
    }
    // Checks that need the complete value. E0 80 80 gives 0, below 0x800, and is overlong; F4 90
    // 80 80 gives 0x110000, beyond the last code point; 0xD800 to 0xDFFF are surrogates, which
    // UTF-8 does not encode.
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        return 0;
    *length = n;
    // The length was set only after the last check passed, so a nonzero length goes with a valid
    // code point.
    return u;
}

} // namespace

// The rows follow the values of DsvListKind, so a kind is the index without conversion. The empty
// first row keeps that true for DSV_KIND_NONE. A further kind needs, besides its row, a larger
// array bound here and in the header and a new upper limit in entryAt, dsv7DefFindTag and
// dsv7ListName, which compare with 4.
const DsvKindTable DsvDefinitionTable[5] = {
    {"", nullptr, 0},
    {kDefinitionList, kDefinitionEntries, countOf(kDefinitionEntries)},
    {kClubEntryList, kClubEntryEntries, countOf(kClubEntryEntries)},
    {kClubResultList, kClubResultEntries, countOf(kClubResultEntries)},
    {kMeetResultList, kMeetResultEntries, countOf(kMeetResultEntries)},
};

// Searches the table from the front and compares exact bytes, so the tag must be UTF-8 in the same
// case as the table. The index it returns is what the other lookups take as entry.
int32_t dsv7DefFindTag(int32_t kind, const char* tag)
{
    // Refusing the empty tag here also guarantees a length of at least 1 for the look at the last
    // character below.
    if (kind < 1 || kind > 4 || tag == nullptr || tag[0] == 0)
        return -1;
    size_t length = std::strlen(tag);
    // "FORMAT:" is compared with length 6, "FORMAT" likewise. A tag of ":" alone gets length 0 and
    // matches nothing, since no element has an empty name.
    if (tag[length - 1] == ':')
        --length;
    const DsvKindTable& table = DsvDefinitionTable[kind];
    for (int32_t i = 0; i < table.count; ++i) {
        const DsvFieldDef& def = table.entries[i];
        // The type test skips value entries, so "Ort" or "Name" is not found as a tag. The lengths
        // must agree before the bytes are compared, otherwise "STAFFEL" would also match the
        // beginning of "STAFFELPERSON". The tag may still carry its colon, hence a comparison by
        // length and not by strcmp.
        if (def.type >= 100 && std::strlen(def.name) == length &&
            std::memcmp(def.name, tag, length) == 0)
            return i;
    }
    return -1;
}

// 0 is neither a value type nor an element kind, so it cannot be mistaken for an entry's type.
int32_t dsv7DefType(int32_t kind, int32_t entry)
{
    const DsvFieldDef* def = entryAt(kind, entry);
    return def != nullptr ? def->type : 0;
}

// An index out of range gives the same 0 as an optional entry; a caller that must tell them apart
// can ask dsv7DefType.
int32_t dsv7DefRequired(int32_t kind, int32_t entry)
{
    const DsvFieldDef* def = entryAt(kind, entry);
    return def != nullptr && def->required == 1 ? 1 : 0;
}

const char* dsv7DefName(int32_t kind, int32_t entry)
{
    const DsvFieldDef* def = entryAt(kind, entry);
    return def != nullptr ? def->name : nullptr;
}

const char* dsv7DefXmlName(int32_t kind, int32_t entry)
{
    const DsvFieldDef* def = entryAt(kind, entry);
    if (def == nullptr)
        return nullptr;
    // The fallback lets a table entry leave its XML name empty when it equals the German one.
    return def->xmlName[0] != 0 ? def->xmlName : def->name;
}

// Hands out the whole list as one string, for example "M;W;X"; splitting it at the semicolons is
// left to the caller. An empty list becomes null, so one null test answers whether there is
// anything to check.
const char* dsv7DefAllowedValues(int32_t kind, int32_t entry)
{
    const DsvFieldDef* def = entryAt(kind, entry);
    return def != nullptr && def->allowed[0] != 0 ? def->allowed : nullptr;
}

// For an element this is the number of fields its line can hold: FORMAT at index 0 gives 2,
// "Listart" and "Version". Called with a value entry it counts the values that remain after it, so
// index 1 gives 1.
int32_t dsv7DefAttributeCount(int32_t kind, int32_t entry)
{
    // After this test the kind is known to be in range, and the table can be taken by index below.
    if (entryAt(kind, entry) == nullptr)
        return 0;
    const DsvKindTable& table = DsvDefinitionTable[kind];
    int32_t n = 0;
    // The index is compared with the count before the type is read; for the last element,
    // DATEIENDE, this comparison is what ends the loop.
    for (int32_t i = entry + 1; i < table.count && table.entries[i].type < 100; ++i)
        ++n;
    return n;
}

const char* dsv7ListName(int32_t kind)
{
    // Kind 0 gives null and not the empty name stored in its row, so a caller cannot write an
    // empty list name by accident.
    return kind >= 1 && kind <= 4 ? DsvDefinitionTable[kind].listName : nullptr;
}

std::string dsvLatin1ToUtf8(std::string_view text)
{
    return cpAnsiToUtf8(text);
}

// The counter is passed on as it is and not reset here, so one counter can run through many
// fields; the caller sets it to 0 first.
std::string dsvUtf8ToLatin1(std::string_view text, int32_t* replaced, NearLatinLanguage language)
{
    return cpUtf8ToAnsiNear(text, replaced, language);
}

// Text of plain ASCII passes as well, so true does not rule out that the text was written in code
// page 1252; the two are the same bytes then.
bool dsvIsUtf8(std::string_view text)
{
    // No step in the loop header: the position advances by the length of the decoded sequence, so
    // each round starts at a lead byte.
    for (size_t i = 0; i < text.size();) {
        size_t length;
        decodeUtf8(text, i, &length);
        // Besides giving the answer, this return keeps the loop from standing still on a length of
        // 0.
        if (length == 0)
            return false;
        i += length;
    }
    // Also reached for an empty text, which counts as well-formed.
    return true;
}
