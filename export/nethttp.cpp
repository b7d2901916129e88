// The start of the sockets for the program's transfers (see nethttp.h).
// Under Windows Winsock's declarations come with cpp-httplib.
#include "export/nethttp.h"

bool netStartup()
{
#ifdef _WIN32
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
#else
    return true;
#endif
}
