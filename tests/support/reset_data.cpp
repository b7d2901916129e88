// Resets the module state of the meet in memory before every test suite
// (reset_listener.h).
#include "data/reset.h"
#include "tests/support/reset_listener.h"

namespace {
const bool registered = resetListenerAdd(nullptr, dataResetState);
} // namespace
