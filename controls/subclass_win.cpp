// The parent-subclass registry: one sorted array of rows for the whole
// process, a parent's own row (its previous window procedure) followed by
// the rows of its registered children. See extbutton.h.
#include "controls/extbutton.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Rows compare by parent, then by child, both as whole numbers; the
// parent's own row (child null) comes first.
bool before(const ParentSubclassEntry& row, HWND parent, HWND child)
{
    // Compared as integers because C++ leaves < on unrelated pointers unspecified, and the binary
    // search in FindInsertPos needs one consistent order.
    const auto rp = reinterpret_cast<uintptr_t>(row.parent);
    const auto p = reinterpret_cast<uintptr_t>(parent);
    if (rp != p)
        return rp < p;
    return reinterpret_cast<uintptr_t>(row.child) < reinterpret_cast<uintptr_t>(child);
}

// Holds the section for a scope, so each early return in Add, Remove and Dispatch also leaves it.
class Lock {
  public:
    explicit Lock(CRITICAL_SECTION* section) : section_(section) { EnterCriticalSection(section_); }
    ~Lock() { LeaveCriticalSection(section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    CRITICAL_SECTION* section_;
};

} // namespace

CParentSubclassRegistry::CParentSubclassRegistry()
{
    InitializeCriticalSection(&lock_);
}

CParentSubclassRegistry::~CParentSubclassRegistry()
{
    std::free(rows_);
    DeleteCriticalSection(&lock_);
}

CParentSubclassRegistry& CParentSubclassRegistry::Instance()
{
    static CParentSubclassRegistry registry;
    return registry;
}

// Binary search for the first row not before (parent, child), or count_ when there is none. With
// rows (10,0), (10,5), (20,0), the key (10,7) gives 2. The caller must hold the lock.
int CParentSubclassRegistry::FindInsertPos(HWND parent, HWND child) const
{
    int low = 0;
    int high = count_;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (before(rows_[mid], parent, child))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int CParentSubclassRegistry::Find(HWND parent, HWND child) const
{
    const int at = FindInsertPos(parent, child);
    return at < count_ && rows_[at].parent == parent && rows_[at].child == child ? at : -1;
}

bool CParentSubclassRegistry::Reserve(int count)
{
    if (capacity_ >= count)
        return true;
    // Rounds up to a multiple of 16 strictly above count: 15 gives 16, 16 gives 32. The old array
    // is freed only after the copy, so a failed allocation leaves the registry unchanged.
    const int capacity = count / 16 * 16 + 16;
    auto* rows =
        static_cast<ParentSubclassEntry*>(std::calloc(capacity, sizeof(ParentSubclassEntry)));
    if (rows == nullptr)
        return false;
    if (count_ > 0)
        std::memcpy(rows, rows_, count_ * sizeof *rows);
    std::free(rows_);
    rows_ = rows;
    capacity_ = capacity;
    return true;
}

// Does not grow the array: the caller must have reserved room, and index must lie in 0..count_ and
// keep the sort order.
void CParentSubclassRegistry::insertAt(int index, const ParentSubclassEntry& row)
{
    std::memmove(rows_ + index + 1, rows_ + index, (count_ - index) * sizeof *rows_);
    rows_[index] = row;
    ++count_;
}

void CParentSubclassRegistry::removeAt(int index)
{
    std::memmove(rows_ + index, rows_ + index + 1, (count_ - index - 1) * sizeof *rows_);
    --count_;
    std::memset(rows_ + count_, 0, sizeof *rows_);
}

int CParentSubclassRegistry::Add(HWND child, ParentSubclassCallback callback)
{
    HWND parent = child ? GetParent(child) : nullptr;
    if (parent == nullptr)
        return 0;
    Lock lock(&lock_);
    // A full scan, because rows are sorted by parent first and the child may have been registered
    // under a different parent than it has now.
    for (int i = 0; i < count_; ++i)
        if (rows_[i].child == child)
            return 0;
    const bool parentKnown = Find(parent, nullptr) >= 0;
    const int needed = count_ + 1 + (parentKnown ? 0 : 1);
    // Room for both possible rows is secured before the parent's procedure is replaced, so running
    // out of memory leaves the window untouched.
    if (capacity_ <= needed && !Reserve(needed))
        return 0;
    if (!parentKnown) {
        const int at = FindInsertPos(parent, nullptr);
        insertAt(at, {parent, nullptr, nullptr, nullptr});
        // The lock is still held, so a message reaching the new procedure on another thread waits
        // in Dispatch until previous is stored.
        rows_[at].previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ctlParentSubclassProc)));
        insertAt(at + 1, {parent, child, callback, nullptr});
    } else {
        insertAt(FindInsertPos(parent, child), {parent, child, callback, nullptr});
    }
    return 1;
}

bool CParentSubclassRegistry::Remove(HWND child)
{
    if (child == nullptr)
        return false;
    Lock lock(&lock_);
    int at = -1;
    for (int i = 0; i < count_ && at < 0; ++i)
        if (rows_[i].child == child)
            at = i;
    if (at < 0)
        return false;
    // Taken from the row, not from GetParent, since the window to restore is the one that was
    // subclassed at registration.
    HWND parent = rows_[at].parent;
    removeAt(at);
    const int own = Find(parent, nullptr);
    // A parent's rows are adjacent, so looking at the one after its own row tells whether children
    // remain. The procedure is restored before removeAt, which would overwrite previous.
    if (own >= 0 && (own + 1 == count_ || rows_[own + 1].parent != parent)) {
        SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(rows_[own].previous));
        removeAt(own);
    }
    if (count_ == 0) {
        std::free(rows_);
        rows_ = nullptr;
        capacity_ = 0;
    }
    return true;
}

// Copies the parent's rows under the lock and calls out after leaving it, so callbacks may call
// Add or Remove without disturbing this walk; their changes count from the next message.
LRESULT CParentSubclassRegistry::Dispatch(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    ParentSubclassEntry* copy = nullptr;
    int n = 0;
    {
        Lock lock(&lock_);
        const int own = Find(parent, nullptr);
        if (own < 0)
            return 0;
        while (own + n < count_ && rows_[own + n].parent == parent)
            ++n;
        copy = static_cast<ParentSubclassEntry*>(std::malloc(n * sizeof *copy));
        if (copy == nullptr)
            return 0;
        std::memcpy(copy, rows_ + own, n * sizeof *copy);
    }
    LRESULT result = 0;
    // Walks backwards so that the children come first and the parent's own row, at index 0, last.
    // The first nonzero callback result ends the walk, and then the previous procedure does not
    // see the message.
    for (int i = n - 1; i >= 0; --i) {
        const ParentSubclassEntry& row = copy[i];
        if (row.child == nullptr) {
            result = row.previous ? CallWindowProcA(row.previous, parent, message, wParam, lParam)
                                  : DefWindowProcA(parent, message, wParam, lParam);
            break;
        }
        if (row.callback) {
            result = row.callback(row.child, parent, message, wParam, lParam);
            if (result != 0)
                break;
        }
    }
    std::free(copy);
    return result;
}

LRESULT CALLBACK ctlParentSubclassProc(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CParentSubclassRegistry::Instance().Dispatch(parent, message, wParam, lParam);
}
