// Resets the table layer's module state before every test suite
// (reset_listener.h); the suite's fixture opens what its tests share.
#include "db/reset.h"
#include "tests/support/reset_listener.h"

namespace {
const bool registered = resetListenerAdd(nullptr, dbResetState);
} // namespace
