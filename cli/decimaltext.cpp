/*
 * Checks a number's form by moving one index through the text, which passes only if the index
 * reaches its end.
 */
#include "decimaltext.h"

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
    // The left side must run first: it moves `at`, which the right side then reads.
    return SkipDigits(text, at) > 0 && at == text.size();
}

bool IsDecimalNumber(std::string_view text, char decimal) {
    std::size_t at = 0;
    SkipSign(text, at);
    std::size_t digits = SkipDigits(text, at);
    // Digits on both sides are summed, so "5." and ".5" pass but "." fails below.
    if (at < text.size() && text[at] == decimal) digits += SkipDigits(text, ++at);
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        SkipSign(text, ++at);
        // Rejects "1e" and "1e+".
        if (SkipDigits(text, at) == 0) return false;
    }
    return at == text.size();
}
