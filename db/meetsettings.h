// Meet settings and meet base records: the two kinds of small settings a meet
// keeps beside its tables.
//
// Meet settings are the options of the meet and of its dialogs, lists and
// exports, in "prt_set.ini" of the meet folder (read and written with the
// private-profile rules of base/settings/ini.h), keyed by a number:
//
// | section    | key                          | value                                  |
// |------------|------------------------------|----------------------------------------|
// | "Value"    | "V" + id, e.g. V1207         | one integer in decimal                 |
// | "Settings" | letter + id, e.g. S13200     | integers in decimal joined by ","      |
// | "String"   | letter + id ("T"), e.g. T18022 | a text of at most 79 characters      |
//
// In "Settings" the letter "S" marks option lists (a print or export
// dialog's options are "S" + its dialog id) and "B" the page margins of a
// list (four or five values, left, top, right, bottom defaulting to 20, 15,
// 15, 15).
//
// Meet base records are the meet's master data in the table wkbase (code
// 101), one text and one value per record: an id 100 + n addresses the text
// of record n, an id 200 + n its value.
//
// User-interface thread only.
#pragma once

#include <cstdint>

// Meet setting ids ("Value" keys unless noted).
enum : int {
    MS_LOCKED_CLUBS = 1201,        // number of locked clubs
    MS_CURRENT_SESSION = 1202,     // session of the main event list, 0 = all
    MS_ENM_ON = 1203,              // entry-time proof management on
    MS_NA_ON = 1204,               // non-starter management on
    MS_REACTION_TIMES = 1205,      // print reaction times
    MS_PERSON_ID_WITH_NAME = 1206, // print the person id with the name
    MS_DATA_VERSION = 1207,        // data version of the meet tables
    MS_ENM_RULE_NOT_STARTED =
        1208,                   // proof rule for "nicht angetreten": 0 evaluate, 1 none, 2 always
    MS_ENM_RULE_DISQ = 1209,    // the same for a disqualification
    MS_TEAM_EVERY_EVENT = 1210, // team scoring printed with every event
    MS_TEAM_ONLY_PZ = 1211,     // team scoring only with the qualifying time
    MS_TEAM_ONLY_RZ = 1212,     // team scoring only with the guide time
    MS_TEAM_UP_TO_PLACE = 1213, // team scoring always down to this place (0 or less: off)
    MS_NO_PLACE_WITHOUT_PZ = 1214,   // no place when the qualifying time is missed
    MS_NO_PLACE_WITHOUT_RZ = 1215,   // no place when the guide time is missed
    MS_NO_FINAL_PRIORITY = 1216,     // final priority off for the protocol
    MS_POINTS_EVERY_SCORING = 1217,  // points for every scoring within an event
    MS_ENM_ACROSS_GROUPS = 1218,     // entry-time proofs across scoring groups
    MS_ENM_RULE_GAVE_UP = 1219,      // proof rule for "Aufgabe"
    MS_ENM_RULE_OUT_OF_COMP = 1220,  // proof rule for "Außer Konkurrenz"
    MS_KOMBI_WITH_DISQ = 1221,       // combined rankings: 2 disqualified count, 1 not
    MS_DMS_LANES_W = 1222,           // team competition: lanes for women
    MS_DMS_LANES_M = 1223,           // team competition: lanes for men
    MS_DMS_LANES_MIXED = 1224,       // team competition: lanes for the mixed field
    MS_DMS_ROTATION = 1225,          // team competition heat assignment with rotation
    MS_DMS_ROTATE_SESSIONS = 1226,   // rotation across sessions
    MS_DMS_MIXED_SHIFT = 1227,       // lane shift for the mixed heat
    MS_DBS_CLASSES_ALWAYS = 1228,    // always show disabled-sport start classes
    MS_LANE0_FIRST = 1229,           // heats start with lane 0 instead of 1
    MS_HEAT_EVENT_SELECTION = 13070, // last event selection of the heat assignment
    MS_LANE_MASK = 13200,            // "Settings" S13200: up to 10 lane on/off flags
    MS_FINA_SC_DATE = 18022,         // "String" T18022: FINA short-course table date
    MS_FINA_LC_DATE = 18023,         // "String" T18023: FINA long-course table date
    MS_POINTS_SYSTEM = 18025,        // 10 DSV, 20 LEN, 30 FINA long, 40 FINA short, 50 DBS
    MS_RUDOLPH_DATE = 18065,         // "String" T18065: Rudolph table date
    MS_YOUTH_MAX_1 = 19391,          // .. MS_YOUTH_MAX_1 + 6: maximum points of youth tests 1-7
    MS_YOUTH_TABLE = 19398,          // youth multi-event points table variant
    MS_PROOF_COURSES = 15550,        // entry-time proofs: bit 16 on 25 m, bit 32 on 50 m courses
    MS_PROOF_FROM = 15551,           // "String" T15551: first day of the proof period, yyyy-mm-dd
    MS_PROOF_TO = 15552,             // "String" T15552: last day of the proof period
    MS_LENEX_ID_KIND = 15553,        // Lenex swimmer id: 1 PerNr, 2 PerIdDBS, 3 PerIdIPC
    MS_DSV_CLOSING_DATE = 15900,     // "String" T15900: DSV entry deadline date
    MS_DSV_CLOSING_TIME = 15901,     // "String" T15901: DSV entry deadline time
    MS_DSV_WEB_ADDRESS = 15902,      // "String" T15902: web page of the invitation
    MS_DSV_REMARKS = 15903,          // "String" T15903: special remarks of the invitation
};

// Meet base record ids: 100 + n the text, 200 + n the value of record n.
enum : int {
    MB_TITLE1 = 101,         // meet title, line 1
    MB_TITLE2 = 102,         // meet title, line 2
    MB_HOST = 104,           // host club
    MB_ORGANISER = 105,      // organiser
    MB_POOL_NAME = 106,      // pool name
    MB_POOL_STREET = 107,    // pool street
    MB_POOL_TOWN = 108,      // pool town
    MB_POOL_PHONE = 109,     // pool telephone
    MB_WATER_DEPTH = 110,    // water depth text
    MB_LANE_ROPES = 111,     // kind of lane ropes
    MB_RECORD_FILTER = 121,  // record filter text (up to 9 characters) of the record types
    MB_EXCHANGE_DRIVE = 122, // drive letter for data exchange
    MB_CONTACT_NAME = 123,   // organiser contact ..
    MB_CONTACT_STREET = 124,
    MB_CONTACT_ZIP = 125,
    MB_CONTACT_CITY = 126,
    MB_CONTACT_STATE = 127,
    MB_CONTACT_PHONE = 128,
    MB_CONTACT_FAX = 129,
    MB_CONTACT_EMAIL = 130,
    MB_MEET_CITY = 131,        // meet city
    MB_WEB_LINK = 132,         // organiser web link
    MB_LANES = 201,            // number of lanes
    MB_POOL_LENGTH = 202,      // pool length
    MB_WATER_TEMP = 203,       // water temperature
    MB_TIMING = 204,           // 0 hand, 1 automatic, 2 semi-electronic, 3 pads at both ends
    MB_YEAR = 207,             // meet year
    MB_MEET_TYPE = 208,        // 0 normal, 1 team competition, 2 youth team, 3 open water
    MB_UPLOAD_STARTLIST = 209, // web upload switches ..
    MB_UPLOAD_PROTOCOL = 210,
    MB_UPLOAD_CERTIFICATES = 211,
    MB_UPLOAD_MEDALS = 212,
};

// The data version of the current table layouts.
constexpr int32_t kMeetDataVersion = 2640;

// Sets the meet folder of the settings: the path with a backslash appended
// when it does not end in one; ".\" when that would be longer than 259
// characters; empty for a null or empty path (the settings file is then
// "prt_set.ini" in the current folder).
void evlSetDataFolder(const char* path);
// The meet folder of the settings, with its closing backslash (or empty).
const char* evlDataFolder();

// Reads (write 0) key of section in the meet's "prt_set.ini" into buffer,
// at most size - 1 characters, and returns the length (0 and an empty
// buffer when missing), or writes (write nonzero) the buffer's text and
// returns 1, or 0 when it cannot be written. A nonzero skip does nothing
// and returns 0.
int meetIniAccess(int write, int skip, const char* section, const char* key, char* buffer,
                  int size);
// Tells the operator that the meet settings file cannot be written; for the
// dialogs, once after a failed meetSet* of a save.
void meetReportSettingsNotWritten();
// Tells the operator that the settings of a print dialog cannot be written
// into the meet settings file and hold for this print only (text 23564);
// once, from a dialog that prints inside a MeetSettingsKept.
void meetReportSettingsKeptForPrint();

// While one lives, a meet setting that cannot be written is kept in memory
// and read back from there: a print dialog whose settings the file does not
// take (a full disk, a read-only share) tells the operator and still prints
// with the choices made in it, not with older stored ones, since the lists
// read their texts, switches and pages from the meet settings. A setting
// written while one lives drops what was kept of it; when the last one
// ends, everything kept is forgotten, so that nothing outlives the print.
// Scopes nest. User-interface thread only.
class MeetSettingsKept {
  public:
    MeetSettingsKept();
    ~MeetSettingsKept();
    MeetSettingsKept(const MeetSettingsKept&) = delete;
    MeetSettingsKept& operator=(const MeetSettingsKept&) = delete;
};
// Writes "V" + id in "Value": 1, or 0 when the file cannot be written.
[[nodiscard]] int meetSetValue(int id, int32_t value);
// 1 and the value of "V" + id (leading blanks, sign, digits up to the first
// other character); 0 and value 0 when the key is missing or empty.
int meetGetValue(int id, int32_t* value);
// The value of "V" + id, 0 when the key is missing or empty.
int32_t meetValue(int id);
// Writes letter + id in "String" (the text cut to 79 characters; null is
// empty): 1, or 0 when it cannot be written (also for a line break).
[[nodiscard]] int meetSetText(int id, char letter, const char* text);
// The text of letter + id in "String" (empty when missing), at most
// size - 1 characters; its length.
int meetGetText(int id, char letter, char* buffer, int size);
// Writes the values in decimal joined by "," as letter + id in "Settings";
// values that do not fit into 79 characters are left off. 1, or 0.
[[nodiscard]] int meetSetIntList(int id, char letter, const int32_t* values, int count);
// Reads up to count values of letter + id in "Settings" and returns how
// many were read. Values not read are 0, but an "S" list keeps the
// caller's values for them, and a "B" list of more than 3 values gets the
// default margins 20, 15, 15, 15 in those of its first four that were not
// read.
int meetGetIntList(int id, char letter, int32_t* values, int count);

// --- meet base records (table wkbase) ----------------------------------------
// The base-record operations take a slot that holds wkbase, or -1: they then
// open wkbase themselves (creating a missing table) and close it again.
// Results: 0; -20 when the record does not exist (or the id addresses no
// record: id % 100 of 0); -2 when wkbase cannot be opened or the slot does
// not hold it.

// Reads the base record of id. The outputs given are cleared first. A text
// id (id / 100 = 1) gives the trimmed 1252 text of BaseText (cut to size - 1
// characters), value -1 and field size 80; any other id the integer of
// BaseValue, its text and field size 4. text, textLength and fieldSize may
// be null.
int meetGetBase(int slot, int id, char* text, int size, int* textLength, int32_t* value,
                int* fieldSize);
// The value of id, or def when meetGetBase fails.
int32_t meetGetBaseValue(int slot, int id, int32_t def);
// Writes the base record of id, appending blank records up to it. A text id
// stores the first `length` characters of text (at most 80, converted to
// OEM on a copy; null or length 0 stores an empty text); a value id stores
// the integer read from text when length is above 0, else value. The first
// record written into an empty table also stores MS_DATA_VERSION =
// kMeetDataVersion in the meet settings, so a new meet is not converted.
// When that cannot be stored, nothing is written (-20). -5 when slot was
// below 0 and the close could not write the record (the engine's box has
// said so).
[[nodiscard]] int meetSetBase(int slot, int id, const char* text, int length, int32_t value);
// meetSetBase of id with no text.
[[nodiscard]] int meetSetBaseValue(int slot, int id, int32_t value);
