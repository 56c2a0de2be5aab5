#pragma once

// Independent statements of the input syntax, for the fuzzers to hold the converters
// against: regular expressions for what is accepted, the C library for the values.

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <variant>

namespace oracle {

struct Rejected {};
struct Overflow {};

// The integer a field text stands for, or nothing when it is no integer.
inline std::optional<std::int32_t> Integer(const std::string& text) {
    static const std::regex decimal("^ *([+-]?)([0-9]+)$");
    static const std::regex hex("^ *(\\$|x|X|0x|0X)([0-9A-Fa-f]+)$");
    std::smatch m;
    if (std::regex_match(text, m, hex)) {
        std::string digits = m[2].str();
        digits.erase(0, digits.find_first_not_of('0'));
        if (digits.size() > 8) return std::nullopt;
        const auto pattern =
            static_cast<std::uint32_t>(std::stoul(digits.empty() ? "0" : digits, nullptr, 16));
        return static_cast<std::int32_t>(pattern);
    }
    if (std::regex_match(text, m, decimal)) {
        std::string digits = m[2].str();
        digits.erase(0, digits.find_first_not_of('0'));
        if (digits.size() > 10) return std::nullopt;
        long long value = digits.empty() ? 0 : std::stoll(digits);
        if (m[1] == "-") value = -value;
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    return std::nullopt;
}

// The double a field text stands for, Rejected, or Overflow when the value fits the
// extended type but not a double.
inline std::variant<double, Rejected, Overflow> Decimal(const std::string& text, char separator) {
    const std::string s = separator == '.' ? "\\." : std::string(1, separator);
    static std::string lastSeparator;
    static std::regex syntax;
    if (lastSeparator != s) {
        // Mantissa with digits on at least one side of the separator (or a lone
        // separator), then an exponent whose digits may be missing.
        syntax = std::regex("^ *([+-]?)([0-9]*)(" + s + "([0-9]*))?(([eE])([+-]?)([0-9]*))? *$");
        lastSeparator = s;
    }
    std::smatch m;
    if (!std::regex_match(text, m, syntax)) return Rejected{};
    if (m[2].length() == 0 && !m[3].matched) return Rejected{};
    std::string c = m[1].str() + (m[2].length() ? m[2].str() : "0") + "." + m[4].str();
    if (m[8].length() > 0) c += "e" + m[7].str() + m[8].str();
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const long double value = strtold_l(c.c_str(), nullptr, cLocale);
    if (std::isinf(value)) return Rejected{};  // beyond the range of extended
    const double stored = static_cast<double>(value);
    if (std::isinf(stored)) return Overflow{};
    return stored;
}

}  // namespace oracle
