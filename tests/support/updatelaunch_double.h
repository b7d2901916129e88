// Recording double of the start of a downloaded program
// (export/update/updatelaunch.h): every call is recorded and answered with the
// scripted result (ULAUNCH_NO_PIN unless set).
#pragma once

#include <string>
#include <vector>

struct UpdateLaunchCall {
    std::string path;
    std::string thumbprint;
    std::string subject;
};

// Forgets the calls; the answer is ULAUNCH_NO_PIN again.
void updateLaunchDoubleReset();
void updateLaunchDoubleAnswer(int result);
const std::vector<UpdateLaunchCall>& updateLaunchDoubleCalls();
