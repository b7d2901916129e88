// The connection of the result upload in slices (see uploadsocket.h).
#include "export/upload/uploadsocket.h"

#include <algorithm>
#include <cerrno>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using PollEntry = WSAPOLLFD;
// Windows raises no signal when the other side has closed the connection, so no flag is needed.
constexpr int kSendFlags = 0;
int pollOne(PollEntry* entry, int ms)
{
    return WSAPoll(entry, 1, ms);
}
// On Windows this is also the code of a non-blocking connect that is still under way. Like
// interrupted(), it reads the thread's last error, so it must be asked right after the call that
// failed.
bool wouldBlock()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}
bool interrupted()
{
    return WSAGetLastError() == WSAEINTR;
}
bool setNonBlocking(socket_t sock)
{
    u_long on = 1;
    return ioctlsocket(sock, FIONBIO, &on) == 0;
}
void closeSocket(socket_t sock)
{
    closesocket(sock);
}
#else
using PollEntry = pollfd;
// Without this flag, a send on a connection the service has closed would raise SIGPIPE, which ends
// the program by default. With it, send just returns an error.
constexpr int kSendFlags = MSG_NOSIGNAL;
int pollOne(PollEntry* entry, int ms)
{
    return poll(entry, 1, ms);
}
bool wouldBlock()
{
    // EINPROGRESS comes from a connect that is under way, the other two from recv and send.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS;
}
bool interrupted()
{
    return errno == EINTR;
}
bool setNonBlocking(socket_t sock)
{
    // The flags are read first so that the others on the socket are kept.
    const int flags = fcntl(sock, F_GETFL, 0);
    return flags >= 0 && fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0;
}
void closeSocket(socket_t sock)
{
    close(sock);
}
#endif

// Connects to host and port through the watch: a connection under way is
// waited for in slices. INVALID_SOCKET with error set when none came
// (ConnectionTimeout when the exchange was over first).
socket_t connectSliced(const std::string& host, int port, bool noDelay, UploadWatch& watch,
                       httplib::Error& error)
{
    // This value stands for a failed name lookup as well as for a refused connection. It is
    // replaced below only when the watch ended the attempt.
    error = httplib::Error::Connection;
    addrinfo hints{};
    // IPv4 and IPv6 addresses are both accepted and tried in the order of the list.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return INVALID_SOCKET;
    socket_t connected = INVALID_SOCKET;
    for (addrinfo* at = found; at != nullptr && connected == INVALID_SOCKET; at = at->ai_next) {
        const socket_t sock = ::socket(at->ai_family, at->ai_socktype, at->ai_protocol);
        if (sock == INVALID_SOCKET)
            continue;
        if (noDelay) {
            int on = 1;
            // The result is not looked at: without the option the data may go out later, but the
            // connection works.
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                       sizeof on);
        }
        bool ok = setNonBlocking(sock);
        // A connect that succeeds at once leaves ok true and skips the wait.
        if (ok && ::connect(sock, at->ai_addr, static_cast<int>(at->ai_addrlen)) != 0) {
            ok = wouldBlock();
            int ready = 0;
            // A wait of 0 means that a slice passed without news, so it is repeated until the
            // socket is ready or the watch gives up.
            while (ok && (ready = watch.wait(sock, true)) == 0) {
            }
            int failure = 0;
            socklen_t length = sizeof failure;
            // A writable socket only says that the attempt has ended. SO_ERROR tells how: 0 for
            // connected, else the error, for example that of a refused connection, and then the
            // next address is tried.
            ok = ok && ready > 0 &&
                 getsockopt(sock, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure),
                            &length) == 0 &&
                 failure == 0;
        }
        if (ok)
            connected = sock;
        else
            closeSocket(sock);
        // Once the exchange is over, the remaining addresses are not tried.
        if (watch.stop() != UploadStop::None)
            break;
    }
    freeaddrinfo(found);
    if (connected == INVALID_SOCKET && watch.stop() != UploadStop::None)
        error = httplib::Error::ConnectionTimeout;
    return connected;
}

// The stream of one exchange over the non-blocking socket (through TLS when
// ssl is set): each read and write looks at the watch first and waits for
// the socket in its slices. A read is buffered as cpp-httplib's own stream
// does, since the answer's lines are read byte by byte.
class SlicedStream : public httplib::Stream {
  public:
    // Sets the non-blocking mode again, because with TLS the library's handshake has used the
    // socket since connectSliced and may have changed it. If that fails, ok_ is false and the
    // reads and writes on the socket fail at once.
    SlicedStream(socket_t sock, void* ssl, UploadWatch& watch)
        : sock_(sock), ssl_(ssl), watch_(watch), ok_(setNonBlocking(sock))
    {
    }
    bool is_readable() const override { return ok_; }
    bool is_writable() const override { return ok_; }
    ssize_t read(char* ptr, size_t size) override
    {
        // The socket is read only when the buffer is used up, so a call may give less than was
        // asked: with 96 bytes left, a request for 200 returns 96.
        if (offset_ == filled_) {
            const ssize_t n = readSome(buffer_, sizeof buffer_);
            // 0 is the end of the stream and -1 a failure. The buffer stays empty in both cases.
            if (n <= 0)
                return n;
            offset_ = 0;
            filled_ = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, filled_ - offset_);
        std::copy(buffer_ + offset_, buffer_ + offset_ + n, ptr);
        offset_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        // Keeps the size within the int that send and SSL_write take. The caller sees the smaller
        // count and sends the rest with further calls.
        size = std::min<size_t>(size, 1 << 20);
        // Each retry passes the same pointer and size, as OpenSSL demands when a write is repeated
        // after SSL_ERROR_WANT_READ or SSL_ERROR_WANT_WRITE.
        return untilDone(true, [&](bool* forWrite) { return writeOnce(ptr, size, forWrite); });
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip.clear();
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip.clear();
        port = 0;
    }
    socket_t socket() const override { return sock_; }

  private:
    ssize_t readSome(char* into, size_t size)
    {
        return untilDone(false, [&](bool* forWrite) { return readOnce(into, size, forWrite); });
    }
    // Tries once, and waits a slice for the socket each time the try would
    // block, until the try gives its bytes, fails, or the watch ends the
    // transfer (cancel or deadline). forWrite: what a wait is for unless the
    // try tells otherwise.
    template <class Once> ssize_t untilDone(bool forWrite, Once once)
    {
        for (;;) {
            if (!ok_ || watch_.over())
                return -1;
            // Set afresh for each try, since TLS may need the opposite direction: a read can have
            // to wait until the socket is writable, and a write until it is readable.
            bool waitFor = forWrite;
            const ssize_t n = once(&waitFor);
            if (n >= 0)
                return n;
            // A wait that gives 1 or 0 leads to another try, and the loop's first test then looks
            // at the watch again.
            if (!ok_ || watch_.wait(sock_, waitFor) < 0)
                return -1;
        }
    }
    // One try: the bytes, or -1 with forWrite telling what to wait for
    // (ok_ goes false on a failure: nothing to wait for).
    ssize_t readOnce(char* into, size_t size, [[maybe_unused]] bool* forWrite)
    {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        if (ssl_ != nullptr)
            return tlsResult(SSL_read(static_cast<SSL*>(ssl_), into, static_cast<int>(size)),
                             forWrite);
#endif
        const auto n = ::recv(sock_, into, static_cast<int>(size), 0);
        // 0 means that the other side has closed the connection. It goes back to the caller as the
        // end of the stream.
        if (n >= 0)
            return n;
        // An interrupted call is simply tried again, like one that would block. Other errors are
        // final.
        if (!wouldBlock() && !interrupted())
            ok_ = false;
        return -1;
    }
    ssize_t writeOnce(const char* from, size_t size, [[maybe_unused]] bool* forWrite)
    {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        if (ssl_ != nullptr)
            return tlsResult(SSL_write(static_cast<SSL*>(ssl_), from, static_cast<int>(size)),
                             forWrite);
#endif
        const auto n = ::send(sock_, from, static_cast<int>(size), kSendFlags);
        if (n >= 0)
            return n;
        if (!wouldBlock() && !interrupted())
            ok_ = false;
        return -1;
    }
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    ssize_t tlsResult(int n, bool* forWrite)
    {
        if (n > 0)
            return n;
        // Must follow the SSL call directly, with its result, because it also looks at the
        // thread's OpenSSL error queue.
        switch (SSL_get_error(static_cast<SSL*>(ssl_), n)) {
        // The other side has ended the TLS connection in the regular way, so this is reported like
        // the 0 of recv.
        case SSL_ERROR_ZERO_RETURN: return 0;
        case SSL_ERROR_WANT_READ: *forWrite = false; return -1;
        case SSL_ERROR_WANT_WRITE: *forWrite = true; return -1;
        default: ok_ = false; return -1;
        }
    }
#endif

    socket_t sock_;
    // Null for a plain connection, and a void pointer so that the class also compiles without
    // OpenSSL. The stream frees neither this nor the socket.
    void* ssl_;
    UploadWatch& watch_;
    // Once false it stays false, so later tries on the socket fail without touching it.
    bool ok_;
    char buffer_[4096];
    // The unread bytes lie from offset_ up to filled_. Equal values mean an empty buffer.
    size_t offset_ = 0;
    size_t filled_ = 0;
};

// The host and port of an address ("scheme://host:port", the scheme and
// the port optional, an IPv6 host in brackets), read as cpp-httplib's
// Client reads it; an address that does not have this form is taken as a
// host on port 80, as it does.
struct HostPort {
    bool tls = false;
    std::string host;
    int port = 80;
};

HostPort hostPortOf(const std::string& address)
{
    // Returned wherever the address does not parse: the unchanged text as the host, with port 80
    // and no TLS. The parsed parts are gathered separately in "at".
    HostPort whole;
    whole.host = address;
    HostPort at;
    size_t i = 0;
    if (const size_t end = address.find("://"); end != std::string::npos) {
        const std::string scheme = address.substr(0, end);
        // Capital letters or digits in the scheme make the address count as a plain host.
        if (scheme.empty() ||
            scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
            return whole;
        at.tls = scheme == "https";
        // The default, which a port behind the host replaces: "https" alone gives 443, with
        // ":8443" it is 8443.
        at.port = at.tls ? 443 : 80;
        i = end + 3;
    }
    if (i < address.size() && address[i] == '[') {
        const size_t close = address.find(']', i);
        if (close == std::string::npos)
            return whole;
        // The brackets are dropped, because getaddrinfo takes the bare IPv6 address.
        at.host = address.substr(i + 1, close - i - 1);
        i = close + 1;
    } else {
        // Without a delimiter find_first_of gives npos, and min turns that into the end of the
        // text.
        const size_t end = std::min(address.find_first_of(":/?#", i), address.size());
        at.host = address.substr(i, end - i);
        i = end;
    }
    if (at.host.empty())
        return whole;
    if (i == address.size())
        return at;
    const std::string digits = address.substr(i + 1);
    // What follows the host must be a port and nothing else, so a path behind it leads to the
    // whole address. Five digits at most keep stoi within int.
    if (address[i] != ':' || digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return whole;
    at.port = std::stoi(digits);
    return at;
}

class SlicedClient : public httplib::ClientImpl {
  public:
    SlicedClient(const HostPort& at, UploadWatch& watch)
        : httplib::ClientImpl(at.host, at.port), watch_(watch)
    {
    }

  protected:
    bool create_and_connect_socket(Socket& socket, httplib::Error& error) override
    {
        // Takes the place of the library's own connect, so that cancel and deadline also work
        // while the connection is made.
        socket.sock = connectSliced(host_, port_, tcp_nodelay_, watch_, error);
        return socket.is_open();
    }

  private:
    bool process_socket(const Socket& socket,
                        std::function<bool(httplib::Stream&)> callback) override
    {
        // The stream lives for this one callback, in which the library writes the request and
        // reads the answer.
        SlicedStream stream(socket.sock, nullptr, watch_);
        return callback(stream);
    }
    UploadWatch& watch_;
};

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
class SlicedTlsClient : public httplib::SSLClient {
  public:
    SlicedTlsClient(const HostPort& at, UploadWatch& watch)
        : httplib::SSLClient(at.host, at.port), watch_(watch)
    {
    }

  private:
    bool create_and_connect_socket(Socket& socket, httplib::Error& error) override
    {
        if (!is_valid())
            return false;
        // The base class makes the TLS handshake on this socket before process_socket gets it with
        // ssl set.
        socket.sock = connectSliced(host_, port_, tcp_nodelay_, watch_, error);
        return socket.is_open();
    }
    bool process_socket(const Socket& socket,
                        std::function<bool(httplib::Stream&)> callback) override
    {
        SlicedStream stream(socket.sock, socket.ssl, watch_);
        return callback(stream);
    }
    UploadWatch& watch_;
};
#endif

} // namespace

// The first reason found is kept: a cancel after the deadline was noticed does not change it. When
// both are found at once, cancel wins.
bool UploadWatch::over()
{
    if (stop_ == UploadStop::None && limit_.cancel != nullptr && limit_.cancel->load())
        stop_ = UploadStop::Cancel;
    if (stop_ == UploadStop::None && std::chrono::steady_clock::now() >= limit_.deadline)
        stop_ = UploadStop::Deadline;
    return stop_ != UploadStop::None;
}

// Gives 1 when the socket is ready, 0 when the slice passed or the wait was interrupted, and -1
// when the exchange is over or the poll failed. In the last case stop() still says None, which
// tells it from a cancel or a spent deadline.
int UploadWatch::wait(socket_t sock, bool forWrite)
{
    if (over())
        return -1;
    // Rounded up, so that a remainder of 0.4 ms waits 1 ms instead of polling with 0 in a busy
    // loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        limit_.deadline - std::chrono::steady_clock::now());
    // The lower bound covers a deadline that passes just after the test above, when the time left
    // is 0 or negative. The upper bound limits how long a cancel can go unnoticed.
    const auto slice = std::clamp(left, std::chrono::milliseconds(1), kUploadSlice);
    PollEntry entry{};
    entry.fd = sock;
    entry.events = forWrite ? POLLOUT : POLLIN;
    const int ready = pollOne(&entry, static_cast<int>(slice.count()));
    // An error or a hang-up on the socket also counts as ready. The next call on the socket then
    // reports it.
    if (ready > 0)
        return 1;
    if (ready < 0 && !interrupted())
        return -1;
    return over() ? -1 : 0;
}

std::unique_ptr<httplib::ClientImpl> uploadClient(const std::string& address, UploadWatch& watch)
{
    const HostPort at = hostPortOf(address);
    // hostPortOf falls back to the whole address, so the host is empty only when the address is.
    if (at.host.empty())
        return nullptr;
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (at.tls) {
        auto client = std::make_unique<SlicedTlsClient>(at, watch);
        // Without a usable TLS context there is no client, and the caller gets null. The client
        // keeps a reference to the watch, which must therefore outlive it.
        if (!client->is_valid())
            return nullptr;
        return client;
    }
#endif
    return std::make_unique<SlicedClient>(at, watch);
}
