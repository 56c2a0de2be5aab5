#include "tcanvas.h"

#include <QPainter>
#include <QWidget>
#include <utility>

namespace {

constexpr qint64 kFlushMilliseconds = 50;

}  // namespace

TCanvas::TCanvas(QWidget& owner) : owner_(owner) {}

void TCanvas::SetPixel(int x, int y, TColor color) {
    FollowOwnerSize();
    if (!image_.rect().contains(x, y)) return;
    const QColor shown = ToQColor(color);
    image_.setPixel(x, y, shown.rgb());
    const QRect pixel(x, y, 1, 1);
    if (unpainted_.isNull()) {
        // Painted when the event loop runs next, or by a flush below if it does not.
        unpainted_ = pixel;
        owner_.update();
        sinceFlush_.start();
        return;
    }
    unpainted_ |= pixel;
    if (sinceFlush_.hasExpired(kFlushMilliseconds)) {
        owner_.repaint(unpainted_);
        sinceFlush_.start();
    }
}

void TCanvas::Flush() {
    if (!unpainted_.isNull()) owner_.repaint(unpainted_);
}

TColor TCanvas::Pixel(int x, int y) {
    FollowOwnerSize();
    if (!image_.rect().contains(x, y)) return clNone;
    const QRgb pixel = image_.pixel(x, y);
    if (qAlpha(pixel) == 0) return clNone;
    return FromQColor(QColor(pixel));
}

void TCanvas::Clear() {
    image_.fill(Qt::transparent);
    unpainted_ = QRect();
}

const QImage& TCanvas::Image() {
    FollowOwnerSize();
    return image_;
}

// The image takes the owner's size, keeping what is painted, before it is next used.
void TCanvas::FollowOwnerSize() {
    const QSize size = owner_.size().expandedTo(QSize(0, 0));
    if (image_.size() == size) return;
    QImage resized(size, QImage::Format_ARGB32);
    resized.fill(Qt::transparent);
    if (!image_.isNull() && !resized.isNull()) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image_);
    }
    image_ = std::move(resized);
}

void TCanvas::Painted() { unpainted_ = QRect(); }
