#pragma once

#include <QProgressBar>

#include "tobject.h"

// A horizontal, smooth progress bar. Min 0, Max 100, Position 0 and Step 1 at start.
// Position is always exact. Qt's bar is updated at once when a property is set from
// code, but StepIt updates it only when the fill would grow or shrink by a pixel, since
// Qt's own update costs far more than a step of a long map; Flush shows the rest.
class TProgressBar : public QProgressBar, public TObject {
    Q_OBJECT

public:
    explicit TProgressBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    int Step() const { return step_; }

    // A maximum below the minimum, or a minimum above the maximum, raises
    // EInvalidOperation "TProgressBar property out of range".
    void SetMin(int min);
    void SetMax(int max);
    // Kept within Min ... Max.
    void SetPosition(int position);
    void SetStep(int step);
    // Advances by Step; past Max the bar stays full.
    void StepIt();
    // Shows the exact position, after a run of steps.
    void Flush();

private:
    void Show();
    bool FillWouldChange() const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int step_ = 1;
    int shown_ = 0;  // the position Qt's bar last got
};
