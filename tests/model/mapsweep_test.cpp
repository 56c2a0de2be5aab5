#include "mapsweep.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "drawmap.h"
#include "mathfaults.h"
#include "potential.h"

namespace {

// Records everything the sweep does, in order, and clips like a window's area would.
class RecordingTarget : public PixelSurface, public ProgressIndicator {
public:
    RecordingTarget(int width, int height) : width_(width), height_(height) {}

    void SetPixel(std::int32_t x, std::int32_t y, ColorValue color) override {
        events.push_back({'P', x, y});
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels[{x, y}] = color;
    }
    void StepIt() override {
        ++steps;
        events.push_back({'S', 0, 0});
    }

    struct Event {
        char kind;
        int x, y;
    };
    std::vector<Event> events;
    std::map<std::pair<int, int>, ColorValue> pixels;
    int steps = 0;

private:
    int width_, height_;
};

TEST(DrawMap, VisitsColumnByColumnWithAStepBeforeEachPixel) {
    RecordingTarget target(145, 121);
    DrawMap({10, 5, 100, 0, 0, 100, 100}, target, target);
    EXPECT_EQ(target.steps, 66);
    ASSERT_EQ(target.events.size(), 132u);
    int index = 0;
    for (int x = 0; x <= 10; ++x) {
        for (int y = 0; y <= 5; ++y) {
            EXPECT_EQ(target.events[index].kind, 'S');
            const auto& pixel = target.events[index + 1];
            EXPECT_EQ(pixel.kind, 'P');
            EXPECT_EQ(std::make_pair(pixel.x, pixel.y), std::make_pair(x, y));
            index += 2;
        }
    }
}

TEST(DrawMap, DefaultMapHasThePublishedColours) {
    RecordingTarget target(145, 121);
    DrawMap({150, 150, 100, 0, 0, 100, 100}, target, target);
    EXPECT_EQ(target.steps, 151 * 151);
    const std::map<std::pair<int, int>, ColorValue> expected = {
        {{0, 0}, 0xFFFFFF},    {{10, 10}, 0x808000},   {{140, 20}, 0xFF0000},
        {{50, 120}, 0xFFFF00}, {{120, 100}, 0x0000FF}, {{144, 120}, 0x008000},
        {{75, 0}, 0xFFFFFF},   {{0, 75}, 0xFFFFFF}};
    for (const auto& [point, color] : expected) {
        EXPECT_EQ(target.pixels.at(point), color) << point.first << ", " << point.second;
    }
    // Points beyond the visible area are written and clipped.
    EXPECT_EQ(target.pixels.count({150, 150}), 0u);
}

TEST(DrawMap, NegativeSidesPaintNothing) {
    for (const TTankInput& tank :
         {TTankInput{-1, 5, 100, 0, 0, 100, 100}, TTankInput{5, -1, 100, 0, 0, 100, 100},
          TTankInput{-5, -5, 100, 0, 0, 100, 100}}) {
        RecordingTarget target(145, 121);
        DrawMap(tank, target, target);
        EXPECT_TRUE(target.events.empty());
    }
}

struct StopCase {
    TTankInput input;
    int stepsBeforeFault;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.input.Length << " x " << c.input.Height;
}

class StopsAtFault : public testing::TestWithParam<StopCase> {};

TEST_P(StopsAtFault, KeepsWhatWasPaintedAndVisitsNoMore) {
    RecordingTarget target(145, 121);
    EXPECT_THROW(DrawMap(GetParam().input, target, target), EMathError);
    EXPECT_EQ(target.steps, GetParam().stepsBeforeFault);
    EXPECT_EQ(target.pixels.size(), static_cast<size_t>(GetParam().stepsBeforeFault));
}

INSTANTIATE_TEST_SUITE_P(Tanks, StopsAtFault,
                         testing::Values(StopCase{{0, 0, 100, 0, 0, 100, 100}, 0},
                                         StopCase{{0, 150, 100, 0, 0, 100, 100}, 0},
                                         StopCase{{150, 0, 100, 0, 0, 100, 100}, 0},
                                         StopCase{{723, 10, 100, 0, 0, 100, 100}, 0},
                                         StopCase{{10, 723, 100, 0, 0, 100, 100}, 0}));

// A sink that faults part way, as a window's progress bar may refuse a step.
class FaultingSink : public PotentialSink {
public:
    void Visit(std::int32_t x, std::int32_t y, double) override {
        visited.emplace_back(x, y);
        if (visited.size() == 4) throw EOverflow();
    }
    std::vector<std::pair<int, int>> visited;
};

TEST(SweepPotentials, AnErrorFromTheSinkEndsTheSweep) {
    FaultingSink sink;
    EXPECT_THROW(SweepPotentials({2, 2, 100, 0, 0, 100, 100}, sink), EOverflow);
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    EXPECT_EQ(sink.visited, expected);
}

}  // namespace
