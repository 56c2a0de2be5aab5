#pragma once

#include "mapsweep.h"
#include "tprogressbar.h"

// The map's progress shown on a progress bar, one step per grid point.
class ProgressSteps : public ProgressIndicator {
public:
    explicit ProgressSteps(TProgressBar& bar) : bar_(bar) {}

    void StepIt() override { bar_.StepIt(); }

private:
    TProgressBar& bar_;
};
