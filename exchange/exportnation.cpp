// The nation of an athlete in the exports (see exportnation.h).
#include "exchange/exportnation.h"

#include "base/text/text.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

namespace {

// The buffer holds at most 63 characters of the field and starts empty, and the blanks around the
// value are cut, so a field of blanks counts as no nation.
std::string trimmedText(int slot, int32_t record, int field)
{
    char text[64] = "";
    dbReadText(slot, record, field, text, sizeof text);
    return strBlankTrimmed(text);
}

} // namespace

ExportNations::ExportNations()
{
    // The clubs are read first because the person loop below looks up their nations.
    std::map<int32_t, std::string> clubs;
    if (DbSlotGuard s(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr); s >= 0) {
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            clubs[dbGetNumber(s, n, VER_ID)] = trimmedText(s, n, VER_NATION);
        s.close();
    }
    if (DbSlotGuard s(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr); s >= 0) {
        for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
            std::string nation = trimmedText(s, n, PER_NATION);
            // A person without a nation whose club has "AUT" gets "AUT". With a club not in the
            // map the lookup gives an empty text, nothing is stored and Of answers "GER".
            if (nation.empty())
                nation = clubs[dbGetNumber(s, n, PER_CLUB)];
            if (!nation.empty())
                nations_[dbGetNumber(s, n, PER_ID)] = nation;
        }
        s.close();
    }
}

std::string ExportNations::Of(int32_t personId) const
{
    const auto found = nations_.find(personId);
    return found != nations_.end() ? found->second : "GER";
}
