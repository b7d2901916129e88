// Fuzz entry of the DSV 6/7 list reader (exchange/dsv/dsvread.h): the input is a
// list file, read into rows, its kind detected, validated into a document
// for every kind, each marked row made an element and found by its ID.
#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/dsv/dsvread.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DsvReadResult result;
    TextTable* table =
        dsv7ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size), &result);
    if (table == nullptr)
        return 0;
    (void)dsv7DetectListKind(table);
    for (int32_t kind = 1; kind <= 4; ++kind) {
        XmlDocument* doc = xmlNewDocument(1);
        const uint32_t root = xmlAddNode(doc, 0, "DSV", nullptr, XT_ELEMENT);
        dsv7ValidateRows(table, kind, doc, root);
        for (int32_t row = 0; row < tabRowCount(table) && row < 256; ++row) {
            const int32_t entry = tabCellNumber(table, row, DSV_COL_ENTRY);
            if (entry < 0 || !tabIsNumberCell(table, row, DSV_COL_ENTRY))
                continue;
            dsv7RowToElement(table, row, doc, root, kind, entry);
            (void)dsv7FindRowById(table, kind, dsv7DefType(kind, entry),
                                  tabCellNumber(table, row, DSV_COL_ID));
        }
        xmlPrepareWrite(doc);
        xmlFreeDocument(doc);
    }
    tabFree(table);
    return 0;
}
