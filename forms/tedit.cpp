/*
 * Puts a filter between the keyboard and Qt's line edit. A key press is first translated into the
 * characters it types; with a handler bound, these go to OnKeyPress, and the result is either left
 * to Qt or applied by Type. Keys that type nothing, and all keys while no handler is bound, go
 * straight to Qt. Text changes take a separate path, through the line edit's own signal to
 * OnChange.
 */
#include "tedit.h"

#include <QKeyEvent>

#include "tcolor.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // Input methods would hand typed text over outside the key events, past the filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // textChanged, unlike textEdited, also fires for setText, so a handler that calls SetText with
    // a different text is entered again.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // The handler reads its argument through a pointer to exactly a TObject*, so the
        // conversion from TEdit* must happen here.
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
    // An unknown name leaves the palette as it was.
    if (!color) return;
    QPalette colors = palette();
    colors.setColor(QPalette::Base, ToQColor(*color));
    setPalette(colors);
}

std::u32string TEdit::TypedCharacters(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // AltGr can arrive as Ctrl+Alt, and such keys type ordinary text, so Alt cancels the control
    // reading.
    const bool control = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    switch (event.key()) {
        case Qt::Key_Backspace:
            return control ? U"\x7F" : U"\b";
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return U"\r";
        case Qt::Key_Escape:
            return U"\x1B";
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return {};
        default:
            break;
    }
    // Ctrl+C gives 'C' - 'A' + 1 = 3.
    if (control && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        return std::u32string(1, static_cast<char32_t>(event.key() - Qt::Key_A + 1));
    }
    std::u32string typed;
    // UCS-4 keeps a character outside the basic plane in one piece, where UTF-16 would show the
    // handler two halves.
    for (const uint character : event.text().toUcs4()) {
        if (character >= 0x20 && character != 0x7F) typed += static_cast<char32_t>(character);
    }
    return typed;
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    const std::u32string typed = TypedCharacters(*event);
    if (typed.empty() || !OnKeyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    TObject* sender = this;
    if (event->text().toUcs4().size() <= 1) {
        char32_t key = typed.front();
        // A handler that ends with an error drops the character.
        if (!OnKeyPress.Dispatch(sender, key) || key == 0) return;
        // Unchanged, the key keeps what Qt does with it (Enter, the clipboard shortcuts).
        if (key == typed.front()) {
            QLineEdit::keyPressEvent(event);
        } else {
            // If the handler turns 'a' into 'A', Qt never sees the event and 'A' is inserted here.
            Type(key);
        }
        return;
    }
    for (char32_t key : typed) {
        // One error dialog for one key: an error drops its character and the rest.
        if (!OnKeyPress.Dispatch(sender, key)) return;
        Type(key);
    }
}

// Control codes other than Backspace have no effect here, and neither does 0, which is how the
// loop in keyPressEvent discards a character.
void TEdit::Type(char32_t key) {
    if (key == U'\b') {
        backspace();
    } else if (key >= 0x20 && key != 0x7F) {
        insert(QString::fromUcs4(&key, 1));
    }
}
