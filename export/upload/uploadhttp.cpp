// The HTTP transfer of the result upload (see uploadhttp.h).
#include "export/upload/uploadhttp.h"

#include "export/nethttp.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Stops the client's exchange at its deadline or when it is cancelled: the
// client's own timeouts bound each connect, read and write, not the whole.
// Its thread waits for the end of the exchange (finish), the deadline or
// the cancel switch, looking at the switch every kCancelLook, then shuts
// the connection until the exchange has ended.
class ExchangeDeadline {
  public:
    enum class Stop { None, Deadline, Cancel };

    ExchangeDeadline(httplib::Client& client, const UploadLimit& limit)
        : thread_([this, &client, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              for (;;) {
                  const auto now = std::chrono::steady_clock::now();
                  const auto until = std::min(limit.deadline, now + kCancelLook);
                  if (ended_.wait_until(lock, until, [this] { return done_; }))
                      return;
                  if (limit.cancel != nullptr && limit.cancel->load()) {
                      stop_ = Stop::Cancel;
                      break;
                  }
                  if (std::chrono::steady_clock::now() >= limit.deadline) {
                      stop_ = Stop::Deadline;
                      break;
                  }
              }
              while (!done_) {
                  client.stop();
                  ended_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
              }
          })
    {
    }
    ~ExchangeDeadline() { finish(); }
    ExchangeDeadline(const ExchangeDeadline&) = delete;
    ExchangeDeadline& operator=(const ExchangeDeadline&) = delete;

    // Ends the watch; what stopped the exchange, if anything did.
    Stop finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return stop_;
    }

  private:
    static constexpr std::chrono::milliseconds kCancelLook{50};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    Stop stop_ = Stop::None;
    std::thread thread_; // last: it starts once the members above exist
};

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

UploadFailure failureOf(httplib::Error error)
{
    switch (error) {
    case httplib::Error::Connection:
    case httplib::Error::BindIPAddress: return UploadFailure::NoConnection;
    case httplib::Error::ConnectionTimeout: return UploadFailure::Timeout;
    case httplib::Error::Write: return UploadFailure::SendBroken;
    case httplib::Error::Read: return UploadFailure::AnswerBroken;
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification: return UploadFailure::Encryption;
    default: return UploadFailure::Other;
    }
}

// A service that could not be reached in time is told as such, also when
// the exchange's time ran out together with the connection's.
bool unreachable(httplib::Error error)
{
    return error == httplib::Error::Connection || error == httplib::Error::ConnectionTimeout;
}

// A boundary that no item's content holds.
std::string boundaryFor(const std::vector<UploadFormItem>& items)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static unsigned seed = 0x2f6e3d1u;
    for (;;) {
        std::string boundary = "----TavenaFormBoundary";
        for (int i = 0; i < 16; ++i) {
            seed = seed * 1103515245u + 12345u;
            boundary += digits[(seed >> 16) % 36];
        }
        bool clash = false;
        for (const UploadFormItem& item : items)
            clash = clash || item.content.find(boundary) != std::string::npos;
        if (!clash)
            return boundary;
    }
}

// The multipart form data body of the items.
std::string formBody(const std::vector<UploadFormItem>& items, const std::string& boundary)
{
    std::string body;
    for (const UploadFormItem& item : items) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + item.name + "\"";
        if (!item.fileName.empty())
            body += "; filename=\"" + item.fileName + "\"";
        body += "\r\n";
        if (!item.contentType.empty())
            body += "Content-Type: " + item.contentType + "\r\n";
        body += "\r\n" + item.content + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

} // namespace

bool uploadTlsAvailable()
{
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    return true;
#else
    return false;
#endif
}

bool uploadAddressEncrypted(const std::string& address)
{
    return lower(address).rfind("https://", 0) == 0;
}

UploadReply uploadPostForm(const std::string& address, const std::string& path,
                           const std::vector<UploadFormItem>& items, const UploadLimit& limit)
{
    UploadReply reply;
    if (limit.cancel != nullptr && limit.cancel->load()) {
        reply.failure = UploadFailure::Cancelled;
        reply.error = "cancelled";
        return reply;
    }
    const std::string scheme = lower(address.substr(0, address.find("://") + 3));
    const bool hasScheme = address.find("://") != std::string::npos;
    if (hasScheme && scheme != "http://" && scheme != "https://") {
        reply.failure = UploadFailure::BadAddress;
        reply.error = "unknown scheme";
        return reply;
    }
    if (uploadAddressEncrypted(address) && !uploadTlsAvailable()) {
        reply.failure = UploadFailure::NoTls;
        reply.error = "no TLS in this build";
        return reply;
    }
    if (!netStartup()) {
        reply.failure = UploadFailure::NoConnection;
        reply.error = "no sockets";
        return reply;
    }
    try {
        httplib::Client client(hasScheme ? address : "http://" + address);
        if (!client.is_valid()) {
            reply.failure = UploadFailure::BadAddress;
            reply.error = "invalid address";
            return reply;
        }
        // The time left in whole seconds, rounded up.
        const auto left = limit.deadline - std::chrono::steady_clock::now();
        const auto leftSeconds = std::chrono::ceil<std::chrono::seconds>(left).count();
        const int seconds = leftSeconds > 0 ? static_cast<int>(leftSeconds) : 1;
        client.set_connection_timeout(seconds, 0);
        client.set_read_timeout(seconds, 0);
        client.set_write_timeout(seconds, 0);
        const std::string boundary = boundaryFor(items);
        httplib::Request request;
        request.method = "POST";
        request.path = path;
        request.body = formBody(items, boundary);
        request.set_header("Content-Type", "multipart/form-data; boundary=" + boundary);
        // The answer is read only as far as the limit: an announced larger
        // one is not read at all, an endless one is cut off.
        bool tooLarge = false;
        int status = 0;
        request.response_handler = [&tooLarge, &status](const httplib::Response& response) {
            status = response.status;
            if (response.has_header("Content-Length") &&
                response.get_header_value<uint64_t>("Content-Length") > kUploadAnswerLimit)
                tooLarge = true;
            return !tooLarge;
        };
        size_t received = 0;
        request.content_receiver = [&tooLarge, &received](const char*, size_t n, uint64_t,
                                                          uint64_t) {
            received += n;
            tooLarge = received > kUploadAnswerLimit;
            return !tooLarge;
        };
        reply.limitSeconds = seconds;
        ExchangeDeadline deadline(client, limit);
        const httplib::Result result = client.send(request);
        const ExchangeDeadline::Stop stop = deadline.finish();
        const bool late = stop == ExchangeDeadline::Stop::Deadline;
        reply.status = status;
        if (tooLarge) {
            reply.failure = UploadFailure::AnswerTooLarge;
            reply.error = "answer too large";
        } else if (result) {
            reply.status = result->status;
        } else if (stop == ExchangeDeadline::Stop::Cancel) {
            reply.failure = UploadFailure::Cancelled;
            reply.error = "cancelled";
        } else if (late && !unreachable(result.error())) {
            reply.failure = UploadFailure::AnswerTooSlow;
            reply.error = "answer not whole in time";
        } else {
            reply.failure = failureOf(result.error());
            reply.error = httplib::to_string(result.error());
        }
    } catch (const std::exception& e) {
        reply.failure = UploadFailure::Other;
        reply.error = e.what();
    }
    return reply;
}
