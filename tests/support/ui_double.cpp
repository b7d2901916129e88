// Recording double of the UI services. See ui_double.h.
#include "tests/support/ui_double.h"
#include "tests/support/reset_listener.h"

#include "base/seams/uiservices.h"
#include "resources/strtab.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <thread>

namespace {

// Replaces message boxes, status line, progress display and quit with functions that show nothing
// and append to one ordered record in a shared State. Questions take their result from a queue per
// text id, which a test fills before the code under test asks; other boxes return 1. Texts come
// from the string table, and a missing one fails the running test. The state has no lock, and a
// listener empties it before each test.
struct State {
    std::vector<UiCall> calls;
    std::map<int, std::deque<int>> answers;
    std::string status;
    bool reportHeld = false; // a report is not replaced by the meet line
    bool shift = false;
    bool cancelWaits = false;
};

// Built on first use, so a call made during another file's static initialisation finds it
// constructed.
State& state()
{
    static State s;
    return s;
}

std::string textOf(int id)
{
    const char* t = resTableText(id);
    if (t == nullptr) {
        ADD_FAILURE() << "string table lacks text " << id;
        return std::string();
    }
    return t;
}

int answer(int textId, const std::string& text)
{
    auto& queue = state().answers[textId];
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected question " << textId << ": " << text;
        // The failure does not stop the test: the caller goes on with 0.
        return 0;
    }
    const int a = queue.front();
    queue.pop_front();
    return a;
}

// Records a call that asks nothing (status, progress, wait cursor): its
// value is no message kind.
void record(const char* op, int value, int textId, const std::string& text)
{
    state().calls.push_back({op, value, textId, text});
}

// Records a message box; a question or an own-buttons box is answered from
// the script.
int box(const char* op, int kind, int textId, const std::string& text)
{
    record(op, kind, textId, text);
    // The fatal flag is masked out first, so a fatal question still compares equal to
    // MSGF_QUESTION and takes a scripted answer.
    const int proper = kind & ~MSGF_FATAL;
    if (proper == MSGF_QUESTION || (proper & MSGF_OWNBUTTONS))
        return answer(textId, text);
    return 1;
}

} // namespace

void uiDoubleReset()
{
    // The record keeps its room: a long run (the benchmarks reset before
    // each) records thousands of calls, and a record that grows again from
    // nothing moves every call it holds at each step.
    std::vector<UiCall> calls = std::move(state().calls);
    calls.clear();
    // A fresh State drops answers, status and flags together, including any field added later; it
    // would drop the record's room too, hence the move out before and back after.
    state() = State();
    state().calls = std::move(calls);
}

void uiDoubleAnswer(int textId, int answer)
{
    state().answers[textId].push_back(answer);
}

// This is the live record: it grows with later calls, and a reference to one of its elements may
// dangle once another call is recorded.
const std::vector<UiCall>& uiDoubleCalls()
{
    return state().calls;
}

std::vector<UiCall> uiDoubleCalls(const std::string& op)
{
    std::vector<UiCall> out;
    for (const UiCall& c : state().calls)
        if (c.op == op)
            out.push_back(c);
    return out;
}

void uiDoubleSetShift(bool held)
{
    state().shift = held;
}

void uiDoubleCancelWaits(bool cancel)
{
    state().cancelWaits = cancel;
}

bool appShiftHeld()
{
    return state().shift;
}

const std::string& uiDoubleStatus()
{
    return state().status;
}

int msgBox(int kind, int textId, WindowHandle)
{
    return box("msgBox", kind, textId, textOf(textId));
}

// The second text is joined on before formatting, so the arguments serve the conversions of both
// in order. Only textId selects the scripted answer, and the result is cut at 2047 characters.
int msgBoxFormat(int kind, int textId, int secondId, ...)
{
    std::string fmt = textOf(textId);
    if (secondId)
        fmt += textOf(secondId);
    char buffer[2048];
    std::va_list args;
    va_start(args, secondId);
    std::vsnprintf(buffer, sizeof buffer, fmt.c_str(), args);
    va_end(args);
    return box("msgBoxFormat", kind, textId, buffer);
}

// Returns 1 for a question kind too, without using the script.
int msgBoxText(const char* text, const char* caption, int kind)
{
    state().calls.push_back({"msgBoxText", kind, 0, text ? text : "", caption ? caption : ""});
    return 1;
}

int msgBoxOwnButtons(WindowHandle, const char* text, const char*, int buttonSet)
{
    // Keyed by button set: the text is the caller's own.
    return box("ownButtons", MSGF_OWNBUTTONS | (buttonSet & 0xFF), buttonSet, text ? text : "");
}

void statusSetText(int textId)
{
    // Text 0 asks for the meet line, but a held report stays and is recorded again. Any other text
    // releases it: report, 0, text 5, 0 shows the report twice, then text 5, then "<title>".
    if (textId == 0 && state().reportHeld) {
        record("status", 0, 0, state().status);
        return;
    }
    state().reportHeld = false;
    state().status = textId ? textOf(textId) : std::string("<title>");
    record("status", 0, textId, state().status);
}

void statusSetTextFormat(int textId, int32_t value)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, textOf(textId).c_str(), static_cast<long>(value));
    state().reportHeld = false;
    state().status = buffer;
    record("status", 0, textId, buffer);
}

void statusSetReport(int textId, ...)
{
    char buffer[2048];
    std::va_list args;
    va_start(args, textId);
    std::vsnprintf(buffer, sizeof buffer, textOf(textId).c_str(), args);
    va_end(args);
    state().status = buffer;
    state().reportHeld = true;
    record("report", 0, textId, buffer);
}

void statusSetProgress(int percent)
{
    record("percent", percent, 0, std::string());
}

void statusProgressDialog(int open)
{
    record("progress", open, 0, std::string());
}

void statusProgressText(int textId)
{
    record("progressText", 0, textId, textOf(textId));
}

void statusProgressTextFormat(int textId, int32_t value)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, textOf(textId).c_str(), static_cast<long>(value));
    record("progressText", 0, textId, buffer);
}

void statusProgressTextFormat(int textId, const char* value)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, textOf(textId).c_str(), value ? value : "");
    record("progressText", 0, textId, buffer);
}

void statusProgressBar(int percent)
{
    record("progressBar", percent, 0, std::string());
}

// The recorded value is 1 when the caller offers a cancel flag, else 0.
void statusProgressWait(const std::atomic<bool>& done, std::atomic<bool>* cancel)
{
    record("progressWait", cancel != nullptr ? 1 : 0, 0, std::string());
    if (cancel != nullptr && state().cancelWaits)
        *cancel = true;
    // Setting cancel does not end the wait: another thread must set done, or this loops forever.
    while (!done)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void appWaitCursor(int on)
{
    record("wait", on, 0, std::string());
}

void appPostQuit(int exitCode)
{
    record("quit", exitCode, 0, std::string());
}

namespace {
// No scripted answer or recorded state of one test reaches the next.
const bool resetBeforeEachTest = resetListenerAdd(uiDoubleReset, nullptr);
} // namespace
