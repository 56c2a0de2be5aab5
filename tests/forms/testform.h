#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <vector>

#include "messageboxrecorder.h"
#include "tapplication.h"
#include "tbutton.h"
#include "tedit.h"
#include "tform.h"
#include "tpaintbox.h"
#include "tshiftstate.h"

// A form built in code with one control of each kind that raises events, bound by name
// as a layout binds them.
class TTestForm : public TForm {
    Q_OBJECT

public:
    struct Move {
        int X;
        int Y;
        TShiftState Shift;
    };

    TTestForm() {
        auto* client = new QWidget(this);
        setCentralWidget(client);
        Button = new TButton(client);
        Button->setObjectName("Button");
        Button->setProperty("OnClick", "ButtonClick");
        Edit = new TEdit(client);
        Edit->setObjectName("Edit");
        Edit->setMaxLength(3);
        Edit->setText("1");
        Edit->setProperty("OnKeyPress", "EditKeyPress");
        Edit->setProperty("OnChange", "EditChange");
        Box = new TPaintBox(client);
        Box->setObjectName("Box");
        Box->setGeometry(10, 40, 20, 10);
        Box->setProperty("OnMouseMove", "BoxMouseMove");
        setProperty("OnCreate", "FormCreate");
    }

    Q_INVOKABLE void FormCreate(TObject*) { ++creations; }
    Q_INVOKABLE void ButtonClick(TObject* Sender) {
        senders.push_back(Sender);
        if (error) std::rethrow_exception(error);
    }
    Q_INVOKABLE void EditKeyPress(TObject*, char32_t& Key) {
        keys.push_back(Key);
        if (replaceKey) Key = replaceKey(Key);
    }
    Q_INVOKABLE void EditChange(TObject*) { ++changes; }
    Q_INVOKABLE void BoxMouseMove(TObject*, TShiftState Shift, int X, int Y) {
        moves.push_back({X, Y, Shift});
        if (moveError) std::rethrow_exception(moveError);
    }

    TButton* Button;
    TEdit* Edit;
    TPaintBox* Box;

    int creations = 0;
    int changes = 0;
    std::vector<TObject*> senders;
    std::vector<char32_t> keys;
    std::vector<Move> moves;
    std::exception_ptr error;
    std::exception_ptr moveError;
    char32_t (*replaceKey)(char32_t) = nullptr;
};

// A fresh application with the test form as its main form for each test, on the
// QApplication of the test main, with the message boxes answered.
class TestFormTest : public testing::Test {
protected:
    TestFormTest() { application.CreateForm(form); }

    TApplication application;
    TTestForm* form = nullptr;
    MessageBoxRecorder boxes;
};
