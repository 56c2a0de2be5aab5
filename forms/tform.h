#pragma once

#include <QMainWindow>
#include <string_view>

class QEventLoop;

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

#include "tmethod.h"
#include "tobject.h"

// A window whose layout comes from a Qt Designer file. Besides Qt's own properties the
// layout stores, as dynamic properties:
//  - on any control, menu action or the form itself, "On<Event>" = the name of the
//    form's handler for that event ("OnClick" = "Button1Click");
//  - on the form, "Left"/"Top" (outer position), "ClientWidth"/"ClientHeight" (the area
//    below the menu bar), "AutoScroll" (scroll bars when the window is made smaller
//    than its controls; on unless false), "Position" = "poScreenCenter" (centred on
//    the screen the first time it is shown, where it was left afterwards) and
//    "BorderStyle" = "bsDialog" (a fixed dialog frame with a close box only).
class TForm : public QMainWindow, public TObject {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    TMethod OnCreate;  // (TObject* Sender), once the form is loaded

    TMethod* EventSlot(std::string_view name, const char*& parameters) override;

    // Binds every event the layout names to its handler (a missing handler raises
    // std::logic_error), lets each control finish loading, sizes and places the window,
    // then runs OnCreate.
    void Loaded() override;

    // The first control in tab order that takes the focus, or nullptr.
    QWidget* FirstTabStop() const;

    // Shows the form while the application's other windows take no input, until its
    // modal result is set or it is closed; then hides it and returns the result.
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    // A result other than mrNone ends ShowModal.
    void SetModalResult(int result);
    // Hides the form; a modal one ends with mrCancel.
    void Close();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CentreOnFirstShow();
    void BindEvents();
    void BindEvents(QObject* holder, TObject* target);
    void PlaceWindow();
    void EnableAutoScroll();

    int modalResult_ = 0;
    QEventLoop* modalLoop_ = nullptr;
    bool shown_ = false;
};
