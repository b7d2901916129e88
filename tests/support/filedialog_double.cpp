// Recording double of the file-dialog seam. See filedialog_double.h.
#include "tests/support/filedialog_double.h"
#include "tests/support/reset_listener.h"

#include "base/seams/filedialog.h"
#include "base/text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <optional>

namespace {

// Stands in for the open, save and folder dialogs. Both entry points copy their arguments into a
// FileDialogCall and pass it to answer, which records it and takes the front entry of the script.
// A test queues its answers first, runs the code that asks, then reads the record and the count of
// answers left over.
struct Answer {
    FileDialogOp op;
    // No value is a cancel; an empty string still counts as a chosen path.
    std::optional<std::string> chosen;
};

struct State {
    std::vector<FileDialogCall> calls;
    std::deque<Answer> script;
};

State& state()
{
    static State s;
    return s;
}

const char* opName(FileDialogOp op)
{
    switch (op) {
    case FileDialogOp::Open: return "open";
    case FileDialogOp::Save: return "save";
    case FileDialogOp::Folder: return "folder";
    }
    return "?";
}

// Records the call and answers it into buffer (size bytes): 1 chosen, 0 cancel.
int answer(FileDialogCall call, char* buffer, int size)
{
    // Taken out first because call is moved into the record on the next line. Recording comes
    // before the checks, so an unexpected dialog is in the record too.
    const FileDialogOp op = call.op;
    state().calls.push_back(std::move(call));
    auto& script = state().script;
    if (script.empty()) {
        ADD_FAILURE() << "unexpected " << opName(op) << " dialog \"" << state().calls.back().title
                      << "\"";
        return 0;
    }
    Answer next = script.front();
    // The answer is used up even when its kind turns out not to match.
    script.pop_front();
    if (next.op != op) {
        ADD_FAILURE() << "a " << opName(op) << " dialog where the script expects a "
                      << opName(next.op) << " dialog";
        return 0;
    }
    if (!next.chosen)
        return 0;
    // The terminating zero needs a place: with size 260 a path of 259 characters fits and one of
    // 260 fails.
    if (static_cast<int>(next.chosen->size()) >= size) {
        ADD_FAILURE() << "scripted path longer than the buffer";
        return 0;
    }
    strCopyLimited(buffer, next.chosen->c_str(), size);
    return 1;
}

} // namespace

void fileDialogDoubleReset()
{
    state() = State();
}

void fileDialogDoubleAnswer(FileDialogOp op, const char* chosen)
{
    state().script.push_back(
        {op, chosen != nullptr ? std::optional<std::string>(chosen) : std::nullopt});
}

const std::vector<FileDialogCall>& fileDialogDoubleCalls()
{
    return state().calls;
}

int fileDialogDoublePending()
{
    return static_cast<int>(state().script.size());
}

int fileDialogRun(const FileDialogRequest& request, char* path, int size)
{
    FileDialogCall call;
    call.op = request.mode == FDM_SAVE ? FileDialogOp::Save : FileDialogOp::Open;
    call.title = request.title != nullptr ? request.title : "";
    for (int i = 0; i < request.filterCount; ++i)
        call.filters.emplace_back(request.filters[i].description, request.filters[i].pattern);
    call.filterIndex = request.filterIndex;
    call.defaultExtension = request.defaultExtension != nullptr ? request.defaultExtension : "";
    call.flags = request.flags;
    call.folder = request.initialFolder != nullptr ? request.initialFolder : "";
    // path is both input and output, so the initial name is read before answer writes over it.
    call.file = path != nullptr ? path : "";
    call.hasOwner = request.owner != nullptr;
    return answer(std::move(call), path, size);
}

int fileDialogChooseFolder(const char* start, char* result, int size)
{
    FileDialogCall call;
    call.op = FileDialogOp::Folder;
    call.folder = start != nullptr ? start : "";
    const int chosen = answer(std::move(call), result, size);
    // A cancelled folder dialog empties the result, while a cancelled fileDialogRun leaves path as
    // it was.
    if (!chosen && result != nullptr && size > 0)
        result[0] = '\0';
    return chosen;
}

namespace {
// No scripted answer or recorded state of one test reaches the next.
const bool resetBeforeEachTest = resetListenerAdd(fileDialogDoubleReset, nullptr);
} // namespace
