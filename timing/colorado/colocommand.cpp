// The portable steps of the Colorado timing commands. See colocommand.h.
#include "timing/colorado/colocommand.h"

#include "base/seams/uiservices.h"
#include "base/text/swimtime.h"
#include "timing/colorado/colorado.h"
#include "timing/timdialog.h"

#include <cstdio>
#include <string>

// Links the Colorado client to the timing dialog: message ids for its errors, the fetch of one
// heat, and rows of text for race, times and meetings. coloFetchHeat selects the heat and lets
// coloTakeRace fill the matrices of state->heat. coloRaceRows and coloTimeRows only decode what
// the client holds and return no rows when that fails, while coloMeetingRows can also move the
// client through the meetings.
int coloErrorText(int error)
{
    switch (error) {
    case COLO_ERR_CLOSED:
    case COLO_ERR_WRITE: return IDS_COLO_NOT_REACHED;
    case COLO_ERR_SILENT: return IDS_COLO_SILENT;
    case COLO_ERR_SHORT: return IDS_COLO_SHORT;
    case COLO_ERR_CHECKSUM: return IDS_COLO_CHECKSUM;
    case COLO_ERR_OTHER_RACE: return IDS_COLO_OTHER_RACE;
    case COLO_ERR_NOISE: return IDS_COLO_NOISE;
    case COLO_ERR_LATE: return IDS_COLO_LATE;
    case COLO_ERR_LATE_EARLIER: return IDS_COLO_LATE_EARLIER;
    default: return IDS_COLO_NOT_FOUND;
    }
}

CColoradoClient* coloConnect(TimingDialogState* state, WindowHandle owner)
{
    CColoradoClient* client = coloClient(1, 0);
    if (!client->SelectPort(state->port) || !client->Open(state->logFile)) {
        // A port that opened but whose console did not answer is closed
        // again: the requests then fail on the closed port, and the fault
        // has this one message, not a second for the request.
        client->Close();
        msgBox(MSGF_INFO, IDS_COLO_NOT_REACHED, owner);
    }
    return client;
}

int coloTakeRace(CColoradoClient* client, TimingDialogState* state)
{
    TimingHeatData* heat = state->heat;
    if (heat == nullptr)
        return 0;
    const int lanes = client->FillHeatMatrices(heat->times, heat->backupReaction,
                                               state->course == 25 ? 1000 : 1900);
    if (lanes > 0)
        state->laneSelection = 0;
    return lanes;
}

int coloFetchHeat(CColoradoClient* client, TimingDialogState* state, WindowHandle owner)
{
    TimingHeatData* heat = state->heat;
    if (heat == nullptr)
        return 0;
    ColoUse use(client);
    if (!client->SelectEventHeat(heat->timingNumber, heat->heat)) {
        // A closed port has had its message when the connection failed;
        // a cancel was the operator's own.
        if (client->LastError() != COLO_ERR_CLOSED && client->LastError() != COLO_ERR_CANCELLED)
            msgBox(MSGF_INFO, coloErrorText(client->LastError()), owner);
        return 0;
    }
    return coloTakeRace(client, state) > 0 ? 1 : 0;
}

namespace {

std::string number(int value)
{
    return std::to_string(value);
}

} // namespace

ColoRows coloRaceRows(const CColoradoClient* client)
{
    ColoRaceHeader header{};
    if (!client->DecodeRaceHeader(&header))
        return {};
    // The pair of empty strings is a blank row between the date, time and race and the event and
    // heat.
    return {{"Datum", header.date},        {"Zeit", header.time},
            {"Race", number(header.race)}, {"", ""},
            {"WK", number(header.event)},  {"Lauf", number(header.heat)}};
}

ColoRows coloTimeRows(const CColoradoClient* client, int timeFormat)
{
    ColoRace race;
    if (!client->DecodeRaceTimes(&race))
        return {};
    auto text = [timeFormat](int32_t value) -> std::string {
        // Zero and negative values give an empty cell instead of a time.
        if (value <= 0)
            return "";
        char t[kSwimTimeTextSize];
        swimTimeToText(timeFormat, t, value, 1);
        std::string s = t;
        // Strips the leading blanks; for a text of blanks only, npos makes erase clear the whole
        // string.
        s.erase(0, s.find_first_not_of(' '));
        return s;
    };
    ColoRows rows;
    // Lists lanes 1 to 10 at most, even if the race reports more.
    for (int lane = 1; lane <= race.lanes && lane <= 10; ++lane)
        rows.push_back({number(lane), text(coloLaneTime(race, lane, race.times)),
                        text(coloLaneBackup(race, lane, race.backups))});
    return rows;
}

ColoRows coloMeetingRows(CColoradoClient* client, int all)
{
    ColoRows rows;
    ColoRaceHeader header{};
    // Without all, the client is not moved and at most one row results.
    if (!all) {
        if (client->DecodeRaceHeader(&header))
            rows.push_back({header.date, header.time, ""});
        return rows;
    }
    std::string current;
    // Taken before the walk, because the loop reuses header. If either call fails, current stays
    // empty and no row is marked.
    if (client->SendMeetingT() && client->DecodeRaceHeader(&header))
        current = std::string("#") + header.date + "#" + header.time + "#";
    client->FindCurrentMeeting();
    int after = 0;
    bool seen = false;
    // The cap of 100 rows ends the walk even if NextMeeting keeps succeeding.
    while (rows.size() < 100 && client->NextMeeting()) {
        client->DecodeRaceHeader(&header);
        const std::string key = std::string("#") + header.date + "#" + header.time + "#";
        const bool isCurrent = !current.empty() && key == current;
        rows.push_back({header.date, header.time, isCurrent ? "akt." : ""});
        // Counted before seen is updated, so the current meeting itself is left out. With rows A,
        // B, C, D and B current, after ends at 2 and PreviousMeeting is called twice below; if no
        // row matched, it is not called.
        if (seen)
            ++after;
        seen = seen || isCurrent;
    }
    for (int i = 0; i < after; ++i)
        client->PreviousMeeting();
    return rows;
}
