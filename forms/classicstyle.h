#pragma once

#include <QProxyStyle>

// Qt's "Windows" style, which draws the classic controls whatever the desktop's style:
// etched group-box frames with the caption on the frame line, sunken edits, raised
// buttons. Its progress bar is one smooth bar instead of blocks, and buttons and
// progress bars keep the platform's colours instead of their window's.
class TClassicStyle : public QProxyStyle {
    Q_OBJECT

public:
    TClassicStyle();

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
