// The program settings, the contact data, the deleting of table groups and
// the stroke and gender lists, apart from their dialogs (see
// app/settings/progsettings.h).
#include "app/settings/progsettings.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "data/cache/cache.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/meetopen.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "resources/string_names.h"

#include <algorithm>
#include <string>
#include <vector>

// --- program settings ------------------------------------------------------------

const std::array<SettingsControl, kSettingsControlCount> kSettingsControls = {{
    {3153, MS_ENM_ON, false},
    {3157, MS_ENM_RULE_DISQ, true},
    {3158, MS_ENM_RULE_NOT_STARTED, true},
    {3170, MS_ENM_RULE_GAVE_UP, true},
    {3171, MS_ENM_RULE_OUT_OF_COMP, true},
    {3169, MS_ENM_ACROSS_GROUPS, false},
    {3154, MS_NA_ON, false},
    {3155, MS_REACTION_TIMES, false},
    {3156, MS_PERSON_ID_WITH_NAME, false},
    {3159, MS_NO_FINAL_PRIORITY, false},
    {3167, MS_LANE0_FIRST, false},
    {3161, MS_TEAM_EVERY_EVENT, false},
    {3162, MS_TEAM_ONLY_PZ, false},
    {3163, MS_TEAM_ONLY_RZ, false},
    {3165, MS_NO_PLACE_WITHOUT_PZ, false},
    {3166, MS_NO_PLACE_WITHOUT_RZ, false},
    {3168, MS_POINTS_EVERY_SCORING, false},
    {3172, MS_DBS_CLASSES_ALWAYS, false},
}};

namespace {

int controlIndex(int control)
{
    for (int i = 0; i < kSettingsControlCount; ++i)
        if (kSettingsControls[i].control == control)
            return i;
    return -1;
}

void copyToAppState(const ProgramSettings& s)
{
    meetSetOptionFlags(settingsValue(s, 3153), settingsValue(s, 3154), settingsValue(s, 3155),
                       settingsValue(s, 3167));
}

} // namespace

int32_t settingsValue(const ProgramSettings& s, int control)
{
    const int i = controlIndex(control);
    return i < 0 ? 0 : s.values[static_cast<size_t>(i)];
}

void settingsSetValue(ProgramSettings& s, int control, int32_t value)
{
    const int i = controlIndex(control);
    if (i >= 0)
        s.values[static_cast<size_t>(i)] = value;
}

ProgramSettings settingsLoad()
{
    ProgramSettings s;
    s.loadAtStart = meetGetLoadAtStart() != 0;
    s.deleteMode = regGetSettingInt("DeleteMode", 0) > 0;
    for (int i = 0; i < kSettingsControlCount; ++i) {
        const SettingsControl& c = kSettingsControls[static_cast<size_t>(i)];
        int32_t value = meetValue(c.setting);
        if (c.list)
            value = value >= 0 && value <= 2 ? value : 0;
        else
            value = value != 0 ? 1 : 0;
        s.values[static_cast<size_t>(i)] = value;
    }
    s.teamUpToPlace = std::max<int32_t>(meetValue(MS_TEAM_UP_TO_PLACE), 0);
    copyToAppState(s);
    return s;
}

int32_t settingsPlaceFromText(bool checked, const char* text)
{
    if (!checked || text == nullptr)
        return 0;
    int32_t place = 0;
    for (int i = 0; i < 5 && text[i] != '\0'; ++i) {
        if (text[i] == ' ' && place == 0)
            continue;
        if (text[i] < '0' || text[i] > '9')
            break;
        place = place * 10 + (text[i] - '0');
    }
    return place;
}

int settingsStore(const ProgramSettings& s)
{
    meetSetLoadAtStart(s.loadAtStart ? 1 : 0);
    appSetDeleteMode(s.deleteMode ? 1 : 0);
    copyToAppState(s);
    int ok = 1;
    for (int i = 0; i < kSettingsControlCount; ++i)
        if (!meetSetValue(kSettingsControls[static_cast<size_t>(i)].setting,
                          s.values[static_cast<size_t>(i)]))
            ok = 0;
    if (!meetSetValue(MS_TEAM_UP_TO_PLACE, std::max<int32_t>(s.teamUpToPlace, 0)))
        ok = 0;
    return ok;
}

// --- contact data ----------------------------------------------------------------

const std::array<ContactField, kContactFieldCount> kContactFields = {{
    {3001, MB_MEET_CITY},
    {3002, MB_CONTACT_NAME},
    {3003, MB_CONTACT_STREET},
    {3004, MB_CONTACT_ZIP},
    {3005, MB_CONTACT_CITY},
    {3006, MB_CONTACT_STATE},
    {3007, MB_CONTACT_PHONE},
    {3008, MB_CONTACT_FAX},
    {3009, MB_CONTACT_EMAIL},
}};

bool contactLoad(ContactTexts* texts)
{
    DbSlotGuard slot(TBL_WKBASE, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return false;
    for (int i = 0; i < kContactFieldCount; ++i) {
        char text[100] = "";
        int length = 0;
        if (meetGetBase(slot, kContactFields[static_cast<size_t>(i)].baseId, text, sizeof text,
                        &length, nullptr, nullptr) == 0 &&
            length > 0 && texts != nullptr)
            (*texts)[static_cast<size_t>(i)] = text;
    }
    return true;
}

int contactStore(const ContactTexts& texts)
{
    DbSlotGuard slot(TBL_WKBASE, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    bool ok = true;
    for (int i = 0; i < kContactFieldCount; ++i) {
        const std::string& text = texts[static_cast<size_t>(i)];
        const int length = std::min(static_cast<int>(text.size()), kContactTextMax);
        ok = meetSetBase(slot, kContactFields[static_cast<size_t>(i)].baseId, text.c_str(), length,
                         0) == 0 &&
             ok;
    }
    slot.close();
    return ok ? 1 : 0;
}

// --- deleting files ----------------------------------------------------------------

const std::array<int, DELETE_GROUP_COUNT> kDeleteQuestions = {26451, 23515, 23516, 23517};

int appDeleteTableFile(int code, const char* name)
{
    if (name != nullptr)
        return dbDeleteTableFiles(code, name) == 1 ? 1 : 0;
    std::vector<std::string> keys;
    {
        const EvlLocked list;
        for (const EventRow& e : list)
            if (e.key[0] != '\0')
                keys.emplace_back(e.key);
    }
    // dbDeleteTableFiles names the files through the table layer, which
    // refuses keys that could leave the meet folder.
    int deleted = 0;
    for (const std::string& key : keys)
        if (dbDeleteTableFiles(code, key.c_str()) == 1)
            ++deleted;
    return deleted;
}

void deleteFileGroup(int group)
{
    switch (group) {
    case DELETE_PROTOCOLS:
        appDeleteTableFile(TBL_WP, nullptr);
        dbDeleteTableFiles(TBL_WKKORREK, nullptr);
        dbDeleteTableFiles(TBL_WKWKOM, nullptr); // the combined-ranking result files
        dbDeleteTableFiles(TBL_WKALLMED, nullptr);
        break;
    case DELETE_ENTRY_LISTS: appDeleteTableFile(TBL_WM, nullptr); break;
    case DELETE_RESULTS:
        for (int code : {TBL_WR, TBL_WZ, TBL_WN})
            appDeleteTableFile(code, nullptr);
        dbDeleteTableFiles(TBL_WKKORREK, nullptr);
        break;
    case DELETE_PEOPLE:
        for (int code : {TBL_WP, TBL_WM, TBL_WR, TBL_WZ, TBL_WN})
            appDeleteTableFile(code, nullptr);
        for (int code : {TBL_WKMELD, TBL_WKPERSON, TBL_WKVEREIN, TBL_WKKORREK, TBL_WKWKOM})
            dbDeleteTableFiles(code, nullptr);
        break;
    default: return;
    }
    // The caches may hold what is gone now.
    cacheReleaseAll();
}

int deleteFileGroups(const std::array<bool, DELETE_GROUP_COUNT>& checked)
{
    int deleted = 0;
    for (int group = 0; group < DELETE_GROUP_COUNT; ++group) {
        if (!checked[static_cast<size_t>(group)])
            continue;
        if (msgBoxFormat(MSGF_QUESTION, kDeleteQuestions[static_cast<size_t>(group)], 0) != 1)
            continue;
        deleteFileGroup(group);
        ++deleted;
    }
    return deleted;
}

// --- stroke and gender lists ---------------------------------------------------------

namespace {

const ListsGrid kListsGrids[] = {
    {LISTS_GRID_GENDERS,
     TBL_DEFGES,
     20,
     10,
     {{{DF_LETTER, 1002, 1}, {DF_TEXT, 1001, 1}}},
     WK_VW_GES},
    {LISTS_GRID_STROKES,
     TBL_DEFSTR,
     32,
     6,
     {{{DF_LETTER, 1002, 1}, {DF_TEXT, 1001, 1}}},
     WK_VW_STR},
};

bool recordBlank(int slot, int32_t record)
{
    char letter[8] = "";
    char text[40] = "";
    dbReadText(slot, record, DF_LETTER, letter, sizeof letter);
    dbReadText(slot, record, DF_TEXT, text, sizeof text);
    return letter[0] == '\0' && text[0] == '\0';
}

} // namespace

const ListsGrid* listsGridColumns(int gridId)
{
    for (const ListsGrid& g : kListsGrids)
        if (g.gridId == gridId)
            return &g;
    return nullptr;
}

void listsRebuildShared(int gridId)
{
    if (gridId == LISTS_GRID_GENDERS)
        meetRebuildSharedList(CLK_GENDER_TEXTS);
    else if (gridId == LISTS_GRID_STROKES)
        meetRebuildSharedList(CLK_STROKES);
}

int32_t listsRowUse(int gridId, int32_t record)
{
    const ListsGrid* g = listsGridColumns(gridId);
    if (g == nullptr || record < 1)
        return 0;
    DbSlotGuard slot(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    int32_t uses = 0;
    const int32_t count = dbRecordCount(slot);
    for (int32_t n = 1; n <= count; ++n)
        if (dbGetNumber(slot, n, g->eventField) == record)
            ++uses;
    return uses;
}

int listsEmptyRow(int slot, int gridId, int32_t row, bool deleteMode)
{
    const ListsGrid* g = listsGridColumns(gridId);
    if (g == nullptr || dbSlotTableCode(slot) != g->tableCode || row < g->fixedRows)
        return LISTS_ROW_KEPT;
    const int32_t record = row + 1;
    const int32_t count = dbRecordCount(slot);
    if (!deleteMode || record > count)
        return LISTS_ROW_KEPT;
    const int32_t uses = listsRowUse(gridId, record);
    if (uses > 0) {
        msgBoxFormat(MSGF_ERROR, IDS_LISTS_ROW_IN_USE, 0, static_cast<long>(record),
                     static_cast<long>(uses));
        return LISTS_ROW_IN_USE;
    }
    // Blanked in place: the rows after it keep their positions.
    DbRowWriter w(slot, record);
    if (!w.text(DF_LETTER, "").text(DF_TEXT, "").ok())
        return LISTS_ROW_KEPT;
    int32_t last = count;
    while (last > g->fixedRows && recordBlank(slot, last) && listsRowUse(gridId, last) == 0)
        --last;
    // Blank rows at the end that stay after a failed pack (reported) do no
    // harm: they read as empty.
    if (last < count)
        (void)dbDeleteRecordRange(slot, last + 1, count, 1);
    return LISTS_ROW_CLEARED;
}
