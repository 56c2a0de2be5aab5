#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The ways spreadsheets write a table of numbers as text.
enum class MeasurementDialect {
    Comma,      // fields separated by ",", decimals written with "."
    Semicolon,  // fields separated by ";", decimals written with ","
    Tab,        // fields separated by tabs, as cells are copied; decimals with "." or ","
};

char FieldSeparator(MeasurementDialect dialect);

// How a table writes its numbers: its dialect, and the decimal separator it uses.
struct MeasurementNotation {
    MeasurementDialect dialect = MeasurementDialect::Comma;
    char decimal = '.';
};

inline constexpr MeasurementNotation kCommaNotation{MeasurementDialect::Comma, '.'};
inline constexpr MeasurementNotation kSemicolonNotation{MeasurementDialect::Semicolon, ','};

// A number's text, as the reader takes it, with its decimal separator (if any) written as
// `decimal`: "0,4" with "." is "0.4".
std::string WithDecimal(std::string text, char decimal);

// One measured point: the fields as the file wrote them (without blanks or quotes) and
// their values, x and y in the file's unit, measured in volts.
struct MeasurementRow {
    int line = 0;  // from 1
    std::string x, y, measured;
    long double xValue = 0, yValue = 0;
    double measuredValue = 0;
};

struct MeasurementTable {
    MeasurementNotation notation;
    std::vector<MeasurementRow> rows;  // at least one
};

// Why a line or a file gives no measured point, for every face to word.
enum class MeasurementProblem {
    UnclosedQuote,   // a quoted field is not closed
    TextAfterQuote,  // text follows a closing quote
    QuoteInField,    // a quote inside a field that does not start with one
    FieldCount,      // `count` fields where a row takes 3
    NotANumber,      // `field`; `separator` and `decimal` set when the other decimal reads it
    OutOfRange,      // `field`
    NoPoint,         // the file holds no row of numbers
    HeaderOnly,      // the file holds a header and no row of numbers
    TooLarge,        // the file is larger than kMeasurementFileLimit
};

struct MeasurementError {
    std::string fileName;
    int line = 0;        // 0: the file as a whole
    std::string reason;  // in English, as the command line and Python word it
    MeasurementProblem problem = MeasurementProblem::NoPoint;
    std::string field;
    std::size_t count = 0;
    char separator = 0;
    char decimal = 0;
    // The refused line's cells as written, for a table to keep what was typed: the line cut
    // at its first two field separators, quotes and blanks kept, the last cell holding the
    // rest. Empty for the file as a whole.
    std::array<std::string, 3> cells;

    // "name:line: reason", or "name: reason" for the file as a whole.
    std::string Message() const;
};

// The most a measurements file may hold. A lab's table is a few hundred rows; the bound
// keeps a wrong file (a device, a disk image) from being read without end or held whole.
inline constexpr std::size_t kMeasurementFileLimitMiB = 64;
inline constexpr std::size_t kMeasurementFileLimit = kMeasurementFileLimitMiB << 20;

// "64 MiB"
std::string MeasurementFileLimitText();

// The error of a file that holds more than kMeasurementFileLimit bytes.
MeasurementError OversizedMeasurementsError(std::string fileName);

using MeasurementReading = std::variant<MeasurementTable, MeasurementError>;
using MeasurementRowReading = std::variant<MeasurementRow, MeasurementError>;

// Reads the rows of a file one by one, each row of numbers or the error of a bad line, so
// that a caller may go on past a bad line; ReadMeasurements stops at the first. The
// first line other than a skipped one decides the dialect, and the first line of three
// fields is the header when any of them is not a number, whatever lines failed before.
class MeasurementReader {
public:
    MeasurementReader(std::string_view text, std::string fileName);

    // The next row or error in the file's order; nothing once the text is used up.
    std::optional<MeasurementRowReading> Next();

    // The notation of the rows read so far: in the tab dialect, "." until a row of numbers
    // writes a decimal separator.
    MeasurementNotation Notation() const { return notation_; }
    // The error of a file that turned out to hold no row of numbers.
    MeasurementError NoPointError() const;

private:
    std::string_view text_;
    std::string fileName_;
    int lineNumber_ = 0;
    MeasurementNotation notation_;
    bool dialectKnown_ = false;
    bool decimalKnown_ = false;
    bool firstRowRead_ = false;
    bool header_ = false;
};

// MeasurementReading ReadMeasurements(std::string_view text, const std::string& fileName)
//
// Reads a file of measured points, x, y and measured volts per row, from its whole text;
// the name only goes into the error. Pure: no I/O, no state.
//
// Syntax:
// - A UTF-8 byte-order mark at the very start is skipped.
// - Lines end at "\n", "\r\n" or a lone "\r", and are numbered from 1.
// - A line of spaces and tabs only, or whose first character other than those is "#",
//   is skipped.
// - The first other line decides the dialect: semicolon when it holds a ";"; else tab
//   when, outside double quotes, it holds a tab whose nearest characters other than
//   spaces and tabs, on either side, are neither "," nor the line's end (a tab beside a
//   separator or at an end is a blank, as in the files of the other two); comma
//   otherwise.
// - Blanks are spaces and tabs, and in the tab dialect spaces only.
// - Every other line splits at the dialect's field separator into exactly three fields.
//   A field is blanks, then either a text in double quotes (where "" stands for one
//   quote, and separators are part of the text) or a text without any quote, then
//   blanks. The field's text is what lies inside, without the quotes and without blanks
//   at either end.
// - A number is [+|-] digits [D digits] [(e|E) [+|-] digits], with digits on at least
//   one side of D, the dialect's decimal separator, and nothing else. In the tab dialect
//   D is "." or ",", field by field, as a spreadsheet copies in either language: "1,5"
//   and "1.5" are both 1.5 (no number has a thousands separator). The table's decimal
//   separator is then that of the first number of a row of numbers that writes one, "."
//   when none does.
// - The first row is a header, and skipped, when any of its fields is not a number. On
//   every later row each field must be a number.
// - x and y are read in extended precision, measured as a double, each correctly
//   rounded; one out of range for its type (too large, or too small to hold its
//   precision: DecimalValue says which) is an error.
//
// Errors, each naming the first line that has one: a quoted field not closed on its
// line, text between a closing quote and the separator, a quote inside a field that
// does not start with one, a row of other than three fields, a field that is not a
// number, a number out of range; and, for the file as a whole (line 0), no row of
// numbers at all.
MeasurementReading ReadMeasurements(std::string_view text, const std::string& fileName);
