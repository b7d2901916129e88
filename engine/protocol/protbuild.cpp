#include "engine/protocol/protbuild.h"

// Not built yet: no protocol is made.
int protBuildProtocols(void* /*window*/)
{
    return 0;
}

int qrySetResultStatus(const char* /*eventKey*/, int /*mode*/, int32_t /*recordNumber*/,
                       int32_t /*clubId*/, int32_t /*personId*/, int /*newType*/)
{
    return 0;
}
