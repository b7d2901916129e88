// The athlete registration file: loading, searching and reading one athlete
// (see athletefile.h).
#include "exchange/athletefile.h"

#include "base/xml/xml.h"

#include <cstdio>

namespace {

// Keeps one parsed XML document in module state and answers searches and attribute reads from it.
// A load replaces the document, a search returns a node number, and the entry function turns that
// number into pointers to the document's texts. A second flag records whether the file was parsed,
// because a document exists even after a failed load.
XmlDocument* g_document = nullptr;
bool g_read = false;

// The attribute's text when the attribute lies inside [element, end); null
// otherwise.
const char* attributeText(uint32_t element, uint32_t end, const char* name)
{
    const uint32_t node = xmlFindAttribute(g_document, element, name);
    // Node numbers serve as positions in the document, so a hit at or after end belongs to a later
    // element and counts as missing.
    if (node == 0 || node >= end)
        return nullptr;
    return xmlNodeText(g_document, node);
}

} // namespace

int dsvAthleteFileLoad(const char* path)
{
    dsvAthleteFileFree();
    g_document = xmlNewDocument(0);
    if (g_document == nullptr)
        return 0;
    g_read = path != nullptr && xmlLoadFile(g_document, path, 1) == 1;
    if (!g_read)
        xmlClear(g_document); // finds nothing, whatever a failed parse left
    return 1;
}

void dsvAthleteFileFree()
{
    xmlFreeDocument(g_document);
    g_document = nullptr;
    g_read = false;
}

bool dsvAthleteFileWasRead()
{
    return g_document != nullptr && g_read;
}

bool dsvAthleteFileIsUtf8()
{
    return g_document != nullptr && g_read && g_document->utf8 != 0;
}

uint32_t dsvAthleteFileFind(int32_t id, const char* name, uint32_t start)
{
    if (g_document == nullptr)
        return 0;
    // An id above 0 decides alone; the name is then ignored. Ten digits and the terminator fit the
    // 16 bytes.
    if (id > 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(id));
        return xmlFindByText(g_document, start, digits, 1, 0, 1);
    }
    if (name == nullptr || name[0] == '\0')
        return 0;
    return xmlFindByText(g_document, start, name, 0, 0, 1);
}

AthleteFileEntry* dsvAthleteFileEntry(AthleteFileEntry* entry, uint32_t node)
{
    if (entry == nullptr)
        return nullptr;
    *entry = AthleteFileEntry{};
    if (g_document == nullptr || node == 0 || node >= xmlNodeCount(g_document))
        return entry;
    // With athletes at nodes 5 and 20, the first one ends at 20, and an attribute found at 23 is
    // not taken. The last athlete runs to the node count.
    uint32_t end = xmlNextSameName(g_document, node);
    if (end == 0)
        end = xmlNodeCount(g_document);
    entry->firstname = attributeText(node, end, "firstname");
    entry->lastname = attributeText(node, end, "lastname");
    entry->birthdate = attributeText(node, end, "birthdate");
    entry->gender = attributeText(node, end, "gender");
    entry->license = attributeText(node, end, "license");
    entry->license_dsv = attributeText(node, end, "license_dsv");
    entry->license_ipc = attributeText(node, end, "license_ipc");
    // The HANDICAP search may also reach a later athlete, so its node is held to the same end as
    // the attributes.
    const uint32_t handicap = xmlFindPath(g_document, node, "HANDICAP");
    if (handicap != 0 && handicap < end) {
        entry->free = attributeText(handicap, end, "free");
        entry->breast = attributeText(handicap, end, "breast");
        entry->medley = attributeText(handicap, end, "medley");
        entry->exception = attributeText(handicap, end, "exception");
    }
    return entry;
}
