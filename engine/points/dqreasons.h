// The disqualification reasons that an operator may pick in result entry,
// from "Tavena-DQ.xml" beside the program: groups of reasons, each limited
// to one stroke, to masters events or to relays, or shown always.
//
// | path / element | attribute or text | meaning |
// |---|---|---|
// | "version" (top level) | "date" | version date, year first |
// | "tavena" / "dq-reasons" (one per group) | "filter" | a stroke letter (F B R S L), "ak" |
// | | | masters, "st" relays; else always |
// | | "wb" | short code before the title |
// | | "title" | group title |
// | "dq-reasons" / "dq-reason" | element text | one reason |
//
// The list gets per shown group a header row "------> " + wb + " " + title
// (the blank only with a "wb"; item data 0), then one row per reason (item
// data 1); only rows with item data 1 can be taken over.
#pragma once

#include <cstdint>

// Receives the rows of the list in order (the dialog adds them to its list
// box).
using DqAddRow = void (*)(void* context, const char* text, int32_t itemData);

// Parses the file into the reasons document, releasing an earlier one: 1
// when a document could be made (a missing file gives an empty one).
int dqLoadReasonsFile();
void dqFreeReasonsFile();
// The version date into buffer: its length, 0 when none. Loads and
// releases the file.
int dqReasonsFileDate(char* buffer, int size);
// Adds the groups that fit an event of the stroke letter (masters event:
// category "MS"; relay: more than one leg): the number of reason rows, 0
// when the file cannot be read or holds no fitting reason.
int dqFillReasonList(DqAddRow add, void* context, char strokeLetter, int mastersEvent,
                     int relayEvent);
// Module state: releases the document.
void dqResetState();
