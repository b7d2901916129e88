// A stand-in for the results web service on the loopback address, on a
// free port, for the upload's tests (natively and under Wine): it records
// every form posted to "/index.php" and answers 200, or 500, or holds the
// answer back until it is stopped, or answers with a body of 400 MB (its
// length announced) or an endless one (chunked), each sent only as far as
// the client reads it (the bytes it sent are counted), or drips a short
// answer one byte every 250 ms, or answers 200 after a second. A server
// may answer its forms each in a mode of its own: the last mode given
// stands for the forms that follow. Beside it, a service on a plain socket
// that sends the bytes of its answer only at given moments, or none.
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

#ifndef _WIN32
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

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

// A service on the loopback address that takes one connection, reads
// whatever comes, and sends the bytes of its answer only at the moments
// given (counted from the connection's start), and nothing more: a service
// that sends nothing at all, or one that sends the first byte of its head
// and the next long after. It counts what it sent, so that a test can tell
// whether a transfer ended before a byte was sent.
class TricklingService {
  public:
    struct Byte {
        std::chrono::milliseconds at;
        char byte;
    };
    explicit TricklingService(std::vector<Byte> bytes) : bytes_(std::move(bytes))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ == INVALID_SOCKET ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::listen(listener_, 4) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TricklingService()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ != INVALID_SOCKET)
            closeSocket(listener_);
    }
    TricklingService(const TricklingService&) = delete;
    TricklingService& operator=(const TricklingService&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The bytes of the request read so far, and of the answer sent.
    size_t bytesRead() const { return read_; }
    size_t bytesSent() const { return sent_; }

  private:
#ifdef _WIN32
    static int pollOne(WSAPOLLFD* entry, int ms)
    {
        return WSAPoll(entry, 1, ms);
    }
    static void closeSocket(socket_t sock)
    {
        closesocket(sock);
    }
    static constexpr int kSendFlags = 0;
    using PollEntry = WSAPOLLFD;
#else
    static int pollOne(pollfd* entry, int ms)
    {
        return poll(entry, 1, ms);
    }
    static void closeSocket(socket_t sock)
    {
        close(sock);
    }
    static constexpr int kSendFlags = MSG_NOSIGNAL;
    using PollEntry = pollfd;
#endif
    // Whether sock becomes readable within a short look.
    static bool readable(socket_t sock)
    {
        PollEntry entry{};
        entry.fd = sock;
        entry.events = POLLIN;
        return pollOne(&entry, 20) > 0;
    }
    void serve()
    {
        socket_t connection = INVALID_SOCKET;
        while (!stop_ && connection == INVALID_SOCKET)
            if (readable(listener_))
                connection = ::accept(listener_, nullptr, nullptr);
        const auto start = std::chrono::steady_clock::now();
        size_t next = 0;
        bool open = true;
        while (!stop_ && connection != INVALID_SOCKET) {
            if (open && readable(connection)) {
                char buffer[4096];
                const auto n = ::recv(connection, buffer, sizeof buffer, 0);
                open = n > 0;
                read_ += n > 0 ? static_cast<size_t>(n) : 0;
            } else if (!open) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (next < bytes_.size() &&
                std::chrono::steady_clock::now() - start >= bytes_[next].at) {
                if (::send(connection, &bytes_[next].byte, 1, kSendFlags) == 1)
                    ++sent_;
                ++next;
            }
        }
        if (connection != INVALID_SOCKET)
            closeSocket(connection);
    }

    std::vector<Byte> bytes_;
    socket_t listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> read_{0};
    std::atomic<size_t> sent_{0};
    std::thread thread_; // last: it starts once the members above exist
};
