// SoftExtended held bit for bit against this machine's x87 (long double on x86-64) and its
// exp, sin and cos against glibc's expl, sinl and cosl.
//   QUAVELIN_SOFTEXTENDED_CASES=5000000 build/softextended_tests   (a longer sweep)

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>

#include "softtranscendentals.h"

static_assert(LDBL_MANT_DIG == 64, "these tests compare against the x87's 80-bit long double");

namespace {

long CaseCount(long usual) {
    const char* asked = std::getenv("QUAVELIN_SOFTEXTENDED_CASES");
    return asked ? std::atol(asked) : usual;
}

// splitmix64: the same sequence under every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }

private:
    std::uint64_t state_;
};

struct Bytes {
    unsigned char bytes[10];
};

Bytes BytesOf(long double x) {
    Bytes result;
    std::memcpy(result.bytes, &x, 10);
    return result;
}

long double HardwareFrom(const Bytes& b) {
    long double x = 0;
    std::memcpy(&x, b.bytes, 10);
    return x;
}

SoftExtended SoftFrom(long double x) { return ExtendedFromX87Bytes(BytesOf(x).bytes); }

std::string Hex(const unsigned char (&bytes)[10]) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 9; i >= 0; --i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

bool SameBits(const SoftExtended& soft, long double hardware) {
    if (std::isnan(hardware)) return IsNaN(soft);
    return std::memcmp(X87BytesOf(soft).bytes, BytesOf(hardware).bytes, 10) == 0;
}

// An extended value with a random significand whose exponent field lies in [low, high]
// (0 gives a denormal). Every other value has its low significand bits cleared, which
// makes exact ties and exact results common.
long double RandomExtended(Random& random, int low, int high) {
    const int field = random.Between(low, high);
    std::uint64_t significand = random.Next();
    if (random.Below(2)) significand &= ~std::uint64_t{0} << random.Below(64);
    if (field == 0)
        significand >>= 1 + random.Below(63);
    else
        significand |= std::uint64_t{1} << 63;
    Bytes b{};
    for (int i = 0; i < 8; ++i) b.bytes[i] = static_cast<unsigned char>(significand >> (8 * i));
    b.bytes[8] = static_cast<unsigned char>(field & 0xFF);
    b.bytes[9] = static_cast<unsigned char>((field >> 8) | (random.Below(2) ? 0x80 : 0));
    return HardwareFrom(b);
}

constexpr int kOne = 16383;  // the exponent field of 1.0
constexpr int kTop = 0x7FFE;

// Pairs of operands from the regions where the x87's rules show: near one, with exponents
// close enough for cancellation and ties; denormals; products and quotients landing
// around the bottom and the top of the range; and the whole range at random.
std::pair<long double, long double> RandomOperands(Random& random) {
    const long double specials[] = {0.0L, -0.0L,    HUGE_VALL, -HUGE_VALL,
                                    NAN,  LDBL_MAX, LDBL_MIN,  -LDBL_TRUE_MIN};
    switch (random.Below(8)) {
        case 0: {
            const long double a = RandomExtended(random, kOne - 8, kOne + 8);
            const int field = (BytesOf(a).bytes[9] & 0x7F) << 8 | BytesOf(a).bytes[8];
            return {a, RandomExtended(random, field - 66, field + 2)};
        }
        case 1:
            return {RandomExtended(random, 0, 70), RandomExtended(random, 0, 70)};
        case 2:  // products near 2^-16382, quotients near 2^-16382
            return {RandomExtended(random, 1, kOne), RandomExtended(random, 0, 70)};
        case 3: {
            const int field = random.Between(1, kOne);
            const int partner = kOne - field + random.Between(-70, 2);
            return {RandomExtended(random, field, field),
                    RandomExtended(random, std::max(partner, 0), std::max(partner, 0))};
        }
        case 4: {  // products and quotients near 2^16384
            const int field = random.Between(kOne, kTop);
            const int partner = 3 * kOne - field + random.Between(-2, 2);
            return {RandomExtended(random, field, field),
                    RandomExtended(random, std::min(partner, kTop), std::min(partner, kTop))};
        }
        case 5:
            return {RandomExtended(random, kTop - 2, kTop),
                    RandomExtended(random, kTop - 66, kTop)};
        case 6:
            return {specials[random.Below(8)], RandomExtended(random, 0, kTop)};
        default:
            return {RandomExtended(random, 0, kTop), RandomExtended(random, 0, kTop)};
    }
}

struct Operation {
    const char* name;
    std::function<SoftExtended(SoftExtended, SoftExtended)> soft;
    std::function<long double(long double, long double)> hardware;
};

TEST(SoftExtendedTest, ArithmeticMatchesTheX87BitForBit) {
    const Operation operations[] = {
        {"+", std::plus<SoftExtended>(), std::plus<long double>()},
        {"-", std::minus<SoftExtended>(), std::minus<long double>()},
        {"*", std::multiplies<SoftExtended>(), std::multiplies<long double>()},
        {"/", std::divides<SoftExtended>(), std::divides<long double>()},
    };
    Random random(1);
    const long cases = CaseCount(400000);
    for (const Operation& operation : operations) {
        long mismatches = 0;
        std::ostringstream examples;
        for (long i = 0; i < cases; ++i) {
            const auto [a, b] = RandomOperands(random);
            const long double expected = operation.hardware(a, b);
            const SoftExtended got = operation.soft(SoftFrom(a), SoftFrom(b));
            if (!SameBits(got, expected) && ++mismatches <= 5)
                examples << "\n  " << Hex(BytesOf(a).bytes) << ' ' << operation.name << ' '
                         << Hex(BytesOf(b).bytes) << ": x87 " << Hex(BytesOf(expected).bytes)
                         << ", got " << Hex(X87BytesOf(got).bytes);
        }
        EXPECT_EQ(mismatches, 0) << operation.name << examples.str();
    }
}

bool SameBits(const SoftExtended& a, const SoftExtended& b) {
    return std::memcmp(X87BytesOf(a).bytes, X87BytesOf(b).bytes, 10) == 0;
}

// The operators' integer path against the Boost path it stands in for, on the same
// operands and on each operand's neighbours, whose sums cancel, and at the 65-binade gap
// where Boost 1.74 needs its workaround.
TEST(SoftExtendedTest, IntegerArithmeticGivesTheBoostBits) {
    using namespace softextended_detail;
    const struct {
        const char* name;
        std::function<SoftExtended(SoftExtended, SoftExtended)> fast;
        std::function<Extended64(const Extended64&, const Extended64&)> boost;
    } operations[] = {
        {"+", std::plus<SoftExtended>(), BoostSum},
        {"-", std::minus<SoftExtended>(),
         [](const Extended64& a, const Extended64& b) { return BoostSum(a, Extended64(-b)); }},
        {"*", std::multiplies<SoftExtended>(), BoostProduct},
        {"/", std::divides<SoftExtended>(), BoostQuotient},
    };
    Random random(7);
    const long cases = CaseCount(1000000);
    for (const auto& operation : operations) {
        long mismatches = 0;
        std::ostringstream examples;
        const auto check = [&](long double a, long double b) {
            const SoftExtended got = operation.fast(SoftFrom(a), SoftFrom(b));
            const SoftExtended expected(operation.boost(SoftFrom(a).value(), SoftFrom(b).value()));
            if (!SameBits(got, expected) && ++mismatches <= 5)
                examples << "\n  " << Hex(BytesOf(a).bytes) << ' ' << operation.name << ' '
                         << Hex(BytesOf(b).bytes) << ": Boost " << Hex(X87BytesOf(expected).bytes)
                         << ", got " << Hex(X87BytesOf(got).bytes);
        };
        for (long i = 0; i < cases; ++i) {
            const auto [a, b] = RandomOperands(random);
            check(a, b);
            check(a, std::nextafterl(a, b));
            check(std::ldexp(a, 65), -b);
        }
        EXPECT_EQ(mismatches, 0) << operation.name << examples.str();
    }
}

TEST(SoftExtendedTest, SpecialValuesFollowTheX87) {
    const SoftExtended zero = 0, one = 1, infinity = SoftFrom(HUGE_VALL);
    EXPECT_TRUE(IsNaN(infinity * zero));
    EXPECT_TRUE(IsNaN(infinity - infinity));
    EXPECT_TRUE(IsNaN(zero / zero));
    EXPECT_TRUE(IsNaN(SoftFrom(NAN) + one));
    EXPECT_TRUE(IsInf(one / zero) && !SignBit(one / zero));
    EXPECT_TRUE(IsInf(one / -zero) && SignBit(one / -zero));
    EXPECT_TRUE(IsInf(SoftFrom(LDBL_MAX) * 2) && IsFinite(SoftFrom(LDBL_MAX)));
    EXPECT_FALSE(SignBit(-zero + zero));
    EXPECT_TRUE(SignBit(-zero + -zero));
    EXPECT_FALSE(SignBit(SoftExtended(3.5) - 3.5));
    EXPECT_TRUE(SignBit(SoftFrom(-LDBL_TRUE_MIN) * 0.5));  // underflows to -0
    const SoftExtended nan = SoftFrom(NAN);
    EXPECT_FALSE(nan == nan || nan < one || nan >= one);
    EXPECT_TRUE(nan != nan);
}

TEST(SoftExtendedTest, MixedOperandsAreConvertedExactly) {
    const double third = 1.0 / 3.0;
    const std::int64_t big = (std::int64_t{1} << 62) + 1;
    const std::int32_t negative = -7;
    Random random(2);
    for (int i = 0; i < 1000; ++i) {
        const long double a = RandomExtended(random, kOne - 70, kOne + 70);
        EXPECT_TRUE(SameBits(SoftFrom(a) * third, a * third));
        EXPECT_TRUE(SameBits(third - SoftFrom(a), third - a));
        EXPECT_TRUE(SameBits(SoftFrom(a) + big, a + big));
        EXPECT_TRUE(SameBits(negative / SoftFrom(a), negative / a));
    }
    EXPECT_TRUE(SameBits(SoftExtended(INT64_MIN), static_cast<long double>(INT64_MIN)));
    EXPECT_TRUE(SameBits(SoftExtended(DBL_TRUE_MIN), static_cast<long double>(DBL_TRUE_MIN)));
}

// Doubles of every kind (random bits: subnormals, zeros, infinities, NaN among them) and
// integers of every width, against the x87's loads.
TEST(SoftExtendedTest, ConversionsAreTheX87Loads) {
    Random random(9);
    long mismatches = 0;
    std::ostringstream examples;
    const auto expectLoad = [&](const SoftExtended& got, long double expected, auto number) {
        if (!SameBits(got, expected) && ++mismatches <= 5) examples << "\n  " << number;
    };
    for (long i = 0; i < CaseCount(1000000); ++i) {
        const std::uint64_t bits = random.Next();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        expectLoad(SoftExtended(d), d, d);
        expectLoad(SoftExtended(static_cast<float>(d)), static_cast<float>(d), d);
        const std::uint64_t narrowed = bits >> random.Below(64);
        expectLoad(SoftExtended(narrowed), static_cast<long double>(narrowed), narrowed);
        const auto signedBits = static_cast<std::int64_t>(narrowed) * (random.Below(2) ? -1 : 1);
        expectLoad(SoftExtended(signedBits), static_cast<long double>(signedBits), signedBits);
        const auto small = static_cast<std::int32_t>(bits);
        expectLoad(SoftExtended(small), small, small);
    }
    for (const double edge : {0.0, -0.0, DBL_TRUE_MIN, -DBL_MIN, DBL_MAX, -HUGE_VAL})
        expectLoad(SoftExtended(edge), edge, edge);
    expectLoad(SoftExtended(INT64_MIN), static_cast<long double>(INT64_MIN), INT64_MIN);
    expectLoad(SoftExtended(UINT64_MAX), static_cast<long double>(UINT64_MAX), UINT64_MAX);
    EXPECT_EQ(mismatches, 0) << examples.str();
}

TEST(SoftExtendedTest, BytesRoundTripAndPiReadsAsPi) {
    const unsigned char pi[10] = {0x35, 0xC2, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0xC9, 0x00, 0x40};
    EXPECT_EQ(ToDouble(ExtendedFromX87Bytes(pi)), M_PI);
    EXPECT_TRUE(SameBits(ExtendedFromX87Bytes(pi), 3.14159265358979323846264338327950288L));
    Random random(3);
    for (int i = 0; i < 100000; ++i) {
        const long double x = RandomExtended(random, 0, 0x7FFF);
        if (std::isnan(x)) continue;
        ASSERT_TRUE(SameBits(SoftFrom(x), x)) << Hex(BytesOf(x).bytes);
    }
}

TEST(SoftExtendedTest, EncodingsTheX87RejectsReadAsNaN) {
    const unsigned char unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
    const unsigned char pseudoInfinity[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F};
    const unsigned char pseudoDenormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
    EXPECT_TRUE(IsNaN(ExtendedFromX87Bytes(unnormal)));
    EXPECT_TRUE(IsNaN(ExtendedFromX87Bytes(pseudoInfinity)));
    EXPECT_TRUE(SameBits(ExtendedFromX87Bytes(pseudoDenormal), LDBL_MIN));
}

// Values whose store to double meets every rounding of the x87's: 53 bits, the double's
// subnormals down to half the smallest one, and overflow past DBL_MAX.
TEST(SoftExtendedTest, ToDoubleRoundsAsTheX87Stores) {
    const int doubleOne = kOne, doubleBottom = kOne - 1022;
    Random random(4);
    long mismatches = 0;
    std::ostringstream examples;
    for (long i = 0; i < CaseCount(400000); ++i) {
        long double x;
        switch (random.Below(4)) {
            case 0:
                x = RandomExtended(random, doubleOne + 1020, doubleOne + 1025);
                break;
            case 1:
                x = RandomExtended(random, doubleBottom - 56, doubleBottom + 1);
                break;
            case 2:
                x = RandomExtended(random, doubleOne - 3, doubleOne + 3);
                break;
            default:
                x = RandomExtended(random, 0, kTop);
                break;
        }
        const double expected = static_cast<double>(x);
        const double got = ToDouble(SoftFrom(x));
        if (std::memcmp(&expected, &got, sizeof got) != 0 && ++mismatches <= 5)
            examples << "\n  " << Hex(BytesOf(x).bytes) << ": x87 " << expected << ", got " << got;
    }
    EXPECT_EQ(mismatches, 0) << examples.str();
    EXPECT_TRUE(std::isnan(ToDouble(SoftFrom(NAN))));
    EXPECT_TRUE(std::signbit(ToDouble(SoftFrom(-LDBL_MIN))));  // -0 after underflow
}

// A double near the product a * b, so that the sum meets cancellation, carries, ties and
// every gap between the two; or one from the double's edges.
double RandomSumFor(Random& random, long double product) {
    const double edges[] = {0.0, -0.0, DBL_MAX, -DBL_TRUE_MIN, DBL_MIN, HUGE_VAL, NAN};
    if (random.Below(16) == 0) return edges[random.Below(7)];
    int exponent = 0;
    std::frexp(product, &exponent);
    const long double near = RandomExtended(random, kOne - 1, kOne + 1);
    return static_cast<double>(std::ldexp(near, exponent + random.Between(-140, 70)));
}

// The sweep's inner step, written out in integers, against the x87 doing it.
TEST(SoftExtendedTest, ProductSumStepMatchesTheX87) {
    Random random(6);
    long mismatches = 0;
    std::ostringstream examples;
    for (long i = 0; i < CaseCount(1000000); ++i) {
        long double a, b;
        switch (random.Below(4)) {
            case 0:
                std::tie(a, b) = RandomOperands(random);
                break;
            case 1:  // products about the double's bottom and top
                a = RandomExtended(random, kOne - 1100, kOne + 1100);
                b = RandomExtended(random, kOne - 30, kOne + 30);
                break;
            default:
                a = RandomExtended(random, kOne - 30, kOne + 30);
                b = RandomExtended(random, kOne - 30, kOne + 30);
        }
        const double sum = RandomSumFor(random, a * b);
        const double expected = static_cast<double>(a * b + sum);
        const double got = ToDoubleOfProductSum(SoftFrom(a), SoftFrom(b), sum);
        const bool same =
            std::isnan(expected) ? std::isnan(got) : std::memcmp(&expected, &got, sizeof got) == 0;
        if (!same && ++mismatches <= 5)
            examples << "\n  " << Hex(BytesOf(a).bytes) << " * " << Hex(BytesOf(b).bytes) << " + "
                     << sum << ": x87 " << expected << ", got " << got;
    }
    EXPECT_EQ(mismatches, 0) << examples.str();
}

bool Adjacent(const SoftExtended& soft, long double hardware) {
    return SameBits(soft, std::nextafterl(hardware, HUGE_VALL)) ||
           SameBits(soft, std::nextafterl(hardware, -HUGE_VALL));
}

// glibc's expl (the x87's f2xm1 underneath) and its sinl and cosl err by one unit in the
// last place at a few percent of arguments; ours are correctly rounded. Where the two
// differ, a reference worked with 384 bits must side with ours, and glibc's must be the
// neighbour of ours. `usualMisses` documents glibc's measured rate with some headroom.
template <class Reference>
void ExpectAgreementWithGlibc(const char* name, SoftExtended (*ours)(const SoftExtended&),
                              long double (*glibc)(long double), Reference reference,
                              std::function<long double(Random&)> argument, double usualMisses) {
    Random random(5);
    const long cases = CaseCount(100000);
    long glibcOff = 0, oursOff = 0;
    std::ostringstream examples;
    for (long i = 0; i < cases; ++i) {
        const long double x = argument(random);
        const SoftExtended got = ours(SoftFrom(x));
        const long double expected = glibc(x);
        if (SameBits(got, expected)) continue;
        const SoftExtended correct = reference(SoftFrom(x));
        const bool oursRight =
            std::memcmp(X87BytesOf(correct).bytes, X87BytesOf(got).bytes, 10) == 0;
        const bool onlyOneUnitApart = Adjacent(got, expected);
        glibcOff += oursRight && onlyOneUnitApart;
        oursOff += !(oursRight && onlyOneUnitApart);
        if (glibcOff + oursOff <= 3 || !(oursRight && onlyOneUnitApart))
            examples << "\n  " << name << '(' << Hex(BytesOf(x).bytes) << "): glibc "
                     << Hex(BytesOf(expected).bytes) << ", ours " << Hex(X87BytesOf(got).bytes)
                     << ", correctly rounded " << Hex(X87BytesOf(correct).bytes);
    }
    std::cout << name << ": glibc one unit off at " << glibcOff << " of " << cases << " arguments"
              << examples.str() << '\n';
    EXPECT_EQ(oursOff, 0) << examples.str();
    EXPECT_LE(glibcOff, usualMisses * cases);
}

// ExpOf, SinOf and CosOf against the 128-bit Boost evaluation alone, whose bits they must
// give; and the share of arguments that their integer path answers, which must be nearly
// all of those in its range.
template <class Fast>
void ExpectBoostBits(const char* name, SoftExtended (*ours)(const SoftExtended&),
                     SoftExtended (*boost)(const SoftExtended&), Fast fast,
                     std::function<long double(Random&)> argument) {
    Random random(8);
    const long cases = CaseCount(100000);
    long mismatches = 0, answeredFast = 0;
    std::ostringstream examples;
    for (long i = 0; i < cases; ++i) {
        const SoftExtended x = SoftFrom(argument(random));
        answeredFast += fast(x.value()).has_value();
        const SoftExtended got = ours(x), expected = boost(x);
        if (!SameBits(got, expected) && ++mismatches <= 5)
            examples << "\n  " << name << '(' << Hex(X87BytesOf(x).bytes) << "): Boost "
                     << Hex(X87BytesOf(expected).bytes) << ", ours " << Hex(X87BytesOf(got).bytes);
    }
    std::cout << name << ": " << answeredFast << " of " << cases << " by the integer path\n";
    EXPECT_EQ(mismatches, 0) << examples.str();
    EXPECT_GE(answeredFast, 0.99 * cases) << name;
}

// The series' arguments of exp: the whole fast range, small ones, and near its ends.
long double ExpArgument(Random& random) {
    const long double unit = static_cast<long double>(random.Next()) * 0x1p-64L;
    switch (random.Below(4)) {
        case 0:
            return 11349.0L + unit;
        case 1:
            return RandomExtended(random, kOne - 65, kOne - 1);
        default:
            return (2 * unit - 1) * 11349;
    }
}

// Angles up to 2^31, near multiples of pi/2 as well, where the reduction cancels.
long double FastAngle(Random& random) {
    if (random.Below(4) == 0) {
        const long double nearMultiple = std::nearbyintl(RandomExtended(random, kOne, kOne + 20));
        return nearMultiple * 1.57079632679489661923132169163975144L +
               std::ldexp(static_cast<long double>(random.Between(-1000, 1000)), -12);
    }
    return RandomExtended(random, kOne - 30, kOne + 30);
}

TEST(SoftExtendedTest, FastFunctionsGiveTheBoostBits) {
    using namespace softextended_detail;
    ExpectBoostBits("exp", ExpOf, ExpWithBits<kFunctionBits>, FastExp, ExpArgument);
    ExpectBoostBits(
        "sin", SinOf, [](const SoftExtended& x) { return SineWithBits<kFunctionBits>(x, 0); },
        [](const Extended64& x) { return FastSine(x, 0); }, FastAngle);
    ExpectBoostBits(
        "cos", CosOf, [](const SoftExtended& x) { return SineWithBits<kFunctionBits>(x, 1); },
        [](const Extended64& x) { return FastSine(x, 1); }, FastAngle);
}

// Mostly the series' angles, below 1e6; a few beyond 2^64, whose reduction is slow.
long double SpreadAngle(Random& random) {
    const int draw = random.Below(100);
    if (draw < 45) return RandomExtended(random, kOne - 64, kOne + 19);
    if (draw < 90) return RandomExtended(random, kOne - 2, kOne + 8);
    if (draw < 98) return RandomExtended(random, kOne + 19, kOne + 63);
    return RandomExtended(random, kOne + 64, kTop);
}

TEST(SoftExtendedTest, ExpAgreesWithGlibc) {
    using softextended_detail::ExpWithBits;
    const auto argument = [](Random& random) -> long double {
        const long double unit = static_cast<long double>(random.Next()) * 0x1p-64L;
        switch (random.Below(4)) {
            case 0:
                return 11356.0L + unit;  // around overflow at 11356.52
            case 1:
                return -11400.0L + 55 * unit;  // denormal results and underflow to 0
            case 2:
                return RandomExtended(random, kOne - 70, kOne + 3);
            default:
                return (2 * unit - 1) * 11400;
        }
    };
    ExpectAgreementWithGlibc("expl", ExpOf, expl, ExpWithBits<384>, argument, 0.08);
    EXPECT_TRUE(IsInf(ExpOf(11356.6)));
    EXPECT_EQ(ToDouble(ExpOf(-11400)), 0.0);
    EXPECT_EQ(ToDouble(ExpOf(0)), 1.0);
}

TEST(SoftExtendedTest, SinAgreesWithGlibc) {
    const auto reference = [](const SoftExtended& x) {
        return softextended_detail::SineWithBits<384>(x, 0);
    };
    ExpectAgreementWithGlibc("sinl", SinOf, sinl, reference, SpreadAngle, 0.03);
    EXPECT_TRUE(SignBit(SinOf(-0.0)));
    EXPECT_TRUE(IsNaN(SinOf(SoftFrom(HUGE_VALL))));
}

TEST(SoftExtendedTest, CosAgreesWithGlibc) {
    const auto reference = [](const SoftExtended& x) {
        return softextended_detail::SineWithBits<384>(x, 1);
    };
    ExpectAgreementWithGlibc("cosl", CosOf, cosl, reference, SpreadAngle, 0.03);
    EXPECT_EQ(ToDouble(CosOf(0)), 1.0);
}

// The reductions' pi/2, computed at its first use, is Boost's constant to the last bit in
// every width that the sines reduce with: their bits plus 128, 1088 and 16448.
template <unsigned Width>
void ExpectBoostsHalfPi() {
    using Number = softextended_detail::BinaryFloat<Width>;
    EXPECT_EQ(softextended_detail::HalfPiOnce<Number>(), boost::math::constants::half_pi<Number>())
        << Width << " bits";
}

TEST(SoftExtendedTest, ReductionsHalfPiIsBoostsConstant) {
    constexpr unsigned kBits = softextended_detail::kFunctionBits;
    ExpectBoostsHalfPi<kBits + 128>();
    ExpectBoostsHalfPi<kBits + 1088>();
    ExpectBoostsHalfPi<kBits + 16448>();
    ExpectBoostsHalfPi<384 + 16448>();
}

}  // namespace
