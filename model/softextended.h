#pragma once

// SoftExtended: the x87's 80-bit extended arithmetic in software, bit for bit, for targets
// whose long double is something else (WebAssembly's is IEEE quadruple).
//
// Method: values live in a Boost cpp_bin_float with a 64-bit significand and an exponent
// range far wider than the x87's, so that every + - * / first rounds to 64 bits with an
// unbounded exponent. The x87's range is then applied to that result:
//  - above 2^16384 it is an overflow: +-inf (round to nearest never stops at the largest
//    finite value);
//  - below 2^-16382 the x87 rounds the exact result once to its denormal grid, 2^-16445.
//    A sum there is already exact (both operands lie on that grid); a product or a
//    quotient is recomputed wider and rounded once more, which is safe because the wide
//    result can never land on a midpoint of the grid that the exact one is not on.
// Special values follow the x87 with its traps masked: inf*0, inf-inf, 0/0 give NaN,
// x/0 gives +-inf, NaN propagates, and x - x is +0.
//
// The common case, finite nonzero operands and a result in the normal range, is worked
// in integers on the significands (RoundedSum, RoundedProduct, RoundedQuotient): the
// exact result rounded once, as the x87 does. The Boost path takes every other case.
// Natively about 7 ns for * and /, 15 ns for +, against 40 to 90 ns through Boost.
//
// ExpWithBits and SineWithBits compute exp, sin and cos to `Bits` bits and round once to
// the 64-bit significand, so they are correctly rounded save for arguments whose result
// lies within about 2^-(Bits - 8) of a midpoint. Sines and cosines reduce their argument
// against pi/2 held to 128 bits beyond the argument's own magnitude. ExpOf, SinOf and
// CosOf (softtranscendentals.h) give their bits at 128 bits, faster. glibc's expl, sinl
// and cosl, which the x87 build calls, are not correctly rounded: over 2 million
// arguments each they came out one unit in the last place away at 5.3%, 1.5% and 1.7% of
// them, so these three functions agree with the x87 build only to within that unit.

#include <bit>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace softextended_detail {

namespace mp = boost::multiprecision;

template <unsigned Bits>
using BinaryFloat =
    mp::number<mp::cpp_bin_float<Bits, mp::digit_base_2, void, std::int32_t>, mp::et_off>;

using Extended64 = BinaryFloat<64>;
using ExactProduct = BinaryFloat<128>;
using WideQuotient = BinaryFloat<192>;

inline constexpr int kMaxExponent = 16383;         // largest finite: just under 2^16384
inline constexpr int kMinNormalExponent = -16382;  // smallest normal: 2^-16382
inline constexpr int kDenormalGrid = -16445;       // smallest denormal: 2^-16445

// The exponent of the leading significand bit: a finite nonzero value lies in
// [2^e, 2^(e+1)).
template <class Number>
int LeadingExponent(const Number& value) {
    return value.backend().exponent();
}

// The 64-bit significand of a finite nonzero Extended64, leading bit at bit 63.
inline std::uint64_t Significand(const Extended64& value) {
    const auto& bits = value.backend().bits();
    constexpr unsigned kLimbBits = sizeof(*bits.limbs()) * 8;
    std::uint64_t significand = 0;
    for (unsigned i = 0; i < bits.size() && i * kLimbBits < 64; ++i)
        significand |= static_cast<std::uint64_t>(bits.limbs()[i]) << (i * kLimbBits);
    return significand;
}

// The finite value (-1)^negative * significand * 2^(exponent - 63), its significand's
// leading bit set, built directly from its parts.
inline Extended64 Packed(bool negative, std::uint64_t significand, int exponent) {
    Extended64 value;
    value.backend().bits() = static_cast<unsigned long long>(significand);
    value.backend().exponent() = exponent;
    value.backend().sign() = negative;
    return value;
}

inline Extended64 SignedInfinity(bool negative) {
    const Extended64 infinity = std::numeric_limits<Extended64>::infinity();
    return negative ? Extended64(-infinity) : infinity;
}

inline Extended64 SignedZero(bool negative) {
    Extended64 zero = 0;
    return negative ? Extended64(-zero) : zero;
}

// Rounds a finite value known to lie below 2^-16382 once to the denormal grid, to
// nearest, ties to even.
template <class Number>
Extended64 RoundedToDenormal(const Number& value) {
    const bool negative = value.backend().sign();
    const Number scaled = ldexp(abs(value), -kDenormalGrid);  // below 2^63
    Number units = floor(scaled);
    const Number fraction = scaled - units;
    const Number half = 0.5;
    if (fraction > half || (fraction == half && fmod(units, Number(2)) != 0)) units += 1;
    if (units == 0) return SignedZero(negative);
    const Extended64 magnitude = ldexp(Extended64(units), kDenormalGrid);
    return negative ? Extended64(-magnitude) : magnitude;
}

// Rounds a value of any precision once to the x87's format.
template <class Number>
Extended64 RoundedToExtended(const Number& value) {
    if (mp::fpclassify(value) != FP_NORMAL) return Extended64(value);  // exact in any precision
    if (LeadingExponent(value) < kMinNormalExponent) return RoundedToDenormal(value);
    const Extended64 rounded(value);
    if (LeadingExponent(rounded) > kMaxExponent) return SignedInfinity(rounded.backend().sign());
    return rounded;
}

// a + b rounded to 64 bits. Boost 1.74 rounds a difference whose operands lie exactly 65
// binades apart as a tie, where the smaller operand in fact lies between a quarter and a
// half of the larger one's last unit: the larger operand is the right result, save when it
// is a power of two, whose lower neighbour is nearer once the smaller one exceeds a
// quarter unit.
inline Extended64 BoostRoundedSum(const Extended64& a, const Extended64& b) {
    if (mp::fpclassify(a) == FP_NORMAL && mp::fpclassify(b) == FP_NORMAL &&
        a.backend().sign() != b.backend().sign()) {
        const bool aLarger = LeadingExponent(a) > LeadingExponent(b);
        const Extended64& larger = aLarger ? a : b;
        const Extended64& smaller = aLarger ? b : a;
        if (LeadingExponent(larger) - LeadingExponent(smaller) == 65) {
            constexpr std::uint64_t kPowerOfTwo = std::uint64_t{1} << 63;
            if (Significand(larger) == kPowerOfTwo && Significand(smaller) != kPowerOfTwo)
                return larger - ldexp(larger, -64);
            return larger;
        }
    }
    return a + b;
}

// A result rounded to 64 bits with an unbounded exponent, brought into the x87's
// range. `exact` recomputes it when it falls below the normal range.
template <class Recompute>
Extended64 WithinRange(const Extended64& rounded, Recompute exact) {
    if (mp::fpclassify(rounded) != FP_NORMAL) return rounded;
    const int exponent = LeadingExponent(rounded);
    if (exponent > kMaxExponent) return SignedInfinity(rounded.backend().sign());
    if (exponent < kMinNormalExponent) return exact();
    return rounded;
}

// A finite nonzero value's parts: (-1)^negative * significand * 2^(exponent - 63), the
// significand's leading bit set; the exponent unbounded.
struct Parts {
    bool negative;
    std::uint64_t significand;
    int exponent;
};

// False for zeros, infinities and NaN.
inline bool PartsOf(const Extended64& value, Parts& parts) {
    if (mp::fpclassify(value) != FP_NORMAL) return false;
    parts = {value.backend().sign(), Significand(value), LeadingExponent(value)};
    return true;
}

// The same for a double, read from its bits.
inline bool PartsOfDouble(double number, Parts& parts) {
    std::uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    const int field = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7FF || (field == 0 && fraction == 0)) return false;
    if (field == 0) {  // a subnormal double
        const int shift = std::countl_zero(fraction);
        parts = {static_cast<bool>(bits >> 63), fraction << shift, -1074 + 63 - shift};
    } else {
        parts = {static_cast<bool>(bits >> 63), (fraction | std::uint64_t{1} << 52) << 11,
                 field - 1023};
    }
    return true;
}

inline Extended64 Packed(const Parts& parts) {
    return Packed(parts.negative, parts.significand, parts.exponent);
}

inline bool InNormalRange(const Parts& parts) {
    return parts.exponent >= kMinNormalExponent && parts.exponent <= kMaxExponent;
}

// The significand with `rest`, the bits below it, rounded to its 64 bits, to nearest even.
inline void RoundToNearestEven(Parts& parts, std::uint64_t rest) {
    constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
    if (rest > kTopBit || (rest == kTopBit && (parts.significand & 1))) {
        if (++parts.significand == 0) {
            parts.significand = kTopBit;
            ++parts.exponent;
        }
    }
}

using Wide = unsigned __int128;

// The 128-bit integers of a product and a sum as two 64-bit halves, in 64-bit operations
// only: WebAssembly has no 128-bit arithmetic, and its compilers call library routines for
// __int128's products and shifts, which cost the map's inner step more than its own work.
struct Halves {
    std::uint64_t high, low;
};

// The exact product, from four products of 32-bit halves.
inline Halves FullProduct(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFF;
    const std::uint64_t aLow = a & kLow32, aHigh = a >> 32, bLow = b & kLow32, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLow32) + (highLow & kLow32);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            middle << 32 | (lowLow & kLow32)};
}

// 0 <= n < 128.
inline Halves ShiftedLeft(const Halves& value, int n) {
    if (n == 0) return value;
    if (n >= 64) return {value.low << (n - 64), 0};
    return {value.high << n | value.low >> (64 - n), value.low << n};
}

// value >> n with one sticky bit for the bits it drops; 0 < n < 128.
inline Halves ShiftedRightSticky(const Halves& value, int n) {
    if (n >= 64) {
        const int inHigh = n - 64;
        const std::uint64_t dropped = value.low | (inHigh == 0 ? 0 : value.high << (64 - inHigh));
        return {0, (inHigh == 0 ? value.high : value.high >> inHigh) | (dropped != 0)};
    }
    const std::uint64_t dropped = value.low << (64 - n);
    return {value.high >> n, (value.low >> n | value.high << (64 - n)) | (dropped != 0)};
}

inline Halves Sum(const Halves& a, const Halves& b) {
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low), low};
}

inline Halves Difference(const Halves& a, const Halves& b) {
    return {a.high - b.high - (a.low < b.low), a.low - b.low};
}

// The significand at bits 126..63.
inline Halves AtBit63(std::uint64_t significand) { return {significand >> 1, significand << 63}; }

// a * b rounded to 64 bits: the exact 128-bit product of the significands, rounded once.
inline Parts RoundedProduct(const Parts& a, const Parts& b) {
    Halves product = FullProduct(a.significand, b.significand);
    Parts result{a.negative != b.negative, 0, a.exponent + b.exponent};
    if (product.high >> 63)
        ++result.exponent;
    else
        product = ShiftedLeft(product, 1);
    result.significand = product.high;
    RoundToNearestEven(result, product.low);
    return result;
}

// a / b rounded to 64 bits: a 64-bit integer quotient of the significands, the one
// above or below the quotient's leading bit, and the remainder deciding the rounding.
inline Parts RoundedQuotient(const Parts& a, const Parts& b) {
    const bool shifted = a.significand < b.significand;
    const Wide dividend = static_cast<Wide>(a.significand) << (shifted ? 64 : 63);
    Parts result{a.negative != b.negative, static_cast<std::uint64_t>(dividend / b.significand),
                 a.exponent - b.exponent - (shifted ? 1 : 0)};
    const Wide twiceRemainder =
        2 * (dividend - static_cast<Wide>(result.significand) * b.significand);
    // The remainder compared with half the divisor stands for the bits below, as a rest.
    const std::uint64_t rest = twiceRemainder > b.significand    ? ~std::uint64_t{0}
                               : twiceRemainder == b.significand ? std::uint64_t{1} << 63
                               : twiceRemainder != 0             ? 1
                                                                 : 0;
    RoundToNearestEven(result, rest);
    return result;
}

// a + b rounded to 64 bits; false when it is exactly zero (x - x is +0). The larger
// magnitude's significand sits at bits 126..63, one bit of room for a carry; the smaller
// one is shifted under it, the bits it loses (only when the gap passes 63, where no
// cancellation can reach them) kept as one sticky bit.
inline bool RoundedSum(const Parts& a, const Parts& b, Parts& sum) {
    const bool aLarger =
        a.exponent > b.exponent || (a.exponent == b.exponent && a.significand >= b.significand);
    const Parts& larger = aLarger ? a : b;
    const Parts& smaller = aLarger ? b : a;
    const int gap = larger.exponent - smaller.exponent;
    Halves shiftedSmaller{0, 1};
    if (gap == 0)
        shiftedSmaller = AtBit63(smaller.significand);
    else if (gap < 128)
        shiftedSmaller = ShiftedRightSticky(AtBit63(smaller.significand), gap);
    const Halves larger128 = AtBit63(larger.significand);
    Halves total = a.negative == b.negative ? Sum(larger128, shiftedSmaller)
                                            : Difference(larger128, shiftedSmaller);
    if (total.high == 0 && total.low == 0) return false;

    const int leading =
        total.high != 0 ? 127 - std::countl_zero(total.high) : 63 - std::countl_zero(total.low);
    total = ShiftedLeft(total, 127 - leading);
    sum = {larger.negative, total.high, larger.exponent + leading - 126};
    RoundToNearestEven(sum, total.low);
    return true;
}

// The x87's +, * and / on any operands, through Boost: rounded to 64 bits, then
// brought into the x87's range.
inline Extended64 BoostSum(const Extended64& a, const Extended64& b) {
    // A sum below the normal range is exact, so it never needs recomputing.
    const Extended64 sum = BoostRoundedSum(a, b);
    return WithinRange(sum, [&] { return sum; });
}
inline Extended64 BoostProduct(const Extended64& a, const Extended64& b) {
    return WithinRange(a * b, [&] { return RoundedToExtended(ExactProduct(a) * ExactProduct(b)); });
}
inline Extended64 BoostQuotient(const Extended64& a, const Extended64& b) {
    return WithinRange(a / b, [&] { return RoundedToExtended(WideQuotient(a) / WideQuotient(b)); });
}

}  // namespace softextended_detail

class SoftExtended {
public:
    using Value = softextended_detail::Extended64;

    SoftExtended() = default;
    // Conversions from the standard arithmetic types are exact, as the x87's loads are.
    template <class Arithmetic,
              std::enable_if_t<
                  std::is_arithmetic_v<Arithmetic> && !std::is_same_v<Arithmetic, bool>, int> = 0>
    SoftExtended(Arithmetic number) : value_(Converted(number)) {}
    explicit SoftExtended(const Value& value) : value_(value) {}

    const Value& value() const { return value_; }

    friend SoftExtended operator-(const SoftExtended& a) { return SoftExtended(Value(-a.value_)); }

    // Each operation works on the significands in integers when both operands are
    // finite and nonzero and the result lies in the normal range; the Boost path
    // (BoostSum, BoostProduct, BoostQuotient) takes the rest.
    friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
        using namespace softextended_detail;
        Parts pa, pb, sum;
        if (PartsOf(a.value_, pa) && PartsOf(b.value_, pb)) {
            if (!RoundedSum(pa, pb, sum)) return SoftExtended(0);
            if (InNormalRange(sum)) return SoftExtended(Packed(sum));
        }
        return SoftExtended(BoostSum(a.value_, b.value_));
    }
    friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) { return a + -b; }
    friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
        using namespace softextended_detail;
        return ByIntegersOr(a, b, RoundedProduct, BoostProduct);
    }
    friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
        using namespace softextended_detail;
        return ByIntegersOr(a, b, RoundedQuotient, BoostQuotient);
    }

    SoftExtended& operator+=(const SoftExtended& b) { return *this = *this + b; }
    SoftExtended& operator-=(const SoftExtended& b) { return *this = *this - b; }
    SoftExtended& operator*=(const SoftExtended& b) { return *this = *this * b; }
    SoftExtended& operator/=(const SoftExtended& b) { return *this = *this / b; }

    // Unordered comparisons (a NaN on either side) are false, != true.
    friend bool operator==(const SoftExtended& a, const SoftExtended& b) {
        return a.value_ == b.value_;
    }
    friend bool operator!=(const SoftExtended& a, const SoftExtended& b) {
        return a.value_ != b.value_;
    }
    friend bool operator<(const SoftExtended& a, const SoftExtended& b) {
        return a.value_ < b.value_;
    }
    friend bool operator<=(const SoftExtended& a, const SoftExtended& b) {
        return a.value_ <= b.value_;
    }
    friend bool operator>(const SoftExtended& a, const SoftExtended& b) {
        return a.value_ > b.value_;
    }
    friend bool operator>=(const SoftExtended& a, const SoftExtended& b) {
        return a.value_ >= b.value_;
    }

private:
    // Doubles and integers unpacked directly into their parts; Boost converts the rest
    // (its conversion of a double costs about ten times as much).
    template <class Arithmetic>
    static Value Converted(Arithmetic number) {
        using namespace softextended_detail;
        if constexpr (std::is_integral_v<Arithmetic> && sizeof(Arithmetic) <= 8) {
            if (number == 0) return Value(0);
            bool negative = false;
            if constexpr (std::is_signed_v<Arithmetic>) negative = number < 0;
            const std::uint64_t magnitude =
                negative ? std::uint64_t{0} - static_cast<std::uint64_t>(number)
                         : static_cast<std::uint64_t>(number);
            const int shift = std::countl_zero(magnitude);
            return Packed(negative, magnitude << shift, 63 - shift);
        } else if constexpr (std::is_same_v<Arithmetic, double> ||
                             std::is_same_v<Arithmetic, float>) {
            Parts parts;
            if (PartsOfDouble(number, parts)) return Packed(parts);
            return Value(number);
        } else {
            return Value(number);
        }
    }

    template <class Rounded, class Boost>
    static SoftExtended ByIntegersOr(const SoftExtended& a, const SoftExtended& b, Rounded rounded,
                                     Boost boost) {
        using namespace softextended_detail;
        Parts pa, pb;
        if (PartsOf(a.value_, pa) && PartsOf(b.value_, pb)) {
            const Parts result = rounded(pa, pb);
            if (InNormalRange(result)) return SoftExtended(Packed(result));
        }
        return SoftExtended(boost(a.value_, b.value_));
    }

    Value value_;
};

inline bool IsNaN(const SoftExtended& x) {
    return boost::multiprecision::fpclassify(x.value()) == FP_NAN;
}
inline bool IsInf(const SoftExtended& x) {
    return boost::multiprecision::fpclassify(x.value()) == FP_INFINITE;
}
inline bool IsFinite(const SoftExtended& x) { return !IsNaN(x) && !IsInf(x); }
inline bool IsZero(const SoftExtended& x) {
    return boost::multiprecision::fpclassify(x.value()) == FP_ZERO;
}
inline bool SignBit(const SoftExtended& x) { return x.value().backend().sign(); }

namespace softextended_detail {

inline double DoubleFromBits(std::uint64_t bits) {
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// The x87's store to double of significand * 2^(exponent - 63), the significand's leading
// bit set: rounded once more, to nearest even, at the double's 53 bits or, below 2^-1022,
// at its subnormal grid; beyond the largest double the result is +-inf.
inline double StoredAsDouble(bool negative, std::uint64_t significand, int exponent) {
    std::uint64_t bits = negative ? std::uint64_t{1} << 63 : 0;
    const int dropped = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
    std::uint64_t kept = 0;
    if (dropped < 64) {
        kept = significand >> dropped;
        const std::uint64_t rest = significand & ((std::uint64_t{1} << dropped) - 1);
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        if (rest > half || (rest == half && (kept & 1))) ++kept;
    } else if (dropped == 64 && significand > (std::uint64_t{1} << 63)) {
        kept = 1;  // above half the smallest subnormal; exactly half is a tie to zero
    }
    if (exponent >= -1022) {
        if (kept == std::uint64_t{1} << 53) {
            kept >>= 1;
            ++exponent;
        }
        if (exponent > 1023)
            bits |= std::uint64_t{0x7FF} << 52;
        else
            bits |= static_cast<std::uint64_t>(exponent + 1023) << 52 |
                    (kept & ((std::uint64_t{1} << 52) - 1));
    } else {
        bits |= kept;  // a carry into bit 52 makes it the smallest normal, as it should
    }
    return DoubleFromBits(bits);
}

}  // namespace softextended_detail

inline double ToDouble(const SoftExtended& x) {
    using namespace softextended_detail;
    if (IsNaN(x)) return std::numeric_limits<double>::quiet_NaN();
    if (IsInf(x)) return SignBit(x) ? -HUGE_VAL : HUGE_VAL;
    if (x.value() == 0) return SignBit(x) ? -0.0 : 0.0;
    return StoredAsDouble(SignBit(x), Significand(x.value()), LeadingExponent(x.value()));
}

// A factor that many of the sweep's inner steps share, unpacked into its parts once.
struct UnpackedFactor {
    UnpackedFactor() = default;
    UnpackedFactor(const SoftExtended& x)
        : value(x), unpacked(softextended_detail::PartsOf(x.value(), parts)) {}

    SoftExtended value;
    softextended_detail::Parts parts{};
    bool unpacked = false;  // false for zeros, infinities and NaN
};

inline bool IsZero(const UnpackedFactor& x) { return !x.unpacked && IsZero(x.value); }

// sum = ToDouble(a * b + sum), the sweep's inner step, in integer arithmetic: the product
// rounded to 64 bits, the double added to it exactly and the sum rounded to 64 bits, then
// stored. Zeros, infinities, NaN and products outside the normal range take the general
// path.
inline double ToDoubleOfProductSum(const UnpackedFactor& a, const UnpackedFactor& b, double sum) {
    using namespace softextended_detail;
    if (!a.unpacked || !b.unpacked || !std::isfinite(sum)) return ToDouble(a.value * b.value + sum);
    const Parts product = RoundedProduct(a.parts, b.parts);
    if (!InNormalRange(product)) return ToDouble(a.value * b.value + sum);
    if (sum == 0) return StoredAsDouble(product.negative, product.significand, product.exponent);

    Parts addend{};
    PartsOfDouble(sum, addend);
    Parts total;
    if (!RoundedSum(product, addend, total)) return 0.0;  // x - x is +0
    return StoredAsDouble(total.negative, total.significand, total.exponent);
}

inline double ToDoubleOfProductSum(const SoftExtended& a, const SoftExtended& b, double sum) {
    return ToDoubleOfProductSum(UnpackedFactor(a), UnpackedFactor(b), sum);
}

// The 10 little-endian bytes of an x87 extended value: 64-bit significand with its
// explicit leading bit, then 15 exponent bits (bias 16383) and the sign. Encodings the
// x87 rejects as invalid operands (unnormals, pseudo-infinities, pseudo-NaNs) read as NaN;
// pseudo-denormals read as the value they stand for.
inline SoftExtended ExtendedFromX87Bytes(const unsigned char (&bytes)[10]) {
    using namespace softextended_detail;
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = significand << 8 | bytes[i];
    const bool negative = bytes[9] & 0x80;
    const int field = (bytes[9] & 0x7F) << 8 | bytes[8];
    const bool leadingBit = significand >> 63;
    Extended64 magnitude;
    if (field == 0x7FFF) {
        magnitude = significand == std::uint64_t{1} << 63
                        ? std::numeric_limits<Extended64>::infinity()
                        : std::numeric_limits<Extended64>::quiet_NaN();
    } else if (field != 0 && !leadingBit) {
        magnitude = std::numeric_limits<Extended64>::quiet_NaN();
    } else {
        const int exponent = field == 0 ? kMinNormalExponent : field - 16383;
        magnitude = ldexp(Extended64(significand), exponent - 63);
    }
    return SoftExtended(negative ? Extended64(-magnitude) : magnitude);
}

struct X87Bytes {
    unsigned char bytes[10];
};

// The reverse of ExtendedFromX87Bytes. Every NaN comes out as the x87's default NaN, the
// one an invalid operation makes.
inline X87Bytes X87BytesOf(const SoftExtended& x) {
    using namespace softextended_detail;
    std::uint64_t significand = 0;
    int field = 0;
    bool negative = SignBit(x);
    if (IsNaN(x)) {
        significand = std::uint64_t{0xC} << 60;
        field = 0x7FFF;
        negative = true;
    } else if (IsInf(x)) {
        significand = std::uint64_t{1} << 63;
        field = 0x7FFF;
    } else if (x.value() != 0) {
        significand = Significand(x.value());
        const int exponent = LeadingExponent(x.value());
        if (exponent >= kMinNormalExponent)
            field = exponent + 16383;
        else
            significand >>= kMinNormalExponent - exponent;
    }
    X87Bytes result{};
    for (int i = 0; i < 8; ++i)
        result.bytes[i] = static_cast<unsigned char>(significand >> (8 * i));
    result.bytes[8] = static_cast<unsigned char>(field & 0xFF);
    result.bytes[9] = static_cast<unsigned char>((field >> 8) | (negative ? 0x80 : 0));
    return result;
}

namespace softextended_detail {

template <unsigned Bits>
SoftExtended ExpWithBits(const SoftExtended& x) {
    return SoftExtended(RoundedToExtended(exp(BinaryFloat<Bits>(x.value()))));
}

// pi/2 in Number's precision, the bits of boost::math::constants::half_pi<Number>(),
// computed at its first use. Boost computes its constants of a multiprecision type as the
// program starts: pi to 16,576 bits, for the widest reduction below, which no map needs,
// would hold up every start of a WebAssembly worker by a quarter of a second.
template <class Number>
const Number& HalfPiOnce() {
    static const Number halfPi = [] {
        using Backend = typename Number::backend_type;
        Number pi;
        mp::default_ops::calc_pi(pi.backend(),
                                 mp::detail::digits2<mp::number<Backend, mp::et_on>>::value());
        return Number(ldexp(pi, -1));
    }();
    return halfPi;
}

// x - k*pi/2 with k the nearest integer to x/(pi/2), computed with `Bits` bits beyond x's
// magnitude, so that even an x close to a multiple of pi/2 keeps enough significant bits.
template <unsigned Bits, class Reduction>
BinaryFloat<Bits> ReducedByQuarterTurns(const Extended64& x, unsigned& quarterTurns) {
    const Reduction& halfPi = HalfPiOnce<Reduction>();
    const Reduction wide(x);
    const Reduction turns = round(wide / halfPi);
    const int turnsModFour = fmod(turns, Reduction(4)).template convert_to<int>();
    quarterTurns = static_cast<unsigned>(turnsModFour + 4) % 4;
    return BinaryFloat<Bits>(wide - turns * halfPi);
}

template <unsigned Bits>
BinaryFloat<Bits> ReducedAngle(const Extended64& x, unsigned& quarterTurns) {
    if (x == 0 || LeadingExponent(x) < 0) {  // within pi/4 already
        quarterTurns = 0;
        return BinaryFloat<Bits>(x);
    }
    const int exponent = LeadingExponent(x);
    if (exponent < 64) return ReducedByQuarterTurns<Bits, BinaryFloat<Bits + 128>>(x, quarterTurns);
    if (exponent < 1024)
        return ReducedByQuarterTurns<Bits, BinaryFloat<Bits + 1024 + 64>>(x, quarterTurns);
    return ReducedByQuarterTurns<Bits, BinaryFloat<Bits + kMaxExponent + 1 + 64>>(x, quarterTurns);
}

// sin(x + quarterTurns * pi/2), worked with `Bits` bits and rounded once.
template <unsigned Bits>
SoftExtended SineWithBits(const SoftExtended& x, unsigned extraQuarterTurns) {
    if (!IsFinite(x)) return SoftExtended(std::numeric_limits<Extended64>::quiet_NaN());
    if (x.value() == 0 && extraQuarterTurns == 0) return x;  // sin(+-0) = +-0
    unsigned quarterTurns = 0;
    const BinaryFloat<Bits> r = ReducedAngle<Bits>(x.value(), quarterTurns);
    quarterTurns = (quarterTurns + extraQuarterTurns) % 4;
    BinaryFloat<Bits> result = quarterTurns % 2 == 0 ? sin(r) : cos(r);
    if (quarterTurns >= 2) result = -result;
    return SoftExtended(RoundedToExtended(result));
}

inline constexpr unsigned kFunctionBits = 128;

}  // namespace softextended_detail
