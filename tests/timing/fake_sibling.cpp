// A stand-in for the sibling timing programs in the Wine tests: a dialog
// window titled as Horvex or Quillon that answers the registered message
// "horvextavena" and, as the real programs do, writes the requested heat
// into the heat files and the starts file of its work folder.
//
//   fake_sibling.exe horvex|quillon <work folder> answer|hang
//   fake_sibling.exe timelst|timemdb <work folder> <event>,<heat>
//
// Every request is logged as "<code> <lParam>" in requests.txt of the work
// folder. "hang" never answers (the window procedure sleeps), which is how a
// hung timing program looks to its caller. Heat answers: event E, heat H,
// four lanes; lane j swims 60.00 s + j s + H hundredths, touches at half
// the time and at the finish, backup 0.02 s later, reaction 0.6j s.
//
// "timelst" and "timemdb" stand in for the converter programs beside the
// heat-file system: windows titled "TimeLst2Horvex" or "TimeMdb2Horvex"
// that, asked with their registered message, write the heat given on the
// command line and then log "convert" in requests.txt.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string g_folder;
bool g_hang = false;
UINT g_request = 0;
UINT g_convert = 0;
int g_convertEvent = 0, g_convertHeat = 0;

void put(const std::string& file, const char* section, const char* key, int value)
{
    WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), file.c_str());
}

void appendStart(int event, int heat, int race)
{
    char line[64];
    std::snprintf(line, sizeof line, "%4d\t%3d\t%4d\t%3d\t%-16s\t   -\t   -\r\n", event, heat, race,
                  4, "10:00:00,00");
    if (FILE* f = std::fopen((g_folder + "\\starts.ome").c_str(), "ab")) {
        std::fputs(line, f);
        std::fclose(f);
    }
}

void writeHeat(int event, int heat, int race)
{
    char name[32], section[32];
    if (race > 0) {
        std::snprintf(name, sizeof name, "r%04d.ini", race);
        std::snprintf(section, sizeof section, "HEAT%03d%03d", 0, race);
    } else {
        std::snprintf(name, sizeof name, "w%03d.ini", event);
        std::snprintf(section, sizeof section, "HEAT%03d%03d", heat, 0);
    }
    const std::string file = g_folder + "\\" + name;
    put(file, "EVENT", "Number", event);
    put(file, section, "MaxLanes", 4);
    for (int lane = 1; lane <= 4; ++lane) {
        const std::string l = "L" + std::to_string(lane);
        const int result = 6000 + 100 * lane + heat;
        put(file, section, l.c_str(), lane);
        put(file, section, (l + "_Result").c_str(), result);
        const std::string touches = std::to_string(result / 2) + "," + std::to_string(result);
        WritePrivateProfileStringA(section, (l + "_TimesI").c_str(), touches.c_str(), file.c_str());
        put(file, section, (l + "_Backup").c_str(), result + 2);
        put(file, section, (l + "_Reaction").c_str(), 60 * lane);
    }
    appendStart(event, heat, race);
}

int answer(int code, LPARAM param)
{
    if (FILE* f = std::fopen((g_folder + "\\requests.txt").c_str(), "ab")) {
        std::fprintf(f, "%d %ld\n", code, static_cast<long>(param));
        std::fclose(f);
    }
    if (g_hang)
        for (;;)
            Sleep(1000);
    const int low = LOWORD(param), high = HIWORD(param);
    switch (code) {
    case 200: return 4711;
    case 201:
    case 203: writeHeat(0, 1, low); return 1;
    case 202:
    case 204: writeHeat(high, low, 0); return 1;
    default: return 0;
    }
}

INT_PTR CALLBACK siblingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_request && g_request != 0) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, answer(static_cast<int>(wParam), lParam));
        return TRUE;
    }
    if (message == g_convert && g_convert != 0) {
        writeHeat(g_convertEvent, g_convertHeat, 0);
        if (FILE* f = std::fopen((g_folder + "\\requests.txt").c_str(), "ab")) {
            std::fputs("convert\n", f);
            std::fclose(f);
        }
        return TRUE;
    }
    if (message == WM_CLOSE) {
        DestroyWindow(dialog);
        return TRUE;
    }
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return message == WM_INITDIALOG;
}

// An empty dialog template with a caption.
std::wstring dialogTemplate(const char* caption)
{
    std::wstring t;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    t.push_back(static_cast<wchar_t>(style & 0xFFFF));
    t.push_back(static_cast<wchar_t>(style >> 16));
    t += std::wstring(2, 0);          // extended style
    t.push_back(0);                   // no controls
    t += std::wstring{0, 0, 200, 40}; // x, y, cx, cy
    t += std::wstring{0, 0};          // no menu, the default class
    for (const char* c = caption; *c != 0; ++c)
        t.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    t.push_back(0);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string kind = argv[1];
    g_folder = argv[2];
    const char* title = "Horvex - Online-Zeiterfassung";
    if (kind == "timelst" || kind == "timemdb") {
        title = kind == "timelst" ? "TimeLst2Horvex" : "TimeMdb2Horvex";
        g_convert = RegisterWindowMessageA(kind == "timelst" ? "TavenaTimeConverterGET"
                                                             : "TimeMdb2HorvexGET");
        if (std::sscanf(argv[3], "%d,%d", &g_convertEvent, &g_convertHeat) != 2)
            return 2;
    } else {
        if (kind == "quillon")
            title = "Quillon - Steuerung";
        g_hang = std::string(argv[3]) == "hang";
        g_request = RegisterWindowMessageA("horvextavena");
    }
    const std::wstring tpl = dialogTemplate(title);
    HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEA>(tpl.data()), nullptr,
                                             siblingProc, 0);
    if (window == nullptr)
        return 3;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
