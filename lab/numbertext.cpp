/*
 * Writes floating-point values as text by taking them apart into significant digits and a power of
 * ten, then choosing a fixed or scientific layout with the caller's decimal separator. The
 * shortest form gets its digits from {fmt} and compares the lengths of the two layouts. The
 * general form rounds an extended value to 18 digits, then to 15 in decimal, and chooses by the
 * exponent. Zeros and non-finite values leave early in both, since the digit code needs a first
 * digit that is not 0.
 */
#include "numbertext.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "cnumbers.h"

namespace {

// A finite nonzero double's shortest decimal digits, without leading or trailing zeros,
// and the power of ten of the first: value = 0.d1d2... * 10^(exponent + 1).
struct ShortestDigits {
    bool negative = false;
    // The view points into the struct's own buffer, so a copy would still refer to the original;
    // hand the struct on by reference.
    std::string_view digits;  // into `buffer`
    int exponent = 0;
    char buffer[32];
};

void FindShortestDigits(double value, ShortestDigits& shortest) {
    // fmt writes "-1.5e+20", "1e-05", "123.456", "0.00123" or "1000000".
    char written[32];
    const auto end = fmt::format_to_n(written, sizeof written, "{}", value).out;
    std::string_view text(written, static_cast<std::size_t>(end - written));
    shortest.negative = text.front() == '-';
    if (shortest.negative) text.remove_prefix(1);
    int exponent = 0;
    if (const std::size_t mark = text.find('e'); mark != std::string_view::npos) {
        const std::string_view power = text.substr(mark + 1);
        for (const char c : power.substr(1)) exponent = exponent * 10 + (c - '0');
        if (power.front() == '-') exponent = -exponent;
        text = text.substr(0, mark);
    }
    // The digits of the significand, and where its point is.
    std::size_t count = 0, integerDigits = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.')
            integerDigits = i;
        else
            shortest.buffer[count++] = text[i];
    }
    std::size_t first = 0;
    while (first < count && shortest.buffer[first] == '0') ++first;
    std::size_t last = count;
    while (last > first && shortest.buffer[last - 1] == '0') --last;
    shortest.digits = std::string_view(shortest.buffer + first, last - first);
    // The leading zeros dropped above are taken off the exponent: "0.00123" has 1 integer digit
    // and 3 leading zeros, so 0 + 1 - 1 - 3 = -3. "1000000" keeps the single digit "1" and gives 7
    // - 1 = 6.
    shortest.exponent = exponent + static_cast<int>(integerDigits) - 1 - static_cast<int>(first);
}

int DecimalLength(int value) {
    int length = 1;
    while (value >= 10) {
        value /= 10;
        ++length;
    }
    return length;
}

}  // namespace

void AppendShortestText(std::string& text, double value, char decimal) {
    if (!std::isfinite(value)) {
        if (std::signbit(value)) text += '-';
        text += std::isnan(value) ? "nan" : "inf";
        return;
    }
    if (value == 0) {
        text += std::signbit(value) ? "-0" : "0";
        return;
    }
    ShortestDigits shortest;
    FindShortestDigits(value, shortest);
    const std::string_view digits = shortest.digits;
    const int count = static_cast<int>(digits.size()), exponent = shortest.exponent;
    const int absExponent = exponent < 0 ? -exponent : exponent;
    // Both lengths leave out the sign, which adds the same to each. For 1e5 this is 1 + 0 + 2 + 2
    // = 5 against 6 fixed, so "1e+05" wins; 1e4 ties at 5 and stays "10000".
    const int scientificLength =
        count + (count > 1 ? 1 : 0) + 2 + std::max(2, DecimalLength(absExponent));
    int fixedLength;
    if (exponent >= count - 1)
        fixedLength = exponent + 1;
    else if (exponent >= 0)
        fixedLength = count + 1;
    else
        fixedLength = 1 - exponent + count;

    if (shortest.negative) text += '-';
    if (fixedLength <= scientificLength) {
        if (exponent >= count - 1) {
            // A whole number: all of its digits are written, and std::to_chars writes the
            // exact ones, which differ from the shortest padded with zeros beyond 2^53.
            fmt::format_to(std::back_inserter(text), "{:.0f}", std::fabs(value));
        } else if (exponent >= 0) {
            text += digits.substr(0, static_cast<std::size_t>(exponent + 1));
            text += decimal;
            text += digits.substr(static_cast<std::size_t>(exponent + 1));
        } else {
            text += '0';
            text += decimal;
            // The first digit stands -exponent places after the point, so 0.00123, with exponent
            // -3, takes two zeros.
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        }
        return;
    }
    text += digits.front();
    if (count > 1) {
        text += decimal;
        text += digits.substr(1);
    }
    text += exponent < 0 ? "e-" : "e+";
    if (absExponent < 10) text += '0';
    text += std::to_string(absExponent);
}

std::string ShortestText(double value, char decimal) {
    std::string text;
    AppendShortestText(text, value, decimal);
    return text;
}

namespace {

constexpr int kShownDigits = 15;
constexpr int kExactDigits = 18;

// The magnitude's exact digits, "d.ddddddddddddddddde<sign><digits>". glibc's printf
// rounds extended values exactly; {fmt} 9 writes some subnormals as "0.dddd…e-4949",
// one digit short. The C conventions hold whatever the process locale is.
std::string ExactDigits(Extended magnitude) {
#if defined(QUAVELIN_SOFT_EXTENDED)
    return magnitude.value().str(kExactDigits - 1, std::ios_base::scientific);
#else
    char exact[64];
    // snprintf takes no locale argument, so the calling thread's locale is switched and must be
    // put back before returning. Other threads keep theirs.
    const locale_t callers = uselocale(CNumbers());
    std::snprintf(exact, sizeof exact, "%.*Le", kExactDigits - 1, magnitude);
    uselocale(callers);
    return exact;
#endif
}

}  // namespace

std::string FloatText(Extended value, char decimal) {
    if (IsNaN(value)) return "NAN";
    if (IsInf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // The magnitude is passed so that exact[0] is a digit, exact[1] the point and 17 more digits
    // follow; the parsing below relies on these places.
    const std::string exact = ExactDigits(value < 0 ? -value : value);
    std::string digits;
    digits += exact[0];
    digits.append(exact, 2, kExactDigits - 1);
    const std::size_t mark = exact.find('e');
    int exponent = 0;
    for (std::size_t i = mark + 2; i < exact.size(); ++i)
        exponent = exponent * 10 + (exact[i] - '0');
    if (exact[mark + 1] == '-') exponent = -exponent;

    // Only the sixteenth digit decides; the two after it are dropped unseen. As the digits are the
    // magnitude's, a half moves away from zero for negative values too.
    const bool roundUp = digits[kShownDigits] >= '5';
    digits.resize(kShownDigits);
    if (roundUp) {
        int i = kShownDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // All fifteen digits were 9 and are now 0, so the number becomes 1 followed by zeros,
            // one decade up: 999999999999999.5 gets here, and its exponent goes from 14 to 15.
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    const int count = static_cast<int>(digits.size());

    std::string text = value < 0 ? "-" : "";
    const int integerDigits = exponent + 1;
    // Tested after the rounding, so 999999999999999.5 now counts 16 integer digits and is written
    // "1E15". At the low end 0.0001 has -3 and stays fixed, while 0.00001 has -4 and gives "1E-5".
    if (integerDigits > kShownDigits || integerDigits < -3) {
        text += digits[0];
        if (count > 1) {
            text += decimal;
            text.append(digits, 1);
        }
        text += 'E';
        text += std::to_string(exponent);
    } else if (integerDigits <= 0) {
        text += '0';
        text += decimal;
        text.append(-integerDigits, '0');
        text += digits;
    } else if (count <= integerDigits) {
        text += digits;
        // Puts back zeros trimmed from the whole part: 1200 is held as "12" with 4 integer digits,
        // so two zeros follow and no point is written.
        text.append(integerDigits - count, '0');
    } else {
        text.append(digits, 0, integerDigits);
        text += decimal;
        text.append(digits, integerDigits);
    }
    return text;
}
