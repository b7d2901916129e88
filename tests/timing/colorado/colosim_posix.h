// The console simulator (tests/tools/colosim.py) on the far end of a
// pseudo-terminal, started and ended by a test (native tree), and the
// serial line over the near end: a POSIX file descriptor in raw mode.
#pragma once

#include "timing/colorado/serialline.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// A serial line over a file descriptor, which it owns. Port 3 exists.
class FdLine : public SerialLine {
  public:
    explicit FdLine(int fd) : fd_(fd) {}
    ~FdLine() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int PortExists(int n) override { return n == 3; }
    int Open(int n, int, int, char, int) override { return open_ = (n == 3 && fd_ >= 0); }
    void Close() override { open_ = false; }
    void ClearErrors() override {}
    void Purge() override
    {
        char scrap[256];
        while (wait(0) && ::read(fd_, scrap, sizeof scrap) > 0) {
        }
    }
    void SetDtr(int) override {}
    int DataWaiting() override { return open_ && wait(0) ? 1 : 0; }
    int Read(void* buffer, int size) override
    {
        if (!open_ || size < 2)
            return 0;
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(size));
        return n > 0 ? static_cast<int>(n) : 0;
    }
    int Write(const void* buffer, int count, int) override
    {
        const auto* b = static_cast<const char*>(buffer);
        while (open_ && count > 0) {
            const ssize_t n = ::write(fd_, b, static_cast<size_t>(count));
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return 0;
            if (n > 0)
                b += n, count -= static_cast<int>(n);
        }
        return open_ ? 1 : 0;
    }
    void Idle(int ms) override { (void)wait(ms); }
    int64_t Ticks() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

  private:
    bool wait(int ms)
    {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN) != 0;
    }
    int fd_;
    bool open_ = false;
};

// One simulator process on a fresh pseudo-terminal; killed with the object.
// takeLine hands the near end to a client (once).
class ColoSimulator {
  public:
    ColoSimulator(const std::string& scenarioPath, const std::string& logPath,
                  const std::vector<std::string>& faults = {})
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        const std::string slave = ::ptsname(master_);
        termios raw{};
        ::tcgetattr(master_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master_, TCSANOW, &raw);
        // The simulator sets its end raw too; until then the pseudo-terminal
        // must not echo what the client writes.
        const int slaveFd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
        if (slaveFd >= 0) {
            ::tcgetattr(slaveFd, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(slaveFd, TCSANOW, &raw);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        int out[2];
        if (::pipe(out) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        std::vector<std::string> args = {TV_PYTHON,    TV_COLOSIM,   "--line", slave,
                                         "--scenario", scenarioPath, "--log",  logPath};
        for (const std::string& f : faults) {
            args.push_back("--fault");
            args.push_back(f);
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, master_);
        if (::posix_spawn(&pid_, TV_PYTHON, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // Ready once it says so (it has opened its end of the line).
        std::string said;
        char c;
        while (said.find("ready\n") == std::string::npos && ::read(out[0], &c, 1) == 1)
            said += c;
        ::close(out[0]);
        if (slaveFd >= 0)
            ::close(slaveFd);
        EXPECT_NE(said.find("ready"), std::string::npos) << "the simulator did not start";
    }
    ~ColoSimulator()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }
    ColoSimulator(const ColoSimulator&) = delete;
    ColoSimulator& operator=(const ColoSimulator&) = delete;

    SerialLine* takeLine()
    {
        const int fd = master_;
        master_ = -1;
        return new FdLine(fd);
    }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
};
