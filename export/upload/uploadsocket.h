// The connection of the result upload, whose every wait on its socket is a
// slice of at most kUploadSlice: between the slices the cancel switch and
// the exchange's deadline are looked at, so that an exchange ends within a
// slice of the operator's Abbrechen or of its deadline whatever the service
// sends or leaves unsent. The client is cpp-httplib's (it writes the form
// and reads the answer); the connect and every read and write go through
// the waits here, on a non-blocking socket. Closing the socket from another
// thread would not do: under Wine it does not wake a read in progress.
//
// Not sliced: the name lookup of the service's host, and in the native
// build the TLS handshake of an "https://" address, which is bounded by the
// deadline alone.
#pragma once

#include "export/nethttp.h"
#include "export/upload/uploadhttp.h"

#include <chrono>
#include <memory>
#include <string>

constexpr std::chrono::milliseconds kUploadSlice{50};

// What ended an exchange before it ended by itself.
enum class UploadStop { None, Deadline, Cancel };

// The watch of one exchange: its limit, and what stopped it. Kept by the
// thread that runs the exchange; the cancel switch alone comes from another.
class UploadWatch {
  public:
    explicit UploadWatch(const UploadLimit& limit) : limit_(limit) {}
    // True once the switch is set or the deadline has come (and keeps what
    // it was in stop()).
    bool over();
    // Waits up to one slice for the socket to become readable (or, with
    // forWrite, writable): 1 when it did (or reports an error the next call
    // will tell), 0 when the slice passed, -1 when the exchange is over or
    // the wait itself failed.
    int wait(socket_t sock, bool forWrite);
    UploadStop stop() const { return stop_; }
    std::chrono::steady_clock::time_point deadline() const { return limit_.deadline; }

  private:
    UploadLimit limit_;
    UploadStop stop_ = UploadStop::None;
};

// A client for the address ("http://" or, where the build has TLS,
// "https://" host and optional port; without scheme plain HTTP) whose
// socket waits go through watch, which must outlive it. Null when the
// address cannot be parsed into a host (or TLS cannot be set up).
std::unique_ptr<httplib::ClientImpl> uploadClient(const std::string& address, UploadWatch& watch);
