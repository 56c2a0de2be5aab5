/*
 * Writes an output by one of three routes that the constructor picks: an anonymous file for the
 * standard stream, direct writing for a device or pipe, or a temporary file beside the target.
 * Write fills it, Close brings late errors to light, and Commit copies or renames; without Commit
 * the destructor discards the temporary file. A table of temporary paths, shared by all OutputFile
 * objects, lets a signal handler remove them too, so a slot is released only once its path is gone
 * or renamed.
 */
#include "outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "outputerror.h"
#include "standardstream.h"

namespace {

// The temporary files to remove should a signal end the program before they are
// committed. Only async-signal-safe work happens in the handler.
constexpr int kCleanupSlots = 4;
constexpr std::size_t kCleanupPathSize = 4096;
char cleanupPaths[kCleanupSlots][kCleanupPathSize];
volatile std::sig_atomic_t cleanupUsed[kCleanupSlots];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RemoveTemporaryFiles(int signal) {
    for (int slot = 0; slot < kCleanupSlots; ++slot)
        if (cleanupUsed[slot]) unlink(cleanupPaths[slot]);
    // The default action is restored and the signal raised again, so that the process still dies
    // of it and its parent can tell.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallCleanupHandlers() {
    static const bool installed = [] {
        for (const int signal : kCleanupSignals) {
            struct sigaction current {};
            sigaction(signal, nullptr, &current);
            // A signal the caller chose to ignore (nohup) stays ignored.
            if (current.sa_handler != SIG_IGN) std::signal(signal, RemoveTemporaryFiles);
        }
        return true;
    }();
    (void)installed;
}

int RegisterForCleanup(const std::string& path) {
    // A path that does not fit, or one more file than there are slots, gets -1: the destructor
    // still removes it, the handler does not.
    if (path.size() >= kCleanupPathSize) return -1;
    for (int slot = 0; slot < kCleanupSlots; ++slot) {
        if (!cleanupUsed[slot]) {
            std::memcpy(cleanupPaths[slot], path.c_str(), path.size() + 1);
            // Set last: the handler unlinks the path of any slot in use, which must be complete by
            // then.
            cleanupUsed[slot] = 1;
            return slot;
        }
    }
    return -1;
}

void ReleaseCleanup(int slot) {
    if (slot >= 0) cleanupUsed[slot] = 0;
}

// mkstemp on the template, with the file registered for cleanup before any of the
// signals can arrive.
int CreateTemporaryFile(std::string& pathTemplate, int& cleanupSlot) {
    InstallCleanupHandlers();
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int signal : kCleanupSignals) sigaddset(&blocked, signal);
    // A signal arriving between mkstemp and the registration would leave a file that the handler
    // does not know; it waits until the mask is restored.
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    const int fd = mkstemp(pathTemplate.data());
    const int error = errno;
    if (fd >= 0) cleanupSlot = RegisterForCleanup(pathTemplate);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return fd;
}

// The mode a newly created file gets from the umask, where mkstemp would give 0600.
mode_t NewFileMode() {
    // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::ostream& standardOutput) : path_(std::move(path)) {
    if (path_ == kStandardStream) {
        // Held until the run has succeeded, off the heap: a map's CSV can run to gigabytes.
        standardOutput_ = &standardOutput;
        stream_ = std::tmpfile();
        if (!stream_) Fail(errno);
        return;
    }
    // stat follows links, so a link to a device counts as the device.
    struct stat existing {};
    if (stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
        !S_ISDIR(existing.st_mode)) {
        stream_ = std::fopen(path_.c_str(), "wb");
        if (!stream_) Fail(errno);
        return;
    }
    std::filesystem::path target(path_);
    std::error_code unresolved;
    if (std::filesystem::is_symlink(target, unresolved)) {
        const std::filesystem::path linked = std::filesystem::canonical(target, unresolved);
        if (!unresolved) target = linked;
    }
    // "out/map.csv" gives "out/.map.csv.XXXXXX", whose X's mkstemp fills in. The same folder keeps
    // the rename within one file system.
    tempPath_ = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    targetPath_ = target.string();
    const int fd = CreateTemporaryFile(tempPath_, cleanupSlot_);
    if (fd < 0) Fail(errno);
    // A replaced file keeps its permissions; a new one gets what the umask allows.
    struct stat replaced {};
    const mode_t mode = stat(targetPath_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)
                            ? replaced.st_mode & 0777
                            : NewFileMode();
    // The destructor does not run when a constructor throws, so the descriptor, file and slot are
    // given back here; errno is saved first because these calls may change it.
    if (fchmod(fd, mode) != 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
        const int error = errno;
        close(fd);
        unlink(tempPath_.c_str());
        ReleaseCleanup(cleanupSlot_);
        Fail(error);
    }
}

OutputFile::~OutputFile() {
    if (committed_) return;
    if (stream_) std::fclose(stream_);
    if (!tempPath_.empty()) unlink(tempPath_.c_str());
    ReleaseCleanup(cleanupSlot_);
}

void OutputFile::Write(const char* data, std::size_t size) {
    if (std::fwrite(data, 1, size, stream_) != size) Fail(errno);
}

void OutputFile::Close() {
    if (!stream_) return;
    if (standardOutput_) {
        // The anonymous file vanishes once closed: Commit copies it first.
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) Fail(errno);
        return;
    }
    const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const int flushError = errno;
    // Only a temporary file is synced: a pipe cannot take fsync.
    const bool synced = flushed && (tempPath_.empty() || fsync(fileno(stream_)) == 0);
    const int syncError = errno;
    const bool closed = std::fclose(stream_) == 0;
    // Cleared before any failure is raised, so that the destructor does not close the stream
    // twice. The first step that failed gives the reason.
    stream_ = nullptr;
    if (!flushed) Fail(flushError);
    if (!synced) Fail(syncError);
    if (!closed) Fail(errno);
}

void OutputFile::Commit() {
    Close();
    if (standardOutput_ && stream_) {
        CopyToStandardOutput();
        std::fclose(stream_);
        stream_ = nullptr;
    }
    // When the rename fails, committed_ stays false and the destructor removes the temporary file.
    if (!tempPath_.empty() && std::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) Fail(errno);
    committed_ = true;
    ReleaseCleanup(cleanupSlot_);
}

void OutputFile::CopyToStandardOutput() {
    std::rewind(stream_);
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream_)) > 0)
        standardOutput_->write(buffer, static_cast<std::streamsize>(got));
    if (std::ferror(stream_)) Fail(errno);
}

// A short write can leave errno at 0, which has no useful text.
void OutputFile::Fail(int error) const { Fail(error ? std::strerror(error) : "write error"); }

void OutputFile::Fail(const std::string& reason) const {
    if (standardOutput_) throw OutputError("cannot write the standard output: " + reason);
    throw OutputError("cannot write '" + path_ + "': " + reason);
}
