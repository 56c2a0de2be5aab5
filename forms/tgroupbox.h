#pragma once

#include <QGroupBox>

#include "tobject.h"

// A captioned frame around other controls.
class TGroupBox : public QGroupBox, public TObject {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;
};
