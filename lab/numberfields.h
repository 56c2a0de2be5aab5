#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number fields of a tank and its lab (voltages, sides, terms, levels, scale, the
// field-line count) read from the text a person gave. Every face reads them here; each
// passes the way its people write (FieldNotation) and its own limits, and words the
// problems in its own language.

// How a face's texts are written.
struct FieldNotation {
    // Between the levels of a list.
    char listSeparator;
    // Whether "," is a decimal point too: a number holding a "," then takes it as its point.
    bool commaDecimal;
    // Whether blanks and tabs around a number (around each level of a list) are ignored.
    bool blanksAround;
    // Whether a voltage is formed in extended precision and then stored as a double, as the
    // window's run-time forms it, rather than rounded once to a double. The two differ in
    // the last bit for rare texts of twenty digits and more, and below a double's range,
    // where the first gives 0 and the second refuses the text.
    bool voltageThroughExtended;
};

// The command line's: "." only, levels split by ",", no blanks; voltages as the window
// forms them.
inline constexpr FieldNotation kCommandLineNotation{',', false, false, true};
// The page's: "," or ".", levels split by ";" since "," is a decimal point there, blanks
// around allowed.
inline constexpr FieldNotation kPageNotation{';', true, true, false};

// The text without the blanks around it, where the notation ignores them.
std::string_view WithoutBlanks(std::string_view text, const FieldNotation& notation);
// The decimal point that a number's text takes in the notation.
char DecimalPointOf(std::string_view text, const FieldNotation& notation);

// What is wrong with a field's text.
enum class FieldProblemKind {
    Empty,          // nothing but blanks
    NotInteger,     // not [sign] digits
    NotNumber,      // not [sign] digits [point digits] [exponent]
    OutOfRange,     // beyond what its type holds: a 32-bit integer, a double, an extended
    OutsideLimits,  // an integer outside the field's least to most
    NotPositive,    // a scale, or a colour scale's top, of 0 or below
};

// A problem with its values: the field, the text refused (the level at fault, in a list),
// and for an integer field the limits it takes.
struct FieldProblem {
    FieldProblemKind kind;
    std::string field;
    std::string text;
    std::int32_t least = 0;
    std::int32_t most = 0;
};

// A field's value, or its problem.
template <typename Value>
struct FieldReading {
    std::optional<FieldProblem> problem;
    Value value{};

    bool Read() const { return !problem; }
};

// An integer from least to most: sides, terms, the field-line count.
FieldReading<std::int32_t> ReadIntegerField(std::string_view field, std::string_view text,
                                            const FieldNotation& notation, std::int32_t least,
                                            std::int32_t most);

// A voltage: any number a double holds.
FieldReading<double> ReadVoltageField(std::string_view field, std::string_view text,
                                      const FieldNotation& notation);

// The colour scale's top, VMax: a voltage above 0, for a face that refuses a map without
// bands. The command line takes any voltage there (ReadVoltageField), as the window does.
FieldReading<double> ReadVMaxField(std::string_view field, std::string_view text,
                                   const FieldNotation& notation);

// Levels in volts split by the notation's list separator, each read as a voltage. A blank
// text, where blanks are allowed, is an empty list.
FieldReading<std::vector<double>> ReadLevelsField(std::string_view field, std::string_view text,
                                                  const FieldNotation& notation);

// The measurements' unit in tank pixels unless told: the file's coordinates are pixels.
inline constexpr double kDefaultScale = 1;

// The measurements' unit in tank pixels: a number above 0, read in extended precision as
// the measurements' coordinates are, so that their product lands on a whole pixel where
// it should.
FieldReading<long double> ReadScaleField(std::string_view field, std::string_view text,
                                         const FieldNotation& notation);
