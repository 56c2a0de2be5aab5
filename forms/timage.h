#pragma once

#include <QLabel>

#include "tobject.h"

// A picture stretched to fill the control (the layout's "pixmap" with
// "scaledContents").
class TImage : public QLabel, public TObject {
    Q_OBJECT

public:
    using QLabel::QLabel;
};
