#pragma once

#include <cstdint>
#include <string>

// Text to number and number to text, as the input fields and the probe use them.

// Leading blanks (code 32 only), then an optional sign and decimal digits, or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and hex digits forming a 32-bit
// pattern; then the end of the text. Raises EConvertError
// "'<text>' is not a valid integer value" otherwise.
std::int32_t StrToInt(const std::string& text);

// Blanks on both sides, optional sign, digits, optional separator and digits, optional
// exponent. Formed in extended precision and stored as a double. Raises EConvertError
// "'<text>' is not a valid floating point value" on text it rejects or a result out of
// range.
double StrToFloat(const std::string& text, char decimalSeparator);
double StrToFloat(const std::string& text);  // with DecimalSeparator()

// General format, at most 15 significant digits: fixed notation from 0.0001 up to below
// 1e15, otherwise "1.5E20", "1E-5"; "0" for both zeros.
std::string FloatToStr(long double value, char decimalSeparator);
std::string FloatToStr(long double value);  // with DecimalSeparator()
