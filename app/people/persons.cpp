// Rules of the clubs and persons dialogs, the registration-file search and
// the quick person entry (see persons.h).
#include "app/people/persons.h"

#include "base/files/files.h"
#include "base/seams/uiservices.h"
#include "base/text/codepage.h"
#include "data/events/eventlist.h"
#include "data/people/cascade.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "exchange/athletefile.h"
#include "resources/string_names.h"

#include <cctype>
#include <iterator>

namespace {

// Each entry ties a table field to a grid cell id and a format. All 15 are written on saving,
// because clubsGridColumns reports the full array size for this grid.
constexpr GridColumnBinding kClubsBasic[] = {
    {VER_NAME, 1002, GRID_FMT_NUMBER_TEXT},
    {VER_SHORT, 1003, GRID_FMT_NUMBER_TEXT},
    {VER_NUMBER, 1004, GRID_FMT_NUMBER_TEXT},
    {VER_TOWN, 1005, GRID_FMT_NUMBER_TEXT},
    {VER_CONTACT, 1006, GRID_FMT_NUMBER_TEXT},
    {VER_ADDRESS, 1007, GRID_FMT_NUMBER_TEXT},
    {VER_POSTCODE, 1008, GRID_FMT_NUMBER_TEXT},
    {VER_ADDRESS_TOWN, 1009, GRID_FMT_NUMBER_TEXT},
    {VER_PHONE, 1010, GRID_FMT_NUMBER_TEXT},
    {VER_FAX, 1011, GRID_FMT_NUMBER_TEXT},
    {VER_NATION, CLUB_CELL_NATION, GRID_FMT_NUMBER_TEXT},
    {VER_EMAIL, 1013, GRID_FMT_NUMBER_TEXT},
    {VER_STATE, CLUB_CELL_STATE, GRID_FMT_VALUE2},
    {VER_CODE, 1114, GRID_FMT_NUMBER_TEXT},
    {VER_SCORING_GROUP, 1017, GRID_FMT_NUMBER_TEXT},
};

// The cell ids are local to a grid: 1005 is the fee here but the town in kClubsBasic, so a cell id
// means something only together with its grid id. Saved columns have to stand before the
// shown-only ones, as saving takes the leading entries.
constexpr GridColumnBinding kClubsExtra[] = {
    {VER_FEE, 1005, GRID_FMT_NUMBER_TEXT},
    {VER_CHARGE, 1006, GRID_FMT_NUMBER_TEXT},
    {VER_PAYMENT, 1007, GRID_FMT_NUMBER_TEXT},
    {VER_POINTS, 1008, GRID_FMT_NUMBER_TEXT},
    {VER_LOCKED, 1009, GRID_FMT_VALUE},
    // shown only
    {VER_NAME, 1002, GRID_FMT_NUMBER_TEXT},
    {VER_NUMBER, 1004, GRID_FMT_NUMBER_TEXT},
};
// Counts the entries from VER_FEE to VER_LOCKED. A saved column added there must raise it, or the
// last saved one is silently left out of the write.
constexpr int kClubsExtraSaved = 5;

// The six bindings that open every persons grid. Sharing them keeps gender, year and nation in
// cells 1005, 1006 and 1008 whichever grid is shown, which personsSaveRow relies on.
#define PERSON_BASIC                                                                               \
    {PER_LAST_NAME, 1003, GRID_FMT_NUMBER_TEXT}, {PER_FIRST_NAME, 1004, GRID_FMT_NUMBER_TEXT},     \
        {PER_GENDER, PERSON_CELL_GENDER, GRID_FMT_NUMBER_TEXT},                                    \
        {PER_BIRTH_YEAR, PERSON_CELL_YEAR, GRID_FMT_NUMBER_TEXT},                                  \
        {PER_NUMBER, 1007, GRID_FMT_NUMBER_TEXT},                                                  \
    {                                                                                              \
        PER_NATION, PERSON_CELL_NATION, GRID_FMT_NUMBER_TEXT                                       \
    }

constexpr GridColumnBinding kPersonsBasic[] = {PERSON_BASIC};
constexpr GridColumnBinding kPersonsGroups[] = {PERSON_BASIC,
                                                {PER_SCORING_GROUP, 1009, GRID_FMT_NUMBER_TEXT}};
constexpr GridColumnBinding kPersonsClasses[] = {
    PERSON_BASIC,
    {PER_DBS_ID, 1009, GRID_FMT_NUMBER_TEXT},
    {PER_IPC_ID, 1010, GRID_FMT_NUMBER_TEXT},
    {PER_CLASS, 1011, GRID_FMT_NUMBER_TEXT},
    {PER_CLASS_BREAST, 1012, GRID_FMT_NUMBER_TEXT},
    {PER_CLASS_MEDLEY, 1013, GRID_FMT_NUMBER_TEXT},
    {PER_CLASS_EXCEPTIONS, 1014, GRID_FMT_NUMBER_TEXT},
};
// With the scoring group in cell 1009, the ids and classes sit one cell higher than in
// kPersonsClasses: the DBS id is 1010 here and 1009 there.
constexpr GridColumnBinding kPersonsAll[] = {
    PERSON_BASIC,
    {PER_SCORING_GROUP, 1009, GRID_FMT_NUMBER_TEXT},
    {PER_DBS_ID, 1010, GRID_FMT_NUMBER_TEXT},
    {PER_IPC_ID, 1011, GRID_FMT_NUMBER_TEXT},
    {PER_CLASS, 1012, GRID_FMT_NUMBER_TEXT},
    {PER_CLASS_BREAST, 1013, GRID_FMT_NUMBER_TEXT},
    {PER_CLASS_MEDLEY, 1014, GRID_FMT_NUMBER_TEXT},
    {PER_CLASS_EXCEPTIONS, 1015, GRID_FMT_NUMBER_TEXT},
};
#undef PERSON_BASIC

constexpr int kClubsGrowth = 40;

// Lives for the whole program run, so a declined hint stays off when the dialog is opened again.
bool g_yearHint = true;

// Spaces and control characters count as blank, and so does an empty text. The cast keeps letters
// above 127, such as umlauts, from turning negative where char is signed and passing for blanks.
bool blank(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// The edited current row as the working row; false when there is nothing
// to save.
bool editedCurrentRow(GridView& grid)
{
    // The open edit is ended before the row state is read, so that text still being typed can
    // count as a change.
    grid.endEdit();
    const int32_t row = grid.currentRow();
    if (row < 0 || row >= grid.rowCount())
        return false;
    // The cell and state calls that follow, here and in the callers, act on the work row, so it
    // has to be set first.
    grid.setWorkRow(row);
    return grid.rowState() == 2;
}

// Sets a cell without taking the row's edited state away.
void setCellKeepingState(GridView& grid, int cell, const char* text)
{
    // The state is set after the text: the row must still read as edited (2) when it reaches the
    // save call, whatever setting the text does to it.
    grid.setCellText(cell, text);
    grid.setRowState(2);
}

// A missing attribute arrives as null and becomes an empty text. Text from a file that is not
// UTF-8 is copied byte for byte.
std::string text1252(const char* text, bool utf8)
{
    if (text == nullptr)
        return "";
    return utf8 ? cpUtf8ToAnsi(text) : std::string(text);
}

} // namespace

GridBindings clubsGridColumns(int gridId, int* saveCount)
{
    GridBindings columns;
    int saved = 0;
    if (gridId == PERSONS_GRID_BASIC) {
        columns = kClubsBasic;
        saved = static_cast<int>(std::size(kClubsBasic));
    } else if (gridId == PERSONS_GRID_GROUPS) {
        columns = kClubsExtra;
        saved = kClubsExtraSaved;
    }
    if (saveCount)
        *saveCount = saved;
    return columns;
}

GridBindings personsGridColumns(int gridId)
{
    switch (gridId) {
    case PERSONS_GRID_BASIC: return kPersonsBasic;
    case PERSONS_GRID_GROUPS: return kPersonsGroups;
    case PERSONS_GRID_CLASSES: return kPersonsClasses;
    case PERSONS_GRID_ALL: return kPersonsAll;
    default: return {};
    }
}

bool appClassificationMode()
{
    // Starts at 0 so that the setting counts as off if the call leaves the variable untouched.
    int32_t always = 0;
    meetGetValue(MS_DBS_CLASSES_ALWAYS, &always);
    return always != 0 || evlAnyWithMode(21) != 0;
}

// The two additions work because the four grid ids are consecutive: classes and scoring groups
// together give 3850 + 2 + 1 = 3853. Renumbering the ids would break this.
int personsGridForMeet()
{
    int grid = PERSONS_GRID_BASIC;
    if (appClassificationMode())
        grid += 2;
    if (qryScoringGroupCount() > 0)
        grid += 1;
    return grid;
}

// Checks the grid id first, so an unknown id leaves the grid alone. Then come the defaults, the
// write and the growth, in that order: the defaults must be in the cells before gridSavePage reads
// them.
int clubsSaveRow(int slot, GridView& grid, int gridId)
{
    int saveCount = 0;
    const GridBindings columns = clubsGridColumns(gridId, &saveCount);
    if (columns.empty() || !editedCurrentRow(grid))
        return 0;
    const int32_t row = grid.currentRow();
    if (gridId == PERSONS_GRID_BASIC) {
        if (grid.cellValue(CLUB_CELL_STATE) <= 0) {
            grid.setCellValue(CLUB_CELL_STATE, 1);
            grid.setRowState(2);
        }
        if (blank(grid.cellText(CLUB_CELL_NATION)))
            setCellKeepingState(grid, CLUB_CELL_NATION, "GER");
    }
    // On "Zusatz" only the first 5 of 7 bindings are passed, so the name and number shown there
    // are not written back.
    if (!gridSavePage(grid, slot, row, columns.first(static_cast<size_t>(saveCount))))
        return 0; // told by the engine's box; the row stays changed
    // With 80 rows, saving row 40 makes the grid 120 rows long, while saving row 39 leaves it at
    // 80.
    if (gridId == PERSONS_GRID_BASIC && row >= grid.rowCount() - kClubsGrowth)
        grid.setRowCount(grid.rowCount() + kClubsGrowth);
    return 1;
}

// The club id is only a condition here and is not passed on: the row is matched to its record
// through the record list, which the dialog builds for the club beforehand.
int32_t personsSaveRow(int slot, GridView& grid, int gridId, int32_t clubId)
{
    const GridBindings columns = personsGridColumns(gridId);
    if (columns.empty() || clubId <= 0 || !editedCurrentRow(grid))
        return 0;
    const int32_t row = grid.currentRow();
    std::string gender = grid.cellText(PERSON_CELL_GENDER);
    // Only a single letter is changed, "w" to "W" for example. An empty or longer text is saved as
    // it stands.
    if (gender.size() == 1 && std::islower(static_cast<unsigned char>(gender[0]))) {
        gender[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(gender[0])));
        setCellKeepingState(grid, PERSON_CELL_GENDER, gender.c_str());
    }
    const std::string yearText = grid.cellText(PERSON_CELL_YEAR);
    // Text without a leading number gives 0 and asks nothing; "85" gives 85 and asks, "1985" does
    // not. The answer decides only about later hints: the row is saved either way.
    const long year = std::strtol(yearText.c_str(), nullptr, 10);
    if (year >= 1 && year <= 999 && g_yearHint &&
        msgBox(MSGF_QUESTION, IDS_PERSON_YEAR_HINT, nullptr) == 0)
        g_yearHint = false;
    grid.setWorkRow(row); // the question may have run messages of the grid
    if (blank(grid.cellText(PERSON_CELL_NATION)))
        setCellKeepingState(grid, PERSON_CELL_NATION, "GER");
    const int32_t record = gridSavePageToList(slot, grid, row, columns);
    // Keeps a free row below the last one: saving row 4 of a 5-row grid makes it 6 rows.
    if (row == grid.rowCount() - 1)
        grid.setRowCount(grid.rowCount() + 1);
    return record;
}

void appPersonsResetState()
{
    g_yearHint = true;
}

int clubsDeleteMarkedRows(int slot, GridView& grid)
{
    std::vector<int32_t> clubs;
    // The deletion fills the list with the ids of the removed clubs, which the cascade needs to
    // find what refers to them. A result of 0 ends here with the caches untouched.
    if (gridDeleteMarkedRows(grid, slot, VER_ID, &clubs) == 0)
        return 0;
    appCascadeDeleteMany(clubs, {});
    // Both caches go, because deleting a club takes its persons along.
    clubRelease();
    personRelease();
    return 1;
}

int personsDeleteMarkedRows(int slot, GridView& grid)
{
    std::vector<int32_t> persons;
    if (gridDeleteMarkedRows(grid, slot, PER_ID, &persons) == 0)
        return 0;
    // The clubs list stays empty and the club cache is kept, since only persons are removed.
    appCascadeDeleteMany({}, persons);
    personRelease();
    return 1;
}

// Matches are gathered in a local list, and rows is touched only once the outcome is Listed or
// TooMany. Once the load has been tried, each way out frees the file.
ClassificationSearch appReadClassificationList(const char* path, const char* text,
                                               std::vector<ClassificationRow>& rows)
{
    // Tested before the file, so an empty search brings no message even when the file is missing.
    if (text == nullptr || text[0] == '\0')
        return ClassificationSearch::NoMatch;
    if (path == nullptr || fileExists(path) != 1) {
        msgBoxFormat(MSGF_ERROR, IDS_FILE_MISSING, 0, path ? path : "");
        return ClassificationSearch::NoFile;
    }
    if (dsvAthleteFileLoad(path) != 1 || !dsvAthleteFileWasRead()) {
        dsvAthleteFileFree();
        msgBoxFormat(MSGF_ERROR, IDS_FILE_WRONG_FORMAT, 0, path);
        return ClassificationSearch::BadFile;
    }
    // The file's texts and the typed text meet in the file's code page.
    const bool utf8 = dsvAthleteFileIsUtf8();
    // The search text is converted to the file's encoding once, and the hits are converted back to
    // code page 1252 one by one.
    const std::string search = utf8 ? cpAnsiToUtf8(text) : std::string(text);
    std::vector<ClassificationRow> found;
    // Node 0 means no further match, and node + 1 resumes behind the last one. The limit counts
    // accepted rows, not nodes, and a skipped element still moves on, because continue runs the
    // loop's step.
    for (uint32_t node = dsvAthleteFileFind(0, search.c_str(), 0);
         node != 0 && static_cast<int>(found.size()) < kClassificationRowsMax;
         node = dsvAthleteFileFind(0, search.c_str(), node + 1)) {
        AthleteFileEntry entry;
        dsvAthleteFileEntry(&entry, node);
        if (entry.lastname == nullptr || entry.lastname[0] == '\0')
            continue; // a HANDICAP element whose class holds the text, say
        ClassificationRow row;
        row.columns[CR_NAME] = text1252(entry.lastname, utf8);
        row.columns[CR_FIRST_NAME] = text1252(entry.firstname, utf8);
        const std::string gender = text1252(entry.gender, utf8);
        // "F" or "FEMALE" becomes "W"; a text with another first letter is kept in full.
        row.columns[CR_GENDER] = !gender.empty() && gender[0] == 'F' ? "W" : gender;
        // "2010-05-17" gives "2010"; a missing birth date gives an empty text.
        row.columns[CR_YEAR] = text1252(entry.birthdate, utf8).substr(0, 4);
        row.columns[CR_LICENSE] = text1252(entry.license, utf8);
        row.columns[CR_FREE] = text1252(entry.free, utf8);
        row.columns[CR_BREAST] = text1252(entry.breast, utf8);
        row.columns[CR_MEDLEY] = text1252(entry.medley, utf8);
        row.columns[CR_EXCEPTION] = text1252(entry.exception, utf8);
        row.columns[CR_LICENSE_DSV] = text1252(entry.license_dsv, utf8);
        row.columns[CR_LICENSE_IPC] = text1252(entry.license_ipc, utf8);
        found.push_back(std::move(row));
    }
    // The rows hold their own string copies, so they outlast the file's data.
    dsvAthleteFileFree();
    if (found.empty())
        return ClassificationSearch::NoMatch;
    rows.clear();
    // The loop stops at 100 rows and cannot tell 100 matches from more, so exactly 100 already
    // counts as too many and the longest real list has 99 rows.
    if (static_cast<int>(found.size()) >= kClassificationRowsMax) {
        rows.emplace_back();
        // addPersonTakeRow recognises this row by its exact text, so both places must change
        // together.
        rows.back().columns[CR_NAME] = "> 100";
        return ClassificationSearch::TooMany;
    }
    rows = std::move(found);
    return ClassificationSearch::Listed;
}

int32_t appAddPersonStore(PersonAppendCache cache, int32_t clubId, const NewPerson& person)
{
    // Only the first letter is kept: "female" becomes "F" and an empty text stays empty.
    std::string gender = person.gender.substr(0, 1);
    if (!gender.empty())
        gender[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(gender[0])));
    // The text pointers refer to person and the local gender, both of which live until the call
    // has returned.
    const int32_t id = personAppend(cache, {.clubId = clubId,
                                            .lastName = person.lastName.c_str(),
                                            .firstName = person.firstName.c_str(),
                                            .gender = gender.c_str(),
                                            .yearText = person.yearText.c_str(),
                                            .personNumber = person.dsvId,
                                            .sportClass = person.classes[0].c_str(),
                                            .sportClassBreast = person.classes[1].c_str(),
                                            .sportClassMedley = person.classes[2].c_str(),
                                            .sportClassExceptions = person.classes[3].c_str(),
                                            .disabledSportId = person.dbsId,
                                            .ipcId = person.ipcId});
    personRelease();
    return id;
}
