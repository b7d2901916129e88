// The container's progress reported to a window (win tree only): the shell
// hands a PackWindowProgress to packWriteContainer and packExtractContainer
// (base/container/container.h), and the window shows the percentage it receives with
// APPM_PROGRESS in the status bar.
#pragma once

#include "base/container/container.h"
#include "base/mem/handles.h"

#include <cstdint>

// Sent synchronously to the progress window: wparam kProgressPercent, lparam
// the percentage.
enum : uint32_t {
    APPM_PROGRESS = 1552,
    kProgressPercent = 11,
};

// Sends APPM_PROGRESS (wparam 11, lparam the percentage) to the window for
// every report; a null window receives nothing.
class PackWindowProgress final : public PackProgress {
  public:
    explicit PackWindowProgress(WindowHandle window) : window_(window) {}
    void packProgress(int percent) override;

  private:
    WindowHandle window_;
};
