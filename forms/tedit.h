#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

#include "tmethod.h"
#include "tobject.h"

// A single-line edit field. Every typed character (printable characters, Backspace 8,
// Enter 13, Escape 27, Ctrl+letter control codes) goes first to OnKeyPress, which may replace it or
// discard it with 0. The Delete key, cursor movement and the context menu's paste are not typed
// characters. A key event that carries several characters (key compression, some
// layouts) types each of them in turn. The layout may store "Color" = a colour name
// ("clInactiveCaptionText") for the field's background.
class TEdit : public QLineEdit, public TObject {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    std::string Text() const;
    void SetText(const std::string& text);

    TMethod OnKeyPress;  // (TObject* Sender, char32_t& Key)
    TMethod OnChange;    // (TObject* Sender), every change of the text once loaded

    TMethod* EventSlot(std::string_view name, const char*& parameters) override;
    void Loaded() override;

    // The characters a key press types, in order; none for a key that types nothing.
    static std::u32string TypedCharacters(const QKeyEvent& event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the field does with a character OnKeyPress passed on or put in its place.
    void Type(char32_t key);
};
