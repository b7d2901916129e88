// A fresh folder for one test, named by a program path and removed with
// everything in it at the end. On POSIX hosts it is the root of a drive
// letter, so that every test also exercises the mapping of drive letters,
// backslashes and the case of names; under Wine it is a folder in the
// Windows temp folder. Files are written and read through the base library.
#pragma once

#include "base/files/files.h"
#include "base/files/hostpath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

class TempFolder {
  public:
    // prefix names the folder; drive is its letter on POSIX hosts.
    TempFolder(const char* prefix, char drive)
    {
        const std::string unique = prefix + std::to_string(std::random_device()());
#ifdef _WIN32
        (void)drive;
        const char* temp = std::getenv("TEMP");
        host_ = std::string(temp ? temp : "C:\\windows\\temp") + "\\" + unique;
        root_ = host_;
        pathCreateDirs(root_.c_str());
#else
        host_ = "/tmp/" + unique;
        std::filesystem::create_directories(host_);
        hostSetDriveRoot(drive, host_.c_str());
        root_ = std::string(1, drive) + ":";
#endif
        EXPECT_TRUE(pathExists(p("").c_str())) << host_;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(host_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder on the host.
    const std::string& host() const
    {
        return host_;
    }

    // A path below the folder.
    std::string p(const std::string& relative) const
    {
        return root_ + "\\" + relative;
    }

    // Writes a file, creating its folders.
    void write(const std::string& relative, const std::string& bytes) const
    {
        const size_t cut = relative.find_last_of('\\');
        if (cut != std::string::npos)
            pathCreateDirs(p(relative.substr(0, cut)).c_str());
        const int h = fileOpenOrCreate(p(relative).c_str(), kFileCreate);
        ASSERT_GE(h, 0) << relative;
        ASSERT_EQ(fileWrite(h, bytes.data(), static_cast<int32_t>(bytes.size())),
                  static_cast<int32_t>(bytes.size()));
        fileClose(h);
    }

    // A file's bytes, or "<missing>".
    std::string read(const std::string& relative) const
    {
        const int h = fileOpenRead(p(relative).c_str());
        if (h < 0)
            return "<missing>";
        std::string bytes(static_cast<size_t>(fileSize(h)), '\0');
        const int32_t n = fileRead(h, bytes.data(), static_cast<int32_t>(bytes.size()));
        fileClose(h);
        bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return bytes;
    }

  private:
    std::string host_;
    std::string root_; // the same as a program path
};
