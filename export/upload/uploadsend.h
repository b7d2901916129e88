// The result upload to the web service: the meet upload script
// (export/upload/uploadscript.h) in UTF-8, packed into a zip archive and sent in
// Base64 when that is smaller, as the file "event" of a first multipart
// form to "/index.php"; for a file of the meet (choices 1 to 9) a second
// form with the file's type name, the activate switch and the file itself
// ("appendix", Base64). Both forms together have the upload's one time;
// the dialog's upload runs the transfer on a thread of its own while the
// progress window shows what is sent and offers to cancel. The service's
// answers are examined: an upload that was refused or failed is told to
// the operator.
#pragma once

#include "base/mem/handles.h"
#include "export/upload/uploadhttp.h"
#include "export/upload/uploadscript.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// One choice of the upload dialog: its entry, the type name the second
// form sends (null for the meet data) and the file filter.
struct UploadChoice {
    const char* entry;
    const char* typeName;
    const char* filter;
};
constexpr int kUploadChoiceCount = 10;
extern const UploadChoice kUploadChoices[kUploadChoiceCount];

// The file names of the script: plain, and packed in Base64.
extern const char* const kUploadPlainName;
extern const char* const kUploadPackedName;

// The standard Base64 text of the bytes (RFC 4648, "=" padding, no line
// breaks).
std::string uploadBase64Encode(const void* data, size_t length);

// One upload.
struct UploadRun {
    UploadScriptInput script; // full is set for file type 0
    int fileType = 0;         // 0 the meet data, 1 to 9 a file
    bool activate = true;
    std::string appendixPath; // the file of types 1 to 9; may be empty
    std::string address;      // UploadServiceAddress
    int timeoutSeconds = 180; // the time of both forms' exchanges together
};

// The forms of an upload as they go out.
struct UploadForms {
    bool packed = false; // the script goes as the packed ".dat"
    std::vector<UploadFormItem> first;
    std::vector<UploadFormItem> second; // empty for the meet data (type 0)
    std::string appendixName;           // the file's name when it was read
};

struct UploadResult {
    bool packed = false;     // the script went as the packed ".dat"
    UploadReply first;       // the meet data
    bool secondDue = false;  // the run has a file type (1 to 9)
    bool secondSent = false; // a second form was posted
    UploadReply second;      // the file; AnswerTooSlow or Cancelled when it was not sent
    bool appendixRead = false;
    bool ok() const { return first.ok() && (!secondDue || second.ok()); }
    bool cancelled() const
    {
        return first.failure == UploadFailure::Cancelled ||
               second.failure == UploadFailure::Cancelled;
    }
};

// Builds the forms of the run: the script from the meet, packed when that
// is smaller, and the file of types 1 to 9. Reads the meet and the file:
// on the user-interface thread only.
UploadForms uploadForms(const UploadRun& run);

// Sends the forms to run.address, both within run.timeoutSeconds from the
// start of the first: the second form has only the time that is left, and
// is not sent once it is spent. cancel (null: none), set by another thread,
// stops the exchange under way, and no further form is sent. Touches no
// state of the program: any thread may call it.
UploadResult uploadTransfer(const UploadRun& run, const UploadForms& forms,
                            const std::atomic<bool>* cancel);

// Builds and sends the forms (uploadForms, then uploadTransfer).
UploadResult uploadSend(const UploadRun& run, const std::atomic<bool>* cancel = nullptr);

// The upload of the dialog: reads UploadServiceAddress, InstallationNumber
// and InstallationTeam and sends, while the progress window shows what is
// sent and the program's windows keep answering; its Abbrechen stops the
// transfer. Tells the operator when the service could not be reached,
// refused the upload or answered with an error, and a cancelled upload
// only as such, in the status line. 1 when every form was taken, else 0.
int uploadMeetData(WindowHandle owner, bool startList, bool protocol, bool certificates,
                   bool medals, const char* link, int fileType, int activate,
                   const char* appendixPath);

// The time the dialog's upload is given (180 seconds); a test sets a
// shorter one, and 0 puts the 180 seconds back.
void uploadSetDialogTimeout(int seconds);
