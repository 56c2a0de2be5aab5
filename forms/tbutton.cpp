#include "tbutton.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        TObject* sender = this;
        OnClick.Dispatch(sender);
    });
}

void TButton::Click() {
    TObject* sender = this;
    OnClick.Call(sender);
}

TMethod* TButton::EventSlot(std::string_view name, const char*& parameters) {
    if (name == "OnClick") {
        parameters = "TObject*";
        return &OnClick;
    }
    return TObject::EventSlot(name, parameters);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
