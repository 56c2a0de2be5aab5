#include "tbutton.h"

#include <QKeyEvent>

#include "tform.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        SetFormsModalResult();
        TObject* sender = this;
        OnClick.Dispatch(sender);
    });
}

void TButton::Click() {
    SetFormsModalResult();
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

void TButton::SetFormsModalResult() {
    if (modalResult_ == 0) return;
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* form = qobject_cast<TForm*>(widget)) {
            form->SetModalResult(modalResult_);
            return;
        }
    }
}
