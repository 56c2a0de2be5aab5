// The series' faults found from the values of each step against the faults the x87's
// status flags report for the very same steps: the same kind at the same step, and the
// same bits when there is none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <typeinfo>

#include "flagcheckedsteps.h"
#include "mathfaults.h"
#include "potential.h"

namespace {

// A value's bits, or the kind of fault that ended the evaluation.
struct Outcome {
    std::string fault;  // empty: none
    unsigned char bits[10] = {};

    bool operator==(const Outcome& other) const {
        return fault == other.fault && std::memcmp(bits, other.bits, sizeof bits) == 0;
    }
};

template <typename Evaluate>
Outcome OutcomeOf(Evaluate evaluate) {
    Outcome outcome;
    try {
        const Extended value = evaluate();
        std::memcpy(outcome.bits, &value, sizeof outcome.bits);
    } catch (const EMathError& fault) {
        outcome.fault = fault.Message();
    }
    return outcome;
}

// Returns the fault found, so that a run can show which kinds it met.
std::string ExpectSameOutcome(const TTankInput& tank, Extended x, Extended y, int terms) {
    const Outcome byValues = OutcomeOf([&] { return PotentialAtPoint(tank, x, y, terms); });
    const Outcome byFlags = OutcomeOf([&] { return PotentialByFlags(tank, x, y, terms); });
    EXPECT_EQ(byValues, byFlags) << tank.Length << " x " << tank.Height << " (" << tank.V1 << ", "
                                 << tank.V2 << ", " << tank.V3 << ", " << tank.V4 << ") at ("
                                 << static_cast<double>(x) << ", " << static_cast<double>(y)
                                 << "), " << terms << " terms: "
                                 << "values say '" << byValues.fault << "', flags say '"
                                 << byFlags.fault << "'";
    return byValues.fault;
}

struct Case {
    TTankInput tank;
    Extended x, y;
    int terms;
};

class FaultDetection : public testing::TestWithParam<Case> {};

TEST_P(FaultDetection, ValuesFindTheFaultsOfTheFlags) {
    const Case& c = GetParam();
    ExpectSameOutcome(c.tank, c.x, c.y, c.terms);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Tanks, FaultDetection,
    testing::Values(
        // Every kind of fault that ordinary input reaches.
        Case{{150, 0, 100, 0, 0, 100, 100}, 0, 0, 50},
        Case{{150, 0, 100, 0, 0, 100, 100}, 7, 0, 50}, Case{{0, 0, 100, 0, 0, 100, 100}, 0, 0, 50},
        Case{{0, 150, 100, 0, 0, 100, 100}, 0, 80, 50},
        Case{{723, 10, 100, 0, 0, 100, 100}, 0, 0, 50},
        Case{{10, 723, 100, 0, 0, 100, 100}, 0, 0, 50},
        Case{{506, 7, 100, 0, 0, 100, 100}, 3, 3, 50},
        Case{{150, 150, 100, 0, 0, 100, 100}, 1000000, 10, 50},
        Case{{150, 150, 100, 0, 0, 100, 100}, 10, 1000000, 50},
        Case{{150, 150, 100, 0, 0, 100, 100}, -1000000, 10, 50},
        Case{{150, 150, 100, 0, 0, 100, 100}, 10, -1000000, 50},
        // Every plate near the top of a double: the partial sums' stores overflow.
        Case{{150, 150, 1e308, -1.7e308, 1.7e308, 1.7e308, 100}, 140, 75, 50},
        Case{{150, 150, 1.7e308, 1.7e308, 1.7e308, 1.7e308, 100}, 75, 75, 1},
        // Up to the harmonics' overflow limits, and past them.
        Case{{150, 150, 100, 0, 0, 100, 100}, 75, 2, 1000},
        Case{{100, 3, 100, 0, 0, 100, 100}, 50, 1, 115},
        Case{{100, 3, 100, 0, 0, 100, 100}, 50, 1, 116},
        Case{{3, 100, 100, 0, 0, 100, 100}, 1, 50, 116},
        // A negative side, and points that are not finite.
        Case{{-5, 150, 100, 0, 0, 100, 100}, 1, 1, 50},
        Case{{150, -150, 100, 0, 0, 100, 100}, 1, 1, 50},
        Case{{150, 150, 100, 0, 0, 100, 100}, kInf, 10, 50},
        Case{{150, 150, 100, 0, 0, 100, 100}, 10, -kInf, 50},
        Case{{150, 150, 100, 0, 0, 100, 100}, kNaN, 10, 50},
        // Voltages that are not finite, which no face lets through.
        Case{{150, 150, kInf, 0, 0, 100, 100}, 10, 10, 50},
        Case{{150, 150, 100, kNaN, 0, 100, 100}, 10, 10, 50}));

TEST(FaultDetection, AgreesOnRandomTanksAndPoints) {
    std::mt19937_64 random(20261215);
    // Small sides a quarter of the time, so that both are sometimes 0.
    std::uniform_int_distribution<int> side(-2, 1000), smallSide(-1, 2), terms(0, 60),
        scaleExponent(0, 308);
    const auto drawSide = [&] { return random() % 4 == 0 ? smallSide(random) : side(random); };
    std::uniform_real_distribution<double> unit(-1, 1), offset(-3, 3);
    std::set<std::string> met;
    for (int i = 0; i < 3000; ++i) {
        TTankInput tank{drawSide(), drawSide(), 0, 0, 0, 0, 100};
        const double scale = std::pow(10.0, scaleExponent(random));
        for (double* v : {&tank.V1, &tank.V2, &tank.V3, &tank.V4}) *v = unit(random) * scale;
        // Points inside, near and far outside the tank, whole and real.
        const double reach = std::pow(10.0, offset(random) + 3);
        Extended x = std::floor(unit(random) * reach), y = std::floor(unit(random) * reach);
        if (i % 2) {
            x = x + Extended(unit(random));
            y = y + Extended(unit(random));
        }
        met.insert(ExpectSameOutcome(tank, x, y, terms(random)));
    }
    // The draw reaches every kind of fault, and values without one.
    EXPECT_EQ(met, (std::set<std::string>{"", "Floating point division by zero",
                                          "Invalid floating point operation",
                                          "Floating point overflow"}));
}

}  // namespace
