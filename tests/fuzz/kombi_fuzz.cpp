// Fuzz entry of the combined-ranking texts (engine/kombidef.h): the input up
// to its first line end is a formula, the rest a filter; both are parsed
// (event keys then name no event of a meet), and a parsed formula marks a
// small set of result rows.
#include "engine/kombidef.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::min(text.size(), text.find('\0')));
    const size_t cut = text.find('\n');
    const std::string formula = text.substr(0, cut);
    const std::string filter = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    KombiFormulaCode code;
    if (kombiParseDefinition(formula.c_str(), &code)) {
        (void)kombiFormulaHasFunctions(code);
        KombiDefinition definition{};
        std::vector<KombiWorkRow> rows;
        for (int32_t i = 0; i < 12; ++i)
            rows.push_back({i, 0, 0, i % 5, -2, 100 * i});
        kombiMarkRelevantData(definition, &code, &rows);
    }
    KombiFilterCode parsed;
    (void)kombiParseFilter(filter.c_str(), &parsed);
    return 0;
}
