#include "measurements.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "decimaltext.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kFieldsPerRow = 3;

constexpr std::string_view kSpacesAndTabs = " \t";

// A blank beside the fields that `separator` splits: in the tab dialect, spaces only.
bool IsBlank(char c, char separator) { return c == ' ' || (c == '\t' && separator != '\t'); }

std::string_view TrimBlanks(std::string_view text, char separator) {
    while (!text.empty() && IsBlank(text.front(), separator)) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back(), separator)) text.remove_suffix(1);
    return text;
}

// Cuts the next line, with its end, off the front of `text`.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
        text = {};
    } else {
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return line;
}

bool IsSkipped(std::string_view line) {
    const std::size_t first = line.find_first_not_of(kSpacesAndTabs);
    return first == std::string_view::npos || line[first] == '#';
}

// Whether a tab stands between two texts, outside quotes. A tab beside a "," or at the
// line's ends is a blank, as the other dialects' files may hold it.
bool SeparatesWithTabs(std::string_view line) {
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '"') quoted = !quoted;
        if (quoted || line[at] != '\t') continue;
        const std::size_t before = line.find_last_not_of(kSpacesAndTabs, at);
        const std::size_t after = line.find_first_not_of(kSpacesAndTabs, at);
        if (before != std::string_view::npos && after != std::string_view::npos &&
            line[before] != ',' && line[after] != ',')
            return true;
    }
    return false;
}

MeasurementDialect DialectOf(std::string_view firstLine) {
    if (firstLine.find(';') != std::string_view::npos) return MeasurementDialect::Semicolon;
    if (SeparatesWithTabs(firstLine)) return MeasurementDialect::Tab;
    return MeasurementDialect::Comma;
}

// A row's first three fields' texts, and how many fields it has in all.
struct RowFields {
    std::array<std::string, kFieldsPerRow> texts;
    std::size_t count = 0;
};

// Splits a row into its fields, or says why it cannot. Only the first three fields are
// kept: a row with more is an error that needs only their count.
std::variant<RowFields, MeasurementProblem> SplitRow(std::string_view line, char separator) {
    RowFields fields;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at], separator)) ++at;
        std::string field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            while (true) {
                const std::size_t quote = line.find('"', at);
                if (quote == std::string_view::npos) return MeasurementProblem::UnclosedQuote;
                field.append(line.substr(at, quote - at));
                at = quote + 1;
                if (at < line.size() && line[at] == '"') {  // "" stands for one quote
                    field += '"';
                    ++at;
                    continue;
                }
                break;
            }
            while (at < line.size() && IsBlank(line[at], separator)) ++at;
            if (at < line.size() && line[at] != separator)
                return MeasurementProblem::TextAfterQuote;
            field = std::string(TrimBlanks(field, separator));
        } else {
            const std::size_t end = std::min(line.find(separator, at), line.size());
            const std::string_view text = line.substr(at, end - at);
            if (text.find('"') != std::string_view::npos) return MeasurementProblem::QuoteInField;
            field = std::string(TrimBlanks(text, separator));
            at = end;
        }
        if (fields.count < kFieldsPerRow) fields.texts[fields.count] = std::move(field);
        ++fields.count;
        if (at == line.size()) return fields;
        ++at;  // the separator
    }
}

// A line's cells as a person wrote them, whatever is wrong with them.
std::array<std::string, kFieldsPerRow> WrittenCells(std::string_view line, char separator) {
    std::array<std::string, kFieldsPerRow> cells;
    for (std::size_t cell = 0; cell + 1 < kFieldsPerRow; ++cell) {
        const std::size_t end = line.find(separator);
        cells[cell] = line.substr(0, end);
        if (end == std::string_view::npos) return cells;
        line.remove_prefix(end + 1);
    }
    cells.back() = line;
    return cells;
}

std::string QuoteReason(MeasurementProblem problem) {
    switch (problem) {
        case MeasurementProblem::UnclosedQuote:
            return "a quoted field is not closed";
        case MeasurementProblem::TextAfterQuote:
            return "text follows a closing quote";
        default:
            break;
    }
    return "a quote inside a field that does not start with one";
}

MeasurementError ProblemError(std::string fileName, int line, MeasurementProblem problem,
                              std::string reason) {
    MeasurementError error;
    error.fileName = std::move(fileName);
    error.line = line;
    error.problem = problem;
    error.reason = std::move(reason);
    return error;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The decimal separator that a number's text writes, if any.
std::optional<char> DecimalIn(std::string_view number) {
    const std::size_t at = number.find_first_of(".,");
    if (at == std::string_view::npos) return std::nullopt;
    return number[at];
}

bool IsNumber(std::string_view field, MeasurementNotation notation) {
    if (notation.dialect == MeasurementDialect::Tab)
        return IsDecimalNumber(field, '.') || IsDecimalNumber(field, ',');
    return IsDecimalNumber(field, notation.decimal);
}

template <typename Value>
std::optional<Value> NumberValue(std::string_view number) {
    return DecimalValue<Value>(number, DecimalIn(number).value_or('.'));
}

MeasurementError NotANumber(MeasurementError error, const std::string& field,
                            MeasurementNotation notation) {
    error.problem = MeasurementProblem::NotANumber;
    error.field = field;
    error.reason = Quoted(field) + " is not a number";
    if (notation.dialect == MeasurementDialect::Tab) return error;
    const char other = notation.decimal == '.' ? ',' : '.';
    if (IsDecimalNumber(field, other)) {
        error.separator = FieldSeparator(notation.dialect);
        error.decimal = notation.decimal;
        error.reason += std::string(" (this file separates its fields with \"") + error.separator +
                        "\", so its decimals take \"" + error.decimal + "\")";
    }
    return error;
}

MeasurementError OutOfRange(MeasurementError error, const std::string& field) {
    error.problem = MeasurementProblem::OutOfRange;
    error.field = field;
    error.reason = Quoted(field) + " is out of range";
    return error;
}

}  // namespace

char FieldSeparator(MeasurementDialect dialect) {
    switch (dialect) {
        case MeasurementDialect::Semicolon:
            return ';';
        case MeasurementDialect::Tab:
            return '\t';
        case MeasurementDialect::Comma:
            break;
    }
    return ',';
}

std::string WithDecimal(std::string text, char decimal) {
    if (const std::size_t at = text.find_first_of(".,"); at != std::string::npos)
        text[at] = decimal;
    return text;
}

std::string MeasurementError::Message() const {
    return fileName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason;
}

std::string MeasurementFileLimitText() { return std::to_string(kMeasurementFileLimitMiB) + " MiB"; }

MeasurementError OversizedMeasurementsError(std::string fileName) {
    return ProblemError(
        std::move(fileName), 0, MeasurementProblem::TooLarge,
        "larger than " + MeasurementFileLimitText() + ", the most a measurements file may hold");
}

MeasurementReader::MeasurementReader(std::string_view text, std::string fileName)
    : text_(text), fileName_(std::move(fileName)) {
    if (text_.starts_with(kByteOrderMark)) text_.remove_prefix(kByteOrderMark.size());
}

std::optional<MeasurementRowReading> MeasurementReader::Next() {
    while (!text_.empty()) {
        const int lineNumber = ++lineNumber_;
        const std::string_view line = NextLine(text_);
        if (IsSkipped(line)) continue;
        if (!dialectKnown_) {
            dialectKnown_ = true;
            notation_.dialect = DialectOf(line);
            if (notation_.dialect == MeasurementDialect::Semicolon) notation_.decimal = ',';
        }
        const char separator = FieldSeparator(notation_.dialect);
        const auto atLine = [&] {
            MeasurementError error = ProblemError(fileName_, lineNumber, {}, {});
            error.cells = WrittenCells(line, separator);
            return error;
        };

        auto split = SplitRow(line, separator);
        if (const auto* problem = std::get_if<MeasurementProblem>(&split)) {
            MeasurementError error = atLine();
            error.problem = *problem;
            error.reason = QuoteReason(*problem);
            return error;
        }
        if (const std::size_t count = std::get<RowFields>(split).count; count != kFieldsPerRow) {
            MeasurementError error = atLine();
            error.problem = MeasurementProblem::FieldCount;
            error.count = count;
            error.reason = std::to_string(count) + (count == 1 ? " field" : " fields") +
                           " where x, y and measured make 3";
            return error;
        }
        std::array<std::string, kFieldsPerRow>& fields = std::get<RowFields>(split).texts;
        if (!firstRowRead_) {
            firstRowRead_ = true;
            for (const std::string& field : fields)
                header_ = header_ || !IsNumber(field, notation_);
            if (header_) continue;
        }
        for (const std::string& field : fields)
            if (!IsNumber(field, notation_)) return NotANumber(atLine(), field, notation_);

        const auto x = NumberValue<long double>(fields[0]);
        const auto y = NumberValue<long double>(fields[1]);
        const auto measured = NumberValue<double>(fields[2]);
        if (!x) return OutOfRange(atLine(), fields[0]);
        if (!y) return OutOfRange(atLine(), fields[1]);
        if (!measured) return OutOfRange(atLine(), fields[2]);
        if (notation_.dialect == MeasurementDialect::Tab && !decimalKnown_) {
            const auto written = std::find_if(fields.begin(), fields.end(), [](const auto& field) {
                return DecimalIn(field).has_value();
            });
            if (written != fields.end()) {
                notation_.decimal = *DecimalIn(*written);
                decimalKnown_ = true;
            }
        }
        return MeasurementRow{
            lineNumber, std::move(fields[0]), std::move(fields[1]), std::move(fields[2]), *x, *y,
            *measured};
    }
    return std::nullopt;
}

MeasurementError MeasurementReader::NoPointError() const {
    if (header_)
        return ProblemError(fileName_, 0, MeasurementProblem::HeaderOnly,
                            "holds a header but no measured point");
    return ProblemError(fileName_, 0, MeasurementProblem::NoPoint, "holds no measured point");
}

MeasurementReading ReadMeasurements(std::string_view text, const std::string& fileName) {
    MeasurementReader reader(text, fileName);
    MeasurementTable table;
    while (std::optional<MeasurementRowReading> row = reader.Next()) {
        if (auto* error = std::get_if<MeasurementError>(&*row)) return std::move(*error);
        table.rows.push_back(std::move(std::get<MeasurementRow>(*row)));
    }
    if (table.rows.empty()) return reader.NoPointError();
    table.notation = reader.Notation();
    return table;
}
