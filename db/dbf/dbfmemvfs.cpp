// In-memory file system of the DBF engine. See dbfmemvfs.h.
#include "db/dbf/dbfmemvfs.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps files as byte vectors in a map and serves them through the same interface as files on
// disk. Each MemFile shares the Node of its file, so several handles see the same bytes at once.
// The handles count themselves in opens, and rename, remove and takeFile refuse a file while that
// count is above zero. Writes and truncations raise the node's change counter, which together with
// its id forms the change stamp. All lookups in the map go through key, so spelling differences in
// case and slashes lead to the same file.
class MemFile : public DbfFile {
  public:
    MemFile(std::shared_ptr<CDbfMemVfs::Node> node, bool writable)
        : node_(std::move(node)), writable_(writable)
    {
        ++node_->opens;
    }
    ~MemFile() override { --node_->opens; }

    bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
    {
        // Reading at or past the end succeeds with *got 0, and a read across the end is cut: 10
        // bytes at offset 95 of a 100-byte file give 5.
        const auto& b = node_->bytes;
        *got =
            offset >= b.size() ? 0 : static_cast<size_t>(std::min<uint64_t>(n, b.size() - offset));
        if (*got > 0)
            std::memcpy(buf, b.data() + offset, *got);
        return true;
    }

    bool write(uint64_t offset, const void* buf, size_t n) override
    {
        if (!writable_)
            return false;
        auto& b = node_->bytes;
        // A write past the end grows the file, and resize fills the gap with zeros.
        if (b.size() < offset + n)
            b.resize(static_cast<size_t>(offset + n));
        if (n > 0)
            std::memcpy(b.data() + offset, buf, n);
        ++node_->changes;
        return true;
    }

    bool truncate(uint64_t size) override
    {
        if (!writable_)
            return false;
        node_->bytes.resize(static_cast<size_t>(size));
        ++node_->changes;
        return true;
    }

    bool flush() override { return true; }

    bool size(uint64_t* out) override
    {
        *out = node_->bytes.size();
        return true;
    }

    // Node 3 after two changes gives "3:2". The id is needed because a file removed and created
    // again starts counting anew, and its stamp could otherwise equal the old one.
    bool changeStamp(std::string* out) override
    {
        *out = std::to_string(node_->id) + ":" + std::to_string(node_->changes);
        return true;
    }

  private:
    std::shared_ptr<CDbfMemVfs::Node> node_;
    bool writable_;
};

} // namespace

std::shared_ptr<CDbfMemVfs::Node> CDbfMemVfs::newNode()
{
    static uint64_t lastId = 0;
    auto node = std::make_shared<Node>();
    node->id = ++lastId;
    return node;
}

// Folds only a to z and turns '/' into '\\', so "data/a.dbf" and "DATA\\A.DBF" are one file. Other
// bytes must match exactly.
std::string CDbfMemVfs::key(const std::string& path)
{
    std::string k = path;
    for (char& c : k) {
        if (c == '/')
            c = '\\';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    return k;
}

std::unique_ptr<DbfFile> CDbfMemVfs::open(const char* path, DbfOpenMode mode)
{
    if (path == nullptr || *path == 0)
        return nullptr;
    const std::string k = key(path);
    auto it = files_.find(k);
    if (mode == DbfOpenMode::CreateNew && it != files_.end())
        return nullptr;
    if (mode == DbfOpenMode::Create || mode == DbfOpenMode::CreateNew) {
        if (it == files_.end()) {
            auto node = newNode();
            node->name = path;
            it = files_.emplace(k, std::move(node)).first;
        } else {
            // The node is emptied rather than exchanged, so its id stays and the raised counter
            // alone makes the stamp differ.
            it->second->bytes.clear();
            ++it->second->changes;
        }
    } else if (it == files_.end()) {
        return nullptr;
    }
    return std::make_unique<MemFile>(it->second, mode != DbfOpenMode::ReadOnly);
}

bool CDbfMemVfs::exists(const char* path)
{
    return path != nullptr && files_.count(key(path)) > 0;
}

bool CDbfMemVfs::rename(const char* from, const char* to)
{
    const std::string kf = key(from);
    const std::string kt = key(to);
    const auto it = files_.find(kf);
    if (it == files_.end() || it->second->opens > 0)
        return false;
    const auto target = files_.find(kt);
    if (target != files_.end() && target->second->opens > 0)
        return false;
    // Hold the node before erasing its entry. Assigning it to the new key drops a closed target,
    // while id and change count move along with the file.
    auto node = it->second;
    files_.erase(it);
    node->name = to;
    files_[kt] = std::move(node);
    return true;
}

bool CDbfMemVfs::remove(const char* path)
{
    const auto it = files_.find(key(path));
    if (it == files_.end() || it->second->opens > 0)
        return false;
    files_.erase(it);
    return true;
}

void CDbfMemVfs::setFile(const std::string& path, std::vector<uint8_t> bytes)
{
    // An existing node is kept, so handles already open on the file read the new bytes.
    auto& node = files_[key(path)];
    if (!node)
        node = newNode();
    node->name = path;
    node->bytes = std::move(bytes);
    ++node->changes;
}

bool CDbfMemVfs::getFile(const std::string& path, std::vector<uint8_t>* bytes) const
{
    const auto it = files_.find(key(path));
    if (it == files_.end())
        return false;
    if (bytes)
        *bytes = it->second->bytes;
    return true;
}

bool CDbfMemVfs::takeFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    // Moving spares a copy of the bytes, but it empties the node, so the file must leave the map
    // as well.
    const auto it = files_.find(key(path));
    if (it == files_.end() || it->second->opens > 0)
        return false;
    *bytes = std::move(it->second->bytes);
    files_.erase(it);
    return true;
}

bool CDbfMemVfs::reserve(const std::string& path, size_t bytes, std::vector<uint8_t>* spare)
{
    const auto it = files_.find(key(path));
    if (it == files_.end())
        return false;
    std::vector<uint8_t>& held = it->second->bytes;
    // Swap only when the spare really has the room and the file lacks it. The file's bytes then
    // fit into the spare without an allocation, and the reserve below has nothing left to do.
    if (spare != nullptr && spare->capacity() >= bytes && held.capacity() < bytes) {
        spare->assign(held.begin(), held.end());
        held.swap(*spare);
    }
    held.reserve(bytes);
    return true;
}

std::vector<std::string> CDbfMemVfs::names() const
{
    std::vector<std::string> out;
    for (const auto& [k, node] : files_)
        out.push_back(node->name);
    return out;
}
