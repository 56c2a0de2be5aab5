#pragma once

#include <QStatusBar>
#include <QString>

#include "tobject.h"

class QLabel;

// A status bar with one panel that stretches across it, its text centred in a sunken
// cell, and a size grip. It takes the form's font, so that its text fits the panel (the
// desktop's status font is larger and would cut it). The layout stores the panel's text
// as "PanelText".
class TStatusBar : public QStatusBar, public TObject {
    Q_OBJECT
    Q_PROPERTY(QString PanelText READ PanelText WRITE SetPanelText)

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    QString PanelText() const;
    void SetPanelText(const QString& text);

private:
    QLabel* panel_;
};
