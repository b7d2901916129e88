// A serial line to the console simulator for the Wine tests: started with
// tests/tools/colo_line.sh (socat, a link behind Wine's COM port
// kColoTestPort, tests/tools/colosim.py) in a folder of its own under /tmp,
// stopped with the object. Wine starts the host's programs directly.
#pragma once

#include "tests/timing/colorado/colo_scenario.h"
#include "tests/timing/fake_sibling_win.h"
#include "tests/support/host_program_win.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the console simulator as a host process for as long as a ColoLine exists. The constructor
// checks for Wine and socat, writes the scenario, runs the start script and waits for a ready file
// in the folder. Host and test share only that folder: the scenario goes in, marker files and the
// received frames come out. Test usable() first; why() holds the reason when it is false.
constexpr int kColoTestPort = 41;

class ColoLine {
  public:
    explicit ColoLine(const std::string& scenario, const std::vector<std::string>& faults = {})
    {
        char prefix[MAX_PATH] = "";
        if (GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix) == 0) {
            why_ = "no WINEPREFIX: not under Wine";
            return;
        }
        if (GetFileAttributesA("Z:\\usr\\bin\\socat") == INVALID_FILE_ATTRIBUTES) {
            why_ = "socat is not installed";
            return;
        }
        // The process id and the counter keep folders apart: the first line of process 812 uses
        // /tmp/tavena-colo-812-1.
        static int s_count = 0;
        dir_ = "/tmp/tavena-colo-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++s_count);
        link_ = std::string(prefix) + "/dosdevices/com" + std::to_string(kColoTestPort);
        CreateDirectoryA(windows(dir_).c_str(), nullptr);
        // The temporary stream closes at the end of this statement, so the scenario is on disk
        // before the script starts.
        std::ofstream(windows(dir_ + "/scenario.json"), std::ios::binary) << scenario;
        std::string command = "/bin/sh " + std::string(TV_COLO_LINE) + " start " + dir_ + " " +
                              link_ + " " + TV_PYTHON + " " + TV_COLOSIM + " " + dir_ +
                              "/scenario.json";
        for (const std::string& f : faults)
            command += " --fault " + f;
        if (!run(command)) {
            why_ = "cannot start " + command;
            return;
        }
        const std::string ready = windows(dir_ + "/ready");
        if (!waitFor(
                [&ready] { return GetFileAttributesA(ready.c_str()) != INVALID_FILE_ATTRIBUTES; }))
            why_ = "the simulator did not start";
        else
            started_ = true;
    }
    ~ColoLine()
    {
        // An empty dir_ means a check failed before anything was created. A failed start still
        // gets the full cleanup.
        if (dir_.empty())
            return;
        // The marker is touched once the stop script has returned, whatever its result.
        run("/bin/sh -c \"/bin/sh " + std::string(TV_COLO_LINE) + " stop " + dir_ + " " + link_ +
            "; touch " + dir_ + "/stopped\"");
        const std::string stopped = windows(dir_ + "/stopped");
        // The folder must outlast the stop script; if the wait gives up, it is removed all the
        // same.
        waitFor(
            [&stopped] { return GetFileAttributesA(stopped.c_str()) != INVALID_FILE_ATTRIBUTES; });
        run("/bin/rm -rf " + dir_);
    }
    // A copy's destructor would stop the line and delete the folder under the other object.
    ColoLine(const ColoLine&) = delete;
    ColoLine& operator=(const ColoLine&) = delete;

    bool usable() const { return started_; }
    const std::string& why() const { return why_; }
    // The frames the simulator received, one line of hex bytes each.
    std::vector<std::string> received() const
    {
        // A missing file yields an empty list.
        std::ifstream in(windows(dir_ + "/received.txt"), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

  private:
    // Wine's Z: drive is the host's root: /tmp/a becomes Z:\tmp\a.
    static std::string windows(std::string unixPath)
    {
        for (char& c : unixPath)
            if (c == '/')
                c = '\\';
        return "Z:" + unixPath;
    }
    static bool run(const std::string& command) { return runHostProgram(command); }
    std::string dir_, link_, why_;
    bool started_ = false;
};
