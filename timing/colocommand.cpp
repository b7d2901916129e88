// The portable steps of the Colorado timing commands. See colocommand.h.
#include "timing/colocommand.h"

#include "base/seams/uiservices.h"
#include "timing/colorado.h"
#include "timing/timdialog.h"

// Brings the times of a heat from the Colorado client into the timing dialog's state. coloConnect
// prepares the client, coloFetchHeat selects the heat on it, and coloTakeRace fills the heat's
// matrices; a failed selection is reported with the text that coloErrorText picks.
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
    default: return IDS_COLO_NOT_FOUND;
    }
}

// Returns the client even when the port failed, after a message; coloFetchHeat then stays silent
// on COLO_ERR_CLOSED.
CColoradoClient* coloConnect(TimingDialogState* state, WindowHandle owner)
{
    CColoradoClient* client = coloClient(1, 0);
    if (!client->SelectPort(state->port) || !client->Open(state->logFile))
        msgBox(MSGF_INFO, IDS_COLO_NOT_REACHED, owner);
    return client;
}

int coloTakeRace(CColoradoClient* client, TimingDialogState* state)
{
    TimingHeatData* heat = state->heat;
    if (heat == nullptr)
        return 0;
    const int lanes = client->FillHeatMatrices(heat->times, heat->backupReaction,
                                               state->course == 25 ? 1000 : 1900);
    // When no lane was filled, the lane selection stays as it was.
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
        // A closed port has had its message when the connection failed.
        if (client->LastError() != COLO_ERR_CLOSED)
            msgBox(MSGF_INFO, coloErrorText(client->LastError()), owner);
        return 0;
    }
    // The lane count is reduced to 1 or 0; a race without filled lanes gives 0 with no message
    // here.
    return coloTakeRace(client, state) > 0 ? 1 : 0;
}
