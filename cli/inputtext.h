#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// What the messages call a text read from standard input ("--compare -", "--layout -").
inline constexpr char kStandardInputName[] = "standard input";

// Raised by ReadInputText for a text longer than its limit.
class InputTooLarge : public std::runtime_error {
public:
    InputTooLarge() : std::runtime_error("the input is too large") {}
};

// The whole text of the file at `path`, or of standard input for "-", up to `limit`
// bytes: a longer one raises InputTooLarge as soon as it grows past the limit, without
// reading on, so that /dev/zero or an endless pipe ends the run at once. A file that
// cannot be read raises std::runtime_error naming `name`.
std::string ReadInputText(const std::string& path, const std::string& name, std::size_t limit);
