#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "progressline.h"

// A fresh empty folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // The names of everything in the folder, hidden files included, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

std::string ReadWholeFile(const std::string& path);

struct RgbPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;  // row by row

    std::array<int, 3> At(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* pixel = &rgb[(std::size_t{y} * width + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }
};

// Decodes a PNG with libpng, as 8-bit RGB; fails the test when it is no PNG.
RgbPicture ReadPng(const std::string& path);

struct ProgramRun {
    int exitStatus = -1;  // or the signal number, negated
    std::string out;
    std::string err;
};

// Starts the built quavelin-map with these arguments, stdout and stderr going to the
// two files; `inChild` runs in the child just before the program starts (limits,
// signals). WaitForProgram gives the exit status, or the signal number negated.
pid_t StartProgram(const std::vector<std::string>& args, const std::string& outPath,
                   const std::string& errPath, const std::function<void()>& inChild = {});
int WaitForProgram(pid_t program);

// Runs the program to its end and captures what it printed.
ProgramRun RunProgram(const std::vector<std::string>& args,
                      const std::function<void()>& inChild = {});

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs quavelin-map in this process, through RunQuavelinMap, on the floating-point unit
// set as the program sets it, and captures what it printed.
Outcome RunMap(const std::vector<std::string>& args, const ProgressDisplay& display = {});
