// Points the application state's text block at a test's own block for one
// scope and puts back what stood there before when the scope ends, also when
// a failed assertion ends the test early, so that no later test or reset
// reaches a block that is gone.
#pragma once

#include "base/appstate.h"

class TextBlockScope {
  public:
    // Remembers the block in use and leaves it in place (a fixture points it
    // later, in its SetUp).
    TextBlockScope() : saved_(appState.textBlock) {}
    // Remembers the block in use and points the state at block.
    explicit TextBlockScope(AppTextBlock* block) : TextBlockScope() { point(block); }
    ~TextBlockScope() { restore(); }
    TextBlockScope(const TextBlockScope&) = delete;
    TextBlockScope& operator=(const TextBlockScope&) = delete;

    void point(AppTextBlock* block) { appState.textBlock = block; }
    // Puts back the remembered block now (a fixture's TearDown).
    void restore() { appState.textBlock = saved_; }

  private:
    AppTextBlock* saved_;
};
