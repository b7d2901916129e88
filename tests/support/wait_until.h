// Waiting in a test for a condition that the program shows (a window, a
// text, a file), never for a fixed time: the condition is polled until it
// holds, and a bounded wait that runs out fails the running test with the
// name of what it waited for. Usable from the test thread and from watcher
// threads.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// How long a test waits for a condition by default: far more than a
// condition takes on a loaded machine, so that running out means a fault.
constexpr int kWaitTimeoutMs = 20000;

// Polls done until it holds: true; false when it still does not hold after
// timeoutMs. Quiet: the caller asserts on the result.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = kWaitTimeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// As waitFor; when the time runs out, the running test fails with
// "waited in vain for <what>".
inline bool waitUntil(const std::string& what, const std::function<bool()>& done,
                      int timeoutMs = kWaitTimeoutMs)
{
    if (waitFor(done, timeoutMs))
        return true;
    ADD_FAILURE() << "waited in vain for " << what << " (" << timeoutMs << " ms)";
    return false;
}
