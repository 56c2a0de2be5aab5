/*
 * Tests the progress display at three levels: the text for given counts and seconds, the line as
 * it is drawn and erased in a stream, and its behaviour during a whole map run. Time comes from a
 * fake clock that advances only when read, so the moments of drawing follow from the number of
 * points alone and no test waits. The expected output includes the carriage returns and blanks
 * that overwrite the line.
 */
#include "progressline.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "clitestsupport.h"
#include "floatfaults.h"

namespace {

using namespace std::chrono_literals;

// A clock that moves on by `step` at every reading.
ProgressDisplay FakeTerminal(std::chrono::milliseconds step, bool onTerminal = true) {
    // The time is shared, so copies of the clock function continue one timeline. The step is added
    // before the value is returned, so the first reading is already one step in.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    return {onTerminal, [now, step] { return *now += step; }};
}

struct TextCase {
    std::int64_t done, total;
    double seconds;
    const char* text;
};

TEST(ProgressText, GivesPercentRateAndTimeLeft) {
    // The time left is the remaining points over the rate, rounded up to whole seconds: 700000
    // points at 500000 a second take 1.4 s, shown as 2 s. From a minute on, two units are shown:
    // 9000 points at 100 a second are 90 s, or 1 min 30 s. With no point done there is no rate to
    // divide by, and the time is left out.
    for (const TextCase& c :
         {TextCase{300000, 1000000, 0.6, "30% of the map, 500 k points/s, 2 s left"},
          TextCase{6000000, 12000000, 0.5, "50% of the map, 12.0 M points/s, 1 s left"},
          TextCase{50, 100, 0.5, "50% of the map, 100 points/s, 1 s left"},
          TextCase{1000, 10000, 10, "10% of the map, 100 points/s, 1 min 30 s left"},
          TextCase{1, 1000000, 0.5, "0% of the map, 2 points/s, 138 h 53 min left"},
          TextCase{0, 10, 1, "0% of the map, 0 points/s"}})
        EXPECT_EQ(ProgressText(c.done, c.total, c.seconds), c.text);
}

std::string StepThrough(std::int64_t points, const ProgressDisplay& display) {
    std::ostringstream err;
    ProgressLine progress(err, display, points);
    // One Step per point, as in a sweep. The result holds everything written, the final erasing
    // included.
    for (std::int64_t i = 0; i < points; ++i) progress.Step();
    progress.Erase();
    return err.str();
}

TEST(ProgressLine, StaysSilentOffATerminalAndForAShortMap) {
    EXPECT_EQ(StepThrough(100000, FakeTerminal(1000ms, false)), "");
    // 100 readings of 4 ms each stay under half a second.
    EXPECT_EQ(StepThrough(100 * 1024, FakeTerminal(4ms)), "");
}

TEST(ProgressLine, RedrawsOneLineOnATerminalAndErasesIt) {
    // A reading every 1024 points, 100 ms apart: drawn from 0.5 s on, every 0.3 s.
    const std::string err = StepThrough(20 * 1024, FakeTerminal(100ms));
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), std::string::npos);
    // The fifth reading falls at 0.5 s, when 5 x 1024 of the 20 x 1024 points are done: 25%.
    EXPECT_TRUE(err.starts_with("\r25% of the map, ")) << err;
    std::size_t draws = 0;
    // A draw is a carriage return followed by text. The one that starts the erasing is followed by
    // a blank, and the closing one by nothing, so neither is counted.
    for (std::size_t at = err.find('\r'); at != std::string::npos; at = err.find('\r', at + 1))
        draws += err.compare(at + 1, 1, " ") != 0 && at + 1 < err.size();
    EXPECT_EQ(draws, 6u) << err;  // at 0.5, 0.8, 1.1, 1.4, 1.7 and 2.0 s
    // The search starts before the closing carriage return and so finds the one that begins the
    // erasing. What lies between the two must be blanks only.
    const std::size_t last = err.rfind('\r', err.size() - 2);
    EXPECT_EQ(err.substr(last), "\r" + std::string(err.size() - last - 2, ' ') + "\r");
}

TEST(ProgressLine, ShowsForALongMapOnlyOnATerminalAndWithoutQuiet) {
    const std::vector<std::string> map{"--length", "99", "--height", "99"};
    // The map has 100 x 100 points, enough for 9 readings of 200 ms, well past the half second
    // before the first draw.
    const Outcome shown = RunMap(map, FakeTerminal(200ms));
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(shown.err.starts_with("\r")) << shown.err;
    EXPECT_NE(shown.err.find("% of the map, "), std::string::npos) << shown.err;
    EXPECT_TRUE(shown.err.ends_with(" \r")) << shown.err;
    EXPECT_EQ(shown.out, RunMap(map, {}).out);

    std::vector<std::string> quiet = map;
    quiet.push_back("--quiet");
    EXPECT_EQ(RunMap(quiet, FakeTerminal(200ms)).err, "");
    EXPECT_EQ(RunMap(map, FakeTerminal(200ms, false)).err, "");
}

TEST(ProgressLine, IsErasedBeforeAFaultIsReported) {
    // The column x = 0 is all zeros; the first sum beyond a double is met at (2, 0), after
    // the line has been drawn at the first reading, 1024 points in.
    const Outcome run =
        RunMap({"--length", "100", "--height", "2000", "--v1", "1.7e308"}, FakeTerminal(600ms));
    EXPECT_EQ(run.status, 1);
    const std::string message = "quavelin-map: Floating point overflow at (2, 0)\n";
    ASSERT_TRUE(run.err.ends_with(message)) << run.err;
    // With the message cut off, the rest must end in the erasing blanks and carriage return, or
    // the message would be printed over a leftover progress line.
    EXPECT_TRUE(run.err.substr(0, run.err.size() - message.size()).ends_with(" \r")) << run.err;
}

}  // namespace
