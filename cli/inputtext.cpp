#include "inputtext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "standardstream.h"

namespace {

std::runtime_error ReadError(const std::string& path, int error) {
    return std::runtime_error("cannot read '" + path + "': " + std::strerror(error));
}

// The text is read into room made at the start, so that it is not copied as it grows: the
// file's size, or the limit for a pipe or a device, whose pages cost nothing until they are
// filled.
std::string ReadBounded(int fd, const std::string& name, std::size_t limit) {
    struct stat file {};
    const bool regular = fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
    std::string text;
    text.reserve(regular ? std::min<std::size_t>(static_cast<std::size_t>(file.st_size), limit + 1)
                         : limit + 1);
    char buffer[65536];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return text;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ReadError(name, errno);
        }
        if (text.size() + static_cast<std::size_t>(got) > limit) throw InputTooLarge();
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::string ReadInputText(const std::string& path, const std::string& name, std::size_t limit) {
    if (path == kStandardStream) return ReadBounded(STDIN_FILENO, name, limit);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ReadError(path, errno);
    try {
        std::string text = ReadBounded(fd, name, limit);
        close(fd);
        return text;
    } catch (...) {
        close(fd);
        throw;
    }
}
