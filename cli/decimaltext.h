#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

// The plain decimal numbers that the command line and the measurement files take.

// [sign] digits, nothing else: no blanks, no octal, no hexadecimal.
bool IsDecimalInteger(std::string_view text);

// [sign] digits [D digits] [(e|E) [sign] digits], with digits on at least one side of D,
// the decimal separator, and nothing else: no blanks, no lone D, no dangling exponent,
// no "inf" or "nan".
bool IsDecimalNumber(std::string_view text, char decimal);

// The value of a text that IsDecimalNumber accepts, correctly rounded to the type, or
// nothing when std::from_chars finds it out of the type's range.
template <typename Value>
std::optional<Value> DecimalValue(std::string_view text, char decimal) {
    if (text.starts_with('+')) text.remove_prefix(1);  // from_chars takes no "+"
    std::string withPoint;  // from_chars reads only "." as the decimal separator
    if (const std::size_t at = text.find(decimal); decimal != '.' && at != std::string::npos) {
        withPoint = text;
        withPoint[at] = '.';
        text = withPoint;
    }
    Value value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
