// The HTTP transfer of the result upload: one POST of a multipart form to
// the results web service, through cpp-httplib over a connection whose
// waits are sliced (export/upload/uploadsocket.h). The answer's status is
// handed back, so that a refused or failed upload is told to the operator.
//
// An "https://" address is sent encrypted (TLS) where the build has TLS
// (the native build links Debian's cpp-httplib with OpenSSL); where it has
// none (the mingw-w64 build, whose tree holds no OpenSSL) an "https://"
// address is refused and nothing is sent, so that the meet's personal data
// never go out in the clear when the operator asked for encryption. A plain
// "http://" address (or one without scheme) is sent as it is.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// One item of a multipart form; plain fields have no file name and no
// content type.
struct UploadFormItem {
    std::string name;
    std::string content;
    std::string fileName;
    std::string contentType;
};

// Why a form got no usable answer.
enum class UploadFailure {
    None,           // an answer came (its status tells the rest)
    BadAddress,     // the address names no service (nothing sent)
    NoTls,          // "https://" without TLS in this build (nothing sent)
    NoConnection,   // the service could not be reached
    Timeout,        // the service did not answer in time
    SendBroken,     // the connection broke while the form was sent
    AnswerBroken,   // the connection broke before the answer was whole
    AnswerTooLarge, // the answer is larger than any answer of the service
    AnswerTooSlow,  // the exchange did not end within its time (or none was left for it)
    Cancelled,      // stopped from outside before it ended
    Encryption,     // the encrypted connection failed
    Other,
};

// The service answers a form with a short page that nothing reads; an
// answer larger than this is not read to its end and counts as failed.
constexpr size_t kUploadAnswerLimit = 64 * 1024;

struct UploadReply {
    // The HTTP status as soon as the answer's head came, also when its body
    // then failed (a 2xx status says the service took the form); 0 when no
    // head came.
    int status = 0;
    UploadFailure failure = UploadFailure::None;
    std::string error; // the transfer's own word for the failure (for tests)
    // The time the exchange as a whole was given, in whole seconds rounded
    // up (0 when nothing was sent).
    int limitSeconds = 0;
    bool ok() const { return failure == UploadFailure::None && status >= 200 && status < 300; }
};

// Whether this build can send over TLS.
bool uploadTlsAvailable();
// Whether the address names an encrypted connection ("https://").
bool uploadAddressEncrypted(const std::string& address);

// What bounds an exchange: the moment by which it has ended, and a switch
// that another thread sets to stop it (null: none).
struct UploadLimit {
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* cancel = nullptr;
};

// POSTs the items as multipart form data to path at the address ("http://"
// or "https://" host and optional port; without scheme plain HTTP). The
// deadline bounds the exchange as a whole, and the cancel switch stops it:
// every wait on the connection is a slice of at most 50 ms that looks at
// both (export/upload/uploadsocket.h), so that the exchange ends within
// a slice of the deadline (AnswerTooSlow; Timeout while connecting) or of
// the cancel (Cancelled; nothing is sent when it is set before the start),
// whether the service sends nothing, drips its answer or sends it whole,
// and whatever the form's size. Of the answer no more than
// kUploadAnswerLimit bytes are read. Touches no state of the program: any
// thread may call it.
UploadReply uploadPostForm(const std::string& address, const std::string& path,
                           const std::vector<UploadFormItem>& items, const UploadLimit& limit);
