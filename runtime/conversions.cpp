#include "conversions.h"

#include <locale.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>

#include "cnumbers.h"
#include "decimalseparator.h"
#include "exceptions.h"
#include "floatfaults.h"
#include "numbertext.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Length of the run of decimal digits starting at `from`.
std::size_t DigitRun(const std::string& text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return end - from;
}

[[noreturn]] void RejectInteger(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void RejectFloat(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

// Hex digits from `from` to the end, as a 32-bit pattern.
std::int32_t HexPattern(const std::string& text, std::size_t from) {
    if (from == text.size()) RejectInteger(text);
    std::uint32_t pattern = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || pattern > 0x0FFFFFFFu) RejectInteger(text);
        pattern = pattern * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(pattern);
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) RejectInteger(text);
    const char first = text[i];
    if (first == '$' || first == 'x' || first == 'X') return HexPattern(text, i + 1);
    if (first == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        return HexPattern(text, i + 2);
    }

    const bool negative = first == '-';
    if (first == '-' || first == '+') ++i;
    if (i == text.size()) RejectInteger(text);
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) RejectInteger(text);
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > std::int64_t{1} << 31) RejectInteger(text);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) RejectInteger(text);
    return static_cast<std::int32_t>(value);
}

// The text is checked here and rewritten in the C convention, so that strtold_l sees
// nothing but digits, one "." and an exponent. strtold rounds correctly to extended
// precision; the store to double then rounds again.
double StrToFloat(const std::string& text, char decimalSeparator) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string normal;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];

    const std::size_t integerDigits = DigitRun(text, i);
    normal.append(integerDigits == 0 ? "0" : text.substr(i, integerDigits));
    i += integerDigits;
    const bool hasSeparator = i < text.size() && text[i] == decimalSeparator;
    if (hasSeparator) {
        const std::size_t fractionDigits = DigitRun(text, i + 1);
        normal += '.';
        normal.append(text, i + 1, fractionDigits);
        i += 1 + fractionDigits;
    }
    // A separator alone stands for 0; a sign alone, or nothing at all, is no number.
    if (integerDigits == 0 && !hasSeparator) RejectFloat(text);

    // An exponent mark without digits, with or without its sign, is ignored.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        const bool hasSign = j < text.size() && (text[j] == '+' || text[j] == '-');
        if (hasSign) ++j;
        const std::size_t exponentDigits = DigitRun(text, j);
        if (exponentDigits > 0) {
            normal += 'e';
            if (hasSign) normal += text[i + 1];
            normal.append(text, j, exponentDigits);
        }
        i = j + exponentDigits;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) RejectFloat(text);

    const long double value = strtold_l(normal.c_str(), nullptr, CNumbers());
    // The conversion's own flags (overflow to infinity, underflow) are no faults of the
    // caller's; beyond the range of extended the text is rejected, below it the value
    // becomes a subnormal or 0.
    ClearFloatFaults();
    if (std::isinf(value)) RejectFloat(text);
    // Nor is the store's: its overflow is raised as an error instead.
    struct FlagsClearedOnReturn {
        ~FlagsClearedOnReturn() { ClearFloatFaults(); }
    } flagsCleared;
    return CheckedToDouble(value);
}

double StrToFloat(const std::string& text) { return StrToFloat(text, DecimalSeparator()); }

// The formatting's own arithmetic raises status flags on the largest and smallest values
// (overflow, underflow); they are no faults of the caller's, whose flags come back as they
// were.
std::string FloatToStr(long double value, char decimalSeparator) {
    std::fexcept_t callers;
    std::fegetexceptflag(&callers, FE_ALL_EXCEPT);
    std::string text = FloatText(value, decimalSeparator);
    std::fesetexceptflag(&callers, FE_ALL_EXCEPT);
    return text;
}

std::string FloatToStr(long double value) { return FloatToStr(value, DecimalSeparator()); }
