#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QRect>

#include "tcolor.h"

class QWidget;

// The pixels a paint box holds: an image of the box's size, transparent where nothing
// was painted, so that what is painted survives the window being covered or resized.
// Writes are clipped to the box. While many pixels are written without a pause for the
// event loop (a long map), they are flushed to the screen every 50 ms.
class TCanvas {
public:
    explicit TCanvas(QWidget& owner);

    void SetPixel(int x, int y, TColor color);
    // The painted colour, or clNone where nothing was painted or outside the box.
    TColor Pixel(int x, int y);

    // Shows at once what was written since the last paint.
    void Flush();

    // Forgets every painted pixel.
    void Clear();

    const QImage& Image();
    // Called when the owner has painted the image.
    void Painted();

private:
    void FollowOwnerSize();

    QWidget& owner_;
    QImage image_;
    QRect unpainted_;  // written since the last paint
    QElapsedTimer sinceFlush_;
};
