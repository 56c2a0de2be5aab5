#pragma once

#include <QMainWindow>
#include <string_view>

#include "tmethod.h"
#include "tobject.h"

// A window whose layout comes from a Qt Designer file. Besides Qt's own properties the
// layout stores, as dynamic properties:
//  - on any control, menu action or the form itself, "On<Event>" = the name of the
//    form's handler for that event ("OnClick" = "Button1Click");
//  - on the form, "Left"/"Top" (outer position), "ClientWidth"/"ClientHeight" (the area
//    below the menu bar) and "AutoScroll" (scroll bars when the window is made smaller
//    than its controls; on unless false).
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BindEvents();
    void BindEvents(QObject* holder, TObject* target);
    void PlaceWindow();
    void EnableAutoScroll();
};
