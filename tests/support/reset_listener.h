// A test-event listener that resets module state, so that tests pass in any
// order (the test command shuffles them): cheap resets before every test,
// full resets before every test suite (suite fixtures set up meets and
// files that their tests share). Each layer's reset_<layer>.cpp registers
// one at start-up; a test program links those of the layers it uses.
#pragma once

#include <gtest/gtest.h>

class ResetListener : public testing::EmptyTestEventListener {
  public:
    using Reset = void (*)();
    ResetListener(Reset beforeTest, Reset beforeSuite) : test_(beforeTest), suite_(beforeSuite) {}
    void OnTestSuiteStart(const testing::TestSuite&) override
    {
        if (suite_)
            suite_();
    }
    void OnTestStart(const testing::TestInfo&) override
    {
        if (test_)
            test_();
    }

  private:
    Reset test_;
    Reset suite_;
};

// Appends a listener; for the static registrations of reset_<layer>.cpp.
inline bool resetListenerAdd(ResetListener::Reset beforeTest, ResetListener::Reset beforeSuite)
{
    testing::UnitTest::GetInstance()->listeners().Append(
        new ResetListener(beforeTest, beforeSuite));
    return true;
}
