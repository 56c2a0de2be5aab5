#include "tstatusbar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), panel_(new QLabel(this)) {
    panel_->setTextFormat(Qt::PlainText);
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A long text is cut at the window's edge; it does not widen the window.
    panel_->setMinimumWidth(1);
    addWidget(panel_, 1);
    setSizeGripEnabled(true);
}

QString TStatusBar::PanelText() const { return panel_->text(); }

void TStatusBar::SetPanelText(const QString& text) { panel_->setText(text); }
