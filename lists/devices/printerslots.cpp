// Printer slots in the registry, the device text and the paper sizes of
// device modes (see lists/devices/printer.h).
#include "base/settings/registry.h"
#include "lists/devices/printer.h"

#include <cstdio>
#include <cstring>

namespace {

struct Paper {
    int16_t width;
    int16_t height;
};

// Paper codes 1 to 41 in millimetres; 24 to 26 have no size.
constexpr Paper kPaperSizes[41] = {
    {216, 279}, {216, 279}, {279, 432}, {432, 279}, {216, 356}, {140, 216}, {184, 267},
    {297, 420}, {210, 297}, {210, 297}, {148, 210}, {250, 354}, {182, 257}, {216, 330},
    {215, 275}, {254, 356}, {279, 432}, {216, 279}, {98, 225},  {105, 241}, {114, 264},
    {114, 279}, {127, 292}, {0, 0},     {0, 0},     {0, 0},     {110, 220}, {162, 229},
    {324, 458}, {229, 324}, {114, 162}, {114, 229}, {250, 353}, {176, 250}, {176, 125},
    {110, 230}, {98, 191},  {92, 165},  {378, 279}, {216, 305}, {216, 330},
};

// The largest driver extra data accepted from the registry.
constexpr uint32_t kMaxDriverExtra = 64 * 1024;

std::string valueName(int32_t kind, const char* suffix)
{
    char name[40];
    std::snprintf(name, sizeof name, "Printer%d%s", static_cast<int>(kind + 1), suffix);
    return name;
}

std::string trimmed(const char* from, const char* to)
{
    while (from < to && (*from == ' ' || *from == '\t'))
        ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t'))
        --to;
    return std::string(from, to);
}

int16_t get16(const std::vector<uint8_t>& d, uint32_t at)
{
    return static_cast<int16_t>(d[at] | (d[at + 1] << 8));
}

uint32_t get32(const std::vector<uint8_t>& d, uint32_t at)
{
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

void put16(std::vector<uint8_t>& d, uint32_t at, int32_t v)
{
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& d, uint32_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

int prnSplitDeviceText(const char* text, std::string* device, std::string* driver,
                       std::string* port)
{
    device->clear();
    driver->clear();
    port->clear();
    const char* first = text ? std::strchr(text, ',') : nullptr;
    const char* second = first ? std::strchr(first + 1, ',') : nullptr;
    if (!second)
        return 0;
    *device = trimmed(text, first);
    *driver = trimmed(first + 1, second);
    *port = trimmed(second + 1, second + std::strlen(second));
    return 1;
}

int prnReadSlot(int32_t kind, int32_t orientation, PrinterSlot* slot)
{
    *slot = PrinterSlot{};
    char text[128] = {};
    uint32_t size = sizeof text - 1;
    if (regRawRead(kPrinterKey, valueName(kind, "").c_str(), REGV_BINARY, text, &size) != 0)
        return 0;
    text[std::min<uint32_t>(size, sizeof text - 1)] = '\0';
    if (!prnSplitDeviceText(text, &slot->device, &slot->driver, &slot->port))
        return 0;
    uint32_t sizes[2] = {};
    size = sizeof sizes;
    if (regRawRead(kPrinterKey, valueName(kind, "Size").c_str(), REGV_BINARY, sizes, &size) != 0 ||
        size != sizeof sizes || sizes[0] != kDevModeSize || sizes[1] > kMaxDriverExtra)
        return 0;
    std::vector<uint8_t> mode(kDevModeSize + sizes[1]);
    size = static_cast<uint32_t>(mode.size());
    if (regRawRead(kPrinterKey, valueName(kind, "Setup").c_str(), REGV_BINARY, mode.data(),
                   &size) != 0 ||
        size != mode.size())
        return 0;
    if (orientation == 1 || orientation == 2) {
        put16(mode, DMO_ORIENTATION, orientation);
        put32(mode, DMO_FIELDS, get32(mode, DMO_FIELDS) | DMF_ORIENTATION);
    }
    slot->devMode = std::move(mode);
    return 1;
}

void prnWriteSlot(int32_t kind, const PrinterSlot& slot)
{
    std::string text = slot.device + "," + slot.driver + "," + slot.port;
    if (text.size() > 127)
        text.resize(127);
    // A choice the registry does not keep holds until the program ends.
    (void)regRawCreateKey(kPrinterKey);
    (void)regRawWrite(kPrinterKey, valueName(kind, "").c_str(), REGV_BINARY, text.c_str(),
                      static_cast<uint32_t>(text.size() + 1));
    if (slot.devMode.size() >= kDevModeSize) {
        const uint32_t sizes[2] = {kDevModeSize,
                                   static_cast<uint32_t>(slot.devMode.size() - kDevModeSize)};
        // A setup not kept whole reads back as none: its size must match.
        (void)regRawWrite(kPrinterKey, valueName(kind, "Size").c_str(), REGV_BINARY, sizes,
                          sizeof sizes);
        (void)regRawWrite(kPrinterKey, valueName(kind, "Setup").c_str(), REGV_BINARY,
                          slot.devMode.data(), static_cast<uint32_t>(slot.devMode.size()));
    } else {
        // A value that is not there any more is as good as deleted.
        (void)regRawDelete(kPrinterKey, valueName(kind, "Size").c_str());
        (void)regRawDelete(kPrinterKey, valueName(kind, "Setup").c_str());
    }
}

void prnClearSlot(int32_t kind)
{
    // A value that is not there any more is as good as deleted.
    for (const char* suffix : {"", "Size", "Setup"})
        (void)regRawDelete(kPrinterKey, valueName(kind, suffix).c_str());
}

int prnSlotText(int32_t kind, char* text, int size)
{
    if (size <= 0)
        return 0;
    text[0] = '\0';
    PrinterSlot slot;
    prnReadSlot(kind, 0, &slot);
    if (slot.device.empty() && slot.port.empty())
        return 0;
    std::snprintf(text, size, "%s an %s", slot.device.c_str(), slot.port.c_str());
    return 1;
}

bool prnPaperOfCode(int32_t code, int32_t* width, int32_t* height)
{
    if (code < 1 || code > 41)
        return false;
    *width = kPaperSizes[code - 1].width;
    *height = kPaperSizes[code - 1].height;
    return true;
}

std::string listRowWithValue(const char* row, const char* value)
{
    std::string text = row ? row : "";
    const size_t colon = text.rfind("\t:");
    if (colon != std::string::npos)
        text.resize(colon + 2);
    text += ' ';
    text += value ? value : "";
    return text;
}

int prnPaperSize(const std::vector<uint8_t>& devMode, PrintRequest* request)
{
    request->paperWidth = 210;
    request->paperHeight = 297;
    if (devMode.size() < kDevModeSize)
        return 0;
    int32_t width = get16(devMode, DMO_WIDTH) / 10;
    int32_t height = get16(devMode, DMO_LENGTH) / 10;
    prnPaperOfCode(get16(devMode, DMO_PAPER), &width, &height);
    if (width <= 10) {
        width = 210;
        height = 297;
    }
    if (get16(devMode, DMO_ORIENTATION) == 2)
        std::swap(width, height);
    request->paperWidth = width;
    request->paperHeight = height;
    return 1;
}

void prnTakeCopies(const std::vector<uint8_t>& devMode, int32_t dialogCopies, bool collate,
                   PrintRequest* request)
{
    request->driverCopies = -1;
    request->driverCollate = -1;
    if (devMode.size() >= kDevModeSize) {
        const uint32_t fields = get32(devMode, DMO_FIELDS);
        if (fields & DMF_COPIES)
            request->driverCopies = get16(devMode, DMO_COPIES);
        if (fields & DMF_COLLATE)
            request->driverCollate = get16(devMode, DMO_COLLATE) == 1 ? 1 : 0;
    }
    request->copies = dialogCopies < 1 ? 1 : dialogCopies;
    request->collate = collate ? 1 : 0;
    if (request->driverCollate == -1 && request->driverCopies > 1 && request->copies == 1)
        request->copies = request->driverCopies;
}
