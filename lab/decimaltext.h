#pragma once

#include <optional>
#include <string_view>

// The plain decimal numbers that the command line and the measurement files take.

// [sign] digits, nothing else: no blanks, no octal, no hexadecimal.
bool IsDecimalInteger(std::string_view text);

// [sign] digits [D digits] [(e|E) [sign] digits], with digits on at least one side of D,
// the decimal separator, and nothing else: no blanks, no lone D, no dangling exponent,
// no "inf" or "nan".
bool IsDecimalNumber(std::string_view text, char decimal);

// The value of a text that IsDecimalNumber accepts, correctly rounded to the type, or
// nothing when it is out of the type's range. A double (fast_float) is out of range when
// it becomes infinite, or 0 from digits that are not all zeros; its subnormals are
// values. A long double (the C library's strtold in the "C" locale) is out of range on
// any range error: beyond its largest value, or below its smallest normal one.
template <typename Value>
std::optional<Value> DecimalValue(std::string_view text, char decimal);

template <>
std::optional<double> DecimalValue<double>(std::string_view text, char decimal);
template <>
std::optional<long double> DecimalValue<long double>(std::string_view text, char decimal);
