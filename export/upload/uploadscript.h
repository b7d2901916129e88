// The meet upload script: the SQL text that the results web service runs to
// replace its copy of the meet by the meet's current state. Its first line
// is the meet key; then the meet definition (an INSERT and an UPDATE of
// event_definition); and for a full upload the ten data tables in order
// (event_session, event_event, event_age, event_classification,
// event_urkunde, event_team, event_athlete, event_entry, event_result,
// event_splits), each as a DELETE of the meet's old rows, multi-row INSERT
// statements and a closing UPDATE that ties the rows to the definition.
//
// The text is in code page 1252 with "\n" line ends (the upload converts it
// to UTF-8). Every text value stands in single quotes with its quotes and
// backslashes doubled; control characters (a NUL among them) become blanks,
// so that no value can end its literal or the statement. Texts with a
// width (the meet key: 32 characters) are cut before they are escaped, so
// that a cut never splits a doubled quote. A character value that is empty
// is written as an empty literal, never as a NUL.
//
// The rows come from the meet's record caches (data/cache) and local
// collections; the caches the script reads are released afterwards.
#pragma once

#include <cstdint>
#include <string>

// What the upload dialog passes to the script.
struct UploadScriptInput {
    std::string installationNumber; // at most 7 characters are used
    std::string installationTeam;   // at most 58 characters are used
    bool startList = true;          // the four pages the service shows
    bool protocol = false;
    bool certificates = false;
    bool medals = false;
    std::string link; // the organiser's web link
    bool full = true; // the ten tables (the current meet data), else the definition only
};

// The width of the meet key.
constexpr size_t kUploadKeyWidth = 32;

// The meet key: installation number, "-", the first session's date and "-"
// and its begin time; without sessions installation number, "-" and team.
// Cut to 32 characters, control characters made blanks, otherwise
// unescaped: as the script's first line and the form's "key" field carry it.
std::string uploadMeetKey(const std::string& installationNumber,
                          const std::string& installationTeam);

// A text value as it stands between the quotes of the script: cut to width
// characters first (0: no cut), then quotes and backslashes doubled and
// control characters made blanks.
std::string uploadSqlText(const std::string& text, size_t width = 0);

// The status heading of a result type ("" for a valid result).
const char* uploadStatusText(int32_t resultType);
// The remark text of a disqualification remark id: its text, with the time
// of its announcement when the remark's time holds a digit; line breaks
// become the character 0xB0. "" when the id names no remark.
std::string uploadAnnouncementTime(int32_t remarkId);

// The whole script (code page 1252). The caches it read are released.
std::string uploadBuildScript(const UploadScriptInput& input);
