#include "fastsweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawmap.h"
#include "mapsweep.h"
#include "mathfaults.h"
#include "potential.h"

namespace {

struct Visit {
    std::int32_t x, y;
    std::uint64_t bits;  // the potential's bit pattern: -0 and +0 differ
};

// What a sweep did: every point in order, then the fault that ended it, if any.
struct Outcome {
    std::vector<Visit> visits;
    std::string fault;
};

class Recorder : public PotentialSink {
public:
    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        outcome.visits.push_back({x, y, std::bit_cast<std::uint64_t>(potential)});
    }
    Outcome outcome;
};

Outcome Sweep(const TTankInput& input, SweepEngine engine, int terms = kDefaultTerms) {
    Recorder recorder;
    try {
        SweepPotentials(input, recorder, engine, terms);
    } catch (const EMathError& e) {
        recorder.outcome.fault = e.Message();
    }
    return recorder.outcome;
}

// Compares the two outcomes point by point and names the first difference.
testing::AssertionResult SameOutcome(const Outcome& literal, const Outcome& fast) {
    const std::size_t common = std::min(literal.visits.size(), fast.visits.size());
    for (std::size_t i = 0; i < common; ++i) {
        const Visit &a = literal.visits[i], &b = fast.visits[i];
        if (a.x != b.x || a.y != b.y || a.bits != b.bits) {
            return testing::AssertionFailure()
                   << "visit " << i << ": literal (" << a.x << ", " << a.y
                   << ") = " << std::bit_cast<double>(a.bits) << " [" << std::hex << a.bits
                   << std::dec << "], fast (" << b.x << ", " << b.y
                   << ") = " << std::bit_cast<double>(b.bits) << " [" << std::hex << b.bits << "]";
        }
    }
    if (literal.visits.size() != fast.visits.size()) {
        return testing::AssertionFailure() << "literal visits " << literal.visits.size()
                                           << " points, fast " << fast.visits.size();
    }
    if (literal.fault != fast.fault) {
        return testing::AssertionFailure() << "literal ends with \"" << literal.fault
                                           << "\", fast with \"" << fast.fault << "\"";
    }
    return testing::AssertionSuccess();
}

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

struct AgreementCase {
    const char* name;
    TTankInput input;
    const char* fault;  // how the literal sweep ends; nullptr when it completes
};

void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

class FastSweepAgreement : public testing::TestWithParam<AgreementCase> {};

TEST_P(FastSweepAgreement, SameBitsSameFaultAfterTheSamePoints) {
    const AgreementCase& c = GetParam();
    const Outcome literal = Sweep(c.input, SweepEngine::Literal);
    EXPECT_EQ(literal.fault, c.fault ? c.fault : "");
    EXPECT_TRUE(SameOutcome(literal, Sweep(c.input, SweepEngine::Fast)));
}

constexpr const char* kOverflow = "Floating point overflow";
constexpr const char* kZeroDivide = "Floating point division by zero";
constexpr const char* kInvalid = "Invalid floating point operation";

INSTANTIATE_TEST_SUITE_P(
    Tanks, FastSweepAgreement,
    testing::Values(
        AgreementCase{"Defaults", {150, 150, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"Tiny1x1", {1, 1, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"Tiny2x3", {2, 3, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"OneWide1x50", {1, 50, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"OneHigh50x1", {50, 1, 100, 0, 0, 100, 100}, nullptr},
        // One pixel against 150 is beyond the ratio that overflows.
        AgreementCase{"OneWide1x150", {1, 150, 100, 0, 0, 100, 100}, kOverflow},
        AgreementCase{"OneHigh150x1", {150, 1, 100, 0, 0, 100, 100}, kOverflow},
        AgreementCase{"Flat60x8", {60, 8, 100, 50, 0, 100, 100}, nullptr},
        AgreementCase{"Tall8x60", {8, 60, 100, 0, 50, 100, 100}, nullptr},
        // The largest ratios of three-digit sides that do not overflow.
        AgreementCase{"Widest506x7", {506, 7, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"Tallest7x506", {7, 506, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"MixedSigns", {30, 20, -50, 75, -12.5, 100, 100}, nullptr},
        // Sums of unlike sizes, so that the final additions round.
        AgreementCase{"UnlikeVolts", {24, 18, 1e-3, 7.25e5, -3.3e10, 123.456, 100}, nullptr},
        AgreementCase{"AllPlatesAtZero", {12, 9, 0, 0, 0, 0, 100}, nullptr},
        AgreementCase{"Large9E9", {25, 25, 9e9, -9e9, 9e9, 9e9, 9e9}, nullptr},
        // Partial sums round to +0 and -0 here; one point comes out as -0.
        AgreementCase{"SubnormalVolts", {20, 20, -5e-324, -5e-324, -5e-324, -5e-324, 100}, nullptr},
        AgreementCase{
            "SubnormalVoltsSmall", {10, 10, -5e-324, -5e-324, -5e-324, -5e-324, 100}, nullptr},
        // A partial sum passes the largest double part way through the map.
        AgreementCase{"OverflowingSum", {10, 10, 1.5e308, 0, 0, 0, 100}, kOverflow},
        AgreementCase{
            "OverflowingSums", {10, 10, 1.5e308, -1.5e308, 1.5e308, 1.2e308, 100}, kOverflow},
        AgreementCase{"NegativeLength", {-1, 5, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"NegativeHeight", {5, -1, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"BothNegative", {-5, -5, 100, 0, 0, 100, 100}, nullptr},
        AgreementCase{"Zero0x150", {0, 150, 100, 0, 0, 100, 100}, kZeroDivide},
        AgreementCase{"Zero150x0", {150, 0, 100, 0, 0, 100, 100}, kZeroDivide},
        AgreementCase{"Zero0x0", {0, 0, 100, 0, 0, 100, 100}, kInvalid},
        AgreementCase{"Overflow723x10", {723, 10, 100, 0, 0, 100, 100}, kOverflow},
        AgreementCase{"Overflow10x723", {10, 723, 100, 0, 0, 100, 100}, kOverflow},
        AgreementCase{"AbsurdLength", {kMaxInt, 150, 100, 0, 0, 100, 100}, kOverflow},
        AgreementCase{"AbsurdHeight", {150, kMaxInt, 100, 0, 0, 100, 100}, kOverflow}),
    [](const testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

constexpr int kTermCounts[] = {1, 2, 50, 51, 256, 257, 1000};

// Small tanks with every plate in use, and the sums that round to -0 or overflow, for
// each number of harmonics.
class FastSweepAgreementForTerms : public testing::TestWithParam<int> {};

TEST_P(FastSweepAgreementForTerms, SameBitsSameFaultAfterTheSamePoints) {
    const int terms = GetParam();
    for (const TTankInput& tank :
         {TTankInput{1, 1, 100, 0, 0, 100, 100}, TTankInput{8, 6, 100, -40, 30, 70, 100},
          TTankInput{4, 11, 1e-3, 7.25e5, -3.3e10, 123.456, 100},
          TTankInput{10, 10, -5e-324, -5e-324, -5e-324, -5e-324, 100},
          TTankInput{10, 10, 1.5e308, -1.5e308, 1.5e308, 1.2e308, 100}}) {
        EXPECT_TRUE(SameOutcome(Sweep(tank, SweepEngine::Literal, terms),
                                Sweep(tank, SweepEngine::Fast, terms)))
            << terms << " harmonics, " << tank.Length << " x " << tank.Height;
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, FastSweepAgreementForTerms, testing::ValuesIn(kTermCounts));

// e^z overflows once z passes 11356.52, so a tank works while k pi times the ratio of its
// sides stays below that for every k up to the number of harmonics.
struct LimitCase {
    int terms;
    TTankInput works, faults;  // ratios just below and just above 11356.52 / (terms pi)
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.terms << " harmonics"; }

class OverflowLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(OverflowLimit, JustBelowWorksAndJustAboveFaultsAtTheFirstPoint) {
    const LimitCase& c = GetParam();
    const long double limit = 11356.5234062941439L / (c.terms * ExtendedPi());
    const auto ratio = [](const TTankInput& t) {
        return std::max<long double>(t.Length, t.Height) / std::min(t.Length, t.Height);
    };
    ASSERT_LT(ratio(c.works), limit);
    ASSERT_GT(ratio(c.faults), limit);
    EXPECT_LT(ratio(c.faults) - ratio(c.works), 0.02L * limit);

    for (const SweepEngine engine : {SweepEngine::Literal, SweepEngine::Fast}) {
        const Outcome faulting = Sweep(c.faults, engine, c.terms);
        EXPECT_EQ(faulting.fault, kOverflow);
        EXPECT_TRUE(faulting.visits.empty());
    }
    // The whole map comes out of the fast sweep; the literal series agrees at a lattice
    // of its points (every point would take seconds with 1000 harmonics).
    const Outcome working = Sweep(c.works, SweepEngine::Fast, c.terms);
    ASSERT_EQ(working.fault, "");
    const std::int32_t L = c.works.Length, H = c.works.Height;
    ASSERT_EQ(working.visits.size(), (L + 1u) * (H + 1u));
    for (const std::int32_t x : {0, 1, L / 2, L - 1, L}) {
        for (const std::int32_t y : {0, 1, H / 2, H}) {
            const double literal = CheckedToDouble(PotentialAt(c.works, x, y, c.terms));
            EXPECT_EQ(working.visits[x * (H + 1) + y].bits, std::bit_cast<std::uint64_t>(literal))
                << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terms, OverflowLimit,
    testing::Values(LimitCase{1, {3614, 1, 100, 0, 0, 100, 100}, {3615, 1, 100, 0, 0, 100, 100}},
                    LimitCase{2, {1, 1807, 100, 0, 0, 100, 100}, {1, 1808, 100, 0, 0, 100, 100}},
                    LimitCase{50, {506, 7, 100, 0, 0, 100, 100}, {723, 10, 100, 0, 0, 100, 100}},
                    LimitCase{50, {7, 506, 100, 0, 0, 100, 100}, {10, 723, 100, 0, 0, 100, 100}},
                    LimitCase{51, {567, 8, 100, 0, 0, 100, 100}, {638, 9, 100, 0, 0, 100, 100}},
                    LimitCase{256, {17, 240, 100, 20, 0, 100, 100}, {8, 113, 100, 0, 0, 100, 100}},
                    LimitCase{257, {225, 16, 100, 0, 50, 100, 100}, {211, 15, 100, 0, 0, 100, 100}},
                    LimitCase{1000, {65, 18, 100, 0, 0, 100, 100}, {47, 13, 100, 0, 0, 100, 100}},
                    LimitCase{1000, {18, 65, 100, 0, 0, 100, 100}, {13, 47, 100, 0, 0, 100, 100}}));

TEST(FastSweep, MidMapFaultComesAfterSomePoints) {
    // Guards the overflow cases above against both engines faulting at the first point.
    const Outcome fast = Sweep({10, 10, 1.5e308, 0, 0, 0, 100}, SweepEngine::Fast);
    EXPECT_EQ(fast.fault, kOverflow);
    EXPECT_GT(fast.visits.size(), 11u);
}

// The row table stays within its budget whatever the height and the harmonics, and the
// sweep stays fast beyond it.
TEST(FastSweep, RowTableStaysWithinItsBudget) {
    for (const int terms : {1, 50, 1000}) {
        for (const std::int32_t height : {1, 1000, 1 << 20, kMaxInt - 1}) {
            const FastSweep sweep({height, height, 100, 0, 0, 100, 100}, terms);
            EXPECT_TRUE(sweep.Usable()) << terms << ", " << height;
            EXPECT_LE(sweep.TableBytes(), FastSweep::kMaxTableBytes) << terms << ", " << height;
        }
        // A 1000 x 1000 map keeps all its rows in the table.
        const FastSweep square({1000, 1000, 100, 0, 0, 100, 100}, terms);
        EXPECT_GE(square.TableBytes(), 1001 * ((terms + 1) / 2) * sizeof(LineFactors)) << terms;
    }
}

struct BudgetCase {
    const char* name;
    TTankInput input;
    int terms;
    std::size_t tableRows;  // the rows whose factors the table may hold
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

class RowsBeyondTheTable : public testing::TestWithParam<BudgetCase> {};

TEST_P(RowsBeyondTheTable, GiveTheSameBitsAndFaults) {
    const BudgetCase& c = GetParam();
    FastSweep sweep(c.input, c.terms,
                    c.tableRows * (((c.terms + 1) / 2) * sizeof(LineFactors) + 1));
    ASSERT_TRUE(sweep.Usable());
    EXPECT_LT(sweep.TableBytes(),
              (c.tableRows + 1) * (((c.terms + 1) / 2) * sizeof(LineFactors) + 1));
    Recorder recorder;
    try {
        sweep.Run(recorder);
    } catch (const EMathError& e) {
        recorder.outcome.fault = e.Message();
    }
    EXPECT_TRUE(SameOutcome(Sweep(c.input, SweepEngine::Literal, c.terms), recorder.outcome));
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, RowsBeyondTheTable,
    testing::Values(
        BudgetCase{"Defaults5Rows", {150, 150, 100, 0, 0, 100, 100}, 50, 5},
        BudgetCase{"Tallest7x506NoTable", {7, 506, 100, 0, 0, 100, 100}, 50, 0},
        BudgetCase{"MixedSigns257OneRow", {12, 9, -50, 75, -12.5, 100, 100}, 257, 1},
        BudgetCase{"AllPlates1000NoTable", {5, 7, 100, -40, 30, 70, 100}, 1000, 0},
        BudgetCase{"SubnormalVolts3Rows", {10, 10, -5e-324, -5e-324, -5e-324, -5e-324, 100}, 50, 3},
        BudgetCase{
            "OverflowingSums17Rows", {10, 40, 1.5e308, -1.5e308, 1.5e308, 1.2e308, 100}, 50, 17}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return info.param.name; });

// The painting is the same too, with the colour scale at its edges.
class Painting : public PixelSurface, public ProgressIndicator {
public:
    void SetPixel(std::int32_t x, std::int32_t y, ColorValue color) override {
        events.push_back({x, y, color});
    }
    void StepIt() override { events.push_back({-1, -1, 0}); }
    struct Event {
        std::int32_t x, y;
        ColorValue color;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
};

TEST(FastSweep, PaintsTheSameMapAtTheEdgesOfTheColourScale) {
    for (const double vmax : {100.0, 0.0, -100.0, 101.27273, 5e-324, 9e9}) {
        const TTankInput input{12, 10, 100, -40, 30, 100, vmax};
        Painting literal, fast;
        DrawMap(input, literal, literal, SweepEngine::Literal);
        DrawMap(input, fast, fast, SweepEngine::Fast);
        EXPECT_EQ(literal.events.size(), 2u * 13 * 11) << vmax;
        EXPECT_TRUE(literal.events == fast.events) << vmax;
    }
}

}  // namespace

namespace {

Outcome SweepOnThreads(const TTankInput& input, int threads, int terms = kDefaultTerms,
                       std::size_t tableBytes = FastSweep::kMaxTableBytes) {
    FastSweep sweep(input, terms, tableBytes);
    Recorder recorder;
    int threadsSetUp = 0;
    std::mutex counting;
    SweepThreads plan{threads, [&] {
                          std::lock_guard lock(counting);
                          ++threadsSetUp;
                      }};
    plan.parallelWork = 0;  // even the smallest maps go parallel here
    try {
        sweep.Run(recorder, plan);
    } catch (const EMathError& e) {
        recorder.outcome.fault = e.Message();
    }
    // Every worker set its floating-point state up before its first column.
    // Every worker set its floating-point state up; a map of one pair of columns or less
    // has no workers.
    if (threads > 1 && input.Length >= 2) {
        EXPECT_GE(threadsSetUp, 1);
    }
    return recorder.outcome;
}

struct ParallelCase {
    const char* name;
    TTankInput input;
    int terms;
    std::size_t tableRows;  // rows beyond these get their factors afresh at every column
};

void PrintTo(const ParallelCase& c, std::ostream* os) { *os << c.name; }

class ParallelSweep : public testing::TestWithParam<ParallelCase> {};

TEST_P(ParallelSweep, GivesTheSerialMapAndFirstFault) {
    const ParallelCase& c = GetParam();
    const std::size_t tableBytes = c.tableRows * (((c.terms + 1) / 2) * sizeof(LineFactors) + 1);
    const Outcome serial = SweepOnThreads(c.input, 1, c.terms, tableBytes);
    for (const int threads : {2, 3, 8}) {
        EXPECT_TRUE(SameOutcome(serial, SweepOnThreads(c.input, threads, c.terms, tableBytes)))
            << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tanks, ParallelSweep,
    testing::Values(ParallelCase{"Default", {150, 150, 100, 0, 0, 100, 100}, 50, 1000},
                    ParallelCase{"AllPlates", {61, 40, 100, -30, 55, 100, 100}, 50, 1000},
                    ParallelCase{"OneColumn", {0, 40, 100, 0, 0, 100, 100}, 50, 1000},
                    ParallelCase{"TwoColumns", {1, 40, 100, 0, 0, 100, 100}, 50, 1000},
                    ParallelCase{"ThreeColumns", {2, 40, 100, 0, 0, 100, 100}, 50, 1000},
                    ParallelCase{"RowsBeyondTheTable", {40, 90, 100, 0, 20, 100, 100}, 51, 7},
                    // Faults part-way: the sums of the later columns overflow a double.
                    ParallelCase{"MidMapOverflow", {30, 10, 1.5e308, 0, 0, 0, 100}, 50, 1000},
                    ParallelCase{"FirstPointFault", {723, 10, 100, 0, 0, 100, 100}, 50, 1000}),
    [](const testing::TestParamInfo<ParallelCase>& info) { return std::string(info.param.name); });

// A map swept in shares of its columns, each alone as another process would, and put back
// together as the page does: the shares in order up to the first that faults, whose fault
// and point are the map's.
struct SharedOutcome {
    Outcome outcome;
    GridPoint faultAt;
};

SharedOutcome SweepInShares(const TTankInput& input, SweepEngine engine, int terms, int shares) {
    SharedOutcome shared;
    std::int64_t nextColumn = 0;
    for (int share = 0; share < shares; ++share) {
        const ColumnRange columns = SweepShare(input, share, shares, terms);
        EXPECT_EQ(columns.first, nextColumn) << share << " of " << shares;
        EXPECT_EQ(columns.first % FastSweep::kSideBySide, 0);
        nextColumn = columns.end;
        if (!shared.outcome.fault.empty()) continue;
        Recorder recorder;
        CountingSink counted(recorder);
        SweepNamingFaults(
            input, counted, engine, terms,
            [&](const EMathError& e, GridPoint point) {
                shared.outcome.fault = e.Message();
                shared.faultAt = point;
            },
            {}, columns);
        for (const auto& visit : recorder.outcome.visits) {
            EXPECT_GE(visit.x, columns.first);
            EXPECT_LT(visit.x, columns.end);
            shared.outcome.visits.push_back(visit);
        }
    }
    EXPECT_EQ(nextColumn, std::max<std::int64_t>(std::int64_t{input.Length} + 1, 0));
    return shared;
}

class SharedSweep : public testing::TestWithParam<AgreementCase> {};

TEST_P(SharedSweep, SharesOfTheColumnsGiveTheWholeMapAndItsFirstFault) {
    const AgreementCase& c = GetParam();
    Recorder whole;
    CountingSink counted(whole);
    GridPoint faultAt;
    SweepNamingFaults(c.input, counted, SweepEngine::Fast, kDefaultTerms,
                      [&](const EMathError& e, GridPoint point) {
                          whole.outcome.fault = e.Message();
                          faultAt = point;
                      });
    EXPECT_EQ(whole.outcome.fault, c.fault ? c.fault : "");
    // The tanks whose factors fault are swept literally by either engine.
    for (const int shares : {1, 2, 3, 4, 40}) {
        const SharedOutcome shared =
            SweepInShares(c.input, SweepEngine::Fast, kDefaultTerms, shares);
        EXPECT_TRUE(SameOutcome(whole.outcome, shared.outcome)) << shares << " shares";
        EXPECT_EQ(shared.faultAt.x, faultAt.x) << shares << " shares";
        EXPECT_EQ(shared.faultAt.y, faultAt.y) << shares << " shares";
    }
    const SharedOutcome literal = SweepInShares(c.input, SweepEngine::Literal, kDefaultTerms, 3);
    EXPECT_TRUE(SameOutcome(whole.outcome, literal.outcome)) << "literal";
}

INSTANTIATE_TEST_SUITE_P(
    Tanks, SharedSweep,
    testing::Values(AgreementCase{"MixedSigns", {30, 20, -50, 75, -12.5, 100, 100}, nullptr},
                    AgreementCase{"OneColumn", {0, 40, 100, 0, 0, 100, 100}, kZeroDivide},
                    AgreementCase{"ThreeColumns", {2, 40, 100, 0, 0, 100, 100}, nullptr},
                    // A fault part-way through the map, in a share after the first.
                    AgreementCase{"MidMapOverflow", {30, 10, 1.5e308, 0, 0, 0, 100}, kOverflow},
                    // Swept literally: every share faults, at its first point, and the
                    // first share's fault is the map's.
                    AgreementCase{"Overflow723x10", {723, 10, 100, 0, 0, 100, 100}, kOverflow},
                    AgreementCase{"Zero150x0", {150, 0, 100, 0, 0, 100, 100}, kZeroDivide},
                    AgreementCase{"NegativeLength", {-1, 5, 100, 0, 0, 100, 100}, nullptr}),
    [](const testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

// In a square tank the falling plates' terms vanish far from them, so the columns near
// them cost the most: the shares are cut by their steps, not by their widths.
TEST(SharedSweep, SharesTakeAboutEqualSteps) {
    TTankInput input = kDefaultTank;
    input.Length = input.Height = 299;
    std::vector<std::uint64_t> steps =
        SeriesFactors(input, kDefaultTerms).StepsPerColumn(input.Length + 1, input.Height + 1);
    ASSERT_GT(*std::max_element(steps.begin(), steps.end()),
              2 * *std::min_element(steps.begin(), steps.end()));
    for (std::uint64_t& column : steps) column += FastSweep::kStepsPerPoint * (input.Height + 1);
    const std::uint64_t total = std::accumulate(steps.begin(), steps.end(), std::uint64_t{0});
    const std::uint64_t widest = *std::max_element(steps.begin(), steps.end());
    for (const int shares : {2, 3, 4}) {
        for (int share = 0; share < shares; ++share) {
            const ColumnRange columns = SweepShare(input, share, shares);
            const std::uint64_t inShare =
                std::accumulate(steps.begin() + columns.first, steps.begin() + columns.end,
                                std::uint64_t{0});
            // Within a pair of columns of an equal share.
            EXPECT_NEAR(static_cast<double>(inShare), static_cast<double>(total) / shares,
                        static_cast<double>(2 * widest))
                << share << " of " << shares;
        }
    }
}

// A sink that fails part-way (an interrupted map) stops the workers and lets its error
// through.
TEST(ParallelSweep, StopsWhenTheSinkFails) {
    class FailingSink : public PotentialSink {
    public:
        void Visit(std::int32_t, std::int32_t, double) override {
            if (++visits == 1000) throw std::runtime_error("interrupted");
        }
        int visits = 0;
    } sink;
    FastSweep sweep({300, 300, 100, 0, 0, 100, 100}, 50);
    SweepThreads plan{2, {}};
    plan.parallelWork = 0;
    EXPECT_THROW(sweep.Run(sink, plan), std::runtime_error);
    EXPECT_EQ(sink.visits, 1000);
}

TEST(SweepThreads, SmallMapsStayOnTheCallingThread) {
    const SweepThreads two{2, {}};
    EXPECT_EQ(two.WorkersFor(151, 151, 25), 1);    // the default map
    EXPECT_EQ(two.WorkersFor(1001, 1001, 25), 2);  // 1000 x 1000
    const SweepThreads eight{8, {}};
    // A worker takes two columns at a time, and no more workers than pairs start.
    EXPECT_EQ(eight.WorkersFor(5, 1000000, 25), 3);
    EXPECT_EQ(eight.WorkersFor(2, 1000000, 25), 1);
    EXPECT_EQ(SweepThreads{}.WorkersFor(1001, 1001, 25), 1);
}

}  // namespace
