// The HTTP transfer of the result upload (see uploadhttp.h).
#include "export/uploadhttp.h"

#include <httplib.h>

#include <cctype>

namespace {

std::string lower(std::string text)
{
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // holds for bytes above 0x7F where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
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
                           const std::vector<UploadFormItem>& items, int timeoutSeconds)
{
    UploadReply reply;
    const std::string scheme = lower(address.substr(0, address.find("://") + 3));
    const bool hasScheme = address.find("://") != std::string::npos;
    if (hasScheme && scheme != "http://" && scheme != "https://") {
        reply.error = "unknown scheme";
        return reply;
    }
    if (uploadAddressEncrypted(address) && !uploadTlsAvailable()) {
        reply.error = "no TLS in this build";
        return reply;
    }
    try {
        httplib::Client client(hasScheme ? address : "http://" + address);
        if (!client.is_valid()) {
            reply.error = "invalid address";
            return reply;
        }
        // The three limits apply separately to connecting, reading and writing, so a whole
        // exchange can last longer than timeoutSeconds.
        client.set_connection_timeout(timeoutSeconds, 0);
        client.set_read_timeout(timeoutSeconds, 0);
        client.set_write_timeout(timeoutSeconds, 0);
        httplib::MultipartFormDataItems form;
        for (const UploadFormItem& item : items)
            form.push_back({item.name, item.content, item.fileName, item.contentType});
        const httplib::Result result = client.Post(path, form);
        // Any HTTP answer, a 404 or 500 included, counts as a completed exchange: it sets status
        // and leaves error alone, so the caller has to judge the status itself.
        if (result)
            reply.status = result->status;
        else
            reply.error = httplib::to_string(result.error());
    } catch (const std::exception& e) {
        reply.error = e.what();
    }
    return reply;
}
