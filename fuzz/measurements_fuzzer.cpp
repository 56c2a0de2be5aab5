// The reader of measured points on arbitrary file texts, in all three dialects: the same
// dialect and decimal separator, rows, texts and value bits as the syntax gives, or an error of the
// same kind naming the same line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "measurements.h"
#include "oracles.h"

namespace {

const std::string kFileName = "medidas.csv";

template <typename T>
bool SameBits(const T& a, const T& b) {
    // Extended values: the 10 bytes that hold the number, not the padding.
    constexpr std::size_t bytes = sizeof(T) == sizeof(long double) ? 10 : sizeof(T);
    return std::memcmp(&a, &b, bytes) == 0;
}

bool SamePoints(const MeasurementTable& table, const oracle::MeasurementFile& expected) {
    if (table.rows.size() != expected.points.size()) return false;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const MeasurementRow& row = table.rows[i];
        const oracle::MeasuredPoint& point = expected.points[i];
        if (row.line != point.line || row.x != point.x || row.y != point.y ||
            row.measured != point.measured || !SameBits(row.xValue, point.xValue) ||
            !SameBits(row.yValue, point.yValue) ||
            !SameBits(row.measuredValue, point.measuredValue)) {
            return false;
        }
    }
    return true;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The reason names the fault's kind, and the field where there is one.
bool SameFault(const MeasurementError& error, const oracle::MeasurementFile& expected) {
    const std::string& reason = error.reason;
    switch (expected.fault) {
        case oracle::MeasurementFault::None:
            return false;
        case oracle::MeasurementFault::Quote:
            return reason.find("quote") != std::string::npos;
        case oracle::MeasurementFault::FieldCount:
            return StartsWith(reason, std::to_string(expected.fields) + " field");
        case oracle::MeasurementFault::NotANumber:
            return StartsWith(reason, "'" + expected.faultField + "' is not a number");
        case oracle::MeasurementFault::OutOfRange:
            return reason == "'" + expected.faultField + "' is out of range";
        case oracle::MeasurementFault::NoPoint:
            return reason == (expected.headerOnly ? "holds a header but no measured point"
                                                  : "holds no measured point");
    }
    return false;
}

}  // namespace

// A kilobyte holds dozens of rows, all that the syntax has; longer files only cost time.
// The limit goes ahead of the command line's own flags, so that they may override it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char maxLength[] = "-max_len=1024";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, maxLength);
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const oracle::MeasurementFile expected = oracle::ReadMeasurementFile(text);
    const MeasurementReading reading = ReadMeasurements(text, kFileName);

    if (const auto* table = std::get_if<MeasurementTable>(&reading)) {
        if (expected.fault != oracle::MeasurementFault::None) std::abort();
        if (FieldSeparator(table->notation.dialect) != expected.separator ||
            table->notation.decimal != expected.decimal || !SamePoints(*table, expected)) {
            std::abort();
        }
        return 0;
    }
    const auto& error = std::get<MeasurementError>(reading);
    if (error.fileName != kFileName || error.line != expected.faultLine) std::abort();
    if (!SameFault(error, expected)) std::abort();
    const std::string where =
        kFileName + (error.line > 0 ? ":" + std::to_string(error.line) : std::string());
    if (error.Message() != where + ": " + error.reason) std::abort();
    return 0;
}
