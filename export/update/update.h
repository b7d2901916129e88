// The update check: the maker's web server offers "update/version.txt", a
// list of (key, version, download path) for the program and its reference
// files. CUpdateClient fetches that list and single files over HTTP, the
// item table holds the local versions to compare with, the settings keep
// the date of the last check and the check interval, and the start-up check
// tells the main window whether the update dialog (export/update/updatedlg_win.h)
// should open.
//
// A transfer counts only when the server answered 200 and the whole body
// arrived: a stall of 3 seconds, a connection closed before the announced
// length, an answer larger than the limit or any other status stores
// nothing and says why. A downloaded reference file is checked (well-formed,
// its "version" date newer than the installed file's, its data element) and
// installed through a new file that replaces the old one only when
// complete. A downloaded program is started only when its signature is
// pinned to the maker's certificate (export/update/updatelaunch.h).
#pragma once

#include "base/mem/handles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The host of the shipped program; the setting "UpdateServerHost" ("name"
// or "name:port") replaces it.
inline constexpr const char* kUpdateBuiltInHost = "www.kelvara.de";
// The host asked: the setting when set, else the built-in host; empty when
// there is none (the program's test mode, with a key of its own, has no
// built-in host, so that no test ever asks the maker's server).
std::string updateServerHost();
// Replaces the built-in host (null: kUpdateBuiltInHost again).
void updateSetBuiltInHost(const char* host);
// Whether a host text is a host name or address with an optional ":port"
// (1 to 65535).
bool updateHostValid(const std::string& host);

// Version kinds of the item table.
enum : uint32_t {
    UPDATE_KIND_PROGRAM = 0,
    UPDATE_KIND_DATE = 1,
};

// One row of the item table.
struct UpdateItem {
    const char* name;      // shown in the dialog
    const char* key;       // in version.txt; null ends the table
    uint32_t localVersion; // packed
    uint32_t reserved;
    uint32_t kind; // UPDATE_KIND_*
};
inline constexpr int kUpdateItemCount = 6;
// The rows: the program, the disqualification reasons, the FINA points,
// the Rudolph table, the masters points and the DSV-SMK base times; a
// seventh row without a key ends the table.
extern UpdateItem UpdateItemTable[kUpdateItemCount + 1];
// The program's own version, 2.64.0.0.
inline constexpr uint32_t kUpdateProgramVersion = 2u << 24 | 64u << 16;

// a.b.c.d packed as a * 2^24 + b * 2^16 + c * 2^8 + d.
constexpr uint32_t updatePackVersion(int a, int b, int c, int d)
{
    return static_cast<uint32_t>(a & 255) << 24 | static_cast<uint32_t>(b & 255) << 16 |
           static_cast<uint32_t>(c & 255) << 8 | static_cast<uint32_t>(d & 255);
}
// A version date "YYYY-MM-DD" packed as (century, year, month, day); a
// shorter text gives 0 parts.
uint32_t updatePackDate(const char* text);
// A version as shown: "a.b.c.d" for the program, "DD.MM.YYYY" for a date.
std::string updateVersionText(uint32_t version, uint32_t kind);
// The tokens of version.txt: separated by line feeds and TABs, empty ones
// dropped (a carriage return before a line feed stays on its token).
std::vector<std::string> updateListTokens(const std::string& text);
// Reads a version token "%03d.%03d.%03d.%03d": 1 and the packed version,
// or 0 when it is not four numbers of 0 to 255.
int updateParseVersion(const std::string& token, uint32_t* version);

// The reference file of a data key ("dqreason", ...), with the top-level
// element that holds its data; null for the program or an unknown key.
struct UpdateRefFile {
    const char* key;
    const char* fileName;
    const char* dataElement;
};
const UpdateRefFile* updateRefFileOf(const char* key);

// The settings in the program's key: mode 0 reads "UpdateInterval" into
// *interval (0 when missing; *found tells) and "UpdateCheck" into date (at
// most size bytes), 1 when a non-empty date was read; mode 1 writes both
// (size -1: the text and its terminator; 0 deletes "UpdateCheck"), 1 when
// the key could be created and both were written.
int updateSettings(int mode, int32_t* interval, char* date, int size, bool* found = nullptr);

// Whether the start-up check is due, and the interval to store then. A
// stored interval of 0 ("manuell") is never due; a missing one is a first
// check with the interval 1; with a last-check date the check is due when
// the days since are negative or not below the interval.
struct UpdateDue {
    bool due;
    int32_t interval;
};
UpdateDue updateCheckDue(bool intervalFound, int32_t interval, const char* lastCheck, int todayDay,
                         int todayMonth, int todayYear);

// Fills the local versions of the date rows from the reference files, once
// per program run (updateResetLocalVersions makes the next call read again).
void updateReadLocalVersions();
void updateResetLocalVersions();
// Module state: the built-in host and the read flag.
void updateResetState();

// The start-up check: the number of items with a newer version; 0 when no
// check was due or the list could not be fetched.
int updateCheckAtStart();

// What became of a transfer.
enum : int {
    UPF_OK = 0,
    UPF_NO_HOST = 1,       // no host, or not a valid host text
    UPF_NO_CONNECTION = 2, // lookup or connection failed
    UPF_STATUS = 3,        // the answer was not 200
    UPF_INCOMPLETE = 4,    // stalled or closed before its end
    UPF_TOO_LARGE = 5,     // announced or grew beyond the limit
    UPF_EMPTY = 6,         // a 200 answer without body
};
struct UpdateFetch {
    int result = UPF_NO_HOST;
    int status = 0;         // the answer's status, 0 before one came
    int64_t announced = -1; // Content-Length, -1 when none
    uint64_t received = 0;  // body bytes received
    std::string body;       // only with UPF_OK
    bool ok() const { return result == UPF_OK; }
};

// The progress callback: (user data, requested path, percent).
using UpdateProgressCallback = void (*)(void* user, const char* path, int percent);
// Called between the reads of a transfer (the dialog dispatches its window
// messages there).
using UpdateIdleCallback = void (*)(void* user);

// Results of CUpdateClient::Download besides 0 (nothing stored).
enum : int {
    UPDATE_DL_STORED = 1,  // stored (a reference file: installed)
    UPDATE_DL_STARTED = 2, // a program stored and started: the program ends
};

class CUpdateClient {
  public:
    explicit CUpdateClient(const char* host);
    ~CUpdateClient() = default;
    CUpdateClient(const CUpdateClient&) = delete;
    CUpdateClient& operator=(const CUpdateClient&) = delete;

    void SetProgressCallback(void* user, UpdateProgressCallback callback);
    void SetIdleCallback(void* user, UpdateIdleCallback callback);
    // The largest body taken (default 64 MiB).
    void SetBodyLimit(uint64_t bytes) { limit_ = bytes; }

    // Fetches "update/version.txt"; true when it arrived (an earlier list
    // is dropped first). LastFetch tells why not.
    bool FetchVersionList();
    bool HasList() const { return hasList_; }
    // The offered version of key when it is newer than local (any offered
    // version when local is 0), with its download path; else 0. *found is
    // set when the key is in the list with a readable version.
    uint32_t FindNewerVersion(const char* key, uint32_t local, char* path, int size,
                              int* found) const;
    // Downloads the file of key: to target, or where the operator chooses
    // (save dialog in the program's folder) when target is null. A
    // reference file is checked and installed over target; a program is
    // started after question 21012 only when its signature is the maker's.
    // Every failure is told. UPDATE_DL_*, or 0 when nothing was stored.
    int Download(WindowHandle owner, const char* key, const char* target);
    // GETs path (with or without leading "/") from host.
    UpdateFetch HttpGet(const char* path, const char* host);
    const UpdateFetch& LastFetch() const { return last_; }
    const std::string& Host() const { return host_; }

  private:
    std::string host_;
    std::string list_;
    bool hasList_ = false;
    void* progressUser_ = nullptr;
    UpdateProgressCallback progress_ = nullptr;
    void* idleUser_ = nullptr;
    UpdateIdleCallback idle_ = nullptr;
    uint64_t limit_ = 64ull << 20;
    UpdateFetch last_;
};

// Tells the operator why a transfer of path failed (nothing is stored).
void updateReportFetch(const UpdateFetch& fetch, const char* path);

// Checks a downloaded reference file of key before it is installed: its
// markup is well-formed (elements balanced, attributes quoted, entities
// complete, no document type), it has a top-level "version" with a valid
// "date" newer than installedDate (empty: any valid date) and the key's
// data element at the top level. UREF_OK, or why not (*line: where).
enum : int {
    UREF_OK = 0,
    UREF_MALFORMED = 1,
    UREF_NO_DATE = 2,
    UREF_WRONG_ROOT = 3,
    UREF_NOT_NEWER = 4,
};
int updateCheckRefFile(const char* key, const std::string& data, const char* installedDate,
                       std::string* date, int* line);
// Well-formedness of markup (one or more top-level elements); the names of
// the top-level elements. 1, or 0 with the line of the first fault.
int updateXmlWellFormed(const std::string& data, std::vector<std::string>* topLevel, int* line);
// Writes data to path through path + ".new", which replaces path only when
// it is complete; 1, or 0 with path as it was.
int updateInstallFile(const char* path, const std::string& data);
// The installed reference file's version date text of key ("" when none).
std::string updateInstalledDate(const char* key);
