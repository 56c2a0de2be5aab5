#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "readinputs.h"
#include "tform.h"
#include "tobject.h"
#include "tshiftstate.h"
#include "ui_Unit1.h"

// True from the end of a completed "Iniciar" until the next clearing; the probe reads
// nothing while it is false. One for the program, not a member of the window.
extern bool MapReady;

// The main window: the inputs, the map with its progress bar, the probe and the legend.
// Its controls and their event bindings come from Unit1.ui.
class TForm1 : public TForm, private Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    Q_INVOKABLE void FormCreate(TObject* Sender);
    Q_INVOKABLE void Button1Click(TObject* Sender);
    Q_INVOKABLE void Button2Click(TObject* Sender);
    Q_INVOKABLE void Edit1KeyPress(TObject* Sender, char32_t& Key);
    Q_INVOKABLE void Edit1Change(TObject* Sender);
    Q_INVOKABLE void PaintBox1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    Q_INVOKABLE void About2Click(TObject* Sender);

private:
    // The text of field 1 ... 7 (Edit1 ... Edit7), and a reader of them for ReadInputs.
    std::string FieldText(int fieldNumber) const;
    FieldTextReader FieldReader() const;
};

extern TForm1* Form1;

// (length + 1) * (height + 1) as a 32-bit product that wraps around on overflow.
std::int32_t GridPointCount(std::int32_t length, std::int32_t height);
