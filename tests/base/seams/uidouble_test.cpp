// The recording double of the UI services: only message boxes are
// questions. Progress, cursor and status values are recorded, never taken
// for a message kind (a run passing 4 % is no MSGF_QUESTION).
#include "base/seams/uiservices.h"
#include "resources/string_ids.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

TEST(UiDouble, ProgressCursorAndStatusValuesAskNothing)
{
    // Every value a run can pass, the question and own-buttons kinds among
    // them.
    for (int value = 0; value <= 100; ++value) {
        statusSetProgress(value);
        statusProgressBar(value);
    }
    for (const int value : {0, 1, int{MSGF_QUESTION}, MSGF_OWNBUTTONS | 1}) {
        statusProgressDialog(value);
        appWaitCursor(value);
    }
    EXPECT_EQ(uiDoubleCalls("percent").size(), 101u);
    EXPECT_EQ(uiDoubleCalls("progressBar")[MSGF_QUESTION].kind, MSGF_QUESTION);
    EXPECT_EQ(uiDoubleCalls("wait").size(), 4u);
}

TEST(UiDouble, QuestionsAreAnsweredFromTheScriptOnly)
{
    uiDoubleAnswer(IDS_23542, 0);
    EXPECT_EQ(msgBox(MSGF_QUESTION, IDS_23542, nullptr), 0);
    EXPECT_NONFATAL_FAILURE(msgBox(MSGF_QUESTION, IDS_23542, nullptr), "unexpected question");
    EXPECT_NONFATAL_FAILURE(msgBoxOwnButtons(nullptr, "Weiter?", nullptr, 0x1002),
                            "unexpected question");
    EXPECT_EQ(msgBox(MSGF_INFO, IDS_23542, nullptr), 1);
}
