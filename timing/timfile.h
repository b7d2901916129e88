// The files that the timing code writes for other programs (start data,
// heat files, the starts file), each put in place only when complete.
#pragma once

#include "base/files/replacingfile.h"

using TimFile = ReplacingFile;
