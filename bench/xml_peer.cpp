// libxml2 in this process, as the peer of the XML engine's parse: kept in a
// file of its own, as libxml2's names and the engine's share the "xml"
// prefix.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>

// Parses the file into a libxml2 tree and frees it; the number of element
// nodes below the root's first level, so that the benchmark checks it.
long benchLibxml2Parse(const char* path)
{
    xmlDocPtr doc = xmlReadFile(path, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    if (doc == nullptr)
        return -1;
    long elements = 0;
    for (xmlNodePtr n = xmlDocGetRootElement(doc); n != nullptr; n = n->next)
        elements += static_cast<long>(xmlChildElementCount(n));
    xmlFreeDoc(doc);
    return elements;
}
