#include "decimaltext.h"

#include <fast_float/fast_float.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cnumbers.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from `at`; returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at - start;
}

void SkipSign(std::string_view text, std::size_t& at) {
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
}

}  // namespace

bool IsDecimalInteger(std::string_view text) {
    std::size_t at = 0;
    SkipSign(text, at);
    return SkipDigits(text, at) > 0 && at == text.size();
}

bool IsDecimalNumber(std::string_view text, char decimal) {
    std::size_t at = 0;
    SkipSign(text, at);
    std::size_t digits = SkipDigits(text, at);
    if (at < text.size() && text[at] == decimal) digits += SkipDigits(text, ++at);
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        SkipSign(text, ++at);
        if (SkipDigits(text, at) == 0) return false;
    }
    return at == text.size();
}

template <>
std::optional<double> DecimalValue<double>(std::string_view text, char decimal) {
    if (text.starts_with('+')) text.remove_prefix(1);  // fast_float takes no "+"
    double value = 0;
    const fast_float::parse_options options(fast_float::chars_format::general, decimal);
    const auto [end, error] =
        fast_float::from_chars_advanced(text.data(), text.data() + text.size(), value, options);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // fast_float rounds a value beyond the range to infinity or to 0 and reports nothing.
    if (std::isinf(value)) return std::nullopt;
    const std::string_view significand = text.substr(0, text.find_first_of("eE"));
    if (value == 0 && significand.find_first_of("123456789") != std::string_view::npos)
        return std::nullopt;
    return value;
}

template <>
std::optional<long double> DecimalValue<long double>(std::string_view text, char decimal) {
    // fast_float reads no extended type; strtold rounds correctly, in the "C" locale
    // whatever the process's is, so the text is rewritten with ".".
    std::string cText(text);
    if (const std::size_t at = cText.find(decimal); at != std::string::npos) cText[at] = '.';
    char* end = nullptr;
    errno = 0;
    const long double value = strtold_l(cText.c_str(), &end, CNumbers());
    if (errno == ERANGE || end != cText.c_str() + cText.size()) return std::nullopt;
    return value;
}
