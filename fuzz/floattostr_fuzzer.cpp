// FloatToStr on arbitrary extended values: at most 15 significant digits, the general
// format's shape, fixed notation exactly from 0.0001 up to below 1e15, and a text that
// reads back to the value rounded to 15 digits.
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "conversions.h"
#include "oracles.h"

namespace {

// Builds a canonical extended value (explicit integer bit set for normal numbers) from
// the input bytes; the program never meets the other encodings.
bool ExtendedFrom(const std::uint8_t* data, std::size_t size, long double& value) {
    if (size < 10) return false;
    std::uint64_t mantissa;
    std::uint16_t signAndExponent;
    std::memcpy(&mantissa, data, 8);
    std::memcpy(&signAndExponent, data + 8, 2);
    const unsigned exponent = signAndExponent & 0x7FFF;
    if (exponent == 0x7FFF) return false;  // infinities and NaNs never reach it
    mantissa =
        exponent == 0 ? mantissa & ~(std::uint64_t{1} << 63) : mantissa | (std::uint64_t{1} << 63);
    unsigned char bytes[16] = {};
    std::memcpy(bytes, &mantissa, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    std::memcpy(&value, bytes, sizeof value);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    long double value;
    if (!ExtendedFrom(data, size, value)) return 0;
    const char separator = size > 10 && (data[10] & 1) ? ',' : '.';
    const std::string text = FloatToStr(value, separator);

    if (value == 0) {
        if (text != "0") std::abort();
        return 0;
    }
    const oracle::GeneralShape shape = oracle::ShapeOf(text, separator);
    if (shape == oracle::GeneralShape::Neither) std::abort();
    const bool scientific = shape == oracle::GeneralShape::Scientific;

    std::string mantissa = text.substr(0, text.find('E'));
    std::string significant;
    for (char c : mantissa) {
        if (c >= '0' && c <= '9') significant += c;
    }
    significant.erase(0, significant.find_first_not_of('0'));
    if (significant.size() > 15) std::abort();

    std::string c = text;
    if (separator == ',') std::replace(c.begin(), c.end(), ',', '.');
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const long double shown = strtold_l(c.c_str(), nullptr, cLocale);
    if (std::signbit(shown) != std::signbit(value)) std::abort();
    const long double magnitude = std::fabs(shown);
    if (scientific == (magnitude >= 1e-4L && magnitude < 1e15L)) std::abort();

    // The shown value is the true one rounded at the 15th digit (after a first rounding
    // at the 18th): within half a unit of the 15th digit plus half of the 18th.
    const long double decade = std::pow(10.0L, std::floor(std::log10(std::fabs(value))));
    // The comparison itself is made in extended precision: allow for its own rounding.
    const long double allowed = decade * (0.5e-14L + 0.5e-17L) + std::fabs(value) * 0x1p-60L;
    if (std::fabs(shown - value) > allowed) std::abort();
    return 0;
}
