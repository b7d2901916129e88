// The update check: the item table, the version list and its versions, the
// settings of the check, the start-up check and the downloads (see
// update.h). The transfer itself is in updatehttp.cpp, the checks and the
// installation of reference files in updaterefs.cpp.
#include "export/update/update.h"

#include "base/files/files.h"
#include "base/seams/clock.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/registry.h"
#include "base/settings/settings.h"
#include "base/text/date.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "base/xml/xml.h"
#include "engine/points/refdata.h"
#include "export/update/updatelaunch.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Decides when to ask for updates, reads which versions a server offers, and fetches and installs
// single files. The item table is shared by these steps: a row pairs a key of the server's list
// with the local version, and loops stop at the row whose key is null. updateReadLocalVersions
// fills the dated rows from the installed reference files; the start-up check compares the table
// as it stands and does not fill it. A CUpdateClient has to fetch the version list before
// FindNewerVersion or Download can find an entry.
UpdateItem UpdateItemTable[kUpdateItemCount + 1] = {
    {"Tavena Version", "tavena", kUpdateProgramVersion, 0, UPDATE_KIND_PROGRAM},
    {"DQ-Gr\xfc"
     "nde",
     "dqreason", 0, 0, UPDATE_KIND_DATE},
    {"FINA Punkte", "finapoint", 0, 0, UPDATE_KIND_DATE},
    {"Rudolphtabelle", "rudolph", 0, 0, UPDATE_KIND_DATE},
    {"DSV Masters Punkte", "masters", 0, 0, UPDATE_KIND_DATE},
    {"DSV SMK Punkte", "dsv-smk", 0, 0, UPDATE_KIND_DATE},
    {nullptr, nullptr, 0, 0, 0},
};

namespace {

// The host used when the settings name none; updateSetBuiltInHost replaces it and updateResetState
// restores it.
std::string builtInHost = kUpdateBuiltInHost;
// True once the dated rows are filled, so that the reference files are not parsed again at each
// call.
bool localVersionsRead = false;

// Compares without regard to case. The loop stops at the end of the shorter text; the final test
// is true only if both end there, so "abc" and "ab" differ.
bool sameText(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

constexpr const char* kProgramKey = "Software\\Kelvara\\Tavena2";
constexpr const char* kValueCheck = "UpdateCheck";
constexpr const char* kValueInterval = "UpdateInterval";
// Bytes stored for the date of the last check: "15.03.2024" takes 10 and its zero one more.
constexpr int kCheckSize = 12;

} // namespace

// ---- host ----

std::string updateServerHost()
{
    char text[256] = "";
    // A host in the settings goes before the built-in one, whichever program key is in use.
    regGetSettingText("UpdateServerHost", text, sizeof text, "");
    std::string host = text;
    // Blanks around the entry are dropped, so an entry of blanks alone counts as not set.
    while (!host.empty() && std::isspace(static_cast<unsigned char>(host.back())))
        host.pop_back();
    while (!host.empty() && std::isspace(static_cast<unsigned char>(host.front())))
        host.erase(0, 1);
    if (!host.empty())
        return host;
    // A test run of the program (its own key) never asks the maker's server.
    return std::strcmp(regProgramKey(), kProgramKey) == 0 ? builtInHost : std::string();
}

void updateSetBuiltInHost(const char* host)
{
    // Null brings back the constant.
    builtInHost = host ? host : kUpdateBuiltInHost;
}

// Accepts "name" or "name:port" and nothing more: no scheme, path or bracketed address, since
// their characters are not in the permitted set.
bool updateHostValid(const std::string& host)
{
    const size_t colon = host.find(':');
    // Without a colon the length is npos and substr takes the whole text.
    const std::string name = host.substr(0, colon);
    if (name.empty() || name.size() > 253 || name.front() == '-' || name.front() == '.')
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            return false;
    if (colon == std::string::npos)
        return true;
    // Everything behind the first colon is the port, so a second colon fails the digit test.
    const std::string port = host.substr(colon + 1);
    // Five digits are enough for 65535 and keep the number small for strtol. "70000" passes this
    // test and fails the range below.
    if (port.empty() || port.size() > 5)
        return false;
    for (const char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    const long value = std::strtol(port.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

// ---- versions ----

uint32_t updatePackDate(const char* text)
{
    if (text == nullptr)
        return 0;
    // Reads the date as year, month, day with one character between them: "2024-03-15" gives the
    // parts 20, 24, 3 and 15. With the year in front, a later date is a larger number, so packed
    // dates compare like versions.
    return updatePackVersion(numParseFixed(text, 0, 2), numParseFixed(text, 2, 2),
                             numParseFixed(text, 5, 2), numParseFixed(text, 8, 2));
}

std::string updateVersionText(uint32_t version, uint32_t kind)
{
    // The highest byte is the first part.
    const int a = static_cast<int>(version >> 24 & 255);
    const int b = static_cast<int>(version >> 16 & 255);
    const int c = static_cast<int>(version >> 8 & 255);
    const int d = static_cast<int>(version & 255);
    char text[32];
    if (kind == UPDATE_KIND_DATE)
        std::snprintf(text, sizeof text, "%02d.%02d.%02d%02d", d, c, a, b);
    else
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", a, b, c, d);
    return text;
}

std::vector<std::string> updateListTokens(const std::string& text)
{
    // A list written with CR LF line ends must read as one written with LF:
    // a CR is a separator too, so that an empty line leaves no token behind.
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : text) {
        // Separators in a row give no empty tokens. An empty field therefore vanishes, and the
        // fields after it move up by one.
        if (c == '\n' || c == '\t' || c == '\r') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    // The last line may lack its line end; its token is added here.
    if (!token.empty())
        tokens.push_back(token);
    return tokens;
}

int updateParseVersion(const std::string& token, uint32_t* version)
{
    int part[4] = {};
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at >= token.size() || token[at] != '.')
                return 0;
            ++at;
        }
        const size_t start = at;
        // At most three digits are read per part, so the number cannot overflow. With "1234.0.0.0"
        // the 4 is left over where a dot is needed, and the token is refused.
        while (at < token.size() && std::isdigit(static_cast<unsigned char>(token[at])) &&
               at - start < 3)
            part[i] = part[i] * 10 + (token[at++] - '0');
        if (at == start || part[i] > 255)
            return 0;
    }
    // What may follow: the carriage return of a CR LF line, blanks.
    for (; at < token.size(); ++at)
        if (!std::isspace(static_cast<unsigned char>(token[at])))
            return 0;
    *version = updatePackVersion(part[0], part[1], part[2], part[3]);
    return 1;
}

const UpdateRefFile* updateRefFileOf(const char* key)
{
    // Connects a list key with the file it replaces and the data element named in the error
    // message for a wrong root. The program itself has no row, so a null answer marks a key that
    // is not a reference file.
    static const UpdateRefFile files[] = {
        {"dqreason", kRefDqFile, "tavena"},       {"finapoint", kRefFinaFile, "times1000"},
        {"rudolph", kRefRudolphFile, "tables"},   {"masters", kRefMastersFile, "times1000"},
        {"dsv-smk", kRefDsvSmkFile, "times1000"},
    };
    if (key == nullptr)
        return nullptr;
    for (const UpdateRefFile& file : files)
        if (sameText(file.key, key))
            return &file;
    return nullptr;
}

// ---- settings ----

int updateSettings(int mode, int32_t* interval, char* date, int size, bool* found)
{
    const char* key = regProgramKey();
    if (mode == 0) {
        int32_t value = 0;
        uint32_t n = sizeof value;
        // The interval is read first and on its own: interval and found are filled even when there
        // is no date or the caller asks for none.
        const bool has = regRawRead(key, kValueInterval, REGV_INT, &value, &n) == 0;
        if (interval)
            *interval = has ? value : 0;
        if (found)
            *found = has;
        if (date == nullptr || size < 1)
            return 0;
        date[0] = 0;
        char buffer[64] = {};
        // One byte is held back for the zero, as a binary value need not end with one.
        uint32_t length = sizeof buffer - 1;
        if (regRawRead(key, kValueCheck, REGV_BINARY, buffer, &length) != 0)
            return 0;
        buffer[std::min<uint32_t>(length, sizeof buffer - 1)] = 0;
        strCopyLimited(date, buffer, size);
        // In reading mode 1 means that a date was found; it says nothing about the interval.
        return date[0] != 0 ? 1 : 0;
    }
    if (regRawCreateKey(key) != 0)
        return 0;
    // A null interval is written as 0, which updateCheckDue later reads as "no check by itself".
    const int32_t value = interval ? *interval : 0;
    bool ok = regRawWrite(key, kValueInterval, REGV_INT, &value, sizeof value) == 0;
    if (size == 0 || date == nullptr) {
        // A date that is not there any more is as good as deleted.
        (void)regRawDelete(key, kValueCheck);
    } else {
        // A negative size stands for a text up to and including its zero; a positive one is the
        // number of bytes to write.
        const uint32_t n =
            size < 0 ? static_cast<uint32_t>(std::strlen(date) + 1) : static_cast<uint32_t>(size);
        // The write stands before "&& ok", so the date is stored even when the interval could not
        // be.
        ok = regRawWrite(key, kValueCheck, REGV_BINARY, date, n) == 0 && ok;
    }
    return ok ? 1 : 0;
}

// Works from its arguments alone, without settings or clock. The interval it returns is the one to
// store: 0 for manual, 1 for a missing or negative setting, else the setting itself.
UpdateDue updateCheckDue(bool intervalFound, int32_t interval, const char* lastCheck, int todayDay,
                         int todayMonth, int todayYear)
{
    if (intervalFound && interval == 0)
        return {false, 0}; // "manuell"
    if (!intervalFound || interval < 0)
        interval = 1;
    CDate last;
    // A missing or unreadable date skips the comparison, and the check is due.
    if (lastCheck != nullptr && lastCheck[0] != 0 && last.ParseDotted(lastCheck) == 1) {
        const int days = last.DaysUntil(CDate(todayDay, todayMonth, todayYear));
        // With interval 7 and a last check on 01.03., the check is not due on 05.03. (4 days) and
        // due on 08.03. (7 days). A last check in the future gives negative days and counts as
        // due, so a wrong clock cannot hold up the check for long.
        if (days >= 0 && days < interval)
            return {false, interval};
    }
    return {true, interval};
}

// ---- local versions ----

std::string updateInstalledDate(const char* key)
{
    // A key without a reference file gives an empty date, as does a file that is absent,
    // unreadable or without the attribute.
    const UpdateRefFile* file = updateRefFileOf(key);
    if (file == nullptr)
        return {};
    const std::string path = refFilePath(file->fileName);
    XmlDocument* doc = path.empty() ? nullptr : xmlNewDocument(1);
    std::string date;
    if (doc != nullptr && xmlLoadFile(doc, path.c_str(), 0) == 1) {
        const uint32_t version = xmlFindPath(doc, 0, "version");
        const uint32_t attribute = version ? xmlFindAttribute(doc, version, "date") : 0;
        // The text is copied into a string before the document is freed below.
        if (attribute != 0)
            date = xmlNodeText(doc, attribute);
    }
    xmlFreeDocument(doc);
    return date;
}

// Only the dated rows are read from files; the program's own row carries its version from the
// start.
void updateReadLocalVersions()
{
    if (localVersionsRead)
        return;
    for (UpdateItem* item = UpdateItemTable; item->key != nullptr; ++item)
        if (item->kind == UPDATE_KIND_DATE)
            item->localVersion = updatePackDate(updateInstalledDate(item->key).c_str());
    localVersionsRead = true;
}

void updateResetLocalVersions()
{
    // Leaves the old numbers in the table; they are replaced at the next updateReadLocalVersions.
    localVersionsRead = false;
}

void updateResetState()
{
    builtInHost = kUpdateBuiltInHost;
    localVersionsRead = false;
    // Dated rows go back to 0, which FindNewerVersion takes as "nothing installed". The program's
    // row keeps its constant.
    for (UpdateItem* item = UpdateItemTable; item->key != nullptr; ++item)
        if (item->kind == UPDATE_KIND_DATE)
            item->localVersion = 0;
}

// ---- the start-up check ----

int updateCheckAtStart()
{
    const ClockTime now = clockNow();
    int32_t interval = 0;
    bool found = false;
    char last[kCheckSize + 4] = "";
    updateSettings(0, &interval, last, sizeof last, &found);
    const UpdateDue due = updateCheckDue(found, interval, last, now.day, now.month, now.year);
    if (!due.due)
        return 0;
    // The host is looked up before the date is stored, so a run without a host does not count as a
    // check.
    const std::string host = updateServerHost();
    if (host.empty())
        return 0;
    char today[kCheckSize] = {};
    char text[32];
    // The remainders bound each number to its width, so the text always has ten characters.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day % 100, now.month % 100,
                  now.year % 10000);
    // today was filled with zeros, and all 12 bytes are stored below.
    strCopyLimited(today, text, sizeof today);
    int32_t stored = due.interval;
    // Unkept, the check is only made again at the next start.
    (void)updateSettings(1, &stored, today, kCheckSize);
    CUpdateClient client(host.c_str());
    if (!client.FetchVersionList())
        return 0;
    int count = 0;
    for (const UpdateItem* item = UpdateItemTable; item->key != nullptr; ++item) {
        char path[260];
        int itemFound = 0;
        // The path is not used here, but a buffer must be given: without one FindNewerVersion
        // answers 0 even for a newer version.
        if (client.FindNewerVersion(item->key, item->localVersion, path, sizeof path, &itemFound) !=
            0)
            ++count;
    }
    return count;
}

// ---- the client ----

CUpdateClient::CUpdateClient(const char* host) : host_(host ? host : "")
{
}

void CUpdateClient::SetProgressCallback(void* user, UpdateProgressCallback callback)
{
    // Pointer and function are replaced together, so a callback does not meet the user data of an
    // earlier one.
    progressUser_ = user;
    progress_ = callback;
}

void CUpdateClient::SetIdleCallback(void* user, UpdateIdleCallback callback)
{
    idleUser_ = user;
    idle_ = callback;
}

bool CUpdateClient::FetchVersionList()
{
    // The old list goes first; after a failed transfer the client has none rather than an outdated
    // one.
    list_.clear();
    hasList_ = false;
    UpdateFetch fetch = HttpGet("update/version.txt", host_.c_str());
    if (!fetch.ok())
        return false;
    list_ = std::move(fetch.body);
    hasList_ = true;
    return true;
}

// Returns the offered version, or 0 when there is nothing to fetch. found separates two of these
// cases: it is 1 once the key is listed with a readable version, even if that version is not
// newer.
uint32_t CUpdateClient::FindNewerVersion(const char* key, uint32_t local, char* path, int size,
                                         int* found) const
{
    if (path != nullptr && size > 0)
        path[0] = 0;
    if (found != nullptr)
        *found = 0;
    if (!hasList_ || key == nullptr)
        return 0;
    const std::vector<std::string> tokens = updateListTokens(list_);
    // Three tokens make an entry: key, version, path. This holds only while no field in the list
    // is empty, since updateListTokens drops empty ones.
    for (size_t i = 0; i < tokens.size(); i += 3) {
        std::string name = tokens[i];
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        if (!sameText(name.c_str(), key))
            continue;
        uint32_t offered = 0;
        // The first entry with the key decides; a later one with the same key is not looked at.
        if (i + 1 >= tokens.size() || updateParseVersion(tokens[i + 1], &offered) != 1)
            return 0;
        if (found != nullptr)
            *found = 1;
        if (local != 0 && local >= offered)
            return 0;
        if (i + 2 >= tokens.size())
            return 0;
        std::string where = tokens[i + 2];
        while (!where.empty() && std::isspace(static_cast<unsigned char>(where.back())))
            where.pop_back();
        while (!where.empty() && std::isspace(static_cast<unsigned char>(where.front())))
            where.erase(0, 1);
        // The path must fit with its zero: a buffer of 260 takes 259 characters. A longer one is
        // refused, not cut, as a shortened path would name another file.
        if (path == nullptr || static_cast<int>(where.size()) >= size || where.empty())
            return 0;
        std::memcpy(path, where.c_str(), where.size() + 1);
        return offered;
    }
    return 0;
}

namespace {

bool endsWithExe(const std::string& name)
{
    // Wants at least one character before the ending, so ".exe" alone does not count.
    return name.size() >= 5 && sameText(name.substr(name.size() - 4).c_str(), ".exe");
}

// The part of a download path behind its last '/' or '\'.
std::string fileNameOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string programFolder()
{
    // The name "x" is a placeholder: a path beside the program is built and its last part cut off
    // again, which leaves the folder.
    char* beside = pathBesideProgram(nullptr, nullptr, "x");
    std::string folder = beside ? beside : "";
    // The text is freed after it was copied into folder.
    strFree(beside);
    const size_t cut = folder.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : folder.substr(0, cut);
}

} // namespace

// Fetches the item to target, or to a place the user picks when target is null or empty. 0 means
// that nothing was installed, UPDATE_DL_STORED that the file is in place, UPDATE_DL_STARTED that
// the program was also launched.
int CUpdateClient::Download(WindowHandle owner, const char* key, const char* target)
{
    char remote[260];
    int found = 0;
    // Version 0 as the local one makes any offer count, so the call serves to find the path, and
    // an item can be fetched again. The list must have been fetched before.
    if (FindNewerVersion(key, 0, remote, sizeof remote, &found) == 0) {
        msgBoxFormat(MSGF_ERROR, IDS_27246, 0, key ? key : "");
        return 0;
    }
    const UpdateRefFile* ref = updateRefFileOf(key);
    std::string path = target ? target : "";
    bool program = false;
    if (path.empty()) {
        const std::string proposed = fileNameOf(remote);
        program = endsWithExe(proposed);
        static const FileDialogFilter programs[] = {{"Programme (*.exe)", "*.exe"}};
        static const FileDialogFilter all[] = {{"Alle Dateien (*.*)", "*.*"}};
        const std::string folder = programFolder();
        FileDialogRequest request;
        request.mode = FDM_SAVE;
        request.owner = owner;
        request.title = "Updatedatei speichern unter";
        request.filters = program ? programs : all;
        request.filterCount = 1;
        request.defaultExtension = program ? "exe" : nullptr;
        request.flags =
            FDF_PATHMUSTEXIST | FDF_NOCHANGEDIR | FDF_HIDEREADONLY | FDF_OVERWRITEPROMPT;
        request.initialFolder = folder.c_str();
        char chosen[260];
        strCopyLimited(chosen, proposed.c_str(), sizeof chosen);
        // Cancelling ends quietly; other failures below show a message.
        if (fileDialogRun(request, chosen, sizeof chosen) != 1)
            return 0;
        path = chosen;
    } else {
        // With a given target, a reference file is not taken for a program, whatever its name ends
        // with.
        program = ref == nullptr && endsWithExe(fileNameOf(path));
    }

    // The whole file is held in memory; nothing at the target is touched until the checks below
    // are done.
    UpdateFetch fetch = HttpGet(remote, host_.c_str());
    if (!fetch.ok()) {
        updateReportFetch(fetch, remote);
        return 0;
    }
    if (ref != nullptr) {
        // A reference file replaces the installed one only when it is
        // sound and newer.
        std::string date;
        // Set by the check for the message about a malformed file.
        int line = 0;
        const std::string installed = updateInstalledDate(key);
        const std::string name = fileNameOf(path);
        // Compares the new file with the date of the installed one, read just before. Each answer
        // other than UREF_OK returns, so the installed file stays as it was.
        switch (updateCheckRefFile(key, fetch.body, installed.c_str(), &date, &line)) {
        case UREF_OK: break;
        case UREF_MALFORMED:
            msgBoxFormat(MSGF_ERROR, IDS_27237, 0, name.c_str(), static_cast<long>(line));
            return 0;
        case UREF_NO_DATE: msgBoxFormat(MSGF_ERROR, IDS_27238, 0, name.c_str()); return 0;
        case UREF_WRONG_ROOT:
            msgBoxFormat(MSGF_ERROR, IDS_27239, 0, name.c_str(), ref->dataElement);
            return 0;
        default:
            // Remaining answers are about the date; the message names the new and the installed
            // one.
            msgBoxFormat(MSGF_ERROR, IDS_27240, 0, name.c_str(), date.c_str(), installed.c_str());
            return 0;
        }
    }
    if (updateInstallFile(path.c_str(), fetch.body) != 1) {
        msgBoxFormat(MSGF_ERROR, IDS_27241, 0, path.c_str());
        return 0;
    }
    if (!program)
        return UPDATE_DL_STORED;
    // The file is already stored, so declining to start it is still a success.
    if (msgBoxFormat(MSGF_QUESTION, IDS_21012, 0) != 1)
        return UPDATE_DL_STORED;
    char thumbprint[128] = "";
    char subject[256] = "";
    regGetSettingText("UpdateSignerThumbprint", thumbprint, sizeof thumbprint, "");
    regGetSettingText("UpdateSignerSubject", subject, sizeof subject, "");
    // Thumbprint and subject from the settings are handed on, and updateLaunchVerified decides
    // about the start. If it refuses or fails, the cause is shown and the file stays stored, hence
    // the answer below.
    switch (updateLaunchVerified(owner, path.c_str(), thumbprint, subject)) {
    case ULAUNCH_STARTED: return UPDATE_DL_STARTED;
    case ULAUNCH_NO_PIN: msgBoxFormat(MSGF_ERROR, IDS_27243, 0, path.c_str()); break;
    case ULAUNCH_NOT_VERIFIED: msgBoxFormat(MSGF_ERROR, IDS_27244, 0, path.c_str()); break;
    default: msgBoxFormat(MSGF_ERROR, IDS_27245, 0, path.c_str()); break;
    }
    return UPDATE_DL_STORED;
}

void updateReportFetch(const UpdateFetch& fetch, const char* path)
{
    const char* p = path ? path : "";
    // Each failure has its own message, with the path as its first value. UPF_OK shows nothing, so
    // a caller may pass a fetch that went well.
    switch (fetch.result) {
    case UPF_OK: break;
    case UPF_NO_HOST: msgBoxFormat(MSGF_ERROR, IDS_27231, 0, p); break;
    case UPF_NO_CONNECTION: msgBoxFormat(MSGF_ERROR, IDS_27230, 0, p); break;
    case UPF_STATUS:
        msgBoxFormat(MSGF_ERROR, IDS_27232, 0, p, static_cast<long>(fetch.status));
        break;
    case UPF_INCOMPLETE:
        // A negative announced size means that the length is not known; the message then names
        // only the bytes received.
        if (fetch.announced >= 0)
            msgBoxFormat(MSGF_ERROR, IDS_27233, 0, p, static_cast<long>(fetch.received),
                         static_cast<long>(fetch.announced));
        else
            msgBoxFormat(MSGF_ERROR, IDS_27234, 0, p, static_cast<long>(fetch.received));
        break;
    case UPF_TOO_LARGE: msgBoxFormat(MSGF_ERROR, IDS_27235, 0, p); break;
    default: msgBoxFormat(MSGF_ERROR, IDS_27236, 0, p); break;
    }
}
