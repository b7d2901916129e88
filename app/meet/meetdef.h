// The first layer of a meet's definition, apart from its windows: the meet
// data (titles, organiser, host, pool, lanes, timing, competition type) as
// meet base records of wkbase, the rules of the sessions grid (which row
// counts, the meet year taken from the session dates) and of the age-group
// grid (the rows of the two standard buttons), and the resynchronisation
// that carries the age groups' year ranges into every event's scorings.
// The dialogs of app/meet/meetdef_win.cpp call these; the tests call them
// directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// --- meet data -----------------------------------------------------------------

// One text control of the meet-data dialog and the base record behind it.
struct MeetDataField {
    int control;         // IDC_MEETDATA_* of template IDD_MEET_DATA
    int baseId;          // MB_* of db/meetsettings.h
    int limit;           // longest text the control always takes; 0 for the field's size
    const char* initial; // shown for a new meet (empty when none)
};
constexpr int kMeetDataFieldCount = 14;
extern const std::array<MeetDataField, kMeetDataFieldCount> kMeetDataFields;

// What the dialog shows and stores. texts follows kMeetDataFields.
struct MeetDataValues {
    std::array<std::string, kMeetDataFieldCount> texts;
    int32_t timing = 0;          // MB_TIMING: 0 hand, 1 automatic, 2 semi, 3 both sides
    bool timingRead = false;     // a timing record was found
    int32_t competitionType = 0; // MB_MEET_TYPE
    // Longest text each control takes (0: no limit): the fixed limit of the
    // field, else the size of its stored field when a text is stored there.
    std::array<int, kMeetDataFieldCount> limits{};
};

// The values of a new meet overlaid by every non-empty stored text, the
// stored timing and competition type (wkbase opened for the call).
MeetDataValues meetDataLoad();
// Whether the dialog may store: title 1, organiser or host, pool name and
// pool town must be set (blanks alone do not count).
bool meetDataComplete(const MeetDataValues& values);
// The timing of the three radio buttons and the check box: automatic gives
// 3 with both sides, else 1; hand 0; otherwise 2.
int32_t meetDataTiming(bool hand, bool automatic, bool bothSides);
// Stores every text (cut to 80 characters), the timing and the competition
// type into wkbase and reloads the base settings into AppState. 1, or 0
// when wkbase cannot be opened (nothing stored) or a value could not be
// written.
[[nodiscard]] int meetDataStore(const MeetDataValues& values);

// --- sessions --------------------------------------------------------------------

// Whether a session row's date text holds a letter or a digit.
bool sessionDateGiven(const char* dateText);
// Makes the session dates of wkabs (slot holding it) plausible and stores
// the meet year: a year from 1 to 2001 becomes 2005; the largest year of
// any date, or this year when no date has one, becomes MB_YEAR. Nothing for
// a table without records. The year stored, 0 when none was (also when it
// could not be written).
int32_t sessionsFixMeetYear(int slot);

// --- age groups ------------------------------------------------------------------

// A row the standard buttons append to wkak.
struct AgeGroupRow {
    std::string text;
    int32_t first; // AkJhgStart
    int32_t last;  // AkJhgEnde
};
constexpr char kOpenAgeGroup[] = "Offene Wertung";
// "Standard-Jhg": one row per year of birth for the meet year.
std::vector<AgeGroupRow> ageGroupsByYear(int32_t meetYear);
// "Standard-AK": masters classes, youth classes and relay classes.
std::vector<AgeGroupRow> ageGroupsStandard();
// Appends the rows to wkak in slot; the number appended.
int ageGroupsAppend(int slot, const std::vector<AgeGroupRow>& rows);

// Carries every age group's years into the scorings of every event, deletes
// scorings of age groups that are gone, stores each event's range of birth
// years (WkJhgMin, WkJhgMax) and each age group's use count (AkZaehler). 1,
// or 0 when there are no events, wkdef or wkak cannot be opened or a record
// could not be written (the rest is still brought up to date).
int appResyncScoringGroups();

// The row check of the sessions grid for row (0-based) with its date text:
// 1 when the row may be saved (a date is given, or the row lies beyond the
// table's records); otherwise the row is not saved and, with DeleteMode on
// and question 23812 answered yes, its record alone is deleted (2); 0 when
// the record stays as it was.
int sessionsCheckRow(int slot, int32_t row, const char* dateText, bool deleteMode);
