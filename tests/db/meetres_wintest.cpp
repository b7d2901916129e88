// The program's binary resource written to a file: the pool picture (id
// 112) comes out whole and loads as a bitmap through the system's own
// reader, also over a longer file it replaces; an unknown id writes nothing
// and leaves a file of that name as it was; a folder that does not exist
// gives 0.
#include "db/meetlists.h"
#include "resources/resource.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// The resource's bytes as the program holds them.
std::string resourceBytes(int id)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "BINRES");
    if (found == nullptr)
        return std::string();
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(bytes, SizeofResource(module, found));
}

TEST(MeetBinaryResource, ThePoolPictureIsWrittenWholeAndLoadsAsABitmap)
{
    TestFolder folder;
    const std::string path = folder / "pool.bmp";
    folder.write("pool.bmp", std::string(20000, 'x')); // longer than the picture
    ASSERT_EQ(meetWriteBinaryResource(IDR_BINRES_POOL, path.c_str()), 1);
    const std::string written = folder.read("pool.bmp");
    const std::string expected = resourceBytes(IDR_BINRES_POOL);
    ASSERT_GT(expected.size(), 54u);
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(folder.exists("pool.bmp.tmp"));

    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                     LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info = {};
    ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 48);
    EXPECT_EQ(info.bmHeight, 32);
    // The deck in the corner, the water inside.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0x1E, 0x78, 0xC8));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(MeetBinaryResource, AnUnknownIdOrAMissingFolderWritesNothing)
{
    TestFolder folder;
    folder.write("keep.bin", "old");
    EXPECT_EQ(meetWriteBinaryResource(999, (folder / "keep.bin").c_str()), 0);
    EXPECT_EQ(folder.read("keep.bin"), "old");
    EXPECT_EQ(meetWriteBinaryResource(999, (folder / "new.bin").c_str()), 0);
    EXPECT_FALSE(folder.exists("new.bin"));
    EXPECT_EQ(meetWriteBinaryResource(IDR_BINRES_POOL, (folder / "no\\such\\pool.bmp").c_str()), 0);
    EXPECT_EQ(meetWriteBinaryResource(IDR_BINRES_POOL, ""), 0);
}

} // namespace
