// Fuzz entry of the page store's renderer (lists/pagerender.cpp): the input
// is a store file "dsl.dsl", replayed page 1 to the last on a device that
// draws nothing. Record lengths and counts come from the file and must
// never cost more than the file holds.
#include "base/files/files.h"
#include "lists/listcontext.h"
#include "lists/pagestore.h"
#include "tests/fuzz/fuzz_folder.h"

#include <cstdint>

namespace {

// Draws nothing and measures every text as empty.
class NullDevice : public ListDevice {
  public:
    ListDeviceMetrics metrics() const override { return {}; }
    FontHandle createFont(const PrintFontRecord&, int32_t) override { return nullptr; }
    void deleteFont(FontHandle) override {}
    ListTextSize measure(FontHandle, const char*, int32_t) override { return {}; }
    bool startDoc(const char*) override { return true; }
    void endDoc() override {}
    void startPage() override {}
    void endPage() override {}
    void beginReplay() override {}
    void endReplay() override {}
    void selectFont(FontHandle) override {}
    void moveTo(int32_t, int32_t) override {}
    void lineTo(int32_t, int32_t) override {}
    void fillRect(int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
    void setTransparent() override {}
    void drawText(int32_t, int32_t, int32_t, int32_t, uint32_t, const char*, int32_t) override {}
    void textOut(int32_t, int32_t, const char*, int32_t) override {}
    void drawDib(const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void drawPicture(ListPicture&, int32_t, int32_t, int32_t, int32_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::fuzzFolder() + "\\dsl.dsl";
    const int h = fileOpenOrCreate(path.c_str(), kFileCreate);
    if (h < 0)
        return 0;
    if (size > 0)
        fileWrite(h, data, static_cast<int32_t>(size));
    fileClose(h);
    NullDevice device;
    ListContext ctx;
    ctx.device = &device;
    ctx.fonts.resize(4);
    ctx.storePath = path;
    pageRender(ctx, 1, 0x7FFFFFFF);
    ctx.screen = 1;
    pageRender(ctx, 2, 3);
    ctx.fonts.clear();
    return 0;
}
