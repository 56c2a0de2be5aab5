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
// ExpOf, SinOf and CosOf are computed to at least 128 bits and rounded once to the
// 64-bit significand, so they are correctly rounded save for arguments whose result lies
// within about 2^-120 of a midpoint. Sines and cosines reduce their argument against
// pi/2 held to 128 bits beyond the argument's own magnitude. glibc's expl, sinl and cosl,
// which the x87 build calls, are not: over 2 million arguments each they came out one unit
// in the last place away at 5.3%, 1.5% and 1.7% of them, so these three functions agree
// with the x87 build only to within that unit.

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
inline Extended64 RoundedSum(const Extended64& a, const Extended64& b) {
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

}  // namespace softextended_detail

class SoftExtended {
public:
    using Value = softextended_detail::Extended64;

    SoftExtended() = default;
    // Conversions from the standard arithmetic types are exact, as the x87's loads are.
    template <class Arithmetic,
              std::enable_if_t<
                  std::is_arithmetic_v<Arithmetic> && !std::is_same_v<Arithmetic, bool>, int> = 0>
    SoftExtended(Arithmetic number) : value_(number) {}
    explicit SoftExtended(const Value& value) : value_(value) {}

    const Value& value() const { return value_; }

    friend SoftExtended operator-(const SoftExtended& a) { return SoftExtended(Value(-a.value_)); }

    friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
        // A sum below the normal range is exact, so it never needs recomputing.
        const Value sum = softextended_detail::RoundedSum(a.value_, b.value_);
        return SoftExtended(softextended_detail::WithinRange(sum, [&] { return sum; }));
    }
    friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) { return a + -b; }
    friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
        using softextended_detail::ExactProduct;
        return SoftExtended(softextended_detail::WithinRange(a.value_ * b.value_, [&] {
            return softextended_detail::RoundedToExtended(ExactProduct(a.value_) *
                                                          ExactProduct(b.value_));
        }));
    }
    friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
        using softextended_detail::WideQuotient;
        return SoftExtended(softextended_detail::WithinRange(a.value_ / b.value_, [&] {
            return softextended_detail::RoundedToExtended(WideQuotient(a.value_) /
                                                          WideQuotient(b.value_));
        }));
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
    Value value_;
};

inline bool IsNaN(const SoftExtended& x) {
    return boost::multiprecision::fpclassify(x.value()) == FP_NAN;
}
inline bool IsInf(const SoftExtended& x) {
    return boost::multiprecision::fpclassify(x.value()) == FP_INFINITE;
}
inline bool IsFinite(const SoftExtended& x) { return !IsNaN(x) && !IsInf(x); }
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

// sum = ToDouble(a * b + sum), the sweep's inner step, in integer arithmetic: the product
// rounded to 64 bits, the double added to it exactly and the sum rounded to 64 bits, then
// stored. Zeros, infinities, NaN and products outside the normal range take the general
// path.
inline double ToDoubleOfProductSum(const SoftExtended& a, const SoftExtended& b, double sum) {
    using namespace softextended_detail;
    using Wide = unsigned __int128;
    if (mp::fpclassify(a.value()) != FP_NORMAL || mp::fpclassify(b.value()) != FP_NORMAL ||
        !std::isfinite(sum))
        return ToDouble(a * b + sum);

    constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
    // Rounds significand:rest to the 64 bits of significand, to nearest even.
    const auto roundUp = [&](std::uint64_t& significand, std::uint64_t rest, int& exponent) {
        if (rest > kTopBit || (rest == kTopBit && (significand & 1))) {
            if (++significand == 0) {
                significand = kTopBit;
                ++exponent;
            }
        }
    };

    Wide product = static_cast<Wide>(Significand(a.value())) * Significand(b.value());
    int productExponent = LeadingExponent(a.value()) + LeadingExponent(b.value());
    if (product >> 127)
        ++productExponent;
    else
        product <<= 1;
    std::uint64_t productSignificand = static_cast<std::uint64_t>(product >> 64);
    roundUp(productSignificand, static_cast<std::uint64_t>(product), productExponent);
    if (productExponent > kMaxExponent || productExponent < kMinNormalExponent)
        return ToDouble(a * b + sum);
    const bool productNegative = SignBit(a) != SignBit(b);
    if (sum == 0) return StoredAsDouble(productNegative, productSignificand, productExponent);

    std::uint64_t sumBits;
    std::memcpy(&sumBits, &sum, sizeof sumBits);
    const bool sumNegative = sumBits >> 63;
    const int sumField = static_cast<int>(sumBits >> 52 & 0x7FF);
    const std::uint64_t fraction = sumBits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t sumSignificand;
    int sumExponent;
    if (sumField == 0) {  // a subnormal double
        const int shift = std::countl_zero(fraction);
        sumSignificand = fraction << shift;
        sumExponent = -1074 + 63 - shift;
    } else {
        sumSignificand = (fraction | std::uint64_t{1} << 52) << 11;
        sumExponent = sumField - 1023;
    }

    // The larger magnitude's significand sits at bits 126..63, one bit of room for a carry;
    // the smaller one is shifted under it, the bits it loses kept as one sticky bit, which
    // lies far below the rounding position after any normalisation a sticky bit can meet.
    const bool productLarger =
        productExponent > sumExponent ||
        (productExponent == sumExponent && productSignificand >= sumSignificand);
    const std::uint64_t largerSignificand = productLarger ? productSignificand : sumSignificand;
    const std::uint64_t smallerSignificand = productLarger ? sumSignificand : productSignificand;
    const int largerExponent = productLarger ? productExponent : sumExponent;
    const int gap = productLarger ? productExponent - sumExponent : sumExponent - productExponent;
    const bool negative = productLarger ? productNegative : sumNegative;

    const Wide smallerAtTop = static_cast<Wide>(smallerSignificand) << 63;
    Wide smaller = 1;
    if (gap == 0)
        smaller = smallerAtTop;
    else if (gap < 128)
        smaller = smallerAtTop >> gap | ((smallerAtTop << (128 - gap)) != 0);
    Wide total = static_cast<Wide>(largerSignificand) << 63;
    total = productNegative == sumNegative ? total + smaller : total - smaller;
    if (total == 0) return 0.0;  // x - x is +0

    const std::uint64_t totalHigh = static_cast<std::uint64_t>(total >> 64);
    const int leading = totalHigh != 0 ? 127 - std::countl_zero(totalHigh)
                                       : 63 - std::countl_zero(static_cast<std::uint64_t>(total));
    total <<= 127 - leading;
    int exponent = largerExponent + leading - 126;
    std::uint64_t significand = static_cast<std::uint64_t>(total >> 64);
    roundUp(significand, static_cast<std::uint64_t>(total), exponent);
    return StoredAsDouble(negative, significand, exponent);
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

// x - k*pi/2 with k the nearest integer to x/(pi/2), computed with `Bits` bits beyond x's
// magnitude, so that even an x close to a multiple of pi/2 keeps enough significant bits.
template <unsigned Bits, class Reduction>
BinaryFloat<Bits> ReducedByQuarterTurns(const Extended64& x, unsigned& quarterTurns) {
    static const Reduction halfPi = boost::math::constants::half_pi<Reduction>();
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

inline SoftExtended ExpOf(const SoftExtended& x) {
    return softextended_detail::ExpWithBits<softextended_detail::kFunctionBits>(x);
}
inline SoftExtended SinOf(const SoftExtended& x) {
    return softextended_detail::SineWithBits<softextended_detail::kFunctionBits>(x, 0);
}
inline SoftExtended CosOf(const SoftExtended& x) {
    return softextended_detail::SineWithBits<softextended_detail::kFunctionBits>(x, 1);
}
