#pragma once

#include <QProxyStyle>

// Qt's "Windows" style, which draws the classic controls whatever the desktop's style:
// etched group-box frames with the caption on the frame line, sunken edits, raised
// buttons. Its progress bar is one smooth bar instead of blocks; buttons, progress bars
// and the edges of edits keep the platform's colours instead of their window's.
class TClassicStyle : public QProxyStyle {
    Q_OBJECT

public:
    TClassicStyle();

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
