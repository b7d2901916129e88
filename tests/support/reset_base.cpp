// Resets the base library's module state around the tests (reset_listener.h).
#include "base/reset.h"
#include "tests/support/reset_listener.h"

namespace {
const bool registered = resetListenerAdd(baseResetCheapState, baseResetState);
} // namespace
