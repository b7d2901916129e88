// The frame of the tests' HTTP servers on the loopback address: a free port,
// a thread of its own, and the release of handlers held until the server
// goes. An owner adds its handlers to server_ and calls start(); its
// destructor calls stop() first, so that no handler runs on its members
// once they are gone.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class LoopbackServer {
  public:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }

  protected:
    void start()
    {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // Releases the held handlers, stops the server and waits for its thread.
    void stop()
    {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    // Holds a handler, its lock on mutex_ taken, until the server stops.
    void holdUntilStopped(std::unique_lock<std::mutex>& lock)
    {
        released_.wait(lock, [this] { return release_; });
    }

    httplib::Server server_;
    std::mutex mutex_;
    bool release_ = false;

  private:
    int port_ = 0;
    std::thread thread_;
    std::condition_variable released_;
};
