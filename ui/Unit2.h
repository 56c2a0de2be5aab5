#pragma once

#include <QWidget>

#include "tform.h"
#include "tobject.h"
#include "ui_Unit2.h"

// The About box: the program's name, version and team. Created hidden at start-up and
// shown modally from the main window's menu; closing it only hides it.
class TAboutBox : public TForm, private Ui::TAboutBox {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    Q_INVOKABLE void OKButtonClick(TObject* Sender);
};

extern TAboutBox* AboutBox;
