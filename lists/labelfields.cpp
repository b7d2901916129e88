// The club fields of labels and receipts (see lists/labelfields.h).
#include "lists/labelfields.h"

#include "base/text/restext.h"
#include "data/queries/recordtexts.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

std::string club(int32_t clubId, int format)
{
    char text[300] = "";
    (void)clubText(clubId, format, text, sizeof text);
    return text;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "--- ", the leading digits of the amount as words joined by " - ", " ---".
std::string amountInWords(const std::string& amount)
{
    std::string words;
    for (const char c : amount) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        char word[64] = "";
        (void)resLoadString(26000 + (c - '0'), word, sizeof word);
        if (!words.empty())
            words += " - ";
        words += word;
    }
    return "--- " + words + " ---";
}

} // namespace

int listClubFieldText(int32_t code, int32_t clubId, char* out, int capacity)
{
    if (!out || capacity < 1)
        return 0;
    out[0] = '\0';
    char probe[8];
    if (clubText(clubId, 1, probe, sizeof probe) == 0)
        return 0;
    std::string text;
    switch (code) {
    case 13: text = club(clubId, 21); break;
    case 56: text = club(clubId, 7) + " - " + club(clubId, 11); break;
    case 57: text = club(clubId, 1) + " - " + club(clubId, 7); break;
    case 61: text = "--- " + trimmed(club(clubId, 5)) + " ---"; break;
    case 62: text = amountInWords(trimmed(club(clubId, 5))); break;
    case 63: text = club(clubId, 1); break;
    case 64: text = club(clubId, 7); break;
    case 65: text = club(clubId, 8); break;
    case 66: text = club(clubId, 11); break;
    default: return 0;
    }
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return 1;
}
