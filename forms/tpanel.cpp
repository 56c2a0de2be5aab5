/*
 * Draws a panel's edge as two nested rings, outer first. Loaded turns the stored names into cuts,
 * and the setters schedule a repaint, so a change from code shows as well.
 */
#include "tpanel.h"

#include <QPainter>
#include <QVariant>
#include <optional>

#include "tcolor.h"

namespace {

// An absent or unknown name gives no value, so Loaded keeps the cut the panel already has.
std::optional<TPanel::TBevelCut> CutByName(const QVariant& name) {
    if (name == "bvNone") return TPanel::TBevelCut::None;
    if (name == "bvLowered") return TPanel::TBevelCut::Lowered;
    if (name == "bvRaised") return TPanel::TBevelCut::Raised;
    return std::nullopt;
}

void DrawRing(QPainter& painter, QRect ring, TPanel::TBevelCut cut) {
    if (cut == TPanel::TBevelCut::None) return;
    const bool raised = cut == TPanel::TBevelCut::Raised;
    // Light seems to fall from the top left: a raised ring is bright there and dark opposite, a
    // lowered one the reverse.
    const QColor topLeft = ToQColor(raised ? clBtnHighlight : clBtnShadow);
    const QColor bottomRight = ToQColor(raised ? clBtnShadow : clBtnHighlight);
    painter.setPen(topLeft);
    painter.drawLine(ring.topLeft(), ring.topRight());
    painter.drawLine(ring.topLeft(), ring.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(ring.topRight(), ring.bottomRight());
    painter.drawLine(ring.bottomLeft(), ring.bottomRight());
}

}  // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent) {}

void TPanel::SetBevelOuter(TBevelCut cut) {
    outer_ = cut;
    update();
}

void TPanel::SetBevelInner(TBevelCut cut) {
    inner_ = cut;
    update();
}

void TPanel::Loaded() {
    if (const auto cut = CutByName(property("BevelOuter"))) SetBevelOuter(*cut);
    if (const auto cut = CutByName(property("BevelInner"))) SetBevelInner(*cut);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect ring = rect().adjusted(0, 0, -1, -1);
    DrawRing(painter, ring, outer_);
    // Without an outer ring the inner one takes its place at the edge.
    if (outer_ != TBevelCut::None) ring.adjust(1, 1, -1, -1);
    DrawRing(painter, ring, inner_);
}
