// The DSV-SMK base-time table and its program-wide instance. See dsvsmk.h.
#include "engine/dsvsmk.h"

#include <memory>

namespace {

std::unique_ptr<CDsvSmkBaseTimes> g_table;

} // namespace

int32_t CDsvSmkBaseTimes::Load()
{
    entries_.clear();
    versionDate_.clear();
    return Count();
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
