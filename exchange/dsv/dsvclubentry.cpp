// The DSV 6/7 club entry reader (see dsvclubentry.h).
#include "exchange/dsv/dsvclubentry.h"

#include "base/files/hostpath.h"
#include "base/seams/uiservices.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/dsv/dsvread.h"
#include "resources/string_ids.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

namespace {

// Reads a club entry list in stages: file to table, table to element tree, tree to keyword lines,
// lines to import. Validation marks the table rows with their definition entry, and the tree
// builder writes each row's element number back into the row, which is how entries later find
// their swimmer or team. Each stage frees its input once the next result exists, and the import is
// touched only in the last one.
constexpr int32_t kKind = DSV_KIND_CLUB_ENTRY;

// The element kind of a marked row; 0 for a row that was ignored.
int32_t rowType(const TextTable* table, int32_t row)
{
    // Readable only after dsv7ValidateRows has filled this column; a negative entry marks an
    // ignored row.
    const int32_t entry = tabCellNumber(table, row, DSV_COL_ENTRY);
    return entry >= 0 ? dsv7DefType(kKind, entry) : 0;
}

// Whether the lines that the list's clubs, persons and relays give may fit
// the import at all: a club gives at least four lines, a person or relay
// one, and each line keeps at least two bytes. Asked before the tree is
// built, so that a list beyond any meet is refused at once.
bool mayFitTheImport(TextTable* table)
{
    // The sum is a lower bound: a club with 10 swimmers counts 8 + 20 = 28 bytes. Passing it is no
    // promise, as impStoreLines still has the last word.
    uint64_t bytes = 0;
    for (int32_t row = 0; row < tabRowCount(table); ++row) {
        if (!tabHasCell(table, row, DSV_COL_TAG) || tabIsNumberCell(table, row, DSV_COL_TAG))
            continue;
        // The rows are not validated yet at this point, so the tag is looked up here instead of
        // through rowType.
        const int32_t entry = dsv7DefFindTag(kKind, tabCellText(table, row, DSV_COL_TAG));
        const int32_t type = entry >= 0 ? dsv7DefType(kKind, entry) : 0;
        bytes += type == DSV_EL_VEREIN                             ? 8
                 : type == DSV_EL_PERSON || type == DSV_EL_STAFFEL ? 2
                                                                   : 0;
    }
    // Widened before the multiplication, so that the product is formed in 64 bits.
    return bytes <= static_cast<uint64_t>(kEntryTextBlocks) * kEntryTextBlockSize;
}

// Value k (from 1) of the row as a number (also when written with a
// leading zero, which keeps it a text cell); 0 when it is not a number.
int32_t valueNumber(TextTable* table, int32_t row, int32_t k)
{
    const int32_t column = DSV_COL_TAG + k;
    if (tabIsNumberCell(table, row, column))
        return tabCellNumber(table, row, column);
    const char* text = tabCellText(table, row, column);
    const size_t n = std::strlen(text);
    // Only texts of 2 to 9 digits count: "007" gives 7 and "12a" gives 0. Nine digits at most keep
    // the result within int32_t.
    if (n < 2 || n > 9 || std::strspn(text, "0123456789") != n)
        return 0;
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// Builds the tree; false when an element cannot be added.
class TreeBuilder {
  public:
    TreeBuilder(TextTable* table, XmlDocument* doc) : table_(table), doc_(doc) {}

    // Adds the row's element and notes its node in the row for the later ID lookup. A failure
    // stays in ok_, so callers can add many rows and ask once.
    uint32_t add(int32_t row, uint32_t parent)
    {
        const uint32_t element =
            dsv7RowToElement(table_, row, doc_, parent, kKind, tabCellNumber(table_, row, 0));
        if (element == 0)
            ok_ = false;
        else
            tabSetCellNumber(table_, static_cast<int32_t>(element), row, DSV_COL_NODE);
        return element;
    }
    // The container under parent, added at the first use.
    uint32_t container(uint32_t parent, uint32_t* held, const char* name)
    {
        // *held is 0 until the first use, so a club without relays gets no RELAYS element, and
        // later rows share the one already made.
        if (*held == 0 && (*held = xmlAddNode(doc_, parent, name, nullptr, XT_ELEMENT)) == 0)
            ok_ = false;
        return *held;
    }
    bool ok() const { return ok_; }

  private:
    TextTable* table_;
    XmlDocument* doc_;
    bool ok_ = true;
};

std::string attribute(const XmlDocument* doc, uint32_t element, const char* name)
{
    const uint32_t node = element != 0 ? xmlFindAttribute(doc, element, name) : 0;
    return node != 0 ? std::string(xmlNodeText(doc, node)) : std::string();
}

// The value without one leading prefix.
std::string withoutPrefix(std::string value, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    // Only a prefix at the very start goes, and only once: "SB4" without "SB" is "4", while "4"
    // stays as it is.
    if (value.compare(0, n, prefix) == 0)
        value.erase(0, n);
    return value;
}

// The ENTRY children of the element as STARTS lines.
void addEntries(const XmlDocument* doc, uint32_t owner, std::vector<EntryLine>* lines,
                const std::function<std::string(const std::string&)>& convert)
{
    std::vector<EntryStart> starts;
    // The time is first brought into the entry text form and then converted. All starts are
    // gathered before impAddStartsLines receives them as one list.
    for (uint32_t entry = xmlFindPath(doc, owner, "ENTRY"); entry != 0;
         entry = xmlNextSameName(doc, entry))
        starts.push_back({convert(attribute(doc, entry, "event")),
                          convert(impEntryTimeText(attribute(doc, entry, "swimtime")))});
    impAddStartsLines(lines, starts);
}

// Whether the head of the file names a club entry list in a FORMAT line:
// a file that the table reader refused is then the operator's list, damaged.
bool namesClubEntryList(const char* path)
{
    FILE* file = hostOpenFile(path, "rb");
    if (file == nullptr)
        return false;
    char head[4096];
    const size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // Built with its length, so a zero byte in the head does not cut the text short; a zero byte
    // may be the very reason the file was refused.
    std::string text(head, n);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Only the first 4096 bytes are searched, in lower case, and the list name must follow the
    // first "format".
    const size_t format = text.find("format");
    return format != std::string::npos &&
           text.find("vereinsmeldeliste", format) != std::string::npos;
}

void showReadFault(const char* path, const DsvReadResult& result)
{
    switch (result.fault) {
    case DSVR_TOO_BIG:
        // The shift by 20 gives the size limit in units of 1,048,576 bytes for the message.
        msgBoxFormat(MSGF_ERROR, IDS_23580, IDS_23582, path,
                     static_cast<long>(kDsvMaxFileBytes >> 20), static_cast<long>(kDsvMaxLines));
        break;
    case DSVR_LONG_LINE:
        msgBoxFormat(MSGF_ERROR, IDS_23580, IDS_23583, path, static_cast<long>(result.line),
                     static_cast<long>(kDsvMaxLineBytes));
        break;
    case DSVR_ZERO_BYTE:
        msgBoxFormat(MSGF_ERROR, IDS_23580, IDS_23584, path, static_cast<long>(result.line));
        break;
    case DSVR_MEMORY: msgBoxFormat(MSGF_ERROR, IDS_23580, IDS_23585, path); break;
    default: msgBoxFormat(MSGF_ERROR, IDS_23580, IDS_23581, path); break;
    }
}

} // namespace

// Builds the tree in several passes over the rows, because entries and handicaps may stand before
// the swimmer or team they belong to. The caller keeps the table and owns the returned document;
// on failure the document is freed here.
XmlDocument* dsv7BuildEntryTree(TextTable* table)
{
    XmlDocument* doc = xmlNewDocument(1);
    if (doc == nullptr)
        return nullptr;
    const uint32_t root = xmlAddNode(doc, 0, "DSV", nullptr, XT_ELEMENT);
    if (root == 0) {
        xmlFreeDocument(doc);
        return nullptr;
    }
    // Must come before the types are read, since it fills the column that rowType looks at.
    dsv7ValidateRows(table, kKind, doc, root);
    TreeBuilder tree(table, doc);
    const int32_t rows = tabRowCount(table);
    std::vector<int32_t> types(static_cast<size_t>(rows));
    for (int32_t row = 0; row < rows; ++row) {
        types[static_cast<size_t>(row)] = rowType(table, row);
        // Rows that get no element must read 0 here later, because the ID maps take their nodes
        // from this column.
        tabSetCellNumber(table, 0, row, DSV_COL_NODE);
    }
    const auto typeOf = [&](int32_t row) { return types[static_cast<size_t>(row)]; };

    // The outer loop runs over the kinds, so these elements come in this order whatever the order
    // in the file; the break keeps only the first row of each kind.
    for (const int32_t kind : {DSV_EL_FORMAT, DSV_EL_ERZEUGER, DSV_EL_VERANSTALTUNG})
        for (int32_t row = 0; row < rows; ++row)
            if (typeOf(row) == kind) {
                tree.add(row, root);
                break;
            }

    // Sessions and their events; an event of no session is dropped.
    uint32_t sessions = 0;
    // Added even when no session follows, unlike the containers of a club.
    tree.container(root, &sessions, "SESSIONS");
    std::unordered_map<int32_t, uint32_t> sessionOfId;
    // tree.add runs before try_emplace looks at the key, so a repeated session ID still gets its
    // own element, while events go to the first one.
    for (int32_t row = 0; row < rows; ++row)
        if (typeOf(row) == DSV_EL_ABSCHNITT)
            sessionOfId.try_emplace(tabCellNumber(table, row, DSV_COL_ID), tree.add(row, sessions));
    for (int32_t row = 0; row < rows; ++row) {
        if (typeOf(row) != DSV_EL_WETTKAMPF)
            continue;
        // The event's third value names its session by ID. Sessions are all in the map by now, so
        // an event may stand before its session.
        const auto session = sessionOfId.find(valueNumber(table, row, 3));
        if (session != sessionOfId.end() && session->second != 0)
            tree.add(row, session->second);
    }

    // The clubs with the lines of their blocks.
    std::vector<int32_t> clubRows;
    for (int32_t row = 0; row < rows; ++row)
        if (typeOf(row) == DSV_EL_VEREIN)
            clubRows.push_back(row);
    for (size_t j = 0; j < clubRows.size() && tree.ok(); ++j) {
        const uint32_t club = tree.add(clubRows[j], root);
        // With clubs at rows 10 and 40 of 60, the first block covers rows 0 to 39 and the second
        // rows 41 to 59.
        const int32_t from = j == 0 ? 0 : clubRows[j] + 1;
        const int32_t to = j + 1 < clubRows.size() ? clubRows[j + 1] : rows;
        // Each club has its own contact, judges and trainer: the first of
        // each kind in its block.
        uint32_t definition = 0;
        // One search per kind fixes the order inside DEFINITION, and the container appears only
        // when one of the four kinds is found.
        for (const int32_t kind :
             {DSV_EL_ANSPRECHPARTNER, DSV_EL_KARIMELDUNG, DSV_EL_KAMPFGERICHT, DSV_EL_TRAINER})
            for (int32_t row = from; row < to; ++row)
                if (typeOf(row) == kind) {
                    tree.add(row, tree.container(club, &definition, "DEFINITION"));
                    break;
                }
        uint32_t athletes = 0;
        for (int32_t row = from; row < to; ++row)
            if (typeOf(row) == DSV_EL_PERSON)
                tree.add(row, tree.container(club, &athletes, "ATHLETES"));
        uint32_t relays = 0;
        for (int32_t row = from; row < to; ++row)
            if (typeOf(row) == DSV_EL_STAFFEL)
                tree.add(row, tree.container(club, &relays, "RELAYS"));
    }

    // Handicaps and entries under the first swimmer or team of their ID.
    std::unordered_map<int32_t, uint32_t> athleteOfId;
    std::unordered_map<int32_t, uint32_t> relayOfId;
    // Filled completely before any entry is attached. try_emplace keeps the first row of an ID, so
    // later duplicates receive no entries.
    for (int32_t row = 0; row < rows; ++row) {
        // In a list without a club row no swimmer or team was added; their nodes are 0, and their
        // entries are dropped below.
        const auto node = static_cast<uint32_t>(tabCellNumber(table, row, DSV_COL_NODE));
        if (typeOf(row) == DSV_EL_PERSON)
            athleteOfId.try_emplace(tabCellNumber(table, row, DSV_COL_ID), node);
        else if (typeOf(row) == DSV_EL_STAFFEL)
            relayOfId.try_emplace(tabCellNumber(table, row, DSV_COL_ID), node);
    }
    // Swimmers and teams have separate maps because both may use the same ID; 0 means no owner.
    const auto ownerOf = [&](const std::unordered_map<int32_t, uint32_t>& map, int32_t id) {
        const auto found = map.find(id);
        return found != map.end() ? found->second : 0u;
    };
    for (int32_t row = 0; row < rows && tree.ok(); ++row) {
        uint32_t owner = 0;
        switch (typeOf(row)) {
        case DSV_EL_HANDICAP: owner = ownerOf(athleteOfId, valueNumber(table, row, 1)); break;
        case DSV_EL_STARTPN: owner = ownerOf(athleteOfId, valueNumber(table, row, 1)); break;
        case DSV_EL_STARTST: owner = ownerOf(relayOfId, valueNumber(table, row, 1)); break;
        default: continue;
        }
        if (owner != 0)
            tree.add(row, owner);
    }
    // A tree with any failed element is discarded as a whole, so a caller never gets a partial
    // list.
    if (!tree.ok() || xmlPrepareWrite(doc) != 1) {
        xmlFreeDocument(doc);
        return nullptr;
    }
    return doc;
}

std::vector<EntryLine> dsv7EntryTreeLines(const XmlDocument* tree, int32_t* replaced)
{
    const XmlDocument* doc = tree;
    int32_t lost = 0;
    // All conversions add to the same lost counter, including those of the names and of the starts
    // in addEntries.
    const std::function<std::string(const std::string&)> convert = [&](const std::string& text) {
        return dsvUtf8ToLatin1(text, &lost);
    };
    const auto value = [&](uint32_t element, const char* name) {
        return convert(attribute(doc, element, name));
    };
    // A name in the spelling of its nation's federation: the athlete's
    // first nation, else the club's country.
    const auto name = [&](uint32_t element, const std::string& nation) {
        return dsvUtf8ToLatin1(attribute(doc, element, "name"), &lost,
                               cpNearLatinLanguageOf(nation));
    };
    std::vector<EntryLine> lines;
    for (uint32_t club = xmlFindPath(doc, 0, "DSV/CLUB"); club != 0;
         club = xmlNextSameName(doc, club)) {
        const std::string country = attribute(doc, club, "country");
        impAddValuesLine(&lines, DSVKW_CLUB, 0, {name(club, country)});
        impAddValuesLine(&lines, DSVKW_CLUB_NUMBER, 2, {value(club, "dsvid")});
        impAddValuesLine(&lines, DSVKW_REGION, 2, {value(club, "region")});
        impAddValuesLine(&lines, DSVKW_NATION, 2, {value(club, "country")});
        if (const uint32_t contact = xmlFindPath(doc, club, "DEFINITION/ORGANIZER")) {
            std::vector<std::string> values;
            // Inside this loop name is the attribute's name and hides the lambda of the same name,
            // so contact names are converted without a nation's spelling.
            for (const char* name :
                 {"name", "street", "zip", "town", "country", "fon", "fax", "mail"})
                values.push_back(value(contact, name));
            impAddValuesLine(&lines, DSVKW_CONTACT, 2, values);
        }
        for (uint32_t athlete = xmlFindPath(doc, club, "ATHLETES/ATHLETE"); athlete != 0;
             athlete = xmlNextSameName(doc, athlete)) {
            const std::string nation = attribute(doc, athlete, "nation1");
            // Values count by position: the two empty texts hold the places between birth year and
            // nations. A swimmer without HANDICAP gives 9 values, one with it 15.
            std::vector<std::string> values = {name(athlete, nation.empty() ? country : nation),
                                               value(athlete, "dsvid"),
                                               value(athlete, "gender"),
                                               value(athlete, "birthyear"),
                                               "",
                                               "",
                                               value(athlete, "nation1"),
                                               value(athlete, "nation2"),
                                               value(athlete, "nation3")};
            if (const uint32_t handicap = xmlFindPath(doc, athlete, "HANDICAP")) {
                // The line carries bare class numbers: "S5" becomes "5", "SB4" becomes "4" and
                // "SM5" becomes "5". Exceptions keep their text.
                std::string classes[4] = {withoutPrefix(value(handicap, "sk"), "S"),
                                          withoutPrefix(value(handicap, "sk-b"), "SB"),
                                          withoutPrefix(value(handicap, "sk-l"), "SM"),
                                          value(handicap, "exceptions")};
                values.push_back(value(handicap, "dbsid"));
                values.push_back(value(handicap, "ipcid"));
                // A class of 0 is written as an empty value and not left out, so the ones after it
                // keep their places. Since the prefix is already gone, "S0" is emptied too.
                for (std::string& c : classes)
                    values.push_back(c == "0" ? std::string() : c);
            }
            impAddValuesLine(&lines, DSVKW_PERSON, 0, values);
            addEntries(doc, athlete, &lines, convert);
        }
        for (uint32_t relay = xmlFindPath(doc, club, "RELAYS/RELAY"); relay != 0;
             relay = xmlNextSameName(doc, relay)) {
            std::string minage = value(relay, "minage");
            // An open age group loses its sign: "80+" is written as "80".
            if (!minage.empty() && minage.back() == '+')
                minage.pop_back();
            impAddValuesLine(&lines, DSVKW_RELAY, 0, {value(relay, "number"), minage});
            addEntries(doc, relay, &lines, convert);
        }
    }
    // Added to what the caller already holds, so the caller sets the start value.
    if (replaced != nullptr)
        *replaced += lost;
    return lines;
}

int dsv7ReadClubEntryList(const char* path, EntryImport* import)
{
    DsvReadResult read;
    TextTable* table = dsv7ReadFile(path, &read);
    if (table == nullptr) {
        // A list the table reader refused for its size or its bytes is still
        // the operator's club entry list: say why, and let no other reader
        // guess at it.
        if (read.fault == DSVR_OPEN || !namesClubEntryList(path))
            return 0;
        showReadFault(path, read);
        return -1;
    }
    // No message up to here: the file may belong to another reader. Only after the list kind is
    // certain do the checks below report to the operator and return -1.
    if (tabRowCount(table) < 3 || dsv7DetectListKind(table) != kKind) {
        tabFree(table);
        return 0;
    }
    if (!mayFitTheImport(table)) {
        tabFree(table);
        msgBoxFormat(MSGF_ERROR, IDS_ENTRY_IMPORT_FULL, 0, path);
        return -1;
    }
    XmlDocument* tree = dsv7BuildEntryTree(table); // validates the rows as it goes
    // Freed before the null check, so the table is released on both ways out.
    tabFree(table);
    if (tree == nullptr)
        return 0;
    const std::vector<EntryLine> lines = dsv7EntryTreeLines(tree, nullptr);
    // The lines were built from converted std::string values, not from pointers into the tree, so
    // they can outlive it.
    xmlFreeDocument(tree);
    if (lines.empty())
        return 0;
    // The first step that touches the import. The format version is set only after the lines were
    // stored.
    if (impStoreLines(import, lines) != 1) {
        msgBoxFormat(MSGF_ERROR, IDS_ENTRY_IMPORT_FULL, 0, path);
        return -1;
    }
    import->formatVersion = 5;
    return 1;
}
