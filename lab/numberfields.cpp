/*
 * Turns the text typed into a field into a number, or into a problem that names the field and
 * quotes the text. Floating-point fields share ReadNumber, which strips blanks, picks the decimal
 * point, checks the shape and only then converts, by a function passed in. AboveZero wraps a
 * finished reading where a field must be positive, and a list calls the voltage reader once per
 * piece. Integers take a path of their own, with limits.
 */
#include "numberfields.h"

#include <cmath>
#include <cstdlib>

#include "cnumbers.h"
#include "decimaltext.h"

std::string_view WithoutBlanks(std::string_view text, const FieldNotation& notation) {
    if (!notation.blanksAround) return text;
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char DecimalPointOf(std::string_view text, const FieldNotation& notation) {
    // Chosen text by text, so the levels of a list such as "1,5;2.5" may differ. Once a "," is
    // found, a "." in the same text is no longer the point.
    return notation.commaDecimal && text.find(',') != std::string_view::npos ? ',' : '.';
}

namespace {

FieldProblem Problem(FieldProblemKind kind, std::string_view field, std::string_view text,
                     std::int32_t least = 0, std::int32_t most = 0) {
    return {kind, std::string(field), std::string(text), least, most};
}

// The window's way: rounded correctly to extended, then stored as a double. Only a text
// beyond the range of one or the other is refused.
std::optional<double> ThroughExtended(std::string_view text, char decimal) {
    std::string cText(text);
    if (const std::size_t at = cText.find(decimal); at != std::string::npos) cText[at] = '.';
    const long double extended = strtold_l(cText.c_str(), nullptr, CNumbers());
    if (std::isinf(extended)) return std::nullopt;
    // With the x87's type, 1e400 is finite until this step makes it infinite, and is refused;
    // 1e-400 becomes 0 here and is accepted.
    const double value = static_cast<double>(extended);
    if (std::isinf(value)) return std::nullopt;
    return value;
}

// A number of the notation's shape, or its problem: empty, not a number, or beyond the
// type. `form` makes the value from a text of the right shape.
template <typename Value, typename Form>
FieldReading<Value> ReadNumber(std::string_view field, std::string_view typed,
                               const FieldNotation& notation, Form form) {
    const std::string_view text = WithoutBlanks(typed, notation);
    if (text.empty()) return {Problem(FieldProblemKind::Empty, field, typed)};
    const char decimal = DecimalPointOf(text, notation);
    // The shape must be settled before `form` runs: strtold_l would also take "nan" or
    // hexadecimal, and would stop quietly at the first character it cannot use.
    if (!IsDecimalNumber(text, decimal))
        return {Problem(FieldProblemKind::NotNumber, field, typed)};
    const std::optional<Value> value = form(text, decimal);
    if (!value) return {Problem(FieldProblemKind::OutOfRange, field, typed)};
    return {std::nullopt, *value};
}

// A number read whose value must lie above 0.
template <typename Value>
FieldReading<Value> AboveZero(FieldReading<Value> reading, std::string_view field,
                              std::string_view text) {
    // Written as a negation, so that whatever is not above 0 fails, both zeros included. A reading
    // that already has a problem keeps it.
    if (reading.Read() && !(reading.value > 0))
        reading.problem = Problem(FieldProblemKind::NotPositive, field, text);
    return reading;
}

}  // namespace

FieldReading<std::int32_t> ReadIntegerField(std::string_view field, std::string_view typed,
                                            const FieldNotation& notation, std::int32_t least,
                                            std::int32_t most) {
    const auto problem = [&](FieldProblemKind kind) -> FieldReading<std::int32_t> {
        return {Problem(kind, field, typed, least, most)};
    };
    const std::string_view text = WithoutBlanks(typed, notation);
    if (text.empty()) return problem(FieldProblemKind::Empty);
    if (!IsDecimalInteger(text)) return problem(FieldProblemKind::NotInteger);
    // IsDecimalInteger has checked the sign and the digits.
    const bool negative = text.front() == '-';
    std::int64_t magnitude = 0;
    for (const char digit : text.substr(text.front() == '+' || negative ? 1 : 0)) {
        magnitude = magnitude * 10 + (digit - '0');
        // Tested after each digit, so the magnitude is at most 2^31 before the next multiplication
        // and 64 bits suffice for a text of any length. 2^31 itself passes, since -2147483648 is a
        // valid 32-bit value.
        if (magnitude > std::int64_t{1} << 31) return problem(FieldProblemKind::OutOfRange);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Catches 2147483648 without a minus sign, which the loop let through.
    if (value > INT32_MAX) return problem(FieldProblemKind::OutOfRange);
    if (value < least || value > most) return problem(FieldProblemKind::OutsideLimits);
    return {std::nullopt, static_cast<std::int32_t>(value)};
}

FieldReading<double> ReadVoltageField(std::string_view field, std::string_view text,
                                      const FieldNotation& notation) {
    if (notation.voltageThroughExtended)
        return ReadNumber<double>(field, text, notation, ThroughExtended);
    return ReadNumber<double>(field, text, notation, [](std::string_view number, char decimal) {
        return DecimalValue<double>(number, decimal);
    });
}

FieldReading<double> ReadVMaxField(std::string_view field, std::string_view text,
                                   const FieldNotation& notation) {
    return AboveZero(ReadVoltageField(field, text, notation), field, text);
}

FieldReading<std::vector<double>> ReadLevelsField(std::string_view field, std::string_view text,
                                                  const FieldNotation& notation) {
    FieldReading<std::vector<double>> reading;
    // Only a notation that ignores blanks has an empty list; in the others an empty text goes on
    // to the loop and is refused as one Empty level.
    if (notation.blanksAround && WithoutBlanks(text, notation).empty()) return reading;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(notation.listSeparator, start);
        // On the last piece `end` is npos, and substr cuts the oversized length at the end of the
        // text. In "1;2;" `start` reaches the text's size, which gives an empty third piece and so
        // a problem.
        const FieldReading<double> level =
            ReadVoltageField(field, text.substr(start, end - start), notation);
        // The first bad level ends the reading, and the levels read before it are dropped.
        if (level.problem) return {level.problem};
        reading.value.push_back(level.value);
        if (end == std::string_view::npos) return reading;
        start = end + 1;
    }
}

FieldReading<long double> ReadScaleField(std::string_view field, std::string_view text,
                                         const FieldNotation& notation) {
    return AboveZero(ReadNumber<long double>(field, text, notation,
                                             [](std::string_view number, char decimal) {
                                                 return DecimalValue<long double>(number, decimal);
                                             }),
                     field, text);
}
