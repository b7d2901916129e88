// The meet and clock upload's collection and send. See colosend.h.
#include "timing/colorado/colosend.h"

#include "base/appstate.h"
#include "data/events/eventlist.h"
#include "data/queries/recordtexts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int coloCollectUploadEvents(ColoUploadBlock* block)
{
    // The block is emptied first, so a list that cannot be locked leaves no events from an earlier
    // call.
    block->title[0] = 0;
    block->events.clear();
    EvlLocked list;
    if (!list.ok())
        return 0;
    int year = 0;
    for (int32_t i = 0; i < list.count(); ++i) {
        const EventRow& row = list[i];
        // Taken before the filter, so a skipped row also sets the year and the last row decides
        // it. An empty list gives 0.
        year = row.sessionYear;
        const int kind = row.disciplineType;
        if (!(kind < 10 || kind == 15 || kind == 16 || kind == 17) || row.length < 25)
            continue;
        char wsv[64] = "";
        evlEventText(i, 20, wsv, sizeof wsv);
        const size_t n = std::strlen(wsv);
        // At least five characters guarantee that the index n - 3 below is valid. For "ABCDEF", n
        // is 6: the stroke is D and the gender F.
        if (n <= 4)
            continue;
        ColoUploadEvent e{};
        // atoi reads the leading digits of the key: "12a" gives 12, a key without them 0.
        e.event = row.timingNo > 0 ? row.timingNo : std::atoi(row.key);
        e.legs = row.legs;
        e.distance = row.length;
        e.stroke = wsv[n - 3];
        e.gender = wsv[n - 1];
        block->events.push_back(e);
    }
    const char* title = appState.textBlock != nullptr ? appState.textBlock->title1 : "";
    char text[128];
    std::snprintf(text, sizeof text, "%d %s", year, title);
    // Cuts to the title's 20 characters; a four-digit year and the blank leave 15 for the meet's
    // title.
    std::snprintf(block->title, sizeof block->title, "%.20s", text);
    return static_cast<int>(block->events.size());
}

std::vector<int> coloMeetingChoices(int count)
{
    std::vector<int> numbers;
    for (int n = count > 99 ? 8 : 2; n <= 9; ++n)
        numbers.push_back(n);
    return numbers;
}

int coloSendUpload(CColoradoClient* client, const ColoUploadBlock& block, int meeting)
{
    ColoUse use(client);
    // One entry more than there are events, so an empty block still asks for one.
    client->AllocUploadList(static_cast<int>(block.events.size()) + 1);
    for (const ColoUploadEvent& e : block.events)
        client->AddUploadEvent(e);
    const int sent = client->SendMeet(block.title, meeting);
    client->FreeUploadList();
    return sent;
}
