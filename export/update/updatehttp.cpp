// The transfer of the update check (see update.h): one GET through
// cpp-httplib, as the result upload sends its forms (export/upload/uploadhttp.h),
// with a wait of at most 3 seconds for each read. Only a 200 answer whose
// body arrived whole is taken: the status is examined before the body, a
// chunked body is decoded, a body shorter than its Content-Length (stall or
// early close) or larger than the client's limit is dropped.
#include "export/update/update.h"

#include "export/nethttp.h"

#include <cstdlib>

UpdateFetch CUpdateClient::HttpGet(const char* path, const char* host)
{
    UpdateFetch fetch;
    const std::string hostText = host ? host : "";
    if (!updateHostValid(hostText)) {
        last_ = fetch;
        return fetch;
    }
    std::string request = path ? path : "";
    while (!request.empty() && request.front() == '/')
        request.erase(0, 1);
    request = "/" + request;
    if (!netStartup()) {
        last_ = fetch;
        return fetch;
    }
    try {
        httplib::Client client("http://" + hostText);
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(3, 0);
        client.set_write_timeout(5, 0);
        client.set_keep_alive(false);
        client.set_decompress(false);
        const httplib::Headers headers = {{"Accept-Encoding", "identity"}};
        int lastPercent = -1;
        bool tooLarge = false;
        const httplib::Result result = client.Get(
            request, headers,
            [&](const httplib::Response& response) {
                fetch.status = response.status;
                if (response.has_header("Content-Length")) {
                    const std::string length = response.get_header_value("Content-Length");
                    fetch.announced = std::strtoll(length.c_str(), nullptr, 10);
                }
                if (response.status != 200)
                    return false;
                if (fetch.announced > 0 && static_cast<uint64_t>(fetch.announced) > limit_) {
                    tooLarge = true;
                    return false;
                }
                return true;
            },
            [&](const char* data, size_t length) {
                if (fetch.received + length > limit_) {
                    tooLarge = true;
                    return false;
                }
                fetch.body.append(data, length);
                fetch.received += length;
                if (progress_ != nullptr && fetch.announced > 0) {
                    const int percent = static_cast<int>(
                        (fetch.received * 100 + static_cast<uint64_t>(fetch.announced) / 2) /
                        static_cast<uint64_t>(fetch.announced));
                    if (percent != lastPercent) {
                        lastPercent = percent;
                        progress_(progressUser_, path ? path : "", percent);
                    }
                }
                if (idle_ != nullptr)
                    idle_(idleUser_);
                return true;
            });
        if (fetch.status != 0 && fetch.status != 200)
            fetch.result = UPF_STATUS;
        else if (tooLarge)
            fetch.result = UPF_TOO_LARGE;
        else if (fetch.status == 0)
            fetch.result = UPF_NO_CONNECTION;
        else if (!result)
            fetch.result = UPF_INCOMPLETE;
        else if (fetch.announced >= 0 && fetch.received != static_cast<uint64_t>(fetch.announced))
            fetch.result = UPF_INCOMPLETE;
        else if (fetch.received == 0)
            fetch.result = UPF_EMPTY;
        else
            fetch.result = UPF_OK;
    } catch (const std::exception&) {
        fetch.result = fetch.status == 0 ? UPF_NO_CONNECTION : UPF_INCOMPLETE;
    }
    if (fetch.result != UPF_OK)
        fetch.body.clear();
    last_ = fetch;
    last_.body.clear();
    return fetch;
}
