/*
 * Shows plain text and resizes the label to fit it, after loading and at each new caption, plus
 * the margin a derived class asks for.
 */
#include "tlabel.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const { return text().toStdString(); }

void TLabel::SetCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
    AdjustBounds();
}

void TLabel::Loaded() { AdjustBounds(); }

void TLabel::AdjustBounds() { resize(sizeHint() + QSize(ExtentMargin(), ExtentMargin())); }
