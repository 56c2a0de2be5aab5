#include "oracles.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

namespace oracle {
namespace {

// Reads a text from the front, one grammar element at a time.
class Scanner {
public:
    explicit Scanner(std::string_view text) : rest_(text) {}

    bool AtEnd() const { return rest_.empty(); }

    bool Take(char c) {
        if (rest_.empty() || rest_.front() != c) return false;
        rest_.remove_prefix(1);
        return true;
    }

    bool Take(std::string_view word) {
        if (rest_.substr(0, word.size()) != word) return false;
        rest_.remove_prefix(word.size());
        return true;
    }

    // The longest run of characters from `set` (possibly empty).
    std::string_view Run(std::string_view set) {
        const std::size_t end = std::min(rest_.find_first_not_of(set), rest_.size());
        const std::string_view run = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return run;
    }

    char TakeSign() {
        for (char sign : {'+', '-'}) {
            if (Take(sign)) return sign;
        }
        return 0;
    }

private:
    std::string_view rest_;
};

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";

std::string_view WithoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

std::optional<std::int32_t> HexInteger(Scanner& s) {
    const std::string_view digits = s.Run(kHexDigits);
    if (digits.empty() || !s.AtEnd()) return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 8) return std::nullopt;
    const std::uint32_t pattern =
        static_cast<std::uint32_t>(std::strtoul(std::string(significant).c_str(), nullptr, 16));
    return static_cast<std::int32_t>(pattern);
}

}  // namespace

std::optional<std::int32_t> Integer(std::string_view text) {
    Scanner s(text);
    s.Run(" ");
    // "0x" before the lone "x": otherwise "0x1" would read as the decimal 0 and junk.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (s.Take(prefix)) return HexInteger(s);
    }
    const char sign = s.TakeSign();
    const std::string_view digits = s.Run(kDigits);
    if (digits.empty() || !s.AtEnd()) return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 10) return std::nullopt;
    long long value = std::strtoll(std::string(significant).c_str(), nullptr, 10);
    if (sign == '-') value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::variant<double, Rejected, Overflow> Decimal(std::string_view text, char separator) {
    // Mantissa with digits on at least one side of the separator (or a lone separator),
    // then an exponent whose digits may be missing, blanks on both sides.
    Scanner s(text);
    s.Run(" ");
    const char sign = s.TakeSign();
    const std::string_view integer = s.Run(kDigits);
    const bool hasSeparator = s.Take(separator);
    const std::string_view fraction = hasSeparator ? s.Run(kDigits) : std::string_view();
    if (integer.empty() && !hasSeparator) return Rejected{};
    char exponentSign = 0;
    std::string_view exponent;
    if (s.Take('e') || s.Take('E')) {
        exponentSign = s.TakeSign();
        exponent = s.Run(kDigits);
    }
    s.Run(" ");
    if (!s.AtEnd()) return Rejected{};

    std::string c;
    if (sign != 0) c += sign;
    c += integer.empty() ? std::string_view("0") : integer;
    c += '.';
    c += fraction;
    if (!exponent.empty()) {
        c += 'e';
        if (exponentSign != 0) c += exponentSign;
        c += exponent;
    }
    const long double value = strtold_l(c.c_str(), nullptr, CLocale());
    if (std::isinf(value)) return Rejected{};  // beyond the range of extended
    const double stored = static_cast<double>(value);
    if (std::isinf(stored)) return Overflow{};
    return stored;
}

GeneralShape ShapeOf(std::string_view text, char separator) {
    Scanner s(text);
    s.Take('-');
    const std::string_view integer = s.Run(kDigits);
    // Fixed: "0" or digits without a leading zero; scientific: a single digit 1 to 9.
    if (integer.empty() || (integer.size() > 1 && integer.front() == '0')) {
        return GeneralShape::Neither;
    }
    if (s.Take(separator)) {
        const std::string_view fraction = s.Run(kDigits);
        if (fraction.empty() || fraction.back() == '0') return GeneralShape::Neither;
    }
    if (s.AtEnd()) return GeneralShape::Fixed;
    if (!s.Take('E') || integer.size() != 1 || integer == "0") return GeneralShape::Neither;
    s.Take('-');
    const std::string_view exponent = s.Run(kDigits);
    if (exponent.empty() || exponent.front() == '0' || !s.AtEnd()) return GeneralShape::Neither;
    return GeneralShape::Scientific;
}

namespace {

// Tabs are blanks, but in the tab dialect, where they separate the fields.
std::string BlanksBeside(char separator) { return separator == '\t' ? " " : " \t"; }

std::string WithoutOuterBlanks(std::string text, const std::string& blanks) {
    text.erase(0, std::min(text.find_first_not_of(blanks), text.size()));
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

// The fields of a row, or nothing when its quotes break the syntax.
std::optional<std::vector<std::string>> FieldsOf(std::string_view line, char separator) {
    const std::string blanks = BlanksBeside(separator);
    const auto IsBlank = [&blanks](char c) { return blanks.find(c) != std::string::npos; };
    enum class State { BeforeField, Plain, Quoted, QuoteInQuoted, AfterQuoted };
    std::vector<std::string> fields;
    fields.reserve(3);
    std::string field;
    State state = State::BeforeField;
    const auto endField = [&] {
        fields.push_back(WithoutOuterBlanks(std::move(field), blanks));
        field.clear();
        state = State::BeforeField;
    };
    for (const char c : line) {
        switch (state) {
            case State::BeforeField:
                if (c == '"') {
                    state = State::Quoted;
                } else if (c == separator) {
                    endField();
                } else if (!IsBlank(c)) {
                    field += c;
                    state = State::Plain;
                }
                break;
            case State::Plain:
                if (c == '"') return std::nullopt;
                if (c == separator) {
                    endField();
                } else {
                    field += c;
                }
                break;
            case State::Quoted:
                if (c == '"') {
                    state = State::QuoteInQuoted;
                } else {
                    field += c;
                }
                break;
            case State::QuoteInQuoted:  // doubled, or the closing quote
                if (c == '"') {
                    field += '"';
                    state = State::Quoted;
                } else if (c == separator) {
                    endField();
                } else if (IsBlank(c)) {
                    state = State::AfterQuoted;
                } else {
                    return std::nullopt;
                }
                break;
            case State::AfterQuoted:
                if (c == separator) {
                    endField();
                } else if (!IsBlank(c)) {
                    return std::nullopt;
                }
                break;
        }
    }
    if (state == State::Quoted) return std::nullopt;
    endField();
    return fields;
}

// The dialect of the first row: ";" anywhere; else a tab outside quotes with a text on
// each side, past the blanks, that does not end or start with ","; else ",".
char SeparatorOf(std::string_view firstRow) {
    if (firstRow.find(';') != std::string_view::npos) return ';';
    static const std::regex quoted("\"[^\"]*(\"|$)");
    static const std::regex tabBetweenTexts("[^ \t,][ \t]*\t[ \t]*[^ \t,]");
    const std::string unquoted = std::regex_replace(std::string(firstRow), quoted, "q");
    return std::regex_search(unquoted, tabBetweenTexts) ? '\t' : ',';
}

bool IsMeasuredNumber(std::string_view text, char decimal) {
    Scanner s(text);
    s.TakeSign();
    const bool integerDigits = !s.Run(kDigits).empty();
    const bool fractionDigits = s.Take(decimal) && !s.Run(kDigits).empty();
    if (!integerDigits && !fractionDigits) return false;
    if (s.Take('e') || s.Take('E')) {
        s.TakeSign();
        if (s.Run(kDigits).empty()) return false;
    }
    return s.AtEnd();
}

std::string InCNotation(std::string text, char decimal) {
    std::replace(text.begin(), text.end(), decimal, '.');
    return text;
}

// Coordinates are extended: any range error of the C library's reading is out of range,
// the tiny values that lose precision included.
std::optional<long double> Coordinate(const std::string& text, char decimal) {
    errno = 0;
    const long double value = strtold_l(InCNotation(text, decimal).c_str(), nullptr, CLocale());
    if (errno == ERANGE) return std::nullopt;
    return value;
}

// A measured value is a double: out of range only where it becomes infinite or 0; the
// subnormal doubles are kept.
std::optional<double> Voltage(const std::string& text, char decimal) {
    errno = 0;
    const double value = strtod_l(InCNotation(text, decimal).c_str(), nullptr, CLocale());
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
    return value;
}

// The file's lines without their ends ("\n", "\r\n" or a lone "\r"), numbered from 1.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(std::count(text.begin(), text.end(), '\n') +
                  std::count(text.begin(), text.end(), '\r') + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool IsCommentOrBlank(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

}  // namespace

MeasurementFile ReadMeasurementFile(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    MeasurementFile file;
    const auto fault = [&file](MeasurementFault kind, int line) {
        file.fault = kind;
        file.faultLine = line;
        file.points.clear();
        return file;
    };
    bool dialectChosen = false;
    bool decimalChosen = false;
    const std::vector<std::string_view> lines = LinesOf(text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        const int number = static_cast<int>(index) + 1;
        if (IsCommentOrBlank(line)) continue;
        const bool firstRow = !dialectChosen;
        if (firstRow) {
            file.separator = SeparatorOf(line);
            file.decimal = file.separator == ';' ? ',' : '.';
            dialectChosen = true;
        }
        const char separator = file.separator;
        const bool tabs = separator == '\t';
        // A tab file's number takes either decimal separator, and only one of them.
        const auto decimalOf = [&](const std::string& number) {
            if (!tabs) return file.decimal;
            return number.find(',') != std::string::npos ? ',' : '.';
        };

        auto fields = FieldsOf(line, separator);
        if (!fields) return fault(MeasurementFault::Quote, number);
        if (fields->size() != 3) {
            file.fields = fields->size();
            return fault(MeasurementFault::FieldCount, number);
        }
        const auto notANumber = std::find_if(fields->begin(), fields->end(), [&](auto& field) {
            return !IsMeasuredNumber(field, decimalOf(field));
        });
        if (notANumber != fields->end()) {
            if (firstRow) {
                file.headerOnly = true;
                continue;
            }
            file.faultField = *notANumber;
            return fault(MeasurementFault::NotANumber, number);
        }

        MeasuredPoint point{number, std::move((*fields)[0]), std::move((*fields)[1]),
                            std::move((*fields)[2])};
        const auto x = Coordinate(point.x, decimalOf(point.x));
        const auto y = Coordinate(point.y, decimalOf(point.y));
        const auto measured = Voltage(point.measured, decimalOf(point.measured));
        if (!x || !y || !measured) {
            file.faultField = !x ? point.x : !y ? point.y : point.measured;
            return fault(MeasurementFault::OutOfRange, number);
        }
        for (const std::string* number : {&point.x, &point.y, &point.measured}) {
            if (!tabs || decimalChosen) break;
            if (number->find_first_of(".,") == std::string::npos) continue;
            file.decimal = decimalOf(*number);
            decimalChosen = true;
        }
        point.xValue = *x;
        point.yValue = *y;
        point.measuredValue = *measured;
        file.points.push_back(std::move(point));
    }
    if (file.points.empty()) return fault(MeasurementFault::NoPoint, 0);
    file.headerOnly = false;
    return file;
}

}  // namespace oracle
