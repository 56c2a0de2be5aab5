/*
 * Measures a UTF-8 text by decoding it one code point at a time and summing the advances found in
 * a sorted table, scaled to the font size once at the end.
 */
#include "fontmetrics.h"

#include <algorithm>

namespace {

// The next code point of UTF-8 `text` from `at`, which it moves past; U+FFFD for a
// malformed sequence, one byte at a time.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits: for the bytes C3 97 the mask is 0x1F, leaving 3, and the
    // loop makes 3 << 6 | 0x17 = 0xD7.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) >> 6) != 2) {
            ++at;
            return 0xFFFD;
        }
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    at += length;
    return code;
}

}  // namespace

double FontMetrics::TextWidth(std::string_view text, double size) const {
    long units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = NextCodePoint(text, at);
        // Gives the first entry not below the code, which may be a later character; hence the
        // equality test.
        const auto found = std::lower_bound(
            advances.begin(), advances.end(), code,
            [](const Advance& advance, char32_t wanted) { return advance.codePoint < wanted; });
        units += found != advances.end() && found->codePoint == code ? found->width : missingWidth;
    }
    return static_cast<double>(units) * size / unitsPerEm;
}
