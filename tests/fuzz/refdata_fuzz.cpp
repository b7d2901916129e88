// Fuzz entry of the reference files beside the program (engine/points):
// the input becomes, in turn, the FINA and the masters base-time file, the
// Rudolph file and the disqualification reasons, each loaded, its date
// read and its values asked for, then freed.
#include "base/files/files.h"
#include "base/text/text.h"
#include "engine/points/dqreasons.h"
#include "engine/points/pointsxml.h"
#include "engine/points/refdata.h"
#include "tests/fuzz/fuzz_folder.h"

#include <cstdint>
#include <string>

namespace {

void put(const char* name, const uint8_t* data, size_t size)
{
    (void)fuzzsupport::fuzzPutFile(name, data, size);
}

void countRow(void* context, const char*, int32_t)
{
    ++*static_cast<int*>(context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    refSetFolder(fuzzsupport::fuzzFolder().c_str());
    char date[64];
    for (const char* name : {kRefFinaFile, kRefMastersFile, kRefRudolphFile, kRefDqFile})
        put(name, data, size);

    pointsFinaXmlDate(date, sizeof date);
    if (pointsLoadFinaXml()) {
        for (const char stroke : {'F', 'B', 'R', 'S', 'L'})
            pointsFinaBaseTime("FINA", 1, 'M', stroke, 0, 100);
        pointsFinaBaseTimeOfYear("FINA", 0, 2024, 'W', 'F', 4, 200);
        for (int n = 1; n <= 3; ++n)
            strFree(pointsFinaSetTitle("FINA", n));
    }
    pointsFreeFinaXml();

    pointsMastersXmlDate(date, sizeof date);
    if (pointsLoadMastersXml()) {
        for (int n = 1; n <= 3; ++n)
            strFree(pointsMastersSetTitle(n));
    }
    pointsFreeMastersXml();

    pointsRudolphXmlDate(date, sizeof date);
    if (pointsLoadRudolphXml()) {
        for (const int age : {0, 8, 18})
            for (int level = 0; level <= 21; ++level)
                pointsRudolphXmlTime('M', age, 'F', 100, level);
    }
    pointsFreeRudolphXml();

    dqReasonsFileDate(date, sizeof date);
    if (dqLoadReasonsFile()) {
        int rows = 0;
        for (const char stroke : {'F', 'B', 'R', 'S', 'L', 'X'})
            dqFillReasonList(countRow, &rows, stroke, 0, 0);
    }
    dqFreeReasonsFile();
    refSetFolder(nullptr);
    return 0;
}
