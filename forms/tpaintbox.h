#pragma once

#include <QWidget>
#include <string_view>

#include "tcanvas.h"
#include "tmethod.h"
#include "tobject.h"

// A passive drawing area. Its pixels are kept in its canvas; where none is painted the
// controls beneath it show. Reports every mouse move, with or without a button held,
// and still while the mouse is held captured outside it. A button press captures the
// mouse explicitly, so that the error dialog can cancel the capture.
class TPaintBox : public QWidget, public TObject {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    TCanvas* Canvas() { return &canvas_; }

    // Forgets the painted pixels and repaints the area at once.
    void Refresh();

    TMethod OnMouseMove;  // (TObject* Sender, TShiftState Shift, int X, int Y)

    TMethod* EventSlot(std::string_view name, const char*& parameters) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TCanvas canvas_;
};
