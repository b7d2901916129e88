// The club cache over wkverein: building by mode, money texts, order, lookups and the e-mail list.
// The clipboard copy: data/people/clubclip_win.cpp.
#include "data/people/clubcache.h"

#include "base/mem/movable.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "db/tablefields.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

MemHandle g_block = nullptr; // null while the cache is not built

ClubCacheHeader* header(void* block)
{
    return static_cast<ClubCacheHeader*>(block);
}

ClubRow* firstRow(void* block)
{
    return reinterpret_cast<ClubRow*>(static_cast<char*>(block) + sizeof(ClubCacheHeader));
}

// A row's text; the empty text when it was not loaded.
const char* rowText(const char* block, const ClubRow& row, int index)
{
    return row.texts[index] > 0 ? block + row.texts[index] : "";
}

// The wkverein fields of the text positions; the money text is made of two fields.
constexpr int kTextFields[CT_COUNT] = {
    VER_NAME,      VER_SHORT,   VER_NATION,   VER_NUMBER,       VER_TOWN,    VER_SCORING_GROUP,
    VER_CONTACT,   VER_ADDRESS, VER_POSTCODE, VER_ADDRESS_TOWN, VER_PHONE,   VER_FAX,
    VER_EMAIL,     0,           VER_PAYMENT,  VER_PARTICIPANTS, VER_SINGLES, VER_RELAYS,
    VER_MAIL_ENTRY};

// How many texts a build mode loads.
int textsOfMode(int mode)
{
    return mode == 2 ? CT_COUNT : mode == 3 ? 7 : 6;
}

std::string fieldText(int slot, int32_t n, int field)
{
    char buffer[256];
    dbReadText(slot, n, field, buffer, sizeof buffer);
    return buffer;
}

// The money text of a club: VerMGeld plus VerGebuehr as "units.cents".
std::string moneyText(int slot, int32_t n)
{
    int32_t cents = clubParseMoney(fieldText(slot, n, VER_FEE).c_str());
    const std::string charge = fieldText(slot, n, VER_CHARGE);
    if (!charge.empty())
        cents += clubParseMoney(charge.c_str());
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld", static_cast<long>(cents / 100),
                  static_cast<long>(cents % 100));
    return text;
}

struct BuiltClub {
    ClubRow row;
    std::string texts[CT_COUNT];
};

// Nation order of sort types 4 and 5: German clubs after all others.
const char* nationKey(const char* nation)
{
    return strCompareNoCase(nation, "GER", kCompareAll) == 0 ? "ZZZZ" : nation;
}

// Whether row a belongs before row b under a sort type.
bool clubBefore(const char* block, const ClubRow& a, const ClubRow& b, int sortType)
{
    auto compare = [&](int index) {
        return strCompareNoCase(rowText(block, a, index), rowText(block, b, index), kCompareAll);
    };
    if (sortType == CS_ID)
        return a.clubId < b.clubId;
    if (sortType == CS_NATION || sortType == CS_STATE) {
        if (sortType == CS_STATE && a.state != b.state)
            return a.state < b.state;
        const int nation = strCompareNoCase(nationKey(rowText(block, a, CT_NATION)),
                                            nationKey(rowText(block, b, CT_NATION)), kCompareAll);
        if (nation != 0)
            return nation < 0;
        const bool townA = rowText(block, a, CT_TOWN)[0] != '\0';
        const bool townB = rowText(block, b, CT_TOWN)[0] != '\0';
        if (townA != townB)
            return townA;
        const int town = compare(CT_TOWN);
        if (town != 0)
            return town < 0;
    }
    return compare(CT_NAME) < 0;
}

template <typename F, typename R> R withClubs(R none, F f)
{
    const char* block = nullptr;
    ClubRow* rows = nullptr;
    int32_t count = 0;
    if (clubLock(&block, &rows, &count) == 0)
        return none;
    R result = f(block, rows, count);
    clubUnlock(0);
    return result;
}

} // namespace

int32_t clubParseMoney(const char* text)
{
    if (text == nullptr)
        return 0;
    int32_t value = 0;
    bool separator = false;
    int decimals = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == ' ' && value == 0 && !separator)
            continue;
        if (c >= '0' && c <= '9') {
            if (separator && ++decimals > 2) {
                decimals = 2;
                break;
            }
            if (value > 21000000) // beyond any amount of a meet; keeps the cents in range
                break;
            value = value * 10 + (c - '0');
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    return decimals == 0 ? value * 100 : decimals == 1 ? value * 10 : value;
}

int cacheReplaceChar(char* text, char oldChar, char newChar)
{
    if (text == nullptr)
        return 0;
    int length = 0;
    for (; text[length] != '\0'; ++length)
        if (text[length] == oldChar)
            text[length] = newChar;
    return length;
}

void clubRelease()
{
    cacheTeams(false);
    memFree(g_block);
    g_block = nullptr;
}

MemHandle clubBuild(int mode)
{
    const bool existed = g_block != nullptr;
    if (existed)
        clubRelease();
    if (existed && mode == 0)
        return nullptr;
    DbSlotGuard slot(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return nullptr;
    dbSetNumbersAsText(1);
    const int loaded = textsOfMode(mode);
    std::vector<BuiltClub> clubs;
    size_t textBytes = 0;
    const int32_t records = dbRecordCount(slot);
    for (int32_t n = 1; n <= records; ++n) {
        if (dbGoRecord(slot, n, 0, 0) != n)
            break;
        if (fieldText(slot, n, VER_NAME).empty())
            continue;
        BuiltClub club = {};
        club.row.clubId = dbGetNumber(slot, n, VER_ID);
        club.row.points = dbGetNumber(slot, n, VER_POINTS);
        club.row.clubType = dbGetNumber(slot, n, VER_TYPE);
        club.row.locked = dbGetNumber(slot, n, VER_LOCKED);
        club.row.clubCode = dbGetNumber(slot, n, VER_CODE);
        club.row.state = static_cast<int16_t>(dbGetNumber(slot, n, VER_STATE));
        for (int i = 0; i < loaded; ++i) {
            if (i == CT_MONEY)
                club.texts[i] = moneyText(slot, n);
            else if (i == CT_CONTACT && mode == 3)
                club.texts[i] = fieldText(slot, n, VER_ENTRY_TEXT);
            else
                club.texts[i] = fieldText(slot, n, kTextFields[i]);
            textBytes += club.texts[i].size() + 1;
        }
        clubs.push_back(std::move(club));
    }
    dbSetNumbersAsText(0);
    slot.close();

    const size_t rowBytes = sizeof(ClubCacheHeader) + sizeof(ClubRow) * clubs.size();
    MemHandle block = memAlloc(rowBytes + textBytes + 1);
    if (block == nullptr)
        return nullptr;
    char* base = static_cast<char*>(memLock(block));
    *header(base) = {static_cast<int32_t>(clubs.size()), static_cast<int32_t>(textBytes), 1};
    ClubRow* rows = firstRow(base);
    size_t at = rowBytes;
    int32_t lockedClubs = 0;
    for (size_t c = 0; c < clubs.size(); ++c) {
        rows[c] = clubs[c].row;
        for (int i = 0; i < loaded; ++i) {
            rows[c].texts[i] = static_cast<int32_t>(at);
            std::memcpy(base + at, clubs[c].texts[i].c_str(), clubs[c].texts[i].size() + 1);
            at += clubs[c].texts[i].size() + 1;
        }
        if (rows[c].locked != 0)
            ++lockedClubs;
    }
    memUnlock(block);
    (void)meetSetValue(MS_LOCKED_CLUBS, lockedClubs); // counted again at every load
    g_block = block;
    clubSort(CS_NAME);
    return block;
}

int clubLock(const char** block, ClubRow** rows, int32_t* count)
{
    *block = nullptr;
    *rows = nullptr;
    *count = 0;
    if (g_block == nullptr)
        clubBuild(1);
    if (g_block == nullptr)
        return 0;
    char* base = static_cast<char*>(memLock(g_block));
    if (header(base)->count <= 0) {
        memUnlock(g_block);
        return 0;
    }
    *block = base;
    *rows = firstRow(base);
    *count = header(base)->count;
    return 1;
}

int clubUnlock(int releaseFlag)
{
    memUnlock(g_block);
    if (releaseFlag != 0)
        clubRelease();
    return 0;
}

int32_t clubCount()
{
    if (g_block == nullptr)
        return 0;
    const int32_t count = header(memLock(g_block))->count;
    memUnlock(g_block);
    return count;
}

int32_t clubSort(int sortType)
{
    return withClubs(0, [&](const char* block, ClubRow* rows, int32_t count) {
        ClubCacheHeader* h = header(const_cast<char*>(block));
        if (h->sortType != sortType) {
            h->sortType = sortType;
            // A stable sort on the keys of the exchange sort the orders were first defined by.
            std::stable_sort(rows, rows + count, [&](const ClubRow& a, const ClubRow& b) {
                return clubBefore(block, a, b, sortType);
            });
        }
        return count;
    });
}

int32_t clubIndexOf(int32_t clubId)
{
    return withClubs(-1, [&](const char*, ClubRow* rows, int32_t count) {
        int32_t low = 0;
        int32_t high = count - 1;
        while (low <= high) {
            const int32_t middle = (low + high) / 2;
            if (rows[middle].clubId == clubId)
                return middle;
            if (rows[middle].clubId < clubId)
                low = middle + 1;
            else
                high = middle - 1;
        }
        for (int32_t i = 0; i < count; ++i)
            if (rows[i].clubId == clubId)
                return i;
        return -1;
    });
}

int32_t clubIdOfName(const char* name)
{
    if (name == nullptr)
        return 0;
    return withClubs(0, [&](const char* block, ClubRow* rows, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            const char* own = rowText(block, rows[i], CT_NAME);
            size_t k = 0;
            while (own[k] != '\0' && std::tolower(static_cast<unsigned char>(own[k])) ==
                                         std::tolower(static_cast<unsigned char>(name[k])))
                ++k;
            if (own[k] == '\0' && name[k] == '\0')
                return rows[i].clubId;
        }
        return 0;
    });
}

int32_t clubIdAt(int32_t index)
{
    return withClubs(-1, [&](const char*, ClubRow* rows, int32_t count) {
        return index >= 0 && index < count ? rows[index].clubId : -1;
    });
}

int32_t clubTypeAt(int32_t index)
{
    return withClubs(-1, [&](const char*, ClubRow* rows, int32_t count) {
        return index >= 0 && index < count ? rows[index].clubType : -1;
    });
}

namespace {

// Runs f on the row of a club id; `none` when it is not cached.
template <typename F> int32_t withClub(int32_t clubId, F f)
{
    const int32_t index = clubIndexOf(clubId);
    if (index < 0)
        return 0;
    return withClubs(
        0, [&](const char* block, ClubRow* rows, int32_t) { return f(block, rows[index]); });
}

} // namespace

int32_t clubValue(int32_t clubId, int code)
{
    return withClub(clubId, [&](const char*, const ClubRow& row) -> int32_t {
        if (code == 0)
            return row.locked;
        if (code == 2)
            return row.state - 1;
        return 0;
    });
}

int32_t clubTextNumber(int32_t clubId, int textIndex)
{
    if (textIndex < 0 || textIndex >= CT_COUNT)
        return 0;
    return withClub(clubId, [&](const char* block, const ClubRow& row) {
        return numTextToInt(rowText(block, row, textIndex));
    });
}

int32_t clubPoints(int32_t clubId)
{
    return withClub(clubId, [](const char*, const ClubRow& row) { return row.points; });
}

int clubUnused()
{
    return 0;
}

int clubEmailList(int separatorKind, std::string& text)
{
    text.clear();
    clubRelease();
    clubBuild(2);
    const char separator = separatorKind == 1 ? ';' : ',';
    return withClubs(0, [&](const char* block, ClubRow* rows, int32_t count) {
        int copied = 0;
        for (int32_t i = 0; i < count; ++i) {
            const char* address = rowText(block, rows[i], CT_EMAIL);
            if (std::strlen(address) <= 6)
                continue;
            text += address;
            text += separator;
            ++copied;
        }
        if (separatorKind != 1 && !text.empty())
            text.pop_back();
        return copied;
    });
}
