#include "tedit.h"

#include <QKeyEvent>

#include "tcolor.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // Input methods would hand typed text over outside the key events, past the filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &QLineEdit::textChanged, this, [this] {
        TObject* sender = this;
        OnChange.Dispatch(sender);
    });
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(const std::string& text) { setText(QString::fromStdString(text)); }

TMethod* TEdit::EventSlot(std::string_view name, const char*& parameters) {
    if (name == "OnKeyPress") {
        parameters = "TObject*,char32_t&";
        return &OnKeyPress;
    }
    if (name == "OnChange") {
        parameters = "TObject*";
        return &OnChange;
    }
    return TObject::EventSlot(name, parameters);
}

void TEdit::Loaded() {
    const auto color = ColorByName(property("Color").toString().toStdString());
    if (!color) return;
    QPalette colors = palette();
    colors.setColor(QPalette::Base, ToQColor(*color));
    setPalette(colors);
}

std::optional<char32_t> TEdit::TypedCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    switch (event.key()) {
        case Qt::Key_Backspace:
            return control ? U'\x7F' : U'\b';
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return U'\r';
        case Qt::Key_Escape:
            return U'\x1B';
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return std::nullopt;
        default:
            break;
    }
    if (control && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        return static_cast<char32_t>(event.key() - Qt::Key_A + 1);
    }
    const QList<uint> text = event.text().toUcs4();
    if (text.size() != 1 || text.front() < 0x20 || text.front() == 0x7F) return std::nullopt;
    return static_cast<char32_t>(text.front());
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    const std::optional<char32_t> typed = TypedCharacter(*event);
    if (!typed || !OnKeyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    char32_t key = *typed;
    TObject* sender = this;
    // A handler that ends with an error drops the character.
    if (!OnKeyPress.Dispatch(sender, key) || key == 0) {
        event->accept();
        return;
    }
    if (key == *typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == U'\b') {
        backspace();
    } else if (key >= 0x20 && key != 0x7F) {
        insert(QString::fromUcs4(&key, 1));
    }
    event->accept();
}
