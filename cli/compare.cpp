#include "compare.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

std::runtime_error ReadError(const std::string& path, int error) {
    return std::runtime_error("cannot read '" + path + "': " + std::strerror(error));
}

std::string ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ReadError(path, errno);
    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            throw ReadError(path, error);
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

}  // namespace

Comparison CompareMeasurementFile(const MapOptions& options) {
    const std::string text = ReadWholeFile(options.comparePath);
    const MeasurementReading reading = ReadMeasurements(text, options.comparePath);
    if (const auto* error = std::get_if<MeasurementError>(&reading))
        throw std::runtime_error(error->Message());
    return CompareMeasurements(std::get<MeasurementTable>(reading), options.comparePath,
                               options.input, options.terms, options.scale);
}

void PrintComparisonTable(const Comparison& comparison, std::ostream& out) {
    out << ComparisonTable(comparison);
}

void PrintComparisonSummary(const Comparison& comparison, std::ostream& err) {
    err << ComparisonSummary(comparison) << '\n';
}
