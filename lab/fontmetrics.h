#pragma once

#include <string_view>
#include <vector>

// The advance widths of a font's glyphs, for laying out text without the font at hand:
// every face then measures a text alike. The figure's texts are shown without kerning
// or ligatures, so a text's width is the sum of its characters' advances.
struct FontMetrics {
    struct Advance {
        char32_t codePoint;
        int width;  // in font units
    };
    int unitsPerEm;
    int ascent;                     // font units above the baseline
    int descent;                    // font units below it, positive
    int missingWidth;               // of a character the table lacks (the font's .notdef glyph)
    std::vector<Advance> advances;  // by rising code point

    // The width of UTF-8 `text` at font size `size`; a malformed byte counts as missing.
    double TextWidth(std::string_view text, double size) const;
};

// DejaVu Sans, the figure's font (Debian's fonts-dejavu-core).
const FontMetrics& DejaVuSansMetrics();
