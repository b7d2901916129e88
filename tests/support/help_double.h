// Recording double of the help viewer seam (controls/help.h): records every
// location asked for with its owner and answers with the window the test
// named (null: as if the help file were missing).
#pragma once

#include "base/mem/handles.h"

#include <string>
#include <vector>

struct HelpCall {
    std::string location;
    WindowHandle owner;
};

// Clears the record; later requests answer with helpWindow.
void helpDoubleReset(WindowHandle helpWindow = nullptr);
const std::vector<HelpCall>& helpDoubleCalls();
