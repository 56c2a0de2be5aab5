/*
 * Holds the English patterns of a figure's texts and the two steps that fill them: FigureNumber
 * writes a value with the words' decimal separator, and FilledPattern puts texts in place of named
 * fields.
 */
#include "figurewords.h"

#include <fmt/format.h>

#include <algorithm>

#include "bandcaptions.h"

const FigureWords& EnglishFigureWords() {
    // The strings are matched to FigureWords' members by position alone, so a swapped pair would
    // still compile.
    static const FigureWords words{
        '.',
        "{volts} V",
        "Bands, N = {width} V",
        "{from} to {to} V",
        kBandNames.back().range,
        "V{number} = {volts} V",
        "Tank {length} \u00d7 {height} px, series of {harmonics} harmonics",
        "{equipotentials} equipotential lines, {fieldLines} field lines of E = \u2212\u2207V",
        "Measured \u2212 theory",
        "above the series",
        "below it",
        "largest: {volts} V",
        "{units} unit = {pixels} px",
        "{units} units = {pixels} px",
        "Layout {name}, tray {length} \u00d7 {height} px",
        "floating: {volts} V",
        "above the solution",
    };
    return words;
}

std::string FigureNumber(double value, const FigureWords& words) {
    // Trailing zeros go and large values take an exponent: 50.0 gives "50", 1234567 gives
    // "1.23457e+06".
    std::string text = fmt::format("{:.6g}", value);
    std::replace(text.begin(), text.end(), '.', words.decimal);
    return text;
}

std::string FilledPattern(const std::string& pattern, std::initializer_list<FigureField> fields) {
    std::string text;
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t open = pattern.find('{', at);
        const std::size_t close = open == std::string::npos ? open : pattern.find('}', open);
        // Without a complete pair of braces ahead, the rest is copied as it stands.
        if (close == std::string::npos) {
            text.append(pattern, at);
            break;
        }
        text.append(pattern, at, open - at);
        const std::string_view name(pattern.data() + open + 1, close - open - 1);
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const FigureField& f) { return name == f.name; });
        if (field == fields.end())
            text.append(pattern, open, close + 1 - open);
        else
            text += field->text;
        // Goes on behind the brace in the pattern, so braces within a filled-in text are not
        // expanded again.
        at = close + 1;
    }
    return text;
}
