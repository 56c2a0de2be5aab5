#pragma once

#include <QPushButton>
#include <string_view>

#include "tmethod.h"
#include "tobject.h"

// A push button. Enter and Space press it while it has the focus.
class TButton : public QPushButton, public TObject {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

    TMethod OnClick;  // (TObject* Sender)

    // Clicks the button from code: runs OnClick, whose errors go to the caller.
    void Click();

    TMethod* EventSlot(std::string_view name, const char*& parameters) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
