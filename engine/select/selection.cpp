// The rules of the selection dialogs (see selection.h).
#include "engine/select/selection.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/text/text.h"
#include "engine/kombidef.h"

#include <algorithm>
#include <cstdio>

// Turns the event list into dialog lines and the chosen lines back into marks and one selection
// value. selectLines builds the lines, and selectPreset and selectApply then read the same
// SelectionLines. Since its events are indices into the list, the list must keep its order between
// these calls. The club block, the CSV names and the scoring name are separate helpers without
// shared steps.
SelectionLines selectLines(const EvlLocked& list, int32_t currentSession)
{
    SelectionLines lines;
    for (int32_t i = 0; i < list.count(); ++i) {
        const int32_t session = list[i].session;
        if (currentSession > 0 && session != currentSession)
            continue;
        lines.events.push_back(i);
        if (std::find(lines.sessions.begin(), lines.sessions.end(), session) ==
            lines.sessions.end())
            lines.sessions.push_back(session);
    }
    // A current session without events still gets its line, so the session list then shows one
    // session while the event list stays empty.
    if (currentSession > 0 && lines.sessions.empty())
        lines.sessions.push_back(currentSession);
    return lines;
}

SelectionPreset selectPreset(const EvlLocked& list, const SelectionLines& lines, int32_t value)
{
    SelectionPreset preset;
    if (!list.ok())
        return preset;
    if (value == -1000) {
        preset.list = 1;
        preset.line = 0;
    } else if (value < 0) {
        if (list[list.count() - 1].session < -value)
            return preset;
        for (size_t i = 0; i < lines.sessions.size(); ++i)
            if (lines.sessions[i] == -value) {
                preset.list = 1;
                preset.line = static_cast<int>(i) + 1;
            }
    } else if (value > 0 && value <= list.count()) {
        for (size_t j = 0; j < lines.events.size(); ++j)
            if (lines.events[j] == value - 1) {
                preset.list = 2;
                preset.line = static_cast<int>(j);
            }
    }
    return preset;
}

SelectionResult selectApply(const EvlLocked& list, const SelectionLines& lines,
                            const std::vector<bool>& sessionSelected,
                            const std::vector<bool>& eventSelected)
{
    SelectionResult result;
    if (!list.ok())
        return result;
    // "Alle" outranks the other flags and also marks events that the dialog does not list because
    // of a current session.
    if (!sessionSelected.empty() && sessionSelected[0]) {
        for (EventRow& row : list)
            row.selected = 1;
        result.value = -1000;
        result.count = list.count();
        return result;
    }
    // The whole list is cleared, so marks on events outside the listed session go too.
    for (EventRow& row : list)
        row.selected = 0;
    for (size_t j = 0; j < lines.events.size(); ++j) {
        const int32_t index = lines.events[j];
        EventRow& row = list[index];
        int32_t sessionLine = 0;
        for (size_t i = 0; i < lines.sessions.size(); ++i)
            if (lines.sessions[i] == row.session)
                sessionLine = static_cast<int32_t>(i) + 1;
        // A flag vector shorter than the lines is allowed; a missing flag counts as not selected.
        const bool bySession = sessionLine > 0 &&
                               static_cast<size_t>(sessionLine) < sessionSelected.size() &&
                               sessionSelected[sessionLine];
        const bool byEvent = j < eventSelected.size() && eventSelected[j];
        if (!bySession && !byEvent)
            continue;
        row.selected = 1;
        ++result.count;
        // When both lines are selected, the session wins: index 4 in session 3 gives -3, but 5
        // when only its own line is selected.
        if (result.value == 0)
            result.value = bySession ? -row.session : index + 1;
    }
    return result;
}

MemHandle selectClubBlock(const std::vector<int32_t>& clubIds)
{
    if (clubIds.empty())
        return nullptr;
    // Two leading numbers precede the ids: {7, 9} gives four values, 4, 2, 7, 9.
    MemHandle block = memAlloc((clubIds.size() + 2) * sizeof(int32_t));
    if (block == nullptr)
        return nullptr;
    auto* values = static_cast<int32_t*>(memLock(block));
    values[0] = static_cast<int32_t>(clubIds.size()) + 2;
    values[1] = 2;
    std::copy(clubIds.begin(), clubIds.end(), values + 2);
    memUnlock(block);
    return block;
}

void selectFreeClubs()
{
    memFree(appState.clubSelection);
    // Cleared so that nothing uses the freed handle afterwards.
    appState.clubSelection = nullptr;
}

std::vector<std::string> selectCsvEventNames(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::string> names;
    for (const std::vector<std::string>& row : rows) {
        if (row.empty())
            continue;
        // Only the last kept name is compared, so "A", "a", "B", "A" gives "A", "B", "A".
        if (!names.empty() &&
            strCompareNoCase(names.back().c_str(), row[0].c_str(), kCompareAll) == 0)
            continue;
        names.push_back(row[0]);
    }
    return names;
}

int appKombiName(int32_t index, char* text, int size)
{
    if (text == nullptr || size < 1)
        return 0;
    text[0] = 0;
    const KombiDefinition* definition =
        index >= 0 && index < kombiDefinitionCount() ? kombiDefinitionAt(index) : nullptr;
    if (definition == nullptr)
        return 0;
    // size includes the terminating zero: with size 4 the name "Kombi" becomes "Kom".
    std::snprintf(text, static_cast<size_t>(size), "%s", definition->name.c_str());
    return 1;
}
