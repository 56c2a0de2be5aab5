#include "tprogressbar.h"

#include <algorithm>
#include <cstdint>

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
    SetPosition(static_cast<int>(std::clamp<std::int64_t>(next, min_, max_)));
}

void TProgressBar::Show() {
    // Qt shows an empty range as a busy animation; an empty range is an empty bar here.
    if (min_ == max_) {
        setRange(0, 1);
        setValue(0);
    } else {
        setRange(min_, max_);
        setValue(position_);
    }
}
