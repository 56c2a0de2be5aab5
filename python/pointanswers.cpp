#include "pointanswers.h"

#include <utility>
#include <variant>

#include "floatingpointscope.h"
#include "pointfault.h"
#include "probeanswer.h"
#include "tankarguments.h"

namespace {

ProbedPoint PointOf(const Coordinate& x, const Coordinate& y) {
    if (x.whole && y.whole)
        return GridProbedPoint(CheckedInt32("x", *x.whole), CheckedInt32("y", *y.whole));
    ProgramFloatingPoint state;
    const ExtendedCoordinate pointX = ReadCoordinate("x", x), pointY = ReadCoordinate("y", y);
    return {pointX.value, pointY.value, pointX.text, pointY.text};
}

template <typename Answer>
auto AnswerAtPoint(const Field& field, const Coordinate& x, const Coordinate& y, Answer answer) {
    const ProbedPoint point = PointOf(x, y);
    ProgramFloatingPoint state;
    auto result = answer(field, point);
    if (const auto* fault = std::get_if<ProbeFault>(&result)) RaiseProbeFault(*fault);
    return std::get<0>(std::move(result));
}

}  // namespace

double PotentialOfField(const Field& field, const Coordinate& x, const Coordinate& y) {
    return AnswerAtPoint(field, x, y, AnswerPotential);
}

std::string ProbeTextOfField(const Field& field, const Coordinate& x, const Coordinate& y) {
    return AnswerAtPoint(field, x, y, [](const Field& field, const ProbedPoint& point) {
        return AnswerProbe(field, point, '.');
    });
}
