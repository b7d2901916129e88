// Rules of the withdrawals dialog (see withdrawals.h).
#include "app/people/withdrawals.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/queries/qryentries.h"
#include "data/queries/qryresults.h"
#include "data/queries/recordtexts.h"
#include "engine/protocol/protbuild.h"
#include "resources/string_names.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kListHeats = 9001; // from here on the heat is a list, not a heat
constexpr int kDistanceFormat = 20;

WithdrawalResultWriter g_resultWriter = qrySetResultStatus;

void copyText(char* target, size_t size, const char* text)
{
    std::snprintf(target, size, "%s", text != nullptr ? text : "");
}

struct EventOfStart {
    char key[8];
    int32_t session;
};

// The old-status cell: "M-Liste", the status letters, or the time.
void showOldStatus(WithdrawalRow& row)
{
    row.statusText[0] = '\0';
    if (row.source == WITHDRAW_SOURCE_ENTRY_LIST) {
        copyText(row.statusText, sizeof row.statusText, "M-Liste");
    } else if (row.oldStatus != 0) {
        copyText(row.statusText, sizeof row.statusText,
                 meetResultStatusAbbrev(row.oldStatus).c_str());
    } else if (row.time > 0) {
        char time[kSwimTimeTextSize] = "";
        swimTimeToText(appState.openWater + 10, time, row.time, 1);
        copyText(row.statusText, sizeof row.statusText, time);
    }
}

// The rows of one event's block that belong to the person.
void takeRows(MemHandle block, int32_t count, const EventOfStart& event, int32_t index,
              int32_t person, WithdrawalRows& rows)
{
    const auto* lanes =
        block != nullptr ? static_cast<const HeatLaneRow*>(memLock(block)) : nullptr;
    if (lanes == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const HeatLaneRow& lane = lanes[i];
        if (lane.personId != person || person <= 0)
            continue;
        WithdrawalRow row = {};
        copyText(row.eventKey, sizeof row.eventKey, event.key);
        row.session = event.session;
        row.eventIndex = index;
        row.heat = lane.heat;
        row.lane = lane.lane;
        row.recordNumber = lane.recordNo;
        row.club = lane.clubId;
        row.person = lane.personId;
        row.info = lane.info;
        row.source = lane.source == 2 ? WITHDRAW_SOURCE_ENTRY_LIST : WITHDRAW_SOURCE_RESULTS;
        row.time = lane.time;
        row.oldStatus = row.source == WITHDRAW_SOURCE_ENTRY_LIST
                            ? withdrawalEntryListStatus(lane.info)
                            : lane.resultType;
        showOldStatus(row);
        row.newStatus = row.oldStatus;
        rows.push_back(row);
    }
    memUnlock(block);
}

} // namespace

int32_t withdrawalEntryListStatus(int32_t info)
{
    if (info & MLI_INFO_NO_PROOF)
        return 6;
    return (info & MLI_INFO_WITHDRAWN) ? 3 : 0;
}

int32_t withdrawalEntryListInfo(int32_t info, int32_t status)
{
    info &= ~(MLI_INFO_WITHDRAWN | MLI_INFO_NO_PROOF);
    if (status == 6)
        info |= MLI_INFO_NO_PROOF;
    else if (status == 3 || status == 1)
        info |= MLI_INFO_WITHDRAWN;
    return info;
}

int32_t withdrawalsCollect(int32_t club, int32_t person, WithdrawalRows& rows)
{
    rows.clear();
    // The event list is copied first: the queries below may lock it too.
    std::vector<EventOfStart> events;
    {
        EvlLocked list;
        if (!list.ok() || list.count() <= 0)
            return 0;
        for (const EventRow& event : list) {
            EventOfStart copy = {};
            copyText(copy.key, sizeof copy.key, event.key);
            copy.session = event.session;
            events.push_back(copy);
        }
    }
    statusProgressDialog(1);
    statusProgressText(IDS_PROGRESS_READING_DATA);
    for (size_t i = 0; i < events.size(); ++i) {
        const EventOfStart& event = events[i];
        MemHandle block = nullptr;
        int32_t count = qryEventResults(-1, event.key, QRY_CLUB, club, &block, 0);
        if (count <= 0) {
            if (block != nullptr)
                memFree(block);
            block = nullptr;
            count = qryEntryListRows(event.key, 0, club, &block);
        }
        takeRows(block, count, event, static_cast<int32_t>(i), person, rows);
        if (block != nullptr)
            memFree(block);
        statusProgressBar(static_cast<int>((i + 1) * 100 / events.size()));
    }
    statusProgressDialog(0);
    return static_cast<int32_t>(rows.size());
}

std::string withdrawalCellText(const WithdrawalRow& row, int cell)
{
    char text[64] = "";
    switch (cell) {
    case WITHDRAW_CELL_SESSION: std::snprintf(text, sizeof text, "%d", row.session); break;
    case WITHDRAW_CELL_EVENT: copyText(text, sizeof text, row.eventKey); break;
    case WITHDRAW_CELL_HEAT:
    case WITHDRAW_CELL_LANE:
        if (row.heat >= kListHeats)
            copyText(text, sizeof text, "Liste");
        else
            std::snprintf(text, sizeof text, "%d",
                          cell == WITHDRAW_CELL_HEAT ? row.heat : row.lane);
        break;
    case WITHDRAW_CELL_DISTANCE:
        evlEventText(row.eventIndex, kDistanceFormat, text, sizeof text);
        break;
    case WITHDRAW_CELL_OLD: copyText(text, sizeof text, row.statusText); break;
    default: break;
    }
    return text;
}

int withdrawalTakeStatus(WithdrawalRow& row, int32_t chosen)
{
    switch (row.oldStatus) {
    case 0:
    case 1:
    case 3:
    case 6: break;
    default: return 0; // disqualified, gave up, out of competition: kept
    }
    if (chosen != 0 && chosen != 1 && chosen != 3 && chosen != 6)
        return 0;
    if (row.newStatus == chosen)
        return 0;
    row.newStatus = chosen;
    return 1;
}

int withdrawalsFillPage(GridView& grid, const WithdrawalRows& rows)
{
    static constexpr int kTextCells[] = {WITHDRAW_CELL_SESSION,  WITHDRAW_CELL_EVENT,
                                         WITHDRAW_CELL_HEAT,     WITHDRAW_CELL_LANE,
                                         WITHDRAW_CELL_DISTANCE, WITHDRAW_CELL_OLD};
    const auto count = static_cast<int32_t>(rows.size());
    gridFillPageRows(grid, count, [&](int32_t r) {
        const WithdrawalRow& row = rows[static_cast<size_t>(r)];
        for (int cell : kTextCells)
            grid.setCellText(cell, withdrawalCellText(row, cell).c_str());
        grid.setCellValue(WITHDRAW_CELL_NEW, row.newStatus);
    });
    return count > 0 ? 1 : 0;
}

int withdrawalsStoreRow(GridView& grid, WithdrawalRows& rows)
{
    const int32_t r = gridChangedRow(grid, static_cast<int32_t>(rows.size()));
    if (r < 0)
        return 0;
    WithdrawalRow& row = rows[static_cast<size_t>(r)];
    const int changed = withdrawalTakeStatus(row, grid.cellValue(WITHDRAW_CELL_NEW));
    if (grid.cellValue(WITHDRAW_CELL_NEW) != row.newStatus)
        grid.setCellValue(WITHDRAW_CELL_NEW, row.newStatus);
    grid.setRowState(1);
    return changed;
}

int withdrawalsApply(WindowHandle dialog, WithdrawalRows& rows)
{
    bool changed = false;
    for (const WithdrawalRow& row : rows)
        changed = changed || row.newStatus != row.oldStatus;
    if (!changed)
        return 0;
    if (msgBox(MSGF_QUESTION, IDS_DATA_CHANGED_QUESTION, dialog) != 1) {
        for (WithdrawalRow& row : rows)
            row.newStatus = row.oldStatus;
        return 0;
    }
    statusProgressDialog(1);
    statusProgressText(IDS_PROGRESS_SAVING_DATA);
    long failed = 0;
    std::string firstFailed;
    for (WithdrawalRow& row : rows) {
        if (row.newStatus == row.oldStatus)
            continue;
        bool written = false;
        if (row.source == WITHDRAW_SOURCE_RESULTS) {
            written = g_resultWriter(row.eventKey, 1, row.recordNumber, row.club, row.person,
                                     row.newStatus) == 1;
        } else {
            const int32_t info = withdrawalEntryListInfo(row.info, row.newStatus);
            written = qryUpdateEntryListInfo(row.eventKey, 1, row.recordNumber, row.club,
                                             row.person, info) == 1;
            if (written)
                row.info = info;
        }
        if (!written) {
            if (failed++ == 0)
                firstFailed = row.eventKey;
            row.newStatus = row.oldStatus; // shown as stored
            continue;
        }
        row.oldStatus = row.newStatus;
        showOldStatus(row);
    }
    statusProgressDialog(0);
    if (failed > 0)
        msgBoxFormat(MSGF_ERROR, IDS_WITHDRAWALS_NOT_WRITTEN, 0, failed, firstFailed.c_str());
    return 1;
}

void withdrawalsSetResultWriter(WithdrawalResultWriter writer)
{
    g_resultWriter = writer != nullptr ? writer : qrySetResultStatus;
}

void withdrawalsResetState()
{
    g_resultWriter = qrySetResultStatus;
}
