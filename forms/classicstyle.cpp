#include "classicstyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QStyleFactory>
#include <QStyleOption>

#include "tcolor.h"

TClassicStyle::TClassicStyle() : QProxyStyle(QStyleFactory::create("Windows")) {}

void TClassicStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QAbstractButton*>(widget) != nullptr ||
        qobject_cast<QProgressBar*>(widget) != nullptr) {
        UsePlatformColours(*widget);
    }
}

void TClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_FrameLineEdit || frame == nullptr) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The sunken edge's inner light line would otherwise take the window's colour.
    QStyleOptionFrame edges(*frame);
    edges.palette = QApplication::palette(widget);
    QProxyStyle::drawPrimitive(element, &edges, painter, widget);
}

void TClassicStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    if (element != CE_ProgressBarContents || bar == nullptr || !(bar->state & State_Horizontal) ||
        bar->maximum <= bar->minimum) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const qint64 range = qint64{bar->maximum} - bar->minimum;
    const qint64 done = qBound<qint64>(0, qint64{bar->progress} - bar->minimum, range);
    const int filled = static_cast<int>(bar->rect.width() * done / range);
    QRect fill(bar->rect.topLeft(), QSize(filled, bar->rect.height()));
    if (bar->invertedAppearance != (bar->direction == Qt::RightToLeft)) {
        fill.moveRight(bar->rect.right());
    }
    painter->fillRect(fill, bar->palette.brush(QPalette::Highlight));
}
