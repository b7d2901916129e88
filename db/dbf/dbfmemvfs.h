// In-memory file system for the DBF engine (dbffile.h): files live in a map
// owned by the object. Names are found regardless of case, and open files
// can be neither renamed, replaced nor deleted, as on Windows, so that tests
// on it catch a rewrite that forgets to close its files first. Used by
// tests, by the fuzz entry point and by the fault-injecting wrapper.
#pragma once

#include "db/dbf/dbffile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CDbfMemVfs : public DbfVfs {
  public:
    std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) override;
    bool exists(const char* path) override;
    bool rename(const char* from, const char* to) override;
    bool replacesAtomically(const char*) override { return true; }
    bool remove(const char* path) override;

    // Direct access for tests: put a file, read one (false when missing), and
    // the names of all files as they were created.
    void setFile(const std::string& path, std::vector<uint8_t> bytes);
    bool getFile(const std::string& path, std::vector<uint8_t>* bytes) const;
    std::vector<std::string> names() const;
    // Moves a closed file's bytes out, the file going with them (false when
    // missing or open).
    bool takeFile(const std::string& path, std::vector<uint8_t>* bytes);
    // Room for a file to grow to `bytes` without moving (false when missing),
    // taken from spare when it has that room (spare then holds the file's
    // old room).
    bool reserve(const std::string& path, size_t bytes, std::vector<uint8_t>* spare = nullptr);

    struct Node {
        std::string name;
        std::vector<uint8_t> bytes;
        int opens = 0;
        uint64_t id = 0;      // unique in the process
        uint64_t changes = 0; // writes, truncations and replacements
    };

  private:
    static std::string key(const std::string& path);
    static std::shared_ptr<Node> newNode();
    std::map<std::string, std::shared_ptr<Node>> files_;
};
