// A stand-in for the results web service on the loopback address, on a
// free port, for the upload's tests (natively and under Wine): it records
// every form posted to "/index.php" and answers 200, or 500, or holds the
// answer back until it is stopped, or answers with a body of 400 MB (its
// length announced) or an endless one (chunked), each sent only as far as
// the client reads it (the bytes it sent are counted), or drips a short
// answer one byte every 250 ms, or answers 200 after a second. A server
// may answer its forms each in a mode of its own: the last mode given
// stands for the forms that follow.
#pragma once

#include "tests/support/loopback_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Form = std::map<std::string, httplib::MultipartFormData>;

class RecordingServer : public LoopbackServer {
  public:
    enum Mode { kRecord, kError, kHold, kHuge, kEndless, kDrip, kLate };
    explicit RecordingServer(Mode mode) : RecordingServer(std::vector<Mode>{mode}) {}
    explicit RecordingServer(std::vector<Mode> modes) : modes_(std::move(modes))
    {
        server_.Post("/index.php",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Form form;
                         for (const auto& [name, item] : request.files)
                             form[name] = item;
                         Mode mode = kRecord;
                         {
                             std::unique_lock<std::mutex> lock(mutex_);
                             mode = modes_[std::min(forms_.size(), modes_.size() - 1)];
                             forms_.push_back(form);
                             if (mode == kHold)
                                 holdUntilStopped(lock);
                         }
                         if (mode == kLate)
                             std::this_thread::sleep_for(std::chrono::seconds(1));
                         response.status = mode == kError ? 500 : 200;
                         if (mode == kHuge)
                             response.set_content_provider(
                                 kHugeLength, "text/plain",
                                 [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sendBlock(std::min(length, kHugeLength - offset), sink);
                                 });
                         else if (mode == kEndless)
                             response.set_chunked_content_provider(
                                 "text/plain", [this](size_t, httplib::DataSink& sink) {
                                     return sendBlock(kBlock.size(), sink);
                                 });
                         else if (mode == kDrip)
                             response.set_chunked_content_provider(
                                 "text/plain", [this](size_t offset, httplib::DataSink& sink) {
                                     if (offset >= kDripLength) {
                                         sink.done();
                                         return true;
                                     }
                                     std::this_thread::sleep_for(std::chrono::milliseconds(250));
                                     if (!sink.is_writable() || !sink.write("k", 1))
                                         return false;
                                     ++sent_;
                                     return true;
                                 });
                         else
                             response.set_content("ok", "text/plain");
                     });
        start();
    }
    ~RecordingServer() { stop(); }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port()); }
    std::vector<Form> forms()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return forms_;
    }
    // The bytes of the answer bodies sent so far.
    size_t bodyBytesSent() const { return sent_; }

  private:
    static constexpr size_t kHugeLength = size_t{400} << 20;
    static constexpr size_t kDripLength = 60; // 15 s of dripping
    inline static const std::string kBlock = std::string(64 * 1024, 'x');
    bool sendBlock(size_t n, httplib::DataSink& sink)
    {
        n = std::min(n, kBlock.size());
        if (!sink.is_writable() || !sink.write(kBlock.data(), n))
            return false;
        sent_ += n;
        return true;
    }
    std::vector<Mode> modes_; // never empty
    std::vector<Form> forms_;
    std::atomic<size_t> sent_{0};
};
