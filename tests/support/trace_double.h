// Test double of the trace channel (base/seams/trace.h): records every text.
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& traceDoubleLines();
void traceDoubleReset();
