// What the club-list, team-form and medal-table dialogs decide and store,
// kept apart from their windows so that it is tested natively: the list
// kind of the club-list dialog's parameter and the controls each kind
// shows, and the page settings that the team forms and the medal table
// write before they print.
#pragma once

#include <cstdint>
#include <vector>

// The kind 0 to 6 of the club-list dialog for a command id 15605 to 15635
// (other ids give kind 0); its list id is 15605 + 5 * kind.
int clubListKind(int32_t command);
constexpr int32_t clubListId(int kind)
{
    return 15605 + 5 * kind;
}
// Every control that some kind shows, and the controls of one kind.
const std::vector<int>& clubListOptionalControls();
std::vector<int> clubListControlsOf(int kind);

// The team-championship forms: the list printed, 15330 the team sheet,
// 15331 the landscape result list when resultList is set.
constexpr int32_t dmsFormsListId(bool resultList)
{
    return resultList ? 15331 : 15330;
}
// Puts the page settings of that list right before it prints: the result
// list with an orientation of 0 or below, or either list with one above 2,
// gets 12, 12, 20, 12 landscape; otherwise the team sheet with an
// orientation other than 0 gets 25, 20, 20, 15 with orientation 0. Values
// set by the operator stay. The prepare functions return 1, or 0 when the
// page settings were to be written and the meet settings did not take
// them.
[[nodiscard]] int dmsFormsPreparePage(bool resultList);
// The youth forms (15340): 20, 15, 12, 12 portrait when the stored
// orientation is 0 or below or above 2.
[[nodiscard]] int dmsjFormsPreparePage();
// The medal table (15540): 12, 12, 20, 12 landscape when the stored
// orientation is 0 or below or above 2.
[[nodiscard]] int medalTablePreparePage();
