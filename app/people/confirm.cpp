// The rules of the entry confirmation (see app/people/confirm.h).
#include "app/people/confirm.h"

#include "base/text/restext.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string loaded(int id)
{
    char text[kResTextSize] = "";
    resLoadRaw(id, text, sizeof text);
    return text;
}

std::string formatted(const std::string& format, auto... values)
{
    char out[1024];
    std::snprintf(out, sizeof out, format.c_str(), values...);
    std::string text = out;
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

} // namespace

std::string confirmSentText(const char* mailEntry)
{
    std::string text = mailEntry ? mailEntry : "";
    text.erase(0, text.find_first_not_of(' '));
    if (text.empty() || text[0] == '0')
        return "";
    const long count = std::strtol(text.c_str(), nullptr, 10);
    if (count == 1)
        return loaded(IDS_CONFIRM_SENT);
    return formatted(loaded(IDS_CONFIRM_SENT_TIMES), count);
}

void confirmMailTexts(const char* club, const char* title, long singles, long relays,
                      std::string* subject, std::string* body)
{
    *subject = formatted(loaded(IDS_CONFIRM_SUBJECT), club ? club : "");
    *body =
        formatted(loaded(IDS_CONFIRM_BODY), club ? club : "", title ? title : "", singles, relays);
}

std::string confirmAttachmentPath(const char* tempFolder, int32_t clubId)
{
    std::string path = tempFolder ? tempFolder : "";
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + "Meldebestätigung_" + std::to_string(clubId) + ".pdf";
}

bool confirmAddressUsable(const char* address)
{
    return address != nullptr && std::strlen(address) >= 6;
}

int confirmSetSentCount(int32_t clubId, int32_t count)
{
    DbSlotGuard slot(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    int done = 0;
    const int32_t records = dbRecordCount(slot);
    for (int32_t n = 1; n <= records && !done; ++n)
        if (dbGetNumber(slot, n, VER_ID) == clubId)
            done = dbWriteNumber(slot, n, VER_MAIL_ENTRY, count) > 0 ? 1 : 0;
    return slot.closeWritten() == 0 ? done : 0;
}
