// Cache getters before the caches exist: there is never an instance, so every getter answers null
// and the releases have nothing to drop.
#include "data/cache.h"
