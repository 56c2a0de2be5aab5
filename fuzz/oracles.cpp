#include "oracles.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

}  // namespace oracle
