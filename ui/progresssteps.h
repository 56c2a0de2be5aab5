#pragma once

#include "drawmap.h"
#include "tprogressbar.h"

// The map's progress shown on a progress bar, one step per grid point. The bar shows
// its exact position by the time the sweep is over, also when a fault ended it.
class ProgressSteps : public ProgressIndicator {
public:
    explicit ProgressSteps(TProgressBar& bar) : bar_(bar) {}
    ~ProgressSteps() override { bar_.Flush(); }
    ProgressSteps(const ProgressSteps&) = delete;
    ProgressSteps& operator=(const ProgressSteps&) = delete;

    void StepIt() override { bar_.StepIt(); }

private:
    TProgressBar& bar_;
};
