#include "compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "seriesfield.h"

namespace {

std::runtime_error ReadError(const std::string& path, int error) {
    return std::runtime_error("cannot read '" + path + "': " + std::strerror(error));
}

// Reads to the end, or fails once the text grows past the limit without reading on, so
// that /dev/zero or an endless pipe ends the run at once. The text is read into room made
// at the start, so that it is not copied as it grows: the file's size, or the limit for a
// pipe or a device, whose pages cost nothing until they are filled.
std::string ReadBounded(int fd, const std::string& name) {
    struct stat file {};
    const bool regular = fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
    std::string text;
    text.reserve(regular ? std::min<std::size_t>(static_cast<std::size_t>(file.st_size),
                                                 kMeasurementFileLimit + 1)
                         : kMeasurementFileLimit + 1);
    char buffer[65536];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return text;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ReadError(name, errno);
        }
        if (text.size() + static_cast<std::size_t>(got) > kMeasurementFileLimit)
            throw std::runtime_error(OversizedMeasurementsError(name).Message());
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string ReadMeasurementText(const std::string& path, const std::string& name) {
    if (path == kStandardStream) return ReadBounded(STDIN_FILENO, name);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ReadError(path, errno);
    try {
        std::string text = ReadBounded(fd, name);
        close(fd);
        return text;
    } catch (...) {
        close(fd);
        throw;
    }
}

}  // namespace

Comparison CompareMeasurementFile(const MapOptions& options) {
    const std::string name =
        options.comparePath == kStandardStream ? kStandardInputName : options.comparePath;
    const std::string text = ReadMeasurementText(options.comparePath, name);
    return CompareMeasurements(text, name, SeriesField(options.input, options.terms),
                               options.scale);
}

void PrintComparisonTable(const Comparison& comparison, std::ostream& out) {
    out << ComparisonTable(comparison);
}

void PrintComparisonSummary(const Comparison& comparison, std::ostream& err) {
    err << ComparisonSummary(comparison) << '\n';
}
