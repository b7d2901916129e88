// Blocks that the start-list and protocol builders place around an event:
// the limit times and records under an event's title (listEventTimesPrepare
// and listEventTimesDraw),
// the split times and relay members under a protocol row
// (listResultMembers), and the standings of the combined rankings that end
// with an event (listEventResults). Each block measures itself before it
// draws, so that a builder can decide on a page break first.
#pragma once

#include "base/mem/arrays.h"
#include "base/mem/handles.h"
#include "data/events/eventlist.h"
#include "lists/core/listcontext.h"
#include "lists/core/listlayout.h"
#include "lists/writers/listlines.h"

#include <cstdint>
#include <string>
#include <vector>

// What the limit-times and records block of an event shows.
struct ListEventTimesContent {
    int32_t eventIndex = 0;          // 0-based, in the event list
    bool limitTimes = false;         // the limit times of the event's scorings
    RowTextArray* records = nullptr; // the records (RecordRow of engine/records/reclookup.h)
                                     // shown with their show flag and a time; null: none
    int32_t font = 0;
};

// The limit-times and records block of one event, prepared by
// listEventTimesPrepare and written by listEventTimesDraw. The limit times
// stand beside the records, with the label before them or on a line of its
// own, or, on a narrow page, below them.
struct ListEventTimes {
    int32_t font = 0;
    int32_t lineHeight = 0;
    int32_t height = 0;            // of the whole block; 0 when there is nothing to show
    int32_t recordLines = 0;       // with the limit times below the records, else 0
    int labelOwnLine = 0;          // the label stands on a line of its own (beside only)
    int32_t limitColumns = 0;      // limit entries per line
    int32_t recordColumnCount = 0; // record columns + 1
    int beside = 1;                // the limit times stand beside the records
    std::vector<TabStop> limitTabs;
    std::vector<TabStop> recordTabs;
    std::vector<TabStop> allTabs;   // both sets, beside each other
    std::vector<std::string> lines; // one text per line, at most 255 characters
    std::string label;
};

// Prepares the block of the content for the current print width and returns
// its height, 0 (an empty block) when there is nothing to show.
int32_t listEventTimesPrepare(ListContext& ctx, const ListEventTimesContent& content,
                              ListEventTimes* block);
// Writes a prepared block at the current y and advances y by its height;
// returns the new y (unchanged for an empty block).
int32_t listEventTimesDraw(ListContext& ctx, const ListEventTimes& block);

// Where listResultMembers draws: the protocol's split, difference, name,
// member-year and time cells, the step between member lines and the height
// of a result row.
struct ListMemberGeometry {
    ListCell split;
    ListCell difference;
    ListCell name;
    ListCell year;
    ListCell time;
    int32_t lineStep = 1;
    int32_t rowHeight = 1;
};

// The protocol row whose split times or relay members listResultMembers
// draws: the rows of splits (SplitRow) of resultId at y. status 2 clears
// the last split of a disqualified relay; legs 2 and more make a relay;
// splitsPerLine (1 to 4) splits of an individual result a line; lines the
// lines expected (the height counts the lines drawn); membersWithTimes
// above 0 shows the later members' times as "-:--,--"; age the team's age
// on the first member line; nameForm the personText form of the names.
struct ListResultRow {
    bool draw = true;
    int32_t y = 0;
    int32_t resultId = 0;
    int32_t status = 0;
    int32_t splitCount = 0;
    int32_t legs = 0;
    int32_t lines = 0;
    int32_t splitsPerLine = 0;
    HandleArray* splits = nullptr;
    int nameForm = 0;
    int32_t age = 0;
    int32_t membersWithTimes = 0;
};

// Draws the split times (individual results) or the relay members with
// their leg times below a protocol row. Returns the height used, (lines -
// 1) x line step + the larger of row height and line step; 0 when not
// drawing, for a disqualified individual result or without split rows of
// the result.
int32_t listResultMembers(ListContext& ctx, const ListResultRow& result,
                          const ListMemberGeometry& geometry, const EventRow& event);

// The standings of every combined ranking that contains event index (for
// each its table of the event's stage): drawn at the current y, a page
// break first when pageBreakFirst is set (drawing flag set; returns the y
// after them), or measured (drawing flag clear; returns their height).
// longNames: "Nachname, Vorname"; placesOnly: the places 1 to 3 of final
// standings only.
int32_t listKombiStandings(ListContext& ctx, int32_t eventIndex, int longNames, int placesOnly,
                           int pageBreakFirst);
// The ranking whose standings listKombiRows draws, and how.
struct ListKombiRanking {
    const char* name = nullptr; // its name, after "Zwischenstand: " unless final
    bool grouped = false;       // per age group, each under its name
    bool withDetails = false;   // each row with its detail lines (events, times, points)
    bool persons = false;       // rows of persons, else of clubs (a detail line names the person)
    bool byTime = false;        // summed times, else points
    bool final = false;         // the final standings (the ranking ends with the event)
    bool longNames = false;     // "Nachname, Vorname"
    bool placesOnly = false;    // places 1 to 3 of final standings only, without detail lines
};
// The standings of one ranking from its result rows (KombiReadRow of
// data/cache/enginehooks.h: the header row, whose points hold the number n
// of ranked rows, the ranked rows 1 to n, then their detail rows); returns
// the y after them.
int32_t listKombiRows(ListContext& ctx, MemHandle rows, int32_t rowCount,
                      const ListKombiRanking& ranking);

// The standings of every combined ranking that contains event index and
// ends with it, drawn at the current y (a page break first when newPage is
// set); returns the y after them.
int32_t listEventResults(ListContext& ctx, int32_t eventIndex, int longNames, int placesOnly,
                         int newPage);
