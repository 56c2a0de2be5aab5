#include "tprogressbar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "exceptions.h"

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    Show();
}

void TProgressBar::SetMin(int min) {
    if (min > max_) throw EInvalidOperation(ClassName() + " property out of range");
    min_ = min;
    position_ = std::max(position_, min_);
    Show();
}

void TProgressBar::SetMax(int max) {
    if (max < min_) throw EInvalidOperation(ClassName() + " property out of range");
    max_ = max;
    position_ = std::min(position_, max_);
    Show();
}

void TProgressBar::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
    Show();
}

void TProgressBar::SetStep(int step) { step_ = step; }

void TProgressBar::StepIt() {
    const std::int64_t next = std::int64_t{position_} + step_;
    position_ = static_cast<int>(std::clamp<std::int64_t>(next, min_, max_));
    if (FillWouldChange()) Show();
}

void TProgressBar::Flush() {
    if (position_ != shown_) Show();
}

// The bar's width bounds the width of its fill, so a move of less than range / width
// cannot change a pixel of it.
bool TProgressBar::FillWouldChange() const {
    if (position_ == shown_) return false;
    if (position_ == min_ || position_ == max_) return true;
    const std::int64_t moved = std::abs(std::int64_t{position_} - shown_);
    const std::int64_t range = std::int64_t{max_} - min_;
    return moved * std::max(width(), 1) >= range;
}

void TProgressBar::Show() {
    shown_ = position_;
    // Qt shows an empty range as a busy animation; an empty range is an empty bar here.
    if (min_ == max_) {
        setRange(0, 1);
        setValue(0);
    } else {
        setRange(min_, max_);
        setValue(position_);
    }
}
