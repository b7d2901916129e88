// Field texts of cards and labels (see lists/cards/cardfields.h).
#include "lists/cards/cardfields.h"
#include "lists/core/listtext.h"

#include "base/appstate.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "resources/string_names.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

constexpr int kParaMode = 21; // WkModeWB of para-swimming events

std::string club(int32_t id, int format)
{
    char buffer[256] = "";
    clubText(id, format, buffer, sizeof buffer);
    return buffer;
}

std::string person(int32_t id, int format)
{
    char buffer[256] = "";
    personText(id, format, buffer, sizeof buffer);
    return buffer;
}

// A person's name, with the sport class when the meet has para events.
std::string personWithClass(int32_t id, int format)
{
    std::string s = person(id, format);
    if (evlAnyWithMode(kParaMode))
        s += person(id, 23);
    return s;
}

std::string eventText(int32_t index, int format)
{
    char buffer[256] = "";
    evlEventText(index, format, buffer, sizeof buffer);
    return buffer;
}

// "--- " and each leading digit of the text as a word, " ---".
std::string digitWords(std::string digits)
{
    char buffer[256] = "";
    strCopyLimited(buffer, digits.c_str(), sizeof buffer);
    strTrim(buffer);
    std::string out = "--- ";
    for (int i = 0; buffer[i] >= '0' && buffer[i] <= '9'; ++i) {
        if (i > 0)
            out += " - ";
        out += listText(IDS_CARD_DIGIT_0 + (buffer[i] - '0'));
    }
    return out + " ---";
}

std::string trimmed(const std::string& s)
{
    char buffer[256] = "";
    strCopyLimited(buffer, s.c_str(), sizeof buffer);
    strTrim(buffer);
    return buffer;
}

} // namespace

int listCardFieldText(int code, const CardRow& row, char* text, int size)
{
    if (!text || size < 1)
        return 1;
    std::string s;
    switch (code) {
    case 11: s = eventText(row.eventIndex, 1); break;
    case 12: s = eventText(row.eventIndex, 3); break;
    case 13: s = club(row.clubId, 21); break;
    case 14: s = personWithClass(row.personId, 1); break;
    case 15: s = person(row.personId, 16); break;
    case 16: s = person(row.personId, 14); break;
    case 17: s = person(row.personId, 20); break;
    case 18:
        if (row.personId <= 0 || appState.competitionType == 1) {
            s.clear();
        } else if (row.entryTime <= 0 || row.entryTime == kSwimTimeNone) {
            s = listText(IDS_HTML_CLUB_NONE);
        } else {
            char buffer[kSwimTimeTextSize];
            swimTimeToText(appState.openWater ? 11 : 10, buffer, row.entryTime, 1);
            s = trimmed(buffer);
        }
        break;
    case 19:
        if (row.heat < 0)
            s = std::string(1, static_cast<char>('A' - (row.heat + 1)));
        else
            s = std::to_string(row.heat);
        break;
    case 20: {
        int32_t lanes = 0;
        int32_t doubleLanes = 0;
        s = std::to_string(row.lane);
        if (evlLaneCount(row.eventIndex + 1, &lanes, &doubleLanes) == 1) {
            char buffer[32] = "";
            meetLaneLabel(0, row.lane, doubleLanes, buffer, sizeof buffer);
            s = buffer;
        }
        break;
    }
    case 21: s = std::to_string(row.cardNumber); break;
    case 31:
    case 32:
    case 33:
    case 34:
        qryLoadSplitCache(row.eventIndex);
        if (qrySplitCacheLegs() == 4) {
            const int32_t member = qryCachedLegPerson(row.resultId, code - 30);
            if (member > 0)
                s = personWithClass(member, 6);
        }
        break;
    case 56: s = club(row.clubId, 7) + " - " + club(row.clubId, 11); break;
    case 57: s = club(row.clubId, 1) + " - " + club(row.clubId, 7); break;
    case 61: s = "--- " + trimmed(club(row.clubId, 5)) + " ---"; break;
    case 62: s = digitWords(club(row.clubId, 5)); break;
    case 63: s = club(row.clubId, 1); break;
    case 64: s = club(row.clubId, 7); break;
    case 65: s = club(row.clubId, 8); break;
    case 66: s = club(row.clubId, 11); break;
    default: return 1;
    }
    strCopyLimited(text, s.c_str(), size);
    return 1;
}
