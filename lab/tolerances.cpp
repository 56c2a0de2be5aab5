#include "tolerances.h"

#include <cmath>

#include "decimaltext.h"

namespace {

// A number of 0 or more, or what keeps `part` of `whole` from being one.
ToleranceReading<double> ReadNonNegative(std::string_view whole, std::string_view typed,
                                         const FieldNotation& notation) {
    const std::string_view part = WithoutBlanks(typed, notation);
    const auto problem = [&](ToleranceProblemKind kind) -> ToleranceReading<double> {
        return {ToleranceProblem{kind, std::string(whole), std::string(part)}};
    };
    if (part.empty()) return problem(ToleranceProblemKind::NotNumber);
    const char decimal = DecimalPointOf(part, notation);
    if (!IsDecimalNumber(part, decimal)) return problem(ToleranceProblemKind::NotNumber);
    const std::optional<double> value = DecimalValue<double>(part, decimal);
    if (!value) return problem(ToleranceProblemKind::OutOfRange);
    if (*value < 0) return problem(ToleranceProblemKind::Negative);
    return {std::nullopt, *value == 0 ? 0.0 : *value};
}

}  // namespace

ToleranceReading<MeterAccuracy> ReadMeterAccuracy(std::string_view typed,
                                                  const FieldNotation& notation) {
    const std::string_view text = WithoutBlanks(typed, notation);
    const auto problem = [&](ToleranceProblemKind kind) -> ToleranceReading<MeterAccuracy> {
        return {ToleranceProblem{kind, std::string(typed), std::string(text)}};
    };
    if (text.empty()) return problem(ToleranceProblemKind::Empty);
    MeterAccuracy meter;
    std::string_view rest = text;
    if (const std::size_t percentSign = text.find('%'); percentSign != std::string_view::npos) {
        const ToleranceReading<double> percent =
            ReadNonNegative(typed, text.substr(0, percentSign), notation);
        if (!percent.Read()) return {percent.problem};
        meter.percent = percent.value;
        rest = WithoutBlanks(text.substr(percentSign + 1), notation);
        if (rest.empty()) return {std::nullopt, meter};
    }
    if (rest.front() != '+') {
        // A number alone could be either part: the person says which.
        const bool number = ReadNonNegative(typed, rest, notation).Read();
        if (number && rest.size() == text.size()) return problem(ToleranceProblemKind::BareNumber);
        return {ToleranceProblem{ToleranceProblemKind::NotNumber, std::string(typed),
                                 std::string(rest)}};
    }
    const ToleranceReading<double> volts = ReadNonNegative(typed, rest.substr(1), notation);
    if (!volts.Read()) return {volts.problem};
    meter.volts = volts.value;
    return {std::nullopt, meter};
}

ToleranceReading<double> ReadPositionTolerance(std::string_view text,
                                               const FieldNotation& notation) {
    if (WithoutBlanks(text, notation).empty())
        return {
            ToleranceProblem{ToleranceProblemKind::Empty, std::string(text), std::string(text)}};
    return ReadNonNegative(text, text, notation);
}

std::string ToleranceMessage(const ToleranceProblem& problem) {
    const std::string part = "'" + problem.part + "'";
    switch (problem.kind) {
        case ToleranceProblemKind::Empty:
            break;
        case ToleranceProblemKind::BareNumber:
            return part + " is neither a percentage nor volts: write " + problem.part +
                   "% for a percentage of the reading, +" + problem.part +
                   " for volts, or both as P%+D";
        case ToleranceProblemKind::NotNumber:
            return part + " is not a number";
        case ToleranceProblemKind::OutOfRange:
            return part + " is out of range";
        case ToleranceProblemKind::Negative:
            return part + " is below 0";
    }
    return "the text is empty";
}

double ReadingUncertainty(const Tolerances& tolerances, double measured, double fieldPerUnit) {
    const MeterAccuracy meter = tolerances.meter.value_or(MeterAccuracy{});
    const double meterError = meter.percent / 100 * std::fabs(measured) + meter.volts;
    const double positionError = std::fabs(fieldPerUnit) * tolerances.position.value_or(0);
    return std::hypot(meterError, positionError);
}
