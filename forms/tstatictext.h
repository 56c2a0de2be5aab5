#pragma once

#include "tlabel.h"

// A caption with no border: the text's extent plus 4 pixels each way.
class TStaticText : public TLabel {
    Q_OBJECT

public:
    using TLabel::TLabel;

protected:
    int ExtentMargin() const override { return 4; }
};
