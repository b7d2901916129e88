// The result upload against a recording HTTP server on the loopback address
// (a free port per test): the forms field by field, the script unpacked from
// its Base64 zip or plain when packing does not pay, the second form of a
// file with and without appendix for every file type, Base64 itself; and a
// server that answers 500, does not answer in time or closes the connection
// early, each told to the operator. Both forms keep to one time, and a
// cancel from another thread stops the transfer. An "https://" address
// without TLS in the build sends nothing.
#include "export/upload/uploadsend.h"

#include "base/files/hostpath.h"
#include "base/settings/settings.h"
#include "base/text/restext.h"
#include "data/cache/cache.h"
#include "exchange/dsv/dsvdef.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/export/upload/upload_server.h"
#include "tests/support/registry_double.h"
#include "tests/support/ui_double.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

std::string base64Decode(const std::string& text)
{
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* p = c != '\0' ? std::strchr(alphabet, c) : nullptr;
        if (p == nullptr)
            break;
        bits = bits << 6 | static_cast<uint32_t>(p - alphabet);
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

class Upload : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        uiDoubleReset();
        events({{"1", 100, 1, 1}, {"2", 50, 3, 2}});
        clubs({{1, "SV O'Neill"},
               {2, "SC S\xfc"
                   "d"}});
        persons({{10, 1, "Meier", "Anna"}, {11, 2, "Bauer", "Eva"}});
        heats("1", {{1, 1, 1, 10, 623400}, {1, 2, 2, 11, 0}});
    }
    void TearDown() override
    {
        uploadSetDialogTimeout(0);
        (void)cacheSessions(false);
        StartListMeet::TearDown();
    }
    static UploadRun run(const std::string& address, int type = 0)
    {
        UploadRun r;
        r.address = address;
        r.script.installationNumber = "1234";
        r.script.installationTeam = "SV Team";
        r.script.link = "https://www.sv-nord.de";
        r.fileType = type;
        r.timeoutSeconds = 2;
        return r;
    }
    // The script a form carried, unpacked.
    std::string scriptOf(const Form& form)
    {
        const httplib::MultipartFormData& event = form.at("event");
        if (event.filename == kUploadPlainName)
            return event.content;
        EXPECT_EQ(event.filename, kUploadPackedName);
        folder.write("received.zip", base64Decode(event.content));
        const std::string command =
            "unzip -p '" + hostPath((folder / "received.zip").c_str()) + "' " + kUploadPlainName;
        std::string out;
#ifndef _WIN32
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        size_t n = 0;
        while (pipe != nullptr && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        if (pipe != nullptr)
            pclose(pipe);
#endif
        return out;
    }
};

TEST_F(Upload, TheMeetDataGoAsOneFormWithThePackedScript)
{
    RecordingServer server(RecordingServer::kRecord);
    const UploadResult result = uploadSend(run(server.address()));
    EXPECT_TRUE(result.ok()) << result.first.error;
    EXPECT_FALSE(result.secondSent);
    const std::vector<Form> forms = server.forms();
    ASSERT_EQ(forms.size(), 1u);
    const Form& form = forms[0];
    for (const auto& [name, value] :
         std::map<std::string, std::string>{{"mod", "eventUpload"},
                                            {"key", "1234-14.03.2026-09:00"},
                                            {"sn", "1234"},
                                            {"team", "SV Team"}}) {
        ASSERT_EQ(form.count(name), 1u) << name;
        EXPECT_EQ(form.at(name).content, value);
        EXPECT_EQ(form.at(name).filename, "");
        EXPECT_EQ(form.at(name).content_type, "");
    }
    EXPECT_EQ(form.at("event").content_type, "application/octet-stream");
    EXPECT_EQ(form.size(), 5u);
    // The script of a meet this size packs smaller; it arrives whole, in UTF-8.
    EXPECT_TRUE(result.packed);
#ifndef _WIN32
    UploadScriptInput input = run("").script;
    const std::string expected = dsvLatin1ToUtf8(uploadBuildScript(input));
    EXPECT_EQ(scriptOf(form), expected);
    EXPECT_NE(expected.find("SC S\xc3\xbc"
                            "d"),
              std::string::npos);
#endif
}

TEST_F(Upload, AFileGoesInASecondForm)
{
    folder.write("Protokoll.pdf", std::string("%PDF\0\xff", 6));
    folder.write("leer.pdf", "");
    RecordingServer server(RecordingServer::kRecord);
    for (int type = 1; type < kUploadChoiceCount; ++type) {
        for (const std::string& path :
             {folder / "Protokoll.pdf", folder / "leer.pdf", std::string(), folder / "fehlt.pdf"}) {
            SCOPED_TRACE(std::to_string(type) + " " + path);
            const size_t before = server.forms().size();
            UploadRun r = run(server.address(), type);
            r.activate = type % 2 == 0;
            r.appendixPath = path;
            const UploadResult result = uploadSend(r);
            EXPECT_TRUE(result.ok());
            const std::vector<Form> forms = server.forms();
            ASSERT_EQ(forms.size(), before + 2);
            // The first form carries the definition lines only.
#ifndef _WIN32
            const std::string script = scriptOf(forms[before]);
            EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 3);
#endif
            const Form& second = forms[before + 1];
            EXPECT_EQ(second.at("type").content, kUploadChoices[type].typeName);
            EXPECT_EQ(second.at("activate").content, type % 2 == 0 ? "1" : "0");
            EXPECT_EQ(second.at("key").content, "1234-14.03.2026-09:00");
            const bool readable = path == folder / "Protokoll.pdf" || path == folder / "leer.pdf";
            ASSERT_EQ(second.count("appendix"), readable ? 1u : 0u);
            EXPECT_EQ(second.size(), readable ? 7u : 6u);
            if (readable) {
                const std::string name = path.substr(path.find_last_of('\\') + 1);
                EXPECT_EQ(second.at("appendix").filename, name);
                EXPECT_EQ(base64Decode(second.at("appendix").content),
                          name == "leer.pdf" ? std::string() : std::string("%PDF\0\xff", 6));
            }
        }
    }
}

TEST_F(Upload, Base64)
{
    for (const auto& [in, out] :
         std::vector<std::pair<std::string, std::string>>{{"", ""},
                                                          {"f", "Zg=="},
                                                          {"fo", "Zm8="},
                                                          {"foo", "Zm9v"},
                                                          {"foob", "Zm9vYg=="},
                                                          {std::string("\0\xff\xfe", 3), "AP/+"}})
        EXPECT_EQ(uploadBase64Encode(in.data(), in.size()), out);
}

// The answers used to go unread: a refused or failed upload looked done.
TEST_F(Upload, FailedUploadsAreTold)
{
    struct Case {
        RecordingServer::Mode mode;
        int status;
    };
    for (const Case& c : {Case{RecordingServer::kError, 500}, Case{RecordingServer::kHold, 0}}) {
        SCOPED_TRACE(c.status);
        uiDoubleReset();
        RecordingServer server(c.mode);
        registryDoubleReset();
        regCreateTree();
        ASSERT_EQ(regSetSettingText("UploadServiceAddress", server.address().c_str()), 1);
        // The hold is longer than the dialog's wait; the test's own wait is short.
        UploadRun r = run(server.address());
        const UploadResult result = uploadSend(r);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.first.status, c.status);
        if (c.mode == RecordingServer::kError) {
            EXPECT_EQ(uploadMeetData(nullptr, true, false, false, false, "https://x.de", 0, 1, ""),
                      0);
            const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].textId, 23642);
            EXPECT_NE(boxes[0].text.find("Status 500."), std::string::npos) << boxes[0].text;
        }
    }
#ifndef _WIN32
    // A server that takes the connection and closes it at once.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    std::thread closer([listener] {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection >= 0)
            close(connection);
    });
    const UploadResult closed =
        uploadSend(run("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port))));
    closer.join();
    close(listener);
    EXPECT_FALSE(closed.ok());
    EXPECT_EQ(closed.first.status, 0);
    // Broken while sending or before the answer, as the sockets have it.
    EXPECT_TRUE(closed.first.failure == UploadFailure::SendBroken ||
                closed.first.failure == UploadFailure::AnswerBroken);
    EXPECT_FALSE(closed.first.error.empty());
#endif
    // Told in the program's words, never in the transfer's own.
    registryDoubleReset();
    regCreateTree();
    for (const auto& [address, text] : std::vector<std::pair<std::string, int>>{
             {"ftp://127.0.0.1", 23649}, {"http://127.0.0.1:1", 23644}}) {
        uiDoubleReset();
        ASSERT_EQ(regSetSettingText("UploadServiceAddress", address.c_str()), 1);
        EXPECT_EQ(uploadMeetData(nullptr, true, false, false, false, "https://x.de", 0, 1, ""), 0);
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        char reason[300] = "\n";
        (void)resAppendText(reason, sizeof reason, text);
        const std::string& shown = boxes[0].text;
        ASSERT_GT(shown.size(), std::strlen(reason));
        EXPECT_EQ(shown.substr(shown.size() - std::strlen(reason)), reason); // the whole reason
    }
}

// An answer far larger than any the service gives is not read to its end:
// the upload stops early and is told as failed, in the program's words.
TEST_F(Upload, AnOversizedAnswerIsCutOffAndTold)
{
    for (const RecordingServer::Mode mode : {RecordingServer::kHuge, RecordingServer::kEndless}) {
        SCOPED_TRACE(mode);
        uiDoubleReset();
        RecordingServer server(mode);
        const UploadResult result = uploadSend(run(server.address()));
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.first.failure, UploadFailure::AnswerTooLarge);
        EXPECT_EQ(server.forms().size(), 1u);
        // Only what the socket buffers take beyond the limit went out.
        EXPECT_LT(server.bodyBytesSent(), size_t{64} << 20);

        registryDoubleReset();
        regCreateTree();
        ASSERT_EQ(regSetSettingText("UploadServiceAddress", server.address().c_str()), 1);
        EXPECT_EQ(uploadMeetData(nullptr, true, false, false, false, "https://x.de", 0, 1, ""), 0);
        // The service answered 200 before its answer grew too large: it
        // may well have taken the data, and the operator is told so.
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].textId, 23654);
        EXPECT_NE(boxes[0].text.find("Status 200 angenommen"), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("nicht weiter gelesen"), std::string::npos) << boxes[0].text;
    }
}

// The timeout bounded each read only: a service that dripped its answer one
// byte at a time held the upload as long as it dripped and then counted as
// success. The exchange as a whole then got twice the timeout and a second
// more for every 16 KiB of the form, so that a file of some size let the
// drip run to its end again. Later each form had the whole time of its own,
// so that a file's upload waited twice as long. Now both forms together
// keep to the one time, whatever the form's size: the second form has what
// the first left, and is not sent once the time is spent.
TEST_F(Upload, BothFormsKeepToTheUploadsOneTime)
{
    // A file whose form would have been given far longer than the drip
    // lasts (15 s).
    folder.write("Protokoll.pdf", std::string(512 * 1024, 'p'));
    const struct {
        std::vector<RecordingServer::Mode> modes;
        bool secondSent;
    } cases[] = {
        {{RecordingServer::kDrip}, false},
        // The first answer takes a second, so the second form has less than
        // the whole time.
        {{RecordingServer::kLate, RecordingServer::kDrip}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondSent);
        RecordingServer server(c.modes);
        UploadRun r = run(server.address(), 5);
        r.appendixPath = folder / "Protokoll.pdf";
        r.timeoutSeconds = 4;
        const UploadResult result = uploadSend(r);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.first.status, 200);
        EXPECT_TRUE(result.appendixRead);
        EXPECT_EQ(result.secondSent, c.secondSent);
        EXPECT_EQ(result.second.failure, UploadFailure::AnswerTooSlow) << result.second.error;
        EXPECT_EQ(server.forms().size(), c.secondSent ? 2u : 1u);
        if (c.secondSent) {
            EXPECT_TRUE(result.first.ok());
            EXPECT_GE(result.second.limitSeconds, 1);
            EXPECT_LT(result.second.limitSeconds, r.timeoutSeconds);
        } else {
            EXPECT_EQ(result.first.failure, UploadFailure::AnswerTooSlow) << result.first.error;
            EXPECT_EQ(result.first.limitSeconds, r.timeoutSeconds);
            EXPECT_EQ(result.second.limitSeconds, 0);
        }
        EXPECT_LT(server.bodyBytesSent(), size_t{60}); // no answer dripped to its end
    }
    // The dialog's upload gives both forms the 180 seconds of its rule.
    EXPECT_EQ(UploadRun{}.timeoutSeconds, 180);
}

// The operator's Abbrechen sets the switch on the user-interface thread
// while the transfer runs on its own: it stops the exchange under way, and
// no further form is sent; set before the start, nothing is sent at all.
TEST_F(Upload, CancelStopsTheTransferAndSendsNoFurtherForm)
{
    for (const size_t formsBeforeCancel : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(formsBeforeCancel);
        RecordingServer server(RecordingServer::kDrip);
        UploadRun r = run(server.address(), 5);
        // Far longer than the drip: only the cancel ends the first form early.
        r.timeoutSeconds = 60;
        std::atomic<bool> cancel{formsBeforeCancel == 0};
        UploadResult result;
        std::thread transfer([&] { result = uploadSend(r, &cancel); });
        if (formsBeforeCancel > 0) {
            waitUntil("the first form", [&] { return server.forms().size() == 1; });
            cancel = true;
        }
        transfer.join();
        EXPECT_TRUE(result.cancelled());
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.first.failure, UploadFailure::Cancelled) << result.first.error;
        EXPECT_FALSE(result.secondSent);
        EXPECT_EQ(server.forms().size(), formsBeforeCancel);
        EXPECT_LT(server.bodyBytesSent(), size_t{60});
    }
}

// The cancel used to close the socket from a watcher thread, which under
// Wine does not wake the read under way: the transfer ended only with the
// service's next byte. Now every wait on the socket is a slice that looks
// at the switch, so the transfer ends while a service that sends nothing,
// or the first byte of its head and the next long after, still has not
// sent. (The 30 seconds only keep a fault from hanging the test.)
TEST_F(Upload, CancelEndsTheTransferWhateverTheServiceSends)
{
    using std::chrono::milliseconds;
    const std::vector<std::vector<TricklingService::Byte>> services = {
        {},                                                   // takes the form and sends nothing
        {{milliseconds(0), 'H'}, {milliseconds(20000), 'T'}}, // one byte, the next late
    };
    for (const auto& bytes : services) {
        SCOPED_TRACE(bytes.size());
        TricklingService service(bytes);
        UploadRun r = run(service.address());
        r.timeoutSeconds = 60; // only the cancel can end it early
        std::atomic<bool> cancel{false};
        std::atomic<bool> returned{false};
        UploadResult result;
        size_t sentAtReturn = 0;
        std::thread transfer([&] {
            result = uploadSend(r, &cancel);
            sentAtReturn = service.bytesSent();
            returned = true;
        });
        // The form is in and the first byte (if any) out: the client waits in a read.
        waitUntil("the form at the service", [&] {
            return service.bytesRead() > 0 && service.bytesSent() == (bytes.empty() ? 0u : 1u);
        });
        cancel = true;
        const bool ended = waitFor([&] { return returned.load(); }, 30000);
        transfer.join();
        EXPECT_TRUE(ended) << "the transfer went on after the cancel";
        EXPECT_TRUE(result.cancelled());
        EXPECT_EQ(result.first.failure, UploadFailure::Cancelled) << result.first.error;
        EXPECT_EQ(sentAtReturn, bytes.empty() ? 0u : 1u); // the late byte was not awaited
    }
}

// The deadline was looked at only when a byte came: a service that sent a
// byte of its head now and then held the upload until its next byte,
// however long after the deadline that came. Now the deadline ends the
// transfer while the service still holds its next byte back, and the box
// names the time the upload was given.
TEST_F(Upload, TheDeadlineEndsTheTransferWhileTheServiceHoldsItsNextByte)
{
    using std::chrono::milliseconds;
    // A byte two thirds into the 3 seconds, so that a read started then
    // would wait past the deadline; the next byte long after it, so that a
    // stalled machine cannot reach it either.
    TricklingService service({{milliseconds(2000), 'H'}, {milliseconds(30000), 'T'}});
    registryDoubleReset();
    regCreateTree();
    ASSERT_EQ(regSetSettingText("UploadServiceAddress", service.address().c_str()), 1);
    uploadSetDialogTimeout(3);
    EXPECT_EQ(uploadMeetData(nullptr, true, false, false, false, "https://x.de", 0, 1, ""), 0);
    EXPECT_LE(service.bytesSent(), 1u); // ended before the next byte
    const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23642); // no head came: not taken
    EXPECT_NE(boxes[0].text.find("Das Hochladen kam nicht innerhalb von 3 Sekunden zu Ende"),
              std::string::npos)
        << boxes[0].text;
}

// The dialog's upload waits while the windows keep answering, with the
// progress window naming what is sent. A failure box names the seconds it
// waited, not a time "set" somewhere the operator cannot find; a cancelled
// upload is told only in the status line.
TEST_F(Upload, TheDialogsUploadWaitsAndTellsWhatHappened)
{
    folder.write("Protokoll.pdf", "%PDF");
    RecordingServer server(RecordingServer::kDrip);
    registryDoubleReset();
    regCreateTree();
    ASSERT_EQ(regSetSettingText("UploadServiceAddress", server.address().c_str()), 1);
    uploadSetDialogTimeout(2);
    const std::string path = folder / "Protokoll.pdf";
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        uiDoubleReset();
        uiDoubleCancelWaits(cancel);
        const size_t before = server.forms().size();
        EXPECT_EQ(
            uploadMeetData(nullptr, true, false, false, false, "https://x.de", 5, 1, path.c_str()),
            0);
        EXPECT_LE(server.forms().size(), before + 1); // never the second form
        const std::vector<UiCall> waits = uiDoubleCalls("progressWait");
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].kind, 1); // with Abbrechen
        const std::vector<UiCall> texts = uiDoubleCalls("progressText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Die Wettkampfdaten und die Datei 'Protokoll.pdf' werden zum "
                                 "Veranstaltungsservice hochgeladen.");
        const std::vector<UiCall> progress = uiDoubleCalls("progress");
        ASSERT_EQ(progress.size(), 2u);
        EXPECT_EQ(progress.back().kind, 0); // closed before any box
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        const std::vector<UiCall> reports = uiDoubleCalls("report");
        if (cancel) {
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].text, "Das Hochladen zum Veranstaltungsservice " +
                                           server.address() + " wurde abgebrochen.");
        } else {
            EXPECT_TRUE(reports.empty());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].textId, 23654); // the service said 200 before it dripped
            EXPECT_NE(boxes[0].text.find("Das Hochladen kam nicht innerhalb von 2 Sekunden zu "
                                         "Ende"),
                      std::string::npos)
                << boxes[0].text;
        }
    }
}

// The identity fields go in UTF-8 like the script, and the key exactly as
// the script's first line holds it: a quote and an umlaut in the key and
// the team do not keep the service from matching them.
TEST_F(Upload, IdentityFieldsMatchTheScript)
{
    RecordingServer server(RecordingServer::kRecord);
    UploadRun r = run(server.address());
    r.script.installationNumber = "S\xfc'1";
    r.script.installationTeam = "SV S\xfc"
                                "d's";
    const UploadResult result = uploadSend(r);
    ASSERT_TRUE(result.ok()) << result.first.error;
    const std::vector<Form> forms = server.forms();
    ASSERT_EQ(forms.size(), 1u);
    const std::string key = "S\xc3\xbc'1-14.03.2026-09:00";
    EXPECT_EQ(forms[0].at("key").content, key);
    EXPECT_EQ(forms[0].at("sn").content, "S\xc3\xbc'1");
    EXPECT_EQ(forms[0].at("team").content, "SV S\xc3\xbc"
                                           "d's");
#ifndef _WIN32
    const std::string script = scriptOf(forms[0]);
    EXPECT_EQ(script.substr(0, script.find('\n')), key);
    EXPECT_NE(script.find("VALUES('S\xc3\xbc''1-14.03.2026-09:00')"), std::string::npos);
#endif
}

TEST_F(Upload, EncryptionIsNeverDroppedSilently)
{
    EXPECT_TRUE(uploadAddressEncrypted("HTTPS://service.example"));
    EXPECT_FALSE(uploadAddressEncrypted("http://service.example"));
    if (uploadTlsAvailable()) {
        // Sent encrypted: a server that speaks plain HTTP never reads a form.
        RecordingServer server(RecordingServer::kRecord);
        std::string address = server.address();
        address.replace(0, 4, "https");
        const UploadResult result = uploadSend(run(address));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(server.forms().empty());
        return;
    }
    const UploadResult result = uploadSend(run("https://127.0.0.1:1"));
    EXPECT_EQ(result.first.status, 0);
    EXPECT_EQ(result.first.error, "no TLS in this build");
}

} // namespace
