// The module state of the table layer, reset in one call for tests
// (tests/support/reset_db.cpp): every slot closed and the DBF engine ended,
// the real file system, no meet folder, no remembered slot, no record list
// of a grid, and field access as at start.
#pragma once

void dbResetState();
