// The result upload to the web service: the meet upload script
// (export/upload/uploadscript.h) in UTF-8, packed into a zip archive and sent in
// Base64 when that is smaller, as the file "event" of a first multipart
// form to "/index.php"; for a file of the meet (choices 1 to 9) a second
// form with the file's type name, the activate switch and the file itself
// ("appendix", Base64). The service's answers are examined: an upload that
// was refused or failed is told to the operator.
#pragma once

#include "base/mem/handles.h"
#include "export/upload/uploadhttp.h"
#include "export/upload/uploadscript.h"

#include <cstdint>
#include <string>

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
    int timeoutSeconds = 180; // the time of each form's exchange as a whole
};
struct UploadResult {
    bool packed = false;     // the script went as the packed ".dat"
    UploadReply first;       // the meet data
    bool secondSent = false; // a second form was posted
    UploadReply second;      // the file
    bool appendixRead = false;
    bool ok() const { return first.ok() && (!secondSent || second.ok()); }
};

// Builds and sends the forms.
UploadResult uploadSend(const UploadRun& run);

// The upload of the dialog: reads UploadServiceAddress, InstallationNumber
// and InstallationTeam, sends, and tells the operator when the service
// could not be reached, refused the upload or answered with an error.
// 1 when every form was taken, else 0.
int uploadMeetData(WindowHandle owner, bool startList, bool protocol, bool certificates,
                   bool medals, const char* link, int fileType, int activate,
                   const char* appendixPath);
