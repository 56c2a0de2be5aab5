#pragma once

// Independent statements of the input and output syntax, for the fuzzers to hold the
// code under test against: a hand-written scanner for what is accepted, the C library
// for the values. Built without the fuzzer's coverage instrumentation, so that the
// oracles neither slow the search nor steer it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace oracle {

struct Rejected {};
struct Overflow {};

// The integer a field text stands for, or nothing when it is no integer.
std::optional<std::int32_t> Integer(std::string_view text);

// The double a field text stands for, Rejected, or Overflow when the value fits the
// extended type but not a double.
std::variant<double, Rejected, Overflow> Decimal(std::string_view text, char separator);

// The two shapes of the general number format: "-12.5" and "-1.25E-7".
enum class GeneralShape { Fixed, Scientific, Neither };
GeneralShape ShapeOf(std::string_view text, char separator);

// A file of measured points as spreadsheets export it: rows of x, y and measured volts,
// comma-separated with "." decimals, semicolon-separated with "," decimals, or
// tab-separated with either, number by number.
struct MeasuredPoint {
    int line = 0;
    std::string x, y, measured;  // the fields' texts, without quotes or outer blanks
    long double xValue = 0, yValue = 0;
    double measuredValue = 0;
};

enum class MeasurementFault {
    None,
    Quote,       // an unclosed quote, text after a closing one, or a quote inside a field
    FieldCount,  // a row of other than three fields
    NotANumber,  // a field of a row after the first
    OutOfRange,  // a number its type cannot hold
    NoPoint,     // the file as a whole: no row of numbers
};

struct MeasurementFile {
    char separator = ',';  // ',', ';' or '\t'
    char decimal = '.';    // the table's: for tabs, the first written in a row of numbers
    std::vector<MeasuredPoint> points;
    MeasurementFault fault = MeasurementFault::None;
    int faultLine = 0;        // from 1; 0 for the file as a whole
    std::size_t fields = 0;   // FieldCount: how many the row has
    std::string faultField;   // NotANumber, OutOfRange: the field's text
    bool headerOnly = false;  // NoPoint: the one row was a header
};

MeasurementFile ReadMeasurementFile(std::string_view text);

}  // namespace oracle
