// The competition engine's reader of combined-ranking result tables; its
// contract and row layout are those of the caches' call into the engine
// (data/cache/enginehooks.h), which this file defines.
#pragma once

#include "data/cache/enginehooks.h"
