// What the program derives from a file, kept for the next use while the file
// stays as it was: its write time and size unchanged, and read after its
// last change had settled (fileStampSettled).
#pragma once

#include "base/files/files.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

// The look at a file before it is read.
struct KeptFileStamp {
    bool stamped = false;
    uint64_t writeTime = 0;
    uint64_t size = 0;
    uint64_t lookedAt = 0; // when the look was taken (system file time)
};

template <class Value> class KeptByFile {
  public:
    explicit KeptByFile(size_t most) : most_(most) {}

    // The value kept for the file, or null when it has to be read (again):
    // then read it and hand what was read to keep() with this stamp.
    const Value* find(const std::string& path, KeptFileStamp* stamp)
    {
        *stamp = KeptFileStamp{};
        stamp->stamped = fileWriteStamp(path.c_str(), &stamp->writeTime, &stamp->size) == 1;
        stamp->lookedAt = fileTimeNow();
        const auto it = kept_.find(fileFoldName(path));
        if (it == kept_.end())
            return nullptr;
        if (stamp->stamped && it->second.writeTime == stamp->writeTime &&
            it->second.size == stamp->size)
            return &it->second.value;
        kept_.erase(it);
        return nullptr;
    }
    // Keeps what was read after the look, when the file's stamp allows.
    void keep(const std::string& path, const KeptFileStamp& stamp, Value value)
    {
        if (!stamp.stamped || !fileStampSettled(stamp.writeTime, stamp.lookedAt))
            return;
        if (kept_.size() >= most_)
            kept_.clear();
        kept_[fileFoldName(path)] = Entry{stamp.writeTime, stamp.size, std::move(value)};
    }
    void clear() { kept_.clear(); }

  private:
    struct Entry {
        uint64_t writeTime = 0;
        uint64_t size = 0;
        Value value;
    };
    size_t most_;
    std::map<std::string, Entry> kept_;
};
