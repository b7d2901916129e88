// The meet and clock upload to the Colorado console: the events of the
// meet collected for the console's meeting (dialog 18260 keeps them while
// it is open), the meetings offered, and the send through the client.
#pragma once

#include "timing/colorado/colorado.h"

#include <vector>

// The upload block of dialog 18260: the meeting title ("%d %s" of the last
// event's session year and the meet's first title line, at most 20
// characters) and one record per event taken.
struct ColoUploadBlock {
    char title[21];
    std::vector<ColoUploadEvent> events;
};

// Collects the events of the meet's event list into block: an event is
// taken when its discipline kind is below 10 or is 15, 16 or 17, its (leg)
// distance at least 25 m and its WSV text longer than 4 characters (stroke
// letter the third-last, gender letter the last character). Its number is
// the timing number, else the event key's number. The count taken.
int coloCollectUploadEvents(ColoUploadBlock* block);

// The meeting numbers offered for count events: 2 to 9, or 8 and 9 when
// more than 99 events are taken.
std::vector<int> coloMeetingChoices(int count);

// Sends the block's events into meeting of the console (2..9); the events
// the console acknowledged.
int coloSendUpload(CColoradoClient* client, const ColoUploadBlock& block, int meeting);
