#include "conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "decimalseparator.h"

namespace {

constexpr int kShownDigits = 15;
constexpr int kExactDigits = 18;

}  // namespace

// The value is rounded exactly to 18 significant digits (glibc's printf is exact), then
// half up at the sixteenth, so the result may carry into a new decade.
std::string FloatToStr(long double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    char exact[64];
    std::snprintf(exact, sizeof exact, "%.*Le", kExactDigits - 1, std::fabs(value));
    // exact is "d.ddddddddddddddddde<sign><digits>".
    std::string digits;
    digits += exact[0];
    digits.append(exact + 2, kExactDigits - 1);
    int exponent = std::atoi(exact + 2 + (kExactDigits - 1) + 1);

    const bool roundUp = digits[kShownDigits] >= '5';
    digits.resize(kShownDigits);
    if (roundUp) {
        int i = kShownDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    const int count = static_cast<int>(digits.size());

    std::string text = value < 0 ? "-" : "";
    const int integerDigits = exponent + 1;
    if (integerDigits > kShownDigits || integerDigits < -3) {
        text += digits[0];
        if (count > 1) {
            text += decimalSeparator;
            text.append(digits, 1);
        }
        text += 'E';
        text += std::to_string(exponent);
    } else if (integerDigits <= 0) {
        text += '0';
        text += decimalSeparator;
        text.append(-integerDigits, '0');
        text += digits;
    } else if (count <= integerDigits) {
        text += digits;
        text.append(integerDigits - count, '0');
    } else {
        text.append(digits, 0, integerDigits);
        text += decimalSeparator;
        text.append(digits, integerDigits);
    }
    return text;
}

std::string FloatToStr(long double value) { return FloatToStr(value, DecimalSeparator()); }
