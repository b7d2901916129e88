// The table layer's module state reset. See reset.h.
#include "db/reset.h"

#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/gridbind.h"
#include "db/runtablesint.h"

void dbResetState()
{
    gridFreeRecordList();
    dbResetLayer();
    dbRunTablesResetState();
    dbSetRecordOffset(0);
    dbSetNumbersAsText(0);
}
