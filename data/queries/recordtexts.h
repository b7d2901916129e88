// Events, persons and clubs as text by format number: one vocabulary of
// layouts (titles and labels for lists and dialogs, fixed-width and
// separated lines for federation files and timing systems, CSV and XML
// fragments for exports), offered over the caches kept in movable blocks
// (event list by index, person cache by PerId, club cache by VerID) and, as
// member functions of the items, over the CData caches (EventItem::Format,
// AthleteItem::Format, TeamItem::Format, declared with their items). The
// age class and age texts of persons live here too.
//
// Every formatter takes its buffer's capacity, empties the buffer first and
// writes at most capacity - 1 characters and a terminator: a layout longer
// than that is cut. A null buffer or a capacity below 1 writes nothing. The
// item formatters refuse a capacity below 30 ("" and 0). The formatters
// hold no state; they read poolLength of the event list settings, the age
// mode and reference year of the person cache, the meet setting
// MS_PERSON_ID_WITH_NAME and personIdKind.
#pragma once

#include <cstdint>
#include <string>

// The person id that the federation result lists write (persons 29 and 42):
// 31 PerNr, 22 PerIdDBS, any other value PerIdIPC. Set by the result-list
// writer around its person lines; initially 31.
extern int32_t personIdKind;

// The capacity below which the item formatters write nothing.
constexpr int kRecordTextMinCapacity = 30;

// The event at the 0-based index of the event list (locked for the call):
// the length written; "" and 0 for an index outside the list or no list.
int evlEventText(int32_t index, int format, char* out, int capacity);
// The person of the person cache (built on first use): 1, or 0 with "" when
// the person is not cached or the cache cannot be built.
int personText(int32_t personId, int format, char* out, int capacity);
// The club of the club cache (built on first use): 1, or 0 with "" when the
// club is not cached. Texts that the cache's build mode did not load read
// as empty; in build mode 3 the contact holds VerMeldung.
int clubText(int32_t clubId, int format, char* out, int capacity);
// The same as strings ("" where those give "").
std::string personString(int32_t personId, int format);
std::string clubString(int32_t clubId, int format);

// The age class in the reference year: "" for a reference year of 0 or
// less; the age is the year field itself, or reference year - year when the
// field is above 1000; 20 and more "%3d" of the age rounded down to a
// multiple of 5, 18 and 19 "Jun", 8 to 17 two blanks and 'E' to 'A', 0 to 7
// "(n)", a negative age "". The length written.
int personAgeClassText(int32_t year, int32_t referenceYear, char* out, int capacity);
// The age text: bits 4 to 7 of mode put the gender letter and "," first;
// with any of bits 0 to 3 and a reference year of 0 or more the age class
// follows with ":%02d" of a year (field 1000 or more) or "+" (an age);
// otherwise " %02d" of a year, three blanks for 0 or less, or "%3d" of an
// age. The length written.
int personAgeText(int mode, char genderLetter, int32_t year, int32_t referenceYear, char* out,
                  int capacity);
