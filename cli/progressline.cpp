/*
 * Counts points and now and then redraws a progress line over itself. Step calls Check at every
 * 1024th point; Check looks at the clock and decides whether Draw is due, and Erase blanks
 * whatever Draw left. shownWidth_ ties these together: it is the length of the text on screen,
 * with 0 for none.
 */
#include "progressline.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using namespace std::chrono_literals;

// Reading the clock costs far more than a point of the fast sweep.
constexpr std::int64_t kPointsBetweenChecks = 1024;
constexpr auto kQuietStart = 500ms;
constexpr auto kRedrawInterval = 250ms;

std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Rate(double pointsPerSecond) {
    if (pointsPerSecond >= 1e6) return Formatted("%.1f M points/s", pointsPerSecond / 1e6);
    if (pointsPerSecond >= 1e3) return Formatted("%.0f k points/s", pointsPerSecond / 1e3);
    return Formatted("%.0f points/s", pointsPerSecond);
}

// Seconds are rounded up: 59.2 gives "1 min 0 s left", and 7300 gives "2 h 1 min left".
std::string TimeLeft(double seconds) {
    const auto whole = static_cast<std::int64_t>(std::ceil(seconds));
    if (whole < 60) return std::to_string(whole) + " s left";
    if (whole < 3600)
        return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s left";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min left";
}

}  // namespace

std::string ProgressText(std::int64_t done, std::int64_t total, double seconds) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    // total must not be 0. The division rounds down, so 999 of 1000 points show 99%.
    std::string text = std::to_string(done * 100 / total) + "% of the map, " + Rate(rate);
    if (rate > 0) text += ", " + TimeLeft(static_cast<double>(total - done) / rate);
    return text;
}

// Off a terminal, or with no points, the next check lies at the largest count, so Step does not
// get to the clock and Draw does not divide by 0.
ProgressLine::ProgressLine(std::ostream& err, ProgressDisplay display, std::int64_t total)
    : err_(err),
      display_(std::move(display)),
      total_(total),
      nextCheck_(display_.onTerminal && total > 0 ? kPointsBetweenChecks
                                                  : std::numeric_limits<std::int64_t>::max()) {
    if (display_.onTerminal) start_ = display_.clock();
}

void ProgressLine::Check() {
    nextCheck_ = done_ + kPointsBetweenChecks;
    const auto now = display_.clock();
    if (now - start_ < kQuietStart) return;
    // lastDraw_ means something only while a line is shown.
    if (shownWidth_ > 0 && now - lastDraw_ < kRedrawInterval) return;
    Draw(now);
}

void ProgressLine::Draw(std::chrono::steady_clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string text = ProgressText(std::min(done_, total_), total_, seconds);
    const std::size_t width = text.size();
    // Spaces cover the tail of a longer previous text.
    if (width < shownWidth_) text.append(shownWidth_ - width, ' ');
    err_ << '\r' << text << std::flush;
    shownWidth_ = width;
    lastDraw_ = now;
}

void ProgressLine::Erase() {
    if (shownWidth_ == 0) return;
    err_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
    shownWidth_ = 0;
}
