// The disqualification reasons file. See dqreasons.h.
#include "engine/points/dqreasons.h"

#include "base/text/text.h"
#include "base/xml/xml.h"
#include "engine/points/refdata.h"

#include <cstring>
#include <string>

namespace {

XmlDocument* g_doc = nullptr;

const char* attr(const XmlDocument* doc, uint32_t element, const char* name)
{
    const uint32_t a = xmlFindAttribute(doc, element, name);
    return a != 0 ? xmlNodeText(doc, a) : nullptr;
}

// Whether a group with this filter is shown for the event.
bool groupFits(const char* filter, char stroke, int masters, int relay)
{
    if (filter == nullptr)
        return true;
    if (std::strlen(filter) == 1)
        return filter[0] == stroke;
    if (std::strcmp(filter, "ak") == 0)
        return masters != 0;
    if (std::strcmp(filter, "st") == 0)
        return relay != 0;
    return true;
}

} // namespace

int dqLoadReasonsFile()
{
    dqFreeReasonsFile();
    g_doc = xmlNewDocument(1);
    if (g_doc == nullptr)
        return 0;
    const std::string path = refFilePath(kRefDqFile);
    if (path.empty() || xmlLoadFile(g_doc, path.c_str(), 0) != 1) {
        xmlFreeDocument(g_doc);
        g_doc = xmlNewDocument(1);
    }
    return g_doc != nullptr ? 1 : 0;
}

void dqFreeReasonsFile()
{
    xmlFreeDocument(g_doc);
    g_doc = nullptr;
}

int dqReasonsFileDate(char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    int length = 0;
    if (dqLoadReasonsFile()) {
        const uint32_t version = xmlFindPath(g_doc, 0, "version");
        if (const char* date = version != 0 ? attr(g_doc, version, "date") : nullptr)
            length = strCopyLimited(buffer, date, size);
    }
    dqFreeReasonsFile();
    return length;
}

int dqFillReasonList(DqAddRow add, void* context, char strokeLetter, int mastersEvent,
                     int relayEvent)
{
    if (add == nullptr || !dqLoadReasonsFile())
        return 0;
    int count = 0;
    for (uint32_t group = xmlFindPath(g_doc, 0, "tavena/dq-reasons"); group != 0;
         group = xmlNextSameName(g_doc, group)) {
        if (!groupFits(attr(g_doc, group, "filter"), strokeLetter, mastersEvent, relayEvent))
            continue;
        std::string header = "------> ";
        if (const char* wb = attr(g_doc, group, "wb")) {
            header += wb;
            header += ' ';
        }
        if (const char* title = attr(g_doc, group, "title"))
            header += title;
        add(context, header.c_str(), 0);
        for (uint32_t reason = xmlFindPath(g_doc, group, "dq-reason"); reason != 0;
             reason = xmlNextSameName(g_doc, reason)) {
            add(context, xmlNodeText(g_doc, reason), 1);
            ++count;
        }
    }
    dqFreeReasonsFile();
    return count;
}

void dqResetState()
{
    dqFreeReasonsFile();
}
