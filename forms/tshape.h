#pragma once

#include <QColor>
#include <QWidget>

#include "tobject.h"

// A filled rectangle with a black one-pixel outline. The layout stores its fill as
// "BrushColor".
class TShape : public QWidget, public TObject {
    Q_OBJECT
    Q_PROPERTY(QColor BrushColor READ BrushColor WRITE SetBrushColor)

public:
    explicit TShape(QWidget* parent = nullptr);

    QColor BrushColor() const { return brushColor_; }
    void SetBrushColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brushColor_ = Qt::white;
};
