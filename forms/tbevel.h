#pragma once

#include <QWidget>

#include "tobject.h"

// A one-pixel sunken frame: top and left edges in the shadow colour, right and bottom
// in the highlight colour; the inside is not painted.
class TBevel : public QWidget, public TObject {
    Q_OBJECT

public:
    explicit TBevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
