// Outside readers of the files the list writers make: tidy for HTML pages,
// unrtf for RTF documents, qpdf and pdftotext for PDF files. The bytes are
// handed over in a host file, or the file is named; a tool that is not
// installed gives ran = false, and the test skips that check with a printed
// line that says why. The host's tools run from the native tree only: a
// Windows build (under Wine as well) skips the checks and says so.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

struct OutsideRun {
    bool ran = false;
    int status = -1;    // the tool's exit code
    std::string output; // its standard output and error
    std::string why;    // why it did not run
};

// Runs "<tool> <before> '<file>' <after>" on a host file.
inline OutsideRun outsideRunOnFile(const std::string& tool, const std::string& before,
                                   const std::string& file, const std::string& after = "")
{
    OutsideRun run;
#ifndef _WIN32
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) {
        run.why = tool + " is not installed (or not on PATH)";
        return run;
    }
    const std::string line = tool + " " + before + " '" + file + "' " + after + " 2>&1";
    if (FILE* p = popen(line.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            run.output.append(buffer, n);
        const int status = pclose(p);
        run.ran = true;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
#else
    (void)before;
    (void)file;
    (void)after;
    run.why = tool + " runs from the native tree only";
#endif
    return run;
}

// Runs "<tool> <args> <file>" on the bytes written into a host file with
// the suffix.
inline OutsideRun outsideCheck(const std::string& tool, const std::string& args,
                               const std::string& bytes, const std::string& suffix)
{
    OutsideRun run;
#ifndef _WIN32
    char name[] = "/tmp/tavena-outside-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        run.why = std::string("no host file for ") + tool;
        return run;
    }
    close(fd);
    const std::string path = std::string(name) + suffix;
    std::rename(name, path.c_str());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    run = outsideRunOnFile(tool, args, path);
    std::remove(path.c_str());
#else
    (void)args;
    (void)bytes;
    (void)suffix;
    run.why = tool + " runs from the native tree only";
#endif
    return run;
}

// Skips the current test with a line saying why the run did not happen.
#define SKIP_UNLESS_RAN(run)                                                                       \
    if (!(run).ran)                                                                                \
    GTEST_SKIP() << (run).why << ": outside check skipped"
