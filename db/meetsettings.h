// Meet settings and meet base records: the two kinds of small settings a meet
// keeps beside its tables.
//
// Meet settings are the options of the meet and of its dialogs, lists and
// exports, in "prt_set.ini" of the meet folder (read and written with the
// private-profile rules of base/ini.h), keyed by a number:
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
// Writes "V" + id in "Value": 1, or 0 when the file cannot be written.
int meetSetValue(int id, int32_t value);
// 1 and the value of "V" + id (leading blanks, sign, digits up to the first
// other character); 0 and value 0 when the key is missing or empty.
int meetGetValue(int id, int32_t* value);
// Writes letter + id in "String" (the text cut to 79 characters; null is
// empty): 1, or 0 when it cannot be written (also for a line break).
int meetSetText(int id, char letter, const char* text);
// The text of letter + id in "String" (empty when missing), at most
// size - 1 characters; its length.
int meetGetText(int id, char letter, char* buffer, int size);
// Writes the values in decimal joined by "," as letter + id in "Settings";
// values that do not fit into 79 characters are left off. 1, or 0.
int meetSetIntList(int id, char letter, const int32_t* values, int count);
// Reads up to count values of letter + id in "Settings" and returns how
// many were read. Values not read are 0, but an "S" list keeps the
// caller's values for them, and a "B" list of more than 3 values gets the
// default margins 20, 15, 15, 15 in those of its first four that were not
// read.
int meetGetIntList(int id, char letter, int32_t* values, int count);
