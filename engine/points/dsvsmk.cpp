// The DSV-SMK base times. See dsvsmk.h.
#include "engine/points/dsvsmk.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "base/xml/xml.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointsxml.h"
#include "engine/points/refdata.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<CDsvSmkBaseTimes> g_table;

const char* attr(const XmlDocument* doc, uint32_t element, const char* name)
{
    const uint32_t a = xmlFindAttribute(doc, element, name);
    return a != 0 ? xmlNodeText(doc, a) : nullptr;
}

bool sameNoCase(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
        const char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
        if (x != y)
            return false;
    }
    return *a == 0 && *b == 0;
}

} // namespace

// --- DSV-SMK base times -------------------------------------------------------

int32_t CDsvSmkBaseTimes::Load()
{
    entries_.clear();
    versionDate_.clear();
    XmlDocument* doc = xmlNewDocument(1);
    if (doc == nullptr)
        return 0;
    const std::string path = refFilePath(kRefDsvSmkFile);
    if (path.empty() || xmlLoadFile(doc, path.c_str(), 0) != 1) {
        xmlFreeDocument(doc);
        return 0;
    }
    const uint32_t owner = xmlFindPath(doc, 0, "times1000/time1000");
    if (owner != 0) {
        const char* org = attr(doc, owner, "org");
        if (org == nullptr || !sameNoCase(org, "DSV-SMK")) {
            xmlFreeDocument(doc);
            return 0;
        }
    }
    const uint32_t version = xmlFindPath(doc, 0, "version");
    if (const char* date = version != 0 ? attr(doc, version, "date") : nullptr)
        versionDate_ = date;
    for (uint32_t t = xmlFindPath(doc, 0, "times1000/time1000/times/time"); t != 0;
         t = xmlNextSameName(doc, t)) {
        const char* gender = attr(doc, t, "gender");
        const char* stroke = attr(doc, t, "stroke");
        const char* length = attr(doc, t, "length");
        const char* base = attr(doc, t, "basetime");
        if (gender == nullptr || stroke == nullptr || length == nullptr || base == nullptr)
            continue;
        SmkBaseTime entry{};
        entry.gender = gender[0];
        entry.stroke = std::strcmp(stroke, "FLY") == 0      ? 'S'
                       : std::strcmp(stroke, "BACK") == 0   ? 'R'
                       : std::strcmp(stroke, "BREAST") == 0 ? 'B'
                                                            : 'F';
        entry.length = static_cast<int32_t>(std::atoi(length));
        const SwimTime value = swimTimeFromText(appState.openWater ? 1 : 0, base);
        entry.baseTime = value > 0 ? value : 0;
        // The crossed reading of the dolphin-kick types (see dsvsmk.h).
        const char* type = attr(doc, t, "type");
        entry.type = ZM_SMK_SPRINT;
        if (type != nullptr) {
            if (std::strcmp(type, "LEGS") == 0)
                entry.type = ZM_SMK_LEGS;
            else if (std::strcmp(type, "DB-BL") == 0)
                entry.type = ZM_SMK_DBRL;
            else if (std::strcmp(type, "DB-RL") == 0)
                entry.type = ZM_SMK_DBBL;
        }
        entries_.push_back(entry);
    }
    xmlFreeDocument(doc);
    if (entries_.empty())
        versionDate_.clear();
    return Count();
}

int16_t CDsvSmkBaseTimes::Points(int type, char gender, char stroke, int32_t length,
                                 SwimTime time) const
{
    if (gender == 'X' || stroke == 'X' || length <= 24 || length > 50 || time == 0)
        return 0;
    for (const SmkBaseTime& e : entries_) {
        if (e.type == type && e.gender == gender && e.stroke == stroke && e.length == length)
            return pointsFromTime(e.baseTime, time, PS_FINA_SHORT);
    }
    return 0;
}

CDsvSmkBaseTimes* pointsDsvSmkTable(bool create)
{
    if (!create) {
        g_table.reset();
        return nullptr;
    }
    if (!g_table) {
        g_table = std::make_unique<CDsvSmkBaseTimes>();
        g_table->Load();
    }
    return g_table.get();
}
