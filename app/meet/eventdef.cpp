// Event keys, events that hold data and the tidying of wkdef when the event
// dialog closes.
#include "app/meet/eventdef.h"

#include "base/files/files.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "resources/string_names.h"

#include <cstring>
#include <string_view>

namespace {

std::string trimmed(const char* text)
{
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string fieldText(int slot, int32_t record, int field)
{
    char text[128] = "";
    dbReadText(slot, record, field, text, sizeof text);
    return trimmed(text);
}

bool sameKey(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           strCompareNoCase(a.c_str(), b.c_str(), static_cast<int>(a.size())) == 0;
}

// The file name (without folder) that an event's tables take from the key:
// the same for keys that differ only in what the name rule makes of them.
// Empty for a key that names no file.
std::string keyFileName(const std::string& key)
{
    char name[300] = "";
    if (!dbTableFileName(TBL_WM, 0, key.c_str(), name, sizeof name))
        return std::string();
    return name;
}

// A list of events for a message, cut to a readable length.
std::string listText(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& d : items) {
        if (list.size() + d.size() > 700) {
            list += ", ...";
            break;
        }
        list += (list.empty() ? "" : ", ") + d;
    }
    return list;
}

} // namespace

bool eventKeySafe(const char* key)
{
    const std::string k = trimmed(key);
    for (const char c : k) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 33 || u == 127 || std::strchr("\\:*?\"<>|/+,", c) != nullptr)
            return false;
    }
    return true;
}

int eventKeyCheck(int slot, int32_t record, const char* key, std::string* other)
{
    const std::string k = trimmed(key);
    if (!eventKeySafe(k.c_str()))
        return IDS_EVENT_KEY_UNSAFE;
    if (k.empty())
        return 0;
    const std::string file = keyFileName(k);
    const int32_t count = dbRecordCount(slot);
    if (record >= 1 && record <= count) {
        const std::string stored = fieldText(slot, record, WK_NR);
        if (!stored.empty() && !sameKey(stored, k) && eventHasData(stored.c_str())) {
            if (other != nullptr)
                *other = stored;
            return IDS_EVENT_KEY_HAS_DATA;
        }
    }
    for (int32_t r = 1; r <= count; ++r) {
        if (r == record)
            continue;
        const std::string theirs = fieldText(slot, r, WK_NR);
        if (theirs.empty())
            continue;
        const int refused = sameKey(theirs, k)                   ? IDS_EVENT_KEY_TWICE
                            : sameKey(keyFileName(theirs), file) ? IDS_EVENT_KEY_SAME_FILE
                                                                 : 0;
        if (refused != 0) {
            if (other != nullptr)
                *other = theirs;
            return refused;
        }
    }
    return 0;
}

bool eventHasData(const char* key)
{
    const std::string k = trimmed(key);
    if (k.empty() || !eventKeySafe(k.c_str()))
        return false;
    static const int kTables[] = {TBL_WM, TBL_WR, TBL_WP, TBL_WZ, TBL_WN, TBL_WO, TBL_WW};
    for (const int code : kTables) {
        char name[300];
        if (dbTableFileName(code, 1, k.c_str(), name, sizeof name - 5) &&
            fileExists((std::string(name) + ".dbf").c_str()))
            return true;
    }
    DbSlotGuard meld(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    // An entry table that stands but cannot be read holds entries all the
    // same: every event may have some.
    if (meld < 0)
        return dbTableUnreadable(TBL_WKMELD, nullptr) == 1;
    bool found = false;
    const int32_t count = dbRecordCount(meld);
    for (int32_t r = 1; r <= count && !found; ++r)
        found = sameKey(fieldText(meld, r, MEL_EVENT), k);
    return found;
}

std::vector<std::string> eventKeySnapshot(int slot)
{
    std::vector<std::string> keys;
    const int32_t count = dbRecordCount(slot);
    for (int32_t r = 1; r <= count; ++r)
        keys.push_back(fieldText(slot, r, WK_NR));
    return keys;
}

int eventsTidyOnClose(const std::vector<std::string>& keysAtOpen, bool bySort)
{
    DbSlotGuard slot(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    std::vector<int32_t> doomed;
    std::vector<std::string> doomedText, restored;
    const int32_t count = dbRecordCount(slot);
    for (int32_t r = 1; r <= count; ++r) {
        if (dbGoRecord(slot, r, 0, 0) != r)
            break;
        const std::string key = fieldText(slot, r, WK_NR);
        const int32_t session = dbGetNumber(slot, r, WK_ABS);
        const int32_t length = dbGetNumber(slot, r, WK_LAENGE);
        const int32_t type = dbGetNumber(slot, r, WK_MODE_ZM);
        if (!key.empty() && session > 0 && (length > 0 || type > 1))
            continue;
        const std::string before =
            r <= static_cast<int32_t>(keysAtOpen.size()) ? keysAtOpen[r - 1] : std::string();
        if (key.empty() && eventHasData(before.c_str())) {
            // Its tables and entries still carry the old key: give it back.
            if (dbWriteText(slot, r, WK_NR, before.c_str()) == r)
                restored.push_back("WK " + before);
            continue; // kept either way: its data must not go with it
        }
        if (eventHasData(key.c_str()))
            continue;
        doomed.push_back(r);
        const std::string wsv = fieldText(slot, r, WK_WSV);
        std::string text = key.empty() ? "Satz " + std::to_string(r) : "WK " + key;
        if (!wsv.empty())
            text += " (" + wsv + ")";
        doomedText.push_back(text);
    }
    if (!restored.empty())
        msgBoxFormat(MSGF_INFO, IDS_EVENTS_KEY_RESTORED, 0, listText(restored).c_str());
    int deleted = 0;
    if (!doomed.empty() &&
        msgBoxFormat(MSGF_QUESTION, IDS_EVENTS_INCOMPLETE, 0, static_cast<long>(doomed.size()),
                     listText(doomedText).c_str()) == 1) {
        for (const int32_t r : doomed)
            if (dbGoRecord(slot, r, 0, 0) == r && dbDeleteRecord(slot))
                ++deleted;
    }
    // The marks reach the file at the close: none counts when it failed.
    if (slot.closeWritten() != 0)
        deleted = 0;

    static const int kBySort[] = {WK_ABS, WK_SORT};
    // A table that cannot be rewritten stays as it was: whole, its deleted
    // records kept marked, the events in their former order, numbered so.
    (void)dbReorganizeTable(TBL_WKDEF, nullptr, 0, bySort ? 2 : 1, kBySort);

    return evlRenumberEvents() == 1 ? deleted : -1;
}
