#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

// Whether a progress line may be shown, and the clock it reads; the tests bring their own.
struct ProgressDisplay {
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    bool onTerminal = false;  // stderr is a terminal and --quiet was not given
    Clock clock = [] { return std::chrono::steady_clock::now(); };
};

// One self-erasing line on a terminal's stderr while a long map runs, as curl and rsync
// show: percent, points per second and time left. It appears once the map has run for
// half a second, is redrawn at most four times a second, and is erased by Erase or at
// the latest when it goes, so that a message after it starts on a clean line. Off a
// terminal it writes nothing.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, ProgressDisplay display, std::int64_t total);
    ~ProgressLine() { Erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // One more point done; cheap, as it runs once per point.
    void Step() {
        if (++done_ >= nextCheck_) Check();
    }
    void Erase();

private:
    void Check();
    void Draw(std::chrono::steady_clock::time_point now);

    std::ostream& err_;
    ProgressDisplay display_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    std::int64_t nextCheck_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    std::size_t shownWidth_ = 0;  // 0: nothing on the line
};

// "37% of the map, 2.4 M points/s, 5 s left".
std::string ProgressText(std::int64_t done, std::int64_t total, double seconds);
