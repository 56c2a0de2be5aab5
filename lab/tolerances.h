#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "numberfields.h"

// What a student's reading may be off by: the meter's stated accuracy and how far the
// probe's position may be off.

// A meter's accuracy, P % of the reading plus D volts: "0.8%+0.001" is 0.8 % + 1 digit on
// a 22.000 V range.
struct MeterAccuracy {
    double percent = 0;
    double volts = 0;
};

// What the tolerances read from a person's text.
struct Tolerances {
    std::optional<MeterAccuracy> meter;
    std::optional<double> position;  // in the table's unit

    bool Asked() const { return meter || position; }
};

// What is wrong with a tolerance's text.
enum class ToleranceProblemKind {
    Empty,       // nothing but blanks
    BareNumber,  // a meter's number with neither "%" after it nor "+" before it: "0.8"
    NotNumber,   // `part` is not a number
    OutOfRange,  // `part` is beyond a double
    Negative,    // `part` is below 0
};

struct ToleranceProblem {
    ToleranceProblemKind kind;
    std::string text;  // the whole text
    std::string part;  // the number at fault, or the whole text
};

template <typename Value>
struct ToleranceReading {
    std::optional<ToleranceProblem> problem;
    Value value{};

    bool Read() const { return !problem; }
};

// "P%+D", "P%" or "+D", P and D numbers of 0 and more in the notation's way (with "," for
// a point where it takes one; blanks around each part where it allows them).
ToleranceReading<MeterAccuracy> ReadMeterAccuracy(std::string_view text,
                                                  const FieldNotation& notation);

// The position's tolerance: a number of 0 or more.
ToleranceReading<double> ReadPositionTolerance(std::string_view text,
                                               const FieldNotation& notation);

// The problem in English, naming the part at fault and, for a bare number, the forms that
// a meter's accuracy takes; the face adds the field's or the option's name.
std::string ToleranceMessage(const ToleranceProblem& problem);

// The uncertainty of a reading `measured` in volts, where the field's strength is
// `fieldPerUnit` volts per unit of the table: u = sqrt((P/100 |measured| + D)^2 + (|E| S)^2),
// the meter's error and the position's added in quadrature as independent errors, each 0
// where it is not given. 3.142 V at 0.8 % + 0.001 V is 0.026136 V.
double ReadingUncertainty(const Tolerances& tolerances, double measured, double fieldPerUnit);

// Whether the theory agrees with a reading: |difference| <= uncertainty.
inline bool Agrees(double difference, double uncertainty) {
    return std::fabs(difference) <= uncertainty;
}
