/*
 * Paints a filled, outlined rectangle and schedules a repaint when its colour is set.
 */
#include "tshape.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::SetBrushColor(const QColor& color) {
    brushColor_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), brushColor_);
    painter.setPen(Qt::black);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the
    // shrinking.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
