// Resets the base library's module state around the tests (reset_listener.h).
#include "base/mem/movable.h"
#include "base/reset.h"
#include "tests/support/reset_listener.h"

namespace {
// An unpaired unlock or a free of a locked block fails the running test.
void failOnLockFault(const char* what)
{
    ADD_FAILURE() << "movable memory: " << what;
}
const bool lockFaultsFail = (memSetLockFaultHandler(failOnLockFault), true);
const bool registered = resetListenerAdd(baseResetCheapState, baseResetState);
} // namespace
