// A fresh folder for one test, named as the program names folders (a
// Windows path text): on POSIX hosts a temporary folder that drive T: maps
// to, under Windows a folder in the temporary folder. The folder and
// everything in it go when the object goes. On POSIX hosts one at a time:
// drive T: names the newest.
#pragma once

#include <string>

class TestFolder {
  public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder as a program path, without a closing backslash.
    const std::string& path() const { return path_; }
    // The program path of a name inside it (backslashes between elements).
    std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }
    // Writes and reads a file inside it byte for byte.
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

  private:
    std::string host(const std::string& relative) const;
    std::string path_;
    std::string hostRoot_;
};
