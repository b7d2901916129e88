// Fuzz entry of the open-water CSV reader (exchange/entries/openwatercsv.h): the
// input is the file's text, split into rows by the default column names;
// every row's times and race name are read as the import reads them.
#include "exchange/entries/openwatercsv.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::array<std::string, kOpenWaterFields> columns;
    for (int f = 0; f < kOpenWaterFields; ++f)
        columns[static_cast<size_t>(f)] = OpenWaterFields[f].column;
    const OpenWaterRowSet set =
        expOpenWaterCsvParse(std::string(reinterpret_cast<const char*>(data), size), columns);
    for (const OpenWaterRow& row : set.rows) {
        (void)expOpenWaterCsvTime(row[OWC_NET_TIME].c_str());
        (void)expOpenWaterCsvTime(row[OWC_GROSS_TIME].c_str());
        OpenWaterRace race;
        (void)expOpenWaterRaceOfName(row[OWC_RACE], &race);
        std::string field = row[OWC_LAST_NAME];
        (void)expOpenWaterCsvCleanField(field.data());
    }
    return 0;
}
