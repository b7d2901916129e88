// Pictures through the GDI+ flat interface (see lists/devices/picture_win.h).
#include "lists/devices/picture_win.h"

#include "base/seams/uiservices.h"
#include "lists/core/pagestore.h"
#include "resources/string_names.h"

#include <objidl.h> // before GDI+, which needs its property ids
#include <gdiplus.h>

#include <cstdio>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

ULONG_PTR g_token = 0;

// The program's texts are code page 1252; GDI+ takes wide paths.
std::wstring widePath(const char* path)
{
    const int n = MultiByteToWideChar(1252, 0, path, -1, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(1252, 0, path, -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

bool startsWithBm(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    char head[2] = {};
    const bool bm = std::fread(head, 1, 2, f) == 2 && head[0] == 'B' && head[1] == 'M';
    std::fclose(f);
    return bm;
}

class GdiPlusPicture : public ListPicture {
  public:
    explicit GdiPlusPicture(std::unique_ptr<CPicture> picture) : picture_(std::move(picture)) {}
    int32_t width() const override { return picture_->GetWidth(); }
    int32_t height() const override { return picture_->GetHeight(); }
    void draw(DeviceContextHandle dc, int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        // A picture that cannot be drawn leaves its place empty.
        (void)picture_->Draw(reinterpret_cast<HDC>(dc), x, y, width, height);
    }

  private:
    std::unique_ptr<CPicture> picture_;
};

} // namespace

CPicture::~CPicture()
{
    release();
}

void CPicture::release()
{
    if (image_)
        GdipDisposeImage(static_cast<GpImage*>(image_));
    image_ = nullptr;
}

int CPicture::Load(const char* path)
{
    release();
    if (!path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || !pictureStartup())
        return 0;
    const std::wstring wide = widePath(path);
    GpImage* image = nullptr;
    if (wide.empty() || GdipLoadImageFromFile(wide.c_str(), &image) != Ok || !image)
        return 0;
    UINT w = 0;
    UINT h = 0;
    if (GdipGetImageWidth(image, &w) != Ok || GdipGetImageHeight(image, &h) != Ok || w == 0 ||
        h == 0) {
        GdipDisposeImage(image);
        return 0;
    }
    image_ = image;
    return 1;
}

int CPicture::Draw(HDC dc, int x, int y, int width, int height)
{
    if (!image_ || !dc)
        return 0;
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Ok || !graphics)
        return 0;
    const GpStatus status =
        GdipDrawImageRectI(graphics, static_cast<GpImage*>(image_), x, y, width, height);
    GdipDeleteGraphics(graphics);
    return status == Ok ? 1 : 0;
}

int CPicture::GetWidth() const
{
    UINT w = 0;
    if (image_)
        GdipGetImageWidth(static_cast<GpImage*>(image_), &w);
    return static_cast<int>(w);
}

int CPicture::GetHeight() const
{
    UINT h = 0;
    if (image_)
        GdipGetImageHeight(static_cast<GpImage*>(image_), &h);
    return static_cast<int>(h);
}

bool pictureStartup()
{
    if (g_token != 0)
        return true;
    GdiplusStartupInput input;
    return GdiplusStartup(&g_token, &input, nullptr) == Ok && g_token != 0;
}

void pictureShutdown()
{
    if (g_token != 0)
        GdiplusShutdown(g_token);
    g_token = 0;
}

std::unique_ptr<ListPicture> pictureLoad(const char* path)
{
    auto picture = std::make_unique<CPicture>();
    if (picture->Load(path))
        return std::make_unique<GdiPlusPicture>(std::move(picture));
    if (path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && !startsWithBm(path))
        msgBoxFormat(MSGF_ERROR, IDS_PICTURE_DAMAGED, 0, path);
    return nullptr;
}

void pictureInstallLoader()
{
    pageStoreSetPictureLoader(pictureLoad);
}
