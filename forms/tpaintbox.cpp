/*
 * Shows the image its canvas keeps and reports mouse moves in whole pixels. Painting only copies
 * that image to the widget. Press and release events pair an explicit mouse grab with its release.
 */
#include "tpaintbox.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "tshiftstate.h"

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), canvas_(*this) { setMouseTracking(true); }

void TPaintBox::Refresh() {
    canvas_.Clear();
    // Unlike update(), repaint() paints before it returns.
    repaint();
}

TMethod* TPaintBox::EventSlot(std::string_view name, const char*& parameters) {
    if (name == "OnMouseMove") {
        parameters = "TObject*,TShiftState,int,int";
        return &OnMouseMove;
    }
    return TObject::EventSlot(name, parameters);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_.Image());
    canvas_.Painted();
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
    TObject* sender = this;
    TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
    const QPointF position = event->position();
    // Rounding down keeps points left of the box negative: -0.5 becomes -1, where a plain cast
    // would give 0, a pixel inside.
    int x = static_cast<int>(std::floor(position.x()));
    int y = static_cast<int>(std::floor(position.y()));
    OnMouseMove.Dispatch(sender, shift, x, y);
}

// Qt's own capture after a press is invisible to QWidget::mouseGrabber(), which is what
// the error dialog releases.
void TPaintBox::mousePressEvent(QMouseEvent* event) {
    if (QWidget::mouseGrabber() != this) grabMouse();
    QWidget::mousePressEvent(event);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    // With several buttons held, the capture lasts until the last one is released.
    if (event->buttons() == Qt::NoButton) releaseMouse();
    QWidget::mouseReleaseEvent(event);
}
