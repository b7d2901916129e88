// A stand-in for the maker's update server on the loopback address, on a
// free port, for the update check's tests (natively and under Wine). It
// serves the files set by the test and, per path, misbehaves on request: a
// 404 with a body, a chunked body, a stall in the middle (held until the
// server goes), a connection closed after half the announced length, a
// huge announced length, an endless chunked body. It counts the requests.
#pragma once

#include "tests/support/loopback_server.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

class UpdateTestServer : public LoopbackServer {
  public:
    enum Mode { kServe, kNotFound, kChunked, kStall, kCloseEarly, kHugeLength, kEndless };

    UpdateTestServer()
    {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            ++requests_;
            Mode mode = kNotFound;
            std::string body;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                const auto it = files_.find(request.path);
                if (it != files_.end()) {
                    mode = it->second.first;
                    body = it->second.second;
                }
                paths_ += request.path + "\n";
            }
            answer(mode, body, response);
        });
        start();
    }
    ~UpdateTestServer() { stop(); }
    UpdateTestServer(const UpdateTestServer&) = delete;
    UpdateTestServer& operator=(const UpdateTestServer&) = delete;

    // "127.0.0.1:port", the value of UpdateServerHost.
    std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
    // Serves body at path ("/update/version.txt") in the given manner.
    void set(const std::string& path, const std::string& body, Mode mode = kServe)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path] = {mode, body};
    }
    int requests() const { return requests_; }
    std::string paths()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_;
    }

  private:
    void answer(Mode mode, const std::string& body, httplib::Response& response)
    {
        switch (mode) {
        case kServe: response.set_content(body, "application/octet-stream"); break;
        case kNotFound:
            response.status = 404;
            response.set_content("<html><body>404 Not Found</body></html>", "text/html");
            break;
        case kChunked:
            response.set_chunked_content_provider(
                "text/plain", [body](size_t offset, httplib::DataSink& sink) {
                    if (offset < body.size()) {
                        const size_t n = std::min<size_t>(7, body.size() - offset);
                        return sink.write(body.data() + offset, n);
                    }
                    sink.done();
                    return true;
                });
            break;
        case kStall:
        case kCloseEarly:
            response.set_content_provider(
                body.size(), "application/octet-stream",
                [this, body, mode](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0)
                        return sink.write(body.data(), body.size() / 2);
                    if (mode == kStall) {
                        std::unique_lock<std::mutex> lock(mutex_);
                        holdUntilStopped(lock);
                    }
                    return false;
                });
            break;
        case kHugeLength:
            response.set_content_provider(size_t{3000000000u}, "application/octet-stream",
                                          [](size_t, size_t, httplib::DataSink& sink) {
                                              static const std::string block(65536, 'x');
                                              return sink.write(block.data(), block.size());
                                          });
            break;
        case kEndless:
            response.set_chunked_content_provider("application/octet-stream",
                                                  [this](size_t offset, httplib::DataSink& sink) {
                                                      static const std::string block(65536, 'x');
                                                      if (offset > (256u << 20) || release_)
                                                          return false;
                                                      return sink.write(block.data(), block.size());
                                                  });
            break;
        }
    }

    std::atomic<int> requests_{0};
    std::map<std::string, std::pair<Mode, std::string>> files_;
    std::string paths_;
};
