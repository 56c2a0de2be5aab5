/*
 * Helpers with which the command-line tests run the map program and examine what it leaves behind.
 * A run goes either through a child process, whose output is captured in files of a scratch
 * folder, or through RunQuavelinMap in this process, with string streams in place of the files. A
 * child has to be waited for before its files are read, which is the order RunProgram keeps.
 * Failures to decode, start or wait are recorded as test failures and give back an empty picture
 * or -1.
 */
#include "clitestsupport.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "floatfaults.h"
#include "quavelinmap.h"

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the unique name over the six X's in place, so the pattern has to be a
    // writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "quavelin-cli-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error_code remove_all reports failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives the names in no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

RgbPicture ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    RgbPicture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.width = image.width;
    picture.height = image.height;
    // The size follows from the format set above: three bytes a pixel, so 10 by 4 pixels take 120
    // bytes.
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        picture = {};
    }
    return picture;
}

pid_t StartProgram(const std::vector<std::string>& args, const std::string& outPath,
                   const std::string& errPath, const std::function<void()>& inChild) {
    std::string program = QUAVELIN_MAP_PROGRAM;
    // execv takes pointers to writable characters. They point into these copies, which must not be
    // resized once argv is filled.
    std::vector<std::string> copies(args);
    std::vector<char*> argv{program.data()};
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr))
            _exit(127);
        if (inChild) inChild();
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and buffered output that the
        // child inherited from the test process.
        _exit(127);
    }
    if (child < 0) ADD_FAILURE() << "could not start " << program;
    return child;
}

int WaitForProgram(pid_t program) {
    int status = 0;
    if (program < 0 || waitpid(program, &status, 0) != program) {
        ADD_FAILURE() << "could not wait for the program";
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::function<void()>& inChild) {
    const ScratchFolder captures;
    const std::string outPath = captures.File("out"), errPath = captures.File("err");
    ProgramRun run;
    run.exitStatus = WaitForProgram(StartProgram(args, outPath, errPath, inChild));
    // Both files are read here because the folder goes when captures is destroyed on return.
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    return run;
}

Outcome RunMap(const std::vector<std::string>& args, const ProgressDisplay& display) {
    InitFloatingPointUnit();
    std::ostringstream out, err;
    const int status = RunQuavelinMap(args, out, err, display);
    return {status, out.str(), err.str()};
}

// Fontconfig, which cairo's text goes through, keeps a cache that it never frees: a system
// library's, not ours, so LeakSanitizer leaves it out (only sanitizer builds read this).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
