#pragma once

#include <QStatusBar>
#include <QString>

#include "tobject.h"

class QLabel;

// A status bar with one panel that stretches across it, its text centred in a sunken
// cell, and a size grip. It takes the form's font, which on the platform the layouts
// were made on is also the system's status font; the desktop fonts of Linux are larger
// and would cut the text. The layout stores the panel's text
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
