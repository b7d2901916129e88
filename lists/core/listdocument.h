// The list document of a run: the page-header and page-footer lines that
// every page repeats (four slots) and the tab-stop layouts they use, so that
// a page can be described again without running the builder. The page
// header (lists/core/pageheader.h) fills it; a run may go without one.
#pragma once

#include "lists/core/listlayout.h"

#include <cstdint>
#include <string>
#include <vector>

// One stored line: its text and value, the index of its layout in the
// document and its spacing (space before, space after, rule above, rule
// below, as ListLine names them).
class CListItem {
  public:
    void SetSpacing(int32_t layout, int32_t spaceBefore, int32_t spaceAfter, int32_t ruleAbove,
                    int32_t ruleBelow);

    std::string text;
    int32_t value = 0;
    int32_t layout = -1;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    int32_t ruleAbove = 0;
    int32_t ruleBelow = 0;
};

struct ListTabStopSet {
    std::vector<TabStop> tabs;
    int32_t lineHeight = 0;
};

class CListDocument {
  public:
    // The index of a stored layout equal to tabs[0..count) with that line
    // height, or of a new stored copy.
    int32_t AddTabStopSet(const TabStop* tabs, int count, int32_t lineHeight);
    // Stores a page line in slot 1 to 4 and returns its item; null for
    // another slot.
    CListItem* SetPageLine(int slot, const char* text, int32_t value);

    // The item of slot 1 to 4; null for another slot.
    const CListItem* PageLine(int slot) const;
    const std::vector<ListTabStopSet>& TabStopSets() const { return sets_; }

  private:
    std::vector<ListTabStopSet> sets_;
    CListItem pageLines_[4];
};
