// Texts and rows the result exports share: an event's display text, a time
// in the meet's display form, the split rows of an event and the swimmers
// of a relay result, and the protocol records an export keeps.
#pragma once

#include "data/queries/qrysplits.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// evlEventText of the event at a 0-based index of the event list.
std::string expEventText(int32_t index, int format);
// The time in the meet's time format, display form (long or short), without
// leading blanks.
std::string expTimeText(int32_t time, int longForm = 1);
// The split rows of the event at a 0-based index, in table order.
std::vector<SplitRow> expEventSplits(int32_t index);
// The persons of the split rows of a result that name one, in table order:
// the n-th is leg n of a relay.
std::vector<int32_t> expRelaySwimmers(const std::vector<SplitRow>& splits, int32_t result);

// One record of an event's protocol table, as the exports need it.
struct ExpProtocolPick {
    int32_t result = 0, club = 0, person = 0, ageGroup = 0, time = 0, place = 0;
    uint32_t recordBits = 0; // ProRecord
    int32_t certificate = 0; // ProUrk
};
// The records of event key's protocol table that keep passes, in table
// order (place: the low 16 bits); nullopt when the table cannot be opened.
std::optional<std::vector<ExpProtocolPick>>
expProtocolPicks(const char* key, const std::function<bool(const ExpProtocolPick&)>& keep);
