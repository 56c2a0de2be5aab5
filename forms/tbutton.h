#pragma once

#include <QPushButton>
#include <string_view>

#include "tmethod.h"
#include "tobject.h"

// A push button. Enter and Space press it while it has the focus. A click sets the
// modal result of its form to the button's ModalResult, when that is not mrNone.
class TButton : public QPushButton, public TObject {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TButton(QWidget* parent = nullptr);

    TMethod OnClick;  // (TObject* Sender)

    // Clicks the button from code: runs OnClick, whose errors go to the caller.
    void Click();

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    TMethod* EventSlot(std::string_view name, const char*& parameters) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetFormsModalResult();

    int modalResult_ = 0;
};
