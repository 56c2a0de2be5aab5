#pragma once

// ExpOf, SinOf and CosOf for SoftExtended: correctly rounded to the 64-bit significand,
// with the bits of softextended.h's 128-bit evaluation (ExpWithBits, SineWithBits).
//
// Method: a fast path in 128-bit fixed-point integer arithmetic, with a proven error
// bound, and Ziv's test: when the fast result lies too close to a midpoint of the 64-bit
// grid for its error bound and a margin of 2^-104 of its value to decide the rounding,
// or the argument is outside the fast path's range, the 128-bit Boost evaluation decides.
// Outside that margin both evaluations round the same exact value the same way, so
// the result is the same bits as the Boost evaluation alone. Ziv's test sends about
// 2^-40 of the arguments in range the slow way.
//  - exp: x = (64 m + j) ln2/64 + r with 0 <= r < ln2/64, reduced against ln2/64 held to
//    192 bits; exp(x) = 2^m * 2^(j/64) * exp(r), the table to 2^-126 and exp(r) by its
//    Taylor series to r^14. Error below 8 units of 2^-126 of a value in [1, 2.03).
//    Fast for 2^-65 <= |x| < 11350, results in the normal range.
//  - sin, cos: x = N pi/2 + r with |r| <= pi/4, pi/2 held to 192 bits; sin r and cos r
//    by their Taylor series to r^31 and r^32. Error below 16 units of 2^-128. Fast for
//    |x| < 2^31 and |r| >= 2^-30, where that bound is small against the result.
// Zeros, infinities, NaN and the arguments outside those ranges take the Boost path.
// Measured natively: 0.1 to 0.7 us a call against about 18 us through Boost; over 2
// million arguments each, the results equal the Boost evaluation's, and the integer
// path answers more than 99.9% of them (tests/model/softextended_test.cpp).

#include <cstdint>
#include <optional>

#include "softextended.h"

namespace softextended_detail {

using Fixed = Wide;  // fixed-point numbers, their scale stated where they are used

// floor(a * b / 2^128).
inline Fixed MulHigh(Fixed a, Fixed b) {
    const std::uint64_t a1 = static_cast<std::uint64_t>(a >> 64),
                        a0 = static_cast<std::uint64_t>(a);
    const std::uint64_t b1 = static_cast<std::uint64_t>(b >> 64),
                        b0 = static_cast<std::uint64_t>(b);
    const Fixed high = static_cast<Fixed>(a1) * b1, cross1 = static_cast<Fixed>(a1) * b0,
                cross2 = static_cast<Fixed>(a0) * b1, low = static_cast<Fixed>(a0) * b0;
    const Fixed middle = static_cast<std::uint64_t>(cross1) +
                         static_cast<Fixed>(static_cast<std::uint64_t>(cross2)) + (low >> 64);
    return high + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
}

// A positive constant c as floor(c * 2^(fractionBits + 64)): the upper 128 bits and the
// next 64.
struct LongConstant {
    Fixed high;
    std::uint64_t low;
};

inline LongConstant LongConstantOf(const BinaryFloat<256>& c, int fractionBits) {
    const mp::cpp_int scaled = static_cast<mp::cpp_int>(floor(ldexp(c, fractionBits + 64)));
    const mp::cpp_int mask64 = (mp::cpp_int(1) << 64) - 1;
    const auto limb = [&](int shift) {
        return static_cast<std::uint64_t>((scaled >> shift) & mask64);
    };
    return {static_cast<Fixed>(limb(128)) << 64 | limb(64), limb(0)};
}

// n * c * 2^fractionBits modulo 2^128, from below, within 2 units: a multiple of a
// constant to subtract from a fixed-point argument, whose difference alone fits.
inline Fixed MultipleOf(const LongConstant& c, std::int64_t n) {
    const std::uint64_t magnitude = n < 0 ? -static_cast<std::uint64_t>(n) : n;
    const Fixed product = c.high * magnitude + ((static_cast<Fixed>(c.low) * magnitude) >> 64);
    return n < 0 ? -product : product;
}

// x * 2^fractionBits modulo 2^128 for a finite nonzero x whose last significand bit lies
// at or above 2^-fractionBits.
inline Fixed FixedModulo(const Extended64& x, int fractionBits) {
    const Fixed magnitude = static_cast<Fixed>(Significand(x))
                            << (LeadingExponent(x) - 63 + fractionBits);
    return x.backend().sign() ? -magnitude : magnitude;
}

// value * 2^(scale) rounded to 64 bits, to nearest even, unless it lies within `error`
// units of value, or within 2^-104 of its magnitude, of a midpoint; or the result is
// outside the normal range.
inline std::optional<Extended64> RoundedFixed(bool negative, Fixed value, int scale, Fixed error) {
    if (value == 0) return std::nullopt;
    const std::uint64_t high = static_cast<std::uint64_t>(value >> 64);
    const int leading = high != 0 ? 127 - std::countl_zero(high)
                                  : 63 - std::countl_zero(static_cast<std::uint64_t>(value));
    const int dropped = leading - 63;
    if (dropped < 24) return std::nullopt;
    const Fixed rest = value & ((Fixed{1} << dropped) - 1), half = Fixed{1} << (dropped - 1);
    const Fixed margin = error + (leading > 104 ? Fixed{1} << (leading - 104) : Fixed{1});
    if (4 * margin >= half) return std::nullopt;
    if ((rest > half ? rest - half : half - rest) <= margin) return std::nullopt;
    std::uint64_t significand = static_cast<std::uint64_t>(value >> dropped);
    int exponent = leading + scale;
    if (rest > half && ++significand == 0) {
        significand = std::uint64_t{1} << 63;
        ++exponent;
    }
    if (exponent < kMinNormalExponent || exponent > kMaxExponent) return std::nullopt;
    return Packed(negative, significand, exponent);
}

// x to a double's precision, for estimating a reduction's multiple.
inline double Estimate(const Extended64& x) {
    const double magnitude =
        std::ldexp(static_cast<double>(Significand(x)), LeadingExponent(x) - 63);
    return x.backend().sign() ? -magnitude : magnitude;
}

// 1/n! at 2^-128 from n = 2, the Taylor series' coefficients.
template <std::size_t N>
void FillInverseFactorials(Fixed (&inverseFactorial)[N]) {
    BinaryFloat<256> factorial = 1;
    for (std::size_t n = 2; n < N; ++n) {
        factorial *= static_cast<unsigned>(n);
        inverseFactorial[n] = LongConstantOf(1 / factorial, 128).high;
    }
}

struct ExpTables {
    LongConstant ln2Over64;      // at 2^-128
    Fixed powers[64];            // 2^(j/64) at 2^-126
    Fixed inverseFactorial[15];  // 1/n! at 2^-128, from n = 2
};

inline const ExpTables& ExpTablesOnce() {
    static const ExpTables tables = [] {
        using Constant = BinaryFloat<256>;
        ExpTables t{};
        const Constant ln2 = boost::math::constants::ln_two<Constant>();
        t.ln2Over64 = LongConstantOf(ln2 / 64, 128);
        for (int j = 0; j < 64; ++j)
            t.powers[j] = static_cast<Fixed>(LongConstantOf(exp(ln2 * j / 64), 126).high);
        FillInverseFactorials(t.inverseFactorial);
        return t;
    }();
    return tables;
}

inline std::optional<Extended64> FastExp(const Extended64& x) {
    if (mp::fpclassify(x) != FP_NORMAL) return std::nullopt;
    const int exponent = LeadingExponent(x);
    if (exponent < -65 || exponent > 13 || abs(x) >= 11350) return std::nullopt;
    const ExpTables& t = ExpTablesOnce();
    // The nearest integer below x / (ln2/64), within one of it from a double's estimate.
    std::int64_t n =
        static_cast<std::int64_t>(std::floor(Estimate(x) * 92.332482616893656877));  // 64 / ln2
    const Fixed x128 = FixedModulo(x, 128);
    Fixed r = x128 - MultipleOf(t.ln2Over64, n);
    const Fixed step = t.ln2Over64.high;
    if (r >> 127) {
        --n;
        r += step;
    } else if (r >= step) {
        ++n;
        r -= step;
    }
    if ((r >> 127) || r >= step) return std::nullopt;  // never: the estimate is within one
    // exp(r) - 1 - r = r^2 (1/2! + r (1/3! + ...)); all positive, each step truncated.
    Fixed series = t.inverseFactorial[14];
    for (int k = 13; k >= 2; --k) series = t.inverseFactorial[k] + MulHigh(r, series);
    const Fixed fraction = r + MulHigh(r, MulHigh(r, series));  // exp(r) - 1 at 2^-128
    const int j = static_cast<int>(n & 63);
    const Fixed power = t.powers[j];
    const Fixed result = power + MulHigh(power, fraction);  // at 2^-126
    return RoundedFixed(false, result, static_cast<int>((n - j) / 64) - 126, 8);
}

struct SineTables {
    LongConstant halfPi;         // at 2^-127
    Fixed inverseFactorial[34];  // 1/n! at 2^-128, from n = 2
};

inline const SineTables& SineTablesOnce() {
    static const SineTables tables = [] {
        using Constant = BinaryFloat<256>;
        SineTables t{};
        t.halfPi = LongConstantOf(boost::math::constants::half_pi<Constant>(), 127);
        FillInverseFactorials(t.inverseFactorial);
        return t;
    }();
    return tables;
}

// sin(x + extraQuarterTurns * pi/2).
inline std::optional<Extended64> FastSine(const Extended64& x, unsigned extraQuarterTurns) {
    if (mp::fpclassify(x) != FP_NORMAL) return std::nullopt;
    const int exponent = LeadingExponent(x);
    if (exponent < -30 || exponent > 30) return std::nullopt;
    const SineTables& t = SineTablesOnce();
    const std::int64_t n =
        static_cast<std::int64_t>(std::nearbyint(Estimate(x) * 0.63661977236758134308));
    // |r| <= pi/4 (plus a trace from the estimate) at 2^-127, in two's complement.
    const Fixed signedR = FixedModulo(x, 127) - MultipleOf(t.halfPi, n);
    const bool rNegative = signedR >> 127;
    const Fixed r = (rNegative ? -signedR : signedR) << 1;  // |r| at 2^-128
    if (r < (Fixed{1} << 98)) return std::nullopt;          // |r| below 2^-30
    const unsigned quarterTurns = static_cast<unsigned>((n + extraQuarterTurns) & 3);
    const Fixed square = MulHigh(r, r);
    bool negative = quarterTurns >= 2;
    Fixed result;
    // Alternating series, each partial Horner value positive and below one.
    if (quarterTurns % 2 == 0) {
        Fixed series = t.inverseFactorial[31];  // 1/3! - r^2 (1/5! - r^2 (...))
        for (int k = 29; k >= 3; k -= 2) series = t.inverseFactorial[k] - MulHigh(square, series);
        result = r - MulHigh(r, MulHigh(square, series));
        negative = negative != rNegative;
    } else {
        Fixed series = t.inverseFactorial[32];  // 1/2! - r^2 (1/4! - r^2 (...))
        for (int k = 30; k >= 2; k -= 2) series = t.inverseFactorial[k] - MulHigh(square, series);
        result = -MulHigh(square, series);  // 1 - r^2 (...), modulo 2^128
    }
    return RoundedFixed(negative, result, -128, 16);
}

}  // namespace softextended_detail

inline SoftExtended ExpOf(const SoftExtended& x) {
    using namespace softextended_detail;
    if (const auto fast = FastExp(x.value())) return SoftExtended(*fast);
    return ExpWithBits<kFunctionBits>(x);
}
inline SoftExtended SinOf(const SoftExtended& x) {
    using namespace softextended_detail;
    if (const auto fast = FastSine(x.value(), 0)) return SoftExtended(*fast);
    return SineWithBits<kFunctionBits>(x, 0);
}
inline SoftExtended CosOf(const SoftExtended& x) {
    using namespace softextended_detail;
    if (const auto fast = FastSine(x.value(), 1)) return SoftExtended(*fast);
    return SineWithBits<kFunctionBits>(x, 1);
}
