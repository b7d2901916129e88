// The HTTP transfer of the result upload (see uploadhttp.h).
#include "export/upload/uploadhttp.h"

#include "export/upload/uploadsocket.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>

namespace {

// Sends one form as an HTTP POST and turns whatever came of it into an UploadReply. The checks
// that need no connection run first (cancel switch, scheme, TLS, socket start-up), each returning
// with its own failure. Then the body is built around a boundary, the client made by uploadClient
// sends it, and two callbacks follow the answer's status and size. Last, a fixed order of tests
// picks one failure from the size flag, the result, the watch's stop reason and the library's
// error.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Used for errors that the size limit, the cancel switch and a late answer do not explain.
// Connection errors get here even after the deadline, since uploadPostForm lets unreachable()
// decide before it reports AnswerTooSlow.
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
    // The seed lives on between calls, so each form goes on in the number sequence instead of
    // starting with the same boundary.
    static unsigned seed = 0x2f6e3d1u;
    for (;;) {
        std::string boundary = "----TavenaFormBoundary";
        for (int i = 0; i < 16; ++i) {
            // A linear congruential step; the unsigned overflow wraps by definition. The digit is
            // taken from the upper bits because the low bits of such a generator repeat after few
            // steps.
            seed = seed * 1103515245u + 12345u;
            boundary += digits[(seed >> 16) % 36];
        }
        // One hit in one item is enough to drop the candidate, as the receiver would end that item
        // at the false boundary. The loop then draws 16 new digits.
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
    // For name "key", content "A" and boundary B this gives "--B", the Content-Disposition line,
    // an empty line, "A", and at the end "--B--". The line end after the content belongs to the
    // next delimiter, not to the content.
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
    // Without "://" find returns npos, and npos + 3 wraps to 2, so scheme then holds just the
    // first two characters. It may therefore be used only where hasScheme is true.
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
        // The scheme in lower case, as the client reads it.
        const std::string schemed =
            hasScheme ? scheme + address.substr(scheme.size()) : "http://" + address;
        // Declared before the client that gets it, so it is destroyed after the client; it is also
        // read once more after the send.
        UploadWatch watch(limit);
        const std::unique_ptr<httplib::ClientImpl> client = uploadClient(schemed, watch);
        if (client == nullptr) {
            reply.failure = UploadFailure::BadAddress;
            reply.error = "invalid address";
            return reply;
        }
        // The time left in whole seconds, rounded up, for the box; the
        // exchange itself keeps to the deadline.
        const auto left = limit.deadline - std::chrono::steady_clock::now();
        const auto leftSeconds = std::chrono::ceil<std::chrono::seconds>(left).count();
        // With 1.2 seconds left this is 2. A deadline already past gives 1, because 0 stands for a
        // form that was not sent.
        const int seconds = leftSeconds > 0 ? static_cast<int>(leftSeconds) : 1;
        // The encrypted handshake waits for the time left (to the
        // microsecond): it is the one wait that is not sliced.
        const auto leftMicros = std::max<int64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(left).count(), 1);
        // 2500000 microseconds become 2 seconds and 500000 microseconds. The floor of 1 above
        // keeps the timeout positive when the deadline has passed.
        client->set_connection_timeout(static_cast<time_t>(leftMicros / 1000000),
                                       static_cast<time_t>(leftMicros % 1000000));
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
        // Runs when the answer's head is in. The status is kept here because a failed Result
        // carries no response to read it from; returning false ends the transfer before the body.
        request.response_handler = [&tooLarge, &status](const httplib::Response& response) {
            status = response.status;
            if (response.has_header("Content-Length") &&
                response.get_header_value<uint64_t>("Content-Length") > kUploadAnswerLimit)
                tooLarge = true;
            return !tooLarge;
        };
        size_t received = 0;
        // Counts the bytes and drops them, which also covers answers without a Content-Length.
        // Exactly 65536 bytes still pass, one more stops the transfer.
        request.content_receiver = [&tooLarge, &received](const char*, size_t n, uint64_t,
                                                          uint64_t) {
            received += n;
            tooLarge = received > kUploadAnswerLimit;
            return !tooLarge;
        };
        reply.limitSeconds = seconds;
        const httplib::Result result = client->send(request);
        const UploadStop stop = watch.stop();
        const bool late = stop == UploadStop::Deadline;
        reply.status = status;
        // The size flag is tested first, since a callback that returns false makes the send fail
        // with the library's own cancel error, which would otherwise end as Other. A whole answer
        // counts as success even if the cancel or the deadline came at the last moment.
        if (tooLarge) {
            reply.failure = UploadFailure::AnswerTooLarge;
            reply.error = "answer too large";
        } else if (result) {
            reply.status = result->status;
        } else if (stop == UploadStop::Cancel) {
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
        // A std::exception from the set-up or the send becomes a failed reply here, so the caller
        // has just the reply to look at.
        reply.failure = UploadFailure::Other;
        reply.error = e.what();
    }
    return reply;
}
