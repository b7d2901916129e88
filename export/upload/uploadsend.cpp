// The result upload to the web service (see uploadsend.h).
#include "export/upload/uploadsend.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/restext.h"
#include "db/dbtable.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/lenex/lenexfile.h"

#include <cstdio>
#include <system_error>
#include <thread>

namespace {

// The ids of the texts shown here. reasonText turns a failure into one of the reason texts, and
// uploadMeetData sets that reason into the text for a failed or an unsure upload. The texts for
// the status and for a slow answer are formatted with a number, the sending and result texts with
// the address, a name or the reason, so a changed text must still fit the arguments at its call.
enum : int {
    IDS_UPLOAD_FAILED = 23642,
    IDS_UPLOAD_STATUS = 23643,
    IDS_UPLOAD_NO_CONNECTION = 23644,
    IDS_UPLOAD_TIMEOUT = 23645,
    IDS_UPLOAD_SEND_BROKEN = 23646,
    IDS_UPLOAD_ANSWER_BROKEN = 23647,
    IDS_UPLOAD_ANSWER_TOO_LARGE = 23648,
    IDS_UPLOAD_BAD_ADDRESS = 23649,
    IDS_UPLOAD_NO_TLS = 23650,
    IDS_UPLOAD_ENCRYPTION = 23651,
    IDS_UPLOAD_OTHER = 23652,
    IDS_UPLOAD_TAKEN_UNSURE = 23654,
    IDS_UPLOAD_TOO_SLOW = 23655,
    IDS_UPLOAD_SENDING = 23500,
    IDS_UPLOAD_SENDING_FILE = 23501,
    IDS_UPLOAD_CANCELLED = 23502,
};

constexpr int kDialogTimeoutSeconds = 180;
// Set by uploadSetDialogTimeout and copied into the run by uploadMeetData before the worker thread
// starts, so the transfer itself does not read it.
int g_dialogTimeoutSeconds = kDialogTimeoutSeconds;

const char* const kFormPath = "/index.php";
const char* const kOctets = "application/octet-stream";

// Reads the file in blocks of 64 KiB. An empty file is a success with empty bytes. After a false
// result the string may hold part of the file, so callers use it on true only.
bool readWhole(const std::string& path, std::string* bytes)
{
    const int handle = fileOpenRead(path.c_str());
    if (handle < 0)
        return false;
    bytes->clear();
    char block[65536];
    int32_t n = 0;
    while ((n = fileRead(handle, block, sizeof block)) > 0)
        bytes->append(block, static_cast<size_t>(n));
    (void)fileClose(handle); // read only
    // The loop also ends on a negative count. A result of 0 alone means that the end was reached.
    return n == 0;
}

bool writeWhole(const std::string& path, const std::string& bytes)
{
    const int handle = fileOpenOrCreate(path.c_str(), kFileCreate);
    if (handle < 0)
        return false;
    const bool ok = fileWrite(handle, bytes.data(), static_cast<int32_t>(bytes.size())) ==
                    static_cast<int32_t>(bytes.size());
    // The close stands first in the condition, so that the handle is given back even after a short
    // write. A failed close makes the whole write count as failed.
    return fileClose(handle) == 0 && ok;
}

// The script zipped as one member named kUploadPlainName, through a folder of
// its own in the temporary folder; false when any step fails.
bool zipScript(const std::string& utf8, std::string* archive)
{
    // The meet's data folder stands in when no temporary folder is known.
    std::string base = appState.sysInfo.tempFolder != nullptr ? appState.sysInfo.tempFolder : "";
    if (base.empty())
        base = dbDataFolder();
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    // The counter keeps running from call to call, so the first name is "tvupload00001" and the
    // next upload goes on from there. A name whose folder cannot be made, for example because it
    // is left from an earlier run, is passed over, up to 100 names per call.
    static unsigned counter = 0;
    std::string folder;
    for (int tries = 0; tries < 100 && folder.empty(); ++tries) {
        char name[32];
        std::snprintf(name, sizeof name, "tvupload%05u", ++counter % 100000u);
        if (pathMakeDir((base + name).c_str()) == 1)
            folder = base + name;
    }
    if (folder.empty())
        return false;
    const std::string plain = folder + "\\" + kUploadPlainName;
    const std::string zipped = folder + "\\upload.zip";
    // The chain stops at the first step that fails, but the cleanup below runs either way. The
    // files are deleted before the folder, so that it is empty when it is removed.
    const bool ok = writeWhole(plain, utf8) && lenexZipLef(plain.c_str(), zipped.c_str()) == 1 &&
                    readWhole(zipped, archive);
    // Working files of the upload in a folder of their own: the answer is
    // what was read from them.
    (void)fileDelete(plain.c_str());
    (void)fileDelete(zipped.c_str());
    (void)pathRemoveDir(folder.c_str());
    return ok;
}

// The identity fields of both forms, in UTF-8 like the script, the key
// exactly as the script's first line holds it.
std::vector<UploadFormItem> identity(const UploadRun& run, const std::string& key)
{
    // The cuts come before the conversion, while a character is still one byte. An umlaut takes
    // two bytes in UTF-8, so a cut made afterwards could split it.
    return {{"mod", "eventUpload", "", ""},
            {"key", dsvLatin1ToUtf8(key), "", ""},
            {"sn", dsvLatin1ToUtf8(run.script.installationNumber.substr(0, 7)), "", ""},
            {"team", dsvLatin1ToUtf8(run.script.installationTeam.substr(0, 58)), "", ""}};
}

// What went wrong with a form, in the program's words; limitSeconds is the
// time of the whole upload.
std::string reasonText(const UploadReply& reply, int limitSeconds)
{
    char text[300] = "";
    // This id stands for Other and for Cancelled, which set none of their own.
    int id = IDS_UPLOAD_OTHER;
    switch (reply.failure) {
    case UploadFailure::None:
        // Without a failure the exchange itself went through, so the status of the answer is the
        // reason.
        resFormatText(IDS_UPLOAD_STATUS, reply.status, text, sizeof text);
        return text;
    case UploadFailure::BadAddress: id = IDS_UPLOAD_BAD_ADDRESS; break;
    case UploadFailure::NoTls: id = IDS_UPLOAD_NO_TLS; break;
    case UploadFailure::NoConnection: id = IDS_UPLOAD_NO_CONNECTION; break;
    case UploadFailure::Timeout: id = IDS_UPLOAD_TIMEOUT; break;
    case UploadFailure::SendBroken: id = IDS_UPLOAD_SEND_BROKEN; break;
    case UploadFailure::AnswerBroken: id = IDS_UPLOAD_ANSWER_BROKEN; break;
    case UploadFailure::AnswerTooLarge: id = IDS_UPLOAD_ANSWER_TOO_LARGE; break;
    case UploadFailure::AnswerTooSlow:
        resFormatText(IDS_UPLOAD_TOO_SLOW, limitSeconds, text, sizeof text);
        return text;
    case UploadFailure::Encryption: id = IDS_UPLOAD_ENCRYPTION; break;
    case UploadFailure::Cancelled: // told as such, never as a failure
    case UploadFailure::Other: break;
    }
    resGetText(text, id);
    return text;
}

// The transfer on a thread of its own, while the user-interface thread
// keeps the windows answering and the progress window's Abbrechen sets the
// cancel switch; without a thread, the transfer runs here.
UploadResult transferWaiting(const UploadRun& run, const UploadForms& forms)
{
    // The worker holds references to these locals, so this function must not return before the
    // join.
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    UploadResult result;
    std::thread worker;
    try {
        worker = std::thread([&] {
            result = uploadTransfer(run, forms, &cancel);
            // Set after the result is stored, as the waiting thread may go on from here.
            done = true;
        });
    } catch (const std::system_error&) {
        // There is no cancel switch in this case, because the thread that would set it is the one
        // doing the transfer. The deadline still ends it.
        return uploadTransfer(run, forms, nullptr);
    }
    statusProgressWait(done, &cancel);
    // The join makes the worker's result visible here, so the result is read after it.
    worker.join();
    return result;
}

} // namespace

// The index is the file type, so the order must stay in step with the fileType that uploadMeetData
// gets. The entry texts are in code page 1252. The second one is split after "\xdf" because the
// "e" that follows is a hex digit and would be read as part of the escape.
const UploadChoice kUploadChoices[kUploadChoiceCount] = {
    {"Aktuellen Stand der Wettkampfdaten hochladen", nullptr, ""},
    {"Urkundenvorlage (*.jpg in DIN A4 Gr\xf6\xdf"
     "e)",
     "defEnableUrkunde", "*.jpg"},
    {"Ausschreibung", "defEnableInvitation", "*.pdf"},
    {"DSV-Meldedefinitionsdatei", "defEnableDsvMeet", "*.dsv7"},
    {"Meldeergebnis", "defEnableEntrylist", "*.pdf"},
    {"Protokoll", "defEnableProtocol", "*.pdf"},
    {"DSV-Ergebnisdatei", "defEnableDsvResult", "*.dsv7"},
    {"Lenex-Ergebnisdatei", "defEnableLenexResult", "*.pdf"},
    {"Vereinsergebnisliste", "defEnableTeamResult", "*.pdf"},
    {"Medaillenspiegel", "defEnableMedails", "*.pdf"},
};

// The name tells the two kinds of content apart: the form item and its content type are the same
// for both.
const char* const kUploadPlainName = "tavena_event_upload.sql";
const char* const kUploadPackedName = "tavena_event_upload.dat";

// Three bytes become four characters of 6 bits each. The two bytes "Ma" (0x4D 0x61) make the group
// 0x4D6100, whose parts 19, 22 and 4 give "TWE", and one "=" fills the missing byte. Length 0
// gives an empty text.
std::string uploadBase64Encode(const void* data, size_t length)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    // The exact length of the result, rounded up to whole groups: 4 bytes give 6 / 3 * 4 = 8
    // characters.
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3) {
        const uint32_t b0 = bytes[i];
        // Bytes past the end count as zero bits in the group. The "=" below marks them as missing.
        const uint32_t b1 = i + 1 < length ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < length ? bytes[i + 2] : 0;
        const uint32_t group = b0 << 16 | b1 << 8 | b2;
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        out += i + 1 < length ? alphabet[group >> 6 & 63] : '=';
        out += i + 2 < length ? alphabet[group & 63] : '=';
    }
    return out;
}

UploadForms uploadForms(const UploadRun& run)
{
    UploadForms forms;
    UploadScriptInput input = run.script;
    // Set on a copy of the input, so the value of full that the caller left in the run has no
    // effect.
    input.full = run.fileType == 0;
    const std::string key = uploadMeetKey(input.installationNumber, input.installationTeam);
    std::string data = dsvLatin1ToUtf8(uploadBuildScript(input));
    std::string name = kUploadPlainName;
    std::string archive;
    // The size of the archive is measured before Base64, and equal sizes count as packed. When the
    // zip fails, the plain text goes out and the upload carries on.
    if (zipScript(data, &archive) && archive.size() <= data.size()) {
        data = uploadBase64Encode(archive.data(), archive.size());
        name = kUploadPackedName;
        forms.packed = true;
    }
    forms.first = identity(run, key);
    forms.first.push_back({"event", std::move(data), name, kOctets});
    // This also guards the index into kUploadChoices below. A type outside 1 to 9 leaves the
    // second form empty, which uploadTransfer takes as "no second form due".
    if (run.fileType < 1 || run.fileType >= kUploadChoiceCount)
        return forms;
    forms.second = identity(run, key);
    forms.second.push_back({"type", kUploadChoices[run.fileType].typeName, "", ""});
    forms.second.push_back({"activate", run.activate ? "1" : "0", "", ""});
    std::string bytes;
    // A file that is missing or cannot be read does not stop the form: it goes without the
    // "appendix" item, and the empty appendixName records that.
    if (!run.appendixPath.empty() && readWhole(run.appendixPath, &bytes)) {
        // Only the last part of the path is sent: "C:\meet\protokoll.pdf" gives "protokoll.pdf".
        const size_t slash = run.appendixPath.find_last_of('\\');
        forms.appendixName =
            slash == std::string::npos ? run.appendixPath : run.appendixPath.substr(slash + 1);
        forms.second.push_back({"appendix", uploadBase64Encode(bytes.data(), bytes.size()),
                                forms.appendixName, kOctets});
    }
    return forms;
}

UploadResult uploadTransfer(const UploadRun& run, const UploadForms& forms,
                            const std::atomic<bool>* cancel)
{
    UploadResult result;
    result.packed = forms.packed;
    result.secondDue = !forms.second.empty();
    result.appendixRead = !forms.appendixName.empty();
    // One deadline is fixed before the first form and shared by both. If the first takes 170 of
    // 180 seconds, the second has 10. A time of 0 or less counts as 1 second.
    const UploadLimit limit{
        std::chrono::steady_clock::now() +
            std::chrono::seconds(run.timeoutSeconds > 0 ? run.timeoutSeconds : 1),
        cancel};
    result.first = uploadPostForm(run.address, kFormPath, forms.first, limit);
    if (!result.secondDue)
        return result;
    // Cancel and the deadline alone decide here. A first form that was refused does not hold back
    // the second.
    if (cancel != nullptr && cancel->load()) {
        // Entered in the second reply so that cancelled() is true even when the first form had
        // already been taken.
        result.second.failure = UploadFailure::Cancelled;
        result.second.error = "cancelled";
    } else if (std::chrono::steady_clock::now() >= limit.deadline) {
        result.second.failure = UploadFailure::AnswerTooSlow;
        result.second.error = "no time left";
    } else {
        result.secondSent = true;
        result.second = uploadPostForm(run.address, kFormPath, forms.second, limit);
    }
    return result;
}

UploadResult uploadSend(const UploadRun& run, const std::atomic<bool>* cancel)
{
    return uploadTransfer(run, uploadForms(run), cancel);
}

void uploadSetDialogTimeout(int seconds)
{
    g_dialogTimeoutSeconds = seconds > 0 ? seconds : kDialogTimeoutSeconds;
}

// The settings and the meet are read and the forms built on the calling thread before the transfer
// starts, since the worker may not touch the program's state. From then on it works on the
// finished forms.
int uploadMeetData([[maybe_unused]] WindowHandle owner, bool startList, bool protocol,
                   bool certificates, bool medals, const char* link, int fileType, int activate,
                   const char* appendixPath)
{
    char text[260] = "";
    UploadRun run;
    regGetSettingText("UploadServiceAddress", text, sizeof text, "");
    run.address = text;
    regGetSettingText("InstallationNumber", text, sizeof text, "");
    run.script.installationNumber = text;
    regGetSettingText("InstallationTeam", text, sizeof text, "");
    run.script.installationTeam = text;
    run.script.startList = startList;
    run.script.protocol = protocol;
    run.script.certificates = certificates;
    run.script.medals = medals;
    run.script.link = link != nullptr ? link : "";
    run.fileType = fileType;
    run.activate = activate != 0;
    run.appendixPath = appendixPath != nullptr ? appendixPath : "";
    run.timeoutSeconds = g_dialogTimeoutSeconds;
    const UploadForms forms = uploadForms(run);
    statusProgressDialog(1);
    // A second form exists for types 1 to 9 only, so the index into kUploadChoices is valid here.
    // The entry's text stands in when no file was read.
    if (forms.second.empty())
        statusProgressTextFormat(IDS_UPLOAD_SENDING, run.address.c_str());
    else
        statusProgressTextFormat(IDS_UPLOAD_SENDING_FILE, forms.appendixName.empty()
                                                              ? kUploadChoices[run.fileType].entry
                                                              : forms.appendixName.c_str());
    const UploadResult result = transferWaiting(run, forms);
    statusProgressDialog(0);
    // Asked before cancelled(), so a cancel that comes after the service took every form still
    // counts as a success.
    if (result.ok())
        return 1;
    // The operator who cancelled knows the upload is incomplete: a box
    // would only repeat it.
    if (result.cancelled()) {
        statusSetReport(IDS_UPLOAD_CANCELLED, run.address.c_str());
        return 0;
    }
    // When both forms failed, the operator is told about the first.
    const UploadReply& failed = !result.first.ok() ? result.first : result.second;
    // A 2xx head says the service took the form, though the rest of its
    // answer failed: the data may well be there.
    if (failed.failure != UploadFailure::None && failed.status >= 200 && failed.status < 300)
        msgBoxFormat(MSGF_ERROR, IDS_UPLOAD_TAKEN_UNSURE, 0, run.address.c_str(),
                     static_cast<long>(failed.status),
                     reasonText(failed, run.timeoutSeconds).c_str());
    else
        msgBoxFormat(MSGF_ERROR, IDS_UPLOAD_FAILED, 0, run.address.c_str(),
                     reasonText(failed, run.timeoutSeconds).c_str());
    return 0;
}
