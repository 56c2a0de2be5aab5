#pragma once

#include <functional>
#include <string>

// The modal message boxes of the program: the plain message dialog and the error
// dialog. Tests answer them through an answerer instead of a person.

enum class TMessageIcon { None, Stop };

struct TMessageBoxRequest {
    std::string Caption;
    std::string Text;
    TMessageIcon Icon = TMessageIcon::None;
};

// Receives every box that would be shown, and shows nothing; an empty answerer puts the
// real boxes back.
using TMessageBoxAnswerer = std::function<void(const TMessageBoxRequest&)>;
void SetMessageBoxAnswerer(TMessageBoxAnswerer answerer);

// A modal box with one OK button, which Enter and Escape both press, centred on the
// screen, its text wrapped at most half the screen wide.
void ShowMessageBox(const TMessageBoxRequest& request);

// The plain message dialog: the application title as caption, no icon.
void ShowMessage(const std::string& text);
