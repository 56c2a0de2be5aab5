#pragma once

#include <vector>

#include "messagebox.h"

// Answers every message box while it lives, keeping what each would have shown.
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        SetMessageBoxAnswerer(
            [this](const TMessageBoxRequest& request) { shown.push_back(request); });
    }
    ~MessageBoxRecorder() { SetMessageBoxAnswerer(nullptr); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<TMessageBoxRequest> shown;
};
