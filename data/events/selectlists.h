// Selection lists by list kind: the row lists (base/mem/rowlist.h) behind every
// selection list and combo box that shows meet data. Kinds from 200 up are
// built here from the meet tables, smaller kinds are the built-in
// vocabularies of db/meetlists.h; one dispatcher pair builds and frees a
// list of any kind.
//
// clang-format off
// | kind    | table          | order         | row text                                | value |
// |---------|----------------|---------------|-----------------------------------------|-------|
// | 201     | defges         | record        | DfGesText                               | none  |
// | 202     | defges         | record        | DfGesTyp                                | none  |
// | 204     | defstr         | record        | DfStrText                               | none  |
// | 210     | wkabs          | record        | AbsNr TAB AbsDatum TAB AbsBeginn        | none  |
// | 220-225 | events         | event cache   | CDataEvent::ChoiceList                  | there |
// | 230     | wkak           | record        | AkText TAB AkJhgStart TAB AkJhgEnde     | none  |
// | 231     | wkak           | record        | AkText [" (" AkWGroup ")"]              | AkId  |
// | 232     | wkak           | record        | AkJhgStart TAB AkJhgEnde                | AkId  |
// | 301     | wkverein       | IdxVerName    | VerName [TAB VerNummer] [TAB club kind] | VerID |
// | 302     | wkverein       | IdxVerNurName | as 301                                  | VerID |
// | 303     | wkvgroup       | record        | VGroupName                              | none  |
// | 310     | wkperson       | record        | PerName ", " PerVorname " (" person ")" | PerId |
// | 312     | wkperson       | record        | PerVorname " " PerName                  | PerId |
// | 313     | wkperson       | IdxPerName    | as 310 with TAB before "("              | PerId |
// | 330     | urksel         | record        | UrkName                                 | UrkId |
// | 402     | wkwgrp         | record        | WGrpShort TAB WGrpName                  | none  |
// | 401     | w<key>w + wkak | scorings      | "Gesamter Wettkampf", then AkText       | (1)   |
// clang-format on
//
// (1) 9999 for "Gesamter Wettkampf", then AkId.
// The club kind is " (Frauen)" for VerType 1 and " (Männer)" for 2; the
// person bracket holds PerGes and "," (when the gender is set) and PerJhg;
// ", " follows PerName only when it is set.
//
// Any other kind from 200 up gives no list. With a key field of 1 or more
// only the records whose integer field of that number equals the key value
// are listed. While the relay-names dialog chooses relay swimmers
// (relayMemberChoice of AppState is 1) kinds 310 and 313 leave out persons
// with PerRelay above 0. Lists are built on demand and owned by the caller,
// who frees them with lstFreeChoiceListByKind of the same kind.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// The kinds of the table above, by what their rows show.
enum ChoiceListKind : int {
    CLK_GENDER_TEXTS = 201,
    CLK_GENDER_LETTERS = 202,
    CLK_STROKES = 204,
    CLK_SESSIONS = 210,
    CLK_EVENT_TITLES = 220,      // events: title
    CLK_EVENT_KEYS = 221,        // events: number, session, title; value the packed key
    CLK_EVENT_WSV_NUMBERS = 222, // events: number, WSV number
    CLK_EVENT_NUMBERS = 223,     // events: number
    CLK_EVENT_ROWS = 224,        // events: number, session, title
    CLK_EVENT_LABELS = 225,      // events: "number: title"
    CLK_AGE_GROUP_YEARS = 230,
    CLK_AGE_GROUPS = 231,
    CLK_AGE_GROUP_RANGES = 232,
    CLK_CLUBS = 301,
    CLK_CLUBS_BY_NAME = 302,
    CLK_CLUB_GROUPS = 303,
    CLK_PERSONS = 310,
    CLK_PERSONS_FIRST_NAME = 312,
    CLK_PERSONS_BY_NAME = 313,
    CLK_CERTIFICATES = 330,
    CLK_SCORINGS = 401,
    CLK_SCORING_GROUPS = 402,
};

// A new list of the kind, or null: kinds from 200 up through
// lstBuildChoiceList, smaller kinds through meetChoiceList with the flags as
// its variant.
MemHandle lstChoiceListByKind(int kind, int flags, int keyField, int32_t keyValue,
                              const char* keyList = nullptr);
// Frees a list of lstChoiceListByKind; nothing for null.
void lstFreeChoiceListByKind(int kind, MemHandle list);
// A list of a kind from 200 up. Kinds 220 to 225 come from the event cache
// with the flags and the key list text (the key field is not used there);
// the other kinds use neither. Null for an unknown kind, a table that cannot
// be opened, no listed record, or short memory.
MemHandle lstBuildChoiceList(int kind, int flags, int keyField, int32_t keyValue,
                             const char* keyList = nullptr);
// The scorings of the event as kind 401: "Gesamter Wettkampf" with the value
// 9999, then the age group of each scoring with its AkId. Null for another
// kind, an event without scorings or a table that cannot be opened.
MemHandle lstBuildScoringList(int kind, const char* eventKey, int32_t unused = 0);
