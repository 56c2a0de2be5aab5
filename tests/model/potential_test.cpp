#include "potential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "bandcolor.h"
#include "mathfaults.h"

namespace {

TTankInput DefaultTank() { return {150, 150, 100, 0, 0, 100, 100}; }
TTankInput FlatTopTank() { return {100, 50, 100, 0, 0, 0, 100}; }

constexpr ColorValue kWhite = 0xFFFFFF, kTeal = 0x808000, kBlue = 0xFF0000, kAqua = 0xFFFF00,
                     kRed = 0x0000FF, kGreen = 0x008000, kFuchsia = 0xFF00FF, kMaroon = 0x000080,
                     kOlive = 0x008080, kBlack = 0x000000;

struct WorkedValue {
    const char* tank;
    TTankInput input;
    int x, y;
    long double expected;  // to the seven decimals published with the tank
    ColorValue color;      // its band with VMax = 100
};

void PrintTo(const WorkedValue& c, std::ostream* os) {
    *os << c.tank << " (" << c.x << ", " << c.y << ")";
}

class WorkedValues : public testing::TestWithParam<WorkedValue> {};

TEST_P(WorkedValues, MatchThePublishedPotentialAndBand) {
    const WorkedValue& c = GetParam();
    const long double v = PotentialAt(c.input, c.x, c.y);
    EXPECT_EQ(BandColor(static_cast<double>(v), BandWidth(c.input.VMax)), c.color);
    if (c.expected == 0) {
        EXPECT_EQ(v, 0.0L);
    } else {
        EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.expected), 5.1e-8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tanks, WorkedValues,
    testing::Values(WorkedValue{"default", DefaultTank(), 0, 0, 0, kWhite},
                    WorkedValue{"default", DefaultTank(), 10, 10, 99.0276159L, kTeal},
                    WorkedValue{"default", DefaultTank(), 30, 30, 91.2682264L, kTeal},
                    WorkedValue{"default", DefaultTank(), 40, 20, 92.2083665L, kTeal},
                    WorkedValue{"default", DefaultTank(), 5, 75, 96.0772454L, kTeal},
                    WorkedValue{"default", DefaultTank(), 75, 5, 96.0772454L, kTeal},
                    // The plate orientation: V4 = 100 is the left wall, V2 = 0 the right one.
                    WorkedValue{"default", DefaultTank(), 75, 0, 101.2727313L, kWhite},
                    WorkedValue{"default", DefaultTank(), 0, 75, 101.2727313L, kWhite},
                    WorkedValue{"default", DefaultTank(), 140, 20, 29.5078072L, kBlue},
                    WorkedValue{"default", DefaultTank(), 20, 140, 29.5078072L, kBlue},
                    WorkedValue{"default", DefaultTank(), 50, 120, 34.0466354L, kAqua},
                    WorkedValue{"default", DefaultTank(), 120, 100, 14.5730990L, kRed},
                    WorkedValue{"default", DefaultTank(), 144, 120, 1.7536287L, kGreen},
                    WorkedValue{"flat", FlatTopTank(), 0, 0, 0, kWhite},
                    WorkedValue{"flat", FlatTopTank(), 0, 25, 0, kWhite},
                    WorkedValue{"flat", FlatTopTank(), 50, 0, 101.2727313L, kWhite},
                    WorkedValue{"flat", FlatTopTank(), 50, 5, 88.2306336L, kFuchsia},
                    WorkedValue{"flat", FlatTopTank(), 25, 5, 84.7431401L, kFuchsia},
                    WorkedValue{"flat", FlatTopTank(), 50, 10, 76.6555472L, kMaroon},
                    WorkedValue{"flat", FlatTopTank(), 80, 10, 66.1496525L, kOlive},
                    WorkedValue{"flat", FlatTopTank(), 10, 10, 47.8119054L, kBlack},
                    WorkedValue{"flat", FlatTopTank(), 50, 25, 44.5115100L, kBlack},
                    WorkedValue{"flat", FlatTopTank(), 20, 20, 41.2682264L, kBlack},
                    WorkedValue{"flat", FlatTopTank(), 50, 45, 8.3701158L, kGreen},
                    WorkedValue{"flat", FlatTopTank(), 90, 40, 6.1791555L, kGreen}));

TEST(PotentialAt, ProbeValuesToFifteenDigits) {
    // The numbers the window's probe shows for the default tank.
    EXPECT_EQ(static_cast<double>(PotentialAt(DefaultTank(), 10, 10)), 99.0276159455423);
    EXPECT_NEAR(static_cast<double>(PotentialAt(DefaultTank(), 144, 120)), 1.75362873974745, 1e-14);
}

TEST(PotentialAt, PiIsTheStoredExtendedConstant) {
    const long double pi = ExtendedPi();
    unsigned char bytes[10];
    std::memcpy(bytes, &pi, sizeof bytes);
    const unsigned char expected[10] = {0x35, 0xC2, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0xC9, 0x00, 0x40};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
    EXPECT_EQ(pi, 3.14159265358979323851L);
}

struct FaultCase {
    TTankInput input;
    int x, y;
    std::string message;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.input.Length << " x " << c.input.Height << " at (" << c.x << ", " << c.y << ")";
}

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, RaiseTheFirstFaultInEvaluationOrder) {
    const FaultCase& c = GetParam();
    try {
        PotentialAt(c.input, c.x, c.y);
        FAIL() << "no fault for " << c.input.Length << " x " << c.input.Height;
    } catch (const EMathError& e) {
        EXPECT_EQ(e.Message(), c.message);
    }
    // Nothing of the fault stays behind: the next evaluation is unaffected.
    EXPECT_EQ(static_cast<double>(PotentialAt(DefaultTank(), 10, 10)), 99.0276159455423);
}

const std::string kZeroDivide = "Floating point division by zero";
const std::string kInvalid = "Invalid floating point operation";
const std::string kOverflow = "Floating point overflow";

INSTANTIATE_TEST_SUITE_P(
    Tanks, Faults,
    testing::Values(
        // Height 0: q = K L / 0 is met before p and u, whose 0 / 0 would be invalid.
        FaultCase{{150, 0, 100, 0, 0, 100, 100}, 0, 0, kZeroDivide},
        FaultCase{{150, 0, 100, 0, 0, 100, 100}, 7, 0, kZeroDivide},
        FaultCase{{0, 0, 100, 0, 0, 100, 100}, 0, 0, kInvalid},
        // Length 0: q = 0 and g / sinh 0 divides by zero in the first term.
        FaultCase{{0, 150, 100, 0, 0, 100, 100}, 0, 0, kZeroDivide},
        FaultCase{{0, 150, 100, 0, 0, 100, 100}, 0, 80, kZeroDivide},
        // Sides more than about 72.3 times each other overflow e^z.
        FaultCase{{723, 10, 100, 0, 0, 100, 100}, 0, 0, kOverflow},
        FaultCase{{10, 723, 100, 0, 0, 100, 100}, 0, 0, kOverflow},
        FaultCase{{999, 1, 100, 0, 0, 100, 100}, 0, 0, kOverflow},
        // A probe far outside the tank overflows through p.
        FaultCase{{150, 150, 100, 0, 0, 100, 100}, 1000000, 10, kOverflow},
        FaultCase{{150, 150, 100, 0, 0, 100, 100}, 10, 1000000, kOverflow}));

TEST(PotentialAt, LargestWorkingRatioStaysFinite) {
    for (const TTankInput& tank :
         {TTankInput{506, 7, 100, 0, 0, 100, 100}, TTankInput{7, 506, 100, 0, 0, 100, 100}}) {
        for (int x : {0, 3, tank.Length}) {
            const long double v = PotentialAt(tank, x, tank.Height / 2);
            EXPECT_TRUE(std::isfinite(v)) << tank.Length << " x " << tank.Height;
        }
    }
}

TEST(PotentialAt, OutsideTheTankTheSeriesContinuesOddly) {
    // Odd in the sine direction: the continuation across the top wall mirrors the
    // V2 and V4 terms with a change of sign.
    TTankInput sides{150, 150, 0, 40, 0, 100, 100};
    const long double inside = PotentialAt(sides, 30, 20);
    const long double mirrored = PotentialAt(sides, 30, -20);
    EXPECT_NEAR(static_cast<double>(mirrored), -static_cast<double>(inside), 1e-9);
    EXPECT_NE(inside, 0.0L);
}

// The series summed to convergence in a form that neither overflows nor cancels:
// sinh(a) / sinh(b) = e^(a - b) (1 - e^(-2a)) / (1 - e^(-2b)). Only the plates V1 and V4
// of the default tank are charged.
long double ConvergedDefaultTank(long double x, long double y) {
    const long double L = 150, H = 150, V = 100, pi = ExtendedPi();
    const auto ratio = [](long double a, long double b) {
        return std::exp(a - b) * (1 - std::exp(-2 * a)) / (1 - std::exp(-2 * b));
    };
    long double sum = 0;
    for (int n = 1; n < 20000; n += 2) {
        const long double K = n * pi;
        sum += V * std::sin(K * y / H) * ratio(K * (L - x) / H, K * L / H) / n;
        sum += V * std::sin(K * x / L) * ratio(K * (H - y) / L, K * H / L) / n;
    }
    return 4 * sum / pi;
}

TEST(PotentialAt, MoreHarmonicsConvergeNearAPlate) {
    const TTankInput tank = DefaultTank();
    const long double converged = ConvergedDefaultTank(75, 2);
    EXPECT_NEAR(static_cast<double>(converged), 98.4265330, 5e-8);
    EXPECT_NEAR(static_cast<double>(PotentialAt(tank, 75, 2, 400)), static_cast<double>(converged),
                1e-6);
    const long double error50 = PotentialAt(tank, 75, 2) - converged;
    EXPECT_NEAR(static_cast<double>(error50), 0.16, 0.01);
}

TEST(PotentialAt, EvenHarmonicsAddNothing) {
    // cos(k pi) is exactly 1 for even k, so g = 0 and those terms vanish exactly.
    for (int k = 2; k <= 50; k += 2) {
        EXPECT_EQ(1.0L - std::cos(k * ExtendedPi()), 0.0L) << k;
        EXPECT_EQ(1.0L - std::cos((k - 1) * ExtendedPi()), 2.0L) << k - 1;
    }
}

}  // namespace
